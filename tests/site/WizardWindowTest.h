#pragma once
#include "../core/MainWindowFixture.h"

#include "core/PasswordHash.h"
#include "core/WindowRegistry.h"
#include "site/FrmWebWizard.h"

#include <QTest>

// The wizard in a main window whose central service is the stand-in, on a program folder (with
// a fresh "data.mdb" and site database) and settings of its own. The generator folder offers
// no styles and empty lists until a test says otherwise.
class WizardWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The registration hashes the password: at the cheapest cost here.
        PasswordHash::setCost(PasswordHash::Cost::Minimum);
        for (const char* page : {"/view/style.asp", "/view/link.asp", "/view/tefa.asp", "/view/images.asp"})
            service.replyTable(page, {});
        main = &newWindow();
        // "WebServer" becomes the central host, as at every start.
        main->MakeSetting();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }
    void TearDown() override {
        WindowRegistry::unloadAll();
        service.releaseAll();
        PasswordHash::setCost(PasswordHash::Cost::Interactive);
        MainWindowTest::TearDown();
    }

    FrmWebWizard* open() {
        FrmWebWizard* w = WindowRegistry::load<FrmWebWizard>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
        return w;
    }

    MDIFrmMAIN* main = nullptr;
};
