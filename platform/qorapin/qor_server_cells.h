// The cell store of each database as the embedded server keeps it: one file, cells.dat, in
// the database's folder (format in qor_cells.h), written only through a StoreChange, so a
// write is all or nothing and travels with the other files of its change. Every data
// operation of the server reads and writes the cells through these calls.
#pragma once

#include <string>
#include <vector>

#include "qor_cell_access.h"
#include "qor_cells.h"
#include "qor_server.h"

namespace qor {

// The cell file of a database folder (trailing backslash).
std::string cellsPath(const std::string &databaseDir);

// The shape of the database's outline object (dimensions in outline order, whether each is
// sparse, every member with whether it has children). A database without a readable outline
// has an empty shape; false only for an outline file that exists and cannot be read.
bool databaseShape(const std::string &databaseDir, const std::string &database, CellShape &shape);
// The same for an outline file at path.
bool outlineShape(const std::string &path, CellShape &shape);

// Reads the database's cells: an absent file is an empty store with the outline's
// dimensions. A damaged file is refused with a level-4 message (QOR_STS_STORE).
QORSTS loadCells(Scope &scope, const std::string &application, const std::string &database, CellStore &cells);

// The database's cells as a file of a later change.
PendingFile cellsFile(const Scope &scope, const std::string &application, const std::string &database,
                      const CellStore &cells);
// The database's settings with its data status (what the calculation dialog shows: 0 no data,
// 1 input data not calculated since it was loaded, 2 calculated), as a file of the change
// that stores the cells.
enum : int { kDataNone = 0, kDataInput = 1, kDataCalculated = 2 };
PendingFile dataStatusFile(const Scope &scope, const std::string &application, const std::string &database,
                           int status);
// Writes the files in one store change; reports a failure at level 4.
QORSTS commitFiles(Scope &scope, const std::vector<PendingFile> &files, const std::string &what);

// The cell check for the scope's user on app:db (qor_server_cell_access.cpp): every read and
// write of the database's cells asks it. Bind it to the cells' dimensions before use.
QORSTS cellAccessOf(Scope &scope, const std::string &application, const std::string &database, CellAccess &access);
// Opens the active database for a read (0x0001) or a write (0x0002) of its cells: the user's
// database level holds that right (a write also comes with calculation 0x0004 or design
// 0x0020), or it is filter access alone (0x0110), whose filter rows then decide cell by cell
// through cellAccessOf. Refused at level 4 (QOR_STS_ACCESS) otherwise.
QORSTS cellScope(QORHCTX context, Scope &scope, uint16_t needed);
// The level-3 message counting the cells of what (a load, a clear) the check refused.
void reportRefusedCells(Scope &scope, size_t refused, const std::string &what);

// Reads the calculation text with the calc language's parser and starts it on the scope's
// active database as the context's operation (qor_server_dbops.cpp); a text it cannot run is
// refused at level 4 (QOR_STS_NOT_DONE) before anything changes.
QORSTS runCalculation(Scope &active, const std::string &text);

// A line of a database's linked objects, lro.txt (qor_server_lro.cpp).
std::string linkedObjectLine(uint16_t kind, const std::string &user, uint32_t updated, const std::string &cell,
                             const std::string &text);

}  // namespace qor
