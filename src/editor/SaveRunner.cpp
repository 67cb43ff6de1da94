#include "editor/SaveRunner.h"

#include "core/AppState.h"
#include "core/WindowEnterprise.h"
#include "core/localdb/GetData.h"
#include "core/net/DeleteRequest.h"
#include "core/net/LongTextPost.h"
#include "core/net/UpdateRequest.h"
#include "platform/Dialogs.h"
#include "platform/KeyedListView.h"
#include "platform/KeyedTreeView.h"

#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

namespace {
// Gives a row its new key; false when another row holds that key already.
bool giveKey(QTreeWidgetItem* row, qint64 id, const QString& suffix) {
    const QString key = QString::number(id) + suffix;
    try {
        if (auto* list = qobject_cast<KeyedListView*>(row->treeWidget())) list->setKey(row, key);
        else if (auto* tree = qobject_cast<KeyedTreeView*>(row->treeWidget())) tree->setKey(row, key);
        else row->setData(0, KeyedItems::KeyRole, key);
    } catch (const DuplicateKeyError&) {
        return false;
    }
    return true;
}

// Takes a row out of its list or tree, with the rows under it.
void removeRow(QTreeWidgetItem* row) {
    if (auto* list = qobject_cast<KeyedListView*>(row->treeWidget())) list->removeItem(row);
    else if (auto* tree = qobject_cast<KeyedTreeView*>(row->treeWidget())) tree->removeNode(row);
    else delete row;
}

// The update: true with the record's id when every reply row gives an id above 0 (the last
// one counts); a table without rows keeps `written` as it is where the step allows it.
bool sendUpdate(QObject* window, const SavePlan& plan, const SavePlan::Update& step, bool rowOptional,
                const QString& condition, const SavePlan::Ids& ids, qint64& written, QString& failure) {
    RequestParams fields;
    for (const SavePlan::Field& f : step.fields)
        fields.append({f.name, f.idOf.isEmpty() ? f.value : QVariant(ids.value(f.idOf))});
    const UpdateRequest update{step.table, step.structn, condition, fields, step.plainNaming};
    return update.runStored(window, plan.serverUrl() + plan.linkPath(), written, rowOptional, &failure);
}

// A local write that ends the save when the database refuses it (a local save, not a copy that
// is only told).
bool endsSaveWhenRefused(const SavePlan::Step& step) {
    const auto* local = std::get_if<SavePlan::Local>(&step.action);
    return local && local->failure != SavePlan::LocalFailure::Told;
}

// Local writes of one save that follow one another and each end the save when refused (an
// order's header and its lines) are one transaction on the local connection: a refusal part-way
// (a disk that fills after the header) leaves none of them in the file, and what the file held
// before stays whole. The access object keeps the connection open until the end; a transaction
// not committed is rolled back when the batch goes.
class LocalBatch {
public:
    LocalBatch() : connection_(GetData::LocalConnection()) {
        // A connection that is not open begins nothing: the first write fails as it does
        // outside a batch, telling why the file could not be opened.
        if (connection_ && connection_->isOpen()) {
            connection_->BeginTrans();
            open_ = true;
        }
    }
    ~LocalBatch() {
        if (open_) {
            try {
                connection_->RollbackTrans();
            } catch (...) {
                // The engine ended the transaction itself (a full disk can): nothing to undo.
            }
        }
    }
    LocalBatch(const LocalBatch&) = delete;
    LocalBatch& operator=(const LocalBatch&) = delete;

    GetData& data() { return data_; }
    void commit() {
        if (!open_) return;
        connection_->CommitTrans();
        open_ = false;
    }

private:
    GetData data_;
    Connection connection_;
    bool open_ = false; // a transaction begun and not yet committed
};

// Where a step's new id goes besides the record's id: false when it could not go there, with the
// database's reason in `refused` when the local database refused it.
bool placeId(const SavePlan& plan, const SavePlan::Step& step, qint64 id, const SavePlan::Ids& ids, QString& refused) {
    QTreeWidgetItem* row = plan.row(step.record);
    const SavePlan::IdTarget target =
        step.idTarget.value_or(row ? SavePlan::IdTarget::RowKey : SavePlan::IdTarget::Nothing);
    switch (target) {
    case SavePlan::IdTarget::RowKey:
        return !row || giveKey(row, id, plan.records()[step.record].keySuffix);
    case SavePlan::IdTarget::LocalField: {
        const SavePlan::LocalField& field = step.localField;
        try {
            QString columns = field.column + QStringLiteral("=?");
            QVariantList values{id};
            for (const auto& [column, value] : field.alongside) {
                columns += QStringLiteral(", ") + column + QStringLiteral("=?");
                values.append(value);
            }
            values.append(ids.value(field.rowIdOf));
            GetData().DBExec(QStringLiteral("UPDATE %1 SET %2 WHERE id=?").arg(field.table, columns), values);
        } catch (const DbError& e) {
            refused = e.text();
            return false;
        }
        return true;
    }
    case SavePlan::IdTarget::Nothing:
        return true;
    }
    return true;
}
} // namespace

SaveRunner::SaveRunner(QWidget* window) : QObject(window) {}

QString SaveRunner::localCopyMessage(const QString& databaseError) {
    return QStringLiteral("已保存到服务器，但本地副本未能保存：\n%1").arg(databaseError);
}

QString SaveRunner::withReason(const QString& failed, const QString& reason) {
    if (reason.isEmpty()) return failed;
    // The status bar is one line: a reason of several lines (a box's text) goes on it in one.
    QString line = reason;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return failed + QLatin1Char(' ') + line;
}

SaveRunner::Result SaveRunner::run(const SavePlan& plan, const SavePlan::StatusTexts& texts, const ShowStatus& show) {
    if (running_) return Result::Busy;
    const QPointer<SaveRunner> self(this);
    const QPointer<QObject> window(parent());
    running_ = true;
    handedBack_.reset();
    failure_.reset();
    fieldsStored_ = false;
    const auto reset = qScopeGuard([&self] {
        if (self) self->running_ = false;
    });

    // The editor's texts, kept: the window may go while the save waits.
    const SavePlan::StatusTexts editorTexts = texts;
    auto textsOf = [&plan, &editorTexts](int group) { return plan.groupTexts(group).value_or(editorTexts); };
    auto tell = [&self, &show](const std::optional<QString>& text) {
        if (self && show && text) show(*text);
    };
    bool stepStored = false; // a step of this run has succeeded
    // Ends the save at a failed step: its group's failure text shows, followed by `shownReason`
    // where there is one.
    auto failShowing = [&](const SavePlan::Step& step, const QString& reason, const QString& shownReason = {}) {
        if (self) failure_ = Failure{plan.records()[step.record].name, reason, stepStored};
        const std::optional<QString> failed = textsOf(step.group).failed;
        tell(failed ? std::optional<QString>(withReason(*failed, shownReason)) : std::nullopt);
        return self ? Result::Failed : Result::Gone;
    };
    auto fail = [&](const SavePlan::Step& step) { return failShowing(step, QString()); };

    SavePlan::Ids ids = plan.ids();
    const QList<SavePlan::Step>& steps = plan.steps();
    // The local writes under way as one transaction (see LocalBatch); a save that ends before
    // the batch's last write rolls it back.
    std::optional<LocalBatch> batch;
    if (steps.isEmpty()) {
        tell(textsOf(0).saved);
        return Result::Saved;
    }
    bool checked = false;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const SavePlan::Step& step = steps[i];
        const QString& name = plan.records()[step.record].name;

        // Before the first request: someone logged in, and every text sendable.
        if (!checked && !std::holds_alternative<SavePlan::Local>(step.action)) {
            checked = true;
            if (App::Login.QiyeId == 0) {
                Dialogs::MsgBox(WindowEnterprise::nobodyMessage(), Dialogs::OkOnly);
                return fail(step);
            }
            if (!SendCheck::Sendable(plan.texts(), SendCheck::Action::Save)) return fail(step);
        }

        std::optional<qint64> given; // the id the step gave the record
        bool done = true;            // false: a local copy that failed and was told
        if (const auto* update = std::get_if<SavePlan::Update>(&step.action)) {
            const QString condition =
                UpdateRequest::RowCondition(ids.value(name), update->ownerCondition.resolve(ids));
            qint64 written = ids.value(name);
            QString reason;
            if (!sendUpdate(window, plan, *update, step.replyRowOptional, condition, ids, written, reason))
                return failShowing(step, reason);
            given = written;
        } else if (const auto* post = std::get_if<SavePlan::Post>(&step.action)) {
            const LongTextPost request{post->table,
                                       UpdateRequest::RowCondition(ids.value(name), post->ownerCondition.resolve(ids)),
                                       post->text.name, post->text.value.toString()};
            if (!LongTextPost::wait(request.send(window, plan.serverUrl(), plan.linkPath()))) return fail(step);
        } else if (const auto* local = std::get_if<SavePlan::Local>(&step.action)) {
            try {
                const bool inBatch = endsSaveWhenRefused(step) &&
                                     (batch || (i + 1 < steps.size() && endsSaveWhenRefused(steps[i + 1])));
                if (inBatch && !batch) batch.emplace();
                if (inBatch) {
                    given = local->write(batch->data(), ids);
                    // The batch's last write: the whole batch goes into the file, or none of it.
                    if (i + 1 == steps.size() || !endsSaveWhenRefused(steps[i + 1])) {
                        batch->commit();
                        batch.reset();
                    }
                } else {
                    GetData data;
                    given = local->write(data, ids);
                }
            } catch (const DbError& e) {
                batch.reset();
                switch (local->failure) {
                case SavePlan::LocalFailure::Told:
                    Dialogs::MsgBox(localCopyMessage(e.text()), Dialogs::OkOnly | Dialogs::Exclamation);
                    done = false;
                    break;
                // A local write that fails the save says why: the database's reason follows the
                // failure text (a full disk, a journal that cannot be written, a value the table
                // refuses).
                case SavePlan::LocalFailure::HandedBack:
                    if (self) handedBack_ = e;
                    return failShowing(step, QString(), e.text());
                case SavePlan::LocalFailure::FailsSave:
                    return failShowing(step, QString(), e.text());
                }
            }
        } else if (const auto* remove = std::get_if<SavePlan::Delete>(&step.action)) {
            const DeleteRequest request{remove->table,
                                        UpdateRequest::RowCondition(ids.value(name), remove->ownerCondition.resolve(ids))};
            // A delete the server does not confirm (no reply row reads 0) has failed: the row stays.
            bool gone = false;
            if (!request.run(window, plan.serverUrl() + plan.linkPath(), gone) || !gone) return fail(step);
            if (QTreeWidgetItem* row = plan.row(step.record)) removeRow(row);
        }

        if (done) {
            if (given) {
                ids.set(name, *given);
                // An id the local database refuses to keep (a full disk) says why, as a local
                // save does.
                QString refused;
                if (!placeId(plan, step, *given, ids, refused)) return failShowing(step, QString(), refused);
            }
            if (QTreeWidgetItem* row = plan.row(step.record); row && step.rowText) row->setText(0, *step.rowText);
            if (given && step.onReplyId && window) step.onReplyId(*given);
            if (step.storesFields && self) fieldsStored_ = true;
            stepStored = true;
        }
        if (i + 1 == steps.size() || steps[i + 1].group != step.group) tell(textsOf(step.group).saved);
    }
    return self ? Result::Saved : Result::Gone;
}
