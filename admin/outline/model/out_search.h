// Find and replace over an outline's member texts: names, aliases, combination aliases,
// formulas and UDAs, down or up with wrap-around, and the replacements with their checks and
// change records. Portable: questions and messages go through hooks the dialogs install.
#ifndef OUT_SEARCH_H
#define OUT_SEARCH_H

#include "out_model.h"

// Flags of the find block, as the common dialog numbers them.
enum {
  OUT_FR_DOWN = 1,
  OUT_FR_WHOLEWORD = 2,
  OUT_FR_MATCHCASE = 4,
  OUT_FR_FINDNEXT = 8,
  OUT_FR_REPLACE = 16,
  OUT_FR_REPLACEALL = 32
};

// Which text of the current member is being searched.
enum {
  OUT_TEXT_NONE = 0,
  OUT_TEXT_NAME = 1,
  OUT_TEXT_ALIAS = 2,
  OUT_TEXT_COMBINATION = 3,
  OUT_TEXT_FORMULA = 4,
  OUT_TEXT_UDA = 5
};

// Resource strings of the editor's library used here.
enum {
  OUT_STR_SEARCH_WRAP_DOWN = 30,
  OUT_STR_SEARCH_WRAP_UP = 31,
  OUT_STR_SEARCH_NOT_FOUND = 32,
  OUT_STR_SEARCH_CAPTION = 234,
  OUT_STR_UDA_EMPTY = 226,
  OUT_STR_UDA_IN_LIST = 227,
  OUT_STR_UDA_INVALID = 229
};
enum { OUT_MB_ICONINFORMATION = 0x40, OUT_MB_ICONQUESTION = 0x20, OUT_MB_YESNO = 0x4 };
// The editor's edit kind of a member the property sheet has just added: its replacements are
// not logged as renames.
enum { OUT_EDIT_KIND_SHEET_ADD = 4 };
// outReplaceInMember: the member was left as it was without a refusal (the root).
enum { OUT_REPLACE_UNCHANGED = -1 };

#define OUT_SEARCH_TEXT_SIZE 128
#define OUT_ALIAS_TABLE_NAME_SIZE 31

struct OutlineSearchState {
  void *drawWindow;
  uint32_t searchNames;
  uint32_t searchAliases;
  uint32_t searchFormulas;
  uint32_t searchUdas;
  uint32_t allTables;
  char tableName[OUT_ALIAS_TABLE_NAME_SIZE];
  uint32_t textCursor;
  uint32_t tableIndex;
  CombinationAlias *combination;
  NameEntry *uda;
  uint32_t matchStart;
  uint32_t matchEnd;
  uint32_t aliasTableCount;
  // The document searched, the dialog showing (window handle kept opaque), and the found
  // flag: 1 after a successful Find Next, which enables Replace.
  OutlineDocument *doc;
  void *dialog;
  uint32_t found;
  // The member the text cursor and match offsets belong to (compared, never followed).
  OutlineMember *member;
  // The text and flags of the search under way.
  char text[OUT_SEARCH_TEXT_SIZE];
  uint32_t flags;
};

// The dialog's side: a Yes/No question (1 for Yes), a message, and the focus given back.
// Null entries, or no table at all, use the recording stand-in.
struct OutlineSearchHooks {
  int (*ask)(OutlineSearchState *state, uint32_t stringId, uint32_t captionId);
  // argument, when not null, takes the place of "%s" in the text.
  void (*message)(OutlineSearchState *state, uint32_t stringId, uint32_t captionId, uint32_t style,
                  const char *argument);
  void (*focusDialog)(OutlineSearchState *state);
  // The editor's edit kind (OUT_EDIT_KIND_SHEET_ADD or another); null means none.
  uint32_t (*editKind)(OutlineSearchState *state);
};
void outSetSearchHooks(const OutlineSearchHooks *hooks);

// What the recording stand-in was asked and shown, in order: stringId with ask 1 for a
// question; the answers it gives come from outSetRecordedAnswers ("yn": Yes, then No; No once
// they run out).
struct OutlineSearchCall {
  uint32_t stringId;
  uint32_t captionId;
  uint32_t style;
  int ask;
};
void outUseRecordingSearchHooks();
void outSetRecordedAnswers(const char *answers);
uint32_t outRecordedSearchCallCount();
const OutlineSearchCall *outRecordedSearchCall(uint32_t index);
void outClearRecordedSearchCalls();

void outInitSearchState(OutlineSearchState *state, OutlineDocument *doc, void *drawWindow);
void outResetSearch(OutlineDocument *doc, OutlineSearchState *state);

// Texts of a member in cursor order: 1 when the cursor moved to a further non-empty text,
// 0 when the member has none left (cursor back at 0).
int outNextSearchText(OutlineSearchState *state, OutlineMember *member);
// The text under the cursor, or null.
const char *outCurrentSearchText(OutlineSearchState *state, OutlineMember *member);
// Finds the search text in text from offset (a character boundary): 1 with the match's byte
// offsets, never inside a double-byte character; whole-text mode matches only at offset 0.
int outMatchText(const char *text, uint32_t offset, const char *search, uint32_t flags,
                 uint32_t *start, uint32_t *end);
// 1 when the current text (from offset) or a later one of the member matches, leaving the
// cursor and the match offsets in the state.
int outMemberMatches(OutlineMember *member, OutlineSearchState *state, uint32_t offset);
// The walk down or up from start; the start member is tested only with includeStart, from
// the end of its last match. oneDimension keeps the walk inside first's subtree.
OutlineMember *outSearch(OutlineMember *first, const char *text, OutlineMember *start,
                         uint32_t flags, int includeStart, int oneDimension,
                         OutlineSearchState *state);
// Member names only with no state: the next member after start (start itself with first 1)
// whose name equals or contains the text, searching down.
OutlineMember *outSearchMembers(OutlineMember *dimension, const char *text, OutlineMember *start,
                                uint32_t flags, int first, int stayInDimension,
                                OutlineSearchState *state);

// Finds and shows the next match, offering to wrap; the member found or null.
OutlineMember *outFindNext(OutlineSearchState *state, const char *text, OutlineMember *start,
                           uint32_t flags, int includeStart);
// Replaces the last match in the member's current text: 0 done, OUT_REPLACE_UNCHANGED for the
// root, otherwise the validator's refusal (the text unchanged). The state then resumes after
// the inserted text (at the match start when the replacement is empty).
int outReplaceInMember(OutlineSearchState *state, OutlineMember *member, const char *replacement);
int outApplyReplacement(OutlineSearchState *state, OutlineMember *member, const char *newText);
// The Replace button: replace the match in member (the one Find Next left in the state, or
// else its first), log it, then find the next match. The host calls it on the state as Find
// Next left it, without resetting the search first, so that the inserted text is passed over.
int outReplaceStep(OutlineSearchState *state, OutlineMember *member, const char *text,
                   const char *replacement, uint32_t flags);
// Replace All; the number of replacements made.
uint32_t outReplaceAll(OutlineSearchState *state, const char *text, const char *replacement,
                       uint32_t flags);

// Alias tables and UDAs.
// 0 and the index when a table of that name (any case) exists; 1 otherwise (index 0);
// a null name gives 0 with index 0.
int outFindAliasTable(OutlineDocument *doc, const char *name, uint32_t *index);
// The UDA name checks: 0 valid, else 1 with the message's string id (empty, invalid, or
// already in the list apart from the entry except).
int outCheckUdaName(const NameEntry *list, const NameEntry *except, const char *name,
                    int caseSensitive, uint32_t *stringId);
// Unlinks entry from the list and frees it; an entry not in the list is left alone.
int outRemoveUda(NameEntry **head, NameEntry *entry);

#endif
