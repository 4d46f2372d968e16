// Rules model: rule construction, the global rule list, sample tokens, the dimension list.
#include <string.h>

#include <set>

#include "dat_model.h"
#include "qor_rule_layout.h"

using namespace qorrule;

// Builds a rule with one body. If any part cannot be allocated, the partly built rule goes back
// through qORFreeRule and the caller gets null. The caller owns the result until datAppendRule
// puts it in the list.
DatRule* datNewRule(uint32_t kind, uint32_t subtype) {
  DatRule* r = static_cast<DatRule*>(datAlloc(sizeof(DatRule)));
  if (!r) return nullptr;
  r->bodyCount = 1;
  r->head = static_cast<QORRULEHEAD*>(datAlloc(sizeof(QORRULEHEAD)));
  r->body[0] = static_cast<QORRULEBODY*>(datAlloc(sizeof(QORRULEBODY)));
  bool ok = r->head && r->body[0];
  if (ok) {
    r->head->kind = kind;
    r->body[0]->subtype = subtype;
    if (kind == 5 || kind == 6) {
      r->head->headData = datAlloc(kHeadSize);
      ok = r->head->headData != nullptr;
    }
    // A subtype outside 1 to 25 gets size 0, and then the body has no data block. Code that reads
    // the body's data must therefore test it for null.
    uint32_t size = (subtype >= 1 && subtype <= 25) ? createdDataSize(subtype) : 0;
    if (ok && size) {
      r->body[0]->data = datAlloc(size);
      ok = r->body[0]->data != nullptr;
    }
  }
  if (!ok) {
    qORFreeRule(0, r);
    return nullptr;
  }
  return r;
}

// Returns 0 for a null rule or one without a body, so the switches on the subtype fall through to
// their default.
uint32_t datRuleSubtype(const DatRule* rule) {
  return (rule && rule->bodyCount && rule->body[0]) ? rule->body[0]->subtype : 0;
}

// On success the list owns the rule and datRemoveRule or datFreeAllRules frees it. On
// DAT_NO_MEMORY the rule is untouched and still belongs to the caller.
int datAppendRule(DatEditorState* s, DatRule* rule) {
  DatRuleNode* n = static_cast<DatRuleNode*>(datAlloc(sizeof(DatRuleNode)));
  if (!n) return DAT_NO_MEMORY;
  n->rule = rule;
  DatRuleNode* last = s->rulesTail;
  if (last) {
    last->next = n;
    n->previous = last;
  } else {
    s->rules = n;
  }
  s->rulesTail = n;
  return DAT_OK;
}

// Frees the node but not its rule, so callers must release n->rule first; afterwards n is gone. A
// missing neighbour means that the head or tail pointer of the state has to move instead.
static void unlinkRule(DatEditorState* s, DatRuleNode* n) {
  if (n->previous) n->previous->next = n->next;
  else s->rules = n->next;
  if (n->next) n->next->previous = n->previous;
  else s->rulesTail = n->previous;
  datFree(n);
}

int datRemoveRule(DatEditorState* s, DatRuleNode* n) {
  if (!s->apiContext) return DAT_NO_CONTEXT;
  qORFreeRule(s->apiContext, n->rule);
  unlinkRule(s, n);
  return DAT_OK;
}

void datFreeAllRules(DatEditorState* s) {
  // unlinkRule moves s->rules on to the next node, which is what ends this loop.
  while (s->rules) {
    qORFreeRule(s->apiContext, s->rules->rule);
    unlinkRule(s, s->rules);
  }
  s->operationCount = 0;
}

DatRuleNode* datLastRule(DatEditorState* s) { return s->rulesTail; }

// Needs a rule whose first body exists. Both callers get here after datRuleSubtype returned 6,
// which proves that.
static uint32_t joinedCount(const DatRule* rule) {
  const void* d = rule->body[0]->data;
  return d ? getU16(d, 0) : 0;
}

void datAdjustFieldCount(DatEditorState* s, const DatRule* rule) {
  switch (datRuleSubtype(rule)) {
    case 5: case 7: case 25: datAddFields(s, 1); break;
    case 6:
      if (rule->body[0]->data) {
        uint32_t n = joinedCount(rule);
        datAddFields(s, 1);
        // A join replaces n fields by one: once 10 fields have become 11, a join of 3 leaves 8.
        // The test keeps the unsigned count from wrapping when n is larger than the count.
        s->fieldCount = s->fieldCount > n ? s->fieldCount - n : 0;
      }
      break;
    default: break;
  }
}

// The inverse of datAdjustFieldCount. For a join the n fields come back before the joined one is
// dropped: 8 fields and a join of 3 go to 11, then to 10.
void datUnadjustFieldCount(DatEditorState* s, const DatRule* rule) {
  switch (datRuleSubtype(rule)) {
    case 5: case 7: case 25:
      if (s->fieldCount) --s->fieldCount;
      break;
    case 6:
      if (rule->body[0]->data) {
        datAddFields(s, joinedCount(rule));
        if (s->fieldCount) --s->fieldCount;
      }
      break;
    default: break;
  }
}

// Runs the rules in list order over each sample's tokens, changing them in place. The tokens must
// be freshly split, as datResplitSamples leaves them, or rules would be applied twice.
int datReapplyRules(DatEditorState* s) {
  if (!s->apiContext) return DAT_NO_CONTEXT;
  for (uint32_t i = 0; i < s->sampleCount; ++i) {
    for (DatRuleNode* n = s->rules; n; n = n->next) {
      qORApplyRule(s->apiContext, &s->samples[i].tokens, n->rule);
      // A rule changes the field count once, however many samples there are, so just the first
      // pass adjusts it. With no samples the count stays as it is.
      if (i == 0) datAdjustFieldCount(s, n->rule);
    }
  }
  return DAT_OK;
}

DatDimension* datNewDimension(const char* name) {
  DatDimension* d = static_cast<DatDimension*>(datAlloc(sizeof(DatDimension)));
  if (!d) return nullptr;
  if (name && !(d->name = datStrDup(name))) {
    datFree(d);
    return nullptr;
  }
  d->buildMethod = 1;
  d->settingA = 1;
  d->settingF = 1;
  d->settingJ = d->settingK = d->settingM = d->settingN = d->settingP = kDatSettingNone;
  d->settingR = d->settingS = kDatSettingNone;
  return d;
}

void datFreeEntryList(DatDimensionEntry** head) {
  while (*head) {
    DatDimensionEntry* next = (*head)->next;
    // Pooled entries lie inside the dimension's entryPool block and must not be freed one by one.
    if (!(*head)->pooled) {
      datFree((*head)->text);
      datFree(*head);
    }
    *head = next;
  }
}

void datFreeDimension(DatDimension* d) {
  if (!d) return;
  // This record only borrowed its lists. Dropping its pointers keeps the frees below away from
  // entries that the lender still uses.
  if (DatDimension* lender = d->entriesLender) {
    lender->entriesBorrower = nullptr;
    d->listU = d->listV = nullptr;
  } else if (DatDimension* borrower = d->entriesBorrower) {
    // The copy that uses the lists keeps them, block and all.
    borrower->entriesLender = nullptr;
    borrower->entryPool = d->entryPool;
    d->entryPool = nullptr;
    d->listU = d->listV = nullptr;
  }
  datFree(d->name);
  datFree(d->methodText);
  datFree(d->textI);
  datFree(d->textL);
  datFree(d->textT);
  // Both lists go before the pool, because walking them reads the next pointers of entries stored
  // in that block.
  datFreeEntryList(&d->listU);
  datFreeEntryList(&d->listV);
  datFree(d->entryPool);
  datFree(d);
}

// Only the head's tail field is kept up to date. The record is appended singly: whatever its next
// pointed to is dropped.
void datAppendDimension(DatDimension** head, DatDimension* rec) {
  rec->next = nullptr;
  rec->tail = nullptr;
  if (!*head) {
    *head = rec;
    rec->tail = rec;
    return;
  }
  // The head's tail is a shortcut and may be missing or lag behind, so the walk from it goes on to
  // the real end.
  DatDimension* last = (*head)->tail ? (*head)->tail : *head;
  while (last->next) last = last->next;
  last->next = rec;
  (*head)->tail = rec;
}

// Unlinks rec (whose predecessor is prev, or none for the head) and keeps the tail link.
static void unlinkDimension(DatDimension** head, DatDimension* prev, DatDimension* rec) {
  // Read first, since the tail is stored in the head record, which may be the one about to be
  // freed.
  DatDimension* oldTail = (*head)->tail;
  if (!prev) {
    *head = rec->next;
    if (*head) (*head)->tail = (oldTail == rec) ? *head : oldTail;
  } else {
    prev->next = rec->next;
    if (oldTail == rec) (*head)->tail = prev;
  }
  datFreeDimension(rec);
}

// Compares names exactly, unlike datFindDimension, and removes the first match alone.
void datRemoveDimension(DatDimension** head, const char* name) {
  DatDimension* prev = nullptr;
  for (DatDimension* d = *head; d; prev = d, d = d->next) {
    if (d->name && name && strcmp(d->name, name) == 0) {
      unlinkDimension(head, prev, d);
      // Must return here: d has been freed, and the loop step would read it.
      return;
    }
  }
}

DatDimension* datFindDimension(DatDimension* head, const char* name, uint32_t caseSensitive) {
  for (DatDimension* d = head; d; d = d->next)
    if (d->name && name && datNameCompare(d->name, name, caseSensitive) == 0) return d;
  return nullptr;
}

uint32_t datCountDimensions(const DatDimension* head) {
  uint32_t n = 0;
  for (; head; head = head->next) ++n;
  return n;
}

uint32_t datCountEntries(const DatDimensionEntry* head) {
  uint32_t n = 0;
  for (; head; head = head->next) ++n;
  return n;
}

// Keeps the list ascending by number. The comparison is strict, so an entry with an equal number
// goes in front of those already there.
void datInsertEntry(DatDimensionEntry* entry, DatDimensionEntry** head) {
  DatDimensionEntry** at = head;
  while (*at && (*at)->number < entry->number) at = &(*at)->next;
  entry->next = *at;
  *at = entry;
}

void datFreeDimensionList(DatDimension** head) {
  while (*head) {
    DatDimension* next = (*head)->next;
    datFreeDimension(*head);
    *head = next;
  }
}

// Matches the list against the outline in three steps: clear the old outline marks, mark or add
// each outline dimension, then drop records that nothing uses. Records that stay keep their rule
// settings.
void datSyncDimensionList(DatDimension** head, DatEditorState* s, const DatOutlineDimension* dims,
                          uint32_t count) {
  for (DatDimension* d = *head; d; d = d->next) {
    d->inOutline = 0;
    d->outlineMember = nullptr;
  }
  std::set<const OutlineMember*> helpers;
  for (uint32_t i = 0; i < count; ++i) {
    if (dims[i].attributeHelper) helpers.insert(dims[i].member);
    DatDimension* d = datFindDimension(*head, dims[i].name, s->outline.caseSensitive);
    if (!d) {
      d = datNewDimension(dims[i].name);
      if (!d) continue;
      // Applies to newly added records alone; a dimension already in the list keeps its settingA.
      if (s->dimensionDefault3) d->settingA = 3;
      datAppendDimension(head, d);
    }
    d->inOutline = 1;
    d->outlineMember = dims[i].member;
  }
  auto used = [](const DatDimension* d) { return d->inOutline || d->definedInRules || d->settingW; };
  DatDimension* prev = nullptr;
  for (DatDimension* d = *head; d;) {
    // Taken before unlinkDimension can free d.
    DatDimension* next = d->next;
    bool helper = d->outlineMember && helpers.count(d->outlineMember);
    // A helper is removed even when the rules define it or settingW is set. After a removal prev
    // stays put, because it is still the predecessor of the next record.
    if (!used(d) || helper) unlinkDimension(head, prev, d);
    else prev = d;
    d = next;
  }
}
