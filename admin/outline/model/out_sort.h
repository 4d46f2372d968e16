// Sorting of outline members: the engine that orders arrays of members, member and text
// pairs and storage records, its comparators, the value sort of attribute leaves, and the
// sort of one member's children with undo.
#ifndef OUT_SORT_H
#define OUT_SORT_H

#include "out_model.h"

// Comparator of the engine: entry and pivot point into the array; negative, 0 or positive.
// A comparator ignores the arguments it does not need.
typedef int (*OutSortCompareFn)(const void *entry, const void *pivot, int caseSensitive,
                                int descending, void *context);

// Entry of the name and alias sort of verification.
struct OutSortPair {
  OutlineMember *member;
  const char *text;
};
// Record sizes of the other entry forms: 8 words whose first 8 bytes are a double
// (outCompareDoublesDescending) and 4 words (any comparator the engine does not know).
enum { OUT_SORT_RECORD8_BYTES = 32, OUT_SORT_RECORD4_BYTES = 16 };

// Sorts in place, in n log n steps on every input; the entry form follows from the
// comparator. Names, sort names and values are taken once per entry for the comparators
// of this header (short of memory for them, each comparison takes its own). 0 done, 1 bad
// arguments. The order among equal entries is not kept.
int outQuickSortNodes(void *array, uint32_t count, int caseSensitive, int descending,
                      OutSortCompareFn compare, void *context);
// The value sort of attribute leaves: numbers (attribute type 2) or dates (4) their names
// stand for, dates read in dateOrder; names that are no valid date follow the valid ones.
int outQuickSortByValue(OutlineMember **array, uint32_t count, uint16_t dateOrder, int descending,
                        uint16_t attributeType);

// Writes every member of first's chain and of all subtrees, pre-order, from array[*index] on
// (at most capacity entries in all); returns how many it wrote.
uint32_t outFlattenTree(OutlineMember **array, uint32_t *index, OutlineMember *first,
                        uint32_t capacity = UINT32_MAX);
// Per member in the same order: (member, name), (member, alias of table) when there is one,
// then (member, each combination alias of table); at most capacity entries.
uint32_t outFlattenNamesAndAliases(OutSortPair *pairs, uint32_t *index, OutlineMember *first,
                                   uint32_t table, uint32_t capacity = UINT32_MAX);
// How many pairs outFlattenNamesAndAliases writes for the chain.
uint32_t outCountNamesAndAliases(OutlineMember *first, uint32_t table);

// Comparators. Member entries are OutlineMember* slots, pairs OutSortPair.
int outCompareMemberNames(const void *a, const void *b, int caseSensitive, int descending, void *);
// context: the document (null compares plain names); equal names put a shared member first.
int outCompareVerifyNames(const void *a, const void *b, int caseSensitive, int, void *context);
int outCompareAttrFullNames(const void *a, const void *b, int caseSensitive, int, void *context);
int outCompareTextPairs(const void *a, const void *b, int caseSensitive, int, void *);
int outCompareDoublesDescending(const void *a, const void *b, int, int, void *);
int outCompareAttrValues(OutlineMember *const *a, OutlineMember *const *b, uint16_t dateOrder,
                         int descending, uint16_t attributeType);

// The value of a numeric member name ("2.5-" is -2.5); 0 for anything but digits and dots
// with an optional trailing "-".
double outNameToNumber(const char *name);
int outCompareNumberNames(const char *a, const char *b);
// 0 when either name is no valid date in the order, else the sign of their difference.
int outCompareDateNames(const char *a, const char *b, uint16_t order);

// Sorts the member's children by name, or by value in numeric and date attribute
// dimensions; the attribute-calculations dimension and what follows it stay at the end.
// Installs undo kind 7, keeps the expand state, marks the editor modified (3) and repaints.
// 0 done or nothing to sort, 1 no memory for the array (nothing changed).
int outSortChildren(OutlineDocument *doc, OutlineMember *member, int descending);

// Where the array of outSortChildren comes from; the console installs its global heap.
struct OutSortMemory {
  void *(*alloc)(size_t bytes);
  void (*release)(void *block);
};
// Null restores the C heap.
void outSetSortMemory(const OutSortMemory *memory);

#endif
