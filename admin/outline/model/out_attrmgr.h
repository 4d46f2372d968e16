// Classes of the attribute manager; they report every failure by throwing a status code
// (out_attr.h), which the entry functions turn into their result.
#ifndef OUT_ATTRMGR_H
#define OUT_ATTRMGR_H

#include <vector>

#include "out_attr.h"

typedef OutlineMember *AttrSlot;

void outAttrTrace(const char *line);
[[noreturn]] void outAttrThrow(int code);

struct AttrDocBase {
  explicit AttrDocBase(OutlineDocument *doc) : doc(doc) {
    if (!doc) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
  }
  OutlineDocument *doc;
};

// The association matrix of one attribute dimension: rows are its member numbers, columns
// the member numbers of its base dimension, one bit per pair, (columns + 31) / 32 words a row.
class Cbmp : public AttrDocBase {
 public:
  // rows: the member-number count of the dimension from the numbering pass.
  Cbmp(OutlineMember *dimension, OutlineDocument *doc, uint32_t rows, bool ownsRecord);
  virtual ~Cbmp();
  virtual void SetColumns(uint32_t columns);
  // The first row with the column's bit (columns and rows from 1); 0 when none.
  uint32_t FindRow(uint32_t column) const;
  // For every column c, firstRow[c] = FindRow(c), in one pass over the words.
  void FirstRows(std::vector<uint32_t> &firstRow) const;
  uint32_t Rows() const { return rows_; }
  uint32_t Columns() const { return columns_; }
  uint32_t WordsPerRow() const { return wordsPerRow_; }
  // Rows the record really holds (a shorter record from another writer keeps its first rows).
  uint32_t RowsHeld() const;

 protected:
  AssociationBitmap *record_;
  char *name_;
  uint32_t rows_;
  uint32_t columns_;
  uint32_t inUse_;
  OutlineMember *dimension_;
  bool ownsRecord_;
  uint32_t wordsPerRow_;
};

// Collects the set bits of a matrix and hands them to the record as rows of columns, which the
// writer turns into words a row at a time: the matrix is never held as words.
class CbmpWriter : public Cbmp {
 public:
  CbmpWriter(OutlineMember *dimension, OutlineDocument *doc, uint32_t rows);
  void SetColumns(uint32_t columns) override;
  // Rows and columns from 1; out-of-range ones are traced and skipped (false).
  bool SetBit(uint32_t row, uint32_t column);
  // The bits set so far into the record, grouped by row; until then the record is empty.
  void Publish();

 private:
  void **recordField_;
  std::vector<uint64_t> bits_;  // row - 1 above, column - 1 below
  bool sized_ = false;
};

// Stable keys of attribute leaves: pages of 500 slots that never move, so base members can
// point at a slot; a page index makes a lookup one division.
class AttrKeyTable : public AttrDocBase {
 public:
  enum { PageSize = 500 };
  explicit AttrKeyTable(OutlineDocument *doc) : AttrDocBase(doc) {}
  ~AttrKeyTable();
  void Add(OutlineMember *leaf);
  // Stores the leaf again in the slot of its key (undo of a delete).
  void Reregister(OutlineMember *leaf);
  void Clear(OutlineMember *leaf);
  // Strict: throws 13 for a key outside the table; lenient: null.
  AttrSlot *Slot(uint32_t key, bool strict);
  uint32_t KeyCount() const { return keyCount_; }

 private:
  uint32_t keyCount_ = 0;
  uint32_t pageCount_ = 0;
  uint32_t pageCapacity_ = 0;
  AttrSlot **pages_ = 0;
};

struct CAttrMgr : AttrDocBase {
  explicit CAttrMgr(OutlineDocument *doc) : AttrDocBase(doc), keys(doc) {}
  AttrKeyTable keys;
};

CAttrMgr &outAttrMgrOf(OutlineDocument *doc);
// Runs body under the guard: thrown codes become the result, with the trace of their kind.
template <class F>
int outAttrGuard(OutlineDocument *doc, bool needManager, F body);

// Shared steps of the manager (out_attrmgr.cpp).
inline bool outIsDimensionMember(const OutlineMember *m) { return m && m->generation == 2; }
inline OutlineMember **outAttrDimArray(OutlineMember *base) { return (OutlineMember **)base->attributeValue; }
inline AttrSlot **outAttrSlots(OutlineMember *m) { return (AttrSlot **)m->attributeExtra; }
// A standard dimension with associations (its attribute-dimension array present).
bool outIsBaseDimension(const OutlineMember *dim);
uint16_t outAttrRole(OutlineMember *member, uint32_t count);
void outRecomputeRoles(OutlineMember *base);
OutlineMember *outFindBaseDimension(OutlineDocument *doc, OutlineMember *attrDim);
uint32_t outAssociationIndex(OutlineMember *base, OutlineMember *attrDim);
void outRemoveAssociationAt(OutlineMember *base, uint32_t index);
void outAddAssociation(OutlineMember *base, OutlineMember *attrDim);
void outBuildAttrValue(OutlineDocument *doc, OutlineMember *leaf);
void outClearAttrData(CAttrMgr &mgr, OutlineMember *member);
void outMakeAttrSubtree(CAttrMgr &mgr, OutlineMember *member, uint16_t type);
void outClearKeysBelow(CAttrMgr &mgr, OutlineMember *member);
MemberRef *outAppendRef(MemberRef **head, MemberRef *tail, OutlineMember *member);

template <class F>
int outAttrGuard(OutlineDocument *doc, bool needManager, F body) {
  int code;
  try {
    if (needManager && (!doc || !doc->attributeManager)) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    body();
    return 0;
  } catch (int thrown) {
    code = thrown;
  } catch (...) {
    code = OUT_ATTR_ERR_MEMORY;
  }
  if (code == OUT_ATTR_NO_ATTRS) {
    outAttrTrace("Named Attributes Error: \nOUT_ATTR_NO_ATTRS       No Attribute Dimensions.");
    return 0;
  }
  if (code == OUT_ATTR_ERR_MEMORY) outAttrTrace("Named Attributes ErrorADM_ERR_NOMEMORY  No Memory");
  else if (code == OUT_ATTR_ERR_SEMANTIC)
    outAttrTrace("Named Attributes ErrorADM_ERR_NAMEDATTRERROR General Semantic Error.");
  else outAttrTrace("Internal Exception!  Could be out of memory");
  return code;
}

#endif
