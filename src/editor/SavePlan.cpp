#include "editor/SavePlan.h"

#include "core/AppState.h"
#include "platform/Gbk.h"
#include "platform/KeyedItems.h"

SavePlan::SavePlan(QTreeWidget* view, QTreeWidgetItem* row)
    : view_(view), serverUrl_(App::Addressing.ActiveServerUrl), linkPath_(App::Addressing.LinkPath) {
    if (view && row) {
        row_ = QPersistentModelIndex(view->indexFromItem(row));
        id_ = KeyedItems::keyId(row);
    }
}

SavePlan& SavePlan::onServer(const QString& serverUrl, const QString& linkPath) {
    serverUrl_ = serverUrl;
    linkPath_ = linkPath;
    return *this;
}

SavePlan& SavePlan::update(const QString& table, const QString& ownerCondition, const Fields& fields,
                           std::optional<int> structn) {
    steps_.append(Update{table, ownerCondition, fields, structn});
    return *this;
}

SavePlan& SavePlan::rowText(const QString& text) {
    rowText_ = text;
    return *this;
}

SavePlan& SavePlan::post(const QString& table, const QString& ownerCondition, const Field& text) {
    steps_.append(Post{table, ownerCondition, text});
    return *this;
}

SavePlan& SavePlan::localCopy(LocalWrite write) {
    steps_.append(Local{std::move(write), true});
    return *this;
}

SavePlan& SavePlan::localSave(LocalWrite write) {
    steps_.append(Local{std::move(write), false});
    return *this;
}

QTreeWidgetItem* SavePlan::row() const {
    if (!view_ || !row_.isValid()) return nullptr;
    return view_->itemFromIndex(row_);
}

bool SavePlan::sendsToServer() const {
    for (const Step& step : steps_)
        if (!std::holds_alternative<Local>(step)) return true;
    return false;
}

std::optional<SavePlan::Unsendable> SavePlan::unsendable() const {
    auto check = [](const Field& field) -> std::optional<Unsendable> {
        if (field.value.typeId() != QMetaType::QString) return std::nullopt;
        const qsizetype at = Gbk::unencodableAt(field.value.toString());
        if (at < 0) return std::nullopt;
        return Unsendable{field, at};
    };
    for (const Step& step : steps_) {
        if (const auto* update = std::get_if<Update>(&step)) {
            for (const Field& field : update->fields)
                if (auto bad = check(field)) return bad;
        } else if (const auto* post = std::get_if<Post>(&step)) {
            if (auto bad = check(post->text)) return bad;
        }
    }
    return std::nullopt;
}
