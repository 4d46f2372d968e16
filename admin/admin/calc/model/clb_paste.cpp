/*
 * Wraps a pasted name in double quotes when its first character, a special character, a non-ASCII
 * byte or the word Default calls for them.
 */
#include "clb_paste.h"

#include <cstring>

#include "gc_chars.h"

bool clbPasteNeedsQuotes(const char* text) {
  if (!text || !text[0]) return false;
  static const char kSpecial[] = "&{}()[]><!~#=%+-*/:;@, \t\r\n";
  if (text[0] >= '0' && text[0] <= '9') return true;
  if (gcCompareText(text, "Default", true) == 0) return true;
  // The loop stops before NUL, which strchr would otherwise find as the terminator of kSpecial.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p >= 128 || strchr(kSpecial, *p)) return true;
  return false;
}

std::string clbPasteMemberText(const char* text) {
  if (!text) return std::string();
  return clbPasteNeedsQuotes(text) ? "\"" + std::string(text) + "\"" : std::string(text);
}
