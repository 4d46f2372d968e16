// What the embedded server keeps and reports about a database at run time besides its
// cells (qor_server_dbstats.cpp), and the stored state record the information reads.
#pragma once

#include <string>
#include <vector>

#include "qor_server.h"
#include "qorapin_dbinfo.h"

namespace qor {

// The database's operations file with the latest operation of its kind (QOR_DBOP_*)
// replaced, by the scope's user, as a file of the operation's change.
PendingFile operationFile(const Scope &scope, const std::string &application, const std::string &database,
                          uint32_t kind, uint32_t start, uint32_t end, uint32_t note);
// The three recent-operation entries of the information record (3 x 75 bytes at entries).
void fillOperations(const std::string &databaseDir, uint8_t *entries);
// Seconds since 1970 as the seven date fields of the records (local time, struct tm order).
void qorDateFields(uint32_t seconds, uint16_t out[7]);
// A file's size in bytes, 0 when it is missing.
uint64_t databaseFileBytes(const std::string &path);
// The database state record's bytes as stored (280 + 270 x volumes), or the defaults
// (qor_server_dbstate.cpp).
std::vector<char> databaseStateBytes(const std::string &databaseDir);

}  // namespace qor
