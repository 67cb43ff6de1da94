#include "platform/HttpTransfer.h"

#include "platform/Gbk.h"
#include "platform/WaitScope.h"

#include <curl/curl.h>

#include <QScopeGuard>

#include <algorithm>


namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// The reply as it arrives, up to HttpTransfer::ReplyLimit: a larger one ends the transfer
// (answering less than was given makes libcurl stop with an error).
struct Reply {
    QByteArray bytes;
    bool tooLarge = false;
};

size_t collect(char* data, size_t size, size_t count, void* target) {
    Reply& reply = *static_cast<Reply*>(target);
    const qint64 n = static_cast<qint64>(size * count);
    if (reply.bytes.size() + n > HttpTransfer::ReplyLimit) {
        reply.tooLarge = true;
        return 0;
    }
    reply.bytes.append(data, static_cast<qsizetype>(n));
    return size * count;
}

// What the header lines of the answers tell the transfer: each answer (a redirect's, then the
// last one's) begins with its status line.
struct Headers {
    // Where the Content-Type of the last answer goes (none: the caller does not want it).
    QByteArray* contentType = nullptr;
    // The request carries a body: an answer that would turn it into a GET ends it.
    bool carriesBody = false;
    bool turnedIntoGet = false;
};

// The status code of a status line ("HTTP/1.1 303 See Other"), 0 when there is none.
int statusOf(const QByteArray& line) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() < 2) return 0;
    bool ok = false;
    const int code = parts[1].toInt(&ok);
    return ok ? code : 0;
}

size_t takeHeader(char* data, size_t size, size_t count, void* target) {
    Headers& headers = *static_cast<Headers*>(target);
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new answer: what an earlier one said of its content no longer counts.
        if (headers.contentType) headers.contentType->clear();
        // "303 See Other" would be followed with a GET that leaves the body behind: the request
        // ends here as failed instead of ending as the answer to another request.
        if (headers.carriesBody && statusOf(line) == 303) {
            headers.turnedIntoGet = true;
            return 0;
        }
    } else if (headers.contentType && line.size() >= 13 && line.left(13).toLower() == "content-type:") {
        *headers.contentType = line.mid(13).trimmed();
    }
    return size * count;
}

// "http=host:port" (the control's proxy text) to a libcurl proxy address.
QByteArray proxyAddress(const QString& proxy) {
    QString p = proxy.trimmed();
    if (p.startsWith(QLatin1String("http="), Qt::CaseInsensitive)) p = p.mid(5);
    if (p.isEmpty()) return {};
    if (!p.contains(QLatin1String("://"))) p.prepend(QLatin1String("http://"));
    return p.toUtf8();
}

CURLcode drive(CURLM* multi, CURL* curl, bool keepWindows) {
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
    const auto detach = qScopeGuard([multi, curl] { curl_multi_remove_handle(multi, curl); });
    // The transfer runs on this thread: libcurl is driven until it has ended, waiting on the
    // transfer's sockets in between (libcurl shortens the wait to its own time-outs). Where the
    // windows must go on painting, the wait is cut into slices with a turn of event processing
    // after each; a reply that comes sooner is taken at once, without a turn.
    using Clock = std::chrono::steady_clock;
    constexpr int LongWait = 1000;
    auto nextTurn = Clock::now() + WaitScope::EventSlice;
    for (;;) {
        int running = 0;
        CURLMcode step = curl_multi_perform(multi, &running);
        if (step != CURLM_OK) return CURLE_FAILED_INIT;
        if (running == 0) break;
        int wait = LongWait;
        if (keepWindows) {
            const auto now = Clock::now();
            if (now >= nextTurn) {
                WaitScope::keepWindowsAlive();
                nextTurn = Clock::now() + WaitScope::EventSlice;
            }
            wait = static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(nextTurn - Clock::now()).count());
            wait = std::clamp(wait, 0, LongWait);
        }
        step = curl_multi_poll(multi, nullptr, 0, wait, nullptr);
        if (step != CURLM_OK) return CURLE_FAILED_INIT;
    }
    CURLcode code = CURLE_FAILED_INIT;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl) code = message->data.result;
    return code;
}

} // namespace

HttpTransfer::ShortWait::ShortWait(HttpTransfer& control, std::chrono::seconds limit)
    : control_(control), previous_(control.getLimit_) {
    control_.getLimit_ = std::min(limit, previous_);
}

HttpTransfer::ShortWait::~ShortWait() { control_.getLimit_ = previous_; }

struct HttpTransfer::Request {
    QByteArray url;
    QByteArray operation;
    QByteArray body;
    QList<QByteArray> headers;
    int accessType = 0;
    QByteArray proxy;
    // Started from an event run during a transfer's wait on the thread whose transfer holds the
    // control's handle: that transfer cannot go on until this one has ended, so this one goes out
    // on a handle of its own.
    bool ownHandle = false;
    // Where the answer's Content-Type goes, when the caller wants it.
    QByteArray* contentType = nullptr;
};

// The easy handle that carries every transfer of the control and the multi handle that drives it.
// The multi handle keeps the connections a server leaves open (HTTP/1.1 keep-alive) between
// transfers, so the next request to the same server goes out at once on the same connection;
// cleaning it up closes them.
struct HttpTransfer::Handle {
    CURLM* multi = curl_multi_init();
    CURL* curl = curl_easy_init();
    Handle() = default;
    ~Handle() {
        if (curl) curl_easy_cleanup(curl);
        if (multi) curl_multi_cleanup(multi);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

HttpTransfer::HttpTransfer() {
    static CurlGlobal global;
}

HttpTransfer::~HttpTransfer() {
    joinWorker();
    closeConnections();
}

HttpTransfer& HttpTransfer::shared() {
    static HttpTransfer control;
    return control;
}

QByteArray HttpTransfer::perform(const Request& r, std::chrono::seconds timeout, bool keepWindows) {
    // The control's handle, one transfer at a time. A transfer asked for on the thread whose
    // transfer is waiting (from an event run during that wait) cannot wait for it to end: it
    // goes out on a handle and connection of its own.
    std::unique_lock use(handleLock_, std::defer_lock);
    std::unique_ptr<Handle> nested;
    Handle* handle = nullptr;
    if (r.ownHandle || handleOwner_.load() == std::this_thread::get_id()) {
        nested = std::make_unique<Handle>();
        handle = nested.get();
    } else {
        // Where the windows must go on painting, the wait for a transfer of another thread is
        // cut into slices too.
        if (keepWindows)
            while (!use.try_lock_for(WaitScope::EventSlice)) WaitScope::keepWindowsAlive();
        else
            use.lock();
        if (!handle_) handle_ = std::make_unique<Handle>();
        handle = handle_.get();
    }
    const bool owner = use.owns_lock();
    if (owner) handleOwner_ = std::this_thread::get_id();
    const auto release = qScopeGuard([this, owner] {
        if (!owner) return;
        handleOwner_ = std::thread::id();
        // Connections closed while this transfer ran (from an event run during its wait) close
        // now that it has ended.
        if (closePending_.exchange(false)) handle_.reset();
    });
    CURL* curl = handle->curl;
    CURLM* multi = handle->multi;
    if (!curl || !multi) {
        if (owner) handle_.reset(); // the next transfer tries again
        throw TransferError("the HTTP library could not start a transfer");
    }
    // Every option goes back to its default before this transfer sets its own, so nothing of
    // the previous one (its body, operation, header lines, proxy, time-outs, redirect rules)
    // goes out with this one; the open connections stay in the multi handle. When the transfer
    // ends, however it ends, the options are cleared again: they point at this function's
    // reply, error text and header list.
    curl_easy_reset(curl);
    std::unique_ptr<CURL, decltype(&curl_easy_reset)> clearOptions(curl, curl_easy_reset);

    Reply reply;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, r.url.constData());
    // Only web addresses, also where a redirect leads.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // An answer with an error status (400 and above) is a failed request: its page is never
    // read as data.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // A request with a body (a POST, a PUT) keeps its method and its body across every redirect
    // it follows (libcurl keeps them across 307 and 308 by itself, and would send a GET without
    // the body after a 301 or 302); a 303 ends it as failed (see takeHeader).
    curl_easy_setopt(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_301 | CURL_REDIR_POST_302));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Every content encoding the library decodes (gzip, deflate, ...) is asked for and decoded:
    // fronts that compress replies whether asked or not (some proxies and CDNs do) then give the
    // page itself, and the reply limit counts the page's bytes, not the compressed ones.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // A transfer that ends while a host name is still being looked up leaves the look-up to
    // finish on its own instead of waiting for it (a look-up can hang for many seconds, and the
    // transfer may run on the thread of the windows).
    curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(ConnectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeout.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    Headers headers;
    headers.contentType = r.contentType;
    headers.carriesBody = r.operation != "GET" && !r.operation.isEmpty();
    if (r.contentType) r.contentType->clear();
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, takeHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);

    switch (r.accessType) {
    case Direct:
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
        break;
    case NamedProxy:
        if (!r.proxy.isEmpty()) curl_easy_setopt(curl, CURLOPT_PROXY, r.proxy.constData());
        break;
    default: // the system's default connection: libcurl honours the proxy environment
        break;
    }

    if (r.operation == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
    } else if (r.operation != "GET" && !r.operation.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r.operation.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
    }

    curl_slist* headerList = nullptr;
    for (const QByteArray& h : r.headers) headerList = curl_slist_append(headerList, h.constData());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerGuard(headerList, curl_slist_free_all);
    if (headerList) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);

    const CURLcode code = drive(multi, curl, keepWindows);
    if (reply.tooLarge) throw TransferError("transfer failed: the reply is larger than 32 MB");
    if (headers.turnedIntoGet) throw TransferError(RedirectedToGetFailure);
    if (code == CURLE_HTTP_RETURNED_ERROR) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        throw TransferError("transfer failed: the server answered with HTTP status " + std::to_string(status));
    }
    if (code != CURLE_OK) {
        // The message names the failure only; libcurl's error text can hold the address.
        throw TransferError(std::string("transfer failed: ") + curl_easy_strerror(code));
    }
    // Every redirect with a new address has been followed: an answer that is still a redirect
    // gave none (no Location), and its page is not the answer to the request.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status < 400) throw TransferError(RedirectWithoutAddressFailure + std::to_string(status));
    return reply.bytes;
}

QByteArray HttpTransfer::OpenURL(const QString& url, QByteArray* contentType) {
    // A GET issued while an earlier transfer still runs waits for it, so it never reads an
    // empty reply in place of the real one.
    if (Gbk::holdsUnsendableMark(url)) throw TransferError(UnsendableTextFailure);
    const auto earlier = std::chrono::duration_cast<std::chrono::milliseconds>(ExecuteTimeout + ConnectTimeout);
    Request r;
    r.url = url.toUtf8();
    r.operation = "GET";
    r.contentType = contentType;
    r.accessType = AccessType;
    r.proxy = proxyAddress(Proxy);
    const std::chrono::seconds limit = getLimit_;
    if (!WaitScope::onEventThread()) {
        waitIdle(earlier);
        return perform(r, limit, false);
    }
    const WaitScope waiting;
    for (auto until = std::chrono::steady_clock::now() + earlier;
         !waitIdle(WaitScope::EventSlice) && std::chrono::steady_clock::now() < until;)
        WaitScope::keepWindowsAlive();
    return perform(r, limit, true);
}

void HttpTransfer::closeConnections() {
    // Asked from an event run during a transfer's wait on this thread, the close waits for
    // that transfer to end (it ends the transfer's own wait); elsewhere a transfer that runs
    // ends first.
    if (handleOwner_.load() == std::this_thread::get_id()) {
        closePending_ = true;
        return;
    }
    const std::lock_guard use(handleLock_);
    closePending_ = false;
    handle_.reset();
}

std::shared_ptr<const HttpTransfer::Outcome> HttpTransfer::Execute(const QString& url, const QString& operation,
                                                                    const QByteArray& body, const QStringList& headers) {
    auto outcome = std::make_shared<Outcome>();
    if (operation.compare(QLatin1String("CLOSE"), Qt::CaseInsensitive) == 0) {
        closeConnections();
        outcome->ended = true;
        return outcome;
    }
    if (Gbk::holdsUnsendableMark(url)) {
        outcome->failed = true;
        outcome->ended = true;
        return outcome;
    }
    waitIdle(std::chrono::duration_cast<std::chrono::milliseconds>(ExecuteTimeout + ConnectTimeout));
    joinWorker();

    Request r;
    r.url = url.toUtf8();
    r.operation = operation.toUpper().toLatin1();
    r.body = body;
    for (const QString& h : headers) {
        QString line = h;
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (!line.isEmpty()) r.headers.append(Gbk::fromUnicode(line));
    }
    r.accessType = AccessType;
    r.proxy = proxyAddress(Proxy);
    r.ownHandle = handleOwner_.load() == std::this_thread::get_id();

    {
        std::lock_guard guard(lock_);
        running_ = true;
    }
    worker_ = std::thread([this, r, outcome] {
        // The reply of a started transfer is never read; only whether it went through is kept.
        try {
            perform(r, ExecuteTimeout, false);
        } catch (const TransferError&) {
            outcome->failed = true;
        }
        outcome->ended = true;
        std::lock_guard guard(lock_);
        running_ = false;
        idle_.notify_all();
    });
    return outcome;
}

bool HttpTransfer::StillExecuting() const {
    std::lock_guard guard(lock_);
    return running_;
}

bool HttpTransfer::waitIdle(std::chrono::milliseconds limit) const {
    std::unique_lock guard(lock_);
    return idle_.wait_for(guard, limit, [this] { return !running_; });
}

void HttpTransfer::joinWorker() {
    if (worker_.joinable()) worker_.join();
}
