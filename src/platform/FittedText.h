#pragma once
#include <QFont>
#include <QString>

class QPaintDevice;

// A text made to fit the width of a report control, so that no text runs past its box into a
// neighbour's or past the page, and no value is shown as another value. Which kind a text is
// comes from what it is (the control that shows it), never from its look:
// - a figure (a number, a date, a time, a page number) wider than its box is drawn smaller,
//   down to SmallestPoints; when it still does not fit, the box shows Overflow ("###", as a
//   spreadsheet does), never a part of the figure;
// - a caption of the layout is drawn smaller the same way and, at the smallest size, cut after
//   its last whole character that fits, never inside a number (a run of digits with the points
//   and commas between them), which would read as a shorter number: such a number is left out
//   whole ("合计12345.67元" shows "合计"); a caption that begins with its number is shown as
//   a figure;
// - a text of words (a name, a code, an order number, digits only or not) is drawn smaller the
//   same way and, at the smallest size, cut after its last whole character that fits (a
//   character with its accents, a pair of surrogates, never a part of one), digits included,
//   with Ellipsis ("…") after it to mark the cut: "BH2026000123" shows whole, or as
//   "BH20260…", never as "BH" alone or "###", so that the codes of a series stay told apart as
//   far as the box allows.
// Widths are measured with the metrics of the device the text is drawn on.
class FittedText {
public:
    enum class Kind { Figure, Caption, Words };

    static constexpr double SmallestPoints = 5.0;
    static const QString Overflow;
    static const QString Ellipsis;

    // `text` in `font`, fitted to `width` device units of `device`.
    static FittedText fit(const QString& text, Kind kind, const QFont& font, double width, QPaintDevice* device);

    QString text;
    QFont font;
};
