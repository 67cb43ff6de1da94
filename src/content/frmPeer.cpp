#include "content/frmPeer.h"

#include "core/AppState.h"
#include "core/MDIFrmMAIN.h"
#include "core/WindowRegistry.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RequestError.h"
#include "core/net/ServerRequest.h"
#include "platform/Dialogs.h"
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
#include <QTimer>
#include <QVBoxLayout>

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

frmPeer::~frmPeer() { Form_Unload(); }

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
    if (index == 1) connect(socket, &PeerSocket::ConnectionRequest, this, &frmPeer::TcpPeer_ConnectionRequest);
    TcpPeer.append(socket);
    return socket;
}

QPlainTextEdit* frmPeer::newPane(int index) {
    auto* pane = new QPlainTextEdit;
    pane->setObjectName(QStringLiteral("txtReceive(%1)").arg(index));
    pane->setReadOnly(true);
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
    default:
        break;
    }
    return QWidget::event(e);
}

void frmPeer::watchActivation() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || activationWatched_) return;
    activationWatched_ = true;
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive)) Form_Activate();
    });
}

void frmPeer::ShowWindow() { WindowRegistry::bringToFront(this); }

void frmPeer::Form_Activate() {
    bringToFront(0);
    const qint64 target = App::Selection.SelQiyeId;
    if (target != 0) {
        bool linkedIn = false;
        for (qsizetype i = 1; i < Peers.size(); ++i)
            if (Peers[i].QyxxId == target) linkedIn = true;
        // A reply without rows leaves row 0 on the earlier target: connect only to the one asked for.
        if (!linkedIn && FetchPeerAddress() && Peers[0].QyxxId == target && Peers[0].Online &&
            TcpPeer[0]->state() != PeerSocket::Connected) {
            connectElement0();
            Timer1->start();
        }
    }
    RefreshPeerList();
}

// ---------------------------------------------------------------------------------------------
// Address of the target

bool frmPeer::QueryPeerAddress(qint64 id, const RowReader& onRow) {
    const FieldsQuery query{QStringLiteral("QYXX"), QStringLiteral("qiye,ipurl,online,"),
                            QStringLiteral("ID=") + QString::number(id), {}};
    return ServerRequest(this, query.address(linkBase()), onRow, TableRule::Required);
}

bool frmPeer::FetchPeerAddress() {
    const qint64 target = App::Selection.SelQiyeId;
    // Each row goes into row 0 as soon as it is read: a row that fails leaves row 0 as the
    // rows before it made it.
    return QueryPeerAddress(target, [this, target](GetHtml& html) {
        const QString name = html.GetRowItem();
        const QString address = html.GetRowItem();
        const bool online = booleanCell(html.GetRowItem());
        Peers[0] = PeerInfo{target, name, address, RemotePort, online};
        unconfirmed_.remove(0);
    });
}

void frmPeer::connectElement0() {
    PeerSocket* element = TcpPeer[0];
    if (element->state() != PeerSocket::Closed) return;
    if (!element->Connect(Peers[0].Address, quint16(Peers[0].Port))) return;
    // The counterpart on this link is the enterprise whose address the server gave.
    checks_[0] = {{Peers[0].QyxxId, Peers[0].QyxxId != 0}};
}

bool frmPeer::senderConfirmed(int index, qint64 claimedId) {
    if (claimedId == 0) return false;
    QHash<qint64, bool>& known = checks_[index];
    if (const auto it = known.constFind(claimedId); it != known.constEnd()) return *it;
    const QHostAddress remote = TcpPeer[index]->RemoteAddress();
    if (remote.isNull()) return false; // the link is gone: nothing to check against
    QStringList addresses;
    const bool answered = QueryPeerAddress(claimedId, [&addresses](GetHtml& html) {
        html.GetRowItem();
        addresses << html.GetRowItem();
        html.GetRowItem();
    });
    bool confirmed = false;
    if (answered)
        for (const QString& address : addresses)
            if (addressMatches(address, remote)) confirmed = true;
    // A failed check is kept as well: the link's later messages ask nothing more.
    known.insert(claimedId, confirmed);
    return confirmed;
}

bool frmPeer::addressMatches(const QString& ipurl, const QHostAddress& remote) {
    const QString host = CellValue::TrimBlanks(ipurl);
    if (host.isEmpty()) return false;
    QHostAddress literal;
    if (literal.setAddress(host)) return literal.isEqual(remote, QHostAddress::TolerantConversion);
    // A host name: looked up once (the lookup blocks).
    auto it = hostAddresses_.find(host);
    if (it == hostAddresses_.end()) it = hostAddresses_.insert(host, QHostInfo::fromName(host).addresses());
    for (const QHostAddress& address : *it)
        if (address.isEqual(remote, QHostAddress::TolerantConversion)) return true;
    return false;
}

QString frmPeer::shownName(int index) const {
    const QString name = index >= 0 && index < Peers.size() ? Peers[index].QyxxName : QString();
    return name.isEmpty() || !unconfirmed_.contains(index) ? name : name + Unverified;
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
    QPlainTextEdit* pane = txtReceive[index];
    pane->setPlainText(shown(entry) + pane->toPlainText());
}

QString frmPeer::PaneEntry(const QString& direction, const QString& name, const QString& time, const QString& text,
                           bool relayed) {
    QString entry = direction + name + CrLf + time + CrLf + text + CrLf;
    if (relayed) entry += MessageLog::Relayed + CrLf;
    return entry + CrLf;
}

// ---------------------------------------------------------------------------------------------
// Sockets

void frmPeer::Timer1_Timer() {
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
    default:
        TcpPeer[0]->Close();
        ticks_ = 0;
        setSelectedPicture(NotLinked);
        Timer1->stop();
        break;
    }
}

void frmPeer::TcpPeer_ConnectionRequest() {
    PeerSocket* listener = TcpPeer[1];
    int linked = 0;
    int reuse = -1;
    for (int i = 2; i < TcpPeer.size(); ++i) {
        if (TcpPeer[i]->state() == PeerSocket::Closed) {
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
    } else {
        // A closed element takes the new counterpart: nothing of the previous one stays.
        txtReceive[k]->clear();
        Peers[k] = PeerInfo{};
        checks_.remove(k);
        unconfirmed_.remove(k);
        // Its entry goes too: what is sent on it would reach the newcomer.
        RefreshPeerList();
    }
    bringToFront(k);
    if (!TcpPeer[k]->Accept(*listener)) return;
    PeerInfo& peer = Peers[k];
    peer.Address = TcpPeer[k]->RemoteHostIP();
    peer.Port = TcpPeer[k]->RemotePort();
    peer.Online = false;
}

void frmPeer::TcpPeer_DataArrival(int index) {
    if (index < 0 || index >= TcpPeer.size()) return;
    const QString text = TcpPeer[index]->GetData();
    // A read that only held back the first half of a character brings no message yet.
    if (text.isEmpty()) return;
    const PeerMessage message = PeerMessage::Parse(text);

    // The claimed sender counts only when the server puts that enterprise at this address;
    // otherwise the row keeps the claimed name, marked where it is shown, and no id.
    const bool confirmed = senderConfirmed(index, message.SenderId);
    const qint64 senderId = confirmed ? message.SenderId : 0;
    if (confirmed)
        unconfirmed_.remove(index);
    else
        unconfirmed_.insert(index);
    const QString senderName =
        confirmed || message.SenderName.isEmpty() ? message.SenderName : message.SenderName + Unverified;
    if (index < Peers.size()) {
        Peers[index].QyxxId = senderId;
        Peers[index].QyxxName = message.SenderName;
    }

    bringToFront(index);
    for (int entry = 0; entry < ImageCombo1->count(); ++entry)
        if (entryIndex(entry) == index) ImageCombo1->setCurrentIndex(entry);

    if (message.Payload.isEmpty()) {
        // nothing to show or log
    } else if (message.Payload == PeerMessage::Link) {
        RefreshPeerList();
    } else if (message.Payload == PeerMessage::Unlink) {
        TcpPeer[index]->Close();
        if (index < Peers.size()) Peers[index].Online = false;
        RefreshPeerList();
    } else {
        putEntry(index, PaneEntry(QStringLiteral("接收："), senderName, now(), message.Payload, false));
        log_.WriteReceived(senderId, senderName, message.Payload);
    }
    ShowWindow();
}

void frmPeer::TcpPeer_Error(int index) {
    // The element ends; the window, the listener and the other links stay.
    TcpPeer[index]->Close();
    if (index < Peers.size()) Peers[index].Online = false;
    if (index == 0) {
        Timer1->stop();
        ticks_ = 0;
    }
    // The box waits for the user while other events go on: the window may be gone after it.
    const QPointer<frmPeer> self(this);
    Dialogs::MsgBox(QStringLiteral("网络访问错误"), Dialogs::OkOnly);
    if (self) RefreshPeerList();
}

void frmPeer::TcpPeer_Closed(int index) {
    // The other side ended the link without "UNLINK" (its program ended, or a reset).
    TcpPeer[index]->Close();
    if (index < Peers.size()) Peers[index].Online = false;
    RefreshPeerList();
}

// ---------------------------------------------------------------------------------------------
// Sending, hiding, closing

void frmPeer::command1_Click() {
    if (txtSend->toPlainText().isEmpty()) return;
    const QString text = kept(txtSend->toPlainText());
    const int entry = ImageCombo1->currentIndex();
    int index = entry < 0 ? 0 : entryIndex(entry);
    if (index < 0 || index >= TcpPeer.size() || index >= Peers.size()) index = 0;
    const PeerInfo peer = Peers[index];

    if (TcpPeer[index]->state() == PeerSocket::Connected) {
        TcpPeer[index]->SendData(PeerMessage{App::Login.QiyeId, App::Login.QiyeName, text}.Text());
        putEntry(index, PaneEntry(QStringLiteral("发送："), peer.QyxxName, now(), text, false));
        log_.WriteSent(peer, text);
    } else {
        RelayMessage(index, text);
        putEntry(index, PaneEntry(QStringLiteral("发送："), peer.QyxxName, now(), text, true));
        connectElement0();
        Timer1->start();
        log_.WriteRelayed(peer, text);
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
    unloaded_ = true;
    Timer1->stop();
    Timer3->stop();
    for (PeerSocket* element : TcpPeer) {
        if (element->state() == PeerSocket::Connected)
            element->SendData(PeerMessage{App::Login.QiyeId, App::Login.QiyeName, PeerMessage::Unlink}.Text());
        element->Close();
    }
}

// ---------------------------------------------------------------------------------------------
// Through the server

bool frmPeer::RelayMessage(int index, const QString& text) {
    // The server would hand the message to the enterprise the row only claims to be.
    if (unconfirmed_.contains(index)) return false;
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
        [](GetHtml& html) { html.GetRowItem(); }, TableRule::Required);
}

void frmPeer::Timer3_Timer() {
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
                                  true));
            log_.WriteFetched(senderId, senderName, *time, text);
        },
        TableRule::Required);
}
