/*
 * Puts a check box and a date editor in one margin-free row. The box's toggled signal drives
 * whether the editor is enabled. date() reports a date only while the box is checked.
 */
#include "orders/CheckedDatePicker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

CheckedDatePicker::CheckedDatePicker(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    box = new QCheckBox(this);
    box->setObjectName(QStringLiteral("DateChecked"));
    edit = new QDateEdit(this);
    edit->setObjectName(QStringLiteral("DateEdit"));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    row->addWidget(box);
    row->addWidget(edit, 1);
    connect(box, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    box->setChecked(false);
    // A box that is already cleared emits no toggled signal, so the editor is disabled here
    // directly.
    edit->setEnabled(false);
}

std::optional<QDate> CheckedDatePicker::date() const {
    if (!box->isChecked()) return std::nullopt;
    return edit->date();
}

void CheckedDatePicker::setDate(const QDate& date) {
    edit->setDate(date);
    // When the box changes, its toggled signal enables the editor through the connection.
    box->setChecked(true);
}
