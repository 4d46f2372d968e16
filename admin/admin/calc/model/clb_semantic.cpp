// The node checks of the semantic checker: declarations, SET options, named calculations,
// AGG, LOOP and FIX, and the hand-over to the outline rules and the function table.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clb_errors.h"
#include "clb_sem.h"
#include "clb_semrules.h"
#include "gc_chars.h"
#include "out_lookup.h"

using namespace ClbTok;

// The views have no destructor of their own, so their name indexes are given back here.
ClbCheck::~ClbCheck() {
  outline.drop();
  currency.drop();
}

void ClbCheck::begin(const ClbEditorState* state) {
  // Dropping comes before the new roots are set: it frees the indexes built over the former
  // outlines and makes their cached members stale, so one ClbCheck can begin again on another
  // state.
  outline.drop();
  currency.drop();
  outline.root = state->outlineRoot;
  outline.caseSensitive = state->caseSensitive ? 1 : 0;
  outline.aliasTableCount = state->aliasTableCount;
  currency.root = state->currencyRoot;
  currency.caseSensitive = state->currencyCaseSensitive ? 1 : 0;
  currency.aliasTableCount = state->currencyAliasTableCount;
  pendingFunctions.clear();
  functionsFetched = false;
}

namespace {

void report(ClbEditorState* state, uint32_t id, const ClbNode* at, const char* name = nullptr) {
  clbReport(state, id, at->line, at->position, name, name ? strlen(name) : 0);
}

// A declared name: message 8 when it was declared before, 46 when a member has its name.
void declare(ClbEditorState* state, ClbCheck* check, ClbNode* id) {
  if (id->type != ID || id->text == nullptr) return;
  // Both tests run, so a name declared twice that is also a member gets 8 and 46. Without an
  // outline find returns null, and 46 cannot come.
  if (clbNameAdd(&check->names, id->text, 1) == 0) report(state, 8, id, id->text);
  if (check->outline.find(id->text)) report(state, 46, id);
}

void checkVar(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  for (ClbNode* id = node->child; id; id = id->next) declare(state, check, id);
}

void checkArray(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  for (ClbNode* id = node->child; id; id = id->next) {
    declare(state, check, id);
    if (id->type != ID || !check->outline.present()) continue;
    ClbNode* dimension = id->child;
    ClbNode* values = dimension ? dimension->next : nullptr;
    // The size is compared only for a name that has both a dimension and a list of constants. An
    // array without initial values has nothing to count.
    if (dimension == nullptr || dimension->type != DIMNAME || values == nullptr || values->type != ASSIGN) continue;
    OutlineMember* d = check->outline.findDimension(dimension->text);
    // An unknown dimension is passed over here because its DIMNAME node gets message 39 from
    // clbCheckDimensionName.
    if (d == nullptr) continue;
    uint32_t members = 0;
    if (outCountMemberSubtree(check->outline.root, d->name, check->outline.caseSensitive, &members) != 0) continue;
    uint32_t constants = 0;
    for (ClbNode* c = values->child; c; c = c->next) ++constants;
    // Too few constants are accepted; only a surplus is reported, at the list. Five constants
    // against a count of four give 45.
    if (constants > members) report(state, 45, values);
  }
}

// The value of a number written as leading digits; a text without digits reads as 0.
unsigned long leadingNumber(const char* text) {
  unsigned long n = 0;
  // Reading ends at the first character that is no digit: "12x" gives 12, while "-3" and a null
  // text give 0. That is how calctaskdims comes to refuse the latter two.
  for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + static_cast<unsigned long>(*p - '0');
    if (n > 1000000000ul) return 1000000000ul;
  }
  return n;
}

bool setValueAccepted(const char* option, const char* value) {
  static const char* const kOnOff[] = {"on", "off", nullptr};
  static const char* const kMsg[] = {"error", "warn", "info", "none", "summary", "detail", nullptr};
  static const char* const kLevel[] = {"high", "default", "low", nullptr};
  static const char* const kClear[] = {"after", "only", "off", nullptr};
  static const char* const kCache[] = {"high", "default", "low", "off", "all", nullptr};
  struct Option {
    const char* name;
    const char* const* values;
  };
  static const Option kOptions[] = {
      {"aggmissg", kOnOff},  {"uptolocal", kOnOff},         {"calchashtbl", kOnOff},
      {"frmlbottomup", kOnOff}, {"updatecalc", kOnOff},     {"msg", kMsg},
      {"notice", kLevel},    {"lockblock", kLevel},         {"clearupdatestatus", kClear},
      {"cache", kCache},
  };
  // A missing value is refused before any option is looked at, so even calcparallel needs
  // something after it.
  if (option == nullptr || value == nullptr) return false;
  if (clbSameWord(option, "calcparallel")) return true;  // any leading number is 0 or more
  if (clbSameWord(option, "calctaskdims")) return leadingNumber(value) >= 1;
  for (const Option& o : kOptions) {
    if (!clbSameWord(option, o.name)) continue;
    for (const char* const* v = o.values; *v; ++v)
      if (clbSameWord(value, *v)) return true;
    // The option was found but its list lacks the value, so no further entry is tried. "cache"
    // with "on" ends here, since on is not among its five words.
    return false;
  }
  return false;
}

void checkSet(ClbEditorState* state, ClbNode* node) {
  ClbNode* option = node->child;
  if (option == nullptr) {
    report(state, 14, node);
    return;
  }
  ClbNode* value = option->next;
  const char* text = nullptr;
  // ALL arrives as a node type of its own, so its word is supplied here to be compared like any
  // other. Without this, the "all" in the cache list could not be relied on to match.
  if (value) text = value->type == ALL ? "all" : value->text;
  if (option->type != ID || !setValueAccepted(option->text, text)) report(state, 14, option);
}

void checkCalc(ClbEditorState* state, ClbNode* node) {
  static const char* const kPasses[] = {"first", "last", "average", "twopass"};
  ClbNode* pass = node->child;
  // Only a name as the first child is judged. A CALC with no child or with another kind of node
  // passes without message 13.
  if (pass == nullptr || pass->type != ID) return;
  for (const char* p : kPasses)
    if (clbSameWord(pass->text, p)) return;
  report(state, 13, pass);
}

void checkAgg(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  // Names are compared under the outline's own case rule. With case ignored, the list a, b, A is
  // reported at its third name.
  const bool ignoreCase = !check->outline.caseSensitive;
  for (ClbNode* later = node->child; later; later = later->next)
    for (ClbNode* earlier = node->child; earlier != later; earlier = earlier->next)
      if (later->text && earlier->text && gcCompareText(later->text, earlier->text, ignoreCase) == 0) {
        report(state, 42, later);
        // One message is enough for an AGG: the search ends at the first repeated name, however
        // many follow.
        return;
      }
}

void checkLoop(ClbEditorState* state, ClbNode* node) {
  ClbNode* parameters = node->child;
  if (parameters == nullptr || parameters->type != LOOPPARMS) return;
  unsigned count = 0;
  for (ClbNode* p = parameters->child; p; p = p->next) ++count;
  // A wrong count ends the check, so first below is known to exist and second is the last
  // parameter if there is one.
  if (count == 0 || count > 2) {
    report(state, 73, parameters);
    return;
  }
  ClbNode* first = parameters->child;
  // The first parameter must begin with an integer constant. Both parameters are tested
  // independently, so one LOOP can get message 17 twice.
  if (!(first->type == EXP && first->child && first->child->type == INTEGER)) report(state, 17, first);
  // The second parameter is a single name (the member-reference rule wants it to be a declared
  // variable): a longer expression, a cross-dimensional chain or an empty name is no parameter.
  ClbNode* second = first->next;
  const ClbNode* reference = second && second->type == EXP && second->child && !second->child->next ? second->child : nullptr;
  const ClbNode* name = reference && reference->type == VARORXMBR ? reference->child : nullptr;
  // Only the shape is judged here. Whether the name is a declared variable is decided by
  // clbCheckMemberReference, which gives 74 when it is not.
  if (second && !(name && name->type == MBRNAME && !name->next && name->text)) report(state, 17, second);
}

void checkFixFunction(ClbEditorState* state, ClbNode* item) {
  if (item->text == nullptr) return;
  // These three are tested before the member-set question, so they get 112 whatever
  // clbIsMemberSetFunction says of them.
  if (clbSameWord(item->text, "@PARENT") || clbSameWord(item->text, "@ANCEST") || clbSameWord(item->text, "@CURRMBR"))
    report(state, 112, item);
  else if (!clbIsMemberSetFunction(item->text))
    report(state, 60, item);
}

void checkFix(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  ClbNode* list = node->child;
  if (list == nullptr || list->type != NON) return;
  // A FIX with an empty list is reported at the FIX itself, as there is no item to point to.
  if (list->child == nullptr) {
    report(state, 61, node);
    return;
  }
  // AND and OR chains nest as deep as the text makes them: a stack of our own, not recursion.
  std::vector<ClbNode*>& pending = check->pendingNodes;
  // assign discards what an earlier node left in the shared vector but keeps its memory. Nothing
  // called from the loop uses pendingNodes, so the reference stays valid throughout.
  pending.assign(1, list->child);
  while (!pending.empty()) {
    ClbNode* item = pending.back();
    pending.pop_back();
    // Each stack entry is the head of a sibling list, walked here to its end. A null child pushed
    // below is harmless, because this loop then does nothing. Arguments of a function are not
    // entered, so a function nested inside another one is not judged by the FIX rules.
    for (; item; item = item->next) {
      if (item->type == AND || item->type == OR || item->type == PAREN)
        pending.push_back(item->child);
      else if (item->type == FUNCTION)
        checkFixFunction(state, item);
    }
  }
}

}  // namespace

namespace {

// The check of each node type, indexed from the first code; null where a type has none.
struct NodeChecks {
  ClbNodeCheckFn fn[ClbTok::Last - ClbTok::First + 1] = {};
  // kNodeChecks is constexpr, so a type outside First..Last fails to compile instead of writing
  // beyond the array.
  constexpr void set(unsigned type, ClbNodeCheckFn f) { fn[type - ClbTok::First] = f; }
  // The lambdas only adapt checks that need no ClbCheck to the common signature. A type left out
  // keeps its null entry, which clbNodeCheck hands on as "nothing to do". A new node check takes
  // effect by being set here.
  constexpr NodeChecks() {
    set(VAR, checkVar);
    set(ARRAY, checkArray);
    set(SET, [](ClbEditorState* s, ClbCheck*, ClbNode* n) { checkSet(s, n); });
    set(CALC, [](ClbEditorState* s, ClbCheck*, ClbNode* n) { checkCalc(s, n); });
    set(AGG, checkAgg);
    set(LOOP, [](ClbEditorState* s, ClbCheck*, ClbNode* n) { checkLoop(s, n); });
    set(FIX, checkFix);
    set(FUNCTION, clbCheckFunction);
    set(DIMNAME, clbCheckDimensionName);
    set(MBRONLY, clbCheckMemberOnly);
    set(XMBRONLY, clbCheckMemberCombination);
    set(VARORXMBR, clbCheckMemberReference);
    set(MBRNAME, clbCheckAssignmentTarget);
    set(CURMBRNAME, clbCheckCurrencyName);
    set(CROSSDIM, clbCheckCrossDimensional);
    set(CCONV, clbCheckCurrencyConversion);
    set(LEVELRANGE, clbCheckRange);
    set(GENRANGE, clbCheckRange);
    // MBR sets have none: duplicates are not reported.
  }
};
constexpr NodeChecks kNodeChecks;

}  // namespace

ClbNodeCheckFn clbNodeCheck(uint32_t type) {
  // The range is tested before the subtraction, so codes outside the table, such as
  // single-character tokens, give null instead of a wild index.
  return type >= ClbTok::First && type <= ClbTok::Last ? kNodeChecks.fn[type - ClbTok::First] : nullptr;
}

void clbCheckNode(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  // One node is checked and its children are not visited; walking the tree is left to the caller.
  if (state == nullptr || check == nullptr || node == nullptr) return;
  if (ClbNodeCheckFn f = clbNodeCheck(node->type)) f(state, check, node);
}
