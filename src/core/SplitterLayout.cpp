#include "core/SplitterLayout.h"

#include <QMouseEvent>
#include <QStatusBar>
#include <QVBoxLayout>

SplitterLayout::SplitterLayout(QWidget* left, QWidget* right, QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
    addWidget(left);
    addWidget(right);
    setHandleWidth(Twips::pixels(BarTwips));
    setChildrenCollapsible(false);
    left->setMinimumWidth(Twips::pixels(MinPaneTwips));
    right->setMinimumWidth(Twips::pixels(MinPaneTwips));
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    bar()->setObjectName(QStringLiteral("Splitter"));
}

namespace {
// The bar: drawn in the button face, black while dragged; the panes change on release only.
class SplitterBar : public QSplitterHandle {
public:
    explicit SplitterBar(SplitterLayout* parent) : QSplitterHandle(Qt::Horizontal, parent), layout_(parent) {
        setAutoFillBackground(true);
        paintAs(false);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (dragging_) { // another button during a drag ends it as a release
            finish();
            return;
        }
        if (e->button() != Qt::LeftButton) return;
        dragging_ = true;
        grab_ = e->position().toPoint().x();
        paintAs(true);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging_) return;
        move(x() + e->position().toPoint().x() - grab_, y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (dragging_ && e->button() == Qt::LeftButton) finish();
    }
    void paintEvent(QPaintEvent*) override {} // the background is the whole bar

private:
    void paintAs(bool dragged) {
        QPalette p = palette();
        p.setColor(QPalette::Window, dragged ? QColor(Qt::black) : p.color(QPalette::Button));
        setPalette(p);
    }
    void finish() {
        dragging_ = false;
        paintAs(false);
        const int total = layout_->width() - layout_->handleWidth();
        const int left = layout_->leftWidthFor(x());
        layout_->setSizes({left, total - left});
    }
    SplitterLayout* layout_;
    bool dragging_ = false;
    int grab_ = 0;
};
} // namespace

QSplitterHandle* SplitterLayout::createHandle() { return new SplitterBar(this); }

int SplitterLayout::leftWidthFor(int x) const {
    const int minimum = Twips::pixels(MinPaneTwips);
    const int inner = width() - handleWidth();
    if (x <= minimum) return minimum;
    if (x >= inner - minimum) return inner - minimum;
    return x;
}

QStatusBar* SplitterLayout::placeInWindow(QWidget* window, QWidget* toolbar) { return placeInWindow(window, toolbar, this); }

QStatusBar* SplitterLayout::placeInWindow(QWidget* window, QWidget* toolbar, QWidget* middle) {
    auto* status = new QStatusBar;
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    // The bar cuts a text wider than itself off at its right edge, and these windows keep their
    // width (a failure's reason naming a file's path runs past it): the whole text is also the
    // bar's tooltip.
    QObject::connect(status, &QStatusBar::messageChanged, status, [status](const QString& text) { status->setToolTip(text); });
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (toolbar) layout->addWidget(toolbar);
    layout->addSpacing(Twips::pixels(5));
    layout->addWidget(middle, 1);
    layout->addSpacing(Twips::pixels(5));
    layout->addWidget(status);
    return status;
}
