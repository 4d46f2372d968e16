// The calc-function table, the member-set and financial lists, the keyword arguments, and
// the FUNCTION node check with its look-up among the server's user-defined functions.
#include <cstring>

#include "clb_errors.h"
#include "clb_sem.h"
#include "gc_chars.h"

// A null on either side gives false, even null against null, so callers can pass a node's text
// without testing it first.
bool clbSameWord(const char* a, const char* b) {
  return a != nullptr && b != nullptr && gcCompareText(a, b, true) == 0;
}

// The callback receives only the node, so it looks the entry up again by name. When it is reached
// through clbCheckFunction that look-up has just succeeded for the same text, so the pointer
// recorded is not null. It points into the static table and therefore stays valid as long as the
// check does.
void clbArgumentsPending(ClbEditorState*, ClbCheck* check, ClbNode* function) {
  if (check == nullptr || function == nullptr) return;
  check->argumentChecks.push_back(clbFindFunction(function->text));
}

// The number of rows must equal CLB_FUNCTION_COUNT. One row too many does not compile, but one too
// few leaves an entry with a null name, and clbFindFunction reads the second character of entry
// names without testing for null. Order matters only if a name occurs twice, because the first
// match wins.
const ClbFunctionEntry clbFunctionTable[CLB_FUNCTION_COUNT] = {
    {"@ISACCTYPE", clbArgumentsPending}, {"@ISANCEST", clbArgumentsPending},
    {"@ISIANCEST", clbArgumentsPending}, {"@ISCHILD", clbArgumentsPending},
    {"@ISICHILD", clbArgumentsPending}, {"@ISDESC", clbArgumentsPending}, {"@ISIDESC", clbArgumentsPending},
    {"@ISGEN", clbArgumentsPending}, {"@ISLEV", clbArgumentsPending}, {"@ISMBR", clbArgumentsPending},
    {"@ISPARENT", clbArgumentsPending}, {"@ISIPARENT", clbArgumentsPending},
    {"@ISSIBLING", clbArgumentsPending}, {"@ISISIBLING", clbArgumentsPending},
    {"@ISSAMEGEN", clbArgumentsPending}, {"@ISSAMELEV", clbArgumentsPending}, {"@ISUDA", clbArgumentsPending},
    {"@CURGEN", clbArgumentsPending}, {"@CURLEV", clbArgumentsPending}, {"@GEN", clbArgumentsPending},
    {"@LEV", clbArgumentsPending}, {"@PARENTVAL", clbArgumentsPending}, {"@SPARENTVAL", clbArgumentsPending},
    {"@MDPARENTVAL", clbArgumentsPending}, {"@ANCESTVAL", clbArgumentsPending},
    {"@SANCESTVAL", clbArgumentsPending}, {"@MDANCESTVAL", clbArgumentsPending},
    {"@CURRMBR", clbArgumentsPending}, {"@XREF", clbArgumentsPending}, {"@TODATE", clbArgumentsPending},
    {"@ATTRIBUTEVAL", clbArgumentsPending}, {"@ATTRIBUTESVAL", clbArgumentsPending},
    {"@CALCMODE", clbArgumentsPending}, {"@CONCATENATE", clbArgumentsPending},
    {"@SUBSTRING", clbArgumentsPending}, {"@ABS", clbArgumentsPending}, {"@AVG", clbArgumentsPending},
    {"@EXP", clbArgumentsPending}, {"@FACTORIAL", clbArgumentsPending}, {"@INT", clbArgumentsPending},
    {"@LN", clbArgumentsPending}, {"@LOG", clbArgumentsPending}, {"@LOG10", clbArgumentsPending},
    {"@MAX", clbArgumentsPending}, {"@MAXS", clbArgumentsPending}, {"@MIN", clbArgumentsPending},
    {"@MINS", clbArgumentsPending}, {"@MOD", clbArgumentsPending}, {"@POWER", clbArgumentsPending},
    {"@REMAINDER", clbArgumentsPending}, {"@ROUND", clbArgumentsPending}, {"@STDDEV", clbArgumentsPending},
    {"@SUM", clbArgumentsPending}, {"@TRUNCATE", clbArgumentsPending}, {"@VAR", clbArgumentsPending},
    {"@VARPER", clbArgumentsPending}, {"@ALLANCESTORS", clbArgumentsPending},
    {"@ANCESTORS", clbArgumentsPending}, {"@CHILD", clbArgumentsPending}, {"@CHILDREN", clbArgumentsPending},
    {"@DESCENDANTS", clbArgumentsPending}, {"@RDESCENDANTS", clbArgumentsPending},
    {"@LSIBLINGS", clbArgumentsPending}, {"@RSIBLINGS", clbArgumentsPending},
    {"@SIBLINGS", clbArgumentsPending}, {"@IALLANCESTORS", clbArgumentsPending},
    {"@IANCESTORS", clbArgumentsPending}, {"@ICHILD", clbArgumentsPending},
    {"@ICHILDREN", clbArgumentsPending}, {"@IDESCENDANTS", clbArgumentsPending},
    {"@IRDESCENDANTS", clbArgumentsPending}, {"@ILSIBLINGS", clbArgumentsPending},
    {"@IRSIBLINGS", clbArgumentsPending}, {"@ISIBLINGS", clbArgumentsPending},
    {"@GENMBRS", clbArgumentsPending}, {"@LEVMBRS", clbArgumentsPending}, {"@UDA", clbArgumentsPending},
    {"@MATCH", clbArgumentsPending}, {"@RELATIVE", clbArgumentsPending}, {"@LIST", clbArgumentsPending},
    {"@MERGE", clbArgumentsPending}, {"@RANGE", clbArgumentsPending}, {"@REMOVE", clbArgumentsPending},
    {"@WITHATTR", clbArgumentsPending}, {"@ATTRIBUTE", clbArgumentsPending}, {"@PARENT", clbArgumentsPending},
    {"@ANCEST", clbArgumentsPending}, {"@MEMBER", clbArgumentsPending}, {"@ALIAS", clbArgumentsPending},
    {"@NAME", clbArgumentsPending}, {"@ACCUM", clbArgumentsPending}, {"@AVGRANGE", clbArgumentsPending},
    {"@COMPOUND", clbArgumentsPending}, {"@COMPOUNDGROWTH", clbArgumentsPending},
    {"@CURRMBRRANGE", clbArgumentsPending}, {"@DECLINE", clbArgumentsPending},
    {"@DISCOUNT", clbArgumentsPending}, {"@GROWTH", clbArgumentsPending}, {"@INTEREST", clbArgumentsPending},
    {"@IRR", clbArgumentsPending}, {"@MAXRANGE", clbArgumentsPending}, {"@MAXSRANGE", clbArgumentsPending},
    {"@MINRANGE", clbArgumentsPending}, {"@MINSRANGE", clbArgumentsPending}, {"@NEXT", clbArgumentsPending},
    {"@NEXTS", clbArgumentsPending}, {"@NPV", clbArgumentsPending}, {"@PRIOR", clbArgumentsPending},
    {"@PRIORS", clbArgumentsPending}, {"@SHIFT", clbArgumentsPending}, {"@SHIFTMINUS", clbArgumentsPending},
    {"@SHIFTPLUS", clbArgumentsPending}, {"@MDSHIFT", clbArgumentsPending}, {"@SLN", clbArgumentsPending},
    {"@STDDEVRANGE", clbArgumentsPending}, {"@SUMRANGE", clbArgumentsPending}, {"@SYD", clbArgumentsPending},
    {"@PTD", clbArgumentsPending}, {"@ALLOCATE", clbArgumentsPending}, {"@MDALLOCATE", clbArgumentsPending},
    {"@TREND", clbArgumentsPending}, {"@MOVAVG", clbArgumentsPending}, {"@MOVMED", clbArgumentsPending},
    {"@MOVMAX", clbArgumentsPending}, {"@MOVMIN", clbArgumentsPending}, {"@SPLINE", clbArgumentsPending},
    {"@MEDIAN", clbArgumentsPending}, {"@MODE", clbArgumentsPending}, {"@COUNT", clbArgumentsPending},
    {"@VARIANCE", clbArgumentsPending}, {"@VARIANCEP", clbArgumentsPending}, {"@STDEV", clbArgumentsPending},
    {"@STDEVP", clbArgumentsPending}, {"@STDEVRANGE", clbArgumentsPending}, {"@RANK", clbArgumentsPending},
    {"@CORRELATION", clbArgumentsPending},
};

// A linear search that returns a pointer into the static table, so nothing has to be freed. Null,
// an empty string, a name without "@" and a lone "@" are refused up front, which also makes it
// valid to read name[1] below.
const ClbFunctionEntry* clbFindFunction(const char* name) {
  if (name == nullptr || name[0] != '@' || name[1] == '\0') return nullptr;
  // Every entry starts with "@": its next letter rules out most of them before a full comparison.
  const unsigned letter = gcFoldLower(static_cast<unsigned char>(name[1]));
  // With "@sum" the letter is 's', so only the entries starting with "@S" reach the full
  // comparison. That one covers the whole word: "@SUMRANGE" passes the letter test but does not
  // match "@sum".
  for (const ClbFunctionEntry& entry : clbFunctionTable)
    if (gcFoldLower(static_cast<unsigned char>(entry.name[1])) == letter && clbSameWord(entry.name, name)) return &entry;
  // For clbCheckFunction a null here means the call may be a user-defined function and has to wait
  // for clbResolvePendingFunctions.
  return nullptr;
}

namespace {

// Taking the array by reference lets the compiler deduce N, so the lists below need neither a
// count nor a closing null. A null name matches no word.
template <size_t N>
bool clbInList(const char* const (&list)[N], const char* name) {
  for (const char* word : list)
    if (clbSameWord(word, name)) return true;
  return false;
}

// This list is separate from clbFunctionTable. A name added here is still treated as unknown by
// clbCheckFunction unless the table has it too.
const char* const kMemberSetFunctions[] = {
    "@ALLANCESTORS", "@IALLANCESTORS", "@ANCESTORS", "@IANCESTORS", "@CHILDREN", "@ICHILDREN",
    "@CHILD", "@ICHILD", "@DESCENDANTS", "@IDESCENDANTS", "@LSIBLINGS", "@ILSIBLINGS",
    "@RSIBLINGS", "@IRSIBLINGS", "@SIBLINGS", "@ISIBLINGS", "@GENMBRS", "@LEVMBRS", "@UDA",
    "@MATCH", "@RELATIVE", "@MERGE", "@LIST", "@REMOVE", "@ATTRIBUTE", "@WITHATTR", "@RANGE",
    "@PARENT", "@ANCEST", "@CURRMBR"};
const char* const kFinancialFunctions[] = {"@ACCUM", "@COMPOUND", "@COMPOUNDGROWTH", "@DECLINE",
                                           "@DISCOUNT", "@GROWTH", "@INTEREST", "@IRR", "@NPV",
                                           "@SLN", "@SYD"};

// The keyword lists are compared through clbSameWord, so the mixed case of words such as "noRound"
// is only for reading: "NOROUND" matches as well.
const char* const kCalcModes[] = {"cell", "bottomup", "topdown", "block"};
const char* const kAllocationWords[] = {"share", "spread", "percent", "add", "subtract", "multiply",
                                        "divide", "noRound", "RoundAmt", "ErrorsToHigh",
                                        "ErrorsToLow", "ErrorsToMbr"};
const char* const kRangeWords[] = {"lev", "gen"};
const char* const kAccountTypes[] = {"first", "last", "average", "expense", "twopass"};
const char* const kSkipWords[] = {"skipzero", "skipnone", "skipmissing", "skipboth"};
// Both functions accept the same words, the allocation words and the skip words, at any argument
// position.
const char* const kAllocations[] = {"@ALLOCATE", "@MDALLOCATE"};
// In these functions a skip word counts as a keyword only when it is the first argument.
const char* const kSkipFirst[] = {"@AVG", "@AVGRANGE", "@MEDIAN", "@MINS", "@MINSRANGE", "@MAXS",
                                  "@MAXSRANGE", "@MODE", "@NEXTS", "@PRIORS", "@COUNT",
                                  "@VARIANCE", "@VARIANCEP", "@STDEV", "@STDEVP", "@STDEVRANGE",
                                  "@RANK", "@CORRELATION"};

}  // namespace

bool clbIsMemberSetFunction(const char* name) { return clbInList(kMemberSetFunctions, name); }
bool clbIsFinancialFunction(const char* name) { return clbInList(kFinancialFunctions, name); }

// Climbs from the name to the direct child of the nearest FUNCTION node, then lets that function's
// name choose the word list. In "@AVG(SKIPMISSING, Sales)" the first argument is the function's
// child and its word is in kSkipWords, so the answer is true. The same word as second argument
// gives false. Inside nested calls only the innermost function counts.
bool clbIsKeywordArgument(const ClbNode* reference, const char* name) {
  if (reference == nullptr || name == nullptr) return false;
  // The argument of the nearest enclosing function that holds the name.
  const ClbNode* argument = reference;
  while (argument->parent && argument->parent->type != ClbTok::FUNCTION) argument = argument->parent;
  // Null when the climb ended at the root of the tree: the name stands outside any function and
  // cannot be a keyword.
  const ClbNode* function = argument->parent;
  if (function == nullptr) return false;
  const char* f = function->text;
  if (clbSameWord(f, "@CALCMODE")) return clbInList(kCalcModes, name);
  if (clbInList(kAllocations, f)) return clbInList(kAllocationWords, name) || clbInList(kSkipWords, name);
  if (clbSameWord(f, "@CURRMBRRANGE")) return clbInList(kRangeWords, name);
  if (clbSameWord(f, "@ISACCTYPE")) return clbInList(kAccountTypes, name);
  // The pointer comparison is the position test, since function->child is the first argument.
  if (clbInList(kSkipFirst, f)) return argument == function->child && clbInList(kSkipWords, name);
  return false;
}

// Known functions run their table check at once, while unknown ones are only queued. No error is
// reported here for an unknown name, because it may still turn out to be one of the server's
// functions.
void clbCheckFunction(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  if (node->text == nullptr) return;
  if (const ClbFunctionEntry* entry = clbFindFunction(node->text)) {
    if (entry->check) entry->check(state, check, node);
    return;
  }
  // The name is copied into a std::string, so the queue does not depend on the node's text. Line
  // and position go along because the later report no longer has the node.
  check->pendingFunctions.push_back(ClbPendingFunction{node->text, node->line, node->position});
}

// Works through the queue that clbCheckFunction filled. An empty queue causes no fetch, so a text
// that uses only table functions does not ask for the server's list.
void clbResolvePendingFunctions(ClbEditorState* state, ClbCheck* check) {
  for (const ClbPendingFunction& f : check->pendingFunctions) {
    // One fetch at most per check: a failed or empty one is not repeated for every call.
    if (!check->functionsFetched) {
      // Set before the fetch and whatever its result, which is what keeps a failure from being
      // retried for the next queued call.
      check->functionsFetched = true;
      clbFetchFunctions(state);
    }
    // Each queued call is reported at its own place, so an unknown function used three times gives
    // three warnings.
    if (!clbIsUserFunction(state, f.name.c_str())) clbReport(state, ClbMsg::Warning, f.line, f.position);
  }
  // Emptied so that a second run on the same check does not report the same calls again.
  check->pendingFunctions.clear();
}
