#include "catalogue/OfflineCatalogueEditor.h"

#include "catalogue/PickerPictures.h"
#include "core/AppState.h"
#include "core/ServerDatabase.h"
#include "core/SplitterLayout.h"
#include "core/WindowParts.h"
#include "core/localdb/DatabaseFailure.h"
#include "core/localdb/LocalLoginRow.h"
#include "core/net/CellValue.h"
#include "core/net/RowFilter.h"
#include "editor/ListColumns.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/KeyedItems.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

const QString OfflineCatalogueEditor::LocalSaved = QStringLiteral("本地保存成功！！！");
const QString OfflineCatalogueEditor::LocalFailed = QStringLiteral("本地保存失败！！！");
const QString OfflineCatalogueEditor::NetSaved = QStringLiteral("网络保存成功！！！");
const QString OfflineCatalogueEditor::NetFailed = QStringLiteral("网络保存失败！！！");
const QString OfflineCatalogueEditor::OutOfRange = QStringLiteral("数值超出范围,请重新输入");

QString OfflineCatalogueEditor::OtherServerMessage(const QString& item, const QString& rowServer,
                                                   const QString& windowServer) {
    return QStringLiteral("这个%1属于%2，本窗口连接的是%3。\n"
                          "这次只保存在本地，没有上传，以免改写%3上的另一个%1。\n"
                          "等%2成为当前服务器后（登录后重新打开本窗口），再按“保存”即可上传。")
        .arg(item, rowServer, windowServer);
}

namespace {
// The twips of the detail pane: the boxes stand one under the other from the top, 360 twips
// apart, their labels to their left; the boxes are as wide as the pane less 1000 twips.
constexpr int BoxLeft = 960;
constexpr int BoxStep = 360;
constexpr int BoxHeight = 300;
constexpr int LessWidth = 1000;
constexpr int ListWidth = 4110;
// The record of the server's row in a save (its id is the local row's R_ID).
const QString ServerRecord = QStringLiteral("server");
} // namespace

OfflineCatalogueEditor::OfflineCatalogueEditor(const Shape& shape, QWidget* parent)
    : EditorFrame(parent), shape_(shape) {
    setWindowTitle(shape.caption);
    setFixedSize(Twips::size(9600, 6915));

    QList<EditorToolbar::Button> buttons;
    if (shape.printable) buttons.append({QStringLiteral("Print"), QStringLiteral("打印")});
    buttons.append({QStringLiteral("Add"), QStringLiteral("增加")});
    buttons.append({QStringLiteral("Save"), QStringLiteral("保存"), false});
    buttons.append({QStringLiteral("Exit"), QStringLiteral("退出")});
    setToolbar(buttons, QStringLiteral("Save"), QStringLiteral("Exit"));
    // Every save names its own texts; a save refused before it starts writes its own.
    setStatusTexts(std::nullopt, std::nullopt);

    ListView1 = new KeyedListView;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setCheckBoxes(true);
    ListView1->setColumns({QStringLiteral("商品名称")});
    connect(ListView1, &KeyedListView::itemClick, this, &OfflineCatalogueEditor::selectItem);
    connect(ListView1, &KeyedListView::itemCheck, this, &OfflineCatalogueEditor::tickItem);

    Picture1 = new QFrame;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    boxes = new FieldBoxes(ValuesBox + 1, this);
    for (qsizetype i = 0; i < shape.lines.size(); ++i) {
        const LineBox& line = shape.lines[i];
        const int top = static_cast<int>(i) * BoxStep;
        boxes->addLine(line.box, Picture1, QRect(BoxLeft, top, 4000, BoxHeight), line.labelName, line.label,
                       QRect(0, top + 30, BoxLeft - 60, BoxHeight - 30));
    }
    // The introduction below them, labelled like them (the label after the boxes' labels).
    const QString introLabel = QStringLiteral("介    绍");
    const int introTop = static_cast<int>(shape.lines.size()) * BoxStep;
    WindowParts::label(Picture1, QStringLiteral("Label%1").arg(shape.lines.size() + 1), introLabel, 0, introTop + 30,
                       BoxLeft - 60, BoxHeight - 30);
    auto* intro = new QWidget(Picture1);
    intro->setObjectName(QStringLiteral("IntroPage"));
    boxes->addText(IntroBox, intro, introLabel);
    boxes->addHidden(ValuesBox, Picture1);
    Picture1->installEventFilter(this);
    watch(boxes);

    setPanes(ListView1, Picture1);
    splitter()->setSizes({Twips::pixels(ListWidth), Twips::pixels(9600 - ListWidth)});

    // The opening.
    ListColumns::fit(ListView1, {});
    addEnabled_ = true;
    saveEnabled_ = false;
    UpdateToolbarState();
    LoadLocalList();
    if (QTreeWidgetItem* first = ListView1->itemAt(0)) {
        ListView1->setCurrentItem(first);
        if (ShowLocalItem(first)) setShownRecord(first);
    }
    setModified(false);
}

OfflineCatalogueEditor::~OfflineCatalogueEditor() = default;

bool OfflineCatalogueEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture1 && event->type() == QEvent::Resize) layOutBoxes();
    return EditorFrame::eventFilter(watched, event);
}

void OfflineCatalogueEditor::layOutBoxes() {
    const int width = std::max(0, Picture1->width() - Twips::pixels(LessWidth));
    for (qsizetype i = 0; i < shape_.lines.size(); ++i) {
        QWidget* box = boxes->box(shape_.lines[i].box);
        box->setGeometry(Twips::pixels(BoxLeft), box->y(), width, box->height());
    }
    if (QWidget* intro = boxes->box(IntroBox)->parentWidget())
        intro->setGeometry(Twips::pixels(BoxLeft), Twips::pixels(static_cast<int>(shape_.lines.size()) * BoxStep), width,
                           Twips::pixels(shape_.introHeightTwips));
}

void OfflineCatalogueEditor::UpdateToolbarState() {
    toolbar()->setEnabled(QStringLiteral("Add"), addEnabled_);
    toolbar()->setEnabled(QStringLiteral("Save"), saveEnabled_);
    setStatus({});
}

void OfflineCatalogueEditor::LoadLocalList() {
    try {
        GetData data;
        rows_ = (data.*shape_.open)(QStringLiteral("SELECT * FROM %1 WHERE QIYE_ID=?").arg(shape_.table),
                                    {enterprise().localQiyeId()});
        for (rows_.MoveFirst(); !rows_.Eof(); rows_.MoveNext()) {
            QTreeWidgetItem* item =
                ListView1->addItem(QString::number(rows_.value(QStringLiteral("id")).toLongLong()) + QStringLiteral(" ID"),
                                   {rows_.value(QStringLiteral("XIMU")).toString()});
            ListView1->setChecked(item, rows_.value(QStringLiteral("NOTH")).toLongLong() != 0);
            PickerPictures::setPicture(item, QStringLiteral("Ximu"));
        }
    } catch (const DbError& error) {
        ShowDatabaseFailure(error);
    }
}

bool OfflineCatalogueEditor::ShowLocalItem(QTreeWidgetItem* item) {
    // An item made by 增加 and not yet saved has no row: its own values are shown by the frame.
    if (!KeyedItems::key(item).isEmpty()) {
        // The row's values are read whole before any box takes one.
        QList<QString> values;
        try {
            const qint64 id = KeyedItems::keyId(item);
            bool found = false;
            if (rows_.RecordCount() > 0) {
                rows_.MoveFirst();
                found = rows_.Find(QStringLiteral("ID=") + QString::number(id));
            }
            if (!found)
                throw DbError::inUserWords(DbError::NoCurrentRow, QStringLiteral("本地数据库中找不到这一项的记录"));
            for (const Column& column : shape_.columns)
                values.append(CellValue::TrimBlanks(rows_.value(column.name).toString()));
        } catch (const DbError& error) {
            ShowDatabaseFailure(error);
            showNoItem();
            return false;
        }
        for (qsizetype i = 0; i < shape_.columns.size(); ++i) {
            const Column& column = shape_.columns[i];
            if (column.box >= TagOf(0)) boxes->setTag(column.box - TagOf(0), values[i]);
            else boxes->setText(column.box, values[i]);
        }
    }
    addEnabled_ = true;
    saveEnabled_ = true;
    UpdateToolbarState();
    return true;
}

void OfflineCatalogueEditor::showNoItem() {
    // The boxes would hold the values of the item shown before: a save would write them into the
    // row that could not be read. They are emptied, no item is shown, and 保存 waits for an item
    // shown whole (another click, or 增加).
    for (const Column& column : shape_.columns) {
        if (column.box >= TagOf(0)) boxes->setTag(column.box - TagOf(0), QString());
        else boxes->setText(column.box, QString());
    }
    setShownRecord(nullptr);
    setModified(false);
    saveEnabled_ = false;
    UpdateToolbarState();
}

void OfflineCatalogueEditor::selectItem(QTreeWidgetItem* item) {
    if (!item) return;
    if (ListView1->currentItem() != item) ListView1->setCurrentItem(item);
    // Edits of the item shown before are dropped without a question.
    if (!ShowLocalItem(item)) return;
    // An item made by 增加 and not yet saved has no row: it shows its own values.
    if (showUnsavedRecord(item)) return;
    setShownRecord(item);
    setModified(false);
}

void OfflineCatalogueEditor::tickItem(QTreeWidgetItem* item) {
    if (!item) return;
    if (item != shownRecord()) {
        ListView1->setCurrentItem(item);
        if (!ShowLocalItem(item)) {
            // The row's other values were not read, so its new tick could not be saved with them:
            // the tick goes back to what it was.
            ListView1->setChecked(item, !ListView1->isChecked(item));
            return;
        }
        if (!showUnsavedRecord(item)) setShownRecord(item);
    }
    // The check box is the row's NOTH.
    markModified();
}

void OfflineCatalogueEditor::addItem() {
    QTreeWidgetItem* item = ListView1->addItem(QString(), {shape_.newItemText});
    ListView1->setChecked(item, true);
    PickerPictures::setPicture(item, PickerPictures::keys().value(0));
    ListView1->setCurrentItem(item);
    showNewRecord(item, [this] {
        boxes->setText(0, QStringLiteral("NO"));
        boxes->setText(1, shape_.newItemText);
        boxes->setText(2, QStringLiteral("0"));
        for (const Column& column : shape_.columns) {
            if (column.box >= TagOf(0)) boxes->setTag(column.box - TagOf(0), QStringLiteral("0"));
            else if (column.box > 2) boxes->setText(column.box, QString());
        }
    });
    saveEnabled_ = true;
    UpdateToolbarState();
}

void OfflineCatalogueEditor::toolClicked(const QString& key) {
    if (key == QLatin1String("Add")) addItem();
    else if (key == QLatin1String("Print")) printList();
}

void OfflineCatalogueEditor::printList() {}

SavePlan OfflineCatalogueEditor::localSave(QTreeWidgetItem* row, const QString& saved, const QString& failed) const {
    // The values as they are now; the row is found by the item's key (none: a new row).
    QList<QPair<QString, QVariant>> values{{QStringLiteral("qiye"), enterprise().qiyeName()}};
    for (const Column& column : shape_.columns) {
        switch (column.saved) {
        case Column::Saved::Trimmed:
            values.append({column.name, CellValue::TrimBlanks(boxes->text(column.box))});
            break;
        case Column::Saved::AsTyped:
            values.append({column.name, boxes->text(column.box)});
            break;
        case Column::Saved::Number:
            values.append({column.name, CellValue::ValInt(boxes->tag(column.box - TagOf(0)))});
            break;
        case Column::Saved::Not:
            break;
        }
    }
    values.append({QStringLiteral("NOTH"), ListView1->isChecked(row) ? 1 : 0});

    SavePlan plan(enterprise(), ListView1, row);
    plan.statusTexts(saved, failed);
    Recordset rows = rows_;
    // The row's owner: the local login row of the enterprise logged in (written now when it has
    // none yet).
    const LocalOwner owner;
    plan.localStore(
            [rows, values, owner](GetData& data, SavePlan::Ids& ids) mutable -> std::optional<qint64> {
                const qint64 qiyeId = owner.take(data);
                const qint64 id = ids.value(QString());
                bool found = false;
                if (rows.RecordCount() > 0) {
                    rows.MoveFirst();
                    found = rows.Find(QStringLiteral("id = ") + QString::number(id));
                }
                if (!found) rows.AddNew();
                rows.setValue(QStringLiteral("QIYE_ID"), qiyeId);
                for (const auto& [column, value] : values) rows.setValue(column, value);
                rows.Update();
                // The server's row is named by the R_ID the local row holds.
                ids.set(ServerRecord, rows.value(QStringLiteral("R_ID")).toLongLong());
                return rows.value(QStringLiteral("id")).toLongLong();
            },
            SavePlan::LocalFailure::FailsSave)
        .rowText(boxes->text(1))
        .storesFields();
    return plan;
}

bool OfflineCatalogueEditor::checkFields(SaveCause cause) {
    // A box that must hold a number and does not refuses the save, whichever way it was asked
    // for: nothing is stored, and the status tells the save of that path failed. So does a price
    // too large for a number ("1e309"): the table would take it as an infinity, which it never
    // showed. Other texts in the price box are the table's to take or refuse. The table reads a
    // number past every blank around it, vertical tabs and form feeds too (pasted text can start
    // with one): the check looks past them as well.
    bool valid = EditorFrame::checkFields(cause);
    if (valid && !std::isfinite(CellValue::LeadingValue(boxes->text(PriceBox).trimmed()))) {
        Dialogs::MsgBox(OutOfRange, Dialogs::OkOnly);
        if (QWidget* box = boxes->box(PriceBox)) box->setFocus(Qt::OtherFocusReason);
        valid = false;
    }
    if (valid) return true;
    setStatus(cause == SaveCause::Button ? LocalFailed : NotSaved);
    return false;
}

QPair<qint64, QString> OfflineCatalogueEditor::serverIdOf(QTreeWidgetItem* row) {
    if (KeyedItems::key(row).isEmpty() || rows_.RecordCount() <= 0) return {0, QString()};
    rows_.MoveFirst();
    if (!rows_.Find(QStringLiteral("id = ") + QString::number(KeyedItems::keyId(row)))) return {0, QString()};
    return {rows_.value(QStringLiteral("R_ID")).toLongLong(), rows_.value(QStringLiteral("R_DB")).toString()};
}

void OfflineCatalogueEditor::saveEnded(SaveCause cause, SaveRunner::Result result) {
    EditorFrame::saveEnded(cause, result);
    const std::optional<QPair<QString, QString>> kept = std::exchange(keptFromUpload_, std::nullopt);
    if (kept && result == SaveRunner::Result::Saved)
        Dialogs::MsgBox(OtherServerMessage(shape_.itemWord, ServerDatabase::Named(kept->first),
                                           ServerDatabase::Named(kept->second)),
                        Dialogs::OkOnly | Dialogs::Information);
}

std::optional<SavePlan> OfflineCatalogueEditor::planSave(SaveCause cause) {
    keptFromUpload_.reset();
    QTreeWidgetItem* row = shownRecord();
    if (!row || !saveEnabled_) {
        setStatus(NotSaved);
        return std::nullopt;
    }
    // The closing question's save is the local save alone.
    if (cause != SaveCause::Button) return localSave(row, Saved, NotSaved);

    SavePlan plan = localSave(row, LocalSaved, LocalFailed);
    if (App::Login.OnlineMode != 1) return plan;

    // A row uploaded before is sent only to the database its id belongs to: on another server the
    // same id names another row. It is stored here, and the user is told where it belongs. A row
    // that cannot be read now is stored (or its failure told) and not sent.
    try {
        const auto [serverId, database] = serverIdOf(row);
        if (serverId != 0 && database != plan.database()) {
            keptFromUpload_ = QPair<QString, QString>{database, plan.database()};
            return plan;
        }
    } catch (const DbError&) {
        return plan;
    }

    // The upload: the server's row named by R_ID, whose reply id goes back into R_ID; then the
    // introduction. Box texts go as they stand.
    const QString owner = QStringLiteral("qiye_id=") + RowFilter::Number(enterprise().qiyeId());
    SavePlan::Fields fields{{QStringLiteral("QIYE_ID"), enterprise().qiyeId()},
                            SavePlan::enterpriseName(QStringLiteral("QIYE"), enterprise().qiyeName())};
    for (const Column& column : shape_.uploaded) {
        if (column.box >= TagOf(0))
            fields.append({column.name, CellValue::ValInt(boxes->tag(column.box - TagOf(0))), boxes->label(column.box - TagOf(0))});
        else
            fields.append(boxes->field(column.name, column.box));
    }
    fields.append({QStringLiteral("NOTH"), ListView1->isChecked(row) ? QStringLiteral("True") : QStringLiteral("False")});
    plan.statusTexts(NetSaved, NetFailed)
        .record(ServerRecord)
        .update(shape_.serverTable, owner, fields, 18)
        .replyIdToLocal({shape_.table, QStringLiteral("R_ID"), QString(), {{QStringLiteral("R_DB"), plan.database()}}})
        .post(shape_.serverTable, owner, boxes->field(QStringLiteral("JISH"), IntroBox));
    return plan;
}
