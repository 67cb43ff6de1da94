#pragma once
#include "editor/SavePlan.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// The local copy of an order between enterprises in "data.mdb" (tables GOHU and GOKU), written
// after the service took the header and every line. The header row is found by the order's
// server id (R_ID) in the database of the server that gave it (R_DB, ServerDatabase) and made
// when there is none; each line row by the order's server id, that database and the product id.
// An order of another server under the same id keeps its own rows. Number columns get the number a cell holds (OrderMath::Number: "1,000" holds
// none), or the empty text of an empty cell; a cell that holds another text is stored as that
// text where the column takes it, and otherwise refused by the database, and the save hands that
// error on.
class OrderMirror {
public:
    struct Header {
        qint64 supplierId = 0;
        QString supplier;
        qint64 customerId = 0;
        QString customer;
        QString number;        // trimmed
        QDate orderDate;
        QDate shipDate;
        bool customerConfirmed = false; // JHHS
        bool supplierConfirmed = false; // XSHS
        bool received = false;          // SH
        bool shipped = false;           // FH
        QString shipMethod;    // trimmed
        QStringList totals;    // the seven texts of the totals pane
        QString otherCharges;  // as shown
    };

    // SaveLocalHeader: writes the header under the order's server id kept as `orderId` in
    // `database`, and keeps the local row's id under `localId` for the lines.
    static SavePlan::LocalStore header(const Header& values, const QString& orderId, const QString& database,
                                       const QString& localId);
    // SaveLocalLine: writes one line (its texts: name and cells 1 to 13).
    static SavePlan::LocalStore line(const QStringList& texts, const QString& orderId, const QString& database,
                                     const QString& localId);

    // The value a number column gets for a cell's text.
    static QVariant number(const QString& text);
};
