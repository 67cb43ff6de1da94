#pragma once
#include <QDate>
#include <QDateEdit>
#include <QString>

class QCalendarWidget;

// A date box ("DTPicker1") with a calendar that drops down. It can be blank (no date shown),
// takes a date as the server's pages write it ("2026-12-14", "2026/12/14", either with a time
// after it), takes a date typed into it (blank or not: the first digit typed into a blank box
// starts the year) and gives its date to the server as yyyy-MM-dd, or an empty text when blank.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    bool isBlank() const;
    void setBlank();
    // Shows the date of a reply cell; an empty cell leaves the box blank. Raises RequestError
    // for a text that is no date, leaving the box as it was.
    void setCellText(const QString& cell);
    // yyyy-MM-dd; empty when blank.
    QString wireText() const;

    // The date of a cell; an invalid date for a text that is no date.
    static QDate parse(const QString& cell);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCalendarWidget* calendar_;
};
