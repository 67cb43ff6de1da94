#pragma once
#include "content/MessageLog.h"
#include "content/PeerInfo.h"
#include "content/PeerMessage.h"
#include "core/net/ServerRequest.h"

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PeerSocket;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class QTimer;

// 消息: short messages between the logged-in enterprise and other enterprises of the service,
// over direct TCP links or, when no link is up, through the server. One pane per socket shows
// the messages of its counterpart, newest first; every message is logged in table XIXI.
//
// Sockets (TcpPeer, indexed like Peers and the panes): 0 the outgoing connection to the
// target the caller chose (SelQiyeId), 1 the listener, 2 on the accepted connections.
class frmPeer : public QWidget {
    Q_OBJECT
public:
    // The port the window listens on, and the port of every enterprise it connects to. Program
    // values: tests point them elsewhere.
    static inline quint16 ListenPort = 8088;
    static inline quint16 RemotePort = 8088;
    // At most this many accepted links at once; further requests are closed at once.
    static constexpr int MaxAcceptedLinks = 32;
    // Follows the name of a sender whose claimed identity the server does not confirm.
    static inline const QString Unverified = QStringLiteral("（未验证）");
    // The last line of a message to such a sender that had to go through the server: the server
    // would hand it to the enterprise the sender only claims to be, so it is not sent.
    static inline const QString NotRelayed = QStringLiteral("（未发送：对方身份未验证，不能由服务器中转）");
    // The last line of a message the server did not take for relaying (its page failed or gave no
    // answer of its own), then the reason: the message is not sent, and its text stays in the box.
    static inline const QString RelayFailed = QStringLiteral("（未发送：服务器中转失败，%1）");
    // What the pane and the log say of a link that ended because its peer sent more than the
    // window holds for one link while its messages waited.
    static inline const QString CutOff = QStringLiteral("（对方送来的消息过多，连接已断开）");

    // Looks up the addresses of a host name without blocking and calls `answer` with them (none
    // when the lookup fails), from the event loop, while `context` lives. The program's lookup
    // asks the system's resolver; tests put one of their own in.
    using HostLookup = std::function<void(const QString& host, QObject* context,
                                          std::function<void(const QList<QHostAddress>&)> answer)>;
    static HostLookup LookupHost;

    explicit frmPeer(QWidget* parent = nullptr);
    ~frmPeer() override;

    // What "AutoPeer" 1 does when the settings are applied: loads the window (nothing more when
    // it is loaded) and switches its relayed-message fetch on.
    static void LoadWithFetch();
    // Makes the main window's settings step use LoadWithFetch.
    static void AttachToMainWindow();

    // Asks the active server for the address and online flag of SelQiyeId: `row` takes the last
    // reply row read whole, which the activation makes row 0 (a reply without rows leaves it
    // empty). False when the request or a read fails, or the reply has no table.
    bool FetchPeerAddress(std::optional<PeerInfo>& row);
    // Rebuilds the chooser from Peers.
    void RefreshPeerList();
    // Opens the message log (done by the load).
    bool OpenMessageLog();
    // Hands a message for the counterpart of row `index` to the server.
    // `failure` (when given) receives why, in the user's words, when it gives false.
    bool RelayMessage(int index, const QString& text, QString* failure = nullptr);
    // Fetches the messages the server keeps for the enterprise into pane 0 and the log.
    bool FetchRelayedMessages();
    // Brings the window back when hidden and makes it the active window.
    void ShowWindow();

    // The index of a chooser entry's element (the number at the start of its key).
    int entryIndex(int entry) const;
    // The picture key ("LK" or "NL") of a chooser entry.
    QString entryPicture(int entry) const;

    QWidget* Picture2 = nullptr;
    QList<QPlainTextEdit*> txtReceive;
    QPlainTextEdit* txtSend = nullptr;
    QWidget* Picture1 = nullptr;
    QComboBox* ImageCombo1 = nullptr;
    QPushButton* command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QHash<QString, QIcon> ImageList1;
    QList<PeerSocket*> TcpPeer;
    // The connection watchdog (1000 ms) and the relayed-message fetch (5000 ms).
    QTimer* Timer1 = nullptr;
    QTimer* Timer3 = nullptr;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Asks the active server for the name, address ("ipurl") and online flag of enterprise
    // `id`; `onRow` reads each reply row (three cells) as it comes. False when the request or
    // a read fails, or the reply has no table.
    bool QueryPeerAddress(qint64 id, const RowReader& onRow);

    void Form_Load();
    void Form_Activate();
    void Timer1_Timer();
    void Timer3_Timer();
    void TcpPeer_ConnectionRequest();
    void TcpPeer_DataArrival(int index);
    void TcpPeer_Error(int index);
    void TcpPeer_Closed(int index);
    void TcpPeer_Overrun(int index);
    // Tells that link `link` of element i ended for sending too much: a pane entry in pane i and
    // a log row say so under the link's sender (senderOf), whatever the element or the chooser
    // holds by then; the element is closed while it still holds that link.
    void cutOff(int index, quint64 link);
    void command1_Click();
    void Command2_Click();
    void ImageCombo1_LostFocus();
    void Form_Unload();
    // The unload's work: what arrived is handled, the timers stop, every link is told "UNLINK"
    // and closed.
    void unloadNow();
    // Handles, without a server request, every read that arrived and is not handled yet: the
    // arrivals parked for a lookup (their senders unverified), what queued behind them, and
    // the socket events still held.
    void takeWhatArrived();

    // While one lives, a handler of the window is under way that may wait (a server request, a
    // box), during which other events run. The window's unload and its deletion asked for
    // meanwhile wait until the last has ended: nothing of the window goes from under a handler.
    class Busy {
    public:
        explicit Busy(frmPeer* window);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        // Only a delete outside the event loop (the program's end) can take the window meanwhile.
        QPointer<frmPeer> window_;
    };
    // Runs what waited for the handlers: the unload, then the deletion.
    void afterHandlers();

    // Where a read (or another event of a link) came from: the link of its element (PeerSocket::
    // Link), with the other side's address, and for element 0 the choice of counterpart it came
    // under (choice0_).
    struct Origin {
        quint64 link = 0;
        quint64 choice = 0;
        QHostAddress remote;
    };
    Origin originOf(int index) const;
    // Whether what came from `from` on element `index` still concerns the element as it is: the
    // same link (or, for what came after the window ended one, still none), and on element 0
    // the same choice of counterpart.
    bool current(int index, const Origin& from) const;

    // The steps of a read once its sender is checked (Parked: the check waits for a host name).
    void arrival(int index, const QString& text, const Origin& from);
    void received(int index, const PeerMessage& message, bool confirmed, const Origin& from);
    void lookedUp(int index, quint64 ticket);
    // Runs the next step that waited behind the arrival of element `index` once its check is
    // in, and posts the one after it: one step per turn of the event loop.
    void nextBehind(int index, quint64 ticket);
    // Queues `step` (an event of element `index`'s link) behind the arrival that waits on the
    // element, if one does; it runs only while the element still holds that link.
    bool queuedBehind(int index, std::function<void()> step);

    PeerSocket* newElement(int index);
    QPlainTextEdit* newPane(int index);
    void bringToFront(int index);
    void putEntry(int index, const QString& entry);
    void setSelectedPicture(const QString& picture);
    // Starts connecting element 0 to row 0's address; a failure to start is passed over.
    void connectElement0();
    // Ends element 0's link or attempt when row 0 names another enterprise than the one it
    // goes to (the target changed): "UNLINK" when connected, then closed.
    void leaveEarlierTarget();
    // Ends an element's link: "UNLINK" when connected, then closed.
    static void unlinkAndClose(PeerSocket* element);
    // What the check of this claim gave earlier on the link, if it was made.
    std::optional<bool> knownCheck(quint64 link, qint64 claimedId) const;
    // Forgets the checks of the links no element holds any more, once nothing waits that came on
    // one of them.
    void forgetEndedLinks();
    // Whether one of the server's "ipurl" values is `remote`; nothing while a host name among
    // them has not been looked up yet.
    std::optional<bool> addressMatches(const QStringList& ipurls, const QHostAddress& remote) const;
    // The name row i goes by where its messages are shown: the claimed name, marked while the
    // claim is not confirmed.
    QString shownName(int index) const;
    // Who sent on a link: the id (0 when not confirmed) and the name as it is shown and logged.
    struct Sender {
        qint64 id = 0;
        QString name;
    };
    // The sender of link `link` of element i: the last sender a read on the link named (or, for
    // element 0 before any read, the enterprise it was set to connect to); nothing having come on
    // it, the element's row while it still holds the link, else nobody known (marked).
    Sender senderOf(int index, quint64 link) const;
    void watchActivation();

    // A pane entry; `note` (the relay line, or why the message was not sent) is its last line.
    static QString PaneEntry(const QString& direction, const QString& name, const QString& time,
                             const QString& text, const QString& note = {});

    QStackedLayout* panes_ = nullptr;
    MessageLog log_;
    int Port = 0;
    int nextIndex_ = 2;
    int ticks_ = 0;
    // The outcome of every check of a claimed sender, per link (PeerSocket::Link): claimed id ->
    // confirmed. A claim is looked up once per link, also when the check failed.
    QHash<quint64, QHash<qint64, bool>> checks_;
    // The elements whose row holds a claim the server did not confirm.
    QSet<int> unconfirmed_;
    // The sender of each link (PeerSocket::Link), kept as long as its checks, and as long as the
    // end of a link cut for sending too much waits to be told.
    QHash<quint64, Sender> senders_;
    QSet<quint64> cutsWaiting_;
    // The addresses of the host names met in "ipurl", each looked up once.
    QHash<QString, QList<QHostAddress>> hostAddresses_;
    // An arrival whose sender check waits for the lookup of a host name, per element, with
    // what came on the element after it (reads, the close, an error), handled in order once
    // the answer is in: one step per turn of the event loop, the entry staying until the last
    // has run, so that what comes meanwhile still queues behind.
    struct Step {
        std::function<void()> run;
        qint64 bytes = 0; // of a read, as kept
    };
    struct Parked {
        quint64 ticket = 0;
        PeerMessage message;
        Origin from;
        QStringList ipurls;
        QList<Step> behind;
        qint64 heldBytes = 0; // of the reads behind it, as kept
        bool cut = false;     // the link ended for sending too much meanwhile
        bool handled = false; // the arrival itself is handled; the steps behind it run
    };
    QHash<int, Parked> parked_;
    quint64 tickets_ = 0;
    // The enterprise id element 0 was last set to connect to (row 0's as it was then); 0 = none.
    qint64 linkTargetId_ = 0;
    // Counts the choices of element 0's counterpart: each time the activation makes row 0 the
    // enterprise the caller asked for. A read on element 0 from before the last choice (one that
    // waited behind a lookup) is shown and logged under its sender and leaves row 0 as chosen.
    quint64 choice0_ = 0;
    bool unloaded_ = false;
    // The window is being unloaded: no server request starts, no box is shown, nothing shows
    // the window again.
    bool closing_ = false;
    bool activationWatched_ = false;
    // Handlers under way (Busy), and what waits for them to end.
    int busy_ = 0;
    bool unloadWaiting_ = false;
    bool deleteWaiting_ = false;   // the window's own deletion
    bool frameDeleteWaiting_ = false; // the deletion of its frame, which takes the window along
};
