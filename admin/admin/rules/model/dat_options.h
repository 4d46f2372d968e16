// The rules' global data-load options as their dialog stores them, and the text a member name
// becomes when it is pasted into the option texts or a build method's text.
#ifndef DAT_OPTIONS_H
#define DAT_OPTIONS_H

#include "dat_model.h"

// 1 when a pasted name needs double quotes: it holds ":", "@", ",", a blank, tab, CR or LF,
// or it is made of ASCII digits only.
int datMemberNeedsQuotes(const char* name);
// The text pasted for a member name, quoted always or by datMemberNeedsQuotes; datFree it.
char* datPastedMemberText(const char* name, int alwaysQuote);

// What the global options dialog holds when OK is pressed.
struct DatGlobalOptionsInput {
  uint32_t choice2;      // 1..3
  uint32_t choice1;      // 0, 1
  uint32_t flag;         // check box 109
  const char* text2;     // edit 110
  const char* dimension; // combo 112
  const char* text3;     // edit 302
  const char* const* texts;
  uint32_t textCount;
};
// What refuses OK: the message to show and the control to focus on page 0.
enum DatGlobalOptionsCheck : int {
  DAT_OPTIONS_OK = 0,
  DAT_OPTIONS_NO_TEXT = 119,       // edit 110
  DAT_OPTIONS_NO_DIMENSION = 120   // combo 112
};
// Checks every field first, so a refusal stores nothing; then stores them all.
DatGlobalOptionsCheck datStoreGlobalOptions(DatEditorState* state, const DatGlobalOptionsInput& in);

#endif
