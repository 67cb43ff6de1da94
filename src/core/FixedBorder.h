#pragma once
#include <QObject>

class QWidget;

// Gives the frame of a child window the fixed single border (a close box only, no minimise or
// maximise box) each time the window is put into one in the main window's client area.
class FixedBorder : public QObject {
public:
    // Watches `window` (which owns the watcher) and gives its present frame the border.
    static void keep(QWidget* window);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FixedBorder(QWidget* window);
    static void apply(QWidget* window);
};
