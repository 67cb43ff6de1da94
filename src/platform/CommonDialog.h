#pragma once
#include <QString>

// A common file dialog that keeps its settings between uses: a caller sets the title, starting
// folder, file name and filter, shows it to open or to save, and reads back the full file name
// and the file title (the name without its folder). After a cancel both keep the values they had.
class CommonDialog {
public:
    QString DialogTitle;
    QString InitDir;
    QString FileName;  // in: proposed name or pattern ("*.jpg"); out: the chosen file's full path
    QString FileTitle; // out: the chosen file's name without its folder
    // Descriptions and patterns alternating, separated by "|":
    // "jpgfile (*.jpg)| *.jpg|其他 (*.*)| *.*".
    QString Filter;

    // Shows the open-file dialog, which takes only a file that exists. Returns false when the
    // user cancelled.
    bool ShowOpen();
    // Shows the save-file dialog, which also takes a name that does not exist yet. It does not
    // ask before it names an existing file (as the common dialog without its overwrite prompt).
    // Returns false when the user cancelled.
    bool ShowSave();

    // The filter in the dialogs' own form ("jpgfile (*.jpg);;其他 (*)").
    static QString dialogFilter(const QString& filter);

private:
    bool show(bool save);
};
