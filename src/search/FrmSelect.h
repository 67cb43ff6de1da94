#pragma once
#include "core/WindowEnterprise.h"
#include "search/DetailWindow.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <QWidget>

class EditorToolbar;
class KeyedListView;
class KeyedTreeView;
class PagedListPane;
class QAction;
class QFrame;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPushButton;
class QStatusBar;
class QTabBar;
class QToolButton;
class QTreeWidgetItem;
class SplitterLayout;

// "商品检索": the published products of every enterprise of the service, found by category (the
// tree on the tab "类别"), by product name, category and attribute text ("商品"), through an
// enterprise ("企业") or through a brand ("品牌"), in one result list read page by page. A right
// click on a result hands its enterprise, brand and product to the detail windows and the
// buyer-side order editor through the selection state (when the context menu opens), and offers
// the products of the same name, brand or enterprise. The window writes nothing. One message
// refuses a search text that cannot be sent (a character the service's code page GBK cannot
// hold): the box names the field, and nothing is sent. Otherwise only 添加新订单 can show a box
// (below): a failed request adds nothing, and a row that fails ends its request with the rows
// before it kept.
//
// The window reads from the server and folder of the login it was opened for (WindowEnterprise),
// also after the active server changed, and starts a new order (添加新订单) for that enterprise
// there: the order's supplier is an enterprise of that server. After a login as another
// enterprise, or while the purchase-order editor is open for another enterprise or server, it
// starts none and a box says why (as the order lists do).
class FrmSelect : public QWidget {
    Q_OBJECT
public:
    static constexpr int WidthTwips = 9570;
    static constexpr int HeightTwips = 6885;

    // The conditions the product lists are started with.
    static QString CategoryCondition(qint64 categoryId);   // "NOTH=TRUE AND LEBI_ID=5"
    static QString EnterpriseCondition(qint64 qiyeId);     // "NOTH=TRUE AND QIYE_ID=5"
    static QString BrandCondition(qint64 chyeId);          // "NOTH=TRUE AND CHYE_ID=5"
    static QString SameNameCondition(const QString& name); // "NOTH=TRUE AND XIMU='name'"
    // The search's parts, "column like '%text%'" for each box that is not empty, joined with
    // "and" (after the published test where `published` is set). Empty when every box is.
    static QString ContainsCondition(const QStringList& columns, const QList<QLineEdit*>& boxes, bool published);
    // Whether every box's text can be sent. The first character that cannot is told in a box
    // that names its field (UnsendableMessage); the search then sends nothing.
    static bool Sendable(const QList<QLineEdit*>& boxes);
    static QString UnsendableMessage(const QString& field, const QString& character);

    // The product details window "商品详细内容" opens (frmGetXIMUX unless replaced, which the
    // tests do to watch the hand-over).
    static void setProductDetails(DetailWindow window);
    static const DetailWindow& productDetails();

    explicit FrmSelect(QWidget* parent = nullptr);
    ~FrmSelect() override;

    EditorToolbar* Toolbar1;
    QStatusBar* StatusBar1;
    QTabBar* TabStrip1;
    QList<QFrame*> FraStep;
    KeyedTreeView* TreeView1;
    QList<QLineEdit*> TxtField1;
    QList<QLineEdit*> TxtField2;
    QList<QLineEdit*> TxtField3;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    KeyedListView* ListView1;
    KeyedListView* ListView2;
    KeyedListView* ListView3;
    QToolButton* Command5;
    SplitterLayout* Splitter;
    QMenu* mnuGetx;
    QAction* mnuXimux;    // 商品详细内容
    QAction* mnuCyxxx;    // 品牌详细内容
    QAction* mnuQyxxx;    // 企业详细内容
    QAction* mnuSameName; // 同名商品目录
    QAction* mnuSameChye; // 同品牌商品
    QAction* mnuSameQiye; // 同企业商品
    QAction* mnuAddGohu;  // 添加新订单

    // The categories under `parent` (tagged `tag`), asked from the server by the parent's id.
    bool LoadLebiNodes(QTreeWidgetItem* parent, qint64 parentId, const QString& tag);
    bool FindQiyeList(const QString& condition);
    bool FindChyeList(const QString& condition);
    // Starts the result list anew for a condition: its first page, then the number of pages.
    void StartProductList(const QString& condition);

    QString currentCondition() const;
    int currentPage() const;
    int pageCount() const;

    QSize sizeHint() const override;

private:
    QWidget* makeTabs();
    QFrame* makeSearchFrame(int index, QList<QLineEdit*>& boxes, const QStringList& labels, QPushButton*& find,
                            KeyedListView** list);
    void TabStrip1_Click(int tab);
    void TreeView1_MouseDown(QTreeWidgetItem* node);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void ListView1_MouseUp(QMouseEvent* event);
    void showDetails(const DetailWindow& window, bool& shown);
    void addOrder();

    WindowEnterprise enterprise_; // taken when the window opens
    PagedListPane* results_;
    // The result under the last press in the result list (none when it was over empty space).
    QPersistentModelIndex pressed_;
    // The right-clicked result the context menu acts on.
    struct Clicked {
        QString name;
        qint64 qiyeId = 0;
        qint64 chyeId = 0;
    } clicked_;
    bool productShown_ = false;
    bool producerShown_ = false;
    bool enterpriseShown_ = false;
};
