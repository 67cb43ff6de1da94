#include "site/FrmRegister_WEB.h"

#include "catalogue/frmGetAREA.h"
#include "catalogue/frmGetHAYE.h"
#include "catalogue/frmGetSHEN.h"
#include "core/AppState.h"
#include "core/MDIFrmMAIN.h"
#include "core/ShellUtilities.h"
#include "core/WindowParts.h"
#include "core/net/CellValue.h"
#include "core/net/LongTextPost.h"
#include "core/net/SendCheck.h"
#include "editor/EditorPictures.h"
#include "editor/FieldBoxes.h"
#include "editor/PickInto.h"
#include "platform/Dialogs.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"
#include "site/EnterpriseRegistration.h"
#include "site/frmGetVIP.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Cell = EnterpriseRegistration::Cell;

// The window's size, in twips.
constexpr int WindowWidth = 8100, WindowHeight = 5700;

template <class T>
T* named(T* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// A grid of labelled boxes: row i shows label i and box i, with the picker button of the row (if
// any) at its right end.
QGridLayout* boxGrid(QWidget* frame, const QStringList& labels, const QList<QLineEdit*>& boxes) {
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        grid->addWidget(new QLabel(labels[i], frame), int(i), 0);
        grid->addWidget(boxes[i], int(i), 1);
    }
    return grid;
}

} // namespace

const QString FrmRegister_WEB::LoginChanged = WindowEnterprise::changedMessage();
const QString FrmRegister_WEB::NotLoggedIn = WindowEnterprise::nobodyMessage();

FrmRegister_WEB::FrmRegister_WEB(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmRegister_WEB"));
    setWindowTitle(QStringLiteral("企业信息"));
    WindowParts::keepFixedSingleBorder(this);
    setFixedSize(Twips::size(WindowWidth, WindowHeight));

    Image1 = named(new QLabel, QStringLiteral("Image1"));
    Image1->setFrameShape(QFrame::StyledPanel);
    Image1->setFrameShadow(QFrame::Sunken);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(Pictures::themed("contact-new", QStyle::SP_FileDialogInfoView).pixmap(64, 64));
    Image1->setFixedWidth(Twips::pixels(1800));

    TabStrip1 = named(new QTabBar, QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    for (const char* caption : {"企业信息", "企业信息", "简介", "用户留言"}) TabStrip1->addTab(QString::fromUtf8(caption));
    // The tab strip's client area: every frame stands on all of it.
    auto* area = new QFrame;
    area->setFrameShape(QFrame::StyledPanel);
    auto* stack = new QGridLayout(area);
    for (int i = 0; i < 4; ++i) stack->addWidget(newFrame(i, area), 0, 0);
    buildFirstTab();
    buildSecondTab();
    for (int i = 0; i < 2; ++i) {
        auto* text = named(new QPlainTextEdit(FraStep[2 + i]), QStringLiteral("TxtField3(%1)").arg(i));
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* fill = new QVBoxLayout(FraStep[2 + i]);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(text);
        TxtField3[i] = text;
    }
    auto* content = new QVBoxLayout;
    content->setSpacing(0);
    content->addWidget(TabStrip1);
    content->addWidget(area, 1);

    cmdOK = WindowParts::button(QStringLiteral("cmdOK"), QStringLiteral("保存"));
    cmdCancel = WindowParts::button(QStringLiteral("cmdCancel"), QStringLiteral("退出"));
    WindowParts::layOut(this, Image1, content, WindowParts::buttonPanel({}, {cmdOK, cmdCancel}));

    // Any change of a box's text, by the user, the load or a picker.
    for (QLineEdit* box : TxtField0) connect(box, &QLineEdit::textChanged, this, [this] { changed_ = true; });
    for (QLineEdit* box : TxtField1) connect(box, &QLineEdit::textChanged, this, [this] { changed_ = true; });
    for (QPlainTextEdit* box : TxtField3) connect(box, &QPlainTextEdit::textChanged, this, [this] { changed_ = true; });
    // A tab chosen by a click or by the keyboard.
    connect(TabStrip1, &QTabBar::currentChanged, this, &FrmRegister_WEB::TabStrip1_Click);
    connect(cmdOK, &QPushButton::clicked, this, &FrmRegister_WEB::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { WindowParts::closeWindow(this); });
    connect(Command1, &QPushButton::clicked, this, &FrmRegister_WEB::Command1_Click);
    connect(Command2, &QToolButton::clicked, this,
            [this] { pickInto<frmGetHAYE>(TxtField0[8], PickerLife::UnloadAfterUse); });
    connect(Command3, &QToolButton::clicked, this, [this] {
        FieldBoxes::setTagOf(TxtField1[7], QStringLiteral("1"));
        FieldBoxes::setTextOf(TxtField1[7], QStringLiteral("中国"));
    });
    connect(Command4, &QToolButton::clicked, this, &FrmRegister_WEB::Command4_Click);
    connect(Command5, &QToolButton::clicked, this,
            [this] { pickInto<frmGetAREA>(TxtField1[9], PickerLife::UnloadAfterUse); });
    connect(Command6, &QToolButton::clicked, this, [this] { frmGetVIP::ChooseInto(TxtField0[5]); });

    // The load: the mode from the login state, the province the area picker lists, the first tab.
    const bool registering = enterprise_.qiyeId() == 0;
    cmdOK->setText(registering ? QStringLiteral("注册") : QStringLiteral("保存"));
    if (registering) {
        Command1->setEnabled(false);
    } else {
        QString failure;
        if (!LoadEnterprise(&failure))
            Dialogs::MsgBox(EnterpriseRegistration::LoadFailedText(failure), Dialogs::OkOnly | Dialogs::Exclamation);
    }
    Command6->hide();
    App::Selection.SelShenId = CellValue::ValInt(FieldBoxes::tagOf(TxtField1[8]));
    TabStrip1_Click(0);
}

QFrame* FrmRegister_WEB::newFrame(int index, QWidget* area) {
    auto* frame = named(new QFrame(area), QStringLiteral("FraStep(%1)").arg(index));
    FraStep[index] = frame;
    return frame;
}

void FrmRegister_WEB::buildFirstTab() {
    QFrame* f = FraStep[0];
    const QStringList labels = {"口    令*", "名    称*", "地    址*", "邮    编*", "电    话*",
                                "网    站*", "邮    箱*", "手    机", "行    业"};
    for (int i = 0; i < 9; ++i) {
        const QString name = QStringLiteral("TxtField0(%1)").arg(i);
        TxtField0[i] = i == 0 ? WindowParts::passwordBox(name) : named(new QLineEdit(f), name);
    }
    QGridLayout* grid = boxGrid(f, labels, QList<QLineEdit*>(TxtField0.begin(), TxtField0.end()));
    Command6 = EditorPictures::moreButton(QStringLiteral("Command6"), f);
    Command2 = EditorPictures::moreButton(QStringLiteral("Command2"), f);
    grid->addWidget(Command6, 5, 2);
    grid->addWidget(Command2, 8, 2);
    Command1 = WindowParts::button(QStringLiteral("Command1"), QStringLiteral("图片"));
    auto* note = new QLabel(QStringLiteral("带*选项必须填写。网站项为企业建站目标。首次电话作为取回密码项保留，注意填写正确。"), f);
    note->setWordWrap(true);
    auto* below = new QHBoxLayout;
    below->addWidget(Command1, 0, Qt::AlignTop);
    below->addWidget(note, 1);
    auto* layout = new QVBoxLayout(f);
    layout->setSpacing(4);
    layout->addLayout(grid);
    layout->addLayout(below);
    layout->addStretch(1);
}

void FrmRegister_WEB::buildSecondTab() {
    QFrame* f = FraStep[1];
    const QStringList labels = {"传    真", "负 责 人", "联 系 人", "呼    机", "开户银行",
                                "帐 户 号", "税    号", "国    家", "省    份", "城    市"};
    for (int i = 0; i < 10; ++i) TxtField1[i] = named(new QLineEdit(f), QStringLiteral("TxtField1(%1)").arg(i));
    QGridLayout* grid = boxGrid(f, labels, QList<QLineEdit*>(TxtField1.begin(), TxtField1.end()));
    Command3 = EditorPictures::moreButton(QStringLiteral("Command3"), f);
    Command4 = EditorPictures::moreButton(QStringLiteral("Command4"), f);
    Command5 = EditorPictures::moreButton(QStringLiteral("Command5"), f);
    grid->addWidget(Command3, 7, 2);
    grid->addWidget(Command4, 8, 2);
    grid->addWidget(Command5, 9, 2);
    auto* layout = new QVBoxLayout(f);
    layout->addLayout(grid);
    layout->addStretch(1);
}

void FrmRegister_WEB::TabStrip1_Click(int index) {
    if (index < 0 || index >= int(FraStep.size())) return;
    for (QFrame* frame : FraStep) frame->hide();
    FraStep[index]->show();
}

bool FrmRegister_WEB::LoadEnterprise(QString* failure) {
    const ServerAddressing& at = enterprise_.addressing();
    QList<Cell> cells;
    for (int i = 0; i < 8; ++i) cells.append({TxtField0[i], Cell::Text});
    cells.append({TxtField0[8], Cell::Tag});
    cells.append({TxtField0[8], Cell::Text});
    for (int i = 0; i < 7; ++i) cells.append({TxtField1[i], Cell::Text});
    for (int i = 7; i < 10; ++i) cells.append({TxtField1[i], Cell::Tag});
    for (int i = 7; i < 10; ++i) cells.append({TxtField1[i], Cell::Text});
    for (QPlainTextEdit* text : TxtField3) cells.append({text, Cell::Text});
    loaded_ = EnterpriseRegistration::LoadEnterprise(
        this, at.ActiveServerUrl + at.LinkPath, enterprise_.qiyeId(),
        QStringLiteral("id,user_pass,qiye,dizh,yobi,dihu,zhye,email,shji,haye_id,haye,chzh,fuzh,lixi,huji,khyh,yhzh,"
                       "shha,guji_id,shen_id,area_id,guji,shen,area,jish,yhly,"),
        cells, failure);
    return loaded_;
}

EnterpriseFields FrmRegister_WEB::Fields() const {
    EnterpriseFields f;
    QString* const first[] = {&f.user_pass, &f.qiye, &f.dizh, &f.yobi, &f.dihu, &f.zhye, &f.email, &f.shji, &f.haye};
    for (int i = 0; i < 9; ++i) *first[i] = TxtField0[i]->text();
    f.haye_id = FieldBoxes::tagOf(TxtField0[8]);
    QString* const second[] = {&f.chzh, &f.fuzh, &f.lixi, &f.huji, &f.khyh, &f.yhzh, &f.shha, &f.guji, &f.shen, &f.area};
    for (int i = 0; i < 10; ++i) *second[i] = TxtField1[i]->text();
    f.guji_id = FieldBoxes::tagOf(TxtField1[7]);
    f.shen_id = FieldBoxes::tagOf(TxtField1[8]);
    f.area_id = FieldBoxes::tagOf(TxtField1[9]);
    f.jish = FieldBoxes::textOf(TxtField3[0]);
    f.yhly = FieldBoxes::textOf(TxtField3[1]);
    return f;
}

void FrmRegister_WEB::cmdOK_Click() {
    if (!changed_ || saving_) return;
    const QPointer<FrmRegister_WEB> self(this);
    const bool saved = SaveEnterprise();
    if (!self) return;
    if (saved) changed_ = false;
}

void FrmRegister_WEB::closeEvent(QCloseEvent* event) {
    // A close asked for while a save waits (退出, the close box, the program's exit) is kept:
    // the window closes once the save has ended and told its outcome.
    if (saving_) {
        closePending_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool FrmRegister_WEB::SaveEnterprise() {
    // The request goes for the enterprise the window loaded: another one logged in would turn a
    // change into a new registration, or change another enterprise with these boxes. Nobody
    // logged in (a refused login): reopening would register anew; a login as the window's
    // enterprise lets this window save.
    if (!enterprise_.confirm()) return false;
    // A change of a registration the window could not read would send its empty boxes as the
    // enterprise's data.
    if (!loaded_) {
        Dialogs::MsgBox(EnterpriseRegistration::NotLoadedText(QStringLiteral("保存")), Dialogs::OkOnly | Dialogs::Exclamation);
        return false;
    }
    // The values are taken before anything is sent: the window may close while a post waits.
    const EnterpriseFields fields = Fields();
    // The request and both posts go only when GBK carries every text: nothing is sent nor
    // stored when one cannot go.
    if (!SendCheck::Sendable(EnterpriseRegistration::SentTexts(fields, EnterpriseFields::Set::Window),
                             SendCheck::Action::Save))
        return false;
    const QPointer<FrmRegister_WEB> self(this);
    saving_ = true;
    const auto ended = qScopeGuard([&self] {
        if (self) self->saving_ = false;
    });
    // The server too is the window's: a login meanwhile may address another.
    const ServerAddressing at = enterprise_.addressing();
    const bool accepted = EnterpriseRegistration::SendEnterprise(this, at.ActiveServerUrl + at.LinkPath, fields,
                                                                 EnterpriseFields::Set::Window) ==
                          LoginReplyRow::Outcome::Accepted;
    // The enterprise of this save, as the request (which held input while it waited) has left the
    // login: every post, local write and box of the save is its own, whoever logs in meanwhile.
    const LoginState enterprise = App::Login;
    // The long texts go after the accepted request, each waited for (events run meanwhile: the
    // window may close, another login may come); one that did not go through fails the save.
    QStringList lost;
    if (accepted) {
        if (!PostEnterpriseIntro(self, at, enterprise.QiyeId, fields.jish)) lost << QStringLiteral("简介");
        if (!PostEnterpriseMessage(self, at, enterprise.QiyeId, fields.yhly)) lost << QStringLiteral("用户留言");
    }
    const bool saved = accepted && lost.isEmpty();
    QString message = saved ? QStringLiteral("网络注册/修改成功！！！") : QStringLiteral("网络注册/修改失败！！！");
    if (!lost.isEmpty()) message += QStringLiteral("\r\n未能保存：") + lost.join(QStringLiteral("、"));
    Dialogs::MsgBox(message + QStringLiteral("\r\n用户编号：") + enterprise.UserNo + QStringLiteral("\r\n用户名称：") +
                        enterprise.QiyeName,
                    Dialogs::OkOnly);
    // The short fields reached the server: the local copies follow them, also when a long text
    // was lost.
    if (accepted) EnterpriseRegistration::KeepLocalCopies(fields, EnterpriseFields::Set::Window, enterprise);
    if (MDIFrmMAIN* main = MDIFrmMAIN::instance()) main->MakeSetting();
    if (!self) return saved;
    saving_ = false;
    if (saved || closePending_) {
        closePending_ = false;
        WindowParts::closeWindow(this);
    } else if (accepted) {
        // The window stays open, changed, for the next 保存 to send again: now a change of the
        // enterprise the request registered or changed (a new registration's, too).
        if (enterprise.QiyeId != enterprise_.qiyeId()) {
            // Without a local login row of its own yet: the one its local copies wrote is its own.
            LoginState registered = enterprise;
            registered.LocalQiyeId = 0;
            enterprise_ = WindowEnterprise(registered, at);
        }
        cmdOK->setText(QStringLiteral("保存"));
        Command1->setEnabled(true);
    }
    return saved;
}

bool FrmRegister_WEB::PostEnterpriseIntro(QObject* window, const ServerAddressing& at, qint64 qiyeId,
                                          const QString& text) {
    return LongTextPost::wait(
        LongTextPost{QStringLiteral("qyxx"), QStringLiteral("id=") + QString::number(qiyeId), QStringLiteral("JISH"), text}
            .send(window, at.ActiveServerUrl, at.LinkPath));
}

bool FrmRegister_WEB::PostEnterpriseMessage(QObject* window, const ServerAddressing& at, qint64 qiyeId,
                                            const QString& text) {
    return LongTextPost::wait(
        LongTextPost{QStringLiteral("qyxx"), QStringLiteral("id=") + QString::number(qiyeId), QStringLiteral("YHLY"), text}
            .send(window, at.ActiveServerUrl, at.LinkPath));
}

void FrmRegister_WEB::Command1_Click() {
    // The picture page of the window's enterprise on its server: after another login (or a
    // refused one) a logo uploaded there would go into another enterprise's record.
    if (!enterprise_.confirm()) return;
    ShellOpen(this, enterprise_.picturePage(QStringLiteral("qyxx"), enterprise_.qiyeId()));
}

void FrmRegister_WEB::Command4_Click() {
    if (pickInto<frmGetSHEN>(TxtField1[8], PickerLife::UnloadAfterUse))
        App::Selection.SelShenId = CellValue::ValInt(FieldBoxes::tagOf(TxtField1[8]));
}
