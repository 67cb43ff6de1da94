#pragma once
#include <QString>

// Where the program's own files lie ("data.mdb", the site database, the help file).
namespace AppPaths {

// The program's folder: the executable's folder unless a test has set another.
QString ProgramFolder();
// Sets the program's folder; an empty path goes back to the executable's folder.
void setProgramFolder(const QString& folder);

} // namespace AppPaths
