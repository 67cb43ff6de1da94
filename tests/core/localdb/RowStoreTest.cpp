#include "platform/RowStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

#include <memory>

namespace {
// A statement whose one row holds the values bound to it: what a row read anew gives the store.
class Reread {
public:
    Reread() {
        sqlite3_open(":memory:", &db_);
        sqlite3_prepare_v2(db_, "SELECT ?, ?", -1, &statement_, nullptr);
    }
    ~Reread() {
        sqlite3_finalize(statement_);
        sqlite3_close(db_);
    }
    // Steps to the row of the two values (a null QVariant binds a null; a byte array a blob).
    sqlite3_stmt* row(const QVariant& first, const QVariant& second) {
        sqlite3_reset(statement_);
        bind(1, first);
        bind(2, second);
        EXPECT_EQ(sqlite3_step(statement_), SQLITE_ROW);
        return statement_;
    }

private:
    void bind(int index, const QVariant& value) {
        if (value.isNull()) {
            sqlite3_bind_null(statement_, index);
        } else if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            sqlite3_bind_blob(statement_, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(statement_, index, value.toLongLong());
        } else {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(statement_, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};
} // namespace

TEST(RowStoreTest, RowsReadAgainAndAgainDoNotMakeTheStoreGrow) {
    RowStore store(3);
    for (qint64 i = 0; i < 10; ++i) store.append(QVariantList{i, QStringLiteral("名称 %1").arg(i), QByteArray("b")});
    const size_t start = store.byteCount();
    Reread reread;

    // The same values read again (the usual case): they take their own places again.
    for (int pass = 0; pass < 1000; ++pass)
        for (qint64 i = 0; i < 10; ++i) store.set(static_cast<size_t>(i), reread.row(QStringLiteral("名称 %1").arg(i), QByteArray("b")), {1, 2});
    EXPECT_EQ(store.byteCount(), start);

    // Values that change length, kind and type, 50,000 times over: the store stays within a few
    // blocks, and every row reads what was last set.
    const QString longer(300, QChar(u'长'));
    for (int pass = 0; pass < 5000; ++pass) {
        for (qint64 i = 0; i < 10; ++i) {
            const qint64 n = pass + i;
            const QVariant first = n % 3 == 0 ? QVariant(longer + QString::number(n))
                                 : n % 3 == 1 ? QVariant(QString::number(n))
                                              : QVariant(n);
            const QVariant second = n % 2 == 0 ? QVariant(QByteArray(static_cast<int>(n % 50), 'x')) : QVariant();
            store.set(static_cast<size_t>(i), reread.row(first, second), {2, 1});
        }
    }
    EXPECT_LT(store.byteCount(), size_t(512 * 1024));
    for (qint64 i = 0; i < 10; ++i) {
        const qint64 n = 4999 + i;
        SCOPED_TRACE(i);
        EXPECT_EQ(store.value(static_cast<size_t>(i), 0), QVariant(i)); // not set: kept
        if (n % 2 == 0)
            EXPECT_EQ(store.value(static_cast<size_t>(i), 1), QVariant(QByteArray(static_cast<int>(n % 50), 'x')));
        else
            EXPECT_TRUE(store.value(static_cast<size_t>(i), 1).isNull());
        const QVariant first = store.value(static_cast<size_t>(i), 2);
        if (n % 3 == 0)
            EXPECT_EQ(first, QVariant(longer + QString::number(n)));
        else if (n % 3 == 1)
            EXPECT_EQ(first, QVariant(QString::number(n)));
        else
            EXPECT_EQ(first, QVariant(n));
    }
}
