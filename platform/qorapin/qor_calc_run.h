// The server's calculation: a calc script read with the calc language's own parser, then run
// on a database's cells. Portable: no window or file handles, so it builds natively for its
// tests, fuzzer and benchmark; the server reads the outline and the cells and stores the result
// (qor_server_dbops.cpp).
//
// Statements run: CALC ALL (every dimension, EXCEPT DIM(...) leaves some out), CALC DIM(d, ...),
// CLEARBLOCK ALL (every cell), CLEARBLOCK UPPER and CLEARBLOCK NONINPUT (qor_cells.h), and SET
// (accepted, ignored). Any other statement, and any script the parser finds fault with, is
// refused before a cell changes.
//
// Consolidation of a dimension: for every combination of the other dimensions' members, each
// member with children gets, from level 0 upwards, its children's values combined by their
// operators in outline order: the first child present starts the total (negated when its
// operator is "-"), then "+" adds, "-" subtracts, "*" multiplies, "/" divides, "%" divides and
// multiplies by 100, "~" is left out. A member none of whose children has a value keeps an
// input value and loses a calculated one; a division by zero leaves the member without a
// value. Computed cells are marked calculated. A shared member stands for the stored member of
// its name: it has no cell of its own, and that member's value (consolidated first when it has
// children) counts towards the shared member's parent by the shared member's operator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qor_cells.h"

namespace qor {

// A dimension of the outline as the calculation sees it: its members in outline order (pre-
// order, the dimension itself first with parent -1), each with its parent's index and its
// consolidation operator (1 "+", 2 "-", 3 "*", 4 "/", 5 "%", 6 "~"); shared for a shared member.
struct CalcMemberNode {
  std::string name;
  int32_t parent = -1;
  uint8_t op = 1;
  bool shared = false;
};
struct CalcDimensionTree {
  std::string name;
  bool sparse = false;
  std::vector<CalcMemberNode> members;
};
typedef std::vector<CalcDimensionTree> CalcTree;

struct CalcStep {
  enum Kind { kConsolidate, kClearAll, kClearUpper, kClearNonInput } kind = kConsolidate;
  std::vector<std::string> dimensions;  // kConsolidate: the dimensions, in outline order
};

// Reads a script: empty text and the steps in order when every statement is one the server
// runs; otherwise the reason, naming the line and the statement or the parser's finding.
std::string readCalcScript(const std::string &text, const CalcTree &tree, std::vector<CalcStep> &steps);

// The shape the block clears ask for, from the tree.
CellShape calcShape(const CalcTree &tree);

// Runs the steps on the cells. With access (bound to the store), a cell the user may not write
// keeps its value, counted in *refused. The store stays sorted.
void runCalcSteps(const std::vector<CalcStep> &steps, const CalcTree &tree, CellStore &cells,
                  const class CellAccess *access = nullptr, size_t *refused = nullptr);

// Consolidates one dimension of the tree (index into tree) on the cells.
void consolidateDimension(const CalcTree &tree, size_t dimension, CellStore &cells, const CellAccess *access,
                          size_t *refused);

}  // namespace qor
