/*
 * Asks the unsaved-changes question in a Yes/No/Cancel box and maps the button pressed to an
 * Answer.
 */
#include "editor/UnsavedChangesPrompt.h"

#include "platform/Dialogs.h"

const QString UnsavedChangesPrompt::Text = QStringLiteral("数据尚未保存，是否保存");

UnsavedChangesPrompt::Answer UnsavedChangesPrompt::ask() {
    switch (Dialogs::MsgBox(Text, Dialogs::YesNoCancel | Dialogs::Question)) {
    case Dialogs::Yes:
        return Answer::Save;
    case Dialogs::No:
        return Answer::Discard;
    // Cancel, or any result other than Yes or No, keeps the user in the editor.
    default:
        return Answer::Stay;
    }
}
