#pragma once
#include "platform/ShapedRecordset.h"

#include <QStringList>

class QObject;

// What the order document is made of: the particulars of the two companies, fetched from the
// service at each print, and the shaped command over the order's local copy that carries them.
class OrderDocument {
public:
    // A company's particulars, in the order of Fields: name, address, postcode, telephone,
    // contact person, bank, bank account, tax number. Empty until first read.
    using CompanyBlock = QStringList;
    static const QString Fields; // "qiye,dizh,yobi,dihu,lixi,khyh,yhzh,shha,"

    // The company `qiyeId` from the service's enterprises (QYXX), asked of the data pages at
    // `base`, into `block`: every reply row in turn, an empty cell as " ". A reply without rows,
    // or a request that fails, leaves the block as it was. Returns whether the request succeeded;
    // `failure` (when given) receives the reason of a failed one in the user's words.
    static bool LoadCompany(QObject* window, const QString& base, qint64 qiyeId, CompanyBlock& block,
                            QString* failure = nullptr);

    // Cmd_Gohu: every column of the local header of order `orderId` (its server id) of the
    // database `database` (R_DB, ServerDatabase) and the sixteen company columns (GSMC..GSSH from
    // `supplier`, KHMC..KHSH from `customer`, each a bound value); its chapter Cmd_goku: every
    // column of the order's local lines of that database, in the order they were written,
    // related by the header's ID to the lines' GOHU_ID.
    static ShapeCommand command(qint64 orderId, const QString& database, const CompanyBlock& supplier,
                                const CompanyBlock& customer);
};
