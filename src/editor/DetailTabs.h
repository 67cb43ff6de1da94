#pragma once
#include <QIcon>
#include <QTabWidget>

class QFrame;

// The detail pane of an editor that shows its fields on tabs ("TabStrip1"): each page an editor
// adds is a frame named "FraStep(n)" in the order added, shown under its tab. An editor without
// tabs puts its fields straight into the detail pane instead.
class DetailTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit DetailTabs(QWidget* parent = nullptr);

    // A new page under a tab with this caption (and picture); the fields go into the frame.
    QFrame* addPage(const QString& label, const QIcon& icon = {});
    // A page whose content fills it: the widget fills the new page's frame.
    QFrame* addPage(const QString& label, QWidget* content, const QIcon& icon = {});
    QFrame* page(int index) const;
};
