// Benchmark: editing operations on generated outlines of 10^5 and 10^6 members: select all
// under a dimension, sort the selection, delete, undo, redo, move 10^5 members, deep copy.
// --quick: 10^4 members.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <vector>

#include "bench_quick.h"
#include "out_edit.h"
#include "out_testgen.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Lists the members under top in preorder, without top itself, following links instead of
// recursing. For children A (with child A1) and B it gives A, A1, B; a childless top gives an
// empty list.
std::vector<OutlineMember *> below(OutlineMember *top) {
  std::vector<OutlineMember *> v;
  for (OutlineMember *m = top->firstChild; m;) {
    v.push_back(m);
    if (m->firstChild) {
      m = m->firstChild;
      continue;
    }
    while (m != top && !m->nextSibling) m = m->parent;
    // The climb ends at top or at an ancestor with a next sibling. Reaching top ends the walk, so
    // top's own siblings are not visited.
    m = m == top ? 0 : m->nextSibling;
  }
  return v;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<uint32_t> sizes = {100000, 1000000};
  if (qorBenchInit(argc, argv)) sizes = {10000};
  if (argc > 1) sizes = {(uint32_t)atoi(argv[1])};
  outSetEditorHooks(0);
  printf("%9s %9s %8s %8s %8s %8s %8s %8s %8s %8s\n", "members", "selected", "select", "sort",
         "delete", "undo", "redo", "undo", "move", "copy");
  for (uint32_t size : sizes) {
    GenOptions opt;
    opt.seed = 7;
    opt.members = size;
    opt.attributes = false;
    opt.changeLog = false;
    OutlineDocument *doc = generateOutline(opt);
    doc->changeTracking = 1;
    OutlineMember *dim = doc->root->firstChild;
    std::vector<OutlineMember *> all = below(dim);
    if (all.empty()) {
      fprintf(stderr, "no members below the first dimension\n");
      return 1;
    }

    // Selected bottom-up, so that the sort has work to do.
    auto t0 = std::chrono::steady_clock::now();
    // The test reads i before the decrement, so the unsigned index runs from size - 1 down to 0.
    for (size_t i = all.size(); i-- > 0;) outAddToSelection(doc, all[i]);
    double tSelect = seconds(t0);
    t0 = std::chrono::steady_clock::now();
    outSortSelectionByTree(doc, &doc->selection);
    double tSort = seconds(t0);
    t0 = std::chrono::steady_clock::now();
    outDeleteSelection(doc);
    double tDelete = seconds(t0);
    t0 = std::chrono::steady_clock::now();
    outUndo(doc);
    double tUndo = seconds(t0);
    t0 = std::chrono::steady_clock::now();
    // Undoing the undo is what gets timed as the redo. The third call then brings the deleted
    // members back before the move.
    outUndo(doc);
    double tRedo = seconds(t0);
    t0 = std::chrono::steady_clock::now();
    outUndo(doc);
    double tUndo2 = seconds(t0);

    // 10^5 members (or all) of the second dimension moved under a member of the third.
    OutlineMember *from = dim->nextSibling, *to = from->nextSibling->firstChild;
    std::vector<OutlineMember *> moving = below(from);
    // The cut keeps the front of a preorder list, so the parent of each member kept is also in the
    // list, or is from itself.
    if (moving.size() > 100000) moving.resize(100000);
    outClearSelection(doc);
    t0 = std::chrono::steady_clock::now();
    for (OutlineMember *m : moving) outAddToSelection(doc, m);
    outSortSelectionByTree(doc, &doc->selection);
    // Recorded before the move, while the members still hang in their old places.
    outRecordUndoMove(doc, doc->selection);
    outMoveSelection(doc, to, doc->selection, OUT_LINK_FIRST_CHILD);
    double tMove = seconds(t0);

    t0 = std::chrono::steady_clock::now();
    OutlineMember *copy = outCopyMemberTree(doc->root->firstChild);
    double tCopy = seconds(t0);
    // The members go in as first children in tree order, so the first one listed must now lead the
    // children of to. The empty test comes first because front() needs an element.
    if (!copy || moving.empty() || to->firstChild != moving.front()) {
      fprintf(stderr, "the move or the copy did not happen\n");
      return 1;
    }
    outFreeSiblingChain(copy, doc->aliasTables.count);

    printf("%9u %9zu %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f\n", size, all.size(), tSelect,
           tSort, tDelete, tUndo, tRedo, tUndo2, tMove, tCopy);
    // Shows the finished row before the next, larger size starts.
    fflush(stdout);
    outClearSelection(doc);
    freeGenerated(doc);
  }
  return 0;
}
