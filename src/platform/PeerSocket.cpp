#include "platform/PeerSocket.h"

#include "platform/Gbk.h"
#include "platform/HeldEvents.h"

#include <QTcpServer>
#include <QTcpSocket>

PeerSocket::PeerSocket(QObject* parent) : QObject(parent) {}

PeerSocket::~PeerSocket() { Close(); }

bool PeerSocket::Listen(quint16 port) {
    if (server_ || socket_) return false;
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::Any, port)) {
        delete server;
        return false;
    }
    server_ = server;
    connect(server_, &QTcpServer::newConnection, this, &PeerSocket::takeRequests);
    return true;
}

void PeerSocket::takeRequests() {
    while (QTcpSocket* request = server_->nextPendingConnection()) {
        request->setParent(this);
        requests_.append(request);
        watch(request);
        // Taken while it is up: the other side is known even if it has gone when accepted.
        remember(request);
        post(request, [this, request] {
            if (requests_.contains(request)) emit ConnectionRequest();
        });
        if (request->bytesAvailable() > 0) queueRead(request);
    }
}

quint16 PeerSocket::LocalPort() const {
    if (server_) return server_->serverPort();
    if (socket_) return socket_->localPort();
    return 0;
}

bool PeerSocket::Accept(PeerSocket& listener) {
    if (server_ || !listener.server_ || listener.requests_.isEmpty()) return false;
    if (socket_) {
        // A connection that ended and whose end has been handled may go; one still in use stays.
        if (state() != Closed) return false;
        release();
    }
    QTcpSocket* request = listener.requests_.takeFirst();
    const QByteArray early = listener.early_.take(request);
    request->setParent(this);
    adopt(request);
    // What the request sent before it was taken is read like any later read, before the reads
    // still held.
    Connection& connection = connections()[request];
    if (!early.isEmpty()) {
        connection.reads.prepend(early);
        connection.heldBytes += early.size();
        post(request, [request] { deliverRead(request); });
    }
    if (connection.overrunWaiting) post(request, [request] { deliverOverrun(request); });
    return true;
}

bool PeerSocket::RequestWaiting() const { return server_ && !requests_.isEmpty(); }

void PeerSocket::Refuse() {
    if (!server_ || requests_.isEmpty()) return;
    QTcpSocket* request = requests_.takeFirst();
    early_.remove(request);
    forget(request);
    request->disconnect(request);
    request->abort();
    request->deleteLater();
}

bool PeerSocket::Connect(const QString& host, quint16 port) {
    if (server_ || host.isEmpty()) return false;
    if (socket_) {
        if (state() != Closed) return false;
        release();
    }
    auto* socket = new QTcpSocket(this);
    watch(socket);
    adopt(socket);
    socket->connectToHost(host, port);
    return true;
}

void PeerSocket::adopt(QTcpSocket* socket) {
    static quint64 links = 0;
    socket_ = socket;
    link_ = ++links;
    held_.clear();
    unread_.clear();
}

// Every event is queued with the connection as its receiver: once the connection is deleted,
// what was still on its way is dropped. At delivery the event goes to the socket that holds the
// connection by then; one that was closed (or took another connection) meanwhile gets nothing.
void PeerSocket::watch(QTcpSocket* socket) {
    connections().insert(socket, Connection{});
    connect(socket, &QTcpSocket::connected, socket, [socket] { remember(socket); });
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { queueRead(socket); });
    connect(socket, &QTcpSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError error) {
        // The other side going away (also by a reset, which the system reports alike) is the
        // end of the link, reported by `disconnected`.
        if (error == QAbstractSocket::RemoteHostClosedError) return;
        post(socket, [socket, text = socket->errorString()] {
            PeerSocket* holder = holderOf(socket);
            if (holder) emit holder->Error(text);
        });
    });
    connect(socket, &QTcpSocket::disconnected, socket, [socket] {
        // Bytes that came with the close are read first; their reader may close the socket.
        if (socket->bytesAvailable() > 0) queueRead(socket);
        if (connections()[socket].overrun) return; // ended here, already told
        post(socket, [socket] {
            PeerSocket* holder = holderOf(socket);
            if (holder) emit holder->RemoteClosed();
        });
    });
}

void PeerSocket::queueRead(QTcpSocket* socket) {
    const QByteArray bytes = socket->readAll();
    if (bytes.isEmpty()) return;
    Connection& connection = connections()[socket];
    if (connection.heldBytes + bytes.size() > HeldBytesLimit || connection.reads.size() >= HeldReadsLimit)
        return overrun(socket);
    connection.reads.append(bytes);
    connection.heldBytes += bytes.size();
    post(socket, [socket] { deliverRead(socket); });
}

void PeerSocket::overrun(QTcpSocket* socket) {
    // Nothing more is read or reported; the connection's end goes out behind its held reads.
    connections()[socket].overrun = true;
    socket->disconnect(socket);
    socket->abort();
    post(socket, [socket] { deliverOverrun(socket); });
}

void PeerSocket::deliverOverrun(QTcpSocket* socket) {
    auto* owner = qobject_cast<PeerSocket*>(socket->parent());
    if (!owner) return;
    // Not accepted yet: the end is told once it is.
    if (owner->requests_.contains(socket)) {
        connections()[socket].overrunWaiting = true;
        return;
    }
    if (owner->socket_ == socket) emit owner->Overrun();
}

QByteArray PeerSocket::takeRead(QTcpSocket* socket) {
    Connection& connection = connections()[socket];
    const QByteArray bytes = connection.reads.takeFirst();
    connection.heldBytes -= bytes.size();
    ++connection.taken;
    return bytes;
}

void PeerSocket::post(QTcpSocket* socket, std::function<void()> work) {
    ++connections()[socket].held;
    HeldEvents::post(socket, [socket, work = std::move(work)] {
        const auto it = connections().find(socket);
        if (it == connections().end()) return; // closed or turned away meanwhile
        --it->held;
        work();
    });
}

void PeerSocket::deliverRead(QTcpSocket* socket) {
    // The oldest read: the reads go out in the order they came, whichever of their events comes first.
    const auto it = connections().find(socket);
    if (it == connections().end() || it->reads.isEmpty()) return;
    const QByteArray bytes = takeRead(socket);
    auto* owner = qobject_cast<PeerSocket*>(socket->parent());
    if (!owner) return;
    if (owner->requests_.contains(socket)) {
        owner->early_[socket] += bytes;
        return;
    }
    if (owner->socket_ != socket) return;
    owner->unread_ += bytes;
    emit owner->DataArrival();
}

PeerSocket* PeerSocket::holderOf(QTcpSocket* socket) {
    auto* owner = qobject_cast<PeerSocket*>(socket->parent());
    return owner && owner->socket_ == socket ? owner : nullptr;
}

void PeerSocket::AfterHeldReads(QObject* receiver, std::function<void()> then) {
    const auto it = connections().constFind(socket_);
    if (!socket_ || it == connections().constEnd() || it->reads.isEmpty()) return then();
    awaitReads(this, socket_, it->taken + HeldReadsLimit, receiver, std::move(then));
}

void PeerSocket::awaitReads(QPointer<PeerSocket> owner, QTcpSocket* socket, qint64 until, QObject* receiver,
                            std::function<void()> then) {
    // Queued behind the events held now: each held read is delivered in its own turn before it.
    HeldEvents::post(receiver, [owner, socket, until, receiver, then = std::move(then)] {
        const auto it = connections().constFind(socket);
        const bool more = owner && owner->socket_ == socket && it != connections().constEnd() &&
                          !it->reads.isEmpty() && it->taken < until;
        if (more)
            awaitReads(owner, socket, until, receiver, then);
        else
            then();
    });
}

void PeerSocket::remember(QTcpSocket* socket) {
    QHostAddress address = socket->peerAddress();
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped) address = QHostAddress(v4);
    Connection& connection = connections()[socket];
    connection.address = address;
    connection.port = socket->peerPort();
}

void PeerSocket::forget(QTcpSocket* socket) { connections().remove(socket); }

QHash<QTcpSocket*, PeerSocket::Connection>& PeerSocket::connections() {
    static QHash<QTcpSocket*, Connection> all;
    return all;
}

PeerSocket::State PeerSocket::state() const {
    if (server_) return Other;
    if (!socket_) return Closed;
    switch (socket_->state()) {
    case QAbstractSocket::UnconnectedState:
        // Ended, but the owner has not been told yet: it is not free for another connection.
        return connections().value(socket_).held > 0 ? Other : Closed;
    case QAbstractSocket::ConnectingState: return Connecting;
    case QAbstractSocket::ConnectedState: return Connected;
    default: return Other; // host lookup, bound, closing
    }
}

QHostAddress PeerSocket::RemoteAddress() const {
    if (!socket_) return {};
    return connections().value(socket_).address;
}

QString PeerSocket::RemoteHostIP() const {
    const QHostAddress address = RemoteAddress();
    return address.isNull() ? QString() : address.toString();
}

quint16 PeerSocket::RemotePort() const {
    if (!socket_) return 0;
    return connections().value(socket_).port;
}

bool PeerSocket::SendData(const QString& text) {
    if (state() != Connected) return false;
    // A text GBK cannot carry whole is not sent: "?" never goes in place of a character.
    if (Gbk::unencodableAt(text) >= 0) return false;
    const QByteArray bytes = Gbk::fromUnicode(text);
    if (socket_->write(bytes) != bytes.size()) return false;
    socket_->flush();
    return true;
}

QString PeerSocket::GetData() {
    QByteArray bytes = held_ + unread_;
    unread_.clear();
    const qsizetype whole = Gbk::wholeLength(bytes);
    held_ = bytes.mid(whole);
    bytes.truncate(whole);
    return Gbk::toUnicode(bytes);
}

void PeerSocket::Close() {
    held_.clear();
    unread_.clear();
    if (server_) {
        while (!requests_.isEmpty()) Refuse();
        server_->close();
        delete server_;
        server_ = nullptr;
    }
    if (socket_) release();
}

quint64 PeerSocket::Link() const { return socket_ ? link_ : 0; }

void PeerSocket::release() {
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    link_ = 0;
    forget(socket);
    socket->disconnect(socket); // its events are no longer read or reported
    if (socket->state() == QAbstractSocket::ConnectedState) {
        // Lets what was written go out before the connection ends; the socket goes when it has.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
    } else {
        socket->abort();
        socket->deleteLater();
    }
}
