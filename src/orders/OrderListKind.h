#pragma once
#include "editor/EditorToolbar.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class WindowEnterprise;

// What sets the three order lists apart: which orders they ask for and how, who the partner is,
// which editor opens an order, and the commands on their rows. The lists are one window
// (OrderQueryWindow) driven by one of these.
struct OrderListKind {
    QString caption;
    // The orders: table, field list (id, number, date, partner, partner id, flag), sort.
    QString orderTable;
    QString orderFields;
    QString orderSort;
    QString ownClause;         // followed by the enterprise's id
    QString fromClause;        // " and ghrq>=#", followed by a date and "#"
    QString toClause;
    bool yearFirstDates;       // dates as year/month/day, otherwise month/day/year
    QString partnerIdClause;   // followed by the partner's id
    QString partnerNameColumn; // matched with like
    // The partners: view, field list (id, name), filter (followed by the enterprise's id).
    QString partnerView;
    QString partnerFields;
    QString partnerFilter;
    QString partnerLabel;      // "供商" or "客户"
    // Pictures of the rows (the keys of the window's ImageList2).
    QString orderPicture;
    QString partnerPicture;
    int partnerListHeightTwips;
    // The web-shop list: orders handed over in SelDihuId, its commands on the toolbar ("List",
    // "Detail") instead of the popup menu, no double-click.
    bool webShop;
    // A release on an order row writes its selection again (a press always does).
    bool releaseWritesOrder;
    // The popup menu's "添加新订单".
    bool addsOrders;
    QList<EditorToolbar::Button> toolbar;
    // Loads the window's order editor for the list's enterprise (the editor reads the order
    // handed over when it loads, from the list's server and folder).
    std::function<void(const WindowEnterprise& enterprise)> openEditor;

    // The condition of a search among the orders of the enterprise `ownId`: the own clause, the
    // date clauses of the dates given, the partner id clause when the partner box's tag is not
    // "0", the name clause when the box is not empty.
    QString searchCondition(qint64 ownId, const std::optional<QDate>& from, const std::optional<QDate>& to,
                            const QString& partnerTag, const QString& partnerName) const;
    // The condition that lists every order of the enterprise `ownId` with one partner.
    QString partnerOrdersCondition(qint64 ownId, qint64 partnerId) const;

    static const OrderListKind& Purchase(); // FrmQueryGH_JH
    static const OrderListKind& Sales();    // FrmQueryGH_XS
    static const OrderListKind& WebShop();  // FrmQueryDH_XS

private:
    QString ownCondition(qint64 ownId) const;
    QString dateText(const QDate& date) const;
};
