#include "editor/EditorFrame.h"

#include "core/SplitterLayout.h"
#include "editor/FieldBoxes.h"
#include "editor/UnsavedChangesPrompt.h"
#include "platform/KeyedItems.h"
#include "platform/KeyedTreeView.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

const QString EditorFrame::Saved = QStringLiteral("保存成功！！！");
const QString EditorFrame::NotSaved = QStringLiteral("保存失败！！！");

EditorFrame::EditorFrame(QWidget* parent, const WindowEnterprise& enterprise)
    : QWidget(parent), runner_(new SaveRunner(this)), texts_{Saved, NotSaved}, enterprise_(enterprise) {}

EditorFrame::~EditorFrame() = default;

void EditorFrame::showEvent(QShowEvent* event) {
    // A window shown again (not deleted by its close) asks again at its next close.
    closeAccepted_ = false;
    QWidget::showEvent(event);
}

void EditorFrame::setToolbar(const QList<EditorToolbar::Button>& buttons, const QString& saveKey,
                             const QString& exitKey) {
    Q_ASSERT_X(!toolbar_, "EditorFrame::setToolbar", "a window has one toolbar");
    toolbar_ = new EditorToolbar(buttons, this);
    // Panes placed before the toolbar: it goes on top of them.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) column->insertWidget(0, toolbar_);
    saveKey_ = saveKey;
    exitKey_ = exitKey;
    connect(toolbar_, &EditorToolbar::clicked, this, [this](const QString& key) {
        if (!commitEdits()) return;
        if (key == saveKey_) saveClicked();
        else if (key == exitKey_) close();
        else toolClicked(key);
    });
}

void EditorFrame::setPanes(QWidget* records, QWidget* detail) {
    Q_ASSERT_X(!status_, "EditorFrame::setPanes", "a window has one middle: panes or a body");
    middle_ = records;
    splitter_ = new SplitterLayout(records, detail);
    splitter_->setContentsMargins(Twips::pixels(4), 0, Twips::pixels(4), 0);
    status_ = splitter_->placeInWindow(this, toolbar_);
}

void EditorFrame::setBody(QWidget* body) {
    Q_ASSERT_X(!status_, "EditorFrame::setBody", "a window has one middle: panes or a body");
    middle_ = body;
    status_ = SplitterLayout::placeInWindow(this, toolbar_, body);
}

void EditorFrame::toolClicked(const QString&) {}

EditorFrame::AfterError EditorFrame::localDatabaseFailed(const DbError&) { return AfterError::Stay; }

void EditorFrame::saveEnded(SaveCause, SaveRunner::Result) {}

SaveRunner::Result EditorFrame::saveShown(SaveCause cause) { return save(cause); }

void EditorFrame::setStatus(const QString& text) {
    if (status_) status_->showMessage(text);
}

void EditorFrame::setStatusTexts(const std::optional<QString>& saved, const std::optional<QString>& failed) {
    texts_ = {saved, failed};
}

void EditorFrame::watch(FieldBoxes* boxes) {
    connect(boxes, &FieldBoxes::edited, this, &EditorFrame::markModified);
    watched_.append(boxes);
}

void EditorFrame::markModified() {
    modified_ = true;
    ++changes_;
}

void EditorFrame::setModified(bool modified) {
    if (modified) markModified();
    else modified_ = false;
}

void EditorFrame::setShownRecord(QTreeWidgetItem* row) {
    shownView_ = row ? row->treeWidget() : nullptr;
    shown_ = shownView_ ? QPersistentModelIndex(shownView_->indexFromItem(row)) : QPersistentModelIndex();
}

QTreeWidgetItem* EditorFrame::shownRecord() const {
    if (!shownView_ || !shown_.isValid()) return nullptr;
    return shownView_->itemFromIndex(shown_);
}

void EditorFrame::restoreShownRow() {
    QTreeWidgetItem* row = shownRecord();
    if (!row || shownView_->currentItem() == row) return;
    // A view may report the change as a move of its own (a keyboard move under way): the
    // editor's handler then finds mayLeaveRecord false and does nothing.
    restoring_ = true;
    shownView_->setCurrentItem(row);
    restoring_ = false;
}

void EditorFrame::showFetched(QTreeWidgetItem* row, bool arrived, FieldBoxes* boxes, int nameBox) {
    if (row && !arrived && KeyedItems::key(row).isEmpty()) {
        boxes->setText(nameBox, row->text(0));
        arrived = true;
    }
    setShownRecord(arrived ? row : nullptr);
}

void EditorFrame::showNewRecord(QTreeWidgetItem* row, const std::function<void()>& fill) {
    QTreeWidget* view = row->treeWidget();
    // Rows gone from their view, or saved since (they have a key), need their fill no more.
    newRecords_.removeIf([](const NewRecord& kept) {
        return !kept.view || !kept.row.isValid() || !KeyedItems::key(kept.view->itemFromIndex(kept.row)).isEmpty();
    });
    newRecords_.append({view, QPersistentModelIndex(view->indexFromItem(row)), fill});
    fill();
    setShownRecord(row);
    markModified();
}

const std::function<void()>* EditorFrame::newRecordFill(const QTreeWidgetItem* row) const {
    if (!row || !KeyedItems::key(row).isEmpty()) return nullptr;
    for (const NewRecord& kept : newRecords_)
        if (kept.view && kept.view == row->treeWidget() && kept.view->itemFromIndex(kept.row) == row) return &kept.fill;
    return nullptr;
}

bool EditorFrame::showUnsavedRecord(QTreeWidgetItem* row) {
    const std::function<void()>* fill = newRecordFill(row);
    if (!fill) return false;
    if (row != shownRecord()) (*fill)();
    setShownRecord(row);
    markModified();
    return true;
}

bool EditorFrame::shownIsUnsaved() const { return newRecordFill(shownRecord()) != nullptr; }

bool EditorFrame::mayLeaveRecord() {
    if (restoring_) return false;
    if (runner_->isRunning()) {
        restoreShownRow();
        return false;
    }
    const QPointer<EditorFrame> self(this);
    while (askBeforeLeaving_ && modified_) {
        switch (UnsavedChangesPrompt::ask()) {
        case UnsavedChangesPrompt::Answer::Stay:
            restoreShownRow();
            return false;
        case UnsavedChangesPrompt::Answer::Discard:
            return true;
        case UnsavedChangesPrompt::Answer::Save:
            break;
        }
        const SaveRunner::Result result = saveShown(SaveCause::LeavingRecord);
        if (!self || result == SaveRunner::Result::Gone) return false;
        if (closeAccepted_) return false; // a close asked for meanwhile closed the window
        if (result != SaveRunner::Result::Saved) {
            restoreShownRow();
            return false;
        }
        // Saved; edits made while it waited ask again.
    }
    return true;
}

SaveRunner::Result EditorFrame::save(SaveCause cause) {
    const QPointer<EditorFrame> self(this);
    const SaveRunner::Result result = runSave(cause);
    if (self && result != SaveRunner::Result::Gone) saveEnded(cause, result);
    return self ? result : SaveRunner::Result::Gone;
}

SaveRunner::Result EditorFrame::runSave(SaveCause cause) {
    if (runner_->isRunning()) return SaveRunner::Result::Busy;
    if (!loginHolds()) return SaveRunner::Result::Failed;
    commitOpenEdits();
    // A refused edit or box has told its reason: no plan, no status text.
    if (!commitEdits()) return SaveRunner::Result::Failed;
    if (!checkFields(cause)) return SaveRunner::Result::Failed;
    const std::optional<SavePlan> plan = planSave(cause);
    if (!plan) {
        if (texts_.failed) setStatus(*texts_.failed);
        return SaveRunner::Result::Failed;
    }
    return run(*plan, cause);
}

SaveRunner::Result EditorFrame::runPlan(const SavePlan& plan) {
    if (runner_->isRunning()) return SaveRunner::Result::Busy;
    if (!loginHolds()) return SaveRunner::Result::Failed;
    return run(plan, SaveCause::Button);
}

bool EditorFrame::loginHolds() {
    const QPointer<EditorFrame> self(this);
    if (enterprise_.confirm()) return true;
    if (self && texts_.failed) setStatus(*texts_.failed);
    return false;
}

bool EditorFrame::checkFields(SaveCause) {
    for (const QPointer<FieldBoxes>& boxes : watched_)
        if (boxes && !boxes->numbersValid()) return false;
    return true;
}

SaveRunner::Result EditorFrame::run(const SavePlan& plan, SaveCause cause) {
    const QPointer<EditorFrame> self(this);
    const quint64 before = changes_;
    const SaveRunner::Result result = runner_->run(plan, texts_, [self](const QString& text) {
        if (self) self->setStatus(text);
    });
    if (!self || result == SaveRunner::Result::Gone) return SaveRunner::Result::Gone;
    // Edits made while the save waited were not sent: the window stays modified for them.
    if ((result == SaveRunner::Result::Saved || runner_->fieldsStored()) && changes_ == before) modified_ = false;
    if (const std::optional<DbError> error = runner_->handedBack()) {
        if (localDatabaseFailed(*error) == AfterError::Close) {
            if (cause == SaveCause::Closing) closeAnyway_ = true;
            else closePending_ = true;
        }
        if (!self) return SaveRunner::Result::Gone;
    }
    // A close asked for while the save waited: the closing question's own save leaves it to the
    // close under way; any other closes the window now, as 退出 does.
    if (closePending_) {
        closePending_ = false;
        if (cause != SaveCause::Closing) {
            close();
            if (!self) return SaveRunner::Result::Gone;
        }
    }
    return result;
}

void EditorFrame::commitOpenEdits() {
    if (!middle_) return;
    QList<KeyedTreeView*> trees = middle_->findChildren<KeyedTreeView*>();
    if (auto* tree = qobject_cast<KeyedTreeView*>(middle_.data())) trees.prepend(tree);
    for (KeyedTreeView* tree : trees) tree->commitOpenEdit();
}

void EditorFrame::saveClicked() {
    if (runner_->isRunning() || !toolbar_->isEnabled(saveKey_)) return;
    if (saveOnlyWhenModified_ && !modified_) return;
    saveShown(SaveCause::Button);
}

void EditorFrame::closeEvent(QCloseEvent* event) {
    // The question was answered (or not needed) for this close: the frame around the window
    // closing it again passes without a second question.
    if (closeAccepted_) {
        event->accept();
        return;
    }
    if (runner_->isRunning()) {
        closePending_ = true;
        event->ignore();
        return;
    }
    const QPointer<EditorFrame> self(this);
    // An edit still open is written first (and may make the window modified), or the close stops.
    if (!commitEdits()) {
        if (self) event->ignore();
        return;
    }
    closeAnyway_ = false;
    while (modified_ && !closeAnyway_) {
        switch (UnsavedChangesPrompt::ask()) {
        case UnsavedChangesPrompt::Answer::Stay:
            event->ignore();
            return;
        case UnsavedChangesPrompt::Answer::Discard:
            closeAccepted_ = true;
            event->accept();
            return;
        case UnsavedChangesPrompt::Answer::Save:
            break;
        }
        const SaveRunner::Result result = saveShown(SaveCause::Closing);
        if (!self || result == SaveRunner::Result::Gone) return;
        // The window closes with its save; a failed save keeps it open, the edits in it (unless
        // the editor asked to close after a local database error). Edits made while the save
        // waited ask again.
        if (result != SaveRunner::Result::Saved && !closeAnyway_) {
            event->ignore();
            return;
        }
    }
    closeAnyway_ = false;
    closeAccepted_ = true;
    event->accept();
}
