#pragma once
class GetData;
class Partner;

// The whole-table consolidation of the inventory tables: operations of the local data layer
// that bring the derived columns of whole tables in line with the documents, for any caller
// that holds a GetData. No window calls them.
//
// Each operation walks all rows of one table in the order the database returns them, computes
// and sets the row's columns, saves the row at once (each row its own commit; there is no
// transaction over several rows, so a run that ends early leaves the rows before with their new
// values) and writes its progress into StatusPanel: its title and the whole percentage of the
// rows done. An empty table writes nothing. Every table is opened through the GetData accessor
// that locks it as it should be locked; every value in a query is a bound parameter.
//
// Totals come from queries grouped by their key, so a total over no rows is absent; the
// operations take an absent total as 0. A total over values that are all empty is itself empty.
//
// Errors: rsAll_willChange and rsALL2_willChange pass every error (DbError) to their caller;
// the four balance operations handle theirs under RecalcErrorRule and then return.
class Consolidation {
public:
    explicit Consolidation(GetData& data);

    // Items and their stock per warehouse: XIMU rks, cks, jcs; KUCU rks, cks, zcs, zrs, jcs.
    void rsAll_willChange();
    // Supplier balances: GOSH ynsh (its purchase documents), yish (its payments) and wesh.
    void rsGOSH_willChange();
    // Customer balances: KEHU ynsh (its sales documents), yish (its receipts) and wesh.
    void rsKEHU_willChange();
    // Opening supplier balances from the carried-over purchase documents: GOSH qcys and wesh.
    void rsGOSH2_willChange();
    // Opening customer balances from the carried-over sales documents: KEHU qcys and wesh.
    void rsKEHU2_willChange();
    // Opening stock from the carried-over documents: XIMU qcs, KUCU qcs. The closing stock jcs
    // is left as it is until rsAll_willChange runs.
    void rsALL2_willChange();

private:
    void balances(const Partner& partner);
    void openingBalances(const Partner& partner);

    GetData& data_;
};
