#pragma once
#include <QObject>

class QTreeWidget;
class QTreeWidgetItem;

// The check boxes of a list's or a tree's items, and the user's ticks of them. A tick or untick
// the user makes (a click on the box, or the space key) is reported once, as `ticked`; a change
// the program makes through setChecked, and any other change of an item's data, is no event.
// The click that toggled a box is told apart from a click on the item (toggledByInput), since
// the view reports both.
class UserTicks : public QObject {
    Q_OBJECT
public:
    explicit UserTicks(QTreeWidget* view);

    bool isOn() const { return on_; }
    // Gives every item of the view a box (unticked where it had none), or takes the boxes away.
    void setOn(bool on);
    // A new item gets an unticked box while the boxes are on.
    void adopt(QTreeWidgetItem* item);

    bool isChecked(const QTreeWidgetItem* item) const;
    void setChecked(QTreeWidgetItem* item, bool checked); // no event

    // A mouse press or key press starts: no box is toggled by it yet.
    void inputStarts() { toggledByInput_ = false; }
    // Whether the input under way toggled a box.
    bool toggledByInput() const { return toggledByInput_; }

    // While one lives, changes of the view's items are the program's: no event.
    class Quiet {
    public:
        explicit Quiet(UserTicks* ticks) : ticks_(ticks) { ++ticks_->quiet_; }
        ~Quiet() { --ticks_->quiet_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        UserTicks* ticks_;
    };

signals:
    void ticked(QTreeWidgetItem* item);

private:
    void changed(QTreeWidgetItem* item, int column);
    void give(QTreeWidgetItem* item);

    QTreeWidget* view_;
    bool on_ = false;
    int quiet_ = 0;
    bool toggledByInput_ = false;
};
