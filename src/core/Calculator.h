#pragma once
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

// A four-function calculator worked with the mouse: a window of its own, outside the main window.
class Calculator : public QWidget {
    Q_OBJECT
public:
    static constexpr bool FreeStanding = true;

    explicit Calculator(QWidget* parent = nullptr);

    QLabel* Readout;
    std::array<QPushButton*, 10> Number{};  // index = digit
    std::array<QPushButton*, 5> Operator{}; // "/", "+", "X", "-", "="
    QPushButton* Cancel;
    QPushButton* CancelEntry;
    QPushButton* Decimal;
    QPushButton* Percent;

private:
    // An operand: the display text as it was typed, or a computed number.
    struct Operand {
        bool isNumber = true;
        double number = 0;
        QString text;
        double value() const;
        QString display() const;
    };

    void reset();
    void numberClick(int digit);
    void decimalClick();
    void operatorClick(const QString& key);
    void percentClick();
    void cancelClick();
    void cancelEntryClick();
    QString display() const;
    void setDisplay(const QString& text);

    Operand first_;
    Operand second_;
    bool pointTyped_ = false;
    int operandCount_ = 0;
    QString lastInput_;
    QString pendingOperator_;
};
