#include "core/WindowRegistry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>

namespace {
constexpr const char* kClosedProperty = "hemushopClosed";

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
// A window is unloaded once it is gone, or once it was closed (it is then only waiting for
// its deletion): a load after a close creates a new one.
bool unloaded(const Entry& e) {
    return e.window.isNull() || e.window->property(kClosedProperty).toBool();
}
void prune() {
    entries().removeIf(unloaded);
}

// Marks a child window as closed when its close is accepted.
class CloseWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            // A window that has closed is not asked again when its frame follows it.
            if (watched->property(kClosedProperty).toBool()) {
                event->accept();
                return true;
            }
            // Let the window decide first (it may keep itself open), then look at the answer.
            // The window may be deleted while it handles its close (a save that waits for the
            // network lets its frame be closed meanwhile): hold it through a guard.
            QPointer<QWidget> w(static_cast<QWidget*>(watched));
            w->removeEventFilter(this);
            QCoreApplication::sendEvent(w, event);
            if (!w) return true;
            w->installEventFilter(this);
            if (event->isAccepted()) {
                w->setProperty(kClosedProperty, true);
                // A window that closes itself (its own 退出) takes its frame with it.
                if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                    QTimer::singleShot(0, frame, [frame] { frame->close(); });
            }
            return true;
        }
        return false;
    }
};
CloseWatcher& closeWatcher() {
    static CloseWatcher watcher;
    return watcher;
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
    window->installEventFilter(&closeWatcher());
    if (area() && !freeStanding) {
        // A window that customises its title bar (no control box) gets the same frame.
        const Qt::WindowFlags hints = window->windowFlags() & ~Qt::WindowType_Mask;
        QMdiSubWindow* sub = hints.testFlag(Qt::CustomizeWindowHint) ? area()->addSubWindow(window, Qt::SubWindow | hints)
                                                                     : area()->addSubWindow(window);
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
        if (sub->isHidden()) {
            // A hidden window comes back and becomes the active window anew.
            if (area()->currentSubWindow() == sub) area()->setActiveSubWindow(nullptr);
            sub->show();
        }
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
