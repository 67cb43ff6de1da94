/*
 * Sets a line edit's text, or an editable combo box's edit text, then moves the cursor to the
 * start; any other widget, a non-editable combo included, is left untouched.
 */
#include "platform/FilledBox.h"

#include <QComboBox>
#include <QLineEdit>

bool FilledBox::set(QWidget* box, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(text);
        line->setCursorPosition(0);
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->isEditable()) {
        combo->setEditText(text);
        combo->lineEdit()->setCursorPosition(0);
        return true;
    }
    return false;
}
