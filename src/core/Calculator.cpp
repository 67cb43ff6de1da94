/*
 * Runs a four-function calculator window whose readout text doubles as its entry buffer. Clicks
 * drive a small state machine: lastInput_ records what came last ("NONE", "NUMS", "NEG", "OPS",
 * "CE"), operandCount_ counts finished entries up to two, and pendingOperator_ holds the operator
 * to apply. Entries are kept as Operand text and parsed by numberOf only when an operator
 * computes. Results are kept as numbers and shown through generalText. Digits build the readout
 * with a trailing point until the point key is pressed.
 */
#include "core/Calculator.h"

#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <cmath>

namespace {
// The value of a display text: "56." is 56; a text that is no number (a lone minus sign) is 0,
// so an operator after it computes with 0 instead of failing.
double numberOf(const QString& text) {
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    bool ok = false;
    // The C locale makes '.' the decimal point whatever the user's locale is. A non-finite value
    // counts as 0.
    const double v = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(v) ? v : 0;
}

// The general decimal text of a result: no trailing point, up to 15 significant digits.
QString generalText(double v) {
    if (v == 0) v = 0; // no "-0"
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Fifteen significant digits hide binary noise: 0.1+0.2 shows as "0.3". Very large values
    // switch to exponent form, as in "1e+20".
    return QString::number(v, 'g', 15);
}
} // namespace

// A typed entry stays text until it is used, so "56." is parsed only when an operator computes
// with it.
double Calculator::Operand::value() const { return isNumber ? number : numberOf(text); }
QString Calculator::Operand::display() const { return isNumber ? generalText(number) : text; }

Calculator::Calculator(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Calculator"));
    setWindowTitle(QStringLiteral("计算器"));
    setFixedSize(Twips::size(3270, 2970));

    QFont keyFont = font();
    keyFont.setPointSizeF(9.75);
    keyFont.setBold(true);

    Readout = new QLabel(QStringLiteral("0."), this);
    Readout->setObjectName(QStringLiteral("Readout"));
    Readout->setGeometry(Twips::rect(105, 120, 3000, 375));
    Readout->setFrameStyle(QFrame::Box | QFrame::Plain);
    Readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Readout->setStyleSheet(QStringLiteral("QLabel { background: yellow; color: black; }"));
    QFont readoutFont(QStringLiteral("宋体"), 12);
    readoutFont.setBold(true);
    Readout->setFont(readoutFont);

    auto key = [&](const QString& name, const QString& caption, int left, int top, int width) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFont(keyFont);
        b->setGeometry(Twips::rect(left, top, width, 480));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    const int numberLeft[3] = {120, 720, 1320};
    for (int d = 1; d <= 9; ++d) {
        // A digit's column is (d−1)%3 and its row is (d−1)/3; for example, 5 lands at left 720 and
        // top 1200.
        const int row = (d - 1) / 3; // 1-3 bottom row, 7-9 top row
        const int top = 1800 - row * 600;
        Number[d] = key(QStringLiteral("Number(%1)").arg(d), QString::number(d), numberLeft[(d - 1) % 3], top, 480);
    }
    Number[0] = key(QStringLiteral("Number(0)"), QStringLiteral("0"), 120, 2400, 1080);
    Cancel = key(QStringLiteral("Cancel"), QStringLiteral("C"), 2040, 600, 480);
    CancelEntry = key(QStringLiteral("CancelEntry"), QStringLiteral("CE"), 2640, 600, 480);
    Operator[1] = key(QStringLiteral("Operator(1)"), QStringLiteral("+"), 2040, 1200, 480);
    Operator[3] = key(QStringLiteral("Operator(3)"), QStringLiteral("-"), 2640, 1200, 480);
    Operator[2] = key(QStringLiteral("Operator(2)"), QStringLiteral("X"), 2040, 1800, 480);
    Operator[0] = key(QStringLiteral("Operator(0)"), QStringLiteral("/"), 2640, 1800, 480);
    Decimal = key(QStringLiteral("Decimal"), QStringLiteral("."), 1320, 2400, 480);
    Operator[4] = key(QStringLiteral("Operator(4)"), QStringLiteral("="), 2040, 2400, 480);
    Percent = key(QStringLiteral("Percent"), QStringLiteral("%"), 2640, 2400, 480);

    for (int d = 0; d <= 9; ++d) connect(Number[d], &QPushButton::clicked, this, [this, d] { numberClick(d); });
    // Each operator key passes its caption, which operatorClick compares against "+", "-", "X",
    // "/" and "=".
    for (QPushButton* op : Operator)
        connect(op, &QPushButton::clicked, this, [this, op] { operatorClick(op->text()); });
    connect(Cancel, &QPushButton::clicked, this, &Calculator::cancelClick);
    connect(CancelEntry, &QPushButton::clicked, this, &Calculator::cancelEntryClick);
    connect(Decimal, &QPushButton::clicked, this, &Calculator::decimalClick);
    connect(Percent, &QPushButton::clicked, this, &Calculator::percentClick);
    reset();
}

QString Calculator::display() const { return Readout->text(); }
void Calculator::setDisplay(const QString& text) { Readout->setText(text); }

void Calculator::reset() {
    pointTyped_ = false;
    operandCount_ = 0;
    lastInput_ = QStringLiteral("NONE");
    pendingOperator_ = QStringLiteral(" ");
    setDisplay(QStringLiteral("0."));
}

void Calculator::cancelClick() {
    setDisplay(QStringLiteral("0."));
    // Unlike reset alone, cancelClick also forgets both operands.
    first_ = Operand{};
    second_ = Operand{};
    reset();
}

void Calculator::cancelEntryClick() {
    setDisplay(QStringLiteral("0."));
    pointTyped_ = false;
    // Only the current entry is dropped; operandCount_ and the pending operator stay, and the next
    // digit starts a fresh entry.
    lastInput_ = QStringLiteral("CE");
}

void Calculator::numberClick(int digit) {
    const QString d = QString::number(digit);
    // Any digit after a non-digit starts a new entry from ".". For example, 5 gives "5." and then
    // 3 gives "53."; after the point key, 4 is appended to give "53.4".
    if (lastInput_ != QLatin1String("NUMS")) {
        setDisplay(QStringLiteral("."));
        pointTyped_ = false;
    }
    if (pointTyped_) {
        setDisplay(display() + d);
    } else {
        const QString text = display();
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        setDisplay((point < 0 ? text : text.left(point)) + d + QLatin1Char('.'));
    }
    // After a leading minus, the fresh entry loses the "-" shown before it, so the sign is put
    // back in front.
    if (lastInput_ == QLatin1String("NEG")) setDisplay(QLatin1Char('-') + display());
    lastInput_ = QStringLiteral("NUMS");
}

void Calculator::decimalClick() {
    // After a minus the point starts "-0."; after anything else but digits it starts "0.". During
    // an entry the trailing point is already there.
    if (lastInput_ == QLatin1String("NEG"))
        setDisplay(QStringLiteral("-0."));
    else if (lastInput_ != QLatin1String("NUMS"))
        setDisplay(QStringLiteral("0."));
    pointTyped_ = true;
    lastInput_ = QStringLiteral("NUMS");
}

void Calculator::operatorClick(const QString& key) {
    const QString entered = display();
    // An entry counts as an operand only if digits were typed since the last operator, so a second
    // operator in a row only replaces the pending one.
    if (lastInput_ == QLatin1String("NUMS")) ++operandCount_;
    switch (operandCount_) {
    case 0:
        // Before any entry, a minus becomes the sign of the next number, and only once.
        if (key == QLatin1String("-") && lastInput_ != QLatin1String("NEG")) {
            setDisplay(QLatin1Char('-') + display());
            lastInput_ = QStringLiteral("NEG");
        }
        break;
    case 1:
        first_ = Operand{false, 0, entered};
        // A minus right after another operator, but not after "=", starts a negative second entry
        // instead of replacing the pending operator.
        if (key == QLatin1String("-") && lastInput_ != QLatin1String("NUMS") && pendingOperator_ != QLatin1String("=")) {
            setDisplay(QStringLiteral("-"));
            lastInput_ = QStringLiteral("NEG");
        }
        break;
    // With two operands, the pending operator is applied and its result becomes the first operand.
    // For example, "12 + 3 +" shows 15 and waits for the next entry.
    case 2: {
        second_ = Operand{false, 0, entered};
        const QString& op = pendingOperator_;
        if (op == QLatin1String("+")) {
            first_ = Operand{true, first_.value() + second_.value(), {}};
        } else if (op == QLatin1String("-")) {
            first_ = Operand{true, first_.value() - second_.value(), {}};
        } else if (op == QLatin1String("X")) {
            first_ = Operand{true, first_.value() * second_.value(), {}};
        } else if (op == QLatin1String("/")) {
            // Division by zero shows a message and keeps the first operand unchanged on the
            // display.
            if (second_.value() == 0)
                Dialogs::MsgBox(QStringLiteral("除数不能为零"), Dialogs::OkOnly | Dialogs::Exclamation, QStringLiteral("计算器"));
            else
                first_ = Operand{true, first_.value() / second_.value(), {}};
        } else if (op == QLatin1String("=")) {
            // After "=", a newly typed number simply replaces the result.
            first_ = second_;
        } else if (op == QLatin1String("%")) {
            // After "50 + 10 %", the display reads 0.1, and the next operator gives 50 × 0.1 = 5.
            first_ = Operand{true, first_.value() * second_.value(), {}};
        }
        setDisplay(first_.display());
        operandCount_ = 1;
        break;
    }
    default:
        break;
    }
    // A pending minus sign keeps the earlier operator pending.
    if (lastInput_ != QLatin1String("NEG")) {
        lastInput_ = QStringLiteral("OPS");
        pendingOperator_ = key;
    }
}

void Calculator::percentClick() {
    // The readout is divided by 100 at once, and the result is shown in general form.
    setDisplay(generalText(numberOf(display()) / 100));
    lastInput_ = QStringLiteral("OPS");
    pendingOperator_ = QStringLiteral("%");
    // Two operands at most: a second percent in a row must not lock the operator keys.
    operandCount_ = std::min(operandCount_ + 1, 2);
}
