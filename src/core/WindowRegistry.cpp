#include "core/WindowRegistry.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>

namespace {
struct Entry {
    std::type_index type;
    QPointer<QWidget> window;
};
QList<Entry>& entries() {
    static QList<Entry> list;
    return list;
}
QPointer<QMdiArea>& area() {
    static QPointer<QMdiArea> a;
    return a;
}
void prune() {
    entries().removeIf([](const Entry& e) { return e.window.isNull(); });
}
} // namespace

void WindowRegistry::setMdiArea(QMdiArea* a) { area() = a; }
QMdiArea* WindowRegistry::mdiArea() { return area(); }

QWidget* WindowRegistry::lookup(std::type_index type) {
    prune();
    for (const Entry& e : entries())
        if (e.type == type) return e.window;
    return nullptr;
}

void WindowRegistry::attach(std::type_index type, QWidget* window, bool freeStanding) {
    prune();
    entries().append({type, window});
    if (qobject_cast<QDialog*>(window)) return; // shown modally by its caller
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (area() && !freeStanding) {
        QMdiSubWindow* sub = area()->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->adjustSize();
        const QRect client = area()->viewport()->rect();
        sub->move(std::max(0, (client.width() - sub->width()) / 2), std::max(0, (client.height() - sub->height()) / 2));
        sub->show();
        window->show();
    } else {
        window->adjustSize();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect s = screen->availableGeometry();
            window->move(s.center() - window->rect().center());
        }
        window->show();
    }
}

QWidget* WindowRegistry::frameOf(QWidget* window) {
    if (!window) return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

void WindowRegistry::bringToFront(QWidget* window) {
    if (!window || qobject_cast<QDialog*>(window)) return;
    QWidget* frame = frameOf(window);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && area()) {
        if (sub->isMinimized()) sub->showNormal();
        area()->setActiveSubWindow(sub);
    } else {
        frame->show();
        frame->raise();
        frame->activateWindow();
    }
}

void WindowRegistry::destroy(std::type_index type) {
    prune();
    for (const Entry& e : entries()) {
        if (e.type != type) continue;
        QWidget* frame = frameOf(e.window);
        delete frame; // deletes the window with its frame
        break;
    }
    prune();
}

QList<QWidget*> WindowRegistry::loaded() {
    prune();
    QList<QWidget*> list;
    for (const Entry& e : entries()) list.append(e.window);
    return list;
}

void WindowRegistry::unloadAll() {
    prune();
    const QList<Entry> all = entries();
    for (const Entry& e : all)
        if (e.window) delete frameOf(e.window);
    entries().clear();
}
