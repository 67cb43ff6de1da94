#pragma once

class Database;

// The local rows that hold a server's id without naming the database it belongs to (R_DB empty
// beside an R_ID other than 0): the rows of a file an earlier version wrote, before the local
// database recorded it. Such a row was written where the user worked, so it is given the server
// active in the settings when the program opens the file ("ActivateServer", its folder as the
// addressing makes it: on the demonstration host the folder of the user number of the row's
// enterprise). Each row is given one once; rows that name their database are left as they are.
namespace EarlierServerIds {

// Gives every such row of XIMU, FUWU, GOHU and GOKU its database, in one transaction (a failure
// leaves every row as it was and raises DbError). An order's lines take the database of their
// header. Returns how many rows it gave one; 0, without writing anything, when there were none.
int Record(Database& db);

} // namespace EarlierServerIds
