// The custom definition managers' and editors' statements and listings (adm_customdef_text.h).
#include "adm_customdef_text.h"

#include "adm_text.h"

#include <unordered_set>

// The katakana are half-width, so each is a single byte in code page 932, and the hex escapes keep
// those bytes independent of the encoding the source is saved in.
const char kAdmGlobalScope[] = "<\xb8\xde\xdb\xb0\xca\xde\xd9>";

namespace {

// "はい": the runtime column's text of a runtime function (the program's string 1113).
const char kYes[] = "\x82\xcd\x82\xa2";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// Letter case is folded for single-byte letters only; a trail byte is never folded.
bool sameIgnoringCase(const std::string &a, const std::string &b) {
  // Folding never changes a length, so texts of different size cannot match; equal sizes also keep
  // the indexing of b within range.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // A trail byte can have the value of a letter, so folding it would make two different
    // characters equal. Testing only a for a lead byte is enough, because b must hold the same
    // byte to pass.
    if (admIsLeadByte((unsigned char)a[i]) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

// Counts a two-byte character once: a lead byte, its trail byte and one ASCII letter are three
// bytes but give 2. A lead byte at the very end counts as one character.
size_t characterCount(const std::string &text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i, ++count) {
    if (admIsLeadByte((unsigned char)text[i]) && i + 1 < text.size()) ++i;
  }
  return count;
}

// The result refers either to the row or to a static empty string, so it stays valid only as long
// as the row is unchanged.
const std::string &column(const std::vector<std::string> &row, size_t index) {
  static const std::string empty;
  return index < row.size() ? row[index] : empty;
}

// An empty scope and the global marker both give no prefix; a scope of APP gives 'APP'. with the
// dot included.
std::string scopePart(const std::string &scope) {
  if (scope.empty() || admCdIsGlobal(scope)) return std::string();
  return admCdQuote(scope) + ".";
}

// The usage clause ("spec") and the comment clause, shared by both statements.
std::string specAndComment(const std::string &spec, const std::string &comment) {
  // spec is expected trimmed, as both builders do beforehand. The comment is trimmed here on a
  // copy, so the record keeps its blanks, and a comment of blanks alone adds no clause.
  std::string out;
  if (!spec.empty()) out += "\r\nspec " + admCdQuote(spec);
  std::string trimmed = admCdTrim(comment);
  if (!trimmed.empty()) out += "\r\ncomment " + admCdQuote(trimmed);
  return out;
}

// Read one listed row into the fields both records share; false for a row the global
// listing skips.
template <class Record>
bool readCommon(const std::vector<std::string> &row, bool global, std::unordered_set<std::string> &taken,
                Record &r) {
  const std::string &scope = column(row, 0);
  // This test comes before the name is recorded, so an application's row cannot use up a name that
  // a later global row needs.
  if (global && !scope.empty()) return false;
  r.name = admCdTrim(column(row, 1));
  // Names are compared exactly after trimming, so two that differ in letter case are both kept.
  if (global && !taken.insert(r.name).second) return false;
  // An empty listed scope becomes the marker, which scopePart later leaves out of statements.
  r.scope = scope.empty() ? std::string(kAdmGlobalScope) : scope;
  r.spec = column(row, 4);
  r.comment = column(row, 5);
  return true;
}

}  // namespace

bool admCdIsGlobal(const std::string &scope) { return sameIgnoringCase(scope, kAdmGlobalScope); }

// An empty scope does not match the global marker here; records from the listings already carry
// the marker.
bool admCdSameDefinition(const std::string &scopeA, const std::string &nameA,
                         const std::string &scopeB, const std::string &nameB) {
  return sameIgnoringCase(scopeA, scopeB) && sameIgnoringCase(nameA, nameB);
}

std::string admCdTrim(const std::string &text) {
  size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Scanning byte by byte is sound because a quote's value is below the range of code page 932 trail
// bytes. An empty value gives ''.
std::string admCdQuote(const std::string &value) {
  std::string out = "'";
  for (char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

std::string admNormalizeLineEnds(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      // The line feed of a pair is consumed with its carriage return, so CR LF stays one line end,
      // while LF CR becomes two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Replacement is one for one, so the length is kept and a CR LF shows as two blanks.
std::string admCdDisplayText(const std::string &text) {
  std::string out = text;
  for (char &c : out) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  return out;
}

unsigned admCdStatusStringId(const std::string &status) {
  if (!status.empty() && !(status[0] >= '0' && status[0] <= '9')) return 0;
  unsigned long value = 0;
  // Only the leading digits count: "2 x" gives 2 and so 2117. An empty text leaves 0 and ends at
  // 1020.
  for (size_t i = 0; i < status.size() && status[i] >= '0' && status[i] <= '9'; ++i) {
    value = value * 10 + (unsigned long)(status[i] - '0');
    // Stopping here also keeps a long run of digits from overflowing.
    if (value > 1000) break;  // far beyond every known status: unknown
  }
  switch (value) {
    case 1: return 2116;
    case 2: return 2117;
    case 3: return 2118;
    default: return 1020;
  }
}

AdmCdBuildResult admCdFunctionStatement(AdmCustomFunction &f, bool checks, std::string &statement) {
  f.name = admCdTrim(f.name);
  // Returning here leaves the other fields untrimmed. The order of the checks decides which error
  // is reported when several fields are wrong.
  if (checks && characterCount(f.name) < 2) return ADM_CD_NAME_SHORT;
  f.className = admCdTrim(f.className);
  f.method = admCdTrim(f.method);
  f.scope = admCdTrim(f.scope);
  f.spec = admCdTrim(f.spec);
  if (checks && f.className.empty()) return ADM_CD_CLASS_EMPTY;
  if (checks && f.method.empty()) return ADM_CD_METHOD_EMPTY;
  // Class and method are joined before quoting, so class C and method M become the single value
  // 'C.M'.
  std::string s = "create or replace function " + scopePart(f.scope) + admCdQuote(f.name) + " as \r\n" +
                  admCdQuote(f.className + "." + f.method) + specAndComment(f.spec, f.comment);
  if (f.runtime) s += "\r\nwith property runtime";
  statement = s;
  return ADM_CD_BUILT;
}

AdmCdBuildResult admCdMacroStatement(AdmCustomMacro &m, bool checks, std::string &statement) {
  m.name = admCdTrim(m.name);
  m.expansion = admCdTrim(m.expansion);
  m.signature = admCdTrim(m.signature);
  if (checks && characterCount(m.name) < 2) return ADM_CD_NAME_SHORT;
  if (checks && m.expansion.empty()) return ADM_CD_EXPANSION_EMPTY;
  // The signature goes into the statement as written (it is the macro's parameter list, not a
  // value), so a quote or a line end in it would change the statement itself.
  if (m.signature.find_first_of("'\r\n") != std::string::npos) return ADM_CD_SIGNATURE_BAD;
  // The scope must be trimmed before scopePart, since a marker followed by a blank would not be
  // recognised as global and would be quoted as an application.
  m.scope = admCdTrim(m.scope);
  m.spec = admCdTrim(m.spec);
  std::string s = "create or replace macro " + scopePart(m.scope) + admCdQuote(m.name);
  // The field holds the parameter list without its outer parentheses, which are added here.
  if (!m.signature.empty()) s += "(" + m.signature + ")";
  s += " as \r\n" + admCdQuote(m.expansion) + specAndComment(m.spec, m.comment);
  statement = s;
  return ADM_CD_BUILT;
}

// Unlike scopePart, this does not take an empty application as global; the marker must be passed
// to list without the application clause.
std::string admCdListStatement(bool macro, const std::string &application) {
  std::string s = macro ? "display macro" : "display function";
  if (!admCdIsGlobal(application)) s += " on application " + admCdQuote(application);
  return s;
}

std::string admCdDropStatement(bool macro, const std::string &scope, const std::string &name) {
  return std::string(macro ? "drop macro " : "drop function ") + scopePart(scope) + admCdQuote(name);
}

// There is no test for the global marker, which would be quoted like an application name.
std::string admCdRefreshStatement(const std::string &application) {
  return "refresh custom definitions on application " + admCdQuote(application);
}

std::vector<AdmCustomFunction> admCdReadFunctions(const std::vector<std::vector<std::string>> &rows,
                                                  bool global) {
  std::vector<AdmCustomFunction> out;
  std::unordered_set<std::string> taken;
  for (const std::vector<std::string> &row : rows) {
    AdmCustomFunction f;
    if (!readCommon(row, global, taken, f)) continue;
    f.className = column(row, 2);
    f.method = column(row, 3);
    // Any text other than the yes text, including a missing column, reads as false.
    f.runtime = sameIgnoringCase(column(row, 6), kYes);
    f.status = column(row, 7);
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<AdmCustomMacro> admCdReadMacros(const std::vector<std::vector<std::string>> &rows, bool global) {
  std::vector<AdmCustomMacro> out;
  std::unordered_set<std::string> taken;
  for (const std::vector<std::string> &row : rows) {
    AdmCustomMacro m;
    if (!readCommon(row, global, taken, m)) continue;
    std::string signature = column(row, 2);
    // Removes one outer pair, so "(a,b)" is stored as a,b and admCdMacroStatement can put the pair
    // back. Text not starting with a parenthesis is kept whole.
    if (!signature.empty() && signature[0] == '(') {
      signature.erase(0, 1);
      if (!signature.empty() && signature.back() == ')') signature.pop_back();
    }
    m.signature = signature;
    m.expansion = column(row, 3);
    // Macro rows have no runtime column, so the status is one column earlier than in function
    // rows.
    m.status = column(row, 6);
    out.push_back(std::move(m));
  }
  return out;
}
