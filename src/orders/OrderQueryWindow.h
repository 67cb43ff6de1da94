#pragma once
#include "core/WindowEnterprise.h"
#include "orders/OrderListKind.h"

#include <QHash>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QWidget>

class CheckedDatePicker;
class EditorToolbar;
class KeyedListView;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeWidgetItem;
class SplitterLayout;

// An order list: finds the enterprise's orders on the service by a date range and a partner and
// hands the chosen one to its editor. On the left the tab "订单" with 搜索, the two date pickers
// (a cleared box: no date), the partner box with its button that lists the partners, and the
// partner list; on the right the orders, newest first, each with the flag of its kind in a check
// box (ticked only by "True"; a tick by hand changes nothing). Neither list fills when the
// window opens.
// A press of any button on a row remembers it (a press on empty space forgets it) and writes the
// selection: an order row its id, partner name and partner id, a partner row its name and id.
// Releases, double-clicks and the popup menu act only on the remembered row. A left release on a
// partner row takes the partner into the box (its tag the row's key; typing in the box sets the
// tag back to "0"). A right release shows the popup menu (not in the web-shop list, whose
// toolbar's "List" and "Detail" follow the releases instead).
// A list works for the enterprise logged in when it opened, on the server and folder of that
// login: it lists from there, and the editor it opens takes its enterprise and addressing, so an
// order opened after a change of the active server is the one the list shows, read and saved
// where the list read it. An open purchase-order editor of another enterprise or server is not
// brought forward for a new order: a box asks the user to close it first. After a login as
// another enterprise, or a refused login that left nobody logged in, it asks nothing of the
// service and opens no order for editing (a new one neither), and says why, as the editors do.
class OrderQueryWindow : public QWidget {
    Q_OBJECT
public:
    const OrderListKind& kind;

    EditorToolbar* Toolbar1;
    QStatusBar* StatusBar1;
    QTabWidget* TabStrip1;
    QWidget* FraStep0;
    QPushButton* Command1;
    QLabel* Label1;
    CheckedDatePicker* DTPickerFrom;
    QLabel* Label7;
    CheckedDatePicker* DTPickerTo;
    QLabel* Label12;
    QLineEdit* TxtFields;
    QPushButton* Command2;
    KeyedListView* ListView2;
    KeyedListView* ListView1;
    SplitterLayout* Splitter;
    QMenu* mnuGetx;
    QAction* mnuGOHU_JH = nullptr; // "添加新订单", purchase list only
    QAction* mnuListGOHU;
    QAction* mnuDetailGOHU;
    QAction* mnuPeer;
    QHash<QString, QIcon> ImageList2;

    bool LoadOrderList(const QString& condition);
    bool LoadPartnerList();

    // The commands.
    void Search();
    void ListPartners();
    void ListPartnerOrders();
    void OpenOrder();
    void AddOrder();
    void SendMessage();

    QSize sizeHint() const override;

protected:
    OrderQueryWindow(const OrderListKind& kind, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupListColumns();
    void pressed(KeyedListView* view, QMouseEvent* event);
    void released(KeyedListView* view, QMouseEvent* event);
    void doubleClicked(KeyedListView* view);
    QTreeWidgetItem* remembered(const KeyedListView* view) const;
    void writeOrderSelection(const QTreeWidgetItem* row) const;
    void toolClicked(const QString& key);

    QPersistentModelIndex remembered_; // the row the last press hit, in either list
    WindowEnterprise enterprise_;      // the enterprise the list was opened for
};
