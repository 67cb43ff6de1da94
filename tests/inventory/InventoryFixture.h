#pragma once
#include "DialogScript.h"
#include "ProgramFolder.h"
#include "core/MDIFrmMAIN.h"
#include "core/localdb/GetData.h"
#include "platform/Database.h"

#include <QLabel>

#include <functional>
#include <ostream>
#include <vector>

// Readable values in the messages of failed comparisons.
inline void PrintTo(const QVariant& value, std::ostream* out) {
    *out << (value.isNull() ? std::string("NULL") : value.toString().toStdString() + ":" + value.typeName());
}
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// A program folder whose "data.mdb" holds a small inventory: three items (the third without
// any line), two warehouses with a stock row for every pair, purchase, sales and transfer
// documents with their lines (a transfer inside one warehouse, a stock-in and a stock-out line
// whose document does not exist), suppliers and customers with documents and settlements, and
// carried-over documents. StatusPanel is a label of the test's own, showing "U001".
class InventoryFixture : public ScriptedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs statements through the test's own connection (as another program would).
    void exec(const QString& sql, const QVariantList& params = {});
    // The rows of a query through the test's own connection.
    std::vector<QVariantList> rows(const QString& sql, const QVariantList& params = {});
    QVariant value(const QString& sql, const QVariantList& params = {});
    // Every row of the tables the recalculations write (items, stock rows, suppliers,
    // customers, persons), to show that a call changed nothing.
    std::vector<QVariantList> derived();
    // Runs `call` while another program holds the write lock of "data.mdb"; that program ends
    // its write (rolls it back) when the user answers the first box. Returns the boxes shown.
    QList<Dialogs::Box> whileAnotherProgramWrites(const std::function<void()>& call);

    ProgramFolder folder;
    Database own;
    QLabel panel;
};
