/*
 * The constructor builds the file from the schema script, opens the connection on it and inserts
 * every row; the folder is removed with the object, so the data lasts only while it lives.
 */
#pragma once
// A database of the program's schema in a temporary folder, with `rows` products of enterprise 7
// in the local table XIMU.
#include "platform/Database.h"
#include "platform/DatabaseSchema.h"

#include <QTemporaryDir>

#ifndef HEMUSHOP_DATA_SQL
#error "HEMUSHOP_DATA_SQL must name resources/data.sql"
#endif

struct LocalProducts {
    QTemporaryDir dir;
    Connection connection = std::make_shared<Database>();

    explicit LocalProducts(int rows) {
        const QString file = dir.filePath(QStringLiteral("data.mdb"));
        DatabaseSchema::fromFile(QStringLiteral(HEMUSHOP_DATA_SQL)).apply(file);
        connection->Open(file);
        // One transaction for all inserts, committed once after the loop.
        connection->BeginTrans();
        // Row 5, for example, gets number "P-5", price 12.5 + 5 % 100 = 17.5 and NOTH 1; prices
        // repeat every 100 rows.
        for (int i = 0; i < rows; ++i)
            connection->Execute(QStringLiteral("INSERT INTO XIMU (QIYE_ID, qiye, XIMU_NO, XIMU, JIGEX, ZHKO, LEBI_ID, "
                                               "LEBI, JISH, NOTH, GESH) VALUES (7, '禾木', ?, ?, ?, ?, 3, '茶具', ?, ?, 24)"),
                                {QStringLiteral("P-%1").arg(i), QStringLiteral("白瓷茶杯 %1").arg(i), 12.5 + i % 100,
                                 20.0, QStringLiteral("景德镇白瓷茶杯，容量 200 毫升。"), i % 2});
        connection->CommitTrans();
    }
};
