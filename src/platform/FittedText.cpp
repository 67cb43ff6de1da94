#include "platform/FittedText.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

const QString FittedText::Overflow = QStringLiteral("###");

namespace {
// Sizes are tried in steps of a quarter point.
constexpr double PointStep = 0.25;

double advance(const QFont& font, const QString& text, const QPaintDevice* device) {
    // QFontMetricsF takes the device as non-const only for its resolution.
    return QFontMetricsF(font, const_cast<QPaintDevice*>(device)).horizontalAdvance(text);
}

// The largest size of `font`, from its own down to the smallest, at which `text` fits.
std::optional<QFont> shrunk(const QString& text, const QFont& font, double width, const QPaintDevice* device) {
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

// The longest beginning of `text` that ends after a whole character and fits.
QString wholeCharacters(const QString& text, const QFont& font, double width, const QPaintDevice* device) {
    std::vector<qsizetype> ends; // where each character (grapheme cluster) ends
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) ends.push_back(at);
    // The fitting beginnings come first: the last one that fits by bisection.
    size_t fitting = 0, beyond = ends.size() + 1; // counts of characters
    while (beyond - fitting > 1) {
        const size_t middle = fitting + (beyond - fitting) / 2;
        if (advance(font, text.left(ends[middle - 1]), device) <= width) fitting = middle;
        else beyond = middle;
    }
    return fitting == 0 ? QString() : text.left(ends[fitting - 1]);
}
} // namespace

bool FittedText::isFigure(const QString& text) {
    static const QRegularExpression figure(QStringLiteral("^[-+ .,:/eE%0-9]*[0-9][-+ .,:/eE%0-9]*$"));
    return figure.match(text).hasMatch();
}

FittedText FittedText::fit(const QString& text, Kind kind, const QFont& font, double width, const QPaintDevice* device) {
    if (advance(font, text, device) <= width) return {text, font};
    if (kind == Kind::Words) return {wholeCharacters(text, font, width, device), font};
    if (const std::optional<QFont> smaller = shrunk(text, font, width, device)) return {text, *smaller};
    QFont smallest = font;
    smallest.setPointSizeF(std::min(font.pointSizeF(), SmallestPoints));
    if (kind == Kind::Caption) return {wholeCharacters(text, smallest, width, device), smallest};
    if (const std::optional<QFont> smaller = shrunk(Overflow, font, width, device)) return {Overflow, *smaller};
    // A box too narrow even for "###": as many of its marks as fit.
    return {wholeCharacters(Overflow, smallest, width, device), smallest};
}
