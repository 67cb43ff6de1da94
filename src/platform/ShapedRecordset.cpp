#include "platform/ShapedRecordset.h"

#include "platform/RowStore.h"

#include <QHash>

#include <cmath>
#include <optional>

struct ShapeChild;

struct ShapeLevel {
    QString name;
    std::vector<ShapeChild> children;
};

// A child level as read at the open: its columns, all its rows grouped by their related values
// (so a parent row finds its chapter without a pass over every child row), the relation to its
// parent, and its own children.
struct ShapeChild {
    QString name;
    QStringList parentColumns;
    QList<int> childColumns;
    QStringList columns;
    std::shared_ptr<RowStore> rows;
    QHash<QStringList, std::vector<quint32>> groups; // related values -> rows, in query order
    std::shared_ptr<ShapeLevel> level;              // its own children
};

namespace {
// The form in which related values are compared: a number by its value (5 and 5.0 agree), any
// other value as its text. A null agrees with nothing.
std::optional<QString> relationKey(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 1e15) return QString::number(static_cast<qint64>(d));
    }
    return v.toString();
}

// The key of a row's related values; none when one of them is null.
std::optional<QStringList> relationKey(const QVariantList& values) {
    QStringList key;
    key.reserve(values.size());
    for (const QVariant& v : values) {
        std::optional<QString> part = relationKey(v);
        if (!part) return std::nullopt;
        key << *part;
    }
    return key;
}

DbError missingColumn(const QString& level, const QString& column) {
    return DbError(DbError::ItemNotFound, QStringLiteral("Level %1 has no column %2.").arg(level, column));
}

} // namespace

// Reads the child levels of `command` (and theirs); `parentColumns` are the columns of the
// level above, to check the relation against.
std::vector<ShapeChild> ShapedRecordset::readChildren(const ShapeCommand& command, const QStringList& parentColumns,
                                                      const Connection& connection) {
    std::vector<ShapeChild> children;
    for (const ShapeCommand& childCommand : command.children) {
        Recordset rows;
        rows.Open(childCommand.sql, connection, LockType::ReadOnly, childCommand.params);
        ShapeChild child;
        child.name = childCommand.name;
        child.columns = rows.fieldNames();
        if (childCommand.relate.isEmpty())
            throw DbError(DbError::InvalidArgument, QStringLiteral("Level %1 has no relation.").arg(child.name));
        for (const auto& [parentColumn, childColumn] : childCommand.relate) {
            if (!parentColumns.contains(parentColumn, Qt::CaseInsensitive))
                throw missingColumn(command.name, parentColumn);
            int index = -1;
            for (int i = 0; i < child.columns.size() && index < 0; ++i)
                if (child.columns.at(i).compare(childColumn, Qt::CaseInsensitive) == 0) index = i;
            if (index < 0) throw missingColumn(child.name, childColumn);
            child.parentColumns << parentColumn;
            child.childColumns << index;
        }
        child.level = std::make_shared<ShapeLevel>();
        child.level->name = child.name;
        child.level->children = readChildren(childCommand, child.columns, connection);
        child.rows = rows.rowStore();
        for (size_t i = 0; i < child.rows->rowCount(); ++i) {
            QVariantList related;
            for (int column : child.childColumns) related << child.rows->value(i, column);
            if (std::optional<QStringList> key = relationKey(related)) child.groups[*key].push_back(static_cast<quint32>(i));
        }
        children.push_back(std::move(child));
    }
    return children;
}

ShapedRecordset::ShapedRecordset() : level_(std::make_shared<ShapeLevel>()) {}

void ShapedRecordset::Open(const ShapeCommand& command, const Connection& connection, LockType lock) {
    Recordset::Open(command.sql, connection, lock, command.params);
    try {
        level_->children = readChildren(command, fieldNames(), connection);
    } catch (...) {
        Close();
        throw;
    }
    level_->name = command.name;
}

void ShapedRecordset::Open(const QString& source, const Connection& connection, LockType lock,
                           const QVariantList& params) {
    ShapeCommand plain;
    plain.sql = source;
    plain.params = params;
    Open(plain, connection, lock);
}

QString ShapedRecordset::name() const { return level_->name; }

QStringList ShapedRecordset::chapterNames() const {
    QStringList names;
    for (const ShapeChild& child : level_->children) names << child.name;
    return names;
}

ShapedRecordset ShapedRecordset::chapter(const QString& name) const {
    for (const ShapeChild& child : level_->children) {
        if (child.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        QVariantList related;
        for (const QString& column : child.parentColumns) related << value(column); // throws without a current row
        std::vector<quint32> rows;
        if (const std::optional<QStringList> key = relationKey(related)) {
            const auto group = child.groups.constFind(*key);
            if (group != child.groups.constEnd()) rows = *group;
        }
        ShapedRecordset result;
        static_cast<Recordset&>(result) = Recordset::fromStore(child.columns, child.rows, std::move(rows));
        result.level_ = child.level;
        return result;
    }
    throw DbError(DbError::ItemNotFound, QStringLiteral("No chapter %1.").arg(name));
}
