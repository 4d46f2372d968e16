// Association matrices of attribute dimensions: reading the first row of each column after a
// load, setting bits before a save.
#include <stdio.h>
#include <string.h>

#include <new>

#include "out_attrmgr.h"

// Maps a dimension's association record to a matrix of bits, rows against attribute columns.
// SetColumns has to run before any lookup or SetBit, because it fixes the words per row that
// locate a bit. FindRow and FirstRows read the dense words of the record, while CbmpWriter gathers
// bits in memory through SetBit and hands them to the record as column lists per row in Publish.
// Callers count rows and columns from 1, and a row of 0 means that no row sets the column.
Cbmp::Cbmp(OutlineMember *dimension, OutlineDocument *doc, uint32_t rows, bool ownsRecord)
    : AttrDocBase(doc), record_(0), name_(0), rows_(rows), columns_(0), inUse_(0),
      dimension_(dimension), ownsRecord_(ownsRecord), wordsPerRow_(0) {
  if (!dimension) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
  record_ = dimension->dimensionType == OUT_DIM_ATTRIBUTE ? (AssociationBitmap *)dimension->attributeLinks : 0;
  inUse_ = dimension->hasAttributeMembers == 1;
  name_ = outStrDup(dimension->name ? dimension->name : "");
  if (!name_) outAttrThrow(OUT_ATTR_ERR_MEMORY);
}

Cbmp::~Cbmp() {
  outFree(name_);
  if (ownsRecord_ && dimension_->dimensionType == OUT_DIM_ATTRIBUTE && record_) {
    // Only the words go; the record stays with the dimension, so its pointer and count are zeroed
    // to make it read as empty.
    outFree(record_->words);
    record_->words = 0;
    record_->wordCount = 0;
  }
}

void Cbmp::SetColumns(uint32_t columns) {
  columns_ = columns;
  // Rounds up to whole words, so 33 columns take (33 + 31) / 32 = 2. The sum is 64-bit because a
  // column count near the 32-bit limit would wrap.
  wordsPerRow_ = (uint32_t)(((uint64_t)columns + 31) / 32);
}

uint32_t Cbmp::RowsHeld() const {
  if (!record_ || !record_->words || !wordsPerRow_) return 0;
  // An incomplete last row is dropped: 7 words at 2 a row hold 3 rows.
  uint32_t held = record_->wordCount / wordsPerRow_;
  return held < rows_ ? held : rows_;
}

uint32_t Cbmp::FindRow(uint32_t column) const {
  if (column == 0 || column > columns_) return 0;
  uint32_t word = (column - 1) / 32, bit = 1u << ((column - 1) % 32), held = RowsHeld();
  for (uint32_t r = 0; r < held; r++)
    if (record_->words[(size_t)r * wordsPerRow_ + word] & bit) return r + 1;
  return 0;
}

void Cbmp::FirstRows(std::vector<uint32_t> &firstRow) const {
  firstRow.assign((size_t)columns_ + 1, 0);
  uint32_t held = RowsHeld();
  if (held < rows_ && record_ && record_->wordCount % (wordsPerRow_ ? wordsPerRow_ : 1)) {
    char line[160];
    snprintf(line, sizeof line, "Association bitmap of %.80s: %u words for %u words a row\n", name_,
             (unsigned)record_->wordCount, (unsigned)wordsPerRow_);
    outAttrTrace(line);
  }
  // Each column keeps the first row that sets it; a word with no unclaimed bit costs nothing.
  std::vector<uint32_t> claimed(wordsPerRow_, 0);
  for (uint32_t r = 0; r < held; r++) {
    const uint32_t *row = record_->words + (size_t)r * wordsPerRow_;
    for (uint32_t w = 0; w < wordsPerRow_; w++) {
      // With 0011 claimed, a row word of 0110 leaves 0100, which in word 0 gives column 3 its
      // first row.
      uint32_t fresh = row[w] & ~claimed[w];
      if (!fresh) continue;
      claimed[w] |= fresh;
      while (fresh) {
        uint32_t b = (uint32_t)__builtin_ctz(fresh);
        fresh &= fresh - 1;
        uint64_t column = (uint64_t)w * 32 + b + 1;
        if (column <= columns_) firstRow[column] = r + 1;
      }
    }
  }
}

CbmpWriter::CbmpWriter(OutlineMember *dimension, OutlineDocument *doc, uint32_t rows)
    : Cbmp(dimension, doc, rows, false), recordField_(&dimension->attributeLinks) {
  if (dimension->dimensionType != OUT_DIM_ATTRIBUTE) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
  AssociationBitmap *fresh = (AssociationBitmap *)outAlloc(sizeof(AssociationBitmap));
  if (!fresh) outAttrThrow(OUT_ATTR_ERR_MEMORY);
  AssociationBitmap *old = (AssociationBitmap *)*recordField_;
  // The old record goes only once its replacement exists, so a failed allocation leaves the
  // dimension's record intact.
  if (old) outFree(old->words);
  if (old) outFree(old->setBits);
  outFree(old);
  *recordField_ = record_ = fresh;
}

void CbmpWriter::SetColumns(uint32_t columns) {
  Cbmp::SetColumns(columns);
  bits_.clear();
  sized_ = false;
  if (!wordsPerRow_ || !rows_) return;
  // Keeps the matrix size in bytes within 32 bits, so the word count stored by Publish cannot
  // wrap.
  if ((uint64_t)rows_ * wordsPerRow_ > 0xFFFFFFFFu / 4) outAttrThrow(OUT_ATTR_ERR_MEMORY);
  sized_ = true;
}

bool CbmpWriter::SetBit(uint32_t row, uint32_t column) {
  if (row == 0) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
  if (row > rows_ || column == 0 || column > columns_ || !sized_) {
    char line[160];
    snprintf(line, sizeof line, "Association bit (%u, %u) outside the matrix of %.80s\n", (unsigned)row,
             (unsigned)column, name_);
    outAttrTrace(line);
    return false;
  }
  try {
    // Packed zero-based, row in the high half: row 3, column 5 is stored as 2 << 32 | 4.
    bits_.push_back((uint64_t)(row - 1) << 32 | (column - 1));
  } catch (const std::bad_alloc &) {
    outAttrThrow(OUT_ATTR_ERR_MEMORY);
  }
  return true;
}

void CbmpWriter::Publish() {
  if (!sized_) return;
  // Rows' offsets by counting, then each bit's column into its row's place.
  const size_t offsets = (size_t)rows_ + 1;
  if (bits_.size() > 0xFFFFFFFFu - offsets) outAttrThrow(OUT_ATTR_ERR_MEMORY);
  uint32_t *block = (uint32_t *)outAlloc(4 * (offsets + bits_.size()));
  if (!block) outAttrThrow(OUT_ATTR_ERR_MEMORY);
  // Counting needs zeroed memory from outAlloc. For 3 rows with bits (1,5), (3,2), (1,7) the
  // offsets become 0, 2, 2, 3 and the columns 4, 6, 1.
  for (uint64_t b : bits_) block[(b >> 32) + 1]++;
  for (size_t r = 1; r < offsets; r++) block[r] += block[r - 1];
  std::vector<uint32_t> next(block, block + rows_);
  uint32_t *columns = block + offsets;
  for (uint64_t b : bits_) columns[next[b >> 32]++] = (uint32_t)b;
  outFree(record_->setBits);
  record_->setBits = block;
  record_->wordsPerRow = wordsPerRow_;
  record_->wordCount = rows_ * wordsPerRow_;
  std::vector<uint64_t>().swap(bits_);
}
