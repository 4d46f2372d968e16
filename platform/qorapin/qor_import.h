// The data load behind QorImport: records of a text data file (or of a simulated SQL
// source) turned into cells of a database's cell store. Portable: no window or file handles,
// so the server's call, the native tests, the fuzzer and the benchmark share it.
//
// Without rules a record is one member per dimension in outline order and then the value,
// the tokens separated by blanks, tabs or commas; a token in double quotes may hold any of
// them. With rules each record is split by the rules' delimiter (or column width), the
// global field operations and each field's rules are applied, and the fields are mapped by
// their data-load names: a dimension's name makes the field a member of that dimension, a
// member's name makes it a column of values for that member, and the data field holds the
// record's value. The rules' header text names members every record shares. Values are
// read as the rules editor reads numbers; "#MI" and "#MISSING" (or an empty value) leave
// the cell as it was.
#ifndef QOR_IMPORT_H
#define QOR_IMPORT_H

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "qor_cells.h"
#include "qorapin.h"

struct DatEditorState;
namespace qor {
class CellAccess;
}

struct QorImportReject {
  uint32_t record;     // 1-based number of the record in the source
  std::string reason;  // one line, no line break
  std::string text;    // the record as read
};

struct QorImportStats {
  uint32_t records;  // data records read (header records left out)
  uint32_t cells;    // cells written (new or replaced)
  uint32_t rejected; // records refused
  uint32_t refused;  // cells the user may not write, left as they were
};

// Loads the records into cells, whose dimensions must be the shape's in the same order
// (QOR_STS_DIMBUILD_OUTLINE otherwise, nothing changed). A record naming a member its
// dimension lacks, leaving a dimension without a member, or holding a value that is no
// number is refused whole and listed in *rejects. With abortOnError (and rules) the first
// refused record stops the load with QOR_STS_IMPORT_ABORTED; the cells of the records
// before it stay in cells. The cells come back in key order. With access, a cell the user
// may not write is skipped and counted in stats->refused; the access is bound to the cells'
// dimensions here. stopped, when given, is asked before each record: true ends the load
// there with QOR_STS_PROCESS and cells as they came in. 0 or a QOR_STS_* status.
QORSTS qorImportRecords(const qor::CellShape& shape, DatEditorState* rules, char** records, uint32_t count,
                        bool abortOnError, qor::CellStore& cells, std::vector<QorImportReject>* rejects,
                        QorImportStats* stats, qor::CellAccess* access = nullptr,
                        const std::function<bool()>& stopped = nullptr);

// The member-error file's text for rejects: for each, a line "\\ reason", then the record,
// each line ending in CR LF (the layout the dimension build's error file uses).
std::string qorImportErrorText(const std::vector<QorImportReject>& rejects);

#endif
