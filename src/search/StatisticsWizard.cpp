/*
 * Builds the wizard's widgets in twips from the Side values, loads the category tree and partner
 * list, then drives six stacked step frames. SetStep shows one frame at a time and updates
 * FinishAllowed and the buttons. Clicks in the trees store ChosenCategory and ChosenProduct, and
 * each category click reloads the product tree. Choices() gathers these with the dates and
 * partner, and RunStatistics runs one command and preview per checked option. A DbError from a
 * load or a report shows messages and closes the window through closeSoon, after which listLoad
 * runs nothing more.
 */
#include "search/StatisticsWizard.h"

#include "core/AppState.h"
#include "core/WindowParts.h"
#include "core/net/CellValue.h"
#include "editor/DateBox.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/KeyedItems.h"
#include "platform/KeyedTreeView.h"
#include "platform/Pictures.h"
#include "platform/ShowReport.h"
#include "platform/Twips.h"
#include "search/BuildStatisticsCommand.h"
#include "search/rptGOKU_DAWE.h"
#include "search/rptGOKU_LEBI.h"
#include "search/rptGOKU_MONTH.h"
#include "search/rptXIMU_GOKU.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
using Kind = StatisticsChoices::Kind;
// The step picture starts at 60 and is 2160 wide, so the frames begin 60 twips past its right
// edge: 60 + 2160 + 60 = 2280.
constexpr int FrameLeft = 2280;
constexpr int FrameTop = 60;
constexpr int FrameHeight = 4200;
constexpr int ButtonWidth = 1092;
constexpr int ButtonHeight = 312;
// Marks product nodes. TreeView2_NodeClick takes a product only from nodes that carry this tag.
const QString TreeTag = QStringLiteral("ximu");

// Each report layout is one report window, whichever wizard shows it.
QPointer<QPrintPreviewDialog> byCategory, byPartner, byMonth, detail;

// For example, number 3 with text "x" gives "3: x".
QString errorText(const DbError& e) { return QString::number(e.number()) + QStringLiteral(": ") + e.text(); }

QRadioButton* option(int index, const QString& caption, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    // Gives the button an object name such as "Option1(2)".
    button->setObjectName(QStringLiteral("Option1(%1)").arg(index));
    return button;
}
} // namespace

StatisticsWizard::StatisticsWizard(const Side& side, QWidget* parent) : QWidget(parent), side_(side) {
    setWindowTitle(side.caption);
    WindowParts::keepFixedSingleBorder(this);
    setFixedSize(Twips::size(side.widthTwips, side.heightTwips));

    imgStep4 = new QLabel(this);
    imgStep4->setObjectName(QStringLiteral("imgStep(4)"));
    imgStep4->setFrameShape(QFrame::StyledPanel);
    imgStep4->setAlignment(Qt::AlignCenter);
    imgStep4->setPixmap(Pictures::themed("x-office-spreadsheet", QStyle::SP_FileDialogDetailedView).pixmap(64, 64));
    imgStep4->setGeometry(Twips::rect(60, FrameTop, 2160, 4080));

    const QIcon nodePicture = Pictures::themed("text-x-generic", QStyle::SP_FileIcon);
    static const char* const captions[] = {"商品类别", "商品名称", "日期范围", "订单范围", "商品汇总", "商品明细"};
    // All six frames share one rectangle. SetStep makes sure only one of them is visible.
    for (int step = 0; step < 6; ++step) {
        FraStep[step] = new QGroupBox(QString::fromUtf8(captions[step]), this);
        FraStep[step]->setObjectName(QStringLiteral("FraStep(%1)").arg(step));
        FraStep[step]->setGeometry(Twips::rect(FrameLeft, FrameTop, side.frameWidthTwips, FrameHeight));
    }

    // The node picture is stored as a property of the view, so the Load functions can read it back
    // for each node they add. Each tree fills its frame through a layout.
    auto tree = [&](const QString& name, QGroupBox* frame) {
        auto* view = new KeyedTreeView(frame);
        view->setObjectName(name);
        view->setHeaderHidden(true);
        view->setRootIsDecorated(false);
        view->setIconSize(QSize(16, 16));
        view->setProperty("nodePicture", nodePicture);
        auto* layout = new QVBoxLayout(frame);
        layout->addWidget(view);
        return view;
    };
    TreeView1 = tree(QStringLiteral("TreeView1"), FraStep[0]);
    TreeView2 = tree(QStringLiteral("TreeView2"), FraStep[1]);

    {
        auto* layout = new QGridLayout(FraStep[2]);
        auto* from = WindowParts::label(FraStep[2], QStringLiteral("Label1"), QStringLiteral("开始日期>="));
        auto* to = WindowParts::label(FraStep[2], QStringLiteral("Label3"), QStringLiteral("结束日期<="));
        DTPickerFrom = new DateBox(FraStep[2]);
        DTPickerFrom->setObjectName(QStringLiteral("DTPickerFrom"));
        DTPickerTo = new DateBox(FraStep[2]);
        DTPickerTo->setObjectName(QStringLiteral("DTPickerTo"));
        layout->addWidget(from, 0, 0);
        layout->addWidget(DTPickerFrom, 0, 1);
        layout->addWidget(to, 1, 0);
        layout->addWidget(DTPickerTo, 1, 1);
        layout->setRowStretch(2, 1);
    }
    {
        auto* layout = new QGridLayout(FraStep[3]);
        comboDawe = new QComboBox(FraStep[3]);
        comboDawe->setObjectName(QStringLiteral("comboDawe"));
        comboDawe->setEditable(true);
        comboDawe->setInsertPolicy(QComboBox::NoInsert);
        layout->addWidget(WindowParts::label(FraStep[3], QStringLiteral("Label9"), side.partnerLabel), 0, 0);
        layout->addWidget(comboDawe, 0, 1);
        layout->setRowStretch(1, 1);
        layout->setColumnStretch(1, 1);
    }
    {
        auto* layout = new QVBoxLayout(FraStep[4]);
        auto* group = new QButtonGroup(FraStep[4]);
        // Indices 1 and 2 are fixed, and the month index comes from Side. That index must be below
        // 10 and must differ from 1, 2 and the side's detail indices, or it would replace one of
        // those buttons.
        for (const auto& [index, caption] : {std::pair{1, QStringLiteral("按商品分类")},
                                             std::pair{2, side.partnerByCaption},
                                             std::pair{side.monthOption, QStringLiteral("按月分组")}}) {
            Option1[index] = option(index, caption, FraStep[4]);
            group->addButton(Option1[index]);
            layout->addWidget(Option1[index]);
        }
        layout->addStretch(1);
        // The three buttons share one exclusive group, and grouping by category starts out
        // checked.
        Option1[1]->setChecked(true);
    }
    {
        auto* layout = new QVBoxLayout(FraStep[5]);
        if (side.side == StatisticsChoices::Side::Purchase) {
            // Alone in its group: once selected, it stays selected.
            Option1[6] = option(6, QStringLiteral("商品明细表"), FraStep[5]);
            (new QButtonGroup(FraStep[5]))->addButton(Option1[6]);
            layout->addWidget(Option1[6]);
        } else {
            // The upper one asks for the detail report, the lower one turns it off again.
            auto* group = new QButtonGroup(FraStep[5]);
            // The order {9, 8} puts 9 above 8. Neither starts checked, so the detail report stays
            // off until 9 is chosen.
            for (int index : {9, 8}) {
                Option1[index] = option(index, QStringLiteral("商品明细"), FraStep[5]);
                group->addButton(Option1[index]);
                layout->addWidget(Option1[index]);
            }
        }
        layout->addStretch(1);
    }

    auto* picNav = new QWidget(this);
    picNav->setObjectName(QStringLiteral("picNav"));
    // The navigation strip sits 30 twips below the frames' bottom edge.
    picNav->setGeometry(Twips::rect(0, FrameTop + FrameHeight + 30, side.widthTwips, ButtonHeight + 60));
    static const char* const buttons[] = {"", "取消", "上一步(&B)", "下一步(&N)", "完成(&F)"};
    for (int i = 1; i <= 4; ++i) {
        cmdNav[i] = new QPushButton(QString::fromUtf8(buttons[i]), picNav);
        cmdNav[i]->setObjectName(QStringLiteral("cmdNav(%1)").arg(i));
        // The buttons are right-aligned with 1152-twip steps (1092 wide plus 60 apart). For
        // example, i = 4 gives width − 1272, and i = 1 gives width − 4728.
        const int left = side.widthTwips - 120 - (5 - i) * (ButtonWidth + 60);
        cmdNav[i]->setGeometry(Twips::rect(left, 30, ButtonWidth, ButtonHeight));
        // i is captured by value, so each button reports its own index.
        connect(cmdNav[i], &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
    }
    cmdNav[1]->setShortcut(QKeySequence(Qt::Key_Escape));

    connect(TreeView1, &KeyedTreeView::nodeClick, this, &StatisticsWizard::TreeView1_NodeClick);
    connect(TreeView2, &KeyedTreeView::nodeClick, this, &StatisticsWizard::TreeView2_NodeClick);

    // The load.
    CurrentStep = 0;
    FinishAllowed = false;
    // Both dates start at today. Choices counts a date only when its box is not blank.
    DTPickerFrom->setDate(QDate::currentDate());
    DTPickerTo->setDate(QDate::currentDate());
    // The partner list loads only if the category load went through. After a failure, closing_ is
    // set, so no further load runs.
    if (listLoad([this] { LoadCategoryTree(); })) listLoad([this] { LoadPartnerCombo(); });
    // At step 0, 上一步 is disabled, and 完成 is disabled too because FinishAllowed is false.
    SetStep(0);
}

QString StatisticsWizard::ownColumn() const {
    // The side decides which column holds the logged-in enterprise: kehu_id for purchase, gosh_id
    // for sales. partnerColumn returns the other one.
    return side_.side == StatisticsChoices::Side::Purchase ? QStringLiteral("kehu_id") : QStringLiteral("gosh_id");
}

QString StatisticsWizard::partnerColumn(bool name) const {
    const bool purchase = side_.side == StatisticsChoices::Side::Purchase;
    if (name) return purchase ? QStringLiteral("gosh") : QStringLiteral("kehu");
    return purchase ? QStringLiteral("gosh_id") : QStringLiteral("kehu_id");
}

template <class Load>
bool StatisticsWizard::listLoad(Load&& load) {
    // Once closeSoon has run, no further loads start.
    if (closing_) return false;
    try {
        load();
        return true;
    } catch (const DbError& e) {
        Dialogs::MsgBox(QStringLiteral("网络锁定失败，操作无效"), Dialogs::OkOnly);
        Dialogs::MsgBox(errorText(e), Dialogs::OkOnly);
        closeSoon();
        return false;
    }
}

// The window closes once the event that failed is over (a failure while it loads comes before
// it is in its place in the main window).
void StatisticsWizard::closeSoon() {
    closing_ = true;
    // A zero-time single shot runs from the event loop after the current event. Because this is
    // the context object, the call is dropped if the wizard is destroyed first.
    QTimer::singleShot(0, this, [this] { WindowParts::closeWindow(this); });
}

void StatisticsWizard::LoadCategoryTree() {
    // Each load replaces data_ with a fresh GetData, which is why data() reflects the last list
    // load.
    data_ = std::make_unique<GetData>();
    // The column name is upper-cased here, for example "KEHU_ID". The login id is bound as the
    // parameter.
    Recordset rows = data_->GetXIMU(QStringLiteral("SELECT distinct lebi FROM vLEBI WHERE %1=?").arg(ownColumn().toUpper()),
                                    {App::Login.QiyeId});
    const QIcon picture = TreeView1->property("nodePicture").value<QIcon>();
    for (const QVariantList& row : rows.snapshotRows())
        TreeView1->addNode(nullptr, {}, CellValue::TrimBlanks(row.value(0).toString()))->setIcon(0, picture);
}

void StatisticsWizard::LoadProductTree(const QString& category) {
    data_ = std::make_unique<GetData>();
    // The purchase side reads vXIMU, the sales side the same view as "vximu".
    const QString view = side_.side == StatisticsChoices::Side::Purchase ? QStringLiteral("vXIMU") : QStringLiteral("vximu");
    // The view and column names come from the code, while the enterprise id and category are bound
    // as parameters.
    Recordset rows = data_->GetXIMU(QStringLiteral("SELECT distinct ximu FROM %1 WHERE %2=? AND lebi=?").arg(view, ownColumn()),
                                    {App::Login.QiyeId, category});
    const QIcon picture = TreeView2->property("nodePicture").value<QIcon>();
    for (const QVariantList& row : rows.snapshotRows()) {
        QTreeWidgetItem* node = TreeView2->addNode(nullptr, {}, row.value(0).toString());
        node->setIcon(0, picture);
        KeyedItems::setTag(node, TreeTag);
    }
}

void StatisticsWizard::LoadPartnerCombo() {
    data_ = std::make_unique<GetData>();
    Recordset rows = data_->GetXIMU(QStringLiteral("SELECT distinct %1,%2 FROM vgskh where %3=?")
                                        .arg(partnerColumn(false), partnerColumn(true), ownColumn()),
                                    {App::Login.QiyeId});
    // The shown text is the partner's name (second column), and the item data holds its id (first
    // column).
    for (const QVariantList& row : rows.snapshotRows()) comboDawe->addItem(row.value(1).toString(), row.value(0));
    // Nothing is selected and the edit text is empty, so Choices sees no partner until the user
    // picks or types one.
    comboDawe->setCurrentIndex(-1);
    comboDawe->setEditText(QString());
}

void StatisticsWizard::SetStep(int step) {
    for (QGroupBox* frame : FraStep) frame->hide();
    FraStep[step]->show();
    // FinishAllowed changes only on steps 4 and 5. Going back from step 5 to step 3 passes step 4
    // and turns 完成 off again, and it stays off until step 5 is reached once more.
    if (step == 4) FinishAllowed = false;
    if (step == 5) FinishAllowed = true;
    SetNavButtons(step);
}

void StatisticsWizard::SetNavButtons(int step) {
    CurrentStep = step;
    // 上一步 is disabled on the first step and 下一步 on the last.
    cmdNav[2]->setEnabled(step != 0);
    cmdNav[3]->setEnabled(step != 5);
    cmdNav[4]->setEnabled(FinishAllowed);
}

void StatisticsWizard::cmdNav_Click(int index) {
    switch (index) {
    case 1:
        WindowParts::closeWindow(this);
        break;
    case 2:
        // The bounds are checked here as well as through the disabled buttons, so the step stays
        // within 0 to 5.
        if (CurrentStep > 0) SetStep(CurrentStep - 1);
        break;
    case 3:
        if (CurrentStep < 5) SetStep(CurrentStep + 1);
        break;
    case 4:
        RunStatistics();
        break;
    }
}

void StatisticsWizard::TreeView1_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    ChosenCategory = node->text(0);
    TreeView2->clear();
    listLoad([this] { LoadProductTree(ChosenCategory); });
}

void StatisticsWizard::TreeView2_NodeClick(QTreeWidgetItem* node) {
    // A click on an untagged node, or on none, leaves ChosenProduct unchanged.
    if (node && KeyedItems::tag(node) == TreeTag) ChosenProduct = node->text(0);
}

std::optional<StatisticsChoices> StatisticsWizard::Choices() const {
    StatisticsChoices choices;
    choices.side = side_.side;
    choices.OwnId = App::Login.QiyeId;
    // A blank date box leaves that bound unset, so no limit applies on that side.
    if (!DTPickerFrom->isBlank()) choices.DateFrom = DTPickerFrom->date();
    if (!DTPickerTo->isBlank()) choices.DateTo = DTPickerTo->date();
    const QString partner = comboDawe->currentText();
    if (!partner.isEmpty()) {
        // The entry chosen, or the one whose name was typed.
        int entry = comboDawe->currentIndex();
        // If the current entry's text differs from the edit text, the typed name is looked up
        // instead. For example, picking "A" and then typing "B" looks up "B".
        if (entry < 0 || comboDawe->itemText(entry) != partner) entry = comboDawe->findText(partner, Qt::MatchExactly);
        // A typed name that matches no entry gives no choices, and RunStatistics reports it.
        if (entry < 0) return std::nullopt;
        // The item data holds the partner id that LoadPartnerCombo stored.
        choices.PartnerId = comboDawe->itemData(entry).toLongLong();
    }
    if (!ChosenCategory.isEmpty()) choices.CategoryName = ChosenCategory;
    if (!ChosenProduct.isEmpty()) choices.ProductName = ChosenProduct;
    return choices;
}

void StatisticsWizard::showStatistics(const StatisticsChoices& choices, Kind kind, const Report& layout,
                                      QPointer<QPrintPreviewDialog>& preview) {
    // data_ is normally set by the list loads and is created here only if none has run.
    if (!data_) data_ = std::make_unique<GetData>();
    const ShapedRecordset rows = data_->GetCmdGoku(BuildStatisticsCommand(choices, kind));
    // The report windows belong to the main window: they outlive the wizard, and go when the
    // main window does.
    preview = ShowReport(layout, rows, window(), preview.data());
}

void StatisticsWizard::RunStatistics() {
    const std::optional<StatisticsChoices> choices = Choices();
    if (!choices) {
        // A partner typed by hand that is none of the list's: nothing to count.
        Dialogs::MsgBox(QStringLiteral("无此记录！"), Dialogs::OkOnly);
        return;
    }
    try {
        // Each checked option shows its own report. The grouping buttons are exclusive, so at most
        // one of the three grouped reports appears, plus possibly the detail report.
        if (Option1[1]->isChecked()) showStatistics(*choices, Kind::ByCategory, rptGOKU_LEBI(), byCategory);
        if (Option1[2]->isChecked()) showStatistics(*choices, Kind::ByPartner, rptGOKU_DAWE(), byPartner);
        if (Option1[side_.monthOption]->isChecked()) showStatistics(*choices, Kind::ByMonth, rptGOKU_MONTH(), byMonth);
        // The purchase side's detail button is 6 and the sales side's is 9. Button 8 only clears 9
        // and never asks for a report.
        QRadioButton* wantsDetail = Option1[side_.side == StatisticsChoices::Side::Purchase ? 6 : 9];
        if (wantsDetail->isChecked()) showStatistics(*choices, Kind::Detail, rptXIMU_GOKU(), detail);
    } catch (const DbError& e) {
        Dialogs::MsgBox(QStringLiteral("无此记录！"), Dialogs::OkOnly);
        Dialogs::MsgBox(errorText(e), Dialogs::OkOnly);
        closeSoon();
    }
}
