/*
 * Builds the customer window: a ticked customer list on the left and, on the right, tabs holding
 * nine detail rows and an editable grade box. The constructor lays out the widgets, fills the
 * fixed rows and grades, then lists the customers. A click or a tick goes through openCustomer,
 * which selects the row, empties and refills the detail through LoadCustomerDetail, and records
 * the shown customer only when its data arrived. 保存 calls save, and planSave builds a plan only
 * while the shown customer is still the current item, so the grade and tick go to the customer
 * whose data is on screen.
 */
#include "content/FrmYHXX_WEB.h"

#include "catalogue/PickerPictures.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RowFilter.h"
#include "core/net/UrlEncode.h"
#include "editor/DetailTabs.h"
#include "editor/FieldBoxes.h"
#include "editor/ListColumns.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

// Captions of the nine detail rows, in the order the detail reply fills them: row i takes the i-th
// field of DetailFields, and the tenth field (xydj) goes to the grade box.
const QStringList FrmYHXX_WEB::DetailRows = {
    QStringLiteral("呢称"), QStringLiteral("名称"), QStringLiteral("地址"), QStringLiteral("邮编"), QStringLiteral("电话"),
    QStringLiteral("手机"), QStringLiteral("呼机"), QStringLiteral("主页"), QStringLiteral("信箱")};
// The grades offered in Combo1; because the box is editable, any other typed text is saved as
// well.
const QStringList FrmYHXX_WEB::Grades = {QStringLiteral("★"), QStringLiteral("★★"), QStringLiteral("★★★"),
                                         QStringLiteral("★★★★"), QStringLiteral("★★★★★")};

namespace {
// The one table of every request here: the list, the detail and the save.
const QString Table = QStringLiteral("yhxx");
// The detail's field list goes as it stands, not through UrlEncode.
const QString DetailFields = QStringLiteral("user_name,ximi,dizh,yobi,dihu,shji,huji,zhye,email,xydj,");
} // namespace

FrmYHXX_WEB::FrmYHXX_WEB(QWidget* parent) : EditorFrame(parent) {
    setObjectName(QStringLiteral("FrmYHXX_WEB"));
    setWindowTitle(QStringLiteral("个人用户"));
    setFixedSize(Twips::size(9600, 6915));

    // 保存 is the window's own: with no customer selected it sends nothing and shows nothing.
    setToolbar({{QStringLiteral("Save"), QStringLiteral("保存")}, {QStringLiteral("Exit"), QStringLiteral("退出")}},
               QString(), QStringLiteral("Exit"));

    ListView1 = new KeyedListView;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setCheckBoxes(true);
    ListView1->setFixedWidth(Twips::pixels(4170));
    connect(ListView1, &KeyedListView::itemClick, this, [this](QTreeWidgetItem* item) {
        // The status is cleared only when openCustomer went through, not when it refused to leave
        // the shown customer or the window was destroyed.
        if (item && openCustomer(item)) setStatus({});
    });
    // A tick selects its customer and loads it; the tick itself is sent by the next 保存.
    connect(ListView1, &KeyedListView::itemCheck, this, [this](QTreeWidgetItem* item) {
        if (item) openCustomer(item);
    });

    TabStrip1 = new DetailTabs;
    ListView2 = new KeyedListView;
    ListView2->setObjectName(QStringLiteral("ListView2"));
    TabStrip1->addPage(QStringLiteral("基本信息"), ListView2);
    QFrame* settings = TabStrip1->addPage(QStringLiteral("设定"));
    Label1 = new QLabel(QStringLiteral("信誉等级"), settings);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Positions are given in twips and turned into pixels, like every other geometry of this
    // window.
    Label1->setGeometry(Twips::rect(240, 405, 1000, 300));
    Combo1 = new QComboBox(settings);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setGeometry(Twips::rect(1320, 360, 2400, 360));

    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(ListView1);
    row->addWidget(TabStrip1, 1);
    setBody(body);

    // Runs after Combo1 and ListView2 exist, since it fills both, and sets ListView1's column
    // before LoadCustomers adds rows.
    SetupCustomerLists();
    LoadCustomers();
    TabStrip1->setCurrentIndex(0);
}

void FrmYHXX_WEB::SetupCustomerLists() {
    ListView1->setColumns({QStringLiteral("名称")});
    ListColumns::fit(ListView1, {});
    ListView2->setColumns({QStringLiteral("名称"), QStringLiteral("内容")});
    ListView2->setColumnWidth(0, Twips::pixels(1200));
    ListView2->setColumnWidth(1, Twips::pixels(3000));
    // Each row starts with an empty second cell, which LoadCustomerDetail fills in column 1.
    for (const QString& caption : DetailRows)
        PickerPictures::setPicture(ListView2->addItem(QString(), {caption, QString()}), QStringLiteral("Shxi"));
    Combo1->addItems(Grades);
    // No grade is shown until a customer's data arrives.
    Combo1->setEditText(QString());
}

bool FrmYHXX_WEB::LoadCustomers() {
    // Each row's values are read in the field order id, user_name, noth; with no filter and no
    // order, every row of the table is asked for.
    const FieldsQuery query{Table, QStringLiteral("id,user_name,noth,"), QString(), QString()};
    // A key already listed ends the loading there.
    return query.run(this, enterprise().sitePages(), [this](GetHtml& html) {
        const QString id = html.GetRowItem();
        const QString name = html.GetRowItem();
        // Only the exact text "True" ticks a customer; any other value leaves it unticked.
        const bool ticked = html.GetRowItem() == QLatin1String("True");
        // The key is the id followed by " ID", so id 17 becomes "17 ID".
        QTreeWidgetItem* item = ListView1->addItem(id + QStringLiteral(" ID"), {name});
        PickerPictures::setPicture(item, PickerPictures::keys().constFirst());
        ListView1->setChecked(item, ticked);
    });
}

bool FrmYHXX_WEB::LoadCustomerDetail(qint64 id, bool* arrived) {
    // Nothing of the customer shown before stays on screen.
    for (int i = 0; i < ListView2->count(); ++i) ListView2->itemAt(i)->setText(1, QString());
    Combo1->setEditText(QString());
    // Only the filter goes through UrlEncode; STRDATA carries the field list unencoded, and the
    // table goes in as a request parameter.
    const QString address = RequestAddress(enterprise().sitePages(), QStringLiteral("select_fields.asp"), {{QStringLiteral("STABLE"), Table}}) +
                            QStringLiteral("&STRDATA=") + DetailFields + QStringLiteral("&STOTHER=") +
                            UrlEncode(QStringLiteral("id=") + RowFilter::Number(id));
    bool found = false;
    const QPointer<FrmYHXX_WEB> self(this);
    const bool ok = ServerRequest(this, address, [this, &found](GetHtml& html) {
        // found turns true only after a whole row was read, nine row values and then the grade, so
        // a row whose reading stops partway leaves it false.
        found = false;
        for (int i = 0; i < ListView2->count(); ++i) ListView2->itemAt(i)->setText(1, html.GetRowItem());
        FieldBoxes::setTextOf(Combo1, html.GetRowItem());
        found = true;
    });
    if (arrived) *arrived = ok && found;
    // self is null when the window was destroyed while the request ran; false is then returned
    // even if the reply came.
    return self && ok;
}

bool FrmYHXX_WEB::openCustomer(QTreeWidgetItem* item) {
    // No move while a save waits; the shown customer stays selected.
    if (!mayLeaveRecord()) return false;
    const QPointer<FrmYHXX_WEB> self(this);
    if (ListView1->currentItem() != item) ListView1->setCurrentItem(item);
    bool arrived = false;
    LoadCustomerDetail(KeyedItems::keyId(item), &arrived);
    if (!self) return false;
    // With no data arrived, the shown record is cleared, and planSave then returns nothing, so no
    // grade is written to a customer whose fields are not on screen.
    setShownRecord(arrived ? item : nullptr);
    return true;
}

void FrmYHXX_WEB::toolClicked(const QString& key) {
    // With no customer selected (an empty list) nothing is sent and the status stays.
    if (key == QLatin1String("Save") && ListView1->currentItem()) save(SaveCause::Button);
}

std::optional<SavePlan> FrmYHXX_WEB::planSave(SaveCause) {
    QTreeWidgetItem* item = shownRecord();
    // A customer selected after the shown one, whose data has not yet replaced it, also yields no
    // plan.
    if (!item || item != ListView1->currentItem()) return std::nullopt;
    SavePlan plan(enterprise(), ListView1, item);
    plan.onSiteHost()
        .update(Table, QString(),
                {{QStringLiteral("XYDJ"), CellValue::TrimBlanks(Combo1->currentText())},
                 {QStringLiteral("NOTH"), ListView1->isChecked(item) ? QStringLiteral("True") : QStringLiteral("False")}})
        .replyRowOptional()
        .replyIdTo(SavePlan::IdTarget::Nothing);
    return plan;
}
