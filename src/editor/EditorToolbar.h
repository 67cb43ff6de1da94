#pragma once
#include <QIcon>
#include <QList>
#include <QString>
#include <QToolBar>

class QAction;

// An editor's toolbar ("Toolbar1"), made from a table of buttons told apart by their keys: each
// button has its caption under its picture (the editor picture of its key unless the table
// gives one) and starts enabled or not. Separators stand between the buttons. A button and its
// widget carry the key as object name.
class EditorToolbar : public QToolBar {
    Q_OBJECT
public:
    struct Button {
        QString key;      // "Add", "Update", "Exit", ...
        QString caption;  // "增加"
        bool enabled = true;
        QIcon picture = {};
    };

    explicit EditorToolbar(const QList<Button>& buttons, QWidget* parent = nullptr);

    QAction* button(const QString& key) const;
    bool isEnabled(const QString& key) const;
    void setEnabled(const QString& key, bool enabled);
    using QToolBar::setEnabled;

signals:
    // A button was clicked (or its action triggered).
    void clicked(const QString& key);
};
