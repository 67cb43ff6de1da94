/*
 * Builds the product-detail dialog and fills it from the server during construction. The
 * constructor creates the two overlapping panes and adds the seven fixed caption rows. It then
 * runs three steps in order: the XIMU query fills the fixed rows' values, the introduction and the
 * raw attribute text; the SHXI query appends one row per attribute name of the industry; and that
 * text is spread over the appended rows. ShowProduct loads, shows and finally unloads the window.
 */
#include "orders/frmGetXIMUX.h"

#include "catalogue/PickerPictures.h"
#include "catalogue/ShxiValues.h"
#include "core/AppState.h"
#include "core/ShellUtilities.h"
#include "core/WindowRegistry.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RowFilter.h"
#include "editor/FieldBoxes.h"
#include "platform/KeyedListView.h"
#include "platform/Modal.h"
#include "platform/Twips.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

namespace {
// The server is read afresh on each call, so every query goes to the server that is active when it
// runs.
QString base() { return App::Addressing.ActiveServerUrl + App::Addressing.LinkPath; }
} // namespace

frmGetXIMUX::frmGetXIMUX(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmGetXIMUX"));
    setWindowTitle(QStringLiteral("商品详细信息"));
    // A fixed single border with a close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips::size(WidthTwips, HeightTwips));
    // Left through 退出 or the close box: unloaded.
    setAttribute(Qt::WA_DeleteOnClose);

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("属性"));
    TabStrip1->addTab(QStringLiteral("介绍"));
    TabStrip1->setGeometry(Twips::rect(120, 120, 5295, 360));
    pane_ = new QWidget(this);
    pane_->setObjectName(QStringLiteral("TabClient"));
    // The client area only gives a placement: the list and the introduction box both take its
    // geometry and lie on top of each other, and showTab decides which one is visible.
    pane_->setGeometry(Twips::rect(120, 480, 5295, 5340));
    // A click on a tab shows its pane, also on the tab already selected.
    connect(TabStrip1, &QTabBar::tabBarClicked, this, &frmGetXIMUX::showTab);

    ListView1 = new KeyedListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setColumns({QStringLiteral("名称"), QStringLiteral("内容")});
    // Because the last column does not stretch, the widths set below stay as given: 1600 twips for
    // names, and the list width less 1660 twips for contents.
    ListView1->header()->setStretchLastSection(false);
    ListView1->setGeometry(pane_->geometry());
    ListView1->setColumnWidth(0, Twips::pixels(1600));
    ListView1->setColumnWidth(1, ListView1->width() - Twips::pixels(1660));

    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(pane_->geometry());
    Text2->setReadOnly(true);

    // The raw attribute-value text, at the foot of the window.
    Text1 = new QLineEdit(QStringLiteral("Text1"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Twips::rect(120, 6000, 3900, 345));
    Text1->setReadOnly(true);

    commandT = new QPushButton(QStringLiteral("退出[&E]"), this);
    commandT->setObjectName(QStringLiteral("commandT"));
    commandT->setAutoDefault(false);
    commandT->setGeometry(Twips::rect(4245, 5985, 1170, 375));
    connect(commandT, &QPushButton::clicked, this, &QDialog::close);

    // The seven fixed rows, then the product, the attribute names and their values.
    const QStringList captions = {QStringLiteral("名称"), QStringLiteral("编号"), QStringLiteral("编码"),
                                  QStringLiteral("类别"), QStringLiteral("包箱"), QStringLiteral("价格"),
                                  QStringLiteral("折扣")};
    for (const QString& caption : captions)
        PickerPictures::setPicture(ListView1->addItem(QString(), {caption, QString()}), QStringLiteral("Shxi"));
    // The order matters. The seven caption rows must exist before LoadXimuDetail writes into rows
    // 0 to 6, and the attribute rows must come after them so that attribute k sits at row
    // FixedRows + k when FillShxiValues fills it.
    LoadXimuDetail();
    LoadShxiNames(App::Login.HayeId);
    FillShxiValues(Text1->text());
    ListView1->hide();
    Text2->hide();
}

void frmGetXIMUX::ShowProduct(QWidget* owner) {
    frmGetXIMUX* window = WindowRegistry::load<frmGetXIMUX>(owner);
    TrayWaiting();
    Modal::exec(window);
    // Left in any other way than its own (the runner ended it): unloaded all the same.
    if (WindowRegistry::find<frmGetXIMUX>()) WindowRegistry::unload<frmGetXIMUX>();
}

bool frmGetXIMUX::LoadXimuDetail() {
    const FieldsQuery query{QStringLiteral("XIMU"), QStringLiteral("ximu,ximu_bh,ximu_no,lebi,gesh,jigex,zhko,jish,shxi,"),
                            QStringLiteral("id=") + RowFilter::Number(App::Selection.SelXimuId), QString()};
    return query.run(this, base(), [this](GetHtml& html) {
        // The first seven fields fill the 内容 cells in list order: ximu under 名称, ximu_bh under 编号,
        // and so on to zhko under 折扣. jish and shxi are then read as the eighth and ninth fields.
        for (int row = 0; row < FixedRows; ++row) ListView1->itemAt(row)->setText(1, html.GetRowItem());
        FieldBoxes::setTextOf(Text2, html.GetRowItem());
        FieldBoxes::setTextOf(Text1, html.GetRowItem());
    });
}

bool frmGetXIMUX::LoadShxiNames(qint64 industry) {
    const FieldsQuery query{QStringLiteral("SHXI"), QStringLiteral("id,shxi,"),
                            QStringLiteral("HAYE_ID=") + RowFilter::Number(industry), QString()};
    return query.run(this, base(), [this](GetHtml& html) {
        // The row's key is the first field, id, with " ID" appended; the second field, the
        // attribute name trimmed of blanks, goes into the 名称 cell.
        const QString key = html.GetRowItem() + QStringLiteral(" ID");
        // A key already listed raises and ends the list.
        QTreeWidgetItem* row = ListView1->addItem(key, {CellValue::TrimBlanks(html.GetRowItem()), QString()});
        PickerPictures::setPicture(row, QStringLiteral("Shxi"));
    });
}

void frmGetXIMUX::FillShxiValues(const QString& text) {
    // Only the rows after the seven fixed ones count as attribute rows. For example, with 2
    // attribute rows, the text "红,大," puts 红 into row 7 and 大 into row 8.
    const int attributes = ListView1->count() - FixedRows;
    const QStringList values = ShxiValues::Read(text, std::max(attributes, 0));
    for (int k = 0; k < values.size(); ++k) ListView1->itemAt(FixedRows + k)->setText(1, values[k]);
}

void frmGetXIMUX::showTab(int tab) {
    // QTabBar reports -1 for a click on the bar that misses every tab; such a click leaves the
    // panes as they are.
    if (tab < 0) return;
    ListView1->setVisible(tab == 0);
    Text2->setVisible(tab == 1);
}
