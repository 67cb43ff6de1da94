#include "FtpServerFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <csignal>
#include <sys/types.h>

namespace {
// Runs the server; prints its port once it listens, and "held" whenever it holds a transfer; a
// line on its standard input lets a held transfer go on; ends when its standard input closes
// (the test program ended, however it ended).
const char* const serverScript = R"PY(
import fnmatch, json, os, socket, sys, threading, logging, warnings
warnings.simplefilter("ignore")
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
root, user, reader, password, received, modefile, commandlog, idlelog, connectionlog = sys.argv[1:10]
logging.basicConfig(level=logging.ERROR)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
authorizer.add_user(reader, password, root, perm="elr")
# The misbehaviour the test asks for now (read anew for every transfer and rename).
def mode():
    try:
        with open(modefile, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}
host_mode = mode
# How many times each counted misbehaviour has matched since its mode was set.
hits = {}
def nth_match(m, kind, at):
    # Whether this match of a misbehaviour is the one it happens at: the `at`-th since the mode was
    # set (0: every one).
    key = (m.get("serial", 0), kind)
    hits[key] = hits.get(key, 0) + 1
    return at == 0 or hits[key] == at
# The bytes waiting in the send queue and in the receive queue of the connection from `local` to
# `remote` (addresses as the socket gives them), as the system shows them; None where it does not.
def queues(local, remote):
    def key(address):
        return "%08X:%04X" % (int.from_bytes(socket.inet_aton(address[0]), sys.byteorder), address[1])
    try:
        with open("/proc/net/tcp", encoding="ascii") as table:
            for row in table.readlines()[1:]:
                fields = row.split()
                if fields[1] == key(local) and fields[2] == key(remote):
                    sending, receiving = fields[4].split(":")
                    return int(sending, 16), int(receiving, 16)
    except (OSError, ValueError, IndexError):
        pass
    return None
class Transfer(ThrottledDTPHandler):
    def __init__(self, sock, cmd_channel):
        m = mode()
        # Bytes a second in each direction; 0 is no limit.
        self.read_limit = self.write_limit = int(m.get("rate", 0))
        super().__init__(sock, cmd_channel)
        self.drop_after = int(m.get("drop", 0))
        self.refuse_after = int(m.get("refuse", 0))
        self.refuse_reply = m.get("refuseReply") or "552 Requested file action aborted. Exceeded storage allocation."
        self.stall_after = int(m.get("stall", 0))
        self.hold_after = int(m.get("hold", 0))
        self.close_after = int(m.get("closeAfter", 0))
        self.close_reply = m.get("closeReply") or "421 Service not available, closing control connection."
        self.quota = int(m.get("quota", 0))
        self.keeps_half = bool(m.get("keepsHalf", False))
        self.cut_only = [n for n in m.get("cutOnly", "").split("|") if n]
        self.cut_at = int(m.get("cutAt", 0))
        self.settings = m
        self.decided = False
        self.room = None
        self.refusing = False
    def decide(self):
        # Whether the cuts of the mode (a drop, a close, a refusal or a stall past a byte count)
        # apply to this transfer: to files of the names asked for, and only to the transfer they
        # are asked at.
        if self.decided or self.file_obj is None:
            return
        self.decided = True
        name = os.path.basename(self.file_obj.name)
        applies = not self.cut_only or any(fnmatch.fnmatchcase(name, n) for n in self.cut_only)
        if applies and (self.cut_only or self.cut_at):
            applies = nth_match(self.settings, "cut", self.cut_at)
        if not applies:
            self.drop_after = self.refuse_after = self.stall_after = self.close_after = 0
    def handle_read(self):
        self.decide()
        if self.quota and self.room is None and self.file_obj is not None:
            # What the quota leaves for this file: the files already there count, this one (new
            # or emptied by the upload) does not.
            mine = os.path.realpath(self.file_obj.name)
            used = 0
            for folder, _, names in os.walk(root):
                for name in names:
                    path = os.path.join(folder, name)
                    if os.path.realpath(path) != mine:
                        used += os.path.getsize(path)
            self.room = self.quota - used
        super().handle_read()
        if not self.receive or self._closed:
            return
        over_quota = self.room is not None and self.tot_bytes_received > self.room
        if self.drop_after and self.tot_bytes_received >= self.drop_after:
            # The connection breaks: what arrived stays in the file, nothing is answered.
            if self.file_obj is not None:
                self.file_obj.flush()
            self.cmd_channel.close()
        elif (over_quota or (self.refuse_after and self.tot_bytes_received >= self.refuse_after)) and not self.refusing:
            # The storage is full: the rest is read and dropped, and the end is refused.
            self.refusing = True
            self._data_wrapper = lambda chunk: b""
        elif self.stall_after and self.tot_bytes_received >= self.stall_after:
            # Nothing more is read from this transfer; the server answers everyone else.
            if self.file_obj is not None:
                self.file_obj.flush()
            self.stall_after = 0
            self._cancel_throttler()
            self.del_channel()
        if self.close_when_past(self.tot_bytes_received):
            return
        self.hold_when_past(self.tot_bytes_received)
    handle_read_event = handle_read  # the name the loop calls, bound to the base's otherwise
    def send(self, data):
        self.decide()
        sent = super().send(data)
        if self.close_after and self.tot_bytes_sent >= self.close_after and not self._closed:
            # A download past the byte count: the host sends no more, and closes down once the
            # program has read all it sent. A host far away closes down long after the program
            # read its "150" (before the file's first byte); here the file's first bytes would
            # otherwise all be in the system's buffers, and the "421" with them, before the
            # program had read that "150".
            self.close_after = 0
            self._cancel_throttler()
            self.del_channel()
            self.close_once_read()
        else:
            self.hold_when_past(self.tot_bytes_sent)
        return sent
    def close_once_read(self):
        if self._closed:
            return
        try:
            mine, theirs = self.socket.getsockname(), self.socket.getpeername()
        except OSError:  # the program went first
            mine = theirs = None
        sending, reading = (queues(mine, theirs), queues(theirs, mine)) if mine else (None, None)
        if sending and reading and (sending[0] or reading[1]):
            self.ioloop.call_later(0.005, self.close_once_read, _errback=self.handle_error)
        else:
            self.close_down()
    def close_when_past(self, moved):
        # An upload past the byte count: the host closes down in the middle of the transfer.
        if not self.close_after or moved < self.close_after or self._closed:
            return False
        self.close_after = 0
        self.close_down()
        return True
    def close_down(self):
        # The host's reply goes out on the control connection, and both connections end at once.
        channel = self.cmd_channel
        self.transfer_finished = False
        self._resp = (self.close_reply, logging.info)
        self.close()
        channel.close_when_done()
    def hold_when_past(self, moved):
        # Past the byte count the whole server stops (this is its only thread that answers)
        # until the test lets it go on; it says so on its standard output.
        if self.hold_after and moved >= self.hold_after:
            self.hold_after = 0
            print("held", flush=True)
            goOn.acquire()
    def handle_close(self):
        if self.receive and self.keeps_half and not self.refusing and not self._closed and self.file_obj is not None \
                and not self.file_obj.closed:
            # The host cuts the file without a word: half of it stays, and the end is answered 226.
            self.file_obj.flush()
            self.file_obj.truncate(self.file_obj.tell() // 2)
        if self.refusing and not self._closed:
            self.transfer_finished = False
            self._resp = (self.refuse_reply, logging.info)
            self.close()
            # A "421" ends the control connection too, as a host that is closing down does.
            if self.refuse_reply.startswith("421"):
                self.cmd_channel.close_when_done()
            return
        super().handle_close()
IN_USE = "550 The process cannot access the file because it is being used by another process."
def in_use(path):
    return os.path.basename(path) in [n for n in mode().get("inUse", "").split("|") if n]
connections = [0]
# The control connections open now (those refused for their number not counted).
live = set()
# Connections that have closed and are still counted: how many more refusals each stays for.
lingering = []
# Whether a command (its verb upper-cased, its argument) is among `entries` ("RNTO|CWD /a"): a
# verb alone matches it with any argument, a verb with an argument only that argument.
def among(entries, cmd, arg):
    for entry in [e for e in entries.split("|") if e]:
        verb, blank, argument = entry.partition(" ")
        if verb.upper() == cmd and (not blank or argument == arg):
            return True
    return False
class Handler(FTPHandler):
    dtp_handler = Transfer
    def __init__(self, conn, server, ioloop=None):
        m = mode()
        # The host's kind is fixed for the connection's life: its code page, its idle time.
        self.utf8_host = bool(m.get("utf8", False))
        self.idle = float(m.get("idle", 0)) > 0
        if self.idle:
            self.timeout = float(m.get("idle", 0))
        connections[0] += 1
        self.number = connections[0]
        with open(connectionlog, "a", encoding="ascii") as log:
            log.write("%d\n" % self.number)
        super().__init__(conn, server, ioloop)
    # Every command line as it came, with its connection's number (the password hidden).
    def found_terminator(self):
        line = b"".join(self._in_buffer)
        if line[:5].upper() == b"PASS ":
            line = b"PASS ***"
        with open(commandlog, "a", encoding="ascii") as log:
            log.write("%d %s\n" % (self.number, line.hex()))
        result = super().found_terminator()
        # The idle time counts anew from each command (the base's own reset of its timer does
        # not reschedule it).
        if self.idle and self._idler is not None and not self._idler.cancelled:
            self._idler.cancel()
            self._idler = self.ioloop.call_later(self.timeout, self.handle_timeout, _errback=self.handle_error)
        return result
    def handle(self):
        # A host that takes this many connections at once (another program holds them) answers
        # one more with 421 at once and closes it. A closed connection may still count.
        m = mode()
        limit = int(m.get("maxConnections", 0))
        if not int(m.get("countClosedFor", 0)):
            lingering.clear()
        if limit and len(live) + len(lingering) >= limit:
            for entry in lingering:
                entry[0] -= 1
            lingering[:] = [entry for entry in lingering if entry[0] != 0]
            self.respond(m.get("tooManyReply") or "421 Too many connections. Service temporarily unavailable.")
            self.close_when_done()
            return
        live.add(self)
        return super().handle()
    def close(self):
        if self in live:
            live.discard(self)
            keep = int(mode().get("countClosedFor", 0))
            if keep:
                lingering.append([keep])
        return super().close()
    def pre_process_command(self, line, cmd, arg):
        # A host closing down answers one of these commands with its reply and ends the
        # connection.
        m = mode()
        if among(m.get("holdOn", ""), cmd, arg):
            # The whole server stops before it answers, until the test lets it go on.
            print("held", flush=True)
            goOn.acquire()
        if among(m.get("closeOn", ""), cmd, arg) and nth_match(m, "close", int(m.get("closeAt", 0))):
            if m.get("closeAfterDoing", False):
                # The host carries the command out, and its reply is lost with the connection.
                self.muted = True
                try:
                    super().pre_process_command(line, cmd, arg)
                finally:
                    self.muted = False
            if m.get("closeSilently", False):
                # A host that goes without a word.
                self.close()
                return
            self.respond(m.get("closeReply") or "421 Service not available, closing control connection.")
            self.close_when_done()
            return
        return super().pre_process_command(line, cmd, arg)
    def handle_timeout(self):
        with open(idlelog, "a", encoding="ascii") as log:
            log.write("%d\n" % self.number)
        return super().handle_timeout()
    def ftp_FEAT(self, line):
        # The base lists UTF8 always; a host of the code page does not.
        self.hide_utf8 = not self.utf8_host
        try:
            return super().ftp_FEAT(line)
        finally:
            self.hide_utf8 = False
    def ftp_OPTS(self, line):
        if self.utf8_host and line.upper() == "UTF8 ON":
            self.respond("200 Always in UTF8 mode.")
            return
        return super().ftp_OPTS(line)
    def ftp_STOR(self, file, mode="w"):
        if in_use(file):
            self.respond(IN_USE)
            return
        if mode == "w" and host_mode().get("autoRename", False) and os.path.lexists(file):
            # A host that never overwrites (pure-ftpd -r): the upload is stored as NAME.1, NAME.2...
            n = 1
            while os.path.lexists("%s.%d" % (file, n)):
                n += 1
            file = "%s.%d" % (file, n)
        return super().ftp_STOR(file, mode)
    def ftp_RNFR(self, path):
        if not mode().get("renames", True):
            self.respond("550 Renaming not allowed.")
            return
        if in_use(path):
            self.respond(IN_USE)
            return
        return super().ftp_RNFR(path)
    def ftp_DELE(self, path):
        if not mode().get("deletes", True):
            self.respond("550 Deleting not allowed.")
            return
        if in_use(path):
            self.respond(IN_USE)
            return
        return super().ftp_DELE(path)
    def ftp_RNTO(self, path):
        m = mode()
        source = self._rnfr
        if source and in_use(path):
            self._rnfr = None
            self.respond(IN_USE)
            return
        refused = [p for p in m.get("refuseRenameFrom", "").split("|") if p]
        if source and any(os.path.basename(source).startswith(p) for p in refused):
            self._rnfr = None
            self.respond("550 Renaming not allowed.")
            return
        if source and not m.get("renameOntoExisting", True) and os.path.lexists(path):
            self._rnfr = None
            self.respond("550 Cannot create a file when that file already exists.")
            return
        return super().ftp_RNTO(path)
    def respond(self, resp, logfun=logging.debug):
        if getattr(self, "muted", False):
            return
        # A host that answers every command in several lines: a line of its own first.
        if mode().get("multiLine", False) and len(resp) > 3 and resp[3] == " ":
            resp = resp[:3] + "-Note of the host.\r\n" + resp
        return super().respond(resp, logfun)
    def ftp_SIZE(self, path):
        reply = mode().get("sizeReply")
        if reply:
            self.respond(reply)
            return
        return super().ftp_SIZE(path)
    def ftp_MDTM(self, path):
        if not mode().get("mdtm", True):
            self.respond("502 Command not implemented.")
            return
        return super().ftp_MDTM(path)
    # Commands and replies in GBK; on a host of UTF-8 in UTF-8, where bytes that are no UTF-8
    # name a file by those very bytes (as such a host keeps them). The login is read in GBK on
    # every host: the program sends it before it knows what the host takes.
    def decode(self, data):
        if self.utf8_host and data[:5].upper() not in (b"USER ", b"PASS "):
            return data.decode("utf-8", "surrogateescape")
        return data.decode("gbk", self.unicode_errors)
    def push(self, s):
        # The channel below FTPHandler sends bytes; FTPHandler itself would encode in UTF-8.
        if getattr(self, "hide_utf8", False):
            s = s.replace(" UTF8\r\n", "")
        if self.utf8_host:
            super(FTPHandler, self).push(s.encode("utf-8", "surrogateescape"))
        else:
            super(FTPHandler, self).push(s.encode("gbk", self.unicode_errors))
    # Every upload that completed, in the order they completed, one path a line.
    def on_file_received(self, file):
        with open(received, "a", encoding="utf-8") as log:
            log.write(file + "\n")
Handler.authorizer = authorizer
Handler.auth_failed_timeout = 0
Handler.permit_foreign_addresses = True
server = FTPServer(("127.0.0.1", 0), Handler)
# A line on the standard input lets a held transfer go on.
goOn = threading.Semaphore(0)
def watch():
    for _ in sys.stdin.buffer:
        goOn.release()
    os._exit(0)
threading.Thread(target=watch, daemon=True).start()
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)PY";

// The limit in milliseconds for every wait on a child process: the probe, the start, the first
// line, each write and the ending.
constexpr int startLimitMs = 60000;
} // namespace

QString FtpServerFixture::interpreter() {
    // Looked up once per test program and then kept. It stays empty when no candidate can import
    // pyftpdlib, and every fixture then records an error instead of starting a server.
    static const QString found = [] {
        // /usr/bin/python3 is tried before the python3 found on PATH.
        QStringList candidates{QStringLiteral("/usr/bin/python3")};
        const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!onPath.isEmpty()) candidates << onPath;
        for (const QString& python : candidates) {
            QProcess probe;
            probe.start(python, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
            // The first candidate that imports pyftpdlib and exits normally with 0 is chosen. A
            // probe that times out, crashes or exits non-zero moves on to the next.
            if (probe.waitForFinished(startLimitMs) && probe.exitStatus() == QProcess::NormalExit &&
                probe.exitCode() == 0)
                return python;
        }
        return QString();
    }();
    return found;
}

// Starts the server and waits for its port. On any failure error_ says why and running() stays
// false, which leaves the test to decide whether to skip.
FtpServerFixture::FtpServerFixture() {
    const QString python = interpreter();
    if (python.isEmpty()) {
        error_ = QStringLiteral("no python3 with pyftpdlib");
        return;
    }
    process_ = std::make_unique<QProcess>();
    // The server's error output goes to the test program's own stderr, so the standard output
    // carries only the port line and the "held" lines.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The arguments come in the order the script unpacks them: the root, the user, the read-only
    // user, the password, then the paths of the received log, the mode file, the command log, the
    // idle log and the connection log.
    process_->start(python, {QStringLiteral("-c"), QString::fromUtf8(serverScript), dir_.path(), user(),
                             readOnlyUser(), password(), receivedLog(), modeFile(), commandLog(), idleLog(),
                             connectionLog()});
    if (!process_->waitForStarted(startLimitMs)) {
        error_ = QStringLiteral("pyftpdlib did not start: ") + process_->errorString();
        return;
    }
    QByteArray line;
    // Reads until a whole first line has arrived or the process has ended. A wait that times out
    // also ends the loop, and the line is left as it is.
    while (!line.contains('\n') && process_->state() == QProcess::Running) {
        if (!process_->waitForReadyRead(startLimitMs)) break;
        line += process_->readAllStandardOutput();
    }
    // The first line is the port. A missing or partial line parses to 0 or less, marks the fixture
    // as failed, and keeps running() false.
    port_ = line.trimmed().toInt();
    if (port_ <= 0) error_ = QStringLiteral("pyftpdlib did not report its port");
    // What the server says from now on: a transfer held.
    QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, process_.get(), [this] {
        // Only whole lines are taken, and a partial one waits in the buffer for its end. Each
        // "held" counts one hold and runs the whenHeld callback. This slot runs only while the
        // test runs the event loop or waits on the process, so holds are counted only then.
        while (process_->canReadLine()) {
            if (process_->readLine().trimmed() != "held") continue;
            ++holds_;
            if (whenHeld_) whenHeld_();
        }
    });
}

FtpServerFixture::~FtpServerFixture() { stop(); }

bool FtpServerFixture::running() const {
    // Running needs a live child that reported a port. A fixture without a usable python has no
    // process and is never running.
    return process_ && process_->state() == QProcess::Running && port_ > 0;
}

QString FtpServerFixture::error() const { return error_; }

QString FtpServerFixture::host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

QString FtpServerFixture::root() const { return dir_.path(); }

QString FtpServerFixture::receivedLog() const { return logDir_.filePath(QStringLiteral("received.log")); }

QString FtpServerFixture::modeFile() const { return logDir_.filePath(QStringLiteral("mode.json")); }

QString FtpServerFixture::commandLog() const { return logDir_.filePath(QStringLiteral("commands.log")); }

QString FtpServerFixture::idleLog() const { return logDir_.filePath(QStringLiteral("idle.log")); }

QString FtpServerFixture::connectionLog() const { return logDir_.filePath(QStringLiteral("connections.log")); }

// The server appends one line when it accepts a control connection, before it decides whether to
// refuse it. The count therefore includes connections answered "too many connections" and closed.
int FtpServerFixture::connectionsMade() const {
    QFile log(connectionLog());
    if (!log.open(QIODevice::ReadOnly)) return 0;
    return int(log.readAll().count('\n'));
}

// Each line holds a connection's number, a blank, and the command line in hex, which keeps bytes
// in GBK or invalid UTF-8 exactly as they came. A password line is logged as "PASS ***". The empty
// piece after the last newline has no blank and is skipped.
QList<FtpServerFixture::Command> FtpServerFixture::commands() const {
    QList<Command> commands;
    QFile log(commandLog());
    if (!log.open(QIODevice::ReadOnly)) return commands;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank < 0) continue;
        commands.append({line.left(blank).toInt(), QByteArray::fromHex(line.mid(blank + 1))});
    }
    return commands;
}

// The server appends one line, with the connection's number, each time it closes a connection that
// stayed quiet past its idle time.
int FtpServerFixture::idleClosings() const {
    QFile log(idleLog());
    if (!log.open(QIODevice::ReadOnly)) return 0;
    return int(log.readAll().count('\n'));
}

// Each field of the Mode becomes one key of the JSON the server reads. The server rereads it for
// each new connection and transfer and for many commands, so a new mode reaches the next transfer.
// A connection's code page and idle time, however, are fixed when the connection is made.
void FtpServerFixture::setMode(const Mode& mode) {
    QJsonObject o;
    o.insert(QStringLiteral("rate"), mode.bytesPerSecond);
    // drop: once an upload has received this many bytes, the control connection closes without a
    // reply, and what arrived stays in the file.
    o.insert(QStringLiteral("drop"), mode.dropAfter);
    // refuse: from this many received bytes, the rest of the upload is read and thrown away and
    // its end is answered with refuseReply. A reply starting with 421 also ends the control
    // connection.
    o.insert(QStringLiteral("refuse"), mode.refuseAfter);
    o.insert(QStringLiteral("renameOntoExisting"), mode.renameOntoExisting);
    o.insert(QStringLiteral("refuseRenameFrom"), mode.refuseRenameFrom);
    o.insert(QStringLiteral("mdtm"), mode.mdtm);
    o.insert(QStringLiteral("refuseReply"), mode.refuseReply);
    // stall: past this many bytes, the server stops reading that transfer but keeps answering
    // everything else.
    o.insert(QStringLiteral("stall"), mode.stallAfter);
    o.insert(QStringLiteral("renames"), mode.renames);
    o.insert(QStringLiteral("deletes"), mode.deletes);
    o.insert(QStringLiteral("utf8"), mode.utf8);
    // idle: seconds, above 0, after which a quiet control connection is closed and logged. The
    // timer starts anew with each command.
    o.insert(QStringLiteral("idle"), mode.idleSeconds);
    o.insert(QStringLiteral("inUse"), mode.inUse);
    // quota: the sizes of the other files under the root are taken from it to give the room an
    // upload has; going past the room is refused like refuse.
    o.insert(QStringLiteral("quota"), mode.quota);
    // hold: once this many bytes have moved in a transfer, the whole server blocks and prints
    // "held" until release() sends a line.
    o.insert(QStringLiteral("hold"), mode.holdAfter);
    // maxConnections: while this many connections are live, or live plus lingering under
    // countClosedFor, a new one is answered with tooManyReply and closed. Each refusal uses up one
    // count of every lingering closed connection.
    o.insert(QStringLiteral("maxConnections"), mode.maxConnections);
    o.insert(QStringLiteral("tooManyReply"), mode.tooManyReply);
    // closeAfter: a download sends no more past this many bytes and closes once the program has
    // read what was sent, while an upload closes down in the middle. Both answer closeReply on the
    // control connection.
    o.insert(QStringLiteral("closeAfter"), mode.closeAfter);
    // closeOn and holdOn take entries separated by "|", each a verb alone or a verb and its
    // argument. "RNTO|CWD /a" matches every RNTO but only the CWD of /a.
    o.insert(QStringLiteral("closeOn"), mode.closeOn);
    o.insert(QStringLiteral("holdOn"), mode.holdOn);
    o.insert(QStringLiteral("closeReply"), mode.closeReply);
    o.insert(QStringLiteral("countClosedFor"), mode.countClosedFor);
    // keepsHalf: when an upload's data connection closes, the file is cut to half of what was
    // written, and the end is still answered as complete.
    o.insert(QStringLiteral("keepsHalf"), mode.keepsHalf);
    o.insert(QStringLiteral("sizeReply"), mode.sizeReply);
    o.insert(QStringLiteral("closeSilently"), mode.closeSilently);
    o.insert(QStringLiteral("multiLine"), mode.multiLine);
    // closeAt and cutAt pick the n-th match since this mode was set, and 0 means every match. With
    // cutAt 2 the first matching transfer goes through and only the second is cut.
    o.insert(QStringLiteral("closeAt"), mode.closeAt);
    o.insert(QStringLiteral("closeAfterDoing"), mode.closeAfterDoing);
    // cutOnly: name patterns, separated by "|" and matched case-sensitively, that the byte-count
    // cuts (drop, refuse, stall, closeAfter) are limited to.
    o.insert(QStringLiteral("cutOnly"), mode.cutOnly);
    o.insert(QStringLiteral("cutAt"), mode.cutAt);
    // autoRename: a store onto an existing name goes to the first free NAME.1, NAME.2 and so on
    // instead.
    o.insert(QStringLiteral("autoRename"), mode.autoRename);
    // Counted misbehaviours count anew from each mode set.
    o.insert(QStringLiteral("serial"), ++modes_);
    // Written aside and moved in, so that the server never reads half a file.
    QSaveFile file(modeFile());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(o).toJson());
        file.commit();
    }
}

QStringList FtpServerFixture::receivedFiles() const {
    QFile log(receivedLog());
    QStringList files;
    if (!log.open(QIODevice::ReadOnly)) return files;
    // The log holds the server's local paths, and both the canonical and the cleaned form of the
    // root are cut from them. With the root /r, the line /r/site/a.htm gives /site/a.htm, and the
    // leading slash is kept.
    const QStringList roots = {QDir(dir_.path()).canonicalPath(), QDir::cleanPath(dir_.path())};
    for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString path = QDir::cleanPath(line);
        for (const QString& root : roots)
            if (path.startsWith(root + QLatin1Char('/'))) {
                path = path.mid(root.size());
                break;
            }
        // A path under neither form of the root is kept as it stands.
        files << path;
    }
    return files;
}

QString FtpServerFixture::localPath(const QString& serverPath) const {
    // The leading slash is dropped so the path is taken relative to the root: "/site/a.htm"
    // becomes the root's site/a.htm.
    return QDir(dir_.path()).filePath(serverPath.mid(serverPath.startsWith(QLatin1Char('/')) ? 1 : 0));
}

void FtpServerFixture::whenHeld(std::function<void()> act) { whenHeld_ = std::move(act); }

// Each call sends one line, which frees one held wait in the server. Calls beyond the holds
// counted so far do nothing, so a release before the "held" line has been read is lost.
void FtpServerFixture::release() {
    if (!process_ || releases_ >= holds_) return;
    ++releases_;
    process_->write("go\n");
    // The write is flushed to the pipe at once, since a test may next block without running the
    // event loop.
    process_->waitForBytesWritten(startLimitMs);
}

// SIGSTOP freezes the whole server: its sockets stay open, but nothing is read or answered until
// resume().
void FtpServerFixture::pause() {
    if (!running() || paused_) return;
    ::kill(pid_t(process_->processId()), SIGSTOP);
    paused_ = true;
}

void FtpServerFixture::resume() {
    if (!process_ || !paused_) return;
    ::kill(pid_t(process_->processId()), SIGCONT);
    paused_ = false;
}

void FtpServerFixture::stop() {
    if (!process_) return;
    // A stopped process cannot act on closed input or SIGTERM until it is continued, so it is
    // resumed first.
    resume();
    if (process_->state() != QProcess::NotRunning) {
        // Closing the server's standard input ends its input watcher, which exits the process.
        // terminate() follows, and kill() if it has still not ended within the limit.
        process_->closeWriteChannel();
        process_->terminate();
        if (!process_->waitForFinished(startLimitMs)) {
            process_->kill();
            process_->waitForFinished(startLimitMs);
        }
    }
    // With the process gone, running() is false, and release(), pause(), resume() and stop()
    // return at once.
    process_.reset();
}
