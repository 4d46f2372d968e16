#include "rqd_history.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

struct Key {
  HKEY h = nullptr;
  Key(HKEY parent, const char* subkey) {
    const REGSAM access = KEY_READ | KEY_WRITE;
    if (parent && RegCreateKeyExA(parent, subkey, 0, nullptr, 0, access, nullptr, &h, nullptr) != ERROR_SUCCESS)
      h = nullptr;
  }
  ~Key() {
    if (h) RegCloseKey(h);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
};

// The value as a text, read with room for its terminator and terminated whatever the
// registry stored; false for another type or a text too long for a history entry.
bool readText(HKEY key, const char* valueName, std::string* text) {
  char buffer[RQD_HISTORY_TEXT_MAX + 2] = {};
  DWORD type = 0;
  DWORD size = RQD_HISTORY_TEXT_MAX + 1;
  if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
    return false;
  if (type != REG_SZ || size > RQD_HISTORY_TEXT_MAX + 1) return false;
  buffer[size] = '\0';
  text->assign(buffer);
  return true;
}

// The number of "P<n>"; names of another form count after every number.
unsigned long EntryNumber(const char* name) {
  const unsigned long none = ULONG_MAX;
  if (name[0] != 'P' || name[1] < '0' || name[1] > '9') return none;
  unsigned long n = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (*p < '0' || *p > '9' || n > 100000000UL) return none;
    n = n * 10 + static_cast<unsigned long>(*p - '0');
  }
  return n;
}

// A stored history is written by this code with at most 25 entries; a key holding very many
// is read no further than this.
const DWORD kMostSubkeys = 10000;

}  // namespace

// The subkeys in the order of the numbers in their names ("P2" before "P10"; the registry
// lists them by name), other names after them in the registry's order; newest first, so the
// entries kept are the newest.
std::vector<std::string> rqdReadHistory(HKEY composerKey, const char* subkey, const char* valueName) {
  std::vector<std::string> history;
  Key root(composerKey, subkey);
  if (!root.h) return history;
  struct Entry {
    unsigned long number;
    std::string name;
  };
  std::vector<Entry> entries;
  char name[256];
  for (DWORD index = 0; index < kMostSubkeys; ++index) {
    DWORD length = sizeof name;
    const LONG status = RegEnumKeyExA(root.h, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status == ERROR_SUCCESS) entries.push_back({EntryNumber(name), name});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.number < b.number; });
  for (const Entry& e : entries) {
    if (history.size() >= RQD_HISTORY_MAX) break;
    HKEY entry = nullptr;
    if (RegOpenKeyExA(root.h, e.name.c_str(), 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
    std::string text;
    if (readText(entry, valueName, &text)) history.push_back(text);
    RegCloseKey(entry);
  }
  return history;
}

BOOL rqdWriteHistory(HKEY composerKey, const char* subkey, const char* valueName,
                     const std::vector<std::string>& history) {
  Key root(composerKey, subkey);
  if (!root.h) return FALSE;
  char name[256];
  for (;;) {
    DWORD length = sizeof name;
    if (RegEnumKeyExA(root.h, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (RegDeleteKeyA(root.h, name) != ERROR_SUCCESS) break;
  }
  BOOL written = TRUE;
  for (size_t i = 0; i < history.size(); ++i) {
    std::snprintf(name, sizeof name, "P%u", static_cast<unsigned>(i));
    HKEY entry = nullptr;
    if (RegCreateKeyExA(root.h, name, 0, nullptr, 0, KEY_WRITE, nullptr, &entry, nullptr) != ERROR_SUCCESS) {
      written = FALSE;
      continue;
    }
    const std::string& text = history[i];
    if (RegSetValueExA(entry, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS)
      written = FALSE;
    RegCloseKey(entry);
  }
  return written;
}
