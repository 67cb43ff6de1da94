#pragma once
#include "core/localdb/GetData.h"
#include "editor/EditorFrame.h"
#include "editor/FieldBoxes.h"
#include "platform/KeyedListView.h"

#include <QString>
#include <QStringList>

#include <functional>

class DetailTabs;
class PagedListPane;
class QAbstractButton;
class QLineEdit;
class QToolButton;

// The catalogue's online editors (products, services, other items, picture records) on the
// editor frame: the enterprise's rows of one server table (keyed "<id> ID", ticked when the item
// shows on the site), listed page by page and appended by the next-page button, or all at once;
// one record's fields on three tabs (the short fields, then two long texts), the toolbar 增加,
// 保存, 退出, and the status bar. An editor names its table and field lists, places its short
// fields and buttons, turns on the options it has (the price rule, the pickers, the picture
// page, a tick that modifies, the question before leaving a modified record) and writes its
// save's field list and steps.
//
// Selecting a row loads its fields; 保存 becomes usable for a row once its fields have arrived
// (or for a new row made by 增加, which shows the values 增加 gave it again whenever the user
// comes back to it before it is saved), so a row is never written with the fields of another;
// a reply of fields that fails part-way changes no box.
// A save is always for the row whose fields are shown, whatever row is current in the list.
// Where the editor asks before leaving a modified record, a Cancel or a failed save keeps the
// record shown and puts the list's selection back on its row. A tick of another row whose move
// was not let through goes back to what it was: that row's fields are not shown, so no save
// could send it.
class OnlineCatalogueEditor : public EditorFrame {
    Q_OBJECT
public:
    ~OnlineCatalogueEditor() override;

protected:
    // A long text: its box and the field its post names. The first fills the second tab, the
    // next the third.
    struct LongText {
        int box = 0;
        QString field; // "JISH"
    };
    struct Shape {
        QString caption;           // the window's caption
        QString table;             // the server table of the list ("XIMU")
        QString newItemText;       // text of a row made by 增加 ("新添商品")
        QStringList tabs;          // captions of the three tabs
        int boxCount = 0;          // the boxes are txtFields(0) .. txtFields(boxCount - 1)
        QString listFields;        // field list of a list page: the id, one per column, the tick
        QStringList listColumns;   // captions of the list's columns
        QString detailFields;      // field list of the detail query, id first
        QList<int> detailBoxes;    // the box of each detail field after the id; TagOf(n) for a tag
        QList<LongText> longTexts; // the boxes on the second and third tab
        int valuesBox = -1;        // the hidden box of the attribute values; -1: none
        QString pictureTable;      // "ximu" in "image.asp?stable=ximu&id="
        bool paged = true;         // false: the whole list at once, in one request
        bool tickModifies = false; // a tick modifies the window (保存 then sends it)
    };
    // Where the attribute picker's rows come from when this editor shows it: kept as another
    // editor left them (none in a picker just loaded), asked for the editor's scope when the
    // picker holds none of it, or asked for at every showing.
    enum class AttributeRows { Kept, OfScope, AskedEveryTime };
    static constexpr int TagOf(int box) { return FieldBoxes::TagOf(box); }

    OnlineCatalogueEditor(const Shape& shape, QWidget* parent);

    // Runs the opening: page count, first page, toolbar state. The editor calls it at the end
    // of its constructor, once its boxes exist.
    void Open();

    // A labelled short field on the first tab at the given row (0 = top).
    QLineEdit* addShortField(int box, const QString& labelName, const QString& label, int row);
    // A push button on the first tab at the given row.
    QAbstractButton* addFieldButton(const QString& name, const QString& caption, int row, int leftTwips = 4200,
                                    int widthTwips = 1170);
    // The small button beside a box that opens a picker (caption "2" in the Marlett font, an
    // arrow down).
    QAbstractButton* addPickerButton(const QString& name, int row, int leftTwips = 4150);

    // The new row's boxes (增加).
    virtual void fillNewItem() = 0;
    // A record's fields have arrived in the boxes (once per reply row, after the whole reply was
    // read).
    virtual void recordLoaded(qint64 id);

    // Shared actions.
    // Moves to the row and loads its fields; false when the move was not let through (the
    // shown record stays) or the window is gone.
    bool selectRow(QTreeWidgetItem* item);
    // The attribute picker over the values box. A list of attributes that did not arrive whole
    // is told ("属性列表没有读到：" and why) and not offered: the values stay as they are.
    void chooseAttributes(AttributeRows rows, qint16 scope = 0);
    // The picture page of the record shown (of the current row when none is shown).
    void openPicture();
    void openPicture(qint64 id);
    // The shown row's tick (a save sends it as NOTH).
    bool shownTicked() const;
    // A plan for the shown row, when its own fields are there to be saved; none otherwise.
    std::optional<SavePlan> shownRecordPlan() const;
    // The id and name (QIYE_ID, QIYE) of the enterprise the window works for, first in every
    // update of these editors.
    SavePlan::Fields ownerFields() const;
    // The shown row's tick as NOTH: "True" or "False".
    SavePlan::Field tickField() const;
    QString ownerCondition() const;
    // The posts of the long texts, in order, each with the owner's condition.
    void addLongTextPosts(SavePlan& plan, const QString& table, const QString& ownerCondition) const;
    // 保存 usable for the shown row (UpdateToolbarState without emptying the status).
    void enableSave();

    // The local copy of a saved record: the row of the local `table` (opened with `open`) that
    // holds the record's id from the database of the plan's server (R_ID and R_DB) for the owner
    // (QIYE_ID: the local login row of the enterprise logged in when the plan was made, see
    // LocalOwner); a new row with that R_ID, R_DB and owner when there is none. A copy of a record
    // of another server, or another enterprise's, is never taken. The row takes the values, in
    // order.
    using LocalValues = QList<QPair<QString, QVariant>>;
    static SavePlan::LocalWrite mirror(const SavePlan& plan, const QString& table,
                                       Recordset (GetData::*open)(const QString&, const QVariantList&),
                                       const LocalValues& values);
    // A number box as the local table keeps it: empty as no value, a number as the value the
    // price check reads in it ("1,000" as 1000), any other text as typed.
    static QVariant localNumber(const QString& text);

    FieldBoxes* boxes = nullptr;
    KeyedListView* ListView1 = nullptr;
    DetailTabs* TabStrip1 = nullptr;

    // State.
    bool addEnabled_ = false;
    bool updateEnabled_ = false;
    bool attributesUsed_ = false;

private:
    // Adds one reply row of the list: the id, one cell per column, the tick.
    void addListRow(GetHtml& html, KeyedListView* view) const;
    bool LoadItemList();
    bool LoadItemDetail(qint64 id);
    void UpdateToolbarState();
    void addItem();
    void rowTicked(QTreeWidgetItem* item);
    void toolClicked(const QString& key) override;

    Shape shape_;
    PagedListPane* pages_ = nullptr;
};
