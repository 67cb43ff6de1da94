#include "catalogue/OnlineCatalogueEditor.h"

#include "catalogue/frmGetSHXI.h"
#include "core/AppState.h"
#include "core/ShellUtilities.h"
#include "core/WindowRegistry.h"
#include "core/localdb/LocalLoginRow.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RowFilter.h"
#include "editor/DetailTabs.h"
#include "editor/EditorPictures.h"
#include "editor/ListColumns.h"
#include "editor/PagedListPane.h"
#include "editor/PickInto.h"
#include "platform/Dialogs.h"
#include "platform/KeyedListView.h"
#include "platform/Modal.h"
#include "platform/Twips.h"

#include <QFont>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
// The twips of the first tab's rows: the top of row 0 and the step to the next.
constexpr int RowTop = 300;
constexpr int RowStep = 480;
} // namespace

OnlineCatalogueEditor::OnlineCatalogueEditor(const Shape& shape, QWidget* parent) : EditorFrame(parent), shape_(shape) {
    setWindowTitle(shape.caption);
    setFixedSize(Twips::size(9600, 6915));

    setToolbar({{QStringLiteral("Add"), QStringLiteral("增加")},
                {QStringLiteral("Update"), QStringLiteral("保存"), false},
                {QStringLiteral("Exit"), QStringLiteral("退出")}},
               QStringLiteral("Update"), QStringLiteral("Exit"));

    if (shape.paged) {
        const PagedList list{shape.table, shape.listFields,
                             QStringLiteral("QIYE_ID=") + RowFilter::Number(enterprise().qiyeId()),
                             App::Settings.ListPageSize, QStringLiteral("NOTH,ID")};
        pages_ = new PagedListPane(
            list, [this] { return enterprise().dataPages(); },
            [this](GetHtml& html, KeyedListView* view) { addListRow(html, view); }, this);
        // A page or count not read is told in the status bar, as the editor tells its failures.
        connect(pages_, &PagedListPane::readFailed, this, &OnlineCatalogueEditor::setStatus);
        ListView1 = pages_->list();
    } else {
        ListView1 = new KeyedListView;
        ListView1->setObjectName(QStringLiteral("ListView1"));
    }
    ListView1->setCheckBoxes(true);
    ListView1->setColumns(shape.listColumns);
    EditorPictures::followTicks(ListView1);
    connect(ListView1, &KeyedListView::itemClick, this, &OnlineCatalogueEditor::selectRow);
    connect(ListView1, &KeyedListView::itemCheck, this, [this](QTreeWidgetItem* item) { rowTicked(item); });

    TabStrip1 = new DetailTabs;
    boxes = new FieldBoxes(shape.boxCount, this);
    watch(boxes);
    QFrame* fields = TabStrip1->addPage(shape.tabs.value(0));
    for (qsizetype i = 0; i < shape.longTexts.size() && i < 2; ++i) {
        const QString caption = shape.tabs.value(i + 1);
        boxes->addText(shape.longTexts[i].box, TabStrip1->addPage(caption), caption);
    }
    // The attribute values: edited only through the attribute picker.
    if (shape.valuesBox >= 0) boxes->addHidden(shape.valuesBox, fields);

    setPanes(ListView1, TabStrip1);
}

OnlineCatalogueEditor::~OnlineCatalogueEditor() {
    if (attributesUsed_) WindowRegistry::unload<frmGetSHXI>();
}

QLineEdit* OnlineCatalogueEditor::addShortField(int box, const QString& labelName, const QString& label, int row) {
    const int top = RowTop + row * RowStep;
    return boxes->addLine(box, TabStrip1->page(0), QRect(1300, top, 2800, 360), labelName, label,
                          QRect(240, top + 45, 1000, 300));
}

QAbstractButton* OnlineCatalogueEditor::addFieldButton(const QString& name, const QString& caption, int row,
                                                       int leftTwips, int widthTwips) {
    auto* button = new QPushButton(caption, TabStrip1->page(0));
    button->setObjectName(name);
    button->setGeometry(Twips::rect(leftTwips, RowTop + row * RowStep, widthTwips, 360));
    return button;
}

QAbstractButton* OnlineCatalogueEditor::addPickerButton(const QString& name, int row, int leftTwips) {
    auto* button = new QToolButton(TabStrip1->page(0));
    button->setObjectName(name);
    button->setText(QStringLiteral("2"));
    button->setFont(QFont(QStringLiteral("Marlett")));
    button->setIcon(EditorPictures::more());
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setGeometry(Twips::rect(leftTwips, RowTop + row * RowStep, 360, 360));
    return button;
}

void OnlineCatalogueEditor::Open() {
    // The columns fit the list: the name takes what the others leave.
    QList<int> others;
    for (qsizetype i = 1; i < shape_.listColumns.size(); ++i) others.append(600);
    ListColumns::fit(ListView1, others);

    addEnabled_ = true;
    setModified(false);
    UpdateToolbarState();
    if (pages_) pages_->open();
    else LoadItemList();
    TabStrip1->setCurrentIndex(0);
    setModified(false);
}

void OnlineCatalogueEditor::addListRow(GetHtml& html, KeyedListView* view) const {
    // The tick is "True" when the item shows on the site.
    const QString id = html.GetRowItem();
    QStringList texts;
    for (qsizetype i = 0; i < shape_.listColumns.size(); ++i) texts.append(html.GetRowItem());
    const bool shown = html.GetRowItem() == QLatin1String("True");
    // A key already listed raises and ends the loading.
    QTreeWidgetItem* item = view->addItem(id + QStringLiteral(" ID"), texts);
    view->setChecked(item, shown);
    EditorPictures::showTick(item, shown);
}

bool OnlineCatalogueEditor::LoadItemList() {
    const FieldsQuery query{shape_.table, shape_.listFields,
                            QStringLiteral("QIYE_ID=") + RowFilter::Number(enterprise().qiyeId()),
                            QStringLiteral("NOTH,ID")};
    return query.run(this, enterprise().dataPages(), [this](GetHtml& html) { addListRow(html, ListView1); });
}

void OnlineCatalogueEditor::UpdateToolbarState() {
    toolbar()->setEnabled(QStringLiteral("Add"), addEnabled_);
    toolbar()->setEnabled(QStringLiteral("Update"), updateEnabled_);
    setStatus({});
}

void OnlineCatalogueEditor::enableSave() {
    updateEnabled_ = true;
    toolbar()->setEnabled(QStringLiteral("Update"), true);
}

void OnlineCatalogueEditor::toolClicked(const QString& key) {
    if (key == QLatin1String("Add")) addItem();
}

bool OnlineCatalogueEditor::shownTicked() const { return ListView1->isChecked(shownRecord()); }

std::optional<SavePlan> OnlineCatalogueEditor::shownRecordPlan() const {
    QTreeWidgetItem* row = shownRecord();
    if (!row || !updateEnabled_) return std::nullopt;
    return SavePlan(enterprise(), ListView1, row);
}

SavePlan::Fields OnlineCatalogueEditor::ownerFields() const {
    return {{QStringLiteral("QIYE_ID"), enterprise().qiyeId()}, SavePlan::enterpriseName(QStringLiteral("QIYE"), enterprise().qiyeName())};
}

SavePlan::Field OnlineCatalogueEditor::tickField() const {
    return {QStringLiteral("NOTH"), shownTicked() ? QStringLiteral("True") : QStringLiteral("False")};
}

QString OnlineCatalogueEditor::ownerCondition() const {
    return QStringLiteral("qiye_id=") + RowFilter::Number(enterprise().qiyeId());
}

bool OnlineCatalogueEditor::selectRow(QTreeWidgetItem* item) {
    if (!item) return false;
    const QPointer<OnlineCatalogueEditor> self(this);
    // Cancelled, or the save failed: the modified record stays shown, and the frame has put the
    // list's selection back on its row.
    if (!mayLeaveRecord()) return false;
    if (ListView1->currentItem() != item) ListView1->setCurrentItem(item);
    addEnabled_ = true;
    // 保存 waits for this row's own fields: until they arrive the boxes hold another row's.
    updateEnabled_ = false;
    UpdateToolbarState();
    const bool loaded = LoadItemDetail(KeyedItems::keyId(item));
    if (!self) return false;
    // A row made by 增加 and not yet saved shows its own values and can be saved.
    if (showUnsavedRecord(item)) {
        enableSave();
        return true;
    }
    if (loaded) setShownRecord(item);
    setModified(false);
    return true;
}

void OnlineCatalogueEditor::rowTicked(QTreeWidgetItem* item) {
    const QPointer<OnlineCatalogueEditor> self(this);
    const bool another = item != shownRecord();
    if ((another || !shape_.tickModifies) && !selectRow(item)) {
        // The move to another row was not let through (Cancel, a failed save, a save still
        // waiting): that row's fields are not shown, so its new tick could never be saved. The
        // tick goes back to what it was.
        if (another && self && ListView1->indexOfTopLevelItem(item) >= 0)
            ListView1->setChecked(item, !ListView1->isChecked(item));
        return;
    }
    if (!self || !shape_.tickModifies) return;
    if (!another) {
        // The shown row: its fields stay, with any edits, and 保存 sends them with the new tick,
        // also after another row's fields failed to load.
        if (ListView1->currentItem() != item) ListView1->setCurrentItem(item);
        enableSave();
    }
    // The new check state modifies the window; 保存 sends it.
    markModified();
}

void OnlineCatalogueEditor::recordLoaded(qint64) {}

bool OnlineCatalogueEditor::LoadItemDetail(qint64 id) {
    const FieldsQuery query{shape_.table, shape_.detailFields, QStringLiteral("id=") + RowFilter::Number(id), {}};
    // The reply's rows go into the boxes only once it was read whole: a reply that fails part-way
    // leaves the boxes with the fields of the record shown, which a save may still send.
    QList<FieldBoxes::Cells> rows;
    const QPointer<OnlineCatalogueEditor> self(this);
    const bool ok = query.run(this, enterprise().dataPages(), [this, &rows](GetHtml& html) {
        html.GetRowItem(); // id
        rows.append(FieldBoxes::takeCells(html, shape_.detailBoxes));
    });
    if (!self || !ok) return false;
    for (const FieldBoxes::Cells& cells : rows) {
        boxes->putCells(cells);
        recordLoaded(id);
        if (!self) return false;
    }
    if (rows.isEmpty()) return false;
    updateEnabled_ = true;
    UpdateToolbarState();
    return true;
}

void OnlineCatalogueEditor::addItem() {
    QStringList texts{shape_.newItemText};
    while (texts.size() < shape_.listColumns.size()) texts.append(QString());
    QTreeWidgetItem* item = ListView1->addItem(QString(), texts);
    ListView1->setChecked(item, true);
    ListView1->setCurrentItem(item);
    showNewRecord(item, [this] { fillNewItem(); });
    updateEnabled_ = true;
    UpdateToolbarState();
}

void OnlineCatalogueEditor::chooseAttributes(AttributeRows rows, qint16 scope) {
    const QPointer<OnlineCatalogueEditor> self(this);
    const QPointer<frmGetSHXI> picker = WindowRegistry::load<frmGetSHXI>(pickerOwner());
    // The attributes of the window's own server: rows another editor left from another server
    // are none of them.
    const QString pages = enterprise().dataPages();
    if (rows == AttributeRows::AskedEveryTime || (rows == AttributeRows::OfScope && !picker->holdsScope(scope, pages))) {
        QString failure;
        const bool whole = picker->GetSHXI(scope, pages, &failure);
        if (!self || !picker) return;
        // A list read in part is not offered: 确认 would drop the item's values of the
        // attributes past its last row. The attribute values stay as they are.
        if (!whole) {
            attributesUsed_ = true;
            Dialogs::MsgBox(QStringLiteral("属性列表没有读到：") + failure, Dialogs::Exclamation);
            return;
        }
    } else {
        picker->keepOnlyRowsOf(pages);
    }
    picker->setTag(boxes->text(shape_.valuesBox));
    TrayWaiting();
    Modal::exec(picker);
    if (!self) return;
    attributesUsed_ = true;
    if (auto* shown = WindowRegistry::find<frmGetSHXI>(); shown && !shown->tag().isEmpty())
        boxes->setText(shape_.valuesBox, CellValue::TrimBlanks(shown->tag()));
}

void OnlineCatalogueEditor::openPicture() {
    QTreeWidgetItem* row = shownRecord() ? shownRecord() : ListView1->currentItem();
    if (row) openPicture(KeyedItems::keyId(row));
}

void OnlineCatalogueEditor::openPicture(qint64 id) {
    // The page of the record on the server and in the folder it was read from.
    ShellOpen(this, enterprise().picturePage(shape_.pictureTable, id));
}

void OnlineCatalogueEditor::addLongTextPosts(SavePlan& plan, const QString& table, const QString& owner) const {
    for (const LongText& text : shape_.longTexts) plan.post(table, owner, boxes->field(text.field, text.box));
}

SavePlan::LocalWrite OnlineCatalogueEditor::mirror(const SavePlan& plan, const QString& table,
                                                   Recordset (GetData::*open)(const QString&, const QVariantList&),
                                                   const LocalValues& values) {
    // The copy's owner: the local login row of the enterprise logged in when the save began
    // (written now when it has none yet).
    return [table, open, values, database = plan.database(), owner = LocalOwner()](GetData& data, qint64 id) {
        const qint64 qiyeId = owner.take(data);
        Recordset rows = (data.*open)(QStringLiteral("SELECT * FROM %1 WHERE R_ID=? AND R_DB=? AND QIYE_ID=?").arg(table),
                                      {id, database, qiyeId});
        if (rows.RecordCount() <= 0) {
            rows.AddNew();
            rows.setValue(QStringLiteral("R_ID"), id);
            rows.setValue(QStringLiteral("R_DB"), database);
        }
        rows.setValue(QStringLiteral("QIYE_ID"), qiyeId);
        for (const auto& [column, value] : values) rows.setValue(column, value);
        rows.Update();
    };
}

QVariant OnlineCatalogueEditor::localNumber(const QString& text) {
    if (text.trimmed().isEmpty()) return QVariant();
    if (const std::optional<double> number = CellValue::NumberValue(text)) return *number;
    return text;
}
