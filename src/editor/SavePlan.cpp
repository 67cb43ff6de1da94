/*
 * Records an editor's save as steps before anything runs and answers the runner's questions about
 * them. Each step is tagged with the current record, chosen by the record() calls, and with the
 * current status-text group, chosen by statusTexts(). The option setters change only the step
 * added last, so each must follow its step. Ids start from the rows' keys or given numbers. The
 * runner copies them and adds ids as steps succeed, which conditions and id fields read by name.
 */
#include "editor/SavePlan.h"

#include "core/ServerDatabase.h"
#include "core/WindowEnterprise.h"
#include "core/net/RowFilter.h"
#include "platform/KeyedItems.h"

// The value stays empty, so texts() skips this field and the runner sends the id kept under idName
// instead.
SavePlan::Field SavePlan::idField(const QString& name, const QString& idName) { return {name, {}, {}, idName}; }

SavePlan::Field SavePlan::enterpriseName(const QString& name, const QString& enterprise) {
    // SendCheck supplies both the label and the origin, so messages about this value point where
    // the user changes it.
    const TextToSend sent = SendCheck::EnterpriseName(enterprise);
    return {name, enterprise, sent.field, {}, sent.origin};
}

QString SavePlan::Condition::resolve(const Ids& ids) const {
    // An idOf with no id kept yet reads as 0. For example, text "gohu_id=" with the header's id 57
    // gives "gohu_id=" followed by RowFilter::Number(57).
    return idOf.isEmpty() ? text : text + RowFilter::Number(ids.value(idOf));
}

SavePlan::SavePlan(const WindowEnterprise& enterprise, QTreeWidget* view, QTreeWidgetItem* row,
                   const QString& keySuffix)
    : addressing_(enterprise.addressing()), serverUrl_(addressing_.ActiveServerUrl), linkPath_(addressing_.LinkPath) {
    // Record 0 has the empty name, so record(QString()) returns to it, and id() reads its id.
    records_.append({QString(), nullptr, {}, keySuffix});
    ids_.set(QString(), 0);
    if (view && row) {
        records_[0].view = view;
        records_[0].row = QPersistentModelIndex(view->indexFromItem(row));
        // The id is taken only when both view and row are given; otherwise it stays 0.
        ids_.set(QString(), KeyedItems::keyId(row));
    }
}

SavePlan& SavePlan::onSiteHost() {
    serverUrl_ = addressing_.SiteUrl;
    linkPath_ = addressing_.SiteLinkFolder;
    return *this;
}

// A name not yet used adds a record with no row, the default " ID" suffix and no id entry. The
// runner then reads its id as 0 unless an earlier step publishes one.
int SavePlan::recordNamed(const QString& name) {
    for (qsizetype i = 0; i < records_.size(); ++i)
        if (records_[i].name == name) return static_cast<int>(i);
    records_.append({name, nullptr, {}, QStringLiteral(" ID")});
    return static_cast<int>(records_.size() - 1);
}

SavePlan& SavePlan::record(const QString& name, QTreeWidget* view, QTreeWidgetItem* row, const QString& keySuffix) {
    current_ = recordNamed(name);
    Record& r = records_[current_];
    r.keySuffix = keySuffix;
    // Each call replaces the record's row. Without a view, no row is kept, but a given row still
    // supplies the id.
    r.view = view && row ? view : nullptr;
    r.row = view && row ? QPersistentModelIndex(view->indexFromItem(row)) : QPersistentModelIndex();
    ids_.set(name, row ? KeyedItems::keyId(row) : 0);
    return *this;
}

SavePlan& SavePlan::record(const QString& name, qint64 id) {
    current_ = recordNamed(name);
    ids_.set(name, id);
    return *this;
}

SavePlan& SavePlan::record(const QString& name) {
    // The ids are left alone, so an id set earlier under this name stays in force.
    current_ = recordNamed(name);
    return *this;
}

SavePlan& SavePlan::add(std::variant<Update, Post, Local, Delete> action) {
    Step step;
    step.action = std::move(action);
    step.record = current_;
    // groups_ starts with one empty entry, so steps added before any statusTexts() call are in
    // group 0 and use the editor's texts. After the first call they are in group 1.
    step.group = static_cast<int>(groups_.size() - 1);
    steps_.append(std::move(step));
    return *this;
}

SavePlan::Step& SavePlan::last() {
    Q_ASSERT_X(!steps_.isEmpty(), "SavePlan", "a step's option comes after its step");
    return steps_.last();
}

SavePlan& SavePlan::update(const QString& table, const Condition& ownerCondition, const Fields& fields,
                           std::optional<int> structn) {
    return add(Update{table, ownerCondition, fields, structn, false});
}

SavePlan& SavePlan::namedPlainly() {
    auto* update = std::get_if<Update>(&last().action);
    Q_ASSERT_X(update, "SavePlan::namedPlainly", "an option of an update");
    // On any other step this does nothing in a release build.
    if (update) update->plainNaming = true;
    return *this;
}

SavePlan& SavePlan::post(const QString& table, const Condition& ownerCondition, const Field& text) {
    return add(Post{table, ownerCondition, text});
}

SavePlan& SavePlan::localCopy(LocalWrite write) {
    const QString name = records_[current_].name;
    // The record's name is captured, not its id, so the write gets the id in force when it runs,
    // such as the one an earlier update in the same save gave.
    return add(Local{[write = std::move(write), name](GetData& data, Ids& ids) -> std::optional<qint64> {
                         // Returning no id means this step never changes the record's id or its
                         // row key.
                         write(data, ids.value(name));
                         return std::nullopt;
                     },
                     LocalFailure::Told});
}

SavePlan& SavePlan::localSave(LocalWrite write) {
    const QString name = records_[current_].name;
    return add(Local{[write = std::move(write), name](GetData& data, Ids& ids) -> std::optional<qint64> {
                         write(data, ids.value(name));
                         return std::nullopt;
                     },
                     LocalFailure::FailsSave});
}

SavePlan& SavePlan::localStore(LocalStore write, LocalFailure failure) {
    return add(Local{std::move(write), failure});
}

SavePlan& SavePlan::remove(const QString& table, const Condition& ownerCondition) {
    return add(Delete{table, ownerCondition});
}

SavePlan& SavePlan::rowText(const QString& text) {
    last().rowText = text;
    return *this;
}

SavePlan& SavePlan::replyIdTo(IdTarget target) {
    last().idTarget = target;
    return *this;
}

SavePlan& SavePlan::replyIdToLocal(const LocalField& field) {
    Step& step = last();
    step.idTarget = IdTarget::LocalField;
    step.localField = field;
    return *this;
}

SavePlan& SavePlan::onReplyId(std::function<void(qint64)> take) {
    last().onReplyId = std::move(take);
    return *this;
}

SavePlan& SavePlan::replyRowOptional() {
    Q_ASSERT_X(std::holds_alternative<Update>(last().action), "SavePlan::replyRowOptional", "an option of an update");
    last().replyRowOptional = true;
    return *this;
}

SavePlan& SavePlan::storesFields() {
    last().storesFields = true;
    return *this;
}

SavePlan& SavePlan::statusTexts(const std::optional<QString>& saved, const std::optional<QString>& failed) {
    // Later steps take the new last index. Two calls with no step between them leave the first
    // group without steps.
    groups_.append(StatusTexts{saved, failed});
    return *this;
}

QTreeWidgetItem* SavePlan::row() const { return row(0); }

QTreeWidgetItem* SavePlan::row(int record) const {
    if (record < 0 || record >= records_.size()) return nullptr;
    const Record& r = records_[record];
    // Null when the view has been destroyed (QPointer) or the row has left its model, for example
    // after a delete step removed it.
    if (!r.view || !r.row.isValid()) return nullptr;
    return r.view->itemFromIndex(r.row);
}

QString SavePlan::database() const {
    return ServerDatabase::Of(serverUrl_, linkPath_, addressing_.WebServerUrl);
}

bool SavePlan::sendsToServer() const {
    // Local steps alone send nothing, so a plan made only of local writes never reaches the
    // server.
    for (const Step& step : steps_)
        if (!std::holds_alternative<Local>(step.action)) return true;
    return false;
}

TextsToSend SavePlan::texts() const {
    TextsToSend texts;
    auto add = [&texts](const Field& field) {
        // Id fields and non-string values are skipped. A field ("QIYE", "abc") without a label is
        // checked under SendCheck::FieldName("QIYE").
        if (!field.idOf.isEmpty() || field.value.typeId() != QMetaType::QString) return;
        texts.append({SendCheck::FieldName(field.label.isEmpty() ? field.name : field.label), field.value.toString(),
                      field.origin});
    };
    for (const Step& step : steps_) {
        if (const auto* update = std::get_if<Update>(&step.action)) {
            for (const Field& field : update->fields) add(field);
        } else if (const auto* post = std::get_if<Post>(&step.action)) {
            add(post->text);
        }
    }
    return texts;
}
