/*
 * Builds the single table from which the main window makes its menus and toolbar, and
 * Program::install hands it over through MDIFrmMAIN::setMenus. Rows are written in menu order:
 * each menu row is followed by its commands, window openers and separators. A command row calls a
 * member of MDIFrmMAIN, while an opens row names the window class it opens and picks Show or Load.
 * The chained online, always, hide and enabledOnline marks are read later by the menu's own code,
 * not here. After the exit item, the toolbar rows refer back to items by name.
 */
#include "ProgramMenu.h"

#include "catalogue/FrmFUWU.h"
#include "catalogue/FrmFUWU_WEB.h"
#include "catalogue/FrmMUMU_WEB.h"
#include "catalogue/FrmSHXI_WEB.h"
#include "catalogue/FrmTUPI_WEB.h"
#include "catalogue/FrmXIMU.h"
#include "catalogue/FrmXIMU_WEB.h"
#include "catalogue/frmLEBI_WEB.h"
#include "content/FrmView.h"
#include "content/FrmQUST_WEB.h"
#include "content/FrmView2.h"
#include "content/frmDOCU_WEB.h"
#include "content/FrmYHXX_WEB.h"
#include "content/frmPUBL_WEB.h"
#include "content/frmPeer.h"
#include "content/frmXIXI.h"
#include "core/Calculator.h"
#include "core/FrmSetting.h"
#include "core/MDIFrmMAIN.h"
#include "core/frmHELP.h"
#include "core/frmSplash.h"
#include "orders/FrmQueryDH_XS.h"
#include "orders/FrmQueryGH_JH.h"
#include "orders/FrmQueryGH_XS.h"
#include "search/FrmSelect.h"
#include "search/FrmQueryJIHU.h"
#include "search/FrmQueryXISH.h"
#include "site/FrmRegister_WEB.h"
#include "site/FrmSave.h"
#include "site/FrmWebWizard.h"

// A window that is not yet part of the program has a `pending` row: its item does nothing.
// It joins the program when its row becomes `opens<ItsClass>` (with its header included
// above); its toolbar button follows the item.
const QList<MenuRow>& ProgramMenu::rows() {
    using R = MenuRow;
    using M = MDIFrmMAIN;
    // A function-local static is built once, on the first call, and C++ makes that first build
    // thread-safe; every later call gets the same list. Key names such as "mnuRegister_QY" have to
    // stay unique. Each button row's third argument must match one of these keys exactly:
    // "mnuInternet" ties the Server button to the 网络设置 row, and "mnuExit" ties the Exit button to
    // the bar item. Renaming a key without renaming its button leaves that button tied to nothing.
    // Each button gives both a theme icon name and a QStyle standard icon.
    static const QList<MenuRow> table = {
        R::menu("mnuLogin", "注册信息(&L)"),
        R::command("mnuLogin_QY", "登录", &M::ShowLoginWindow),
        R::separator(),
        R::opens<FrmRegister_WEB>("mnuRegister_QY", "注册企业信息", R::Show).online(),
        R::separator(),
        // The server items follow here (MakeSetting).

        R::menu("mnuMessage", "收发消息(&M)").hide(),
        R::opens<frmPeer>("mnuPeer", "接收消息", R::Show).online(),
        R::opens<frmXIXI>("mnuXIXI", "历史消息", R::Show).always(),
        R::command("mnuIcq", "信息").hide(),
        R::command("mnuGroup", "分组").hide(),
        R::command("mnuOnline", "在线").hide(),
        R::separator(),

        R::menu("mnuWizards", "管理向导(&W)"),
        R::opens<FrmWebWizard>("mnuUpdate", "建站向导", R::Load).online(),
        R::separator(),
        R::opens<FrmSave>("mnuSave", "数据备份和恢复", R::Load).online(),

        R::menu("mnuService", "信息管理(&I)"),
        R::opens<FrmXIMU>("mnuXimu", "商品管理(脱机)", R::Load).always(),
        R::opens<FrmFUWU>("mnuFuwu", "服务管理(脱机)", R::Load).always(),
        R::separator(),
        R::opens<FrmXIMU_WEB>("mnuXimu_WEB", "商品管理", R::Load).online(),
        R::opens<FrmFUWU_WEB>("mnuFuwu_WEB", "服务管理", R::Load).online(),
        R::opens<frmDOCU_WEB>("mnuDocu_WEB", "文件管理", R::Load).online(),
        R::opens<FrmQUST_WEB>("mnuQust_WEB", "调查管理", R::Load).online(),
        R::opens<FrmMUMU_WEB>("mnuMumu_WEB", "其他管理", R::Load).online(),
        R::opens<frmPUBL_WEB>("mnuForum_WEB", "论坛管理", R::Load).online(),
        R::opens<FrmTUPI_WEB>("mnuTupi_WEB", "图片管理", R::Load).online().hide(),
        R::separator(),
        R::opens<frmLEBI_WEB>("mnuLebi_WEB", "商品类别管理", R::Load).online(),
        R::opens<FrmSHXI_WEB>("mnuShxi_WEB", "商品属性管理", R::Load).online(),
        R::separator(),
        R::command("mnuHTTP_WEB", "查看网站", &M::mnuHTTP_WEB_Click).online(),

        R::menu("mnuUSER", "客户管理(&U)"),
        R::opens<FrmYHXX_WEB>("mnuYHXX_WEB", "客户信息", R::Load).online(),
        R::opens<FrmQueryDH_XS>("mnuDIHU_XS", "销售订单(BTOC)", R::Load).online(),

        R::menu("mnuOrder", "订单管理(&O)").hide(),
        R::opens<FrmQueryGH_XS>("mnuGOHU_XS", "销售订单(BTOB)", R::Show).online(),
        R::opens<FrmQueryXISH>("mnuQueryXish", "销售订单统计", R::Show).always(),
        R::separator(),
        R::opens<FrmSelect>("mnuSelect", "征订商品检索", R::Load).online(),
        R::opens<FrmQueryGH_JH>("mnuGOHU_JH", "进货订单", R::Show).online(),
        R::opens<FrmQueryJIHU>("mnuQueryJIHU", "进货订单统计", R::Show).always(),

        R::menu("mnuSystem", "系统管理(&S)"),
        R::command("mnuDial", "拨号网络", &M::mnuDial_Click),
        R::opens<FrmSetting>("mnuInternet", "网络设置", R::Show),
        R::opens<Calculator>("mnuCalc", "计算器", R::Show),
        R::command("mnuShow", "显示窗口", &M::show).hide(),
        R::separator().hide(),
        // The open child windows follow here.

        R::menu("mnuHelpM", "帮助(&H)"),
        R::opens<FrmView2>("mnuView2", "公共信息", R::Load).online().hide(),
        R::opens<FrmView>("mnuView", "变动信息", R::Load).online().hide(),
        R::opens<frmHELP>("mnuHelp_online", "在线帮助", R::Show).online().hide(),
        R::command("mnuHelp", "帮助", &M::mnuHelp_Click),
        R::separator(),
        R::opens<frmSplash>("mnuAbout", "关于禾木云集", R::Show),
        R::separator(),
        R::command("mnuUPLOAD", "软件升级", &M::mnuUPLOAD_Click).enabledOnline(),

        R::barItem("mnuExit", "退出(&H)", &M::close),

        R::button("Qyxx", "注册信息", "mnuRegister_QY", "contact-new", QStyle::SP_FileDialogInfoView).online(),
        R::button("Update", "建站向导", "mnuUpdate", "network-server", QStyle::SP_DriveNetIcon).online(),
        R::button("Server", "服务设置", "mnuInternet", "preferences-system-network", QStyle::SP_ComputerIcon),
        R::button("Http", "查看网站", "mnuHTTP_WEB", "web-browser", QStyle::SP_DirLinkIcon).always(),
        R::button("Ximu", "商品管理", "mnuXimu_WEB", "package-x-generic", QStyle::SP_FileDialogContentsView).online(),
        R::button("Fuwu", "服务管理", "mnuFuwu_WEB", "system-users", QStyle::SP_FileDialogDetailedView).online(),
        R::button("Docu", "文件管理", "mnuDocu_WEB", "folder-documents", QStyle::SP_DirIcon).online(),
        R::button("Exit", "退出", "mnuExit", "application-exit", QStyle::SP_DialogCloseButton),
    };
    // The result is returned by reference to the static table, so nothing is copied. The table
    // lives until the program exits, which means any reference a caller keeps stays valid for the
    // whole run.
    return table;
}
