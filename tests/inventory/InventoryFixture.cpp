/*
 * Builds a small inventory database for each test and gives the tests a second way to reach it.
 * SetUp opens the test's own connection to the folder's database, fills items, warehouses, stock
 * rows, documents with their lines, partners, settlements and carried-over documents, and then
 * points StatusPanel at a label of the test that reads "U001". The exec, rows and value helpers
 * run SQL through that connection, apart from the code under test. derived takes a snapshot of the
 * tables a recalculation writes. whileAnotherProgramWrites holds the write lock from a second
 * connection while a call runs.
 */
#include "InventoryFixture.h"

#include <gtest/gtest.h>

void InventoryFixture::SetUp() {
    // The connection is opened first because every exec below and every later helper goes through
    // it.
    own.Open(folder.databasePath());
    // Items: qcs is the opening stock, jcs a stale closing stock the recalculation replaces.
    exec("INSERT INTO XIMU (id, XIMU, qcs, jcs) VALUES (1, '茶杯', 5, 100), (2, '茶壶', 7, 100), (3, '茶盘', 4, 100)");
    exec("INSERT INTO KUFA (id, kufa) VALUES (1, '东库'), (2, '西库')");
    exec("INSERT INTO KUCU (kufa_id, ximu_id, kufa, XIMU, qcs, jcs) VALUES "
         "(1, 1, '东库', '茶杯', 2, 100), (2, 1, '西库', '茶杯', 1, 100), (1, 2, '东库', '茶壶', 3, 100), "
         "(2, 2, '西库', '茶壶', 6, 100), (1, 3, '东库', '茶盘', 4, 100), (2, 3, '西库', '茶盘', 0, 100)");
    // Purchases: two documents of supplier 1, into warehouses 1 and 2; line 4 names a document
    // that does not exist.
    exec("INSERT INTO JIHU (id, gosh_id, kufa_id, jine, ynsh, yish) VALUES (1, 1, 1, 100, 100, 0), (2, 1, 2, 50.5, 50.5, 0)");
    // The last line names document 99, which does not exist, yet it still counts toward item 1's
    // stock-in total: 10 + 4 + 3 = 17.
    exec("INSERT INTO RUKU (jihu_id, ximu_id, shli, jige) VALUES (1, 1, 10, 2), (2, 1, 4, 3), (1, 2, 20, 5), (99, 1, 3, 2)");
    // Sales: one document of customer 1 from warehouse 1; line 3 names a missing document.
    exec("INSERT INTO XISH (id, kehu_id, kufa_id, jine, ynsh, yish) VALUES (1, 1, 1, 80, 80, 0)");
    exec("INSERT INTO CHKU (xish_id, ximu_id, shli) VALUES (1, 1, 6), (1, 2, 5), (99, 2, 1)");
    // Transfers: 1 from warehouse 1 to 2; 2 inside warehouse 2.
    exec("INSERT INTO ZHHU (id, kufa_a_id, kufa_b_id) VALUES (1, 1, 2), (2, 2, 2)");
    exec("INSERT INTO ZHKU (zhhu_id, ximu_id, shli) VALUES (1, 1, 2), (2, 2, 4)");
    // Partners: 1 with documents and settlements, 2 without any, 3 with amounts that are not
    // exact in binary fractions.
    exec("INSERT INTO GOSH (id, gsmc, qcys, ynsh, yish, wesh) VALUES (1, '甲', 10, 0, 0, 0), (2, '乙', 12.5, 9, 9, 9), "
         "(3, '丙', 0.1, 0, 0, 0)");
    // Supplier 1 paid 30 + 0.25 = 30.25 in all.
    exec("INSERT INTO JHHS (gosh_id, ynsh, yish) VALUES (1, 0, 30), (1, 0, 0.25)");
    exec("INSERT INTO JIHU (id, gosh_id, kufa_id, jine, ynsh, yish) VALUES (3, 3, 1, 0.2, 0.2, 0)");
    exec("INSERT INTO KEHU (id, khmc, qcys, ynsh, yish, wesh) VALUES (1, '子', 20, 0, 0, 0), (2, '丑', 3.25, 9, 9, 9), "
         "(3, '寅', 0.7, 0, 0, 0)");
    exec("INSERT INTO XSHS (kehu_id, ynsh, yish) VALUES (1, 0, 50)");
    exec("INSERT INTO XISH (id, kehu_id, kufa_id, jine, ynsh, yish) VALUES (2, 3, 2, 0.1, 0.1, 0)");
    // Carried-over documents of the closed period.
    exec("INSERT INTO JIHU2 (id, gosh_id, kufa_id, ynsh, yish) VALUES (1, 1, 1, 40, 40), (2, 1, 2, 2.5, 0)");
    exec("INSERT INTO RUKU2 (jihu_id, ximu_id, shli) VALUES (1, 1, 9), (2, 1, 1), (1, 2, 8)");
    exec("INSERT INTO XISH2 (id, kehu_id, kufa_id, ynsh, yish) VALUES (1, 1, 1, 33, 0)");
    exec("INSERT INTO CHKU2 (xish_id, ximu_id, shli) VALUES (1, 1, 3)");
    exec("INSERT INTO ZHHU2 (id, kufa_a_id, kufa_b_id) VALUES (1, 1, 2)");
    exec("INSERT INTO ZHKU2 (zhhu_id, ximu_id, shli) VALUES (1, 2, 5)");
    // Any change from "U001" shows that the code under test wrote a status text.
    panel.setText("U001");
    StatusPanel = &panel;
}

void InventoryFixture::TearDown() {
    // StatusPanel points at a member label, so it is cleared before the base tear-down runs.
    StatusPanel = nullptr;
    ScriptedTest::TearDown();
}

void InventoryFixture::exec(const QString& sql, const QVariantList& params) { own.Execute(sql, params); }

std::vector<QVariantList> InventoryFixture::rows(const QString& sql, const QVariantList& params) {
    SqlStatement query(own.handle(), sql);
    query.bind(params);
    std::vector<QVariantList> result;
    while (query.step()) {
        QVariantList row;
        // Each row holds every column the query returns, in column order.
        for (int i = 0; i < query.columnCount(); ++i) row << query.column(i);
        result.push_back(row);
    }
    return result;
}

QVariant InventoryFixture::value(const QString& sql, const QVariantList& params) {
    const auto all = rows(sql, params);
    // Gives a null QVariant when there are no rows; otherwise it gives the first column of the
    // first row.
    return all.empty() ? QVariant() : all.front().front();
}

std::vector<QVariantList> InventoryFixture::derived() {
    std::vector<QVariantList> all;
    for (const char* table : {"XIMU", "KUCU", "GOSH", "KEHU", "YHXX"}) {
        // Ordering by id keeps the snapshot stable, so two snapshots can be compared for equality.
        const auto some = rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table));
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

QList<Dialogs::Box> InventoryFixture::whileAnotherProgramWrites(const std::function<void()>& call) {
    Database other;
    other.Open(folder.databasePath());
    // BEGIN IMMEDIATE takes the write lock at once, before `call` starts.
    other.Execute("BEGIN IMMEDIATE");
    QList<Dialogs::Box> boxes;
    // The lambda captures `boxes` and `other` by reference, and both outlive `call`. Every box is
    // recorded and answered Ok, but only the first one finds the connection still open.
    Dialogs::setBoxPresenter([&](const Dialogs::Box& box) {
        boxes.append(box);
        if (other.isOpen()) other.Close(); // rolls its transaction back
        return int(Dialogs::Ok);
    });
    call();
    // The scripted presenter is put back after `call`, so later boxes are no longer recorded here.
    DialogScript::install();
    return boxes;
}
