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
}
