// Reading an alias-table text and importing it into a new or an existing alias table.
#include <string.h>

#include <string>
#include <string_view>
#include <vector>

#include "gc_chars.h"
#include "out_aliastable.h"
#include "out_lookup.h"
#include "out_textfile.h"
#include "out_verify.h"
#include "out_walk.h"

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The line at the reader's position, without its line end; the reader moves past it.
bool nextLine(OutAliasReader *r, const char **begin, const char **end) {
  if (r->pos >= r->size) return false;
  const char *p = r->text + r->pos, *stop = r->text + r->size;
  const char *nl = static_cast<const char *>(memchr(p, '\n', (size_t)(stop - p)));
  const char *e = nl ? nl : stop;
  r->pos = (size_t)(e - r->text) + (nl ? 1 : 0);
  if (e > p && e[-1] == '\r') e--;
  // A NUL ends the line's text, as it ends every text the line's fields become.
  const char *nul = static_cast<const char *>(memchr(p, 0, (size_t)(e - p)));
  *begin = p;
  *end = nul ? nul : e;
  return true;
}

// The lines left to read: at most one record each.
size_t countLines(const OutAliasReader &r) {
  size_t lines = 0;
  for (const char *p = r.text + r.pos, *stop = r.text + r.size; p < stop; ++lines) {
    const char *nl = static_cast<const char *>(memchr(p, '\n', (size_t)(stop - p)));
    p = nl ? nl + 1 : stop;
  }
  return lines;
}

// Whole characters: a lead byte at the end of a text counts as one character of its own.
size_t countChars(const std::string &text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); n++) {
    const int len = gcCharLen(text.c_str() + i);
    i += len > 0 ? (size_t)len : 1;
  }
  return n;
}

bool sameText(const char *a, const char *b, int caseSensitive) {
  return a && b && gcCompareText(a, b, !caseSensitive) == 0;
}

int findTable(const OutlineDocument *doc, const std::string &name) {
  for (uint32_t t = 0; t < doc->aliasTables.count && t < OUT_MAX_ALIAS_TABLES; t++)
    if (doc->aliasTables.names[t] && outCompareIgnoreCase(doc->aliasTables.names[t], name.c_str()) == 0)
      return (int)t;
  return -1;
}

void show(const OutAliasImportUi &ui, uint32_t id, const char *argument = nullptr) {
  if (ui.showMessage) ui.showMessage(ui.context, id, argument);
}

// Stores the records into the table; records naming no member, invalid aliases and combinations
// the member has already are skipped. One name index answers every duplicate check.
int storeRecords(OutlineDocument *doc, uint32_t table, const std::vector<OutAliasRecord> &records,
                 const OutAliasImportUi &ui) {
  if (records.empty() || !doc->root) return 0;
  OutlineNameIndex *names = outBuildNameIndex(doc->root, 0);
  if (!names) return OUT_ERR_ARGUMENT;
  outBeginNameBatch(doc);
  const int cs = (int)doc->caseSensitive;
  int result = 0;
  for (const OutAliasRecord &r : records) {
    OutlineMember *m = outIndexFindByName(names, r.name.c_str(), cs);
    if (!m || m == doc->root) continue;
    const char *alias = r.alias.c_str();
    uint32_t id = 0;
    if (outCheckAlias(doc, m, table, 1, nullptr, alias, &id) != 0) {
      show(ui, id, alias);
      continue;
    }
    if (r.combination.empty()) {
      if (m->aliases[table].alias) continue;
      outNameBatchForget(doc, m);
      const int set = outSetMemberAlias(m, table, alias);
      outNameBatchNote(doc, m);
      if (set != OUT_OK) {
        result = OUT_ERR_ARGUMENT;
        break;
      }
    } else {
      const char *combination = r.combination.c_str();
      if (outIsCombinationDefined(doc, m, table, nullptr, combination)) {
        show(ui, OUT_STR_COMBINATION_DEFINED, combination);
        continue;
      }
      outNameBatchForget(doc, m);
      const int added = outAddCombinationAlias(m, table, alias, combination);
      outNameBatchNote(doc, m);
      if (added != OUT_OK) {
        result = OUT_ERR_ARGUMENT;
        break;
      }
    }
  }
  outEndNameBatch(doc);
  outFreeNameIndex(names);
  return result;
}

}  // namespace

const char *outNextToken(const char *p, const char *end, std::string *field, int *found) {
  *found = 0;
  field->clear();
  while (p < end) {
    while (p < end && isSeparator(*p)) p++;
    if (p >= end) break;
    if (*p == '"') {
      // A quoted field holds blanks and tabs, never a line break.
      const char *start = ++p;
      while (p < end && *p != '"' && *p != '\r' && *p != '\n') p++;
      field->assign(start, (size_t)(p - start));
      if (p < end && *p == '"') p++;
      if (field->empty()) continue;
    } else {
      const char *start = p;
      while (p < end && !isSeparator(*p)) p++;
      field->assign(start, (size_t)(p - start));
    }
    *found = 1;
    break;
  }
  return p;
}

int outReadAliasHeader(OutAliasReader *reader, std::string *tableName) {
  static const char kWord[] = "$ALT_NAME";
  tableName->clear();
  const char *b, *e;
  while (nextLine(reader, &b, &e)) {
    const std::string line(b, e);
    const size_t at = line.find(kWord);
    if (at == std::string::npos) continue;
    const size_t open = line.find('\'', at + sizeof kWord - 1);
    const size_t close = open == std::string::npos ? open : line.find('\'', open + 1);
    if (close != std::string::npos) {
      std::string name = line.substr(open + 1, close - open - 1);
      // A longer name than a table can have is asked for, as a missing one is.
      if (countChars(name) <= OUT_TABLE_NAME_CHARS) *tableName = name;
    }
    return 1;
  }
  return 0;
}

int outReadAliasRecord(OutAliasReader *reader, OutAliasRecord *record) {
  record->name.clear();
  record->alias.clear();
  record->combination.clear();
  const char *b = nullptr, *e = nullptr;
  int found = 0;
  while (nextLine(reader, &b, &e)) {
    b = outNextToken(b, e, &record->name, &found);
    if (found) break;
  }
  if (!found || gcCompareText(record->name.c_str(), "$END", true) == 0) return OUT_RECORD_END;
  if (countChars(record->name) > OUT_MAX_NAME_CHARS) return OUT_RECORD_NAME_TOO_LONG;
  b = outNextToken(b, e, &record->alias, &found);
  if (!found) return OUT_RECORD_END;
  if (countChars(record->alias) > OUT_MAX_NAME_CHARS) return OUT_RECORD_ALIAS_TOO_LONG;
  // The combination is the rest of the line: it carries its own quotes.
  while (b < e && isSeparator(*b)) b++;
  while (e > b && isSeparator(e[-1])) e--;
  record->combination.assign(b, e);
  return OUT_RECORD_READ;
}

int outIsCombinationDefined(const OutlineDocument *doc, const OutlineMember *member, uint32_t table,
                            const CombinationAlias *skip, const char *combination) {
  if (!member || !combination || table >= OUT_MAX_ALIAS_TABLES) return 0;
  const int cs = doc ? (int)doc->caseSensitive : 0;
  for (const CombinationAlias *c = member->aliases[table].combinations; c; c = c->next)
    if (c != skip && sameText(c->memberCombination, combination, cs)) return 1;
  return 0;
}

int outImportAliasText(OutlineDocument *doc, const char *text, size_t size, const OutAliasImportUi &ui,
                       OutAliasImportResult *result) {
  OutAliasImportResult ignored;
  if (!result) result = &ignored;
  result->changed = 0;
  result->table = 0;
  if (!doc || !doc->aliasTables.names) return OUT_ERR_ARGUMENT;
  doc->aliasTables.importTarget = 0;
  OutAliasReader reader = {text ? text : "", text ? size : 0, 0};
  std::string name;
  if (!outReadAliasHeader(&reader, &name)) {
    show(ui, OUT_STR_NOT_ALIAS_FILE);
    return OUT_ERR_READ;
  }
  // The target: an existing table to overwrite, or a new one with this name. A name the
  // table-name rule refuses is asked for, as a missing one is.
  if (!outIsValidAliasTableName(name.c_str())) name.clear();
  int target = -1;
  bool ask = name.empty();
  if (!ask && (target = findTable(doc, name)) >= 0 && !(ui.askOverwrite && ui.askOverwrite(ui.context, name.c_str()))) {
    target = -1;
    ask = true;
  }
  if (ask) {
    const int answer = ui.askTableName ? ui.askTableName(ui.context, &name) : 2;
    if (answer == 6)
      target = findTable(doc, name);
    else if (answer != 0 || name.empty())
      return 0;
    if (answer == 6 && target < 0) return 0;
    if (target < 0 && !outIsValidAliasTableName(name.c_str())) {
      show(ui, OUT_STR_AT_NAME_EMPTY);
      return 0;
    }
  }
  OutlineAliasTables &tables = doc->aliasTables;
  if (target < 0 && tables.count >= tables.capacity) {
    show(ui, OUT_STR_NO_MORE_TABLES);
    return 0;
  }
  // The whole file is read before anything changes, so that an early end leaves an existing
  // table as it was.
  std::vector<OutAliasRecord> records;
  records.reserve(countLines(reader));
  OutAliasRecord record;
  int status;
  while ((status = outReadAliasRecord(&reader, &record)) == OUT_RECORD_READ) records.push_back(std::move(record));
  const uint32_t early = status == OUT_RECORD_NAME_TOO_LONG    ? OUT_STR_IMPORT_NAME_TOO_LONG
                         : status == OUT_RECORD_ALIAS_TOO_LONG ? OUT_STR_IMPORT_ALIAS_TOO_LONG
                                                               : 0;
  uint32_t table;
  if (target >= 0) {
    if (early) {
      show(ui, early);
      return 0;
    }
    table = (uint32_t)target;
    for (OutlineMember *m = doc->root; m; m = outWalkChain(m, doc->root->parent)) outFreeMemberAliasSlot(m, table);
  } else {
    // The table is added before its aliases are stored, so that no alias sits in a slot of no table.
    table = tables.count;
    char *copy = outStrDup(name.c_str());
    if (!copy) return OUT_ERR_ARGUMENT;
    outFree(tables.names[table]);
    tables.names[table] = copy;
    tables.count++;
  }
  tables.importTarget = table;
  result->table = table;
  result->changed = 1;
  // The import cannot be undone: the undo record goes, so that Ctrl+Z cannot take back what
  // came before it under tables the import has changed.
  outSetUndoRecord(doc, OUT_UNDO_NONE, 0);
  const int stored = storeRecords(doc, table, records, ui);
  if (early) show(ui, early);
  return stored;
}
