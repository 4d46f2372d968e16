// Indexing a 10 MB log of 32,767 lines the way the viewer does on every resize of its view,
// then fetching every line once. Goal: one indexing under 0.2 s (under Wine too). --quick: two
// indexings.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_quick.h"

#include "adm_logindex.h"

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  const char* path = "bench_logindex.log";
  {
    // Binary mode keeps the CR LF pairs exactly as written. With a five-digit number a line has 22
    // + 5 + 1 + 318 = 346 characters before its line end.
    FILE* out = fopen(path, "wb");
    if (!out) return 1;
    std::string line(318, 'x');
    for (int i = 0; i < 32767; ++i) {
      std::string stamp = "[2026-12-14 12:00:00] " + std::to_string(i) + " ";
      fwrite(stamp.data(), 1, stamp.size(), out);
      fwrite(line.data(), 1, line.size(), out);
      fwrite("\r\n", 1, 2, out);
    }
    fclose(out);
  }
  FILE* file = fopen(path, "rb");
  if (!file) return 1;
  AdmLogReader reader = admFileLogReader(file);
  const int kResizes = quick ? 2 : 20;
  auto start = std::chrono::steady_clock::now();
  AdmLogIndex index = {};
  for (int i = 0; i < kResizes; ++i) {
    // Each pass releases the index of the pass before; the first gets the zeroed one. The last
    // index stays alive for the fetch loop.
    admFreeLogIndex(&index);
    int capped = 0;
    if (admIndexLog(reader, &index, &capped) != 0) return 1;
  }
  auto indexed = std::chrono::steady_clock::now();
  // Sized once for the widest line plus its terminator, so it serves every fetch. Its allocation
  // counts towards the fetch time.
  std::vector<char> buffer(index.widest + 1u);
  size_t bytes = 0;
  for (long i = 0; i < index.lineCount; ++i) {
    admReadLogLine(reader, index, i, buffer.data());
    // Summing the lengths makes use of each fetched text and lets the exit code show that
    // something was read.
    bytes += std::string(buffer.data()).size();
  }
  auto fetched = std::chrono::steady_clock::now();
  using ms = std::chrono::duration<double, std::milli>;
  printf("bench_logindex: %u lines, widest %u, one indexing %.1f ms (goal < 200), every line fetched %.1f ms (%zu bytes)\n",
         index.lineCount, index.widest, ms(indexed - start).count() / kResizes, ms(fetched - indexed).count(), bytes);
  const bool measured = index.lineCount > 0 && bytes > 0;
  admFreeLogIndex(&index);
  // Closed before the removal, since Windows does not normally delete a file that is still open.
  fclose(file);
  remove(path);
  return measured ? 0 : 1;
}
