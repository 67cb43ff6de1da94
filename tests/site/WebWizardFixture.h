#pragma once
#include "WizardWindowTest.h"

#include "core/WindowRegistry.h"
#include "site/FrmWebWizard.h"

#include "UserInput.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// The wizard in a main window whose central service is the stand-in (see WizardWindowTest), its
// generator folder offering two styles.
class WebWizardTest : public WizardWindowTest {
protected:
    void SetUp() override {
        WizardWindowTest::SetUp();
        service.replyTable("/view/style.asp", {{"blue", "蓝色"}, {"green", "绿色"}});
    }
    void TearDown() override {
        Settings::setSaveObserver({});
        WizardWindowTest::TearDown();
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
    void goTo(FrmWebWizard* w, int step) {
        while (w->CurrentStep < step) {
            const int before = w->CurrentStep;
            if (before == 0) passRegistration(w);
            // 下一步 on step 6 builds the site; with no FTP host to reach here, the build fails and
            // says so in its box, which is answered.
            if (before == 6) DialogScript::expect(Dialogs::Ok);
            next(w);
            ASSERT_EQ(w->CurrentStep, before + 1);
        }
        while (w->CurrentStep > step) {
            const int before = w->CurrentStep;
            back(w);
            ASSERT_EQ(w->CurrentStep, before - 1);
        }
    }
    // Fills step 0 with a registration that passes the checks and has the service accept it for
    // the user logged in (or a new one). Its web site is the host and folder stored already, so
    // that the registration stores them again unchanged.
    void passRegistration(FrmWebWizard* w) {
        const QStringList typed = {"pass1234", "禾木商贸公司", "北京路1号", "100000", "13800138000",
                                   "http://" + setting("FtpServer") + setting("FtpFolder"), "shop@example.com"};
        for (int i = 0; i < typed.size(); ++i) w->TxtField0[i]->setText(typed[i]);
        const LoginState& login = App::Login;
        const QString id = QString::number(login.QiyeId == 0 ? 7 : login.QiyeId);
        service.queueTable("/link/update_login.asp",
                             {{id, login.UserNo.isEmpty() ? QStringLiteral("U7") : login.UserNo, "禾木商贸公司"}});
        // The service keeps the registration: step 0 shows it when entered again, and a wizard
        // opened later for the enterprise reads it.
        service.replyTableWhen("/link/select_fields.asp", "STOTHER", "id=" + id,
                               {QStringList{id} + typed + QStringList{"", ""}});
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

    QStringList writes;
};

