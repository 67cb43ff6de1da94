#pragma once
#include <QPersistentModelIndex>

class QAbstractItemView;
class QMouseEvent;

// Keeps a view's current row where the user's last click put it. Only the left button moves it,
// and only by a click: a press and release over the same row. A press of another button leaves
// the current row and the selection alone, and a left press released over another row or
// outside the rows (the view moves the current row along) puts back the row that was current
// before the press. So the highlighted row is always the row the window acted on.
class PressedRow {
public:
    explicit PressedRow(QAbstractItemView* view) : view_(view) {}

    // A button went down or was double-clicked: false when the view must not see the event (a
    // button other than the left one), which is then accepted.
    bool pressStarts(QMouseEvent* event);
    // A button came up: false when the view must not see the event.
    bool releaseStarts(QMouseEvent* event) const;
    // After the view saw a left release: the row current before the press comes back unless the
    // press and the release were on the same row.
    void released(QMouseEvent* event);

private:
    QAbstractItemView* view_;
    QPersistentModelIndex before_;  // current when the left button went down
    QPersistentModelIndex pressed_; // the row under the left press
    bool leftDown_ = false;
};
