#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <algorithm>

// Real pictures, as the service's picture pages send them: every seed gives other bytes, and
// Qt's own image reader reads each of them.
namespace PictureBytes {

// A GIF of one pixel whose colour comes from the seed, made exactly `size` bytes long (at least
// 40) by a comment block inside the file, or as short as it can be (35 bytes) when `size` is 0.
inline QByteArray gif(int seed, qsizetype size = 0) {
    QByteArray bytes("GIF89a", 6);
    // One pixel wide and high, a global colour table of two colours.
    bytes.append("\x01\x00\x01\x00\x80\x00\x00", 7);
    bytes.append(char(seed & 0xFF)).append(char((seed >> 8) & 0xFF)).append(char(0x55));
    bytes.append("\xFF\xFF\xFF", 3);
    if (size > 0) {
        // A comment extension: its sub-blocks of at most 255 bytes, then the block terminator.
        qsizetype comment = size - 35 - 3;
        bytes.append("\x21\xFE", 2);
        while (comment > 0) {
            qsizetype block = std::min<qsizetype>(comment - 1, 255);
            // A sub-block of no bytes would end the comment: none is left for last.
            if (comment - (block + 1) == 1) --block;
            bytes.append(char(block));
            bytes.append(QByteArray(block, char('a' + seed % 26)));
            comment -= block + 1;
        }
        bytes.append('\0');
    }
    // The image: its descriptor, the LZW code size and one sub-block of data, then the trailer.
    bytes.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    bytes.append("\x02\x02\x44\x01\x00", 5);
    bytes.append(';');
    return bytes;
}

// A picture of `side` by `side` pixels with colours from the seed, in Qt's format `format`
// ("PNG", "JPG").
inline QByteArray written(const char* format, int seed, int side) {
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) image.setPixel(x, y, qRgb((x * 37 + seed) & 0xFF, (y * 11 + seed * 3) & 0xFF, (x * y) & 0xFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QByteArray png(int seed, int side = 8) { return written("PNG", seed, side); }
inline QByteArray jpeg(int seed, int side = 8) { return written("JPG", seed, side); }

} // namespace PictureBytes
