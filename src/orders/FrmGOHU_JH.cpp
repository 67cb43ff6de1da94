#include "orders/FrmGOHU_JH.h"

#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RowFilter.h"
#include "core/net/SendCheck.h"
#include "core/net/UpdateRequest.h"
#include "editor/FieldBoxes.h"
#include "editor/PickInto.h"
#include "orders/OrderHeaderPane.h"
#include "orders/OrderMath.h"
#include "orders/frmGetXIMU.h"
#include "orders/frmGetXIMUX.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>

#include <iterator>

FrmGOHU_JH::FrmGOHU_JH(QWidget* parent) : FrmGOHU_JH(WindowEnterprise(), parent) {}

FrmGOHU_JH::FrmGOHU_JH(const WindowEnterprise& forEnterprise, QWidget* parent)
    : TradeOrderEditor(parent, forEnterprise, Side::Customer) {
    setObjectName(QStringLiteral("FrmGOHU_JH"));
    setWindowTitle(QStringLiteral("进货订货单"));
    setToolbar({{QStringLiteral("Print"), QStringLiteral("打印")},
                {QStringLiteral("Ximu"), QStringLiteral("目录")},
                {QStringLiteral("Save"), QStringLiteral("保存")},
                {QStringLiteral("Refresh"), QStringLiteral("刷新")},
                {QStringLiteral("Call"), QStringLiteral("通知")},
                {QStringLiteral("Exit"), QStringLiteral("退出")}},
               QStringLiteral("Save"), QStringLiteral("Exit"));

    // The customer's own controls.
    header->txtFields->box(1)->setEnabled(true);
    header->DTPicker1->setEnabled(true);
    header->CheckJHHS->setEnabled(true);
    header->CheckSH->setEnabled(true);

    using M = OrderMath;
    addCellEditor(M::Quantity, QStringLiteral("TxtInputSL"),
                  OrderMath::NumberCheck(QStringLiteral("必须是数值,请重新输入")), &M::NewQuantity);
    addCellEditor(M::Price, QStringLiteral("TxtInputJG"),
                  OrderMath::NumberCheck(QStringLiteral("必须是数值,请重新输入")), &M::NewPrice);
    addCellEditor(M::Discount, QStringLiteral("TxtInputZK"),
                  OrderMath::NumberAtMostCheck(1, QStringLiteral("必须是数值，并且不大于1，请重新输入")),
                  &M::NewDiscount);
    connect(cellEditors, &InPlaceCellEditor::rightReleased, this, &FrmGOHU_JH::lineMenu);

    mnuGohu = new QMenu(this);
    mnuGohu->setObjectName(QStringLiteral("mnuGohu"));
    mnuXimux = mnuGohu->addAction(QStringLiteral("图书详细信息"));
    mnuXimux->setObjectName(QStringLiteral("mnuXimux"));
    mnuGohu->addSeparator();
    mnuList = mnuGohu->addAction(QStringLiteral("目录"));
    mnuList->setObjectName(QStringLiteral("mnuList"));
    mnuGohu->addSeparator();
    mnuImport = mnuGohu->addAction(QStringLiteral("目录导入"));
    mnuImport->setObjectName(QStringLiteral("mnuImport"));
    mnuGohu->addSeparator();
    connect(mnuXimux, &QAction::triggered, this, [] { frmGetXIMUX::ShowProduct(pickerOwner()); });
    connect(mnuList, &QAction::triggered, this, &FrmGOHU_JH::pickProducts);
    connect(mnuImport, &QAction::triggered, this, &FrmGOHU_JH::importProduct);

    // Opening: the order in SelGohuId, or a new one to the supplier in SelQiyeId.
    const SelectionState& sel = App::Selection;
    if (sel.SelGohuId != 0) {
        loadOrder(sel.SelGohuId);
    } else {
        header->setOrderId(0);
        header->txtFields->setText(1, OrderMath::NewOrderNumber(QDate::currentDate()));
        header->txtFields->setText(2, sel.SelQiyeName);
        header->txtFields->setTag(2, QString::number(sel.SelQiyeId));
        header->txtFields->setText(3, enterprise().qiyeName());
        header->txtFields->setTag(3, QString::number(enterprise().qiyeId()));
        header->DTPicker1->setDate(QDate::currentDate());
        header->DTPicker2->setDate(QDate::currentDate());
    }
    RecalcTotals();
    setModified(false);
}

FrmGOHU_JH::~FrmGOHU_JH() {
    if (pickerShown_) WindowRegistry::unload<frmGetXIMU>();
}

QString FrmGOHU_JH::GetLineProductIds() const {
    QString ids = QStringLiteral(",");
    for (const QStringList& line : ListView1->lines()) ids += line[OrderMath::ProductId] + QLatin1Char(',');
    return ids;
}

void FrmGOHU_JH::applyLocks() {
    // No more products once the goods are on their way or received.
    const bool open = !header->CheckSH->isChecked() && !header->CheckFH->isChecked();
    header->txtFields->box(1)->setEnabled(open);
    header->DTPicker1->setEnabled(open);
    toolbar()->setEnabled(QStringLiteral("Ximu"), open);
    mnuList->setEnabled(open);
}

void FrmGOHU_JH::lineMenu(QTreeWidgetItem* line, const QPoint& globalPos) {
    App::Selection.SelXimuId = OrderMath::RoundEven(OrderMath::Val(line->text(OrderMath::ProductId)));
    mnuGohu->popup(globalPos);
}

void FrmGOHU_JH::toolClicked(const QString& key) {
    if (key == QLatin1String("Ximu")) {
        // The supplier's products.
        App::Selection.SelQiyeId = CellValue::ValInt(header->txtFields->tag(2));
        pickProducts();
    } else {
        TradeOrderEditor::toolClicked(key);
    }
}

void FrmGOHU_JH::pickProducts() {
    const QPointer<FrmGOHU_JH> self(this);
    // A picker still loaded from an earlier use keeps its rows and does not ask again. It lists
    // the products on the window's server: the order keeps their ids and is saved there.
    frmGetXIMU* picker = WindowRegistry::load<frmGetXIMU>(pickerOwner(), enterprise().dataPages());
    picker->setTag(GetLineProductIds());
    TrayWaiting();
    Modal::exec(picker);
    if (!self) return;
    pickerShown_ = true;
    MergePickedProducts();
    // Also after 取消.
    markModified();
    RecalcTotals();
}

void FrmGOHU_JH::MergePickedProducts() {
    const frmGetXIMU* picker = WindowRegistry::find<frmGetXIMU>();
    if (!picker || !picker->confirmed()) return;
    using M = OrderMath;
    using P = XimuPickRow;
    for (const XimuPickRow& row : picker->rows()) {
        if (M::Val(row.texts[P::Quantity]) == 0) continue;
        // The first line of the product, or a new line (no key: not stored yet). Only a real
        // product id matches: a line whose product id is empty or no number reads 0 as well,
        // and is not the line of a picked row keyed "0 ID" or without a number.
        const qint64 product = CellValue::ValInt(row.key);
        QTreeWidgetItem* line = nullptr;
        for (int i = 0; i < ListView1->count() && !line && product > 0; ++i)
            if (M::Val(ListView1->itemAt(i)->text(M::ProductId)) == double(product)) line = ListView1->itemAt(i);
        if (!line) line = ListView1->addLine(QString(), QStringList(M::CellCount));
        QStringList texts = ListView1->texts(line);
        texts[M::Name] = row.texts[P::Name];
        texts[M::Code] = row.texts[P::Code];
        texts[M::Quantity] = row.texts[P::Quantity];
        texts[M::Price] = row.texts[P::Price];
        texts[M::Discount] = row.texts[P::Discount];
        texts[M::ProductId] = QString::number(product);
        texts[M::DiscountNote] = row.texts[P::DiscountNote];
        texts[M::PiecesPerBox] = row.texts[P::PiecesPerBox];
        texts[M::ProductNo] = row.texts[P::ProductNo];
        texts[M::Category] = row.texts[P::Category];
        M::FromPicker(texts);
        ListView1->setTexts(line, texts);
    }
}

void FrmGOHU_JH::importProduct() {
    QTreeWidgetItem* line = cellEditors->editedLine();
    if (!line) return;
    // The import writes into the catalogue of the enterprise the window was opened for, or nowhere.
    if (!loginHolds()) return;
    const qint64 product = OrderMath::RoundEven(OrderMath::Val(line->text(OrderMath::ProductId)));
    const QPointer<FrmGOHU_JH> self(this);
    // The own enterprise's name goes with the product: one that GBK cannot carry is refused
    // before anything is asked.
    if (!SendCheck::Sendable({SendCheck::EnterpriseName(enterprise().qiyeName())}, SendCheck::Action::Import)) return;
    bool imported = LoadCatalogProduct(product);
    if (!self) return;
    // A product that could not be read is not sent. One with a text GBK cannot carry is refused
    // in a box that says which and that it comes from the supplier's catalogue: nothing is
    // stored, and no "导入失败" follows.
    if (imported && !SendCheck::Sendable(ImportTexts(), SendCheck::Action::Import)) return;
    if (imported) imported = ImportCatalogProduct(product);
    if (!self) return;
    Dialogs::MsgBox(imported ? QStringLiteral("导入成功") : QStringLiteral("导入失败"), Dialogs::OkOnly);
}

bool FrmGOHU_JH::LoadCatalogProduct(qint64 productId) {
    const FieldsQuery query{QStringLiteral("XIMU"),
                            QStringLiteral("ximu_no,ximu,ximu_bh,jigex,zhko,gesh,lebi_id,lebi,chye_id,chye,jish,shxi,noth,"),
                            QStringLiteral("id=") + RowFilter::Number(productId), QString()};
    int rows = 0;
    const bool read = query.run(this, enterprise().dataPages(), [&](GetHtml& html) {
        QStringList record;
        for (int i = 0; i < 13; ++i) record << html.GetRowItem();
        importRecord_ = record;
        ++rows;
    }, TableRule::Required);
    // A table without rows: the product is gone, there is nothing to import.
    return read && rows > 0;
}

TextsToSend FrmGOHU_JH::ImportTexts() const {
    // As the product editor labels its boxes; the fields it has no box for as the product's
    // details window names them.
    static const char* const labels[] = {"编号", "名称", "编码", "价格", "市场价", "包箱", "类别",
                                         "类别", "生产商", "生产商", "介绍", "其它属性", "显示"};
    TextsToSend texts;
    for (qsizetype i = 0; i < qsizetype(std::size(labels)); ++i)
        texts.append({QString::fromUtf8(labels[i]), importRecord_.value(i), SendCheck::Origin::SupplierCatalogue});
    return texts;
}

bool FrmGOHU_JH::ImportCatalogProduct(qint64 productId) {
    const QStringList names = {QStringLiteral("XIMU_NO"), QStringLiteral("XIMU"),    QStringLiteral("XIMU_BH"),
                               QStringLiteral("JIGEX"),   QStringLiteral("ZHKO"),    QStringLiteral("GESH"),
                               QStringLiteral("LEBI_ID"), QStringLiteral("LEBI"),    QStringLiteral("CHYE_ID"),
                               QStringLiteral("CHYE"),    QStringLiteral("JISH"),    QStringLiteral("SHXI"),
                               QStringLiteral("NOTH")};
    RequestParams fields{{QStringLiteral("QIYE_ID"), enterprise().qiyeId()},
                         {QStringLiteral("QIYE"), enterprise().qiyeName()}};
    for (int i = 0; i < names.size(); ++i) fields.append({names[i], importRecord_.value(i)});
    const UpdateRequest update{QStringLiteral("ximu"), 18,
                               UpdateRequest::RowCondition(productId, QStringLiteral("qiye_id=") +
                                                                          RowFilter::Number(enterprise().qiyeId())),
                               fields};
    qint64 stored = 0;
    // Every reply row must name the stored product; a table without rows stored nothing.
    return update.runStored(this, enterprise().dataPages(), stored, false);
}

void FrmGOHU_JH::planHeader(SavePlan& plan, const QStringList& totals) {
    using M = OrderMath;
    const FieldBoxes* boxes = header->txtFields;
    const auto total = [&totals](int box) { return M::DoubleText(M::Val(totals[box])); };
    plan.update(OrderRecord, QString(),
                {{QStringLiteral("GOSH_ID"), boxes->tag(2), boxes->label(2)},
                 boxes->field(QStringLiteral("GOSH"), 2),
                 {QStringLiteral("KEHU_ID"), enterprise().qiyeId()},
                 SavePlan::enterpriseName(QStringLiteral("KEHU"), enterprise().qiyeName()),
                 {QStringLiteral("GOHU_NO"), CellValue::TrimBlanks(boxes->text(1)), boxes->label(1)},
                 {QStringLiteral("GHRQ"), M::DateText(header->orderDate())},
                 {QStringLiteral("JHHS"), M::FlagText(header->CheckJHHS->isChecked())},
                 {QStringLiteral("SH"), M::FlagText(header->CheckSH->isChecked())},
                 {QStringLiteral("SHLI"), total(1)},
                 {QStringLiteral("JINE"), total(2)},
                 {QStringLiteral("ZHKO"), total(3)},
                 {QStringLiteral("YNSH"), total(4)},
                 {QStringLiteral("HEJI"), total(5)},
                 {QStringLiteral("SHER"), total(6)}})
        .namedPlainly();
}
