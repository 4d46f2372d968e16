// Substitution-variable expansion of calc texts (see clb_substvars.h).
#include "clb_substvars.h"

#include <cstring>
#include <unordered_map>

#include "gc_chars.h"

namespace {

bool isDelimiter(char c) { return c == '\0' || strchr(")(,;=+-*/%:{}[]\"\r\n ", c) != nullptr; }

// Length of the reference to name at text (after its ampersand), 0 when it is none.
size_t matchName(const char* text, const std::string& name) {
  const char* a = text;
  const char* b = name.c_str();
  while (*b) {
    // Comparing lengths first keeps a double-byte character from matching a single-byte one, and
    // lets both pointers advance in step.
    if (!*a || gcCharLen(a) != gcCharLen(b) || gcCompareChar(a, b, true) != 0) return 0;
    a += gcCharLen(a);
    b += gcCharLen(b);
  }
  // The name must end where the reference ends: for the name "Cur", "Cur+1" gives 3 and "CurMonth"
  // gives 0.
  return isDelimiter(*a) ? static_cast<size_t>(a - text) : 0;
}

// The name folded by the product's case rule, character by character.
std::string folded(const char* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t at = 0; at < length && text[at];) {
    int n = gcCharLen(text + at);
    unsigned code = gcFoldLower(gcCharCode(text + at));
    // A double-byte code goes back as two bytes, high byte first, so a listed name and a reference
    // fold to the same key.
    if (n == 2) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
    at += static_cast<size_t>(n);
  }
  return out;
}

// A NUL byte inside the name counts as a delimiter, so the walk always moves on.
bool holdsDelimiter(const std::string& name) {
  for (size_t at = 0; at < name.size();) {
    const int n = gcCharLen(name.c_str() + at);
    // Only single-byte characters are tested, because a trail byte may have the value of a
    // delimiter such as "[".
    if (n <= 1 && isDelimiter(name[at])) return true;
    at += static_cast<size_t>(n);
  }
  return false;
}

// The first variable of the list a reference names: names without delimiters through a table
// of folded names, the rest one by one.
struct VariableFinder {
  // Held by reference: the caller's list must outlive the finder, and the stored indexes are
  // positions in it.
  const std::vector<ClbSubstRecord>& list;
  std::unordered_map<std::string, size_t> plain;
  std::vector<size_t> others;

  explicit VariableFinder(const std::vector<ClbSubstRecord>& variables) : list(variables) {
    for (size_t i = 0; i < list.size(); ++i) {
      // An empty name would otherwise match an ampersand directly followed by a delimiter, with
      // length 0.
      if (list[i].name.empty()) continue;
      if (holdsDelimiter(list[i].name))
        others.push_back(i);
      else
        plain.emplace(folded(list[i].name.c_str(), list[i].name.size()), i);
    }
  }
  // The variable's index and the reference's length after the ampersand; npos when none.
  size_t find(const char* after, size_t* length) const {
    // npos is the largest size_t, so without a table hit the loop below tries all of the other
    // names.
    size_t best = std::string::npos;
    const char* end = after;
    while (*end && !(gcCharLen(end) == 1 && isDelimiter(*end))) end += gcCharLen(end);
    auto hit = plain.find(folded(after, static_cast<size_t>(end - after)));
    if (hit != plain.end()) {
      best = hit->second;
      *length = static_cast<size_t>(end - after);
    }
    for (size_t i : others) {
      // The indexes in others ascend, so the search can stop at the first one not before the best
      // hit. With a table hit at 4 and others 2 and 6, 2 is tried and 6 ends the loop.
      if (i >= best) break;
      if (size_t n = matchName(after, list[i].name)) {
        best = i;
        *length = n;
      }
    }
    return best;
  }
};

bool exactScope(const ClbSubstRecord& r, const ClbSubstScope& s) {
  // All three fields must agree, empty ones included, so a pass for an application does not take
  // variables that belong to one of its databases.
  return gcCompareText(r.server.c_str(), s.server.c_str(), true) == 0 &&
         gcCompareText(r.application.c_str(), s.application.c_str(), true) == 0 &&
         gcCompareText(r.database.c_str(), s.database.c_str(), true) == 0;
}

void pass(std::string& text, const ClbSubstScope& scope, const ClbSubstServices& services, ClbExpansionMap* map,
          size_t* budget) {
  if (text.find('&') == std::string::npos || !services.list) return;
  std::vector<ClbSubstRecord> listed, own;
  // When the variables cannot be listed, the text stays as it is and the later passes still run.
  if (!services.list(services.user, scope, &listed)) return;
  for (ClbSubstRecord& r : listed)
    if (exactScope(r, scope)) own.push_back(std::move(r));
  if (!own.empty()) clbExpandPass(text, own, map, budget);
}

}  // namespace

size_t clbExpandPass(std::string& text, const std::vector<ClbSubstRecord>& variables, ClbExpansionMap* map,
                     size_t* budget) {
  if (text.find('&') == std::string::npos) return 0;
  VariableFinder finder(variables);
  std::vector<ClbExpandEdit> edits;
  std::string out;
  size_t copied = 0, quotes = 0;
  const char* s = text.c_str();
  for (size_t at = 0; at < text.size(); ++at) {
    // Quotes are counted in the input text, so a quote inside an inserted value does not change
    // what counts as quoted in this pass.
    if (s[at] == '"') ++quotes;
    if (s[at] != '&' || (quotes & 1) || (budget && *budget == 0)) continue;
    size_t length = 0;
    size_t found = finder.find(s + at + 1, &length);
    if (found == std::string::npos) continue;
    const ClbSubstRecord& v = variables[found];
    if (out.empty()) out.reserve(text.size() + text.size() / 4);
    out.append(s + copied, at - copied);
    out.append(v.value);
    // Offsets refer to the input, and the old length includes the ampersand. With Cur = "Jan",
    // "A=&Cur+1" becomes "A=Jan+1" and records {2, 4, 3}.
    edits.push_back({at, length + 1, v.value.size()});
    copied = at + 1 + length;
    // The loop's increment then lands on the character after the name, which must still be looked
    // at because it may be a quote.
    at = copied - 1;
    if (budget) --*budget;
  }
  if (edits.empty()) return 0;
  out.append(s + copied, text.size() - copied);
  text.swap(out);
  size_t made = edits.size();
  if (map) map->passes.push_back(std::move(edits));
  return made;
}

size_t clbMapPosition(const ClbExpansionMap& map, size_t position) {
  // Each pass worked on the output of the one before, so they are undone from last to first.
  for (auto p = map.passes.rbegin(); p != map.passes.rend(); ++p) {
    // Sum of the length changes of the edits already passed, signed because a value may be shorter
    // than its reference. With the edit {2, 4, 3}, delta becomes -1 and position 5, the "+" of
    // "A=Jan+1", maps to 6 in "A=&Cur+1".
    long long delta = 0;
    bool inside = false;
    for (const ClbExpandEdit& e : *p) {
      long long start = static_cast<long long>(e.from) + delta;
      // Edits are stored in ascending order, so the remaining ones lie to the right and cannot
      // shift this position.
      if (static_cast<long long>(position) < start) break;
      if (static_cast<long long>(position) < start + static_cast<long long>(e.newLength)) {
        // A position anywhere inside an inserted value maps to the ampersand of its reference, as
        // a value has no finer counterpart in the input.
        position = e.from;
        inside = true;
        break;
      }
      delta += static_cast<long long>(e.newLength) - static_cast<long long>(e.oldLength);
    }
    if (!inside) position = static_cast<size_t>(static_cast<long long>(position) - delta);
  }
  return position;
}

bool clbInsideQuotes(const char* text, size_t position) {
  size_t quotes = 0;
  // A quote at position itself is not counted, so an opening quote is outside and its closing
  // quote inside.
  for (size_t i = 0; i < position && text[i]; ++i)
    if (text[i] == '"') ++quotes;
  return (quotes & 1) != 0;
}

bool clbInsideComment(const char* text, size_t position) {
  size_t at = 0;
  for (;;) {
    const char* open = strstr(text + at, "/*");
    if (!open || static_cast<size_t>(open - text) >= position) return false;
    const char* close = strstr(open + 1, "*/");
    if (!close || static_cast<size_t>(close - text) + 2 > position) return true;
    at = static_cast<size_t>(close - text) + 2;
  }
}

// An unresolved reference in a comment is passed over here and so asks for no scope, although
// clbExpandPass does replace references in comments.
size_t clbFindLeftover(const std::string& text, size_t from) {
  for (size_t at = text.find('&', from); at != std::string::npos; at = text.find('&', at + 1))
    if (!clbInsideQuotes(text.c_str(), at) && !clbInsideComment(text.c_str(), at)) return at;
  return std::string::npos;
}

void clbExpandText(std::string& text, const std::string& objectApplication, const std::string& objectDatabase,
                   const std::string& currentServer, ClbSubstScope* scope, const ClbSubstServices& services,
                   ClbExpansionMap* map) {
  // One budget covers all the passes together, including those after a chosen scope.
  size_t budget = CLB_MAX_REPLACEMENTS;
  auto fill = [&](bool database, bool application) {
    // Only empty fields are filled, so a scope already set in the editor takes precedence over the
    // object's own names.
    if (database && scope->database.empty()) scope->database = objectDatabase;
    if (application && scope->application.empty()) scope->application = objectApplication;
    if (scope->server.empty()) scope->server = currentServer;
  };
  fill(true, true);
  if (!scope->database.empty()) pass(text, *scope, services, map, &budget);
  // Clearing the field widens the scope for the next pass, which also resolves references that
  // came in with database values.
  scope->database.clear();
  fill(false, true);
  if (!scope->application.empty()) pass(text, *scope, services, map, &budget);
  scope->application.clear();
  fill(false, false);
  pass(text, *scope, services, map, &budget);
  // A leftover reference asks for a scope until the user stops choosing one.
  while (budget && clbFindLeftover(text, 0) != std::string::npos) {
    // The question is repeated as long as a reference remains, even if the chosen scope replaced
    // nothing, so a false return is the user's way out.
    if (!services.chooseScope || !services.chooseScope(services.user, scope)) return;
    pass(text, *scope, services, map, &budget);
  }
}
