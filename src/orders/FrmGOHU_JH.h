#pragma once
#include "core/net/SendCheck.h"
#include "orders/TradeOrderEditor.h"

class QAction;
class QMenu;

// "进货订货单": the customer's window on one order with a supplier. It opens the order in
// SelGohuId when it loads, or starts a new one to the supplier in SelQiyeId/SelQiyeName (0 in
// SelGohuId); loading it again while it is open changes nothing. The user edits the order
// number and date, ticks 客户确认 and 已收到货, and edits quantity, unit price and discount
// factor of a line in place; 保存 stores the order on the service and then its local copy.
// While either confirmation is ticked no line can be edited; while either goods flag is ticked
// the order number, the date and 目录 are disabled (from the next recomputation on).
// 目录 (the toolbar's, for the supplier of the order, or the popup's, for the enterprise in
// SelQiyeId) shows the product picker with the order's products ticked and merges what the user
// picked: a product already in the order gets the picked quantity, price and discount, another
// becomes a new line. The picker stays loaded with its rows until the window closes. The popup's
// 图书详细信息 shows a line's product, 目录导入 copies it into the own catalogue.
class FrmGOHU_JH : public TradeOrderEditor {
    Q_OBJECT
public:
    // For the enterprise logged in now, or for the one of the list that opens it.
    explicit FrmGOHU_JH(QWidget* parent = nullptr);
    explicit FrmGOHU_JH(const WindowEnterprise& enterprise, QWidget* parent = nullptr);
    ~FrmGOHU_JH() override;

    QMenu* mnuGohu;
    QAction* mnuXimux;
    QAction* mnuList;
    QAction* mnuImport;

    // ",", then each line's product id followed by ",".
    QString GetLineProductIds() const;
    // The rows picked in the product picker (when it was confirmed) whose quantity is not 0 go
    // into the lines.
    void MergePickedProducts();
    // The supplier's product into the import record (the product must still exist), and the
    // record as a product of the own enterprise.
    bool LoadCatalogProduct(qint64 productId);
    bool ImportCatalogProduct(qint64 productId);
    // The supplier's texts the import sends (the import record), each named as the user knows it;
    // the own enterprise's name, sent with them, is checked before the record is read.
    TextsToSend ImportTexts() const;

protected:
    void planHeader(SavePlan& plan, const QStringList& totals) override;
    void toolClicked(const QString& key) override;
    void applyLocks() override;

private:
    void lineMenu(QTreeWidgetItem* line, const QPoint& globalPos);
    void pickProducts();
    void importProduct();

    bool pickerShown_ = false; // the product picker was shown: it is unloaded with the window
    QStringList importRecord_; // the product last read for the import
};
