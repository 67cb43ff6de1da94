#pragma once
#include "platform/Dialogs.h"

#include <QList>
#include <QString>

// Answers the program's message boxes and file dialogs from a queue a test fills, and keeps
// what was shown. A box that no answer was queued for fails the running test (and is answered
// with its first button) instead of waiting for a user who is not there.
namespace DialogScript {

void install();

// Queues the answer for the next box (Dialogs::Ok, Dialogs::Yes, ...).
void expect(int answer);
// Queues the path the next file dialog returns (empty = cancelled).
void expectFile(const QString& path);

// Every box shown since the last reset, oldest first.
QList<Dialogs::Box> shown();
QList<Dialogs::FileRequest> fileRequests();
QStringList shownTexts();

// Forgets what was shown and what was queued.
void reset();
// Fails the running test if queued answers were not used (an expected box never came).
void checkAllUsed();

} // namespace DialogScript

#include "ModalScript.h"

#include <gtest/gtest.h>

// A test whose queued dialog answers and modal steps must all be used by its end.
class ScriptedTest : public ::testing::Test {
protected:
    void TearDown() override {
        DialogScript::checkAllUsed();
        ModalScript::checkAllUsed();
    }
};
