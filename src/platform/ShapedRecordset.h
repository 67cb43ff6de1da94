#pragma once
#include "platform/Recordset.h"

#include <QList>
#include <QPair>

#include <vector>

// One level of a hierarchical command: a named query whose rows are handed, as a chapter, to
// the row of the level above with which they agree on the related columns.
struct ShapeCommand {
    QString name;        // the level's name; a child level's chapter is found by it
    QString sql;         // the level's query, "?" for the values in `params`
    QVariantList params;
    // How the rows relate to the level above: pairs of (column of the level above, column of
    // this level) that must hold equal values. Empty at the top level.
    QList<QPair<QString, QString>> relate;
    std::vector<ShapeCommand> children; // the levels appended below this one
};

struct ShapeLevel;
struct ShapeChild;

// A record set whose rows carry named child record sets (chapters). The top level is a
// Recordset like any other (keyset, changeable under the same rules); each chapter holds the
// rows of a child level that agree with the current row on the related columns, in the order
// of the child's query, and is itself a ShapedRecordset carrying the chapters of the level
// below. Child levels are read once, when the command is opened, and their rows grouped by the
// related values, so that a chapter costs time in proportion to its own rows; chapters are
// read-only and share their level's rows.
class ShapedRecordset : public Recordset {
public:
    ShapedRecordset();

    // Opens a hierarchical command, or a plain query with no children.
    void Open(const ShapeCommand& command, const Connection& connection, LockType lock = LockType::Optimistic);
    void Open(const QString& source, const Connection& connection, LockType lock = LockType::Optimistic,
              const QVariantList& params = {});

    // The level's name (empty for a plain query).
    QString name() const;
    // Names of the chapters that every row carries.
    QStringList chapterNames() const;
    // The chapter `name` of the current row; DbError::ItemNotFound for an unknown name,
    // DbError::NoCurrentRow without a current row.
    ShapedRecordset chapter(const QString& name) const;

private:
    static std::vector<ShapeChild> readChildren(const ShapeCommand& command, const QStringList& parentColumns,
                                                const Connection& connection);

    std::shared_ptr<ShapeLevel> level_; // name and children of this level (shared by copies)
};
