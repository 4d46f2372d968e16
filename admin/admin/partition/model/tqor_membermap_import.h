// Member-map text files: one member mapping per line, two fields (the source member first or
// the target member first, as the user chose), written by other programs. The reader is exact
// about every line it takes or rejects:
// - the file is read as bytes; a line ends at LF, a CR just before it (or before the end of the
//   file) belongs to the line end, any other byte (a lone CR, Ctrl-Z) is text;
// - separators (any single-byte character of the separators text) lead and divide the fields;
//   a field that starts with a double quote runs to the next double quote of the line and
//   keeps both quotes, blanks and tabs inside included; any other field runs to the next
//   separator or line end; both step over code page 932 characters whole;
// - a line is rejected, with its number (from 1), when it holds fewer than two fields, when a
//   quote is not closed on the line, when a field is longer than 255 bytes or holds a NUL;
//   anything after the second field is ignored.
// Plain data in, plain data out: no window handle, no Windows header.
#ifndef TQOR_MEMBERMAP_IMPORT_H
#define TQOR_MEMBERMAP_IMPORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fw_coll.h"

// The longest field, in bytes (quotes included).
constexpr size_t kTqorMemberMapFieldMax = 255;

// One line taken: its number and its two fields as the file holds them.
struct TQorMemberMapLine {
  uint32_t number = 0;
  std::string first;
  std::string second;
};

// Splits a member-map text into the lines taken and the numbers of the lines rejected (both
// appended, in file order).
void tqorParseMemberMapText(const char* data, size_t size, const char* separators,
                            std::vector<TQorMemberMapLine>* lines, std::vector<uint32_t>* rejected);

// Appends one member mapping (TQorMap, owned by the list) per line: the first field goes to
// the source when sourceFirst is set, else to the target. A field equal to nonMember, byte for
// byte, leaves its side empty, and a line with both sides empty adds nothing. *touched counts
// the fields that were not nonMember (each one a change of the list). 0 when memory ran out
// (what was appended stays).
int tqorAppendMemberMaps(const std::vector<TQorMemberMapLine>& lines, const char* nonMember, int sourceFirst,
                         CPtrList& maps, size_t* touched);

// The whole file as bytes; 0 when it cannot be opened or read.
int tqorReadMemberMapFile(const char* path, std::string* data);

#endif
