// The attribute manager: attribute dimensions, the typed values of their leaves and the
// associations of base members, kept right through edits, undo, loads and saves.
// Every entry takes the document last and returns a status: 0, 8 (no memory), 13 (a missing
// pointer, an index or key out of range, or an outline not in the state the call needs), or a
// code passed on from member numbering. Out parameters are written only on success.
#ifndef OUT_ATTR_H
#define OUT_ATTR_H

#include <stddef.h>

#include "out_edit.h"

enum { OUT_ATTR_NO_ATTRS = 1, OUT_ATTR_ERR_MEMORY = 8, OUT_ATTR_ERR_SEMANTIC = 13 };
// Room of an association text, the terminator included.
#define OUT_ATTR_TEXT_SIZE 1024

// Trace lines of the manager (inconsistent data met and skipped, failures of the entries);
// the Windows build sends them to the debugger, the tests record them. Null: no trace.
typedef void (*OutAttrTraceFn)(const char *line);
void outSetAttrTrace(OutAttrTraceFn trace);

// Installs the manager in the writer's save hooks and the editing operations' hook table.
void outInstallAttrHooks();

int outCreateAttrMgr(OutlineDocument *doc);
int outFreeAttrMgr(OutlineDocument *doc);
int outPrepareAttrSave(OutlineDocument *doc);
int outFinishAttrSave(OutlineDocument *doc);

// Texts for painting and printing, bounded by size (the terminator included).
int outGetAttrAssocText(char *buffer, size_t size, OutlineMember *member, OutlineDocument *doc);
int outGetAttrDimListText(char *buffer, size_t size, OutlineMember *dimension, OutlineDocument *doc);

// 1 when association slot index of the member holds an attribute member, else 0.
int outGetMemberAttrAssociation(uint32_t index, OutlineMember *member, OutlineDocument *doc);
int outSetMemberAttrAssociations(MemberRef *list, OutlineMember *member, OutlineDocument *doc);
int outGetMemberAttrMembers(OutlineMember *member, MemberRef **list, OutlineDocument *doc);
int outGetAttrAssociations(OutlineMember *member, MemberRef **list, OutlineDocument *doc);
int outGetFreeAttrDimensions(OutlineMember *dimension, MemberRef **list, OutlineDocument *doc);
int outSetDimAttrAssociations(MemberRef *list, OutlineMember *dimension, OutlineDocument *doc);

int outMakeAttrDimension(OutlineMember *dimension, uint16_t attributeType, OutlineDocument *doc);
int outSetAttrTypeBelow(OutlineMember *first, uint16_t attributeType, OutlineDocument *doc);
int outSetAttrValue(OutlineMember *member, OutlineDocument *doc);
int outRenameAttrMember(OutlineMember *member, OutlineDocument *doc);
int outRefreshAttrMember(OutlineMember *member, OutlineDocument *doc);
int outDropAttrMember(OutlineMember *member, OutlineDocument *doc);
int outUpdateAttrDimension(OutlineMember *member, OutlineDocument *doc);
int outUpdateAttrOnMove(OutlineMember *target, OutlineMember *member, int mode, OutlineDocument *doc);
int outPasteAttrMember(OutlineMember *target, OutlineMember *member, int mode, OutlineDocument *doc);
int outMoveAttrDimensionsLast(OutlineDocument *doc);
uint32_t outCountDimensions(OutlineMember *root);

// Deletion and its undo.
int outRemoveAttrAssociations(OutlineMember *member, int keepForUndo, OutlineDocument *doc);
int outRestoreAttrMembers(OutlineMember *member, OutlineMember *baseDimension, OutlineDocument *doc);
int outSaveAttrUndo(OutlineMember *member, OutlineMember **baseDimension, OutlineDocument *doc);
int outFreeAttrUndo(OutlineMember *member, OutlineMember *baseDimension, uint32_t kind,
                    OutlineDocument *doc);

// An add and its undo (the record of outRecordUndoAdd): an added first child of an attribute
// leaf takes the leaf's key, kept in the record's second word (OUT_ATTR_NO_SAVED_KEY when
// none); undo gives the leaf its key and value back, redo takes them again.
#define OUT_ATTR_NO_SAVED_KEY 0xFFFFFFFFu
int outSaveAttrRenameUndo(OutlineMember *added, OutlineUndoAdd *record, uint32_t flag, OutlineDocument *doc);
int outUndoAttrAdd(OutlineUndoAdd *record, OutlineDocument *doc);
int outRedoAttrAdd(OutlineUndoAdd *record, OutlineDocument *doc);

// Verification: ORs bits into the mark word of every associated attribute member that has
// children; 1 when there was one.
int outCheckAttrLeafAssociation(OutlineMember *member, uint32_t bits, OutlineDocument *doc);

// Dates of attribute leaves (out_date.cpp): "mm-dd-yyyy" (order 0) or "dd-mm-yyyy" (order 1),
// '-' or '/' between; the value is the date's midnight in UTC, so it names the same day in
// every time zone. 1 on success, 0 for a text that is no representable date.
int outParseDate(const char *text, uint16_t dateOrder, uint32_t *value);

#endif
