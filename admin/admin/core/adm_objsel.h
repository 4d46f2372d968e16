// The object selection dialog's text handling without windows: the chosen objects of a
// multiple selection (from the Windows file dialog's buffer or from typed names), the file
// type pairs of an OPENFILENAME filter, and the name check of a single object name.
#ifndef ADM_OBJSEL_H
#define ADM_OBJSEL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "adm_text.h"

// One chosen object of a multiple selection; the location stays in the dialog's record.
struct AdmObjectListEntry {
  uint32_t objectType;
  char server[31];
  char application[9];
  char database[9];
  char name[121];  // a server object name or a client file's full path
};
enum : size_t { ADM_ENTRY_NAME_MAX = sizeof(AdmObjectListEntry::name) - 1 };

// What the parsers need from their caller: the heap the list comes from (the caller frees
// it) and the type bit of a file name.
struct AdmEntryHooks {
  void* (*alloc)(size_t bytes);
  unsigned (*typeOf)(const char* name);
};

// The whole paths of the Windows file dialog's answer in buffer (bufferSize bytes, as the
// dialog was given): with extensionOffset 0 a directory and the names from fileOffset on,
// ended by an empty name; otherwise one path. False, and no path, when the answer is cut off
// or names nothing, or when one of its paths passes ADM_CLIENT_PATH_MAX bytes. Never reads
// past bufferSize.
bool admFileSelectionPaths(const char* buffer, size_t bufferSize, unsigned fileOffset, unsigned extensionOffset,
                           std::vector<std::string>* paths);

// The same answer as entries, one a path: 0 (count 0 when admFileSelectionPaths finds none),
// 8 when the list cannot be allocated. An entry's name holds its path when that fits the
// ADM_ENTRY_NAME_MAX bytes of the name, and is empty otherwise: the caller takes the whole
// path from admFileSelectionPaths, in the same order. Never writes past an entry.
int admParseFileSelection(const char* buffer, size_t bufferSize, unsigned fileOffset,
                          unsigned extensionOffset, const AdmEntryHooks& hooks,
                          AdmObjectListEntry** list, uint32_t* count);

// The blank-separated words of text as entries of the given type; a word longer than an
// entry holds keeps its first ADM_ENTRY_NAME_MAX bytes (whole characters). 0, or 8.
int admSplitObjectNames(const char* text, uint32_t type, const AdmEntryHooks& hooks,
                        AdmObjectListEntry** list, uint32_t* count);

// One file type of a filter: the description up to its first "(" and the pattern.
struct AdmFilterPair {
  std::string description;
  std::string pattern;
};
// The pairs of NUL-terminated strings of filter (at most size bytes), up to an empty
// description; a description without its pattern is dropped.
std::vector<AdmFilterPair> admReadFilterPairs(const char* filter, size_t size);

// Whether a code page 932 name holds "\", ":" or ".", whole characters only (a trail byte
// 0x5C is no backslash).
bool admNameHasPathChar(const char* name);

// Bytes of the first word of text of at most limit bytes, cut after a whole character.
size_t admWholeCharPrefix(const char* text, size_t length, size_t limit);

#endif
