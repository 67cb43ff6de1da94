/*
 * Shows each modal dialog through a replaceable runner, falling back to the dialog's own exec,
 * then runs every registered after-hook in the order added.
 */
#include "platform/Modal.h"

#include <QDialog>
#include <QList>
#include <QPointer>

namespace Modal {
namespace {
Runner& runner() {
    static Runner r;
    return r;
}
struct Hook {
    int id;
    std::function<void()> run;
};
QList<Hook>& afterHooks() {
    static QList<Hook> hooks;
    return hooks;
}
} // namespace

int exec(QDialog* dialog) {
    QPointer<QDialog> guard(dialog);
    // Returned unchanged when no runner is set and the dialog pointer is null.
    int result = QDialog::Rejected;
    if (runner())
        result = runner()(dialog);
    else if (guard)
        result = guard->exec();
    // Iterates a copy, so a hook that adds or removes hooks cannot disturb this loop.
    const QList<Hook> hooks = afterHooks();
    for (const Hook& hook : hooks)
        if (hook.run) hook.run();
    return result;
}

void setRunner(Runner r) { runner() = std::move(r); }
int addAfterHook(std::function<void()> hook) {
    static int next = 0;
    // Ids start at 1 and grow with each call, so a removed id is never reused.
    afterHooks().append({++next, std::move(hook)});
    return next;
}

void removeAfterHook(int id) {
    afterHooks().removeIf([id](const Hook& h) { return h.id == id; });
}
} // namespace Modal
