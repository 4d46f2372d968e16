// The rule for client file paths, set once by the server part of the library when it loads,
// and the one place the library opens a file a client named.
#include "qor_file_guard.h"

#include <string.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <wchar.h>
#include <windows.h>
#include <winternl.h>

#include <string>
#endif

namespace {
QorClientPathRule g_fileGuardRule = nullptr;
QorClientFileRule g_fileGuardFileRule = nullptr;

#ifdef _WIN32
// Makes the file path names new and exclusive inside its folder, opened once and checked
// first: the file is made through that folder's handle, so a link put at the folder's name
// after the check does not move it. INVALID_HANDLE_VALUE when refused or not made.
HANDLE createInCheckedFolder(const char *path, DWORD access, DWORD share) {
  typedef LONG(NTAPI * CreateFn)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG,
                                  ULONG, ULONG, ULONG, PVOID, ULONG);
  static CreateFn create = (CreateFn)(void *)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtCreateFile");
  wchar_t full[MAX_PATH * 4];
  wchar_t wide[MAX_PATH * 4];
  int n = MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH * 4);
  DWORD len = n > 0 ? GetFullPathNameW(wide, MAX_PATH * 4, full, nullptr) : 0;
  wchar_t *leaf = len > 0 && len < MAX_PATH * 4 ? wcsrchr(full, L'\\') : nullptr;  // name-split-ok: UTF-16
  if (!create || !leaf || !leaf[1]) return INVALID_HANDLE_VALUE;
  const std::wstring name = leaf + 1;
  leaf[leaf == full + 2 ? 1 : 0] = L'\0';  // "C:\" keeps its separator
  HANDLE folder = CreateFileW(full, FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
  HANDLE h = INVALID_HANDLE_VALUE;
  if (g_fileGuardFileRule(path, folder, true)) {
    UNICODE_STRING text = {(USHORT)(name.size() * 2), (USHORT)(name.size() * 2), const_cast<wchar_t *>(name.c_str())};
    OBJECT_ATTRIBUTES at = {};
    at.Length = sizeof at;
    at.RootDirectory = folder;
    at.ObjectName = &text;
    at.Attributes = 0x40;  // OBJ_CASE_INSENSITIVE
    IO_STATUS_BLOCK io = {};
    HANDLE made = nullptr;
    LONG st = create(&made, access | SYNCHRONIZE, &at, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share,
                     2 /* FILE_CREATE */, 0x60 /* FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT */,
                     nullptr, 0);
    if (st >= 0 && made) h = made;
  }
  CloseHandle(folder);
  return h;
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
    h = createInCheckedFolder(path, access, share);
    made = h != INVALID_HANDLE_VALUE;
  }
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  if (!made && !g_fileGuardFileRule(path, h, false)) {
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

bool qorReadClientFile(const char *path, std::string &out) {
  out.clear();
  FILE *f = qorOpenClientFile(path, "rb");
  if (!f) return false;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}
