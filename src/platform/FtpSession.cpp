#include "platform/FtpSession.h"

#include "platform/Gbk.h"
#include "platform/SystemError.h"
#include "platform/WaitScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <curl/curl.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace {

std::mutex timeoutsLock;
FtpSession::Timeouts sessionTimeouts;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The error code of the system's FTP functions for a libcurl result.
int platformError(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return FtpSession::NoError;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return FtpSession::Timeout;
    // The server answered a command with an error reply.
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
        return FtpSession::ExtendedError;
    case CURLE_LOGIN_DENIED:
        return FtpSession::LoginFailure;
    case CURLE_COULDNT_RESOLVE_HOST:
        return FtpSession::NameNotResolved;
    case CURLE_COULDNT_CONNECT:
        return FtpSession::CannotConnect;
    case CURLE_READ_ERROR:
        return FtpSession::FileNotFound;
    case CURLE_WRITE_ERROR:
        return FtpSession::WriteFault;
    case CURLE_URL_MALFORMAT:
        return FtpSession::InvalidParameter;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCEPT_FAILED:
        return FtpSession::ConnectionAborted;
    default:
        return FtpSession::InternalError;
    }
}

// Why the local file `path` could not be opened: the system's error number, or for a folder's
// name (which Qt refuses before asking the system) the one the system gives for a folder.
int localCause(const QString& path) {
    const int cause = errno;
    if (cause != 0) return cause;
    return QFileInfo(path).isDir() ? EISDIR : 0;
}

// A name that may go into a command line or an address.
bool safeText(const QByteArray& bytes) {
    return !bytes.contains('\r') && !bytes.contains('\n') && !bytes.contains('\0');
}

bool safeHost(const QString& host) {
    if (host.isEmpty()) return false;
    for (const QChar c : host) {
        if (c.unicode() <= 0x20 || c == QLatin1Char('/') || c == QLatin1Char('@') || c == QLatin1Char('?') ||
            c == QLatin1Char('#') || c == QLatin1Char('\\'))
            return false;
    }
    return true;
}

// What the host should hold of an upload of `file`: its size for a binary upload. A text upload
// goes with a CR before each LF (libcurl's conversion in ASCII mode), and the host stores each CR
// LF of the wire as a line end of its own, in one byte (LF, a CR LF again where the file had one
// before the LF) or in two: from the file's size to that size and one byte for each LF. False
// when the file cannot be read.
bool expectedBytes(QFile& file, FtpSession::TransferType type, FtpSession::HeldBytes& expected) {
    const qint64 size = file.size();
    expected.least = expected.most = size;
    if (type == FtpSession::TransferType::Binary) return true;
    if (!file.seek(0)) return false;
    qint64 lineEnds = 0;
    for (;;) {
        const QByteArray chunk = file.read(64 * 1024);
        if (chunk.isEmpty()) break;
        lineEnds += chunk.count('\n');
    }
    if (file.error() != QFileDevice::NoError) return false;
    expected.most = size + lineEnds;
    return true;
}

} // namespace

struct FtpSession::State {
    CURL* curl = nullptr;
    QString host;
    QByteArray user;
    QByteArray password;
    Mode mode = Mode::Passive;
    Timeouts timeouts;
    bool connected = false;
    QString cwd = QStringLiteral("/");
    int lastError = NoError;
    // The system's error number of the last local file that could not be written or read.
    int localErrno = 0;

    // Names and replies in UTF-8: the host lists UTF8 in its FEAT reply. Otherwise the ANSI code
    // page (GBK).
    bool utf8 = false;
    // The connection kept since the last request has UTF-8 switched on (OPTS UTF8 ON); every
    // other connection gets the command before any name goes out on it.
    bool switched = false;
    // The logins sent so far: each new connection logs in (USER) before anything else.
    int logins = 0;
    QByteArray featReply; // the lines of the FEAT reply, as they came

    // True while an operation runs: the windows repaint meanwhile, and no other operation of
    // this session may start from there.
    bool busy = false;

    // The server's replies as they arrive.
    QByteArray pendingVerb; // the command last sent
    QByteArray replyLines;  // lines of the reply being read
    QByteArray lastReply;
    int lastReplyCode = 0;
    QByteArray lastCommand;
    // The code of the last reply that arrived during the operation running now (0: none yet), and
    // that of its first reply.
    int callReplyCode = 0;
    int firstReplyCode = 0;
    // Every reply that arrived during the operation running now, with the command it answered
    // (empty for a new connection's greeting), in order.
    struct Reply {
        QByteArray verb;
        int code = 0;
        QByteArray text;
    };
    QList<Reply> callReplies;
    // A "421" ended the connection libcurl keeps: the next request opens a new one.
    bool closedByHost = false;

    // What the last upload left beside its result.
    UploadNotes notes;

    // Files that uploads left on the host, not yet handed over.
    QList<LeftFile> leftFiles;

    // The request running now (or last) sent STOR, and the host did not refuse it outright: it
    // opened the file, which it empties when the file was there.
    bool storeSent = false;
    bool storeStarted = false;

    ~State() {
        // No events run inside a destructor: the goodbye is said here and now.
        if (curl) curl_easy_cleanup(curl);
    }

    void close() {
        // A handle still in use by a call of this session is never freed from inside that
        // call's wait: it goes with the next close or with the session.
        if (!curl || busy) return;
        CURL* handle = std::exchange(curl, nullptr);
        // The goodbye (QUIT) waits for the server's reply: the windows paint meanwhile, as in
        // every other call.
        busy = true;
        try {
            WaitScope::runAside([handle] { curl_easy_cleanup(handle); });
        } catch (const std::exception&) {
            curl_easy_cleanup(handle); // no thread to run it on
        }
        busy = false;
    }

    void commandSent(const char* data, size_t size) {
        QByteArray line(data, qsizetype(size));
        const qsizetype end = line.indexOf(' ');
        pendingVerb = (end < 0 ? line.trimmed() : line.left(end)).toUpper();
        if (pendingVerb == "USER") ++logins;
        if (pendingVerb == "STOR") storeSent = true;
    }

    void replyReceived(const char* data, size_t size) {
        for (const QByteArray& piece : QByteArray(data, qsizetype(size)).split('\n')) {
            if (piece.isEmpty()) continue;
            QByteArray line = piece;
            if (line.endsWith('\r')) line.chop(1);
            replyLines += line + '\n';
            // The last line of a reply is its code followed by a blank (or nothing).
            const bool final = line.size() >= 3 && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1])) &&
                               std::isdigit(uchar(line[2])) && (line.size() == 3 || line[3] == ' ');
            if (!final) continue;
            if (pendingVerb != "QUIT") {
                lastReply = replyLines;
                lastReply.chop(1);
                lastReplyCode = line.left(3).toInt();
                lastCommand = pendingVerb;
                callReplyCode = lastReplyCode;
                if (firstReplyCode == 0) firstReplyCode = lastReplyCode;
                callReplies.append({pendingVerb, lastReplyCode, lastReply});
                if (pendingVerb == "FEAT") featReply = replyLines;
            }
            replyLines.clear();
        }
    }

    // The control connections libcurl opens (a data connection is opened once the host has
    // answered PASV), so that a reply that waits on one when libcurl closes it is still read.
    QSet<curl_socket_t> controlSockets;

    static curl_socket_t openSocket(void* self, curlsocktype, curl_sockaddr* address) {
        auto* s = static_cast<State*>(self);
        const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (socket != CURL_SOCKET_BAD && s->pendingVerb != "PASV" && s->pendingVerb != "EPSV")
            s->controlSockets.insert(socket);
        return socket;
    }

    // The socket an active-mode transfer listens on for the host's data connection is opened
    // like a control connection, before PORT is sent; it carries no reply and is never waited on.
    static bool listening(curl_socket_t socket) {
        int accepting = 0;
        socklen_t size = sizeof accepting;
        return ::getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &size) == 0 && accepting != 0;
    }

    // libcurl ends a transfer that the host cut off (the data connection closed part-way) without
    // reading the control connection, and closes it: a host that closes down says why there first
    // ("421 ... closing control connection"). Where a transfer was under way (its last reply a
    // preliminary one), that reply is read before the connection goes, waiting a moment for it.
    static int closeSocket(void* self, curl_socket_t socket) {
        auto* s = static_cast<State*>(self);
        if (s->controlSockets.remove(socket) && !listening(socket) && s->pendingVerb != "QUIT" &&
            s->callReplyCode >= 100 && s->callReplyCode < 200) {
            constexpr int ReplyWaitMs = 1000;
            QByteArray pending;
            for (;;) {
                pollfd p{socket, POLLIN, 0};
                if (::poll(&p, 1, ReplyWaitMs) <= 0) break;
                char buffer[1024];
                const ssize_t n = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n <= 0) break;
                pending.append(buffer, n);
                // Whole lines only; a whole reply has come once a final line has.
                const qsizetype end = pending.lastIndexOf('\n') + 1;
                s->replyReceived(pending.constData(), size_t(end));
                pending.remove(0, end);
                if (s->callReplyCode >= 200) break;
            }
        }
        return ::close(socket);
    }

    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
        auto* s = static_cast<State*>(self);
        if (type == CURLINFO_HEADER_OUT) s->commandSent(data, size);
        else if (type == CURLINFO_HEADER_IN) s->replyReceived(data, size);
        return 0;
    }

    QByteArray baseUrl() const { return "ftp://" + host.toUtf8() + "/"; }

    // A name or path as the host takes it, and a reply or path as the host sends it.
    QByteArray encode(const QString& text) const { return utf8 ? text.toUtf8() : Gbk::fromUnicode(text); }
    QString decode(const QByteArray& bytes) const { return utf8 ? QString::fromUtf8(bytes) : Gbk::toUnicode(bytes); }

    // Whether the host's FEAT reply lists UTF8 (one feature a line, after a blank).
    bool featListsUtf8() const {
        const QList<QByteArray> lines = featReply.split('\n');
        for (qsizetype i = 1; i + 1 < lines.size(); ++i)
            if (lines[i].trimmed().toUpper() == "UTF8") return true;
        return false;
    }

    // The control connection libcurl keeps for the next request (CURL_SOCKET_BAD: none), and
    // whether the host has closed it: libcurl then opens a new one for the request.
    curl_socket_t keptSocket() const {
        curl_socket_t socket = CURL_SOCKET_BAD;
        if (!curl || curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK) return CURL_SOCKET_BAD;
        return socket;
    }
    static bool closedByPeer(curl_socket_t socket) {
        pollfd p{socket, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return true;
        char c;
        return ::recv(socket, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

    // The address of an absolute path: "%2F" makes the server see the path from its root.
    QByteArray pathUrl(const QByteArray& absolute) const {
        return baseUrl() + "%2F" + absolute.mid(1).toPercentEncoding("/");
    }

    // What the last failure left: its error and the server's reply, to be given back after the
    // commands that clean up behind it.
    struct Outcome {
        int error = NoError;
        QByteArray reply;
        int replyCode = 0;
        QByteArray command;
    };
    Outcome outcome() const { return {lastError, lastReply, lastReplyCode, lastCommand}; }
    // The last request failed because the host refused it, on a connection that goes on: not a
    // "421", with which the host ends the connection (the request was not done; what else was,
    // is not known), nor a request that got no answer.
    bool refused() const { return lastError == ExtendedError && lastReplyCode != 421; }
    void restore(const Outcome& o) {
        lastError = o.error;
        lastReply = o.reply;
        lastReplyCode = o.replyCode;
        lastCommand = o.command;
    }

    // One request on the connection (reused while it stays open, made anew when the server has
    // dropped it), with `commands` sent before its transfer. Returns the error code.
    //
    // A connection kept from an earlier request that the host has closed meanwhile is tried
    // once more on a new connection: the host's first reply is 421 (the usual line of a host
    // that closes an idle connection, left waiting on the connection), or the connection is found
    // closed before any reply. The host has then done nothing of the request.
    int perform(const QByteArray& url, const std::function<void(CURL*)>& setup, bool fresh = false,
                const QList<QByteArray>& commands = {}) {
        storeStarted = false;
        if (busy) return lastError = InternalError;
        // A handle that has been used holds the connection of its last request, unless the
        // host or a time-out ended it.
        const bool kept = curl != nullptr;
        if (!curl) curl = curl_easy_init();
        if (!curl) return lastError = InternalError;
        const int loginsBefore = logins;
        attempt(url, setup, fresh, commands);
        const bool reused = kept && !fresh && logins == loginsBefore;
        const bool closedMeanwhile =
            firstReplyCode == 421 || (firstReplyCode == 0 && lastError == ConnectionAborted);
        if (lastError != NoError && reused && closedMeanwhile) attempt(url, setup, true, commands);
        return lastError;
    }

    int attempt(const QByteArray& url, const std::function<void(CURL*)>& setup, bool fresh,
                const QList<QByteArray>& commands) {
        // After a "421" the connection kept is the host's no more.
        if (std::exchange(closedByHost, false)) fresh = true;
        // Where names go in UTF-8, a connection that may be new has UTF-8 switched on before
        // anything else; a host that lists UTF8 and refuses the command takes UTF-8 as it is.
        const curl_socket_t kept = keptSocket();
        const bool switchOn = utf8 && (fresh || !switched || kept == CURL_SOCKET_BAD || closedByPeer(kept));
        const int loginsBefore = logins;
        curl_slist* list = nullptr;
        if (switchOn) list = curl_slist_append(list, "*OPTS UTF8 ON");
        for (const QByteArray& c : commands) list = curl_slist_append(list, c.constData());

        curl_easy_reset(curl); // options only; the open connection stays
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROXY, ""); // a direct connection, whatever the environment says
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(timeouts.connect.count()));
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(timeouts.response.count()));
        curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, long(timeouts.response.count() * 1000));
        // A transfer that moves no byte for as long as a reply may take has stalled.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(timeouts.response.count()));
        curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);
        curl_easy_setopt(curl, CURLOPT_FTP_USE_EPRT, 0L);
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
        if (mode == Mode::Active) curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
        if (fresh) curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        if (list) curl_easy_setopt(curl, CURLOPT_QUOTE, list);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &State::openSocket);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &State::closeSocket);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &State::debug);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        if (setup) setup(curl);
        CURLcode result = CURLE_OK;
        callReplyCode = 0;
        firstReplyCode = 0;
        callReplies.clear();
        storeSent = false;
        // A reply before any command of this request is a new connection's greeting.
        pendingVerb.clear();
        busy = true;
        try {
            WaitScope::runAside([this, &result] { result = curl_easy_perform(curl); });
        } catch (const std::exception&) {
            result = CURLE_FAILED_INIT; // no thread to run it on
        }
        busy = false;
        curl_slist_free_all(list);
        replyLines.clear();
        // A STOR the host answered at once with an error did not touch the file; one it began
        // (or that got no answer) may have emptied it.
        if (storeSent) {
            const auto stor = std::find_if(callReplies.cbegin(), callReplies.cend(),
                                           [](const Reply& reply) { return reply.verb == "STOR"; });
            if (stor == callReplies.cend() || stor->code < 400) storeStarted = true;
        }
        lastError = platformError(result);
        // A transfer that the server ended with an error reply ("452" part-way through an
        // upload) was refused by the server, not cut off: its reply says why.
        if (lastError == ConnectionAborted && callReplyCode >= 400) lastError = ExtendedError;
        // libcurl ends a request at a "421" reply (the host takes no more connections, or closes
        // this one) as if it had timed out; the host did answer, and its reply says why. Only
        // where no reply came is it a time-out.
        if (lastError == Timeout && callReplyCode == 421) lastError = ExtendedError;
        // A "421" to a command allowed to fail ends the connection all the same: the request
        // was not done, its reply says why, and the next request needs a new connection.
        for (const Reply& reply : std::as_const(callReplies)) {
            if (reply.code != 421) continue;
            closedByHost = true;
            if (lastError == NoError) {
                lastError = ExtendedError;
                lastReply = reply.text;
                lastReplyCode = reply.code;
                lastCommand = reply.verb;
            }
            break;
        }
        // The connection now kept has UTF-8 on when this request switched it on, or when it is
        // the one switched before (no new login). After a failure it may be gone.
        if (lastError != NoError) switched = false;
        else if (switchOn) switched = true;
        else if (logins != loginsBefore) switched = false;
        return lastError;
    }

    // Commands without a transfer (CWD, MKD, RNFR/RNTO), each with absolute paths.
    // With `fresh`, on a new connection (after a time-out the old one may hang).
    //
    // libcurl ends its connection when a command of its list is refused; a job that expects a
    // refusal (a folder that is there already, a delete of a file that is not) would then connect
    // again for its next step, which a host that allows one connection per address refuses while
    // it still counts the one just closed. So every command goes as one libcurl lets fail ("*"),
    // and its own reply decides here: the first command the host refused is the failure, with
    // its reply as the last one.
    int quote(const QList<QByteArray>& commands, bool fresh = false) {
        QList<QByteArray> allowedToFail;
        for (const QByteArray& c : commands) allowedToFail.append('*' + c);
        if (perform(baseUrl(), [](CURL* c) { curl_easy_setopt(c, CURLOPT_NOBODY, 1L); }, fresh, allowedToFail) !=
            NoError)
            return lastError;
        qsizetype next = 0;
        for (const QByteArray& c : commands) {
            const QByteArray verb = verbOf(c);
            while (next < callReplies.size() && callReplies[next].verb != verb) ++next;
            // Every command was answered, or libcurl would have failed the request.
            if (next == callReplies.size()) return lastError = ConnectionAborted;
            const Reply& reply = callReplies[next++];
            if (reply.code < 400) continue;
            lastReply = reply.text;
            lastReplyCode = reply.code;
            lastCommand = reply.verb;
            return lastError = ExtendedError;
        }
        return NoError;
    }
    static QByteArray verbOf(const QByteArray& line) {
        const qsizetype end = line.indexOf(' ');
        return (end < 0 ? line.trimmed() : line.left(end)).toUpper();
    }

    // How many bytes the host holds under `path`, asked as SIZE in binary mode: a request for the
    // file without its body, for which libcurl sends TYPE I (where the connection is not in it
    // already) and SIZE. Known gives the count; Unknown, a host that does not know the command
    // (500, 502); Failed, any other answer or none (the reply then is the last one).
    enum class Count { Known, Unknown, Failed };
    Count held(const QByteArray& path, qint64& bytes, bool fresh = false) {
        using Writer = size_t (*)(char*, size_t, size_t, void*);
        // libcurl hands what it learnt ("Content-Length: ...") on as the body: it is dropped.
        const Writer drop = [](char*, size_t size, size_t count, void*) -> size_t { return size * count; };
        perform(pathUrl(path), [drop](CURL* c) {
            curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, drop);
        }, fresh);
        const Reply* size = nullptr;
        for (const Reply& reply : std::as_const(callReplies))
            if (reply.verb == "SIZE") size = &reply;
        // No such file (550), a host closing down, no answer.
        if (lastError != NoError) return Count::Failed;
        if (!size) return Count::Unknown;
        // Its reply to SIZE is the last one (not that to the REST after it).
        lastReply = size->text;
        lastReplyCode = size->code;
        lastCommand = size->verb;
        if (size->code == 500 || size->code == 502) return Count::Unknown;
        if (size->code != 213) {
            lastError = ExtendedError;
            return Count::Failed;
        }
        // "213 1234": the count is the first word of the reply's last line (a host may send lines
        // of its own before it, "213-..."). A 213 without a count in it says nothing of what the
        // host holds: the upload is not known to be whole.
        const QByteArray last = size->text.mid(size->text.lastIndexOf('\n') + 1);
        const QByteArray count = last.mid(4).simplified().split(' ').value(0);
        bool number = !count.isEmpty() && std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (number) bytes = count.toLongLong(&number);
        if (number) return Count::Known;
        lastError = ExtendedError;
        return Count::Failed;
    }

    // Whether a file is there, asked as its modification time: the server gives it for a file
    // that is there and answers 550 where there is none.
    Presence presence(const QByteArray& path, bool fresh = false) {
        if (quote({"MDTM " + path}, fresh) == NoError) return Presence::Present;
        return lastError == ExtendedError && lastReplyCode == 550 ? Presence::Absent : Presence::Unknown;
    }
    // The same, asked as its size where the host will not give the time: Unknown with a refusal
    // (refused()) when the host answers neither, Unknown without one when it did not answer.
    Presence there(const QByteArray& path, bool fresh = false) {
        const Presence time = presence(path, fresh);
        if (time != Presence::Unknown || !refused()) return time;
        qint64 bytes = 0;
        switch (held(path, bytes)) {
        case Count::Known:
            return Presence::Present;
        case Count::Unknown:
            // The host knows no SIZE either: its refusal is the answer.
            lastError = ExtendedError;
            return Presence::Unknown;
        case Count::Failed:
            break;
        }
        return lastError == ExtendedError && lastReplyCode == 550 ? Presence::Absent : Presence::Unknown;
    }

    // Deletes a file; true when it is gone (deleted, or the server says it is not there). The last
    // outcome stays as it was.
    bool erase(const QByteArray& path, bool fresh = false) {
        const Outcome before = outcome();
        bool gone = quote({"DELE " + path}, fresh) == NoError;
        if (!gone && refused()) gone = there(path) == Presence::Absent;
        restore(before);
        return gone;
    }

    // What became of a file an earlier upload left under the temporary name, deleted before an
    // upload: gone (or never there), there still, or not known (the host did not answer).
    enum class Clearing { Gone, InTheWay, NoAnswer };
    Clearing clearAway(const QByteArray& path) {
        // A refusal because there is none is expected, and keeps the connection.
        if (quote({"DELE " + path}) == NoError) return Clearing::Gone;
        if (!refused()) return Clearing::NoAnswer;
        const Outcome refusal = outcome();
        const Presence left = there(path);
        if (left == Presence::Unknown && !refused()) return Clearing::NoAnswer;
        restore(refusal);
        // A host that can tell neither whether a file is there nor its size gives no reason to
        // doubt that its refusal means there is none.
        return left == Presence::Present ? Clearing::InTheWay : Clearing::Gone;
    }

    // Deletes a file that an upload made (`made`) or found in its way. One that stays goes into
    // leftFiles, as holding `holds`: a file the upload made unless the server says there is none,
    // a file found in the way when the server says it is there. The last outcome stays as it was.
    void removeLeftover(const QString& path, LeftFile::Holds holds, bool made, bool fresh = false) {
        const Outcome before = outcome();
        const QByteArray bytes = encode(path);
        if (quote({"DELE " + bytes}, fresh) == NoError) {
            leftFiles.removeIf([&](const LeftFile& file) { return file.path == path; });
        } else {
            // A refused delete may be that of a file that is not there.
            const Presence there = lastError == ExtendedError ? presence(bytes) : Presence::Unknown;
            if (there == Presence::Present || (made && there == Presence::Unknown)) keepLeftover(path, holds, false);
        }
        restore(before);
    }
    // Keeps a file in leftFiles unless the server says there is none; false when the server did
    // not answer. The last outcome stays as it was.
    bool keepIfThere(const QString& path, LeftFile::Holds holds, bool onlyCopy, bool fresh = false) {
        const Outcome before = outcome();
        const Presence there = presence(encode(path), fresh);
        if (there != Presence::Absent) keepLeftover(path, holds, onlyCopy);
        const bool answered = there != Presence::Unknown || lastError == ExtendedError;
        restore(before);
        return answered;
    }
    void keepLeftover(const QString& path, LeftFile::Holds holds, bool onlyCopy) {
        const LeftFile file{path, holds, onlyCopy};
        for (LeftFile& kept : leftFiles)
            if (kept.path == path) return void(kept = file);
        leftFiles.append(file);
    }
};

FtpSession::Timeouts FtpSession::defaultTimeouts() {
    std::lock_guard guard(timeoutsLock);
    return sessionTimeouts;
}

void FtpSession::setDefaultTimeouts(const Timeouts& timeouts) {
    std::lock_guard guard(timeoutsLock);
    sessionTimeouts = timeouts;
}

FtpSession::FtpSession() : d(std::make_unique<State>()) {
    initCurlOnce();
    d->timeouts = defaultTimeouts();
}

FtpSession::~FtpSession() = default;

bool FtpSession::connect(const QString& host, const QString& user, const QString& password, Mode mode) {
    if (d->connected) return false;
    d->host = host;
    // The account goes in the ANSI code page: it is sent before the host says what it takes.
    d->user = Gbk::fromUnicode(user);
    d->password = Gbk::fromUnicode(password);
    d->mode = mode;
    d->cwd = QStringLiteral("/");
    if (!safeHost(host) || !safeText(d->user) || !safeText(d->password)) {
        d->lastError = InvalidParameter;
        return false;
    }
    d->close();
    d->utf8 = false;
    d->switched = false;
    d->featReply.clear();
    // A request without a file: the connection and the login, and the host's list of features
    // (a host that knows no FEAT takes the code page).
    if (d->perform(d->baseUrl(), [](CURL* c) { curl_easy_setopt(c, CURLOPT_NOBODY, 1L); }, false, {"*FEAT"}) !=
        NoError) {
        d->close();
        return false;
    }
    d->utf8 = d->featListsUtf8();
    char* entry = nullptr;
    if (curl_easy_getinfo(d->curl, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry && entry[0] == '/')
        d->cwd = QDir::cleanPath(d->decode(QByteArray(entry)));
    d->connected = true;
    return true;
}

bool FtpSession::connected() const { return d->connected; }

void FtpSession::disconnect() {
    d->close();
    d->connected = false;
}

QString FtpSession::currentDirectory() const { return d->cwd; }

QString FtpSession::absolutePath(const QString& path) const {
    const QString joined = path.startsWith(QLatin1Char('/')) ? path : d->cwd + QLatin1Char('/') + path;
    QString clean = QDir::cleanPath(joined);
    // ".." above the root stays at the root.
    while (clean.startsWith(QLatin1String("/..")))
        clean = clean.mid(3).isEmpty() ? QStringLiteral("/") : clean.mid(3);
    return clean.isEmpty() ? QStringLiteral("/") : clean;
}

bool FtpSession::setDirectory(const QString& path) {
    if (!d->connected) return (d->lastError = InvalidHandle), false;
    const QString target = absolutePath(path);
    const QByteArray bytes = d->encode(target);
    if (!safeText(bytes)) return (d->lastError = InvalidParameter), false;
    if (d->quote({"CWD " + bytes}) != NoError) return false;
    d->cwd = target;
    return true;
}

bool FtpSession::createDirectory(const QString& path) {
    if (!d->connected) return (d->lastError = InvalidHandle), false;
    const QString target = absolutePath(path);
    const QByteArray bytes = d->encode(target);
    if (!safeText(bytes)) return (d->lastError = InvalidParameter), false;
    if (d->quote({"MKD " + bytes}) == NoError) return true;
    if (d->lastError != ExtendedError) return false;
    // Refused. An existing folder is fine. Otherwise a change into the parent folder tells a
    // missing path (550 to a change of directory) from any other refusal (no rights), which
    // stays a plain failure.
    // The refusal is the reply kept when the parent folder is there: the checks' own replies
    // say nothing about why the folder was not made.
    const State::Outcome refusal = d->outcome();
    if (d->quote({"CWD " + bytes}) == NoError) {
        // There already: a success, whose last reply is the server's refusal to make it.
        d->restore(refusal);
        d->lastError = NoError;
        return true;
    }
    QString parent = target.section(QLatin1Char('/'), 0, -2);
    if (parent.isEmpty()) parent = QStringLiteral("/");
    if (d->quote({"CWD " + d->encode(parent)}) == NoError) d->restore(refusal);
    return false;
}

FtpSession::Presence FtpSession::filePresence(const QString& path) {
    if (!d->connected) return (d->lastError = InvalidHandle), Presence::Unknown;
    const QByteArray bytes = d->encode(absolutePath(path));
    if (!safeText(bytes)) return (d->lastError = InvalidParameter), Presence::Unknown;
    return d->presence(bytes);
}

bool FtpSession::rename(const QString& from, const QString& to) {
    if (!d->connected) return (d->lastError = InvalidHandle), false;
    const QByteArray a = d->encode(absolutePath(from));
    const QByteArray b = d->encode(absolutePath(to));
    if (!safeText(a) || !safeText(b)) return (d->lastError = InvalidParameter), false;
    return d->quote({"RNFR " + a, "RNTO " + b}) == NoError;
}

bool FtpSession::getFile(const QString& remote, const QString& local, TransferType type) {
    if (!d->connected) return (d->lastError = InvalidHandle), false;
    const QByteArray path = d->encode(absolutePath(remote));
    if (!safeText(path) || local.isEmpty()) return (d->lastError = InvalidParameter), false;
    d->localErrno = 0;
    QSaveFile file(local);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) return (d->localErrno = localCause(local)), (d->lastError = WriteFault), false;
    // The file and, once a write failed, the system's reason for it.
    struct Target {
        QSaveFile* file;
        int failure;
    } target{&file, 0};
    using Writer = size_t (*)(char*, size_t, size_t, void*);
    const Writer write = [](char* data, size_t size, size_t count, void* to) -> size_t {
        auto* out = static_cast<Target*>(to);
        errno = 0;
        const qint64 n = out->file->write(data, qint64(size * count));
        if (n != qint64(size * count)) out->failure = errno;
        return n < 0 ? 0 : size_t(n);
    };
    const int error = d->perform(d->pathUrl(path), [&](CURL* c) {
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, type == TransferType::Ascii ? 1L : 0L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &target);
    });
    if (error != NoError) {
        if (error == WriteFault) d->localErrno = target.failure;
        file.cancelWriting();
        return false;
    }
    // The last bytes (held in the file's buffer) and the file's move into place can fail too.
    errno = 0;
    if (!file.commit()) return (d->localErrno = errno), (d->lastError = WriteFault), false;
    return true;
}

bool FtpSession::putFile(const QString& remote, const QString& local, TransferType type) {
    using Holds = LeftFile::Holds;
    d->notes = {};
    if (!d->connected) return (d->lastError = InvalidHandle), false;
    const QString target = absolutePath(remote);
    const QString folder = target.section(QLatin1Char('/'), 0, -2);
    const QString name = target.section(QLatin1Char('/'), -1);
    const QByteArray finalPath = d->encode(target);
    // The n-th name of the file's kind in its folder (1 for the first): the prefix as it is, then
    // with the number before its dot ("~upload.NAME", "~upload2.NAME", ...).
    const auto numbered = [&](const char* kind, int n) {
        const QString first = QLatin1String(kind);
        const QString prefix = n == 1 ? first : first.chopped(1) + QString::number(n) + QLatin1Char('.');
        return folder + QLatin1Char('/') + prefix + name;
    };
    // The name the earlier file goes aside under: "~replaced.NAME", or the next one free
    // ("~replaced2.NAME", ...) where an earlier upload left a file under it (see place()).
    const auto asideName = [&](int n) { return numbered(AsidePrefix, n); };
    QString aside = asideName(1);
    QByteArray asidePath = d->encode(aside);
    // The temporary name, once one is free (see below), and which of the names it is (1 for the
    // first).
    QString part;
    QByteArray partPath;
    int partNumber = 0;
    if (name.isEmpty() || !safeText(finalPath)) return (d->lastError = InvalidParameter), false;
    d->notes.path = target;
    d->localErrno = 0;
    QFile file(local);
    errno = 0;
    if (local.isEmpty() || !file.open(QIODevice::ReadOnly))
        return (d->localErrno = localCause(local)), (d->lastError = FileNotFound), false;
    using Reader = size_t (*)(char*, size_t, size_t, void*);
    const Reader read = [](char* data, size_t size, size_t count, void* source) -> size_t {
        auto* in = static_cast<QFile*>(source);
        const qint64 n = in->read(data, qint64(size * count));
        return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
    };
    // The whole local file onto a path of the host (with `fresh`, on a new connection).
    const auto send = [&](const QByteArray& path, bool fresh = false) {
        if (!file.seek(0)) return d->lastError = FileNotFound;
        return d->perform(
            d->pathUrl(path),
            [&](CURL* c) {
                curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
                curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, type == TransferType::Ascii ? 1L : 0L);
                curl_easy_setopt(c, CURLOPT_READFUNCTION, read);
                curl_easy_setopt(c, CURLOPT_READDATA, &file);
                curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
            },
            fresh);
    };
    // After a time-out the old connection may hang; after a "421" or a break it is gone.
    const auto needsFresh = [](const State::Outcome& o) {
        return o.error == Timeout || o.error == ConnectionAborted || o.replyCode == 421;
    };
    // The connection broke or the host closed it ("421") in the middle of a step.
    const auto cutOff = [](const State::Outcome& o) {
        return o.error == ConnectionAborted || (o.error == ExtendedError && o.replyCode == 421);
    };
    // A transfer that ended without the host's word on the file: cut off, aborted ("426"), or left
    // without an answer. The host may take the same transfer whole the next time.
    const auto broken = [cutOff](const State::Outcome& o) {
        return cutOff(o) || o.error == Timeout || (o.error == ExtendedError && o.replyCode == 426);
    };
    // A failure before anything was renamed, given back after the clean-up behind it: the
    // temporary file goes, and the earlier file is as it was.
    const auto fail = [&](const State::Outcome& failure) {
        d->removeLeftover(part, Holds::PartOfNew, true, needsFresh(failure));
        d->restore(failure);
        return false;
    };

    HeldBytes expected;
    if (!expectedBytes(file, type, expected)) return (d->lastError = FileNotFound), false;
    const auto counts = [&](qint64 bytes) { return bytes >= expected.least && bytes <= expected.most; };
    // The last question of whole() got no answer on either connection: what the host holds is
    // not known.
    bool sizeUnanswered = false;
    // Whether the host holds all of the file under `path` (asked after the transfer's 226). A
    // host that holds another count fails the upload, with its reply to SIZE as the last one.
    const auto whole = [&](const QByteArray& path) {
        qint64 bytes = 0;
        sizeUnanswered = false;
        State::Count count = d->held(path, bytes);
        // A connection that ended on the question, or a question left without an answer, says
        // nothing of the file: it is asked again on a new connection.
        if (count == State::Count::Failed && (cutOff(d->outcome()) || d->outcome().error == Timeout)) {
            count = d->held(path, bytes, true);
            sizeUnanswered = count == State::Count::Failed && !d->refused();
        }
        if (count == State::Count::Failed) return false;
        if (count == State::Count::Unknown || counts(bytes)) return true;
        d->notes.held = {bytes, expected.least, expected.most};
        d->lastError = IncompleteUpload;
        return false;
    };

    // A file an earlier upload left under the temporary name goes first: a host that stores a
    // clashing upload under another name (pure-ftpd -r) would keep it there, and with the size of
    // the new file it would go into place in its stead. One the host will not delete stays, named,
    // and the next temporary name is tried ("~upload2.NAME", ...); so a host that deletes nothing
    // does not stop every later upload of the file.
    while (part.isEmpty()) {
        if (partNumber == TemporaryNames) {
            // Each name holds a file the host would not delete (its refusal is the last reply).
            d->notes.temporaryInTheWay = numbered(UploadPrefix, 1);
            d->lastError = TemporaryInTheWay;
            return false;
        }
        ++partNumber;
        const QString candidate = numbered(UploadPrefix, partNumber);
        const QByteArray candidatePath = d->encode(candidate);
        switch (d->clearAway(candidatePath)) {
        case State::Clearing::Gone:
            part = candidate;
            partPath = candidatePath;
            break;
        case State::Clearing::InTheWay:
            d->keepLeftover(candidate, Holds::FromBefore, false);
            break;
        case State::Clearing::NoAnswer:
            return false;
        }
    }

    if (send(partPath) != NoError) {
        const State::Outcome refused = d->outcome();
        fail(refused);
        // Refused for room while the earlier file is still there: the host cannot hold both.
        if (refused.error == ExtendedError && (refused.replyCode == 452 || refused.replyCode == 552) &&
            d->presence(finalPath) == Presence::Present)
            d->notes.lackedRoomBesideEarlier = true;
        d->restore(refused);
        return false;
    }
    // The host's 226 is not enough: a host that cuts files without a word holds part of it.
    if (!whole(partPath)) return fail(d->outcome());

    // The whole new copy is on the host; from here on it goes into place. A rename is done,
    // refused (the host said no and the connection goes on), or cut off (no answer, a "421", the
    // connection broken: whether the host did it is not known).
    enum class Step { Done, Refused, Cut };
    const auto rename = [&](const QByteArray& from, const QByteArray& to) {
        if (d->quote({"RNFR " + from, "RNTO " + to}) == NoError) return Step::Done;
        return d->refused() ? Step::Refused : Step::Cut;
    };
    // What the name held before this upload: asked once a rename onto it was refused, before
    // anything went aside.
    std::optional<Presence> heldBefore;
    // A rename aside was sent, and the earlier file has not been seen back under its name: it may
    // lie aside.
    bool mayBeAside = false;
    // Files earlier uploads left under the names to put the earlier file aside under.
    QStringList oldAsides;
    std::function<bool(bool)> place;

    // The whole temporary copy the host would not delete, where the name does not hold the new
    // file: it is the new file's only whole copy on the host, to be kept.
    const auto onlyCopyOfNew = [&] {
        for (LeftFile& left : d->leftFiles)
            if (left.path == part && left.holds == Holds::NewFile) left.onlyCopy = true;
    };

    // Where the host does not answer on the new connection, what lies on it is not known: the
    // copies that may be there are named, to be kept. (A host that gave no answer at all is not
    // asked again: each question would wait for its time-out.)
    const auto unknown = [&](const State::Outcome& cut) {
        bool answered = d->lastError != Timeout && d->lastError != CannotConnect;
        if (answered) answered = d->keepIfThere(part, Holds::NewFile, true, true);
        else d->keepLeftover(part, Holds::NewFile, true);
        if (mayBeAside) {
            if (answered) d->keepIfThere(aside, Holds::EarlierFile, true);
            else d->keepLeftover(aside, Holds::EarlierFile, true);
        }
        d->notes.name = NameHolds::Unknown;
        d->restore(cut);
        return false;
    };

    // A cut during the renames is finished on a new connection: the new file is in place where
    // the name holds its size and the temporary file is gone (the rename was done, its reply
    // lost); else the new copy goes into place when the host holds it whole (not after a second
    // cut); else the earlier file stays, or goes back, under the name.
    const auto settle = [&](const State::Outcome& cut, bool mayPlace) {
        qint64 bytes = 0;
        const State::Count count = d->held(finalPath, bytes, true);
        Presence underName = Presence::Unknown;
        if (count == State::Count::Known) underName = Presence::Present;
        else if (count == State::Count::Unknown) underName = d->presence(finalPath);
        else if (d->lastError == ExtendedError && d->lastReplyCode == 550) underName = Presence::Absent;
        if (underName == Presence::Unknown) return unknown(cut);
        const Presence copy = d->there(partPath);
        if (copy == Presence::Unknown) return unknown(cut);
        // A host that does not know SIZE: the temporary file went, and the name holds a file.
        const bool newSize = count == State::Count::Known ? counts(bytes) : underName == Presence::Present;
        if (copy == Presence::Absent && underName == Presence::Present && newSize) {
            if (mayBeAside) d->removeLeftover(aside, Holds::EarlierFile, true);
            d->lastError = NoError;
            return true;
        }
        if (copy == Presence::Present && mayPlace) {
            if (whole(partPath)) return place(true);
            if (d->lastError != IncompleteUpload) return unknown(cut);
            d->notes.held = {};
        }
        // The new copy does not go in: the earlier file stays, or goes back, under the name; the
        // box says which file the name holds.
        if (underName == Presence::Present) {
            if (heldBefore != Presence::Absent) d->notes.name = NameHolds::EarlierBack;
        } else if (mayBeAside) {
            const Step back = rename(asidePath, finalPath);
            if (back == Step::Cut) return unknown(cut);
            if (back == Step::Done) {
                d->notes.name = NameHolds::EarlierBack;
            } else {
                d->keepLeftover(aside, Holds::EarlierFile, true);
                d->notes.name = NameHolds::Nothing;
            }
        }
        // The copy is whole unless it was found otherwise just now; a whole one the host keeps is
        // the new file's only whole copy there.
        if (copy == Presence::Present) {
            d->removeLeftover(part, mayPlace ? Holds::PartOfNew : Holds::NewFile, true);
            onlyCopyOfNew();
        }
        d->restore(cut);
        return false;
    };
    // A cut: finished on a new connection; after a second one, without trying again.
    const auto afterCut = [&](bool again) { return settle(d->outcome(), !again); };

    // No rename puts the file under its final name (the server renames nothing, or each name to
    // put the earlier file aside under holds a file from before): the whole temporary copy has
    // shown that the host can hold the file. It goes, to leave room for the file, and so does the
    // file under the name (a host that stores a clashing upload under another name, pure-ftpd -r,
    // would keep the new file beside it); then the file goes straight onto the name. That transfer
    // empties what the name held, so a broken one is tried once more, after the cut file it left
    // is deleted. `earlierAside`: the earlier file lies aside (this upload's own rename).
    //
    // Where the host would not empty the name (or the delete got no answer), the size under the
    // name may be the earlier file's: a host that keeps a clashing upload beside it stores it as
    // "NAME.1". That name is asked before each transfer goes and after it: a file appearing there
    // fails the upload (the name still holds the earlier file); where it is taken already, the
    // transfer does not go.
    const auto straight = [&](bool earlierAside, Presence underName) {
        sizeUnanswered = false;
        d->removeLeftover(part, Holds::NewFile, true);
        // What became of the file under the name: deleted (or none there), kept by the host, or not
        // known (the delete got no answer, or a "421").
        enum class Emptied { Yes, Refused, NotKnown };
        Emptied emptied = Emptied::Yes;
        State::Outcome keptBy; // the delete's failure
        const auto empty = [&](bool fresh) {
            const State::Outcome before = d->outcome();
            Emptied result = Emptied::Yes;
            if (d->quote({"DELE " + finalPath}, fresh) != NoError) {
                keptBy = d->outcome();
                if (!d->refused()) result = Emptied::NotKnown;
                else if (d->there(finalPath) != Presence::Absent) result = Emptied::Refused;
            }
            d->restore(before);
            return result;
        };
        if (underName != Presence::Absent) emptied = empty(false);
        const bool heldNothing = heldBefore == Presence::Absent && !earlierAside;
        const QString clash = target + QLatin1String(".1");
        const QByteArray clashPath = d->encode(clash);
        // Whether the host's name for a clashing upload holds a file (Unknown where it did not
        // answer). The last outcome stays.
        const auto clashHeld = [&](bool fresh) {
            const State::Outcome before = d->outcome();
            const Presence held = d->there(clashPath, fresh);
            d->restore(before);
            return held;
        };
        // What the name holds where no transfer reached it.
        const auto untouched = [&] {
            if (earlierAside) {
                d->notes.name = NameHolds::Nothing;
            } else if (underName == Presence::Absent || heldNothing) {
                // It held nothing and holds nothing.
            } else if (emptied == Emptied::Yes) {
                d->notes.name = NameHolds::Deleted;
            } else if (emptied == Emptied::NotKnown) {
                // The delete may have been done: asked on a new connection.
                const State::Outcome before = d->outcome();
                const Presence now = d->presence(finalPath, true);
                d->restore(before);
                if (now == Presence::Absent) d->notes.name = NameHolds::Deleted;
                else if (now == Presence::Unknown) d->notes.name = NameHolds::Unknown;
            }
        };
        // A failure where the name does not hold the new file: a whole temporary copy the host
        // kept is the new file's only whole copy there.
        const auto failed = [&](const State::Outcome& failure) {
            onlyCopyOfNew();
            if (earlierAside) d->keepIfThere(aside, Holds::EarlierFile, true, needsFresh(failure));
            d->restore(failure);
            return false;
        };
        bool doubtful = emptied != Emptied::Yes;
        if (doubtful && clashHeld(emptied == Emptied::NotKnown && needsFresh(keptBy)) != Presence::Absent) {
            untouched();
            return failed(keptBy);
        }
        // Whether the host kept a transfer that went beside the name: asked where the name was not
        // emptied, once more on a new connection where the question got no answer. Where neither
        // did, the size under the name may be the earlier file's, so the name's file is not known
        // and nothing is taken for done; a file beside it may be the new one.
        const auto besideName = [&] {
            if (!doubtful || !d->storeStarted) return Presence::Absent;
            const Presence held = clashHeld(needsFresh(d->outcome()));
            return held != Presence::Unknown ? held : clashHeld(true);
        };
        const auto unsure = [&] {
            const State::Outcome sent = d->outcome();
            d->notes.name = NameHolds::Unknown;
            d->keepIfThere(clash, Holds::NewFile, true, true);
            return failed(sent.error == NoError ? keptBy : sent);
        };
        send(finalPath, emptied == Emptied::NotKnown && needsFresh(keptBy));
        bool touched = d->storeStarted;
        Presence kept = besideName();
        if (kept == Presence::Unknown) return unsure();
        bool beside = kept == Presence::Present;
        if (!beside && broken(d->outcome())) {
            const State::Outcome cut = d->outcome();
            // The cut file the transfer left goes first (asked on a new connection); one the host
            // keeps leaves the next transfer in doubt as above. Once it went, the name holds
            // nothing again until the next transfer reaches it.
            bool reconnected = false;
            if (touched && !doubtful) {
                reconnected = true;
                const Emptied cutFile = empty(true);
                if (cutFile == Emptied::Yes) {
                    touched = false;
                } else {
                    doubtful = true;
                    if (clashHeld(false) != Presence::Absent) {
                        d->notes.name = cutFile == Emptied::NotKnown ? NameHolds::Unknown : NameHolds::Cut;
                        return failed(cut);
                    }
                }
            }
            send(finalPath, !reconnected);
            touched = touched || d->storeStarted;
            kept = besideName();
            if (kept == Presence::Unknown) return unsure();
            beside = kept == Presence::Present;
        }
        if (beside) {
            // The name still holds the earlier file (or the cut file of the first transfer, where
            // it had been emptied); the new file, or part of it, lies beside it.
            const State::Outcome sent = d->outcome();
            if (sent.error == NoError) d->keepLeftover(clash, Holds::NewFile, true);
            else d->removeLeftover(clash, Holds::PartOfNew, true, needsFresh(sent));
            d->notes.name = emptied == Emptied::Yes ? NameHolds::Cut : NameHolds::EarlierBack;
            return failed(sent.error == NoError ? keptBy : sent);
        }
        if (d->lastError == NoError && whole(finalPath)) {
            const State::Outcome done = d->outcome();
            if (earlierAside) d->removeLeftover(aside, Holds::EarlierFile, true);
            d->restore(done);
            return true;
        }
        const State::Outcome failure = d->outcome();
        // What the name holds now: not known where the host did not answer the question of its
        // size; a cut file where a transfer began (where the name held nothing before, the cut file
        // goes); else nothing where the earlier file lies aside or was deleted, or what it held.
        if (sizeUnanswered)
            d->notes.name = NameHolds::Unknown;
        else if (touched)
            d->notes.name = heldNothing && d->erase(finalPath, needsFresh(failure)) ? NameHolds::AsBefore : NameHolds::Cut;
        else
            untouched();
        return failed(failure);
    };

    place = [&](bool again) {
        Step step = rename(partPath, finalPath);
        if (step == Step::Done) {
            // In place after a cut that had moved the earlier file aside: it goes.
            if (mayBeAside) {
                const State::Outcome done = d->outcome();
                d->removeLeftover(aside, Holds::EarlierFile, true);
                d->restore(done);
            }
            return true;
        }
        if (step == Step::Cut) return afterCut(again);
        // Some servers rename nothing onto an existing name: the earlier file goes aside first, and
        // comes back when the new one cannot go in. A
        // server that cannot tell whether the file is there is tried the same way (the rename
        // aside fails where there is no earlier file).
        const Presence earlier = d->there(finalPath);
        if (earlier == Presence::Unknown && !d->refused()) return afterCut(again);
        if (!heldBefore) heldBefore = earlier;
        // A name the earlier file went aside under before a cut of this upload: it may lie there.
        bool earlierAside = earlier == Presence::Absent && mayBeAside;
        bool oldAside = false;
        if (earlier != Presence::Absent) {
            // A file an earlier upload left aside may be the only copy of a file (that upload could
            // not finish): it stays until the new file is whole under the name, and the earlier
            // file goes aside under the next name free ("~replaced2.NAME", ...). Where each of them
            // holds such a file, the upload goes straight.
            oldAsides.clear();
            oldAside = true;
            for (int n = 1; n <= TemporaryNames && oldAside; ++n) {
                const QString candidate = asideName(n);
                const QByteArray candidatePath = d->encode(candidate);
                const Presence left = d->there(candidatePath);
                if (left == Presence::Unknown && !d->refused()) return afterCut(again);
                if (left == Presence::Present) {
                    oldAsides << candidate;
                    continue;
                }
                aside = candidate;
                asidePath = candidatePath;
                oldAside = false;
            }
        }
        if (earlier != Presence::Absent && !oldAside) {
            mayBeAside = true;
            step = rename(finalPath, asidePath);
            if (step == Step::Cut) return afterCut(again);
            if (step == Step::Refused) mayBeAside = false;
            if (step == Step::Done) {
                step = rename(partPath, finalPath);
                if (step == Step::Cut) return afterCut(again);
                if (step == Step::Done) {
                    const State::Outcome done = d->outcome();
                    d->removeLeftover(aside, Holds::EarlierFile, true);
                    d->restore(done);
                    return true;
                }
                step = rename(asidePath, finalPath);
                if (step == Step::Cut) return afterCut(again);
                earlierAside = step != Step::Done;
                mayBeAside = earlierAside;
            }
        }
        return straight(earlierAside, earlierAside ? Presence::Absent : earlier);
    };
    const bool put = place(false);
    // Files earlier uploads left aside go once the new file is whole under the name.
    if (put)
        for (const QString& old : std::as_const(oldAsides)) d->removeLeftover(old, Holds::FromBefore, false);
    const bool ownCopyLeft =
        std::any_of(d->leftFiles.cbegin(), d->leftFiles.cend(), [&](const LeftFile& file) { return file.path == part; });
    // This upload's own temporary file stays under the last of the names: the next upload of the
    // file finds none free.
    d->notes.noTemporaryNameLeft = partNumber == TemporaryNames && ownCopyLeft;
    // Refused for lack of room while its own temporary copy stays: the next upload needs more.
    d->notes.ownCopyTakesRoom = !put && ownCopyLeft && d->lastError == ExtendedError &&
                                (d->lastReplyCode == 452 || d->lastReplyCode == 552);
    return put;
}

FtpSession::UploadNotes FtpSession::uploadNotes() const { return d->notes; }

bool FtpSession::uploadLackedRoomBesideEarlier() const { return d->notes.lackedRoomBesideEarlier; }

FtpSession::HeldBytes FtpSession::heldBytes() const { return d->notes.held; }

QString FtpSession::localFileProblem() const { return d->localErrno != 0 ? SystemError::Text(d->localErrno) : QString(); }

bool FtpSession::namesInUtf8() const { return d->utf8; }

QList<FtpSession::LeftFile> FtpSession::takeLeftFiles() { return std::exchange(d->leftFiles, {}); }

int FtpSession::lastError() const { return d->lastError; }
QString FtpSession::lastResponse() const { return d->decode(d->lastReply); }
int FtpSession::lastReplyCode() const { return d->lastReplyCode; }
QString FtpSession::lastCommand() const { return QString::fromLatin1(d->lastCommand); }
