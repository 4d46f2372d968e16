// The argument rules of the calc-function table: argument forms, the tests they share, and
// one rule per group of functions, parameterised by each function's entry.
#include <algorithm>
#include <cstring>
#include <vector>

#include "clb_errors.h"
#include "clb_sem.h"
#include "out_lookup.h"

using namespace ClbTok;

namespace {

// Checks the arguments of calc-function calls in a parsed script and reports each fault as a
// numbered message at a node's line and position. Each clbRule function wraps its call in a Call,
// which holds the arguments by index beside the function's table entry, and nearly all of them
// test the count before the rest. The shape helpers (referenceOf, nameOf, soleOf, functionOf)
// answer null when a node has another form, and the test functions build on them, report, and
// return whether the argument passed. Names are looked up in the outline view, and when no outline
// is present those lookups are passed over, so only the form of the call is checked.
void report(ClbEditorState* state, uint32_t id, const ClbNode* at) { clbReport(state, id, at->line, at->position); }

// The arguments of one call, in order; a call whose only argument is empty has none.
struct Call {
  ClbEditorState* state;
  ClbCheck* check;
  ClbNode* function;
  // Held by reference, as the node pointers are held without ownership: a Call lives only for the
  // length of one rule, and the entry and tree must outlast it.
  const ClbFunctionEntry& entry;
  std::vector<ClbNode*> args;
  Call(ClbEditorState* s, ClbCheck* c, ClbNode* f, const ClbFunctionEntry& e)
      : state(s), check(c), function(f), entry(e) {
    size_t n = 0;
    for (ClbNode* a = f->child; a; a = a->next) ++n;
    args.reserve(n);
    for (ClbNode* a = f->child; a; a = a->next) args.push_back(a);
    // Only a lone empty argument is dropped, so its count is 0 and the minimum test sees it. Two
    // empty arguments stay as two, because their positions still matter to the rules.
    if (args.size() == 1 && args[0]->type == EMPTYPARM) args.clear();
  }
  size_t count() const { return args.size(); }
  // Null past the end is relied on throughout: the tests take it as a missing argument and place
  // their message on the function instead.
  ClbNode* at(size_t i) const { return i < args.size() ? args[i] : nullptr; }
  bool has(uint16_t flag) const { return (entry.rule.flags & flag) != 0; }
  ClbOutlineView& outline() { return check->outline; }
  void say(uint32_t id, const ClbNode* node) { report(state, id, node); }
};

// An argument past the end of the call and one left blank between others count as the same thing,
// so rules with optional arguments need only this one test.
bool isEmpty(const ClbNode* a) { return a == nullptr || a->type == EMPTYPARM; }
bool isRange(const ClbNode* a) { return a && (a->type == LEVELRANGE || a->type == GENRANGE); }

// The VARORXMBR of an expression that is a single member reference or combination.
ClbNode* referenceOf(const ClbNode* a) {
  // A second child under the EXP means the argument is more than a lone reference, so it is
  // refused here and the callers give their own message.
  if (a == nullptr || a->type != EXP || a->child == nullptr || a->child->next) return nullptr;
  ClbNode* r = a->child;
  return r->type == VARORXMBR && r->child ? r : nullptr;
}

// The MBRNAME of a single member name (the form keywords and names take too). An empty quoted
// name ("") has this form as well: its node has no text, and the tests that look names up find
// nothing under it.
ClbNode* nameOf(const ClbNode* a) {
  ClbNode* r = referenceOf(a);
  return r && r->child->type == MBRNAME && r->child->next == nullptr ? r->child : nullptr;
}

bool isCombination(const ClbNode* a) {
  ClbNode* r = referenceOf(a);
  // CROSSDIM is accepted beside a plain name, which is the difference from nameOf. Unlike nameOf,
  // this does not look for a sibling after the name.
  return r && (r->child->type == MBRNAME || r->child->type == CROSSDIM);
}

// The one thing an expression holds: a function, a constant or a reference.
ClbNode* soleOf(const ClbNode* a) {
  return a && a->type == EXP && a->child && a->child->next == nullptr ? a->child : nullptr;
}

ClbNode* functionOf(const ClbNode* a) {
  ClbNode* s = soleOf(a);
  return s && s->type == FUNCTION ? s : nullptr;
}

// Accepts a null function, so the result of functionOf or a parent walk can be passed straight in.
bool isNamed(const ClbNode* function, const char* name) { return function && clbSameWord(function->text, name); }

// Digits read with the value held at a bound, so no constant overflows.
long long integerValue(const char* text) {
  long long v = 0;
  for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    // The test runs after each digit, so v is at most 1000000000 before the next multiplication
    // and stays far inside long long. "1234567890" gives 1000000000, while "250" gives 250. Null
    // text gives 0.
    if (v > 1000000000LL) return 1000000000LL;
  }
  return v;
}

bool integerConstant(const ClbNode* a, long long* value) {
  ClbNode* s = soleOf(a);
  if (s && s->type == INTEGER) {
    if (value) *value = integerValue(s->text);
    return true;
  }
  // A negative constant arrives as a UMINUS node over an INTEGER, so -5 is read as the digits 5
  // and then negated. When neither form matches, *value is left untouched, so callers must
  // initialise it or look at the result first.
  if (s && s->type == UMINUS && s->child && s->child->type == INTEGER && !s->child->next) {
    if (value) *value = -integerValue(s->child->text);
    return true;
  }
  return false;
}

bool isNumber(const ClbNode* a) {
  ClbNode* s = soleOf(a);
  // One minus sign is stepped over, so -2.5 counts as a number. A second minus leaves a UMINUS
  // node and fails.
  if (s && s->type == UMINUS && s->child && !s->child->next) s = s->child;
  return s && (s->type == INTEGER || s->type == FLOAT);
}

bool nameIn(const ClbNode* name, const char* const* words, size_t n) {
  // A null name ends the loop at once and gives false, which lets callers pass nameOf's result
  // without checking it.
  for (size_t i = 0; name && i < n; ++i)
    if (clbSameWord(name->text, words[i])) return true;
  return false;
}

// ---- The common tests: each gives its message and answers whether the argument passed ----

bool testCount(Call& c, size_t min, size_t max) {
  // Both bounds are inclusive, and Unbounded switches the upper one off. The message goes on the
  // function, since no single argument is at fault.
  if (c.count() >= min && (max == ClbArg::Unbounded || c.count() <= max)) return true;
  c.say(52, c.function);
  return false;
}

bool testCount(Call& c) { return testCount(c, c.entry.rule.minCount, c.entry.rule.maxCount); }

bool isVariable(Call& c, const ClbNode* name) {
  // Without an outline the answer is false even for a declared name, so message 40 for variables
  // appears only when there is an outline to check against.
  return c.outline().present() && clbNameValue(&c.check->names, name->text) != 0;
}

// A member reference; a declared variable in its place gives 40.
bool testMemberReference(Call& c, const ClbNode* a) {
  ClbNode* name = nameOf(a);
  if (name == nullptr) {
    c.say(53, a ? a : c.function);
    return false;
  }
  if (isVariable(c, name)) {
    c.say(40, name);
    return false;
  }
  return true;
}

bool testNumeric(Call& c, ClbNode* a, bool strict) {
  if (a == nullptr || a->type != EXP) {
    c.say(58, a ? a : c.function);
    return false;
  }
  bool passed = true;
  // Walks the expression with an explicit stack in place of recursion. The inner loop follows
  // siblings and the stack keeps the child lists still to visit. An expression without children
  // passes.
  std::vector<ClbNode*> pending(1, a->child);
  while (!pending.empty()) {
    ClbNode* n = pending.back();
    pending.pop_back();
    for (; n; n = n->next) {
      if (n->type == FUNCTION) {
        // Only the expression itself: nested calls' arguments are their own rules' business.
        if (clbIsFinancialFunction(n->text) || (strict && clbIsMemberSetFunction(n->text))) {
          c.say(57, n);
          passed = false;
        }
      } else if (n->child) {
        pending.push_back(n->child);
      }
    }
  }
  return passed;
}

bool testSkipKeyword(Call& c, const ClbNode* a) {
  static const char* const kSkip[] = {"skipnone", "skipmissing", "skipzero", "skipboth"};
  if (nameIn(nameOf(a), kSkip, 4)) return true;
  c.say(c.entry.rule.message, a ? a : c.function);
  return false;
}

// A dimension name; the dimension when the outline knows it, and whether the test passed.
bool testDimension(Call& c, const ClbNode* a, OutlineMember** dimension) {
  *dimension = nullptr;
  ClbNode* name = nameOf(a);
  if (name == nullptr) {
    c.say(53, a ? a : c.function);
    return false;
  }
  // Passing with *dimension still null means "not checked". Callers hand that null on, and the
  // later tests take it as a reason to skip their outline lookup.
  if (!c.outline().present()) return true;
  *dimension = name->text ? c.outline().findDimension(name->text) : nullptr;
  if (*dimension == nullptr) {
    c.say(26, referenceOf(a));
    return false;
  }
  return true;
}

// A generation or level name of a known dimension, as the function's flags allow.
bool testGenLevelName(Call& c, const ClbNode* a, const OutlineMember* dimension) {
  ClbNode* name = nameOf(a);
  if (name == nullptr) {
    c.say(53, a ? a : c.function);
    return false;
  }
  // A null dimension comes from a missing outline or from an earlier test that failed. Passing
  // here avoids a second message about the same cause, though the argument must still have been a
  // name.
  if (!c.outline().present() || dimension == nullptr || dimension->name == nullptr) return true;
  const int cs = c.outline().caseSensitive;
  if (name->text == nullptr) {
    c.say(85, referenceOf(a));
    return false;
  }
  // outHasGenLevelName answers 0 for a name it finds; its last argument is 1 for generations and 0
  // for levels. With both flags set, either kind will do.
  if ((c.has(ClbArg::Generation) && outHasGenLevelName(c.outline().root, dimension->name, name->text, cs, 1) == 0) ||
      (c.has(ClbArg::Level) && outHasGenLevelName(c.outline().root, dimension->name, name->text, cs, 0) == 0))
    return true;
  c.say(85, referenceOf(a));
  return false;
}

bool testInteger(Call& c, const ClbNode* a, long long* value = nullptr) {
  if (integerConstant(a, value)) return true;
  c.say(53, a ? a : c.function);
  return false;
}

bool testCombination(Call& c, const ClbNode* a) {
  if (isCombination(a)) return true;
  c.say(53, a ? a : c.function);
  return false;
}

// Items from `first` on (or that one item alone) as a member list.
bool testMemberList(Call& c, size_t first, size_t end) {
  bool passed = true;
  // The end is cut to the argument count, so a start past the last argument gives an empty list
  // that passes. The loop goes on after a fault so that each wrong item is reported.
  for (size_t i = first; i < end && i < c.count(); ++i) {
    ClbNode* a = c.at(i);
    if (isRange(a)) continue;
    if (ClbNode* r = referenceOf(a)) {
      if (r->child->type == CROSSDIM) {
        c.say(62, a);
        passed = false;
      } else if (r->child->type == MBRNAME && r->child->text && isVariable(c, r->child)) {
        c.say(40, r->child);
        passed = false;
      }
      continue;
    }
    if (ClbNode* f = functionOf(a)) {
      // @CURRMBRRANGE is let through by name beside the member-set functions; its own rule checks
      // which function it stands in.
      if (!clbIsMemberSetFunction(f->text) && !isNamed(f, "@CURRMBRRANGE")) {
        c.say(60, f);
        passed = false;
      }
      continue;
    }
    c.say(53, a);
    passed = false;
  }
  return passed;
}

// The dimension every member named in the items lies in: null when the outline knows none
// of them; 63 at the first item when they lie in two.
bool rangeDimension(Call& c, const std::vector<ClbNode*>& items, OutlineMember** dimension) {
  *dimension = nullptr;
  if (!c.outline().present() || items.empty()) return true;
  std::vector<ClbNode*> pending(items.begin(), items.end());
  while (!pending.empty()) {
    ClbNode* n = pending.back();
    pending.pop_back();
    if (n->type == MBRNAME && n->text) {
      OutlineMember* d = c.outline().dimensionOf(n->text);
      // The first known dimension is kept and the later ones are compared with it. Names the
      // outline cannot place give null and are ignored. For one name from Year and one from
      // Market, 63 is given once and the result is cleared, so callers do not compare against half
      // an answer.
      if (d && *dimension && d != *dimension) {
        c.say(63, items.front());
        *dimension = nullptr;
        return false;
      }
      if (d) *dimension = d;
    }
    // Children are followed into function calls and groups too, so a name inside a nested call
    // also counts towards the dimension.
    for (ClbNode* k = n->child; k; k = k->next) pending.push_back(k);
  }
  return true;
}

bool testRangeList(Call& c, size_t first, OutlineMember** dimension) {
  *dimension = nullptr;
  if (!testMemberList(c, first, c.count())) return false;
  // std::min keeps the start iterator within the vector when the call has fewer than `first`
  // arguments; the item list is then empty.
  std::vector<ClbNode*> items(c.args.begin() + static_cast<std::ptrdiff_t>(std::min(first, c.count())), c.args.end());
  return rangeDimension(c, items, dimension);
}

void testOutsideRange(Call& c, const ClbNode* a, const OutlineMember* dimension) {
  ClbNode* name = nameOf(a);
  // The member must come from another dimension than the range, so a match is the fault. A
  // function such as @CURRMBR has no name here and is not compared.
  if (dimension && name && c.outline().dimensionOf(name->text) == dimension) c.say(59, a);
}

bool testTimeDimension(Call& c, const ClbNode* at) {
  if (!c.outline().present() || c.outline().dimensionOfType(OUT_DIM_TIME)) return true;
  c.say(54, at ? at : c.function);
  return false;
}

bool testSameDimension(Call& c, const ClbNode* a, const ClbNode* b) {
  ClbNode* na = nameOf(a);
  ClbNode* nb = nameOf(b);
  if (!c.outline().present() || na == nullptr || nb == nullptr) return true;
  OutlineMember* da = c.outline().dimensionOf(na->text);
  OutlineMember* db = c.outline().dimensionOf(nb->text);
  // Both lookups are reported before the comparison, so two unknown names give two 40s. 69 is left
  // for names that are both known but lie in different dimensions, and it is placed on the second.
  if (da == nullptr) c.say(40, na);
  if (db == nullptr) c.say(40, nb);
  if (da && db && da != db) c.say(69, b);
  return da && db && da == db;
}

// A member argument: a member reference, or "@CURRMBR" where the function takes it.
bool testMemberOrCurrent(Call& c, const ClbNode* a, bool current) {
  if (ClbNode* f = functionOf(a)) {
    // Two different faults: another function gives 60, while @CURRMBR in a function that does not
    // take it gives 53.
    if (!isNamed(f, "@CURRMBR")) {
      c.say(60, f);
      return false;
    }
    if (current) return true;
    c.say(53, a);
    return false;
  }
  return testMemberReference(c, a);
}

}  // namespace

// ---- Rules of the plain functions ----

void clbRuleCount(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  testCount(c);
}

void clbRuleNumeric(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  const bool strict = c.has(ClbArg::Strict);
  for (ClbNode* a : c.args)
    if (strict || !isRange(a)) testNumeric(c, a, strict);
}

void clbRuleSkipNumeric(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  testSkipKeyword(c, c.at(0));
  for (size_t i = 1; i < c.count(); ++i) {
    // Strictness can apply only to index 1, the argument just after the skip keyword; later
    // arguments are tested loosely and may be ranges.
    const bool strict = i == 1 && c.has(ClbArg::StrictSecond);
    if (strict || !isRange(c.at(i))) testNumeric(c, c.at(i), strict);
  }
}

void clbRuleSameDimension(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  if (c.has(ClbArg::Accounts) && c.outline().present() && !c.outline().dimensionOfType(OUT_DIM_ACCOUNTS)) {
    c.say(55, f);
    return;
  }
  // Both results are stored before they are combined. Calling the tests inside one && would lose
  // the second argument's message whenever the first one failed.
  const bool first = testMemberReference(c, c.at(0));
  const bool second = testMemberReference(c, c.at(1));
  if (first && second) testSameDimension(c, c.at(0), c.at(1));
}

void clbRuleMember(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (testCount(c)) testMemberOrCurrent(c, c.at(0), c.has(ClbArg::CurrentMember));
}

void clbRuleAncestors(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  OutlineMember* dimension = nullptr;
  if (testMemberOrCurrent(c, c.at(0), c.has(ClbArg::CurrentMember))) {
    ClbNode* name = nameOf(c.at(0));
    if (name && c.outline().present()) {
      dimension = c.outline().dimensionOf(name->text);
      if (dimension == nullptr) c.say(40, name);
    }
  }
  // An integer in second place is a plain generation or level number and needs no lookup.
  // Otherwise it must be a name, checked against the dimension found above, or for its form alone
  // if that is null.
  if (c.count() < 2 || integerConstant(c.at(1), nullptr)) return;
  testGenLevelName(c, c.at(1), dimension);
}

void clbRuleDimensionMembers(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  OutlineMember* dimension = nullptr;
  testDimension(c, c.at(0), &dimension);
  if (!integerConstant(c.at(1), nullptr)) testGenLevelName(c, c.at(1), dimension);
}

void clbRuleDimensionName(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  OutlineMember* dimension = nullptr;
  testDimension(c, c.at(0), &dimension);
  if (nameOf(c.at(1)) == nullptr) c.say(53, c.at(1));
}

void clbRuleDimensionNumber(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  OutlineMember* dimension = nullptr;
  testDimension(c, c.at(0), &dimension);
  testNumeric(c, c.at(1), true);
}

void clbRuleDimension(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  OutlineMember* dimension = nullptr;
  if (testCount(c)) testDimension(c, c.at(0), &dimension);
}

void clbRuleKeyword(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  ClbNode* name = nameOf(c.at(0));
  // The node above the name is passed along with its text, so the keyword test can judge the word
  // by where it stands.
  if (name == nullptr || !clbIsKeywordArgument(name->parent, name->text)) c.say(e.rule.message, c.at(0));
}

void clbRuleIsMember(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  ClbNode* r = referenceOf(c.at(0));
  // Handled before the list test because testMemberList answers 62 to a member combination. Here a
  // combination is allowed, but only as the sole argument.
  if (r && r->child->type == CROSSDIM) {
    if (c.count() > 1) c.say(53, c.at(0));
    return;
  }
  OutlineMember* dimension = nullptr;
  testRangeList(c, 0, &dimension);
}

void clbRuleMemberList(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (testCount(c)) testMemberList(c, 0, c.count());
}

void clbRuleCrossReference(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  if (nameOf(c.at(0)) == nullptr) c.say(53, c.at(0));
  // With one argument the list starts past the end and passes, so the first argument can stand
  // alone as far as this line is concerned.
  testMemberList(c, 1, c.count());
}

void clbRuleToDate(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  static const char* const kFormats[] = {"mm-dd-yyyy", "dd-mm-yyyy"};
  ClbNode* date = nameOf(c.at(1));
  // There is no count test here: missing arguments come back as null and fail these conditions, so
  // a missing argument, an unknown format and an empty date all give the entry's one message on
  // the function.
  if (!nameIn(nameOf(c.at(0)), kFormats, 2) || date == nullptr || date->text == nullptr || date->text[0] == '\0') c.say(e.rule.message, f);
}

void clbRuleWithAttribute(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  OutlineMember* dimension = nullptr;
  testDimension(c, c.at(0), &dimension);
  static const char* const kOperators[] = {">", "<", ">=", "<=", "<>", "==", "!="};
  ClbNode* op = nameOf(c.at(1));
  // "IN" is compared as a word through clbSameWord, the symbols exactly through strcmp. Either way
  // the operator must arrive as a name node.
  bool known = op && op->text && clbSameWord(op->text, "IN");
  for (const char* o : kOperators) known = known || (op && op->text && strcmp(op->text, o) == 0);
  if (!known) c.say(53, c.at(1));
  ClbNode* value = soleOf(c.at(2));
  if (value && value->type == FUNCTION) {
    if (!isNamed(value, "@TODATE")) c.say(96, value);
  } else if (!(value && (value->type == INTEGER || value->type == FLOAT || nameOf(c.at(2))))) {
    c.say(53, c.at(2));
  }
}

void clbRuleParentValue(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  OutlineMember* dimension = nullptr;
  if (c.has(ClbArg::MemberFirst))
    testMemberReference(c, c.at(0));
  else
    testDimension(c, c.at(0), &dimension);
  // The optional last argument may be a plain member or a cross-dimensional combination, unlike
  // the first, which must be a single name.
  if (c.count() == 2) testCombination(c, c.at(1));
}

void clbRuleAncestorValue(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  OutlineMember* dimension = nullptr;
  if (c.has(ClbArg::MemberFirst))
    testMemberReference(c, c.at(0));
  else
    testDimension(c, c.at(0), &dimension);
  testInteger(c, c.at(1));
  if (c.count() == 3) testCombination(c, c.at(2));
}

// "@MDPARENTVAL" (groups of one) and "@MDANCESTVAL" (pairs of a dimension and a generation).
static void mdValue(Call& c, size_t group) {
  if (!testCount(c)) return;
  long long n = 0;
  if (!testInteger(c, c.at(0), &n) || n < 1) return;
  // n is held at a bound, so the expected counts cannot overflow.
  const unsigned long long expected = static_cast<unsigned long long>(n) * group + 1;
  // The first argument says how many groups follow. With n = 2 and pairs, expected is 2 * 2 + 1 =
  // 5, so 5 arguments pass, and 6 pass when the last is a member combination.
  const size_t count = c.count();
  if (count != expected && count != expected + 1) {
    c.say(52, c.function);
    return;
  }
  OutlineMember* dimension = nullptr;
  // Steps over whole groups. For n = 2 and pairs, i is 1 and then 3, with the integers at 2 and 4.
  // The count test above guarantees that these positions exist.
  for (size_t i = 1; i < expected; i += group) {
    testDimension(c, c.at(i), &dimension);
    if (group == 2) testInteger(c, c.at(i + 1));
  }
  if (count == expected + 1) testCombination(c, c.at(count - 1));
}

void clbRuleMdParentValue(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  mdValue(c, 1);
}

void clbRuleMdAncestorValue(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  mdValue(c, 2);
}

// What follows the members of a shift: an optional offset at index `offset`, then either
// nothing (the shift runs along the time dimension) or a range list the first member lies in.
static void testShiftTail(Call& c, size_t offset, bool emptyOffsetAllowed) {
  // `last` follows the last argument given, so that message 54 about a missing time dimension
  // points at it. It starts at the argument before the offset in case the offset is left out.
  ClbNode* last = c.at(offset - 1);
  if (c.count() > offset) {
    last = c.at(offset);
    if (!(emptyOffsetAllowed && isEmpty(last))) testInteger(c, last);
  }
  OutlineMember* dimension = nullptr;
  // For offset 1, one or two arguments mean no range, so the outline needs a time dimension. From
  // three on, the range list starts at index 2 and decides the dimension instead.
  if (c.count() < offset + 2)
    testTimeDimension(c, last);
  else if (testRangeList(c, offset + 1, &dimension))
    testOutsideRange(c, c.at(0), dimension);
}

void clbRuleShift(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  testMemberReference(c, c.at(0));
  testShiftTail(c, 1, c.has(ClbArg::EmptySecond));
}

void clbRuleShiftBy(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  testMemberReference(c, c.at(0));
  testMemberReference(c, c.at(1));
  testShiftTail(c, 2, true);
}

void clbRuleMdShift(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  // After the first member the arguments come in threes: an offset, a dimension and a range. Seven
  // arguments make two triples, since (7 - 1) % 3 is 0, while six leave a remainder of 2 and give
  // 52.
  if (!testCount(c) || (c.count() - 1) % 3 != 0) {
    if (c.count() >= e.rule.minCount) c.say(52, f);
    return;
  }
  testCombination(c, c.at(0));
  for (size_t i = 1; i + 2 < c.count(); i += 3) {
    testInteger(c, c.at(i));
    OutlineMember* dimension = nullptr;
    testDimension(c, c.at(i + 1), &dimension);
    ClbNode* range = c.at(i + 2);
    if (isEmpty(range)) continue;
    std::vector<ClbNode*> items;
    // A parenthesised range is opened into its items so that they are checked together; a bare
    // range counts as a list of one.
    if (range->type == PARENPARM)
      for (ClbNode* item = range->child; item; item = item->next) items.push_back(item);
    else
      items.push_back(range);
    OutlineMember* rangeDim = nullptr;
    rangeDimension(c, items, &rangeDim);
    // Compared only when both are known: a null on either side means there was no outline, a
    // failed test or names the outline could not place.
    if (dimension && rangeDim && dimension != rangeDim) c.say(84, range);
  }
}

void clbRuleRangeList(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  OutlineMember* dimension = nullptr;
  if (testCount(c)) testRangeList(c, 0, &dimension);
}

void clbRuleSpline(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (!testCount(c)) return;
  if (nameOf(c.at(0)) == nullptr) c.say(53, c.at(0));
  if (c.count() == 1) return;
  ClbNode* last = c.at(1);
  if (!isEmpty(last)) {
    ClbNode* v = soleOf(last);
    if (!(v && (v->type == INTEGER || v->type == FLOAT))) c.say(53, last);
  }
  if (c.count() >= 3) {
    last = c.at(2);
    if (!isEmpty(last) && nameOf(last) == nullptr) c.say(53, last);
  }
  OutlineMember* dimension = nullptr;
  // With two or three arguments no range is given, so a time dimension is required. With four, a
  // range that is not empty is checked as a list.
  if (c.count() != 4)
    testTimeDimension(c, last);
  else if (!isEmpty(c.at(3)))
    testRangeList(c, 3, &dimension);
}

// ---- Range, allocation and trend functions ----

void clbRuleRange(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  // A message number in the entry marks the functions that begin with a skip keyword. They have
  // the keyword at 0, the member at 1 and the range from 2, and the entry's `leading` is not used.
  const bool skip = e.rule.message != 0;
  size_t leading = skip ? 1 : e.rule.leading;
  if (!testCount(c, skip ? 2 : leading, ClbArg::Unbounded)) return;
  size_t value = 0;
  if (skip) {
    testSkipKeyword(c, c.at(0));
    value = 1;
  }
  testMemberOrCurrent(c, c.at(value), c.has(ClbArg::CurrentMember));
  // Without a skip keyword, `leading` counts the member and the numeric arguments after it. With
  // leading 3 the member is at 0, the numbers are at 1 and 2, and the range starts at 3.
  for (size_t i = value + 1; i < value + leading && i < c.count(); ++i) testNumeric(c, c.at(i), true);
  OutlineMember* dimension = nullptr;
  if (!skip && c.count() == leading)
    testTimeDimension(c, c.at(leading - 1));
  else if (testRangeList(c, value + leading, &dimension))
    testOutsideRange(c, c.at(value), dimension);
}

void clbRuleCurrentMemberRange(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  static const char* const kHosts[] = {"@AVGRANGE", "@MAXRANGE", "@MAXSRANGE", "@MINRANGE", "@MINSRANGE",
                                       "@STDDEVRANGE", "@NEXTS", "@PRIORS", "@SUMRANGE"};
  // Climbs to the nearest enclosing function only. If the call sits inside another function that
  // is itself inside one of the hosts, it still gives 82.
  const ClbNode* host = f->parent;
  while (host && host->type != FUNCTION) host = host->parent;
  bool hosted = false;
  for (const char* h : kHosts) hosted = hosted || isNamed(host, h);
  if (!hosted) c.say(82, f);
  if (!testCount(c)) return;
  if (c.count() < 5) {
    c.say(93, f);
    return;
  }
  OutlineMember* dimension = nullptr;
  testDimension(c, c.at(0), &dimension);
  static const char* const kWords[] = {"lev", "gen"};
  if (!nameIn(nameOf(c.at(1)), kWords, 2)) c.say(81, c.at(1));
  testInteger(c, c.at(2));
  long long start = 0, end = 0;
  // An empty start or end is allowed and leaves its flag false, so the order is compared only when
  // both are integers. Start -3 with end 2 passes; start 3 with end 1 gives 83 on the end.
  const bool hasStart = !isEmpty(c.at(3)) && testInteger(c, c.at(3), &start);
  const bool hasEnd = !isEmpty(c.at(4)) && testInteger(c, c.at(4), &end);
  if (hasStart && hasEnd && end < start) c.say(83, c.at(4));
}

namespace {

bool isKeywordHere(const ClbNode* a) {
  ClbNode* name = nameOf(a);
  return name && clbIsKeywordArgument(name->parent, name->text);
}

// A member list of the one item at i.
bool oneItemList(Call& c, size_t i) { return testMemberList(c, i, i + 1); }

void allocate(Call& c) {
  // Stops at the first fault, unlike most rules here, because the meaning of later positions
  // depends on the earlier ones being right.
  if (!testCount(c)) return;
  ClbNode* amount = c.at(0);
  if (amount->type != EXP) return c.say(98, amount);
  if (!testNumeric(c, amount, false)) return;
  size_t i = 1, n = 0;
  if (c.has(ClbArg::Dimensions)) {
    long long dims = 0;
    if (!testInteger(c, c.at(1), &dims)) return;
    if (dims < 1) return c.say(107, c.at(1));
    const size_t count = c.count();
    // The test dims >= count comes first so that the unsigned subtraction cannot wrap. The rest
    // must leave 5 to 9 arguments besides the ranges: with dims 3, 12 arguments leave 9 and pass,
    // while 13 leave 10 and give 52.
    if (static_cast<unsigned long long>(dims) >= count || count - static_cast<size_t>(dims) < 5 ||
        count - static_cast<size_t>(dims) > 9)
      return c.say(52, c.at(1));
    n = static_cast<size_t>(dims);
    for (i = 2; i < 2 + n; ++i) {
      if (c.at(i)->type != EXP) return c.say(99, c.at(i));
      if (!oneItemList(c, i)) return;
    }
  } else {
    if (!oneItemList(c, 1)) return;
    i = 2;
  }
  // From here on positions count as in "@ALLOCATE": the ranges of "@MDALLOCATE" stand as one.
  const size_t count = c.count() - n;
  ClbNode* basis = c.at(i);
  ClbNode* b = soleOf(basis);
  if (!(isCombination(basis) || (b && (b->type == FLOAT || b->type == INTEGER)))) return c.say(100, basis);
  ClbNode* after = c.at(i + 1);
  if (!isEmpty(after) && after->type != EXP) return c.say(101, after);
  ClbNode* method = c.at(i + 2);
  if (!isKeywordHere(method)) return c.say(102, method);
  if (clbSameWord(nameOf(method)->text, "spread") && count > 5 && !isKeywordHere(c.at(i + 3)))
    return c.say(103, c.at(i + 3));
  // Six or fewer means there is no rounding argument at i + 4. The digits and the error target
  // after it matter only when the rounding word is "RoundAmt".
  if (count <= 6) return;
  ClbNode* rounding = c.at(i + 4);
  if (isEmpty(rounding)) return;
  if (!isKeywordHere(rounding)) return c.say(104, rounding);
  if (!clbSameWord(nameOf(rounding)->text, "RoundAmt")) return;
  ClbNode* digits = soleOf(c.at(i + 5));
  if (!(digits && digits->type == INTEGER)) return c.say(105, c.at(i + 5) ? c.at(i + 5) : c.function);
  ClbNode* errors = c.at(i + 6);
  if (count > 7 && !isEmpty(errors) && !isKeywordHere(errors)) c.say(106, errors);
}

}  // namespace

void clbRuleAllocate(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  allocate(c);
}

namespace {

// One item of a trend list; numbers stand only in groups, and only where allowed.
void trendItem(Call& c, ClbNode* a, bool numbers) {
  if (isRange(a)) return;
  if (a->type == PARENPARM) {
    // Other wrong items are gathered into one flag, so a group gives at most one 53, while each
    // name the outline lacks gets its own 40.
    bool bad = false;
    for (ClbNode* item = a->child; item; item = item->next) {
      ClbNode* name = nameOf(item);
      if (name) {
        if (c.outline().present() && c.outline().find(name->text) == nullptr) c.say(40, name);
        continue;
      }
      ClbNode* v = soleOf(item);
      if (!(numbers && v && (v->type == INTEGER || v->type == FLOAT))) bad = true;
    }
    if (bad) c.say(53, a);
    return;
  }
  if (ClbNode* name = nameOf(a)) {
    if (isVariable(c, name)) c.say(40, name);
    return;
  }
  if (ClbNode* f = functionOf(a)) {
    if (!isNamed(f, "@REMOVE") && !isNamed(f, "@LIST") && !isNamed(f, "@RANGE")) c.say(60, f);
    return;
  }
  c.say(53, a);
}

bool isAssignedExpression(const ClbNode* f) {
  // True when the call is the whole of an expression under an ASSIGN node and that expression is
  // not its first child, as in x = f(...) with the target first.
  const ClbNode* e = f->parent;
  return e && e->type == EXP && e->child == f && f->next == nullptr && e->parent && e->parent->type == ASSIGN &&
         e->parent->child != e;
}

}  // namespace

void clbRuleTrend(ClbEditorState* s, ClbCheck* k, ClbNode* f, const ClbFunctionEntry& e) {
  Call c(s, k, f, e);
  if (s->formulaMode) c.say(110, f);
  if (!testCount(c)) return;
  if (isAssignedExpression(f)) c.say(109, f);
  trendItem(c, c.at(0), true);
  // The optional arguments 1 to 4 may be empty. Groups may hold numbers at 1, 2 and 4 but not at
  // 3, nor at 5 below, where members are needed; argument 5 may not be left out and gives 111.
  for (size_t i = 1; i < 5 && i < c.count(); ++i)
    if (!isEmpty(c.at(i))) trendItem(c, c.at(i), i != 3);
  if (isEmpty(c.at(5)))
    c.say(111, f);
  else
    trendItem(c, c.at(5), false);
  static const char* const kMethods[] = {"SES", "TES", "DES", "LR"};
  if (c.count() > 6 && !nameIn(nameOf(c.at(6)), kMethods, 4)) c.say(53, c.at(6));
  static const char* const kTransforms[] = {"XLOG", "XEXP", "XPOW", "YLOG", "YEXP", "YPOW"};
  for (size_t i = 7; i < c.count(); ++i) {
    ClbNode* a = c.at(i);
    // From index 7 on, transform words and their numbers may come in any order as far as this test
    // goes; a negative number is accepted through isNumber.
    if (!isEmpty(a) && !nameIn(nameOf(a), kTransforms, 6) && !isNumber(a)) c.say(53, a);
  }
}
