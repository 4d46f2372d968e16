// Currency outlines: the checks before one is generated from a main outline, the four
// dimensions it is built of, the collection of currency names and the four-dimension limit
// every currency outline keeps. Portable: the editor window shows the messages.
#ifndef OUT_CURRENCY_H
#define OUT_CURRENCY_H

#include <stdint.h>

#include "out_model.h"

enum {
  OUT_CURRENCY_LIMIT_TEXT = 99,      // the four-dimension limit
  OUT_CURRENCY_MISSING_TEXT = 100,   // followed by the missing types' names
  OUT_CURRENCY_ALREADY_TEXT = 101,   // the outline is a currency outline already
  OUT_CURRENCY_ACCOUNTS_TEXT = 257,
  OUT_CURRENCY_TIME_TEXT = 258,
  OUT_CURRENCY_COUNTRY_TEXT = 259
};
enum { OUT_CURRENCY_DIMENSIONS = 4 };
// Placement modes of a new, moved or pasted member.
enum { OUT_PLACE_CHILD = 1, OUT_PLACE_SIBLING = 2 };

// The dimensions a currency outline is generated from (the last one of each type).
struct OutCurrencySources {
  const OutlineMember *accounts;
  const OutlineMember *time;
  const OutlineMember *country;
};
// Why an outline cannot give a currency outline: 0 when it can, else the string to show and,
// for the missing-types string, the names of the missing types in the order of the message.
struct OutCurrencyRefusal {
  uint32_t stringId;
  uint32_t missing[3];
  uint32_t missingCount;
};
OutCurrencyRefusal outCheckCurrencySources(const OutlineDocument *doc, OutCurrencySources *sources);

// The generated outline: a root named rootName with the time dimension's copy, CurCategory
// (the accounts' currency categories), CurName (the country's currency names) and CurType.
// Null on no memory (nothing is left allocated).
OutlineMember *outBuildCurrencyOutline(const OutCurrencySources &sources, const char *rootName);

// Appends to target, as its last children, one new member per currency name met in the
// dimension's subtree (not the dimensions after it) that target has no child of yet, without
// case; the first spelling wins. 0 done, 2 no memory (members added so far stay).
int outCollectCurrencyNames(const OutlineMember *dimension, OutlineMember *target);
// 1 when a child of parent has that name, without case.
int outHasChildNamed(const char *name, const OutlineMember *parent);

// 1 when placing a member at that position (mode child or sibling of member) would give the
// document, a currency outline, a fifth dimension.
int outCurrencyDimLimitReached(const OutlineDocument *doc, const OutlineMember *member, int mode);
// The same, showing string 99 through the editor's message hook when it refuses; what the
// add-member commands, moves and pastes call before they place a member.
int outCheckCurrencyDimLimit(OutlineDocument *doc, const OutlineMember *member, int mode);

#endif
