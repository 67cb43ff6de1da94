#pragma once
#include <QString>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QProcess;

// A real FTP server (pyftpdlib) on a free loopback port, serving a temporary folder, for as
// long as the object lives. Names on the wire are GBK, as on the hosts the program talks to, and
// its FEAT reply does not list UTF8; a host of UTF-8 can be asked for (Mode::utf8).
// Accounts: user() with every right, readOnlyUser() that may list and download only; both
// with password().
class FtpServerFixture {
public:
    FtpServerFixture();
    ~FtpServerFixture();
    FtpServerFixture(const FtpServerFixture&) = delete;
    FtpServerFixture& operator=(const FtpServerFixture&) = delete;

    bool running() const;
    QString error() const; // why the server did not start
    int port() const { return port_; }
    QString host() const;  // "127.0.0.1:port"
    QString root() const;  // the served folder on disk
    QString localPath(const QString& serverPath) const; // the file behind "/a/b.bin"
    // The server paths ("/a/b.bin") of the uploads completed so far, in the order they completed.
    QStringList receivedFiles() const;

    static QString user() { return QStringLiteral("hemu"); }
    static QString readOnlyUser() { return QStringLiteral("reader"); }
    static QString password() { return QStringLiteral("s3cret-口令"); }

    // How the server misbehaves from now on (the default: it does not). A mode holds for the
    // transfers and renames that begin after it is set.
    struct Mode {
        int bytesPerSecond = 0;          // every transfer at most this fast (0: as fast as it goes)
        qint64 dropAfter = 0;            // an upload past this many bytes: the connection breaks,
                                         // what arrived stays in the file
        qint64 refuseAfter = 0;          // an upload past this many bytes: the rest is dropped
                                         // and its end answered with refuseReply, what arrived
                                         // stays
        bool renameOntoExisting = true;  // false: a rename onto an existing name is refused, as
                                         // some servers do
        QString refuseRenameFrom = {};   // a rename of a file whose name begins so is refused
                                         // (several beginnings apart by "|")
        bool mdtm = true;                // false: MDTM is not implemented ("502")
        QString refuseReply = {};        // the end of a refused upload (empty: "552 ..."); a
                                         // reply of "421" closes the control connection too
        qint64 stallAfter = 0;           // an upload past this many bytes: no more of it is read
                                         // (the server still answers everything else)
        bool renames = true;             // false: every RNFR is refused ("550")
        bool deletes = true;             // false: every DELE is refused ("550")
        // For connections made from now on:
        bool utf8 = false;               // FEAT lists UTF8, OPTS UTF8 ON is answered 200, names
                                         // are read and replies sent in UTF-8 (a name in other
                                         // bytes is kept under those bytes); the login is read
                                         // in GBK
        double idleSeconds = 0;          // a connection that sends nothing this long gets
                                         // "421 Control connection timed out." and is closed
        QString inUse = {};              // names of files (several apart by "|") that cannot be
                                         // written, renamed or deleted: "550 The process cannot
                                         // access the file because it is being used by another
                                         // process."
        qint64 quota = 0;                // the bytes all files together may take: an upload past
                                         // it is refused as refuseAfter is (a file the upload
                                         // replaces does not count)
        qint64 holdAfter = 0;            // a transfer (either way) past this many bytes stops
                                         // there, and with it the whole server, until release()
        int maxConnections = 0;          // a connection made while this many are open (another
                                         // program's too) is answered "421 Too many
                                         // connections. Service temporarily unavailable." and
                                         // closed at once (0: no limit)
        QString tooManyReply = {};       // that answer in place of the one above (it may be of
                                         // several lines, "421-...\r\n421 ...")
        qint64 closeAfter = 0;           // a transfer (either way) past this many bytes: the host
                                         // sends closeReply on the control connection and ends
                                         // both connections at once (a download: once the
                                         // program has read all that was sent)
        QString closeOn = {};            // commands ("RNTO", "QUIT"; several apart by "|") the
                                         // host answers with closeReply, ending the connection;
                                         // one with its argument ("CWD /shop/link") only so
        QString holdOn = {};             // commands (apart by "|", as closeOn) before whose
                                         // answer the whole server stops, as with holdAfter,
                                         // until release()
        QString closeReply = {};         // the reply of closeAfter and closeOn (empty: "421
                                         // Service not available, closing control connection.")
        int countClosedFor = 0;          // with maxConnections: a control connection that has
                                         // closed is still counted until this many connections
                                         // have been refused for it (a host that counts a closed
                                         // session off a while later); below 0: for as long as
                                         // the mode holds
        bool keepsHalf = false;          // an upload is answered 226 but only the first half of
                                         // its bytes stays in the file
        QString sizeReply = {};          // SIZE is answered with this (empty: the file's size)
        bool closeSilently = false;      // closeOn ends the connection without any reply
        bool multiLine = false;          // every reply comes in two lines: "NNN-" and a note
                                         // of the host's first, then the reply
        int closeAt = 0;                 // closeOn ends the connection only at the command it
                                         // matches this many times since the mode was set (1:
                                         // the first; 0: at every one)
        bool closeAfterDoing = false;    // closeOn carries the command out first: its reply is
                                         // lost with the connection (closeReply or nothing then)
        QString cutOnly = {};            // dropAfter, closeAfter, refuseAfter and stallAfter apply
                                         // only to transfers of files of these names (apart by
                                         // "|"; a name without folder, or a pattern of the shell's
                                         // kind, "[0-9]*.dat"); empty: of every file
        int cutAt = 0;                   // with cutOnly or alone: they apply only to the transfer
                                         // they would apply to this many times since the mode was
                                         // set (1: the first; 0: to every one)
        bool autoRename = false;         // an upload onto an existing name is stored under the
                                         // name followed by ".1" (".2", ... where that is taken),
                                         // as pure-ftpd -r does
    };
    void setMode(const Mode& mode);

    // With Mode::holdAfter: `act` runs, on the thread of the program's event loop, each time the
    // server holds a transfer (the program, waiting for the transfer, takes the server's word in
    // its event processing; a program that waits without any never hears of it). release() lets
    // the held transfer go on.
    void whenHeld(std::function<void()> act);
    void release();
    int holds() const { return holds_; }

    // Every command line the server got, as its bytes came (without the line end; a password
    // reads "PASS ***"), with the number of its connection (1 for the first), in order.
    struct Command {
        int connection;
        QByteArray line;
    };
    QList<Command> commands() const;
    // How many connections the server has closed for sending nothing for the idle time.
    int idleClosings() const;
    // How many control connections the server has taken so far (refused ones too).
    int connectionsMade() const;

    // The server stops answering (its process is stopped) and answers again.
    void pause();
    void resume();
    void stop();

    // The python interpreter that has pyftpdlib (empty when none has).
    static QString interpreter();

private:
    QString receivedLog() const;
    QString modeFile() const;
    QString commandLog() const;
    QString idleLog() const;
    QString connectionLog() const;

    QTemporaryDir dir_;
    QTemporaryDir logDir_; // outside the served folder
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    bool paused_ = false;
    QString error_;
    std::function<void()> whenHeld_;
    int holds_ = 0;
    int releases_ = 0;
    int modes_ = 0; // the modes set so far
};
