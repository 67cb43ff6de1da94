#include "content/frmPeer.h"

#include "core/AppState.h"
#include "core/MDIFrmMAIN.h"
#include "core/WindowRegistry.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RequestError.h"
#include "core/net/ServerRequest.h"
#include "core/net/SendCheck.h"
#include "platform/Dialogs.h"
#include "platform/HeldEvents.h"
#include "platform/PeerSocket.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {
constexpr int KeyRole = Qt::UserRole;
constexpr int PictureRole = Qt::UserRole + 1;
const QString Linked = QStringLiteral("LK");
const QString NotLinked = QStringLiteral("NL");
const QString CrLf = QStringLiteral("\r\n");

// A round mark: green for a link that is up, grey for one that is not.
QIcon linkPicture(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(pixmap);
}

// Texts are kept with CR LF line breaks; the text boxes show plain line feeds.
QString shown(QString text) { return text.replace(CrLf, QStringLiteral("\n")); }
QString kept(QString text) {
    text.replace(CrLf, QStringLiteral("\n"));
    return text.replace(QLatin1Char('\n'), CrLf);
}

// The present moment as the panes and the log write it.
QString now() { return QDateTime::currentDateTime().toString(MessageLog::TimeFormat); }

// A server's date and time ("2024-05-03 14:05:06", "2024/5/3 14:05", "2024-5-3", ...).
std::optional<QDateTime> serverTime(const QString& cell) {
    const QString text = CellValue::TrimBlanks(cell).replace(QLatin1Char('/'), QLatin1Char('-'));
    static const QStringList forms = {
        QStringLiteral("yyyy-M-d H:m:s"), QStringLiteral("yyyy-M-d H:m"), QStringLiteral("yyyy-M-dTH:m:s"),
        QStringLiteral("yyyy-M-d"),
    };
    for (const QString& form : forms) {
        const QDateTime time = QDateTime::fromString(text, form);
        if (time.isValid()) return time;
    }
    return std::nullopt;
}

// A reply cell that should be true or false ("True", "False", or a number: 0 is false).
bool booleanCell(const QString& cell) {
    const QString text = CellValue::TrimBlanks(cell);
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    if (CellValue::IsNumber(text)) return CellValue::Val(text) != 0;
    throw RequestError("a cell that should be true or false is not");
}

QString linkBase() { return App::Addressing.ActiveServerUrl + App::Addressing.LinkPath; }
} // namespace

frmPeer::HostLookup frmPeer::LookupHost = [](const QString& host, QObject* context,
                                              std::function<void(const QList<QHostAddress>&)> answer) {
    QHostInfo::lookupHost(host, context, [answer = std::move(answer)](const QHostInfo& info) { answer(info.addresses()); });
};

// ---------------------------------------------------------------------------------------------
// Window

frmPeer::frmPeer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmPeer"));
    setWindowTitle(QStringLiteral("消息"));
    // A fixed window with a close box only.
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::size(7470, 6885));

    ImageList1 = {{Linked, linkPicture(QColor(0x2e, 0xa0, 0x43))}, {NotLinked, linkPicture(QColor(0xa0, 0xa0, 0xa0))}};

    Picture2 = new QWidget;
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setFixedHeight(Twips::pixels(90));

    auto* paneArea = new QWidget;
    paneArea->setFixedSize(Twips::size(7410, 2970));
    panes_ = new QStackedLayout(paneArea);
    panes_->setContentsMargins(0, 0, 0, 0);

    txtSend = new QPlainTextEdit;
    txtSend->setObjectName(QStringLiteral("txtSend"));
    txtSend->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSend->setFixedSize(Twips::size(7410, 2970));

    Picture1 = new QWidget;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    ImageCombo1 = new QComboBox(Picture1);
    ImageCombo1->setObjectName(QStringLiteral("ImageCombo1"));
    ImageCombo1->setMinimumWidth(Twips::pixels(3600));
    ImageCombo1->installEventFilter(this);
    command1 = new QPushButton(QStringLiteral("发送(&S)"), Picture1);
    command1->setObjectName(QStringLiteral("command1"));
    Command2 = new QPushButton(QStringLiteral("隐藏(&H)"), Picture1);
    Command2->setObjectName(QStringLiteral("Command2"));
    auto* bar = new QHBoxLayout(Picture1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(ImageCombo1, 1);
    bar->addSpacing(Twips::pixels(600));
    bar->addWidget(command1);
    bar->addWidget(Command2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Twips::pixels(30), 0, Twips::pixels(30), Twips::pixels(60));
    layout->setSpacing(0);
    layout->addWidget(Picture2);
    layout->addWidget(paneArea);
    layout->addWidget(txtSend);
    layout->addStretch(1);
    layout->addWidget(Picture1);

    connect(command1, &QPushButton::clicked, this, &frmPeer::command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmPeer::Command2_Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmPeer::Timer1_Timer);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(5000);
    connect(Timer3, &QTimer::timeout, this, &frmPeer::Timer3_Timer);

    // Element 0 and pane 0 belong to the window's design.
    newElement(0);
    newPane(0);
    Form_Load();
}

frmPeer::~frmPeer() {
    if (!unloaded_) unloadNow();
}

void frmPeer::LoadWithFetch() {
    frmPeer* window = WindowRegistry::load<frmPeer>();
    window->Timer3->start();
}

void frmPeer::AttachToMainWindow() { MDIFrmMAIN::setPeerWindowLoader(&frmPeer::LoadWithFetch); }

PeerSocket* frmPeer::newElement(int index) {
    auto* socket = new PeerSocket(this);
    socket->setObjectName(QStringLiteral("TcpPeer(%1)").arg(index));
    connect(socket, &PeerSocket::DataArrival, this, [this, index] { TcpPeer_DataArrival(index); });
    connect(socket, &PeerSocket::Error, this, [this, index] { TcpPeer_Error(index); });
    connect(socket, &PeerSocket::RemoteClosed, this, [this, index] { TcpPeer_Closed(index); });
    connect(socket, &PeerSocket::Overrun, this, [this, index] { TcpPeer_Overrun(index); });
    if (index == 1) connect(socket, &PeerSocket::ConnectionRequest, this, &frmPeer::TcpPeer_ConnectionRequest);
    TcpPeer.append(socket);
    return socket;
}

QPlainTextEdit* frmPeer::newPane(int index) {
    auto* pane = new QPlainTextEdit;
    pane->setObjectName(QStringLiteral("txtReceive(%1)").arg(index));
    pane->setReadOnly(true);
    // Entries are put in by the program, never undone: no undo history grows with them.
    pane->setUndoRedoEnabled(false);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    panes_->addWidget(pane);
    txtReceive.append(pane);
    return pane;
}

void frmPeer::Form_Load() {
    Port = ListenPort;
    nextIndex_ = 2;
    Timer1->stop();
    OpenMessageLog();
    // The table outlives the window: rows 0 and 1 keep what they held.
    Peers.resize(2);
    newElement(1);
    newPane(1);
    TcpPeer[1]->Listen(quint16(Port)); // a port that cannot be had leaves the window without listener
    Timer3->start();
}

bool frmPeer::OpenMessageLog() { return log_.Open(); }

// ---------------------------------------------------------------------------------------------
// Activation: every time the window becomes the active window (shown, brought back from
// hiding, or chosen after another child window).

bool frmPeer::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::ParentChange:
        watchActivation();
        break;
    case QEvent::WindowActivate:
        // A window of its own (no client area): the system's activation.
        if (isWindow()) Form_Activate();
        break;
    case QEvent::DeferredDelete:
        if (busy_ > 0) {
            deleteWaiting_ = true;
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void frmPeer::watchActivation() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || activationWatched_) return;
    activationWatched_ = true;
    // The frame's deletion takes the window along: it too waits for the handlers.
    sub->installEventFilter(this);
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive)) Form_Activate();
    });
}

void frmPeer::ShowWindow() {
    if (closing_) return;
    WindowRegistry::bringToFront(this);
}

void frmPeer::Form_Activate() {
    if (closing_) return;
    const Busy busy(this);
    bringToFront(0);
    const qint64 target = App::Selection.SelQiyeId;
    bool linkedIn = target == 0;
    for (qsizetype i = 1; i < Peers.size(); ++i)
        if (Peers[i].QyxxId == target) linkedIn = true;
    if (linkedIn) return RefreshPeerList();
    std::optional<PeerInfo> row;
    const bool fetched = FetchPeerAddress(row);
    const auto choose = [this, target, fetched, row] {
        if (row) {
            Peers[0] = *row;
            unconfirmed_.remove(0);
            ++choice0_;
        }
        // The window is being unloaded (what arrived is being handled): it links to nobody new.
        if (closing_) return;
        // Row 0 may name another enterprise now (also after a reply that failed half-way):
        // what is sent to row 0 must not go on on a link to the earlier one.
        leaveEarlierTarget();
        // A reply without rows leaves row 0 on the earlier target: connect only to the one asked for.
        if (fetched && Peers[0].QyxxId == target && Peers[0].Online && TcpPeer[0]->state() != PeerSocket::Connected) {
            connectElement0();
            Timer1->start();
        }
        RefreshPeerList();
    };
    // What element 0's counterpart sent while the request waited came from it: each read is
    // handled as its own message, one per turn of the event loop, while row 0 still names it and
    // the chooser still shows it (a send meanwhile goes to it); the row and the link change once
    // the last has been handled.
    if (row && row->QyxxId != linkTargetId_)
        TcpPeer[0]->AfterHeldReads(this, choose);
    else
        choose();
}

// ---------------------------------------------------------------------------------------------
// Address of the target

bool frmPeer::QueryPeerAddress(qint64 id, const RowReader& onRow) {
    const FieldsQuery query{QStringLiteral("QYXX"), QStringLiteral("qiye,ipurl,online,"),
                            QStringLiteral("ID=") + QString::number(id), {}};
    return ServerRequest(this, query.address(linkBase()), onRow, TableRule::Required);
}

bool frmPeer::FetchPeerAddress(std::optional<PeerInfo>& row) {
    const qint64 target = App::Selection.SelQiyeId;
    // The last row read whole is the one: a row that fails leaves what the rows before it gave.
    row.reset();
    return QueryPeerAddress(target, [&row, target](GetHtml& html) {
        const QString name = html.GetRowItem();
        const QString address = html.GetRowItem();
        const bool online = booleanCell(html.GetRowItem());
        row = PeerInfo{target, name, address, RemotePort, online};
    });
}

void frmPeer::connectElement0() {
    PeerSocket* element = TcpPeer[0];
    if (element->state() != PeerSocket::Closed) return;
    if (!element->Connect(Peers[0].Address, quint16(Peers[0].Port))) return;
    linkTargetId_ = Peers[0].QyxxId;
    forgetEndedLinks();
    // The counterpart on this link is the enterprise whose address the server gave.
    checks_[element->Link()] = {{Peers[0].QyxxId, Peers[0].QyxxId != 0}};
    senders_[element->Link()] = Sender{Peers[0].QyxxId, Peers[0].QyxxName};
}

void frmPeer::leaveEarlierTarget() {
    PeerSocket* element = TcpPeer[0];
    if (element->state() == PeerSocket::Closed || Peers[0].QyxxId == linkTargetId_) return;
    unlinkAndClose(element);
    // The watchdog looked after the earlier attempt; the next one starts it anew.
    Timer1->stop();
    ticks_ = 0;
    linkTargetId_ = 0;
}

void frmPeer::unlinkAndClose(PeerSocket* element) {
    if (element->state() == PeerSocket::Connected)
        element->SendData(PeerMessage{App::Login.QiyeId, App::Login.QiyeName, PeerMessage::Unlink}.Text());
    element->Close();
}

std::optional<bool> frmPeer::knownCheck(quint64 link, qint64 claimedId) const {
    const auto checks = checks_.constFind(link);
    if (checks == checks_.constEnd()) return std::nullopt;
    const auto it = checks->constFind(claimedId);
    if (it == checks->constEnd()) return std::nullopt;
    return *it;
}

void frmPeer::forgetEndedLinks() {
    // What waits behind a lookup may have come on a link that has ended since.
    if (!parked_.isEmpty()) return;
    QSet<quint64> held;
    for (const PeerSocket* element : std::as_const(TcpPeer))
        if (element->Link() != 0) held.insert(element->Link());
    for (auto it = checks_.begin(); it != checks_.end();)
        it = held.contains(it.key()) ? std::next(it) : checks_.erase(it);
    for (auto it = senders_.begin(); it != senders_.end();)
        it = held.contains(it.key()) || cutsWaiting_.contains(it.key()) ? std::next(it) : senders_.erase(it);
}

frmPeer::Origin frmPeer::originOf(int index) const {
    const PeerSocket* element = TcpPeer[index];
    return Origin{element->Link(), choice0_, element->RemoteAddress()};
}

bool frmPeer::current(int index, const Origin& from) const {
    if (TcpPeer[index]->Link() != from.link) return false;
    return index != 0 || from.choice == choice0_;
}

std::optional<bool> frmPeer::addressMatches(const QStringList& ipurls, const QHostAddress& remote) const {
    bool unknown = false;
    for (const QString& ipurl : ipurls) {
        const QString host = CellValue::TrimBlanks(ipurl);
        if (host.isEmpty()) continue;
        QHostAddress literal;
        if (literal.setAddress(host)) {
            if (literal.isEqual(remote, QHostAddress::TolerantConversion)) return true;
            continue;
        }
        const auto it = hostAddresses_.constFind(host);
        if (it == hostAddresses_.constEnd()) {
            unknown = true;
            continue;
        }
        for (const QHostAddress& address : *it)
            if (address.isEqual(remote, QHostAddress::TolerantConversion)) return true;
    }
    if (unknown) return std::nullopt;
    return false;
}

QString frmPeer::shownName(int index) const {
    const QString name = index >= 0 && index < Peers.size() ? Peers[index].QyxxName : QString();
    // A nameless claim is marked as well: it stays apart from the unmarked nameless rows.
    return unconfirmed_.contains(index) ? name + Unverified : name;
}

frmPeer::Sender frmPeer::senderOf(int index, quint64 link) const {
    if (const auto it = senders_.constFind(link); link != 0 && it != senders_.constEnd()) return *it;
    if (link == 0 || TcpPeer[index]->Link() != link) return Sender{0, Unverified};
    // A sender not confirmed (or not known at all) is marked, without id.
    const bool unconfirmed = unconfirmed_.contains(index);
    const qint64 id = index < Peers.size() && !unconfirmed ? Peers[index].QyxxId : 0;
    QString name = shownName(index);
    if (id == 0 && !unconfirmed) name += Unverified;
    return Sender{id, name};
}

// ---------------------------------------------------------------------------------------------
// Chooser

void frmPeer::RefreshPeerList() {
    ImageCombo1->clear();
    for (qsizetype i = 0; i < TcpPeer.size() && i < Peers.size(); ++i) {
        PeerInfo& peer = Peers[i];
        peer.Online = TcpPeer[i]->state() == PeerSocket::Connected;
        if (peer.QyxxName.isEmpty()) continue;
        const QString picture = peer.Online ? Linked : NotLinked;
        ImageCombo1->addItem(ImageList1.value(picture), shownName(int(i)));
        const int entry = ImageCombo1->count() - 1;
        ImageCombo1->setItemData(entry, QString::number(i) + QStringLiteral(" ID"), KeyRole);
        ImageCombo1->setItemData(entry, picture, PictureRole);
        ImageCombo1->setCurrentIndex(entry);
    }
}

int frmPeer::entryIndex(int entry) const {
    if (entry < 0 || entry >= ImageCombo1->count()) return 0;
    return int(CellValue::ValInt(ImageCombo1->itemData(entry, KeyRole).toString()));
}

QString frmPeer::entryPicture(int entry) const { return ImageCombo1->itemData(entry, PictureRole).toString(); }

void frmPeer::setSelectedPicture(const QString& picture) {
    const int entry = ImageCombo1->currentIndex();
    if (entry < 0) return;
    ImageCombo1->setItemIcon(entry, ImageList1.value(picture));
    ImageCombo1->setItemData(entry, picture, PictureRole);
}

bool frmPeer::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::DeferredDelete && busy_ > 0 && watched == parentWidget()) {
        frameDeleteWaiting_ = true;
        return true;
    }
    if (watched == ImageCombo1 && e->type() == QEvent::FocusOut) ImageCombo1_LostFocus();
    return QWidget::eventFilter(watched, e);
}

void frmPeer::ImageCombo1_LostFocus() {
    const int entry = ImageCombo1->currentIndex();
    const int index = entry < 0 ? 0 : entryIndex(entry);
    bringToFront(index >= 0 && index < txtReceive.size() ? index : 0);
}

// ---------------------------------------------------------------------------------------------
// Panes

void frmPeer::bringToFront(int index) {
    if (index < 0 || index >= txtReceive.size()) return;
    panes_->setCurrentWidget(txtReceive[index]);
}

void frmPeer::putEntry(int index, const QString& entry) {
    if (index < 0 || index >= txtReceive.size()) return;
    // Put in at the start without setting the whole text anew: a pane that holds much text
    // takes a new entry as fast as one that holds little.
    QTextCursor start(txtReceive[index]->document());
    start.movePosition(QTextCursor::Start);
    start.insertText(shown(entry));
}

QString frmPeer::PaneEntry(const QString& direction, const QString& name, const QString& time, const QString& text,
                           const QString& note) {
    QString entry = direction + name + CrLf + time + CrLf + text + CrLf;
    if (!note.isEmpty()) entry += note + CrLf;
    return entry + CrLf;
}

// ---------------------------------------------------------------------------------------------
// Sockets
//
// The rule for every handler below: no server request runs inside a socket's own signal, and a
// handler that runs one holds its socket (and every other) until the request is over. So a
// handler never runs inside a socket's signal, and nothing of the sockets runs inside a handler:
// PeerSocket hands each event (a connection request, a read, a close, an error) to HeldEvents,
// which delivers them in the order they arrived, one at a time, and holds them while a handler
// runs and during every server request's wait, whichever window waits. A handler may therefore
// run a server request (the sender check, the address fetch of the activation that showing the
// window starts) or show a message box: the sockets it works on stay as they are until it
// returns, and what arrived meanwhile comes afterwards, each read as a message of its own. Never
// process events from a handler in any other way, never delete an element while the window is
// loaded, and hold no reference into the window's tables across a request: look rows up again
// after it. Work that waits for something else (a host name's lookup) parks the element instead
// of waiting: later events of the element queue behind it and the answer resumes them, again
// through HeldEvents; what waits behind a lookup is bounded like what a socket holds, and keeps
// the link it came on (Origin): it acts on its element only while the element still holds that
// link, and a read on element 0 from before the user's last choice of counterpart leaves row 0
// as chosen. Where a link ends by the window's own doing, what came on it is handled first, each
// read in its own turn like any held event (PeerSocket::AfterHeldReads): when the activation's
// address fetch gives row 0 another enterprise, what element 0's earlier counterpart sent
// meanwhile is handled before the row changes and the link to it ends; the watchdog does the
// same before it closes element 0; the unload handles everything that arrived (takeWhatArrived)
// at once, before it closes the links. A handler that may wait holds the window itself (Busy):
// neither the unload nor a deletion runs under it.

void frmPeer::Timer1_Timer() {
    const Busy busy(this);
    switch (TcpPeer[0]->state()) {
    case PeerSocket::Connected:
        TcpPeer[0]->SendData(PeerMessage{App::Login.QiyeId, App::Login.QiyeName, PeerMessage::Link}.Text());
        setSelectedPicture(Linked);
        Timer1->stop();
        ticks_ = 0;
        break;
    case PeerSocket::Connecting:
        if (++ticks_ < 3) break;
        TcpPeer[0]->Close();
        ticks_ = 0;
        setSelectedPicture(NotLinked);
        Timer1->stop();
        break;
    default: {
        Timer1->stop();
        ticks_ = 0;
        // A link whose end is not handled yet: what came on it is handled first, one read per
        // turn of the event loop, and it closes after the last, unless its end has been handled
        // meanwhile (or the element holds another link by then).
        const quint64 link = TcpPeer[0]->Link();
        TcpPeer[0]->AfterHeldReads(this, [this, link] {
            if (TcpPeer[0]->Link() != link) return;
            TcpPeer[0]->Close();
            setSelectedPicture(NotLinked);
        });
        break;
    }
    }
}

void frmPeer::TcpPeer_ConnectionRequest() {
    PeerSocket* listener = TcpPeer[1];
    int linked = 0;
    int reuse = -1;
    for (int i = 2; i < TcpPeer.size(); ++i) {
        // An element whose arrival waits for a lookup still belongs to its counterpart.
        if (TcpPeer[i]->state() == PeerSocket::Closed && !parked_.contains(i)) {
            if (reuse < 0) reuse = i;
        } else {
            ++linked;
        }
    }
    if (linked >= MaxAcceptedLinks) {
        listener->Refuse();
        return;
    }
    int k = reuse;
    if (k < 0) {
        k = nextIndex_;
        newElement(k);
        newPane(k);
        Peers.resize(qMax(Peers.size(), qsizetype(k) + 1));
        nextIndex_ = k + 1;
    }
    if (!TcpPeer[k]->Accept(*listener)) {
        // The request still waits on the listener: it takes its turn again, behind what came
        // meanwhile.
        if (listener->RequestWaiting()) HeldEvents::post(this, [this] { TcpPeer_ConnectionRequest(); });
        return;
    }
    if (k == reuse) {
        // A closed element takes the new counterpart: nothing of the previous one stays.
        txtReceive[k]->clear();
        Peers[k] = PeerInfo{};
        unconfirmed_.remove(k);
        // Its entry goes too: what is sent on it would reach the newcomer.
        RefreshPeerList();
    }
    forgetEndedLinks();
    bringToFront(k);
    PeerInfo& peer = Peers[k];
    peer.Address = TcpPeer[k]->RemoteHostIP();
    peer.Port = TcpPeer[k]->RemotePort();
    peer.Online = false;
}

bool frmPeer::queuedBehind(int index, std::function<void()> step) {
    const auto it = parked_.find(index);
    if (it == parked_.end()) return false;
    // An end or an error of a link the window has closed meanwhile concerns it no more: above
    // all not the link the element may hold by then.
    it->behind.append(Step{[this, index, link = TcpPeer[index]->Link(), step = std::move(step)] {
        if (TcpPeer[index]->Link() == link) step();
    }});
    return true;
}

void frmPeer::TcpPeer_DataArrival(int index) {
    if (index < 0 || index >= TcpPeer.size()) return;
    const Busy busy(this);
    const QString text = TcpPeer[index]->GetData();
    // A read that only held back the first half of a character brings no message yet.
    if (text.isEmpty()) return;
    const Origin from = originOf(index);
    if (const auto it = parked_.find(index); it != parked_.end()) {
        // Waiting behind a lookup, the reads are held here: as in the socket, up to a bound.
        if (it->cut) return;
        it->heldBytes += qint64(text.size()) * qint64(sizeof(QChar));
        if (it->heldBytes > PeerSocket::HeldBytesLimit || it->behind.size() >= PeerSocket::HeldReadsLimit) {
            it->cut = true;
            TcpPeer[index]->Close(); // what the socket still holds of the link goes with it
            // Told in its turn, under the link's sender, whatever the element or the chooser
            // holds by then.
            cutsWaiting_.insert(from.link);
            it->behind.append(Step{[this, index, link = from.link] { cutOff(index, link); }});
            return;
        }
        it->behind.append(Step{[this, index, text, from] { arrival(index, text, from); },
                               qint64(text.size()) * qint64(sizeof(QChar))});
        return;
    }
    arrival(index, text, from);
}

void frmPeer::arrival(int index, const QString& text, const Origin& from) {
    const PeerMessage message = PeerMessage::Parse(text);
    // The claimed sender counts only when the server puts that enterprise at the address of the
    // link the read came on. A claim is checked once per link; a failed check is kept as well.
    const qint64 claimed = message.SenderId;
    if (claimed == 0) return received(index, message, false, from);
    if (const std::optional<bool> known = knownCheck(from.link, claimed)) return received(index, message, *known, from);
    // The window is going: what came is kept without asking the server, the sender unverified.
    if (closing_) return received(index, message, false, from);
    // The link is gone (and the element may hold another by now): nothing to check against.
    const QHostAddress remote = TcpPeer[index]->Link() == from.link ? from.remote : QHostAddress();
    if (remote.isNull()) return received(index, message, false, from);
    QStringList ipurls;
    const bool answered = QueryPeerAddress(claimed, [&ipurls](GetHtml& html) {
        html.GetRowItem();
        ipurls << html.GetRowItem();
        html.GetRowItem();
    });
    if (!answered) ipurls.clear();
    if (const std::optional<bool> confirmed = addressMatches(ipurls, remote)) {
        checks_[from.link].insert(claimed, *confirmed);
        return received(index, message, *confirmed, from);
    }
    // A host name to look up: the arrival waits for the answer without holding the window up.
    const quint64 ticket = ++tickets_;
    parked_.insert(index, Parked{ticket, message, from, ipurls, {}});
    const QPointer<frmPeer> self(this);
    for (const QString& ipurl : ipurls) {
        const QString host = CellValue::TrimBlanks(ipurl);
        if (host.isEmpty() || QHostAddress().setAddress(host) || hostAddresses_.contains(host)) continue;
        LookupHost(host, this, [self, host, index, ticket](const QList<QHostAddress>& addresses) {
            // The answer is one more socket event: held while a request waits or a handler runs.
            HeldEvents::post(self, [self, host, addresses, index, ticket] {
                self->hostAddresses_.insert(host, addresses);
                self->lookedUp(index, ticket);
            });
        });
    }
}

void frmPeer::lookedUp(int index, quint64 ticket) {
    const Busy busy(this);
    const auto it = parked_.find(index);
    if (it == parked_.end() || it->ticket != ticket || it->handled) return;
    const std::optional<bool> confirmed = addressMatches(it->ipurls, it->from.remote);
    if (!confirmed) return; // another name of the reply is still being looked up
    // The entry stays while the arrival is handled and what came behind it runs: a read that
    // comes meanwhile queues behind them.
    it->handled = true;
    const PeerMessage message = it->message;
    const Origin from = it->from;
    checks_[from.link].insert(message.SenderId, *confirmed);
    received(index, message, *confirmed, from);
    HeldEvents::post(this, [this, index, ticket] { nextBehind(index, ticket); });
}

void frmPeer::nextBehind(int index, quint64 ticket) {
    const Busy busy(this);
    const auto it = parked_.find(index);
    if (it == parked_.end() || it->ticket != ticket || !it->handled) return;
    // The step runs without the entry, as it would have come; the rest waits for the next turn.
    Parked rest = parked_.take(index);
    if (rest.behind.isEmpty()) return;
    const Step step = rest.behind.takeFirst();
    rest.heldBytes -= step.bytes;
    const QPointer<frmPeer> self(this);
    step.run();
    if (!self || rest.behind.isEmpty()) return;
    if (const auto again = parked_.find(index); again != parked_.end()) {
        // The read parked again: the rest stays behind it.
        again->behind = rest.behind + again->behind;
        again->heldBytes += rest.heldBytes;
        again->cut = again->cut || rest.cut;
        return;
    }
    parked_.insert(index, rest);
    HeldEvents::post(this, [this, index, ticket] { nextBehind(index, ticket); });
}

void frmPeer::received(int index, const PeerMessage& message, bool confirmed, const Origin& from) {
    if (index < 0 || index >= TcpPeer.size()) return;
    // Otherwise the row keeps the claimed name, marked where it is shown, and no id.
    const qint64 senderId = confirmed ? message.SenderId : 0;
    const QString senderName = confirmed ? message.SenderName : message.SenderName + Unverified;
    // The link's sender from now on, whatever row 0 names.
    if (from.link != 0) senders_[from.link] = Sender{senderId, senderName};
    // Row 0 is the counterpart the user chose last: a read that came before that choice (it
    // waited behind a lookup), or on a link that has ended since, is shown and logged under its
    // sender and leaves the row as chosen, so that a send goes where the chooser says.
    if (index != 0 || current(0, from)) {
        if (confirmed)
            unconfirmed_.remove(index);
        else
            unconfirmed_.insert(index);
        if (index < Peers.size()) {
            Peers[index].QyxxId = senderId;
            Peers[index].QyxxName = message.SenderName;
        }
    }

    bringToFront(index);
    for (int entry = 0; entry < ImageCombo1->count(); ++entry)
        if (entryIndex(entry) == index) ImageCombo1->setCurrentIndex(entry);

    if (message.Payload.isEmpty()) {
        // nothing to show or log
    } else if (message.Payload == PeerMessage::Link) {
        RefreshPeerList();
    } else if (message.Payload == PeerMessage::Unlink) {
        // The link it came on ends, unless it has ended already.
        if (TcpPeer[index]->Link() == from.link) {
            TcpPeer[index]->Close();
            if (index < Peers.size()) Peers[index].Online = false;
        }
        RefreshPeerList();
    } else {
        putEntry(index, PaneEntry(QStringLiteral("接收："), senderName, now(), message.Payload));
        log_.WriteReceived(senderId, senderName, message.Payload);
    }
    ShowWindow();
}

void frmPeer::TcpPeer_Error(int index) {
    const Busy busy(this);
    if (queuedBehind(index, [this, index] { TcpPeer_Error(index); })) return;
    // The element ends; the window, the listener and the other links stay.
    TcpPeer[index]->Close();
    if (index < Peers.size()) Peers[index].Online = false;
    if (index == 0) {
        Timer1->stop();
        ticks_ = 0;
    }
    if (closing_) {
        RefreshPeerList();
        return;
    }
    // The box waits for the user while other events go on: the window may be gone after it.
    const QPointer<frmPeer> self(this);
    Dialogs::MsgBox(QStringLiteral("网络访问错误"), Dialogs::OkOnly);
    if (self) RefreshPeerList();
}

void frmPeer::TcpPeer_Closed(int index) {
    if (queuedBehind(index, [this, index] { TcpPeer_Closed(index); })) return;
    // The other side ended the link without "UNLINK" (its program ended, or a reset).
    TcpPeer[index]->Close();
    if (index < Peers.size()) Peers[index].Online = false;
    RefreshPeerList();
}

void frmPeer::TcpPeer_Overrun(int index) {
    const quint64 link = TcpPeer[index]->Link();
    // Behind what waits on the element, in its turn: told under the link's sender, also when the
    // window has ended the link meanwhile (a new choice of counterpart).
    if (const auto it = parked_.find(index); it != parked_.end()) {
        cutsWaiting_.insert(link);
        it->behind.append(Step{[this, index, link] { cutOff(index, link); }});
        return;
    }
    cutOff(index, link);
}

void frmPeer::cutOff(int index, quint64 link) {
    if (index < 0 || index >= TcpPeer.size()) return;
    // Told as a word of the counterpart on that link, as it is known.
    const Sender sender = senderOf(index, link);
    cutsWaiting_.remove(link);
    if (link != 0 && TcpPeer[index]->Link() == link) {
        TcpPeer[index]->Close();
        if (index < Peers.size()) Peers[index].Online = false;
    }
    putEntry(index, PaneEntry(QStringLiteral("接收："), sender.name, now(), CutOff));
    log_.WriteReceived(sender.id, sender.name, CutOff);
    RefreshPeerList();
}

// ---------------------------------------------------------------------------------------------
// Sending, hiding, closing

void frmPeer::command1_Click() {
    const Busy busy(this);
    if (txtSend->toPlainText().isEmpty()) return;
    const QString text = kept(txtSend->toPlainText());
    const int entry = ImageCombo1->currentIndex();
    int index = entry < 0 ? 0 : entryIndex(entry);
    if (index < 0 || index >= TcpPeer.size() || index >= Peers.size()) index = 0;
    // The counterpart as it is shown: an unconfirmed one with its mark, in the pane and in the
    // log (where its id is 0).
    PeerInfo peer = Peers[index];
    peer.QyxxName = shownName(index);

    // What goes out, directly or through the server, must be carried by GBK: otherwise nothing
    // is sent, shown or logged, and the text stays in the box. (A message to a counterpart not
    // yet confirmed is not sent at all.)
    const bool direct = TcpPeer[index]->state() == PeerSocket::Connected;
    if (direct || !unconfirmed_.contains(index)) {
        TextsToSend texts{SendCheck::EnterpriseName(App::Login.QiyeName), {QStringLiteral("消息"), text}};
        if (!direct) texts.prepend({QStringLiteral("对方名称"), Peers[index].QyxxName});
        if (!SendCheck::Sendable(texts, SendCheck::Action::Send)) return;
    }

    if (direct) {
        TcpPeer[index]->SendData(PeerMessage{App::Login.QiyeId, App::Login.QiyeName, text}.Text());
        putEntry(index, PaneEntry(QStringLiteral("发送："), peer.QyxxName, now(), text));
        log_.WriteSent(peer, text);
    } else if (unconfirmed_.contains(index)) {
        // RelayMessage sends nothing for it: the pane says so, and nothing is logged as relayed.
        putEntry(index, PaneEntry(QStringLiteral("发送："), peer.QyxxName, now(), text, NotRelayed));
        connectElement0();
        Timer1->start();
    } else {
        // Only a message the server took is shown and logged as relayed; one it did not take
        // stays in the box for sending again.
        QString failure;
        const bool relayed = RelayMessage(index, text, &failure);
        putEntry(index, PaneEntry(QStringLiteral("发送："), peer.QyxxName, now(), text,
                                  relayed ? MessageLog::Relayed : RelayFailed.arg(failure)));
        connectElement0();
        Timer1->start();
        if (relayed) log_.WriteRelayed(peer, text);
        bringToFront(index);
        if (relayed) txtSend->clear();
        return;
    }
    bringToFront(index);
    txtSend->clear();
}

void frmPeer::Command2_Click() { WindowRegistry::frameOf(this)->hide(); }

void frmPeer::closeEvent(QCloseEvent* e) {
    Form_Unload();
    e->accept();
}

void frmPeer::Form_Unload() {
    if (unloaded_) return;
    // From now on no request starts, no box shows and nothing shows the window again.
    closing_ = true;
    Timer1->stop();
    Timer3->stop();
    // A handler waits for the server: the unload follows once it has returned.
    if (busy_ > 0) {
        unloadWaiting_ = true;
        return;
    }
    unloadNow();
}

frmPeer::Busy::Busy(frmPeer* window) : window_(window) { ++window_->busy_; }

frmPeer::Busy::~Busy() {
    if (window_ && --window_->busy_ == 0) window_->afterHandlers();
}

void frmPeer::afterHandlers() {
    if (unloadWaiting_) {
        unloadWaiting_ = false;
        if (!unloaded_) unloadNow();
    }
    if (!frameDeleteWaiting_ && !deleteWaiting_) return;
    // Asked for again, now that no handler of the window is under way; the frame takes the
    // window along.
    QObject* target = frameDeleteWaiting_ ? static_cast<QObject*>(parentWidget()) : this;
    frameDeleteWaiting_ = false;
    deleteWaiting_ = false;
    if (target) QCoreApplication::postEvent(target, new QDeferredDeleteEvent);
}

void frmPeer::unloadNow() {
    unloaded_ = true;
    closing_ = true;
    Timer1->stop();
    Timer3->stop();
    takeWhatArrived();
    for (PeerSocket* element : TcpPeer) unlinkAndClose(element);
}

void frmPeer::takeWhatArrived() {
    // An arrival parked for a lookup first, then what came on its element behind it, in order.
    while (!parked_.isEmpty()) {
        const int index = *std::min_element(parked_.keyBegin(), parked_.keyEnd());
        const Parked parked = parked_.take(index);
        if (!parked.handled) received(index, parked.message, false, parked.from);
        for (const Step& step : parked.behind) step.run();
    }
    // Then the events of the window's sockets still held (reads, ends, requests to link in),
    // each handled as it would have been.
    HeldEvents::deliverNow(this);
}

// ---------------------------------------------------------------------------------------------
// Through the server

bool frmPeer::RelayMessage(int index, const QString& text, QString* failure) {
    // The server would hand the message to the enterprise the row only claims to be.
    if (unconfirmed_.contains(index)) {
        if (failure) *failure = QStringLiteral("对方身份未验证");
        return false;
    }
    const PeerInfo peer = index >= 0 && index < Peers.size() ? Peers[index] : PeerInfo{};
    const RequestParams params = {
        {QStringLiteral("stable"), QStringLiteral("xixi")},
        {QStringLiteral("structn"), QStringLiteral("7")},
        {QStringLiteral("QYXX_ID"), QString::number(peer.QyxxId)},
        {QStringLiteral("QYXX"), peer.QyxxName},
        {QStringLiteral("USER_ID"), QString::number(App::Login.QiyeId)},
        {QStringLiteral("USERNAME"), App::Login.QiyeName},
        {QStringLiteral("CONTENT"), text},
    };
    return ServerRequest(
        this, RequestAddress(linkBase(), QStringLiteral("insert_xixi.asp"), params),
        [](GetHtml& html) { html.GetRowItem(); }, TableRule::Required, nullptr, failure);
}

void frmPeer::Timer3_Timer() {
    const Busy busy(this);
    if (App::Login.QiyeId == 0) return; // nobody logged in: the next tick tries again
    if (FetchRelayedMessages()) ShowWindow();
    Timer3->stop();
}

bool frmPeer::FetchRelayedMessages() {
    const FieldsQuery query{QStringLiteral("xixi"), QStringLiteral("user_id,username,dTime,content,"),
                            QStringLiteral("qyxx_id=") + QString::number(App::Login.QiyeId), {}};
    return ServerRequest(
        this, query.address(linkBase()),
        [this](GetHtml& html) {
            const qint64 senderId = CellValue::WholeNumber(html.GetRowItem());
            if (senderId < std::numeric_limits<qint32>::min() || senderId > std::numeric_limits<qint32>::max())
                throw RequestError("a sender id beyond 32 bits");
            const QString senderName = html.GetRowItem();
            const std::optional<QDateTime> time = serverTime(html.GetRowItem());
            if (!time) throw RequestError("a relayed message without a valid time");
            const QString text = html.GetRowItem();
            putEntry(0, PaneEntry(QStringLiteral("接收："), senderName, time->toString(MessageLog::TimeFormat), text,
                                  MessageLog::Relayed));
            log_.WriteFetched(senderId, senderName, *time, text);
        },
        TableRule::Required);
}
