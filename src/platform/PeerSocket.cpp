#include "platform/PeerSocket.h"

#include "platform/Gbk.h"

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
    connect(server_, &QTcpServer::newConnection, this, &PeerSocket::ConnectionRequest);
    return true;
}

quint16 PeerSocket::LocalPort() const {
    if (server_) return server_->serverPort();
    if (socket_) return socket_->localPort();
    return 0;
}

bool PeerSocket::Accept(PeerSocket& listener) {
    if (server_ || socket_ || !listener.server_) return false;
    QTcpSocket* request = listener.server_->nextPendingConnection();
    if (!request) return false;
    request->setParent(this);
    adopt(request);
    // Bytes that came with the request are read like any later ones.
    if (request->bytesAvailable() > 0) QMetaObject::invokeMethod(this, &PeerSocket::DataArrival, Qt::QueuedConnection);
    return true;
}

void PeerSocket::Refuse() {
    if (!server_) return;
    if (QTcpSocket* request = server_->nextPendingConnection()) {
        request->abort();
        request->deleteLater();
    }
}

bool PeerSocket::Connect(const QString& host, quint16 port) {
    if (server_ || socket_ || host.isEmpty()) return false;
    auto* socket = new QTcpSocket(this);
    adopt(socket);
    socket->connectToHost(host, port);
    return true;
}

void PeerSocket::adopt(QTcpSocket* socket) {
    socket_ = socket;
    held_.clear();
    connect(socket, &QTcpSocket::readyRead, this, &PeerSocket::DataArrival);
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        // The other side going away (also by a reset, which the system reports alike) is the
        // end of the link, reported by `disconnected`.
        if (socket_ != socket || error == QAbstractSocket::RemoteHostClosedError) return;
        emit Error(socket->errorString());
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        // Bytes that came with the close are read first; their reader may close the socket.
        if (socket_ == socket && socket->bytesAvailable() > 0) emit DataArrival();
        if (socket_ == socket) emit RemoteClosed();
    });
}

PeerSocket::State PeerSocket::state() const {
    if (server_) return Other;
    if (!socket_) return Closed;
    switch (socket_->state()) {
    case QAbstractSocket::UnconnectedState: return Closed;
    case QAbstractSocket::ConnectingState: return Connecting;
    case QAbstractSocket::ConnectedState: return Connected;
    default: return Other; // host lookup, bound, closing
    }
}

QHostAddress PeerSocket::RemoteAddress() const {
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return {};
    QHostAddress address = socket_->peerAddress();
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped) address = QHostAddress(v4);
    return address;
}

QString PeerSocket::RemoteHostIP() const {
    const QHostAddress address = RemoteAddress();
    return address.isNull() ? QString() : address.toString();
}

quint16 PeerSocket::RemotePort() const {
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return 0;
    return socket_->peerPort();
}

bool PeerSocket::SendData(const QString& text) {
    if (state() != Connected) return false;
    const QByteArray bytes = Gbk::fromUnicode(text);
    if (socket_->write(bytes) != bytes.size()) return false;
    socket_->flush();
    return true;
}

QString PeerSocket::GetData() {
    if (!socket_) return {};
    QByteArray bytes = held_ + socket_->readAll();
    const qsizetype whole = Gbk::wholeLength(bytes);
    held_ = bytes.mid(whole);
    bytes.truncate(whole);
    return Gbk::toUnicode(bytes);
}

void PeerSocket::Close() {
    held_.clear();
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
    if (socket_) release();
}

void PeerSocket::release() {
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    socket->disconnect(this);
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
