// Query files at size: a query of about 5 MB (16,000 records) written and read back as
// bytes; prints the time of each and the reading rate. Goal: reading at 50 MB/s or more
// natively. Exits non-zero when the clock cannot measure, the bytes do not read back the
// same, or in full mode the goal is missed. --quick: one run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "rqd_bigquery.h"
#include "rqd_queryrecords.h"
#include "bench_quick.h"

int main(int argc, char** argv) {
  const int runs = qorBenchInit(argc, argv) ? 1 : 5;
  const RqdFileQuery query = rqdBigQuery();
  std::vector<uint8_t> bytes;
  double writeBest = 1e9, readBest = 1e9;
  RqdFileQuery back;
  RqdDecodeNotes notes;
  for (int run = 0; run < runs; ++run) {
    std::string item;
    auto start = std::chrono::steady_clock::now();
    if (!rqdEncodeQuery(query, &bytes, &item)) {
      fprintf(stderr, "refused: %s\n", item.c_str());
      return 1;
    }
    auto written = std::chrono::steady_clock::now();
    rqdDecodeQuery(bytes.data(), bytes.size(), &back, &notes);
    auto read = std::chrono::steady_clock::now();
    writeBest = std::min(writeBest, std::chrono::duration<double>(written - start).count());
    readBest = std::min(readBest, std::chrono::duration<double>(read - written).count());
  }
  std::vector<uint8_t> again;
  std::string item;
  if (!rqdEncodeQuery(back, &again, &item) || again != bytes || !notes.ended) {
    fprintf(stderr, "the query did not read back the same\n");
    return 1;
  }
  if (writeBest <= 0 || readBest <= 0) {
    fprintf(stderr, "the clock could not measure a run\n");
    return 1;
  }
  const double megabytes = bytes.size() / 1e6;
  const double rate = megabytes / readBest;
  printf("%.2f MB, %zu records: written in %.1f ms, read in %.1f ms (%.0f MB/s; goal 50 MB/s)\n", megabytes,
         notes.records, writeBest * 1e3, readBest * 1e3, rate);
  return qorBenchGoalStatus(rate >= 50);
}
