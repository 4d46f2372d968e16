// The cell store of each database in the server's folder (see qor_server_cells.h), the shape
// of its outline read with the outline reader, and the calls that clear cells:
// QorClearDatabase at once, and the calculation text sent between QorBeginCalc and
// QorEndCalc, run as an asynchronous operation (qor_server_dbops.cpp) whose cells are stored
// when it completes.
#include "qor_server_cells.h"
#include "qor_server_dbstats.h"

#include <ctime>
#include <sstream>

#if defined(QORAPIN_WITH_OUTLINE)
#include "out_file.h"
#endif

using namespace qor;

namespace qor {

std::string cellsPath(const std::string &databaseDir) { return databaseDir + "cells.dat"; }

#if defined(QORAPIN_WITH_OUTLINE)
namespace {
// Walks the siblings in a loop and their children by recursion, so a whole branch lands flat in
// the one dimension's member map. The value kept tells a parent from a leaf: a member with two
// leaf children adds one true and two false. A member without a name is not recorded, but its
// children still are.
void addShape(const OutlineMember *first, CellDimensionShape &dim) {
  for (const OutlineMember *m = first; m; m = m->nextSibling) {
    if (m->name) dim.members[m->name] = m->firstChild != nullptr;
    addShape(m->firstChild, dim);
  }
}
}  // namespace
#endif

bool databaseShape(const std::string &databaseDir, const std::string &database, CellShape &shape) {
  return outlineShape(databaseOutlinePath(databaseDir, database), shape);
}

bool outlineShape(const std::string &path, CellShape &shape) {
  shape.clear();
  std::string head;
  if (!fileExists(path)) return true;
#if defined(QORAPIN_WITH_OUTLINE)
  if (!readFile(path, head) || head.size() < 4 || head.compare(0, 4, "QORF") != 0) return true;  // a placeholder
  OutlineDocument *doc = nullptr;
  OutlineMember *root = nullptr;
  uint32_t caseFlag = 0, tables = 0;
  char *aliasNames = nullptr;
  if (outReadOutlineFile(&doc, path.c_str(), &root, &caseFlag, &tables, &aliasNames, 0) != 0) return false;
  // The root's children are the dimensions. Attribute dimensions are passed over, so they do not
  // become dimensions of the empty cell store that loadCells builds from this shape.
  for (const OutlineMember *d = root ? root->firstChild : nullptr; d; d = d->nextSibling) {
    if (!d->name || d->dimensionType == OUT_DIM_ATTRIBUTE || d->dimensionType == OUT_DIM_ATTRIBUTE_CALC) continue;
    CellDimensionShape dim;
    dim.name = d->name;
    dim.sparse = d->storage == OUT_STORAGE_SPARSE;
    // The walk below starts at the children, so the dimension's own name has to be entered here to
    // count as a member.
    dim.members[d->name] = d->firstChild != nullptr;
    addShape(d->firstChild, dim);
    shape.push_back(std::move(dim));
  }
  outFreeMemberTree(root, tables);
  outFreeOutlineDocument(doc);
  outFreeAliasNameBlock(aliasNames);
#endif
  return true;
}

QORSTS loadCells(Scope &scope, const std::string &app, const std::string &db, CellStore &cells) {
  std::string dir = placeDir(scope, app, db), data;
  cells = CellStore();
  if (!fileExists(cellsPath(dir))) {
    CellShape shape;
    if (!databaseShape(dir, db, shape))
      return fail(scope.instance, QOR_STS_STORE, Msg::OutlineUnreadable, {app + ":" + db});
    for (const CellDimensionShape &d : shape) cells.dimensions.push_back(d.name);
    // One empty entry for each dimension keeps members parallel to dimensions.
    cells.members.resize(shape.size());
    return 0;
  }
  if (!readFile(cellsPath(dir), data))
    return fail(scope.instance, QOR_STS_STORE, Msg::CellsUnreadable, {app + ":" + db});
  // decodeCells answers with a reason; an empty one means success.
  std::string why = decodeCells((const unsigned char *)data.data(), data.size(), cells);
  if (!why.empty())
    return fail(scope.instance, QOR_STS_STORE, Msg::CellsRefused, {app + ":" + db, wordFor(why)});
  return 0;
}

// Encodes the store as it stands at this call; a change to cells made afterwards is not in the
// returned file.
PendingFile cellsFile(const Scope &scope, const std::string &app, const std::string &db, const CellStore &cells) {
  return PendingFile{storePath(scope, cellsPath(placeDir(scope, app, db))), encodeCells(cells)};
}

// Rebuilds settings.txt around the one setting: the other lines keep their order, old datastatus=
// lines and blank lines drop out, and the new status goes last. With status 0, "datastatus=2"
// followed by "dbtype=1" becomes "dbtype=1" followed by "datastatus=0".
PendingFile dataStatusFile(const Scope &scope, const std::string &app, const std::string &db, int status) {
  const std::string path = placeDir(scope, app, db) + "settings.txt";
  std::string text, out;
  readFile(path, text);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line.compare(0, 11, "datastatus=") != 0) out += line + "\n";
  }
  return PendingFile{storePath(scope, path), out + "datastatus=" + std::to_string(status) + "\n"};
}

QORSTS commitFiles(Scope &scope, const std::vector<PendingFile> &files, const std::string &what) {
  if (files.empty()) return 0;
  StoreChange change(scope.call.dir);
  for (const PendingFile &f : files) {
    if (f.remove)
      change.remove(f.path);
    else
      change.file(f.path, f.data);
  }
  if (!change.commit()) return fail(scope.instance, QOR_STS_STORE, Msg::NotStored, {what});
  return 0;
}

}  // namespace qor

namespace {

// Clearing data is writing it: every cell goes that the user may write; a cell his filters
// keep from him stays and is counted, as the block clears do.
QORSTS clearDatabase(QORHCTX context) {
  Scope scope;
  if (QORSTS st = cellScope(context, scope, 0x0002)) return st;
  if (QORSTS st = settleProcess(scope)) return st;
  const std::string app = scope.context->application, db = scope.context->database;
  // Without a cell file there is nothing to clear: the call succeeds and writes no operation
  // record, status or log line.
  if (!fileExists(cellsPath(placeDir(scope, app, db)))) return 0;
  CellStore cells;
  if (QORSTS st = loadCells(scope, app, db, cells)) return st;
  CellAccess access;
  if (QORSTS st = cellAccessOf(scope, app, db, access)) return st;
  access.bind(cells.dimensions);
  size_t refused = 0;
  clearAllCells(cells, &access, &refused);
  uint32_t now = (uint32_t)time(nullptr);
  std::vector<PendingFile> files{cellsFile(scope, app, db, cells),
                                 operationFile(scope, app, db, QOR_DBOP_OTHER, now, now, 0)};
  // The status falls to no data only when the store is left empty; if cells the user may not write
  // remain, the old status stands.
  if (!cells.size()) files.push_back(dataStatusFile(scope, app, db, kDataNone));
  if (QORSTS st = commitFiles(scope, files, messageFor(Msg::WhatCellsOf, {app + ":" + db}))) return st;
  // The log line and the count follow the commit, so neither reports a clear that was not stored.
  appendLog(appLogPath(scope.context->server, app), Msg::LogDataCleared, {db});
  reportRefusedCells(scope, refused, messageFor(Msg::WhatClearOf, {app + ":" + db}));
  return 0;
}

// A text of CLEARBLOCK statements alone only clears data, which writing access allows; any
// other text calculates.
bool clearsBlocksOnly(const std::string &text) {
  // Spaces round each semicolon let the word reader see it alone: "CLEARBLOCK UPPER;" becomes the
  // three words CLEARBLOCK, UPPER and ";".
  std::string spaced;
  for (char c : text) spaced += c == ';' ? std::string(" ; ") : std::string(1, c);
  std::istringstream in(spaced);
  std::string word;
  int at = 0;  // 0 before CLEARBLOCK, 1 before its kind, 2 before the ";"
  bool any = false;
  while (in >> word) {
    if (at == 0 && _stricmp(word.c_str(), "CLEARBLOCK") == 0) {
      at = 1;
    } else if (at == 1 && (_stricmp(word.c_str(), "UPPER") == 0 || _stricmp(word.c_str(), "NONINPUT") == 0)) {
      at = 2;
    } else if (at == 2 && word == ";") {
      at = 0;
      any = true;
    } else {
      return false;
    }
  }
  // An empty text, or one whose last statement lacks its semicolon, does not count as clearing
  // only, so endCalc asks calculation access for it.
  return any && at == 0;
}

QORSTS beginCalc(QORHCTX context, uint16_t flag) {
  (void)flag;
  Scope scope;
  // What the text will do is known at its end: writing access opens it.
  if (QORSTS st = cellScope(context, scope, 0x0002)) return st;
  scope.context->calcOpen = true;
  // Beginning again before the end drops the text gathered so far.
  scope.context->calcInput.clear();
  return 0;
}

QORSTS endCalc(QORHCTX context) {
  Context *found = findContext(context);
  if (!found) return QOR_STS_CONTEXT;
  Context &c = *found;
  if (!c.calcOpen) return fail(c.instance, QOR_STS_NO_REPORT, Msg::NoCalculation, {});
  // Closed and emptied before access is checked or the text is run: whatever fails after this, the
  // caller must begin again, and no old text is left for the next calculation.
  c.calcOpen = false;
  std::string text;
  text.swap(c.calcInput);
  Scope active;
  // "CLEARBLOCK UPPER;" passes by the write gate, which also admits filter access alone.
  // "CLEARBLOCK ALL;" is not a kind that clearsBlocksOnly accepts, so it is held to calculation
  // access, 0x0004.
  if (QORSTS st = clearsBlocksOnly(text) ? cellScope(context, active, 0x0002) : activeScope(context, active, 0x0004))
    return st;
  return runCalculation(active, text);
}

}  // namespace

QORFUNC(QORSTS) QorClearDatabase(QORHCTX context) { QOR_RUN("QorClearDatabase", clearDatabase(context)); }
QORFUNC(QORSTS) QorBeginCalc(QORHCTX context, uint16_t flag) { QOR_RUN("QorBeginCalc", beginCalc(context, flag)); }
QORFUNC(QORSTS) QorEndCalc(QORHCTX context) { QOR_RUN("QorEndCalc", logNotStarted(context, operationName(2), endCalc(context))); }

