// The member-name rule: what a member name, an alias or a currency name may be. Kept apart
// from the duplicate searches so that the embedded server's dimension build links it alone.
#include <string.h>

#include "adm_text.h"
#include "gc_chars.h"
#include "out_verify.h"

namespace {

// Characters a name may not start with.
const char kBadFirst[] = "@=_+-{}()|\\',<.";

}  // namespace

int outIsValidMemberName(const char *name) {
  if (!name || !*name) return 0;
  // Well-formed code page 932 first: no control character, no double-byte character cut.
  if (!admTextIsValid(name, strlen(name))) return 0;
  size_t chars = 0;
  const char *last = name;
  for (const char *p = name; *p; p += gcCharLen(p)) {
    const unsigned char c = (unsigned char)*p;
    if (gcCharLen(p) == 1 && (c == '"' || c < 0x20 || c == 0x7F)) return 0;
    last = p;
    chars++;
  }
  if (chars > OUT_MAX_NAME_CHARS) return 0;
  const unsigned first = gcCharCode(name);
  if (first == ' ' || first == 0x8140 || (first < 0x80 && strchr(kBadFirst, (int)first))) return 0;
  if (*last == ' ') return 0;
  // The reserved names start with characters no case rule changes.
  if ((first == '$' && gcCompareText(name, "$$$UNIVERSE$$$", true) == 0) ||
      (first == '#' && gcCompareText(name, "#Missing", true) == 0))
    return 0;
  return 1;
}

int outIsValidCurrencyName(const char *name) { return outIsValidMemberName(name); }
