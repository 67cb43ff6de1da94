#pragma once
#include <QDialog>

class KeyedListView;
class QLineEdit;
class QPushButton;
class QTabBar;
class QWidget;

// "商品详细信息": one product of the server table XIMU (SelXimuId, read while it loads), shown
// modally. The tab 属性 shows its fields and its attribute values, each under the name of an
// attribute of the enterprise's industry (HayeId); the tab 介绍 shows its introduction. Neither
// pane shows until a tab is clicked. "退出[&E]" or the close box unloads the window, so every
// opening loads it afresh. It hands nothing back.
class frmGetXIMUX : public QDialog {
    Q_OBJECT
public:
    static constexpr int WidthTwips = 5535;
    static constexpr int HeightTwips = 6915;
    static constexpr int FixedRows = 7;

    explicit frmGetXIMUX(QWidget* owner = nullptr);

    // Opens the product in SelXimuId: loads the window, announces the wait and shows it
    // modally; the window unloads itself when it is left.
    static void ShowProduct(QWidget* owner);

    bool LoadXimuDetail();
    bool LoadShxiNames(qint64 industry);
    // Spreads an attribute-value text over the attribute rows: the k-th comma-terminated piece
    // goes into the 内容 cell of the k-th attribute row.
    void FillShxiValues(const QString& text);

    KeyedListView* ListView1;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QTabBar* TabStrip1;
    QPushButton* commandT;

private:
    void showTab(int tab);

    QWidget* pane_; // the tab strip's client area
};
