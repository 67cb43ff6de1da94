#include "editor/DateBox.h"

#include "core/net/CellValue.h"
#include "core/net/RequestError.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace {
// The day before the first date a user can pick stands for "no date".
const QDate NoDate(1752, 9, 13);
} // namespace

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {
    setObjectName(QStringLiteral("DTPicker1"));
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(NoDate);
    setSpecialValueText(QStringLiteral(" "));
    setDate(QDate::currentDate());
    calendar_ = calendarWidget();
    calendar_->installEventFilter(this);
}

bool DateBox::isBlank() const { return date() == NoDate; }

void DateBox::setBlank() { setDate(NoDate); }

QDate DateBox::parse(const QString& cell) {
    QString day = CellValue::TrimBlanks(cell);
    // A time after the date is not the box's.
    const qsizetype end = day.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    if (end >= 0) day.truncate(end);
    for (const char* format : {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d"}) {
        const QDate d = QDate::fromString(day, QString::fromLatin1(format));
        if (d.isValid() && d > NoDate) return d;
    }
    return {};
}

void DateBox::setCellText(const QString& cell) {
    if (CellValue::TrimBlanks(cell).isEmpty()) {
        setBlank();
        return;
    }
    const QDate d = parse(cell);
    if (!d.isValid()) throw RequestError("not a date: " + cell.toStdString());
    setDate(d);
}

QString DateBox::wireText() const { return isBlank() ? QString() : date().toString(QStringLiteral("yyyy-MM-dd")); }

void DateBox::keyPressEvent(QKeyEvent* event) {
    // A blank box shows no sections to type into: the first digit typed starts a date of its own,
    // written over the whole box.
    if (isBlank() && !event->text().isEmpty() && event->text().front().isDigit()) {
        setDate(QDate::currentDate());
        setSelectedSection(QDateTimeEdit::YearSection);
    }
    QDateEdit::keyPressEvent(event);
}

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    // The calendar of a blank box opens at this month, not at the date that stands for blank.
    if (watched == calendar_ && event->type() == QEvent::Show && isBlank()) {
        const QDate today = QDate::currentDate();
        calendar_->setCurrentPage(today.year(), today.month());
    }
    return QDateEdit::eventFilter(watched, event);
}
