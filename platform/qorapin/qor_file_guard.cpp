// The rule for client file paths, set once by the server part of the library when it loads,
// and the one place the library opens a file a client named.
#include "qor_file_guard.h"

#include <string.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {
QorClientPathRule g_fileGuardRule = nullptr;
QorClientFileRule g_fileGuardFileRule = nullptr;

#ifdef _WIN32
// Removes a file this open made, through its handle (the name may lead elsewhere by now).
void removeOpened(HANDLE h) {
  typedef BOOL(WINAPI * SetInfoFn)(HANDLE, int, LPVOID, DWORD);
  static SetInfoFn setInfo =
      (SetInfoFn)(void *)GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetFileInformationByHandle");
  BOOLEAN remove = TRUE;
  if (setInfo) setInfo(h, 4 /* FileDispositionInfo */, &remove, sizeof remove);
}
#endif
}  // namespace

void qorSetClientPathRule(QorClientPathRule rule, QorClientFileRule fileRule) {
  g_fileGuardRule = rule;
  g_fileGuardFileRule = fileRule;
}

bool qorClientPathAllowed(const char *path) { return !path || !g_fileGuardRule || g_fileGuardRule(path); }

FILE *qorOpenClientFile(const char *path, const char *mode) {
  if (!path || !mode || !qorClientPathAllowed(path)) return nullptr;
#ifdef _WIN32
  if (!g_fileGuardFileRule) return fopen(path, mode);
  const bool update = strchr(mode, '+') != nullptr, makes = mode[0] == 'w' || mode[0] == 'a';
  const DWORD access = (mode[0] == 'r' || update ? GENERIC_READ : 0) | (mode[0] != 'r' || update ? GENERIC_WRITE : 0);
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE h = CreateFileA(path, access, share, nullptr, OPEN_EXISTING, 0, nullptr);
  bool made = false;
  if (h == INVALID_HANDLE_VALUE && makes && GetLastError() == ERROR_FILE_NOT_FOUND) {
    h = CreateFileA(path, access | DELETE, share | FILE_SHARE_DELETE, nullptr, CREATE_NEW, 0, nullptr);
    made = h != INVALID_HANDLE_VALUE;
  }
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  if (!g_fileGuardFileRule(path, h)) {
    if (made) removeOpened(h);
    CloseHandle(h);
    return nullptr;
  }
  if (mode[0] == 'w' && !made && !SetEndOfFile(h)) {
    CloseHandle(h);
    return nullptr;
  }
  int flags = (strchr(mode, 'b') ? _O_BINARY : _O_TEXT) | (mode[0] == 'a' ? _O_APPEND : 0) |
              (update ? _O_RDWR : mode[0] == 'r' ? _O_RDONLY : _O_WRONLY);
  int fd = _open_osfhandle((intptr_t)h, flags);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  FILE *f = _fdopen(fd, mode);
  if (!f) _close(fd);
  return f;
#else
  return fopen(path, mode);
#endif
}
