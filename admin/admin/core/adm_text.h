// The rule for names and limited texts, in bytes of code page 932: whether a text is well
// formed, and how much of it fits a limit without cutting a character. The console's dialogs
// and the embedded server both ask these, so that a name one accepts the other accepts too.
#ifndef ADM_TEXT_H
#define ADM_TEXT_H

#include <cstddef>

// A byte that can only start a double-byte character.
bool admIsLeadByte(unsigned char c);
// A byte that can follow a lead byte.
bool admIsTrailByte(unsigned char c);

// A single byte that is no character: a trail byte standing alone (0x80, 0xA0) or 0xFD-0xFF.
bool admIsStrayByte(unsigned char c);

// Offset of the first byte of text[0, length) that is not well-formed text: a lead byte
// without a valid trail byte (or at the end), a stray byte, or a control character (below
// 0x20, 0x7F). length when there is none.
size_t admTextFirstInvalid(const char* text, size_t length);
bool admTextIsValid(const char* text, size_t length);

// The same rule for the text of a script or other multi-line text: control characters (line
// ends, tabs, NUL too) are part of such a text, so only bytes that form no character count.
size_t admScriptFirstInvalid(const char* text, size_t length);
// The line (from 1) that holds the byte at offset: line feeds before it, plus one.
size_t admTextLineOf(const char* text, size_t offset);

// Bytes of the longest start of text[0, length) that fits limit bytes and ends on a character
// boundary. A lead byte without its trail byte (at the end or before a byte that cannot
// follow it) is never kept, even when the whole text fits: the start ends before it.
size_t admTextFit(const char* text, size_t length, size_t limit);

// The longest client file path, in bytes, that the console takes on every road to a client
// file (chosen from the client list or the file dialog, typed, dropped, opened, saved,
// associated): what the file calls take, MAX_PATH less its terminator. A path up to it is
// taken whole; a longer one is refused with message 533, which names this limit.
enum : size_t { ADM_CLIENT_PATH_MAX = 259 };
// What a field that takes a typed client path holds: as much as the object dialog's request
// takes back from the file dialog, so that a path past ADM_CLIENT_PATH_MAX stays whole in the
// field to be refused on OK, never cut to fit while it is typed.
enum : size_t { ADM_CLIENT_PATH_FIELD_MAX = 4095 };

// Characters of text[0, length): a double-byte character counts one, a lone lead byte too.
size_t admTextChars(const char* text, size_t length);

// Whether a text goes whole into a field that holds limit bytes (limit characters where the
// field counts characters): too long and not well-formed text are refused, never cut.
enum AdmFieldFit { ADM_FIELD_FITS = 0, ADM_FIELD_TOO_LONG = 1, ADM_FIELD_MALFORMED = 2 };
AdmFieldFit admTextCheckField(const char* text, size_t length, size_t limit);
AdmFieldFit admTextCheckFieldChars(const char* text, size_t length, size_t limitChars);

// Copies the zero-ended text whole into a field of size bytes (terminator and zero fill
// included) when admTextCheckField allows size - 1 bytes; otherwise the field is left as it
// was and the result says why.
AdmFieldFit admTextCopyField(char* field, size_t size, const char* text);

// The first or last of the single-byte characters of set (such as "\\" or "\\:") in the
// zero-ended text, stepping by characters, so that the trail byte of a double-byte character
// (0x5C in \x5C, 表) is never taken for a separator; nullptr when there is none. Server,
// application, database and object names and client paths are split only through these.
const char* admTextFindChar(const char* text, const char* set);
const char* admTextFindLastChar(const char* text, const char* set);
inline char* admTextFindChar(char* text, const char* set) {
  return const_cast<char*>(admTextFindChar(static_cast<const char*>(text), set));
}
inline char* admTextFindLastChar(char* text, const char* set) {
  return const_cast<char*>(admTextFindLastChar(static_cast<const char*>(text), set));
}

#endif
