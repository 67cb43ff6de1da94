#include "WindowSystemInput.h"

#include <QWidget>
#include <QWindow>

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

namespace WindowSystemInput {
void queueClick(QWidget* widget, QPoint pos) {
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    Q_ASSERT(window);
    const QPointF local = widget->mapTo(top, pos);
    const QPointF global = widget->mapToGlobal(pos);
    using I = QWindowSystemInterface;
    I::handleMouseEvent<I::AsynchronousDelivery>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                 QEvent::MouseButtonPress, Qt::NoModifier, Qt::MouseEventNotSynthesized);
    I::handleMouseEvent<I::AsynchronousDelivery>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                 QEvent::MouseButtonRelease, Qt::NoModifier, Qt::MouseEventNotSynthesized);
}

void queueClose(QWidget* widget) {
    QWindow* window = widget->window()->windowHandle();
    Q_ASSERT(window);
    using I = QWindowSystemInterface;
    I::handleCloseEvent<I::AsynchronousDelivery>(window);
}
} // namespace WindowSystemInput
