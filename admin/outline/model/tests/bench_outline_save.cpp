// Benchmark: the outline's open and save road without the windows, on outlines of 10^5 and
// 10^6 members with 10^5 change records: read with the change log, the added and deleted
// dimensions found from the log, their data members set, the write of the saved file and the
// release of the applied log. Each phase should stay within a small factor of bench_outline's
// read and write of the same size. --quick: 10^4 members, 10^4 records.
#include <stdio.h>

#include <chrono>
#include <string>

#include "bench_quick.h"
#include "out_edit.h"
#include "out_savedims.h"
#include "out_testgen.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Records of added dimensions (most of them gone again) and of deleted ones, in turn with
// member adds and renames, so that each walk meets every kind.
void addChangeRecords(OutlineDocument *doc, uint32_t count) {
  OutlineMember *firstDim = doc->root->firstChild;
  for (uint32_t i = 0; i < count; i++) {
    uint32_t kind = i % 4 == 0 ? OUT_CHANGE_ADD : i % 4 == 1 ? OUT_CHANGE_DELETE : i % 4 == 2 ? OUT_CHANGE_ADD : OUT_CHANGE_RENAME;
    OutlineChange *c = outNewChangeRecord(kind);
    std::string name = "Dim" + std::to_string(i);
    if (i % 4 == 0) {
      c->word1 = 1;  // a dimension made
      if (i % 1000 == 0 && firstDim) name = firstDim->name;
    } else if (i % 4 == 1) {
      c->word1 = 1;  // a dimension removed
    } else {
      c->word1 = 2;
      name = "Member" + std::to_string(i);
    }
    outAppendChangeRecord(doc, c);
    outSetChangeName(doc, c, 0, name.c_str());
    if (kind == OUT_CHANGE_RENAME) outSetChangeName(doc, c, 1, ("Old" + std::to_string(i)).c_str());
  }
}

bool run(uint32_t members, uint32_t records) {
  GenOptions options;
  options.members = 60;
  options.wideChildren = members;
  options.changeLog = false;
  OutlineDocument *made = generateOutline(options);
  addChangeRecords(made, records);
  made->changeTracking = 1;
  std::string path = scratchPath("bench_save.otl"), saved = scratchPath("bench_saved.otl");
  if (outWriteOutlineFile(made, made->root, path.c_str()) != 0) {
    printf("cannot write %s\n", path.c_str());
    freeGenerated(made);
    return false;
  }
  freeGenerated(made);

  double cpu = processCpuSeconds();
  auto t = std::chrono::steady_clock::now();
  OutlineDocument *doc = outNewOutlineDocument();
  int sts = outReadOutlineBody(doc, path.c_str(), 1);
  double read = seconds(t), readCpu = processCpuSeconds() - cpu;
  if (sts != 0) {
    printf("read failed %d\n", sts);
    outFreeOutlineDocument(doc);
    return false;
  }
  t = std::chrono::steady_clock::now();
  uint32_t added = outCountAddedDimensions(doc), deleted = outCountDeletedDimensions(doc);
  double walk = seconds(t);
  t = std::chrono::steady_clock::now();
  outSetOwnDataMembers(doc);
  double dataMembers = seconds(t);
  cpu = processCpuSeconds();
  t = std::chrono::steady_clock::now();
  sts = outWriteOutlineFile(doc, doc->root, saved.c_str());
  double write = seconds(t), writeCpu = processCpuSeconds() - cpu;
  t = std::chrono::steady_clock::now();
  outFreeAppliedChangeLog(doc);
  double release = seconds(t);
  printf("%8u members %6u records (%u added, %u deleted dimensions): read %.3f s (cpu %.3f), dimension walk %.3f s, "
         "data members %.3f s, write %.3f s (cpu %.3f, %d), log release %.4f s\n",
         members, records, added, deleted, read, readCpu, walk, dataMembers, write, writeCpu, sts, release);
  outFreeMemberTree(doc->root, doc->aliasTables.count);
  doc->root = nullptr;
  outFreeOutlineDocument(doc);
  remove(path.c_str());
  remove(saved.c_str());
  return sts == 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (qorBenchInit(argc, argv)) return run(10000, 10000) ? 0 : 1;
  bool ok = run(100000, 100000);
  ok = run(1000000, 100000) && ok;
  return ok ? 0 : 1;
}
