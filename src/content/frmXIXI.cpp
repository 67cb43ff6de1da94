/*
 * Shows the local message log grouped by counterpart: the constructor builds a toolbar, a contact
 * list on the left and a right pane, then fills the contacts from the log at once. A click on a
 * contact runs LoadConversation, which keeps the query result in conversation_ and lists its rows.
 * A click on a message runs ShowMessageText, which finds that row again in the same recordset and
 * shows its content. The right pane has its children placed by hand from conversationHeight_: the
 * message list on top, a draggable bar, and the text below. Dragging the bar passes through the
 * event filter to the three mouse handlers, and finishDrag turns the release point into a new
 * height.
 */
#include "content/frmXIXI.h"

#include "content/frmPeer.h"
#include "core/AppState.h"
#include "core/SplitterLayout.h"
#include "core/WindowRegistry.h"
#include "core/localdb/GetData.h"
#include "core/net/CellValue.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {
// Keys of the two pictures in ImageList2; each item stores its key under ImageRole beside the icon
// itself.
const QString Contact = QStringLiteral("LK");
const QString Message = QStringLiteral("NL");
// The width a list keeps free beside its first column.
constexpr int ColumnMarginTwips = 60;
// The least height kept on either side of the horizontal bar when it is released; see
// conversationHeightFor.
constexpr int MinPaneTwips = 630;
// Height of the horizontal bar between ListView2 and Text1; it also sizes the picture drawn on the
// bar.
constexpr int BarTwips = 150;
} // namespace

frmXIXI::frmXIXI(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmXIXI"));
    setWindowTitle(QStringLiteral("消息查询"));
    resize(sizeHint());

    ImageList2 = {
        {Contact, Pictures::themed("system-users", QStyle::SP_DirHomeIcon)},
        {Message, Pictures::themed("mail-message", QStyle::SP_FileIcon)},
    };

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction* exit = Toolbar1->addAction(Pictures::themed("application-exit", QStyle::SP_DialogCloseButton),
                                        QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("Exit"));
    Toolbar1->widgetForAction(exit)->setObjectName(QStringLiteral("Exit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    ListView1 = new KeyedListView;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumns({QStringLiteral("用户名称")});
    ListView1->header()->setStretchLastSection(false);
    // The filter's Resize case refits this list's first column to its new width.
    ListView1->installEventFilter(this);
    // The tag holds the counterpart's enterprise id, which is 0 for a contact known only by name.
    // The item's text goes along so that such a contact can be matched by name.
    connect(ListView1, &KeyedListView::itemClick, this,
            [this](QTreeWidgetItem* item) { LoadConversation(CellValue::ValInt(KeyedItems::tag(item)), item->text(0)); });

    rightPane_ = new QWidget;
    // The pane has no layout: each resize reaches eventFilter, which calls layoutRightPane to
    // place ListView2, the bar and Text1.
    rightPane_->installEventFilter(this);
    ListView2 = new KeyedListView(rightPane_);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setColumns({QStringLiteral("发布时间"), QString(), QStringLiteral("主题")});
    ListView2->header()->setStretchLastSection(false);
    ListView2->installEventFilter(this);
    // The item's key carries the log row's id; ShowMessageText looks that row up in conversation_.
    connect(ListView2, &KeyedListView::itemClick, this,
            [this](QTreeWidgetItem* item) { ShowMessageText(KeyedItems::keyId(item)); });

    Splittes = new QWidget(rightPane_);
    Splittes->setObjectName(QStringLiteral("Splittes"));
    // Without a filled background, the Window colour that paintBar sets would not be drawn.
    Splittes->setAutoFillBackground(true);
    Splittes->setCursor(Qt::SizeVerCursor);
    // The bar's press, move and release events are routed by eventFilter to the Splittes_Mouse
    // handlers.
    Splittes->installEventFilter(this);
    Image1 = new QLabel(Splittes);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture is two pixels smaller than the bar and moved in by one, so it sits inside the
    // bar with a one-pixel edge. The arrow cursor keeps it from looking draggable.
    Image1->setPixmap(Pictures::themed("help-about", QStyle::SP_MessageBoxInformation).pixmap(Twips::pixels(BarTwips) - 2));
    Image1->move(1, 1);
    Image1->setCursor(Qt::ArrowCursor);
    Image1->installEventFilter(this);

    Text1 = new QPlainTextEdit(rightPane_);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Splitter = new SplitterLayout(ListView1, rightPane_);
    // placeInWindow returns the window's status bar, which conversationHeightFor needs for its
    // lower limit.
    StatusBar1 = Splitter->placeInWindow(this, Toolbar1);
    // The left list starts 2085 twips wide, and the right pane takes the rest of the width less
    // the splitter handle.
    Splitter->setSizes({Twips::pixels(2085), width() - Twips::pixels(2085) - Splitter->handleWidth()});
    // The starting height of ListView2. The bar and Text1 are placed below it on the pane's first
    // resize.
    conversationHeight_ = Twips::pixels(3045);

    LoadContacts();
    dragging_ = false;
    // Gives the bar its button colour before it is first shown.
    paintBar(false);
}

QSize frmXIXI::sizeHint() const { return Twips::size(9570, 6885); }

void frmXIXI::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The flag makes the deferred load run on the first show only, not each time the window is
    // hidden and shown again.
    if (peerLoaded_) return;
    peerLoaded_ = true;
    // The message window comes last, once the history stands.
    QTimer::singleShot(0, this, [] { WindowRegistry::load<frmPeer>(); });
}

// ---------------------------------------------------------------------------------------------
// The log

void frmXIXI::showReadError(const QString& text) {
    // Only reports the failure; the caller decides what stays on screen.
    Dialogs::MsgBox(QStringLiteral("无法读取消息记录：") + text, Dialogs::Exclamation);
}

void frmXIXI::LoadContacts() {
    // The list is cleared before the read, so a failed read leaves no counterparts from an earlier
    // load.
    ListView1->clearItems();
    try {
        GetData data;
        // The first half lists counterparts this enterprise sent to, and the second lists those
        // that sent to it, each as an id and a name. UNION keeps a counterpart seen in both
        // directions only once when its id and name agree.
        Recordset contacts = data.GetXIXI(
            QStringLiteral("SELECT qyxx_id AS QYXX_ID, qyxx AS QYXX FROM XIXI WHERE user_id = ? "
                           "UNION SELECT user_id, UserName FROM XIXI WHERE qyxx_id = ?"),
            {App::Login.QiyeId, App::Login.QiyeId});
        for (const QVariantList& row : contacts.snapshotRows()) {
            QTreeWidgetItem* item = ListView1->addItem(QString(), {row.value(1).toString()});
            // The counterpart's id is stored as text; the click handler turns it back into an
            // integer.
            KeyedItems::setTag(item, row.value(0).toString());
            item->setIcon(0, ImageList2.value(Contact));
            item->setData(0, ImageRole, Contact);
        }
    } catch (const DbError& e) {
        showReadError(e.text());
    }
}

void frmXIXI::LoadConversation(qint64 id, const QString& name) {
    try {
        GetData data;
        // Sorting by dtime and then by id descending also keeps rows with the same time in
        // newest-row-first order.
        conversation_ =
            id != 0 ? data.GetXIXI(QStringLiteral("SELECT * FROM XIXI WHERE QYXX_ID = ? OR USER_ID = ? "
                                                  "ORDER BY dtime DESC, id DESC"),
                                   {id, id})
                    : data.GetXIXI(QStringLiteral("SELECT * FROM XIXI WHERE (QYXX_ID = 0 AND QYXX = ?) OR "
                                                  "(USER_ID = 0 AND UserName = ?) ORDER BY dtime DESC, id DESC"),
                                   {name, name});
    } catch (const DbError& e) {
        showReadError(e.text());
        // The return happens before ListView2 is cleared, and conversation_ is assigned only on
        // success. The list and the recordset therefore still agree, which ShowMessageText relies
        // on.
        return;
    }
    ListView2->clearItems();
    const QStringList columns = conversation_.fieldNames();
    // Columns are looked up by name with the case as written. A missing column gives index -1, for
    // which QList::value returns an empty QVariant.
    const auto column = [&columns](const char* name) { return columns.indexOf(QString::fromLatin1(name), 0); };
    const qsizetype idColumn = column("id"), toColumn = column("qyxx_id"), contentColumn = column("content"),
                    timeColumn = column("dtime");
    for (const QVariantList& row : conversation_.snapshotRows()) {
        // A row whose recipient column holds the counterpart's id counts as sent. With id 42, a
        // row with qyxx_id 42 reads "发送", and one with user_id 42 reads "接收".
        const bool sent = row.value(toColumn).toLongLong() == id;
        QTreeWidgetItem* item = ListView2->addItem(
            row.value(idColumn).toString() + QStringLiteral(" ID"),
            {CellValue::TrimBlanks(row.value(timeColumn).toString()), sent ? QStringLiteral("发送") : QStringLiteral("接收"),
             CellValue::TrimBlanks(row.value(contentColumn).toString())});
        item->setIcon(0, ImageList2.value(Message));
        item->setData(0, ImageRole, Message);
    }
}

void frmXIXI::ShowMessageText(qint64 id) {
    try {
        // With no conversation loaded or no rows, Text1 keeps whatever it showed before.
        if (!conversation_.isOpen() || conversation_.RecordCount() == 0) return;
        // The search starts again from the first row each time.
        conversation_.MoveFirst();
        if (!conversation_.Find(QStringLiteral("id=") + QString::number(id))) return;
        // Each CRLF becomes a single line break in the plain-text view.
        Text1->setPlainText(conversation_.value(QStringLiteral("content")).toString().replace(QStringLiteral("\r\n"),
                                                                                            QStringLiteral("\n")));
    } catch (const DbError& e) {
        showReadError(e.text());
    }
}

// ---------------------------------------------------------------------------------------------
// Layout and the horizontal bar

void frmXIXI::layoutRightPane() {
    const int w = rightPane_->width();
    const int h = rightPane_->height();
    const int bar = Twips::pixels(BarTwips);
    // A pane too small for a part leaves that part as it was.
    if (w <= 0) return;
    if (conversationHeight_ >= 0) ListView2->setGeometry(0, 0, w, conversationHeight_);
    Splittes->setGeometry(0, conversationHeight_, w, bar);
    const int textTop = conversationHeight_ + bar;
    if (h - textTop >= 0) Text1->setGeometry(0, textTop, w, h - textTop);
}

void frmXIXI::setColumnWidths() {
    const int margin = Twips::pixels(ColumnMarginTwips);
    // The first column fills the list less the margin, clamped at 0 when the list is narrower than
    // the margin.
    ListView1->setColumnWidth(0, qMax(0, ListView1->width() - margin));
    ListView2->setColumnWidth(0, qMax(0, ListView2->width() - margin));
    ListView2->setColumnWidth(1, Twips::pixels(800));
    ListView2->setColumnWidth(2, Twips::pixels(4000));
}

int frmXIXI::conversationHeightFor(int barTop) const {
    const int toolbar = Toolbar1->height();
    const int minimum = Twips::pixels(MinPaneTwips);
    const int h = height();
    // For example, with a toolbar of 30, a minimum of 42 and a height of 460: a barTop of 100 lies
    // inside 72..388 and takes the first branch; 50 gives 42; 400 gives 460−42−30 less the status
    // bar's height.
    if (barTop > toolbar + minimum && barTop < h - minimum - toolbar) return barTop - Splitter->y();
    if (barTop <= toolbar + minimum) return minimum;
    return h - minimum - toolbar - StatusBar1->height();
}

bool frmXIXI::eventFilter(QObject* watched, QEvent* e) {
    if (watched == rightPane_ && e->type() == QEvent::Resize) layoutRightPane();
    if ((watched == ListView1 || watched == ListView2) && e->type() == QEvent::Resize) setColumnWidths();
    if (watched == Image1) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // The picture's own: a press here must not reach the bar and start a drag.
            return true;
        // A left-button release on the picture opens a message box, and every other button is
        // ignored; the event is consumed in both cases.
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                Dialogs::MsgBox(QStringLiteral("远桥启明数码科技中心"), Dialogs::OkOnly);
            return true;
        default: break;
        }
    }
    if (watched == Splittes) {
        switch (e->type()) {
        // The events are consumed so that the bar widget does not handle them itself.
        case QEvent::MouseButtonPress: Splittes_MouseDown(static_cast<QMouseEvent*>(e)); return true;
        case QEvent::MouseMove: Splittes_MouseMove(static_cast<QMouseEvent*>(e)); return true;
        case QEvent::MouseButtonRelease: Splittes_MouseUp(static_cast<QMouseEvent*>(e)); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void frmXIXI::paintBar(bool dragged) {
    QPalette p = Splittes->palette();
    // Black while dragging, otherwise the palette's button colour.
    p.setColor(QPalette::Window, dragged ? QColor(Qt::black) : p.color(QPalette::Button));
    Splittes->setPalette(p);
}

void frmXIXI::Splittes_MouseDown(QMouseEvent* e) {
    if (dragging_) { // another button during a drag ends it as a release would
        const int y = e->position().toPoint().y();
        // A press at a new y first moves the bar there, as a release would.
        if (y != grabY_) Splittes->move(Splittes->x(), Splittes->y() + y);
        finishDrag();
        return;
    }
    // Only the left button starts a drag.
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    // grabY_ is the pointer's y inside the bar when the drag starts.
    grabY_ = e->position().toPoint().y();
    paintBar(true);
}

void frmXIXI::Splittes_MouseMove(QMouseEvent* e) {
    if (!dragging_) return;
    const int y = e->position().toPoint().y();
    if (y == grabY_) return;
    // The bar's top follows the pointer.
    Splittes->move(Splittes->x(), Splittes->y() + y);
    grabY_ = y;
}

void frmXIXI::Splittes_MouseUp(QMouseEvent* e) {
    // A release of another button is ignored, and the drag goes on.
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    const int y = e->position().toPoint().y();
    if (y != grabY_) Splittes->move(Splittes->x(), Splittes->y() + y);
    finishDrag();
}

void frmXIXI::finishDrag() {
    dragging_ = false;
    paintBar(false);
    // The bar's top is mapped into window coordinates and turned into a height. layoutRightPane
    // then puts the bar at that height, which moves it if the drop point was clamped.
    conversationHeight_ = conversationHeightFor(Splittes->mapTo(this, QPoint(0, 0)).y());
    layoutRightPane();
}
