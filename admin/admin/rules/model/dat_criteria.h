// Record selection and rejection criteria of a field: the dialogs' working list, its lines
// and the packed array the field keeps.
#ifndef DAT_CRITERIA_H
#define DAT_CRITERIA_H

#include <stddef.h>
#include <stdint.h>

#include "dat_model.h"

struct DatCriterionNode {
  DatCriterion* criterion;
  DatCriterionNode* next;
};

enum : uint32_t { DAT_CRITERIA_SELECT = 1, DAT_CRITERIA_REJECT = 2 };

DatCriterion* datNewCriterion(uint16_t op, uint32_t valueType, const char* text);
void datFreeCriterion(DatCriterion* criterion);
void datAppendCriterionNode(DatCriterionNode** list, DatCriterionNode* node);
// Unlinks the node and frees it with its criterion.
void datRemoveCriterionNode(DatCriterionNode** list, DatCriterionNode* node);
void datFreeCriterionList(DatCriterionNode** list);
DatCriterionNode* datFindCriterionNode(DatCriterionNode* list, const DatCriterion* criterion);
uint32_t datCountCriterionNodes(const DatCriterionNode* list);
// A working list with copies of the field's criteria of that mode; false without memory.
bool datCopyFieldCriteria(const DatField* field, uint32_t mode, DatCriterionNode** list);

// Operator codes 1..8 and their symbols ("=" for any other code).
const char* datOperatorSymbol(uint16_t op);
// "value\tsymbol\tY" (value type 1) or "...\tN", cut to size.
void datFormatCriterionLine(const DatCriterion* criterion, char* out, size_t size);

// OK of the criteria dialog: the field's criteria of that mode become the list's (kind 1 or 2,
// join 1 or 2); an empty list clears them. DAT_NO_MEMORY leaves the field as it was.
int datStoreCriteria(DatField* field, uint32_t mode, const DatCriterionNode* list, uint32_t kind, uint16_t join);

#endif
