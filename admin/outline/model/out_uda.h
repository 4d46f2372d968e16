// User-defined attributes of members: lookups in a member's list, copies, the attributes
// several members have in common, and the usage-counted list of an outline's attributes.
// Names compare under the outline's case rule. Also the refresh of the enabled time series.
#ifndef OUT_UDA_H
#define OUT_UDA_H

#include <stdint.h>

#include "out_edit.h"

struct UdaUsage {
  char *name;
  uint32_t count;
  UdaUsage *next;
};

// 1 and *entry when the list has the name; 0 otherwise (and for a null name).
int outFindUda(const OutlineDocument *doc, NameEntry *list, const char *name, NameEntry **entry);
uint32_t outCountUdas(const NameEntry *list);
// *newHead becomes a copy of list in order; stops at the first failure (its result).
int outCopyUdaList(NameEntry **newHead, const NameEntry *list);
// The attributes every member of the list has, as new entries in *result (bucket order of
// a 101-bucket hash); 0, or 2 on no memory (nothing returned).
int outCommonUdas(const OutlineDocument *doc, NameEntry **result, const MemberRef *members);
// The bucket of a name in that hash.
uint32_t outUdaBucket(const char *name, int caseSensitive);

// Usage list: every attribute of the chain below first once, with the number of uses.
int outCollectUdaUsage(const OutlineDocument *doc, OutlineMember *first, UdaUsage **list);
// Appends name with count 1; 2 for an empty name (callers rely on it) or on no memory.
int outAddUdaUsage(UdaUsage **list, const char *name, UdaUsage **entry);
// Found: count up by one, 1; else 0.
int outCountUdaUse(const OutlineDocument *doc, UdaUsage *list, const char *name, UdaUsage **entry);
// Found: count down by one, the entry freed at 0, 1; else 0.
int outReleaseUdaUse(const OutlineDocument *doc, UdaUsage **list, const char *name);
int outFindUdaUsage(const OutlineDocument *doc, UdaUsage *list, const char *name, UdaUsage **entry);
int outFreeUdaUsage(UdaUsage *entry);
int outFreeUdaUsageList(UdaUsage *list);

#endif
