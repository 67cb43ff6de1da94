#pragma once
#include "core/AppState.h"
#include "core/MDIFrmMAIN.h"
#include "platform/HttpTransfer.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/TrayIcon.h"

#include "DialogScript.h"
#include "ProgramFolder.h"
#include "StandInService.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// A main window on a settings file and a lock file of its own, with the central service played
// by a stand-in on loopback and the shell's "open" recorded. Its program folder holds a fresh
// "data.mdb", which the login window that the start-up opens reads.
class MainWindowTest : public ScriptedTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Settings::setFile(dir.filePath("hemushop.ini"));
        MDIFrmMAIN::setInstanceLockFile(dir.filePath("hemushop.lock"));
        App::CentralHost = service.host();
        App::DemoHost = QStringLiteral("demo.example");
        TrayIcon::shared().reset();
        Shell::setOpener([this](const QUrl& url) {
            opened << url.toString();
            return opens;
        });
        service.replyTable("/link/logon.asp", {{"1"}});
        service.replyTable("/view/template.asp", {});
        service.replyTable("/link/logout.asp", {{"1"}});
    }
    void TearDown() override {
        window.reset();
        Settings::setFile({});
        MDIFrmMAIN::setInstanceLockFile({});
        Shell::setOpener({});
        TrayIcon::shared().reset();
        HttpTransfer::shared().AccessType = HttpTransfer::DefaultConnection;
        HttpTransfer::shared().Proxy.clear();
        ScriptedTest::TearDown();
    }

    MDIFrmMAIN& newWindow() {
        window = std::make_unique<MDIFrmMAIN>();
        return *window;
    }
    static QString setting(const QString& key) { return Settings::GetSetting("config", key); }
    static void save(const QString& key, const QString& value) { Settings::SaveSetting("config", key, value); }

    ProgramFolder folder;
    QTemporaryDir dir;
    StandInService service;
    std::unique_ptr<MDIFrmMAIN> window;
    QStringList opened;
    bool opens = true; // what the desktop's opener answers
};
