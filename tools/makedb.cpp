// Build-time tool: brings the database file next to the program up to date with its schema
// script.
//   hemushop_makedb <script.sql> <database file>
// Where there is no file, it is built from the script. Where there is one (the user's own
// "data.mdb", with the user's rows in it), nothing in it is replaced, dropped or emptied: only
// the tables, columns, views, indexes and triggers the script adds are added to it.
//
// A broken script, or a new file that cannot be made, fails the build. An existing file that
// cannot be brought up to date (damaged, locked by the running program, at odds with the script)
// does not: the tool leaves it exactly as it is and says so, and the program tells the user when
// it opens the file.
#include "platform/DatabaseSchema.h"
#include "platform/DbError.h"

#include <QFileInfo>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <script.sql> <database file>\n", argv[0]);
        return 2;
    }
    const QString script = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    bool scriptSound = false;
    try {
        const DatabaseSchema schema = DatabaseSchema::fromFile(script);
        schema.check();
        scriptSound = true;
        switch (schema.apply(file)) {
        case DatabaseSchema::Outcome::Created:
            std::printf("%s: built from %s\n", argv[2], argv[1]);
            break;
        case DatabaseSchema::Outcome::Upgraded:
            std::printf("%s: brought up to date with %s\n", argv[2], argv[1]);
            break;
        case DatabaseSchema::Outcome::Current:
            break;
        }
    } catch (const DbError& e) {
        // A file there now is one the tool did not make (it puts a file in place only at the end).
        if (scriptSound && QFileInfo::exists(file)) {
            std::fprintf(stderr, "warning: %s was not brought up to date and is left as it is: %s\n", argv[2], e.what());
            return 0;
        }
        std::fprintf(stderr, "%s: %s\n", argv[2], e.what());
        return 1;
    }
    return 0;
}
