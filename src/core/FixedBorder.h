#pragma once
#include <QObject>

class QWidget;

// Gives the frame of a child window a fixed border each time the window is put into one in the
// main window's client area: the frame cannot be resized by dragging, and has no minimise box.
// The single border has a close box only (or no box at all: the window is then closed by its own
// buttons); the maximisable one has a maximise box besides (the
// window then grows with the client area while maximised, and is back at its size when
// restored).
class FixedBorder : public QObject {
public:
    enum class Boxes { CloseOnly, CloseAndMaximise, None };

    // Watches `window` (which owns the watcher) and gives its present frame the border.
    static void keep(QWidget* window, Boxes boxes = Boxes::CloseOnly);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FixedBorder(QWidget* window, Boxes boxes);
    static void apply(QWidget* window, Boxes boxes);

    Boxes boxes_;
};
