// Object selection texts: the Windows file dialog's multiple selection, typed names and the
// file type filter, all bounded by the sizes of their buffers and entries.
#include "adm_objsel.h"

#include <cstring>

#include "gc_chars.h"

namespace {

// Length of the NUL-terminated string at text within limit bytes; limit when unterminated.
size_t boundedLength(const char* text, size_t limit) {
  const void* end = memchr(text, '\0', limit);
  return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : limit;
}

// The list comes from the caller's heap. Zero filling leaves the server, application and database
// texts empty, and also any name that is not set later.
AdmObjectListEntry* allocEntries(const AdmEntryHooks& hooks, size_t count) {
  AdmObjectListEntry* list = static_cast<AdmObjectListEntry*>(hooks.alloc(count * sizeof(AdmObjectListEntry)));
  if (list) memset(list, 0, count * sizeof(AdmObjectListEntry));
  return list;
}

// Does not check length: callers must pass at most ADM_ENTRY_NAME_MAX, so that the terminating
// zero still fits.
void setName(AdmObjectListEntry& entry, const char* text, size_t length) {
  memcpy(entry.name, text, length);
  entry.name[length] = '\0';
}

}  // namespace

// Walks from the start, since a trail byte cannot be recognised on its own. With two double-byte
// characters and a limit of 3 the result is 2. A lead byte at the very end counts as one byte.
size_t admWholeCharPrefix(const char* text, size_t length, size_t limit) {
  size_t at = 0;
  while (at < length) {
    size_t step = gcIsLead(static_cast<unsigned char>(text[at])) && at + 1 < length ? 2 : 1;
    if (at + step > limit) break;
    at += step;
  }
  return at;
}

bool admFileSelectionPaths(const char* buffer, size_t bufferSize, unsigned fileOffset, unsigned extensionOffset,
                           std::vector<std::string>* paths) {
  paths->clear();
  if (!buffer || bufferSize == 0) return false;
  const size_t firstLength = boundedLength(buffer, bufferSize);
  // A length equal to bufferSize means that no terminating zero was found, so the text may be cut
  // off.
  if (firstLength == bufferSize || firstLength == 0 || firstLength > ADM_CLIENT_PATH_MAX) return false;
  // Names after the directory only when they start past its terminating zero; otherwise the
  // buffer is one path, whatever the offsets say.
  if (extensionOffset != 0 || fileOffset <= firstLength) {
    paths->emplace_back(buffer, firstLength);
    return true;
  }
  // With "C:\d", "a.txt", "b.txt" and an empty string one after another, fileOffset is 5 and the
  // paths become "C:\d\a.txt" and "C:\d\b.txt". An offset beyond the buffer skips the loop and
  // ends in false.
  for (size_t at = fileOffset; at < bufferSize;) {
    const size_t length = boundedLength(buffer + at, bufferSize - at);
    if (at + length == bufferSize) break;  // cut off: no ending empty name
    // The empty name is the proper end of the list; if it comes first, nothing was chosen.
    if (length == 0) return !paths->empty();
    if (firstLength + 1 + length > ADM_CLIENT_PATH_MAX) break;
    paths->push_back(std::string(buffer, firstLength) + '\\' + std::string(buffer + at, length));
    at += length + 1;
  }
  // All or nothing: paths collected before the cut or the overlong one are dropped, so a partial
  // selection is not taken for the whole.
  paths->clear();
  return false;
}

int admParseFileSelection(const char* buffer, size_t bufferSize, unsigned fileOffset, unsigned extensionOffset,
                          const AdmEntryHooks& hooks, AdmObjectListEntry** list, uint32_t* count) {
  *list = nullptr;
  *count = 0;
  std::vector<std::string> paths;
  // True comes with at least one path, so the allocation below is never asked for zero entries.
  if (!admFileSelectionPaths(buffer, bufferSize, fileOffset, extensionOffset, &paths)) return 0;
  AdmObjectListEntry* entries = allocEntries(hooks, paths.size());
  if (!entries) return 8;
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    // A path that is too long leaves the name empty and is not shortened, since a cut path would
    // name another file. The type still comes from the whole path.
    if (path.size() <= ADM_ENTRY_NAME_MAX) setName(entries[i], path.data(), path.size());
    entries[i].objectType = hooks.typeOf(path.c_str());
  }
  *list = entries;
  *count = static_cast<uint32_t>(paths.size());
  return 0;
}

int admSplitObjectNames(const char* text, uint32_t type, const AdmEntryHooks& hooks, AdmObjectListEntry** list,
                        uint32_t* count) {
  *list = nullptr;
  *count = 0;
  if (!text) return 0;
  // The words point into text and are copied only once the list is allocated, when their number is
  // known.
  std::vector<std::pair<const char*, size_t>> words;
  for (const char* p = text; *p;) {
    while (*p == ' ') ++p;
    const char* start = p;
    while (*p && *p != ' ') ++p;
    // Blanks at the end of the text leave an empty word, which is not an object.
    if (p > start) words.emplace_back(start, static_cast<size_t>(p - start));
  }
  if (words.empty()) return 0;
  AdmObjectListEntry* entries = allocEntries(hooks, words.size());
  if (!entries) return 8;
  for (size_t i = 0; i < words.size(); ++i) {
    // A double-byte character that would straddle the limit is left out whole, so the name may
    // then hold 119 bytes.
    setName(entries[i], words[i].first, admWholeCharPrefix(words[i].first, words[i].second, ADM_ENTRY_NAME_MAX));
    entries[i].objectType = type;
  }
  *list = entries;
  *count = static_cast<uint32_t>(words.size());
  return 0;
}

std::vector<AdmFilterPair> admReadFilterPairs(const char* filter, size_t size) {
  std::vector<AdmFilterPair> pairs;
  if (!filter) return pairs;
  size_t at = 0;
  while (at < size) {
    size_t descriptionLength = boundedLength(filter + at, size - at);
    // An empty description is the regular end; one that runs up to size has no terminating zero
    // and is dropped.
    if (descriptionLength == 0 || at + descriptionLength == size) break;
    size_t patternAt = at + descriptionLength + 1;
    if (patternAt >= size) break;
    size_t patternLength = boundedLength(filter + patternAt, size - patternAt);
    // A missing or unterminated pattern ends the reading, but the pairs before it are kept.
    if (patternLength == 0 || patternAt + patternLength == size) break;
    AdmFilterPair pair;
    pair.description.assign(filter + at, descriptionLength);
    size_t paren = pair.description.find('(');
    // Only the text from the parenthesis on goes: "Text (*.txt)" becomes "Text " with its blank.
    if (paren != std::string::npos) pair.description.resize(paren);
    pair.pattern.assign(filter + patternAt, patternLength);
    pairs.push_back(pair);
    at = patternAt + patternLength + 1;
  }
  return pairs;
}

bool admNameHasPathChar(const char* name) {
  for (const char* p = name; *p; p += gcCharLen(p))
    if (gcCharLen(p) == 1 && (*p == '\\' || *p == ':' || *p == '.')) return true;
  return false;
}
