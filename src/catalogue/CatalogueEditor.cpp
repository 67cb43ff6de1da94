/*
 * A catalogue editor window: a paged, tickable list of the enterprise's rows beside tabs of edit
 * boxes for the row picked in the list. Picking a row fetches its fields from the server into the
 * boxes; 保存 sends them back through the save helpers, which update the row, post the long texts
 * and mirror values locally. Every text change bumps a change counter and marks the window dirty;
 * the save and close paths compare that counter around a save to tell which edits were actually
 * sent. Server calls may run events while waiting, so the methods that make them hold a QPointer
 * to this window and stop once it is gone.
 */
#include "catalogue/CatalogueEditor.h"

#include "catalogue/PickerPictures.h"
#include "catalogue/frmGetSHXI.h"
#include "core/AppState.h"
#include "core/ShellUtilities.h"
#include "core/SplitterLayout.h"
#include "core/WindowRegistry.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/LongTextPost.h"
#include "core/net/RowFilter.h"
#include "core/net/UpdateRequest.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/KeyedListView.h"
#include "platform/Modal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace {
const QString RowPicture = QStringLiteral("Ximu");
const QString Saved = QStringLiteral("保存成功！！！");
const QString NotSaved = QStringLiteral("保存失败！！！");
const QString UnsavedQuestion = QStringLiteral("数据尚未保存，是否保存");
const QString NotNumeric = QStringLiteral("必须是数值,请重新输入");
const QString PropertyTag = QStringLiteral("Tag");

QString base() { return App::Addressing.ActiveServerUrl + App::Addressing.LinkPath; }
} // namespace

// The long texts take tabs 1 and 2 in the order they are described; any long text beyond those
// gets no box. Box slots that get no widget here stay null until addShortField fills them.
CatalogueEditor::CatalogueEditor(const Frame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setWindowTitle(frame.caption);
    setFixedSize(twips(9600), twips(6915));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto button = [this](const QString& key, const QString& caption, const QString& picture) {
        QAction* action = Toolbar1->addAction(PickerPictures::picture(picture), caption);
        action->setObjectName(key);
        Toolbar1->widgetForAction(action)->setObjectName(key);
        return action;
    };
    addButton_ = button(QStringLiteral("Add"), QStringLiteral("增加"), QStringLiteral("Ximu"));
    Toolbar1->addSeparator();
    updateButton_ = button(QStringLiteral("Update"), QStringLiteral("保存"), QStringLiteral("Goku"));
    Toolbar1->addSeparator();
    exitButton_ = button(QStringLiteral("Exit"), QStringLiteral("退出"), QStringLiteral("lt"));
    connect(addButton_, &QAction::triggered, this, &CatalogueEditor::addItem);
    connect(updateButton_, &QAction::triggered, this, &CatalogueEditor::saveClicked);
    connect(exitButton_, &QAction::triggered, this, &QWidget::close);

    ListView1 = new KeyedListView;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setCheckBoxes(true);
    ListView1->setColumns(frame.listColumns);
    ListView1->installEventFilter(this);
    connect(ListView1, &KeyedListView::itemClick, this, &CatalogueEditor::selectRow);
    connect(ListView1, &KeyedListView::itemCheck, this, [this](QTreeWidgetItem* item) { rowTicked(item); });

    Command5 = new QToolButton(ListView1);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command5->setText(QStringLiteral("2"));
    Command5->setFont(QFont(QStringLiteral("Marlett")));
    Command5->setFixedSize(twips(255), twips(255));
    Command5->hide();
    connect(Command5, &QToolButton::clicked, this, &CatalogueEditor::nextPage);

    TabStrip1 = new QTabWidget;
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    for (int i = 0; i < 3; ++i) {
        FraStep[i] = new QFrame;
        FraStep[i]->setObjectName(QStringLiteral("FraStep(%1)").arg(i));
        TabStrip1->addTab(FraStep[i], frame.tabs.value(i));
    }
    // Every box the description names lies inside the box count.
    Q_ASSERT(frame.valuesBox >= 0 && frame.valuesBox < frame.boxCount);
    Q_ASSERT(frame.priceBox >= 0 && frame.priceBox < frame.boxCount);
    txtFields.fill(nullptr, frame.boxCount);
    // A long text beyond the second finds no tab left, so it gets no box.
    for (qsizetype i = 0; i < frame.longTexts.size() && i + 1 < qsizetype(FraStep.size()); ++i) {
        const int box = frame.longTexts[i].box;
        Q_ASSERT(box >= 0 && box < frame.boxCount);
        auto* text = new QPlainTextEdit;
        text->setObjectName(QStringLiteral("txtFields(%1)").arg(box));
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* fill = new QVBoxLayout(FraStep[i + 1]);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(text);
        txtFields[box] = text;
        watchBox(text);
    }
    // The attribute values: edited only through the attribute picker.
    auto* values = new QLineEdit(FraStep[0]);
    values->setObjectName(QStringLiteral("txtFields(%1)").arg(frame.valuesBox));
    values->hide();
    txtFields[frame.valuesBox] = values;
    watchBox(values);

    Splitter = new SplitterLayout(ListView1, TabStrip1);
    Splitter->setContentsMargins(twips(4), 0, twips(4), 0);

    StatusBar1 = Splitter->placeInWindow(this, Toolbar1);

    attributesUsed_ = false;
    currentPage_ = 1;
    pageSize_ = App::Settings.ListPageSize;
    // The list is limited to the logged-in enterprise's rows and ordered by NOTH, then ID, one
    // page of pageSize_ rows at a time.
    list_ = PagedList{frame.table, frame.listFields,
                      QStringLiteral("QIYE_ID=") + RowFilter::Number(App::Login.QiyeId), pageSize_,
                      QStringLiteral("NOTH,ID")};
}

CatalogueEditor::~CatalogueEditor() {
    // The attribute picker is unloaded only if chooseAttributes opened it from this window.
    if (attributesUsed_) WindowRegistry::unload<frmGetSHXI>();
}

// Rows are 480 twips apart from 300 down: for example, row 2 puts the box at 1260 and its caption
// 45 twips lower, at 1305.
QLineEdit* CatalogueEditor::addShortField(int box, const QString& labelName, const QString& label, int row) {
    const int top = 300 + row * 480;
    Q_ASSERT(box >= 0 && box < txtFields.size());
    auto* caption = new QLabel(label, FraStep[0]);
    caption->setObjectName(labelName);
    caption->setGeometry(twips(240), twips(top + 45), twips(1000), twips(300));
    auto* edit = new QLineEdit(FraStep[0]);
    edit->setObjectName(QStringLiteral("txtFields(%1)").arg(box));
    edit->setGeometry(twips(1300), twips(top), twips(2800), twips(360));
    txtFields[box] = edit;
    watchBox(edit);
    // Only the price box is watched for focus leaving, so eventFilter can insist on a number
    // there.
    if (box == frame_.priceBox) edit->installEventFilter(this);
    return edit;
}

QPushButton* CatalogueEditor::addFieldButton(const QString& name, const QString& caption, int row, int leftTwips,
                                             int widthTwips) {
    auto* button = new QPushButton(caption, FraStep[0]);
    button->setObjectName(name);
    button->setGeometry(twips(leftTwips), twips(300 + row * 480), twips(widthTwips), twips(360));
    return button;
}

// Widgets other than line and plain-text edits are not connected, so their changes neither mark
// the window dirty nor bump the counter.
void CatalogueEditor::watchBox(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        connect(line, &QLineEdit::textChanged, this, &CatalogueEditor::markChanged);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(box))
        connect(text, &QPlainTextEdit::textChanged, this, &CatalogueEditor::markChanged);
}

void CatalogueEditor::markChanged() {
    dirty_ = true;
    // The counter only grows; runSave and closeEvent compare snapshots of it to find edits made
    // while a save waited.
    ++changes_;
}

// Gives null for a box outside the range or one that has no widget, so the text and tag helpers
// below do nothing for it.
QWidget* CatalogueEditor::boxAt(int box) const { return box >= 0 && box < txtFields.size() ? txtFields[box] : nullptr; }

QString CatalogueEditor::boxText(int box) const {
    if (auto* line = qobject_cast<QLineEdit*>(boxAt(box))) return line->text();
    // The long texts keep their line breaks as CR LF, as the server's pages expect them.
    if (auto* text = qobject_cast<QPlainTextEdit*>(boxAt(box)))
        return text->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return {};
}

// Turns the server's CR LF back into plain line breaks, the reverse of boxText.
void CatalogueEditor::setBoxText(int box, const QString& value) {
    if (auto* line = qobject_cast<QLineEdit*>(boxAt(box))) line->setText(value);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(boxAt(box)))
        text->setPlainText(QString(value).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

QString CatalogueEditor::boxTag(int box) const { return boxAt(box) ? boxAt(box)->property("Tag").toString() : QString(); }

void CatalogueEditor::setBoxTag(int box, const QString& tag) {
    if (QWidget* b = boxAt(box)) b->setProperty("Tag", tag);
}

void CatalogueEditor::Open() {
    // The name column takes the list's width less 660 twips.
    if (QLayout* l = layout()) l->activate();
    ListView1->header()->setStretchLastSection(false);
    ListView1->setColumnWidth(0, std::max(twips(300), ListView1->width() - twips(660)));
    ListView1->setColumnWidth(1, twips(600));

    addEnabled_ = true;
    dirty_ = false;
    UpdateToolbarState();
    LoadPageCount();
    if (pageCount_ > 1) {
        // Integer percent of the first page: 3 pages give 100 / 3 = 33%.
        Command5->setToolTip(QString::number(100 / pageCount_) + QLatin1Char('%'));
        Command5->show();
    } else {
        Command5->hide();
    }
    placeNextPageButton();
    LoadListPage(1);
    TabStrip1->setCurrentIndex(0);
    // Cleared again after the list loads, so nothing marked while opening counts as an edit.
    dirty_ = false;
}

bool CatalogueEditor::LoadPageCount() { return list_.pageCount(this, base(), pageCount_); }

bool CatalogueEditor::LoadListPage(int page) {
    // Each row arrives as its id, one cell per list column, then a flag: "True" ticks the row.
    return list_.page(this, base(), page, [this](GetHtml& html) {
        const QString id = html.GetRowItem();
        QStringList cells;
        for (qsizetype i = 0; i < frame_.listColumns.size(); ++i) cells.append(html.GetRowItem());
        const QString shown = html.GetRowItem();
        // A key already listed raises and ends the page.
        QTreeWidgetItem* item = ListView1->addItem(id + QStringLiteral(" ID"), cells);
        PickerPictures::setPicture(item, RowPicture);
        ListView1->setChecked(item, shown == QLatin1String("True"));
    });
}

void CatalogueEditor::nextPage() {
    if (currentPage_ < pageCount_) {
        ++currentPage_;
        // Widened to 64 bits before multiplying; page 2 of 3 shows 200 / 3 = 66%.
        Command5->setToolTip(QString::number(static_cast<qint64>(currentPage_) * 100 / pageCount_) + QLatin1Char('%'));
        LoadListPage(currentPage_);
    } else {
        // The button stays visible on the last page and hides only on a click made there.
        Command5->hide();
    }
}

void CatalogueEditor::placeNextPageButton() {
    Command5->move(ListView1->width() - twips(30) - Command5->width(),
                   ListView1->height() - twips(30) - Command5->height());
    Command5->raise();
}

void CatalogueEditor::UpdateToolbarState() {
    addButton_->setEnabled(addEnabled_);
    updateButton_->setEnabled(updateEnabled_);
    // Changing the buttons also clears the status bar, so a saved or failed message lasts only
    // until the next change.
    setStatus({});
}

void CatalogueEditor::setStatus(const QString& text) { StatusBar1->showMessage(text); }

QTreeWidgetItem* CatalogueEditor::selectedRow() const { return ListView1->currentItem(); }

qint64 CatalogueEditor::selectedId() const { return KeyedItems::keyId(selectedRow()); }

bool CatalogueEditor::selectedTicked() const { return ListView1->isChecked(selectedRow()); }

QString CatalogueEditor::ownerCondition() const {
    return QStringLiteral("qiye_id=") + RowFilter::Number(App::Login.QiyeId);
}

void CatalogueEditor::selectRow(QTreeWidgetItem* item) {
    if (!item) return;
    if (ListView1->currentItem() != item) ListView1->setCurrentItem(item);
    addEnabled_ = true;
    // 保存 waits for this row's own fields: until they arrive the boxes hold another row's.
    updateEnabled_ = false;
    UpdateToolbarState();
    // The fetch may run events; if the window is destroyed meanwhile, nothing here may touch its
    // members.
    const QPointer<CatalogueEditor> self(this);
    const bool loaded = LoadItemDetail(KeyedItems::keyId(item));
    if (!self) return;
    // shownRow_ moves to this row only when its fields actually arrived.
    if (loaded) shownRow_ = item;
    // Filling the boxes fired markChanged, so the fetched values are not counted as edits.
    dirty_ = false;
}

void CatalogueEditor::rowTicked(QTreeWidgetItem* item) { selectRow(item); }

bool CatalogueEditor::LoadItemDetail(qint64 id) {
    const FieldsQuery query{frame_.table, frame_.detailFields, QStringLiteral("id=") + RowFilter::Number(id), {}};
    bool arrived = false;
    const bool ok = query.run(this, base(), [this, &arrived](GetHtml& html) {
        html.GetRowItem(); // id
        for (const int box : frame_.detailBoxes) {
            const QString cell = html.GetRowItem();
            // A detail box number at or above TagOf(0) stands for that box's tag, not its text:
            // TagOf(0) + 3 sets box 3's tag.
            if (box >= TagOf(0)) setBoxTag(box - TagOf(0), cell);
            else setBoxText(box, cell);
        }
        arrived = true;
    });
    // Save is enabled only when a row came back; an empty answer leaves it disabled.
    if (ok && arrived) {
        updateEnabled_ = true;
        UpdateToolbarState();
    }
    return ok && arrived;
}

void CatalogueEditor::addItem() {
    // The new row has an empty key until SendItemUpdate gives it the written id.
    QTreeWidgetItem* item = ListView1->addItem(QString(), {frame_.newItemText, QString()});
    PickerPictures::setPicture(item, PickerPictures::keys().value(0));
    ListView1->setChecked(item, true);
    ListView1->setCurrentItem(item);
    fillNewItem();
    shownRow_ = item;
    updateEnabled_ = true;
    // A new row counts as an edit, so closing before saving asks about it.
    markChanged();
    UpdateToolbarState();
}

void CatalogueEditor::saveClicked() {
    if (!updateEnabled_ || saving_) return;
    // Windows whose save needs a change skip a save while nothing is dirty.
    if (saveNeedsChange() && !dirty_) return;
    const SaveOutcome outcome = runSave();
    // The window is gone: its members must not be touched.
    if (outcome == SaveOutcome::Gone) return;
    if (outcome == SaveOutcome::Saved) setStatus(Saved);
    else if (outcome == SaveOutcome::Failed) setStatus(NotSaved);
}

CatalogueEditor::SaveOutcome CatalogueEditor::runSave() {
    const QPointer<CatalogueEditor> self(this);
    const quint64 changesBefore = changes_;
    // changesAtSave_ lets closeEvent see edits made while this save waits.
    changesAtSave_ = changes_;
    saving_ = true;
    const SaveOutcome outcome = SaveItem();
    if (!self) return SaveOutcome::Gone;
    // Not cleared when the window is gone, since its members no longer exist.
    saving_ = false;
    // Edits made while the save waited were not sent: the window stays changed for them.
    if (outcome == SaveOutcome::Saved && changes_ == changesBefore) dirty_ = false;
    return outcome;
}

bool CatalogueEditor::SendItemUpdate(const QString& table, const QString& owner, const RequestParams& fields,
                                     const QString& rowText, qint64& id) {
    QTreeWidgetItem* row = selectedRow();
    if (!row) return false;
    const UpdateRequest update{table, std::nullopt, UpdateRequest::RowCondition(KeyedItems::keyId(row), owner),
                               fields};
    // LLONG_MIN stays if the update writes no id back; the row then keeps its key.
    qint64 written = LLONG_MIN;
    if (!update.run(this, base(), written)) return false;
    id = KeyedItems::keyId(row);
    if (written == LLONG_MIN) return true; // a table without rows: the row keeps its key
    try {
        ListView1->setKey(row, QString::number(written) + QStringLiteral(" ID"));
    } catch (const DuplicateKeyError&) {
        return false;
    }
    row->setText(0, rowText);
    id = written;
    return true;
}

QStringList CatalogueEditor::longTextValues() const {
    QStringList texts;
    for (const LongText& text : frame_.longTexts) texts.append(boxText(text.box));
    return texts;
}

bool CatalogueEditor::PostLongTexts(const QString& table, const QString& condition, const QStringList& texts) {
    // Every post is made up before the first starts: a post may wait with events running, and
    // the window may be gone by then.
    QList<LongTextPost> posts;
    for (qsizetype i = 0; i < frame_.longTexts.size(); ++i)
        posts.append(LongTextPost{table, condition, frame_.longTexts[i].field, texts.value(i)});
    const QPointer<CatalogueEditor> self(this);
    for (const LongTextPost& post : posts) post.send(self);
    // False means the window was destroyed while a post waited.
    return !self.isNull();
}

bool CatalogueEditor::MirrorItemLocally(const std::function<Recordset(GetData&, qint64)>& open, qint64 id,
                                        const LocalValues& values) {
    try {
        GetData data;
        Recordset rows = open(data, id);
        // No local row for this id yet: one is added, keyed by R_ID.
        if (rows.RecordCount() <= 0) {
            rows.AddNew();
            rows.setValue(QStringLiteral("R_ID"), id);
        }
        for (const auto& [column, value] : values) rows.setValue(column, value);
        rows.Update();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Blank text gives a null value, "12.5" gives the number 12.5, and text that is not a number is
// kept as it was typed, untrimmed.
QVariant CatalogueEditor::localNumber(const QString& text) {
    const QString plain = text.trimmed();
    if (plain.isEmpty()) return QVariant();
    bool ok = false;
    const double number = plain.toDouble(&ok);
    return ok ? QVariant(number) : QVariant(text);
}

void CatalogueEditor::chooseAttributes(qint16 scope, bool fillEveryTime) {
    const QPointer<CatalogueEditor> self(this);
    auto* picker = WindowRegistry::load<frmGetSHXI>(this);
    // The picker is refilled when asked every time or when it holds another scope; otherwise it
    // keeps its earlier list.
    if (fillEveryTime || !picker->holdsScope(scope)) picker->GetSHXI(scope);
    // The picker starts from the values already in the hidden values box.
    picker->setTag(boxText(frame_.valuesBox));
    TrayWaiting();
    Modal::exec(picker);
    if (!self) return;
    attributesUsed_ = true;
    // An empty result from the picker leaves the values box unchanged.
    if (auto* shown = WindowRegistry::find<frmGetSHXI>(); shown && !shown->tag().isEmpty())
        setBoxText(frame_.valuesBox, CellValue::TrimBlanks(shown->tag()));
}

void CatalogueEditor::openPicture() {
    QTreeWidgetItem* row = selectedRow();
    if (!row) return;
    ShellOpen(this, base() + QStringLiteral("image.asp?stable=") + frame_.pictureTable + QStringLiteral("&id=") +
                        QString::number(KeyedItems::keyId(row)));
}

void CatalogueEditor::closeEvent(QCloseEvent* event) {
    // Edits made while a save waits were not sent: closing now would lose them, so the window
    // stays open; once the save is done, closing asks about them.
    if (saving_ && changes_ != changesAtSave_) {
        event->ignore();
        return;
    }
    // During a save with no new edits, or with nothing unsaved, the window closes without asking.
    if (saving_ || !dirty_) {
        event->accept();
        return;
    }
    const int answer = Dialogs::MsgBox(UnsavedQuestion, Dialogs::YesNoCancel | Dialogs::Question);
    if (answer == Dialogs::Cancel) {
        event->ignore();
        return;
    }
    if (answer == Dialogs::Yes) {
        // With save disabled, as when no row's fields are loaded, answering Yes counts as a failed
        // save and the window stays open.
        const SaveOutcome outcome = updateEnabled_ ? runSave() : SaveOutcome::Failed;
        // The window was destroyed during the save, so the event is left alone.
        if (outcome == SaveOutcome::Gone) return;
        if (outcome != SaveOutcome::Saved) {
            // The edits are still only here: the window stays open with the failure shown.
            setStatus(NotSaved);
            event->ignore();
            return;
        }
        setStatus(Saved);
    }
    event->accept();
}

bool CatalogueEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1 && event->type() == QEvent::Resize) placeNextPageButton();
    QWidget* price = boxAt(frame_.priceBox);
    // Only a move to another widget inside this window is checked, so switching to another window
    // does not trigger the message.
    if (price && watched == price && event->type() == QEvent::FocusOut) {
        QWidget* next = QApplication::focusWidget();
        if (next && next != price && isAncestorOf(next) && !CellValue::IsNumber(boxText(frame_.priceBox))) {
            Dialogs::MsgBox(NotNumeric, Dialogs::OkOnly);
            price->setFocus(Qt::OtherFocusReason);
        }
    }
    // The base filter's result is passed on, so the list and price box still get every event they
    // watch.
    return QWidget::eventFilter(watched, event);
}
