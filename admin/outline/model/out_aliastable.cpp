// The alias-table operations of the editor's commands. Every allocation one of them needs
// (the undo payload, the saved entries, copies of names) is made before anything changes, so
// that a failure leaves the outline and its undo record as they were.
#include "out_aliastable.h"

#include <string.h>

#include "adm_text.h"
#include "gc_chars.h"
#include "out_search.h"

namespace {

bool hasText(const char *s) { return s && *s; }

// 1 with the message when the name is empty or breaks the name rule, or another table (not
// skip) has it.
int checkName(OutlineDocument *doc, const char *name, uint32_t skip, uint32_t *message) {
  // outFindAliasTable returns 0 when it finds the name. A rename passes its own table as skip, so
  // changing only the case of a name is accepted; a caller creating a table passes the capacity,
  // an index no table has.
  uint32_t found = 0;
  if (!outIsValidAliasTableName(name)) {
    *message = OUT_STR_AT_NAME_EMPTY;
    return 1;
  }
  if (outFindAliasTable(doc, name, &found) == 0 && found != skip) {
    *message = OUT_STR_AT_DUPLICATE;
    return 1;
  }
  return 0;
}

int refuse(uint32_t *message, uint32_t id) {
  *message = id;
  return OUT_ERR_ARGUMENT;
}

// No constructor runs, so T must be a plain structure. The caller owns the payload until
// outSetUndoRecord takes it, and frees it on every earlier failure.
template <class T>
T *newPayload() {
  return (T *)outAlloc(sizeof(T));
}

bool validTable(OutlineDocument *doc, uint32_t table) {
  return doc && doc->aliasTables.names && table < doc->aliasTables.count;
}

}  // namespace

int outIsValidAliasTableName(const char *name) {
  if (!hasText(name)) return 0;
  const size_t length = strlen(name);
  // A double quote is never the second byte of a code page 932 character, so a plain byte search
  // finds only real quotes. Checking the text first also keeps the character steps below from
  // running past the terminator.
  if (!admTextIsValid(name, length) || strchr(name, '"')) return 0;
  size_t chars = 0;
  const char *last = name;
  // Counts characters, not bytes, so 30 double-byte characters (60 bytes) still pass. last ends at
  // the start of the final character, where its code can be read whole.
  for (const char *p = name; *p; p += gcCharLen(p), chars++) last = p;
  const unsigned first = gcCharCode(name), final = gcCharCode(last);
  // 0x8140 is the full-width space of code page 932.
  if (first == ' ' || first == 0x8140 || final == ' ' || final == 0x8140) return 0;
  return chars <= OUT_ALIAS_TABLE_NAME_CHARS;
}

int outCreateAliasTable(OutlineDocument *doc, const char *name, int makeActive, uint32_t *message) {
  uint32_t ignored = 0;
  if (!message) message = &ignored;
  *message = 0;
  if (!doc || !doc->aliasTables.names) return OUT_ERR_ARGUMENT;
  OutlineAliasTables &t = doc->aliasTables;
  if (t.count >= t.capacity) return refuse(message, OUT_STR_AT_FULL);
  if (checkName(doc, name, t.capacity, message)) return OUT_ERR_ARGUMENT;
  OutlineUndoAliasCreate *p = newPayload<OutlineUndoAliasCreate>();
  char *copy = p ? outStrDup(name) : 0;
  if (!copy) {
    outFree(p);
    return OUT_ERR_MEMORY;
  }
  const uint32_t table = t.count;
  // This entry lies just past the last table; any name still held there is released before it is
  // overwritten.
  outFree(t.names[table]);
  t.names[table] = copy;
  p->table = table;
  p->madeActive = makeActive ? 1 : 0;
  // Read before currentTable changes, so that undo knows which table to return to.
  p->previousActive = t.currentTable;
  if (makeActive) t.currentTable = table;
  t.count++;
  outSetUndoRecord(doc, OUT_UNDO_ALIAS_CREATE, p);
  return OUT_OK;
}

int outSetActiveAliasTable(OutlineDocument *doc, uint32_t table) {
  if (!validTable(doc, table)) return OUT_ERR_ARGUMENT;
  OutlineUndoAliasSet *p = newPayload<OutlineUndoAliasSet>();
  if (!p) return OUT_ERR_MEMORY;
  // The record keeps the table being left, not the one chosen: going from 0 to 3 stores 0.
  p->table = doc->aliasTables.currentTable;
  doc->aliasTables.currentTable = table;
  outSetUndoRecord(doc, OUT_UNDO_ALIAS_SET, p);
  return OUT_OK;
}

int outRenameAliasTable(OutlineDocument *doc, uint32_t table, const char *name, uint32_t *message) {
  uint32_t ignored = 0;
  if (!message) message = &ignored;
  *message = 0;
  if (!validTable(doc, table)) return OUT_ERR_ARGUMENT;
  if (table == 0) return refuse(message, OUT_STR_AT_DEFAULT_RENAME);
  if (checkName(doc, name, table, message)) return OUT_ERR_ARGUMENT;
  OutlineUndoAliasRename *p = newPayload<OutlineUndoAliasRename>();
  char *copy = p ? outStrDup(name) : 0;
  if (!copy) {
    outFree(p);
    return OUT_ERR_MEMORY;
  }
  p->table = table;
  // The old name is handed to the record without a copy, so from here the payload owns it.
  p->savedName = doc->aliasTables.names[table];
  doc->aliasTables.names[table] = copy;
  outSetUndoRecord(doc, OUT_UNDO_ALIAS_RENAME, p);
  return OUT_OK;
}

int outClearAliasTable(OutlineDocument *doc, uint32_t table, uint32_t *message) {
  if (message) *message = 0;
  if (!validTable(doc, table)) return OUT_ERR_ARGUMENT;
  OutlineUndoAliasClear *p = newPayload<OutlineUndoAliasClear>();
  if (!p) return OUT_ERR_MEMORY;
  // The last step that can fail, and it changes nothing when it does. The table keeps its name,
  // its index and its active state; only its aliases move to the record.
  if (outTakeAliasTable(doc, table, &p->saved) != OUT_OK) {
    outFree(p);
    return OUT_ERR_MEMORY;
  }
  p->table = table;
  outSetUndoRecord(doc, OUT_UNDO_ALIAS_CLEAR, p);
  return OUT_OK;
}

int outDeleteAliasTable(OutlineDocument *doc, uint32_t table, uint32_t *message) {
  uint32_t ignored = 0;
  if (!message) message = &ignored;
  *message = 0;
  if (!validTable(doc, table)) return OUT_ERR_ARGUMENT;
  if (table == 0) return refuse(message, OUT_STR_AT_DEFAULT_DELETE);
  OutlineUndoAliasDelete *p = newPayload<OutlineUndoAliasDelete>();
  if (!p) return OUT_ERR_MEMORY;
  // Must be read before the deletion, which resets or renumbers currentTable.
  const uint32_t active = doc->aliasTables.currentTable;
  if (outDeleteAliasTableSlots(doc, table, &p->saved, &p->savedName) != OUT_OK) {
    outFree(p);
    return OUT_ERR_MEMORY;
  }
  p->table = table;
  p->activeTable = active;
  outSetUndoRecord(doc, OUT_UNDO_ALIAS_DELETE, p);
  return OUT_OK;
}

// Unlike the table operations, this needs a non-null message. Apart from emptiness the name rule
// is not tested here; outCopyAliasTable applies it when it creates the table.
int outCheckCopyTarget(OutlineDocument *doc, uint32_t source, const char *name, uint32_t *target,
                       uint32_t *message) {
  uint32_t found = 0;
  *message = 0;
  *target = 0;
  if (!validTable(doc, source)) return OUT_COPY_REFUSED;
  if (!hasText(name)) {
    *message = OUT_STR_AT_NAME_EMPTY;
    return OUT_COPY_REFUSED;
  }
  // Looked up before the test for room, so copying onto an existing table works even when all
  // tables are in use.
  if (outFindAliasTable(doc, name, &found) == 0) {
    *target = found;
    if (found != source) return OUT_COPY_EXISTING;
    *message = OUT_STR_AT_COPY_SELF;
    return OUT_COPY_REFUSED;
  }
  *target = doc->aliasTables.count;
  if (doc->aliasTables.count >= doc->aliasTables.capacity) {
    *message = OUT_STR_AT_FULL;
    return OUT_COPY_REFUSED;
  }
  return OUT_COPY_NEW;
}

int outCopyAliasTable(OutlineDocument *doc, uint32_t source, uint32_t target, const char *name,
                      uint32_t *message) {
  uint32_t ignored = 0;
  if (!message) message = &ignored;
  *message = 0;
  if (!validTable(doc, source)) return OUT_ERR_ARGUMENT;
  OutlineAliasTables &t = doc->aliasTables;
  // With three tables, target 3 creates a table, target 1 replaces the second one and target 4 is
  // refused.
  const bool created = target == t.count;
  if (target == source) return refuse(message, OUT_STR_AT_COPY_SELF);
  if (created && t.count >= t.capacity) return refuse(message, OUT_STR_AT_FULL);
  if (created && checkName(doc, name, t.capacity, message)) return OUT_ERR_ARGUMENT;
  if (target > t.count) return OUT_ERR_ARGUMENT;
  OutlineUndoAliasCopy *p = newPayload<OutlineUndoAliasCopy>();
  if (!p) return OUT_ERR_MEMORY;
  char *copy = 0;
  if (created && !(copy = outStrDup(name))) {
    outFree(p);
    return OUT_ERR_MEMORY;
  }
  // Moves the target's old aliases into the record, so the copy starts from empty slots and undo
  // can bring them back.
  if (!created && outTakeAliasTable(doc, target, &p->saved) != OUT_OK) {
    outFree(p);
    return OUT_ERR_MEMORY;
  }
  if (outCopyAliasTableSlots(doc, source, target) != OUT_OK) {
    // A partial copy is taken back and the target's own entries return.
    outFreeAliasTableSlots(doc->root, target);
    outPutBackAliasTable(doc, target, &p->saved);
    outFree(copy);
    outFree(p);
    return OUT_ERR_MEMORY;
  }
  // The name and the count change only after the copy has succeeded, so a failed copy never shows
  // as a new table.
  if (created) {
    outFree(t.names[target]);
    t.names[target] = copy;
    t.count++;
  }
  p->source = source;
  p->target = target;
  p->targetCreated = created ? 1 : 0;
  outSetUndoRecord(doc, OUT_UNDO_ALIAS_COPY, p);
  return OUT_OK;
}
