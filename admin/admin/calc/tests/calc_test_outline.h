// Outlines for the semantic checks: a database outline of about 30 members and the outline of
// its currency database, built from an indented description, and generated large outlines.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "clb_state.h"
#include "out_lookup.h"

// Each line: two blanks of indentation per generation below the root, the name (in double
// quotes when it holds blanks), then settings: dim=<dimension type>, share=<share option>,
// cons=<consolidation>, alias<table>=<alias> (blanks as "_"), gen<n>=<name>, lev<n>=<name>.
inline const char* calcFixtureOutline() {
  // The root is not written here: unindented lines are dimensions, one generation below it. Jan,
  // with four blanks, thus sits at the third level under Qtr1 and Year.
  return "Year dim=3 alias0=Time gen2=Quarter gen3=Month lev0=Months\n"
         "  Qtr1\n"
         "    Jan alias0=January alias1=Enero\n"
         "    Feb\n"
         "    Mar\n"
         "  Qtr2\n"
         "    Apr\n"
         "    May\n"
         "Measures dim=2 alias1=Accounts\n"
         "  Earnings\n"
         "    Sales alias1=Revenue\n"
         "    Leaf cons=2\n"
         "  Takings share=5\n"
         "  Rates share=4\n"
         "  Litres\n"
         "    Brewed\n"
         "    Note cons=6\n"
         "Market dim=4\n"
         "  East\n"
         "    \"Seto Shi\"\n"
         "    Kokura\n"
         "  West\n"
         "    Shizuoka\n"
         "    Onomichi\n"
         "Scenario dim=6\n"
         "  Actual\n"
         "  Budget\n"
         "CurrencyType dim=5\n"
         "  Spot\n"
         "  Forward\n";
}

inline const char* calcCurrencyOutline() {
  // Jan and Feb also occur in the main outline, so a name alone does not tell which of the two
  // outlines a member belongs to.
  return "CurTime dim=3\n"
         "  Jan\n"
         "  Feb\n"
         "CurType dim=5\n"
         "  ActRate\n"
         "  BudRate\n"
         "CurCountry dim=4\n"
         "  USD\n"
         "  CAD alias0=Canada\n"
         "CurCategory dim=2\n"
         "  PL\n"
         "  BS\n";
}

// The one place the tests write an alias.
inline void calcSetTestAlias(OutlineMember* m, uint32_t table, const char* alias) {
  outSetMemberAlias(m, table, alias);
}

// Owns a member tree built from a description. The destructor frees the whole tree, so copying is
// disabled to avoid freeing it twice, and the pointers in byName are valid only while the object
// lives.
struct CalcOutline {
  OutlineMember* root = nullptr;
  // The fixtures use alias tables 0 and 1. This count is what a check is told; the destructor
  // passes the library's maximum instead.
  uint32_t aliasTables = 2;
  std::map<std::string, OutlineMember*> byName;

  explicit CalcOutline(const std::string& description) {
    root = outNewMember(1);
    root->name = outStrDup("Outline");
    // last[d] is the newest member at depth d, with the root at 0. Indentation may grow by only
    // one step per line, or the parent entry is unset or stale, and depth must stay below 64.
    OutlineMember* last[64] = {root};
    std::istringstream in(description);
    std::string line;
    while (std::getline(in, line)) {
      size_t indent = line.find_first_not_of(' ');
      if (indent == std::string::npos) continue;
      // Four blanks give 4 / 2 + 1 = 3, so the parent is last[2]. When Qtr2 replaces Qtr1 there,
      // Apr goes under Qtr2.
      size_t depth = indent / 2 + 1;
      std::string rest = line.substr(indent), name;
      // A quoted name is stored without its quotes and needs a closing one; the settings start
      // right after it.
      if (rest[0] == '"') {
        size_t close = rest.find('"', 1);
        name = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
      } else {
        // A line without a blank is all name and has no settings.
        size_t blank = rest.find(' ');
        name = rest.substr(0, blank);
        rest = blank == std::string::npos ? "" : rest.substr(blank);
      }
      OutlineMember* m = add(last[depth - 1], name.c_str());
      last[depth] = m;
      // Settings are split at white space, which is why a blank inside a value has to be written
      // as "_".
      std::istringstream settings(rest);
      std::string s;
      while (settings >> s) apply(m, s);
    }
  }
  CalcOutline(const CalcOutline&) = delete;
  CalcOutline& operator=(const CalcOutline&) = delete;
  ~CalcOutline() { outFreeMemberTree(root, OUT_MAX_ALIAS_TABLES); }

  OutlineMember* add(OutlineMember* parent, const char* name) {
    OutlineMember* m = outNewMember(0);
    m->name = outStrDup(name);
    // Finds the last sibling so that children keep the order of the description. The cost grows
    // with the number of siblings.
    OutlineMember* tail = parent->firstChild;
    while (tail && tail->nextSibling) tail = tail->nextSibling;
    if (tail)
      outInsertAfter(tail, m);
    else
      outAddFirstChild(parent, m);
    // Keyed by the name without quotes; if a name occurs twice, the later member replaces the
    // earlier one in the map.
    byName[name] = m;
    return m;
  }

  // Splits at "=", so alias1=Enero sets "Enero" in table 1 and gen2=Quarter names generation 2. An
  // unknown key is silently ignored, and a value that is not a number reads as 0.
  void apply(OutlineMember* m, const std::string& s) {
    size_t eq = s.find('=');
    std::string key = s.substr(0, eq), value = s.substr(eq + 1);
    for (char& c : value)
      if (c == '_') c = ' ';
    if (key == "dim") m->dimensionType = static_cast<uint32_t>(atoi(value.c_str()));
    if (key == "share") m->shareOption = static_cast<uint32_t>(atoi(value.c_str()));
    if (key == "cons") m->consolidation = static_cast<uint32_t>(atoi(value.c_str()));
    if (key.compare(0, 5, "alias") == 0) calcSetTestAlias(m, static_cast<uint32_t>(atoi(key.c_str() + 5)), value.c_str());
    if (key.compare(0, 3, "gen") == 0) outAddGenLevelName(&m->generationNames, static_cast<uint32_t>(atoi(key.c_str() + 3)), value.c_str());
    if (key.compare(0, 3, "lev") == 0) outAddGenLevelName(&m->levelNames, static_cast<uint32_t>(atoi(key.c_str() + 3)), value.c_str());
  }
};

// Which outlines a check holds.
enum class CalcOutlines { None, Main, Both };

// The state only borrows the roots, so both outlines must outlive its use. Roots not chosen are
// set to null, which lets one state be switched between cases.
inline void calcUseOutlines(ClbEditorState& state, CalcOutlines which, CalcOutline& main, CalcOutline& currency) {
  state.outlineRoot = which == CalcOutlines::None ? nullptr : main.root;
  state.aliasTableCount = main.aliasTables;
  state.currencyRoot = which == CalcOutlines::Both ? currency.root : nullptr;
  state.currencyAliasTableCount = currency.aliasTables;
}

// A generated outline of about `members` members in four dimensions, names "M<n>", with a
// time dimension of months and a measures dimension, for the benchmark.
inline std::string calcGeneratedOutline(size_t members) {
  std::string s = "Year dim=3\n  Qtr1\n    Jan\n    Feb\n    Mar\n  Qtr2\n    Apr\n    May\n";
  // Product comes last so that the groups appended below, indented by two blanks, become its
  // children. These fixed members come on top of the requested number.
  s += "Measures dim=2\n  Sales\n  Cost\n  Margin\nScenario dim=6\n  Actual\n  Budget\nProduct\n";
  // For 100 members this gives 100 / 49 + 1 = 3 groups of 49, 49 and 2. For an exact multiple such
  // as 98 the extra group is never written, because the loop also stops at n == members.
  size_t parents = members / 49 + 1;
  char line[64];
  for (size_t p = 0, n = 0; p < parents && n < members; ++p) {
    snprintf(line, sizeof line, "  G%zu\n", p);
    s += line;
    for (size_t c = 0; c < 49 && n < members; ++c, ++n) {
      snprintf(line, sizeof line, "    M%zu\n", n);
      s += line;
    }
  }
  return s;
}
