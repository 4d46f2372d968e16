// The host's step files: one step a line, words and "quoted texts" ("" inside a quoted
// text is one quote), "#" starts a comment line. Parsed whole before anything runs, so a
// malformed file runs nothing.
#ifndef SH_STEPS_H
#define SH_STEPS_H

#include <string>
#include <vector>

struct ShStep {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
};

// Parses text into steps; on a malformed line returns false with error naming the line.
bool shParseSteps(const std::string& text, std::vector<ShStep>* steps, std::string* error);

// The dialog actions of "box" and "dialog" steps (after the text or caption): "set ID
// TEXT", "click ID", "check ID", "shot NAME", "press ID"; the last action must be "press".
struct ShDialogAction {
  std::string verb;
  int id = 0;
  std::string text;
};
bool shParseDialogActions(const std::vector<std::string>& args, size_t first,
                          std::vector<ShDialogAction>* actions, std::string* error);

// A decimal or 0x number that fits a long; false otherwise.
bool shParseNumber(const std::string& word, long* value);

#endif
