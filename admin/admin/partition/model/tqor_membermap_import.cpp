/*
 * Turns a text of member mappings into rows of a definition's list in three separate steps: the
 * file is read whole into a string, the string is split into accepted lines and rejected line
 * numbers, and the accepted lines become mappings. The parser knows nothing of the list, so a
 * caller can look at the rejected numbers before appending anything. Fields are scanned by
 * character, not by byte, so half of a double-byte character is never taken for a separator.
 */
#include "tqor_membermap_import.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "gc_chars.h"
#include "tqor_regionmap.h"

namespace {

// The trail range takes in ASCII characters such as '|' (0x7C); without this test a '|' separator
// would cut a double-byte character in two.
bool isTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// One line of the text, without its line end.
class LineScanner {
 public:
  LineScanner(const char* begin, const char* end, const bool* separators)
      : p_(begin), end_(end), separators_(separators) {}

  bool AtEnd() const { return p_ == end_; }
  void SkipSeparators() {
    while (p_ < end_ && separators_[static_cast<unsigned char>(*p_)]) ++p_;
  }
  // The next field, or false when the line rejects: an unclosed quote, more than the longest
  // field, a NUL inside.
  bool Field(std::string* out) {
    // The caller must have checked AtEnd, as the first byte is read at once. The start stays on an
    // opening quote, so both quotes count towards the limit and leave 253 bytes between them.
    const char* start = p_;
    if (*p_ == '"') {
      ++p_;
      while (p_ < end_ && *p_ != '"') Step();
      if (p_ == end_) return false;
      ++p_;
    } else {
      while (p_ < end_ && !separators_[static_cast<unsigned char>(*p_)]) Step();
    }
    const size_t length = static_cast<size_t>(p_ - start);
    if (length > kTqorMemberMapFieldMax || memchr(start, '\0', length)) return false;
    out->assign(start, length);
    return true;
  }

 private:
  // One character: a lead byte takes its trail byte along when the line holds one.
  void Step() {
    const unsigned char c = static_cast<unsigned char>(*p_++);
    if (gcIsLead(c) && p_ < end_ && isTrail(static_cast<unsigned char>(*p_))) ++p_;
  }

  const char* p_;
  const char* end_;
  const bool* separators_;
};

// The single-byte characters of the separators text; never the line end's bytes.
void separatorTable(const char* text, bool table[256]) {
  for (int i = 0; i < 256; ++i) table[i] = false;
  for (const char* p = text ? text : ""; *p;) {
    const int n = gcCharLen(p);
    if (n == 1) table[static_cast<unsigned char>(*p)] = true;
    p += n;
  }
  table[static_cast<unsigned char>('\n')] = false;
}

}  // namespace

void tqorParseMemberMapText(const char* data, size_t size, const char* separators,
                            std::vector<TQorMemberMapLine>* lines, std::vector<uint32_t>* rejected) {
  bool table[256];
  separatorTable(separators, table);
  const char* p = data;
  const char* const end = data + size;
  uint32_t number = 0;
  TQorMemberMapLine line;
  while (p < end) {
    ++number;
    // A byte search is enough here: LF is below 0x40 and so cannot be the second half of a
    // double-byte character.
    const char* newline = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* next = newline ? newline + 1 : end;
    const char* lineEnd = newline ? newline : end;
    // Only one CR is dropped, so a line ending in CR CR LF keeps the first CR as text.
    if (lineEnd > p && lineEnd[-1] == '\r') --lineEnd;
    LineScanner scan(p, lineEnd, table);
    p = next;
    scan.SkipSeparators();
    bool taken = !scan.AtEnd() && scan.Field(&line.first);
    if (taken) {
      // No separator is required after a closing quote: "a"b gives the fields "a", with its
      // quotes, and b.
      scan.SkipSeparators();
      taken = !scan.AtEnd() && scan.Field(&line.second);
    }
    if (!taken) {
      rejected->push_back(number);
      continue;
    }
    line.number = number;
    lines->push_back(line);
  }
}

int tqorAppendMemberMaps(const std::vector<TQorMemberMapLine>& lines, const char* nonMember, int sourceFirst,
                         CPtrList& maps, size_t* touched) {
  const char* const none = nonMember ? nonMember : "";
  *touched = 0;
  for (const TQorMemberMapLine& line : lines) {
    // Fields are compared as the file holds them, so a quoted nonMember text does not match an
    // unquoted one. With nonMember "~", the line "~ A" leaves the first side empty and adds 1 to
    // *touched.
    const bool firstSet = line.first != none;
    const bool secondSet = line.second != none;
    *touched += (firstSet ? 1 : 0) + (secondSet ? 1 : 0);
    const char* first = firstSet ? line.first.c_str() : "";
    const char* second = secondSet ? line.second.c_str() : "";
    TQorMap* map = sourceFirst ? TQorMap::NewMemberMap(first, second) : TQorMap::NewMemberMap(second, first);
    if (!map) return 0;
    if (map->GetSource()->IsVoid() && map->GetTarget()->IsVoid()) {
      delete map;
      continue;
    }
    maps.AddTail(map);
  }
  return 1;
}

int tqorReadMemberMapFile(const char* path, std::string* data) {
  data->clear();
  // Binary mode keeps CR and Ctrl-Z as they are, which the parser's line rules depend on.
  FILE* file = fopen(path, "rb");
  if (!file) return 0;
  bool failed = false;
  try {
    char buffer[65536];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) data->append(buffer, n);
    failed = ferror(file) != 0;
  } catch (const std::bad_alloc&) {
    // Caught here so that the file is still closed and a partly read text is never handed back.
    failed = true;
  }
  if (failed) data->clear();
  fclose(file);
  return failed ? 0 : 1;
}
