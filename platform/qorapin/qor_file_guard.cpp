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

#include <cstddef>
#include <string>
#include <vector>
#endif

namespace {
QorClientPathRule g_fileGuardRule = nullptr;
QorClientFileRule g_fileGuardFileRule = nullptr;

#ifdef _WIN32
typedef LONG(NTAPI *NtCreateFileFn)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG,
                                     ULONG, ULONG, ULONG, PVOID, ULONG);
typedef LONG(NTAPI *NtSetInformationFileFn)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, ULONG);

FARPROC ntdllCall(const char *name) { return GetProcAddress(GetModuleHandleA("ntdll.dll"), name); }

// Opens the folder of path and checks it (null when refused or not there); leaf receives the
// file's name in it.
HANDLE openCheckedFolder(const char *path, std::wstring *leaf) {
  wchar_t full[MAX_PATH * 4];
  wchar_t wide[MAX_PATH * 4];
  int n = MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH * 4);
  DWORD len = n > 0 ? GetFullPathNameW(wide, MAX_PATH * 4, full, nullptr) : 0;
  wchar_t *cut = len > 0 && len < MAX_PATH * 4 ? wcsrchr(full, L'\\') : nullptr;  // name-split-ok: UTF-16
  if (!cut || !cut[1]) return nullptr;
  *leaf = cut + 1;
  cut[cut == full + 2 ? 1 : 0] = L'\0';  // "C:\" keeps its separator
  HANDLE folder = CreateFileW(full, FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return nullptr;
  if (g_fileGuardFileRule(path, folder, true)) return folder;
  CloseHandle(folder);
  return nullptr;
}

// Makes the file name new and exclusive inside the opened folder: a link put at the folder's
// name after it was opened does not move it, nor is a link of the name followed.
// INVALID_HANDLE_VALUE when not made.
HANDLE createInFolder(HANDLE folder, const std::wstring &name, DWORD access, DWORD share) {
  static NtCreateFileFn create = (NtCreateFileFn)(void *)ntdllCall("NtCreateFile");
  if (!create) return INVALID_HANDLE_VALUE;
  UNICODE_STRING text = {(USHORT)(name.size() * 2), (USHORT)(name.size() * 2), const_cast<wchar_t *>(name.c_str())};
  OBJECT_ATTRIBUTES at = {};
  at.Length = sizeof at;
  at.RootDirectory = folder;
  at.ObjectName = &text;
  at.Attributes = 0x40;  // OBJ_CASE_INSENSITIVE
  IO_STATUS_BLOCK io = {};
  HANDLE made = nullptr;
  LONG st = create(&made, access | SYNCHRONIZE, &at, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share, 2 /* FILE_CREATE */,
                   0x60 /* FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT */, nullptr, 0);
  return st >= 0 && made ? made : INVALID_HANDLE_VALUE;
}

// The file path names, made new and exclusive inside its folder, opened once and checked first.
HANDLE createInCheckedFolder(const char *path, DWORD access, DWORD share) {
  std::wstring leaf;
  HANDLE folder = openCheckedFolder(path, &leaf);
  if (!folder) return INVALID_HANDLE_VALUE;
  HANDLE h = createInFolder(folder, leaf, access, share);
  CloseHandle(folder);
  return h;
}

// NtSetInformationFile on an opened file.
bool setFileInformation(HANDLE h, void *info, ULONG size, ULONG kind) {
  static NtSetInformationFileFn set = (NtSetInformationFileFn)(void *)ntdllCall("NtSetInformationFile");
  IO_STATUS_BLOCK io = {};
  return set && set(h, &io, info, size, kind) >= 0;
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
  bool ok;
#ifdef _WIN32
  // One read of the file's size straight from its handle (nothing was read through the FILE).
  HANDLE h = (HANDLE)_get_osfhandle(_fileno(f));
  LARGE_INTEGER size;
  ok = GetFileSizeEx(h, &size) && size.QuadPart < 0x7FFFFFFF;
  if (ok && size.QuadPart > 0) {
    out.resize((size_t)size.QuadPart);
    DWORD got = 0;
    ok = ReadFile(h, &out[0], (DWORD)out.size(), &got, nullptr) != 0;
    out.resize(got);
  }
#else
  ok = fseek(f, 0, SEEK_END) == 0;
  long size = ok ? ftell(f) : -1;
  ok = size >= 0 && fseek(f, 0, SEEK_SET) == 0;
  if (ok && size > 0) {
    out.resize((size_t)size);
    out.resize(fread(&out[0], 1, out.size(), f));
    ok = !ferror(f);
  }
#endif
  fclose(f);
  return ok;
}

#ifdef _WIN32
QorStagedClientFile::QorStagedClientFile(const char *path, const std::string &suffix)
    : file_(INVALID_HANDLE_VALUE), folder_(nullptr), replaced_(false) {
  if (!path || !g_fileGuardFileRule) return;
  folder_ = openCheckedFolder(path, &leaf_);
  if (!folder_) return;
  std::wstring staged = leaf_ + std::wstring(suffix.begin(), suffix.end());  // the suffix is ASCII
  file_ = createInFolder(folder_, staged, GENERIC_WRITE | DELETE, 0);
}

QorStagedClientFile::~QorStagedClientFile() {
  if (made()) {
    if (!replaced_) {
      BOOLEAN remove = TRUE;  // FILE_DISPOSITION_INFORMATION
      setFileInformation(file_, &remove, sizeof remove, 13 /* FileDispositionInformation */);
    }
    CloseHandle(file_);
  }
  if (folder_) CloseHandle(folder_);
}

bool QorStagedClientFile::made() const { return file_ != INVALID_HANDLE_VALUE; }

bool QorStagedClientFile::write(const char *data, size_t size) {
  if (!made()) return false;
  while (size > 0) {
    DWORD part = size < 0x40000000 ? (DWORD)size : 0x40000000, put = 0;
    if (!WriteFile(file_, data, part, &put, nullptr) || put != part) return false;
    data += part;
    size -= part;
  }
  return FlushFileBuffers(file_) != 0;
}

bool QorStagedClientFile::replace() {
  // FILE_RENAME_INFORMATION, its name relative to the folder's handle.
  struct Rename {
    BOOLEAN replaceIfExists;
    HANDLE rootDirectory;
    ULONG fileNameLength;
    WCHAR fileName[1];
  };
  if (!made() || replaced_) return false;
  std::vector<char> buffer(offsetof(Rename, fileName) + (leaf_.size() + 1) * sizeof(WCHAR));
  Rename *info = reinterpret_cast<Rename *>(buffer.data());
  info->replaceIfExists = TRUE;
  info->rootDirectory = folder_;
  info->fileNameLength = (ULONG)(leaf_.size() * sizeof(WCHAR));
  memcpy(info->fileName, leaf_.c_str(), (leaf_.size() + 1) * sizeof(WCHAR));
  replaced_ = setFileInformation(file_, info, (ULONG)buffer.size(), 10 /* FileRenameInformation */);
  return replaced_;
}
#endif
