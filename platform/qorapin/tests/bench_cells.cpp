// Benchmark of the cell store on 10^6 cells (three dimensions of 100 members; the sparse
// ones with a tenth of their members above level 0): reading the file, clearing the upper
// blocks and writing the file again (file reads and writes included), three runs each (min/median/max). Goal: each under a
// second natively. Exits non-zero when a run fails. --quick: 30 members a dimension.
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "qor_cells.h"

using namespace qor;

namespace {

double ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void print(const char *what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  printf("%-6s min %.1f ms, median %.1f ms, max %.1f ms\n", what, v[0], v[1], v[2]);
}

bool writeAll(const std::string &path, const std::string &data) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
  return fclose(f) == 0 && ok;
}

std::string readAll(const std::string &path) {
  std::string data;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return data;
  char buffer[1 << 16];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
  fclose(f);
  return data;
}

}  // namespace

int main(int argc, char **argv) {
  const uint32_t n = qorBenchInit(argc, argv) ? 30 : 100;
  const size_t all = (size_t)n * n * n, kept = (size_t)n * (n - n / 10) * (n - n / 10);
  const char *dims[3] = {"Measures", "Product", "Market"};
  CellStore store;
  CellShape shape(3);
  for (int d = 0; d < 3; ++d) {
    store.dimensions.push_back(dims[d]);
    store.members.emplace_back();
    shape[d].name = dims[d];
    shape[d].sparse = d > 0;
    for (uint32_t m = 0; m < n; ++m) {
      std::string name = std::string(dims[d]) + "_" + std::to_string(m);
      store.members[d].push_back(name);
      shape[d].members[name] = m % 10 == 0;
    }
  }
  for (uint32_t a = 0; a < n; ++a)
    for (uint32_t b = 0; b < n; ++b)
      for (uint32_t c = 0; c < n; ++c) {
        store.keys.insert(store.keys.end(), {a, b, c});
        store.values.push_back(a + b * 0.5 + c * 0.25);
        store.marks.push_back((a + b + c) % 3 ? kCellInput : kCellCalculated);
      }
  const std::string bytes = encodeCells(store);
  const std::string path = "bench_cells.dat";
  if (!writeAll(path, bytes)) {
    fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::vector<double> read, clear, write;
  for (int run = 0; run < 3; ++run) {
    CellStore s;
    auto t = std::chrono::steady_clock::now();
    std::string data = readAll(path);
    std::string why = decodeCells((const unsigned char *)data.data(), data.size(), s);
    read.push_back(ms(t));
    if (!why.empty() || s.size() != all) {
      fprintf(stderr, "read failed: %s\n", why.c_str());
      return 1;
    }
    t = std::chrono::steady_clock::now();
    size_t gone = clearUpperBlocks(s, shape);
    clear.push_back(ms(t));
    if (gone != all - kept) {
      fprintf(stderr, "clear removed %zu cells\n", gone);
      return 1;
    }
    t = std::chrono::steady_clock::now();
    std::string out = encodeCells(s);
    bool written = writeAll(path + ".new", out);
    write.push_back(ms(t));
    if (!written || out.size() < kept * 21) {
      fprintf(stderr, "write failed\n");
      return 1;
    }
  }
  if (n == 100) printf("10^6 cells (%zu bytes)\n", bytes.size());
  else printf("%zu cells (%zu bytes)\n", all, bytes.size());
  print("read", read);
  print("clear", clear);
  print("write", write);
  remove(path.c_str());
  remove((path + ".new").c_str());
  return 0;
}
