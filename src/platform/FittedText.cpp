#include "platform/FittedText.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

const QString FittedText::Overflow = QStringLiteral("###");
const QString FittedText::Ellipsis = QStringLiteral("\u2026");

namespace {
// Sizes are tried in steps of a quarter point.
constexpr double PointStep = 0.25;

double advance(const QFont& font, const QString& text, QPaintDevice* device) {
    // The metrics at the device's resolution.
    return QFontMetricsF(font, device).horizontalAdvance(text);
}

// The largest size of `font`, from its own down to the smallest, at which `text` fits.
std::optional<QFont> shrunk(const QString& text, const QFont& font, double width, QPaintDevice* device) {
    const double points = font.pointSizeF();
    const double full = advance(font, text, device);
    if (full <= width) return font;
    if (points <= FittedText::SmallestPoints || width <= 0) return std::nullopt;
    // Widths grow with the size nearly in proportion: start near the size that fits and step
    // down until it does.
    double size = std::min(std::floor(points * width / full / PointStep) * PointStep, points - PointStep);
    QFont smaller = font;
    for (;; size -= PointStep) {
        size = std::max(size, FittedText::SmallestPoints);
        smaller.setPointSizeF(size);
        if (advance(smaller, text, device) <= width) return smaller;
        if (size <= FittedText::SmallestPoints) return std::nullopt;
    }
}

// The longest beginning of `text` that ends after a whole character and fits, with `mark` after
// it (the beginning alone when `mark` is empty; an empty beginning when none fits).
QString wholeCharacters(const QString& text, const QFont& font, double width, QPaintDevice* device,
                        const QString& mark = {}) {
    std::vector<qsizetype> ends; // where each character (grapheme cluster) ends
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) ends.push_back(at);
    // The fitting beginnings come first: the last one that fits by bisection.
    size_t fitting = 0, beyond = ends.size() + 1; // counts of characters
    while (beyond - fitting > 1) {
        const size_t middle = fitting + (beyond - fitting) / 2;
        if (advance(font, text.left(ends[middle - 1]) + mark, device) <= width) fitting = middle;
        else beyond = middle;
    }
    return fitting == 0 ? QString() : text.left(ends[fitting - 1]);
}

// Where the run of digits (with the points and commas between its digits) that goes on past
// `at` in `text` begins, or -1 when `at` is not inside such a run.
qsizetype numberAround(const QString& text, qsizetype at) {
    const auto inNumber = [&text](qsizetype i) {
        if (i < 0 || i >= text.size()) return false;
        if (text[i].isDigit()) return true;
        const bool separator = text[i] == u'.' || text[i] == u',';
        return separator && i > 0 && i + 1 < text.size() && text[i - 1].isDigit() && text[i + 1].isDigit();
    };
    if (!inNumber(at - 1) || !inNumber(at)) return -1;
    qsizetype start = at - 1;
    while (inNumber(start - 1)) --start;
    return start;
}

// Whether `text` holds nothing before `at` but signs and marks (no letter, no digit).
bool onlyMarksBefore(const QString& text, qsizetype at) {
    return std::none_of(text.cbegin(), text.cbegin() + at, [](QChar c) { return c.isLetterOrNumber(); });
}
} // namespace

FittedText FittedText::fit(const QString& text, Kind kind, const QFont& font, double width, QPaintDevice* device) {
    if (advance(font, text, device) <= width) return {text, font};
    QFont smallest = font;
    smallest.setPointSizeF(std::min(font.pointSizeF(), SmallestPoints));
    if (const std::optional<QFont> smaller = shrunk(text, font, width, device)) return {text, *smaller};
    if (kind == Kind::Words) {
        // Cut at the smallest size, the cut marked: the characters that fit with "…" after them,
        // digits as well as letters ("BH20260…").
        if (advance(smallest, Ellipsis, device) <= width)
            return {wholeCharacters(text, smallest, width, device, Ellipsis) + Ellipsis, smallest};
        return {QString(), smallest}; // not even the mark fits
    }
    if (kind == Kind::Caption) {
        // A caption cut: never inside a number, which would read as a shorter number
        // ("12345.67元" as "12345.6"). The number goes whole, or the caption is cut before it; a
        // caption that begins with the number (after a sign such as "¥") is shown as a figure.
        const QString part = wholeCharacters(text, smallest, width, device);
        const qsizetype number = numberAround(text, part.size());
        const qsizetype kept = number < 0 ? part.size() : number;
        if (!(kept < text.size() && text[kept].isDigit() && onlyMarksBefore(text, kept)))
            return {text.left(kept), smallest};
    }
    if (const std::optional<QFont> smaller = shrunk(Overflow, font, width, device)) return {Overflow, *smaller};
    // A box too narrow even for "###": as many of its marks as fit.
    return {wholeCharacters(Overflow, smallest, width, device), smallest};
}
