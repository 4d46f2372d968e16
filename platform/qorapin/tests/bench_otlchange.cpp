// Benchmark of outline change recording on 100,000 member changes: an outline of 1,000
// groups of 50 members whose every member is renamed and that gains 50 new members per group.
// Record (the change set from the two outlines and the change log, written as a change
// file), read (the file into change records) and apply (the records to a copy of the first
// outline), three runs each (min/median/max). Goal: each under 2 s. Exits non-zero when a
// step fails or gives the wrong number of changes. --quick: 20 groups.
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "out_file.h"
#include "qor_otlchange_outline.h"

using namespace qor;

namespace {

// Not const because --quick lowers it; the Outline constructor reads it, so it must have its final
// value before the first Outline is made.
int kGroups = 1000;
const int kMembers = 50;

double ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Takes a copy, so sorting leaves the caller's order alone. The vector must hold at least three
// times, and v[1] is the median only of exactly three.
void print(const char *what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  printf("%-8s min %.1f ms, median %.1f ms, max %.1f ms\n", what, v[0], v[1], v[2]);
}

// Keeps every block until its own destruction, as release does nothing. Records built from it must
// not be used after it is gone.
class Blocks : public QorPartBlocks {
 public:
  ~Blocks() override {
    for (void *b : blocks) free(b);
  }
  void *alloc(uint32_t size) override {
    // A request for 0 bytes still gets one byte, so a null result means only that memory ran out.
    void *b = calloc(1, size ? size : 1);
    if (b) blocks.push_back(b);
    return b;
  }
  void release(void *) override {}
  std::vector<void *> blocks;
};

// Builds the same tree each time: Db, Product, the groups, then their members. The document and
// the tree are held by separate pointers and freed separately.
struct Outline {
  OutlineDocument *doc = outNewOutlineDocument();
  OutlineMember *root = outNewMember(1);
  std::vector<OutlineMember *> groups;
  Outline() {
    outSetText(&root->name, "Db");
    OutlineMember *dim = outNewMember(2);
    outSetText(&dim->name, "Product");
    outAddFirstChild(root, dim);
    OutlineMember *lastGroup = nullptr;
    for (int g = 0; g < kGroups; ++g) {
      OutlineMember *group = outNewMember(3);
      outSetText(&group->name, ("G" + std::to_string(g)).c_str());
      // Linking after the last sibling keeps the groups in number order without a search for the
      // end of the list.
      if (lastGroup) outInsertAfter(lastGroup, group);
      else outAddFirstChild(dim, group);
      lastGroup = group;
      groups.push_back(group);
      OutlineMember *last = nullptr;
      for (int m = 0; m < kMembers; ++m) {
        OutlineMember *x = outNewMember(4);
        outSetText(&x->name, ("P" + std::to_string(g) + "_" + std::to_string(m)).c_str());
        if (last) outInsertAfter(last, x);
        else outAddFirstChild(group, x);
        last = x;
      }
    }
  }
  ~Outline() {
    // The tree goes first, because freeing it needs the alias table count from the document.
    outFreeMemberTree(root, doc->aliasTables.count);
    outFreeOutlineDocument(doc);
  }
};

}  // namespace

int main(int argc, char **argv) {
  if (qorBenchInit(argc, argv)) kGroups = 20;
  Outline before, after;
  after.doc->changeTracking = 1;
  for (int g = 0; g < kGroups; ++g) {
    OutlineMember *group = after.groups[g], *last = nullptr;
    for (OutlineMember *m = group->firstChild; m; m = m->nextSibling) {
      // The old name is copied before the new text replaces it, as the log entry needs both: P3_7
      // becomes R3_7.
      std::string old = m->name;
      outSetText(&m->name, ("R" + old.substr(1)).c_str());
      outLogRenameMember(after.doc, m, old.c_str());
      last = m;
    }
    // New members are added only after the loop over the children has ended, so none of them is
    // renamed. Each follows the previous one, the first of them the group's last renamed member,
    // and is logged with that sibling as its place.
    for (int n = 0; n < kMembers; ++n) {
      OutlineMember *x = outNewMember(4);
      outSetText(&x->name, ("N" + std::to_string(g) + "_" + std::to_string(n)).c_str());
      outInsertAfter(last, x);
      outLogAddMember(after.doc, x, group, last);
      last = x;
    }
  }
  // Each group gives 50 renames and 50 additions, so 1,000 groups make 100,000 changes and the 20
  // of --quick make 2,000.
  const size_t want = (size_t)kGroups * kMembers * 2;
  std::vector<double> record, read, apply;
  for (int run = 0; run < 3; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    std::vector<OtlChangeSet> recorded(1);
    recorded[0] = qorOtlDiffOutlines(before.doc, before.root, after.doc, after.root, after.doc->changeHead, 7);
    std::string file = qorOtlEncode(recorded);
    record.push_back(ms(t0));
    const OtlChangeSet &set = recorded[0];
    // Product is the only dimension, so one entry must hold all the changes. The size is tested
    // first, which keeps the index valid when nothing was recorded.
    if (set.dimensions.size() != 1 || set.dimensions[0].members.size() != want) {
      fprintf(stderr, "recording gave %zu member changes, not %zu\n",
              set.dimensions.empty() ? (size_t)0 : set.dimensions[0].members.size(), want);
      return 1;
    }

    t0 = std::chrono::steady_clock::now();
    std::vector<OtlChangeSet> sets;
    // Declared before the records so that it outlives the apply step, which still reads them.
    Blocks blocks;
    PartitionOtlChangeBlock records;
    std::string why = qorOtlDecode((const unsigned char *)file.data(), file.size(), sets);
    // The records are built only when decoding returned no error text, and their counts are read
    // only when building succeeded.
    if (!why.empty() || !qorOtlBuildRecords(sets, 0, 0x3F, 0x1F, QOR_OTL_PROP_ALL, blocks, records) ||
        records.dimensionCount != 1 || records.dimensions->memberCount != want) {
      fprintf(stderr, "reading the change file failed: %s\n", why.c_str());
      return 1;
    }
    read.push_back(ms(t0));

    // Applying changes its target, so each run needs a fresh first outline. It is built before the
    // clock restarts and stays out of the time.
    Outline target;
    t0 = std::chrono::steady_clock::now();
    if (!qorOtlApplyRecords(target.doc, target.root, records, why)) {
      fprintf(stderr, "applying failed: %s\n", why.c_str());
      return 1;
    }
    apply.push_back(ms(t0));
  }
  printf("Outline changes of %zu members (3 runs)\n", want);
  print("record", record);
  print("read", read);
  print("apply", apply);
  return 0;
}
