#include "StandInService.h"

#include "platform/Gbk.h"

#include <httplib.h>

#include <QByteArray>

StandInService::Params decodeForm(const QByteArray& encoded) {
    StandInService::Params out;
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

StandInService::StandInService() : server_(std::make_unique<httplib::Server>()) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Request r;
        r.method = QString::fromStdString(req.method);
        r.path = QString::fromStdString(req.path);
        const std::string& target = req.target;
        const auto q = target.find('?');
        r.rawPath = QByteArray::fromStdString(target.substr(0, q));
        if (q != std::string::npos) r.rawQuery = QByteArray::fromStdString(target.substr(q + 1));
        r.params = decodeForm(r.rawQuery);
        r.body = QByteArray::fromStdString(req.body);
        r.contentType = QString::fromStdString(req.get_header_value("Content-Type"));
        r.host = QString::fromStdString(req.get_header_value("Host"));
        if (r.contentType.startsWith(QLatin1String("application/x-www-form-urlencoded"))) r.form = decodeForm(r.body);

        Page page;
        {
            std::lock_guard guard(lock_);
            requests_.append(r);
            page = pages_.value(r.path);
        }
        if (page.wait.count() > 0) std::this_thread::sleep_for(page.wait);
        if (page.refused) {
            res.status = 503;
            res.set_content("busy", "text/plain");
        } else if (!page.location.isEmpty()) {
            res.set_redirect(page.location.toStdString(), 302);
        } else if (page.set) {
            res.status = page.status;
            res.set_content(page.body.toStdString(), "text/html; charset=gb2312");
        } else {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        }
    };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the stand-in service could not listen on loopback");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

StandInService::~StandInService() { stop(); }

void StandInService::stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

QString StandInService::host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
QString StandInService::url() const { return QStringLiteral("http://") + host(); }

void StandInService::reply(const QString& path, const QString& html) { replyWithStatus(path, 200, html); }

void StandInService::replyWithStatus(const QString& path, int status, const QString& html) {
    replyBytes(path, Gbk::fromUnicode(html));
    std::lock_guard guard(lock_);
    pages_[path].status = status;
}

void StandInService::replyBytes(const QString& path, const QByteArray& body) {
    std::lock_guard guard(lock_);
    Page& p = pages_[path];
    p.body = body;
    p.set = true;
    p.refused = false;
    p.status = 200;
    p.location.clear();
}

void StandInService::redirect(const QString& path, const QString& location) {
    std::lock_guard guard(lock_);
    pages_[path].location = location.toUtf8();
}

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

void StandInService::delay(const QString& path, std::chrono::milliseconds wait) {
    std::lock_guard guard(lock_);
    pages_[path].wait = wait;
}

void StandInService::refuse(const QString& path) {
    std::lock_guard guard(lock_);
    pages_[path].refused = true;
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
