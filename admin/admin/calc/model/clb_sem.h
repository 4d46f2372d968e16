// The semantic checker of the calc language: what one check keeps while it walks the tree,
// the node checks, the calc-function table and the server's user-defined functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "clb_state.h"
#include "clb_tree.h"

struct OutlineMember;
struct OutlineNameIndex;

// One outline as the checker asks it: names are resolved once (name, then alias) through an
// index built on first use and dropped with the check.
struct ClbOutlineView {
  OutlineMember* root = nullptr;
  int caseSensitive = 0;
  uint32_t aliasTableCount = 0;
  OutlineNameIndex* index = nullptr;
  bool indexTried = false;
  // Names already resolved in this walk, by the address of their text: a call's rule and the
  // walk ask for the same names. A new walk (new tree memory) starts a new generation.
  struct Resolved {
    const char* text;
    uint32_t generation;
    OutlineMember* member;
  };
  std::vector<Resolved> resolved;
  uint32_t generation = 1;
  void newWalk() { ++generation; }
  bool present() const { return root != nullptr; }
  // The member of that name or alias; null when there is none (or no outline, or no name).
  OutlineMember* find(const char* name);
  OutlineMember* dimensionOf(const char* name);
  // The dimension of that name or alias (a child of the root); null when there is none.
  OutlineMember* findDimension(const char* name);
  // The first dimension of a dimension type; null when the outline has none.
  OutlineMember* dimensionOfType(uint32_t type);
  void drop();
};

// A function call that is in no table: looked up among the server's functions once the parse
// has ended, so a parse that is abandoned never reaches the server.
struct ClbPendingFunction {
  std::string name;
  uint32_t line;
  uint32_t position;
};

struct ClbFunctionEntry;

// Everything one check keeps beside the tree; nothing of it outlives the check.
struct ClbCheck {
  ClbNameTable names;
  ClbOutlineView outline;
  ClbOutlineView currency;
  std::vector<ClbPendingFunction> pendingFunctions;
  bool functionsFetched = false;  // the server was asked (or could not be) in this check
  // Room the node checks reuse from node to node, so a check does not ask the heap each time.
  std::vector<const ClbNode*> chainNames;
  std::vector<const OutlineMember*> chainDimensions;
  std::vector<ClbNode*> pendingNodes;
  ClbCheck() = default;
  ClbCheck(const ClbCheck&) = delete;
  ClbCheck& operator=(const ClbCheck&) = delete;
  ~ClbCheck();
  // Takes the state's outlines; the indexes are built when first needed.
  void begin(const ClbEditorState* state);
  // Called as a walk starts: names resolved by an earlier walk are forgotten.
  void newWalk() {
    outline.newWalk();
    currency.newWalk();
  }
};

// The semantic check of one node, in pre-order: the checker every state uses unless a test
// puts its own in checkNode.
void clbCheckNode(ClbEditorState* state, ClbCheck* check, ClbNode* node);
// The part of clbCheckNode for one node type; null for a type it does not look at (the walk
// then skips such nodes).
ClbNodeCheckFn clbNodeCheck(uint32_t type);
// After a parse that reached its end: the calls to functions in no table, against the
// server's user-defined functions (one fetch at most per check), 51 for those not found.
void clbResolvePendingFunctions(ClbEditorState* state, ClbCheck* check);

// ---- The calc-function table ----

struct ClbFunctionEntry;
// The argument check of a function, run at its FUNCTION node with the function's entry.
typedef void (*ClbArgumentCheckFn)(ClbEditorState* state, ClbCheck* check, ClbNode* function,
                                   const ClbFunctionEntry& entry);

// What a rule needs to know of each function it serves.
namespace ClbArg {
enum : uint16_t {
  Strict = 1,          // numeric arguments refuse member-set functions too
  CurrentMember = 2,   // "@CURRMBR" stands for the member argument
  Generation = 4,      // generation names are accepted
  Level = 8,           // level names are accepted
  Accounts = 16,       // needs an accounts dimension
  MemberFirst = 32,    // the first argument is a member, not a dimension
  EmptySecond = 64,    // the second argument may be empty
  StrictSecond = 128,  // strict numeric on the second argument only
  Dimensions = 256,    // "@MDALLOCATE": a count of dimensions and their ranges
};
const uint8_t Unbounded = 255;
}  // namespace ClbArg

struct ClbArgumentRule {
  uint8_t minCount;
  uint8_t maxCount;  // ClbArg::Unbounded: no upper limit
  uint16_t message;  // the rule's own message (skip keyword, keyword list); 0: none
  uint16_t flags;    // ClbArg
  uint8_t leading;   // range functions: the leading arguments before the range
};

struct ClbFunctionEntry {
  const char* name;          // with its "@", upper case
  ClbArgumentCheckFn check;
  ClbArgumentRule rule;
};

const size_t CLB_FUNCTION_COUNT = 136;
extern const ClbFunctionEntry clbFunctionTable[CLB_FUNCTION_COUNT];
// The entry of a function name (case ignored); null when it is in no table.
const ClbFunctionEntry* clbFindFunction(const char* name);
// Functions that give a member set, and the financial functions.
bool clbIsMemberSetFunction(const char* name);
bool clbIsFinancialFunction(const char* name);
// Whether a name that is not a member stands as a keyword of its nearest enclosing function:
// reference is the VARORXMBR node of the name.
bool clbIsKeywordArgument(const ClbNode* reference, const char* name);
// Names compared the way function names and keywords are: ASCII case ignored.
bool clbSameWord(const char* a, const char* b);

// The argument rules, one per group of functions alike in their arguments.
void clbRuleCount(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleNumeric(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleSkipNumeric(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleSameDimension(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleMember(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleAncestors(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleDimensionMembers(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleDimensionName(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleDimensionNumber(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleDimension(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleKeyword(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleIsMember(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleMemberList(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleCrossReference(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleToDate(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleWithAttribute(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleParentValue(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleAncestorValue(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleMdParentValue(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleMdAncestorValue(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleShift(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleShiftBy(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleMdShift(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleRangeList(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleSpline(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleRange(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleCurrentMemberRange(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleAllocate(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);
void clbRuleTrend(ClbEditorState*, ClbCheck*, ClbNode*, const ClbFunctionEntry&);

// ---- The server's user-defined functions ----

// Entries of QorGetUDFList: the name in the first 128 bytes, then the function's text.
const size_t CLB_UDF_ENTRY_SIZE = 514;
const size_t CLB_UDF_NAME_SIZE = 128;
// Entry `index` of a fetched list: its name, read within its 128 bytes and terminated.
void clbReadUdfName(const void* list, size_t index, char name[CLB_UDF_NAME_SIZE + 1]);
// Gives the state's fetched list back to the client library and forgets it.
void clbFreeFunctionList(ClbEditorState* state);
// Fetches the server's functions into the state when it holds none; false when there are none.
bool clbFetchFunctions(ClbEditorState* state);
// Whether the state's fetched list holds the name (case ignored).
bool clbIsUserFunction(const ClbEditorState* state, const char* name);
