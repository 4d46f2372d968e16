// The dimension build behind qORScanObject: records of a text data source split and ruled
// by a rules file, members placed into an outline by generation or parent-child references.
// Portable: the library's scan call and the native tests, fuzzer and benchmark share it.
#ifndef QOR_DIMBUILD_H
#define QOR_DIMBUILD_H

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>

#include "qorapin.h"

struct OutlineDocument;
struct DatEditorState;

struct QorDimBuildStats {
  uint32_t records;   // data records read (header records left out)
  uint32_t added;     // members placed
  uint32_t rejected;  // records written to the error text
  uint32_t unknown;   // names in the unknown list
};

// Places the records (texts of the data source in order, record 1 first) into the document's
// tree. Nothing is changed and QOR_STS_DIMBUILD_METHOD comes back when a dimension the rules
// build uses a method or field type outside the subset. Rejected records are appended to
// *errors as "\\ reason" and the record, each line ending in CR LF; unknown names to
// *unknowns (malloc'd, for qORFreeMbrUnknown). stopped, when given, is asked before each
// record: true ends the build there with QOR_STS_PROCESS and the tree part-built, for the
// caller to drop. 0 or a QOR_STS_* status.
QORSTS qorDimBuildRecords(OutlineDocument* doc, DatEditorState* rules, char** records,
                          uint32_t count, QORMBRUNKNOWN** unknowns, std::string* errors,
                          QorDimBuildStats* stats, const std::function<bool()>& stopped = nullptr);

// The whole scan over files: reads the outline (with its change log) and the rules, the
// data file's records, places them, writes the outline back in place and appends rejected
// records to errorPath (when given and something was rejected).
QORSTS qorDimBuildFiles(const char* outlinePath, const char* rulesPath, const char* dataPath,
                        const char* errorPath, QORMBRUNKNOWN** unknowns, QorDimBuildStats* stats);

// Frees an unknown list the build made.
void qorDimBuildFreeUnknowns(QORMBRUNKNOWN* list);

#endif
