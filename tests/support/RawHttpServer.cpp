/*
 * Listens on a loopback port the system picks and serves one connection at a time on its own
 * thread: it reads the request head, records its first line under lock_, sends the fixed reply and
 * closes. The destructor sets stopping_ and joins before closing the listener.
 */
#include "RawHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

RawHttpServer::RawHttpServer(QByteArray reply) : reply_(std::move(reply)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("no socket for the raw server");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, and getsockname reads back which one.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the raw server cannot listen");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

RawHttpServer::~RawHttpServer() {
    // serve() sees the flag after at most one 50 ms poll, unless a reply is being sent.
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

QString RawHttpServer::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

QStringList RawHttpServer::requestLines() const {
    std::lock_guard<std::mutex> hold(lock_);
    return requestLines_;
}

QByteArray RawHttpServer::closeDelimited(const QByteArray& body) {
    return QByteArrayLiteral("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=gb2312\r\nConnection: close\r\n\r\n") + body;
}

void RawHttpServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // The request's head, up to the blank line.
        QByteArray head;
        char buffer[4096];
        // Reading ends at the blank line, at a closed or failed read, or on stopping; the line is
        // recorded and the reply sent even then.
        while (!head.contains("\r\n\r\n") && !stopping_) {
            pollfd reading{connection, POLLIN, 0};
            if (::poll(&reading, 1, 50) <= 0) continue;
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            head.append(buffer, got);
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            requestLines_ << QString::fromLatin1(head.left(head.indexOf("\r\n")));
        }
        for (qsizetype sent = 0; sent < reply_.size();) {
            // MSG_NOSIGNAL keeps a client that has gone from raising SIGPIPE; a partial send goes
            // on from where it stopped, and a failed one gives up.
            const ssize_t n = ::send(connection, reply_.constData() + sent, size_t(reply_.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += n;
        }
        ::shutdown(connection, SHUT_WR);
        ::close(connection);
    }
}
