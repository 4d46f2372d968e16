// The report editor's text work without windows: the pieces a script is sent in, the output
// file's line ends, the page length, find and replace by whole characters, and the text of
// the collected server messages.
#ifndef ADM_REPTEXT_H
#define ADM_REPTEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

// The longest string the report writer takes at once.
enum : size_t { ADM_REPORT_PIECE = 16383 };

// Bytes of the next piece of an editor text with length bytes left: the whole rest when it
// fits in limit, else the piece ends just before the last white space within limit (the next
// piece starts with it). Without such white space the piece is cut at the last character
// boundary within limit. Never 0 while length is not 0; limit is at least 2.
size_t admReportPieceLength(const char* text, size_t length, size_t limit);

// Bytes to send of a chunk read from a stored script: all of it at the end of the file, else
// up to and with its last white space character; without one, up to its last whole character.
// Never 0 while length is not 0.
size_t admReportChunkLength(const char* chunk, size_t length, bool endOfFile);

// Lines of a printed page for a run to the printer, two fewer than the page holds, at least 1.
int admReportPageLength(int32_t verticalResolution, int32_t height, int32_t externalLeading);

// Output file writing: a bare line feed becomes CR LF; a CR LF stays as it is, also when the
// CR ends one output string and the LF starts the next.
struct AdmCrlfState {
  bool lastWasCR;
};
void admAppendCrlf(AdmCrlfState* state, const char* text, size_t length, std::string& out);

// Compares a NUL-terminated copy of a candidate span with the pattern without regard to
// case: 0 when equal (the console passes the locale library's compare).
typedef int (*AdmSpanCompare)(const char* candidate, const char* pattern, void* data);

struct AdmSearch {
  const char* pattern;
  size_t patternLength;
  bool matchCase;
  AdmSpanCompare compare;  // used when !matchCase; null compares with the product's case rule
  void* data;
};

// 1 when pattern matches at position at (a character boundary) and ends on one.
int admReportMatchAt(const AdmSearch& search, const char* text, size_t length, size_t at);

// Search from a character boundary: forward the first match starting at or after from,
// backward the last match starting before from (from may be length). Matches start and end
// on character boundaries. -1 when none; an empty pattern is found at from.
long admReportFind(const AdmSearch& search, const char* text, size_t length, size_t from, int direction);

// Rounds a position down to the start of the character it falls in.
size_t admReportCharStart(const char* text, size_t length, size_t at);

// Replaces every match lying within [begin, end) of text (begin a character boundary) in one
// pass, building out once; a replacement is never searched again. Returns the count.
size_t admReportReplaceRange(const AdmSearch& search, const char* text, size_t length, size_t begin, size_t end,
                             const char* replacement, std::string& out);

// The text of "ADM_REPTWARN": appends "-- number: text\r\n" to the text in buffer (size
// bytes) while it holds no more than 7499 characters, cutting a line that does not fit at a
// character boundary. 1 when the line was added, 0 when the text was already full.
int admAppendReportMessage(char* buffer, size_t size, long number, const char* text);

#endif
