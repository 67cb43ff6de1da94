#pragma once
#include <QFont>
#include <QString>

class QPaintDevice;

// A text made to fit the width of a report control, so that no text runs past its box into a
// neighbour's or past the page, and no value is shown as another value:
// - a figure (a number, a date, a time, a page number) wider than its box is drawn smaller,
//   down to SmallestPoints; when it still does not fit, the box shows Overflow ("###", as a
//   spreadsheet does), never a part of the figure;
// - a caption of the layout is drawn smaller the same way and, at the smallest size, cut;
// - any other text is cut after its last whole character that fits (a character with its
//   accents, a pair of surrogates, never a part of one);
// - a cut never falls inside a number (a run of digits with the points and commas between
//   them), which would read as a shorter number: such a number is left out whole, the text cut
//   before it ("合计12345.67元" shows "合计", never "合计12345.6"); a text that begins with the
//   number, after signs only ("12345.67元", "¥9999.99"), is fitted as a figure.
// Widths are measured with the metrics of the device the text is drawn on.
class FittedText {
public:
    enum class Kind { Figure, Caption, Words };

    static constexpr double SmallestPoints = 5.0;
    static const QString Overflow;

    // Whether a control's text reads as a figure: digits with the signs, points, separators
    // and exponents that numbers, dates and times are written with ("-12.5", "1e+20",
    // "2002-03-05 10:15:00"), at least one digit.
    static bool isFigure(const QString& text);

    // `text` in `font`, fitted to `width` device units of `device`.
    static FittedText fit(const QString& text, Kind kind, const QFont& font, double width, QPaintDevice* device);

    QString text;
    QFont font;
};
