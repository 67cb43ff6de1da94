/*
 * Runs a cpp-httplib server on a loopback port in its own thread and answers every GET, POST and
 * PUT from pages the test sets up under one mutex. Each request is parsed into a Request and,
 * unless the service is away, recorded; answer() then picks a reply: a matching forward first,
 * else the page's hold, refusal, redirect, queued body, matching choice or fixed body, in that
 * order. The handler turns the Answer into a response and may compress it or end the connection
 * after it. Held requests wait on released_ until release() or releaseAll() changes their page's
 * counter.
 */
#include "StandInService.h"

#include "ConnectionCountingQueue.h"

#include "platform/Gbk.h"
#include "platform/HttpTransfer.h"

#include <algorithm>
#include <httplib.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>

#include <zlib.h>

// Splits at each '&' and each pair at its first '='; a pair without '=' gives a name with an empty
// value, and repeated names stay in order. For example "x=1&y" yields (x, 1) and (y, empty). Names
// and values are read as GBK after their escapes are undone.
StandInService::Params decodeForm(const QByteArray& encoded) {
    StandInService::Params out;
    // Without this, split would give one empty pair for an empty query.
    if (encoded.isEmpty()) return out;
    for (const QByteArray& pair : encoded.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Only %XX escapes are decoded: a "+" stays a "+", as the client never sends one for a blank.
        out.append({Gbk::toUnicode(QByteArray::fromPercentEncoding(name)),
                    Gbk::toUnicode(QByteArray::fromPercentEncoding(value))});
    }
    return out;
}

// The first pair of that name wins; an absent name and an empty value both give an empty string.
QString StandInService::Request::value(const QString& name) const {
    for (const auto& p : params)
        if (p.first == name) return p.second;
    return {};
}

QString StandInService::Request::formValue(const QString& name) const {
    for (const auto& p : form)
        if (p.first == name) return p.second;
    return {};
}

QStringList StandInService::Request::names() const {
    QStringList n;
    for (const auto& p : params) n << p.first;
    return n;
}

namespace {
// The reply goes out whole, with the length it announces and without "Connection: close"; then
// the server ends the connection (a content provider that answers false ends it).
void closeAfterSending(httplib::Response& res) {
    // An empty body is left alone and the connection kept. Otherwise the body moves into a string
    // the provider shares, and Content-Type comes off the headers so that set_content_provider
    // sets it from the saved value.
    if (res.body.empty()) return;
    auto body = std::make_shared<std::string>(std::move(res.body));
    res.body.clear();
    const std::string type = res.get_header_value("Content-Type");
    res.headers.erase("Content-Type");
    res.set_content_provider(body->size(), type, [body](size_t offset, size_t, httplib::DataSink& sink) {
        sink.write(body->data() + offset, body->size() - offset);
        // The first call writes everything from its offset; returning false then ends the
        // connection.
        return false;
    });
}
// The bytes compressed as gzip (windowBits 15 + 16) or as HTTP's deflate, the zlib format
// (windowBits 15).
std::string compressed(const std::string& bytes, bool gzip) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib could not start");
    // One Z_FINISH call can finish only if the output fits, hence deflateBound plus a margin; if
    // it does not finish, the check after deflateEnd throws with zlib's state already freed.
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int done = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (done != Z_STREAM_END) throw std::runtime_error("zlib could not compress");
    return out;
}

// The reply's page goes out compressed, said in Content-Encoding, with the length of the
// compressed bytes; it goes as a content of a fixed length, which the server sends as it is.
void compressUnasked(httplib::Response& res, StandInService::Compression compression) {
    // The client's Accept-Encoding is never read here, so any chosen compression goes out unasked;
    // AsAsked and an empty body leave the reply as it is.
    if (res.body.empty() || compression == StandInService::Compression::AsAsked) return;
    const bool gzip = compression == StandInService::Compression::Gzip;
    // "compress" (LZW) goes out as zlib's bytes: unreadable as the page all the same.
    auto body = std::make_shared<std::string>(compressed(res.body, gzip));
    res.body.clear();
    const std::string type = res.get_header_value("Content-Type");
    res.headers.erase("Content-Type");
    res.set_header("Content-Encoding", gzip                                                     ? "gzip"
                                       : compression == StandInService::Compression::Compress ? "compress"
                                                                                               : "deflate");
    // Each call writes at most `length` bytes from `offset` and returns true, so the server asks
    // again until the announced size is sent and keeps the connection.
    res.set_content_provider(body->size(), type, [body](size_t offset, size_t length, httplib::DataSink& sink) {
        sink.write(body->data() + offset, std::min(length, body->size() - offset));
        return true;
    });
}
} // namespace

StandInService::StandInService(Connections connections)
    : connectionRule_(connections), server_(std::make_unique<httplib::Server>()) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Request r;
        r.method = QString::fromStdString(req.method);
        r.path = QString::fromStdString(req.path);
        const std::string& target = req.target;
        const auto q = target.find('?');
        // rawPath and rawQuery keep the target's bytes as sent, escapes included; forwards cut
        // from rawPath and append rawQuery.
        r.rawPath = QByteArray::fromStdString(target.substr(0, q));
        if (q != std::string::npos) r.rawQuery = QByteArray::fromStdString(target.substr(q + 1));
        r.params = decodeForm(r.rawQuery);
        r.body = QByteArray::fromStdString(req.body);
        r.contentType = QString::fromStdString(req.get_header_value("Content-Type"));
        r.host = QString::fromStdString(req.get_header_value("Host"));
        if (r.contentType.startsWith(QLatin1String("application/x-www-form-urlencoded"))) r.form = decodeForm(r.body);

        bool away = false;
        {
            std::lock_guard guard(lock_);
            away = away_;
            // While away, a request is not recorded, so requests() and waitForRequests() never see
            // it.
            if (!away) requests_.append(r);
        }
        Answer a;
        // answer() takes lock_ itself and may block on a hold or sleep for a delay.
        if (away) a.kind = Answer::Dropped;
        else a = answer(r);
        switch (a.kind) {
        case Answer::Refused:
            res.status = 503;
            res.set_content("busy", "text/plain");
            break;
        case Answer::Redirect:
            res.set_redirect(a.location.toStdString(), a.status);
            break;
        case Answer::Text:
            res.status = a.status;
            res.set_content(a.body.toStdString(), a.contentType.toStdString());
            break;
        case Answer::Dropped:
            // The length is announced, then the connection ends without the body.
            res.status = 200;
            res.set_content_provider(16, "text/html", [](size_t, size_t, httplib::DataSink&) { return false; });
            break;
        case Answer::Missing:
            res.status = 404;
            res.set_content("no such page", "text/plain");
            break;
        }
        // Only Text answers are compressed; refusals, redirects, missing pages and drops go out as
        // they are.
        if (a.kind == Answer::Text) {
            Compression compression = Compression::AsAsked;
            {
                std::lock_guard guard(lock_);
                compression = compression_;
            }
            compressUnasked(res, compression);
        }
        // A dropped reply already ends its connection, so only the other answers get the close
        // after sending.
        if (connectionRule_ == Connections::ClosedSilently && a.kind != Answer::Dropped) closeAfterSending(res);
    };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->new_task_queue = [this] { return new ConnectionCountingQueue(connectionCounts_); };
    // A web server answers many requests on a connection; cpp-httplib's own limit is 5.
    server_->set_keep_alive_max_count(connectionRule_ == Connections::ClosedAnnounced ? 1 : 100000);
    // A reply's header and body go out at once, as a web server sends them: cpp-httplib writes
    // them apart, and on a kept connection Nagle's rule would hold the body until the client's
    // delayed acknowledgement of the header (up to 40 ms a request).
    server_->set_tcp_nodelay(true);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the stand-in service could not listen on loopback");
    // listen_after_bind runs the accept loop on thread_; the constructor then spins until
    // is_running, so a request sent right after construction is served.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

StandInService::~StandInService() { stop(); }

// Held requests are let go first, so no handler stays blocked on released_ while the server stops
// and thread_ is joined.
void StandInService::stop() {
    releaseAll();
    HttpTransfer::shared().Execute(url(), QStringLiteral("CLOSE"));
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

QString StandInService::host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
QString StandInService::url() const { return QStringLiteral("http://") + host(); }

void StandInService::reply(const QString& path, const QString& html) { replyWithStatus(path, 200, html); }

// replyBytes resets the status to 200, so the status is set after it, in a second locked step.
void StandInService::replyWithStatus(const QString& path, int status, const QString& html) {
    replyBytes(path, Gbk::fromUnicode(html));
    std::lock_guard guard(lock_);
    pages_[path].status = status;
}

// A fixed body clears the path's refusal and redirect and resets its status to 200; queued bodies,
// choices, delay and hold stay.
void StandInService::replyBytes(const QString& path, const QByteArray& body, const QByteArray& contentType) {
    std::lock_guard guard(lock_);
    Page& p = pages_[path];
    p.body = body;
    p.contentType = contentType;
    p.set = true;
    p.refused = false;
    p.status = 200;
    p.location.clear();
}

// A redirect outranks queued bodies and choices in answer() and stays until replyBytes clears it.
void StandInService::redirect(const QString& path, const QString& location, int status) {
    std::lock_guard guard(lock_);
    pages_[path].location = location.toUtf8();
    pages_[path].redirectStatus = status;
}

// A forward for the same prefix replaces the earlier one; answer() checks forwards before any
// page, in the order added, and the first prefix that starts the path wins.
void StandInService::forward(const QString& prefix, const QString& target, int status) {
    std::lock_guard guard(lock_);
    forwards_.removeIf([&prefix](const Forward& f) { return f.prefix == prefix; });
    forwards_.append({prefix, target.toUtf8(), status});
}

void StandInService::compressReplies(Compression compression) {
    std::lock_guard guard(lock_);
    compression_ = compression;
}

// Cells go in as given, without escaping: one cell element each, one row element per row, each row
// on its own line.
QString StandInService::tableHtml(const QList<QStringList>& rows) {
    QString html = QStringLiteral("<html><body><table border=1>\n");
    for (const QStringList& row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString& cell : row) html += QStringLiteral("<td>") + cell + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

void StandInService::replyTable(const QString& path, const QList<QStringList>& rows) { reply(path, tableHtml(rows)); }

// answer() sleeps for this after giving up lock_, so a slow page holds up no other request; a
// forward and a drop on release are not delayed.
void StandInService::delay(const QString& path, std::chrono::milliseconds wait) {
    std::lock_guard guard(lock_);
    pages_[path].wait = wait;
}

void StandInService::refuse(const QString& path, const QString& method) {
    std::lock_guard guard(lock_);
    pages_[path].refused = true;
    pages_[path].refusedMethod = method;
}

void StandInService::replyWhen(const QString& path, const QString& name, const QString& value, const QString& html) {
    replyWithStatusWhen(path, name, value, 200, html);
}

// A choice with the same name and value replaces the earlier one; choices are tried in the order
// added, and only when the page has no refusal, redirect or queued body.
void StandInService::replyWithStatusWhen(const QString& path, const QString& name, const QString& value, int status,
                                         const QString& html) {
    std::lock_guard guard(lock_);
    QList<Choice>& choices = pages_[path].choices;
    choices.removeIf([&](const Choice& c) { return c.name == name && c.value == value; });
    choices.append({name, value, Gbk::fromUnicode(html), status});
}

void StandInService::replyTableWhen(const QString& path, const QString& name, const QString& value,
                                    const QList<QStringList>& rows) {
    replyWhen(path, name, value, tableHtml(rows));
}

void StandInService::queueReply(const QString& path, const QString& html) {
    std::lock_guard guard(lock_);
    pages_[path].queue.append(Gbk::fromUnicode(html));
}

void StandInService::queueTable(const QString& path, const QList<QStringList>& rows) {
    queueReply(path, tableHtml(rows));
}

// An empty method holds every method; holding also cancels a drop asked by an earlier release.
void StandInService::hold(const QString& path, const QString& method) {
    std::lock_guard guard(lock_);
    Page& p = pages_[path];
    p.holding = true;
    p.holdMethod = method;
    p.dropOnRelease = false;
}

// Runs once, for the next request held on the path, posted to the application's thread.
void StandInService::whenHeld(const QString& path, std::function<void()> act) {
    std::lock_guard guard(lock_);
    pages_[path].onHeld = std::move(act);
}

// Every request held on the path wakes, since each waits for releases to change; with drop set
// each gets a dropped reply, and the setting stays until the next hold().
void StandInService::release(const QString& path, bool drop) {
    {
        std::lock_guard guard(lock_);
        Page& p = pages_[path];
        p.holding = false;
        p.dropOnRelease = drop;
        ++p.releases;
    }
    released_.notify_all();
}

int StandInService::heldCount(const QString& path) const {
    std::lock_guard guard(lock_);
    return pages_.value(path).held;
}

void StandInService::setAway(bool away) {
    std::lock_guard guard(lock_);
    away_ = away;
}

// dropOnRelease is left as it is, so held requests answer as the last release of their page asked.
void StandInService::releaseAll() {
    {
        std::lock_guard guard(lock_);
        for (Page& p : pages_) {
            p.holding = false;
            ++p.releases;
        }
    }
    released_.notify_all();
}

StandInService::Answer StandInService::answer(const Request& r) {
    std::unique_lock guard(lock_);
    for (const Forward& f : forwards_) {
        if (!r.path.startsWith(f.prefix)) continue;
        Answer moved;
        moved.kind = Answer::Redirect;
        moved.status = f.status;
        // The prefix is cut from the raw path by its UTF-8 length: prefix /old with target X turns
        // /old/a.asp?x=1 into X/a.asp?x=1.
        moved.location = f.target + r.rawPath.mid(f.prefix.toUtf8().size());
        if (!r.rawQuery.isEmpty()) moved.location += '?' + r.rawQuery;
        return moved;
    }
    Page& page = pages_[r.path];
    Answer a;
    if (page.holding && (page.holdMethod.isEmpty() || page.holdMethod == r.method)) {
        ++page.held;
        // Taken out of the page, so it runs for the first held request only.
        if (std::function<void()> act = std::exchange(page.onHeld, {})) {
            // The test acts on its own thread while the client waits for this request.
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(act), Qt::QueuedConnection);
        }
        const quint64 before = page.releases;
        // The wait gives up lock_ while blocked; release() and releaseAll() change releases and
        // notify, ending the wait for every request held on the path.
        released_.wait(guard, [&] { return pages_[r.path].releases != before; });
        // Looked up again rather than kept from before the wait, since other requests may change
        // pages_ while the lock is given up.
        Page& now = pages_[r.path];
        --now.held;
        // A dropped request returns before the delay is read, so it is not delayed.
        if (now.dropOnRelease) {
            a.kind = Answer::Dropped;
            return a;
        }
    }
    Page& p = pages_[r.path];
    const std::chrono::milliseconds wait = p.wait;
    if (p.refused && (p.refusedMethod.isEmpty() || p.refusedMethod == r.method)) {
        a.kind = Answer::Refused;
    } else if (!p.location.isEmpty()) {
        a.kind = Answer::Redirect;
        a.location = p.location;
        a.status = p.redirectStatus;
    } else if (!p.queue.isEmpty()) {
        a.kind = Answer::Text;
        a.body = p.queue.takeFirst();
    } else {
        a.kind = p.set ? Answer::Text : Answer::Missing;
        a.body = p.body;
        a.status = p.status;
        a.contentType = p.contentType;
        for (const Choice& c : p.choices) {
            // An empty value chooses only the requests that carry the parameter (empty).
            const bool inQuery = c.value.isEmpty() ? r.names().contains(c.name) : r.value(c.name) == c.value;
            const bool inForm = c.value.isEmpty()
                                    ? std::any_of(r.form.cbegin(), r.form.cend(), [&c](const auto& f) { return f.first == c.name; })
                                    : r.formValue(c.name) == c.value;
            // The first matching choice wins with its own status; the page's content type stays.
            if ((inQuery && r.value(c.name) == c.value) || (inForm && r.formValue(c.name) == c.value)) {
                a.kind = Answer::Text;
                a.body = c.body;
                a.status = c.status;
                break;
            }
        }
    }
    guard.unlock();
    if (wait.count() > 0) std::this_thread::sleep_for(wait);
    return a;
}

QList<StandInService::Request> StandInService::requests() const {
    std::lock_guard guard(lock_);
    return requests_;
}

QList<StandInService::Request> StandInService::requestsTo(const QString& path) const {
    std::lock_guard guard(lock_);
    QList<Request> out;
    for (const Request& r : requests_)
        if (r.path == path) out.append(r);
    return out;
}

void StandInService::clearRequests() {
    std::lock_guard guard(lock_);
    requests_.clear();
}

int StandInService::connections() const { return connectionCounts_.accepted; }

// Polls every 5 ms, holding the lock only to read the count, and returns false once `limit` passes
// with fewer than `count` recorded requests.
bool StandInService::waitForRequests(int count, std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        {
            std::lock_guard guard(lock_);
            if (requests_.size() >= count) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
