// Verification of an outline before it goes to the server, and the name and alias rules the
// editor applies as the user types. Portable: the window side (results window, message boxes,
// the formula check of the calc editor, the server's active database) joins through the
// context and the Windows files.
#ifndef OUT_VERIFY_H
#define OUT_VERIFY_H

#include <stddef.h>
#include <stdint.h>

#include "out_model.h"

// What the calc editor reads to check one member formula without a window.
struct FormulaEditRequest {
  const char *memberName;
  const char *formula;
  uint32_t caseSensitiveNames;
  uint32_t aliasTableCount;
  uint32_t reserved;  // 0 from the outline editor
  const char *application;
  const char *database;
};
// 0 when the formula is sound; anything else is a formula error of the member.
typedef int (*OutFormulaCheckFn)(void *outlineWindow, FormulaEditRequest *request, int checkOnServer);

// Bits of a member's verifyFlags. Members of attribute dimensions use the second set.
enum : uint32_t {
  OUT_VF_NAME = 0x1,
  OUT_VF_DUPLICATE_NAME = 0x2,
  OUT_VF_CURRENCY = 0x4,
  OUT_VF_ALIAS = 0x8,
  OUT_VF_COMBINATION = 0x10,
  OUT_VF_COMBINATION_MEMBERS = 0x20,
  OUT_VF_DIMENSION_TYPE = 0x40,
  OUT_VF_TIME_BALANCE = 0x80,
  OUT_VF_DUPLICATE_ALIAS = 0x100,
  OUT_VF_FORMULA = 0x200,
  OUT_VF_SHARED_CHILDREN = 0x400,
  OUT_VF_SHARED_NO_BASE = 0x800,
  OUT_VF_LABEL_LEAF = 0x1000,
  OUT_VF_SHARED_ASSOCIATIONS = 0x2000,
  OUT_VF_FORMULA_NOT_STORED = 0x4000,
  OUT_VF_SHARED_UDAS = 0x8000,
  OUT_VF_GENLEVEL_NAME = 0x10000,
  OUT_VF_DYNAMIC_LEAF = 0x20000,
  OUT_VF_DYNAMIC_ONLY_CHILD = 0x40000,
  OUT_VF_DYNAMIC_DIMENSION = 0x100000,
  OUT_VF_TIME_SERIES = 0x200000,
  OUT_VF_TWO_PASS = 0x400000,
  OUT_VF_DENSE_BASE = 0x800000,
  OUT_VF_ASSOCIATION_LEVEL = 0x1000000,
  OUT_VF_LABEL_ASSOCIATIONS = 0x4000000,
  OUT_VF_SHARED_BEFORE_BASE = 0x10000000,
  OUT_VF_DYNAMIC_MANY_CHILDREN = 0x20000000,
  OUT_VF_IMPLIED_LEVEL = 0x80000000u,

  OUT_VFA_DENSE = 0x1,
  OUT_VFA_NOT_DYNAMIC = 0x2,
  OUT_VFA_PROPERTIES = 0x4,
  OUT_VFA_GROUP_ASSOCIATED = 0x8,
  OUT_VFA_NOT_ASSOCIATED = 0x10,
  OUT_VFA_TWO_BASES = 0x20,
  OUT_VFA_BOOLEAN_NAME = 0x80,
  OUT_VFA_NOT_NUMBER = 0x100,
  OUT_VFA_NOT_DATE = 0x200,
  OUT_VFA_DUPLICATE_FULL_NAME = 0x400,
  OUT_VFA_FULL_NAME_LONG = 0x800,
  OUT_VFA_NAME = 0x1000,
  OUT_VFA_GENLEVEL_NAME = 0x2000,
  OUT_VFA_ALIAS = 0x4000,
  OUT_VFA_DUPLICATE_ALIAS = 0x8000,
  OUT_VFA_BOOLEAN_CHILDREN = 0x100000,
  OUT_VFA_AFTER_STANDARD = 0x40000000
};

// One verification run: the document and what the window side lends it.
struct OutlineVerifyContext {
  OutlineDocument *doc;
  void *outlineWindow;        // handed to the formula check
  const char *application;    // of the object record; null without one
  const char *database;
  OutFormulaCheckFn checkFormula;  // null: formulas are not checked
  // Step before the member checks (the server's active database); may be null.
  void (*beforeMemberChecks)(OutlineVerifyContext *ctx);
  // Told the end of each phase of a run (for measurements); may be null.
  void (*phaseDone)(OutlineVerifyContext *ctx, const char *phase);
  void *user;
  struct OutlineVerifyRun *run;  // private to the checks while they run
};

// Numbers the members, settles the attribute dimensions, checks every member and the
// outline-wide rules. 0 clean, 1 errors (also when an outline-wide check could not run),
// 2 warnings only. *wideFailed (may be null) tells the last case apart.
int outRunVerification(OutlineVerifyContext *ctx, int *wideFailed);
// The checks of one member (its flags are set anew and returned); the root is not checked.
uint32_t outVerifyMember(OutlineVerifyContext *ctx, OutlineMember *member);
// ORs the flags of a chain and all its subtrees, each member checked anew.
uint32_t outVerifyMemberChain(OutlineVerifyContext *ctx, OutlineMember *first);
// Attribute dimensions: the dimension type below them and the properties their members
// cannot hold otherwise; the attribute-calculations dimension's own. Formulas and UDAs of
// attribute members stay for the checks to report. 1 when anything changed.
int outNormalizeAttrDimensions(OutlineDocument *doc);

// Whether a member is checked against the attribute table, and its error bits (flags less
// the warnings of its table).
int outIsVerifyAttributeMember(const OutlineMember *member);
uint32_t outVerifyErrorBits(const OutlineMember *member);
// The texts of a member's bits in display order: resource string ids into errors and
// warnings (at most 40 each); the counts are returned through the pointers.
void outVerifyMessageIds(const OutlineMember *member, uint32_t *errors, uint32_t *errorCount,
                         uint32_t *warnings, uint32_t *warningCount);

// Ordering keys of the duplicate checks: a copy of the name, case-folded under the case rule
// when names ignore case, so that byte order of keys is the locale comparison of the names.
// Returns the key's length; writes at most size bytes (with the terminator) into key.
size_t outNameSortKey(const char *name, int caseSensitive, char *key, size_t size);

// Name rules: nonzero when valid.
int outIsValidMemberName(const char *name);
int outIsValidCurrencyName(const char *name);
// Duplicate searches over first's chain and subtrees, answered through a name index: the open
// batch's when first is the document's root, else one built for the question.
int outIsNameInUse(OutlineDocument *doc, OutlineMember *first, OutlineMember *member, const char *name);
int outIsAliasInUse(OutlineDocument *doc, OutlineMember *first, OutlineMember *member, uint32_t table,
                    int isOwnAlias, const CombinationAlias *entry, const char *alias);
// A batch of name changes (Replace All, paste, import, a build): while one is open the
// duplicate searches share one index of the outline, which the batch keeps current by
// forgetting a member before its name or aliases change and noting it after (a new
// subtree is noted once placed). Batches nest; the index goes with the outermost end.
int outBeginNameBatch(OutlineDocument *doc);
// A batch whose questions are all about texts holding part (Replace All asks only about
// texts holding the replacement): its index keeps only such texts, so it is built without
// the memory of a whole index. Other questions are answered as outside a batch.
int outBeginNameBatchHolding(OutlineDocument *doc, const char *part);
void outEndNameBatch(OutlineDocument *doc);
void outNameBatchForget(OutlineDocument *doc, OutlineMember *member);
void outNameBatchNote(OutlineDocument *doc, OutlineMember *member);
void outNameBatchNoteSubtree(OutlineDocument *doc, OutlineMember *top);

// Results of the validators and the resource string each one shows.
enum { OUT_STR_NAME_EMPTY = 7, OUT_STR_CURRENCY_INVALID = 43, OUT_STR_NAME_INVALID = 44,
       OUT_STR_NAME_IN_USE = 110, OUT_STR_ALIAS_INVALID = 111, OUT_STR_ALIAS_IN_USE = 145,
       OUT_STR_VERIFY_CLEAN = 102, OUT_STR_VERIFY_CAPTION = 103 };
// The validators' checks: 0 valid, else the result the validator returns, with *stringId the
// message it shows (0 when none).
int outCheckMemberName(OutlineDocument *doc, OutlineMember *member, const char *name,
                       int skipDuplicateCheck, uint32_t *stringId);
int outCheckAlias(OutlineDocument *doc, OutlineMember *member, uint32_t table, int isOwnAlias,
                  const CombinationAlias *entry, const char *alias, uint32_t *stringId);
int outCheckCurrencyName(const char *name, uint32_t *stringId);

#endif
