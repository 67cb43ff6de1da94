#pragma once
#include "core/WindowEnterprise.h"
#include "editor/EditorToolbar.h"
#include "editor/SavePlan.h"
#include "editor/SaveRunner.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class FieldBoxes;
class QCloseEvent;
class QShowEvent;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class SplitterLayout;

// The window every editor stands on. An editor composes it:
// - a toolbar made from a table of buttons (EditorToolbar), one of which saves and one closes;
// - either a records pane (a list read page by page, a whole list, or a tree filled level by
//   level) beside a detail pane (fields on tabs or not), parted by the splitter bar, or one body
//   (an order's header, lines and totals);
// - the status bar ("StatusBar1") with the result of a save.
// The toolbar and the panes (or the body) may be given in either order, once each.
// The frame keeps what every editor shares: the modified flag and the closing question
// "数据尚未保存，是否保存" (asked once per close, whichever way the window is closed), the
// optional question when the user moves to another record, the record whose fields the detail
// pane shows, and the saves: an editor writes its field list and steps into a SavePlan
// (planSave) and the frame runs it through the SaveRunner, one save at a time, always for the
// record shown, writing the editor's status texts. Before an editor is asked for its plan, a label
// still being edited in a tree of the window's middle is taken into its node, so the save sends
// what the user typed even when 保存 (which takes no focus) was clicked without Return.
// A window works for the enterprise logged in when it was made (WindowEnterprise), or for the one
// its opener hands it (an order opened from a list takes the list's), which its saves, loads,
// picture pages and documents take from enterprise(), with its server and folder: a change of
// the active server or another login while it is open never sends its requests elsewhere, and
// its saves write its rows where they were read. After a login as another enterprise, or a
// refused one that left nobody logged in, every save (保存, the closing question's Yes, a plan the
// editor runs) sends and stores nothing and says why. Before a save is planned, every box
// of the window made to hold a number is checked as leaving it checks it.
// A close asked for while a save waits is kept: when the save has ended the window closes,
// asking first when it is modified by then. No move to another record is let through while a
// save waits, and a move that is not let through leaves the shown record's row current.
class EditorFrame : public QWidget {
    Q_OBJECT
public:
    ~EditorFrame() override;

    bool isModified() const { return modified_; }
    // The enterprise the window works for: its own id, user number, name, local id and server
    // (its data pages) in every request, local write and document.
    const WindowEnterprise& enterprise() const { return enterprise_; }
    bool isSaving() const { return runner_->isRunning(); }
    EditorToolbar* toolbar() const { return toolbar_; }
    QStatusBar* statusBar() const { return status_; }

    static const QString Saved;    // "保存成功！！！"
    static const QString NotSaved; // "保存失败！！！"

protected:
    // Why a save runs: 保存, the closing question, the question on leaving a record, or the
    // editor saving a record it has just made.
    enum class SaveCause { Button, Closing, LeavingRecord, NewRecord };
    // What the window does after the editor was told of a local database error.
    enum class AfterError { Stay, Close };

    // A window for `enterprise` (by default the one logged in now, with the addressing as it
    // stands).
    explicit EditorFrame(QWidget* parent, const WindowEnterprise& enterprise = WindowEnterprise());

    // The toolbar from its table; `saveKey` and `exitKey` name the buttons that save and close.
    void setToolbar(const QList<EditorToolbar::Button>& buttons, const QString& saveKey, const QString& exitKey);
    // Either the records pane and the detail pane, parted by the splitter bar ("Splitter"),
    void setPanes(QWidget* records, QWidget* detail);
    // or one body between the toolbar and the status bar (before or after the toolbar).
    void setBody(QWidget* body);
    SplitterLayout* splitter() const { return splitter_; }

    void setStatus(const QString& text);
    // The texts a save shows when its plan names none (by default "保存成功！！！" and
    // "保存失败！！！"); none shows nothing.
    void setStatusTexts(const std::optional<QString>& saved, const std::optional<QString>& failed);

    // The modified flag: set by every edit of the boxes and by markModified; cleared by
    // setModified(false) and by a save that saw no edit while it ran (a save that failed after
    // a step storing the fields counts).
    void watch(FieldBoxes* boxes);
    void markModified();
    void setModified(bool modified);

    // The record whose fields the detail pane shows (nullptr: none); saves are for it alone.
    void setShownRecord(QTreeWidgetItem* row);
    QTreeWidgetItem* shownRecord() const;
    // After the fields of `row` were asked for: `row` is shown when they arrived. A row without a
    // key (a record not yet saved) has no fields on the server: box `nameBox` takes the row's own
    // text and the row is shown. Otherwise no record is shown, since the boxes still hold another
    // record's fields and a save would write them into this one.
    void showFetched(QTreeWidgetItem* row, bool arrived, FieldBoxes* boxes, int nameBox);

    // A record made by 增加 and not yet saved (a list row without a key) holds nothing anywhere
    // but in the boxes while it is shown. showNewRecord: 增加 has made `row`; `fill` puts the
    // values 增加 gives it into the boxes (it runs now, and is kept with the row); the row is
    // shown and the window modified.
    void showNewRecord(QTreeWidgetItem* row, const std::function<void()>& fill);
    // After a click or tick on `row` (and whatever request its selection sends): when it is such
    // a record, it is shown and the window modified, and true is returned. Clicked while it was
    // the record shown, its boxes stay as typed; coming back to it from another record, it shows
    // the values 增加 gave it again (the edits of a record that was left are dropped, and no
    // field of another record stays in its boxes), so its save sends its own values.
    bool showUnsavedRecord(QTreeWidgetItem* row);
    // Whether the record shown is one made by 增加 and not yet saved.
    bool shownIsUnsaved() const;

    // 保存 acts only while the window is modified.
    void setSaveOnlyWhenModified(bool on) { saveOnlyWhenModified_ = on; }
    // Moving to another record while modified asks the question first.
    void setAskBeforeLeavingRecord(bool on) { askBeforeLeaving_ = on; }
    // Whether the user may move to another record: true when not asked, on No, and on Yes with
    // a save that succeeded (asked again when edits came while it waited); false, without a
    // question, while a save waits; false on Cancel, on a failed save, and when the window was
    // closed or is gone. When false the shown record's row is made current again.
    bool mayLeaveRecord();

    // The editor's save: its field list and steps, with the values as they are now; none when
    // there is nothing to save.
    virtual std::optional<SavePlan> planSave(SaveCause cause) = 0;
    // A toolbar button other than the save and exit buttons.
    virtual void toolClicked(const QString& key);
    // Before a save is planned, before the closing question and before any toolbar button acts
    // (the buttons take no focus, so an edit still open in the window has not been written):
    // writes such an edit, or tells why it cannot and returns false, which stops the action.
    virtual bool commitEdits() { return true; }
    // Before a save is planned, after commitEdits: the checks that leaving each checked box runs
    // (by default every watched box made to hold a number), since 保存 takes no focus. False when
    // a box refused its text: it has told why and taken the focus, and nothing is saved.
    virtual bool checkFields(SaveCause cause);
    // A step of a save handed back the local database's error (SavePlan::LocalFailure::HandedBack);
    // the save has failed. Close: the window closes when the save has ended, as 退出 closes it
    // (asking first when it is modified); after a save asked for by the closing question it
    // closes without asking again.
    virtual AfterError localDatabaseFailed(const DbError& error);

    // Runs one save of the shown record and writes its result into the status bar. Gone: the
    // window was deleted while the save waited. A close asked for while it waited is handled
    // before it returns.
    SaveRunner::Result save(SaveCause cause);
    // The save that 保存, the closing question and the question on leaving a record run: save()
    // unless the editor runs it through an operation of its own (which calls save()).
    virtual SaveRunner::Result saveShown(SaveCause cause);
    // A save run by save() ended (saved, failed or refused as busy; not when the window is
    // gone, and after a close asked for while it waited was handled): the editor follows what
    // the save changed, such as the key its record took.
    virtual void saveEnded(SaveCause cause, SaveRunner::Result result);
    // Runs a plan the editor made itself (a delete, or a save the editor starts), as a save.
    SaveRunner::Result runPlan(const SavePlan& plan);
    // The runner of the saves, for what the last one came to (SaveRunner::failure).
    const SaveRunner& saveRunner() const { return *runner_; }

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Whether the enterprise the window was made for is still the one logged in; when not, the
    // user is told and the status shows the failure. Every write of the window to the service or
    // the local database asks it first.
    bool loginHolds();

private:
    SaveRunner::Result runSave(SaveCause cause);
    void saveClicked();
    SaveRunner::Result run(const SavePlan& plan, SaveCause cause);
    void restoreShownRow();
    void commitOpenEdits();
    const std::function<void()>* newRecordFill(const QTreeWidgetItem* row) const;

    EditorToolbar* toolbar_ = nullptr;
    QStatusBar* status_ = nullptr;
    SplitterLayout* splitter_ = nullptr;
    QPointer<QWidget> middle_; // the records pane, or the body
    // The rows made by 增加, each with how 增加 fills the boxes for it.
    struct NewRecord {
        QPointer<QTreeWidget> view;
        QPersistentModelIndex row;
        std::function<void()> fill;
    };
    QList<NewRecord> newRecords_;
    SaveRunner* runner_ = nullptr;
    QString saveKey_;
    QString exitKey_;
    bool modified_ = false;
    quint64 changes_ = 0; // counts the edits, so a save knows whether one came while it ran
    bool saveOnlyWhenModified_ = false;
    bool askBeforeLeaving_ = false;
    bool closePending_ = false;  // a close asked for while a save waited
    bool closeAnyway_ = false;   // the closing question's save failed, and the editor asked to close
    bool closeAccepted_ = false; // the question was answered: the frame's own close passes, until shown again
    bool restoring_ = false;     // the shown record's row is being made current again
    SavePlan::StatusTexts texts_;
    QPointer<QTreeWidget> shownView_;
    QPersistentModelIndex shown_;
    WindowEnterprise enterprise_;            // the window's enterprise, taken when it was made
    QList<QPointer<FieldBoxes>> watched_;    // the boxes whose checks a save runs
};
