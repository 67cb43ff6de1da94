#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

// One TCP socket of the message window: it either listens for requests, or holds one
// connection (made by Connect or taken from a listener by Accept). Text travels as GBK bytes.
// Everything is driven by the event loop of the calling thread.
//
// Events:
// - ConnectionRequest: a listening socket has a request waiting (once per request); the owner
//   takes it with Accept on another socket, or turns it away with Refuse.
// - DataArrival: bytes are waiting; GetData reads them.
// - Error: a real error of the connection (refused, unreachable host, failed lookup, broken
//   network, ...). The owner decides whether to close.
// - RemoteClosed: the other side ended the connection (an orderly close or a reset). This is
//   the normal end of a link and no error.
// Closing the socket ourselves raises none of them.
class PeerSocket : public QObject {
    Q_OBJECT
public:
    // The state the owner polls. A host name lookup, a listening socket and a closing
    // connection are all "Other".
    enum State { Closed, Connecting, Connected, Other };

    explicit PeerSocket(QObject* parent = nullptr);
    ~PeerSocket() override;
    PeerSocket(const PeerSocket&) = delete;
    PeerSocket& operator=(const PeerSocket&) = delete;

    // Listens on `port` of every local address (0: a free port, see LocalPort). False when the
    // socket is in use or the port cannot be had.
    bool Listen(quint16 port);
    // The local port of a listening or connected socket; 0 when closed.
    quint16 LocalPort() const;
    // Takes the next request waiting on `listener` onto this closed socket. False when no
    // request waits or this socket is in use.
    bool Accept(PeerSocket& listener);
    // Closes the next request waiting on this listening socket at once.
    void Refuse();

    // Starts connecting to host:port and returns; the state then tells how it goes. False,
    // without a change, when this socket is in use or the host is empty.
    bool Connect(const QString& host, quint16 port);

    State state() const;
    // The other side of the connection: address (IPv4 addresses as such, also on a socket that
    // listens on both protocols) and port. Empty and 0 when not connected.
    QString RemoteHostIP() const;
    QHostAddress RemoteAddress() const;
    quint16 RemotePort() const;

    // Sends the text as GBK bytes on a connected socket and hands them to the system at once.
    // False when not connected.
    bool SendData(const QString& text);
    // Reads every byte waiting and returns it as text. A character whose two bytes were cut
    // apart by the network keeps its first byte back until the next read, so it arrives whole.
    QString GetData();

    // Ends the connection or stops listening. Bytes already sent still reach the other side.
    void Close();

signals:
    void ConnectionRequest();
    void DataArrival();
    void Error(const QString& description);
    void RemoteClosed();

private:
    void adopt(QTcpSocket* socket);
    void release();

    QTcpServer* server_ = nullptr;
    QTcpSocket* socket_ = nullptr;
    QByteArray held_; // the first byte of a character cut at the end of the last read
};
