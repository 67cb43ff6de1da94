#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

// A stand-in for the central service (or an enterprise's own host): a real HTTP server on a
// free loopback port, on its own thread. A test sets what each page answers; every request
// is recorded with its parameters decoded from GBK, in the order they were sent.
class StandInService {
public:
    using Params = QList<QPair<QString, QString>>;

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

    StandInService();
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
    // The page waits this long before it answers.
    void delay(const QString& path, std::chrono::milliseconds wait);
    // The page answers with HTTP status 503 and a page without a table.
    void refuse(const QString& path);
    // The page answers with this status and text (sent as GBK).
    void replyWithStatus(const QString& path, int status, const QString& html);
    // The page answers with these bytes as they are.
    void replyBytes(const QString& path, const QByteArray& body);
    // The page redirects (status 302) to `location`.
    void redirect(const QString& path, const QString& location);

    static QString tableHtml(const QList<QStringList>& rows);

    QList<Request> requests() const;
    QList<Request> requestsTo(const QString& path) const;
    void clearRequests();
    // Waits until at least `count` requests arrived; false on time-out.
    bool waitForRequests(int count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    // Stops listening: later requests find no server.
    void stop();

private:
    struct Page {
        QByteArray body;
        std::chrono::milliseconds wait{0};
        bool refused = false;
        bool set = false;
        int status = 200;
        QByteArray location; // a redirect's target
    };
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex lock_;
    QHash<QString, Page> pages_;
    QList<Request> requests_;
};

// Percent-decoding of a query or form body into GBK-decoded name/value pairs, in order.
StandInService::Params decodeForm(const QByteArray& encoded);
