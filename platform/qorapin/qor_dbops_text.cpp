// Export text and archive files of the database operations (formats in qor_dbops_text.h).
#include "qor_dbops_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "qor_cell_access.h"

namespace qor {

namespace {

// Four bytes with no terminator, so the code compares them with memcmp and builds strings from
// them with an explicit length of 4.
const char kArchiveMagic[4] = {'Q', 'A', 'R', 'C'};
// 1: stored bare or sealed under the partition store key; 2: sealed under the archive key.
const uint32_t kArchiveFormat = 2;

// The lead-byte ranges of Shift-JIS. The byte after a lead byte may equal an ASCII character, for
// instance 0x83 0x5C is one character though 0x5C alone is a backslash, so text scans here must
// step over both bytes together.
bool isLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

void number(double v, std::string &out) {
  char text[32];
  snprintf(text, sizeof text, "%.15g", v);
  out += text;
}

void quoted(const std::string &name, std::string &out) {
  out += '"';
  out += name;
  out += '"';
}

// A member the shape does not list counts as childless, and so does any dimension beyond the
// shape's end; only a member known to have children makes the cell fail.
bool levelZero(const CellShape &shape, const CellStore &cells, size_t i) {
  for (size_t d = 0; d < cells.width() && d < shape.size(); ++d) {
    auto it = shape[d].members.find(cells.member(i, d));
    if (it != shape[d].members.end() && it->second) return false;
  }
  return true;
}

// 32-bit FNV-1a: the xor comes before the multiplication, and the product wraps modulo 2^32 by
// unsigned arithmetic. Swapping the two steps would give other sums and make existing archives
// unreadable.
uint32_t fnv(const unsigned char *p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

// Shifts out the low byte first, so the file is little-endian whatever the host: 0x0102 becomes 02
// 01 00 00.
void put32(std::string &out, uint32_t v) {
  for (int b = 0; b < 4; ++b) out += (char)(v >> (8 * b));
}
void put64(std::string &out, uint64_t v) {
  for (int b = 0; b < 8; ++b) out += (char)(v >> (8 * b));
}

// A cursor over bytes it does not own; the buffer must outlive it. Each read checks what is left
// before touching the data. A failed get32 or bytes moves nothing, but get64 may already have
// consumed its low half when the high half is missing.
struct Reader {
  const unsigned char *p;
  size_t left;
  bool get32(uint32_t &v) {
    if (left < 4) return false;
    v = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    p += 4, left -= 4;
    return true;
  }
  bool get64(uint64_t &v) {
    uint32_t lo, hi;
    if (!get32(lo) || !get32(hi)) return false;
    v = (uint64_t)hi << 32 | lo;
    return true;
  }
  bool bytes(uint64_t n, std::string &out) {
    // Compared as 64 bits before n is narrowed to size_t, so a huge stored length is refused
    // instead of wrapping on a 32-bit build.
    if (n > left) return false;
    out.assign((const char *)p, (size_t)n);
    p += n, left -= (size_t)n;
    return true;
  }
};

// A path inside the database folder: relative, backslash-separated parts that are neither
// empty, "." nor "..", with no drive, colon or control character.
bool confinedPath(const std::string &path) {
  if (path.empty() || path.size() > 260) return false;
  size_t start = 0;
  for (;;) {
    // The next separator, stepping by characters: a trail byte 0x5C is not one.
    size_t end = start;
    while (end < path.size() && path[end] != '\\') end += isLead((unsigned char)path[end]) && end + 1 < path.size() ? 2 : 1;
    if (end >= path.size()) end = std::string::npos;
    std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty part covers a leading, doubled or trailing backslash: for "a\" the second round
    // starts at the path's end and yields an empty part.
    if (part.empty() || part == "." || part == "..") return false;
    for (size_t i = 0; i < part.size(); ++i) {
      unsigned char c = (unsigned char)part[i];
      if (isLead(c) && i + 1 < part.size()) {
        ++i;
        continue;
      }
      if (c < 0x20 || c == ':' || c == '/' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
        return false;
    }
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace

void exportCells(const CellStore &cells, const CellShape &shape, uint16_t level, uint16_t option,
                 const CellAccess *access, std::string &out) {
  // The text is replaced, not appended to. With no dimensions it stays empty; with dimensions but
  // no chosen cell, option 1 gives an empty text and the column layout a single blank line.
  out.clear();
  const size_t w = cells.width(), n = cells.size();
  std::vector<uint32_t> chosen;
  chosen.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    // A level other than 2 or 3 filters nothing here. Without access every cell counts as
    // readable.
    if (level == 3 && cells.marks[i] != kCellInput) continue;
    if (level == 2 && !levelZero(shape, cells, i)) continue;
    if (access && !access->mayRead(cells, i)) continue;
    chosen.push_back((uint32_t)i);
  }
  if (w == 0) return;
  if (option == 1) {
    // Only an estimate to save reallocations; the string still grows when names are longer.
    out.reserve(chosen.size() * (w * 12 + 16));
    for (uint32_t i : chosen) {
      for (size_t d = 0; d < w; ++d) {
        quoted(cells.member(i, d), out);
        out += ' ';
      }
      number(cells.values[i], out);
      out += "\r\n";
    }
    return;
  }
  // Columns: the last dimension's members that hold a chosen value, in member-table order.
  const size_t last = w - 1;
  // Maps a member number of the last dimension to its column. -1 means no chosen cell uses it; 0
  // is at first just a mark for "seen", and the loop after the sort writes the real position.
  std::vector<int32_t> column(cells.members[last].size(), -1);
  std::vector<uint32_t> columns;
  for (uint32_t i : chosen) {
    uint32_t m = cells.keys[(size_t)i * w + last];
    if (column[m] < 0) {
      column[m] = 0;
      columns.push_back(m);
    }
  }
  // Columns are ordered by name bytes, whatever the numbers. With members Jan 0, Feb 1, Mar 2 and
  // chosen cells for Jan and Feb, columns becomes {1, 0}, then column[1] = 0 and column[0] = 1,
  // while Mar keeps -1.
  std::sort(columns.begin(), columns.end(),
            [&](uint32_t a, uint32_t b) { return cells.members[last][a] < cells.members[last][b]; });
  for (size_t c = 0; c < columns.size(); ++c) column[columns[c]] = (int32_t)c;
  for (size_t c = 0; c < columns.size(); ++c) {
    if (c) out += ' ';
    quoted(cells.members[last][columns[c]], out);
  }
  out += "\r\n";
  // The cells are in key order, the last dimension varying fastest: a row is a run of cells
  // sharing the other members.
  std::vector<const double *> row(columns.size(), nullptr);
  size_t at = 0;
  // Each round takes at least the cell at the start of the run, since it equals itself, so the
  // loop advances. With one dimension the comparison covers zero bytes, every cell matches, and
  // the whole export is one row. A combination whose cells were not adjacent would be split over
  // several rows.
  while (at < chosen.size()) {
    const uint32_t first = chosen[at];
    size_t end = at;
    std::fill(row.begin(), row.end(), nullptr);
    while (end < chosen.size() &&
           memcmp(&cells.keys[(size_t)chosen[end] * w], &cells.keys[(size_t)first * w], last * sizeof(uint32_t)) == 0) {
      row[column[cells.keys[(size_t)chosen[end] * w + last]]] = &cells.values[chosen[end]];
      ++end;
    }
    for (size_t d = 0; d < last; ++d) {
      quoted(cells.member(first, d), out);
      out += ' ';
    }
    for (size_t c = 0; c < row.size(); ++c) {
      if (c) out += ' ';
      if (row[c])
        number(*row[c], out);
      else
        out += "#Mi";
    }
    out += "\r\n";
    at = end;
  }
}

std::string packArchive(const ArchiveContent &content) {
  std::string out(kArchiveMagic, 4);
  put32(out, kArchiveFormat);
  put32(out, (uint32_t)content.application.size());
  out += content.application;
  put32(out, (uint32_t)content.database.size());
  out += content.database;
  put32(out, (uint32_t)content.files.size());
  for (const ArchiveFile &f : content.files) {
    put32(out, (uint32_t)f.path.size());
    out += f.path;
    put64(out, f.data.size());
    out += f.data;
  }
  // The sum is computed as an argument, before put32 appends it, so it covers everything except
  // itself.
  put32(out, fnv((const unsigned char *)out.data(), out.size()));
  return out;
}

std::string unpackArchive(const std::string &bytes, ArchiveContent &content) {
  content = ArchiveContent();
  // 24 is the smallest whole archive: magic, format, two name lengths, file count and sum at 4
  // bytes each, with empty names and no files.
  if (bytes.size() < 24 || memcmp(bytes.data(), kArchiveMagic, 4) != 0) return "not an archive";
  const size_t body = bytes.size() - 4;
  Reader sum{(const unsigned char *)bytes.data() + body, 4};
  uint32_t stored = 0;
  sum.get32(stored);
  if (stored != fnv((const unsigned char *)bytes.data(), body)) return "its check sum does not match";
  // Starts after the magic and ends before the sum, so no length inside the archive can reach into
  // the sum.
  Reader r{(const unsigned char *)bytes.data() + 4, body - 4};
  uint32_t format = 0, length = 0, count = 0;
  if (!r.get32(format) || format == 0 || format > kArchiveFormat) return "unknown format";
  content.format = format;
  if (!r.get32(length) || !r.bytes(length, content.application)) return "cut short";
  if (!r.get32(length) || !r.bytes(length, content.database)) return "cut short";
  if (!r.get32(count)) return "cut short";
  // No memory is reserved from the count, so an overstated one just ends in "cut short". On an
  // error return, content may hold the parts read so far.
  for (uint32_t i = 0; i < count; ++i) {
    ArchiveFile f;
    uint64_t size = 0;
    if (!r.get32(length) || !r.bytes(length, f.path) || !r.get64(size) || !r.bytes(size, f.data)) return "cut short";
    if (!confinedPath(f.path)) return "a file path leaves the database folder";
    content.files.push_back(std::move(f));
  }
  if (r.left) return "bytes after its end";
  return std::string();
}

uint32_t archiveFormat(const std::string &bytes) {
  if (bytes.size() < 8 || memcmp(bytes.data(), kArchiveMagic, 4) != 0) return 0;
  Reader r{(const unsigned char *)bytes.data() + 4, 4};
  uint32_t format = 0;
  r.get32(format);
  return format;
}

// Only a single-byte letter at index 0 is raised: "sAMPLE" becomes "Sample". If the name starts
// with a double-byte character, no letter is raised and the later ones are still lowered.
std::string capitalizeArchiveName(const std::string &name) {
  std::string out = name;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = (unsigned char)out[i];
    if (isLead(c) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    if (i == 0 && c >= 'a' && c <= 'z') out[i] = (char)(c - 'a' + 'A');
    if (i > 0 && c >= 'A' && c <= 'Z') out[i] = (char)(c - 'A' + 'a');
  }
  return out;
}

}  // namespace qor
