/*
 * Replaces the program's message-box and file-dialog presenters with ones that answer from two
 * queues in one process-wide State, and records every box and file request they get. A test calls
 * install() once, queues answers with expect() and expectFile() before the dialog comes, and
 * afterwards reads shown(), shownTexts() or fileRequests(). Between tests, reset() empties the
 * queues and the records.
 */
#include "DialogScript.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace DialogScript {
namespace {
struct State {
    QList<int> answers;
    QStringList files;
    QList<Dialogs::Box> shown;
    QList<Dialogs::FileRequest> fileRequests;
};
// A function-local static, made on first use, so the presenters and every call here share one
// State.
State& state() {
    static State s;
    return s;
}
} // namespace

void install() {
    Dialogs::setBoxPresenter([](const Dialogs::Box& box) {
        state().shown.append(box);
        if (state().answers.isEmpty()) {
            ADD_FAILURE() << "unexpected message box: \"" << box.text.toStdString() << "\" (title \""
                          << box.title.toStdString() << "\")";
            // With no queued answer the box still returns at once, Yes for a yes/no box and Ok
            // otherwise, so the code under test goes on past it.
            return box.buttons() == Dialogs::YesNo || box.buttons() == Dialogs::YesNoCancel ? int(Dialogs::Yes)
                                                                                            : int(Dialogs::Ok);
        }
        return state().answers.takeFirst();
    });
    Dialogs::setFilePresenter([](const Dialogs::FileRequest& request) {
        state().fileRequests.append(request);
        if (state().files.isEmpty()) {
            ADD_FAILURE() << "unexpected file dialog: \"" << request.title.toStdString() << "\"";
            // An empty path, which callers take as a cancelled dialog.
            return QString();
        }
        return state().files.takeFirst();
    });
}

void expect(int answer) { state().answers.append(answer); }
void expectFile(const QString& path) { state().files.append(path); }
QList<Dialogs::Box> shown() { return state().shown; }
QList<Dialogs::FileRequest> fileRequests() { return state().fileRequests; }

QStringList shownTexts() {
    QStringList texts;
    for (const auto& b : state().shown) texts << b.text;
    return texts;
}

// Replaces the State as a whole and leaves the installed presenters in place.
void reset() { state() = State{}; }

void checkAllUsed() {
    EXPECT_TRUE(state().answers.isEmpty()) << state().answers.size() << " queued box answer(s) were not used";
    EXPECT_TRUE(state().files.isEmpty()) << state().files.size() << " queued file answer(s) were not used";
}

} // namespace DialogScript
