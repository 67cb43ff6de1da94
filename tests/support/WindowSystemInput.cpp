#include "WindowSystemInput.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// The entry through which Qt's platform plugins hand their input to Qt. Its header belongs to
// Qt's interface for platform plugins, which the development package does not install; QtGui
// exports the function with this signature.
class QWindowSystemInterface {
public:
    struct AsynchronousDelivery {};
    template <typename Delivery>
    static bool handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                                 Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods,
                                 Qt::MouseEventSource source);
    template <typename Delivery>
    static bool handleCloseEvent(QWindow* window);
};

namespace {

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// A client of the program's X server of its own, which sends the program events as a window
// manager does: the X server queues them on the program's connection in the order it got them.
class X11Client : public QAbstractNativeEventFilter {
public:
    X11Client() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) qFatal("The tests cannot reach the X server of the program.");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        protocols_ = atom("WM_PROTOCOLS");
        deleteWindow_ = atom("WM_DELETE_WINDOW");
        mark_ = atom("_HEMUSHOP_TEST_MARK");
        // A window of its own whose property changes tell the X server's time.
        clock_ = xcb_generate_id(connection_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, clock_, root_, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_flush(connection_);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11Client() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
        xcb_disconnect(connection_);
    }
    X11Client(const X11Client&) = delete;
    X11Client& operator=(const X11Client&) = delete;

    void click(QWindow* window, QPointF local, QPointF global) {
        const xcb_timestamp_t time = now();
        for (const uint8_t type : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
            xcb_button_press_event_t e;
            std::memset(&e, 0, sizeof e);
            e.response_type = type;
            e.detail = 1; // the left button
            e.time = time;
            e.root = root_;
            e.event = xcb_window_t(window->winId());
            e.root_x = int16_t(global.x());
            e.root_y = int16_t(global.y());
            e.event_x = int16_t(local.x());
            e.event_y = int16_t(local.y());
            // The buttons down before the event.
            e.state = type == XCB_BUTTON_RELEASE ? uint16_t(XCB_BUTTON_MASK_1) : uint16_t(0);
            e.same_screen = 1;
            send(window, &e);
        }
        xcb_flush(connection_);
    }
    void close(QWindow* window) {
        xcb_client_message_event_t e = message(window, protocols_);
        e.data.data32[0] = deleteWindow_;
        e.data.data32[1] = now();
        send(window, &e);
        xcb_flush(connection_);
    }
    // `then` runs once the program has read a mark sent to `window` now.
    void mark(QWindow* window, std::function<void()> then) {
        const uint32_t number = ++marks_;
        waiting_.insert(number, std::move(then));
        xcb_client_message_event_t e = message(window, mark_);
        e.data.data32[0] = number;
        send(window, &e);
        xcb_flush(connection_);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (m->type != mark_ || m->format != 32) return false;
        if (std::function<void()> then = waiting_.take(m->data.data32[0])) then();
        return true;
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
        if (!reply) qFatal("The X server names no atom %s.", name);
        const xcb_atom_t a = reply->atom;
        std::free(reply);
        return a;
    }
    // The X server's time now: that of a change of a property of the own window.
    xcb_timestamp_t now() {
        xcb_change_property(connection_, XCB_PROP_MODE_APPEND, clock_, mark_, XCB_ATOM_INTEGER, 32, 0, nullptr);
        xcb_flush(connection_);
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            const bool changed = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
            const xcb_timestamp_t time = changed ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
            std::free(event);
            if (changed) return time;
        }
        qFatal("The X server closed the tests' connection.");
    }
    static xcb_client_message_event_t message(QWindow* window, xcb_atom_t type) {
        xcb_client_message_event_t e;
        std::memset(&e, 0, sizeof e);
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = xcb_window_t(window->winId());
        e.type = type;
        return e;
    }
    // To the client that made the window: the program.
    template <typename Event>
    void send(QWindow* window, const Event* e) {
        static_assert(sizeof(Event) == 32);
        xcb_send_event(connection_, 0, xcb_window_t(window->winId()), XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(e));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_window_t clock_ = 0;
    xcb_atom_t protocols_ = 0, deleteWindow_ = 0, mark_ = 0;
    uint32_t marks_ = 0;
    QMap<uint32_t, std::function<void()>> waiting_;
};

X11Client& x11() {
    static const std::unique_ptr<X11Client> client = std::make_unique<X11Client>();
    return *client;
}

// The window the last input went to, where a mark follows it.
QPointer<QWindow>& lastWindow() {
    static QPointer<QWindow> window;
    return window;
}

QWindow* windowOf(QWidget* widget) {
    QWindow* window = widget->window()->windowHandle();
    Q_ASSERT(window);
    lastWindow() = window;
    return window;
}

} // namespace

namespace WindowSystemInput {
void queueClick(QWidget* widget, QPoint pos) {
    QWindow* window = windowOf(widget);
    const QPointF local = widget->mapTo(widget->window(), pos);
    const QPointF global = widget->mapToGlobal(pos);
    if (onX11()) return x11().click(window, local, global);
    using I = QWindowSystemInterface;
    I::handleMouseEvent<I::AsynchronousDelivery>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                 QEvent::MouseButtonPress, Qt::NoModifier, Qt::MouseEventNotSynthesized);
    I::handleMouseEvent<I::AsynchronousDelivery>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                 QEvent::MouseButtonRelease, Qt::NoModifier, Qt::MouseEventNotSynthesized);
}

void queueClose(QWidget* widget) {
    QWindow* window = windowOf(widget);
    if (onX11()) return x11().close(window);
    using I = QWindowSystemInterface;
    I::handleCloseEvent<I::AsynchronousDelivery>(window);
}

void whenQueued(std::function<void()> then) {
    if (!onX11() || !lastWindow()) return then();
    x11().mark(lastWindow(), std::move(then));
}
} // namespace WindowSystemInput
