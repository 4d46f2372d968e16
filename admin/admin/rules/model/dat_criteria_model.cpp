// Record selection and rejection criteria: the working list, its lines and the field's array.
#include <stdio.h>
#include <string.h>

#include "dat_criteria.h"

namespace {

// Moves record criteria between a field's packed array and the linked list a dialog edits.
// datCopyFieldCriteria makes nodes with their own copies, the list functions edit those, and
// datStoreCriteria packs the result into a new array, so the field is untouched until the store.
// The select and reject sets share this code through slotOf, which picks the five members of one
// mode.
const char* const kSymbols[] = {"=", "<>", ">", "<", ">=", "<=", "{}", "-{}"};

// Pointers into the field itself: writing through them changes the field, and they are valid only
// as long as it is.
struct CriteriaSlot {
  uint32_t* set;
  uint32_t* kind;
  uint16_t* join;
  uint16_t* count;
  DatCriterion** criteria;
};

CriteriaSlot slotOf(DatField* f, uint32_t mode) {
  if (mode == DAT_CRITERIA_REJECT) return {&f->rejectSet, &f->rejectKind, &f->rejectJoin, &f->rejectCount, &f->rejectCriteria};
  return {&f->selectSet, &f->selectKind, &f->selectJoin, &f->selectCount, &f->selectCriteria};
}

}  // namespace

DatCriterion* datNewCriterion(uint16_t op, uint32_t valueType, const char* text) {
  auto* c = static_cast<DatCriterion*>(datAlloc(sizeof(DatCriterion)));
  if (!c) return nullptr;
  c->op = op;
  c->valueType = valueType;
  // A null text is stored as "", so value is non-null in each criterion made here.
  c->value = datStrDup(text ? text : "");
  if (!c->value) {
    datFree(c);
    return nullptr;
  }
  return c;
}

void datFreeCriterion(DatCriterion* c) {
  if (!c) return;
  datFree(c->value);
  datFree(c);
}

void datAppendCriterionNode(DatCriterionNode** list, DatCriterionNode* node) {
  // Cleared because a node taken from another list would drag its old successors along.
  node->next = nullptr;
  while (*list) list = &(*list)->next;
  *list = node;
}

void datRemoveCriterionNode(DatCriterionNode** list, DatCriterionNode* node) {
  for (; *list; list = &(*list)->next) {
    // Walking by the address of each link lets the head be removed like any other node. A node
    // that is not in the list is left alone and not freed.
    if (*list != node) continue;
    *list = node->next;
    datFreeCriterion(node->criterion);
    datFree(node);
    return;
  }
}

void datFreeCriterionList(DatCriterionNode** list) {
  while (*list) datRemoveCriterionNode(list, *list);
}

// Compares addresses, so two criteria with equal contents are still told apart.
DatCriterionNode* datFindCriterionNode(DatCriterionNode* list, const DatCriterion* c) {
  for (; list; list = list->next)
    if (list->criterion == c) return list;
  return nullptr;
}

uint32_t datCountCriterionNodes(const DatCriterionNode* list) {
  uint32_t n = 0;
  for (; list; list = list->next) ++n;
  return n;
}

bool datCopyFieldCriteria(const DatField* field, uint32_t mode, DatCriterionNode** list) {
  *list = nullptr;
  if (!field) return true;
  // The cast serves slotOf alone; the field is just read here.
  CriteriaSlot s = slotOf(const_cast<DatField*>(field), mode);
  if (!*s.set || !*s.criteria) return true;
  // The tail is kept so that a long list is copied in one pass.
  DatCriterionNode** tail = list;
  for (uint16_t i = 0; i < *s.count; ++i) {
    const DatCriterion& from = (*s.criteria)[i];
    auto* node = static_cast<DatCriterionNode*>(datAlloc(sizeof(DatCriterionNode)));
    DatCriterion* copy = node ? datNewCriterion(from.op, from.valueType, from.value) : nullptr;
    if (!copy) {
      datFree(node);
      // Nodes linked so far are freed too, so a failed copy leaves an empty list.
      datFreeCriterionList(list);
      return false;
    }
    node->criterion = copy;
    node->next = nullptr;
    *tail = node;
    tail = &node->next;
  }
  return true;
}

const char* datOperatorSymbol(uint16_t op) { return op >= 1 && op <= 8 ? kSymbols[op - 1] : kSymbols[0]; }

void datFormatCriterionLine(const DatCriterion* c, char* out, size_t size) {
  if (!size) return;
  snprintf(out, size, "%s\t%s\t%s", c->value ? c->value : "", datOperatorSymbol(c->op), c->valueType == 1 ? "Y" : "N");
}

int datStoreCriteria(DatField* field, uint32_t mode, const DatCriterionNode* list, uint32_t kind, uint16_t join) {
  CriteriaSlot s = slotOf(field, mode);
  uint32_t n = datCountCriterionNodes(list);
  // The field's count has 16 bits: 65536 criteria would be stored as 0.
  if (n > 0xFFFF) return DAT_IO_ERROR;
  DatCriterion* array = nullptr;
  if (n) {
    array = static_cast<DatCriterion*>(datAlloc(n * sizeof(DatCriterion)));
    if (!array) return DAT_NO_MEMORY;
    uint32_t i = 0;
    for (const DatCriterionNode* node = list; node; node = node->next, ++i) {
      const DatCriterion* c = node->criterion;
      array[i] = DatCriterion{c->op, c->valueType, datStrDup(c->value ? c->value : "")};
      if (array[i].value) continue;
      // Entry i has no text, so the count covers those before it: a failure at the third entry
      // passes 2.
      uint16_t made = static_cast<uint16_t>(i);
      datFreeCriteria(&array, &made);
      return DAT_NO_MEMORY;
    }
  }
  // The old array goes only after the new one is complete, so running out of memory keeps the
  // field's criteria.
  datFreeCriteria(s.criteria, s.count);
  *s.set = n ? 1 : 0;
  if (n) {
    *s.criteria = array;
    *s.count = static_cast<uint16_t>(n);
    *s.kind = kind;
    *s.join = join;
  }
  return DAT_OK;
}
