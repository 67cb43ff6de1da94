#pragma once
#include "platform/Twips.h"

#include <QSplitter>

class QStatusBar;

// A list or tree on the left and the detail pane on the right, parted by a draggable bar
// 50 twips wide that keeps both panes at least 630 twips wide. Pressing the left button on the
// bar turns it black and starts a drag; moving moves the bar only; releasing (or pressing another
// button) turns it back to the button face and gives the panes their new widths.
class SplitterLayout : public QSplitter {
    Q_OBJECT
public:
    static constexpr int BarTwips = 50;
    static constexpr int MinPaneTwips = 630;
    // The program's twips conversion, for the windows that still reach it through here.
    static constexpr int pixels(int twips) { return Twips::pixels(twips); }

    // Takes both panes as its children. The bar is named "Splitter".
    SplitterLayout(QWidget* left, QWidget* right, QWidget* parent = nullptr);

    QWidget* left() const { return widget(0); }
    QWidget* right() const { return widget(1); }
    QSplitterHandle* bar() const { return handle(1); }

    // Lays out a window of this kind: the toolbar at the top, the panes from 5 twips below it to
    // 5 twips above the status bar, and the status bar ("StatusBar1") at the bottom, which it
    // creates and returns. The bar's tooltip is the text it shows (a long one is cut off there).
    QStatusBar* placeInWindow(QWidget* window, QWidget* toolbar);
    // The same for a window whose middle is another widget (one without a splitter).
    static QStatusBar* placeInWindow(QWidget* window, QWidget* toolbar, QWidget* middle);

    // The left pane's width for a bar released at `x` (in the splitter): up to the bar when it
    // lies more than the minimum from both edges, otherwise the minimum on that side.
    int leftWidthFor(int x) const;

protected:
    QSplitterHandle* createHandle() override;
};
