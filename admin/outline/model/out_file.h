// The binary outline file: reader, numbering pass, writer and change log.
#ifndef OUT_FILE_H
#define OUT_FILE_H

#include "out_model.h"
#include "qorapin.h"

#define OUT_FILE_TYPE 300
enum {
  OUT_OP_START = 1500,
  OUT_OP_MEMBERS = 1505,
  OUT_OP_CHANGES = 1510,
  OUT_OP_TIME_SERIES = 1515,
  OUT_OP_COMMENTS = 1520,
  OUT_OP_SECOND_TEXTS = 1525,
  OUT_OP_SUMMARY = 1530,
  OUT_OP_ATTR_NAMING = 1535,
  OUT_OP_END = 1950
};
#define OUT_MEMBER_SECTION_VERSION 6
#define OUT_SUMMARY_FIXED_SIZE 52
#define OUT_RECORD_FIXED_SIZE 22

// Reader. The document output is freed on failure; on success the caller owns the
// document and, separately, the root (the document's root field is cleared).
int outReadOutlineFile(OutlineDocument **document, const char *path, OutlineMember **root,
                       uint32_t *caseFlag, uint32_t *aliasTableCount, char **aliasNameBlock,
                       int readChangeLog);
// Fills a document made by outNewOutlineDocument; 0, 2, 9 or 10. A file without a member
// section, or without the end record, is damaged (9); an empty file leaves the document
// without a root.
int outReadOutlineBody(OutlineDocument *doc, const char *path, int readChangeLog);
int outReadBytes(QORHFILE file, void *buffer, uint32_t n);

int outNumberMembers(OutlineDocument *doc, int rebuildInfo);
OutlineMember *outGetImpliedShareChild(OutlineMember *member);
int outImpliedChildIsShared(OutlineMember *member);
void outMarkAttributeCalcMember(OutlineDocument *doc, OutlineMember *member);
int outSyncAttributeCalcDimension(OutlineDocument *doc);
int outAddAttributeCalcDimension(OutlineDocument *doc);
// Depth-first search of the chain and its subtrees.
OutlineMember *outFindMemberByKeys(OutlineMember *first, uint32_t dimensionNumber,
                                   uint32_t memberNumber);
// The name an attribute leaf's boolean, numeric or date value gives it under the document's
// settings (out_attrname.cpp); false when the value gives none (the stored name stays).
bool outAttrValueName(const OutlineDocument *doc, const AttributeValue *value, char *out, size_t size);

// The attribute manager's part of a save; without a hook the writer numbers the members
// with rebuild and keeps the attribute data as it is.
struct OutlineAttrSaveHooks {
  int (*prepare)(OutlineDocument *doc);
  int (*finish)(OutlineDocument *doc);
};
void outSetAttrSaveHooks(const OutlineAttrSaveHooks *hooks);

// Writer. A failed or refused write inside a section (a text too long for its 16-bit length)
// gives this status, the same number as the reader's damaged file.
constexpr int OUT_ERR_WRITE_DATA = 9;
int outWriteOutlineFile(OutlineDocument *doc, OutlineMember *root, const char *path);
int outWriteBytes(QORHFILE file, const void *data, uint32_t n);
// Size in bytes of a member's record, or 0 when a text cannot be stored (64 KB or more).
uint32_t outMemberRecordSize(OutlineDocument *doc, OutlineMember *member);
uint16_t outEncodeMemberFlags1(const OutlineMember *member);
uint16_t outAttributeTagMask(const OutlineMember *member);
uint16_t outMemberRecordKind(const OutlineMember *member);
void outAssignRecordPositions(OutlineDocument *doc, OutlineMember *first, uint32_t *position);

// Change log.
uint32_t outChangeNameCount(uint32_t kind);
OutlineChange *outNewChangeRecord(uint32_t kind);
void outAppendChangeRecord(OutlineDocument *doc, OutlineChange *record);
void outRemoveChange(OutlineDocument *doc, OutlineChange *record);
void outFreeChangeRecord(OutlineChange *record);
void outFreeChangeLog(OutlineDocument *doc);
void outResetChangeCount(OutlineDocument *doc);
uint32_t outCountChanges(OutlineDocument *doc);
OutlineChange *outLastChange(OutlineDocument *doc);
// Replaces one name of a record (a copy; null for absent) and keeps the name index true.
// Code outside the change log changes names of records only through this.
int outSetChangeName(OutlineDocument *doc, OutlineChange *record, uint32_t slot, const char *name);

int outLogAddMember(OutlineDocument *doc, OutlineMember *member, OutlineMember *parent,
                    OutlineMember *previousSibling);
int outLogAddSubtree(OutlineDocument *doc, OutlineMember *member);
int outLogMoveMember(OutlineDocument *doc, OutlineMember *member, OutlineMember *oldParent,
                     OutlineMember *oldPrevious, OutlineMember *newParent,
                     OutlineMember *newPrevious);
int outLogRenameMember(OutlineDocument *doc, OutlineMember *member, const char *oldName);
int outLogDeleteMember(OutlineDocument *doc, OutlineMember *member);
int outLogDeleteMemberRecord(OutlineDocument *doc, OutlineMember *member);
int outUndoRenameInLog(OutlineDocument *doc, const char *name, const char *replacement,
                       int intoRename);
int outClearSessionChanges(OutlineDocument *doc);
int outDiscardChangeLog(OutlineDocument *doc);
int outResetChangeLog(OutlineDocument *doc);
int outUndoDeleteChanges(OutlineDocument *doc);
int outUndoMoveChanges(OutlineDocument *doc);

#endif
