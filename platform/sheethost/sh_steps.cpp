// Step-file parsing for the spreadsheet host: the words of each line and the check of each
// verb's arguments against one table.
#include "sh_steps.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Kind of word a verb's argument must be. kText has to stay first: kinds left out of a table row
// are zero-filled and so read as kText, and CheckKind lets that pass with any word, even an empty
// quoted one.
enum ArgKind { kText, kNumber, kOnOff, kMode, kAny };

// Each verb: its least and most argument counts and what its leading arguments must be.
struct VerbRule {
  const char* verb;
  int minArgs;
  int maxArgs;  // -1: no limit
  // Room for eight kinds, the same bound as the check loop in shParseSteps; the longest fixed
  // argument list, query-open's, needs seven.
  ArgKind kinds[8];
};

const VerbRule kVerbs[] = {
    {"create", 1, 1, {kMode}},
    {"register", 0, 0, {}},
    {"unregister", 0, 0, {}},
    {"init", 0, 0, {}},
    {"instance", 0, 0, {}},
    {"source", 1, 1, {kText}},
    {"book", 1, 1, {kText}},
    {"sheet", 2, 4, {kText, kText, kText, kText}},
    {"insert-sheet", 3, 5, {kText, kText, kText, kText, kText}},
    {"insert-sheet2", 3, 3, {kText, kText, kNumber}},
    {"move-sheet", 6, 6, {kText, kText, kText, kText, kText, kOnOff}},
    {"move-sheet2", 6, 6, {kText, kText, kText, kText, kNumber, kOnOff}},
    {"rename-book", 2, 2, {kText, kText}},
    {"rename-sheet", 3, 3, {kText, kText, kText}},
    {"rename-sheet2", 3, 3, {kText, kText, kNumber}},
    {"close-book", 1, 1, {kText}},
    {"close-sheet", 2, 2, {kText, kText}},
    {"logout-sheet", 2, 2, {kText, kText}},
    {"activate", 1, 1, {kText}},
    {"display", 0, 0, {}},
    {"hide", 0, 0, {}},
    {"design-mode", 1, 1, {kNumber}},
    {"gray-menu-mode", 1, 1, {kNumber}},
    {"api-status", 1, 1, {kNumber}},
    {"query-open", 7, 7, {kText, kOnOff, kNumber, kText, kText, kText, kText}},
    {"release", 0, 0, {}},
    {"source2", 1, 1, {kOnOff}},
    {"refuse-context", 1, 1, {kOnOff}},
    {"login", 2, 3, {kText, kText, kText}},
    {"tutorial", 1, 1, {kText}},
    {"select", 1, -1, {kText}},
    {"command", 1, 1, {kNumber}},
    {"context-menu", 0, 0, {}},
    {"frame-size", 2, 2, {kNumber, kNumber}},
    {"drag-bar", 2, 2, {kText, kNumber}},
    {"drag", 5, -1, {kText}},
    {"click", 3, 3, {kNumber, kNumber, kNumber}},
    {"choose", 2, 2, {kNumber, kText}},
    {"close-frame", 0, 0, {}},
    {"host-menu", 1, 1, {kNumber}},
    {"box", 3, -1, {kText}},
    {"dialog", 3, -1, {kText}},
    {"shot", 1, 1, {kText}},
    {"wait", 1, 1, {kNumber}},
};

// Exact, case-sensitive match. The pointer leads into the constant table, so it stays valid and
// must not be freed.
const VerbRule* FindVerb(const std::string& verb) {
  for (const VerbRule& rule : kVerbs)
    if (verb == rule.verb) return &rule;
  return nullptr;
}

std::string LineError(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// Splits one line into words; false on an unterminated quoted text.
bool SplitWords(const std::string& line, std::vector<std::string>* words) {
  // A quote opens a quoted text only at the start of a word; inside a bare word it is an ordinary
  // character. The line: box "a ""b"" c" press 1 gives four words, the second being a "b" c. A
  // lone "" gives an empty word, which still counts as an argument.
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          // The doubled quote has to be tested before the closing one, or the first quote of a
          // pair would end the text.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            word += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        word += line[i++];
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words->push_back(word);
  }
  return true;
}

// Only tests the word: the parsed value is dropped and the step keeps its arguments as text.
bool CheckKind(ArgKind kind, const std::string& word) {
  long value;
  switch (kind) {
    case kNumber: return shParseNumber(word, &value);
    case kOnOff: return word == "on" || word == "off";
    case kMode: return word == "regfree" || word == "registered";
    default: return true;
  }
}

const char* KindName(ArgKind kind) {
  switch (kind) {
    case kNumber: return "a number";
    case kOnOff: return "on or off";
    case kMode: return "regfree or registered";
    default: return "a text";
  }
}

}  // namespace

bool shParseNumber(const std::string& word, long* value) {
  if (word.empty()) return false;
  const char* text = word.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would
  // otherwise refuse a good number.
  errno = 0;
  long long v = std::strtoll(text, &end, 0);
  // A non-zero *end means characters were left over, as in 12x. The range test matters where long
  // has 32 bits, as on Windows: 3000000000 fits a long long but is refused.
  if (errno || *end || v < LONG_MIN || v > LONG_MAX) return false;
  // strtoll skips leading blanks and takes a lone sign; neither is a number here.
  if (!(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return false;
  *value = static_cast<long>(v);
  return true;
}

// Takes the words from index first on, each action using up one to three of them. From Save click
// 5 press 1 with first = 1 come two actions, click 5 and press 1. On failure actions may hold
// those read so far, so go by the return value.
bool shParseDialogActions(const std::vector<std::string>& args, size_t first,
                          std::vector<ShDialogAction>* actions, std::string* error) {
  actions->clear();
  size_t i = first;
  while (i < args.size()) {
    ShDialogAction action;
    action.verb = args[i++];
    const bool withId = action.verb == "set" || action.verb == "click" ||
                        action.verb == "check" || action.verb == "press";
    if (!withId && action.verb != "shot") {
      *error = "unknown dialog action \"" + action.verb + "\"";
      return false;
    }
    if (withId) {
      long id;
      if (i >= args.size() || !shParseNumber(args[i], &id)) {
        *error = "\"" + action.verb + "\" needs a control id";
        return false;
      }
      action.id = static_cast<int>(id);
      ++i;
    }
    // By now the id of "set" is consumed, so the next word is its text, whatever it says: set 5
    // press press 1 enters the word press in control 5 and then presses 1.
    if (action.verb == "set" || action.verb == "shot") {
      if (i >= args.size()) {
        *error = "\"" + action.verb + "\" needs a text";
        return false;
      }
      action.text = args[i++];
    }
    actions->push_back(action);
    if (action.verb == "press" && i < args.size()) {
      *error = "nothing may follow \"press\"";
      return false;
    }
  }
  // Also refuses an empty list, so the shortest box or dialog step has three arguments: the text
  // or caption, press and an id. That is the minimum in kVerbs too.
  if (actions->empty() || actions->back().verb != "press") {
    *error = "the dialog actions must end with \"press ID\"";
    return false;
  }
  return true;
}

// Checks each line in the order quoting, verb, argument count, argument kinds, dialog actions, and
// stops at the first failure. The steps of earlier lines are then still in the vector, so callers
// must not use it after false.
bool shParseSteps(const std::string& text, std::vector<ShStep>* steps, std::string* error) {
  steps->clear();
  int lineNo = 0;
  size_t pos = 0;
  // With <= a last line without a newline is read like the others. Text ending in a newline yields
  // one more, empty line, which has no words and is skipped.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Words are later read through c_str, as in shParseNumber, where a NUL would silently cut them
    // short.
    if (line.find('\0') != std::string::npos) {
      *error = LineError(lineNo, "a NUL byte");
      return false;
    }
    std::vector<std::string> words;
    if (!SplitWords(line, &words)) {
      *error = LineError(lineNo, "a quoted text without its closing quote");
      return false;
    }
    // An empty first word, written "", is no problem for [0]: it reads the string's terminator,
    // and the line then fails as an unknown step.
    if (words.empty() || words[0][0] == '#') continue;
    ShStep step;
    step.line = lineNo;
    step.verb = words[0];
    step.args.assign(words.begin() + 1, words.end());
    const VerbRule* rule = FindVerb(step.verb);
    if (!rule) {
      *error = LineError(lineNo, "unknown step \"" + step.verb + "\"");
      return false;
    }
    const int n = static_cast<int>(step.args.size());
    if (n < rule->minArgs || (rule->maxArgs >= 0 && n > rule->maxArgs)) {
      *error = LineError(lineNo, "\"" + step.verb + "\" takes " + std::to_string(rule->minArgs) +
                                     (rule->maxArgs == rule->minArgs ? ""
                                      : rule->maxArgs < 0 ? " or more"
                                                          : " to " + std::to_string(rule->maxArgs)) +
                                     " arguments");
      return false;
    }
    // Stops at eight because kinds has no more entries; further words of the open-ended verbs go
    // unchecked here.
    for (int i = 0; i < n && i < 8; ++i) {
      if (!CheckKind(rule->kinds[i], step.args[i])) {
        *error = LineError(lineNo, "argument " + std::to_string(i + 1) + " of \"" + step.verb +
                                       "\" must be " + KindName(rule->kinds[i]));
        return false;
      }
    }
    // Parsed only to report mistakes before anything runs; the actions are dropped and the step
    // keeps the raw words. Argument 0 is the text or caption, so the actions start at 1.
    if (step.verb == "box" || step.verb == "dialog") {
      std::vector<ShDialogAction> actions;
      std::string what;
      if (!shParseDialogActions(step.args, 1, &actions, &what)) {
        *error = LineError(lineNo, what);
        return false;
      }
    }
    steps->push_back(step);
  }
  return true;
}
