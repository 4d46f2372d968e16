// Substitution variables in calc texts: references (&Name) replaced by the values of a
// server's variables, database over application over server, with the positions of the
// expanded text mapped back to the text as written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One variable as the server lists it, with the scope it belongs to.
struct ClbSubstRecord {
  std::string server, application, database, name, value;
};

// A scope of variables; an empty field is not set.
struct ClbSubstScope {
  std::string server, application, database;
};

// One replacement of a pass, in the coordinates of the pass's input text.
struct ClbExpandEdit {
  size_t from;
  size_t oldLength;
  size_t newLength;
};

// The replacements of every pass, for mapping positions back.
struct ClbExpansionMap {
  std::vector<std::vector<ClbExpandEdit>> passes;
};

// Replacements one expansion makes at most, so values naming variables end.
const size_t CLB_MAX_REPLACEMENTS = 65536;

// One pass: each reference outside double quotes whose name (without regard to case) a
// variable has and that a delimiter or the end follows takes the first such variable's value;
// the search goes on after the value. budget bounds the replacements and counts them down.
// Returns the replacements made.
size_t clbExpandPass(std::string& text, const std::vector<ClbSubstRecord>& variables, ClbExpansionMap* map,
                     size_t* budget);

// The position in the text as written of a position in the expanded text.
size_t clbMapPosition(const ClbExpansionMap& map, size_t position);

bool clbInsideQuotes(const char* text, size_t position);
bool clbInsideComment(const char* text, size_t position);
// The first ampersand at or after from outside quotes and comments; npos when none is left.
size_t clbFindLeftover(const std::string& text, size_t from);

// What an expansion needs of the console and the server.
struct ClbSubstServices {
  // The variables of the scope's server for the scope; false when they cannot be listed.
  bool (*list)(void* user, const ClbSubstScope& scope, std::vector<ClbSubstRecord>* out) = nullptr;
  // Asked at a leftover reference: true when the user chose a scope (written into scope).
  bool (*chooseScope)(void* user, ClbSubstScope* scope) = nullptr;
  void* user = nullptr;
};

// The three passes (the object's database, its application, the current server) and the
// leftover question; scope is the editor's, left with its application and database cleared.
void clbExpandText(std::string& text, const std::string& objectApplication, const std::string& objectDatabase,
                   const std::string& currentServer, ClbSubstScope* scope, const ClbSubstServices& services,
                   ClbExpansionMap* map);
