#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QProcess;

// A real FTP server (pyftpdlib) on a free loopback port, serving a temporary folder, for as
// long as the object lives. Names on the wire are GBK, as on the hosts the program talks to.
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
        QString refuseReply = {};        // the end of a refused upload (empty: "552 ...")
        qint64 stallAfter = 0;           // an upload past this many bytes: no more of it is read
                                         // (the server still answers everything else)
        bool renames = true;             // false: every RNFR is refused ("550")
        bool deletes = true;             // false: every DELE is refused ("550")
    };
    void setMode(const Mode& mode);

    // The server stops answering (its process is stopped) and answers again.
    void pause();
    void resume();
    void stop();

    // The python interpreter that has pyftpdlib (empty when none has).
    static QString interpreter();

private:
    QString receivedLog() const;
    QString modeFile() const;

    QTemporaryDir dir_;
    QTemporaryDir logDir_; // outside the served folder
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
    bool paused_ = false;
    QString error_;
};
