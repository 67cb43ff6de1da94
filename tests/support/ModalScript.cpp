/*
 * Installs a modal runner that hands each shown dialog the next queued step from one shared state
 * and counts the shows; reset clears both.
 */
#include "ModalScript.h"

#include "platform/Modal.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPointer>

namespace ModalScript {
namespace {
struct State {
    QList<Step> steps;
    int shown = 0;
};
State& state() {
    static State s;
    return s;
}
} // namespace

void install() {
    Modal::setRunner([](QDialog* dialog) {
        ++state().shown;
        QPointer<QDialog> guard(dialog);
        if (state().steps.isEmpty()) {
            ADD_FAILURE() << "unexpected modal window: " << dialog->objectName().toStdString() << " \""
                          << dialog->windowTitle().toStdString() << "\"";
            dialog->reject();
            return int(QDialog::Rejected);
        }
        const Step step = state().steps.takeFirst();
        // Preset so a step that only closes or hides the dialog reads as a rejection.
        dialog->setResult(QDialog::Rejected);
        step(dialog);
        // The guard notices a step that deleted the dialog; the result then falls back to
        // Rejected.
        return guard ? guard->result() : int(QDialog::Rejected);
    });
}

void expect(Step step) { state().steps.append(std::move(step)); }
int shownCount() { return state().shown; }
void reset() { state() = State{}; }
void checkAllUsed() {
    EXPECT_TRUE(state().steps.isEmpty()) << state().steps.size() << " queued modal step(s) were not used";
}
} // namespace ModalScript
