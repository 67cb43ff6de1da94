#pragma once
#include <QString>

// Where the program's own files lie ("data.mdb", the site database, the help file, the working
// files of a site build).
namespace AppPaths {

// The program's folder: the executable's folder unless a test has set another.
QString ProgramFolder();
// Sets the program's folder; an empty path goes back to the executable's folder.
void setProgramFolder(const QString& folder);

// The executable's name without folder and extension: the files of a site build are named
// after it.
QString WorkBaseName();
// The working file that every page and picture of a site build passes through: the base
// name + ".tmp" in the program's folder.
QString WorkFile();
// The generated script of a static site: the base name + ".doc" in the program's folder.
QString ScriptFile();

} // namespace AppPaths
