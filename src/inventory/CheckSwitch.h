#pragma once
#include <QString>

// The two switches of the inventory checks, per-user settings of the section "check": "CheckSet4"
// for the stock-line recalculation, "CheckSet3" for the settlement recalculation. A switch is
// read anew at every call, default 1; its text is taken as a number and every number but 0
// leaves the checks on. A text that is not a number is an error (DbError::TypeMismatch), which
// the recalculation handles under its error rule; it never silently counts as 0 or 1.
class CheckSwitch {
public:
    static const QString StockLines; // "CheckSet4"
    static const QString Payments;   // "CheckSet3"

    // Whether the checks of `key` are on. Throws DbError.
    static bool isOn(const QString& key);
};
