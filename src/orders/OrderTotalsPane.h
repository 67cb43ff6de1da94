#pragma once
#include "orders/OrderMath.h"

#include <QList>
#include <QWidget>

class QLineEdit;

// The totals pane of an order window: seven disabled boxes TxtCounts(0) to (6), labelled 条目,
// 数量, 金额, 折扣, 应收, 合计, 税额, each showing "0" until the first recomputation.
class OrderTotalsPane : public QWidget {
    Q_OBJECT
public:
    explicit OrderTotalsPane(QWidget* parent = nullptr);

    void setTotals(const OrderMath::Totals& totals);
    QString text(int box) const;
    QStringList texts() const;

private:
    QList<QLineEdit*> TxtCounts;
};
