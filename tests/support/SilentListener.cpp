/*
 * Fills the listener's one-place backlog with its own connection, so later handshakes wait
 * unanswered.
 */
#include "SilentListener.h"

SilentListener::SilentListener() {
    server_.setListenBacklogSize(0); // room for one request
    if (!server_.listen(QHostAddress::LocalHost)) return;
    server_.pauseAccepting();
    queued_.connectToHost(QHostAddress::LocalHost, server_.serverPort());
    ready_ = queued_.waitForConnected(5000);
}
