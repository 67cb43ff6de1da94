#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// Every message box, question and file dialog of the program goes through here. The program
// installs a presenter that shows real dialogs; tests install one that answers from a script.
namespace Dialogs {

// Button sets, icons and answers, numbered as the message boxes of the original platform.
// One enumeration, so that a style is written as buttons | icon | default button.
enum Style {
    OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    NoIcon = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512,
};
enum Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct Box {
    QString text;
    QString title;
    int style = OkOnly; // buttons + icon + default button
    int buttons() const { return style & 0x0F; }
    int icon() const { return style & 0xF0; }
    int defaultButton() const { return style & 0xF00; }
};

struct FileRequest {
    QString title;
    QString folder;
    QString filter;    // "Access (*.mdb);;All (*)"
    bool save = false; // a save dialog instead of an open dialog: it takes a name that does not exist yet
    bool askOverwrite = true; // a save dialog asks before it names an existing file
};

using BoxPresenter = std::function<int(const Box&)>;
// Returns the chosen path, or an empty text when the user cancelled.
using FilePresenter = std::function<QString(const FileRequest&)>;

void setBoxPresenter(BoxPresenter presenter);
void setFilePresenter(FilePresenter presenter);

// The title of boxes that name none of their own.
void setDefaultTitle(const QString& title);
QString defaultTitle();

// Shows a box and returns the answer (Ok when no presenter is installed).
int MsgBox(const QString& text, int style = OkOnly, const QString& title = {});
QString FileDialog(const FileRequest& request);

} // namespace Dialogs
