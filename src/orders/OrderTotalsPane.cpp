/*
 * Builds a fixed-height row of seven label and disabled box pairs, each box starting at "0", and
 * keeps the boxes in TxtCounts in label order. setTotals writes Totals::texts() into them by
 * index, so texts()[i] must belong to box i and hold at least seven entries. text() and texts()
 * read the boxes back.
 */
#include "orders/OrderTotalsPane.h"

#include "editor/FieldBoxes.h"
#include "platform/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

OrderTotalsPane::OrderTotalsPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture2"));
    setFixedHeight(Twips::pixels(375));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Twips::pixels(60), 0, Twips::pixels(60), 0);
    const QStringList labels = {QStringLiteral("条目"), QStringLiteral("数量"), QStringLiteral("金额"),
                                QStringLiteral("折扣"), QStringLiteral("应收"), QStringLiteral("合计"),
                                QStringLiteral("税额")};
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto* label = new QLabel(labels[i], this);
        auto* box = new QLineEdit(QStringLiteral("0"), this);
        // The number in the object name is the box's index in TxtCounts, so "TxtCounts(4)" is the
        // box labelled 应收.
        box->setObjectName(QStringLiteral("TxtCounts(%1)").arg(i));
        box->setEnabled(false);
        row->addWidget(label);
        // A stretch of 1 on every box shares the free width evenly among the boxes, while the
        // labels keep their natural width.
        row->addWidget(box, 1);
        TxtCounts.append(box);
    }
}

void OrderTotalsPane::setTotals(const OrderMath::Totals& totals) {
    const QStringList texts = totals.texts();
    for (qsizetype i = 0; i < TxtCounts.size(); ++i) FieldBoxes::setTextOf(TxtCounts[i], texts[i]);
}

// QList::value gives nullptr for an index outside 0 to 6, so such an index yields an empty string
// rather than a read past the list.
QString OrderTotalsPane::text(int box) const { return TxtCounts.value(box) ? TxtCounts[box]->text() : QString(); }

QStringList OrderTotalsPane::texts() const {
    QStringList out;
    for (const QLineEdit* box : TxtCounts) out << box->text();
    return out;
}
