#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

// A web server on a free loopback port, on its own thread, that answers every request with the
// same bytes as they are, status line and headers included, and then closes the connection:
// an HTTP/1.0 reply without a length ends where the connection ends, so a reply cut inside its
// table reaches the client as a whole reply, as an old server or a front that fails half-way
// sends it.
class RawHttpServer {
public:
    explicit RawHttpServer(QByteArray reply);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    // "http://127.0.0.1:port"
    QString url() const;
    // The request lines received ("GET /link/select_fields.asp?... HTTP/1.1"), in order.
    QStringList requestLines() const;

    // An HTTP/1.0 reply of status 200 in GBK's page type whose body is `body`, with no length.
    static QByteArray closeDelimited(const QByteArray& body);

private:
    void serve();

    const QByteArray reply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex lock_;
    QStringList requestLines_;
    std::thread thread_;
};
