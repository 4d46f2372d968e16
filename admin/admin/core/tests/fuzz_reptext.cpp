// Feeds arbitrary bytes to the send chunkers, the output line writer, the search and replace
// and the messages text, checking that pieces join to the input and stay in bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "adm_reptext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t limit = 2 + data[0] % 64;
  // The remainder lies between 0 and size - 2, the length of the rest, and the divisor is at least
  // 1 because shorter inputs have returned.
  size_t split = data[1] % (size - 1);  // pattern bytes before the text
  const char* bytes = reinterpret_cast<const char*>(data + 2);
  size_t length = size - 2;

  std::string joined;
  for (size_t at = 0; at < length;) {
    size_t n = admReportPieceLength(bytes + at, length - at, limit);
    // A zero length would keep this loop from ever ending, so it aborts at once.
    if (n == 0 || n > limit) abort();
    joined.append(bytes + at, n);
    at += n;
  }
  if (joined != std::string(bytes, length)) abort();

  joined.clear();
  for (size_t at = 0; at < length;) {
    size_t got = length - at < limit ? length - at : limit;
    // A last chunk that exactly fills limit is not flagged as the end, like a full read that
    // cannot tell yet whether more follows.
    size_t n = admReportChunkLength(bytes + at, got, at + got == length && got < limit);
    if (n == 0 || n > got) abort();
    joined.append(bytes + at, n);
    at += n;
  }
  if (joined != std::string(bytes, length)) abort();

  AdmCrlfState state = {false};
  std::string out;
  // One state serves both halves, so a CR LF cut in the middle is tried as well.
  admAppendCrlf(&state, bytes, length / 2, out);
  admAppendCrlf(&state, bytes + length / 2, length - length / 2, out);
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i] == '\n' && (i == 0 || out[i - 1] != '\r')) abort();

  std::string pattern(bytes, split < length ? split : length);
  pattern = pattern.c_str();  // the dialog's pattern ends at its first zero
  std::string text(bytes + pattern.size(), length - pattern.size());
  for (int matchCase = 0; matchCase < 2; ++matchCase) {
    AdmSearch s = {pattern.c_str(), pattern.size(), matchCase != 0, nullptr, nullptr};
    long down = admReportFind(s, text.data(), text.size(), 0, 1);
    long up = admReportFind(s, text.data(), text.size(), text.size(), -1);
    // Both directions must agree on whether there is a match, and the last match cannot lie before
    // the first.
    if ((down < 0) != (up < 0) || (down >= 0 && up < down)) abort();
    std::string replaced;
    size_t count = admReportReplaceRange(s, text.data(), text.size(), 0, text.size(), "#", replaced);
    // Each match shrinks to the one byte "#": 2 matches of a 3-byte pattern in 10 bytes leave 6.
    // An empty pattern must replace nothing.
    if (pattern.empty() ? count != 0 : replaced.size() != text.size() - count * (pattern.size() - 1)) abort();
  }

  char messages[128];
  memset(messages, 0, sizeof messages);
  // Four messages into 128 bytes reach both the cut line and the full text when the input is long
  // enough.
  for (int i = 0; i < 4; ++i) admAppendReportMessage(messages, sizeof messages, i, text.c_str());
  if (strlen(messages) >= sizeof messages) abort();
  return 0;
}
