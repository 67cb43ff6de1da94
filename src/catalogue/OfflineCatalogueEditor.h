#pragma once
#include "core/localdb/GetData.h"
#include "editor/EditorFrame.h"
#include "editor/FieldBoxes.h"
#include "platform/KeyedListView.h"
#include "platform/Recordset.h"

#include <QList>
#include <QString>

class QFrame;

// The catalogue's offline editors (products, services) on the editor frame: the enterprise's
// rows of a local table listed whole (keyed "<local id> ID", ticked when the item shows on the
// site), one row's fields in the boxes beside the list, the toolbar (增加, 保存, 退出, and where
// the editor has it 打印) and the status bar.
//
// The rows come from one record set, opened when the window opens and kept while it lives:
// showing a row finds it there, and the local save writes through it (the row shown, or a new
// row for an item made by 增加, which takes the new row's key). A row that cannot be read when it
// is clicked or ticked is told as the window tells the local database's errors (a tick of it
// goes back); no item is shown then, the boxes are empty and 保存 is off until an item is shown
// whole, so that no save writes the values of the item shown before into that row.
//
// While the program is online a save that stored the row locally then sends it to the server:
// the update names the server's row by the local row's R_ID (0 until a first upload succeeds)
// with the owner's condition, its reply id goes into R_ID and the database of the window's server
// into R_DB, and the introduction follows by post. A row whose R_ID is an id of another database
// than the window's server (R_DB: another server, another folder) is not sent there, where that
// id names another row: it is stored locally, and a box names the server it belongs to and says
// that 保存 uploads it while that server is the active one. The two steps report separately:
// "本地保存成功！！！"/"本地保存失败！！！", then "网络保存成功！！！"/"网络保存失败！！！".
// The save of the closing question, and of 打印, is the local save alone, reported as
// "保存成功！！！"/"保存失败！！！"; when it fails the window stays open. The introduction box
// (box 8) stands below the others with its label "介    绍".
class OfflineCatalogueEditor : public EditorFrame {
    Q_OBJECT
public:
    ~OfflineCatalogueEditor() override;

    static const QString LocalSaved;  // "本地保存成功！！！"
    static const QString LocalFailed; // "本地保存失败！！！"
    static const QString NetSaved;    // "网络保存成功！！！"
    static const QString NetFailed;   // "网络保存失败！！！"
    static const QString OutOfRange;  // "数值超出范围,请重新输入"
    // The box of a row kept from the upload: it belongs to `rowServer`, the window's server is
    // `windowServer` (each as ServerDatabase::Named tells it); `item` is "商品" or "服务".
    static QString OtherServerMessage(const QString& item, const QString& rowServer, const QString& windowServer);

protected:
    // A labelled one-line box of the detail pane, in the column of boxes from the top.
    struct LineBox {
        int box = 0;
        QString labelName;
        QString label;
    };
    // A local column and the box it is shown in and saved from.
    struct Column {
        QString name; // "XIMU_NO"
        int box = 0;  // FieldBoxes::TagOf(n) for a box's tag
        enum class Saved { Trimmed, AsTyped, Number, Not } saved = Saved::Trimmed;
    };
    struct Shape {
        QString caption;               // "商品登记(本地)"
        QString table;                 // the local table ("XIMU")
        QString serverTable;           // the table the upload names ("ximu")
        QString newItemText;           // "新添商品"
        QString itemWord;              // what a row is, in messages: "商品"
        // The accessor of the local table (GetData::GetXIMU).
        Recordset (GetData::*open)(const QString&, const QVariantList&) = nullptr;
        bool printable = false;        // the toolbar has 打印
        QList<LineBox> lines;          // the boxes one under the other
        int introHeightTwips = 0;      // the introduction box (box 8)
        QList<Column> columns;         // shown from and saved into the local row
        // The upload's fields after QIYE_ID and QIYE, in order: a column's box (its tag sent as
        // a number), as typed.
        QList<Column> uploaded;
    };
    static constexpr int TagOf(int box) { return FieldBoxes::TagOf(box); }
    static constexpr int PriceBox = 2;
    static constexpr int IntroBox = 8;
    static constexpr int ValuesBox = 9;

    OfflineCatalogueEditor(const Shape& shape, QWidget* parent);

    std::optional<SavePlan> planSave(SaveCause cause) override;
    void saveEnded(SaveCause cause, SaveRunner::Result result) override;
    // A box refused by the frame's check, or a price the local table cannot hold as a finite
    // number (one too large, which the table would keep as an infinity): the box says so, and
    // the status tells that the save of that path failed.
    bool checkFields(SaveCause cause) override;
    void toolClicked(const QString& key) override;
    // 打印: the editor's report, after the local save of unsaved edits.
    virtual void printList();

    FieldBoxes* boxes = nullptr;
    KeyedListView* ListView1 = nullptr;
    QFrame* Picture1 = nullptr;

private:
    void LoadLocalList();
    // Shows the item's local row in the boxes, its values read whole first; an item made by 增加
    // and not yet saved has none and changes nothing here. When the row cannot be read (the
    // database refused, or the row is not there), the user is told as local database errors are
    // told, and showNoItem follows: false.
    bool ShowLocalItem(QTreeWidgetItem* item);
    void showNoItem();
    void UpdateToolbarState();
    void selectItem(QTreeWidgetItem* item);
    void tickItem(QTreeWidgetItem* item);
    void addItem();
    void layOutBoxes();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The local save of the shown item, with the values as they are now.
    SavePlan localSave(QTreeWidgetItem* row, const QString& saved, const QString& failed) const;
    // The server id the item's local row holds (R_ID) and the database it belongs to (R_DB); 0
    // and empty for an item not yet stored. DbError when the row cannot be read.
    QPair<qint64, QString> serverIdOf(QTreeWidgetItem* row);

    Shape shape_;
    Recordset rows_; // the enterprise's local rows, kept while the window lives
    bool addEnabled_ = false;
    bool saveEnabled_ = false;
    // The save under way stores a row of another server without sending it: the row's database
    // and the one of the save's server, as the check compared them.
    std::optional<QPair<QString, QString>> keptFromUpload_;
};
