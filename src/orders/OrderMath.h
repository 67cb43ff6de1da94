#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The arithmetic of orders, without windows: the text forms of numbers, amounts, dates and
// flags as the order windows show them and send them, the values of one order line, the totals
// of an order with their tax, and the number of a new order.
//
// An order line is held as the texts of its list item: index 0 the product name, then the
// cells 1 to 13 (code, quantity, price, amount, discount factor, receivable, boxes, loose
// pieces, product id, discount note, pieces per box, product number, category).
class OrderMath {
public:
    // The cells of a line.
    enum Cell {
        Name = 0, Code = 1, Quantity = 2, Price = 3, Amount = 4, Discount = 5, Receivable = 6,
        Boxes = 7, Loose = 8, ProductId = 9, DiscountNote = 10, PiecesPerBox = 11, ProductNo = 12,
        Category = 13, CellCount = 14,
    };

    // Where a kind of order window keeps the values its arithmetic reads and writes: the
    // windows between enterprises hold them in the cells above, the web-shop window in its six
    // columns (name, quantity, price, amount, discount factor, receivable).
    struct LineCells {
        int quantity;
        int price;
        int amount;
        int discount;
        int receivable;
    };
    static constexpr LineCells EnterpriseCells{Quantity, Price, Amount, Discount, Receivable};
    static constexpr LineCells WebShopCells{1, 2, 3, 4, 5};

    // The tax rate on an order's grand total.
    static constexpr double TaxRate = 0.13;

    // The one rule of the order windows of what is a number, wherever a text comes from (a cell
    // typed, the picker, the service, the local copy), so that the line, the totals, what is
    // sent, the local copy and the document agree on it:
    // - a number is a decimal number in ASCII digits, with white space around it allowed: an
    //   optional sign, digits with an optional point and decimals, an optional exponent ("12",
    //   " -3.5 ", ".5", "1e3");
    // - a number too large for a double ("1e400") is a number outside every range: it makes the
    //   order unsavable as out of range, never counts 0;
    // - anything else is no number: a "," ("1,000", "1,5"), full-width digits ("１２"), words
    //   ("十二", "面议"), a number followed by more ("12kg", "12元"), "inf";
    // - a blank text is no number either; where a value may be left empty (a price, pieces per
    //   box, the other charges, a number cell of the service) it counts 0.
    // A text that is no number is never counted as 0 or as another number without a word: an
    // in-place editor refuses it, the service's lines that hold it are not read, or the order
    // cannot be saved and the status bar says why.

    // A value for the totals: the number (NumberOrOverflow), 0 for a blank text or one that is
    // no number (which the window does not let the order save with).
    static double Val(const QString& text);
    // Whether the text is a decimal number too large for a double ("1e400", " -1e999 "): a
    // number out of range rather than no number.
    static bool Overflows(const QString& text);
    // A factor of a line's computation: the number (NumberOrOverflow); none for a blank text or
    // one that is no number, which leaves the cells it would make as they are.
    static std::optional<double> Factor(const QString& text);
    // The text as a number: a decimal number with white space around it allowed ("12",
    // " -3.5 ", "1e3"); none for anything else ("", "12kg", "1,000").
    static std::optional<double> Number(const QString& text);
    // Whether the text holds nothing but blanks: an empty value, which counts as 0 where a
    // value may be left empty.
    static bool Blank(const QString& text);
    // Whether the text is neither blank nor a number (NumberOrOverflow): a value no computation
    // may count, neither as 0 nor as another number ("1,000", "面议").
    static bool NoNumber(const QString& text);
    // A number as Number reads it, or a number too large for a double (Overflows) as its
    // infinity ("1e400"); none for anything else ("", "12kg", "1,000").
    static std::optional<double> NumberOrOverflow(const QString& text);

    // The checks of the in-place editors: a number ("必须是数值,请重新输入"), and a number not
    // above `most` (with its own message). Each gives the message that refuses a text, or none.
    using Check = std::function<std::optional<QString>(const QString& text)>;
    static Check NumberCheck(const QString& message);
    static Check NumberAtMostCheck(double most, const QString& message);

    // A double written in plain decimal: 15 significant digits, no trailing zeros, no exponent,
    // "." as decimal separator (3 x 0.1 -> "0.3", 1e20 -> "100000000000000000000").
    static QString DoubleText(double value);

    // A currency value (the program's Currency): a whole number of ten-thousandths. A double
    // becomes one by rounding to 4 decimals, halves to even, decided on the double's 15-digit
    // decimal form, so that 0.00005 counts as the half it is written as. Sums of currency values
    // are exact. A value outside the currency's range throws Currency::Error (Overflow).
    static qint64 Currency(double value);
    static qint64 Currency(const QString& numberText) { return Currency(Val(numberText)); }
    // Whether a double lies in the currency's range (±922,337,203,685,477.5807).
    static bool InCurrencyRange(double value);
    // A currency value written like a double text ("110", "14.3", "-0.0001").
    static QString CurrencyText(qint64 units);
    static double CurrencyValue(qint64 units) { return double(units) / 10000.0; }

    // Rounds to a whole number, halves to even (2.5 -> 2, 3.5 -> 4).
    static qint64 RoundEven(double value);

    // A flag reads as set only from the exact text "True"; it is sent as "1" or "0".
    static bool Flag(const QString& cell) { return cell == QLatin1String("True"); }
    static QString FlagText(bool set) { return set ? QStringLiteral("1") : QStringLiteral("0"); }

    // Dates go out as yyyy-MM-dd. (A date cell of the service is read with DateBox::parse, the
    // program's one rule for the service's dates.)
    static QString DateText(const QDate& date);

    // "G", year, month and day as plain numbers, and "-": "G200235-" for 5 March 2002.
    static QString NewOrderNumber(const QDate& today);
    // A new web-shop order: "D-", the enterprise's id, "-", then year, month and day as plain
    // numbers: "D-12-200235" for enterprise 12 on 5 March 2002.
    static QString NewWebShopOrderNumber(qint64 qiyeId, const QDate& today);

    // The steps of a line's values, each written back as texts; a step whose factor is not a
    // number at all leaves its cell as it was.
    // 1: amount = quantity x price.
    static void StepAmount(QStringList& line);
    // 2: receivable = amount x discount factor.
    static void StepReceivable(QStringList& line, const LineCells& cells = EnterpriseCells);
    // 3: whole boxes and loose pieces from the quantity and the pieces per box.
    static void StepBoxes(QStringList& line);
    // What a new quantity recomputes (1, 2, 3), a new price (1, 2), a new discount (2).
    static void NewQuantity(QStringList& line);
    static void NewPrice(QStringList& line);
    static void NewDiscount(QStringList& line);
    // A blank price or pieces per box counts 0, and the cell then says "0", so that what is
    // sent, the local copy and the document hold what was counted (a line from the picker or
    // the service).
    static void ZeroForBlank(QStringList& line);
    // A line filled from the product picker: all three steps, the line keeping the picked
    // texts but a blank price or pieces per box, which becomes "0" (ZeroForBlank). An empty
    // quantity or discount counts as 0, pieces per box of 0 give no boxes ("0" and "0"). A
    // value that is no number (NoNumber) forms nothing: the amount and the receivable it would
    // make, or the boxes and loose pieces, are left empty, and the window does not save the
    // order until a number stands there.
    static void FromPicker(QStringList& line);

    // The totals pane.
    struct Totals {
        qint64 count = 0;      // 条目
        qint64 quantity = 0;   // 数量
        qint64 amount = 0;     // 金额, currency
        qint64 discount = 0;   // 折扣, currency
        qint64 receivable = 0; // 应收, currency
        qint64 total = 0;      // 合计, currency
        double tax = 0;        // 税额
        // False when a line's quantity, price, discount factor, amount or receivable, the other
        // charges or one of the totals (the quantity total included) lies outside the currency's range: no currency value holds
        // them, and the order cannot be saved. The four currency totals above are then 0, and
        // the pane shows the sums of the values as doubles instead (`approximate`: 数量, 金额,
        // 折扣, 应收, 合计), with the tax on that grand total.
        bool inRange = true;
        double approximate[5] = {0, 0, 0, 0, 0};
        // The seven texts, in the pane's order.
        QStringList texts() const;
    };
    // The totals of the lines (each a line's texts, its values in `cells`) and the other charges.
    // No sum ever overflows: a sum that would leave the currency's range makes the totals out of
    // range instead.
    static Totals RecalcTotals(const QList<QStringList>& lines, const QString& otherCharges,
                               const LineCells& cells = EnterpriseCells);
};
