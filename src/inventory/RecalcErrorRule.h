#pragma once
#include "platform/DbError.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <exception>
#include <utility>

class Recordset;

// The error rule of the recalculation operations of the inventory bookkeeping. Each step of an
// operation (one query, one computation, one save, one move to the next row) runs through
// step():
//   - a lock held by another user of the database (the file busy: 541; a table locked: 536)
//     shows "网络锁定失败，请稍候再试" with the number, ": " and the description (OK only,
//     the application's title) and, once the user has closed it, runs the step again, as often
//     as it takes;
//   - any other error shows its description, " - " and its number (a blank before a number
//     that is not negative) in an exclamation box titled "加载窗体错误", and stops the
//     recalculation: step() throws Stopped, which ends the operation; run() catches it and
//     returns false, and a recalculation that handed work to that operation (a document
//     handing on its lines) stops as well when it sees false.
class RecalcErrorRule {
public:
    // The numbers of the two lock errors.
    static constexpr int FileLocked = 541;
    static constexpr int TableLocked = 536;

    // A recalculation that stopped after its error box.
    class Stopped : public std::exception {
    public:
        const char* what() const noexcept override { return "the recalculation stopped"; }
    };

    // Runs one step under the rule; returns what it returns.
    template <typename Step>
    static auto step(Step&& work) -> decltype(work()) {
        for (;;) {
            try {
                return work();
            } catch (const DbError& error) {
                handle(error); // returns for a lock (the step runs again), else throws Stopped
            }
        }
    }

    // Runs a whole operation whose steps go through step(). Returns false when it stopped.
    template <typename Operation>
    static bool run(Operation&& operation) {
        try {
            std::forward<Operation>(operation)();
            return true;
        } catch (const Stopped&) {
            return false;
        }
    }

    // Sets the columns of the current row of `row` and saves it, as one step: a save that
    // failed (a lock) has dropped the values it was to write, so the step that runs again sets
    // them anew.
    static void save(Recordset& row, const QList<std::pair<QString, QVariant>>& values);

    // The number the rule shows for an error: one of the two lock numbers for a lock, the
    // error's own number for any other.
    static int numberOf(const DbError& error);

private:
    static void handle(const DbError& error);
};
