#include "editor/EditorFrame.h"

#include "core/SplitterLayout.h"
#include "editor/FieldBoxes.h"
#include "editor/UnsavedChangesPrompt.h"
#include "platform/KeyedItems.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QStatusBar>
#include <QTreeWidget>

const QString EditorFrame::Saved = QStringLiteral("保存成功！！！");
const QString EditorFrame::NotSaved = QStringLiteral("保存失败！！！");

EditorFrame::EditorFrame(QWidget* parent) : QWidget(parent), runner_(new SaveRunner(this)) {}

EditorFrame::~EditorFrame() = default;

void EditorFrame::showEvent(QShowEvent* event) {
    // A window shown again (not deleted by its close) asks again at its next close.
    closeAccepted_ = false;
    QWidget::showEvent(event);
}

void EditorFrame::setToolbar(const QList<EditorToolbar::Button>& buttons, const QString& saveKey,
                             const QString& exitKey) {
    toolbar_ = new EditorToolbar(buttons, this);
    saveKey_ = saveKey;
    exitKey_ = exitKey;
    connect(toolbar_, &EditorToolbar::clicked, this, [this](const QString& key) {
        if (key == saveKey_) saveClicked();
        else if (key == exitKey_) close();
        else toolClicked(key);
    });
}

void EditorFrame::setPanes(QWidget* records, QWidget* detail) {
    splitter_ = new SplitterLayout(records, detail);
    splitter_->setContentsMargins(Twips::pixels(4), 0, Twips::pixels(4), 0);
    status_ = splitter_->placeInWindow(this, toolbar_);
}

void EditorFrame::setBody(QWidget* body) { status_ = SplitterLayout::placeInWindow(this, toolbar_, body); }

void EditorFrame::toolClicked(const QString&) {}

void EditorFrame::saveEnded(SaveCause, SaveRunner::Result) {}

void EditorFrame::setStatus(const QString& text) {
    if (status_) status_->showMessage(text);
}

void EditorFrame::watch(FieldBoxes* boxes) { connect(boxes, &FieldBoxes::edited, this, &EditorFrame::markModified); }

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

void EditorFrame::showFetched(QTreeWidgetItem* row, bool arrived, FieldBoxes* boxes, int nameBox) {
    if (row && !arrived && KeyedItems::key(row).isEmpty()) {
        boxes->setText(nameBox, row->text(0));
        arrived = true;
    }
    setShownRecord(arrived ? row : nullptr);
}

bool EditorFrame::mayLeaveRecord() {
    if (!askBeforeLeaving_ || !modified_) return true;
    switch (UnsavedChangesPrompt::ask()) {
    case UnsavedChangesPrompt::Answer::Stay:
        return false;
    case UnsavedChangesPrompt::Answer::Discard:
        return true;
    case UnsavedChangesPrompt::Answer::Save:
        break;
    }
    return save(SaveCause::LeavingRecord) == SaveRunner::Result::Saved;
}

SaveRunner::Result EditorFrame::save(SaveCause cause) {
    const QPointer<EditorFrame> self(this);
    const SaveRunner::Result result = runSave(cause);
    if (self && result != SaveRunner::Result::Gone) saveEnded(cause, result);
    return self ? result : SaveRunner::Result::Gone;
}

SaveRunner::Result EditorFrame::runSave(SaveCause cause) {
    if (runner_->isRunning()) return SaveRunner::Result::Busy;
    const std::optional<SavePlan> plan = planSave(cause);
    if (!plan) {
        setStatus(NotSaved);
        return SaveRunner::Result::Failed;
    }
    const QPointer<EditorFrame> self(this);
    const quint64 before = changes_;
    const SaveRunner::Result result = runner_->run(*plan);
    if (!self || result == SaveRunner::Result::Gone) return SaveRunner::Result::Gone;
    if (result == SaveRunner::Result::Saved) {
        // Edits made while the save waited were not sent: the window stays modified for them.
        if (changes_ == before) modified_ = false;
        setStatus(Saved);
    } else if (result == SaveRunner::Result::Failed) {
        setStatus(NotSaved);
    }
    return result;
}

void EditorFrame::saveClicked() {
    if (runner_->isRunning() || !toolbar_->isEnabled(saveKey_)) return;
    if (saveOnlyWhenModified_ && !modified_) return;
    const QPointer<EditorFrame> self(this);
    if (save(SaveCause::Button) == SaveRunner::Result::Gone || !self) return;
    if (closePending_) {
        closePending_ = false;
        close();
    }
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
    if (modified_) {
        switch (UnsavedChangesPrompt::ask()) {
        case UnsavedChangesPrompt::Answer::Stay:
            event->ignore();
            return;
        case UnsavedChangesPrompt::Answer::Discard:
            break;
        case UnsavedChangesPrompt::Answer::Save: {
            const QPointer<EditorFrame> self(this);
            const SaveRunner::Result result = save(SaveCause::Closing);
            if (!self || result == SaveRunner::Result::Gone) return;
            // The window closes with its save; a failed save keeps it open, the edits in it.
            closePending_ = false;
            if (result != SaveRunner::Result::Saved) {
                event->ignore();
                return;
            }
            break;
        }
        }
    }
    closeAccepted_ = true;
    event->accept();
}
