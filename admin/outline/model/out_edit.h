// Tree operations, the selection and the one-step undo record of an outline document.
// Portable: the editor's window side (message boxes, repaint, menu text, modification flags)
// and the attribute manager are reached through hook tables that their owners install.
#ifndef OUT_EDIT_H
#define OUT_EDIT_H

#include "out_file.h"

// One entry of a member list; the list owns its entries, not the members.
struct MemberRef {
  OutlineMember *member;
  MemberRef *next;
};

// Resource strings of the editor's library used here.
enum {
  OUT_STR_NO_MOVE_INTO_SUBTREE = 87,
  OUT_STR_NO_DELETE_ROOT = 250,
  OUT_STR_UNDO_UNDONE = 85,
  OUT_STR_UNDO_NONE = 86
};
// Message box styles as the window system numbers them.
enum { OUT_MB_OK = 0x0, OUT_MB_ICONEXCLAMATION = 0x30 };
enum { OUT_MODIFIED_PROPERTY = 1, OUT_MODIFIED_STRUCTURE = 3 };
enum { OUT_LINK_FIRST_CHILD = 1, OUT_LINK_AFTER = 2 };

// The editor window's side of the operations. A null entry does nothing; the recording
// stand-in (outUseRecordingEditorHooks) is what runs until the editor installs its own.
struct OutlineEditorHooks {
  void (*messageBox)(OutlineDocument *doc, uint32_t stringId, uint32_t style);
  void (*setModified)(OutlineDocument *doc, uint32_t flags);
  void (*refresh)(OutlineDocument *doc);
  void (*goToMember)(OutlineDocument *doc, OutlineMember *member, int clearSelection);
  void (*setUndoMenu)(OutlineDocument *doc, uint32_t stringId, int enabled);
  void (*rebuildLines)(OutlineDocument *doc);
  void (*updateScrollRange)(OutlineDocument *doc);
  void (*updateCommandStates)(OutlineDocument *doc);
  void (*repaintMember)(OutlineDocument *doc, OutlineMember *member);
  void (*refreshButtonGroup)(OutlineDocument *doc, uint32_t commandId);
  // The property bar's type changes with their attribute handling; null sets the fields.
  void (*applyDimensionType)(OutlineDocument *doc, OutlineMember *member, uint32_t dimensionType,
                             uint16_t attributeType);
  void (*applyAttributeType)(OutlineDocument *doc, OutlineMember *member, uint16_t attributeType);
};
void outSetEditorHooks(const OutlineEditorHooks *hooks);
const OutlineEditorHooks &outEditorHooks();

// What the recording stand-in saw, in order, for the tests and the headless tools.
struct OutlineEditorCall {
  enum Kind { MessageBox, Modified, Refresh, GoTo, UndoMenu, Lines, Scroll, Commands, Repaint, Button };
  Kind kind;
  uint32_t value;          // string id, flags, command id, or enabled flag
  OutlineMember *member;
};
void outUseRecordingEditorHooks();
uint32_t outRecordedCallCount();
const OutlineEditorCall *outRecordedCall(uint32_t index);
void outClearRecordedCalls();

// The attribute manager's entries the operations call; a null entry leaves attribute data
// alone (and a move then relinks the member plainly).
struct OutlineAttrEditHooks {
  void (*removeAssociations)(OutlineDocument *doc, OutlineMember *member);
  void (*updateDimension)(OutlineDocument *doc, OutlineMember *member);
  void *(*saveUndo)(OutlineDocument *doc, OutlineMember *member);
  void (*freeUndo)(OutlineDocument *doc, void *data, int mode);
  // Borrows data: the delete record keeps it and releases it with freeUndo when replaced.
  void (*restoreMembers)(OutlineDocument *doc, OutlineMember *member, void *data);
  void (*clearAssociated)(OutlineDocument *doc, OutlineMember *member);
  int (*moveMember)(OutlineDocument *doc, OutlineMember *target, OutlineMember *member, int mode);
  void (*recordAdd)(OutlineDocument *doc, OutlineMember *member, uint32_t editKind,
                    uint32_t words[2]);
  void (*undoAdd)(OutlineDocument *doc, OutlineMember *member, const uint32_t words[2]);
  void (*redoAdd)(OutlineDocument *doc, OutlineMember *member, const uint32_t words[2]);
  void (*renameMember)(OutlineDocument *doc, OutlineMember *member, const char *oldName);
};
void outSetAttrEditHooks(const OutlineAttrEditHooks *hooks);
const OutlineAttrEditHooks &outAttrEditHooks();
// A base member that carries attribute associations.
int outHasAttrAssociations(const OutlineMember *member);

// Linking.
void outAttachChildChain(OutlineMember *parent, OutlineMember *chain);
void outUnlinkMember(OutlineDocument *doc, OutlineMember *member);
void outRelinkMember(OutlineMember *target, OutlineMember *member, int mode);
void outSetChainGeneration(OutlineMember *first, uint32_t generation);
int outMoveOneMember(OutlineMember *target, OutlineMember *member, int mode, OutlineDocument *doc);

// Selection of a document: entries in the order selected; a member's selectMark counts its
// entries, so membership tests never search the list.
void outClearSelection(OutlineDocument *doc);
MemberRef *outAddToSelection(OutlineDocument *doc, OutlineMember *member);
void outDeselectMember(OutlineDocument *doc, OutlineMember *member, int withDescendants);
// Drops the entries of members whose marks were cleared (after unmarking several subtrees
// at once) and fixes the tail, count and anchor.
void outDropUnmarkedSelection(OutlineDocument *doc);
int outIsSelected(OutlineDocument *doc, const OutlineMember *member);
int outHasSelectedAncestor(OutlineDocument *doc, const OutlineMember *member);
int outIsSelectedOrUnderSelected(OutlineDocument *doc, const OutlineMember *member);
uint32_t outCountSelection(OutlineDocument *doc);
int outSelectionHasRoot(OutlineDocument *doc);
int outSelectionInOneDimension(OutlineDocument *doc);
int outSelectionAtOneGeneration(OutlineDocument *doc);
// Puts the list into display order, dropping entries whose member is not in the tree.
void outSortSelectionByTree(OutlineDocument *doc, MemberRef **list);
MemberRef *outFindInRefList(MemberRef *list, const OutlineMember *member);
void outFreeMemberRefList(MemberRef *list);

// Structure changes of the selection: 0 done, 1 refused (after the message).
int outDeleteSelection(OutlineDocument *doc);
int outMoveSelection(OutlineDocument *doc, OutlineMember *target, MemberRef *list, int mode);
OutlineMember *outMemberToSelectAfterDelete(OutlineDocument *doc, OutlineMember *member);

// Copies.
OutlineMember *outCopyMember(const OutlineMember *member);
OutlineMember *outCopyMemberTree(const OutlineMember *chain);

// Expanding and collapsing.
void outCollapseSubtree(OutlineMember *member);
void outExpandSubtree(OutlineMember *member);
void outRevealMember(OutlineDocument *doc, OutlineMember *member);

// Display-order walks.
OutlineMember *outNextVisibleMember(OutlineMember *member, int onlyExpanded);
OutlineMember *outPrevVisibleMember(OutlineMember *member, int onlyExpanded);
OutlineMember *outLastVisibleMember(OutlineDocument *doc, int onlyExpanded, int skipNodes);

// Counting and measuring.
uint32_t outCountChildren(const OutlineMember *member);
uint32_t outCountSubtreeMembers(const OutlineMember *chain);
uint32_t outCountVisibleMembers(const OutlineMember *chain);
uint32_t outCountHiddenMembers(const OutlineMember *chain);
uint32_t outMemberLevel(const OutlineMember *member);
void outFindMaxGeneration(const OutlineMember *chain, uint32_t *max, uint32_t limit);
int outIsInSubtree(const OutlineMember *ancestor, const OutlineMember *member);
int outIsAncestorOf(const OutlineMember *ancestor, const OutlineMember *member);
int outHaveSameParent(const OutlineMember *a, const OutlineMember *b);

// Searches, pre-order over the start's chain and subtrees.
OutlineMember *outFindMemberByName(OutlineMember *start, const char *name, int caseSensitive);
OutlineMember *outFindMemberByAlias(OutlineMember *start, const char *name, int caseSensitive,
                                    uint32_t aliasTableCount);
OutlineMember *outFindTopMember(OutlineMember *start, const char *name, int caseSensitive);
OutlineMember *outFindMemberByFormulaEditor(OutlineMember *start, const void *window);
OutlineMember *outFindFirstOfGeneration(OutlineMember *start, uint32_t generation);

// Undo record kinds.
enum {
  OUT_UNDO_NONE = 1,
  OUT_UNDO_DELETE = 2,
  OUT_UNDO_MOVE = 3,
  OUT_UNDO_ADD = 4,
  OUT_UNDO_PASTE = 5,
  OUT_UNDO_RENAME = 6,
  OUT_UNDO_SORT = 7,
  OUT_UNDO_CONSOLIDATION = 8,
  OUT_UNDO_DIMENSION_TYPE = 9,
  OUT_UNDO_TWO_PASS = 10,
  OUT_UNDO_SHARE = 11,
  OUT_UNDO_EXPENSE = 12,
  OUT_UNDO_TIME_BALANCE = 13,
  OUT_UNDO_SKIP = 14,
  OUT_UNDO_ALIAS_SET = 15,
  OUT_UNDO_ALIAS_RENAME = 16,
  OUT_UNDO_ALIAS_CREATE = 17,
  OUT_UNDO_ALIAS_COPY = 18,
  OUT_UNDO_ALIAS_CLEAR = 19,
  OUT_UNDO_ALIAS_DELETE = 20,
  OUT_UNDO_MARK_UNDONE = 21,
  OUT_UNDO_ATTRIBUTE_TYPE = 22
};

// Payloads. Member lists of deletes and pastes grow by doubling: the capacity is the
// smallest power of two not below the count.
struct OutlineUndoMemberEntry {
  OutlineMember *member;
  OutlineMember *parent;
  OutlineMember *previousSibling;
  void *attributeData;
};
struct OutlineUndoMemberList {
  uint32_t count;
  OutlineUndoMemberEntry entries[1];
};
struct OutlineUndoMoveEntry {
  OutlineMember *member;
  OutlineMember *parent;
  OutlineMember *previousSibling;
  uint32_t shareOption;
};
struct OutlineUndoMove {
  uint32_t count;
  OutlineUndoMoveEntry entries[1];
};
struct OutlineUndoAdd {
  OutlineMember *member;
  OutlineMember *parent;
  OutlineMember *previousSibling;
  uint32_t attributeWords[2];
};
struct OutlineUndoRename {
  OutlineMember *member;
  char *savedName;
  uint32_t folded;
};
struct OutlineUndoSortEntry {
  OutlineMember *member;
  OutlineMember *parent;
  OutlineMember *previousSibling;
};
struct OutlineUndoSort {
  uint32_t count;
  OutlineUndoSortEntry *entries;
};
struct OutlineUndoPropertyEntry {
  OutlineMember *member;
  uint32_t consolidation;
  uint32_t dimensionType;
  uint32_t twoPass;
  uint32_t expenseReporting;
  uint32_t timeBalance;
  uint32_t skip;
  uint32_t shareOption;
  uint16_t attributeType;
};
struct OutlineUndoProperty {
  uint32_t count;
  OutlineUndoPropertyEntry entries[1];
};
struct OutlineUndoAliasSet {
  uint32_t table;
};
struct OutlineUndoAliasRename {
  uint32_t table;
  char *savedName;
};
struct OutlineUndoAliasCreate {
  uint32_t table;
  uint32_t madeActive;
  char *heldName;
  uint32_t previousActive;  // the table active before a made-active create
};
// A member's alias and combination aliases of one table, taken out of the member.
struct OutlineSavedAlias {
  OutlineMember *member;
  char *alias;
  CombinationAlias *combinations;
};
// Saved slots of one table: the members' entries and the time-series aliases.
struct OutlineSavedTable {
  OutlineSavedAlias *entries;
  uint32_t entryCount;
  char seriesAliases[OUT_TIME_SERIES_COUNT][OUT_TS_ALIAS_SIZE];
};
struct OutlineUndoAliasCopy {
  uint32_t source;
  uint32_t target;
  uint32_t targetCreated;
  char *heldName;
  OutlineSavedTable saved;
};
struct OutlineUndoAliasClear {
  uint32_t table;
  OutlineSavedTable saved;
};
struct OutlineUndoAliasDelete {
  uint32_t table;
  OutlineSavedTable saved;
  uint32_t activeTable;
  char *savedName;
};

void outSetUndoRecord(OutlineDocument *doc, uint32_t kind, void *payload);
// The document's releaseEditing: frees the selection entries and the undo record.
void outReleaseEditing(OutlineDocument *doc);
void outFreeUndoRecord(OutlineDocument *doc);
void outUndo(OutlineDocument *doc);
uint32_t outUndoMenuString(uint32_t kind);

OutlineUndoMemberList *outNewUndoMemberList();
int outAddDeletedToUndo(OutlineDocument *doc, OutlineUndoMemberList **list, OutlineMember *member);
int outAddPastedToUndo(OutlineUndoMemberList **list, OutlineMember *member);
void outFixPastedUndoPositions(OutlineUndoMemberList *list);
void outFreeUndoMemberList(OutlineDocument *doc, OutlineUndoMemberList *list, int freeMembers);
void outRecordUndoMove(OutlineDocument *doc, MemberRef *list);
void outRecordUndoAdd(OutlineDocument *doc, OutlineMember *member, uint32_t editKind);
void outRecordUndoRename(OutlineDocument *doc, OutlineMember *member, const char *oldName);
OutlineUndoSort *outRecordUndoSort(OutlineMember *parent);
void outFreeUndoSort(OutlineUndoSort *sort);
// Kind of a property-bar command, 0 for an id outside the bar's property commands.
uint32_t outPropertyUndoKind(uint32_t commandId);
void outRecordUndoProperty(OutlineDocument *doc, uint32_t commandId);
void outRecordUndoAliasSet(OutlineDocument *doc, uint32_t previousTable);
void outRecordUndoAliasRename(OutlineDocument *doc, uint32_t table, char *oldName);
void outRecordUndoAliasCreate(OutlineDocument *doc, uint32_t table, uint32_t madeActive);
void outRecordUndoAliasCopy(OutlineDocument *doc, uint32_t source, uint32_t target,
                            uint32_t targetCreated, OutlineSavedTable *saved);
void outRecordUndoAliasClear(OutlineDocument *doc, uint32_t table, OutlineSavedTable *saved);
void outRecordUndoAliasDelete(OutlineDocument *doc, uint32_t table, OutlineSavedTable *saved,
                              uint32_t activeTable, char *tableName);
void outMarkRenameFolded(OutlineDocument *doc, uint32_t flag);
// Installs outMarkRenameFolded as the document's rename-folding listener.
void outListenForRenameFolding(OutlineDocument *doc);

// Alias slots of one table over every member (and the time-series aliases).
// Takes table t's aliases out of every member into saved (which then owns them).
int outTakeAliasTable(OutlineDocument *doc, uint32_t table, OutlineSavedTable *saved);
// Gives saved entries back to their members' slot t; saved is empty afterwards.
void outPutBackAliasTable(OutlineDocument *doc, uint32_t table, OutlineSavedTable *saved);
void outFreeSavedTable(OutlineSavedTable *saved);
// Copies slot source into slot target of every member; the target slots must be empty.
int outCopyAliasTableSlots(OutlineDocument *doc, uint32_t source, uint32_t target);
// Removes slot t of every member, moving the slots above it down one place (t must be
// empty); or opens an empty slot at t, moving the slots from t upward one place.
void outRemoveAliasSlot(OutlineDocument *doc, uint32_t table);
void outInsertAliasSlot(OutlineDocument *doc, uint32_t table);
// Deletes table t with its slots into saved and *name; adjusts the active table.
int outDeleteAliasTableSlots(OutlineDocument *doc, uint32_t table, OutlineSavedTable *saved,
                             char **name);

#endif
