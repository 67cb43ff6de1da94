#pragma once
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

// One TCP socket of the message window: it either listens for requests, or holds one
// connection (made by Connect or taken from a listener by Accept). Text travels as GBK bytes.
// Everything is driven by the event loop of the calling thread.
//
// Events:
// - ConnectionRequest: a listening socket has a request waiting (once per request); the owner
//   takes it with Accept on another socket, or turns it away with Refuse.
// - DataArrival: one read of the connection has come; GetData takes it. Each read is an event
//   of its own, also when several came while the events were held.
// - Error: a real error of the connection (refused, unreachable host, failed lookup, broken
//   network, ...). The owner decides whether to close.
// - RemoteClosed: the other side ended the connection (an orderly close or a reset). This is
//   the normal end of a link and no error.
// - Overrun: the other side sent more than a connection may have held (HeldBytesLimit, or
//   HeldReadsLimit reads) while its events waited: the socket has ended the connection. The
//   reads held up to that bound come first; what came past it is dropped.
// Closing the socket ourselves raises none of them, and drops those of the connection that
// were still on their way.
//
// The events travel through HeldEvents: in the order they arrived, never from inside the
// socket's own signal, and never while a request's wait or another socket handler is under way.
// The bytes are read off the connection the moment they come, so a read that comes during a wait
// stays a read of its own instead of merging with the next one.
class PeerSocket : public QObject {
    Q_OBJECT
public:
    // The state the owner polls. A host name lookup, a listening socket and a closing
    // connection are all "Other".
    enum State { Closed, Connecting, Connected, Other };

    // What one connection may have held, read and not yet delivered: 1 MB, in at most 1000
    // reads. A peer that sends more while its events wait loses its connection instead of
    // filling the memory.
    static constexpr qint64 HeldBytesLimit = 1024 * 1024;
    static constexpr int HeldReadsLimit = 1000;

    explicit PeerSocket(QObject* parent = nullptr);
    ~PeerSocket() override;
    PeerSocket(const PeerSocket&) = delete;
    PeerSocket& operator=(const PeerSocket&) = delete;

    // Listens on `port` of every local address (0: a free port, see LocalPort). False when the
    // socket is in use or the port cannot be had.
    bool Listen(quint16 port);
    // The local port of a listening or connected socket; 0 when closed.
    quint16 LocalPort() const;
    // Takes the oldest request waiting on `listener` onto this closed socket. False when no
    // request waits or this socket is in use.
    bool Accept(PeerSocket& listener);
    // Closes the oldest request waiting on this listening socket at once.
    void Refuse();
    // Whether a request waits on this listening socket.
    bool RequestWaiting() const;

    // Starts connecting to host:port and returns; the state then tells how it goes. False,
    // without a change, when this socket is in use or the host is empty.
    bool Connect(const QString& host, quint16 port);

    // The state as the owner has been told it: a connection whose end (a close or an error) is
    // still held is "Other" (closing) until that event is delivered, never "Closed".
    State state() const;
    // The other side of the connection: address (IPv4 addresses as such, also on a socket that
    // listens on both protocols) and port, as they were when it was made, also after it ended
    // while the end is not handled yet. Empty and 0 before it is made and once closed.
    QString RemoteHostIP() const;
    QHostAddress RemoteAddress() const;
    quint16 RemotePort() const;

    // Sends the text as GBK bytes on a connected socket and hands them to the system at once.
    // A text GBK cannot carry whole is not sent (false).
    // False when not connected.
    bool SendData(const QString& text);
    // Takes the bytes of the reads delivered so far (the read of the DataArrival being handled)
    // as text. A character whose two bytes were cut apart by the network keeps its first byte
    // back until the next read, so it arrives whole.
    QString GetData();

    // A number for the connection the socket holds, new with every connection it makes or
    // accepts; 0 while it holds none. What came on one connection is so told apart from what
    // comes on the next.
    quint64 Link() const;

    // Ends the connection or stops listening. Bytes already sent still reach the other side.
    // Reads still held are dropped with the connection: let them be delivered first when they
    // matter (AfterHeldReads).
    void Close();
    // Runs `then` once the reads of the connection held now have been delivered, each as a
    // DataArrival in its own turn of the event loop as every held event is, and those that come
    // meanwhile too, up to HeldReadsLimit reads in all; at once when none is held. It runs also
    // when the connection ends or is closed meanwhile, and not at all when `receiver` is gone by
    // then. An owner so ends a link after what came on it has been handled, without holding up
    // the user's input and the timers while it is.
    void AfterHeldReads(QObject* receiver, std::function<void()> then);

signals:
    void ConnectionRequest();
    void DataArrival();
    void Error(const QString& description);
    void RemoteClosed();
    void Overrun();

private:
    // Takes every request the server holds; each becomes a ConnectionRequest.
    void takeRequests();
    // Reads and reports the connection's events (through HeldEvents) from now on.
    static void watch(QTcpSocket* socket);
    static void queueRead(QTcpSocket* socket);
    // Ends a connection that sent more than it may have held; its end is queued behind its reads.
    static void overrun(QTcpSocket* socket);
    static void deliverOverrun(QTcpSocket* socket);
    // Takes the oldest held read of a connection off its count.
    static QByteArray takeRead(QTcpSocket* socket);
    // Queues an event of the connection, counted as held until it is delivered or dropped.
    static void post(QTcpSocket* socket, std::function<void()> work);
    // The delivery of the oldest held read: to the socket that holds the connection by then, or
    // kept with the request while it still waits on a listener.
    static void deliverRead(QTcpSocket* socket);
    static PeerSocket* holderOf(QTcpSocket* socket);
    // One look of AfterHeldReads: `then` now, or again behind the reads still held.
    static void awaitReads(QPointer<PeerSocket> owner, QTcpSocket* socket, qint64 until, QObject* receiver,
                           std::function<void()> then);
    // Notes the other side's address and port while the connection is up.
    static void remember(QTcpSocket* socket);
    void adopt(QTcpSocket* socket);
    void release();
    // Forgets a connection that is closed or turned away: its held events are dropped.
    static void forget(QTcpSocket* socket);

    // What is known of each connection beyond the socket itself.
    struct Connection {
        QList<QByteArray> reads; // reads that came and are held, oldest first
        qint64 heldBytes = 0;    // their bytes
        int held = 0;            // events of the connection held (reads included)
        qint64 taken = 0;        // reads taken off the held ones since it was made
        bool overrun = false;        // ended for sending more than it may have held
        bool overrunWaiting = false; // overrun while it still waited on a listener
        QHostAddress address;    // the other side, as it was when connected
        quint16 port = 0;
    };
    static QHash<QTcpSocket*, Connection>& connections();

    QTcpServer* server_ = nullptr;
    QTcpSocket* socket_ = nullptr;
    quint64 link_ = 0; // the number of the connection socket_ holds
    // A listener's requests taken from the server, oldest first, with what each sent before it
    // was accepted.
    QList<QTcpSocket*> requests_;
    QHash<QTcpSocket*, QByteArray> early_;
    QByteArray unread_; // reads delivered and not yet taken by GetData
    QByteArray held_;   // the first byte of a character cut at the end of the last read
};
