// Adding and deleting one record in a database's definition cache of 500 partitions with 20
// areas and 1,000 member mappings each (goal: under 20 ms per change). Prints min, median
// and max of the runs; exits non-zero when it cannot measure. --quick: 50 partitions with 100
// mappings each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tqor_cube_base.h"
#include "tqor_hooks.h"
#include "tqor_records.h"
#include "tqor_regionmap.h"
#include "bench_quick.h"

namespace {

char* text(const std::string& s) { return tqorDupBlockText(s.c_str(), static_cast<uint32_t>(s.size())); }

// Fills a block with count source and target names, each a separate allocation. The count is set
// before the arrays exist, so after a false return the block must not be walked by its count.
bool fillBlock(MemberMapBlock* b, uint32_t count, int seed) {
  b->count = count;
  b->sourceNames = static_cast<char**>(tqorAlloc(count * sizeof(char*)));
  b->targetNames = static_cast<char**>(tqorAlloc(count * sizeof(char*)));
  if (!b->sourceNames || !b->targetNames) return false;
  for (uint32_t k = 0; k < count; ++k) {
    b->sourceNames[k] = text("Source member " + std::to_string(seed) + "." + std::to_string(k));
    b->targetNames[k] = text("Target member " + std::to_string(k));
    if (!b->sourceNames[k] || !b->targetNames[k]) return false;
  }
  return true;
}

// Builds the cache the timings run against. At full size that is 500 records with 1,000 name pairs
// each, about a million separately allocated strings, plus 10,000 area strings; the quick size has
// 10,000 member names and 1,000 area strings.
bool fill(PartitionDefContext* ctx, int partitions, int areas, int maps) {
  ctx->records = static_cast<PartitionDefRecord*>(tqorAlloc(partitions * sizeof(PartitionDefRecord)));
  if (!ctx->records) return false;
  ctx->recordCount = static_cast<uint16_t>(partitions);
  for (int i = 0; i < partitions; ++i) {
    // Each record gets its own database name, Db0, Db1 and so on, and none equals the NewDb that
    // the timed loop adds.
    TQorCubeBase partner(1, "server", "App", ("Db" + std::to_string(i)).c_str());
    PartitionDefRecord* r = &ctx->records[i];
    DdbRegionInit(r, &partner, 4, 1);
    r->shape.areaCount = static_cast<uint16_t>(areas);
    r->shape.areas = static_cast<char**>(tqorAlloc(areas * sizeof(char*)));
    r->areaMemberMaps = static_cast<MemberMapBlock*>(tqorAlloc(areas * sizeof(MemberMapBlock)));
    if (!r->shape.areas || !r->areaMemberMaps) return false;
    for (int a = 0; a < areas; ++a) {
      r->shape.areas[a] = text("@IDESCENDANTS(\"Area " + std::to_string(a) + "\")");
      if (!r->shape.areas[a]) return false;
    }
    // The mappings go into the record's own block; the per-area blocks allocated above get no
    // entries here.
    if (!fillBlock(&r->memberMaps, static_cast<uint32_t>(maps), i)) return false;
  }
  return true;
}

// Takes a copy, so sorting leaves the caller's run order alone. The list must not be empty; with
// seven runs index 3 is the true middle, while an even count would give the upper of the two
// middle values.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  PartitionDefContext ctx;
  memset(&ctx, 0, sizeof ctx);
  if (!fill(&ctx, quick ? 50 : 500, 20, quick ? 100 : 1000)) {
    fprintf(stderr, "bench_tqor_cache: no memory for the cache\n");
    return 1;
  }
  TQorCubeBase cube(1, "server", "App", "Home");
  cube.SetDefCtx(&ctx);
  TQorCubeBase partner(1, "server", "App", "NewDb");
  std::vector<double> adds, deletes;
  // Each run deletes the record it added, so every add starts from the same record count and every
  // delete from one more, which is why the second report line says 501 or 51.
  for (int run = 0; run < 7; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    PartitionDefRecord* added = nullptr;
    if (!cube.DdbRegionAdd(&partner, 4, &added, 1)) {
      fprintf(stderr, "bench_tqor_cache: the add failed\n");
      return 1;
    }
    auto t1 = std::chrono::steady_clock::now();
    // The delete needs a region map for the partner; building it falls between t1 and t2 and so
    // counts towards neither timing.
    std::unique_ptr<TQorRegionMap> map(TQorRegionMap::FactoryRegionMap(&cube, &partner, TQOR_KIND_TRANSPARENT));
    const uint16_t before = ctx.recordCount;
    auto t2 = std::chrono::steady_clock::now();
    // A delete that reports success without lowering the count by exactly one also fails the run,
    // as later runs would otherwise measure a growing cache.
    if (!map || !cube.DeleteRegionData(map.get(), 1) || ctx.recordCount != before - 1) {
      fprintf(stderr, "bench_tqor_cache: the delete failed\n");
      return 1;
    }
    auto t3 = std::chrono::steady_clock::now();
    adds.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    deletes.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
  }
  printf("add one record to %s partitions: min %.3f ms, median %.3f ms, max %.3f ms\n", quick ? "50" : "500",
         *std::min_element(adds.begin(), adds.end()), median(adds), *std::max_element(adds.begin(), adds.end()));
  printf("delete one record of %s partitions: min %.3f ms, median %.3f ms, max %.3f ms\n", quick ? "51" : "501",
         *std::min_element(deletes.begin(), deletes.end()), median(deletes),
         *std::max_element(deletes.begin(), deletes.end()));
  // The strings and arrays inside each record go first, because releasing the record array makes
  // them unreachable.
  for (uint16_t i = 0; i < ctx.recordCount; ++i) DdbRegionFree(&ctx.records[i]);
  tqorRelease(ctx.records);
  // Detaches the context while the cube still exists, so that it no longer points to a context
  // whose records have been released.
  cube.SetDefCtx(nullptr);
  return 0;
}
