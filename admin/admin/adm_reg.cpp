#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adm_main.h"

namespace {
void KeyPath(const char* section, char* path, size_t size) {
  snprintf(path, size, "SOFTWARE\\Stavrola\\Qorvane\\%s", section ? section : "");
}

int CopyDefault(const char* def, char* buffer, int size) {
  if (!def || size <= 0) return 0;
  lstrcpynA(buffer, def, size);
  return static_cast<int>(strlen(buffer));
}
}  // namespace

// A value that is missing, not REG_SZ or too long for the buffer gives the default.
int admRegGetString(const char* section, const char* name, const char* def, char* buffer,
                    int size) {
  char path[300];
  KeyPath(section, path, sizeof path);
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return CopyDefault(def, buffer, size);
  DWORD type = 0;
  DWORD bytes = size > 0 ? static_cast<DWORD>(size) : 0;
  LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ || bytes == 0) return CopyDefault(def, buffer, size);
  // A value stored without its terminator may fill the buffer exactly: cutting its last
  // character would hand on another value, so it counts as too long.
  if (bytes >= static_cast<DWORD>(size) && buffer[size - 1] != '\0') return CopyDefault(def, buffer, size);
  if (bytes < static_cast<DWORD>(size)) buffer[bytes] = '\0';
  return static_cast<int>(strlen(buffer));
}

int admRegGetInt(const char* section, const char* name, int def) {
  char text[32];
  char defText[32];
  snprintf(defText, sizeof defText, "%d", def);
  admRegGetString(section, name, defText, text, sizeof text);
  return atoi(text);
}

int admRegSetString(const char* section, const char* name, const char* text) {
  char path[300];
  KeyPath(section, path, sizeof path);
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return 0;
  LONG rc = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>(strlen(text)));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? 1 : 0;
}
