// Field operations (split, join, create, create with text, move) on the field arrays and
// the sample records, their reversal, and the one-step undo and redo.
#include <vector>

#include "dat_model.h"
#include "qor_rule_layout.h"

using namespace qorrule;

namespace {

// Frees the last slot, moves the slots from slot on one place up and puts field there.
void insertSlot(DatEditorState* s, DatField** arr, uint32_t slot, DatField* field) {
  // Slots count from 0. The function owns field from here on, so a slot past the array frees it.
  // With slots A B C D and slot 1, D is freed and the array ends as A, field, B, C.
  uint32_t cap = s->fieldCapacity;
  if (slot >= cap) {
    datFreeField(field);
    return;
  }
  datFreeField(arr[cap - 1]);
  for (uint32_t i = cap - 1; i > slot; --i) arr[i] = arr[i - 1];
  arr[slot] = field;
}

// Moves the slots after slot one place down and puts lastField into the last slot; the
// record that stood in slot is the caller's.
DatField* takeSlot(DatEditorState* s, DatField** arr, uint32_t slot, DatField* lastField) {
  // lastField is used up either way: it fills the end, or is freed when slot is out of range and
  // null is returned.
  uint32_t cap = s->fieldCapacity;
  if (slot >= cap) {
    datFreeField(lastField);
    return nullptr;
  }
  DatField* out = arr[slot];
  for (uint32_t i = slot; i + 1 < cap; ++i) arr[i] = arr[i + 1];
  arr[cap - 1] = lastField;
  return out;
}

// Rotates the stretch between two indexes and frees nothing: 0 to 2 turns A B C into B C A, 2 to 0
// turns it into C A B. The indexes are not checked here, so callers test both first.
void moveSlot(DatField** arr, uint32_t from, uint32_t to) {
  DatField* f = arr[from];
  if (from < to)
    for (uint32_t i = from; i < to; ++i) arr[i] = arr[i + 1];
  else
    for (uint32_t i = from; i > to; --i) arr[i] = arr[i - 1];
  arr[to] = f;
}

const void* ruleData(const DatRule* rule) {
  return (rule && rule->bodyCount && rule->body[0]) ? rule->body[0]->data : nullptr;
}

bool inRange(uint32_t n, uint32_t last) { return n >= 1 && n <= last; }

void applyToSamples(DatEditorState* s, const DatRule* rule) {
  for (uint32_t i = 0; i < s->sampleCount; ++i)
    qORApplyRule(s->apiContext, &s->samples[i].tokens, rule);
}

// Field numbers of a join (count at offset off, then the numbers), checked to be
// ascending, at least two, and within the fields in use.
bool joinFields(const DatEditorState* s, const void* d, std::vector<uint32_t>& out) {
  // out must come in empty, since later numbers are compared with out.back(). Among 5 fields, 2,
  // 4, 5 passes and 2, 2, 5 fails on the second 2.
  uint32_t n = getU16(d, 0);
  if (n < 2 || n > s->fieldCount) return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t f = getU16(d, 2 + 2 * i);
    if (!inRange(f, s->fieldCount) || (i && f <= out.back())) return false;
    out.push_back(f);
  }
  return true;
}

bool createFields(const DatEditorState* s, const void* d) {
  uint32_t n = getU16(d, 2);
  // The new field may stand one past the last field in use, hence fieldCount + 1; the listed
  // numbers must name existing fields. The list may be empty.
  if (!inRange(getU16(d, 0), s->fieldCount + 1) || n > s->fieldCount) return false;
  for (uint32_t i = 0; i < n; ++i)
    if (!inRange(getU16(d, 4 + 2 * i), s->fieldCount)) return false;
  return true;
}

int checkOperation(const DatEditorState* s, const DatRule* rule, uint32_t subtype) {
  if (!s->apiContext) return DAT_NO_CONTEXT;
  if (datRuleSubtype(rule) != subtype || !ruleData(rule)) return DAT_IO_ERROR;
  return DAT_OK;
}

// Sets no member, so the null rule and keptFields that freePayload counts on must come from
// datAlloc as zero bytes.
DatUndoPayload* newPayload() {
  return static_cast<DatUndoPayload*>(datAlloc(sizeof(DatUndoPayload)));
}

uint32_t undoKindOf(uint32_t subtype) {
  switch (subtype) {
    case 5: return DAT_UNDO_SPLIT;
    case 6: return DAT_UNDO_JOIN;
    case 7: return DAT_UNDO_CREATE;
    case 25: return DAT_UNDO_CREATE_TEXT;
    case 22: return DAT_UNDO_MOVE;
    default: return DAT_UNDO_NONE;
  }
}

}  // namespace

int datApplySplit(DatEditorState* s, DatRule* rule) {
  if (int st = checkOperation(s, rule, 5)) return st;
  uint32_t n = getU16(ruleData(rule), 0);
  // Bad input is refused before the append. On an error return the rule is not in the list and
  // stays with the caller, which redo relies on.
  if (!inRange(n, s->fieldCount)) return DAT_IO_ERROR;
  if (datAppendRule(s, rule)) return DAT_NO_MEMORY;
  datAdjustFieldCount(s, rule);
  // Fields count from 1 and slots from 0, so slot n lies right behind the split field: splitting
  // field 2 puts the blank record in slot 2, as field 3.
  insertSlot(s, s->fields, n, datNewField(s));
  applyToSamples(s, rule);
  datRecordUndoSplit(s);
  ++s->operationCount;
  return DAT_OK;
}

int datApplyJoin(DatEditorState* s, DatRule* rule) {
  if (int st = checkOperation(s, rule, 6)) return st;
  std::vector<uint32_t> f;
  if (!joinFields(s, ruleData(rule), f)) return DAT_IO_ERROR;
  // Without this array the join still goes ahead; it just cannot be undone, and the records taken
  // out are freed at once.
  DatField** kept = static_cast<DatField**>(datAlloc((f.size() - 1) * sizeof(DatField*)));
  if (datAppendRule(s, rule)) {
    datFree(kept);
    return DAT_NO_MEMORY;
  }
  // Goes from the highest number down so that the lower numbers still match their slots. Joining
  // 2, 4, 5 takes slot 4, then slot 3, and leaves field 2 in place; kept then holds old fields 4
  // and 5 in ascending order, as restoreKeptFields expects.
  for (size_t i = f.size() - 1; i >= 1; --i) {
    DatField* out = takeSlot(s, s->fields, f[i] - 1, datNewField(s));
    if (kept) kept[i - 1] = out;
    else datFreeField(out);
  }
  applyToSamples(s, rule);
  datAdjustFieldCount(s, rule);
  if (kept) datRecordUndoJoin(s, static_cast<uint32_t>(f.size() - 1), kept);
  else datSetUndo(s, DAT_UNDO_JOIN, nullptr);
  ++s->operationCount;
  return DAT_OK;
}

// Shared by both create operations, with position counted from 1. The undo record is left to the
// caller, which knows its kind.
static int applyInsert(DatEditorState* s, DatRule* rule, uint32_t position) {
  if (datAppendRule(s, rule)) return DAT_NO_MEMORY;
  datAdjustFieldCount(s, rule);
  insertSlot(s, s->fields, position - 1, datNewField(s));
  applyToSamples(s, rule);
  ++s->operationCount;
  return DAT_OK;
}

int datApplyCreate(DatEditorState* s, DatRule* rule) {
  if (int st = checkOperation(s, rule, 7)) return st;
  if (!createFields(s, ruleData(rule))) return DAT_IO_ERROR;
  int st = applyInsert(s, rule, getU16(ruleData(rule), 0));
  if (!st) datRecordUndoCreate(s);
  return st;
}

int datApplyCreateText(DatEditorState* s, DatRule* rule) {
  if (int st = checkOperation(s, rule, 25)) return st;
  uint32_t p = getU16(ruleData(rule), kNameField);
  if (!inRange(p, s->fieldCount + 1)) return DAT_IO_ERROR;
  int st = applyInsert(s, rule, p);
  if (!st) datRecordUndoCreateText(s);
  return st;
}

int datApplyMove(DatEditorState* s, DatRule* rule) {
  if (int st = checkOperation(s, rule, 22)) return st;
  uint32_t a = getU16(ruleData(rule), 0), b = getU16(ruleData(rule), 2);
  if (!inRange(a, s->fieldCount) || !inRange(b, s->fieldCount)) return DAT_IO_ERROR;
  if (datAppendRule(s, rule)) return DAT_NO_MEMORY;
  moveSlot(s->fields, a - 1, b - 1);
  // Both arrays move in step so that one index goes on meaning the same field in each. A move is
  // not counted in operationCount, and datUndo leaves the count alone for it too.
  moveSlot(s->headerFields, a - 1, b - 1);
  applyToSamples(s, rule);
  datAdjustFieldCount(s, rule);
  datRecordUndoMove(s);
  return DAT_OK;
}

// Reverses the slot arrays only; datUndo sees to the field count, the samples and the rule list.
int datUndoFieldOperation(DatEditorState* s, const DatRule* rule) {
  const void* d = ruleData(rule);
  if (!d) return DAT_OK;
  switch (datRuleSubtype(rule)) {
    case 5:
      datFreeField(takeSlot(s, s->fields, getU16(d, 0), datNewField(s)));
      break;
    case 6: {
      uint32_t n = getU16(d, 0);
      // Ascending order makes each number its final place: for 2, 4, 5 blank records go into slots
      // 3 and 4. The first joined field never left, so the loop starts at 1.
      for (uint32_t i = 1; i < n; ++i) insertSlot(s, s->fields, getU16(d, 2 + 2 * i) - 1u, datNewField(s));
      break;
    }
    case 7: case 25: {
      uint32_t p = getU16(d, 0);
      if (p) datFreeField(takeSlot(s, s->fields, p - 1, datNewField(s)));
      break;
    }
    case 22: {
      uint32_t a = getU16(d, 0), b = getU16(d, 2);
      // moveSlot checks no bounds, so both numbers are held against the size of the arrays.
      if (inRange(a, s->fieldCapacity) && inRange(b, s->fieldCapacity)) {
        moveSlot(s->fields, b - 1, a - 1);
        moveSlot(s->headerFields, b - 1, a - 1);
      }
      break;
    }
    default: break;
  }
  return DAT_OK;
}

static void freePayload(DatEditorState* s, DatUndoPayload* p) {
  if (!p) return;
  qORFreeRule(s->apiContext, p->rule);
  for (uint32_t i = 0; p->keptFields && i < p->keptCount; ++i) datFreeField(p->keptFields[i]);
  datFree(p->keptFields);
  datFree(p);
}

void datSetUndo(DatEditorState* s, uint32_t kind, DatUndoPayload* payload) {
  // Keeps kind and payload, which by now holds the rule taken off the list, so that the next
  // datUndo call redoes the step.
  if (kind == DAT_UNDO_MARK_UNDONE) {
    s->undo.redo = 1;
    return;
  }
  // An operation whose payload could not be had cannot be undone; the previous step's
  // payload no longer fits the rule list and goes too.
  freePayload(s, s->undo.payload);
  s->undo.kind = payload ? kind : DAT_UNDO_NONE;
  s->undo.payload = payload;
  s->undo.redo = 0;
}

void datFreeUndo(DatEditorState* s) {
  freePayload(s, s->undo.payload);
  s->undo.payload = nullptr;
  s->undo.kind = DAT_UNDO_NONE;
  s->undo.redo = 0;
}

// These payloads start without a rule: it stays in the rule list until datUndo moves it over.
void datRecordUndoSplit(DatEditorState* s) { datSetUndo(s, DAT_UNDO_SPLIT, newPayload()); }
void datRecordUndoCreate(DatEditorState* s) { datSetUndo(s, DAT_UNDO_CREATE, newPayload()); }
void datRecordUndoCreateText(DatEditorState* s) { datSetUndo(s, DAT_UNDO_CREATE_TEXT, newPayload()); }
void datRecordUndoMove(DatEditorState* s) { datSetUndo(s, DAT_UNDO_MOVE, newPayload()); }

// Takes over kept and its records, even when no payload can be had.
void datRecordUndoJoin(DatEditorState* s, uint32_t count, DatField** kept) {
  DatUndoPayload* p = newPayload();
  if (!p) {
    for (uint32_t i = 0; i < count; ++i) datFreeField(kept[i]);
    datFree(kept);
    datSetUndo(s, DAT_UNDO_JOIN, nullptr);
    return;
  }
  p->keptCount = count;
  p->keptFields = kept;
  datSetUndo(s, DAT_UNDO_JOIN, p);
}

static int redo(DatEditorState* s) {
  DatRule* rule = s->undo.payload->rule;
  // Detached first, because a successful apply puts the rule in the list and then frees this
  // payload through datSetUndo, which would free the listed rule with it.
  s->undo.payload->rule = nullptr;
  int st = DAT_IO_ERROR;
  switch (s->undo.kind) {
    case DAT_UNDO_SPLIT: st = datApplySplit(s, rule); break;
    case DAT_UNDO_JOIN: st = datApplyJoin(s, rule); break;
    case DAT_UNDO_CREATE: st = datApplyCreate(s, rule); break;
    case DAT_UNDO_CREATE_TEXT: st = datApplyCreateText(s, rule); break;
    case DAT_UNDO_MOVE: st = datApplyMove(s, rule); break;
  }
  // A failed apply returns before recording anything, so this is still the old payload and the
  // redo can be tried again.
  if (st) s->undo.payload->rule = rule;
  return st;
}

// Puts the fields a join took out back into their old slots.
static void restoreKeptFields(DatEditorState* s, const DatRule* rule) {
  const void* d = ruleData(rule);
  DatUndoPayload* p = s->undo.payload;
  for (uint32_t i = 0; i < p->keptCount; ++i) {
    insertSlot(s, s->fields, getU16(d, 2 + 2 * (i + 1)) - 1u, p->keptFields[i]);
    // The slot owns the record now; a pointer left here would make freePayload free it a second
    // time.
    p->keptFields[i] = nullptr;
  }
}

int datUndo(DatEditorState* s) {
  if (!s->undo.payload) return DAT_OK;
  if (!s->apiContext) return DAT_NO_CONTEXT;
  s->modified = 1;
  if (s->undo.redo) return redo(s);
  DatRuleNode* last = datLastRule(s);
  // The step is reversed only while the last rule in the list is of the recorded kind.
  if (!last || undoKindOf(datRuleSubtype(last->rule)) != s->undo.kind) return DAT_OK;
  DatRule* rule = last->rule;
  uint32_t defined = s->fieldCount;
  s->undo.payload->rule = rule;
  // The payload owns the rule from here, so the node must let go of it before it is removed.
  last->rule = nullptr;
  datRemoveRule(s, last);
  if (s->undo.kind == DAT_UNDO_JOIN) restoreKeptFields(s, rule);
  else datUndoFieldOperation(s, rule);
  uint32_t fromSamples = 0;
  if (s->sampleCount) {
    datResplitSamples(s);
    fromSamples = s->fieldCount;
  }
  // Fields defined beyond the widest sample record stay in use.
  s->fieldCount = defined;
  // Say 6 fields were in use, unadjusting gives 5 and the resplit samples gave 4: the result is 5.
  // Had the samples given 7, it would be 7.
  datUnadjustFieldCount(s, rule);
  if (fromSamples > s->fieldCount) s->fieldCount = fromSamples;
  if (s->undo.kind != DAT_UNDO_MOVE && s->operationCount) --s->operationCount;
  datSetUndo(s, DAT_UNDO_MARK_UNDONE, nullptr);
  return DAT_OK;
}

uint32_t datUndoMenuString(const DatEditorState* s, int* enabled) {
  *enabled = 1;
  // Tested first because kind keeps its value after an undo and would otherwise select an undo
  // text.
  if (s->undo.payload && s->undo.redo) return 34;
  if (s->undo.payload) {
    switch (s->undo.kind) {
      case DAT_UNDO_SPLIT: return 36;
      case DAT_UNDO_JOIN: return 37;
      case DAT_UNDO_CREATE: return 38;
      case DAT_UNDO_CREATE_TEXT: return 90;
      case DAT_UNDO_MOVE: return 35;
    }
  }
  *enabled = 0;
  return 33;
}
