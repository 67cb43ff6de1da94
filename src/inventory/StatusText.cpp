#include "inventory/StatusText.h"

#include "core/MDIFrmMAIN.h"

#include <QLabel>

void StatusText::replace(const QString& text) {
    if (StatusPanel) StatusPanel->setText(text);
}

QString StatusText::progress(const QString& title, qint64 row, qint64 rows) {
    // In whole numbers, exact: the whole part of 29 / 100 x 100 is 29 (in binary floating
    // point the product comes out just below 29).
    const qint64 percent = rows > 0 ? row * 100 / rows : 0;
    return title + QString::number(percent) + QLatin1Char('%');
}
