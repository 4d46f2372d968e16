// The global data-load options stored from their dialog, and pasted member names.
#include "dat_options.h"

#include <string.h>

#include "dat_dimlist.h"
#include "gc_chars.h"

// Walks by whole characters, so the second byte of a multibyte character is never taken for a
// separator. The first separator decides at once; otherwise a single character that is not a digit
// is enough for 0. "2024" and "New York" give 1, "Q1" gives 0, and so does a null or empty name.
int datMemberNeedsQuotes(const char* name) {
  if (!name || !*name) return 0;
  bool digitsOnly = true;
  for (const char* p = name; *p; p += gcCharLen(p)) {
    if (gcCharLen(p) == 1 && strchr(":@, \t\r\n", *p)) return 1;
    if (!(gcCharType(p) & 0x8)) digitsOnly = false;
  }
  return digitsOnly ? 1 : 0;
}

char* datPastedMemberText(const char* name, int alwaysQuote) {
  if (!name) return nullptr;
  bool quote = alwaysQuote || datMemberNeedsQuotes(name);
  size_t n = strlen(name);
  // Room for two quotes and the terminator: "100" has n = 3 and needs 6 bytes when quoted.
  char* text = static_cast<char*>(datAlloc(n + 3));
  if (!text) return nullptr;
  char* p = text;
  if (quote) *p++ = '"';
  memcpy(p, name, n);
  p += n;
  if (quote) *p++ = '"';
  *p = 0;
  return text;
}

static void replaceText(char** slot, const char* text) {
  // The copy is made before the old text is freed, so text may point into the slot itself. An
  // empty text clears the slot to null.
  char* copy = text && *text ? datCopyText(text, nullptr) : nullptr;
  datFree(*slot);
  *slot = copy;
}

DatGlobalOptionsCheck datStoreGlobalOptions(DatEditorState* s, const DatGlobalOptionsInput& in) {
  if (in.flag) {
    if (!in.text2 || !*in.text2) return DAT_OPTIONS_NO_TEXT;
    if (!in.dimension || !*in.dimension) return DAT_OPTIONS_NO_DIMENSION;
  }
  // While a header record number is set, text3 from the dialog is ignored and the stored one
  // stays.
  if (s->headerRecordNumber == 0) replaceText(&s->optionText3, in.text3);
  s->optionChoice2 = in.choice2 >= 1 && in.choice2 <= 3 ? in.choice2 : 1;
  s->optionChoice1 = in.choice1 ? 1 : 0;
  s->optionFlag = in.flag ? 1 : 0;
  // With the flag off, the stored text2 and dimension are left as they were.
  if (in.flag) {
    replaceText(&s->optionText2, in.text2);
    replaceText(&s->optionDimension, in.dimension);
  }
  datFreeOptionTextList(s);
  if (in.textCount == 0) return DAT_OPTIONS_OK;
  auto** texts = static_cast<char**>(datAlloc(sizeof(char*) * in.textCount));
  if (!texts) return DAT_OPTIONS_OK;
  // A text that cannot be copied is left out rather than stored as none.
  uint32_t n = 0;
  for (uint32_t i = 0; i < in.textCount; ++i)
    if (char* copy = datCopyText(in.texts[i] ? in.texts[i] : "", nullptr)) texts[n++] = copy;
  s->optionTexts = texts;
  s->optionTextCount = n;
  return DAT_OPTIONS_OK;
}
