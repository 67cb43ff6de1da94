#pragma once
#include "platform/CommonDialog.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>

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
// the status bar and the tray icon.
class MDIFrmMAIN : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIFrmMAIN(QWidget* parent = nullptr);
    ~MDIFrmMAIN() override;

    // The main window of the run (the last one created that still exists).
    static MDIFrmMAIN* instance();

    // Start-up: tray icon, menus, settings, probe of the central server, template list, caption,
    // and the timer that opens the login window. Returns false when another instance of the
    // program runs already: the caller then ends the program at once.
    bool Load();

    // Re-reads the settings into memory, the server addressing, the status bar, the server menu
    // and the proxy of the HTTP transfer control.
    void MakeSetting();
    // Enables and disables the menus and toolbar for the current OnlineMode.
    void MakeEnabled();

    QMdiArea* mdiArea() const { return mdiArea_; }
    // A panel of StatusBar1 by its key: "UserName", "WebServer", "UserNo", "Link", and "Time"
    // for the clock.
    QLabel* panel(const QString& key) const { return panels_.value(key); }
    // A button of Toolbar1 by its key ("Http").
    QToolButton* toolButton(const QString& key) const { return toolButtons_.value(key); }

    // Where the single-instance lock lives; empty = the user's runtime folder (tests set it).
    static void setInstanceLockFile(const QString& path);
    static QString instanceLockFile();

    QToolBar* Toolbar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // 注册信息(&L); it ends with the server items.
    QMenu* mnuLogin = nullptr;
    // The server items: item 0 ("当前服务器") stays hidden and is the model of the items 1 (the
    // central host) and 2 (the enterprise's own host) that MakeSetting makes.
    QList<QAction*> mnuWebServer;
    // One second after the load it opens the login window.
    QTimer* Timer1 = nullptr;
    // The program's common open-file dialog.
    CommonDialog dlgFindDB;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createToolbar();
    void createStatusBar();
    QToolButton* addToolButton(const QString& key, const QString& caption);
    QLabel* addPanel(const QString& key);
    void setPanel(const QString& key, const QString& text);
    void showClock();

    bool ProbeOnline();
    bool Logout();
    bool LoadTemplateMenu();
    void Timer1_Timer();
    void Unload();
    bool OtherInstanceRunning();

    // The windows that the load, the timer and the settings open; each opens its window once
    // that window exists in the program.
    void ShowSplash();
    void UnloadSplash();
    void ShowLoginAtStart();
    // Loads the message window and switches on its relayed-message timer.
    void LoadPeerWindow();

    QMdiArea* mdiArea_ = nullptr;
    QHash<QString, QLabel*> panels_;
    QHash<QString, QToolButton*> toolButtons_;
    QMenu* templateMenu_ = nullptr;
    QTimer* clock_ = nullptr;
    std::unique_ptr<QLockFile> instanceLock_;
};

// The third panel of the main status bar (keyed "UserNo"), set at start-up; the local data
// layer writes its progress there.
extern QPointer<QLabel> StatusPanel;
