#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

// A transfer that did not complete: host not found, connection refused, time-out, a scheme
// other than http or https (also where a redirect leads), an answer with an error status (400
// and above), a reply larger than HttpTransfer::ReplyLimit. The text never holds the address (a
// login's password travels in it).
class TransferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one HTTP transfer control of the program (InetQuotes): a blocking GET on the calling
// thread, and a transfer started on a worker thread whose reply is never read.
// Only http and https are spoken.
class HttpTransfer {
public:
    // Access types of the control.
    enum AccessTypes { DefaultConnection = 0, Direct = 1, NamedProxy = 2 };

    static constexpr std::chrono::seconds ConnectTimeout{15};
    static constexpr std::chrono::seconds GetTimeout{60};
    static constexpr std::chrono::seconds ExecuteTimeout{60};
    // The largest reply taken (32 MB); a larger one ends its transfer as failed instead of
    // filling the memory.
    static constexpr qint64 ReplyLimit = 32LL * 1024 * 1024;

    HttpTransfer();
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // The program's single control.
    static HttpTransfer& shared();

    int AccessType = DefaultConnection;
    // The proxy as the settings write it: "http=host:port" (a plain "host:port" is taken too).
    QString Proxy;

    // Synchronous GET. While a transfer started by Execute still runs, waits for it to end
    // (at most its own time-out) first. Throws TransferError.
    QByteArray OpenURL(const QString& url);

    // Starts a transfer (operation "POST", "PUT", ...) with a body and header lines on a worker
    // thread and returns at once. Operation "CLOSE" ends nothing and sends nothing: the control
    // keeps no connection open between transfers.
    void Execute(const QString& url, const QString& operation, const QByteArray& body = {},
                 const QStringList& headers = {});

    // True while a transfer started by Execute runs.
    bool StillExecuting() const;

    // Waits until no transfer runs, at most `limit`. Returns true when idle.
    bool waitIdle(std::chrono::milliseconds limit) const;

private:
    struct Request;
    QByteArray perform(const Request& request, std::chrono::seconds timeout) const;
    void joinWorker();

    mutable std::mutex lock_;
    mutable std::condition_variable idle_;
    bool running_ = false;
    std::thread worker_;
};
