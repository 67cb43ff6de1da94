#pragma once
#include "core/AppState.h"
#include "core/net/SendCheck.h"
#include <QHash>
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
class WindowEnterprise;

// What one save of an editor sends and stores, written down before anything is sent: the
// records it writes, the server it goes to, and the steps in the editor's order, each with its
// values already taken from the boxes. An editor writes its field list into a plan; the save
// runner carries it out.
//
// Server. A plan is made for the window's enterprise (WindowEnterprise) and goes to the server
// and folder of that window's data pages, where its rows were read, whatever server is active
// when it runs; a plan of a window whose rows come from the enterprise's own host goes there
// (onSiteHost). No plan goes to the addressing as it stands.
//
// Records. Every step writes one record. A plan starts on its own record (the row given to the
// constructor, or none); record() names further ones (an order's header, then each of its
// lines), and the steps added after it write that record. A record's id is, when the plan is
// made, the number at the start of its row's key (0 for a row without a key) or the id given;
// a record named without either takes the id an earlier step published under its name (0 when
// none did). Each step that writes a record gives it its new id.
//
// Ids. The save keeps every record's id under the record's name (the plan's own record under
// the empty name), and whatever a local write publishes under a name of its own. A step's
// condition and its field values can name them: the lines of an order carry "gohu_id=" and
// the header's id in their condition and the header's id as GOHU_ID.
//
// Steps:
// - update: "update.asp" with the fields in order; the record's id (0 for a new one) names the
//   row, joined with the owner's condition. The reply gives the record's id from then on; where
//   else it goes is the step's choice (IdTarget): the row's key (the id followed by the record's
//   key suffix, " ID" unless told otherwise), a column of a local row, or nowhere;
// - post: one long text, by POST, naming the record by its id (the one the update gave) and
//   the owner's condition;
// - local write: the record written into the local database. What a failure does is the step's: a
//   local copy is told to the user and the save goes on; a local save fails the save, its failure
//   text followed by the database's reason; a local save whose error is handed back does the same
//   and gives the database's error to the editor. A local write may give the record's id (the local
//   row's id), which its row then carries in its key. Local saves that follow one another (an
//   order's header and its lines) are written as one transaction: one refused leaves none of them
//   in the file (such a write must not start a transaction of its own, as DBExec does);
// - delete: "delete.asp" with the record's id and the owner's condition; a reply row whose
//   first cell is 0 means the record is gone, and its row leaves its list or tree; without one
//   the delete has failed.
// After a successful step the record's row takes the step's row text, when it has one.
//
// Status texts. A save shows in the status bar what its steps came to: the texts set by
// statusTexts() belong to the steps added after it (a group), the steps before the first such
// call use the editor's texts. When a step fails, its group's failure text shows and the save
// ends; when the last step of a group succeeds, the group's success text shows. A group may
// show nothing.
class SavePlan {
public:
    // A value sent, with the caption of the box it comes from (for messages about it) and where
    // the user changes it. A field with `idOf` sends the id kept under that name when its step
    // runs, not `value`.
    struct Field {
        QString name;
        QVariant value;
        QString label = {};
        QString idOf = {};
        SendCheck::Origin origin = SendCheck::Origin::Box;
    };
    using Fields = QList<Field>;
    // A field whose value is the id kept under `idName` (GOHU_ID = the header's id).
    static Field idField(const QString& name, const QString& idName);
    // The enterprise's own name sent as `name` (QIYE, KEHU, GOSH, ...), labelled as 企业信息
    // labels it, where the user changes it (SendCheck::EnterpriseName).
    static Field enterpriseName(const QString& name, const QString& enterprise);

    // The ids a save has gathered, by name.
    class Ids {
    public:
        qint64 value(const QString& name) const { return ids_.value(name, 0); }
        void set(const QString& name, qint64 id) { ids_.insert(name, id); }
        bool contains(const QString& name) const { return ids_.contains(name); }

    private:
        QHash<QString, qint64> ids_;
    };

    // An owner's condition: a text, followed by the id kept under `idOf` when one is named
    // ("gohu_id=" and the header's id).
    struct Condition {
        QString text;
        QString idOf;
        Condition(const QString& text = {}) : text(text) {}
        Condition(const char* text) : text(QString::fromUtf8(text)) {}
        Condition(const QString& text, const QString& idOf) : text(text), idOf(idOf) {}
        QString resolve(const Ids& ids) const;
    };

    // Writes the record locally; `id` is the record's id (the server's, after an update).
    // Raises DbError.
    using LocalWrite = std::function<void(GetData& data, qint64 id)>;
    // Writes locally with the ids gathered so far, may publish ids of its own (the server id a
    // local row holds) and may return the record's new id (the local row's). Raises DbError.
    using LocalStore = std::function<std::optional<qint64>(GetData& data, Ids& ids)>;

    // Where the id an update's reply gives goes besides the record's id.
    enum class IdTarget {
        RowKey,     // the record's row takes it as its key (the default where there is a row)
        LocalField, // a column of a local row (see replyIdToLocal)
        Nothing,    // nowhere else
    };
    // What a failed local write does.
    enum class LocalFailure {
        Told,       // the user is told the database's error; the save goes on
        FailsSave,  // the save fails
        HandedBack, // the save fails and the editor gets the database's error
    };
    // A group's texts; none shows nothing.
    struct StatusTexts {
        std::optional<QString> saved;
        std::optional<QString> failed;
    };

    struct Update {
        QString table;
        Condition ownerCondition;
        Fields fields;
        std::optional<int> structn;
        bool plainNaming;  // "stable" and "stother" without UrlEncode
    };
    struct Post {
        QString table;
        Condition ownerCondition;
        Field text;
    };
    struct Local {
        LocalStore write;
        LocalFailure failure = LocalFailure::Told;
    };
    struct Delete {
        QString table;
        Condition ownerCondition;
    };
    // The column of a local row that takes a reply's id: UPDATE `table` SET `column` = the id
    // WHERE id = the id kept under `rowIdOf` (the record whose local write returned the row).
    // The columns of `alongside` take their values in the same write (R_DB, the database the id
    // belongs to).
    struct LocalField {
        QString table;
        QString column;
        QString rowIdOf;
        QList<QPair<QString, QVariant>> alongside = {};
    };
    struct Step {
        std::variant<Update, Post, Local, Delete> action;
        int record = 0;
        int group = 0;
        std::optional<QString> rowText;
        std::optional<IdTarget> idTarget; // none: the record's row, when it has one
        LocalField localField;
        std::function<void(qint64)> onReplyId;
        bool storesFields = false;
        bool replyRowOptional = false; // an update whose reply table may hold no row
    };
    struct Record {
        QString name;
        QPointer<QTreeWidget> view;
        QPersistentModelIndex row;
        QString keySuffix;
    };

    // A save, for the window of `enterprise`, of the record shown at `row` of `view` (nullptr: a
    // record without a row, id 0), to the window's data pages (the active server and its folder
    // as they were when the window opened). The row's key is the id followed by `keySuffix`.
    SavePlan(const WindowEnterprise& enterprise, QTreeWidget* view, QTreeWidgetItem* row,
             const QString& keySuffix = QStringLiteral(" ID"));

    // The plan goes to the data pages on the enterprise's own host of the window's addressing
    // (SiteUrl + SiteLinkFolder) instead.
    SavePlan& onSiteHost();

    // The record the following steps write: a row of a list or tree (its id from its key), a
    // record without a row with a given id, or one whose id an earlier step publishes under
    // `name`. Naming a record again goes back to it (the plan's own record: the empty name).
    SavePlan& record(const QString& name, QTreeWidget* view, QTreeWidgetItem* row,
                     const QString& keySuffix = QStringLiteral(" ID"));
    SavePlan& record(const QString& name, qint64 id);
    SavePlan& record(const QString& name);

    // The steps.
    SavePlan& update(const QString& table, const Condition& ownerCondition, const Fields& fields,
                     std::optional<int> structn = std::nullopt);
    SavePlan& post(const QString& table, const Condition& ownerCondition, const Field& text);
    SavePlan& localCopy(LocalWrite write);
    SavePlan& localSave(LocalWrite write);
    SavePlan& localStore(LocalStore write, LocalFailure failure = LocalFailure::FailsSave);
    SavePlan& remove(const QString& table, const Condition& ownerCondition);

    // Options of the step added last.
    // The text the record's row takes after the step succeeded.
    SavePlan& rowText(const QString& text);
    SavePlan& replyIdTo(IdTarget target);
    SavePlan& replyIdToLocal(const LocalField& field);
    // Called with the reply's id after the step succeeded, while the editor's window lives.
    SavePlan& onReplyId(std::function<void(qint64)> take);
    // An update of a record that exists already: a reply table without rows succeeds and the
    // record keeps its id (a row's first cell of 0 or no number still fails).
    SavePlan& replyRowOptional();
    // Once the step has succeeded the shown fields count as saved, also when a later step fails
    // (an offline editor's local save before its upload).
    SavePlan& storesFields();
    // The update added last sends its table name and condition as they are, without UrlEncode.
    SavePlan& namedPlainly();

    // The texts of the steps added from now on; statusTexts({}, {}) shows nothing.
    SavePlan& statusTexts(const std::optional<QString>& saved, const std::optional<QString>& failed);

    QTreeWidgetItem* row() const; // the plan's own record's row, while it is still in its view
    QTreeWidgetItem* row(int record) const;
    qint64 id() const { return ids_.value(QString()); }
    const QString& serverUrl() const { return serverUrl_; }
    const QString& linkPath() const { return linkPath_; }
    // The database the ids of the plan's server belong to (ServerDatabase): the one its local
    // rows that hold such an id record.
    QString database() const;
    const QList<Step>& steps() const { return steps_; }
    const QList<Record>& records() const { return records_; }
    // The ids known when the plan was made.
    const Ids& ids() const { return ids_; }
    // A group's texts; none: the editor's.
    std::optional<StatusTexts> groupTexts(int group) const { return groups_.value(group); }
    bool sendsToServer() const;

    // The texts the plan sends (the updates' text values and the posts), each with its field's
    // label (its name where it has none), in the order they go.
    TextsToSend texts() const;

private:
    int recordNamed(const QString& name);
    SavePlan& add(std::variant<Update, Post, Local, Delete> action);
    Step& last();

    QList<Record> records_;
    int current_ = 0;
    Ids ids_;
    ServerAddressing addressing_; // the window's
    QString serverUrl_;
    QString linkPath_;
    QList<std::optional<StatusTexts>> groups_{std::nullopt};
    QList<Step> steps_;
};
