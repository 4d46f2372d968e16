// The calc-function table, the member-set and financial lists, the keyword arguments, and
// the FUNCTION node check with its look-up among the server's user-defined functions.
#include <cstdint>
#include <cstring>

#include "clb_errors.h"
#include "clb_sem.h"
#include "gc_chars.h"

namespace {
inline unsigned char clbFoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }
}  // namespace

// Compares two whole words without regard to case. A null on either side is unequal to everything,
// another null included, so a node's text can be passed unchecked. A prefix does not match: "@GEN"
// against "@GENMBRS" reaches index 4, where 0 meets 'm', and gives false.
bool clbSameWord(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  // Single-byte ASCII characters compare by their folded bytes; from the first byte that is not
  // ASCII on, the locale's rule decides (it folds full-width letters too).
  for (size_t i = 0;; ++i) {
    const unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    // Or-ing the bytes catches a high bit in either word. Only the tails from i on are handed
    // over, since everything before them has already matched as ASCII.
    if ((ca | cb) & 0x80) return gcCompareText(a + i, b + i, true) == 0;
    if (clbFoldAscii(ca) != clbFoldAscii(cb)) return false;
    if (ca == 0) return true;
  }
}

namespace {
using namespace ClbArg;
const uint8_t N = Unbounded;
const uint16_t CG = CurrentMember | Generation | Level;
}  // namespace

// Each function with its rule and the rule's parameters: {min, max count, message, flags, leading}.
const ClbFunctionEntry clbFunctionTable[CLB_FUNCTION_COUNT] = {
    {"@ISACCTYPE", clbRuleKeyword, {1, 1, 68, 0, 0}},
    {"@ISANCEST", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@ISIANCEST", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@ISCHILD", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@ISICHILD", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@ISDESC", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@ISIDESC", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@ISGEN", clbRuleDimensionNumber, {2, 2, 0, Strict, 0}},
    {"@ISLEV", clbRuleDimensionNumber, {2, 2, 0, Strict, 0}},
    {"@ISMBR", clbRuleIsMember, {1, N, 0, 0, 0}},
    {"@ISPARENT", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@ISIPARENT", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@ISSIBLING", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@ISISIBLING", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@ISSAMEGEN", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@ISSAMELEV", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@ISUDA", clbRuleDimensionName, {2, 2, 0, 0, 0}},
    {"@CURGEN", clbRuleDimension, {1, 1, 0, 0, 0}},
    {"@CURLEV", clbRuleDimension, {1, 1, 0, 0, 0}},
    {"@GEN", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@LEV", clbRuleMember, {1, 1, 0, CurrentMember, 0}},
    {"@PARENTVAL", clbRuleParentValue, {1, 2, 0, 0, 0}},
    {"@SPARENTVAL", clbRuleParentValue, {1, 2, 0, MemberFirst, 0}},
    {"@MDPARENTVAL", clbRuleMdParentValue, {2, N, 0, 0, 0}},
    {"@ANCESTVAL", clbRuleAncestorValue, {2, 3, 0, 0, 0}},
    {"@SANCESTVAL", clbRuleAncestorValue, {2, 3, 0, MemberFirst, 0}},
    {"@MDANCESTVAL", clbRuleMdAncestorValue, {3, N, 0, 0, 0}},
    {"@CURRMBR", clbRuleDimension, {1, 1, 0, 0, 0}},
    {"@XREF", clbRuleCrossReference, {1, N, 0, 0, 0}},
    {"@TODATE", clbRuleToDate, {0, N, 95, 0, 0}},
    {"@ATTRIBUTEVAL", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@ATTRIBUTESVAL", clbRuleDimension, {1, 1, 0, 0, 0}},
    {"@CALCMODE", clbRuleKeyword, {1, 1, 113, 0, 0}},
    {"@CONCATENATE", clbRuleCount, {2, 2, 0, 0, 0}},
    {"@SUBSTRING", clbRuleCount, {2, 3, 0, 0, 0}},
    {"@ABS", clbRuleNumeric, {1, 1, 0, Strict, 0}},
    {"@AVG", clbRuleSkipNumeric, {2, N, 67, 0, 0}},
    {"@EXP", clbRuleNumeric, {1, 1, 0, Strict, 0}},
    {"@FACTORIAL", clbRuleNumeric, {1, 1, 0, Strict, 0}},
    {"@INT", clbRuleNumeric, {1, 1, 0, Strict, 0}},
    {"@LN", clbRuleNumeric, {1, 1, 0, Strict, 0}},
    {"@LOG", clbRuleCount, {1, 2, 0, 0, 0}},
    {"@LOG10", clbRuleNumeric, {1, 1, 0, Strict, 0}},
    {"@MAX", clbRuleNumeric, {1, N, 0, 0, 0}},
    {"@MAXS", clbRuleSkipNumeric, {2, 2, 115, 0, 0}},
    {"@MIN", clbRuleNumeric, {1, N, 0, 0, 0}},
    {"@MINS", clbRuleSkipNumeric, {2, 2, 115, 0, 0}},
    {"@MOD", clbRuleSameDimension, {2, 2, 0, 0, 0}},
    {"@POWER", clbRuleNumeric, {2, 2, 0, Strict, 0}},
    {"@REMAINDER", clbRuleNumeric, {1, 1, 0, Strict, 0}},
    {"@ROUND", clbRuleNumeric, {1, 2, 0, Strict, 0}},
    {"@STDDEV", clbRuleNumeric, {1, N, 0, 0, 0}},
    {"@SUM", clbRuleNumeric, {1, N, 0, 0, 0}},
    {"@TRUNCATE", clbRuleNumeric, {1, 1, 0, Strict, 0}},
    {"@VAR", clbRuleSameDimension, {2, 2, 0, Accounts, 0}},
    {"@VARPER", clbRuleSameDimension, {2, 2, 0, Accounts, 0}},
    {"@ALLANCESTORS", clbRuleMember, {1, 1, 0, CurrentMember, 0}},
    {"@ANCESTORS", clbRuleAncestors, {1, 2, 0, CG, 0}},
    {"@CHILD", clbRuleMember, {1, 1, 0, CurrentMember, 0}},
    {"@CHILDREN", clbRuleMember, {1, 1, 0, CurrentMember, 0}},
    {"@DESCENDANTS", clbRuleAncestors, {1, 2, 0, CG, 0}},
    {"@RDESCENDANTS", clbRuleAncestors, {1, 2, 0, Generation | Level, 0}},
    {"@LSIBLINGS", clbRuleMember, {1, 1, 0, CurrentMember, 0}},
    {"@RSIBLINGS", clbRuleMember, {1, 1, 0, CurrentMember, 0}},
    {"@SIBLINGS", clbRuleMember, {1, 1, 0, CurrentMember, 0}},
    {"@IALLANCESTORS", clbRuleMember, {1, 1, 0, CurrentMember, 0}},
    {"@IANCESTORS", clbRuleAncestors, {1, 2, 0, CG, 0}},
    {"@ICHILD", clbRuleMember, {1, 1, 0, CurrentMember, 0}},
    {"@ICHILDREN", clbRuleMember, {1, 1, 0, CurrentMember, 0}},
    {"@IDESCENDANTS", clbRuleAncestors, {1, 2, 0, CG, 0}},
    {"@IRDESCENDANTS", clbRuleAncestors, {1, 2, 0, Generation | Level, 0}},
    {"@ILSIBLINGS", clbRuleMember, {1, 1, 0, CurrentMember, 0}},
    {"@IRSIBLINGS", clbRuleMember, {1, 1, 0, CurrentMember, 0}},
    {"@ISIBLINGS", clbRuleMember, {1, 1, 0, CurrentMember, 0}},
    {"@GENMBRS", clbRuleDimensionMembers, {2, 2, 0, Generation, 0}},
    {"@LEVMBRS", clbRuleDimensionMembers, {2, 2, 0, Level, 0}},
    {"@UDA", clbRuleDimensionName, {2, 2, 0, 0, 0}},
    {"@MATCH", clbRuleCount, {2, 2, 0, 0, 0}},
    {"@RELATIVE", clbRuleAncestors, {2, 2, 0, CG, 0}},
    {"@LIST", clbRuleCount, {1, N, 0, 0, 0}},
    {"@MERGE", clbRuleMemberList, {2, 2, 0, 0, 0}},
    {"@RANGE", clbRuleRange, {1, N, 0, CurrentMember, 1}},
    {"@REMOVE", clbRuleMemberList, {2, 2, 0, 0, 0}},
    {"@WITHATTR", clbRuleWithAttribute, {3, 3, 0, 0, 0}},
    {"@ATTRIBUTE", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@PARENT", clbRuleMember, {1, 1, 0, 0, 0}},
    {"@ANCEST", clbRuleAncestorValue, {2, 3, 0, 0, 0}},
    {"@MEMBER", clbRuleCount, {1, 1, 0, 0, 0}},
    {"@ALIAS", clbRuleCount, {1, 1, 0, 0, 0}},
    {"@NAME", clbRuleCount, {1, 1, 0, 0, 0}},
    {"@ACCUM", clbRuleRange, {1, N, 0, 0, 1}},
    {"@AVGRANGE", clbRuleRange, {2, N, 67, 0, 1}},
    {"@COMPOUND", clbRuleRange, {2, N, 0, 0, 2}},
    {"@COMPOUNDGROWTH", clbRuleRange, {2, N, 0, 0, 2}},
    {"@CURRMBRRANGE", clbRuleCurrentMemberRange, {3, 5, 0, 0, 0}},
    {"@DECLINE", clbRuleRange, {4, N, 0, 0, 4}},
    {"@DISCOUNT", clbRuleRange, {2, N, 0, 0, 2}},
    {"@GROWTH", clbRuleRange, {2, N, 0, 0, 2}},
    {"@INTEREST", clbRuleRange, {3, N, 0, 0, 3}},
    {"@IRR", clbRuleRange, {2, N, 0, 0, 2}},
    {"@MAXRANGE", clbRuleRange, {1, N, 0, 0, 1}},
    {"@MAXSRANGE", clbRuleRange, {2, N, 115, 0, 1}},
    {"@MINRANGE", clbRuleRange, {1, N, 0, 0, 1}},
    {"@MINSRANGE", clbRuleRange, {2, N, 115, 0, 1}},
    {"@NEXT", clbRuleShift, {1, N, 0, 0, 0}},
    {"@NEXTS", clbRuleCount, {2, 4, 0, 0, 0}},
    {"@NPV", clbRuleRange, {3, N, 0, 0, 3}},
    {"@PRIOR", clbRuleShift, {1, N, 0, 0, 0}},
    {"@PRIORS", clbRuleCount, {2, 4, 0, 0, 0}},
    {"@SHIFT", clbRuleShift, {2, N, 0, 0, 0}},
    {"@SHIFTMINUS", clbRuleShiftBy, {2, N, 0, 0, 0}},
    {"@SHIFTPLUS", clbRuleShiftBy, {2, N, 0, 0, 0}},
    {"@MDSHIFT", clbRuleMdShift, {4, N, 0, 0, 0}},
    {"@SLN", clbRuleRange, {3, N, 0, 0, 3}},
    {"@STDDEVRANGE", clbRuleRange, {1, N, 0, 0, 1}},
    {"@SUMRANGE", clbRuleRange, {1, N, 0, 0, 1}},
    {"@SYD", clbRuleRange, {3, N, 0, 0, 3}},
    {"@PTD", clbRuleRangeList, {1, N, 0, 0, 0}},
    {"@ALLOCATE", clbRuleAllocate, {5, 9, 0, 0, 0}},
    {"@MDALLOCATE", clbRuleAllocate, {6, N, 0, Dimensions, 0}},
    {"@TREND", clbRuleTrend, {1, N, 0, 0, 0}},
    {"@MOVAVG", clbRuleShift, {1, N, 0, EmptySecond, 0}},
    {"@MOVMED", clbRuleShift, {1, N, 0, EmptySecond, 0}},
    {"@MOVMAX", clbRuleShift, {1, N, 0, EmptySecond, 0}},
    {"@MOVMIN", clbRuleShift, {1, N, 0, EmptySecond, 0}},
    {"@SPLINE", clbRuleSpline, {1, N, 0, 0, 0}},
    {"@MEDIAN", clbRuleSkipNumeric, {2, N, 94, 0, 0}},
    {"@MODE", clbRuleSkipNumeric, {2, N, 94, 0, 0}},
    {"@COUNT", clbRuleSkipNumeric, {2, N, 94, 0, 0}},
    {"@VARIANCE", clbRuleSkipNumeric, {2, N, 94, 0, 0}},
    {"@VARIANCEP", clbRuleSkipNumeric, {2, N, 94, 0, 0}},
    {"@STDEV", clbRuleSkipNumeric, {2, N, 94, 0, 0}},
    {"@STDEVP", clbRuleSkipNumeric, {2, N, 94, 0, 0}},
    {"@STDEVRANGE", clbRuleRange, {2, N, 94, 0, 1}},
    {"@RANK", clbRuleSkipNumeric, {3, 3, 94, StrictSecond, 0}},
    {"@CORRELATION", clbRuleSkipNumeric, {3, 3, 94, 0, 0}},
};

namespace {

// The function table by name, built once. Every name in it is ASCII, so a name holding any other
// byte is none of them, and an ASCII name is one when its bytes match with letters folded.
class ClbFunctionIndex {
 public:
  // Places each table row by open addressing: start at the name's hash modulo 512 and step to the
  // next slot, wrapping from 511 to 0, until a slot is empty or already holds the same name.
  // find() must walk the same way, so hash, step and comparison have to change in both together.
  ClbFunctionIndex() {
    for (const ClbFunctionEntry& entry : clbFunctionTable) {
      unsigned i = hash(entry.name) % kSlots;
      while (slots_[i] && !clbSameWord(slots_[i]->name, entry.name)) i = (i + 1) % kSlots;
      if (!slots_[i]) slots_[i] = &entry;  // the first of two equal names is the one found
    }
  }
  // Walks from the name's home slot to the first match or the first empty slot. An empty slot
  // proves absence because rows are never removed, and the constructor would have filled that slot
  // before going further.
  const ClbFunctionEntry* find(const char* name) const {
    const unsigned h = hash(name);
    // Without this return a non-ASCII name would probe from slot 511 and be compared by the
    // locale's rule, which may fold a full-width letter onto an ASCII one.
    if (h == kNotAscii) return nullptr;
    for (unsigned i = h % kSlots; slots_[i]; i = (i + 1) % kSlots)
      if (clbSameWord(slots_[i]->name, name)) return slots_[i];
    return nullptr;
  }

 private:
  // Must stay larger than the number of distinct names in the function table: the probe loops stop
  // only at a match or an empty slot, so with a full table the search for an unknown name would
  // never end.
  static const unsigned kSlots = 512;
  static const unsigned kNotAscii = 0xFFFFFFFFu;
  // 32-bit FNV-1a over the folded bytes, so "@sum" and "@SUM" start at the same slot, as
  // clbSameWord's equality demands. The multiplication wraps modulo 2^32, which is well defined
  // for unsigned values.
  static unsigned hash(const char* name) {
    uint32_t h = 2166136261u;
    for (const char* c = name; *c; ++c) {
      const unsigned char b = static_cast<unsigned char>(*c);
      if (b & 0x80) return kNotAscii;
      h = (h ^ clbFoldAscii(b)) * 16777619u;
    }
    // An ASCII name whose hash happened to equal the marker would be refused by find(), so that
    // one value is moved to 0; building and searching both pass through here and agree on the
    // slot.
    return h == kNotAscii ? 0 : h;
  }
  const ClbFunctionEntry* slots_[kSlots] = {};
};

}  // namespace

// Null, an empty text, a bare "@" and a name without the leading '@' are turned away before the
// index is touched. The result points into clbFunctionTable and must not be freed.
const ClbFunctionEntry* clbFindFunction(const char* name) {
  if (name == nullptr || name[0] != '@' || name[1] == '\0') return nullptr;
  // Built by the first call that gets this far, once even when several threads arrive together,
  // and only read afterwards.
  static const ClbFunctionIndex index;
  return index.find(name);
}

namespace {

// Linear search with the array's length deduced at compile time, so a word can be added to a list
// without a count to keep in step. A null name is found in no list.
template <size_t N>
bool clbInList(const char* const (&list)[N], const char* name) {
  for (const char* word : list)
    if (clbSameWord(word, name)) return true;
  return false;
}

// Kept apart from clbFunctionTable: a row added there does not count as a member-set function
// until its name is added here as well. The same holds for the financial list below.
const char* const kMemberSetFunctions[] = {
    "@ALLANCESTORS", "@IALLANCESTORS", "@ANCESTORS", "@IANCESTORS", "@CHILDREN", "@ICHILDREN",
    "@CHILD", "@ICHILD", "@DESCENDANTS", "@IDESCENDANTS", "@LSIBLINGS", "@ILSIBLINGS",
    "@RSIBLINGS", "@IRSIBLINGS", "@SIBLINGS", "@ISIBLINGS", "@GENMBRS", "@LEVMBRS", "@UDA",
    "@MATCH", "@RELATIVE", "@MERGE", "@LIST", "@REMOVE", "@ATTRIBUTE", "@WITHATTR", "@RANGE",
    "@PARENT", "@ANCEST", "@CURRMBR"};
const char* const kFinancialFunctions[] = {"@ACCUM", "@COMPOUND", "@COMPOUNDGROWTH", "@DECLINE",
                                           "@DISCOUNT", "@GROWTH", "@INTEREST", "@IRR", "@NPV",
                                           "@SLN", "@SYD"};

const char* const kCalcModes[] = {"cell", "bottomup", "topdown", "block"};
const char* const kAllocationWords[] = {"share", "spread", "percent", "add", "subtract", "multiply",
                                        "divide", "noRound", "RoundAmt", "ErrorsToHigh",
                                        "ErrorsToLow", "ErrorsToMbr"};
const char* const kRangeWords[] = {"lev", "gen"};
const char* const kAccountTypes[] = {"first", "last", "average", "expense", "twopass"};
const char* const kSkipWords[] = {"skipzero", "skipnone", "skipmissing", "skipboth"};
const char* const kAllocations[] = {"@ALLOCATE", "@MDALLOCATE"};
// Functions for which a skip word is a keyword only in the first argument. The allocation
// functions are not listed because clbIsKeywordArgument tests them earlier and accepts the skip
// words at any place.
const char* const kSkipFirst[] = {"@AVG", "@AVGRANGE", "@MEDIAN", "@MINS", "@MINSRANGE", "@MAXS",
                                  "@MAXSRANGE", "@MODE", "@NEXTS", "@PRIORS", "@COUNT",
                                  "@VARIANCE", "@VARIANCEP", "@STDEV", "@STDEVP", "@STDEVRANGE",
                                  "@RANK", "@CORRELATION"};

}  // namespace

bool clbIsMemberSetFunction(const char* name) { return clbInList(kMemberSetFunctions, name); }
bool clbIsFinancialFunction(const char* name) { return clbInList(kFinancialFunctions, name); }

// Decides whether a name is a fixed word of the function around it. It climbs to the nearest
// FUNCTION node, remembering the child it came through, then picks the word list by that
// function's name. In @AVG(SKIPZERO, Sales) the first name is a keyword; in @AVG(Sales, SKIPZERO)
// neither is.
bool clbIsKeywordArgument(const ClbNode* reference, const char* name) {
  if (reference == nullptr || name == nullptr) return false;
  // The argument of the nearest enclosing function that holds the name.
  const ClbNode* argument = reference;
  while (argument->parent && argument->parent->type != ClbTok::FUNCTION) argument = argument->parent;
  // Null when the climb ended at the root without meeting a function. Only the nearest one counts:
  // in @AVG(@MAX(SKIPZERO)) the name is judged by @MAX, which has no keywords.
  const ClbNode* function = argument->parent;
  if (function == nullptr) return false;
  const char* f = function->text;
  if (clbSameWord(f, "@CALCMODE")) return clbInList(kCalcModes, name);
  if (clbInList(kAllocations, f)) return clbInList(kAllocationWords, name) || clbInList(kSkipWords, name);
  if (clbSameWord(f, "@CURRMBRRANGE")) return clbInList(kRangeWords, name);
  if (clbSameWord(f, "@ISACCTYPE")) return clbInList(kAccountTypes, name);
  // The pointer comparison asks whether the climb came through the function's first child, so a
  // word nested deeper inside that argument, with no other function between, qualifies as well.
  if (clbInList(kSkipFirst, f)) return argument == function->child && clbInList(kSkipWords, name);
  return false;
}

// Splits calls by name: a function of the table is checked on the spot by its own rule, which
// receives the table row. Any other name is only noted with its place, since deciding on it may
// need the server's list; clbResolvePendingFunctions settles those together.
void clbCheckFunction(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  if (node->text == nullptr) return;
  if (const ClbFunctionEntry* entry = clbFindFunction(node->text)) {
    if (entry->check) entry->check(state, check, node, *entry);
    return;
  }
  check->pendingFunctions.push_back(ClbPendingFunction{node->text, node->line, node->position});
}

// Settles the names clbCheckFunction put aside, so it has to run after the nodes have been
// checked. A check with no unknown names never enters the loop and causes no fetch. Each call of
// an unknown function gets its own report, even when the name repeats.
void clbResolvePendingFunctions(ClbEditorState* state, ClbCheck* check) {
  for (const ClbPendingFunction& f : check->pendingFunctions) {
    // One fetch at most per check: a failed or empty one is not repeated for every call.
    if (!check->functionsFetched) {
      check->functionsFetched = true;
      clbFetchFunctions(state);
    }
    // Reported as message 51, a warning, so an unknown function alone leaves clbErrorsAreWarnings
    // at 1.
    if (!clbIsUserFunction(state, f.name.c_str())) clbReport(state, ClbMsg::Warning, f.line, f.position);
  }
  // Empties the list so that a second call does not report the same names again; functionsFetched
  // stays set, so names queued later cause no new fetch.
  check->pendingFunctions.clear();
}
