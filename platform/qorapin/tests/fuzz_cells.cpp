// Any bytes through the cell-file reader. What it reads must write back to the same bytes and
// survive both clears and a restructure onto its own shape as a valid file.
#include <stdlib.h>
#include <string.h>

#include "qor_cells.h"

using namespace qor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  CellStore store;
  if (!decodeCells(data, size, store).empty()) return 0;
  std::string again = encodeCells(store);
  if (again.size() != size || memcmp(again.data(), data, size) != 0) abort();
  CellShape shape(store.width());
  for (size_t d = 0; d < store.width(); ++d) {
    shape[d].name = store.dimensions[d];
    shape[d].sparse = d % 2 == 1;
    for (size_t m = 0; m < store.members[d].size(); ++m) shape[d].members[store.members[d][m]] = m % 2 == 0;
  }
  CellStore moved;
  if (!restructureCells(store, shape, {}, 3, moved)) abort();
  clearUpperBlocks(store, shape);
  clearNonInput(store);
  for (const CellStore *s : {&store, &moved}) {
    std::string bytes = encodeCells(*s);
    CellStore back;
    if (!decodeCells((const unsigned char *)bytes.data(), bytes.size(), back).empty()) abort();
  }
  return 0;
}
