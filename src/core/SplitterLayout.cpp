#include "core/SplitterLayout.h"

#include <QStatusBar>
#include <QVBoxLayout>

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

QStatusBar* SplitterLayout::placeInWindow(QWidget* window, QWidget* toolbar) {
    auto* status = new QStatusBar;
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addSpacing(pixels(5));
    layout->addWidget(this, 1);
    layout->addSpacing(pixels(5));
    layout->addWidget(status);
    return status;
}
