// Benchmark: an outline of 10^5 base members associated with 3 attribute dimensions of
// 2 * 10^3 members each, saved through the attribute manager (numbering, entries, matrices)
// and loaded back (reading, first rows of the matrices, association arrays). --quick: 2*10^3
// base members.
#include <stdio.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "out_attr.h"
#include "out_testgen.h"

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Peak of the whole process so far, so building the outline counts as well as saving and loading
// it. Windows reports bytes and Linux kilobytes, hence the two divisors. A failed query on Windows
// gives 0.
double peakMegabytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize / 1e6;
#else
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1e3;
#endif
}

// Appends in constant time: last is the caller's cursor for one parent, so it must start null for
// each new parent and be passed again for every sibling.
OutlineMember *addChild(OutlineMember *parent, OutlineMember **last, const std::string &name) {
  OutlineMember *m = outNewMember(parent->generation + 1);
  m->name = outStrDup(name.c_str());
  if (*last) outInsertAfter(*last, m);
  else outAddFirstChild(parent, m);
  *last = m;
  return m;
}

}  // namespace

int main(int argc, char **argv) {
  qorBenchInit(argc, argv);
  // The full run has 1000 * (99 + 1) + 1 = 100001 base members, the quick one 2001. Each attribute
  // dimension has 40 * (49 + 1) + 1 = 2001 in both.
  const uint32_t baseGroups = qorBenchSize(1000u, 20u), perGroup = 99, attrGroups = 40, perAttrGroup = 49, dims = 3;
  outInstallAttrHooks();
  OutlineDocument *doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  doc->root->name = outStrDup("Outline");
  OutlineMember *lastDim = 0;
  // Must stay the first child of the root: the count after loading finds the base dimension
  // through root->firstChild.
  OutlineMember *base = addChild(doc->root, &lastDim, "Product");
  std::vector<OutlineMember *> baseLeaves;
  OutlineMember *lastGroup = 0;
  for (uint32_t g = 0; g < baseGroups; g++) {
    OutlineMember *group = addChild(base, &lastGroup, "g" + std::to_string(g)), *last = 0;
    for (uint32_t i = 0; i < perGroup; i++) baseLeaves.push_back(addChild(group, &last, "p" + std::to_string(g * perGroup + i)));
  }
  std::vector<std::vector<OutlineMember *>> attrLeaves(dims);
  std::vector<OutlineMember *> attrDims;
  for (uint32_t d = 0; d < dims; d++) {
    OutlineMember *dim = addChild(doc->root, &lastDim, "Attr" + std::to_string(d)), *lastAttrGroup = 0;
    attrDims.push_back(dim);
    for (uint32_t g = 0; g < attrGroups; g++) {
      OutlineMember *group = addChild(dim, &lastAttrGroup, "a" + std::to_string(d) + "g" + std::to_string(g)), *last = 0;
      // Leaf names are plain numbers, as the dimensions are made numeric below. Dimension 1, group
      // 2, leaf 3 is named 100000 + 2 * 49 + 3 = 100101.
      for (uint32_t i = 0; i < perAttrGroup; i++)
        attrLeaves[d].push_back(addChild(group, &last, std::to_string(d * 100000 + g * perAttrGroup + i)));
    }
  }
  outCreateAttrMgr(doc);
  for (OutlineMember *d : attrDims) outMakeAttrDimension(d, OUT_ATTR_NUMERIC, doc);
  std::vector<MemberRef> refs(dims + 1);
  // The references form a linked list inside the vector, ended by a null. The vector has its full
  // size beforehand, so the pointers into it stay valid.
  for (uint32_t d = 0; d < dims; d++) refs[d] = MemberRef{attrDims[d], d + 1 < dims ? &refs[d + 1] : 0};
  if (outSetDimAttrAssociations(&refs[0], base, doc)) return 1;
  for (size_t i = 0; i < baseLeaves.size(); i++) {
    // Spreads the associations in a repeatable way: base leaf 1 gets leaves 7, 20 and 33 of the
    // three dimensions. As 7 divides the 1960 leaves, the picks repeat after 280 base leaves.
    for (uint32_t d = 0; d < dims; d++)
      refs[d] = MemberRef{attrLeaves[d][(i * 7 + d * 13) % attrLeaves[d].size()], d + 1 < dims ? &refs[d + 1] : 0};
    if (outSetMemberAttrAssociations(&refs[0], baseLeaves[i], doc)) return 1;
  }
  uint32_t baseMembers = baseGroups * (perGroup + 1) + 1, attrMembers = attrGroups * (perAttrGroup + 1) + 1;
  printf("%u base members x %u attribute members x %u associations\n", baseMembers, attrMembers, dims);
  std::string path = scratchPath("bench_attr.otl");
  // Each phase's wall and CPU time; the save is the writer alone, which builds the matrices
  // through the manager's hooks as the editor's save does.
  double cpu = processCpuSeconds();
  auto t0 = std::chrono::steady_clock::now();
  // Stores the time since the last lap and restarts both clocks, so anything done between two laps
  // is charged to the later one.
  auto lap = [&](double *wall, double *cpuUsed) {
    *wall = seconds(t0);
    *cpuUsed = processCpuSeconds() - cpu;
    cpu = processCpuSeconds();
    t0 = std::chrono::steady_clock::now();
  };
  double prepare, prepareCpu, save, saveCpu, read, readCpu, readBack, readBackCpu;
  if (outPrepareAttrSave(doc) || outFinishAttrSave(doc)) return 1;
  lap(&prepare, &prepareCpu);
  if (outWriteOutlineFile(doc, doc->root, path.c_str())) return 1;
  lap(&save, &saveCpu);
  outFreeAttrMgr(doc);
  freeGenerated(doc);
  // Both clocks restart by hand here, which keeps freeing the first outline out of the read time.
  t0 = std::chrono::steady_clock::now();
  cpu = processCpuSeconds();
  OutlineDocument *back = 0;
  OutlineMember *root = 0;
  if (outReadOutlineFile(&back, path.c_str(), &root, 0, 0, 0, 1)) return 1;
  lap(&read, &readCpu);
  // The reader hands the root back separately, and it is attached before the manager is created,
  // since that call gets only the document.
  back->root = root;
  if (outCreateAttrMgr(back)) return 1;
  lap(&readBack, &readBackCpu);
  uint32_t associated = 0;
  // Walks groups, then their leaves, and counts those that came back with the base role.
  for (OutlineMember *g = root->firstChild->firstChild; g; g = g->nextSibling)
    for (OutlineMember *m = g->firstChild; m; m = m->nextSibling) associated += m->attributeRole == OUT_ROLE_BASE;
  // The size serves only the printed figure; if the file can't be opened, it stays 0 and the
  // result is unaffected.
  FILE *f = fopen(path.c_str(), "rb");
  long bytes = 0;
  if (f && fseek(f, 0, SEEK_END) == 0) bytes = ftell(f);
  if (f) fclose(f);
  printf("matrices alone %.3f s (cpu %.3f); save %.3f s (cpu %.3f) writing %.1f MB, read %.3f s (cpu %.3f), "
         "associations read back %.3f s (cpu %.3f), %u members associated\n",
         prepare, prepareCpu, save, saveCpu, bytes / 1e6, read, readCpu, readBack, readBackCpu, associated);
  printf("peak %.1f MB\n", peakMegabytes());
  outFreeAttrMgr(back);
  freeGenerated(back);
  remove(path.c_str());
  // Succeeds only if every base leaf, 99000 in the full run, is associated again after loading.
  return associated == baseLeaves.size() ? 0 : 1;
}
