#pragma once
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <QVariant>

#include <functional>
#include <optional>
#include <variant>

class GetData;

// What one save of an editor sends and stores, written down before anything is sent: the
// record (its row in the editor's list or tree, whose fields the editor shows), the server it
// goes to, and the steps in the editor's order, each with its values already taken from the
// boxes. An editor writes its field list into a plan; the save runner carries it out.
//
// Steps:
// - update: "update.asp" with the fields in order; the record's id (0 for a new one) names the
//   row, joined with the owner's condition; the reply gives the record's id from then on;
// - post: one long text, by POST, naming the record by its id (the one the update gave) and
//   the owner's condition;
// - local copy: the record written into the local database after the server took it; a
//   failure is told to the user but the save goes on;
// - local save: the record written into the local database as the save's own store; a failure
//   fails the save.
class SavePlan {
public:
    // A value sent, with the caption of the box it comes from (for messages about it).
    struct Field {
        QString name;
        QVariant value;
        QString label = {};
    };
    using Fields = QList<Field>;
    // Writes the record locally; `id` is the record's id (the server's, after an update).
    // Raises DbError.
    using LocalWrite = std::function<void(GetData& data, qint64 id)>;

    struct Update {
        QString table;
        QString ownerCondition;
        Fields fields;
        std::optional<int> structn;
    };
    struct Post {
        QString table;
        QString ownerCondition;
        Field text;
    };
    struct Local {
        LocalWrite write;
        bool copy = true;
    };
    using Step = std::variant<Update, Post, Local>;

    // A save of the record shown at `row` of `view` (nullptr: a record without a row, id 0), to
    // the active server as the addressing names it now.
    SavePlan(QTreeWidget* view, QTreeWidgetItem* row);

    SavePlan& onServer(const QString& serverUrl, const QString& linkPath);
    SavePlan& update(const QString& table, const QString& ownerCondition, const Fields& fields,
                     std::optional<int> structn = std::nullopt);
    // The text the row takes after a successful update.
    SavePlan& rowText(const QString& text);
    SavePlan& post(const QString& table, const QString& ownerCondition, const Field& text);
    SavePlan& localCopy(LocalWrite write);
    SavePlan& localSave(LocalWrite write);

    QTreeWidgetItem* row() const; // the record's row, while it is still in its view
    qint64 id() const { return id_; }
    const QString& serverUrl() const { return serverUrl_; }
    const QString& linkPath() const { return linkPath_; }
    const std::optional<QString>& text() const { return rowText_; }
    const QList<Step>& steps() const { return steps_; }
    bool sendsToServer() const;

    // The first text value that GBK cannot carry: the field and the position of the character.
    struct Unsendable {
        Field field;
        qsizetype at = -1;
    };
    std::optional<Unsendable> unsendable() const;

private:
    QPointer<QTreeWidget> view_;
    QPersistentModelIndex row_;
    qint64 id_ = 0;
    QString serverUrl_;
    QString linkPath_;
    std::optional<QString> rowText_;
    QList<Step> steps_;
};
