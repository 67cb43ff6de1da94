#include "site/frmPlumacraft.h"


#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/ConfigSettings.h"
#include "core/FixedBorder.h"
#include "core/SettingNumber.h"
#include "core/SiteAddress.h"
#include "core/WindowParts.h"
#include "core/net/SendCheck.h"
#include "editor/FieldBoxes.h"
#include "platform/Dialogs.h"
#include "platform/FtpSession.h"
#include "platform/KeyedListView.h"
#include "platform/Pictures.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "site/ConnectionBoxes.h"
#include "site/FrmWebWizard.h"
#include "site/GeneratorPages.h"
#include "site/SiteBuildCommon.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QStringList>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

#include <exception>
#include <tuple>

namespace {

const QString Config = QStringLiteral("config");

// Where the parts of the window lie, in twips.
constexpr int WindowWidth = 7320, WindowHeight = 4725;
constexpr int StepLeft = 2610, StepWidth = 4650, StepHeight = 4200;

const QString EndLine = QStringLiteral(">建站完成，退出本向导。运行“服务设置”获得帮助。运行“查看网站”查看网站结果。");

QString setting(const QString& key, const QString& defaultValue = {}) {
    return Settings::GetSetting(Config, key, defaultValue);
}
void save(const QString& key, const QString& value) { Settings::SaveSetting(Config, key, value); }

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

QLabel* note(const QString& name, const QString& text, QWidget* parent) {
    QLabel* label = WindowParts::label(parent, name, text);
    label->setWordWrap(true);
    return label;
}

// The text of a server's reply without its code: the lines after the three digits and the
// separator, joined by blanks.
QString replyText(const QString& response) {
    QStringList lines;
    for (const QString& line : response.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const bool coded = line.size() >= 4 && line[0].isDigit() && line[1].isDigit() && line[2].isDigit() &&
                           (line[3] == QLatin1Char(' ') || line[3] == QLatin1Char('-'));
        lines << (coded ? line.mid(4) : line);
    }
    return lines.join(QLatin1Char(' '));
}

} // namespace

frmPlumacraft::frmPlumacraft(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmPlumacraft"));
    setWindowTitle(QStringLiteral("建站向导"));
    // No control box: the window is closed through 退出 (or Esc).
    FixedBorder::keep(this, FixedBorder::Boxes::None);
    setFixedSize(Twips::size(WindowWidth, WindowHeight));

    imgStep6 = new QLabel(this);
    imgStep6->setObjectName(QStringLiteral("imgStep(6)"));
    imgStep6->setFrameShape(QFrame::StyledPanel);
    imgStep6->setFrameShadow(QFrame::Sunken);
    imgStep6->setAlignment(Qt::AlignCenter);
    imgStep6->setPixmap(Pictures::themed("network-server", QStyle::SP_DriveNetIcon).pixmap(64, 64));
    imgStep6->setGeometry(Twips::rect(60, 60, StepLeft - 120, StepHeight - 60));

    buildAccountStep();
    buildPictureStep();
    buildListFieldStep();
    buildOldPageStep();
    buildClassStep();
    buildUploadStep();
    buildBuildStep();
    buildNavigation();
    connectControls();

    // The load (the registry centres the window in the main window).
    for (KeyedListView* list : {ListViewCLASS, ListViewStyle}) {
        list->setColumns({QString()});
        list->header()->setStretchLastSection(false);
        list->installEventFilter(this);
    }
    const ServerAddressing& site = Enterprise.addressing();
    RootFolder = site.SiteFolder;
    LinkFolder = site.SiteLinkFolder;
    DataFolder = site.SiteDataFolder;
    PictureFolder = site.SiteImageFolder;
    const std::pair<const char*, QCheckBox*> flags[] = {
        {"AutoREG", CheckDB}, {"DEFAULT", CheckDefault}, {"CSS", CheckCSS}, {"HTML", CheckHTML}};
    for (const auto& [flag, box] : flags)
        if (!FrmWebWizard::UploadFlag(Enterprise, QString::fromLatin1(flag)).isEmpty()) box->setChecked(false);
    LoadClassList();
    LoadStyleList();
    LoadPageNames(QStringLiteral("link.htm"));
    LoadPageNames(QStringLiteral("tefa.htm"));
    LoadPageNames(QStringLiteral("images.htm"));
    LoadBuildSettings();
    ProgramName = AppPaths::WorkBaseName();
    BuildAllowed = false;
    ProgressBar1->hide();
    for (QFrame* frame : fraStep) frame->hide();
    CurrentStep = 0;
    ShowWizardStep(0);
}

frmPlumacraft::~frmPlumacraft() = default;

QFrame* frmPlumacraft::newStep(int step) {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraStep(%1)").arg(step));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(Twips::rect(StepLeft, 0, StepWidth, StepHeight));
    fraStep[step] = frame;
    return frame;
}

void frmPlumacraft::buildAccountStep() {
    QFrame* f = newStep(0);
    txtHost = lineEdit(QStringLiteral("txtHost"), f);
    // Shows the stored host only.
    txtHost->setReadOnly(true);
    txtHost->setEnabled(false);
    txtHost->setFrame(false);
    txtUserName = lineEdit(QStringLiteral("txtUserName"), f);
    txtPassword = WindowParts::passwordBox(QStringLiteral("txtPassword"));
    checkSTATIC = checkBox(QStringLiteral("checkSTATIC"), QStringLiteral("动态网站"), f);
    // The FTP transfer settings: kept, never shown.
    chkPassive = checkBox(QStringLiteral("chkPassive"), QStringLiteral("Passive FTP syntax"), f);
    optBin = new QRadioButton(QStringLiteral("二进制"), f);
    optBin->setObjectName(QStringLiteral("optBin"));
    optAscii = new QRadioButton(QStringLiteral("文本"), f);
    optAscii->setObjectName(QStringLiteral("optAscii"));
    for (QWidget* w : std::initializer_list<QWidget*>{chkPassive, optBin, optAscii}) w->setVisible(false);

    QGridLayout* grid = ConnectionBoxes::accountGrid(f, txtHost, txtUserName, txtPassword);
    auto* layout = new QVBoxLayout(f);
    layout->addWidget(note(QStringLiteral("lblStep(0)"),
                           QStringLiteral("用户主机地址(域名)在注册信息处填写。这里设置FTP帐号的用户名和口令。如果是演示网站") +
                               App::DemoHost + QStringLiteral("，帐户和密码为空。"),
                           f));
    layout->addLayout(grid);
    layout->addWidget(checkSTATIC);
    layout->addStretch(1);
}

void frmPlumacraft::buildPictureStep() {
    QFrame* f = newStep(1);
    TxtLOGO = lineEdit(QStringLiteral("TxtLOGO"), f);
    TxtBANNER = lineEdit(QStringLiteral("TxtBANNER"), f);
    Command1 = WindowParts::button(QStringLiteral("Command1"), QStringLiteral("浏览"));
    Command3 = WindowParts::button(QStringLiteral("Command3"), QStringLiteral("浏览"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("LOGO"), f), 0, 0);
    grid->addWidget(TxtLOGO, 0, 1);
    grid->addWidget(Command1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("BANNER"), f), 1, 0);
    grid->addWidget(TxtBANNER, 1, 1);
    grid->addWidget(Command3, 1, 2);
    auto* layout = new QVBoxLayout(f);
    layout->addWidget(note(QStringLiteral("lblStep(4)"),
                           QStringLiteral("LOGO和BANNER通常在网站的最上边的图片。本设置随同主页一起更新"), f));
    layout->addLayout(grid);
    layout->addStretch(1);
}

void frmPlumacraft::buildListFieldStep() {
    QFrame* f = newStep(2);
    TxtQYLK = lineEdit(QStringLiteral("TxtQYLK"), f);
    TxtPTLK = lineEdit(QStringLiteral("TxtPTLK"), f);
    TxtSVLK = lineEdit(QStringLiteral("TxtSVLK"), f);
    TextPage = lineEdit(QStringLiteral("TextPage"), f);
    FieldBoxes::setTextOf(TxtQYLK, QStringLiteral("名称,地址,邮编,电话"));
    FieldBoxes::setTextOf(TxtPTLK, QStringLiteral("名称,图片,价格,介绍,浏览"));
    FieldBoxes::setTextOf(TxtSVLK, QStringLiteral("名称,价格,介绍,浏览"));
    auto* page = new QHBoxLayout;
    page->addWidget(new QLabel(QStringLiteral("分页显示行数："), f));
    page->addWidget(TextPage);
    page->addStretch(1);
    auto* layout = new QVBoxLayout(f);
    layout->setSpacing(2);
    layout->addWidget(note(QStringLiteral("Label13"),
                           QStringLiteral("设定网页列表显示的字段,可以在列表中任意选择,顺序可以颠倒,商品属性可以列入,中间用“,”隔开,"
                                          "显示的方式因字段的性质不同有所区别。本设置随同数据库一同更新。"),
                           f));
    const std::pair<const char*, QLineEdit*> boxes[] = {
        {"企业信息(名称,地址,邮编,电话,主页,邮箱)", TxtQYLK},
        {"商品信息(编号,名称,价格,图片,优惠,包箱,介绍,浏览,(属性))", TxtPTLK},
        {"服务信息(编号,时间,名称,价格,图片,优惠,介绍,浏览)", TxtSVLK},
    };
    for (const auto& [caption, box] : boxes) {
        layout->addWidget(new QLabel(QString::fromUtf8(caption), f));
        layout->addWidget(box);
    }
    layout->addLayout(page);
    layout->addStretch(1);
}

void frmPlumacraft::buildOldPageStep() {
    QFrame* f = newStep(3);
    CheckOLDPAGE = checkBox(QStringLiteral("CheckOLDPAGE"), QStringLiteral("保留现有网页"), f);
    TxtOLDPAGE = lineEdit(QStringLiteral("TxtOLDPAGE"), f);
    auto* layout = new QVBoxLayout(f);
    layout->addWidget(note(QStringLiteral("lblStep(2)"), QStringLiteral("如果网站已经有网页，上传后可能会覆盖现存网页。"), f));
    layout->addWidget(CheckOLDPAGE);
    layout->addWidget(new QLabel(QStringLiteral("网页默认文件名称"), f));
    layout->addWidget(TxtOLDPAGE);
    layout->addStretch(1);
}

void frmPlumacraft::buildClassStep() {
    QFrame* f = newStep(4);
    ListViewCLASS = new KeyedListView(f);
    ListViewCLASS->setObjectName(QStringLiteral("ListViewCLASS"));
    ListViewStyle = new KeyedListView(f);
    ListViewStyle->setObjectName(QStringLiteral("ListViewStyle"));
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("类型"), f), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("风格"), f), 0, 1);
    lists->addWidget(ListViewCLASS, 1, 0);
    lists->addWidget(ListViewStyle, 1, 1);
    auto* layout = new QVBoxLayout(f);
    layout->addWidget(note(QStringLiteral("lblStep(3)"), QStringLiteral("选择网站的风格和类型。本设置随同主页一起更新。"), f));
    layout->addLayout(lists, 1);
}

void frmPlumacraft::buildUploadStep() {
    QFrame* f = newStep(5);
    CheckDB = checkBox(QStringLiteral("CheckDB"), QStringLiteral("上传数据库"), f);
    CheckHTML = checkBox(QStringLiteral("CheckHTML"), QStringLiteral("上传所有网页"), f);
    CheckDefault = checkBox(QStringLiteral("CheckDefault"), QStringLiteral("上传主页"), f);
    CheckCSS = checkBox(QStringLiteral("CheckCSS"), QStringLiteral("上传样式单"), f);
    auto* layout = new QVBoxLayout(f);
    layout->addWidget(note(QStringLiteral("lblStep(6)"),
                           QStringLiteral("首次上传必须包括数据库、网页、主页选项。再次上传可以部分选择。相同选项会覆盖相应项目如数据库、页面、风格。"),
                           f));
    for (QCheckBox* box : {CheckDB, CheckHTML, CheckDefault, CheckCSS}) {
        box->setChecked(true);
        layout->addWidget(box);
    }
    layout->addStretch(1);
}

void frmPlumacraft::buildBuildStep() {
    QFrame* f = newStep(6);
    txtResults = new QPlainTextEdit(f);
    txtResults->setObjectName(QStringLiteral("txtResults"));
    txtResults->setReadOnly(true);
    txtResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = txtResults->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    txtResults->setPalette(palette);
    ProgressBar1 = new QProgressBar(f);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto* layout = new QVBoxLayout(f);
    layout->addWidget(note(QStringLiteral("lblStep(5)"), QStringLiteral("完成设置，开始建站"), f));
    layout->addWidget(txtResults, 1);
    layout->addWidget(ProgressBar1);
}

void frmPlumacraft::buildNavigation() {
    picNav = new QWidget(this);
    picNav->setObjectName(QStringLiteral("picNav"));
    picNav->setGeometry(Twips::rect(0, StepHeight, WindowWidth, WindowHeight - StepHeight));
    const std::pair<int, const char*> nav[] = {{2, "上一步(&B)"}, {3, "下一步(&N)"}, {4, "建站(&U)"}, {1, "退出"}};
    auto* row = new QHBoxLayout(picNav);
    row->setContentsMargins(Twips::pixels(60), 0, Twips::pixels(60), 0);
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

void frmPlumacraft::connectControls() {
    for (int i = 1; i <= 4; ++i) connect(cmdNav[i], &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        BrowsePicture(TxtLOGO, QStringLiteral("jpgfile (*.jpg)| *.jpg|giffile (*.gif)| *.gif|其他 (*.*)| *.*"));
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        BrowsePicture(TxtBANNER, QStringLiteral("jpg (*.jpg)| *.jpg|gif (*.gif)| *.gif|所有 (*.*)| *.*"));
    });
    connect(ListViewCLASS, &KeyedListView::itemClick, this, [this](QTreeWidgetItem* item) { ClassKey = KeyedItems::key(item); });
    connect(ListViewStyle, &KeyedListView::itemClick, this, [this](QTreeWidgetItem* item) { StyleKey = KeyedItems::key(item); });
    // Only the user's own tick warns: clicked is not sent for a change the program makes. Ticking
    // 上传主页 or 上传所有网页 again warns of nothing: they change no data of the site.
    connect(CheckCSS, &QCheckBox::clicked, this, [this] {
        UploadOption_Click(CheckCSS, QStringLiteral("CSS"), QStringLiteral("样式单已经上传，再次上传可能会改变网站风格"));
    });
    connect(CheckDB, &QCheckBox::clicked, this, [this] {
        UploadOption_Click(CheckDB, QStringLiteral("AutoREG"),
                           QStringLiteral("网站数据库已经上传，再次上传会覆盖已有数据库，所有录入数据会消失"));
    });
}

bool frmPlumacraft::eventFilter(QObject* watched, QEvent* event) {
    // Each list's one column is as wide as the list less 60 twips.
    if (event->type() == QEvent::Resize)
        for (KeyedListView* list : {ListViewCLASS, ListViewStyle})
            if (watched == list) list->setColumnWidth(0, list->width() - Twips::pixels(60));
    return QWidget::eventFilter(watched, event);
}

// --- Steps and navigation ---

void frmPlumacraft::ShowWizardStep(int step) {
    if (step == 5) BuildAllowed = false;
    if (step == 6) BuildAllowed = true;
    if (step != CurrentStep) fraStep[CurrentStep]->hide();
    fraStep[step]->show();
    CurrentStep = step;
    cmdNav[2]->setEnabled(step != 0);
    cmdNav[3]->setEnabled(step != 6);
    if (!BuildAllowed) cmdNav[4]->setEnabled(false);
    else if (!txtHost->text().isEmpty()) cmdNav[4]->setEnabled(true);
}

void frmPlumacraft::closeEvent(QCloseEvent* event) {
    // A build holds the window's session and controls until it ends: a close is refused with
    // one box.
    if (WindowParts::refuseCloseDuringWork(this, event)) return;
    QWidget::closeEvent(event);
}

void frmPlumacraft::cmdNav_Click(int index) {
    // The buttons wait while a build runs; 退出 is refused by the close itself, with its box.
    if (Building && index != 1) return;
    switch (index) {
    case 1:
        WindowParts::closeWindow(this);
        break;
    case 2:
        if (CurrentStep > 0) ShowWizardStep(CurrentStep - 1);
        break;
    case 3:
        if (CurrentStep < 6) ShowWizardStep(CurrentStep + 1);
        break;
    case 4:
        // The window builds for the enterprise it was opened for, or not at all.
        if (!Enterprise.confirm()) break;
        // Nothing is asked of the generator, uploaded or stored when one of the texts its
        // requests carry cannot go in GBK.
        if (!SendCheck::Sendable(GeneratorTexts(), SendCheck::Action::Build)) break;
        if (!ListsReadForBuild()) break;
        cmdNav[4]->setEnabled(false);
        BuildSite();
        SaveBuildSettings();
        break;
    default:
        break;
    }
}

void frmPlumacraft::BrowsePicture(QLineEdit* box, const QString& filter) {
    // The window's own dialog.
    SiteBuildCommon::BrowsePicture(dlgFindDB, box, filter);
}

void frmPlumacraft::UploadOption_Click(QCheckBox* box, const QString& flag, const QString& warning) {
    if (box->isChecked() && !FrmWebWizard::UploadFlag(Enterprise, flag).isEmpty()) Dialogs::MsgBox(warning, Dialogs::OkOnly);
}

// --- Lists ---

QObject* frmPlumacraft::busyWindow() { return this; }

bool frmPlumacraft::LoadPageNames(const QString& page) {
    ReplyGrid* names = page == QLatin1String("link.htm")   ? &LinkPageNames
                       : page == QLatin1String("tefa.htm") ? &FrontPageNames
                                                           : &PictureNames;
    // A request that fails leaves the list as the load made it (empty), and is noted: the build
    // of a dynamic site's pages waits for the list.
    QString failure;
    const GeneratorPages::ListLoad load = GeneratorPages::LoadPageNames(busyWindow(), page, *names, &failure);
    if (load == GeneratorPages::ListLoad::Rows || load == GeneratorPages::ListLoad::NoRows)
        ListsMissing.remove(page);
    else
        ListsMissing.insert(page, failure);
    return load == GeneratorPages::ListLoad::Rows;
}

bool frmPlumacraft::ListsReadForBuild() {
    // Only a dynamic site's pages and pictures come from the lists.
    if (!checkSTATIC->isChecked() || !CheckHTML->isChecked()) return true;
    // In the order the load reads them.
    const QStringList pages = {QStringLiteral("link.htm"), QStringLiteral("tefa.htm"), QStringLiteral("images.htm")};
    const QPointer<frmPlumacraft> self(this);
    for (const QString& page : pages) {
        if (!ListsMissing.contains(page)) continue;
        LoadPageNames(page);
        if (!self) return false;
    }
    if (ListsMissing.isEmpty()) return true;
    QStringList missing;
    for (const QString& page : pages)
        if (ListsMissing.contains(page)) missing << page + QStringLiteral("：") + ListsMissing.value(page);
    Dialogs::MsgBox(GeneratorPages::ListsNotReadText(missing) +
                        QStringLiteral("\n现在不能建站，请稍后再点“建站”。"),
                    Dialogs::OkOnly | Dialogs::Exclamation);
    return false;
}

bool frmPlumacraft::LoadClassList() {
    return GeneratorPages::LoadKeyedList(busyWindow(), QStringLiteral("class.htm"), ListViewCLASS, ClassKey);
}

bool frmPlumacraft::LoadStyleList() {
    return GeneratorPages::LoadKeyedList(busyWindow(), QStringLiteral("style.htm"), ListViewStyle, StyleKey);
}

// --- Settings ---

void frmPlumacraft::LoadBuildSettings() {
    FtpServerSetting = setting(QStringLiteral("FtpServer"));
    FtpUserSetting = setting(QStringLiteral("FtpUser"));
    PageSizeSetting = setting(QStringLiteral("PageSize"), QStringLiteral("20"));
    StaticSetting = setting(QStringLiteral("Static"));
    if (!FtpServerSetting.isEmpty()) FieldBoxes::setTextOf(txtHost, FtpServerSetting);
    if (!FtpUserSetting.isEmpty()) FieldBoxes::setTextOf(txtUserName, FtpUserSetting);
    if (!PageSizeSetting.isEmpty()) FieldBoxes::setTextOf(TextPage, PageSizeSetting);
    if (StaticSetting == QLatin1String("0")) checkSTATIC->setChecked(true);
    else if (StaticSetting == QLatin1String("1")) checkSTATIC->setChecked(false);
}

void frmPlumacraft::SaveBuildSettings() {
    const Settings::WriteGroup storing; // one action: a file that cannot be written is told once
    save(QStringLiteral("FtpUser"), txtUserName->text());
    // A page size the lists cannot use is not stored: the earlier one stays.
    if (ConfigSettings::PageSizeStorable(TextPage->text())) save(QStringLiteral("PageSize"), TextPage->text());
    save(QStringLiteral("Static"), checkSTATIC->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    App::Settings.StaticSite = SettingNumberOf(setting(QStringLiteral("Static")));
}

// --- Build ---

void frmPlumacraft::AppendBuildLog(const QString& line) {
    // Every line begins on a new line: a log that was empty begins with an empty line.
    txtResults->setPlainText(txtResults->toPlainText() + QLatin1Char('\n') + line);
    txtResults->moveCursor(QTextCursor::End);
    // During a build the user's input held while the service or the host was waited for comes
    // in here, so that a close asked meanwhile is answered now, by the build's box.
    if (Building) WindowParts::letHeldInputIn();
}

void frmPlumacraft::TickProgress() {
    ++ProgressCount;
    ProgressBar1->setValue(ProgressCount);
}

int frmPlumacraft::CountBuildSteps() const {
    int steps = 4;
    if (CheckOLDPAGE->isChecked() && !TxtOLDPAGE->text().isEmpty()) ++steps;
    if (!TxtLOGO->text().isEmpty()) ++steps;
    if (!TxtBANNER->text().isEmpty()) ++steps;
    if (CheckCSS->isChecked()) ++steps;
    if (!checkSTATIC->isChecked()) return steps + 6;
    if (CheckDB->isChecked()) steps += 2;
    if (CheckHTML->isChecked()) steps += LinkPageNames.rowBound() + FrontPageNames.rowBound() + PictureNames.rowBound();
    if (CheckDefault->isChecked()) ++steps;
    return steps;
}

TextsToSend frmPlumacraft::GeneratorTexts() const {
    // The texts of the generator requests the ticked parts of the build make; the pictures'
    // file names are also their names on the host.
    const TextsToSend style = {{QStringLiteral("风格"), StyleKey},
                               {QStringLiteral("类型"), ClassKey},
                               {QStringLiteral("LOGO"), FieldBoxes::tagOf(TxtLOGO)},
                               {QStringLiteral("BANNER"), FieldBoxes::tagOf(TxtBANNER)}};
    const TextToSend user{QStringLiteral("用户编号"), Enterprise.userNo()};
    TextsToSend texts;
    if (CheckCSS->isChecked()) texts.append(style.front());
    if (!checkSTATIC->isChecked()) return texts + TextsToSend{user} + style;
    if (CheckDB->isChecked())
        texts += TextsToSend{user,
                             {QStringLiteral("企业信息"), TxtQYLK->text()},
                             {QStringLiteral("商品信息"), TxtPTLK->text()},
                             {QStringLiteral("服务信息"), TxtSVLK->text()}};
    if (CheckDefault->isChecked()) texts += style;
    return texts;
}

void frmPlumacraft::BuildSite() {
    if (Building) return;
    Building = true;
    // The window's close and the program's exit wait for the build.
    WindowParts::setWorkUnderWay(this, QStringLiteral("正在建站，请在建站结束后再关闭"));
    const QPointer<frmPlumacraft> self(this);
    const auto ended = qScopeGuard([self] {
        if (!self) return;
        self->Building = false;
        WindowParts::setWorkUnderWay(self, QString());
    });
    ProgressCount = 0;
    ProgressBar1->setMinimum(0);
    ProgressBar1->setMaximum(CountBuildSteps());
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    OpenFtpSession();
    ConnectFtpSite();
    if (!ActiveSession) {
        AppendBuildLog(QStringLiteral(">建站失败"));
        CloseFtpSession();
        return;
    }
    HostLeftovers.clear();
    StageFailure.clear();
    txtResults->setPlainText(QStringLiteral(">初始化"));
    txtResults->moveCursor(QTextCursor::End);
    startStage(QStringLiteral(">建立目录"));
    try {
        if (!BuildFolders()) return FailBuild();
        KeepOldPage();
        if (!BuildPictures()) return FailBuild();
        if (CheckCSS->isChecked() && !BuildStyleSheet()) return FailBuild();
        if (!checkSTATIC->isChecked()) {
            if (!BuildStaticSite()) return FailBuild();
        } else {
            if (CheckDB->isChecked() && !BuildDatabase()) return FailBuild();
            if (CheckHTML->isChecked() && !BuildPagesAndPictures()) return FailBuild();
            if (CheckDefault->isChecked() && !BuildHomePage()) return FailBuild();
        }
    } catch (const std::exception& e) {
        // A failure outside FTP (a picture that could not be fetched or written) ends the build
        // at once; the log keeps what it had and the bar stays.
        // Why, in the user's words, as the wizard's box says it; after the input held while the
        // failed request waited, so that a close asked meanwhile gets the build's box first.
        QString told = QStringLiteral("连接失败\n") + GeneratorPages::FailureText(e);
        WindowParts::letHeldInputIn();
        if (!HostLeftovers.isEmpty()) told += QLatin1Char('\n') + SiteBuildCommon::LeftFilesText(HostLeftovers);
        Dialogs::MsgBox(told, Dialogs::OkOnly);
        CloseFtpSession();
        return;
    }
    AppendBuildLog(EndLine);
    CloseFtpSession();
    ProgressBar1->hide();
    // The goodbye waited for the host: a close asked meanwhile gets the build's box first.
    WindowParts::letHeldInputIn();
    TellLeftFiles();
}

void frmPlumacraft::TellLeftFiles() {
    if (!HostLeftovers.isEmpty()) Dialogs::MsgBox(SiteBuildCommon::LeftFilesText(HostLeftovers), Dialogs::OkOnly);
}

void frmPlumacraft::startStage(const QString& logLine) {
    Stage = logLine.mid(1); // the log line without its ">"
    AppendBuildLog(logLine);
}

bool frmPlumacraft::BuildFolders() {
    // The root folder is the user's own folder only on the demonstration host; elsewhere it is
    // the host's and exists. Every folder is tried (each refusal is logged); the build goes on
    // only when all are there.
    if (SiteAddress::IsDemoSite(Enterprise.addressing().SiteUrl, App::DemoHost)) CreateSiteDirectory(RootFolder);
    TickProgress();
    for (const QString& folder : {LinkFolder, DataFolder, PictureFolder}) {
        CreateSiteDirectory(folder);
        TickProgress();
    }
    return !FtpFailed && SetSiteDirectory(RootFolder);
}

void frmPlumacraft::KeepOldPage() {
    if (!CheckOLDPAGE->isChecked() || TxtOLDPAGE->text().isEmpty()) return;
    startStage(QStringLiteral(">保存现有主页"));
    const QString page = TxtOLDPAGE->text();
    const QString kept = QStringLiteral("index2.asp");
    // Only a file of the root folder is renamed, and never over a page kept before (a second
    // build with the option still ticked would otherwise replace the user's page with the
    // generated one). A rename that fails is logged by the routine; the build goes on, since
    // nothing has been uploaded for it.
    const auto presence = GeneratorPages::IsPlainFileName(page) && ActiveSession && hOpen ? hOpen->filePresence(kept)
                                                                                            : FtpSession::Presence::Absent;
    if (!GeneratorPages::IsPlainFileName(page))
        AppendBuildLog(QStringLiteral("不是网页文件名，未改名：") + page);
    else if (presence == FtpSession::Presence::Present)
        AppendBuildLog(kept + QStringLiteral("已经存在，未改名：") + page);
    else if (presence == FtpSession::Presence::Unknown)
        AppendBuildLog(QStringLiteral("无法确认") + kept + QStringLiteral("是否存在，未改名：") + page);
    else if (!RenameSiteFile(page, kept) && ActiveSession)
        // Logged by the routine; no step of the site depends on it. (A session the user ended at
        // a time-out stays failed.)
        FtpFailed = false;
    TickProgress();
    AppendBuildLog(QStringLiteral(">现有主页保存完毕"));
}

bool frmPlumacraft::BuildPictures() {
    if (!SetSiteDirectory(RootFolder)) return false;
    const std::tuple<QLineEdit*, const char*, const char*> pictures[] = {
        {TxtLOGO, ">上传LOGO图片", ">LOGO图片上传完毕"},
        {TxtBANNER, ">上传BANNER图片", ">BANNER图片上传完毕"},
    };
    for (const auto& [box, start, done] : pictures) {
        if (box->text().isEmpty()) continue;
        startStage(QString::fromUtf8(start));
        // The picture goes into the root folder and nowhere else, under the name the pages give
        // it.
        const QString chosen = FieldBoxes::tagOf(box);
        if (!GeneratorPages::IsPlainFileName(chosen)) StageFailure = QStringLiteral("图片的文件名不能用在主机上");
        const bool uploaded = StageFailure.isEmpty() && PutSiteFile(GeneratorPages::NameInPages(chosen), box->text());
        TickProgress();
        if (!uploaded) return false;
        AppendBuildLog(QString::fromUtf8(done));
    }
    return SetSiteDirectory(RootFolder);
}

bool frmPlumacraft::BuildStyleSheet() {
    startStage(QStringLiteral(">上传样式单"));
    const QString address =
        GeneratorPages::AddressUnder(Enterprise.addressing().ViewPath, QStringLiteral("view/"), StyleKey + QStringLiteral(".htm"));
    const QString work = AppPaths::WorkFile();
    const bool fetched =
        GeneratorPages::DownloadPage(busyWindow(), address, work, GeneratorPages::PageRewrite::None, &StageFailure);
    const bool uploaded = fetched && SetSiteDirectory(PictureFolder) && PutSiteFile(QStringLiteral("style.css"), work);
    TickProgress();
    if (!uploaded) return false;
    FrmWebWizard::SetUploadFlag(Enterprise, QStringLiteral("CSS"), QStringLiteral("1"));
    AppendBuildLog(QStringLiteral(">样式单上传完毕"));
    return true;
}

QList<std::pair<QString, QString>> frmPlumacraft::StyleParameters() const {
    return {{QStringLiteral("stStyle"), StyleKey},
            {QStringLiteral("stclass"), ClassKey},
            {QStringLiteral("stlogo"), FieldBoxes::tagOf(TxtLOGO)},
            {QStringLiteral("stbanner"), FieldBoxes::tagOf(TxtBANNER)}};
}

bool frmPlumacraft::BuildStaticSite() {
    startStage(QStringLiteral(">上传静态网站"));
    if (!SetSiteDirectory(RootFolder)) return false;
    // The home page, then the five list pages; the static pages always come from the central
    // service's generator folder.
    for (const char* key : {"", "ptlk", "svlk", "uslk", "dilk", "qylk"}) {
        const QString page = QString::fromLatin1(key);
        GeneratorPages::Parameters parameters = {{QStringLiteral("stuserno"), Enterprise.userNo()}};
        if (!page.isEmpty()) parameters.emplaceBack(QStringLiteral("sthtml"), page);
        parameters += StyleParameters();
        const bool uploaded = PutPage(GeneratorPages::GeneratorRequest(QStringLiteral("static.asp"), parameters),
                                      page.isEmpty() ? QStringLiteral("index.htm") : page + QStringLiteral(".htm"));
        TickProgress();
        if (!uploaded) return false;
    }
    return true;
}

bool frmPlumacraft::BuildDatabase() {
    startStage(QStringLiteral(">上传数据"));
    const QString name = FrmWebWizard::SiteDatabaseName(Enterprise);
    const GeneratorPages::Parameters connection = {
        {QStringLiteral("stuserno"), Enterprise.userNo()},
        // The number of the size the settings keep after this build ("20" of "20abc"): a size
        // the lists cannot use, and text after a number, are not sent.
        {QStringLiteral("stpagesize"), SiteBuildCommon::SentPageSize(TextPage->text(), QStringLiteral("20"))},
        {QStringLiteral("stqylk"), TxtQYLK->text()},
        {QStringLiteral("stptlk"), TxtPTLK->text()},
        {QStringLiteral("stsvlk"), TxtSVLK->text()},
        {QStringLiteral("stdatabase"), PictureFolder + name + QStringLiteral(".dat")},
    };
    const QString work = AppPaths::WorkFile();
    const bool fetched = GeneratorPages::DownloadPage(
        busyWindow(), GeneratorPages::GeneratorRequestUnder(Enterprise.addressing().ViewPath, QStringLiteral("conn.asp"), connection),
        work, GeneratorPages::PageRewrite::None, &StageFailure);
    bool uploaded = fetched && SetSiteDirectory(DataFolder) && PutSiteFile(QStringLiteral("conn.asp"), work);
    TickProgress();
    if (!uploaded) return false;
    // The name is stored only once the database is on the host.
    const bool first = FrmWebWizard::UploadFlag(Enterprise, QStringLiteral("AutoREG")).isEmpty();
    uploaded = PutSiteFile(name + QStringLiteral(".dat"), AppPaths::SiteDatabase(), first);
    TickProgress();
    if (!uploaded) return false;
    FrmWebWizard::SetUploadFlag(Enterprise, QStringLiteral("AutoREG"), name);
    AppendBuildLog(QStringLiteral(">数据上传完毕"));
    return true;
}

bool frmPlumacraft::BuildPagesAndPictures() {
    const QString& view = Enterprise.addressing().ViewPath;
    startStage(QStringLiteral(">上传网站页面"));
    for (const auto& [folder, source, names] :
         {std::tuple{LinkFolder, "link/", &LinkPageNames}, std::tuple{DataFolder, "tefa/", &FrontPageNames}}) {
        if (!SetSiteDirectory(folder)) return false;
        for (int row = 1; row <= names->rowBound(); ++row) {
            // Fetched as the service spells it, uploaded under the name the pages use.
            const QString name = names->at(1, row);
            const bool uploaded = PutPage(
                GeneratorPages::AddressUnder(view, QString::fromLatin1(source), name + QStringLiteral(".htm")),
                GeneratorPages::NameInPages(name) + QStringLiteral(".asp"));
            TickProgress();
            if (!uploaded) return false;
        }
    }
    AppendBuildLog(QStringLiteral(">网页上传完毕"));
    startStage(QStringLiteral(">上传图片"));
    if (!SetSiteDirectory(PictureFolder)) return false;
    for (int row = 1; row <= PictureNames.rowBound(); ++row) {
        const QString name = PictureNames.at(1, row);
        GeneratorPages::DownloadBinary(GeneratorPages::AddressUnder(view, QStringLiteral("view/"), name), AppPaths::WorkFile(),
                                       name);
        const bool uploaded = PutSiteFile(GeneratorPages::NameInPages(name), AppPaths::WorkFile());
        TickProgress();
        if (!uploaded) return false;
    }
    FrmWebWizard::SetUploadFlag(Enterprise, QStringLiteral("HTML"), QStringLiteral("1"));
    AppendBuildLog(QStringLiteral(">图片上传完毕"));
    return true;
}

bool frmPlumacraft::BuildHomePage() {
    startStage(QStringLiteral(">上传主页"));
    if (!SetSiteDirectory(DataFolder)) return false;
    const bool uploaded = PutPage(
        GeneratorPages::GeneratorRequestUnder(Enterprise.addressing().ViewPath, QStringLiteral("default.asp"), StyleParameters()),
        QStringLiteral("default.asp"));
    TickProgress();
    if (!uploaded) return false;
    FrmWebWizard::SetUploadFlag(Enterprise, QStringLiteral("DEFAULT"), QStringLiteral("1"));
    AppendBuildLog(QStringLiteral(">主页上传完毕"));
    return true;
}

bool frmPlumacraft::PutPage(const QString& address, const QString& remote) {
    const QString work = AppPaths::WorkFile();
    return GeneratorPages::DownloadPage(busyWindow(), address, work, GeneratorPages::PageRewrite::None, &StageFailure) &&
           PutSiteFile(remote, work);
}

void frmPlumacraft::FailBuild() {
    AppendBuildLog(QStringLiteral(">建站失败"));
    // Why, as the host said it (its words are in the log above) or as the connection ended, or
    // the page's reason.
    const QString reason = !StageFailure.isEmpty() ? StageFailure : FtpFailed ? FailureText : QString();
    CloseFtpSession();
    WindowParts::letHeldInputIn();
    SiteBuildCommon::TellFailure(QStringLiteral("建站失败"), Stage, reason, HostLeftovers);
}

// --- FTP routines ---

void frmPlumacraft::OpenFtpSession() {
    // The handles held from an earlier build are closed, not dropped; the new session has no
    // failed step yet.
    CloseFtpSession();
    FtpFailed = false;
    FailureText.clear();
    chkPassive->setChecked(true);
    optBin->setChecked(true);
    TransferType = BinaryTransfer;
    // The session always connects directly: the proxy of the settings (an FTP proxy) is a kind
    // that the FTP layer cannot speak through.
    hOpen = std::make_unique<FtpSession>();
}

void frmPlumacraft::CloseFtpSession() {
    if (hConnection && hOpen) hOpen->disconnect();
    hConnection = false;
    hOpen.reset();
    ActiveSession = false;
}

void frmPlumacraft::ConnectFtpSite() {
    if (ActiveSession || !hOpen) return;
    const SiteBuildCommon::Account account =
        SiteBuildCommon::ChooseAccount(txtUserName, txtPassword, Enterprise.addressing());
    const auto mode = chkPassive->isChecked() ? FtpSession::Mode::Passive : FtpSession::Mode::Active;
    hConnection = hOpen->connect(txtHost->text(), account.user, account.password, mode);
    ActiveSession = hConnection;
    if (!hConnection) ErrorOut(hOpen->lastError(), QStringLiteral("InternetConnect"));
}

bool frmPlumacraft::SetSiteDirectory(const QString& folder) {
    if (folder.isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("未选择目录"), Dialogs::OkOnly);
        FtpFailed = true;
        return false;
    }
    if (!hOpen) return ErrorOut(FtpSession::InvalidHandle, QStringLiteral("SetDirectory")), false;
    if (hOpen->setDirectory(folder)) return true;
    ErrorOut(hOpen->lastError(), QStringLiteral("SetDirectory"));
    return false;
}

bool frmPlumacraft::CreateSiteDirectory(const QString& folder) {
    if (folder.isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("未选择目录"), Dialogs::OkOnly);
        FtpFailed = true;
        return false;
    }
    if (!hOpen) return ErrorOut(FtpSession::InvalidHandle, QStringLiteral("CreatDirectory")), false;
    if (!hOpen->createDirectory(folder)) return ErrorOut(hOpen->lastError(), QStringLiteral("CreatDirectory")), false;
    // A folder that exists already is logged with the server's refusal to make it, and is no
    // failure: the build goes on with it.
    if (hOpen->lastCommand() == QLatin1String("MKD") && hOpen->lastReplyCode() >= 400)
        LogServerReply(QStringLiteral("CreatDirectory"));
    return true;
}

bool frmPlumacraft::PutSiteFile(const QString& remoteName, const QString& localPath, bool firstDatabase) {
    // Outside a session nothing happens and nothing is said. After a failed step (a folder not
    // entered, whatever the host said) nothing is uploaded: it would land in whatever folder the
    // session is in.
    if (!ActiveSession || !hOpen || FtpFailed) return false;
    const auto type = (TransferType & 3) == 1 ? FtpSession::TransferType::Ascii : FtpSession::TransferType::Binary;
    const bool put = hOpen->putFile(remoteName, localPath, type);
    for (const FtpSession::LeftFile& file : hOpen->takeLeftFiles()) {
        if (HostLeftovers.contains(file)) continue;
        // A file left again is named as it is now.
        HostLeftovers.removeIf([&](const FtpSession::LeftFile& kept) { return kept.path == file.path; });
        HostLeftovers.append(file);
        AppendBuildLog(SiteBuildCommon::LeftFileLogLine(file));
    }
    if (!put) {
        // Taken before ErrorOut, which may close the session.
        const int error = hOpen->lastError();
        const QString reply = hOpen->lastResponse();
        const FtpSession::UploadNotes notes = hOpen->uploadNotes();
        const QString localProblem = hOpen->localFileProblem();
        ErrorOut(error, QStringLiteral("FtpPutFile"));
        // Why (a local file's failure with the system's reason, a temporary file in the way
        // named), and what the name on the host holds now (a file left cut is put right by the
        // next build; a first database's is not, the next build naming its database anew).
        const SiteBuildCommon::Remedy remedy = firstDatabase ? SiteBuildCommon::UnusedFileRemedy() : SiteBuildCommon::RebuildRemedy();
        FailureText = SiteBuildCommon::UploadFailure(error, reply, notes, remedy, localProblem);
        if (error == FtpSession::TemporaryInTheWay) AppendBuildLog(QStringLiteral("FtpPutFile ") + FailureText);
        else if (const QString name = SiteBuildCommon::NameAfterFailure(notes, remedy); !name.isEmpty())
            AppendBuildLog(name);
    }
    // A time-out the user ended closed the session.
    return put && ActiveSession;
}

bool frmPlumacraft::RenameSiteFile(const QString& existingName, const QString& newName) {
    if (!ActiveSession || !hOpen) {
        Dialogs::MsgBox(QStringLiteral("Not in session"), Dialogs::OkOnly);
        FtpFailed = true;
        return false;
    }
    if (hOpen->rename(existingName, newName)) return true;
    ErrorOut(hOpen->lastError(), QStringLiteral("FtpRenameFile"));
    return false;
}

void frmPlumacraft::LogServerReply(const QString& szCallFunction) {
    const int code = hOpen ? hOpen->lastReplyCode() : 0;
    const QString text = hOpen ? replyText(hOpen->lastResponse()) : QString();
    AppendBuildLog(szCallFunction + QStringLiteral(" Extd Err: ") + QString::number(code) + QLatin1Char(' ') + text);
}

void frmPlumacraft::ErrorOut(int dError, const QString& szCallFunction) {
    // Every failure a routine reports, whatever the host replied or if nothing came, fails the
    // build: nothing is uploaded after it. Why is kept for the build's box.
    FtpFailed = true;
    FailureText = SiteBuildCommon::FtpFailure(dError, hOpen ? hOpen->lastResponse() : QString(),
                                              hOpen ? hOpen->heldBytes() : FtpSession::HeldBytes{},
                                              hOpen ? hOpen->localFileProblem() : QString());
    if (dError == ERROR_INTERNET_EXTENDED_ERROR) {
        LogServerReply(szCallFunction);
    } else if (dError == FtpSession::IncompleteUpload) {
        // The host took the upload but holds another number of bytes: its count and ours.
        AppendBuildLog(szCallFunction + QLatin1Char(' ') + FailureText);
    } else if (dError == ERROR_INTERNET_TIMEOUT) {
        if (Dialogs::MsgBox(QStringLiteral("网络连接错误是否退出?"), Dialogs::YesNo) == Dialogs::Yes) CloseFtpSession();
    }
}
