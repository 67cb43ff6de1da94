#include "core/AppInfo.h"
#include "core/WindowRegistry.h"
#include "core/frmMsgBox.h"
#include "core/frmSplash.h"
#include "platform/Modal.h"

#include "DialogScript.h"
#include "MdiAreaTest.h"
#include "ModalScript.h"

#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
class SmallWindowsTest : public MdiAreaTest {
protected:
    void TearDown() override {
        ModalScript::install();
        MdiAreaTest::TearDown();
    }
    // Runs the dialog with its real event loop.
    static int realExec(frmMsgBox& box) {
        Modal::setRunner({});
        const int r = Modal::exec(&box);
        ModalScript::install();
        return r;
    }
};
} // namespace

TEST_F(SmallWindowsTest, SplashShowsTitleAndVersionAndClosesOnAnyMouseButtonOnly) {
    EXPECT_EQ(AppInfo::VersionText(), "2.7.73");
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        frmSplash* splash = WindowRegistry::show<frmSplash>();
        QPointer<frmSplash> guard(splash);
        EXPECT_TRUE(splash->isVisible());
        EXPECT_EQ(splash->lblProductName->text(), "禾木云集网上商店");
        EXPECT_EQ(splash->lblVersion->text(), "版本 2.7.73");
        EXPECT_EQ(splash->lblPlatform->text(), "windows 9X/windows NT");
        QTest::keyClick(splash, Qt::Key_Escape);
        QTest::keyClick(splash, Qt::Key_Return);
        EXPECT_TRUE(splash->isVisible());
        QTest::mouseClick(splash, button, {}, splash->lblVersion->geometry().center());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
        EXPECT_EQ(WindowRegistry::find<frmSplash>(), nullptr);
    }
}

TEST_F(SmallWindowsTest, TimedMessageClosesItselfAfterTwoSeconds) {
    frmMsgBox box;
    EXPECT_EQ(box.windowTitle(), "禾木云集网上商店版本 2.7.73");
    EXPECT_EQ(box.Timer1->interval(), 2000);
    EXPECT_TRUE(box.Timer1->isActive());
    box.Label1->setText("提交成功");
    // A guard ends the wait if the window's own timer never closes it.
    bool guardFired = false;
    QTimer::singleShot(5 * frmMsgBox::Interval, &box, [&] {
        guardFired = true;
        box.reject();
    });
    EXPECT_EQ(realExec(box), QDialog::Accepted); // the window's timer closed it
    EXPECT_FALSE(guardFired);
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.Timer1->isActive());
}

TEST_F(SmallWindowsTest, TimedMessageClosesAtOnceOnEnterEscapeOrTheButton) {
    const std::function<void(frmMsgBox*)> answers[] = {
        [](frmMsgBox* b) { QTest::keyClick(b, Qt::Key_Return); },
        [](frmMsgBox* b) { QTest::keyClick(b, Qt::Key_Escape); },
        [](frmMsgBox* b) { QTest::mouseClick(b->cmdOK, Qt::LeftButton); },
    };
    for (const auto& answer : answers) {
        frmMsgBox box;
        bool answeredWhileOpen = false;
        QTimer::singleShot(50, &box, [&] {
            answeredWhileOpen = box.isVisible() && box.Timer1->isActive();
            answer(&box);
        });
        realExec(box);
        EXPECT_TRUE(answeredWhileOpen);
        EXPECT_FALSE(box.isVisible());
    }
}
