#pragma once
#include "../core/MainWindowFixture.h"

#include "core/WindowRegistry.h"
#include "site/FrmWebWizard.h"

#include "UserInput.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// The wizard in a main window whose central service is the stand-in, on a program folder and
// settings of its own.
class WebWizardTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        service.replyTable("/view/style.asp", {{"blue", "蓝色"}, {"green", "绿色"}});
        for (const char* page : {"/view/link.asp", "/view/tefa.asp", "/view/images.asp"}) service.replyTable(page, {});
        main = &newWindow();
        // "WebServer" becomes the central host, as at every start.
        main->MakeSetting();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }
    void TearDown() override {
        WindowRegistry::unloadAll();
        Settings::setSaveObserver({});
        service.releaseAll();
        MainWindowTest::TearDown();
    }

    FrmWebWizard* open() {
        FrmWebWizard* w = WindowRegistry::load<FrmWebWizard>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(WindowRegistry::frameOf(w)));
        return w;
    }
    // Closes the wizard that is open and opens a new one on the settings stored now.
    FrmWebWizard* reopen() {
        WindowRegistry::unloadAll();
        return open();
    }
    static bool gone(const QPointer<FrmWebWizard>& w) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull() && WindowRegistry::find<FrmWebWizard>() == nullptr;
    }

    static void click(QAbstractButton* button) {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }
    static void next(FrmWebWizard* w) { click(w->cmdNav[3]); }
    static void back(FrmWebWizard* w) { click(w->cmdNav[2]); }
    static void goTo(FrmWebWizard* w, int step) {
        while (w->CurrentStep < step) {
            const int before = w->CurrentStep;
            next(w);
            ASSERT_EQ(w->CurrentStep, before + 1);
        }
        while (w->CurrentStep > step) {
            const int before = w->CurrentStep;
            back(w);
            ASSERT_EQ(w->CurrentStep, before - 1);
        }
    }
    static void replaceText(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, text);
    }
    // The steps whose frame is visible.
    static QList<int> shownSteps(const FrmWebWizard* w) {
        QList<int> shown;
        for (int i = 0; i < int(w->FraStep.size()); ++i)
            if (w->FraStep[i]->isVisible()) shown << i;
        return shown;
    }
    static QStringList labelTexts(const QWidget* frame) {
        QStringList texts;
        for (const QLabel* l : frame->findChildren<QLabel*>()) texts << l->text();
        texts.sort();
        return texts;
    }
    static QString tagOf(const QWidget* box) { return box->property("Tag").toString(); }
    bool mainShowsTheHourglass() const { return main->cursor().shape() == Qt::WaitCursor; }

    // Follows the settings written from now on.
    QStringList followWrites() {
        writes.clear();
        Settings::setSaveObserver([this](const QString& section, const QString& key, const QString& value) {
            writes << section + "/" + key + "=" + value;
        });
        return writes;
    }

    MDIFrmMAIN* main = nullptr;
    QStringList writes;
};

