// Questions other editors and the outline's own dialogs ask of an outline by member name,
// member-combination texts, and loading a database outline for editors that only read it.
// Portable: the console's outline selection and the server calls are reached through a hook
// table (outSetLoadHooks) that the console installs.
//
// Callers of the calc, rules and filter editors know some of these under other names or
// fields; those are declared here too. Where the two descriptions differ this header's
// meaning holds: OutlineMemberInfo has memberName, parentName, previousSiblingName, level,
// generationIndex (generation - 1) and shareOption; outCountMemberSubtree sets the count to
// 0 when the member is not found.
#ifndef OUT_LOOKUP_H
#define OUT_LOOKUP_H

#include "out_model.h"

// A name of 80 double-byte characters and its NUL.
#define OUT_MEMBER_NAME_SIZE (2 * OUT_MAX_NAME_CHARS + 1)

struct OutlineMemberInfo {
  char memberName[OUT_MEMBER_NAME_SIZE];
  char parentName[OUT_MEMBER_NAME_SIZE];
  char previousSiblingName[OUT_MEMBER_NAME_SIZE];  // empty for a first child
  uint32_t level;            // 0 for a leaf, else the height of the member's subtree
  uint32_t generationIndex;  // generation - 1: 1 for a dimension
  uint32_t shareOption;
};

// Entry of a resolved combination: an owned copy of the member's name.
struct MemberNameEntry {
  char *name;
  uint32_t dimensionGeneration;  // generation - 1
  MemberNameEntry *next;
};

// Element of outListDimensions: the dimension and its own name (not a copy).
struct DimensionRef {
  OutlineMember *member;
  char *name;
};

// Name and alias index of a tree, built once for read-only trees and batch callers; it
// answers what the depth-first walk from the root finds first. Memory from the model's pool.
struct OutlineNameIndex;
OutlineNameIndex *outBuildNameIndex(OutlineMember *root, uint32_t aliasTableCount);
void outFreeNameIndex(OutlineNameIndex *index);
// A partial index: only the names and aliases that hold part (compared without regard to
// case), so it is small when few texts do. It answers questions about texts holding part
// from its tables and any other question by walking the tree. Null or empty part: the
// whole index.
OutlineNameIndex *outBuildNameIndexHolding(OutlineMember *root, uint32_t aliasTableCount, const char *part);
// Whether the index answers questions about text from its tables (a whole index: always).
int outIndexAnswers(const OutlineNameIndex *index, const char *text);
OutlineMember *outIndexFindByName(const OutlineNameIndex *index, const char *name,
                                  int caseSensitive);
OutlineMember *outIndexFindByAlias(const OutlineNameIndex *index, const char *name,
                                   int caseSensitive, uint32_t aliasTableCount);
// Keeping an index current while names change: a member's entries come out before its name
// or aliases change and go back in after. Entries put back lie in no particular order, so
// after an edit the lookups above answer some member with the text, not the walk's first.
// Adding returns 0, or 2 on no memory (the index is then unusable: free it).
int outIndexAddMember(OutlineNameIndex *index, OutlineMember *member);
void outIndexRemoveMember(OutlineNameIndex *index, OutlineMember *member);
// The alias tables an index holds.
uint32_t outIndexAliasTables(const OutlineNameIndex *index);
// Visits every member whose name (outIndexVisitNames) or one of whose aliases or combination
// aliases (outIndexVisitAliases) hashes like text, until visit returns nonzero: that member
// is returned. visit decides whether the texts are equal; a member with several such aliases
// may be visited more than once.
typedef int (*OutIndexVisit)(const OutlineMember *member, void *context);
OutlineMember *outIndexVisitNames(const OutlineNameIndex *index, const char *text,
                                  OutIndexVisit visit, void *context);
OutlineMember *outIndexVisitAliases(const OutlineNameIndex *index, const char *text,
                                    OutIndexVisit visit, void *context);

// Lookups: 0 found, 3 when an argument is missing or nothing matches. The *Indexed forms
// answer through an index built for the same root (null index: the walk).
int outQueryMemberInTree(OutlineMember *root, const char *name, int caseSensitive,
                         int searchAliases, uint32_t aliasTableCount, OutlineMemberInfo *info);
int outQueryMemberIndexed(OutlineMember *root, const OutlineNameIndex *index, const char *name,
                          int caseSensitive, int searchAliases, uint32_t aliasTableCount,
                          OutlineMemberInfo *info);
int outQueryMemberDimension(OutlineMember *root, const char *name, int caseSensitive,
                            int searchAliases, uint32_t aliasTableCount, OutlineMemberInfo *info);
int outQueryDimensionByName(OutlineMember *root, const char *name, int caseSensitive,
                            int searchAliases, uint32_t aliasTableCount, OutlineMemberInfo *info);
int outHasGenLevelName(OutlineMember *root, const char *dimensionName, const char *name,
                       int caseSensitive, int isGeneration);
int outCountMemberSubtree(OutlineMember *root, const char *name, int caseSensitive,
                          uint32_t *count);
// Buffers of OUT_MEMBER_NAME_SIZE bytes; 3 with the buffer emptied when there is none.
int outGetTimeDimensionName(OutlineMember *root, char *buffer);
int outGetAccountsDimensionName(OutlineMember *root, char *buffer);
int outGetCurrencyPartitionDimensionName(OutlineMember *root, char *buffer);
int outIsImpliedShare(OutlineMember *root, const char *name, int caseSensitive);
int outIsCountryMember(OutlineMember *root, const char *name, int caseSensitive);
int outIsCurrencyPartitionMember(OutlineMember *root, const char *name, int caseSensitive);
int outIsCurrencyTypeMember(OutlineMember *root, const char *name, int caseSensitive);
OutlineMember *outFindBaseMember(OutlineMember *shared, int caseSensitive);
// Member forms for batch callers that resolve a name once (name, then alias) and ask
// several questions of the member: null when not found; the generation-2 ancestor (null for
// the root); 1 when the member is an implied share, as outIsImpliedShare.
OutlineMember *outFindMemberIndexed(OutlineMember *root, const OutlineNameIndex *index,
                                    const char *name, int caseSensitive, int searchAliases,
                                    uint32_t aliasTableCount);
OutlineMember *outDimensionOfMember(OutlineMember *member);
int outIsImpliedShareMember(const OutlineMember *member);

// Member-combination texts: names separated by "," within a dimension and "->" between
// dimensions, double quotes around names that need them.
// 0 when every name resolves; 1 at the first that does not (or is longer than any name
// can be), the list built so far freed and *list null.
int outResolveMemberCombination(OutlineMember *root, const char *text, int caseSensitive,
                                int markSelected, MemberNameEntry **list);
int outResolveMemberCombinationIndexed(OutlineMember *root, const OutlineNameIndex *index,
                                       const char *text, int caseSensitive, int markSelected,
                                       MemberNameEntry **list);
inline int outResolveMemberNames(OutlineMember *root, const char *text, int caseSensitive,
                                 int markSelected, MemberNameEntry **list) {
  return outResolveMemberCombination(root, text, caseSensitive, markSelected, list);
}
// Writes the text of every member whose listFlags bit 0 is set into buffer of size bytes:
// 0; 1 when it does not fit (buffer emptied); 3 when root or buffer is missing.
int outBuildMemberCombination(OutlineMember *root, char *buffer, size_t size, int quoteForCalc);
void outFreeNameList(MemberNameEntry *list);
// Words of the calc language are quoted for calc texts; the calc library installs its test.
void outSetCalcWordTest(int (*isCalcWord)(const char *name));

// Member lists of other editors: the list state of each member is in listFlags.
enum { OUT_LIST_SELECTED = 1, OUT_LIST_SHOWN = 2 };
enum { OUT_ROW_LEAF = 1, OUT_ROW_EXPANDED = 2, OUT_ROW_COLLAPSED = 3 };
// The alias in the document's list table, or the name; null when an argument is missing.
const char *outGetDisplayName(OutlineDocument *doc, OutlineMember *member);
// A row's text: as outGetDisplayName, but a shared member without an alias there shows the
// alias of its stored member.
const char *outMemberListRowText(OutlineDocument *doc, OutlineMember *member);
int32_t outMemberListRowIndent(const OutlineMember *member);  // generation - 2
uint32_t outMemberListRowState(const OutlineMember *member);
// Whole tree from first: dimensions shown, every other member hidden and unselected.
void outResetMemberListFlags(OutlineMember *first);
// Rows below a member: its shown descendants, descending only into shown members.
uint32_t outCountShown(const OutlineMember *member);
void outClearShownFlags(OutlineMember *member);     // the member's descendants
void outClearSelectedFlags(OutlineMember *first);   // the whole chain and its subtrees

// 0 with an array of count dimensions (free with outFree); 0, count 0 and no array for an
// outline without dimensions; 2 when memory is short; 3 without root or outputs.
int outListDimensions(OutlineMember *root, uint32_t *count, DimensionRef **array);

// The console's preset of an outline choice; the loaders pass it through.
struct ObjectSelection {
  uint32_t words[2];
  char server[31];      // empty: a local file
  char application[9];
  char database[9];
  char object[121];     // object or file name
};

// The console and server calls loading needs. Every entry must be set before loading.
struct OutlineLoadHooks {
  // Lets the user pick an outline; 0 with the local path to read and fromServer set when
  // the path is a temporary copy of a server outline; else the dialog's code.
  int (*selectOutlineFile)(void *owner, void *parent, ObjectSelection *selection, char *path,
                           size_t pathSize, int *fromServer);
  // The linked database of a server database (empty when none); 0, else non-zero.
  int (*getLinkedDatabase)(const ObjectSelection *selection, char linked[9]);
  // Copies a database's outline object to a new temporary file; 0 with its path.
  int (*fetchOutline)(const ObjectSelection *selection, const char *database, char *path,
                      size_t pathSize);
  void (*removeFile)(const char *path);
  void (*showWait)(int on);
};
void outSetLoadHooks(const OutlineLoadHooks *hooks);

int outLoadDatabaseOutline(void *owner, void *parent, OutlineDocument **document,
                           OutlineDocument **secondDocument, OutlineMember **root,
                           OutlineMember **secondRoot, uint32_t *caseFlag,
                           uint32_t *secondCaseFlag, uint32_t *aliasTableCount,
                           uint32_t *secondAliasTableCount, char **aliasNameBlock,
                           char **secondAliasNameBlock, ObjectSelection *selection);
int outLoadOutline(void *owner, void *parent, OutlineDocument **document, OutlineMember **root,
                   uint32_t *caseFlag, uint32_t *aliasTableCount, char **aliasNameBlock,
                   ObjectSelection *selection);

#endif
