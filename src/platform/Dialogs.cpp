/*
 * Keeps the installed box and file presenters and the default title in function-local statics, and
 * hands every box and file request to the presenter; with none installed, nothing is shown.
 */
#include "platform/Dialogs.h"

namespace Dialogs {
namespace {
BoxPresenter& boxPresenter() {
    static BoxPresenter p;
    return p;
}
FilePresenter& filePresenter() {
    static FilePresenter p;
    return p;
}
QString& titleText() {
    static QString t;
    return t;
}
} // namespace

void setBoxPresenter(BoxPresenter presenter) { boxPresenter() = std::move(presenter); }
void setFilePresenter(FilePresenter presenter) { filePresenter() = std::move(presenter); }
void setDefaultTitle(const QString& title) { titleText() = title; }
QString defaultTitle() { return titleText(); }

int MsgBox(const QString& text, int style, const QString& title) {
    Box box{text, title.isEmpty() ? titleText() : title, style};
    // No presenter: the answer is Ok whatever buttons the style asks for, so a YesNo box then
    // returns neither Yes nor No.
    if (!boxPresenter()) return Ok;
    return boxPresenter()(box);
}

QString FileDialog(const FileRequest& request) {
    // No presenter: the same empty text as a cancelled dialog.
    if (!filePresenter()) return {};
    return filePresenter()(request);
}

} // namespace Dialogs
