/*
 * Builds the server conditions for the order lists and defines the three fixed list kinds. Each
 * kind is a function-local static built once on first call, with designated initializers that must
 * follow the struct's member order. The condition builders join the kind's clause strings with
 * numbers and text formatted by RowFilter. ownClause starts the condition, so every clause added
 * after it carries its own leading " and ".
 */
#include "orders/OrderListKind.h"

#include "core/net/CellValue.h"
#include "core/net/RowFilter.h"
#include "editor/EditorOpening.h"
#include "editor/EditorPictures.h"
#include "orders/FrmDIHU_XS.h"
#include "orders/FrmGOHU_JH.h"
#include "orders/FrmGOHU_XS.h"

// The base of every condition, for example "kehu_id=" plus the id for Purchase.
QString OrderListKind::ownCondition(qint64 ownId) const { return ownClause + RowFilter::Number(ownId); }

QString OrderListKind::dateText(const QDate& date) const {
    // No zero padding. Month 3, day 5 is written as year/3/5 when yearFirstDates is set, otherwise
    // 3/5/year.
    const QString y = QString::number(date.year()), m = QString::number(date.month()), d = QString::number(date.day());
    return yearFirstDates ? y + u'/' + m + u'/' + d : m + u'/' + d + u'/' + y;
}

QString OrderListKind::searchCondition(qint64 ownId, const std::optional<QDate>& from, const std::optional<QDate>& to,
                                       const QString& partnerTag, const QString& partnerName) const {
    QString condition = ownCondition(ownId);
    // fromClause and toClause end with the opening "#", and the closing "#" is added here after
    // the date text.
    if (from) condition += fromClause + dateText(*from) + u'#';
    if (to) condition += toClause + dateText(*to) + u'#';
    // A tag of "0" means no partner was picked. Any other tag is parsed with ValInt into the
    // partner id clause.
    if (partnerTag != QLatin1String("0")) condition += partnerIdClause + RowFilter::Number(CellValue::ValInt(partnerTag));
    if (!partnerName.isEmpty())
        condition += QStringLiteral(" and ") + partnerNameColumn + QStringLiteral(" like ") +
                     RowFilter::Text(u'%' + partnerName + u'%');
    return condition;
}

QString OrderListKind::partnerOrdersCondition(qint64 ownId, qint64 partnerId) const {
    // Own clause plus partner id only: no date or name clauses apply.
    return ownCondition(ownId) + partnerIdClause + RowFilter::Number(partnerId);
}

// Matches the enterprise against kehu_id and takes its partners from gosh_id and gosh. It is the
// only kind whose popup menu adds orders.
const OrderListKind& OrderListKind::Purchase() {
    static const OrderListKind kind{
        .caption = QStringLiteral("商品进货订单"),
        .orderTable = QStringLiteral("GOHU"),
        .orderFields = QStringLiteral("id,gohu_no,ghrq,gosh,gosh_id,sh,"),
        .orderSort = QStringLiteral("GHRQ DESC"),
        .ownClause = QStringLiteral("kehu_id="),
        .fromClause = QStringLiteral(" and ghrq>=#"),
        .toClause = QStringLiteral(" and ghrq<=#"),
        .yearFirstDates = false,
        .partnerIdClause = QStringLiteral(" and gosh_id="),
        .partnerNameColumn = QStringLiteral("gosh"),
        .partnerView = QStringLiteral("vGSKH"),
        .partnerFields = QStringLiteral("gosh_id,gosh,"),
        .partnerFilter = QStringLiteral("KEHU_ID="),
        .partnerLabel = QStringLiteral("供商"),
        .orderPicture = QStringLiteral("Gohu"),
        .partnerPicture = QStringLiteral("Qyxx"),
        .partnerListHeightTwips = 2850,
        .webShop = false,
        .releaseWritesOrder = false,
        .addsOrders = true,
        .toolbar = {{QStringLiteral("Exit"), QStringLiteral("退出")}},
        .openEditor = [](const WindowEnterprise& enterprise) { EditorOpening::loadFor<FrmGOHU_JH>(enterprise); },
    };
    return kind;
}

// Purchase with the two sides swapped: the enterprise is matched by gosh_id and its partners by
// kehu_id and kehu. A release on a row writes the selection again.
const OrderListKind& OrderListKind::Sales() {
    static const OrderListKind kind{
        .caption = QStringLiteral("商品销售订单"),
        .orderTable = QStringLiteral("GOHU"),
        .orderFields = QStringLiteral("id,gohu_no,ghrq,kehu,kehu_id,fh,"),
        .orderSort = QStringLiteral("GHRQ DESC"),
        .ownClause = QStringLiteral("gosh_id="),
        .fromClause = QStringLiteral(" and ghrq>=#"),
        .toClause = QStringLiteral(" and ghrq<=#"),
        .yearFirstDates = false,
        .partnerIdClause = QStringLiteral(" and kehu_id="),
        .partnerNameColumn = QStringLiteral("kehu"),
        .partnerView = QStringLiteral("vGSKH"),
        .partnerFields = QStringLiteral("kehu_id,kehu,"),
        .partnerFilter = QStringLiteral("GOSH_ID="),
        .partnerLabel = QStringLiteral("客户"),
        .orderPicture = QStringLiteral("Gohu"),
        .partnerPicture = QStringLiteral("Xixi"),
        .partnerListHeightTwips = 3135,
        .webShop = false,
        .releaseWritesOrder = true,
        .addsOrders = false,
        .toolbar = {{QStringLiteral("List"), QStringLiteral("订单列表")},
                    {QStringLiteral("Add"), QStringLiteral("订单明细")},
                    {QStringLiteral("Xixi"), QStringLiteral("消息"), true, EditorPictures::button(QStringLiteral("Refresh"))},
                    {QStringLiteral("Exit"), QStringLiteral("退出")}},
        .openEditor = [](const WindowEnterprise& enterprise) { EditorOpening::loadFor<FrmGOHU_XS>(enterprise); },
    };
    return kind;
}

// Web-shop orders in DIHU: the enterprise is matched by qyxx_id and partners by yhxx_id. Dates are
// compared as datevalue(dhrq) and written year first.
const OrderListKind& OrderListKind::WebShop() {
    static const OrderListKind kind{
        .caption = QStringLiteral("商品销售订单"),
        .orderTable = QStringLiteral("DIHU"),
        .orderFields = QStringLiteral("id,dihu_no,dhrq,yhxx,yhxx_id,fh,"),
        .orderSort = QStringLiteral("DHRQ DESC"),
        .ownClause = QStringLiteral("qyxx_id="),
        .fromClause = QStringLiteral(" and datevalue(dhrq)>=#"),
        .toClause = QStringLiteral(" and datevalue(dhrq)<=#"),
        .yearFirstDates = true,
        .partnerIdClause = QStringLiteral(" and yhxx_id="),
        .partnerNameColumn = QStringLiteral("yhxx"),
        .partnerView = QStringLiteral("vQYYH"),
        .partnerFields = QStringLiteral("yhxx_id,yhxx,"),
        .partnerFilter = QStringLiteral("QYXX_ID="),
        .partnerLabel = QStringLiteral("客户"),
        .orderPicture = QStringLiteral("Dihu"),
        .partnerPicture = QStringLiteral("Lebi"),
        .partnerListHeightTwips = 3135,
        .webShop = true,
        .releaseWritesOrder = true,
        .addsOrders = false,
        .toolbar = {{QStringLiteral("List"), QStringLiteral("订单列表"), false},
                    {QStringLiteral("Detail"), QStringLiteral("订单明细"), false, EditorPictures::button(QStringLiteral("Add"))},
                    {QStringLiteral("Exit"), QStringLiteral("退出")}},
        .openEditor = [](const WindowEnterprise& enterprise) { EditorOpening::loadFor<FrmDIHU_XS>(enterprise); },
    };
    return kind;
}
