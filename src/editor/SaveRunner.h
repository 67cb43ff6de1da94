#pragma once
#include "editor/SavePlan.h"
#include "platform/DbError.h"

#include <QObject>

#include <functional>
#include <optional>

class QWidget;

// Carries out an editor's saves, one at a time. A save runs its plan's steps in order, with
// the values the plan took before the first request:
// - nothing is sent while nobody is logged in (QiyeId 0; the user is told), nor when a text
//   holds a character GBK cannot carry (the user is told which, and in which box); local steps
//   before the first request run all the same;
// - an update's reply must give the record's id: no table, no row, or a first cell that is 0,
//   below 0, empty or not a number is a failed save, and the record's row keeps its key (an
//   update of an existing record may allow a table without rows: the record keeps its id);
//   otherwise the id is the record's from then on and goes where the step says (by default the
//   row's key: the id followed by the record's key suffix), and the row takes the step's text;
// - each long-text post is waited for (events run meanwhile); one that does not go through
//   fails the save;
// - a local write that the local database refuses does what the step says: told in a box with
//   the database's reason, and the save goes on; the save fails; or the save fails and the error
//   is kept for the editor (handedBack). A save that fails so shows its failure text followed by
//   the database's reason ("本地保存失败！！！ 磁盘空间不足，…"). Local saves that follow one
//   another are one transaction, written whole or not at all. An id the local database refuses
//   to keep (a local row's R_ID) fails the save the same way, with the database's reason;
// - a delete needs a reply table with numbers in its first cells and a 0 among them, which
//   removes the record's row from its list or tree; any other reply is a failed delete and the
//   row stays;
// - a failed step ends the save: the steps after it do not run.
// The texts of the plan's groups (or the editor's) are shown as the steps come to them.
// A second save asked for while one waits is refused; the guard is reset on every way out. The
// window may be closed or deleted while a post waits: the save then runs to its end without it.
class SaveRunner : public QObject {
    Q_OBJECT
public:
    enum class Result { Saved, Failed, Busy, Gone };
    // Writes a status text into the window.
    using ShowStatus = std::function<void(const QString& text)>;

    // `window` shows the hourglass during the requests and owns the runner.
    explicit SaveRunner(QWidget* window);

    bool isRunning() const { return running_; }
    // Gone: the window was deleted while the save waited (the save itself ran to its end).
    // `texts` are the editor's, for the groups without their own; `show` writes them.
    Result run(const SavePlan& plan, const SavePlan::StatusTexts& texts = {}, const ShowStatus& show = {});

    // Of the last run: the local database's error a step handed back, and whether a step that
    // stores the fields succeeded (also when a later step failed).
    const std::optional<DbError>& handedBack() const { return handedBack_; }
    bool fieldsStored() const { return fieldsStored_; }
    // Of the last run: the step that ended it by failing (none when none did), by the name of the
    // record it wrote, whether an earlier step of the run had succeeded, and, for an update, why
    // in the user's words (the request layer's text; empty where no reason is known).
    struct Failure {
        QString record;
        QString reason;
        bool afterStoredStep = false;
    };
    const std::optional<Failure>& failure() const { return failure_; }

    // The messages of a refused save.
    static QString localCopyMessage(const QString& databaseError);
    // A failure text followed by its reason on the same line (the text alone when there is no
    // reason).
    static QString withReason(const QString& failed, const QString& reason);

private:
    bool running_ = false;
    std::optional<DbError> handedBack_;
    std::optional<Failure> failure_;
    bool fieldsStored_ = false;
};
