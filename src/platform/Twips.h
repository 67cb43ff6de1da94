#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

// Sizes and places given in twips, the unit of the window layouts: 15 twips make a pixel.
// Rounds to the nearest pixel.
namespace Twips {
constexpr int PerPixel = 15;
constexpr int pixels(int twips) { return (twips >= 0 ? twips + PerPixel / 2 : twips - PerPixel / 2) / PerPixel; }
inline QSize size(int width, int height) { return QSize(pixels(width), pixels(height)); }
inline QPoint point(int left, int top) { return QPoint(pixels(left), pixels(top)); }
inline QRect rect(int left, int top, int width, int height) {
    return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
}
} // namespace Twips
