#pragma once
#include <QTcpServer>
#include <QTcpSocket>

// A TCP listener on loopback that never answers a connection request: it accepts nothing and
// its queue is already full, so the handshake of a new request gets no reply and the caller's
// connection stays "connecting".
class SilentListener {
public:
    SilentListener();
    quint16 port() const { return server_.serverPort(); }
    // Whether the listener stands and its queue is full.
    bool ready() const { return ready_; }

private:
    QTcpServer server_;
    QTcpSocket queued_; // the one request the queue holds
    bool ready_ = false;
};
