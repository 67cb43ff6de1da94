#pragma once
#include "core/net/PagedList.h"
#include "core/net/ServerRequest.h"
#include "core/localdb/GetData.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class KeyedListView;
class QAction;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class SplitterLayout;

// The frame of the online catalogue editors: the enterprise's rows of one server table listed
// page by page on the left (keyed rows "<id> ID" with a check box, appended page after page by
// the next-page button), one row's fields on three tabs on the right, a toolbar with 增加, 保存
// and 退出, and a status bar for the result of a save.
//
// What every editor shares lives here: the list and its paging, the splitter, the tabs and
// field boxes, the enabled state of the toolbar, the dirty flag and the question on closing,
// the new row, the price rule, the attribute picker, the picture page and the steps of a save
// (the update of the row, the long-text posts and the local copy). An editor names its table
// and columns, builds its short fields, and puts the steps of its save in the order it needs.
//
// A long-text post may wait with events running, so a save takes every value it sends or
// copies before its first request, and clears the dirty flag only when nothing was changed
// while it ran.
//
// Saves: 保存 is enabled for a row once its fields have arrived from the server (or for a new
// row made by 增加), never for a row whose fields did not arrive, so a row is never written with
// the fields of the row shown before it. The Yes of the closing question runs the same save as
// 保存; when it fails, the window stays open and shows the failure.
//
// A long-text post may wait for the transfer control while events are processed; the window
// can be closed or destroyed meanwhile. The save then ends without touching the window.
class CatalogueEditor : public QWidget {
    Q_OBJECT
public:
    ~CatalogueEditor() override;

    static constexpr int twips(int t) { return (t + 7) / 15; }

protected:
    // A long text: its box and the field its post names. The first long text fills the second
    // tab, the next the third.
    struct LongText {
        int box = 0;
        QString field;              // "JISH"
    };
    struct Frame {
        QString caption;            // the window's caption
        QString table;              // the server table of the list ("XIMU")
        QString newItemText;        // text of a row made by 增加 ("新添商品")
        QStringList tabs;           // captions of the three tabs
        int boxCount = 0;           // the boxes are txtFields(0) .. txtFields(boxCount - 1)
        QString listFields;         // field list of a list page: the id, one per column, the tick
        QStringList listColumns;    // captions of the list's columns
        QString detailFields;       // field list of the detail query, id first
        QList<int> detailBoxes;     // the box of each detail field after the id; TagOf(n) for a tag
        QList<LongText> longTexts;  // posted after the update, in this order
        int valuesBox = 0;          // the hidden box of the attribute values
        int priceBox = 0;           // the box that must hold a number
        QString pictureTable;       // "ximu" in "image.asp?stable=ximu&id="
    };
    static constexpr int TagOf(int box) { return 100 + box; }

    enum class SaveOutcome { Saved, Failed, FailedQuietly, Gone };

    CatalogueEditor(const Frame& frame, QWidget* parent);

    // Runs the opening: page count, first page, toolbar state. The editor calls it at the end
    // of its constructor, once its boxes exist.
    void Open();

    // Short fields of the first tab: a labelled line box at the given row (0 = top).
    QLineEdit* addShortField(int box, const QString& labelName, const QString& label, int row);
    // A push button on the first tab, right of the boxes, at the given row.
    QPushButton* addFieldButton(const QString& name, const QString& caption, int row, int leftTwips = 4200,
                                int widthTwips = 1170);
    QString boxText(int box) const;
    void setBoxText(int box, const QString& text);
    QString boxTag(int box) const;
    void setBoxTag(int box, const QString& tag);

    // The window's own steps.
    virtual void fillNewItem() = 0;          // the boxes of a row made by 增加
    virtual SaveOutcome SaveItem() = 0;      // the save, in the editor's order
    virtual bool saveNeedsChange() const { return false; } // 保存 acts only when dirty
    virtual void rowTicked(QTreeWidgetItem* item);

    // Steps the saves are made of.
    // The update of the selected row: the owner's condition (if any) joins "id=" + id. On
    // success the row takes the returned id as its key and `rowText` as its text; `id` is the
    // row's id.
    bool SendItemUpdate(const QString& table, const QString& ownerCondition, const RequestParams& fields,
                        const QString& rowText, qint64& id);
    // The texts of the long-text boxes as they are now, in the order of the description.
    QStringList longTextValues() const;
    // The posts of the long texts (`texts` as longTextValues gave them), each with the same
    // condition. A post may wait with events running; every post goes out even when the window
    // is destroyed meanwhile. False when the window is gone.
    bool PostLongTexts(const QString& table, const QString& condition, const QStringList& texts);

    // The local copy: the row of the local table whose R_ID is `id` (a new row with that R_ID
    // when there is none) takes the values, in order. `open` opens the rows with the given
    // R_ID. False when the local database reports an error.
    using LocalValues = QList<QPair<QString, QVariant>>;
    static bool MirrorItemLocally(const std::function<Recordset(GetData&, qint64)>& open, qint64 id,
                                  const LocalValues& values);
    // A number box as the local table stores it: empty as no value, a number as that number,
    // any other text as typed (which the table refuses).
    static QVariant localNumber(const QString& text);

    // Shared actions.
    void chooseAttributes(qint16 scope, bool fillEveryTime);
    void openPicture();
    void selectRow(QTreeWidgetItem* item);
    QTreeWidgetItem* selectedRow() const;
    qint64 selectedId() const;
    bool selectedTicked() const;
    QString ownerCondition() const;
    void setStatus(const QString& text);
    // An edit of the window: sets the dirty flag and counts the change.
    void markChanged();

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Controls, named as the window's parts.
    QToolBar* Toolbar1 = nullptr;
    QAction* addButton_ = nullptr;
    QAction* updateButton_ = nullptr;
    QAction* exitButton_ = nullptr;
    KeyedListView* ListView1 = nullptr;
    QToolButton* Command5 = nullptr;
    SplitterLayout* Splitter = nullptr;
    QTabWidget* TabStrip1 = nullptr;
    std::array<QFrame*, 3> FraStep{};
    QList<QWidget*> txtFields; // txtFields(0) .. txtFields(boxCount - 1); null where there is no box
    QStatusBar* StatusBar1 = nullptr;

    // State.
    bool addEnabled_ = false;
    bool updateEnabled_ = false;
    bool dirty_ = false;
    int currentPage_ = 1;
    int pageCount_ = 0;
    int pageSize_ = 0;
    bool attributesUsed_ = false;
    bool saving_ = false;
    // Counts the edits; a save clears the dirty flag only when none came while it ran.
    quint64 changes_ = 0;
    quint64 changesAtSave_ = 0; // changes_ when the running save began
    // The row whose fields the boxes hold, or none.
    QTreeWidgetItem* shownRow_ = nullptr;

private:
    bool LoadPageCount();
    bool LoadListPage(int page);
    bool LoadItemDetail(qint64 id);
    void nextPage();
    void UpdateToolbarState();
    void addItem();
    void saveClicked();
    SaveOutcome runSave();
    void placeNextPageButton();
    void watchBox(QWidget* box);
    QWidget* boxAt(int box) const;

    Frame frame_;
    PagedList list_;
};
