#include "core/Calculator.h"
#include "core/WindowRegistry.h"

#include "DialogScript.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Clicks the calculator's keys named by their captions, separated by blanks.
void press(Calculator& calc, const QString& keys) {
    for (const QString& key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QPushButton* button = nullptr;
        for (QPushButton* b : calc.findChildren<QPushButton*>())
            if (b->text() == key) button = b;
        ASSERT_NE(button, nullptr) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

class CalculatorTest : public ScriptedTest {};
} // namespace

TEST_F(CalculatorTest, KeySequences) {
    struct Case {
        QString keys;
        QString display;
    };
    const Case cases[] = {
        {"", "0."},
        {"5 6", "56."},
        {"0 5", "05."},
        {"0 5 + 1 =", "6"},
        {"1 . 2 5 .", "1.25"},
        {"5 + 3 =", "8"},
        {"5 + 3 = 2 X 4 =", "8"},        // the pending "=" takes 2 as the running result
        {"5 - - 3", "-3."},              // the second minus begins a negative number
        {"5 - - 3 =", "8"},
        {"-", "-0."},
        {"- 4", "-4."},
        {"- 4 + 1 =", "-3"},
        {"5 + 3 CE 2 =", "7"},
        {"2 0 0 X 1 0 % =", "20"},
        {"2 0 0 + 1 0 % =", "20"},
        {"1 . 5 X 2 =", "3"},
        {"1 / 4 =", "0.25"},
        {"9 C", "0."},
        {"9 + C 2 + 3 =", "5"},
        // A percent key pressed twice keeps the operator keys working.
        {"2 0 0 X 1 0 % % =", "0.2"},
        {"2 0 0 X 1 0 % % = + 1 =", "1.2"},
        // A lone minus sign followed by an operator or the percent key computes with 0.
        {"5 + - %", "0"},
        {"5 + - + 3 =", "-3"},          // the sign stays with the number typed next
    };
    for (const Case& c : cases) {
        Calculator calc;
        press(calc, c.keys);
        EXPECT_EQ(calc.Readout->text(), c.display) << "keys: " << c.keys.toStdString();
    }
}

TEST_F(CalculatorTest, DivisionByZeroWarnsAndKeepsTheFirstOperand) {
    Calculator calc;
    DialogScript::expect(Dialogs::Ok);
    press(calc, "8 / 0 =");
    ASSERT_EQ(DialogScript::shown().size(), 1);
    const Dialogs::Box box = DialogScript::shown()[0];
    EXPECT_EQ(box.text, "除数不能为零");
    EXPECT_EQ(box.title, "计算器");
    EXPECT_EQ(box.icon(), Dialogs::Exclamation);
    EXPECT_EQ(box.buttons(), Dialogs::OkOnly);
    EXPECT_EQ(calc.Readout->text(), "8.");
    press(calc, "+ 2 =");
    EXPECT_EQ(calc.Readout->text(), "10");
}

TEST_F(CalculatorTest, OpensOutsideTheMainWindowAndKeepsItsStateWhenOpenedAgain) {
    QMdiArea area;
    WindowRegistry::setMdiArea(&area);
    Calculator* calc = WindowRegistry::show<Calculator>();
    EXPECT_TRUE(calc->isWindow());
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_EQ(calc->windowTitle(), "计算器");
    press(*calc, "4 2");
    EXPECT_EQ(WindowRegistry::show<Calculator>(), calc);
    EXPECT_EQ(calc->Readout->text(), "42.");
    WindowRegistry::setMdiArea(nullptr);
}
