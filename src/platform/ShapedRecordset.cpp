#include "platform/ShapedRecordset.h"


struct ShapeChild;

struct ShapeLevel {
    QString name;
    std::vector<ShapeChild> children;
};

// A child level as read at the open: its columns, all its rows, and the relation to its parent
// as column indexes.
struct ShapeChild {
    QString name;
    QStringList parentColumns;
    QList<int> childColumns;
    QStringList columns;
    std::vector<QVariantList> rows;
    std::shared_ptr<ShapeLevel> level; // its own children
};

namespace {
// Related values agree when both are numbers of the same value, or otherwise as equal texts.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return false;
    const bool aNumber = a.typeId() == QMetaType::LongLong || a.typeId() == QMetaType::Double;
    const bool bNumber = b.typeId() == QMetaType::LongLong || b.typeId() == QMetaType::Double;
    if (aNumber && bNumber) return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

DbError missingColumn(const QString& level, const QString& column) {
    return DbError(DbError::ItemNotFound, QStringLiteral("Level %1 has no column %2.").arg(level, column));
}

// Reads the child levels of `command` (and theirs); `parentColumns` are the columns of the
// level above, to check the relation against.
std::vector<ShapeChild> readChildren(const ShapeCommand& command, const QStringList& parentColumns,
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
        child.rows = rows.snapshotRows();
        children.push_back(std::move(child));
    }
    return children;
}
} // namespace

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
        QVariantList keys;
        for (const QString& column : child.parentColumns) keys << value(column); // throws without a current row
        std::vector<QVariantList> rows;
        for (const QVariantList& row : child.rows) {
            bool agrees = true;
            for (int i = 0; i < keys.size() && agrees; ++i) agrees = sameValue(keys.at(i), row.at(child.childColumns.at(i)));
            if (agrees) rows.push_back(row);
        }
        ShapedRecordset result;
        static_cast<Recordset&>(result) = Recordset::fromRows(child.columns, std::move(rows));
        result.level_ = child.level;
        return result;
    }
    throw DbError(DbError::ItemNotFound, QStringLiteral("No chapter %1.").arg(name));
}
