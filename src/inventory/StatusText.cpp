/*
 * Writes recalculation results into the main window's status panel and formats the values they
 * show. Every writer checks the panel pointer first, so with no panel the text is dropped.
 */
#include "inventory/StatusText.h"

#include "core/MDIFrmMAIN.h"
#include "inventory/RecalcValues.h"
#include "orders/OrderMath.h"

#include <QLabel>

void StatusText::replace(const QString& text) {
    if (StatusPanel) StatusPanel->setText(text);
}

void StatusText::append(const QString& text) {
    if (StatusPanel) StatusPanel->setText(StatusPanel->text() + text);
}

QString StatusText::progress(const QString& title, qint64 row, qint64 rows) {
    // In whole numbers, exact: the whole part of 29 / 100 x 100 is 29 (in binary floating
    // point the product comes out just below 29).
    const qint64 percent = rows > 0 ? row * 100 / rows : 0;
    return title + QString::number(percent) + QLatin1Char('%');
}

QString StatusText::number(const QVariant& value) {
    if (value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return OrderMath::DoubleText(value.toDouble());
    default:
        // Any other type, such as an unsigned number or a text, shows as QVariant's own text.
        return value.toString();
    }
}

QString StatusText::withLimits(const QString& lead, const QVariant& value, const QVariant& upper, const QVariant& lower) {
    QString text = lead + number(value);
    if (RecalcValues::greater(value, upper)) text += QStringLiteral("，多于上限") + number(upper);
    else if (RecalcValues::greater(lower, value)) text += QStringLiteral("，少于下限") + number(lower);
    return text;
}
