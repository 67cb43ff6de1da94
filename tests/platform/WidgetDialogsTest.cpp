/*
 * Drives the program's real message boxes through Dialogs::MsgBox with WidgetDialogs installed.
 * Each box is read from inside its own modal run by a zero-delay timer, which records what the box
 * shows and then answers it with a click. One test checks the button texts, the default button and
 * the fallback title for each style. The other checks that a box is wide enough for its title plus
 * the title bar's icon and buttons. The fixture installs WidgetDialogs before each test and puts
 * DialogScript back after it, so tests elsewhere keep their scripted boxes.
 */
#include "platform/Dialogs.h"
#include "platform/WidgetDialogs.h"

#include "DialogScript.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {
// The real message boxes of the program, with Qt's translations loaded as at start.
class WidgetDialogsTest : public ::testing::Test {
protected:
    // WidgetDialogs must be in place before show() calls Dialogs::MsgBox, or the call would not
    // reach a real QMessageBox for the timer to find.
    void SetUp() override { WidgetDialogs::install(); }
    void TearDown() override { DialogScript::install(); }

    // Filled in by the timer while the box is up, and read by the test only after MsgBox has
    // returned.
    struct Seen {
        QStringList buttons; // as shown, without the access key
        QString defaultButton;
        QString title;
        int width = 0;
        int titleTextWidth = 0; // of the box's title, in the bold face title bars use
    };

    // Shows a box; once it is up, reads it and clicks the button whose text starts `answer`.
    static int show(const QString& text, int style, const QString& title, const QString& answer, Seen& seen) {
        // The timer is armed before the call. It can only fire once control is inside the box's
        // modal loop, where activeModalWidget() is the box itself; the captured references stay
        // valid because show() is still on the stack then.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no message box";
                return;
            }
            seen.title = box->windowTitle();
            seen.width = box->width();
            QFont bold = box->font();
            bold.setBold(true);
            // The title bar's bold face is approximated from the box's own font, so the width
            // reflects the glyphs this platform actually uses.
            seen.titleTextWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                const QString shown = plain(b->text());
                seen.buttons << shown;
                if (shown == answer) chosen = b;
            }
            // Read before any click, while the box still reports its default button.
            if (box->defaultButton()) seen.defaultButton = plain(box->defaultButton()->text());
            // An answer that matches no button still ends the box through reject(), so MsgBox
            // returns and the test can report the mismatch instead of hanging.
            if (chosen)
                chosen->click();
            else
                box->reject();
        });
        return Dialogs::MsgBox(text, style, title);
    }
    // Removes a trailing access-key suffix first, then any remaining ampersand. For example,
    // "是(&Y)" becomes "是" and "&OK" becomes "OK", so answers and expectations are written as bare
    // text.
    static QString plain(QString text) {
        static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)$"));
        return text.remove(accessKey).remove(QLatin1Char('&'));
    }
};
} // namespace

TEST_F(WidgetDialogsTest, ButtonsSpeakChinese) {
    struct Case {
        int style;
        QString answer;
        int result;
        QStringList buttons;
        QString defaultButton;
    };
    // Only the second case asks for DefaultButton2, which makes 否 the default. The third case has
    // no default flag, and its first button, 是, is expected as default.
    const Case cases[] = {
        {Dialogs::OkOnly, "确定", Dialogs::Ok, {"确定"}, "确定"},
        {int(Dialogs::YesNo) | int(Dialogs::Critical) | int(Dialogs::DefaultButton2), "否", Dialogs::No, {"是", "否"}, "否"},
        {int(Dialogs::YesNoCancel) | int(Dialogs::Question), "取消", Dialogs::Cancel, {"是", "否", "取消"}, "是"},
        {Dialogs::OkCancel, "确定", Dialogs::Ok, {"确定", "取消"}, "确定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons.join(' ').toStdString());
        Seen seen;
        EXPECT_EQ(show("是否要退出本系统！！！", c.style, {}, c.answer, seen), c.result);
        // Both lists are sorted before comparing, because Qt orders a box's buttons by the
        // platform's layout rules; only the set of buttons is checked here.
        QStringList buttons = seen.buttons;
        buttons.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(buttons, expected);
        EXPECT_EQ(seen.defaultButton, c.defaultButton);
        // show() is given an empty title, so the box must fall back to the program's default
        // title.
        EXPECT_EQ(seen.title, Dialogs::defaultTitle());
    }
}

TEST_F(WidgetDialogsTest, BoxIsWideEnoughForItsTitle) {
    // The titles range from a short one to one far longer than the box's message needs, so only
    // the title can account for the box's width.
    const QString titles[] = {QStringLiteral("登录"), QStringLiteral("禾木云集网上商店"),
                              QStringLiteral("禾木云集网上商店版本 2.7.73：网络锁定失败，操作无效，请稍后再试")};
    for (const QString& title : titles) {
        SCOPED_TRACE(title.toStdString());
        Seen seen;
        show("好", Dialogs::OkOnly, title, "确定", seen);
        EXPECT_EQ(seen.title, title);
        // The title's text, and room beside it for the window's icon and three buttons of the
        // title bar (24 pixels each) with some padding.
        constexpr int iconButtonsAndPadding = 4 * 24 + 16;
        // A zero width would let the width check below pass for any box at all.
        ASSERT_GT(seen.titleTextWidth, 0);
        EXPECT_GE(seen.width, seen.titleTextWidth + iconButtonsAndPadding)
            << "title " << seen.titleTextWidth << " px, box " << seen.width << " px";
    }
}
