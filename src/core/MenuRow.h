#pragma once
#include "core/WindowRegistry.h"

#include <QString>
#include <QStyle>

#include <functional>

class MDIFrmMAIN;

// One entry of the main window's menu bar or toolbar. The program's top level lists the rows in
// order and the main window makes its menus and toolbar from them, so an entry is connected by
// its one row: where it stands, its caption, whether it is hidden, how MakeEnabled treats it
// and what it does.
//
// Rows are written with the builders and the modifiers after them:
//   MenuRow::menu("mnuService", "信息管理(&I)"),
//   MenuRow::opens<FrmXIMU_WEB>("mnuXimu_WEB", "商品管理", MenuRow::Load).online(),
//   MenuRow::opens<FrmTUPI_WEB>("mnuTupi_WEB", "图片管理", MenuRow::Load).online().hide(),
//   MenuRow::pending("mnuForum_WEB", "论坛管理", "frmPUBL_WEB", MenuRow::Load).online(),
//   MenuRow::button("Ximu", "商品管理", "mnuXimu_WEB", "package-x-generic", QStyle::SP_FileIcon).online(),
struct MenuRow {
    enum Kind {
        Menu,      // a menu of the menu bar; the items after it belong to it
        Item,      // an item of the last menu
        Separator, // a line in the last menu
        BarItem,   // an item of the menu bar itself
        Button,    // a button of the toolbar
    };
    // How MakeEnabled treats the entry.
    enum Enabling {
        Untouched,     // never enabled or disabled
        Always,        // enabled online and offline
        OnlineOnly,    // enabled online, disabled offline
        EnabledOnline, // enabled online, left as it is offline
    };
    // Load: the entry loads its window; while it is open, a second use leaves the windows in
    // their order. Show: it loads the window when needed and brings it to the front.
    enum Opening { Load, Show };
    using Action = std::function<void(MDIFrmMAIN&)>;

    Kind kind = Item;
    // The control name of a menu or item ("mnuXimu_WEB"), or the key of a button ("Ximu").
    QString name;
    QString caption;
    bool hidden = false;
    Enabling enabling = Untouched;
    // What the entry does; empty while the window it opens is not part of the program yet.
    Action action;
    // The class of the window the entry opens, and how; empty for other entries.
    QString window;
    Opening how = Load;
    // A button: the item whose action it runs, and its picture (a freedesktop icon name and
    // Qt's standard picture where the theme lacks it).
    QString item;
    const char* picture = nullptr;
    QStyle::StandardPixmap fallback = QStyle::SP_CustomBase;

    static MenuRow menu(const QString& name, const QString& caption);
    static MenuRow separator();
    // An item that runs an action of the main window (or none: an item that does nothing).
    static MenuRow command(const QString& name, const QString& caption, Action action = {});
    // An item of the menu bar itself.
    static MenuRow barItem(const QString& name, const QString& caption, Action action);
    // An item that opens the window W.
    template <class W>
    static MenuRow opens(const QString& name, const QString& caption, Opening how) {
        MenuRow row = pending(name, caption, QString::fromLatin1(W::staticMetaObject.className()), how);
        row.action = [how](MDIFrmMAIN&) {
            if (how == Load)
                WindowRegistry::load<W>();
            else
                WindowRegistry::show<W>();
        };
        return row;
    }
    // An item of a window that is not yet part of the program: it does nothing.
    static MenuRow pending(const QString& name, const QString& caption, const QString& window, Opening how);
    static MenuRow button(const QString& key, const QString& caption, const QString& item, const char* picture,
                          QStyle::StandardPixmap fallback);

    MenuRow hide() const;
    MenuRow always() const;
    MenuRow online() const;
    MenuRow enabledOnline() const;

private:
    MenuRow withEnabling(Enabling enabling) const;
};
