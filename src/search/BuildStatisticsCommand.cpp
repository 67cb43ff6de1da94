#include "search/BuildStatisticsCommand.h"

#include <QStringList>

namespace {
using Kind = StatisticsChoices::Kind;

// The conditions of one level: SQL text beginning with " and ", and the values it binds.
struct Conditions {
    QString sql;
    QVariantList params;
    Conditions& operator+=(const Conditions& more) {
        sql += more.sql;
        params += more.params;
        return *this;
    }
};

// The columns in which the two sides differ.
struct SideColumns {
    QString own;         // compared with the own enterprise
    QString partnerId;   // the partner's id, selected under its own name
    QString partnerName; // the partner's name, selected under its own name
};

SideColumns sideColumns(StatisticsChoices::Side side) {
    if (side == StatisticsChoices::Side::Purchase)
        return {QStringLiteral("kehu_id"), QStringLiteral("GOSH_ID"), QStringLiteral("GOSH")};
    return {QStringLiteral("gosh_id"), QStringLiteral("KEHU_ID"), QStringLiteral("KEHU")};
}

// The order dates and the partner.
Conditions orderRange(const StatisticsChoices& choices, const SideColumns& side) {
    Conditions c;
    if (choices.DateFrom) {
        c.sql += QStringLiteral(" and GOHU.GHRQ>=?");
        c.params << choices.DateFrom->toString(Qt::ISODate);
    }
    if (choices.DateTo) {
        c.sql += QStringLiteral(" and GOHU.GHRQ<=?");
        c.params << choices.DateTo->toString(Qt::ISODate);
    }
    if (choices.PartnerId) {
        c.sql += QStringLiteral(" and GOHU.%1=?").arg(side.partnerId);
        c.params << *choices.PartnerId;
    }
    return c;
}

Conditions categoryFilter(const StatisticsChoices& choices) {
    if (!choices.CategoryName) return {};
    return {QStringLiteral(" and GOKU.LEBI=?"), {*choices.CategoryName}};
}

Conditions productFilter(const StatisticsChoices& choices) {
    if (!choices.ProductName) return {};
    return {QStringLiteral(" and GOKU.XIMU=?"), {*choices.ProductName}};
}

// One level's query: SELECT [DISTINCT] columns FROM GOHU [joined with GOKU] WHERE the own
// enterprise and the further conditions [ORDER BY order].
ShapeCommand level(const QString& name, bool distinct, const QStringList& columns, bool joined, const SideColumns& side,
                   const StatisticsChoices& choices, const Conditions& more, const QString& order = {}) {
    ShapeCommand command;
    command.name = name;
    command.sql = QStringLiteral("SELECT %1%2 FROM %3 WHERE %4GOHU.%5=?%6")
                      .arg(distinct ? QStringLiteral("DISTINCT ") : QString(), columns.join(QStringLiteral(", ")),
                           joined ? QStringLiteral("GOHU, GOKU") : QStringLiteral("GOHU"),
                           joined ? QStringLiteral("GOHU.id=GOKU.GOHU_ID and ") : QString(), side.own, more.sql);
    if (!order.isEmpty()) command.sql += QStringLiteral(" ORDER BY ") + order;
    command.params << choices.OwnId;
    command.params += more.params;
    return command;
}

// Pairs of the same column names above and below.
QList<QPair<QString, QString>> related(const QStringList& columns) {
    QList<QPair<QString, QString>> pairs;
    for (const QString& column : columns) pairs.append({column, column});
    return pairs;
}

// The figures of one order line: the plain ones carry every line, the return columns the
// lines of a negative quantity and 0 for any other.
QStringList lineFigures() {
    return {QStringLiteral("GOHU.GHRQ AS GHRQ"),
            QStringLiteral("GOKU.DAWE AS DAWE"),
            QStringLiteral("GOKU.SHLI AS SHLI"),
            QStringLiteral("GOKU.JIGE AS JIGE"),
            QStringLiteral("GOKU.JINE AS JINE"),
            QStringLiteral("GOKU.YNSH AS YNSH"),
            QStringLiteral("CASE WHEN GOKU.SHLI<0 THEN GOKU.SHLI ELSE 0 END AS thsl"),
            QStringLiteral("CASE WHEN GOKU.SHLI<0 THEN GOKU.JINE ELSE 0 END AS thje"),
            QStringLiteral("CASE WHEN GOKU.SHLI<0 THEN GOKU.YNSH ELSE 0 END AS thys")};
}

// The year, "年", the month without a leading zero and "月" of the order date. The parts of an
// order without a date are empty texts, not nulls (which would make the whole key null and
// relate the order's lines to no month): its lines form the month "年月" of their own, so the
// month statistics count every line the other kinds count.
const QString MonthId = QStringLiteral(
    "ifnull(CAST(strftime('%Y', GOHU.GHRQ) AS INTEGER), '') || '年' || "
    "ifnull(CAST(strftime('%m', GOHU.GHRQ) AS INTEGER), '') || '月' AS month_id");
} // namespace

ShapeCommand BuildStatisticsCommand(const StatisticsChoices& choices, StatisticsChoices::Kind kind) {
    const SideColumns side = sideColumns(choices.side);
    const QString partnerId = QStringLiteral("GOHU.%1 AS %1").arg(side.partnerId);
    const QString partnerName = QStringLiteral("GOHU.%1 AS %1").arg(side.partnerName);
    const QString lebi = QStringLiteral("GOKU.LEBI AS LEBI");
    const QString ximuId = QStringLiteral("GOKU.XIMU_ID AS XIMU_ID");
    const QString ximu = QStringLiteral("GOKU.XIMU AS XIMU");
    const QString byPartnerAndProduct = QStringLiteral("GOHU.%1, GOKU.XIMU_ID").arg(side.partnerId);
    const Conditions range = orderRange(choices, side);

    switch (kind) {
    case Kind::ByCategory: {
        ShapeCommand top = level(QStringLiteral("Cmd_goku_lebi"), true, {lebi}, true, side, choices,
                                 categoryFilter(choices), QStringLiteral("GOKU.LEBI"));
        ShapeCommand products = level(QStringLiteral("Cmd_goku_lebi_ximu"), true, {partnerId, lebi, ximuId, ximu}, true,
                                      side, choices, range, byPartnerAndProduct);
        products.relate = related({QStringLiteral("LEBI")});
        ShapeCommand lines = level(QStringLiteral("Cmd_goku_lebi_ximu_goku"), false,
                                   QStringList{partnerId, lebi, ximuId, ximu} + lineFigures(), true, side, choices, range);
        lines.relate = related({side.partnerId, QStringLiteral("LEBI"), QStringLiteral("XIMU_ID"), QStringLiteral("XIMU")});
        products.children.push_back(std::move(lines));
        top.children.push_back(std::move(products));
        return top;
    }
    case Kind::ByPartner: {
        ShapeCommand top = level(QStringLiteral("Cmdgoku_gosh"), true,
                                 {partnerId, QStringLiteral("GOHU.%1 AS DAWE").arg(side.partnerName)}, false, side, choices,
                                 range, QStringLiteral("GOHU.%1").arg(side.partnerId));
        ShapeCommand products = level(QStringLiteral("Cmdgoku_gosh_ximu"), true, {partnerId, partnerName, ximuId, ximu},
                                      true, side, choices, range, byPartnerAndProduct);
        products.relate = {{side.partnerId, side.partnerId}, {QStringLiteral("DAWE"), side.partnerName}};
        ShapeCommand lines = level(QStringLiteral("Cmdgoku_gosh_ximu_goku"), false,
                                   QStringList{partnerId, partnerName, ximuId, ximu} + lineFigures(), true, side, choices,
                                   range);
        lines.relate = related({side.partnerId, side.partnerName, QStringLiteral("XIMU_ID"), QStringLiteral("XIMU")});
        products.children.push_back(std::move(lines));
        top.children.push_back(std::move(products));
        return top;
    }
    case Kind::ByMonth: {
        ShapeCommand top = level(QStringLiteral("Cmdgoku_month"), true, {MonthId}, false, side, choices, range);
        ShapeCommand products =
            level(QStringLiteral("Cmdgoku_month_ximu"), true, {MonthId, ximuId, ximu}, true, side, choices, range);
        products.relate = related({QStringLiteral("month_id")});
        ShapeCommand lines = level(QStringLiteral("Cmdgoku_month_ximu_goku"), false,
                                   QStringList{MonthId, ximuId, ximu} + lineFigures(), true, side, choices, range);
        lines.relate = related({QStringLiteral("month_id"), QStringLiteral("XIMU_ID"), QStringLiteral("XIMU")});
        products.children.push_back(std::move(lines));
        top.children.push_back(std::move(products));
        return top;
    }
    case Kind::Detail: {
        Conditions topConditions = productFilter(choices);
        topConditions += range;
        Conditions lineConditions = range;
        lineConditions += productFilter(choices);
        ShapeCommand top = level(QStringLiteral("Cmd_Ximu_R"), true, {partnerId, ximuId, ximu}, true, side, choices,
                                 topConditions, byPartnerAndProduct);
        ShapeCommand lines = level(QStringLiteral("Cmd_ximu_goku"), false,
                                   {partnerId, ximuId, ximu, QStringLiteral("GOHU.GOHU_NO AS GOHU_NO"),
                                    QStringLiteral("GOHU.GHRQ AS GHRQ"),
                                    QStringLiteral("GOHU.%1 AS dawe").arg(side.partnerName),
                                    QStringLiteral("GOKU.SHLI AS SHLI"), QStringLiteral("GOKU.JIGE AS JIGE"),
                                    QStringLiteral("GOKU.JINE AS JINE"), QStringLiteral("GOKU.YNSH AS YNSH"),
                                    QStringLiteral("GOKU.BAXI AS BAXI"), QStringLiteral("GOKU.LING AS LING")},
                                   true, side, choices, lineConditions);
        lines.relate = related({side.partnerId, QStringLiteral("XIMU_ID"), QStringLiteral("XIMU")});
        top.children.push_back(std::move(lines));
        return top;
    }
    }
    return {};
}
