#pragma once
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class KeyedListView;
class QLineEdit;
class QMouseEvent;
class QTreeWidgetItem;
class QWidget;

// The in-place editors of a report-style list, as the order windows use them: one hidden text
// box per editable column.
// - A mouse-button press on the list remembers the line under the pointer (the pointed line,
//   none when the press hit no line).
// - A release with a pointed line makes it the edited line. A left release opens the editor of
//   the column whose left and right edges the pointer lies strictly between, unless that editor
//   is locked on that line; a right release is told (rightReleased) whatever the lock.
// - An opening editor is placed over its cell (left: the column's left + 60 twips, top: the
//   line's top + 60, width: the column's width - 16, height: the first line's height - 20; the
//   top and height may be given otherwise, see Placement), shows the cell's text, takes the
//   focus and selects its whole text. A text the user types is an edit (edited).
// - When the focus leaves an editor for another control of the window (its frame in the main
//   window's client area), or the window commits it, its check runs first: a refused text shows
//   the check's message and keeps the focus (one box at a time). Otherwise the editor hides and,
//   when there is a pointed line and an edited line, writes its text into the edited line's cell
//   and tells it (written).
// - While an editor shows, releases on the list change neither the edited line nor the editor.
class InPlaceCellEditor : public QObject {
    Q_OBJECT
public:
    // The message that refuses a text, or none when the text may be written.
    using Check = std::function<std::optional<QString>(const QString& text)>;

    // Where an editor stands below the top of its line, and how high it is: a line's height
    // less `heightLessTwips`, or `heightTwips` when that is above 0.
    struct Placement {
        int topTwips = 60;
        int heightLessTwips = 20;
        int heightTwips = 0;
    };

    // Editors over `list`, children of `host` (which holds the list).
    InPlaceCellEditor(KeyedListView* list, QWidget* host);

    // The editor of `column`, with its object name.
    QLineEdit* addEditor(int column, const QString& name, Check check);
    QLineEdit* addEditor(int column, const QString& name, Check check, Placement placement);
    // Whether the editor of `column` stays closed on `line`: asked at every left release that
    // would open it.
    using Lock = std::function<bool(int column, QTreeWidgetItem* line)>;
    void setLocked(Lock locked) { locked_ = std::move(locked); }

    QTreeWidgetItem* pointedLine() const;
    QTreeWidgetItem* editedLine() const;
    // Hides the editors and forgets the pointed line (the list is filled anew).
    void forgetLines();
    // Ends an editor that is showing as a leaving focus would, before the window acts on its
    // lines (a save, a close, a toolbar button, which take no focus): false when its text is
    // refused (the check's message was shown, the focus is back in the editor), and the action
    // must stop.
    bool commit();

signals:
    void edited();
    // `changed`: the cell held another text before.
    void written(QTreeWidgetItem* line, int column, bool changed);
    void rightReleased(QTreeWidgetItem* line, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Editor {
        int column;
        QLineEdit* box;
        Check check;
        Placement placement;
    };
    QTreeWidgetItem* itemOf(const QPersistentModelIndex& index) const;
    void released(QMouseEvent* event);
    void open(const Editor& editor, QTreeWidgetItem* line);
    const Editor* showing() const;
    QWidget* ownWindow() const;
    void leaving(const Editor& editor);
    bool finish(const Editor& editor);

    KeyedListView* list_;
    QWidget* host_;
    QList<Editor> editors_;
    Lock locked_;
    QPersistentModelIndex pointed_;
    QPersistentModelIndex edited_;
    bool telling_ = false; // a refusal's box shows, or the editors are hidden: no leaving checked
};
