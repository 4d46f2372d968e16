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
  std::vector<const ClbFunctionEntry*> argumentChecks;  // recorded by clbArgumentsPending
  ClbCheck() = default;
  ClbCheck(const ClbCheck&) = delete;
  ClbCheck& operator=(const ClbCheck&) = delete;
  ~ClbCheck();
  // Takes the state's outlines; the indexes are built when first needed.
  void begin(const ClbEditorState* state);
};

// The semantic check of one node, in pre-order: the checker every state uses unless a test
// puts its own in checkNode.
void clbCheckNode(ClbEditorState* state, ClbCheck* check, ClbNode* node);
// After a parse that reached its end: the calls to functions in no table, against the
// server's user-defined functions (one fetch at most per check), 51 for those not found.
void clbResolvePendingFunctions(ClbEditorState* state, ClbCheck* check);

// ---- The calc-function table ----

// The argument check of a function, run at its FUNCTION node.
typedef void (*ClbArgumentCheckFn)(ClbEditorState* state, ClbCheck* check, ClbNode* function);

struct ClbFunctionEntry {
  const char* name;          // with its "@", upper case
  ClbArgumentCheckFn check;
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

// The argument check of every entry until the argument rules come: it records the call in
// the check (ClbCheck::argumentChecks) and reports nothing.
void clbArgumentsPending(ClbEditorState* state, ClbCheck* check, ClbNode* function);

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
