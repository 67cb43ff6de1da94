#pragma once
#include "inventory/StockTotals.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// A partner table of the inventory bookkeeping (the suppliers GOSH or the customers KEHU) with
// the tables its figures come from: its documents and their stock lines, the carried-over
// documents and its settlements, each with the accessor that opens it.
class Partner {
public:
    using Accessor = StockTotals::Accessor;

    static const Partner& suppliers();
    static const Partner& customers();

    Accessor accessor;     // GetGOSH, GetKEHU
    QString table;         // GOSH, KEHU
    QString key;           // gosh_id, kehu_id: the partner's column in the other tables
    QString name;          // gsmc, khmc: the name shown in the status texts
    Accessor documents;    // GetJIHU, GetXISH
    QString documentTable; // JIHU, XISH: the source of jine and ynsh
    QString carriedTable;  // JIHU2, XISH2: the source of qcys
    StockTotals lines;     // RUKU, CHKU: the documents' stock lines
    Accessor settlements;
    QString settlementTable; // JHHS, XSHS: the source of yish
    QString title, openingTitle; // the progress titles of the consolidation

    // The totals of `columns` (each under its own name) over the rows of `source` whose column
    // `by` is `id`, by one query grouped by that column: no row when none has it.
    static Recordset totalsBy(GetData& data, Accessor through, const QString& source, const QString& by,
                              const QStringList& columns, const QVariant& id);
    // The totals of `columns` (each under its own name) over the rows of `source` that belong
    // to the partner `id`, by one query grouped by the partner: no row when none belongs to it.
    Recordset totals(GetData& data, Accessor through, const QString& source, const QStringList& columns,
                     const QVariant& id) const;
    // The partner's own row; no row when there is none with that id.
    Recordset row(GetData& data, const QVariant& id) const;
};
