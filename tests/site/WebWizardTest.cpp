/*
 * Tests of the site wizard window, each driven through the fixture's helpers as a user would drive
 * it. Every test opens the wizard with open() and walks it with goTo, which fills step 0 through
 * passRegistration and answers the box of the build that step 6 starts and that fails with no FTP
 * host to reach. The service's replies are set before the step that asks for them. DialogScript
 * and ModalScript answers are queued before the click that shows the box. followWrites records
 * only the settings written after it is called, so a test calls it just before the steps whose
 * writes it checks.
 */
#include "WebWizardFixture.h"

#include "catalogue/frmGetHAYE.h"
#include "core/AppPaths.h"
#include "core/ShellUtilities.h"
#include "core/WindowRegistry.h"
#include "core/frmLOGIN_WEB.h"
#include "platform/KeyedListView.h"
#include "site/FrmWebWizard.h"

#include "ModalScript.h"
#include "UserInput.h"
#include "WindowSystemInput.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <optional>
#include <tuple>

TEST_F(WebWizardTest, LoadsOnceCentredWithStepZero) {
    FrmWebWizard* w = open();
    // A second load hands back the window already open, so the wizard exists at most once in the
    // registry.
    EXPECT_EQ(WindowRegistry::load<FrmWebWizard>(), w);
    EXPECT_EQ(w->windowTitle(), "注册建站向导");
    EXPECT_EQ(w->size(), QSize(488, 315)); // 7320 x 4725 twips
    auto* sub = qobject_cast<QMdiSubWindow*>(WindowRegistry::frameOf(w));
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(sub->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // The subwindow is centred in the MDI viewport and clamped at 0. A frame 500 wide in a
    // viewport 600 wide sits at x = 50; a viewport narrower than the frame puts it at x = 0.
    const QRect client = main->mdiArea()->viewport()->rect();
    EXPECT_EQ(sub->x(), std::max(0, (client.width() - sub->width()) / 2));
    EXPECT_EQ(sub->y(), std::max(0, (client.height() - sub->height()) / 2));

    // Only the frame of step 0 is visible; the frames of the other steps are loaded but hidden.
    EXPECT_EQ(shownSteps(w), QList<int>({0}));
    EXPECT_EQ(w->CurrentStep, 0);
    EXPECT_FALSE(w->FinishAllowed);
    // cmdNav[2] is 上一步, [3] is 下一步 and [4] is 完成, as the bar test below shows. On step 0 only 下一步
    // can be pressed.
    EXPECT_FALSE(w->cmdNav[2]->isEnabled());
    EXPECT_TRUE(w->cmdNav[3]->isEnabled());
    EXPECT_FALSE(w->cmdNav[4]->isEnabled());
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_FALSE(w->Command6->isVisible());
    EXPECT_TRUE(w->Command7->isVisible());
    EXPECT_EQ(w->PageClass, "defaulta");
    // The working files are named after the executable (this test program) in the program's folder.
    EXPECT_EQ(w->WorkBaseName, "test_site");
    EXPECT_EQ(AppPaths::WorkFile(), QDir(folder.path()).filePath("test_site.tmp"));
    EXPECT_EQ(AppPaths::ScriptFile(), QDir(folder.path()).filePath("test_site.doc"));
    EXPECT_EQ(w->TransferType, 2);
    EXPECT_TRUE(w->chkPassive->isChecked());
    EXPECT_TRUE(w->optBin->isChecked());
    // isVisibleTo asks whether Frame1 would show if step 1 were shown, which tells it is hidden on
    // its own account and not only because step 1 is hidden.
    EXPECT_FALSE(w->Frame1->isVisibleTo(w->FraStep[1]));
    EXPECT_EQ(w->TxtQYLK->text(), "名称,地址,邮编,电话");
    EXPECT_EQ(w->TxtPTLK->text(), "图片,名称,价格,介绍");
    // The lists of step 5 wait for step 5; the styles came at load.
    EXPECT_EQ(w->LinkPageNames.rowBound(), 0);
    EXPECT_TRUE(service.requestsTo("/view/link.asp").isEmpty());
    EXPECT_EQ(service.requestsTo("/view/style.asp").size(), 1);
    // The list shows the second column of each row the fixture gave (蓝色), while StyleKey holds the
    // first column of the first row ("blue").
    ASSERT_EQ(w->ListViewStyle->count(), 2);
    EXPECT_EQ(w->ListViewStyle->itemAt(0)->text(0), "蓝色");
    EXPECT_EQ(w->StyleKey, "blue");
    EXPECT_EQ(w->ListViewStyle->columnCount(), 1);
    EXPECT_EQ(w->ListViewStyle->headerItem()->text(0), "");
    goTo(w, 5);
    EXPECT_EQ(w->ListViewStyle->columnWidth(0), w->ListViewStyle->width() - 4); // 60 twips less
}

TEST_F(WebWizardTest, StepsCarryTheirControlsCaptionsAndNotes) {
    FrmWebWizard* w = open();
    const QStringList fieldLabels = {"口    令*", "名    称*", "地    址*", "邮    编*",
                                     "电    话*", "网    站*", "邮    箱*", "行    业"};
    // labelTexts returns every label of the frame, sorted, so contains checks each caption
    // wherever it sits.
    for (const QString& label : fieldLabels) EXPECT_TRUE(labelTexts(w->FraStep[0]).contains(label)) << label.toStdString();
    EXPECT_TRUE(labelTexts(w->FraStep[0]).contains("带*选项必须填写。网站项为企业建站目标。首次电话作为取回密码项保留，注意填写正确。"));
    // There are eight fields, named TxtField0(0) to TxtField0(7). Only field 0, the password,
    // hides what is typed; field 7 is the industry field that the picker test fills.
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(w->TxtField0[i], nullptr);
        EXPECT_EQ(w->TxtField0[i]->objectName(), QString("TxtField0(%1)").arg(i));
        EXPECT_EQ(w->TxtField0[i]->echoMode(), i == 0 ? QLineEdit::Password : QLineEdit::Normal);
    }

    EXPECT_TRUE(labelTexts(w->FraStep[1]).contains("用户主机地址(域名)在注册信息处填写。设置FTP帐号的用户名和口令。如果是演示网站demo.example帐户和密码为空。"));
    for (const char* label : {"主机地址：", "FTP帐户*", "FTP密码*"}) EXPECT_TRUE(labelTexts(w->FraStep[1]).contains(QString::fromUtf8(label)));
    EXPECT_TRUE(w->txtHost->isReadOnly());
    EXPECT_FALSE(w->txtHost->hasFrame());
    EXPECT_EQ(w->txtPassword->echoMode(), QLineEdit::Password);
    // The small picker buttons: "2" in the Marlett font.
    for (QToolButton* b : {w->Command6, w->Command7}) {
        EXPECT_EQ(b->text(), "2");
        EXPECT_EQ(b->font().family(), "Marlett");
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_EQ(b->parentWidget(), w->FraStep[0]);
    }
    EXPECT_EQ(w->OptionSTATIC[0]->text(), "动态网站");
    EXPECT_EQ(w->OptionSTATIC[1]->text(), "静态网站");
    EXPECT_EQ(w->CheckST->text(), "生成脚本");
    EXPECT_EQ(w->chkPassive->text(), "Passive FTP syntax");
    EXPECT_EQ(w->optBin->text(), "二进制");
    EXPECT_EQ(w->optAscii->text(), "文本");

    // All four upload boxes start ticked when no upload flag is stored for the user (see
    // UploadedPartsAreUntickedAndTickingThemWarns).
    const std::pair<QCheckBox*, const char*> uploads[] = {
        {w->CheckDB, "上传数据库"}, {w->CheckHTML, "上传所有网页"}, {w->CheckDefault, "上传主页"}, {w->CheckCSS, "上传样式"}};
    for (const auto& [box, caption] : uploads) {
        EXPECT_EQ(box->text(), QString::fromUtf8(caption));
        EXPECT_TRUE(box->isChecked()) << caption;
    }
    EXPECT_TRUE(labelTexts(w->FraStep[2]).contains("首次上传必须包括全部选项。再次上传可以部分选择。相同选项会覆盖相应项目如数据库、页面、风格。"));

    // Exact equality means step 3 carries these three labels and no others, in sorted order.
    EXPECT_EQ(labelTexts(w->FraStep[3]),
              QStringList({"BANNER", "BANNER通常在网站的最上边的图片(780X55)。默认为网上商店图片。本设置随同主页一起更新", "底图"}));
    EXPECT_EQ(w->Command1->text(), "浏览");
    EXPECT_EQ(w->Command3->text(), "浏览");

    for (const char* label : {"企业信息(名称,地址,邮编,电话,主页,邮箱)", "商品信息(编号,名称,价格,图片,优惠,包箱,介绍,浏览)", "分页显示行数：",
                              "设定网页列表显示的字段,可以在括号中任意选择,顺序可以颠倒,中间用英文逗号隔开,显示的方式因字段的性质不同有所区别。本设置随同主页一同更新。"})
        EXPECT_TRUE(labelTexts(w->FraStep[4]).contains(QString::fromUtf8(label))) << label;
    EXPECT_EQ(labelTexts(w->FraStep[5]), QStringList({"选择网站的风格和类型。本设置随同样式一起更新。"}));
    EXPECT_EQ(labelTexts(w->FraStep[6]), QStringList({"完成设置，完成建站准备"}));
    EXPECT_TRUE(w->txtResults->isReadOnly());
    EXPECT_EQ(w->txtResults->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
    for (const char* label : {"服务网站", "√管理静态网站内容", "显示网站", "√管理动态网站内容",
                              "网站完成后，用同样的用户编号和密码登录网站，就可以管理网站了。"})
        EXPECT_TRUE(labelTexts(w->FraStep[7]).contains(QString::fromUtf8(label))) << label;

    EXPECT_EQ(w->OptionAccessTYPE[0]->text(), "默认");
    EXPECT_EQ(w->OptionAccessTYPE[1]->text(), "拨号上网");
    EXPECT_EQ(w->OptionAccessTYPE[2]->text(), "网络代理");
    // findChildren lists the group boxes in the order they were created, so the HTTP frame comes
    // before the FTP frame.
    QStringList proxyFrames;
    for (const QGroupBox* g : w->FraStep[8]->findChildren<QGroupBox*>()) proxyFrames << g->title();
    EXPECT_EQ(proxyFrames, QStringList({"HTTP协议", "FTP协议"}));
    EXPECT_EQ(labelTexts(w->FraStep[8]),
              QStringList({"代理地址", "代理地址", "代理端口", "代理端口", "设置网络连接方式，设定代理地址和端口"}));
    EXPECT_EQ(w->Command5->text(), "保存");
    EXPECT_EQ(w->CheckAutoDial->text(), "未连网时是否提醒调用拨号网络");
    EXPECT_EQ(w->CheckAutoPeer->text(), "启动时启动消息窗口");
    EXPECT_EQ(w->CheckViewPict->text(), "在所有窗口中显示图片");

    // The bar along the bottom, from left to right.
    QList<QPushButton*> bar = {w->Command8, w->cmdNav[2], w->cmdNav[3], w->cmdNav[4], w->cmdNav[1]};
    const QStringList captions = {"连接设置", "上一步(&B)", "下一步(&N)", "完成(&U)", "退出"};
    for (int i = 0; i < bar.size(); ++i) {
        EXPECT_EQ(bar[i]->text(), captions[i]);
        EXPECT_EQ(bar[i]->parentWidget(), w->picNav);
        // Only neighbours are compared, which is enough to prove that x strictly increases from
        // left to right along the bar.
        if (i > 0) {
            EXPECT_LT(bar[i - 1]->x(), bar[i]->x());
        }
    }
}

TEST_F(WebWizardTest, EveryStepFitsTheWindow) {
    // Long stored values must not widen anything.
    save("FtpServer", "a-rather-long-host-name.example.com");
    FrmWebWizard* w = open();
    goTo(w, 1);
    ASSERT_EQ(w->txtHost->text(), "a-rather-long-host-name.example.com");
    ASSERT_EQ(w->OptionServer[1]->text(), "a-rather-long-host-name.example.com");
    // All nine frames, 0 to 8, are shown one at a time by hiding the rest rather than by
    // navigating. This way the connection frame 8, which no step reaches, is checked too.
    for (int step = 0; step <= 8; ++step) {
        SCOPED_TRACE(step);
        for (QFrame* f : w->FraStep) f->hide();
        QFrame* frame = w->FraStep[step];
        frame->show();
        // Pending events are processed so that layouts settle before geometry is read.
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->rect().contains(frame->geometry()));
        for (QWidget* child : frame->findChildren<QWidget*>()) {
            // Hidden widgets are skipped. So are children of a scroll area, whose viewport clips
            // them and whose contents may be larger than the view.
            if (!child->isVisible() || child->parentWidget()->inherits("QAbstractScrollArea")) continue;
            const QRect inFrame(child->mapTo(frame, QPoint(0, 0)), child->size());
            EXPECT_TRUE(frame->rect().contains(inFrame)) << child->metaObject()->className() << " "
                                                          << child->objectName().toStdString();
            // A word-wrapped label needs the height its text takes at its width. Other labels and
            // buttons need the full width of their size hint so that no text is cut.
            if (auto* label = qobject_cast<QLabel*>(child); label && label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            } else if (qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child)) {
                EXPECT_GE(child->width(), child->sizeHint().width()) << child->objectName().toStdString();
                EXPECT_GE(child->height(), child->minimumSizeHint().height()) << child->objectName().toStdString();
            }
        }
    }
    // The bar buttons lie outside the step frames, so they are checked against the window on their
    // own.
    for (QPushButton* b : {w->Command8, w->cmdNav[1], w->cmdNav[2], w->cmdNav[3], w->cmdNav[4]}) {
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        EXPECT_TRUE(w->rect().contains(QRect(b->mapTo(w, QPoint(0, 0)), b->size())));
    }
}

TEST_F(WebWizardTest, AHostTooLongForTheClosingPageIsShortenedThere) {
    const QString host = QStringLiteral("a-much-longer-host-name-than-the-closing-page-has-room-for.shop.example.com");
    save("FtpServer", host);
    FrmWebWizard* w = open();
    // Reaching step 7 passes step 6, whose build fails here; goTo answers that box.
    goTo(w, 7);
    QRadioButton* option = w->OptionServer[1];
    // For a dynamic site with a stored host, the host's option is the one chosen.
    EXPECT_TRUE(option->isChecked());
    EXPECT_LT(option->text().size(), host.size());
    EXPECT_TRUE(option->text().contains(QChar(0x2026))) << option->text().toStdString(); // "…"
    EXPECT_TRUE(option->text().startsWith("a-much")) << option->text().toStdString();
    EXPECT_TRUE(option->text().endsWith("example.com")) << option->text().toStdString();
    // The tooltip keeps the whole host, so the full name can still be read when the caption is
    // elided.
    EXPECT_EQ(option->toolTip(), host);
    EXPECT_GE(option->width(), option->sizeHint().width());
    EXPECT_TRUE(w->FraStep[7]->rect().contains(QRect(option->mapTo(w->FraStep[7], QPoint(0, 0)), option->size())));
    // A host that fits shows whole, without a tip.
    EXPECT_EQ(w->OptionServer[0]->text(), service.host());
    EXPECT_TRUE(w->OptionServer[0]->toolTip().isEmpty());
    // What is stored is the host itself.
    goTo(w, 6);
    EXPECT_EQ(setting("ActivateServer"), host);
}

TEST_F(WebWizardTest, NothingStoredButTheHostGivesTheDefaults) {
    save("FtpServer", "shop.example");
    FrmWebWizard* w = open();
    goTo(w, 1);
    // With no Static setting the dynamic site is chosen, and the script option, which belongs to
    // static sites, is disabled.
    EXPECT_TRUE(w->OptionSTATIC[0]->isChecked());
    EXPECT_FALSE(w->FrameST->isEnabled());
    EXPECT_EQ(w->txtHost->text(), "shop.example");
    EXPECT_EQ(w->txtUserName->text(), "");
    goTo(w, 4);
    EXPECT_EQ(w->TextPage->text(), "10");
    // Command8 shows the connection frame (step 8) over the current step, which is how its
    // controls become visible for the checks below.
    click(w->Command8);
    EXPECT_TRUE(w->OptionAccessTYPE[0]->isChecked());
    EXPECT_EQ(w->TextHttpProxyIP->text(), "");
    // The proxy ports default to 80 for HTTP and 21 for FTP when nothing is stored.
    EXPECT_EQ(w->TextHttpProxyPORT->text(), "80");
    EXPECT_EQ(w->TextFtpProxyIP->text(), "");
    EXPECT_EQ(w->TextFtpProxyPORT->text(), "21");
    EXPECT_TRUE(w->TxtLOGO->text().isEmpty());
    EXPECT_TRUE(w->CheckAutoDial->isChecked());
    EXPECT_FALSE(w->CheckAutoPeer->isChecked());
    EXPECT_FALSE(w->CheckViewPict->isChecked());
}

TEST_F(WebWizardTest, StoredSettingsFillTheControls) {
    save("FtpServer", "shop.example");
    save("FtpUser", "webmaster");
    save("Static", "1");
    save("AccessType", "2");
    save("HttpProxyIP", "10.1.1.1");
    save("HttpProxyPORT", "8080");
    save("FtpProxyIP", "10.1.1.2");
    save("FtpProxyPORT", "2121");
    save("PageSize", "30");
    save("AutoDial", "0");
    save("AutoPeer", "1");
    save("ViewPict", "1");
    save("LOGOP", "/pics/logo.jpg");
    save("LOGOF", "logo.jpg");
    save("BANNERP", "/pics/banner.gif");
    save("BANNERF", "banner.gif");
    FrmWebWizard* w = open();
    goTo(w, 1);
    EXPECT_TRUE(w->OptionSTATIC[1]->isChecked());
    EXPECT_TRUE(w->FrameST->isEnabled());
    // FrameST is enabled because the stored site is static, so the click reaches CheckST and ticks
    // it.
    click(w->CheckST);
    EXPECT_TRUE(w->CheckST->isChecked());
    EXPECT_EQ(w->txtUserName->text(), "webmaster");
    EXPECT_TRUE(w->OptionAccessTYPE[2]->isChecked());
    EXPECT_EQ(w->TextHttpProxyIP->text(), "10.1.1.1");
    EXPECT_EQ(w->TextHttpProxyPORT->text(), "8080");
    EXPECT_EQ(w->TextFtpProxyIP->text(), "10.1.1.2");
    EXPECT_EQ(w->TextFtpProxyPORT->text(), "2121");
    EXPECT_EQ(w->TextPage->text(), "30");
    EXPECT_FALSE(w->CheckAutoDial->isChecked());
    EXPECT_TRUE(w->CheckAutoPeer->isChecked());
    EXPECT_TRUE(w->CheckViewPict->isChecked());
    EXPECT_EQ(w->TxtLOGO->text(), "/pics/logo.jpg");
    // The picture boxes keep the full path as their text and the bare file name in their Tag
    // property, read from LOGOP and LOGOF respectively.
    EXPECT_EQ(tagOf(w->TxtLOGO), "logo.jpg");
    EXPECT_EQ(w->TxtBANNER->text(), "/pics/banner.gif");
    EXPECT_EQ(tagOf(w->TxtBANNER), "banner.gif");

    // Selecting the dynamic site disables the script option again.
    click(w->OptionSTATIC[0]);
    EXPECT_FALSE(w->FrameST->isEnabled());
    click(w->OptionSTATIC[1]);

    // A static site is managed on the central service, so option 0, the service's host, is chosen
    // and stored as ActivateServer even though FtpServer is stored.
    goTo(w, 7);
    EXPECT_EQ(w->OptionServer[0]->text(), service.host());
    EXPECT_EQ(w->OptionServer[1]->text(), "shop.example");
    EXPECT_TRUE(w->OptionServer[0]->isChecked());
    EXPECT_EQ(setting("ActivateServer"), service.host());

    // An unknown site type or access type changes neither choice.
    // (Read at the load: the way to step 1 would register through the proxy stored above.)
    save("Static", "2");
    save("AccessType", "7");
    // The registered data are asked through the proxy, which is no proxy here: told.
    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok);
    w = reopen();
    // Exactly one box is shown: the failed read of the registration, and nothing about the unknown
    // stored values.
    ASSERT_EQ(DialogScript::shownTexts().size(), 1);
    EXPECT_TRUE(DialogScript::shownTexts()[0].startsWith("企业的注册资料没有读到：")) << DialogScript::shownTexts()[0].toStdString();
    EXPECT_TRUE(w->OptionSTATIC[0]->isChecked());
    EXPECT_TRUE(w->OptionAccessTYPE[0]->isChecked());
}

TEST_F(WebWizardTest, EnteringStepSixStoresTheSettingsInOrder) {
    save("FtpServer", "shop.example");
    save("PageSize", "12");
    FrmWebWizard* w = open();
    goTo(w, 1);
    replaceText(w->txtUserName, "webmaster");
    replaceText(w->txtPassword, "secret");
    goTo(w, 4);
    replaceText(w->TextPage, "25");
    goTo(w, 5);
    // Command8 must be clicked so that the proxy controls are visible and accept clicks and
    // typing.
    click(w->Command8);
    click(w->OptionAccessTYPE[2]);
    replaceText(w->TextHttpProxyIP, "10.1.1.1");
    // An emptied port is stored as an empty text, not as the default.
    replaceText(w->TextHttpProxyPORT, "");
    // Recording starts here, so only the writes made when step 6 is entered are compared.
    followWrites();
    next(w);
    ASSERT_EQ(w->CurrentStep, 6);
    // The twelve writes come in this fixed order, starting with ActivateServer. The password typed
    // on step 1 is not among them, and the FTP proxy address that was never typed is stored empty
    // with the default port 21.
    EXPECT_EQ(writes, QStringList({
                          "config/ActivateServer=shop.example",
                          "config/FtpUser=webmaster",
                          "config/AccessType=2",
                          "config/AutoDial=1",
                          "config/AutoPeer=0",
                          "config/PageSize=25",
                          "config/ViewPict=0",
                          "config/Static=0",
                          "config/HttpProxyIP=10.1.1.1",
                          "config/HttpProxyPORT=",
                          "config/FtpProxyIP=",
                          "config/FtpProxyPORT=21",
                      }));
    // A dynamic site with a stored host chooses the host, so option 1 is checked.
    EXPECT_TRUE(w->OptionServer[1]->isChecked());
    const MemorySettings& s = App::Settings;
    EXPECT_EQ(s.AccessMode, 2);
    EXPECT_EQ(s.AutoDialFlag, 1);
    EXPECT_EQ(s.AutoPeerFlag, 0);
    EXPECT_EQ(s.ListPageSize, 25);
    EXPECT_EQ(s.ViewPictFlag, 0);
    EXPECT_EQ(s.StaticSite, 0);
    EXPECT_EQ(s.HttpProxy, "http=10.1.1.1:");
    EXPECT_EQ(s.FtpProxy, "ftp=ftp://:21");
    // The addressing waits for the next MakeSetting.
    EXPECT_EQ(App::Addressing.ActiveServerUrl, "http://" + service.host());
}

TEST_F(WebWizardTest, AStaticSiteIsManagedOnTheCentralService) {
    save("FtpServer", "shop.example");
    FrmWebWizard* w = open();
    goTo(w, 1);
    click(w->OptionSTATIC[1]);
    followWrites();
    goTo(w, 6);
    // Even with FtpServer stored, a static site stores the central service as ActivateServer, and
    // that write comes first.
    EXPECT_EQ(writes.first(), "config/ActivateServer=" + service.host());
    EXPECT_TRUE(writes.contains("config/Static=1"));
    EXPECT_EQ(App::Settings.StaticSite, 1);
    EXPECT_TRUE(w->OptionServer[0]->isChecked());
}

TEST_F(WebWizardTest, ADynamicSiteWithoutItsHostStaysOnTheCentralService) {
    FrmWebWizard* w = open();
    goTo(w, 1);
    followWrites();
    goTo(w, 6);
    // With no FtpServer stored, a dynamic site also falls back to the central service.
    EXPECT_EQ(writes.first(), "config/ActivateServer=" + service.host());
    EXPECT_TRUE(writes.contains("config/Static=0"));
    EXPECT_TRUE(w->OptionServer[0]->isChecked());
}

TEST_F(WebWizardTest, PageSizesTheListsCannotUseAreNotStored) {
    save("PageSize", "25");
    FrmWebWizard* w = open();
    // The rejected texts are zero, a non-number, a negative, a value above 32767 and an empty box.
    // Each leaves the stored 25 in place and writes no PageSize at all.
    for (const char* typed : {"0", "abc", "-3", "40000", ""}) {
        SCOPED_TRACE(typed);
        goTo(w, 4);
        replaceText(w->TextPage, QString::fromLatin1(typed));
        followWrites();
        goTo(w, 6);
        EXPECT_EQ(setting("PageSize"), "25");
        EXPECT_TRUE(writes.filter("PageSize").isEmpty());
        EXPECT_EQ(App::Settings.ListPageSize, 25);
        // Eleven writes are the twelve of the ordered list in
        // EnteringStepSixStoresTheSettingsInOrder without PageSize.
        EXPECT_EQ(writes.size(), 11);
    }
    goTo(w, 4);
    // 32767 is accepted and stored, unlike the 40000 tried above.
    replaceText(w->TextPage, "32767");
    goTo(w, 6);
    EXPECT_EQ(setting("PageSize"), "32767");
    EXPECT_EQ(App::Settings.ListPageSize, 32767);
}

TEST_F(WebWizardTest, UploadedPartsAreUntickedAndTickingThemWarns) {
    struct Flag {
        // A pointer to member, so that one loop covers the four boxes of any wizard instance that
        // reopen creates.
        QCheckBox* FrmWebWizard::*box;
        const char* flag;
        const char* warning;
    };
    const Flag flags[] = {
        {&FrmWebWizard::CheckCSS, "CSS", "样式已经上传，再次上新样式传会改变网站风格"},
        {&FrmWebWizard::CheckDB, "AutoREG", "网站数据库已经上传，再次上传新数据库会覆盖已有数据库，所有录入数据会消失"},
        {&FrmWebWizard::CheckDefault, "DEFAULT", "主页已经上传，除非显示有问题或需要改变网站样式，否则可以不必上传。"},
        {&FrmWebWizard::CheckHTML, "HTML", "样式已经上传，除非显示有问题或需要改变网站样式，否则可以不必上传。"},
    };
    // The upload flags are read from the section named by the user number.
    App::Login.UserNo = QStringLiteral("U100");
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.flag);
        // All four flags are cleared and only one is saved, so exactly that box starts unticked
        // and the other three start ticked.
        for (const Flag& other : flags) Settings::DeleteSetting("U100", QString::fromLatin1(other.flag));
        Settings::SaveSetting("U100", QString::fromLatin1(f.flag), "db.mdb");
        DialogScript::reset();
        FrmWebWizard* w = reopen();
        goTo(w, 2);
        // Entries are compared by address to tell the flag under test from the others.
        for (const Flag& other : flags) EXPECT_EQ((w->*other.box)->isChecked(), &other != &f) << other.flag;

        QCheckBox* box = w->*f.box;
        // The answer is queued before the click, because ticking an uploaded part shows a box that
        // must be answered.
        DialogScript::expect(Dialogs::Ok);
        click(box);
        EXPECT_TRUE(box->isChecked());
        ASSERT_EQ(DialogScript::shown().size(), 1);
        EXPECT_EQ(DialogScript::shown()[0].text, QString::fromUtf8(f.warning));
        EXPECT_EQ(DialogScript::shown()[0].buttons(), Dialogs::OkOnly);
        // Unticking, and ticking a part not uploaded yet, say nothing.
        click(box);
        EXPECT_FALSE(box->isChecked());
        // The other boxes start ticked, so each click pair unticks and reticks them. Their flags
        // are absent, so no warning appears and the count stays 1.
        for (const Flag& other : flags) {
            if (&other == &f) continue;
            click(w->*other.box);
            click(w->*other.box);
        }
        EXPECT_EQ(DialogScript::shown().size(), 1);
    }
}

TEST_F(WebWizardTest, WithoutAUserNumberNoUploadFlagIsRead) {
    // What an empty section name would reach.
    for (const char* flag : {"CSS", "AutoREG", "DEFAULT", "HTML"}) Settings::SaveSetting("", QString::fromLatin1(flag), "1");
    FrmWebWizard* w = open();
    goTo(w, 2);
    // Every box starts ticked, and an untick followed by a tick shows no warning, so none of the
    // flags saved under the empty section were read.
    for (QCheckBox* box : {w->CheckDB, w->CheckHTML, w->CheckDefault, w->CheckCSS}) {
        EXPECT_TRUE(box->isChecked());
        click(box);
        click(box);
    }
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(WebWizardTest, BuildStepsFollowTheChoices) {
    struct Case {
        const char* what;
        bool staticSite, logo, banner, css, db, html, home;
        int links, fronts, pictures;
        int steps;
    };
    const Case cases[] = {
        {"static with pictures and style", true, true, true, true, true, true, true, 3, 2, 5, 13},
        {"static, nothing else", true, false, false, false, false, false, false, 3, 2, 5, 10},
        {"dynamic, home page only", false, false, false, false, false, false, true, 0, 0, 0, 6},
        {"dynamic, all pages of the lists", false, false, false, false, false, true, false, 3, 2, 5, 14},
        {"dynamic, everything", false, true, true, true, true, true, true, 3, 2, 5, 20},
        {"dynamic, pages but empty lists", false, false, false, false, true, true, false, 0, 0, 0, 5},
    };
    // rows(n, stem) builds n one-column rows such as link1, link2, link3; n = 0 gives an empty
    // table.
    auto rows = [](int n, const char* stem) {
        QList<QStringList> r;
        for (int i = 1; i <= n; ++i) r << QStringList{QStringLiteral("%1%2").arg(QString::fromLatin1(stem)).arg(i)};
        return r;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.replyTable("/view/link.asp", rows(c.links, "link"));
        service.replyTable("/view/tefa.asp", rows(c.fronts, "front"));
        service.replyTable("/view/images.asp", rows(c.pictures, "pic.gif"));
        // Each case reopens the wizard, so step 5 reads the tables just set and no earlier case's
        // lists remain.
        FrmWebWizard* w = reopen();
        goTo(w, 5);
        EXPECT_EQ(w->LinkPageNames.rowBound(), c.links);
        EXPECT_EQ(w->FrontPageNames.rowBound(), c.fronts);
        EXPECT_EQ(w->PictureNames.rowBound(), c.pictures);
        // Controls are set directly, without clicks, so neither warnings nor step changes
        // interfere with the count.
        w->OptionSTATIC[c.staticSite ? 1 : 0]->setChecked(true);
        w->TxtLOGO->setText(c.logo ? "/pics/logo.jpg" : "");
        w->TxtBANNER->setText(c.banner ? "/pics/banner.jpg" : "");
        w->CheckCSS->setChecked(c.css);
        w->CheckDB->setChecked(c.db);
        w->CheckHTML->setChecked(c.html);
        w->CheckDefault->setChecked(c.home);
        // The expected counts are what CountBuildSteps gives for these choices. For example, a
        // dynamic build of only the list pages over 3 + 2 + 5 rows counts 14.
        EXPECT_EQ(w->CountBuildSteps(), c.steps);
    }
}

TEST_F(WebWizardTest, NavigationButtonsFollowTheStep) {
    FrmWebWizard* w = open();
    for (int step = 0; step <= 7; ++step) {
        SCOPED_TRACE(step);
        goTo(w, step);
        EXPECT_EQ(shownSteps(w), QList<int>({step}));
        EXPECT_EQ(w->cmdNav[2]->isEnabled(), step >= 1);
        EXPECT_EQ(w->cmdNav[3]->isEnabled(), step <= 6);
        EXPECT_EQ(w->cmdNav[4]->isEnabled(), step == 7);
        EXPECT_TRUE(w->cmdNav[1]->isEnabled());
        EXPECT_TRUE(w->Command8->isEnabled());
    }
    // 下一步 on the last step does nothing.
    QTest::mouseClick(w->cmdNav[3], Qt::LeftButton);
    EXPECT_EQ(w->CurrentStep, 7);

    back(w);
    EXPECT_EQ(w->CurrentStep, 6);
    // Going back from step 7 clears FinishAllowed, so 完成 is disabled again on step 6.
    EXPECT_FALSE(w->FinishAllowed);
    EXPECT_FALSE(w->cmdNav[4]->isEnabled());
    DialogScript::expect(Dialogs::Ok); // the failed build's box
    next(w);
    // Finish is offered on step 7 even after the failed build.
    EXPECT_TRUE(w->cmdNav[4]->isEnabled());
    goTo(w, 0);
    EXPECT_FALSE(w->cmdNav[2]->isEnabled());
    EXPECT_FALSE(w->cmdNav[4]->isEnabled());
}

TEST_F(WebWizardTest, EachVisitToStepFiveAsksTheListsAgain) {
    service.replyTable("/view/link.asp", {{"about"}, {"contact"}});
    FrmWebWizard* w = open();
    goTo(w, 5);
    // Collects the list pages asked for under /view/, leaving out the styles, which are asked for
    // only at load.
    auto listRequests = [this] {
        QStringList pages;
        for (const auto& r : service.requests())
            if (r.path != "/view/style.asp" && r.path.startsWith("/view/")) pages << r.path;
        return pages;
    };
    EXPECT_EQ(listRequests(), QStringList({"/view/link.asp", "/view/tefa.asp", "/view/images.asp"}));
    EXPECT_EQ(w->LinkPageNames.rowBound(), 2);
    // at takes the column first and the row second, both counted from 1, so column 1, row 2 holds
    // the second name.
    EXPECT_EQ(w->LinkPageNames.at(1, 2), "contact");

    service.replyTable("/view/link.asp", {{"about"}});
    goTo(w, 4);
    // Going from 4 to 6 passes step 5 once more, asking all three lists again (3 + 3 = 6).
    // Stopping on 6 starts no build.
    goTo(w, 6);
    EXPECT_EQ(listRequests().size(), 6);
    EXPECT_EQ(w->LinkPageNames.rowBound(), 1);
    // The styles were asked once, at load.
    EXPECT_EQ(service.requestsTo("/view/style.asp").size(), 1);
}

TEST_F(WebWizardTest, EnteringStepOneAppliesTheStoredHost) {
    FrmWebWizard* w = open();
    // The settings are saved after the wizard is open; entering step 1 reads them then, not at
    // load.
    save("FtpServer", "new.example");
    save("FtpFolder", "/shop");
    goTo(w, 1);
    EXPECT_EQ(App::Addressing.SiteUrl, "http://new.example");
    // The link folder is the stored folder with "/link/" appended: "/shop" gives "/shop/link/".
    EXPECT_EQ(App::Addressing.SiteLinkFolder, "/shop/link/");
    EXPECT_EQ(w->txtHost->text(), "new.example");
}

TEST_F(WebWizardTest, ConnectionFrameCoversTheStepUntilSaved) {
    FrmWebWizard* w = open();
    goTo(w, 3);
    click(w->Command8);
    EXPECT_TRUE(w->FraStep[8]->isVisible());
    EXPECT_TRUE(w->FraStep[3]->isVisible());
    const QPoint middle = w->FraStep[3]->geometry().center();
    // The widget at the centre of step 3 belongs to frame 8, so the connection frame lies on top
    // of the step rather than beside it.
    QWidget* atMiddle = w->childAt(middle);
    ASSERT_NE(atMiddle, nullptr);
    EXPECT_TRUE(atMiddle == w->FraStep[8] || w->FraStep[8]->isAncestorOf(atMiddle));

    click(w->OptionAccessTYPE[1]);
    replaceText(w->TextFtpProxyIP, "10.2.2.2");
    click(w->Command5);
    EXPECT_FALSE(w->FraStep[8]->isVisible());
    EXPECT_EQ(shownSteps(w), QList<int>({3}));
    EXPECT_EQ(w->CurrentStep, 3);
    EXPECT_EQ(setting("AccessType"), "1");
    EXPECT_EQ(setting("FtpProxyIP"), "10.2.2.2");
    EXPECT_EQ(App::Settings.AccessMode, 1);
    EXPECT_EQ(App::Settings.FtpProxy, "ftp=ftp://10.2.2.2:21");

    // Moving on while it is shown leaves it behind.
    click(w->Command8);
    next(w);
    EXPECT_EQ(shownSteps(w), QList<int>({4}));
}

TEST_F(WebWizardTest, FinishOpensTheLoginWindowAndUnloads) {
    QPointer<FrmWebWizard> w = open();
    goTo(w, 7);
    click(w->cmdNav[4]);
    // gone flushes deferred deletions before checking, since the window is deleted later rather
    // than at once.
    EXPECT_TRUE(gone(w));
    frmLOGIN_WEB* login = WindowRegistry::find<frmLOGIN_WEB>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
}

TEST_F(WebWizardTest, QuitEscapeAndTheCloseBoxUnload) {
    QPointer<FrmWebWizard> w = open();
    goTo(w, 2);
    click(w->cmdNav[1]);
    EXPECT_TRUE(gone(w));
    EXPECT_EQ(WindowRegistry::find<frmLOGIN_WEB>(), nullptr);

    w = open();
    w->TxtField0[1]->setFocus();
    // Escape is sent to a field inside the wizard, so the key reaches the wizard through its
    // focused child.
    QTest::keyClick(w->TxtField0[1], Qt::Key_Escape);
    EXPECT_TRUE(gone(w));

    w = open();
    // Closing the subwindow frame unloads the wizard it holds.
    WindowRegistry::frameOf(w)->close();
    EXPECT_TRUE(gone(w));
    // Settings already stored stay stored; a new wizard starts over.
    w = open();
    EXPECT_EQ(w->CurrentStep, 0);
}

TEST_F(WebWizardTest, TheMenuItemAndTheToolbarButtonLoadIt) {
    // MakeEnabled applies the online mode to the menu and toolbar; without calling it again, the
    // change of mode would not show.
    App::Login.OnlineMode = 1;
    main->MakeEnabled();
    QAction* item = main->menuItem("mnuUpdate");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "建站向导");
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    QPointer<FrmWebWizard> w = WindowRegistry::find<FrmWebWizard>();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
    EXPECT_EQ(w->CurrentStep, 0);
    // Loaded once: the item again keeps the wizard on its step.
    goTo(w, 2);
    item->trigger();
    EXPECT_EQ(WindowRegistry::find<FrmWebWizard>(), w);
    EXPECT_EQ(w->CurrentStep, 2);
    // Quitting here makes the toolbar button below load a new wizard instead of finding this one.
    click(w->cmdNav[1]);
    ASSERT_TRUE(gone(w));

    QToolButton* button = main->toolButton("Update");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "建站向导");
    EXPECT_TRUE(button->isEnabled());
    click(button);
    w = WindowRegistry::find<FrmWebWizard>();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());

    // Offline neither is offered.
    App::Login.OnlineMode = 0;
    main->MakeEnabled();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(WebWizardTest, NewUserOnTheLoginWindowShowsTheWizard) {
    // As the program has wired the login window at start.
    QPointer<frmLOGIN_WEB> login = ShowLoginWindow();
    ASSERT_NE(login, nullptr);
    QTest::mouseClick(login->CmdRegister, Qt::LeftButton);
    // The login window is deleted later, so deferred deletions are flushed before its pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(login.isNull());
    FrmWebWizard* w = WindowRegistry::find<FrmWebWizard>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), WindowRegistry::frameOf(w));
}

TEST_F(WebWizardTest, PicturesAreChosenThroughTheMainFileDialog) {
    FrmWebWizard* w = open();
    goTo(w, 3);
    struct Case {
        QLineEdit* box;
        QPushButton* button;
        const char* filter;
    };
    const Case cases[] = {
        {w->TxtLOGO, w->Command1, "jpgfile (*.jpg);;giffile (*.gif);;其他 (*)"},
        {w->TxtBANNER, w->Command3, "jpg (*.jpg);;gif (*.gif);;所有 (*)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        const QString chosen = folder.path() + "/pics/" + c.box->objectName() + ".jpg";
        // The chosen path is queued before the click that opens the dialog.
        DialogScript::expectFile(chosen);
        click(c.button);
        const Dialogs::FileRequest request = DialogScript::fileRequests().last();
        EXPECT_EQ(request.title, "确认文件的路径");
        EXPECT_EQ(request.folder, folder.path());
        EXPECT_EQ(request.filter, QString::fromUtf8(c.filter));
        EXPECT_FALSE(request.save);
        EXPECT_EQ(c.box->text(), chosen);
        // The Tag gets only the file name of the chosen path.
        EXPECT_EQ(tagOf(c.box), c.box->objectName() + ".jpg");

        // A cancel leaves the box as it was.
        DialogScript::expectFile({});
        click(c.button);
        EXPECT_EQ(c.box->text(), chosen);
        EXPECT_EQ(tagOf(c.box), c.box->objectName() + ".jpg");
        // The dialog is offered the pattern again, not the file chosen before.
        EXPECT_EQ(DialogScript::fileRequests().last().folder, folder.path());
    }
    // Two requests per box: one choice and one cancel.
    EXPECT_EQ(DialogScript::fileRequests().size(), 4);
}

TEST_F(WebWizardTest, TheIndustryIsChosenInItsPicker) {
    // The tray icon is added so that the picker can show the waiting picture and tip checked
    // below.
    TrayAdd();
    App::Login.QiyeName = QStringLiteral("禾木公司");
    service.replyTable("/link/select_fields.asp", {{"3", "农业"}, {"7", "工业"}});
    FrmWebWizard* w = open();
    QLineEdit* industry = w->TxtField0[7];
    auto choose = [this](int row, const char* button) {
        // The script runs when the modal picker shows, checks it, selects a row if one is given
        // and presses the named button.
        ModalScript::expect([this, row, button](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "行业选择");
            EXPECT_EQ(d->parentWidget(), main); // the pickers belong to the main window
            EXPECT_EQ(TrayIcon::shared().picture(), TrayIcon::Waiting);
            EXPECT_EQ(TrayIcon::shared().tip(), "正在等待：禾木公司");
            auto* list = d->findChild<QTreeWidget*>("ListView1");
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->topLevelItemCount(), 2);
            // A negative row leaves no item selected, which is the case of 确认 with no row chosen.
            if (row >= 0) list->setCurrentItem(list->topLevelItem(row));
            QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        });
    };

    choose(1, "commandC");
    click(w->Command7);
    EXPECT_EQ(industry->text(), "工业");
    // The field shows the industry name, and its Tag keeps the id from the first column of the
    // row.
    EXPECT_EQ(tagOf(industry), "7");
    EXPECT_EQ(WindowRegistry::find<frmGetHAYE>(), nullptr);
    const auto asked = service.requestsTo("/link/select_fields.asp");
    ASSERT_EQ(asked.size(), 1);
    // The picker asks the service for the HAYE table with the fields id and haye.
    EXPECT_EQ(asked[0].value("STABLE"), "HAYE");
    EXPECT_EQ(asked[0].value("STRDATA"), "id,haye,");

    // 取消, and 确认 without a selected row, leave the field as it was.
    choose(0, "commandT");
    click(w->Command7);
    choose(-1, "commandC");
    click(w->Command7);
    EXPECT_EQ(industry->text(), "工业");
    EXPECT_EQ(tagOf(industry), "7");
    EXPECT_EQ(WindowRegistry::find<frmGetHAYE>(), nullptr);
    // All three pickers were shown and answered, and none stays registered after closing.
    EXPECT_EQ(ModalScript::shownCount(), 3);
}

TEST_F(WebWizardTest, TheBuildLogAndProgress) {
    FrmWebWizard* w = open();
    goTo(w, 6);
    w->AddLogLine("开始建站");
    w->AddLogLine("连接失败");
    // AddLogLine puts a line break before each line, so two lines give "\n开始建站\n连接失败" and the
    // cursor is left at the end.
    EXPECT_EQ(w->txtResults->toPlainText(), "\n开始建站\n连接失败");
    EXPECT_TRUE(w->txtResults->textCursor().atEnd());
    w->ProgressBar1->setMaximum(3);
    // Each StepProgress adds one to ProgressCount and sets the bar to it: two calls give 2 of 3.
    w->StepProgress();
    w->StepProgress();
    EXPECT_EQ(w->ProgressCount, 2);
    EXPECT_EQ(w->ProgressBar1->value(), 2);
}

TEST_F(WebWizardTest, AClickedStyleIsChosen) {
    FrmWebWizard* w = open();
    goTo(w, 5);
    KeyedListView* list = w->ListViewStyle;
    // A click on the centre of a row sets StyleKey to that row's key.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->itemAt(1)).center());
    EXPECT_EQ(w->StyleKey, "green");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->itemAt(0)).center());
    EXPECT_EQ(w->StyleKey, "blue");
    // Returning to the step keeps the choice: the styles are not asked again.
    goTo(w, 4);
    goTo(w, 5);
    EXPECT_EQ(w->StyleKey, "blue");
    EXPECT_EQ(list->count(), 2);
}

TEST_F(WebWizardTest, TheStartOptionsAreInvisibleAndTickedInTheForm) {
    // Stored as empty texts, the settings leave the boxes as the form has them.
    for (const char* key : {"AutoDial", "AutoPeer", "ViewPict"}) save(QString::fromLatin1(key), "");
    FrmWebWizard* w = open();
    for (QCheckBox* box : {w->CheckAutoDial, w->CheckAutoPeer, w->CheckViewPict}) {
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_TRUE(box->isHidden()) << box->objectName().toStdString();
        // The start options sit in frame 9, which no step shows, so they stay hidden on every
        // step.
        EXPECT_EQ(box->parentWidget(), w->FraStep[9]);
    }
    for (int step = 0; step <= 7; ++step) {
        goTo(w, step);
        EXPECT_FALSE(w->FraStep[9]->isVisible());
    }
}

TEST_F(WebWizardTest, TheHourglassShowsOnTheMainWindowWhileTheServiceIsAsked) {
    // The styles are asked while the wizard is being made, before it shows.
    std::optional<bool> atLoad;
    // The reply is held so that whenHeld's callback runs while the request is still open; the
    // callback samples the cursor and then releases the reply.
    service.hold("/view/style.asp");
    service.whenHeld("/view/style.asp", [&] {
        atLoad = mainShowsTheHourglass();
        service.release("/view/style.asp");
    });
    FrmWebWizard* w = open();
    ASSERT_TRUE(atLoad.has_value());
    EXPECT_TRUE(*atLoad);
    EXPECT_FALSE(mainShowsTheHourglass());
    EXPECT_EQ(w->ListViewStyle->count(), 2);

    // Each list of step 5, also over the wizard's own buttons.
    goTo(w, 4);
    QStringList seen;
    // page is captured by value, since the loop variable is gone before the held callbacks run.
    for (const QString page : {"/view/link.asp", "/view/tefa.asp", "/view/images.asp"}) {
        service.hold(page);
        service.whenHeld(page, [&, page] {
            // The wait cursor must show over the wizard's own button as well as over the main
            // window.
            const bool overWizard = w->cmdNav[3]->cursor().shape() == Qt::WaitCursor;
            seen << page + (mainShowsTheHourglass() && overWizard ? " hourglass" : " normal");
            service.release(page);
        });
    }
    next(w);
    EXPECT_EQ(seen, QStringList({"/view/link.asp hourglass", "/view/tefa.asp hourglass", "/view/images.asp hourglass"}));
    EXPECT_FALSE(mainShowsTheHourglass());
    EXPECT_EQ(w->CurrentStep, 5);
}

TEST_F(WebWizardTest, AListThatCannotBeReadIsToldAndNoBuildStartsUntilAVisitReadsIt) {
    service.replyTable("/view/link.asp", {{"about"}});
    service.replyTable("/view/tefa.asp", {{"index"}});
    service.replyTable("/view/images.asp", {{"logo.gif"}});
    auto listRequests = [this] {
        QStringList pages;
        for (const auto& r : service.requests())
            if (r.path != "/view/style.asp") pages << r.path;
        return pages;
    };
    const QStringList all = {"/view/link.asp", "/view/tefa.asp", "/view/images.asp"};
    struct Case {
        const char* what;
        std::function<void()> fail;
        QString reason;
    };
    const Case failures[] = {
        {"an error status", [this] { service.refuse("/view/link.asp"); }, "中心服务器拒绝了请求（HTTP 503）"},
        {"a connection ended without an answer",
         [this] {
             service.replyTable("/view/link.asp", {{"news"}});
             service.hold("/view/link.asp");
             // Released with true, as the case named a connection ended without an answer.
             service.whenHeld("/view/link.asp", [this] { service.release("/view/link.asp", true); });
         },
         "与中心服务器的连接中断"},
        {"a front's page without a table", [this] { service.reply("/view/link.asp", "<html><body>系统维护中</body></html>"); },
         "中心服务器没有给出结果"},
        {"a table cut short", [this] { service.reply("/view/link.asp", "<table><tr><td>news</td></tr><tr><td>ab"); },
         "中心服务器的回答无法读取"},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.what);
        // The first visit: the failed list stays empty and is told; the others are filled.
        FrmWebWizard* w = reopen();
        goTo(w, 4);
        // The failure is set only after step 4 is reached, so earlier visits are not affected and
        // only this step 5 visit sees it.
        c.fail();
        // Requests are cleared so that listRequests shows only what this visit asked for.
        service.clearRequests();
        DialogScript::reset();
        DialogScript::expect(Dialogs::Ok);
        next(w);
        EXPECT_EQ(w->CurrentStep, 5);
        EXPECT_EQ(listRequests(), all);
        EXPECT_EQ(w->LinkPageNames.rowBound(), 0);
        EXPECT_EQ(w->FrontPageNames.rowBound(), 1);
        EXPECT_EQ(w->PictureNames.rowBound(), 1);
        ASSERT_EQ(DialogScript::shownTexts().size(), 1);
        const QString told = DialogScript::shownTexts()[0];
        EXPECT_TRUE(told.contains("link.asp：" + c.reason)) << told.toStdString();
        // Only the failed list is named; the lists that were read are not.
        EXPECT_FALSE(told.contains("tefa.asp")) << told.toStdString();
        service.releaseAll();
        // The links reply is restored, so a later visit reads one row.
        service.replyTable("/view/link.asp", {{"about"}});

        // 下一步 on step 6 builds nothing: the wizard stays there and says why.
        next(w);
        ASSERT_EQ(w->CurrentStep, 6);
        DialogScript::expect(Dialogs::Ok);
        next(w);
        EXPECT_EQ(w->CurrentStep, 6);
        ASSERT_EQ(DialogScript::shownTexts().size(), 2);
        EXPECT_TRUE(DialogScript::shownTexts()[1].contains("link.asp：" + c.reason)) << DialogScript::shownTexts()[1].toStdString();
        // The build never started: the log is empty and 完成 stays disabled.
        EXPECT_TRUE(w->txtResults->toPlainText().isEmpty());
        EXPECT_FALSE(w->cmdNav[4]->isEnabled());

        // Back and forward reads the lists again: now the build starts (and fails here, with no
        // FTP host to reach, in its own box).
        goTo(w, 5);
        EXPECT_EQ(w->LinkPageNames.rowBound(), 1);
        EXPECT_EQ(DialogScript::shownTexts().size(), 2);
        goTo(w, 7);
        EXPECT_FALSE(w->txtResults->toPlainText().isEmpty());
    }

    // A later visit: the failed list keeps what it had, the others take what they bring now.
    FrmWebWizard* w = reopen();
    goTo(w, 5);
    // One row was read on this first visit; it is what a failing later visit must keep.
    ASSERT_EQ(w->LinkPageNames.rowBound(), 1);
    service.replyTable("/view/tefa.asp", {{"index"}, {"shop"}});
    service.replyTable("/view/images.asp", {{"logo.gif"}, {"bg.jpg"}});
    service.refuse("/view/link.asp");
    goTo(w, 4);
    service.clearRequests();
    DialogScript::reset();
    DialogScript::expect(Dialogs::Ok);
    next(w);
    EXPECT_EQ(listRequests(), all);
    // The failed list keeps its one row "about", while the others take the two rows each now
    // returns.
    EXPECT_EQ(w->LinkPageNames.rowBound(), 1);
    EXPECT_EQ(w->LinkPageNames.at(1, 1), "about");
    EXPECT_EQ(w->FrontPageNames.rowBound(), 2);
    EXPECT_EQ(w->PictureNames.rowBound(), 2);
    EXPECT_EQ(DialogScript::shownTexts().size(), 1);

    // A static site uses no list: a list not read is not told, and the build goes on.
    w = reopen();
    goTo(w, 1);
    // The static site is chosen on step 1, before any list is read, so the lists read at step 5 do
    // not matter to the build.
    click(w->OptionSTATIC[1]);
    DialogScript::reset();
    goTo(w, 7);
    EXPECT_EQ(DialogScript::shownTexts().size(), 1); // the build's own box: no FTP host here
    EXPECT_FALSE(w->txtResults->toPlainText().isEmpty());
}

TEST_F(WebWizardTest, AClickMadeWhileTheListsLoadActsOnceTheyHaveLoaded) {
    FrmWebWizard* w = open();
    goTo(w, 4);
    followWrites();
    // The user clicks 下一步 once more while the first list is asked.
    service.hold("/view/link.asp");
    service.whenHeld("/view/link.asp", [&] {
        // The click is queued through window-system input while the first list is held, as a real
        // click made during the load would be.
        WindowSystemInput::queueClick(w->cmdNav[3], w->cmdNav[3]->rect().center());
        service.release("/view/link.asp");
    });
    // While the next list is asked, the click has not acted: step 6 (which stores the settings)
    // has not been entered, and the first list was asked once.
    std::optional<QStringList> duringLoad;
    service.hold("/view/tefa.asp");
    service.whenHeld("/view/tefa.asp", [&] {
        // A snapshot of the writes so far, with the count of link requests appended. Only "1"
        // means step 6 was not entered and the links were asked for once.
        duringLoad = writes;
        duringLoad->append(QString::number(service.requestsTo("/view/link.asp").size()));
        service.release("/view/tefa.asp");
    });
    next(w);
    ASSERT_TRUE(duringLoad.has_value());
    EXPECT_EQ(*duringLoad, QStringList({"1"}));
    EXPECT_EQ(w->CurrentStep, 5);
    for (const char* page : {"/view/link.asp", "/view/tefa.asp", "/view/images.asp"})
        EXPECT_EQ(service.requestsTo(page).size(), 1) << page;

    // Then it acts, on step 5: one step on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->CurrentStep == 6; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->CurrentStep, 6);
    EXPECT_EQ(shownSteps(w), QList<int>({6}));
    EXPECT_FALSE(writes.isEmpty());
    // The late click did not make step 5 ask for its lists again.
    EXPECT_EQ(service.requestsTo("/view/link.asp").size(), 1);
}
