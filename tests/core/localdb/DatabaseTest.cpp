#include "platform/Database.h"

#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(DatabaseTest, BuiltDatabaseLiesNextToTheProgramWithTheSchema) {
    Database db;
    db.Open(QStringLiteral(HEMUSHOP_BUILT_DATABASE));
    for (const char* table : {"QYXX", "XIMU", "FUWU"}) {
        SqlStatement count(db.handle(), QStringLiteral("SELECT count(*) FROM %1").arg(table));
        ASSERT_TRUE(count.step()) << table;
        EXPECT_EQ(count.column(0).toLongLong(), 0) << table; // delivered empty
    }
}

TEST(DatabaseTest, MissingOrDamagedFileFailsWithEFailAndIsNotCreated) {
    ProgramFolder folder;
    const QString missing = folder.path() + "/missing.mdb";
    const QString damaged = folder.path() + "/damaged.mdb";
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const QString empty = folder.path() + "/empty.mdb";
    QFile emptyFile(empty);
    ASSERT_TRUE(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();

    for (const QString& path : {missing, damaged, empty, folder.path()}) {
        Database db;
        try {
            db.Open(path);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), DbError::EFail) << path.toStdString();
            EXPECT_EQ(e.number(), static_cast<int>(0x80004005u));
            EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
        }
        EXPECT_FALSE(db.isOpen());
    }
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(DatabaseTest, ClosedConnectionAndBadStatementsFailWithTheirNumbers) {
    ProgramFolder folder;
    Database db;
    struct Case {
        QString sql;
        QVariantList params;
        int number;
    };
    const Case closed{"SELECT 1", {}, DbError::ConnectionClosed};
    try {
        db.Execute(closed.sql);
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), DbError::ConnectionClosed);
        EXPECT_FALSE(e.text().isEmpty());
    }

    db.Open(folder.databasePath());
    const Case cases[] = {
        {"SELEC * FROM XIMU", {}, DbError::ErrorsInCommand},
        {"SELECT * FROM NOSUCHTABLE", {}, DbError::ErrorsInCommand},
        {"UPDATE XIMU SET XIMU = 'a'; DELETE FROM XIMU", {}, DbError::ErrorsInCommand},
        {"SELECT * FROM XIMU WHERE id = ?", {}, DbError::InvalidArgument},
        {"INSERT INTO XIMU (NOTH) VALUES (?)", {5}, DbError::IntegrityViolation},
    };
    for (const Case& c : cases) {
        try {
            db.Execute(c.sql, c.params);
            ADD_FAILURE() << c.sql.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), c.number) << c.sql.toStdString() << " " << e.what();
        }
    }
}

TEST(DatabaseTest, ValuesAreBoundNotSpliced) {
    ProgramFolder folder;
    Database db;
    db.Open(folder.databasePath());
    const QString hostile = "x'); DELETE FROM XIMU; --";
    EXPECT_EQ(db.Execute("INSERT INTO XIMU (XIMU, NOTH) VALUES (?, ?)", {hostile, true}), 1);
    EXPECT_EQ(db.Execute("INSERT INTO XIMU (XIMU) VALUES (?)", {QStringLiteral("二")}), 1);
    SqlStatement read(db.handle(), "SELECT XIMU, NOTH FROM XIMU ORDER BY id");
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.column(0).toString(), hostile);
    EXPECT_EQ(read.column(1), QVariant(qint64(1)));
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.column(0).toString(), QStringLiteral("二"));
    EXPECT_FALSE(read.step());
}
