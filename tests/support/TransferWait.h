#pragma once
#include "platform/HttpTransfer.h"

#include <QCoreApplication>

#include <chrono>

// Lets every transfer started by the program's control (a long text's post, which runs on a
// worker thread) end, with events running, as the user would wait for it. After it a test sees
// at the stand-in every request the program has sent.
inline void waitForTransfers() {
    while (HttpTransfer::shared().StillExecuting()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        HttpTransfer::shared().waitIdle(std::chrono::milliseconds(10));
    }
}
