#include "catalogue/PickerPictures.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

namespace PickerPictures {
namespace {
// A small square in the picture's colour with the first letter of its key.
QIcon draw(const QString& key, const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(150));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, key.left(1).toUpper());
    painter.end();
    return QIcon(pixmap);
}

struct Picture {
    QString key;
    QColor colour;
};
const QList<Picture>& all() {
    static const QList<Picture> pictures = {
        {QStringLiteral("Lebi"), QColor(0xc0, 0x8a, 0x20)}, {QStringLiteral("Shxi"), QColor(0x30, 0x70, 0xb0)},
        {QStringLiteral("Gohu"), QColor(0x40, 0x90, 0x50)}, {QStringLiteral("Ximu"), QColor(0xb0, 0x40, 0x40)},
        {QStringLiteral("Goku"), QColor(0x70, 0x50, 0xa0)}, {QStringLiteral("Qyxx"), QColor(0x20, 0x90, 0x90)},
        {QStringLiteral("Cyxx"), QColor(0x90, 0x60, 0x30)}, {QStringLiteral("lt"), QColor(0x60, 0x60, 0x60)},
    };
    return pictures;
}
} // namespace

QStringList keys() {
    QStringList list;
    for (const Picture& p : all()) list << p.key;
    return list;
}

QIcon picture(const QString& key) {
    for (const Picture& p : all())
        if (p.key == key) return draw(p.key, p.colour);
    return {};
}

void setPicture(QTreeWidgetItem* item, const QString& key) {
    item->setIcon(0, picture(key));
    item->setData(0, PictureKeyRole, key);
}

QString pictureKey(const QTreeWidgetItem* item) {
    return item ? item->data(0, PictureKeyRole).toString() : QString();
}
} // namespace PickerPictures
