#pragma once
#include <QString>

// Puts a file in place under a new name only while no file of that name exists: an existing
// file is never replaced, also when it appears at the last moment.
class NoReplaceMove {
public:
    enum class Result {
        Moved,        // `to` now holds what `from` held; `from` is gone
        TargetExists, // a file `to` exists and is left alone; `from` is left too
        Failed        // nothing moved (errno says why); `from` is left
    };

    // Renames `from` to `to` without replacing (renameat2 with RENAME_NOREPLACE). On a file
    // system that cannot rename that way, falls back to moveByCopy.
    static Result move(const QString& from, const QString& to);

    // The same by a copy: `to` is created only if it does not exist (O_EXCL), with the
    // permissions of `from`, filled with its bytes and written to disk; then `from` is removed.
    // A copy that fails half way is removed again.
    static Result moveByCopy(const QString& from, const QString& to);
};
