// Separator runs of a formula text. A double-byte character is one character that is no
// separator, even when its trail byte is "@", "[" or "~".
#include "clb_separators.h"

#include <string.h>

#include "gc_chars.h"

namespace {

bool isSeparator(unsigned char c) {
  return c == '\t' || c == '\n' || c == '\r' || (c != 0 && strchr(" !#%*+,-/:;<=>@[]{}~", c) != nullptr);
}

}  // namespace

uint32_t clbCountFormulaSeparators(const char *formula) {
  if (!formula) return 0;
  uint32_t count = 0;
  bool inRun = false, quoted = false;
  for (const char *p = formula; *p; p += gcCharLen(p)) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (gcCharLen(p) == 1 && c == '"') {
      quoted = !quoted;
      inRun = false;
    } else if (!quoted && gcCharLen(p) == 1 && isSeparator(c)) {
      if (!inRun) ++count;
      inRun = true;
    } else {
      inRun = false;
    }
  }
  return count;
}
