#pragma once
#include "editor/SavePlan.h"

#include <QObject>

class QWidget;

// Carries out an editor's saves, one at a time. A save runs its plan's steps in order, with
// the values the plan took before the first request:
// - nothing is sent while nobody is logged in (QiyeId 0), nor when a text holds a character
//   GBK cannot carry (the user is told which, and in which box);
// - the update's reply must give the record's id: no table, no row, or a first cell of 0, empty
//   or not a number is a failed save, and the record's row keeps its key; otherwise the row
//   takes the id (followed by " ID") as its key, and the plan's row text;
// - each long-text post is waited for (events run meanwhile); one that does not go through
//   fails the save;
// - a local copy that the local database refuses is told to the user, and the save goes on;
//   a local save that it refuses fails the save;
// - a failed step ends the save: the steps after it do not run.
// A second save asked for while one waits is refused; the guard is reset on every way out. The
// window may be closed or deleted while a post waits: the save then runs to its end without it.
class SaveRunner : public QObject {
    Q_OBJECT
public:
    enum class Result { Saved, Failed, Busy, Gone };

    // `window` shows the hourglass during the requests and owns the runner.
    explicit SaveRunner(QWidget* window);

    bool isRunning() const { return running_; }
    // Gone: the window was deleted while the save waited (the save itself ran to its end).
    Result run(const SavePlan& plan);

    // The messages of a refused save.
    static QString unsendableMessage(const QString& label, const QString& character);
    static QString localCopyMessage(const QString& databaseError);

private:
    bool running_ = false;
};
