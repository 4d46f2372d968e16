// Benchmark of partition definitions through the library: writes and reads a definition
// file of 500 partitions with 20 areas and 1,000 member mappings each, activates it as a
// database's partition object, and lists a database of 1,000 activated partitions (three
// timed runs each, min/median/max, after one untimed round on a fresh heap).
// Goal: each under 100 ms. Exits non-zero when a call fails or nothing could be measured.
// --quick: 50 partitions with 100 mappings each, a list of 100, a cheap password derivation.
#include <windows.h>

#include "bench_quick.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qorapin.h"

namespace {

QORHINST g_inst = 0;

double now() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return (double)t.QuadPart * 1000.0 / (double)f.QuadPart;
}

void *block(size_t size) {
  void *p = nullptr;
  if (QorAlloc(g_inst, (uint32_t)size, &p) != 0 || !p) return nullptr;
  memset(p, 0, size);
  return p;
}

char *text(const std::string &s) {
  char *p = (char *)block(s.size() + 1);
  if (p) memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// count records of the library's blocks; with areas and mappings as the goal names them.
PartitionDefRecord *records(uint16_t count, int areas, int maps) {
  PartitionDefRecord *r = (PartitionDefRecord *)block(count * sizeof(PartitionDefRecord));
  for (uint16_t i = 0; r && i < count; ++i) {
    std::string n = std::to_string(i);
    strcpy(r[i].partnerServer, "BETA");
    strcpy(r[i].partnerApplication, "Other");
    strcpy(r[i].partnerDatabase, ("Db" + std::to_string(i % 100)).c_str());
    strcpy(r[i].user, "partuser");
    strcpy(r[i].password, ("password-" + n).c_str());
    r[i].description = text("Partition " + n);
    r[i].shape.areaCount = (uint16_t)areas;
    r[i].shape.areas = areas ? (char **)block(areas * sizeof(char *)) : nullptr;
    for (int a = 0; a < areas; ++a) r[i].shape.areas[a] = text("@IDESCENDANTS(\"Market" + std::to_string(a) + "\")");
    r[i].partitionType = (uint16_t)(1u << (i % 3));
    r[i].dataRole = r[i].outlineRole = (uint16_t)(1 + i % 2);
    r[i].memberMaps.count = (uint32_t)maps;
    if (maps) {
      r[i].memberMaps.sourceNames = (char **)block(maps * sizeof(char *));
      r[i].memberMaps.targetNames = (char **)block(maps * sizeof(char *));
      for (int m = 0; m < maps; ++m) {
        r[i].memberMaps.sourceNames[m] = text("Source" + std::to_string(m));
        r[i].memberMaps.targetNames[m] = text("Target" + std::to_string(m));
      }
    }
    r[i].replicationFlag = 1;
  }
  return r;
}

// A definition file of the database's owner holding count records.
bool writeFile(QORHCTX context, const std::string &path, const char *db, uint16_t count, int areas, int maps) {
  PartitionFileOwner owner = {"ALPHA", "Retail", db};
  QORHPARTFILE h = 0;
  PartitionDefContext *ctx = nullptr;
  if (QorPartitionNewDefFile(context, path.c_str(), &owner, &h, &ctx) != 0) return false;
  ctx->records = records(count, areas, maps);
  ctx->recordCount = count;
  bool ok = ctx->records && QorPartitionWriteDefFile(context, h, ctx) == 0;
  QorPartitionFreeDefCtx(context, ctx);
  QorPartitionCloseDefFile(context, h);
  return ok;
}

void print(const char *what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  printf("%-9s min %.1f ms, median %.1f ms, max %.1f ms\n", what, v[0], v[1], v[2]);
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  const uint32_t partitions = quick ? 50 : 500, mappings = quick ? 100 : 1000, listed = quick ? 100 : 1000;
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  std::string root = std::string(cwd) + "\\qorbench-partition\\";
  CreateDirectoryA(root.c_str(), nullptr);
  SetEnvironmentVariableA("VAREZIVAD", root.c_str());
  SetEnvironmentVariableA("QORSTORE", (root + "server\\").c_str());
  if (quick) SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");  // the log-in is not measured
  if (QorTestSeedStore(nullptr, "server ALPHA\nuser admin 0xFFFF bench-pw\napp Retail\ndb Retail Brews\n"
                                "db Retail Many\n") != 0)
    return 1;
  QORINIT init = {};
  init.version = QOR_API_VERSION;
  QORHCTX local = 0, ctx = 0;
  uint16_t access = 0;
  if (QorInit(&init, &g_inst) || QorCreateLocalContext(g_inst, "", "", &local) ||
      QorLogin(g_inst, "ALPHA", "admin", "bench-pw", &access, &ctx))
    return 1;

  // The file of 500 partitions, made once; then written and read through an open handle. The
  // definitions hold partner log-ins sealed with the store's key: they open for the owning
  // database's designers only, so the files are made and read on the administrator's context.
  std::string big = root + "big.def", many = root + "many.def";
  if (!writeFile(ctx, big, "Brews", partitions, 20, mappings) || !writeFile(ctx, many, "Many", listed, 1, 2))
    return 1;
  QORHPARTFILE h = 0;
  PartitionDefContext *defs = nullptr;
  if (QorPartitionOpenDefFile(ctx, big.c_str(), &h, &defs) || QorPartitionReadDefFile(ctx, h, defs) ||
      defs->recordCount != partitions)
    return 1;
  if (QorPutObject(ctx, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews", big.c_str(), 0) ||
      QorPutObject(ctx, QOR_OBJ_PARTITION, "Retail", "Many", "Many", many.c_str(), 0) ||
      QorSetActive(ctx, "Retail", "Many", &access) || QorPartitionReplaceDefFile(ctx))
    return 1;

  std::vector<double> writes, reads, activations, lists;
  for (int run = -1; run < 3; ++run) {
    double t = now();
    if (QorPartitionWriteDefFile(ctx, h, defs)) return 1;
    writes.push_back(now() - t);
    t = now();
    if (QorPartitionReadDefFile(ctx, h, defs) || defs->recordCount != partitions) return 1;
    reads.push_back(now() - t);
    if (QorSetActive(ctx, "Retail", "Brews", &access)) return 1;
    t = now();
    if (QorPartitionReplaceDefFile(ctx)) return 1;
    activations.push_back(now() - t);
    if (QorSetActive(ctx, "Retail", "Many", &access)) return 1;
    PartitionListQuery all = {7, 3, 3};
    uint16_t count = 0;
    PartitionListEntry *list = nullptr;
    t = now();
    if (QorPartitionGetList(ctx, &all, &count, &list) || count != listed) return 1;
    lists.push_back(now() - t);
    QorFree(g_inst, list);
    if (run < 0) {
      printf("first round, on a fresh heap: write %.1f ms, read %.1f ms, activate %.1f ms, list %.1f ms\n",
             writes[0], reads[0], activations[0], lists[0]);
      writes.clear();
      reads.clear();
      activations.clear();
      lists.clear();
    }
  }
  WIN32_FILE_ATTRIBUTE_DATA fa;
  if (GetFileAttributesExA(big.c_str(), GetFileExInfoStandard, &fa))
    printf("file of %u partitions with 20 areas and %s mappings each: %lu bytes\n", partitions,
           quick ? "100" : "1,000", fa.nFileSizeLow);
  print("write", writes);
  print("read", reads);
  print("activate", activations);
  print(quick ? "list 100" : "list 1000", lists);
  QorPartitionFreeDefCtx(ctx, defs);
  QorPartitionCloseDefFile(ctx, h);
  QorLogout(ctx);
  QorDeleteLocalContext(g_inst, local);
  QorTerm(g_inst);
  return 0;
}
