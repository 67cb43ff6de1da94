#pragma once
#include "platform/Database.h"

#include <QList>
#include <QString>
#include <QVariantList>

// Rows of a query on a database file (the local "data.mdb" or the site database), each row's
// values in column order.
inline QList<QVariantList> rowsOf(const QString& file, const QString& sql) {
    Database db;
    db.Open(file);
    SqlStatement query(db.handle(), sql);
    QList<QVariantList> rows;
    while (query.step()) {
        QVariantList row;
        for (int i = 0; i < query.columnCount(); ++i) row << query.column(i);
        rows << row;
    }
    return rows;
}

inline void execute(const QString& file, const QString& sql) {
    Database db;
    db.Open(file);
    db.Execute(sql);
}
