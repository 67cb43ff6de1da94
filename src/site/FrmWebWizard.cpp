#include "site/FrmWebWizard.h"

#include "site/ConnectionBoxes.h"

#include "catalogue/frmGetHAYE.h"
#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/ConfigSettings.h"
#include "core/MDIFrmMAIN.h"
#include "core/SettingNumber.h"
#include "core/ShellUtilities.h"
#include "core/SiteAddress.h"
#include "core/WindowParts.h"
#include "core/WindowRegistry.h"
#include "core/frmLOGIN_WEB.h"
#include "core/net/SendCheck.h"
#include "editor/EditorPictures.h"
#include "editor/FieldBoxes.h"
#include "editor/PickInto.h"
#include "platform/Dialogs.h"
#include "platform/KeyedListView.h"
#include "platform/Pictures.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "site/EnterpriseRegistration.h"
#include "site/GeneratorPages.h"
#include "site/SiteBuildCommon.h"
#include "site/frmGetVIP.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <tuple>
#include <utility>

namespace {

const QString Config = QStringLiteral("config");

// Where the parts of the window lie, in twips.
constexpr int WindowWidth = 7320, WindowHeight = 4725;
constexpr int StepLeft = 2610, StepWidth = 4650, StepHeight = 4200;

QString setting(const QString& key, const QString& defaultValue = {}) {
    return Settings::GetSetting(Config, key, defaultValue);
}
void save(const QString& key, const QString& value) { Settings::SaveSetting(Config, key, value); }

QString checkValue(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

QLineEdit* lineEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QCheckBox* checkBox(const QString& name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QRadioButton* option(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// A note of a step: wrapped text above its controls.
QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The background of a text box, in every state of the window.
void setGround(QWidget* box, const QColor& color) {
    QPalette palette = box->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, color);
    box->setPalette(palette);
}

// A host shown as an option's caption, which has the width of its frame's layout: "&" is no
// access key, and a host too long for the room is shortened in the middle; the option's tip
// then shows it whole.
void setHostCaption(QRadioButton* option, const QString& host) {
    option->setProperty("host", host);
    const QWidget* frame = option->parentWidget();
    const QMargins margins = frame->layout()->contentsMargins();
    QStyleOptionButton look;
    look.initFrom(option);
    look.text = host; // a caption adds the space between indicator and text
    // What the option needs beside its text: the indicator and the space after it.
    const int indicator = option->style()->sizeFromContents(QStyle::CT_RadioButton, &look, QSize(0, 0), option).width();
    const int room = frame->contentsRect().width() - margins.left() - margins.right() - indicator - 2;
    const QString shown = option->fontMetrics().elidedText(host, Qt::ElideMiddle, room);
    option->setText(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&")));
    option->setToolTip(shown == host ? QString() : host);
}
QString hostCaption(const QRadioButton* option) { return option->property("host").toString(); }

} // namespace

FrmWebWizard::FrmWebWizard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmWebWizard"));
    setWindowTitle(QStringLiteral("注册建站向导"));
    WindowParts::keepFixedSingleBorder(this);
    setFixedSize(Twips::size(WindowWidth, WindowHeight));

    imgStep6 = new QLabel(this);
    imgStep6->setObjectName(QStringLiteral("imgStep(6)"));
    imgStep6->setFrameShape(QFrame::StyledPanel);
    imgStep6->setFrameShadow(QFrame::Sunken);
    imgStep6->setAlignment(Qt::AlignCenter);
    imgStep6->setPixmap(Pictures::themed("network-server", QStyle::SP_DriveNetIcon).pixmap(64, 64));
    imgStep6->setGeometry(Twips::rect(60, 60, StepLeft - 120, StepHeight - 60));

    buildRegistrationStep();
    buildAccountStep();
    buildUploadStep();
    buildPictureStep();
    buildListFieldStep();
    buildStyleStep();
    buildBuildStep();
    buildClosingStep();
    buildConnectionStep();
    buildStartOptionStep();
    buildNavigation();
    connectControls();

    // The load.
    ListViewStyle->setColumns({QString()});
    ListViewStyle->header()->setStretchLastSection(false);
    ListViewStyle->installEventFilter(this);
    LoadStyleList();
    PageClass = QStringLiteral("defaulta");
    LoadSettings();
    WorkBaseName = AppPaths::WorkBaseName();
    FinishAllowed = false;
    ProgressBar1->hide();
    Command6->hide();
    chkPassive->setChecked(true);
    optBin->setChecked(true);
    TransferType = BinaryTransfer;
    FieldBoxes::setTextOf(TxtQYLK, QStringLiteral("名称,地址,邮编,电话"));
    FieldBoxes::setTextOf(TxtPTLK, QStringLiteral("图片,名称,价格,介绍"));
    SetStep(0);
}

QFrame* FrmWebWizard::newStep(int step) {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("FraStep(%1)").arg(step));
    frame->setFrameShape(QFrame::StyledPanel);
    // The connection frame covers the step it is called up on.
    frame->setAutoFillBackground(true);
    frame->setGeometry(Twips::rect(StepLeft, 0, StepWidth, StepHeight));
    FraStep[step] = frame;
    return frame;
}

void FrmWebWizard::buildRegistrationStep() {
    QFrame* f = newStep(0);
    static const char* const names[] = {"口    令*", "名    称*", "地    址*", "邮    编*",
                                        "电    话*", "网    站*", "邮    箱*", "行    业"};
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    for (int i = 0; i < 8; ++i) {
        const QString name = QStringLiteral("TxtField0(%1)").arg(i);
        TxtField0[i] = i == 0 ? WindowParts::passwordBox(name) : lineEdit(name, f);
        grid->addWidget(new QLabel(QString::fromUtf8(names[i]), f), i, 0);
        grid->addWidget(TxtField0[i], i, 1);
    }
    // The small buttons beside 网站 and 行业 open a picker.
    Command6 = EditorPictures::moreButton(QStringLiteral("Command6"), f);
    Command7 = EditorPictures::moreButton(QStringLiteral("Command7"), f);
    grid->addWidget(Command6, 5, 2);
    grid->addWidget(Command7, 7, 2);
    auto* layout = new QVBoxLayout(f);
    layout->setSpacing(4);
    layout->addWidget(note(QStringLiteral("带*选项必须填写。网站项为企业建站目标。首次电话作为取回密码项保留，注意填写正确。"), f));
    layout->addLayout(grid);
    layout->addStretch(1);
}

void FrmWebWizard::buildAccountStep() {
    QFrame* f = newStep(1);
    txtHost = lineEdit(QStringLiteral("txtHost"), f);
    txtHost->setReadOnly(true);
    txtHost->setFrame(false);
    QFont song(QStringLiteral("宋体"));
    song.setPointSizeF(10.5);
    txtHost->setFont(song);
    setGround(txtHost, txtHost->palette().color(QPalette::Window));
    txtUserName = lineEdit(QStringLiteral("txtUserName"), f);
    txtPassword = WindowParts::passwordBox(QStringLiteral("txtPassword"));

    OptionSTATIC[0] = option(QStringLiteral("OptionSTATIC(0)"), QStringLiteral("动态网站"), f);
    OptionSTATIC[1] = option(QStringLiteral("OptionSTATIC(1)"), QStringLiteral("静态网站"), f);
    OptionSTATIC[0]->setChecked(true);
    auto* group = new QButtonGroup(f);
    for (int i = 0; i < 2; ++i) group->addButton(OptionSTATIC[i], i);

    FrameST = new QFrame(f);
    FrameST->setObjectName(QStringLiteral("FrameST"));
    CheckST = checkBox(QStringLiteral("CheckST"), QStringLiteral("生成脚本"), FrameST);
    auto* st = new QHBoxLayout(FrameST);
    st->setContentsMargins(0, 0, 0, 0);
    st->addWidget(CheckST);
    FrameST->setEnabled(false);

    // The FTP transfer settings: kept, never shown.
    Frame1 = new QFrame(f);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    chkPassive = checkBox(QStringLiteral("chkPassive"), QStringLiteral("Passive FTP syntax"), Frame1);
    optBin = option(QStringLiteral("optBin"), QStringLiteral("二进制"), Frame1);
    optAscii = option(QStringLiteral("optAscii"), QStringLiteral("文本"), Frame1);
    for (QWidget* w : std::initializer_list<QWidget*>{chkPassive, optBin, optAscii}) w->setVisible(false);
    Frame1->setVisible(false);

    QGridLayout* grid = ConnectionBoxes::accountGrid(f, txtHost, txtUserName, txtPassword);
    auto* kind = new QHBoxLayout;
    kind->addWidget(OptionSTATIC[0]);
    kind->addWidget(OptionSTATIC[1]);
    kind->addWidget(FrameST);
    kind->addStretch(1);
    auto* layout = new QVBoxLayout(f);
    layout->addWidget(note(QStringLiteral("用户主机地址(域名)在注册信息处填写。设置FTP帐号的用户名和口令。如果是演示网站") +
                               App::DemoHost + QStringLiteral("帐户和密码为空。"),
                           f));
    layout->addLayout(grid);
    layout->addLayout(kind);
    layout->addStretch(1);
}

void FrmWebWizard::buildUploadStep() {
    QFrame* f = newStep(2);
    CheckDB = checkBox(QStringLiteral("CheckDB"), QStringLiteral("上传数据库"), f);
    CheckHTML = checkBox(QStringLiteral("CheckHTML"), QStringLiteral("上传所有网页"), f);
    CheckDefault = checkBox(QStringLiteral("CheckDefault"), QStringLiteral("上传主页"), f);
    CheckCSS = checkBox(QStringLiteral("CheckCSS"), QStringLiteral("上传样式"), f);
    auto* layout = new QVBoxLayout(f);
    layout->addWidget(note(QStringLiteral("首次上传必须包括全部选项。再次上传可以部分选择。相同选项会覆盖相应项目如数据库、页面、风格。"), f));
    for (QCheckBox* box : {CheckDB, CheckHTML, CheckDefault, CheckCSS}) {
        box->setChecked(true);
        layout->addWidget(box);
    }
    layout->addStretch(1);
}

void FrmWebWizard::buildPictureStep() {
    QFrame* f = newStep(3);
    TxtLOGO = lineEdit(QStringLiteral("TxtLOGO"), f);
    TxtBANNER = lineEdit(QStringLiteral("TxtBANNER"), f);
    Command1 = WindowParts::button(QStringLiteral("Command1"), QStringLiteral("浏览"));
    Command3 = WindowParts::button(QStringLiteral("Command3"), QStringLiteral("浏览"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("BANNER"), f), 0, 0);
    grid->addWidget(TxtLOGO, 0, 1);
    grid->addWidget(Command1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("底图"), f), 1, 0);
    grid->addWidget(TxtBANNER, 1, 1);
    grid->addWidget(Command3, 1, 2);
    auto* layout = new QVBoxLayout(f);
    layout->addWidget(note(QStringLiteral("BANNER通常在网站的最上边的图片(780X55)。默认为网上商店图片。本设置随同主页一起更新"), f));
    layout->addLayout(grid);
    layout->addStretch(1);
}

void FrmWebWizard::buildListFieldStep() {
    QFrame* f = newStep(4);
    TxtQYLK = lineEdit(QStringLiteral("TxtQYLK"), f);
    TxtPTLK = lineEdit(QStringLiteral("TxtPTLK"), f);
    TextPage = lineEdit(QStringLiteral("TextPage"), f);
    auto* page = new QHBoxLayout;
    page->addWidget(new QLabel(QStringLiteral("分页显示行数："), f));
    page->addWidget(TextPage);
    page->addStretch(1);
    auto* layout = new QVBoxLayout(f);
    layout->setSpacing(3);
    layout->addWidget(note(QStringLiteral("设定网页列表显示的字段,可以在括号中任意选择,顺序可以颠倒,中间用英文逗号隔开,显示的方式因字段的性质不同有所区别。本设置随同主页一同更新。"), f));
    layout->addWidget(note(QStringLiteral("企业信息(名称,地址,邮编,电话,主页,邮箱)"), f));
    layout->addWidget(TxtQYLK);
    layout->addWidget(note(QStringLiteral("商品信息(编号,名称,价格,图片,优惠,包箱,介绍,浏览)"), f));
    layout->addWidget(TxtPTLK);
    layout->addLayout(page);
    layout->addStretch(1);
}

void FrmWebWizard::buildStyleStep() {
    QFrame* f = newStep(5);
    ListViewStyle = new KeyedListView(f);
    ListViewStyle->setObjectName(QStringLiteral("ListViewStyle"));
    auto* layout = new QVBoxLayout(f);
    layout->addWidget(note(QStringLiteral("选择网站的风格和类型。本设置随同样式一起更新。"), f));
    layout->addWidget(ListViewStyle, 1);
}

void FrmWebWizard::buildBuildStep() {
    QFrame* f = newStep(6);
    txtResults = new QPlainTextEdit(f);
    txtResults->setObjectName(QStringLiteral("txtResults"));
    txtResults->setReadOnly(true);
    txtResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setGround(txtResults, QColor(0xC0, 0xC0, 0xC0));
    ProgressBar1 = new QProgressBar(f);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto* layout = new QVBoxLayout(f);
    layout->addWidget(note(QStringLiteral("完成设置，完成建站准备"), f));
    layout->addWidget(txtResults, 1);
    layout->addWidget(ProgressBar1);
}

void FrmWebWizard::buildClosingStep() {
    QFrame* f = newStep(7);
    OptionServer[0] = option(QStringLiteral("OptionServer(0)"), QString(), f);
    OptionServer[1] = option(QStringLiteral("OptionServer(1)"), QString(), f);
    auto* group = new QButtonGroup(f);
    for (int i = 0; i < 2; ++i) group->addButton(OptionServer[i], i);
    // Each option on a line of its own, so that a host's name has the frame's width.
    auto* layout = new QVBoxLayout(f);
    layout->addWidget(note(QStringLiteral("网站完成后，用同样的用户编号和密码登录网站，就可以管理网站了。"), f));
    const char* const captions[][2] = {{"服务网站", "√管理静态网站内容"}, {"显示网站", "√管理动态网站内容"}};
    for (int i = 0; i < 2; ++i) {
        layout->addSpacing(Twips::pixels(60));
        layout->addWidget(new QLabel(QString::fromUtf8(captions[i][0]), f));
        layout->addWidget(OptionServer[i]);
        QLabel* line = new QLabel(QString::fromUtf8(captions[i][1]), f);
        line->setIndent(Twips::pixels(300));
        layout->addWidget(line);
    }
    layout->addStretch(1);
}

void FrmWebWizard::buildConnectionStep() {
    QFrame* f = newStep(8);
    const ConnectionBoxes boxes = ConnectionBoxes::make(f);
    OptionAccessTYPE = boxes.options;
    TextHttpProxyIP = boxes.httpAddress;
    TextHttpProxyPORT = boxes.httpPort;
    TextFtpProxyIP = boxes.ftpAddress;
    TextFtpProxyPORT = boxes.ftpPort;
    QHBoxLayout* options = boxes.optionRow;
    QGroupBox* http = boxes.httpFrame;
    QGroupBox* ftp = boxes.ftpFrame;
    Command5 = WindowParts::button(QStringLiteral("Command5"), QStringLiteral("保存"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Command5);
    auto* layout = new QVBoxLayout(f);
    layout->setSpacing(3);
    layout->addWidget(note(QStringLiteral("设置网络连接方式，设定代理地址和端口"), f));
    layout->addLayout(options);
    layout->addWidget(http);
    layout->addWidget(ftp);
    layout->addStretch(1);
    layout->addLayout(bottom);
}

void FrmWebWizard::buildStartOptionStep() {
    QFrame* f = newStep(9);
    CheckAutoDial = checkBox(QStringLiteral("CheckAutoDial"), QStringLiteral("未连网时是否提醒调用拨号网络"), f);
    CheckAutoPeer = checkBox(QStringLiteral("CheckAutoPeer"), QStringLiteral("启动时启动消息窗口"), f);
    CheckViewPict = checkBox(QStringLiteral("CheckViewPict"), QStringLiteral("在所有窗口中显示图片"), f);
    // Invisible and ticked; the stored settings decide their ticks at load.
    auto* layout = new QVBoxLayout(f);
    for (QCheckBox* box : {CheckAutoDial, CheckAutoPeer, CheckViewPict}) {
        box->setVisible(false);
        box->setChecked(true);
        layout->addWidget(box);
    }
    layout->addStretch(1);
}

void FrmWebWizard::buildNavigation() {
    picNav = new QWidget(this);
    picNav->setObjectName(QStringLiteral("picNav"));
    picNav->setGeometry(Twips::rect(0, StepHeight, WindowWidth, WindowHeight - StepHeight));
    Command8 = WindowParts::button(QStringLiteral("Command8"), QStringLiteral("连接设置"));
    const std::pair<int, const char*> nav[] = {{2, "上一步(&B)"}, {3, "下一步(&N)"}, {4, "完成(&U)"}, {1, "退出"}};
    auto* row = new QHBoxLayout(picNav);
    row->setContentsMargins(Twips::pixels(60), 0, Twips::pixels(60), 0);
    row->addWidget(Command8);
    row->addStretch(1);
    for (const auto& [index, caption] : nav) {
        cmdNav[index] = WindowParts::button(QStringLiteral("cmdNav(%1)").arg(index), QString::fromUtf8(caption));
        row->addWidget(cmdNav[index]);
    }
    // 退出 is the window's cancel button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, cmdNav[1], &QPushButton::click);
}

void FrmWebWizard::connectControls() {
    for (int i = 1; i <= 4; ++i) connect(cmdNav[i], &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
    connect(Command8, &QPushButton::clicked, this, &FrmWebWizard::Command8_Click);
    connect(Command5, &QPushButton::clicked, this, &FrmWebWizard::Command5_Click);
    // The kind of site acts when it becomes selected, whether by a click or by the program.
    for (int i = 0; i < 2; ++i)
        connect(OptionSTATIC[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) OptionSTATIC_Click(i);
        });
    const std::tuple<QCheckBox*, const char*, const char*> uploads[] = {
        {CheckCSS, "CSS", "样式已经上传，再次上新样式传会改变网站风格"},
        {CheckDB, "AutoREG", "网站数据库已经上传，再次上传新数据库会覆盖已有数据库，所有录入数据会消失"},
        {CheckDefault, "DEFAULT", "主页已经上传，除非显示有问题或需要改变网站样式，否则可以不必上传。"},
        {CheckHTML, "HTML", "样式已经上传，除非显示有问题或需要改变网站样式，否则可以不必上传。"},
    };
    for (const auto& [box, flag, warning] : uploads) {
        const QString key = QString::fromLatin1(flag), text = QString::fromUtf8(warning);
        // Only the user's own tick warns: clicked is not sent for a change the program makes.
        connect(box, &QCheckBox::clicked, this, [this, box, key, text] { UploadOption_Click(box, key, text); });
    }
    connect(Command1, &QPushButton::clicked, this, [this] {
        BrowsePicture(TxtLOGO, QStringLiteral("jpgfile (*.jpg)| *.jpg|giffile (*.gif)| *.gif|其他 (*.*)| *.*"));
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        BrowsePicture(TxtBANNER, QStringLiteral("jpg (*.jpg)| *.jpg|gif (*.gif)| *.gif|所有 (*.*)| *.*"));
    });
    connect(Command7, &QPushButton::clicked, this, &FrmWebWizard::Command7_Click);
    connect(Command6, &QToolButton::clicked, this, [this] { frmGetVIP::ChooseInto(TxtField0[5]); });
    connect(ListViewStyle, &KeyedListView::itemClick, this, &FrmWebWizard::ListViewStyle_ItemClick);
}

bool FrmWebWizard::eventFilter(QObject* watched, QEvent* event) {
    // The style list's one column is as wide as the list less 60 twips.
    if (watched == ListViewStyle && event->type() == QEvent::Resize)
        ListViewStyle->setColumnWidth(0, ListViewStyle->width() - Twips::pixels(60));
    return QWidget::eventFilter(watched, event);
}

// --- Steps and navigation ---

void FrmWebWizard::SetStep(int step) {
    switch (step) {
    case 0:
        if (enterprise_.qiyeId() != 0) LoadEnterprise();
        break;
    case 1:
        LoadSettings();
        UncheckUploadedOptions();
        // The site addressing follows the host and folder that the registration has stored; the
        // wizard's enterprise takes it while it is still the one logged in.
        if (MDIFrmMAIN* main = MDIFrmMAIN::instance()) main->MakeSetting();
        if (enterprise_.holds()) enterprise_ = WindowEnterprise();
        break;
    case 5:
        LoadBuildLists();
        break;
    case 6:
        SaveSettings();
        FinishAllowed = false;
        break;
    case 7:
        LoadSettings();
        FinishAllowed = true;
        break;
    default:
        break;
    }
    for (QFrame* frame : FraStep) frame->hide();
    if (step >= 0 && step < int(FraStep.size())) FraStep[step]->show();
    SetNavButtons(step);
}

void FrmWebWizard::SetNavButtons(int step) {
    CurrentStep = step;
    cmdNav[2]->setEnabled(step >= 1 && step <= 7);
    cmdNav[3]->setEnabled(step >= 0 && step <= 6);
    cmdNav[4]->setEnabled(FinishAllowed);
}

void FrmWebWizard::cmdNav_Click(int index) {
    // The buttons wait while a build runs; 退出 is refused by the close itself, with its box.
    if (Building && index != 1) return;
    switch (index) {
    case 1:
        WindowParts::closeWindow(this);
        break;
    case 2:
        SetStep(CurrentStep - 1);
        break;
    case 3: {
        // The wizard registers, builds and keeps its flags for the enterprise it was opened under
        // (or registered itself): after another login it does nothing more and says why.
        if (!enterprise_.confirm()) return;
        const QPointer<FrmWebWizard> self(this);
        if (CurrentStep == 0 && !enterpriseLoaded_) {
            // The boxes do not hold the registration: sent, they would blank it at the service.
            Dialogs::MsgBox(EnterpriseRegistration::NotLoadedText(QStringLiteral("进行下一步")), Dialogs::OkOnly | Dialogs::Exclamation);
            return;
        }
        if (CurrentStep == 6 && !listsMissing_.isEmpty() && BuildUsesLists()) {
            // The pages of a dynamic site come from the lists: a build without them would leave
            // most of the site off the host and say nothing.
            Dialogs::MsgBox(GeneratorPages::ListsNotReadText(listsMissing_) + QStringLiteral("\n现在不能建站。请点“上一步”回到上一步，重新读取列表。"),
                            Dialogs::OkOnly | Dialogs::Exclamation);
            return;
        }
        if (CurrentStep == 0) {
            // 上一步 and 下一步 are off while the registration runs, and stay off until the input
            // held back during its request has been delivered: a second click of a double click
            // is dropped instead of passing over step 1.
            cmdNav[2]->setEnabled(false);
            cmdNav[3]->setEnabled(false);
            const bool registered = RegisterStep();
            WindowParts::letHeldInputIn();
            if (!self) return;
            if (!registered) {
                SetNavButtons(CurrentStep);
                return;
            }
            // Its own registration is the wizard's enterprise from now on.
            enterprise_ = registered_;
        }
        if (CurrentStep == 6) {
            // Nothing is asked of the generator, uploaded or stored when one of the texts its
            // requests carry cannot go in GBK: the wizard stays on step 6.
            if (!Building && !SendCheck::Sendable(GeneratorTexts(), SendCheck::Action::Build)) return;
            BuildSite();
        }
        if (!self) return;
        SetStep(CurrentStep + 1);
        break;
    }
    case 4:
        cmdNav[4]->setEnabled(false);
        ShowLoginWindow();
        WindowParts::closeWindow(this);
        break;
    default:
        break;
    }
}

bool FrmWebWizard::RegisterStep() {
    EnterpriseFields fields;
    fields.user_pass = TxtField0[0]->text();
    fields.qiye = TxtField0[1]->text();
    fields.dizh = TxtField0[2]->text();
    fields.yobi = TxtField0[3]->text();
    fields.dihu = TxtField0[4]->text();
    fields.zhye = TxtField0[5]->text();
    fields.email = TxtField0[6]->text();
    fields.haye_id = FieldBoxes::tagOf(TxtField0[7]);
    fields.haye = TxtField0[7]->text();
    const bool registered = EnterpriseRegistration::RegisterStep(busyWindow(), fields);
    // The enterprise its request registered (input was held while it waited), taken before the
    // input held back comes in, with the addressing that the host and folder its registration has
    // just stored give its user number: a login let in afterwards changes neither.
    if (registered) registered_ = WindowEnterprise(App::Login, SiteAddress::FromStored(App::Login.UserNo));
    return registered;
}

void FrmWebWizard::LoadEnterprise() {
    const ServerAddressing& at = enterprise_.addressing();
    QList<EnterpriseRegistration::Cell> cells;
    for (int i = 0; i < 7; ++i) cells.append({TxtField0[i], EnterpriseRegistration::Cell::Text});
    cells.append({TxtField0[7], EnterpriseRegistration::Cell::Tag});
    cells.append({TxtField0[7], EnterpriseRegistration::Cell::Text});
    QString failure;
    enterpriseLoaded_ = EnterpriseRegistration::LoadEnterprise(
        busyWindow(), at.WebServerUrl + at.WebLinkPath, enterprise_.qiyeId(),
        QStringLiteral("id,user_pass,qiye,dizh,yobi,dihu,zhye,email,haye_id,haye,"), cells, &failure);
    if (!enterpriseLoaded_)
        Dialogs::MsgBox(EnterpriseRegistration::LoadFailedText(failure), Dialogs::OkOnly | Dialogs::Exclamation);
}

void FrmWebWizard::LoadBuildLists() {
    // The three lists in order. A list the service answers whole but empty has nothing of its
    // kind to copy; one that could not be read is told, and keeps the build from starting.
    listsMissing_.clear();
    const std::pair<const char*, ReplyGrid*> lists[] = {
        {"link.asp", &LinkPageNames}, {"tefa.asp", &FrontPageNames}, {"images.asp", &PictureNames}};
    for (const auto& [page, names] : lists) {
        QString failure;
        const QString name = QString::fromLatin1(page);
        const GeneratorPages::ListLoad load = GeneratorPages::LoadPageNames(busyWindow(), name, *names, &failure);
        if (load != GeneratorPages::ListLoad::Rows && load != GeneratorPages::ListLoad::NoRows)
            listsMissing_ << name + QStringLiteral("：") + failure;
    }
    // Told where the build the options ask for would upload what the lists name.
    if (!listsMissing_.isEmpty() && BuildUsesLists())
        Dialogs::MsgBox(GeneratorPages::ListsNotReadText(listsMissing_) + QStringLiteral("\n在列表读到之前不能建立动态网站的网页。请点“上一步”再点“下一步”，重新读取列表。"),
                        Dialogs::OkOnly | Dialogs::Exclamation);
}

bool FrmWebWizard::BuildUsesLists() const { return !OptionSTATIC[1]->isChecked() && CheckHTML->isChecked(); }

// --- Site build ---

void FrmWebWizard::closeEvent(QCloseEvent* event) {
    // A build holds the window's session and controls until it ends: a close is refused with
    // one box (and a close asked while that box is up, with none).
    if (WindowParts::refuseCloseDuringWork(this, event)) return;
    QWidget::closeEvent(event);
}

TextsToSend FrmWebWizard::GeneratorTexts() const {
    // The texts of the generator requests the ticked parts of the build make; the pictures'
    // file names are also their names on the host.
    const TextsToSend style = {{QStringLiteral("风格"), StyleKey},
                               {QStringLiteral("BANNER"), FieldBoxes::tagOf(TxtLOGO)},
                               {QStringLiteral("底图"), FieldBoxes::tagOf(TxtBANNER)}};
    const TextToSend user{QStringLiteral("用户编号"), enterprise_.userNo()};
    TextsToSend texts;
    if (CheckCSS->isChecked()) texts.append(style.front());
    if (OptionSTATIC[1]->isChecked()) return texts + TextsToSend{user} + style;
    if (CheckDefault->isChecked())
        texts += TextsToSend{user, {QStringLiteral("企业信息"), TxtQYLK->text()}, {QStringLiteral("商品信息"), TxtPTLK->text()}} +
                 style;
    return texts;
}

void FrmWebWizard::BuildSite() {
    if (Building) return;
    Building = true;
    // The program's exit waits for the build, as this window's close does.
    WindowParts::setWorkUnderWay(this, QStringLiteral("正在建站，请在建站结束后再关闭"));
    const auto ended = qScopeGuard([this] {
        Building = false;
        WindowParts::setWorkUnderWay(this, QString());
    });

    // Every stage is the wizard's enterprise's, also after a login while the log lets input in.
    const ServerAddressing& site = enterprise_.addressing();
    // On the demonstration hosting host the site lives in the host's own account.
    const SiteBuildCommon::Account account = SiteBuildCommon::ChooseAccount(txtUserName, txtPassword, site);
    const qint32 flags = chkPassive->isChecked() ? GetFtp::INTERNET_FLAG_PASSIVE : 0;
    Stage = QStringLiteral("连接FTP主机");
    StageFailure.clear();
    FirstDatabase = false;
    HostLeftovers.clear();

    ProgressCount = 0;
    ProgressBar1->setMinimum(0);
    ProgressBar1->setMaximum(CountBuildSteps());
    ProgressBar1->setValue(0);
    ProgressBar1->show();

    try {
        // The previous build's session is closed before the new one opens.
        Ftp.reset();
        Ftp = std::make_unique<GetFtp>();
        Ftp->cmdInternetOpen(TransferType);
        Ftp->cmdConnect(txtHost->text(), account.user, account.password, flags);
        if (!Ftp->ActiveSession) {
            LogFailure();
            TellFailure();
            return;
        }
        txtResults->setPlainText(QStringLiteral(">开始建站，请等待......上传数据3分钟，整个过程(56KModem)大约需要10分钟。"));
        txtResults->moveCursor(QTextCursor::End);

        startStage(QStringLiteral(">建立目录"));
        // Both folders are tried (each missing one is told), and the build goes on only when both
        // are there.
        const bool siteFolder = Ftp->CreatDirectory(site.SiteFolder);
        StepProgress();
        const bool linkFolder = Ftp->CreatDirectory(site.SiteLinkFolder);
        for (int i = 0; i < 3; ++i) StepProgress();
        if (!siteFolder || !linkFolder || Ftp->hError) return FailBuild();

        if (!Ftp->SetDirectory(site.SiteFolder) || !BuildPictures()) return FailBuild();
        if (!Ftp->SetDirectory(site.SiteFolder)) return FailBuild();
        if (CheckCSS->isChecked() && !BuildStyleSheet()) return FailBuild();
        if (OptionSTATIC[1]->isChecked()) {
            if (!BuildStaticSite()) return FailBuild();
            return FinishBuild();
        }
        if (CheckDB->isChecked() && !BuildDatabase()) return FailBuild();
        if (CheckHTML->isChecked() && !BuildPagesAndPictures()) return FailBuild();
        if (CheckDefault->isChecked() && !BuildHomePage()) return FailBuild();
        FinishBuild();
    } catch (const std::exception& e) {
        // A failure outside FTP (a picture that could not be fetched or written) ends the build
        // at once; the session and the bar stay as they are. It is told in the one box of a
        // failed build, under the words the window has always used for it, after the input held
        // while the failed request waited: a close asked meanwhile gets the build's box first.
        const QString reason = GeneratorPages::FailureText(e);
        WindowParts::letHeldInputIn();
        SiteBuildCommon::TellFailure(QStringLiteral("连接失败"), Stage, reason, HostLeftovers);
    }
}

void FrmWebWizard::startStage(const QString& logLine) {
    Stage = logLine.mid(1); // the log line without its ">"
    AddLogLine(logLine);
}

QString FrmWebWizard::FailureReason() const {
    // A file the build left cut on the host is put right by the next build, unless it is a first
    // database: the next build names its database anew, and the cut file may go.
    const SiteBuildCommon::Remedy remedy = FirstDatabase ? SiteBuildCommon::UnusedFileRemedy() : SiteBuildCommon::RebuildRemedy();
    return !StageFailure.isEmpty() ? StageFailure : Ftp ? SiteBuildCommon::FtpFailure(*Ftp, remedy) : QString();
}

void FrmWebWizard::LogFailure() {
    // Why, with the host's words where it gave them, as the box says it.
    const QString reason = FailureReason();
    if (!reason.isEmpty()) AddLogLine(reason);
    AddLogLine(QStringLiteral(">建站失败"));
}

void FrmWebWizard::TellFailure() {
    SiteBuildCommon::TellFailure(QStringLiteral("建站失败"), Stage, FailureReason(), HostLeftovers);
}

bool FrmWebWizard::BuildPictures() {
    const std::tuple<QLineEdit*, const char*, const char*, const char*, const char*> pictures[] = {
        {TxtLOGO, ">上传LOGO图片", "LOGOF", "LOGOP", ">LOGO图片上传完毕"},
        {TxtBANNER, ">上传BANNER图片", "BANNERF", "BANNERP", ">BANNER图片上传完毕"},
    };
    for (const auto& [box, start, nameKey, pathKey, done] : pictures) {
        if (box->text().isEmpty()) continue;
        startStage(QString::fromUtf8(start));
        // The picture goes into the site folder and nowhere else, under the name the pages give
        // it; the settings keep the name as chosen.
        const QString chosen = FieldBoxes::tagOf(box);
        if (!GeneratorPages::IsPlainFileName(chosen)) StageFailure = QStringLiteral("图片的文件名不能用在主机上");
        const bool uploaded = StageFailure.isEmpty() && PutFile(GeneratorPages::NameInPages(chosen), box->text());
        StepProgress();
        if (!uploaded) return false;
        save(QString::fromLatin1(nameKey), chosen);
        save(QString::fromLatin1(pathKey), box->text());
        AddLogLine(QString::fromUtf8(done));
    }
    return true;
}

bool FrmWebWizard::BuildStyleSheet() {
    startStage(QStringLiteral(">上传样式单"));
    if (!Ftp->SetDirectory(enterprise_.addressing().SiteImageFolder)) return false;
    const bool uploaded =
        PutPage(GeneratorPages::Address(QStringLiteral("view/"), StyleKey + QStringLiteral(".htm")), QStringLiteral("style.css"));
    StepProgress();
    if (!uploaded) return false;
    SetUploadFlag(enterprise_, QStringLiteral("CSS"), QStringLiteral("1"));
    AddLogLine(QStringLiteral(">样式单上传完毕"));
    return true;
}

GeneratorPages::Parameters FrmWebWizard::StyleParameters() const {
    return {{QStringLiteral("stStyle"), StyleKey},
            {QStringLiteral("stclass"), PageClass},
            {QStringLiteral("stlogo"), FieldBoxes::tagOf(TxtLOGO)},
            {QStringLiteral("stbanner"), FieldBoxes::tagOf(TxtBANNER)}};
}

bool FrmWebWizard::BuildStaticSite() {
    startStage(QStringLiteral(">上传静态网站"));
    if (!Ftp->SetDirectory(enterprise_.addressing().SiteFolder)) return false;
    const GeneratorPages::Parameters user = {{QStringLiteral("stuserno"), enterprise_.userNo()}};
    // The script is kept next to the program for the user; it is not part of the site, and a
    // script that could not be fetched does not stop the build.
    if (CheckST->isChecked())
        GeneratorPages::DownloadPage(busyWindow(), GeneratorPages::GeneratorRequest(QStringLiteral("script.asp"), user + StyleParameters()),
                                     AppPaths::ScriptFile());
    // The home page, then the five list pages.
    for (const char* key : {"", "ptlk", "svlk", "uslk", "dilk", "qylk"}) {
        const QString page = QString::fromLatin1(key);
        GeneratorPages::Parameters parameters = user;
        if (!page.isEmpty()) parameters.emplaceBack(QStringLiteral("sthtml"), page);
        parameters += StyleParameters();
        const bool uploaded = PutPage(GeneratorPages::GeneratorRequest(QStringLiteral("static.asp"), parameters),
                                      page.isEmpty() ? QStringLiteral("index.htm") : page + QStringLiteral(".htm"));
        StepProgress();
        if (!uploaded) return false;
    }
    return true;
}

QString FrmWebWizard::SiteDatabaseName(const WindowEnterprise& enterprise) {
    const QString stored = UploadFlag(enterprise, QStringLiteral("AutoREG"));
    if (!stored.isEmpty()) return stored;
    // A name nobody can foresee: the database lies in the site's public folder.
    return QString::number(QRandomGenerator::system()->bounded(100000000u));
}

bool FrmWebWizard::BuildDatabase() {
    startStage(QStringLiteral(">上传数据"));
    const QString name = SiteDatabaseName(enterprise_);
    if (!Ftp->SetDirectory(enterprise_.addressing().SiteDataFolder)) return false;
    // The name is stored only once the database is on the host.
    FirstDatabase = UploadFlag(enterprise_, QStringLiteral("AutoREG")).isEmpty();
    const bool uploaded = PutFile(name + QStringLiteral(".dat"), AppPaths::SiteDatabase());
    StepProgress();
    if (!uploaded) return false;
    FirstDatabase = false;
    SetUploadFlag(enterprise_, QStringLiteral("AutoREG"), name);
    AddLogLine(QStringLiteral(">数据上传完毕"));
    return true;
}

bool FrmWebWizard::BuildPagesAndPictures() {
    const ServerAddressing& site = enterprise_.addressing();
    startStage(QStringLiteral(">上传网站页面"));
    for (const auto& [folder, source, names] : {std::tuple{site.SiteLinkFolder, "link/", &LinkPageNames},
                                                std::tuple{site.SiteDataFolder, "tefa/", &FrontPageNames}}) {
        if (!Ftp->SetDirectory(folder)) return false;
        for (int row = 1; row <= names->rowBound(); ++row) {
            // Fetched as the service spells it, uploaded under the name the pages use.
            const QString name = names->at(1, row);
            const bool uploaded = PutPage(GeneratorPages::Address(QString::fromLatin1(source), name + QStringLiteral(".htm")),
                                          GeneratorPages::NameInPages(name) + QStringLiteral(".asp"));
            StepProgress();
            if (!uploaded) return false;
        }
    }
    AddLogLine(QStringLiteral(">网页上传完毕"));
    startStage(QStringLiteral(">上传图片"));
    if (!Ftp->SetDirectory(site.SiteImageFolder)) return false;
    for (int row = 1; row <= PictureNames.rowBound(); ++row) {
        const QString name = PictureNames.at(1, row);
        GeneratorPages::DownloadBinary(GeneratorPages::Address(QStringLiteral("view/"), name), AppPaths::WorkFile(), name);
        const bool uploaded = PutFile(GeneratorPages::NameInPages(name), AppPaths::WorkFile());
        StepProgress();
        if (!uploaded) return false;
    }
    SetUploadFlag(enterprise_, QStringLiteral("HTML"), QStringLiteral("1"));
    AddLogLine(QStringLiteral(">图片上传完毕"));
    return true;
}

bool FrmWebWizard::BuildHomePage() {
    const ServerAddressing& site = enterprise_.addressing();
    startStage(QStringLiteral(">上传主页"));
    const QString name = SiteDatabaseName(enterprise_);
    const GeneratorPages::Parameters connection = {
        {QStringLiteral("stuserno"), enterprise_.userNo()},
        // The number of the size stored by step 6's save ("20" of "20abc"): a size the wizard
        // refused, and text after a number, never reach the generator.
        {QStringLiteral("stpagesize"), SiteBuildCommon::SentPageSize(TextPage->text(), QStringLiteral("10"))},
        {QStringLiteral("stqylk"), TxtQYLK->text()},
        {QStringLiteral("stptlk"), TxtPTLK->text()},
        {QStringLiteral("stdatabase"), site.SiteImageFolder + name + QStringLiteral(".dat")},
    };
    if (!Ftp->SetDirectory(site.SiteDataFolder)) return false;
    bool uploaded = PutPage(GeneratorPages::GeneratorRequest(QStringLiteral("conn.asp"), connection), QStringLiteral("conn.asp"));
    StepProgress();
    if (!uploaded) return false;
    // The name is kept once a page on the host names it.
    SetUploadFlag(enterprise_, QStringLiteral("AutoREG"), name);
    if (!Ftp->SetDirectory(site.SiteDataFolder)) return false;
    uploaded = PutPage(GeneratorPages::GeneratorRequest(QStringLiteral("defaulta.asp"), StyleParameters()),
                       QStringLiteral("default.asp"));
    StepProgress();
    if (!uploaded) return false;
    SetUploadFlag(enterprise_, QStringLiteral("DEFAULT"), QStringLiteral("1"));
    AddLogLine(QStringLiteral(">主页上传完毕"));
    return true;
}

bool FrmWebWizard::PutFile(const QString& remote, const QString& local) {
    // After a failed FTP step (a folder not entered, whatever the host said) nothing is uploaded:
    // it would land in whatever folder the session is in.
    if (Ftp->hError) return false;
    const bool uploaded = Ftp->cmdPutFile(remote, local, TransferType);
    NoteLeftFiles();
    return uploaded && !Ftp->hError;
}

void FrmWebWizard::NoteLeftFiles() {
    for (const FtpSession::LeftFile& file : Ftp->LeftFiles()) {
        if (HostLeftovers.contains(file)) continue;
        // A file left again is named as it is now.
        HostLeftovers.removeIf([&](const FtpSession::LeftFile& kept) { return kept.path == file.path; });
        HostLeftovers.append(file);
        AddLogLine(SiteBuildCommon::LeftFileLogLine(file));
    }
}

bool FrmWebWizard::PutPage(const QString& address, const QString& remote) {
    const QString work = AppPaths::WorkFile();
    return GeneratorPages::DownloadPage(busyWindow(), address, work, GeneratorPages::PageRewrite::PrivateHosts, &StageFailure) &&
           PutFile(remote, work);
}

void FrmWebWizard::FailBuild() {
    LogFailure();
    Ftp->cmdDisconnect();
    Ftp->cmdClosehOpen();
    ProgressBar1->hide();
    // The goodbye waited for the host: a close asked meanwhile gets the build's box first.
    WindowParts::letHeldInputIn();
    TellFailure();
}

void FrmWebWizard::FinishBuild() {
    AddLogLine(QStringLiteral(">建站完成"));
    Ftp->cmdDisconnect();
    Ftp->cmdClosehOpen();
    ProgressBar1->hide();
    WindowParts::letHeldInputIn();
    // Files left on the host are named once more at the end, in one box.
    if (!HostLeftovers.isEmpty())
        Dialogs::MsgBox(QStringLiteral("建站完成\n") + SiteBuildCommon::LeftFilesText(HostLeftovers), Dialogs::OkOnly);
}

// --- Settings ---

void FrmWebWizard::LoadSettings() {
    // The wizard's own default page size is 10.
    const ConfigSettings stored = ConfigSettings::Read(QStringLiteral("10"));

    FieldBoxes::setTagOf(TxtLOGO, setting(QStringLiteral("LOGOF")));
    FieldBoxes::setTextOf(TxtLOGO, setting(QStringLiteral("LOGOP")));
    FieldBoxes::setTagOf(TxtBANNER, setting(QStringLiteral("BANNERF")));
    FieldBoxes::setTextOf(TxtBANNER, setting(QStringLiteral("BANNERP")));

    setHostCaption(OptionServer[0], stored.WebServer);
    setHostCaption(OptionServer[1], stored.FtpServer);

    if (stored.Static == QLatin1String("0")) {
        OptionSTATIC[0]->setChecked(true);
        OptionServer[1]->setChecked(true);
    } else if (stored.Static == QLatin1String("1")) {
        OptionSTATIC[1]->setChecked(true);
        OptionServer[0]->setChecked(true);
    }

    if (!stored.FtpServer.isEmpty()) FieldBoxes::setTextOf(txtHost, stored.FtpServer);
    if (!stored.FtpUser.isEmpty()) FieldBoxes::setTextOf(txtUserName, stored.FtpUser);
    if (!stored.AutoDial.isEmpty()) CheckAutoDial->setChecked(SettingNumberOf(stored.AutoDial) != 0);
    if (!stored.AutoPeer.isEmpty()) CheckAutoPeer->setChecked(SettingNumberOf(stored.AutoPeer) != 0);

    for (int i = 0; i < 3; ++i)
        if (stored.AccessType == QString::number(i)) OptionAccessTYPE[i]->setChecked(true);

    FieldBoxes::setTextOf(TextHttpProxyIP, stored.HttpProxyIP);
    FieldBoxes::setTextOf(TextHttpProxyPORT, stored.HttpProxyPORT);
    FieldBoxes::setTextOf(TextFtpProxyIP, stored.FtpProxyIP);
    FieldBoxes::setTextOf(TextFtpProxyPORT, stored.FtpProxyPORT);

    if (!stored.PageSize.isEmpty()) FieldBoxes::setTextOf(TextPage, stored.PageSize);
    if (!stored.ViewPict.isEmpty()) CheckViewPict->setChecked(SettingNumberOf(stored.ViewPict) != 0);
}

void FrmWebWizard::SaveSettings() {
    // The kind of site decides where the site is managed: a dynamic site on its own host, whose
    // data pages the build uploads; a static site on the central service. A dynamic site whose
    // host is not known yet stays on the central service: the active server is never stored
    // empty.
    const Settings::WriteGroup storing; // one action: a file that cannot be written is told once
    ConfigSettings typed;
    int server = 0;
    if (OptionSTATIC[0]->isChecked()) {
        typed.Static = QStringLiteral("0");
        server = hostCaption(OptionServer[1]).isEmpty() ? 0 : 1;
    } else {
        typed.Static = QStringLiteral("1");
    }
    OptionServer[server]->setChecked(true);
    QString active = hostCaption(OptionServer[server]);
    if (active.isEmpty()) active = App::CentralHost;
    save(QStringLiteral("ActivateServer"), active);

    // The FTP host and password are not stored.
    typed.FtpUser = txtUserName->text();
    for (int i = 0; i < 3; ++i)
        if (OptionAccessTYPE[i]->isChecked()) typed.AccessType = QString::number(i);
    typed.AutoDial = checkValue(CheckAutoDial);
    typed.AutoPeer = checkValue(CheckAutoPeer);
    typed.PageSize = TextPage->text();
    typed.ViewPict = checkValue(CheckViewPict);
    typed.HttpProxyIP = TextHttpProxyIP->text();
    typed.HttpProxyPORT = TextHttpProxyPORT->text();
    typed.FtpProxyIP = TextFtpProxyIP->text();
    typed.FtpProxyPORT = TextFtpProxyPORT->text();
    // A page size the lists cannot use is not taken over: the earlier one stays.
    typed.Store();
}

QString FrmWebWizard::UploadFlag(const WindowEnterprise& enterprise, const QString& key) { return enterprise.flag(key); }

void FrmWebWizard::SetUploadFlag(const WindowEnterprise& enterprise, const QString& key, const QString& value) {
    enterprise.setFlag(key, value);
}

void FrmWebWizard::UncheckUploadedOptions() {
    if (!UploadFlag(enterprise_, QStringLiteral("AutoREG")).isEmpty()) CheckDB->setChecked(false);
    if (!UploadFlag(enterprise_, QStringLiteral("DEFAULT")).isEmpty()) CheckDefault->setChecked(false);
    if (!UploadFlag(enterprise_, QStringLiteral("CSS")).isEmpty()) CheckCSS->setChecked(false);
    if (!UploadFlag(enterprise_, QStringLiteral("HTML")).isEmpty()) CheckHTML->setChecked(false);
}

void FrmWebWizard::UploadOption_Click(QCheckBox* box, const QString& flag, const QString& warning) {
    if (box->isChecked() && !UploadFlag(enterprise_, flag).isEmpty()) Dialogs::MsgBox(warning, Dialogs::OkOnly);
}

// --- Connection frame and kind of site ---

void FrmWebWizard::Command8_Click() {
    if (Building) return;
    FraStep[8]->show();
    FraStep[8]->raise();
}

void FrmWebWizard::Command5_Click() {
    if (Building) return;
    SaveSettings();
    FraStep[8]->hide();
}

void FrmWebWizard::OptionSTATIC_Click(int index) { FrameST->setEnabled(index == 1); }

// --- Pictures, pickers and styles ---

void FrmWebWizard::BrowsePicture(QLineEdit* box, const QString& filter) {
    if (MDIFrmMAIN* main = MDIFrmMAIN::instance()) SiteBuildCommon::BrowsePicture(main->dlgFindDB, box, filter);
}

void FrmWebWizard::Command7_Click() { pickInto<frmGetHAYE>(TxtField0[7], PickerLife::UnloadAfterUse); }

void FrmWebWizard::ListViewStyle_ItemClick(QTreeWidgetItem* item) { StyleKey = KeyedItems::key(item); }

// --- Lists of the generator folder ---

QObject* FrmWebWizard::busyWindow() {
    if (MDIFrmMAIN* main = MDIFrmMAIN::instance()) return main;
    return this;
}

bool FrmWebWizard::LoadStyleList() { return GeneratorPages::LoadStyleList(busyWindow(), ListViewStyle, StyleKey); }

// --- Build log and progress ---

void FrmWebWizard::AddLogLine(const QString& text) {
    const QPointer<FrmWebWizard> self(this);
    // The user's input held while the service or the host was waited for comes in here, while
    // the build is under way: a close asked meanwhile is answered by the build's box.
    WindowParts::letHeldInputIn();
    if (!self) return;
    // Every line begins on a new line: a log that was empty begins with an empty line.
    txtResults->setPlainText(txtResults->toPlainText() + QLatin1Char('\n') + text);
    txtResults->moveCursor(QTextCursor::End);
}

void FrmWebWizard::StepProgress() {
    ++ProgressCount;
    ProgressBar1->setValue(ProgressCount);
}

int FrmWebWizard::CountBuildSteps() const {
    int steps = 4;
    if (!TxtLOGO->text().isEmpty()) ++steps;
    if (!TxtBANNER->text().isEmpty()) ++steps;
    if (CheckCSS->isChecked()) ++steps;
    if (OptionSTATIC[1]->isChecked()) {
        steps += 6;
    } else {
        if (CheckDB->isChecked()) ++steps;
        if (CheckHTML->isChecked())
            steps += LinkPageNames.rowBound() + FrontPageNames.rowBound() + PictureNames.rowBound();
        if (CheckDefault->isChecked()) steps += 2;
    }
    return steps;
}
