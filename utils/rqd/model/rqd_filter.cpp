/*
 * Turns filter and ranking settings into display text and script text, and decides what the edits
 * accept. Operator codes are brought into 1 to 8 before they index the word tables, and null words
 * print as empty. The value edit tests each key against the text it would produce, and the stored
 * form is normalised separately. The functions keep no state between calls: the count edit's last
 * valid number is passed in and handed back by the caller.
 */
#include "rqd_filter.h"

#include <cstdlib>
#include <utility>

namespace {

const char* orEmpty(const char* text) { return text ? text : ""; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Codes 0 and 9 both give 1, so subtracting 1 from the result is a valid index into the
// eight-entry tables.
uint32_t rqdFilterOperatorRow(uint32_t op) { return op >= 1 && op <= 8 ? op : 1; }

std::string rqdRestrictionDisplayText(const RqdRestriction& r, bool first, const RqdFilterWords& words) {
  std::string text;
  if (!first) {
    text = orEmpty(r.connector == 0 ? words.andWord : words.orWord);
    text += ' ';
  }
  text += r.columnLabel;
  text += ' ';
  text += orEmpty(words.labels[rqdFilterOperatorRow(r.op) - 1]);
  text += ' ';
  // A column comparison also prints the value, which then holds the compared column's label.
  text += r.kind == RQD_FILTER_MISSING ? std::string(orEmpty(words.missing)) : r.value;
  return text;
}

std::string rqdRestrictionFragment(const RqdRestriction& r, const RqdFilterWords& words) {
  std::string text = "@DATACOL(" + std::to_string(r.column) + ") ";
  text += orEmpty(words.symbols[rqdFilterOperatorRow(r.op) - 1]);
  text += ' ';
  switch (r.kind) {
    case RQD_FILTER_VALUE: text += r.value; break;
    case RQD_FILTER_COLUMN: text += "@DATACOL(" + std::to_string(r.comparedColumn) + ")"; break;
    default: text += "#Missing"; break;
  }
  return text;
}

const std::vector<uint32_t>& rqdFilterOperators(uint32_t kind) {
  // Static lists, so the returned reference stays valid after the call.
  static const std::vector<uint32_t> missing = {1, 2};
  static const std::vector<uint32_t> compare = {3, 4, 5, 6, 7, 8};
  return kind == RQD_FILTER_MISSING ? missing : compare;
}

uint32_t rqdFilterOperatorAt(uint32_t kind, int index) {
  const std::vector<uint32_t>& list = rqdFilterOperators(kind);
  // An index of -1, as a list without a selection reports, gives the first code: 1 for #Missing, 3
  // otherwise.
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : list.front();
}

// For a value restriction, code 5 gives 2, while code 1 is not in that list and gives 0.
int rqdFilterOperatorIndex(uint32_t kind, uint32_t op) {
  const std::vector<uint32_t>& list = rqdFilterOperators(kind);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == op) return static_cast<int>(i);
  return 0;
}

std::string rqdRankingDisplayText(const RqdRanking& r, const RqdFilterWords& words) {
  std::string text = orEmpty(words.filtering);
  const std::string top = std::string(orEmpty(words.top)) + " " + std::to_string(r.topCount);
  const std::string bottom = std::string(orEmpty(words.bottom)) + " " + std::to_string(r.bottomCount);
  switch (r.mode) {
    case RQD_RANK_TOP: return text + ", " + top;
    case RQD_RANK_BOTTOM: return text + ", " + bottom;
    case RQD_RANK_BOTH: return text + ", " + top + " " + orEmpty(words.both) + " " + bottom;
    default: return text;
  }
}

std::vector<std::string> rqdRankingTexts(const RqdRanking& r) {
  std::vector<std::string> texts;
  // The first parenthesis closes @DATACOL and the second closes TOP or BOTTOM, as in
  // <TOP("Product", 10, @DATACOL(3)).
  const std::string column = "@DATACOL(" + std::to_string(r.column) + "))\n\n";
  // The two switches decide here, not the mode, so both texts can come out, or none.
  if (r.topOn)
    texts.push_back("// Top Restrictions\n<TOP(\"" + r.dimension + "\", " + std::to_string(r.topCount) + ", " + column);
  if (r.bottomOn)
    texts.push_back("// Bottom Restrictions\n<BOTTOM(\"" + r.dimension + "\", " + std::to_string(r.bottomCount) + ", " +
                    column);
  return texts;
}

uint32_t rqdRankingMode(bool top, bool bottom) {
  return top && bottom ? RQD_RANK_BOTH : top ? RQD_RANK_TOP : bottom ? RQD_RANK_BOTTOM : RQD_RANK_NONE;
}

bool rqdNumericTextIsValid(const std::string& text) {
  int points = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '-' || c == '+') && i == 0) continue;
    // The first point raises the count to 1 and passes. A second one makes it 2 and falls through
    // to the digit test, which rejects "1.2.3".
    if (c == '.' && ++points == 1) continue;
    if (!isDigit(c)) return false;
  }
  return true;
}

bool rqdNumericKeyAllowed(const std::string& text, int start, int end, char key) {
  if (key == '\b') return true;
  if (!isDigit(key) && key != '-' && key != '+' && key != '.') return false;
  const size_t size = text.size();
  size_t from = start < 0 ? 0 : static_cast<size_t>(start);
  size_t to = end < 0 ? 0 : static_cast<size_t>(end);
  // Clamping keeps substr from throwing on a position past the end, and a selection given
  // backwards is swapped.
  if (from > size) from = size;
  if (to > size) to = size;
  if (to < from) std::swap(from, to);
  // With "12", typing '-' over the first character gives "-2" and is allowed; typing it between
  // the digits gives "1-2" and is refused.
  return rqdNumericTextIsValid(text.substr(0, from) + key + text.substr(to));
}

// The number check of the script takes at least one digit, so a sign or point alone is
// stored as the 0 it stands for, as any other text whose number is 0.
std::string rqdRestrictionStoredValue(const std::string& text) {
  // Empty needs its own test because the validity check accepts it.
  if (text.empty() || !rqdNumericTextIsValid(text)) return "0";
  bool digits = false;
  for (char c : text) digits = digits || isDigit(c);
  // "0.00" and "-0" become "0", while "007" is kept as typed.
  if (!digits || std::strtod(text.c_str(), nullptr) == 0.0) return "0";
  return text;
}

RqdCountEdit rqdCountEditChange(const std::string& typed, long lastValid, long low, long high) {
  RqdCountEdit out;
  out.text = typed;
  out.lastValid = lastValid;
  // Drops everything before the first digit from 1 to 9: "007" becomes "7" and "00" becomes "0". A
  // single character is left for the checks below.
  if (typed.size() > 1) {
    const size_t first = typed.find_first_of("123456789");
    out.text = first == std::string::npos ? "0" : typed.substr(first);
    if (out.text != typed) {
      out.changed = true;
      out.caret = 0;
    }
  }
  // An empty edit is allowed so the user can clear it and retype, but it forgets the last valid
  // count.
  if (out.text.empty()) {
    out.lastValid = -1;
    return out;
  }
  // Nine digits at most keep the number within a 32-bit long.
  bool number = out.text.size() <= 9;
  for (char c : out.text) number = number && isDigit(c);
  const long value = number ? std::strtol(out.text.c_str(), nullptr, 10) : -1;
  if (number && value >= low && value <= high) {
    out.lastValid = value;
    return out;
  }
  // Otherwise the last valid count returns with the caret behind it. With limits 1 to 8000 and 800
  // as the last count, typing "8001" puts back "800" with the caret at 3.
  out.text = lastValid < 0 ? std::string() : std::to_string(lastValid);
  out.changed = out.text != typed;
  out.caret = static_cast<int>(out.text.size());
  return out;
}
