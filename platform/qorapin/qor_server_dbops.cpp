// Database operations of the embedded server: calculation (default calculation, stored
// scripts and sent text, all read with the calc language's parser, qor_calc_run.h), export,
// archive and restore, run as the context's asynchronous operation: each computes its result
// at the start and stores it only when it completes, so a cancelled or failed one leaves the
// store as it was. And the settings kept per database or context: the active alias table,
// the default calculation and the note.
//
// Subset:
// - QorDefaultCalc runs the setting "defcalc" (a text), else the script named by
//   "defcalcfile", else "CALC ALL;" (calculation 0x0004).
// - QorExport (read 0x0001) writes into EXPORT.out of the database folder; the name is one
//   file name (no separator, drive, "..", wildcard or device name), at most 128 bytes.
// - QorArchive (0x0020) packs every file of the database folder but its exports into
//   ARCHIVE.arc\<Name>.arc of the server folder: one list per server. Each is sealed under the
//   server's archive key with the server's name and its own (qor_server_archives.cpp), so one
//   edited (its owner rewritten, its sum redone), copied under another name or to another
//   server is neither listed nor restored. QorRestore (0x0020) checks the seal, the whole
//   archive and that it holds this database, then puts its files back and removes the
//   database's files it lacks; it cannot be cancelled. An archive taken over from an earlier
//   format whose seal could not be checked restores with a message saying so. A name is the
//   database's its file names, whether or not that file opens.
// - Alias tables are the outline's ("Default" for an outline without any); the active table is
//   kept per context and database, "Default" until set.
// - The default calculation and the note (note.txt) live in the database folder, so copies and
//   archives carry them; setting either needs 0x0020, a note at most 65,536 bytes. Reading the
//   note needs 0x0020 too.
#include "qor_server.h"
#include "qorapin_dbops.h"
#include "qor_server_cells.h"
#include "qor_calc_run.h"
#include "qor_dbops_text.h"

#include <cstring>

#if defined(QORAPIN_WITH_OUTLINE)
#include "out_file.h"
#include "out_model.h"
#endif

using namespace qor;

namespace {

const uint16_t kActionExport = QOR_ACTION_EXPORT, kActionArchive = QOR_ACTION_ARCHIVE, kActionRestore = QOR_ACTION_RESTORE;
const char kExportFolder[] = "EXPORT.out";
const size_t kArchiveNameLimit = 8, kExportNameLimit = 128, kAliasEntry = 31;

std::string str(const char *text) { return text ? text : ""; }
std::string placeName(const Scope &s) { return s.context->application + ":" + s.context->database; }
std::string activeDir(const Scope &s) { return placeDir(s, s.context->application, s.context->database); }

#if defined(QORAPIN_WITH_OUTLINE)
void addMembers(const OutlineMember *first, int32_t parent, CalcDimensionTree &dim) {
  for (const OutlineMember *m = first; m; m = m->nextSibling) {
    CalcMemberNode node;
    node.name = m->name ? m->name : "";
    node.parent = parent;
    node.op = m->consolidation >= 1 && m->consolidation <= 6 ? m->consolidation : 1;
    node.shared = m->shareOption == OUT_SHARE_SHARED;
    dim.members.push_back(node);
    addMembers(m->firstChild, (int32_t)dim.members.size() - 1, dim);
  }
}
#endif

// The outline of the database as the calculation reads it; the alias table names too when
// asked. False only for an outline that exists and cannot be read.
bool readOutline(const std::string &dbDir, const std::string &db, CalcTree *tree, std::vector<std::string> *aliases) {
  if (tree) tree->clear();
  if (aliases) aliases->clear();
  const std::string path = databaseOutlinePath(dbDir, db);
  std::string head;
  if (!fileExists(path)) return true;
#if defined(QORAPIN_WITH_OUTLINE)
  if (!readFile(path, head) || head.size() < 4 || head.compare(0, 4, "QORF") != 0) return true;  // a placeholder
  OutlineDocument *doc = nullptr;
  OutlineMember *root = nullptr;
  uint32_t caseFlag = 0, tables = 0;
  if (outReadOutlineFile(&doc, path.c_str(), &root, &caseFlag, &tables, nullptr, 0) != 0) return false;
  for (const OutlineMember *d = root ? root->firstChild : nullptr; tree && d; d = d->nextSibling) {
    if (!d->name || d->dimensionType == OUT_DIM_ATTRIBUTE) continue;
    CalcDimensionTree dim;
    dim.name = d->name;
    dim.sparse = d->storage == OUT_STORAGE_SPARSE;
    CalcMemberNode top;
    top.name = d->name;
    dim.members.push_back(top);
    addMembers(d->firstChild, 0, dim);
    tree->push_back(std::move(dim));
  }
  for (uint32_t t = 0; aliases && doc && t < doc->aliasTables.count; ++t)
    if (doc->aliasTables.names[t]) aliases->push_back(doc->aliasTables.names[t]);
  outFreeMemberTree(root, tables);
  outFreeOutlineDocument(doc);
#endif
  return true;
}

QORSTS outlineUnreadable(Scope &s) {
  return fail(s.instance, QOR_STS_STORE, Msg::OutlineUnreadable, {placeName(s)});
}

// The database folder's settings.txt with the given keys replaced (an empty value removes one).
std::string settingsWith(const std::string &dir, const std::vector<std::pair<std::string, std::string>> &changes) {
  std::string text, out;
  readFile(dir + "settings.txt", text);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    bool replaced = false;
    for (const auto &c : changes)
      if (line.size() > c.first.size() && line.compare(0, c.first.size(), c.first) == 0 && line[c.first.size()] == '=')
        replaced = true;
    if (!replaced) out += line + "\n";
  }
  for (const auto &c : changes)
    if (!c.second.empty()) out += c.first + "=" + c.second + "\n";
  return out;
}

QORSTS handOutText(QORHINST instance, const std::string &text, char **out) {
  char *block = (char *)allocBlock(instance, text.size() + 1);
  if (!block) return fail(instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memcpy(block, text.c_str(), text.size() + 1);
  *out = block;
  return 0;
}

// Fixed-size name entries (NUL-terminated, zero-filled) as one block for QorFree.
QORSTS handOutNames(QORHINST instance, const std::vector<std::string> &names, size_t entry, uint16_t *count,
                    char **list) {
  *count = 0;
  *list = nullptr;
  if (names.empty()) return 0;
  if (names.size() > listLimit()) return fail(instance, QOR_STS_MEMORY, Msg::ListTooLong, {});
  char *block = (char *)allocBlock(instance, names.size() * entry);
  if (!block) return fail(instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memset(block, 0, names.size() * entry);
  for (size_t i = 0; i < names.size(); ++i) copyField(block + i * entry, entry, names[i]);
  *count = (uint16_t)names.size();
  *list = block;
  return 0;
}

// The application and database a call names must be the context's active ones: the
// operation runs on the context.
QORSTS namesActive(Scope &s, const char *application, const char *database) {
  if (!sameName(str(application), s.context->application) || !sameName(str(database), s.context->database))
    return fail(s.instance, QOR_STS_ARGUMENT,
                Msg::NotActiveDatabase, {str(application) + ":" + str(database), placeName(s)});
  return 0;
}

// ----- calculation -----

QORSTS defaultCalc(QORHCTX context) {
  Scope scope;
  if (QORSTS st = activeScope(context, scope, 0x0004)) return st;
  const std::string dir = activeDir(scope);
  std::string text = decodeField(serverSetting(dir, "defcalc"));
  const std::string script = serverSetting(dir, "defcalcfile");
  if (text.empty() && !script.empty() &&
      !readFile(objectFile(dir, QOR_OBJ_CALC, script, !scope.local()), text)) {
    report(scope.instance, QOR_STS_NO_OBJECT, 4, Msg::CalcScriptMissing, {script});
    return QOR_STS_NO_OBJECT;
  }
  if (text.empty()) text = "CALC ALL;";
  return runCalculation(scope, text);
}

// ----- export -----

QORSTS exportData(QORHCTX context, const char *application, const char *database, const char *fileName,
                  uint16_t level, uint16_t option) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database},
                                        {NameArg::File, fileName, kExportNameLimit, "export file"}}))
    return st;
  Scope scope;
  if (QORSTS st = cellScope(context, scope, 0x0001)) return st;
  if (QORSTS st = namesActive(scope, application, database)) return st;
  if (level < 1 || level > 3) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::UnknownExportLevel, {std::to_string(level)});
  if (option > 1) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::UnknownExportOption, {std::to_string(option)});
  const std::string name = str(fileName);
  Reason why = confineName(name, kExportNameLimit, "export file");
  if (!why.empty()) return fail(scope.instance, QOR_STS_NAME, why);
  if (QORSTS st = settleProcess(scope)) return st;
  const std::string app = scope.context->application, db = scope.context->database, dir = activeDir(scope);
  CellStore cells;
  if (QORSTS st = loadCells(scope, app, db, cells)) return st;
  CellShape shape;
  if (!databaseShape(dir, db, shape)) return outlineUnreadable(scope);
  CellAccess access;
  if (QORSTS st = cellAccessOf(scope, app, db, access)) return st;
  access.bind(cells.dimensions);
  std::string text;
  exportCells(cells, shape, level, option, &access, text);
  std::string path = dir + kExportFolder + "\\" + name;
  return startProcess(scope, kActionExport, {PendingFile{storePath(scope, path), text}},
                      messageFor(Msg::WhatExportOf, {app + ":" + db}));
}

// ----- archive and restore -----

QORSTS archiveName(Scope &s, const char *given, std::string &name) {
  name = capitalizeArchiveName(str(given));
  Reason why = name.empty() ? Reason{Msg::NoArchiveName, {}} : checkObjectName(name);
  if (why.empty() && name.size() > kArchiveNameLimit) why = {Msg::ArchiveNameTooLong, {name}};
  if (!why.empty()) return fail(s.instance, QOR_STS_NAME, why);
  return 0;
}

bool exportPath(const std::string &path) {
  const size_t n = sizeof kExportFolder - 1;
  return path.size() >= n && _strnicmp(path.c_str(), kExportFolder, n) == 0 && (path.size() == n || path[n] == '\\');
}

// The database an archive file was made of; false for one that does not open.
bool archiveOwner(const Scope &s, const std::string &path, std::string &app, std::string &db) {
  std::string bytes;
  ArchiveContent content;
  if (!readFile(path, bytes) || !openArchive(s, path, bytes, content).empty()) return false;
  app = content.application;
  db = content.database;
  return true;
}

QORSTS archive(QORHCTX context, const char *application, const char *database, const char *given, uint8_t option) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database},
                                        {NameArg::Object, given}}))
    return st;
  Scope scope;
  if (QORSTS st = activeScope(context, scope, 0x0020)) return st;
  if (QORSTS st = namesActive(scope, application, database)) return st;
  std::string name;
  if (QORSTS st = archiveName(scope, given, name)) return st;
  if (QORSTS st = settleProcess(scope)) return st;
  Reason taken = takeOverEarlierArchives(scope);
  if (!taken.empty()) return fail(scope.instance, QOR_STS_STORE, taken);
  // A name taken by another database's archive (or a file that is no archive) is not this
  // one's to overwrite; its own archive is, whether or not it opens.
  const std::string target = archiveDir(scope) + name + ".arc";
  {
    std::string held, cause, ownerApp, ownerDb;
    if (readIfThere(target, held, cause)) {
      if (!archiveBytesClaim(held, ownerApp, ownerDb) || !sameName(ownerApp, scope.context->application) ||
          !sameName(ownerDb, scope.context->database))
        return fail(scope.instance, QOR_STS_EXISTS, Msg::ArchiveNameTaken, {name});
    } else if (!cause.empty()) {
      return fail(scope.instance, QOR_STS_STORE, Msg::FileUnreadableNow, {storePath(scope, target), cause});
    }
  }
  const std::string dir = activeDir(scope);
  ArchiveContent content;
  content.application = scope.context->application;
  content.database = scope.context->database;
  for (const TreeFile &f : listTree(dir)) {
    if (f.folder || exportPath(f.path)) continue;
    ArchiveFile file;
    file.path = f.path;
    if (!readFile(dir + f.path, file.data))
      return fail(scope.instance, QOR_STS_STORE, Msg::FileOfUnreadable, {f.path, placeName(scope)});
    content.files.push_back(std::move(file));
  }
  std::string bytes;
  Reason why = sealArchive(scope, target, content, false, bytes);
  if (!why.empty()) return fail(scope.instance, QOR_STS_STORE, why);
  if (option) {  // read back what will be written
    ArchiveContent check;
    why = openArchive(scope, target, bytes, check);
    if (!why.empty()) return fail(scope.instance, QOR_STS_STORE, why);
    if (check.files.size() != content.files.size())
      return fail(scope.instance, QOR_STS_STORE, Msg::ArchiveNotMade, {name, wordFor("cut short")});
  }
  return startProcess(scope, kActionArchive, {PendingFile{storePath(scope, target), std::move(bytes)}},
                      messageFor(Msg::WhatArchiveOf, {name, placeName(scope)}));
}

QORSTS restore(QORHCTX context, const char *application, const char *database, const char *given, uint8_t option) {
  (void)option;  // the whole archive is always checked before anything changes
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database},
                                        {NameArg::Object, given}}))
    return st;
  Scope scope;
  if (QORSTS st = activeScope(context, scope, 0x0020)) return st;
  if (QORSTS st = namesActive(scope, application, database)) return st;
  std::string name;
  if (QORSTS st = archiveName(scope, given, name)) return st;
  Reason taken = takeOverEarlierArchives(scope);
  if (!taken.empty()) return fail(scope.instance, QOR_STS_STORE, taken);
  std::string bytes, cause;
  const std::string path = archiveDir(scope) + name + ".arc";
  if (!readIfThere(path, bytes, cause)) {
    if (!cause.empty()) return fail(scope.instance, QOR_STS_STORE, Msg::FileUnreadableNow, {storePath(scope, path), cause});
    report(scope.instance, QOR_STS_NO_OBJECT, 4, Msg::ArchiveMissing, {name});
    return QOR_STS_NO_OBJECT;
  }
  ArchiveContent content;
  bool unchecked = false;
  Reason why = openArchive(scope, path, bytes, content, &unchecked);
  if (!why.empty()) return fail(scope.instance, QOR_STS_STORE, why);
  if (!sameName(content.application, scope.context->application) || !sameName(content.database, scope.context->database))
    return fail(scope.instance, QOR_STS_ARGUMENT, Msg::ArchiveOfOther, {name, content.application + ":" + content.database, placeName(scope)});
  if (QORSTS st = settleProcess(scope)) return st;
  // A restore replaces every object of the database: none may be another user's locked one.
  if (QORSTS st = placeNotLockedByOther(scope, scope.context->application, scope.context->database)) return st;
  const std::string dir = activeDir(scope);
  std::vector<PendingFile> result;
  for (const TreeFile &f : listTree(dir)) {
    if (f.folder || exportPath(f.path)) continue;
    bool kept = false;
    for (const ArchiveFile &a : content.files) kept = kept || _stricmp(a.path.c_str(), f.path.c_str()) == 0;
    if (!kept) {
      PendingFile gone{storePath(scope, dir + f.path), std::string()};
      gone.remove = true;
      result.push_back(std::move(gone));
    }
  }
  for (ArchiveFile &a : content.files) result.push_back(PendingFile{storePath(scope, dir + a.path), std::move(a.data)});
  QORSTS st = startProcess(scope, kActionRestore, std::move(result), messageFor(Msg::WhatRestoreOf, {placeName(scope), name}));
  if (st == 0 && unchecked) report(scope.instance, QOR_MSG_LEVEL3_C, 3, Msg::ArchiveSealUnchecked, {name});
  return st;
}

QORSTS listArchives(QORHCTX context, uint16_t *count, char **list) {
  if (!count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::NeedsServerContext, {});
  Reason taken = takeOverEarlierArchives(scope);
  if (!taken.empty()) return fail(scope.instance, QOR_STS_STORE, taken);
  std::vector<std::string> names;
  const bool supervisor = isSupervisor(scope.call.data, scope.context->user);
  for (const TreeFile &f : listTree(archiveDir(scope))) {
    if (f.folder || firstSeparator(f.path) != std::string::npos || f.path.size() < 5) continue;
    std::string base = f.path.substr(0, f.path.size() - 4);
    if (_stricmp(f.path.c_str() + base.size(), ".arc") != 0 || base.size() > kArchiveNameLimit ||
        !checkObjectName(base).empty())
      continue;
    // Each user sees the archives of the databases he may archive and restore.
    std::string app, db;
    bool owned = archiveOwner(scope, archiveDir(scope) + f.path, app, db);
    if (supervisor || (owned && (dbAccessOf(scope.call.data, scope.context->user, app, db) & 0x0020)))
      names.push_back(base);
  }
  return handOutNames(scope.instance, names, kArchiveNameLimit + 1, count, list);
}

// ----- alias tables -----

std::string aliasKey(const Context &c) { return c.application + ":" + c.database; }

QORSTS aliasTables(Scope &s, std::vector<std::string> &names) {
  if (!readOutline(activeDir(s), s.context->database, nullptr, &names)) return outlineUnreadable(s);
  if (names.empty()) names.push_back("Default");
  return 0;
}

QORSTS listAliases(QORHCTX context, uint16_t *count, char **list) {
  if (!count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  Scope scope;
  if (QORSTS st = activeScope(context, scope, 0x0001)) return st;
  std::vector<std::string> names;
  if (QORSTS st = aliasTables(scope, names)) return st;
  return handOutNames(scope.instance, names, kAliasEntry, count, list);
}

QORSTS getAlias(QORHCTX context, char **name) {
  if (!name) return QOR_STS_ARGUMENT;
  *name = nullptr;
  Scope scope;
  if (QORSTS st = activeScope(context, scope, 0x0001)) return st;
  auto it = scope.context->aliasTables.find(aliasKey(*scope.context));
  return handOutText(scope.instance, it == scope.context->aliasTables.end() ? "Default" : it->second, name);
}

QORSTS setAlias(QORHCTX context, const char *given) {
  if (QORSTS st = refuseNames(context, {{NameArg::Text, given, kAliasEntry - 1, "alias table"}})) return st;
  Scope scope;
  if (QORSTS st = activeScope(context, scope, 0x0001)) return st;
  std::vector<std::string> names;
  if (QORSTS st = aliasTables(scope, names)) return st;
  for (const std::string &n : names)
    if (sameName(n, str(given))) {
      scope.context->aliasTables[aliasKey(*scope.context)] = n;
      return 0;
    }
  return fail(scope.instance, QOR_STS_NO_OBJECT, Msg::NoAliasTable, {placeName(scope), str(given)});
}

// ----- default calculation -----

QORSTS getDefaultCalc(QORHCTX context, char **text) {
  if (!text) return QOR_STS_ARGUMENT;
  *text = nullptr;
  Scope scope;
  if (QORSTS st = activeScope(context, scope, 0x0001)) return st;
  const std::string dir = activeDir(scope);
  std::string value = decodeField(serverSetting(dir, "defcalc"));
  const std::string script = serverSetting(dir, "defcalcfile");
  if (value.empty() && !script.empty()) readFile(objectFile(dir, QOR_OBJ_CALC, script, !scope.local()), value);
  if (value.empty()) value = "CALC ALL;";
  return handOutText(scope.instance, value, text);
}

QORSTS storeSettings(Scope &s, const std::vector<std::pair<std::string, std::string>> &changes, const std::string &what) {
  const std::string dir = activeDir(s);
  return commitFiles(s, {PendingFile{storePath(s, dir + "settings.txt"), settingsWith(dir, changes)}}, what);
}

QORSTS setDefaultCalc(QORHCTX context, const char *text) {
  Scope scope;
  if (QORSTS st = activeScope(context, scope, 0x0020)) return st;
  const std::string value = str(text);
  if (value.empty()) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoDefaultCalc, {});
  if (value.size() > QOR_DB_NOTE_MAX)
    return fail(scope.instance, QOR_STS_ARGUMENT, Msg::DefaultCalcTooLong, {});
  return storeSettings(scope, {{"defcalc", encodeField(value)}, {"defcalcfile", ""}},
                       messageFor(Msg::WhatDefaultCalcOf, {placeName(scope)}));
}

QORSTS setDefaultCalcFile(QORHCTX context, QORHCTX objectContext, const char *application, const char *database,
                          const char *script) {
  (void)objectContext;  // the script is one of the active database's own
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database},
                                        {NameArg::Object, script}}))
    return st;
  Scope scope;
  if (QORSTS st = activeScope(context, scope, 0x0020)) return st;
  if (QORSTS st = namesActive(scope, application, database)) return st;
  const std::string name = str(script);
  Reason why = checkObjectName(name);
  if (!why.empty()) return fail(scope.instance, QOR_STS_NAME, why);
  if (!fileExists(objectFile(activeDir(scope), QOR_OBJ_CALC, name, !scope.local()))) {
    report(scope.instance, QOR_STS_NO_OBJECT, 4, Msg::CalcScriptMissing, {name});
    return QOR_STS_NO_OBJECT;
  }
  return storeSettings(scope, {{"defcalc", ""}, {"defcalcfile", name}},
                       messageFor(Msg::WhatDefaultCalcOf, {placeName(scope)}));
}

// ----- note -----

QORSTS getNote(QORHCTX context, const char *application, const char *database, char **note) {
  if (!note) return QOR_STS_ARGUMENT;
  *note = nullptr;
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::NeedsServerContext, {});
  const std::string app = str(application), db = str(database);
  if (db.empty()) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoDatabaseGiven, {});
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  // The note is the database designer's, read and written alike.
  if (QORSTS st = mayDesign(scope, app, db)) return st;
  std::string text;
  readFile(placeDir(scope, app, db) + "note.txt", text);
  return handOutText(scope.instance, text, note);
}

QORSTS setNote(QORHCTX context, const char *application, const char *database, const char *note) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::NeedsServerContext, {});
  const std::string app = str(application), db = str(database);
  if (db.empty()) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoDatabaseGiven, {});
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  if (QORSTS st = mayDesign(scope, app, db)) return st;
  const std::string text = str(note);
  if (text.size() > QOR_DB_NOTE_MAX)
    return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoteTooLong, {app + ":" + db});
  const std::string path = placeDir(scope, app, db) + "note.txt";
  if (text.empty() && !fileExists(path)) return 0;
  StoreChange change(scope.call.dir);
  if (text.empty())
    change.remove(storePath(scope, path));
  else
    change.file(storePath(scope, path), text);
  if (!change.commit()) return fail(scope.instance, QOR_STS_STORE, Msg::NoteNotStored, {app + ":" + db});
  return 0;
}

}  // namespace

namespace qor {

QORSTS runCalculation(Scope &active, const std::string &text) {
  const std::string app = active.context->application, db = active.context->database, dir = activeDir(active);
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    return fail(active.instance, QOR_STS_NOT_DONE, Msg::CalcEmpty, {});
  CalcTree tree;
  if (!readOutline(dir, db, &tree, nullptr)) return outlineUnreadable(active);
  std::vector<CalcStep> steps;
  std::string why = readCalcScript(text, tree, steps);
  if (!why.empty()) return fail(active.instance, QOR_STS_NOT_DONE, Msg::CalcNotRun, {why});
  if (QORSTS st = settleProcess(active)) return st;
  std::vector<PendingFile> result;
  if (fileExists(cellsPath(dir)) || !steps.empty()) {
    CellStore cells;
    if (QORSTS st = loadCells(active, app, db, cells)) return st;
    CellAccess access;
    if (QORSTS st = cellAccessOf(active, app, db, access)) return st;
    access.bind(cells.dimensions);
    size_t refused = 0;
    runCalcSteps(steps, tree, cells, &access, &refused);
    reportRefusedCells(active, refused, messageFor(Msg::WhatCalculationOf, {app + ":" + db}));
    if (fileExists(cellsPath(dir)) || cells.size()) {
      result.push_back(cellsFile(active, app, db, cells));
      result.push_back(dataStatusFile(active, app, db, cells.size() ? kDataCalculated : kDataNone));
    }
  }
  return startProcess(active, 2, std::move(result), messageFor(Msg::WhatCellsOf, {app + ":" + db}));
}

}  // namespace qor

QORFUNC(QORSTS) QorDefaultCalc(QORHCTX context) { QOR_RUN("QorDefaultCalc", logNotStarted(context, operationName(2), defaultCalc(context))); }
QORFUNC(QORSTS) QorExport(QORHCTX context, const char *application, const char *database, const char *fileName,
                          uint16_t level, uint16_t option) {
  QOR_RUN("QorExport", logNotStarted(context, operationName(4), exportData(context, application, database, fileName, level, option)));
}
QORFUNC(QORSTS) QorArchive(QORHCTX context, const char *application, const char *database, const char *name,
                           uint8_t option) {
  QOR_RUN("QorArchive", logNotStarted(context, operationName(5), archive(context, application, database, name, option)));
}
QORFUNC(QORSTS) QorRestore(QORHCTX context, const char *application, const char *database, const char *name,
                           uint8_t option) {
  QOR_RUN("QorRestore", logNotStarted(context, operationName(6), restore(context, application, database, name, option)));
}
QORFUNC(QORSTS) qORListArchiveObjects(QORHCTX context, uint16_t *count, char **list) {
  QOR_RUN("qORListArchiveObjects", listArchives(context, count, list));
}
QORFUNC(QORSTS) QorListAliases(QORHCTX context, uint16_t *count, char **list) {
  QOR_RUN("QorListAliases", listAliases(context, count, list));
}
QORFUNC(QORSTS) QorGetAlias(QORHCTX context, char **name) { QOR_RUN("QorGetAlias", getAlias(context, name)); }
QORFUNC(QORSTS) QorSetAlias(QORHCTX context, const char *name) { QOR_RUN("QorSetAlias", setAlias(context, name)); }
QORFUNC(QORSTS) QorGetDefaultCalc(QORHCTX context, char **text) {
  QOR_RUN("QorGetDefaultCalc", getDefaultCalc(context, text));
}
QORFUNC(QORSTS) QorSetDefaultCalc(QORHCTX context, const char *text) {
  QOR_RUN("QorSetDefaultCalc", setDefaultCalc(context, text));
}
QORFUNC(QORSTS) QorSetDefaultCalcFile(QORHCTX context, QORHCTX objectContext, const char *application,
                                      const char *database, const char *script) {
  QOR_RUN("QorSetDefaultCalcFile", setDefaultCalcFile(context, objectContext, application, database, script));
}
QORFUNC(QORSTS) QorGetDatabaseNote(QORHCTX context, const char *application, const char *database, char **note) {
  QOR_RUN("QorGetDatabaseNote", getNote(context, application, database, note));
}
QORFUNC(QORSTS) QorSetDatabaseNote(QORHCTX context, const char *application, const char *database,
                                   const char *note) {
  QOR_RUN("QorSetDatabaseNote", setNote(context, application, database, note));
}
