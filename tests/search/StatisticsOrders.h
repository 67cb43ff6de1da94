#pragma once
// Local order copies for the statistics tests, written into the test's own "data.mdb".
//
// Enterprise 7 bought (it is the customer, kehu_id 7):
//   order J-1, 2002-06-01, from 11 甲供应商: 图书 101 红楼梦  5 x 10 = 50, receivable 45
//                                            图书 101 红楼梦 -2 x 10 = -20, receivable -18 (a return)
//                                            O'Brien's 102 Tom's tea 1 x 12.5 = 12.5, receivable 12.5
//   order J-2, 2002-06-30, from 12 乙供应商:  图书 101 红楼梦  3 x 10 = 30, receivable 30
//   order J-3, 2002-07-01, from 11 under its new name 甲供应商(新): 图书 101 红楼梦 1 x 10 = 10
//   order J-4, 2002-05-31, from 11 甲供应商: 文具 103 铅笔 4 x 1 = 4, receivable 4
// Enterprise 7 sold (it is the supplier, gosh_id 7):
//   order X-1, 2002-06-15, to 21 丙客户: 图书 201 西游记 2 x 20 = 40, receivable 40
// Enterprise 8 bought from 11: 图书 101 红楼梦 100 x 10 = 1000 (never counted for 7).
// addUndated() adds orders without an order date (as the local copy stores an empty date):
//   order J-5, from 12 乙供应商: 图书 101 红楼梦 2 x 10 = 20, receivable 18
//                               文具 103 铅笔 -1 x 1 = -1, receivable -1 (a return)
//   order X-2, to 21 丙客户: 图书 201 西游记 1 x 20 = 20, receivable 20
#include "core/localdb/GetData.h"

#include <QString>
#include <QVariantList>

namespace StatisticsOrders {

constexpr qint64 Own = 7;

inline qint64 addOrder(GetData& data, qint64 goshId, const QString& gosh, qint64 kehuId, const QString& kehu,
                       const QString& number, const QVariant& date) {
    data.DBExec(QStringLiteral("INSERT INTO GOHU (gosh_id, gosh, kehu_id, kehu, GOHU_NO, GHRQ) VALUES (?, ?, ?, ?, ?, ?)"),
                {goshId, gosh, kehuId, kehu, number, date});
    return data.GetGOHU(QStringLiteral("SELECT max(id) AS id FROM GOHU")).value(QStringLiteral("id")).toLongLong();
}

inline void addLine(GetData& data, qint64 order, const QString& category, qint64 productId, const QString& product,
                    double quantity, double price, double receivable) {
    data.DBExec(QStringLiteral("INSERT INTO GOKU (GOHU_ID, LEBI, XIMU_ID, XIMU, SHLI, JIGE, JINE, YNSH, BAXI, LING) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                {order, category, productId, product, quantity, price, quantity * price, receivable, quantity});
}

inline void add() {
    GetData data;
    const QString jia = QStringLiteral("甲供应商");
    qint64 o = addOrder(data, 11, jia, Own, QStringLiteral("本店"), QStringLiteral("J-1"), QStringLiteral("2002-06-01"));
    addLine(data, o, QStringLiteral("图书"), 101, QStringLiteral("红楼梦"), 5, 10, 45);
    addLine(data, o, QStringLiteral("图书"), 101, QStringLiteral("红楼梦"), -2, 10, -18);
    addLine(data, o, QStringLiteral("O'Brien's"), 102, QStringLiteral("Tom's tea"), 1, 12.5, 12.5);
    o = addOrder(data, 12, QStringLiteral("乙供应商"), Own, QStringLiteral("本店"), QStringLiteral("J-2"),
                 QStringLiteral("2002-06-30"));
    addLine(data, o, QStringLiteral("图书"), 101, QStringLiteral("红楼梦"), 3, 10, 30);
    o = addOrder(data, 11, QStringLiteral("甲供应商(新)"), Own, QStringLiteral("本店"), QStringLiteral("J-3"),
                 QStringLiteral("2002-07-01"));
    addLine(data, o, QStringLiteral("图书"), 101, QStringLiteral("红楼梦"), 1, 10, 10);
    o = addOrder(data, 11, jia, Own, QStringLiteral("本店"), QStringLiteral("J-4"), QStringLiteral("2002-05-31"));
    addLine(data, o, QStringLiteral("文具"), 103, QStringLiteral("铅笔"), 4, 1, 4);
    o = addOrder(data, Own, QStringLiteral("本店"), 21, QStringLiteral("丙客户"), QStringLiteral("X-1"),
                 QStringLiteral("2002-06-15"));
    addLine(data, o, QStringLiteral("图书"), 201, QStringLiteral("西游记"), 2, 20, 40);
    o = addOrder(data, 11, jia, 8, QStringLiteral("别家"), QStringLiteral("J-9"), QStringLiteral("2002-06-10"));
    addLine(data, o, QStringLiteral("图书"), 101, QStringLiteral("红楼梦"), 100, 10, 1000);
}

inline void addUndated() {
    GetData data;
    qint64 o = addOrder(data, 12, QStringLiteral("乙供应商"), Own, QStringLiteral("本店"), QStringLiteral("J-5"), QVariant());
    addLine(data, o, QStringLiteral("图书"), 101, QStringLiteral("红楼梦"), 2, 10, 18);
    addLine(data, o, QStringLiteral("文具"), 103, QStringLiteral("铅笔"), -1, 1, -1);
    o = addOrder(data, Own, QStringLiteral("本店"), 21, QStringLiteral("丙客户"), QStringLiteral("X-2"), QVariant());
    addLine(data, o, QStringLiteral("图书"), 201, QStringLiteral("西游记"), 1, 20, 20);
}

} // namespace StatisticsOrders
