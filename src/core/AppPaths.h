#pragma once
#include "platform/DbError.h"

#include <QString>

#include <optional>

// Where the program's own files lie: the files it reads ("help.chm") in the program's folder,
// the files it writes ("data.mdb", the site database, the working files of a site build) in its
// data folder.
namespace AppPaths {

// The program's folder: the executable's folder unless a test has set another.
QString ProgramFolder();
// Sets the program's folder; an empty path goes back to the executable's folder.
void setProgramFolder(const QString& folder);

// The folder of the files the program writes: the program's folder when the program may write
// there; otherwise (an installed program) the user's data folder, made when it is missing.
QString DataFolder();
// The path of the program's file `name`: the user's copy in the user's data folder when there is
// one (whether or not the program's folder may be written now: it holds what the user stored),
// otherwise the file in DataFolder(). When that is the user's data folder and the file is not
// there yet, the copy delivered in the program's folder is copied there first, as the database
// reads it (see Database::Copy); a file already there is never replaced. A copy that cannot be
// made whole is not kept: the path then names no file, and CopyFailure says why.
QString DataFile(const QString& name);
// Why the last DataFile for `path` could not make the user's copy there, or nothing.
std::optional<DbError> CopyFailure(const QString& path);

// The user's data folder: the system's per-user data folder of the application unless a test
// has set another (an empty path goes back to it).
QString UserDataFolder();
void setUserDataFolder(const QString& folder);

// The executable's name without folder and extension: the files of a site build are named
// after it.
QString WorkBaseName();
// The working file that every page and picture of a site build passes through: the base
// name + ".tmp" in the data folder.
QString WorkFile();
// The generated script of a static site: the base name + ".doc" in the data folder.
QString ScriptFile();
// The site database: the base name + ".dat", next to the program as the build delivers it (the
// user's copy when the program's folder cannot be written, as DataFile says). The program never
// creates it: the path may name no file.
QString SiteDatabase();

} // namespace AppPaths
