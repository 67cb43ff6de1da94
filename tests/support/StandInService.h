#pragma once
#include "ConnectionCounts.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

// A stand-in for the central service (or an enterprise's own host): a real HTTP server on a
// free loopback port, on its own thread. A test sets what each page answers (one reply, a reply
// chosen by a request parameter, or replies queued for the next requests); every request is
// recorded with its parameters decoded from GBK, in the order they were sent. A page can hold
// its requests until the test releases them, so a test acts exactly while the client waits.
class StandInService {
public:
    using Params = QList<QPair<QString, QString>>;
    // What the pages' answers say of themselves unless a test says otherwise.
    static constexpr const char* DefaultContentType = "text/html; charset=gb2312";

    // What the server does with a connection once it has answered on it.
    enum class Connections {
        Kept,            // keeps it open for the next request (HTTP/1.1 keep-alive), as a web server does
        ClosedAnnounced, // closes it after each reply, which says so ("Connection: close")
        ClosedSilently,  // closes it after each reply (that has a body) although the reply invites the next request
    };

    struct Request {
        QString method;
        QString path;        // "/link/select_fields.asp"
        QByteArray rawPath;  // the path as sent, still percent-encoded
        QByteArray rawQuery; // the query as sent, still percent-encoded
        Params params;       // the query, decoded
        QByteArray body;
        Params form;         // the body as a form, decoded
        QString contentType;
        QString host;        // the Host header: which name of the server the client used
        QString value(const QString& name) const;     // first query parameter of that name
        QString formValue(const QString& name) const; // first form field of that name
        QStringList names() const;                    // query parameter names in order
    };

    // How a front before the service (a proxy, a CDN) compresses the pages' replies: not at all
    // beyond what the client asks for, or every reply with a page, whether the client asked for
    // it or not, with gzip or deflate (said in Content-Encoding), or with "compress", which the
    // HTTP library does not decode.
    enum class Compression { AsAsked, Gzip, Deflate, Compress };

    explicit StandInService(Connections connections = Connections::Kept);
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    int port() const { return port_; }
    QString host() const;       // "127.0.0.1:port"
    QString url() const;        // "http://127.0.0.1:port"

    // The page at `path` answers with this text (sent as GBK).
    void reply(const QString& path, const QString& html);
    // The page answers with a table, one row per list, cells as given (tags allowed).
    void replyTable(const QString& path, const QList<QStringList>& rows);
    // Requests to the page whose parameter `name` (in the query or in the form body) has the
    // value `value` get this text (in place of an earlier text for that value); other requests
    // get what the page answers otherwise.
    void replyWhen(const QString& path, const QString& name, const QString& value, const QString& html);
    void replyTableWhen(const QString& path, const QString& name, const QString& value,
                        const QList<QStringList>& rows);
    // The next request to the page gets this text, before anything else it would get; several
    // queued replies go to the next requests in turn.
    void queueReply(const QString& path, const QString& html);
    void queueTable(const QString& path, const QList<QStringList>& rows);
    // The page waits this long before it answers.
    void delay(const QString& path, std::chrono::milliseconds wait);
    // The page answers with HTTP status 503 and a page without a table (only requests of that
    // method, "GET" or "POST", when one is given).
    void refuse(const QString& path, const QString& method = {});

    // Requests to the page (of that method only, when one is given) wait at the server, without
    // an answer, until release(). `whenHeld` runs `act` once, on the thread of the program's
    // event loop, when the next request is held: the client is then waiting for it. With
    // `drop`, release ends the held connections without an answer (a transfer that fails).
    void hold(const QString& path, const QString& method = {});
    void whenHeld(const QString& path, std::function<void()> act);
    void release(const QString& path, bool drop = false);
    int heldCount(const QString& path) const;
    // Releases every held request and stops holding (a test's end).
    void releaseAll();
    // While away, the server takes no request: every connection ends without an answer, and
    // nothing is recorded, as when the host has gone (the program's windows keep its address).
    void setAway(bool away);
    // The page answers with this status and text (sent as GBK).
    void replyWithStatus(const QString& path, int status, const QString& html);
    // Requests to the page whose parameter `name` has the value `value` get this status and text,
    // as replyWhen chooses.
    void replyWithStatusWhen(const QString& path, const QString& name, const QString& value, int status,
                             const QString& html);
    // The page answers with these bytes as they are, under this Content-Type.
    void replyBytes(const QString& path, const QByteArray& body,
                    const QByteArray& contentType = DefaultContentType);
    // The page redirects to `location`, with status 302 unless told another (301, 303, 307, 308).
    void redirect(const QString& path, const QString& location, int status = 302);
    // A front that has moved: every request whose path begins with `prefix` is redirected, with
    // `status`, to `target` followed by the rest of its path and its query as sent
    // (forward("/old/", other.url() + "/new/", 301): "/old/link/a.asp?x=1" goes to
    // "<other>/new/link/a.asp?x=1"). It comes before whatever the pages answer, and replaces an
    // earlier forward of the same prefix.
    void forward(const QString& prefix, const QString& target, int status = 302);

    // Every later reply with a page is compressed so, asked or not.
    void compressReplies(Compression compression);

    static QString tableHtml(const QList<QStringList>& rows);

    QList<Request> requests() const;
    QList<Request> requestsTo(const QString& path) const;
    void clearRequests();
    // Waits until at least `count` requests arrived; false on time-out.
    bool waitForRequests(int count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    // The TCP connections the server accepted so far.
    int connections() const;

    // Stops listening: later requests find no server. The program's transfer control first
    // closes the connections it keeps open, so that the server's threads end at once instead of
    // waiting for a next request on them.
    void stop();

private:
    struct Choice {
        QString name;
        QString value;
        QByteArray body;
        int status = 200;
    };
    struct Forward {
        QString prefix;
        QByteArray target;
        int status = 302;
    };
    struct Page {
        QByteArray body;
        std::chrono::milliseconds wait{0};
        bool refused = false;
        QString refusedMethod; // empty: every method
        bool set = false;
        QList<QByteArray> queue;
        QList<Choice> choices;
        bool holding = false;
        QString holdMethod; // empty: every method
        int held = 0;
        quint64 releases = 0; // counts the releases, so a held request knows it was let go
        bool dropOnRelease = false;
        std::function<void()> onHeld;
        int status = 200;
        QByteArray location; // a redirect's target
        int redirectStatus = 302;
        QByteArray contentType = DefaultContentType;
    };
    // What a request gets: the page's text, a refusal, a dropped connection or no such page.
    struct Answer {
        enum Kind { Text, Refused, Dropped, Redirect, Missing } kind = Missing;
        QByteArray body;
        int status = 200;
        QByteArray location; // a redirect's target
        QByteArray contentType = DefaultContentType;
    };
    Answer answer(const Request& r);

    const Connections connectionRule_;
    Compression compression_ = Compression::AsAsked;
    ConnectionCounts connectionCounts_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex lock_;
    std::condition_variable released_;
    QHash<QString, Page> pages_;
    QList<Forward> forwards_;
    QList<Request> requests_;
    bool away_ = false;
};

// Percent-decoding of a query or form body into GBK-decoded name/value pairs, in order.
StandInService::Params decodeForm(const QByteArray& encoded);
