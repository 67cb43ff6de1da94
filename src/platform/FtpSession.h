#pragma once
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

// One FTP session to one host (the program's stand-in for the system's FTP functions), on
// libcurl. The session keeps the current folder itself and sends every command with an
// absolute path; connect() logs in for real; every operation returns success and keeps the
// server's last reply for lastResponse(). A failed operation leaves an error code of the
// system's FTP functions in lastError(): ExtendedError when the server refused (also with a
// "421" that closes the connection: too many connections, a host closing down), Timeout only when
// no reply came within the time-out.
//
// Names and paths go to the server as bytes of the ANSI code page (GBK), and its replies are read
// so, unless the host lists UTF8 among its features (FEAT, asked at the login): then every
// connection of the session has UTF-8 switched on (OPTS UTF8 ON) before any name goes out on it,
// names go in UTF-8 and replies and the login folder are read as UTF-8. The account's name and
// password, sent before the host has said what it takes, stay in the code page. A path that holds
// a line break or a NUL is refused before anything is sent (it would end the command early).
//
// A host that has closed the connection kept since the last operation (an idle host, usually with
// a "421" line first) has the operation tried once more on a new connection; it did nothing of it.
//
// Called on the thread of the application's event loop, every operation (the login, a change of
// folder, a transfer, a rename) runs on a thread of its own while the windows go on repainting,
// with the user's input and the timers held until it has ended (WaitScope::runAside). A session
// does one operation at a time: one asked for from inside the wait of another fails at once.
class FtpSession {
public:
    enum class Mode { Passive, Active };
    enum class TransferType { Ascii, Binary };

    // Error codes as the system's FTP functions report them.
    enum Error {
        NoError = 0,
        FileNotFound = 2,          // a local file that cannot be read
        InvalidHandle = 6,         // no connection
        WriteFault = 29,           // a local file that cannot be written
        InvalidParameter = 87,     // a path with a line break, an unusable host
        Timeout = 12002,           // the server stopped answering
        ExtendedError = 12003,     // the server answered with an error: see lastResponse()
        InternalError = 12004,
        NameNotResolved = 12007,
        LoginFailure = 12015,
        CannotConnect = 12029,
        ConnectionAborted = 12030,
        // Not a code of the system's functions: the host took an upload (226) but holds another
        // number of bytes than were sent (see heldBytes()).
        IncompleteUpload = 12160,
        // Not a code of the system's functions either: files earlier uploads left under each of
        // the temporary names are there and the host would not delete them, so nothing was sent
        // (see uploadNotes().temporaryInTheWay; the last reply is the host's refusal to delete).
        TemporaryInTheWay = 12161,
    };

    struct Timeouts {
        std::chrono::seconds connect{15};  // TCP connection and login
        std::chrono::seconds response{60}; // any one reply of the server, and a stalled transfer
    };
    // The time-outs of sessions created from now on (tests shorten them).
    static Timeouts defaultTimeouts();
    static void setDefaultTimeouts(const Timeouts& timeouts);

    FtpSession();
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Connects to `host` ("name" or "name:port"; port 21 when none) and logs in. Passive mode
    // unless Active is asked for. Fails when a connection is already open.
    bool connect(const QString& host, const QString& user, const QString& password,
                 Mode mode = Mode::Passive);
    bool connected() const;
    // Says goodbye to the server and closes the connection. The session stays usable for a
    // new connect().
    void disconnect();

    // Makes a folder the current folder, after the server confirmed it exists.
    bool setDirectory(const QString& path);
    // Creates a folder. When the server refuses, the session checks whether the folder is
    // there: an existing folder counts as success, with the server's refusal kept as the last
    // reply (so a caller can tell "made" from "was there"); otherwise the error is that of the failed
    // change of directory into it (a missing parent folder answers 550 there). When the parent
    // folder is there, the server's refusal of the folder stays the last reply.
    bool createDirectory(const QString& path);
    // Whether a file is there, asked as its modification time: Absent only when the server
    // answered 550, Unknown when it could not tell (no such command, no connection).
    enum class Presence { Present, Absent, Unknown };
    Presence filePresence(const QString& path);
    bool rename(const QString& from, const QString& to);
    // Downloads into a temporary file next to `local` that replaces `local` only when the
    // transfer is complete; a failed download leaves `local` as it was.
    bool getFile(const QString& remote, const QString& local, TransferType type);
    // Uploads into a temporary file in the same folder (UploadPrefix before the name, so that the
    // extension stays and a page is never served as text) that is renamed over `remote` only when
    // it is complete: the host answered the transfer with 226 and, asked SIZE in binary mode, names
    // the bytes sent (a host that does not know SIZE, 500 or 502, is taken at its 226). A text
    // upload goes with a CR before each LF, and the host stores each line end of its own in one
    // byte or in two: it holds from the file's size to that size and one byte for each LF. A host
    // that holds another count fails the upload (IncompleteUpload): its temporary file is deleted
    // and the earlier file stays.
    //
    // A file left under the temporary name by an earlier upload is deleted first (a host that
    // stores a clashing upload under another name would keep it there, and its size could pass
    // for the new one's); one the host will not delete stays (listed) and the upload takes the
    // next temporary name ("~upload2.NAME", ...). When each of the TemporaryNames names holds
    // such a file, the upload fails before anything is sent (TemporaryInTheWay).
    //
    // A server that refuses a rename onto an existing name has the earlier file renamed aside
    // (AsidePrefix before its name, or "~replaced2." ... where an earlier upload left a file under
    // it: that file goes once the new one is in place), the new one renamed in and the aside copy
    // deleted; when the new one cannot be renamed in, the earlier file is renamed back. A connection cut during these
    // renames (no reply, a "421") is followed by a look at the host on a new connection: the new
    // file is in place when the name holds its size and the temporary file is gone (the rename was
    // done, its reply lost); else the new copy is put in place when the host holds it whole; else
    // the earlier file is put back under the name.
    //
    // When no rename puts the file under its final name (the server renames nothing, or a file
    // left aside before is in the way), the whole temporary copy has shown that the host can hold
    // the file: it is deleted to make room, the file under the name is deleted (a host that stores
    // a clashing upload under another name would keep the new file beside it), and the file goes
    // straight onto `remote`. Cut (the connection breaks, a "421", a "426", no answer), that
    // transfer is tried once more on a new connection, after the cut file is deleted. Where the
    // name could not be emptied, a file the host keeps beside it ("NAME.1") fails the upload (the
    // name holds the earlier file; the new one is listed), and where that name is taken before,
    // nothing is sent. When it still fails the name holds a cut file (NameHolds::Cut) or none
    // (NameHolds::Deleted), unless the name held nothing before the upload: a cut file is then
    // deleted; where the host did not answer the question of the size, what it holds is not
    // known (NameHolds::Unknown). A file an earlier upload left aside is deleted only once
    // the new file is whole under the name.
    //
    // A failed upload deletes its temporary file (after a time-out or a "421", on a new
    // connection); its error and last reply are those of the step that failed, and uploadNotes()
    // says what the name holds where the failure changed it. Files that stay on the host (one the
    // host would not delete, a copy the name does not hold) are listed by takeLeftFiles().
    bool putFile(const QString& remote, const QString& local, TransferType type);
    // What the host held of the last upload that failed with IncompleteUpload, and what it should
    // have held: from `least` to `most` bytes (the same for a binary upload).
    struct HeldBytes {
        qint64 held = 0;
        qint64 least = 0;
        qint64 most = 0;
    };
    // What the name of a failed upload holds on the host afterwards.
    enum class NameHolds {
        AsBefore,     // what it held before the upload (the earlier file, or nothing)
        EarlierBack,  // the earlier file, kept or put back after a cut during the renames
        Nothing,      // no file: the earlier one lies aside and would not go back (listed)
        Cut,          // a cut file: the straight upload emptied it and did not end whole
        Deleted,      // no file: the straight upload deleted the earlier one and sent nothing
        Unknown,      // not known: the host could not be asked after a cut
    };
    // What the last putFile() left beside its result.
    struct UploadNotes {
        QString path;                     // the upload's name on the host (absolute)
        NameHolds name = NameHolds::AsBefore;
        HeldBytes held;                   // with IncompleteUpload
        // The host refused the temporary file for lack of room (452 or 552) while the earlier file
        // under the name was there: the host has to hold both for a moment.
        bool lackedRoomBesideEarlier = false;
        QString temporaryInTheWay;        // with TemporaryInTheWay: the first of them (absolute)
        // Every temporary name of the file holds a file the host would not delete (this upload's
        // own among them): the next upload of the file stops before it sends anything.
        bool noTemporaryNameLeft = false;
        // The host refused the upload for lack of room (452 or 552) and keeps this upload's own
        // temporary copy: the next upload of the file needs more room still.
        bool ownCopyTakesRoom = false;
    };
    UploadNotes uploadNotes() const;
    // Two of those notes on their own.
    bool uploadLackedRoomBesideEarlier() const;
    HeldBytes heldBytes() const;
    static constexpr const char* UploadPrefix = "~upload.";
    static constexpr const char* AsidePrefix = "~replaced.";
    // How many temporary names an upload tries: UploadPrefix, then "~upload2." to "~upload5.".
    static constexpr int TemporaryNames = 5;

    // A file that uploads of this session left on the host, and what it holds.
    struct LeftFile {
        enum class Holds {
            NewFile,      // the whole new file
            PartOfNew,    // part of the new file (an upload that failed)
            EarlierFile,  // the file that was under the name before the upload
            FromBefore,   // a file an earlier upload left aside
        };
        QString path; // absolute
        Holds holds = Holds::NewFile;
        // No copy of it is under the upload's name (the name holds another file, a cut one or
        // none): it is to be kept, not deleted. Otherwise the session tried to delete it and the
        // host would not.
        bool onlyCopy = false;
        bool operator==(const LeftFile&) const = default;
    };
    // The files uploads of this session left on the host, in the order they were left; handed
    // over once.
    QList<LeftFile> takeLeftFiles();

    // Whether names go to this host in UTF-8 (it lists UTF8 among its features).
    bool namesInUtf8() const;

    // The current folder, absolute ("/" after the login unless the server names another).
    QString currentDirectory() const;
    // `path` resolved against the current folder: absolute, without "." and "..".
    QString absolutePath(const QString& path) const;

    int lastError() const;
    // Why the local file of the last failed transfer could not be written or read (lastError
    // WriteFault or FileNotFound), in the user's words as the system gave it ("磁盘空间不足");
    // empty when the system gave no reason.
    QString localFileProblem() const;
    // The server's last reply (all its lines) to a command other than the goodbye.
    QString lastResponse() const;
    // The three-digit code of that reply (0 when none) and the command it answered ("CWD").
    int lastReplyCode() const;
    QString lastCommand() const;

private:
    struct State;
    std::unique_ptr<State> d;
};
