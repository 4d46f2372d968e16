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

AdmObjectListEntry* allocEntries(const AdmEntryHooks& hooks, size_t count) {
  AdmObjectListEntry* list = static_cast<AdmObjectListEntry*>(hooks.alloc(count * sizeof(AdmObjectListEntry)));
  if (list) memset(list, 0, count * sizeof(AdmObjectListEntry));
  return list;
}

void setName(AdmObjectListEntry& entry, const char* text, size_t length) {
  memcpy(entry.name, text, length);
  entry.name[length] = '\0';
}

}  // namespace

size_t admWholeCharPrefix(const char* text, size_t length, size_t limit) {
  size_t at = 0;
  while (at < length) {
    size_t step = gcIsLead(static_cast<unsigned char>(text[at])) && at + 1 < length ? 2 : 1;
    if (at + step > limit) break;
    at += step;
  }
  return at;
}

int admParseFileSelection(const char* buffer, size_t bufferSize, unsigned fileOffset, unsigned extensionOffset,
                          const AdmEntryHooks& hooks, AdmObjectListEntry** list, uint32_t* count) {
  *list = nullptr;
  *count = 0;
  if (!buffer || bufferSize == 0) return 0;
  const size_t firstLength = boundedLength(buffer, bufferSize);
  if (firstLength == bufferSize || firstLength > ADM_ENTRY_NAME_MAX) return 0;
  // Names after the directory only when they start past its terminating zero; otherwise the
  // buffer is one path, whatever the offsets say.
  if (extensionOffset != 0 || fileOffset <= firstLength) {
    if (firstLength == 0) return 0;
    AdmObjectListEntry* one = allocEntries(hooks, 1);
    if (!one) return 8;
    setName(one[0], buffer, firstLength);
    one[0].objectType = hooks.typeOf(one[0].name);
    *list = one;
    *count = 1;
    return 0;
  }
  std::vector<std::pair<size_t, size_t>> names;  // offset and length of each name
  for (size_t at = fileOffset; at < bufferSize;) {
    size_t length = boundedLength(buffer + at, bufferSize - at);
    if (at + length == bufferSize) return 0;  // cut off: no ending empty name
    if (length == 0) break;
    if (firstLength + length >= ADM_ENTRY_NAME_MAX - 1) return 0;
    names.emplace_back(at, length);
    at += length + 1;
  }
  if (names.empty()) return 0;
  AdmObjectListEntry* entries = allocEntries(hooks, names.size());
  if (!entries) return 8;
  for (size_t i = 0; i < names.size(); ++i) {
    AdmObjectListEntry& e = entries[i];
    memcpy(e.name, buffer, firstLength);
    e.name[firstLength] = '\\';
    memcpy(e.name + firstLength + 1, buffer + names[i].first, names[i].second);
    e.name[firstLength + 1 + names[i].second] = '\0';
    e.objectType = hooks.typeOf(e.name);
  }
  *list = entries;
  *count = static_cast<uint32_t>(names.size());
  return 0;
}

int admSplitObjectNames(const char* text, uint32_t type, const AdmEntryHooks& hooks, AdmObjectListEntry** list,
                        uint32_t* count) {
  *list = nullptr;
  *count = 0;
  if (!text) return 0;
  std::vector<std::pair<const char*, size_t>> words;
  for (const char* p = text; *p;) {
    while (*p == ' ') ++p;
    const char* start = p;
    while (*p && *p != ' ') ++p;
    if (p > start) words.emplace_back(start, static_cast<size_t>(p - start));
  }
  if (words.empty()) return 0;
  AdmObjectListEntry* entries = allocEntries(hooks, words.size());
  if (!entries) return 8;
  for (size_t i = 0; i < words.size(); ++i) {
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
    if (descriptionLength == 0 || at + descriptionLength == size) break;
    size_t patternAt = at + descriptionLength + 1;
    if (patternAt >= size) break;
    size_t patternLength = boundedLength(filter + patternAt, size - patternAt);
    if (patternLength == 0 || patternAt + patternLength == size) break;
    AdmFilterPair pair;
    pair.description.assign(filter + at, descriptionLength);
    size_t paren = pair.description.find('(');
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
