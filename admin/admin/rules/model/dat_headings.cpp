// What the sample grid shows of the model: column headings by view, hidden and grey columns,
// cells through the field rules, the selection, its text and the field commands it allows.
#include <stdio.h>
#include <string.h>

#include <string>

#include "dat_model.h"

namespace {

// Indexed by buildType. Types 0, 15 and 16 have no fixed word; datBuildKeyword answers 16 from the
// field itself.
const char* const kKeywords[] = {
    "", "GEN", "DUPGEN", "ALIAS", "PROPERTY", "FORMULA", "LEVEL", "DUPLEVEL", "PARENT", "CHILD",
    "DUPGENALIAS", "DUPLEVALIAS", "CURNAME", "CURCAT", "UDA", "", "", "ATTRPARENT"};

// Turns a 1-based column into an array slot. The limit is the capacity, not the number of fields
// in use, and the slot itself may hold null.
DatField* slot(DatField** fields, const DatEditorState* s, uint32_t column) {
  return column >= 1 && column <= s->fieldCapacity ? fields[column - 1] : nullptr;
}

}  // namespace

// The result belongs to the table or to the field, so the caller must not free it. A null field or
// a type past the table gives an empty text.
const char* datBuildKeyword(const DatField* f) {
  if (!f || f->buildType >= sizeof kKeywords / sizeof *kKeywords) return "";
  if (f->buildType == 16) return f->attributeText ? f->attributeText : "";
  return kKeywords[f->buildType];
}

char* datFieldHeading(const DatField* f) {
  if (!f) return datStrDup("");
  const char* keyword = datBuildKeyword(f);
  const char* dim = f->buildDimension ? f->buildDimension : "";
  // Without a keyword the dimension name stands alone. With type 8, number 0 and dimension Product
  // the heading becomes "PARENT0,Product".
  if (!keyword[0]) return datStrDup(dim);
  std::string text = keyword + std::to_string(f->buildNumber) + "," + dim;
  return datStrDup(text.c_str());
}

char* datColumnHeading(const DatEditorState* s, uint32_t column, uint32_t* stringId) {
  *stringId = 0;
  DatField* f = slot(s->fields, s, column);
  DatField* h = slot(s->headerFields, s, column);
  if (s->dataLoadView) {
    // The data field mark is read from the field record even when names come from a header record,
    // and it wins over any name.
    if (f && f->dataField) {
      *stringId = 142;
      return nullptr;
    }
    // With a header record number set, only the header field counts: if it is missing or unnamed,
    // the plain column string is used and the field's own name is not tried.
    DatField* named = s->dataLoadHeaderNumber ? h : f;
    if (named && named->dataLoadName) return datStrDup(named->dataLoadName);
  } else {
    DatField* built = s->dimBuildHeaderNumber ? h : f;
    if (built && built->buildDimension) return datFieldHeading(built);
  }
  *stringId = 177;
  return nullptr;
}

int datColumnIgnored(const DatEditorState* s, uint32_t column) {
  DatField* f = slot(s->fields, s, column);
  if (!f) return 0;
  return s->dataLoadView ? f->ignoreDataLoad != 0 : f->ignoreDimBuild != 0;
}

int datColumnHidden(const DatEditorState* s, uint32_t column) {
  return !s->showIgnoredFields && datColumnIgnored(s, column);
}

// The caller owns the result. When the field rules return null, the cell shows a copy of the
// token's own text.
char* datTokenCellText(DatEditorState* s, uint32_t column, const DatTextNode* token) {
  if (!token || column < 1 || column > s->fieldCount) return nullptr;
  const char* own = token->text ? token->text : "";
  char* ruled = datApplyFieldRules(s, own, slot(s->fields, s, column));
  return ruled ? ruled : datStrDup(own);
}

char* datCellText(DatEditorState* s, uint32_t column, uint32_t row) {
  if (row < 1 || row > s->sampleCount || column < 1 || column > s->fieldCount) return nullptr;
  DatTextNode* t = s->samples[row - 1].tokens;
  // Walks from the first token on each call, two steps for column 3. A record with too few tokens
  // ends at null, which makes the cell empty.
  for (uint32_t k = 1; t && k < column; ++k) t = t->next;
  return datTokenCellText(s, column, t);
}

// Uses the number stored with the sample if there is one. Otherwise it counts on from firstRecord:
// with 11 as first record, row 3 is 13.
uint32_t datSampleNumber(const DatEditorState* s, uint32_t row) {
  if (row >= 1 && row <= s->sampleCount && s->samples[row - 1].number) return s->samples[row - 1].number;
  return s->firstRecord + row - 1;
}

// selectionMemory and selectionBlocks point to the same block, so it is freed once and both are
// cleared.
void datFreeSelection(DatEditorState* s) {
  datFree(s->selectionMemory);
  s->selectionMemory = nullptr;
  s->selectionBlocks = nullptr;
  s->selectionCount = 0;
  s->multiColumn = 0;
}

// The old list is freed first, so blocks must not be the list the state already holds. A null list
// counts as no blocks, whatever count says.
void datSetSelection(DatEditorState* s, DatBlock* blocks, uint32_t count) {
  datFreeSelection(s);
  s->selectionMemory = blocks;
  s->selectionBlocks = blocks;
  s->selectionCount = blocks ? count : 0;
  // Two blocks count as several columns even if they cover the same one; a single block does so
  // only when its ends differ.
  if (s->selectionCount >= 2 ||
      (s->selectionCount == 1 && blocks[0].column1 != blocks[0].column2))
    s->multiColumn = 1;
}

int datColumnInSelection(const DatEditorState* s, int32_t column, int32_t activeColumn) {
  // Without a selection, the active column stands in for it.
  if (!s->selectionBlocks || !s->selectionCount) return column == activeColumn;
  for (uint32_t i = 0; i < s->selectionCount; ++i) {
    const DatBlock& b = s->selectionBlocks[i];
    if (b.column1 == -1) return 1;  // whole rows: every column
    // The ends of a block may come in either order: 5 and 2 cover columns 2 to 5.
    int32_t lo = b.column1 < b.column2 ? b.column1 : b.column2;
    int32_t hi = b.column1 < b.column2 ? b.column2 : b.column1;
    if (column >= lo && column <= hi) return 1;
  }
  return 0;
}

char* datSelectionText(const DatEditorState* s, int32_t activeColumn) {
  std::string text;
  if (!s->selectionBlocks || !s->selectionCount) {
    text = std::to_string(activeColumn);
  } else {
    // At most ten blocks are named, and an eleventh adds the dots. Blocks 2 to 4 and 7 give "2 -
    // 4, 7".
    for (uint32_t i = 0; i < s->selectionCount && i < 10; ++i) {
      const DatBlock& b = s->selectionBlocks[i];
      if (i) text += ", ";
      text += std::to_string(b.column1);
      if (b.column2 != b.column1) text += " - " + std::to_string(b.column2);
    }
    if (s->selectionCount > 10) text += "...";
  }
  // Leaves room for the terminator within 256 bytes.
  if (text.size() > 255) text.resize(255);
  return datStrDup(text.c_str());
}

uint32_t datFieldCommandStates(const DatEditorState* s, DatCommandState out[7]) {
  static const uint32_t kCommands[7] = {337, 332, 331, 333, 338, 350, 351};
  bool header = s->dataLoadHeaderNumber || s->dimBuildHeaderNumber;
  for (int i = 0; i < 7; ++i) {
    uint32_t c = kCommands[i];
    // A selection of several columns greys 332, 350 and 351; a header record number of either kind
    // greys 332, 331, 333 and 338. Command 337 is in neither group and stays enabled.
    bool grey = (s->multiColumn && (c == 332 || c == 350 || c == 351)) ||
                (header && (c == 332 || c == 331 || c == 333 || c == 338));
    out[i] = DatCommandState{c, grey ? 0 : 1};
  }
  return 7;
}
