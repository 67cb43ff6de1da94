#pragma once
#include <QDate>
#include <QWidget>

#include <optional>

class QCheckBox;
class QDateEdit;

// A date picker that shows a check box: while the box is cleared the picker holds no date.
// Setting a date ticks the box.
class CheckedDatePicker : public QWidget {
    Q_OBJECT
public:
    explicit CheckedDatePicker(QWidget* parent = nullptr);

    std::optional<QDate> date() const;
    void setDate(const QDate& date);

    QCheckBox* box;
    QDateEdit* edit;
};
