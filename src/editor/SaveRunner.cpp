#include "editor/SaveRunner.h"

#include "core/AppState.h"
#include "core/localdb/GetData.h"
#include "core/net/CellValue.h"
#include "core/net/LongTextPost.h"
#include "core/net/UpdateRequest.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/HttpTransfer.h"
#include "platform/KeyedListView.h"
#include "platform/KeyedTreeView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

namespace {
// Gives the record's row its new key; false when another row holds that key already.
bool giveKey(QTreeWidgetItem* row, qint64 id) {
    const QString key = QString::number(id) + QStringLiteral(" ID");
    try {
        if (auto* list = qobject_cast<KeyedListView*>(row->treeWidget())) list->setKey(row, key);
        else if (auto* tree = qobject_cast<KeyedTreeView*>(row->treeWidget())) tree->setKey(row, key);
        else row->setData(0, KeyedItems::KeyRole, key);
    } catch (const DuplicateKeyError&) {
        return false;
    }
    return true;
}

// The update: true with the record's id when every reply row gives a nonzero id (the last
// one counts).
bool sendUpdate(QObject* window, const SavePlan& plan, const SavePlan::Update& step, qint64 id, qint64& written) {
    RequestParams fields;
    for (const SavePlan::Field& f : step.fields) fields.append({f.name, f.value});
    const UpdateRequest update{step.table, step.structn, UpdateRequest::RowCondition(id, step.ownerCondition),
                               fields};
    QList<qint64> ids;
    const bool ok = ServerRequest(
        window, update.address(plan.serverUrl() + plan.linkPath()),
        [&ids](GetHtml& html) { ids.append(CellValue::WholeNumber(html.GetRowItem())); }, TableRule::Required);
    if (!ok || ids.isEmpty() || ids.contains(0)) return false;
    written = ids.last();
    return true;
}

// Waits for the post's transfer to end, events running meanwhile.
bool waitForPost(const LongTextPost::Outcome& outcome) {
    while (!outcome->ended) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        HttpTransfer::shared().waitIdle(std::chrono::milliseconds(10));
    }
    return !outcome->failed;
}
} // namespace

SaveRunner::SaveRunner(QWidget* window) : QObject(window) {}

QString SaveRunner::unsendableMessage(const QString& label, const QString& character) {
    return QStringLiteral("“%1”中的字符“%2”无法保存到服务器，请修改后再保存。").arg(label, character);
}

QString SaveRunner::localCopyMessage(const QString& databaseError) {
    return QStringLiteral("已保存到服务器，但本地副本未能保存：\n%1").arg(databaseError);
}

SaveRunner::Result SaveRunner::run(const SavePlan& plan) {
    if (running_) return Result::Busy;
    const QPointer<SaveRunner> self(this);
    const QPointer<QObject> window(parent());
    running_ = true;
    const auto reset = qScopeGuard([&self] {
        if (self) self->running_ = false;
    });

    if (plan.sendsToServer()) {
        if (App::Login.QiyeId == 0) return Result::Failed;
        if (const auto bad = plan.unsendable()) {
            const QString text = bad->field.value.toString();
            const qsizetype length = text[bad->at].isHighSurrogate() && bad->at + 1 < text.size() ? 2 : 1;
            QString label = bad->field.label.isEmpty() ? bad->field.name : bad->field.label;
            label.remove(QLatin1Char(' '));
            Dialogs::MsgBox(unsendableMessage(label, text.mid(bad->at, length)), Dialogs::OkOnly | Dialogs::Exclamation);
            return self ? Result::Failed : Result::Gone;
        }
    }

    qint64 id = plan.id();
    for (const SavePlan::Step& step : plan.steps()) {
        if (const auto* update = std::get_if<SavePlan::Update>(&step)) {
            qint64 written = 0;
            if (!sendUpdate(window, plan, *update, id, written)) return self ? Result::Failed : Result::Gone;
            if (QTreeWidgetItem* row = plan.row()) {
                if (!giveKey(row, written)) return self ? Result::Failed : Result::Gone;
                if (plan.text()) row->setText(0, *plan.text());
            }
            id = written;
        } else if (const auto* post = std::get_if<SavePlan::Post>(&step)) {
            const LongTextPost request{post->table, UpdateRequest::RowCondition(id, post->ownerCondition),
                                       post->text.name, post->text.value.toString()};
            if (!waitForPost(request.send(window, plan.serverUrl(), plan.linkPath())))
                return self ? Result::Failed : Result::Gone;
        } else if (const auto* local = std::get_if<SavePlan::Local>(&step)) {
            try {
                GetData data;
                local->write(data, id);
            } catch (const DbError& e) {
                if (!local->copy) return self ? Result::Failed : Result::Gone;
                Dialogs::MsgBox(localCopyMessage(e.text()), Dialogs::OkOnly | Dialogs::Exclamation);
            }
        }
    }
    return self ? Result::Saved : Result::Gone;
}
