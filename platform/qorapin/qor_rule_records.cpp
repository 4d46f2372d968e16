// Record lines of data files and dimension-build header tokens for the rules editor.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "gc_chars.h"
#include "qor_rule_layout.h"
#include "qor_file_guard.h"
#include "qorapin.h"

using namespace qorrule;

namespace {

// Splits a byte stream fed in pieces into the records of one window of line numbers.
class LineCollector {
 public:
  // Line numbers start at 1, so a first of 0 asks for the same window as 1.
  LineCollector(uint32_t count, uint32_t first) : count_(count), first_(first ? first : 1) {}
  ~LineCollector() {
    for (char* t : texts_) free(t);
  }

  // A count of 0 is done from the start, so nothing is scanned or kept.
  bool done() const { return failed_ || texts_.size() >= count_; }
  bool failed() const { return failed_; }

  // Carries its state in members from call to call, so a piece may end anywhere, even between a CR
  // and its LF or between a lead byte and its trail byte.
  void feed(const char* p, size_t n) {
    const char* nextCr = nullptr;
    const char* nextLf = nullptr;
    for (size_t i = 0; i < n && !done(); ++i) {
      // Right after a CR the jump is held back: the LF of a CR LF pair has to reach the test
      // below, or it would count as a second line end.
      if (!wanted() && !afterCr_) {
        // Lines before the window: jump to the next line end, each end searched once.
        if (!nextCr || nextCr < p + i) nextCr = findOr(p + i, '\r', p + n);
        if (!nextLf || nextLf < p + i) nextLf = findOr(p + i, '\n', p + n);
        const char* end = nextCr < nextLf ? nextCr : nextLf;
        if (end > p + i) inLine_ = true;
        i = static_cast<size_t>(end - p);
        if (i >= n) break;
      }
      unsigned char c = static_cast<unsigned char>(p[i]);
      if (afterCr_) {
        afterCr_ = false;
        // CR LF is one line end, while CR CR or LF CR is two, with an empty line between.
        if (c == '\n') continue;
      }
      // Tested before the pending trail byte, so a line end closes the line even straight after a
      // lead byte.
      if (c == '\r' || c == '\n') {
        endLine();
        afterCr_ = c == '\r';
        continue;
      }
      inLine_ = true;
      if (!wanted()) continue;  // lines before the window are only counted
      // A trail byte can have the value of a lead byte, so it is stored without the lead test;
      // testing it would pair every later byte wrongly.
      if (pendingLead_) {
        pendingLead_ = false;
        line_.push_back(c ? static_cast<char>(c) : ' ');
        continue;
      }
      // Records are handed out as C strings, so a NUL kept here would cut the record short.
      if (c == 0) c = ' ';
      if (gcIsLead(c)) pendingLead_ = true;
      line_.push_back(static_cast<char>(c));
    }
  }

  // Counts a last line that has no line end: "a\nb" gives two records, and "a\n" gives one, with
  // no empty record after it.
  void finish() {
    if (inLine_ && !done()) endLine();
  }

  // Hands the texts over; the collector keeps none afterwards.
  QORSTS take(uint32_t* numberRead, char*** texts) {
    *numberRead = 0;
    *texts = nullptr;
    if (failed_) return QOR_RULE_NOMEM;
    if (texts_.empty()) return 0;
    char** a = static_cast<char**>(malloc(texts_.size() * sizeof(char*)));
    // The texts still belong to the collector here, and its destructor frees them.
    if (!a) return QOR_RULE_NOMEM;
    memcpy(a, texts_.data(), texts_.size() * sizeof(char*));
    *numberRead = static_cast<uint32_t>(texts_.size());
    *texts = a;
    // Drops the pointers without freeing them; the caller now owns the texts and their array,
    // which qORFreeRecordLines releases.
    texts_.clear();
    return 0;
  }

 private:
  // Returns end instead of null on a miss, so the caller can take the nearer of two hits by
  // comparing pointers.
  static const char* findOr(const char* from, char c, const char* end) {
    const void* hit = memchr(from, c, static_cast<size_t>(end - from));
    return hit ? static_cast<const char*>(hit) : end;
  }
  bool wanted() const { return lineNumber_ >= first_; }

  void endLine() {
    if (wanted()) {
      // A lead byte without its trail byte stays: whoever reads the record refuses it.
      char* t = static_cast<char*>(malloc(line_.size() + 1));
      if (!t) {
        // Makes done() true, which stops the feeding; take() then reports the failure and hands
        // out no partial list.
        failed_ = true;
        return;
      }
      memcpy(t, line_.data(), line_.size());
      t[line_.size()] = '\0';
      texts_.push_back(t);
    }
    line_.clear();
    pendingLead_ = false;
    inLine_ = false;
    ++lineNumber_;
  }

  uint32_t count_, first_;
  uint32_t lineNumber_ = 1;
  bool afterCr_ = false, pendingLead_ = false, inLine_ = false, failed_ = false;
  std::string line_;
  std::vector<char*> texts_;
};

// The index is the build type stored in the result. The null slots 15 and 16 match no word:
// qORParseDBHeader sets 15 for a bare dimension name and 16 for a word not listed here.
const char* const kBuildKeywords[] = {
    nullptr, "GEN", "DUPGEN", "ALIAS", "PROPERTY", "FORMULA", "LEVEL", "DUPLEVEL", "PARENT",
    "CHILD", "DUPGENALIAS", "DUPLEVALIAS", "CURNAME", "CURCAT", "UDA", nullptr, nullptr,
    "ATTRPARENT"};

uint16_t keywordType(const std::string& word) {
  for (uint16_t t = 1; t < sizeof kBuildKeywords / sizeof *kBuildKeywords; ++t) {
    const char* k = kBuildKeywords[t];
    if (k && gcCompareText(word.c_str(), k, true) == 0) return t;
  }
  return 0;
}

char* dupText(const std::string& s) {
  char* p = static_cast<char*>(malloc(s.size() + 1));
  if (p) memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

std::string trimmed(const char* b, const char* e) {
  while (b < e && (*b == ' ' || *b == '\t')) ++b;
  while (e > b && (e[-1] == ' ' || e[-1] == '\t')) --e;
  return std::string(b, e);
}

}  // namespace

// qORSplitRecordLines
QORFUNC(QORSTS) qORSplitRecordLines(const char* bytes, size_t size, uint32_t count,
                                    uint32_t first, uint32_t* numberRead, char*** texts) {
  if (!numberRead || !texts || (!bytes && size)) return QOR_RULE_BADARG;
  LineCollector lines(count, first);
  if (size) lines.feed(bytes, size);
  lines.finish();
  return lines.take(numberRead, texts);
}

// qORReadRecordLines
QORFUNC(QORSTS) qORReadRecordLines(const char* path, uint32_t count, uint32_t first,
                                   uint32_t* numberRead, char*** texts) {
  if (!path || !numberRead || !texts) return QOR_RULE_BADARG;
  *numberRead = 0;
  *texts = nullptr;
  // Binary mode brings CR and LF through unchanged, as the collector does its own line-end
  // handling.
  FILE* f = qorOpenClientFile(path, "rb");
  if (!f) return QOR_RULE_IO;
  LineCollector lines(count, first);
  std::vector<char> buffer(1 << 16);
  bool bad = false;
  while (!lines.done()) {
    size_t n = fread(buffer.data(), 1, buffer.size(), f);
    if (n) lines.feed(buffer.data(), n);
    // A short read is the end of the file or an error, and only ferror tells them apart.
    if (n < buffer.size()) {
      bad = ferror(f) != 0;
      break;
    }
  }
  fclose(f);
  if (bad) return QOR_RULE_IO;
  lines.finish();
  return lines.take(numberRead, texts);
}

// qORFreeRecordLines
QORFUNC(QORSTS) qORFreeRecordLines(char** texts, uint32_t count) {
  if (!texts) return 0;
  for (uint32_t i = 0; i < count; ++i) free(texts[i]);
  free(texts);
  return 0;
}

// qORParseDBHeader
QORFUNC(QORSTS) qORParseDBHeader(void*, const char* text, void* result) {
  if (!text || !result) return QOR_RULE_BADARG;
  const char* end = text + strlen(text);
  // Only the first comma separates; later ones stay in the dimension name.
  const char* comma = strchr(text, ',');
  if (!comma) {
    std::string dim = trimmed(text, end);
    if (dim.empty()) return QOR_RULE_BADARG;
    char* d = dupText(dim);
    if (!d) return QOR_RULE_NOMEM;
    putU16(result, kBuildType, 15);
    putPtr(result, kBuildDim, d);
    return 0;
  }
  std::string head = trimmed(text, comma);
  std::string dim = trimmed(comma + 1, end);
  // Splits the trailing digits off the head: "GEN2,Year" gives the word GEN (type 1), number 2 and
  // dimension Year.
  size_t digits = head.size();
  while (digits && isdigit(static_cast<unsigned char>(head[digits - 1]))) --digits;
  std::string word = head.substr(0, digits), number = head.substr(digits);
  // Five digits at most keep strtoul from overflowing; the check below then refuses 65536 to
  // 99999.
  if (word.empty() || dim.empty() || number.size() > 5) return QOR_RULE_BADARG;
  unsigned long value = number.empty() ? 0 : strtoul(number.c_str(), nullptr, 10);
  if (value > 65535) return QOR_RULE_BADARG;
  uint16_t type = keywordType(word);
  char* attr = nullptr;
  if (!type) {
    type = 16;
    if (!(attr = dupText(word))) return QOR_RULE_NOMEM;
  }
  char* d = dupText(dim);
  if (!d) {
    free(attr);
    return QOR_RULE_NOMEM;
  }
  // The result is written only once both copies exist, so a failed call leaves it untouched.
  putU16(result, kBuildType, type);
  putU16(result, kBuildNumber, static_cast<uint16_t>(value));
  putPtr(result, kBuildAttr, attr);
  putPtr(result, kBuildDim, d);
  return 0;
}
