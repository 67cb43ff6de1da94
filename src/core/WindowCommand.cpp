/*
 * Holds the program's one table from main-window menu items to the windows they open, and looks an
 * item up in it. Each row pairs an item's control name with a window class name, an opening mode
 * and, only where that window is linked into the program, an opener made from
 * WindowCommand::opener. A row with a null opener is still listed and still found, and its run()
 * returns false. all() builds the table once, and find() searches it by item name.
 */
#include "core/WindowCommand.h"

#include "catalogue/FrmFUWU_WEB.h"
#include "catalogue/FrmXIMU_WEB.h"
#include "core/Calculator.h"
#include "core/FrmSetting.h"
#include "core/frmHELP.h"
#include "core/frmSplash.h"

// The one table of which window each menu item opens and how.
// A window that is not yet part of the program has no opener here, and its item does nothing.
// When it joins the program, include its header above and put `&W::opener<ItsClass>` in its
// row (for example `&W::opener<FrmXIMU_WEB>`); menu items and toolbar buttons follow.
const QList<WindowCommand>& WindowCommand::all() {
    using W = WindowCommand;
    // Built on the first call to all() and kept until the program exits, so the reference all()
    // returns and every pointer find() returns stay valid from then on. The comment above each
    // group of rows gives that menu's caption.
    static const QList<WindowCommand> commands = {
        // 注册信息(&L)
        {QStringLiteral("mnuRegister_QY"), QStringLiteral("FrmRegister_WEB"), W::Show, nullptr},
        // 收发消息(&M)
        {QStringLiteral("mnuPeer"), QStringLiteral("frmPeer"), W::Show, nullptr},
        {QStringLiteral("mnuXIXI"), QStringLiteral("frmXIXI"), W::Show, nullptr},
        // 管理向导(&W)
        {QStringLiteral("mnuUpdate"), QStringLiteral("FrmWebWizard"), W::Load, nullptr},
        {QStringLiteral("mnuSave"), QStringLiteral("FrmSave"), W::Load, nullptr},
        // 信息管理(&I)
        {QStringLiteral("mnuXimu"), QStringLiteral("FrmXIMU"), W::Load, nullptr},
        {QStringLiteral("mnuFuwu"), QStringLiteral("FrmFUWU"), W::Load, nullptr},
        {QStringLiteral("mnuXimu_WEB"), QStringLiteral("FrmXIMU_WEB"), W::Load, &W::opener<FrmXIMU_WEB>},
        {QStringLiteral("mnuFuwu_WEB"), QStringLiteral("FrmFUWU_WEB"), W::Load, &W::opener<FrmFUWU_WEB>},
        {QStringLiteral("mnuDocu_WEB"), QStringLiteral("frmDOCU_WEB"), W::Load, nullptr},
        {QStringLiteral("mnuQust_WEB"), QStringLiteral("FrmQUST_WEB"), W::Load, nullptr},
        {QStringLiteral("mnuMumu_WEB"), QStringLiteral("FrmMUMU_WEB"), W::Load, nullptr},
        {QStringLiteral("mnuForum_WEB"), QStringLiteral("frmPUBL_WEB"), W::Load, nullptr},
        {QStringLiteral("mnuTupi_WEB"), QStringLiteral("FrmTUPI_WEB"), W::Load, nullptr},
        {QStringLiteral("mnuLebi_WEB"), QStringLiteral("frmLEBI_WEB"), W::Load, nullptr},
        {QStringLiteral("mnuShxi_WEB"), QStringLiteral("FrmSHXI_WEB"), W::Load, nullptr},
        // 客户管理(&U)
        {QStringLiteral("mnuYHXX_WEB"), QStringLiteral("FrmYHXX_WEB"), W::Load, nullptr},
        {QStringLiteral("mnuDIHU_XS"), QStringLiteral("FrmQueryDH_XS"), W::Load, nullptr},
        // 订单管理(&O)
        {QStringLiteral("mnuGOHU_XS"), QStringLiteral("FrmQueryGH_XS"), W::Show, nullptr},
        {QStringLiteral("mnuQueryXish"), QStringLiteral("FrmQueryXISH"), W::Show, nullptr},
        {QStringLiteral("mnuSelect"), QStringLiteral("FrmSelect"), W::Load, nullptr},
        {QStringLiteral("mnuGOHU_JH"), QStringLiteral("FrmQueryGH_JH"), W::Show, nullptr},
        {QStringLiteral("mnuQueryJIHU"), QStringLiteral("FrmQueryJIHU"), W::Show, nullptr},
        // 系统管理(&S)
        {QStringLiteral("mnuInternet"), QStringLiteral("FrmSetting"), W::Show, &W::opener<FrmSetting>},
        {QStringLiteral("mnuCalc"), QStringLiteral("Calculator"), W::Show, &W::opener<Calculator>},
        // 帮助(&H)
        {QStringLiteral("mnuView2"), QStringLiteral("FrmView2"), W::Load, nullptr},
        {QStringLiteral("mnuView"), QStringLiteral("FrmView"), W::Load, nullptr},
        {QStringLiteral("mnuHelp_online"), QStringLiteral("frmHELP"), W::Show, &W::opener<frmHELP>},
        {QStringLiteral("mnuAbout"), QStringLiteral("frmSplash"), W::Show, &W::opener<frmSplash>},
    };
    return commands;
}

const WindowCommand* WindowCommand::find(const QString& item) {
    // A linear search in table order: the first row whose item equals `item` exactly
    // (case-sensitive) is returned, so a second row with the same item name could never be found.
    for (const WindowCommand& c : all())
        if (c.item == item) return &c;
    // An item that is not in the table gives null.
    return nullptr;
}
