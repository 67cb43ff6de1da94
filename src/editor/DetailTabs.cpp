/*
 * Makes tab pages as frames named by their order; one overload fills the frame with a single
 * margin-free widget, and page() reads a frame back by index.
 */
#include "editor/DetailTabs.h"

#include <QFrame>
#include <QVBoxLayout>

DetailTabs::DetailTabs(QWidget* parent) : QTabWidget(parent) { setObjectName(QStringLiteral("TabStrip1")); }

QFrame* DetailTabs::addPage(const QString& label, const QIcon& icon) {
    auto* frame = new QFrame;
    // count() is read before addTab, so pages are named FraStep(0), FraStep(1), and so on.
    frame->setObjectName(QStringLiteral("FraStep(%1)").arg(count()));
    addTab(frame, icon, label);
    return frame;
}

QFrame* DetailTabs::addPage(const QString& label, QWidget* content, const QIcon& icon) {
    QFrame* frame = addPage(label, icon);
    auto* fill = new QVBoxLayout(frame);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(content);
    return frame;
}

QFrame* DetailTabs::page(int index) const { return qobject_cast<QFrame*>(widget(index)); }
