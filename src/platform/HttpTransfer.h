#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

// A transfer that did not complete: host not found, connection refused, time-out, a scheme
// other than http or https (also where a redirect leads), an answer with an error status (400
// and above), a redirect without a new address (a 3xx without Location), a reply larger than
// HttpTransfer::ReplyLimit, a request with a body that the server redirected with "303 See
// Other". The text never holds the address (a login's password travels in it).
class TransferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of the TransferError of a request that was not sent because a text in it cannot go
// out in GBK.
inline constexpr const char* UnsendableTextFailure = "a text GBK cannot carry was not sent";

// The text of the TransferError of a request with a body that the server redirected with "303
// See Other", which would have had it sent again as a GET without its body.
inline constexpr const char* RedirectedToGetFailure =
    "transfer failed: the server redirected the request to a GET (303), its body was not sent on";

// The start of the text of the TransferError of a request answered by a redirect that gives no
// new address (a 3xx without Location); the status follows ("... HTTP status 302").
inline constexpr const char* RedirectWithoutAddressFailure =
    "transfer failed: the server answered with a redirect without a new address, HTTP status ";

// The one HTTP transfer control of the program (InetQuotes): a blocking GET on the calling
// thread, and a transfer started on a worker thread whose reply is never read.
// Only http and https are spoken. Every request asks for the content encodings the HTTP library
// decodes, and a compressed reply (also one compressed unasked) is decoded before anyone reads
// it. A redirect is followed where it gives a new address; one that gives none fails the request.
class HttpTransfer {
public:
    // Access types of the control.
    enum AccessTypes { DefaultConnection = 0, Direct = 1, NamedProxy = 2 };

    // What became of a transfer started by Execute, for the caller that wants to know: ended
    // once the worker is done; failed when the transfer did not complete, the server answered
    // with an error status (400 and above) or with a redirect that gives no new address.
    struct Outcome {
        std::atomic<bool> ended{false};
        std::atomic<bool> failed{false};
    };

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
    // Called on the thread of the application's event loop, it never freezes the windows: while
    // the transfer waits for the network, this thread goes on repainting. The user's input
    // and the timers are held until the GET has ended, and a window's close from the window
    // system is refused meanwhile; posted events still run, among them queued calls and
    // zero-delay single shots. A request one of them starts cannot wait for the one that waits
    // below it on the same thread: it goes out on a connection of its own (and the waiting
    // transfer goes on once it has ended), a "CLOSE" it asks for is done when the waiting
    // transfer has ended.
    // With `contentType`, it receives the reply's Content-Type header (of the last answer after
    // redirects; empty when the answer has none).
    // An address that holds Gbk::UnsendableMark (a value GBK cannot carry) is not sent: it
    // raises TransferError ("a text GBK cannot carry"), so that "?" never goes in its place.
    QByteArray OpenURL(const QString& url, QByteArray* contentType = nullptr);

    // The time a GET of the control waits for its answer now: GetTimeout, or the limit of the
    // ShortWait that lives.
    std::chrono::seconds getLimit() const { return getLimit_; }

    // While it lives, a GET of the control that gets no answer ends after `limit` instead of
    // GetTimeout: a probe of a server that does not answer holds the program for seconds.
    class ShortWait {
    public:
        ShortWait(HttpTransfer& control, std::chrono::seconds limit);
        ~ShortWait();
        ShortWait(const ShortWait&) = delete;
        ShortWait& operator=(const ShortWait&) = delete;

    private:
        HttpTransfer& control_;
        std::chrono::seconds previous_;
    };

    // Starts a transfer (operation "POST", "PUT", ...) with a body and header lines on a worker
    // thread and returns at once with its outcome, which ends when the transfer does. A redirect
    // it follows (301, 302, 307, 308) gets the same operation and body; a "303 See Other" ends
    // it as failed. Operation
    // "CLOSE" sends nothing: it closes the connections the control keeps open between transfers
    // (after a transfer that still runs has ended) and returns with its outcome ended without
    // failure; the next transfer opens a new connection. An address that holds
    // Gbk::UnsendableMark is not sent: the outcome is ended and failed at once.
    std::shared_ptr<const Outcome> Execute(const QString& url, const QString& operation, const QByteArray& body = {},
                 const QStringList& headers = {});

    // True while a transfer started by Execute runs.
    bool StillExecuting() const;

    // Waits until no transfer runs, at most `limit`. Returns true when idle.
    bool waitIdle(std::chrono::milliseconds limit) const;

private:
    struct Request;
    struct Handle;
    QByteArray perform(const Request& request, std::chrono::seconds timeout, bool keepWindows);
    void closeConnections();
    void joinWorker();

    // The one handle that every transfer of the control uses in turn (a GET on the thread that
    // asks for it, a started transfer on the worker), kept for the control's life: it holds the
    // connections left open by a server that keeps them (HTTP/1.1 keep-alive), so the next
    // request to the same server goes out at once on the same connection. The lock makes sure
    // no two transfers use it at the same time; the owner is the thread whose transfer uses it.
    std::timed_mutex handleLock_;
    std::unique_ptr<Handle> handle_;
    std::atomic<std::thread::id> handleOwner_{};
    // A close asked for while the handle was in use on the asking thread: done when that
    // transfer ends.
    std::atomic<bool> closePending_{false};

    std::chrono::seconds getLimit_ = GetTimeout;
    mutable std::mutex lock_;
    mutable std::condition_variable idle_;
    bool running_ = false;
    std::thread worker_;
};
