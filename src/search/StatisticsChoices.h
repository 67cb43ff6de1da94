#pragma once
#include <QDate>
#include <QString>

#include <optional>

// The choices of an order statistics wizard, as the statistics commands read them.
struct StatisticsChoices {
    // Purchase: the own enterprise is the orders' customer; sales: it is their supplier.
    enum class Side { Purchase, Sales };
    // The statistics asked for: by category, by partner, by month, or the detail list.
    enum class Kind { ByCategory, ByPartner, ByMonth, Detail };

    Side side = Side::Purchase;
    qint64 OwnId = 0;                 // the logged-in enterprise
    std::optional<QDate> DateFrom;    // first order date counted
    std::optional<QDate> DateTo;      // last order date counted
    std::optional<qint64> PartnerId;  // the supplier (purchase) or customer (sales)
    std::optional<QString> CategoryName;
    std::optional<QString> ProductName;
};
