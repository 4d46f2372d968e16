// Data-file attributes and the record view count as their dialogs edit them: the checks of
// the typed values, the lines of the field-operation list and the storing of the result.
#ifndef DAT_DATAFILE_H
#define DAT_DATAFILE_H

#include <stddef.h>
#include <stdint.h>

#include "dat_model.h"

// Controls of "DAT_FILEATTR_DLG" that the checks name.
enum : int {
  DAT_FA_COMMA = 101, DAT_FA_TAB = 102, DAT_FA_OTHER = 103, DAT_FA_CHAR = 104, DAT_FA_WIDTH = 105,
  DAT_FA_CHAR_EDIT = 106, DAT_FA_WIDTH_EDIT = 107,
  DAT_FA_SKIP = 303, DAT_FA_HEADER = 306, DAT_FA_DATALOAD = 308, DAT_FA_DIMBUILD = 310,
};

// The texts and choices of the dialog as typed.
struct DatFileAttrForm {
  const char* skip;
  const char* header;
  const char* dataLoadHeader;
  const char* dimBuildHeader;
  int delimiterChoice;  // DAT_FA_COMMA .. DAT_FA_WIDTH
  const char* delimiterChar;
  const char* width;
};

struct DatFileAttrValues {
  uint32_t skip, header, dataLoadHeader, dimBuildHeader;
  uint8_t delimiter;
  uint32_t columnWidth;
};

// Why a dialog refuses OK: the message of the rules library, the page and the control.
struct DatFormError {
  uint32_t message;
  uint32_t page;
  int control;
};

constexpr uint32_t kDatMaxHeaderNumber = 4000;
constexpr uint32_t kDatMaxColumnWidth = 32767;

// An unsigned decimal number, blanks around it allowed; false for anything else or above max.
bool datParseUnsigned(const char* text, uint32_t max, uint32_t* value);

// Checks every page in the dialog's order; false with the first failure. Nothing is stored.
bool datCheckFileAttributes(const DatFileAttrForm& form, DatFileAttrValues* values, DatFormError* error);

// What the view needs after the attributes were stored.
enum DatAttrEffect : int { DAT_ATTR_UNCHANGED = 0, DAT_ATTR_RETOKENIZE = 1, DAT_ATTR_REREAD = 2 };

// Stores checked values and takes the given operations back (in that order: each reverses its
// field change and leaves the global rule list). A header number that enters or leaves the
// records shown asks for a new read.
DatAttrEffect datStoreFileAttributes(DatEditorState* state, const DatFileAttrValues& values,
                                     DatRuleNode* const* takenBack, uint32_t takenBackCount);

// Replaces fileTexts with copies of the given texts; false (the old list kept) without memory.
bool datReplaceFileTexts(DatEditorState* state, const char* const* texts, uint32_t count);

// Field operations of the list: the label string of the rules library (0: not listed) and
// the line after the label, cut to size.
uint32_t datOperationLabel(const DatRule* rule);
void datFormatOperationLine(const DatRule* rule, const char* label, char* out, size_t size);
// Whether taking the operation back lowers the operation count (moves are not counted).
bool datOperationCounted(const DatRule* rule);

// Record view count: 1 to 200 records from record 1 to 99999 on. 0 or the message (5, 6).
constexpr uint32_t kDatMaxViewCount = 200;
constexpr uint32_t kDatMaxFirstRecord = 99999;
uint32_t datCheckViewCount(const char* count, const char* first, uint32_t* viewCount, uint32_t* firstRecord);
// Stores both; a change asks the view command to read again (viewChanged).
void datStoreViewCount(DatEditorState* state, uint32_t viewCount, uint32_t firstRecord);

#endif
