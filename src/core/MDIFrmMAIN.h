#pragma once
#include "core/MenuRow.h"
#include "platform/CommonDialog.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <chrono>
#include <memory>

class QAction;
class QLabel;
class QLockFile;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

// The program's main window: the frame of every other window, with the menus, the toolbar,
// the status bar and the tray icon. Its menus and toolbar are made from the rows the program's
// top level gives (setMenus), which also say what each entry opens and how MakeEnabled treats it.
class MDIFrmMAIN : public QMainWindow {
    Q_OBJECT
public:
    // The menus and toolbar of every main window made from now on.
    static void setMenus(QList<MenuRow> rows);
    static const QList<MenuRow>& menus();

    // The time the main window's own requests to the central service (the online probe, the
    // template list, the logout) wait for an answer: a server that does not answer holds the
    // start-up and the exit for seconds, and the program then runs offline. 5 s unless set
    // otherwise (tests use a shorter one).
    static constexpr std::chrono::seconds DefaultProbeTimeout{5};
    static void setProbeTimeout(std::chrono::seconds limit);
    static std::chrono::seconds probeTimeout();

    explicit MDIFrmMAIN(QWidget* parent = nullptr);
    ~MDIFrmMAIN() override;

    // The main window of the run (the last one created that still exists).
    static MDIFrmMAIN* instance();

    // Start-up: tray icon, menus, settings, probe of the central server, template list, caption,
    // and the timer that opens the login window. Returns false when the program ends during its
    // load, and the caller then ends it at once with LoadExitCode(): another copy of the program
    // runs already (status 0, nothing is said), or the lock that marks the running copy could
    // not be made (a box says why; a non-zero status).
    bool Load();
    int LoadExitCode() const { return loadExitCode_; }

    // Re-reads the settings into memory, the server addressing, the status bar, the server menu
    // and the proxy of the HTTP transfer control.
    void MakeSetting();
    // Enables and disables the menus and toolbar for the current OnlineMode.
    void MakeEnabled();
    // After a login attempt that left nobody logged in, also one that ended an earlier login:
    // the menus and toolbar take their state for OnlineMode 0, whatever the OnlineMode (nobody
    // may open an online window), the panel "Link" tells the OnlineMode, and the panels of the
    // user ("UserNo", "UserName") are emptied.
    void ShowLoggedOut();

    QMdiArea* mdiArea() const { return mdiArea_; }
    // A panel of StatusBar1 by its key: "UserName", "WebServer", "UserNo", "Link", and "Time"
    // for the clock.
    QLabel* panel(const QString& key) const { return panels_.value(key); }
    // A button of Toolbar1 by its key ("Qyxx", "Update", "Server", "Http", "Ximu", "Fuwu",
    // "Docu", "Exit").
    QToolButton* toolButton(const QString& key) const { return toolButtons_.value(key); }
    // A menu item by its control name ("mnuXimu_WEB"); the menus themselves are mnuLogin,
    // mnuMessage, mnuWizards, mnuService, mnuUSER, mnuOrder, mnuSystem and mnuHelpM.
    QAction* menuItem(const QString& name) const { return items_.value(name); }
    // Whether a menu item is enabled, as MakeEnabled left it. Hidden items keep the state too,
    // although Qt reports every hidden action as disabled.
    bool isItemEnabled(const QString& name) const;
    // The row of a menu item, or null.
    const MenuRow* menuRow(const QString& name) const;

    // What the menu items of the main window itself do.
    void ShowLoginWindow();
    void mnuHTTP_WEB_Click();
    void mnuDial_Click();
    void mnuHelp_Click();
    void mnuUPLOAD_Click();

    // How the settings step loads the message window and switches its relayed-message fetch
    // on when "AutoPeer" is 1. The window belongs to a subsystem the core does not know: the
    // program installs it at start-up; without one, "AutoPeer" loads nothing.
    static void setPeerWindowLoader(std::function<void()> loader);

    // Where the single-instance lock lives; empty = the user's runtime folder (tests set it).
    static void setInstanceLockFile(const QString& path);
    static QString instanceLockFile();

    QToolBar* Toolbar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // 注册信息(&L); it ends with the server items.
    QMenu* mnuLogin = nullptr;
    QMenu* mnuMessage = nullptr;
    QMenu* mnuWizards = nullptr;
    QMenu* mnuService = nullptr;
    QMenu* mnuUSER = nullptr;
    QMenu* mnuOrder = nullptr;
    // 系统管理(&S); it ends with the list of the open child windows.
    QMenu* mnuSystem = nullptr;
    QMenu* mnuHelpM = nullptr;
    // The server items: item 0 ("当前服务器") stays hidden and is the model of the items 1 (the
    // central host) and 2 (the enterprise's own host) that MakeSetting makes.
    QList<QAction*> mnuWebServer;
    // One second after the load it opens the login window and unloads the splash.
    QTimer* Timer1 = nullptr;
    // The program's common open-file dialog.
    CommonDialog dlgFindDB;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    QMenu* addMenu(const QString& name, const QString& caption);
    // An item of the menu, or of the menu bar itself when menu is null.
    QAction* addItem(QMenu* menu, const MenuRow& row);
    void runCommand(const QString& item);
    void setItemEnabled(const QString& name, bool enabled);
    // The menus and toolbar as MakeEnabled leaves them for OnlineMode `mode` (0 or 1).
    void enableFor(int mode);
    void refreshWindowList();
    void createToolbar();
    void createStatusBar();
    QToolButton* addToolButton(const MenuRow& row);
    QLabel* addPanel(const QString& key);
    void setPanel(const QString& key, const QString& text);
    // The panel "Link": "脱机" when OnlineMode is 0, "在线" when it is 1.
    void showLinkPanel();
    void showClock();

    bool ProbeOnline();
    bool Logout();
    bool LoadTemplateMenu();
    void Timer1_Timer();
    void mnuWebServer_Click(int index);
    void TrayIcon_MouseDown();
    void Unload();
    enum class InstanceLock { Taken, HeldByOtherCopy, Failed };
    InstanceLock TakeInstanceLock();

    void ShowSplash();
    void UnloadSplash();
    // The login window: opened here once it exists in the program. At start-up it opens
    // without taking the focus; ShowLoginWindow puts the focus into its password box.
    void ShowLoginAtStart();
    // Loads the message window and switches on its relayed-message timer.
    void LoadPeerWindow();

    const QList<MenuRow> rows_;
    QMdiArea* mdiArea_ = nullptr;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QLabel*> panels_;
    QHash<QString, QToolButton*> toolButtons_;
    QHash<QString, QAction*> items_;
    QList<QAction*> windowList_;
    QMenu* templateMenu_ = nullptr;
    QTimer* clock_ = nullptr;
    std::unique_ptr<QLockFile> instanceLock_;
    int loadExitCode_ = 0;
    // An exit is being asked or carried out (its question, the child windows' own saves).
    bool closing_ = false;
    // The exit's unload has run: the program is ending.
    bool unloaded_ = false;
};

// The third panel of the main status bar (keyed "UserNo"), set at start-up; the local data
// layer writes its progress there.
extern QPointer<QLabel> StatusPanel;
