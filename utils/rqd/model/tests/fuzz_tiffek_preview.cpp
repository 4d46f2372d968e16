// The preview output splitter over any bytes: never reads past the piece, and every member
// it returns lies within it before a tab. The piece reader, fed the same bytes cut into
// pieces at the first byte's choice, gives members without tabs or line feeds and never more
// bytes than it was given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rqd_memberselect.h"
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

  std::vector<std::string> read;
  RqdPreviewReader reader(read);
  const size_t step = size ? 1 + data[0] % 17 : 1;
  for (size_t at = 0; at < size; at += step) reader.Piece(piece.data() + at, size - at < step ? size - at : step);
  reader.End();
  used = 0;
  for (const std::string& m : read) {
    if (m.find('\n') != std::string::npos || m.find('\t') != std::string::npos) __builtin_trap();
    used += m.size() + 1;
  }
  if (used > size) __builtin_trap();

  // The member preview's scanner over the same pieces: names hold no tab or line feed, never
  // more than its maximum are kept, and every line it counts had a tab of its own.
  const size_t maximum = size ? data[size - 1] % 8 : 0;
  RqdMemberPreviewScan preview(maximum);
  size_t tabs = 0;
  for (size_t at = 0; at < size; at += step) preview.Piece(piece.data() + at, size - at < step ? size - at : step);
  for (size_t i = 0; i < size; ++i) tabs += data[i] == '\t';
  if (preview.Names().size() > maximum || preview.Lines() > tabs) __builtin_trap();
  for (const std::string& m : preview.Names()) {
    if (m.find('\n') != std::string::npos || m.find('\t') != std::string::npos) __builtin_trap();
  }
  return 0;
}
