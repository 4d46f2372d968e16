// The validate page's texts, message wrapping and the pages its messages open.
#include "tqor_validate.h"

#include "gc_chars.h"

namespace {

const int kMessageCellPixels = 365;

}  // namespace

TQorValidateStatus tqorValidateStatus(const TQorValidateFacts& facts, std::string (*text)(unsigned id)) {
  TQorValidateStatus status;
  if (facts.validationState == 1) {
    status.text = text(1096);
    return status;
  }
  status.text = text(facts.validationState == 0 ? 1097 : 1167);
  const bool connected = facts.validSides && facts.completeLogins;
  if (!connected) status.text += " ... " + text(1098);
  if (!facts.areasComplete) status.text += " ... " + text(1105);
  status.canValidate = connected && facts.areasComplete;
  return status;
}

int tqorWrapWidth(int averageCharWidth) {
  const int width = kMessageCellPixels / (averageCharWidth > 0 ? averageCharWidth : 1) - 2;
  return width > 0 ? width : 1;
}

std::string tqorWrapMessage(const std::string& text, int width) {
  if (width < 1) width = 1;
  const size_t limit = static_cast<size_t>(width);
  if (text.size() <= limit) return text;
  std::string out;
  const char* const all = text.c_str();
  size_t start = 0;
  while (text.size() - start > limit) {
    // The characters that fit, and the last blank among them after the line's start.
    size_t end = start, blank = 0;
    bool hasBlank = false;
    while (end < text.size()) {
      const int step = all[end] ? gcCharLen(all + end) : 1;
      if (end + step - start > limit) break;
      if (all[end] == ' ' && end > start) {
        blank = end;
        hasBlank = true;
      }
      end += step;
    }
    size_t lineEnd = end, next = end;
    if (end == start) {
      // A double-byte character wider than a one-column line still makes a line.
      next = lineEnd = start + gcCharLen(all + start);
    } else if (all[end] == ' ') {
      next = end + 1;
    } else if (hasBlank) {
      lineEnd = blank;
      next = blank + 1;
    }
    out.append(text, start, lineEnd - start);
    start = next;
    // A blank the text ends with makes no empty last line.
    if (start < text.size()) out += "\n\r";
  }
  out.append(text, start, std::string::npos);
  return out;
}

int tqorMessagePageCode(uint32_t category) {
  switch (category) {
    case 1:
    case 5: return 0;
    case 2: return 2;
    case 3:
    case 4:
    case 6: return 1;
  }
  return -1;
}
