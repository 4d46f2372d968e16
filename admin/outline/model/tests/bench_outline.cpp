// Benchmark: read, number and write generated outlines of 10^4, 10^5 and 10^6 members, and
// read and write the same file's bytes raw for comparison. Both writes replace the file in
// place, so that both pay for letting go of its former content. --quick: 10^4 members.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "out_edit.h"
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

size_t textBytes(const char *s) { return s ? strlen(s) + 1 : 0; }

// Sizes of the 32-bit build, for the figure the 32-bit programs would hold.
struct Sizes {
  size_t member, blockHead, slot, nameEntry;
};
const Sizes kThisBuild = {sizeof(OutlineMember), offsetof(OutlineAliasBlock, slot), sizeof(OutlineAliasSlot),
                          sizeof(NameEntry)};
const Sizes k32Bit = {144, 4, 8, 8};
static_assert(sizeof(void *) != 4 || (sizeof(OutlineMember) == 144 && sizeof(NameEntry) == 8 &&
                                      offsetof(OutlineAliasBlock, slot) == 4 && sizeof(OutlineAliasSlot) == 8),
              "32-bit sizes of the benchmark's figure");

// Bytes the model holds for a tree as records and texts need them (allocator heads and
// rounding not counted), alias slots as the member holds them.
size_t modelBytes(OutlineDocument *doc, const Sizes &sz) {
  size_t total = 0;
  for (OutlineMember *m = doc->root; m;) {
    total += sz.member + textBytes(m->name) + textBytes(m->formula) + textBytes(m->comment);
    if (m->aliases.block) total += sz.blockHead + m->aliases.block->capacity * sz.slot;
    for (uint32_t t = 0; t < doc->aliasTables.count; t++) total += textBytes(m->aliases[t].alias);
    for (NameEntry *e = m->udaList; e; e = e->next) total += sz.nameEntry + textBytes(e->name);
    if (m->firstChild) {
      m = m->firstChild;
      continue;
    }
    while (m && !m->nextSibling) m = m->parent;
    m = m ? m->nextSibling : 0;
  }
  return total;
}

std::vector<uint8_t> rawReadFile(const std::string &path) {
  std::vector<uint8_t> data;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return data;
  fseek(f, 0, SEEK_END);
  data.resize((size_t)ftell(f));
  fseek(f, 0, SEEK_SET);
  if (fread(data.data(), 1, data.size(), f) != data.size()) data.clear();
  fclose(f);
  return data;
}

uint32_t countMembers(OutlineMember *root) {
  uint32_t n = 0;
  for (OutlineMember *m = root; m; n++) {
    if (m->firstChild) {
      m = m->firstChild;
      continue;
    }
    while (m && !m->nextSibling) m = m->parent;
    m = m ? m->nextSibling : 0;
  }
  return n;
}

// Peak memory of the process so far, in MB.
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

}  // namespace

int main(int argc, char **argv) {
  std::vector<uint32_t> sizes = {10000, 100000, 1000000};
  if (qorBenchInit(argc, argv)) sizes = {10000};
  if (argc > 1) sizes = {(uint32_t)atoi(argv[1])};
  // The model's pool is on unless QOR_OUTLINE_POOL=0 (1 turns it on under AddressSanitizer
  // too); run both ways to compare.
  if (const char *pool = getenv("QOR_OUTLINE_POOL")) outPoolSetEnabled(*pool != '0');
  // B/member: what records and texts need (32-bit: the same with the 32-bit build's sizes);
  // pool B/m: what the model's memory holds for them.
  printf("%10s %8s %10s %8s %9s %9s %8s %8s %8s %7s %7s %8s\n", "members", "file MB", "read+num s",
         "write s", "raw rd s", "raw wr s", "B/member", "32-bit", "pool B/m", "rd/raw", "wr/raw", "peak MB");
  printf("(member record %zu bytes)\n", sizeof(OutlineMember));
  for (uint32_t size : sizes) {
    GenOptions opt;
    opt.seed = 5;
    opt.members = size;
    opt.aliasTables = 2;
    opt.comments = true;
    OutlineDocument *doc = generateOutline(opt);
    std::string path = "bench-outline.otl";
    if (outWriteOutlineFile(doc, doc->root, path.c_str()) != 0) return 1;
    freeGenerated(doc);

    size_t poolBefore = outPoolBytesInUse();
    double cpu = processCpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    OutlineDocument *back = 0;
    OutlineMember *root = 0;
    if (outReadOutlineFile(&back, path.c_str(), &root, 0, 0, 0, 1) != 0) return 2;
    if (!root) return 2;
    double readTime = seconds(t0), readCpu = processCpuSeconds() - cpu;
    back->root = root;
    uint32_t members = countMembers(root);
    size_t bytes = modelBytes(back, kThisBuild), bytes32 = modelBytes(back, k32Bit);
    size_t poolBytes = outPoolBytesInUse() - poolBefore;

    cpu = processCpuSeconds();
    t0 = std::chrono::steady_clock::now();
    if (outWriteOutlineFile(back, root, path.c_str()) != 0) return 3;
    if (getenv("WLOOP")) for (int k = 0; k < atoi(getenv("WLOOP")); k++) outWriteOutlineFile(back, root, path.c_str());
    double writeTime = seconds(t0), writeCpu = processCpuSeconds() - cpu;

    cpu = processCpuSeconds();
    t0 = std::chrono::steady_clock::now();
    std::vector<uint8_t> data = rawReadFile(path);
    if (data.empty()) return 4;
    double rawRead = seconds(t0), rawReadCpu = processCpuSeconds() - cpu;
    cpu = processCpuSeconds();
    t0 = std::chrono::steady_clock::now();
    const bool rawWritten = writeFileBytes(path, data);
    double rawWrite = seconds(t0), rawWriteCpu = processCpuSeconds() - cpu;

    cpu = processCpuSeconds();
    t0 = std::chrono::steady_clock::now();
    OutlineMember *copy = outCopyMemberTree(root->firstChild);
    double copyTime = seconds(t0), copyCpu = processCpuSeconds() - cpu;
    if (!rawWritten || !copy || members < size / 2) return 5;
    outFreeSiblingChain(copy, back->aliasTables.count);

    printf("%10u %8.1f %10.3f %8.3f %9.4f %9.4f %8zu %8zu %8zu %7.1f %7.1f %8.0f\n", members,
           data.size() / 1e6, readTime, writeTime, rawRead, rawWrite, bytes / members, bytes32 / members,
           poolBytes / members,
           readTime / rawRead, writeTime / rawWrite, peakMegabytes());
    printf("%10s cpu: read+num %.3f s, write %.3f s, raw read %.4f s, raw write %.4f s; deep copy %.3f s (cpu %.3f)\n",
           "", readCpu, writeCpu, rawReadCpu, rawWriteCpu, copyTime, copyCpu);
    fflush(stdout);
    freeGenerated(back);
    remove(path.c_str());
  }
  return 0;
}
