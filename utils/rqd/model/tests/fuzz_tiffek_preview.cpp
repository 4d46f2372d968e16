// The preview output splitter over any bytes: never reads past the piece, and every member
// it returns lies within it before a tab.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rqd_structure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> piece(data, data + size);
  std::vector<std::string> members;
  rqdSplitPreviewPiece(piece.data(), piece.size(), members);
  size_t used = 0;
  for (const std::string& m : members) {
    if (m.find('\n') != std::string::npos || m.find('\t') != std::string::npos) __builtin_trap();
    used += m.size() + 2;
  }
  if (used > size) __builtin_trap();
  return 0;
}
