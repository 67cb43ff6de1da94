#include "core/SplitterLayout.h"

SplitterLayout::SplitterLayout(QWidget* left, QWidget* right, QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
    addWidget(left);
    addWidget(right);
    setHandleWidth(pixels(BarTwips));
    setChildrenCollapsible(false);
    left->setMinimumWidth(pixels(MinPaneTwips));
    right->setMinimumWidth(pixels(MinPaneTwips));
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    bar()->setObjectName(QStringLiteral("Splitter"));
    // The bar shows black while pressed and the button face otherwise.
    setStyleSheet(QStringLiteral("QSplitter::handle { background: palette(button); }"
                                 "QSplitter::handle:pressed { background: black; }"));
}
