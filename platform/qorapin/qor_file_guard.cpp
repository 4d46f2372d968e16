// The rule for client file paths, set once by the server part of the library when it loads,
// and the one place the library opens a file a client named.
#include "qor_file_guard.h"

#include <string.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <wchar.h>
#include <windows.h>
#include <bcrypt.h>
#include <winternl.h>

#include <cstddef>
#include <string>
#include <vector>
#endif

namespace {
QorClientPathRule g_fileGuardRule = nullptr;
QorClientFileRule g_fileGuardFileRule = nullptr;
bool g_asBeforeWalk = false;

#ifdef _WIN32
typedef LONG(NTAPI *NtCreateFileFn)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG,
                                     ULONG, ULONG, ULONG, PVOID, ULONG);
typedef LONG(NTAPI *NtFileInformationFn)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, ULONG);
typedef LONG(NTAPI *NtQueryDirectoryFileFn)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG, ULONG,
                                             BOOLEAN, PUNICODE_STRING, BOOLEAN);

const LONG kNameNotFound = (LONG)0xC0000034, kNameCollision = (LONG)0xC0000035;
const ULONG kOpen = 1, kCreate = 2;                             // FILE_OPEN, FILE_CREATE
const ULONG kFileOptions = 0x60, kFolderOptions = 0x21;         // (non-)directory, synchronous
const DWORD kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE;
const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FARPROC ntdllCall(const char *name) { return GetProcAddress(GetModuleHandleA("ntdll.dll"), name); }

// Under Wine a handle's final path is its name resolved again just after the open, and a
// rename or delete through the handle acts on that path as the system resolves it then.
bool finalPathsResolvedApart() {
  static const bool apart = ntdllCall("wine_get_version") != nullptr;
  return apart;
}

// One class of an opened file's information. Wine answers the standard and internal classes
// from the file alone; GetFileInformationByHandle asks the volume too, over a millisecond.
bool queryFile(HANDLE h, void *info, ULONG size, ULONG kind) {
  static NtFileInformationFn query = (NtFileInformationFn)(void *)ntdllCall("NtQueryInformationFile");
  IO_STATUS_BLOCK io = {};
  return query && query(h, &io, info, size, kind) >= 0;
}

// NtSetInformationFile on an opened file.
bool setFileInformation(HANDLE h, void *info, ULONG size, ULONG kind) {
  static NtFileInformationFn set = (NtFileInformationFn)(void *)ntdllCall("NtSetInformationFile");
  IO_STATUS_BLOCK io = {};
  return set && set(h, &io, info, size, kind) >= 0;
}

// Opens name inside the opened folder (disposition kOpen or kCreate): looked up from that
// folder, so a link put at the folder's name after it was opened does not move it; made new
// and exclusive with kCreate (a link of the name is not followed). INVALID_HANDLE_VALUE when
// not opened, status receiving why.
HANDLE openInFolder(HANDLE folder, const std::wstring &name, DWORD access, DWORD share, ULONG disposition,
                    ULONG options, LONG *status) {
  static NtCreateFileFn create = (NtCreateFileFn)(void *)ntdllCall("NtCreateFile");
  *status = kNameNotFound;
  if (!create || name.empty() || name.size() > 0x7FFF) return INVALID_HANDLE_VALUE;
  UNICODE_STRING text = {(USHORT)(name.size() * 2), (USHORT)(name.size() * 2), const_cast<wchar_t *>(name.c_str())};
  OBJECT_ATTRIBUTES at = {};
  at.Length = sizeof at;
  at.RootDirectory = folder;
  at.ObjectName = &text;
  at.Attributes = 0x40;  // OBJ_CASE_INSENSITIVE
  IO_STATUS_BLOCK io = {};
  HANDLE made = nullptr;
  *status = create(&made, access | SYNCHRONIZE, &at, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share, disposition, options,
                   nullptr, 0);
  return *status >= 0 && made ? made : INVALID_HANDLE_VALUE;
}

// FILE_ID_BOTH_DIR_INFORMATION, one entry of a folder's listing.
struct ListedEntry {
  ULONG nextEntryOffset, fileIndex;
  LARGE_INTEGER creationTime, lastAccessTime, lastWriteTime, changeTime, endOfFile, allocationSize;
  ULONG fileAttributes, fileNameLength, eaSize;
  CCHAR shortNameLength;
  WCHAR shortName[12];
  LARGE_INTEGER fileId;
  WCHAR fileName[1];
};
static_assert(offsetof(ListedEntry, fileId) == 96, "the listing's layout");

// Whether the opened folder lists name, in that very spelling, as a folder that is no link
// (Wine lists a link to a folder as a reparse point); listed receives its number.
bool listsFolder(HANDLE folder, const std::wstring &name, LONGLONG *listed) {
  static NtQueryDirectoryFileFn query = (NtQueryDirectoryFileFn)(void *)ntdllCall("NtQueryDirectoryFile");
  alignas(8) unsigned char buffer[offsetof(ListedEntry, fileName) + 512 * sizeof(WCHAR)];
  if (!query || name.size() > 255) return false;
  UNICODE_STRING mask = {(USHORT)(name.size() * 2), (USHORT)(name.size() * 2), const_cast<wchar_t *>(name.c_str())};
  IO_STATUS_BLOCK io = {};
  if (query(folder, nullptr, nullptr, nullptr, &io, buffer, sizeof buffer, 37 /* FileIdBothDirectoryInformation */,
            TRUE, &mask, TRUE) < 0)
    return false;
  const ListedEntry *entry = reinterpret_cast<const ListedEntry *>(buffer);
  if (entry->fileNameLength != name.size() * sizeof(WCHAR) ||
      memcmp(entry->fileName, name.data(), entry->fileNameLength) != 0)
    return false;
  if (!(entry->fileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (entry->fileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return false;
  *listed = entry->fileId.QuadPart;
  return true;
}

// The folder final names ("C:\a\b"), opened name by name from its drive's root: each name
// listed in the folder before it as a folder that is no link and opened relative to that
// folder's handle as the file listed. Null when a name is missing, a link, or another file by
// the time it is opened: the handle is that folder, whatever its name led to meanwhile.
HANDLE openFolderByNames(const std::wstring &final) {
  if (final.size() < 3 || final[1] != L':' || final[2] != L'\\') return nullptr;
  HANDLE at = CreateFileW(final.substr(0, 3).c_str(), kFolderAccess, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (at == INVALID_HANDLE_VALUE) return nullptr;
  for (size_t from = 3; at && from < final.size();) {
    size_t cut = final.find(L'\\', from);  // name-split-ok: UTF-16
    if (cut == std::wstring::npos) cut = final.size();
    const std::wstring name = final.substr(from, cut - from);
    from = cut + 1;
    LONGLONG listed = 0, opened = -1;
    LONG status = 0;
    HANDLE next = listsFolder(at, name, &listed)
                      ? openInFolder(at, name, kFolderAccess, kShareAll, kOpen, kFolderOptions, &status)
                      : INVALID_HANDLE_VALUE;
    CloseHandle(at);
    at = nullptr;
    if (next == INVALID_HANDLE_VALUE) break;
    if (qorHandleNumber(next, &opened) && opened == listed) {
      at = next;
    } else {
      CloseHandle(next);
    }
  }
  return at;
}

// Opens the folder of path and checks it (null when refused or not there): leaf receives the
// file's name in it, final the folder's final path. Under Wine the folder is then opened again
// name by name along that path, whatever the file is opened for, so that the handle is the
// folder the rule checked and not one a link put at a name of the path meanwhile led to.
HANDLE openCheckedFolder(const char *path, std::wstring *leaf, std::wstring *final) {
  wchar_t full[MAX_PATH * 4];
  wchar_t wide[MAX_PATH * 4];
  int n = MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH * 4);
  DWORD len = n > 0 ? GetFullPathNameW(wide, MAX_PATH * 4, full, nullptr) : 0;
  wchar_t *cut = len > 0 && len < MAX_PATH * 4 ? wcsrchr(full, L'\\') : nullptr;  // name-split-ok: UTF-16
  if (!cut || !cut[1]) return nullptr;
  *leaf = cut + 1;
  cut[cut == full + 2 ? 1 : 0] = L'\0';  // "C:\" keeps its separator
  HANDLE folder = CreateFileW(full, kFolderAccess, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr);
  if (folder == INVALID_HANDLE_VALUE) return nullptr;
  *final = qorHandleFinalPath(folder);
  if (final->empty() || !g_fileGuardFileRule(path, folder, true)) {
    CloseHandle(folder);
    return nullptr;
  }
  if (finalPathsResolvedApart() && !g_asBeforeWalk) {
    CloseHandle(folder);
    folder = openFolderByNames(*final);
    if (folder && qorHandleFinalPath(folder) != *final) {
      CloseHandle(folder);
      folder = nullptr;
    }
  }
  return folder;
}

// A file of a disk: no pipe, console or other device.
bool diskFile(HANDLE h) { return GetFileType(h) == FILE_TYPE_DISK; }

std::wstring inFolder(const std::wstring &folder, const std::wstring &name) {
  return !folder.empty() && folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

// The existing file leaf of the checked folder, opened to be read: a file of a disk the rule
// allows as path. INVALID_HANDLE_VALUE otherwise; missing tells whether no file has the name.
HANDLE openFileToRead(HANDLE folder, const std::wstring &leaf, const char *path, bool *missing) {
  LONG status = 0;
  HANDLE h = openInFolder(folder, leaf, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, kOpen, kFileOptions, &status);
  *missing = h == INVALID_HANDLE_VALUE && status == kNameNotFound;
  if (h != INVALID_HANDLE_VALUE && (!diskFile(h) || !g_fileGuardFileRule(path, h, false))) {
    CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
  }
  return h;
}

// The whole of the file h from where it stands, until a read gives nothing: the size the file
// had when it was opened only sets the first read's length.
bool readWhole(HANDLE h, std::string &out) {
  LARGE_INTEGER size;
  size_t part = GetFileSizeEx(h, &size) && size.QuadPart > 0 && size.QuadPart < 0x7FFFFFFF
                    ? (size_t)size.QuadPart + 1
                    : 0x10000;
  out.reserve(out.size() + part + 0x10000);  // room for the read that finds the end
  for (;;) {
    const size_t had = out.size();
    if (had >= 0x7FFFFFFF - part) return false;
    out.resize(had + part);
    DWORD got = 0;
    const bool ok = ReadFile(h, &out[had], (DWORD)part, &got, nullptr) != 0;
    out.resize(had + got);
    if (!ok) return false;
    if (got == 0) return true;
    part = 0x10000;
  }
}

// Writes size bytes through h.
bool writeAll(HANDLE h, const char *data, size_t size) {
  while (size > 0) {
    DWORD part = size < 0x40000000 ? (DWORD)size : 0x40000000, put = 0;
    if (!WriteFile(h, data, part, &put, nullptr) || put != part) return false;
    data += part;
    size -= part;
  }
  return true;
}

// The whole of the file from to the file to, from where each stands, until a read gives
// nothing. Parts of zeros are passed over (a hole where the file system makes one: an error
// file may be sparse and near 2 GB); the end is set where the bytes end.
bool copyWhole(HANDLE from, HANDLE to) {
  std::vector<char> part(1 << 20), zero(1 << 20);
  LARGE_INTEGER skip = {};
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from, part.data(), (DWORD)part.size(), &got, nullptr)) return false;
    if (got == 0) break;
    const bool zeros = memcmp(part.data(), zero.data(), got) == 0;
    skip.QuadPart = got;
    if (zeros ? !SetFilePointerEx(to, skip, nullptr, FILE_CURRENT) : !writeAll(to, part.data(), got)) return false;
  }
  return SetEndOfFile(to) != 0;
}

// A staged file's own name after the client's: ".~", eight random hex digits, ".new".
std::string stagedSuffix() {
  unsigned char bytes[4];
  if (BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return std::string();
  char text[16];
  snprintf(text, sizeof text, ".~%02x%02x%02x%02x.new", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}
#endif
}  // namespace

void qorSetClientPathRule(QorClientPathRule rule, QorClientFileRule fileRule) {
  g_fileGuardRule = rule;
  g_fileGuardFileRule = fileRule;
}

bool qorClientPathAllowed(const char *path) { return !path || !g_fileGuardRule || g_fileGuardRule(path); }

void qorClientFilesAsBeforeWalk(bool before) { g_asBeforeWalk = before; }

FILE *qorOpenClientFile(const char *path, const char *mode) {
  if (!path || !mode || (strcmp(mode, "r") != 0 && strcmp(mode, "rb") != 0) || !qorClientPathAllowed(path))
    return nullptr;
#ifdef _WIN32
  if (!g_fileGuardFileRule) return fopen(path, mode);
  std::wstring leaf, final;
  HANDLE h = INVALID_HANDLE_VALUE;
  if (g_asBeforeWalk) {
    h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE && !g_fileGuardFileRule(path, h, false)) {
      CloseHandle(h);
      return nullptr;
    }
  } else if (HANDLE folder = openCheckedFolder(path, &leaf, &final)) {
    bool missing = false;
    h = openFileToRead(folder, leaf, path, &missing);
    CloseHandle(folder);
  }
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  int fd = _open_osfhandle((intptr_t)h, (mode[1] == 'b' ? _O_BINARY : _O_TEXT) | _O_RDONLY);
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
  bool ok = true;
#ifdef _WIN32
  // Straight from the handle: nothing was read through the FILE.
  ok = readWhole((HANDLE)_get_osfhandle(_fileno(f)), out);
#else
  char buffer[0x10000];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
  ok = !ferror(f);
#endif
  fclose(f);
  return ok;
}

#ifdef _WIN32
struct QorClientStream {
  QorClientFileWriter writer;
  QorClientStream(const char *path, const std::string &suffix) : writer(path, suffix) {}
};
#else
struct QorClientStream {};
#endif

// Without the server part's rule (portable code's own programs) a client's file is written
// as fopen writes it.
bool qorWriteClientFile(const char *path, const char *data, size_t size, bool append) {
  if (!path || (!data && size) || !qorClientPathAllowed(path)) return false;
#ifdef _WIN32
  if (g_fileGuardFileRule) {
    const std::string suffix = stagedSuffix();
    if (suffix.empty()) return false;
    QorClientFileWriter file(path, suffix, append);
    return file.write(data, size) && file.finish();
  }
#endif
  FILE *f = fopen(path, append ? "ab" : "wb");
  bool ok = f && fwrite(data, 1, size, f) == size;
  if (f && fclose(f) != 0) ok = false;
  return ok;
}

FILE *qorCreateClientStream(const char *path, QorClientStream **stream) {
  *stream = nullptr;
  if (!path || !qorClientPathAllowed(path)) return nullptr;
#ifdef _WIN32
  if (g_fileGuardFileRule) {
    const std::string suffix = stagedSuffix();
    if (suffix.empty()) return nullptr;
    QorClientStream *made = new QorClientStream(path, suffix);
    FILE *f = made->writer.stream();
    if (!f) {
      delete made;
      return nullptr;
    }
    *stream = made;
    return f;
  }
#endif
  return fopen(path, "w+b");
}

bool qorCloseClientStream(FILE *file, QorClientStream *stream, bool put) {
  bool ok = fclose(file) == 0;
#ifdef _WIN32
  if (stream) {
    ok = ok && put && stream->writer.finish();
    delete stream;
  }
#else
  (void)stream;
  (void)put;
#endif
  return ok;
}

#ifdef _WIN32
// Wine tells no final path past MAX_PATH (a staged name beside a client file of the longest
// path a client may name runs past it) and answers "more data" whatever the buffer; its object
// name is the same path in the form "\\??\\C:\\...". Empty for any other form.
static std::wstring objectNamePath(HANDLE handle) {
  typedef LONG(NTAPI * QueryObjectFn)(HANDLE, int, void *, ULONG, ULONG *);
  static QueryObjectFn query = (QueryObjectFn)(void *)ntdllCall("NtQueryObject");
  std::vector<unsigned char> buffer(sizeof(UNICODE_STRING) + 32768 * sizeof(WCHAR));
  ULONG got = 0;
  if (!query || query(handle, 1 /* ObjectNameInformation */, buffer.data(), (ULONG)buffer.size(), &got) < 0)
    return std::wstring();
  const UNICODE_STRING *name = reinterpret_cast<const UNICODE_STRING *>(buffer.data());
  const std::wstring nt(name->Buffer, name->Length / sizeof(WCHAR));
  if (nt.compare(0, 8, L"\\??\\UNC\\") == 0) return L"\\\\" + nt.substr(8);
  if (nt.size() > 6 && nt.compare(0, 4, L"\\??\\") == 0 && nt[5] == L':' && nt[6] == L'\\') return nt.substr(4);
  return std::wstring();
}

std::wstring qorHandleFinalPath(void *handle) {
  typedef DWORD(WINAPI * FinalPathFn)(HANDLE, LPWSTR, DWORD, DWORD);
  // Taken from kernel32 by name: the headers are set to an older Windows that lacks it.
  static FinalPathFn finalPath =
      (FinalPathFn)(void *)GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleW");
  if (!finalPath) return std::wstring();
  std::wstring out(32768, L'\0');
  DWORD n = finalPath((HANDLE)handle, &out[0], (DWORD)out.size(), 0);  // normalized, with the drive letter
  if (n == 0 && GetLastError() == ERROR_MORE_DATA) return objectNamePath((HANDLE)handle);
  if (n == 0 || n >= out.size()) return std::wstring();
  out.resize(n);
  if (out.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + out.substr(8);
  if (out.compare(0, 4, L"\\\\?\\") == 0) return out.substr(4);
  return out;
}

bool qorHandleNumber(void *handle, long long *number) {
  LARGE_INTEGER index;
  if (!queryFile((HANDLE)handle, &index, sizeof index, 6 /* FileInternalInformation */)) return false;
  *number = index.QuadPart;
  return true;
}

unsigned long qorHandleLinks(void *handle) {
  struct {
    LARGE_INTEGER allocationSize, endOfFile;
    ULONG numberOfLinks;
    BOOLEAN deletePending, directory;
  } standard;
  if (queryFile((HANDLE)handle, &standard, sizeof standard, 5 /* FileStandardInformation */))
    return standard.numberOfLinks;
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle((HANDLE)handle, &info) ? info.nNumberOfLinks : 1;
}

// A final path in the form that opens it whatever its length: a staged name beside a client
// file of the longest path a client may name runs past MAX_PATH.
static std::wstring extendedPath(const std::wstring &final) {
  if (final.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + final.substr(2);
  return L"\\\\?\\" + final;
}

bool qorHandleIsAt(void *handle, const std::wstring &final) {
  if (final.empty() || qorHandleFinalPath(handle) != final) return false;
  HANDLE again = CreateFileW(extendedPath(final).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (again == INVALID_HANDLE_VALUE) return false;
  long long number = 0, againNumber = -1;
  const bool same = qorHandleFinalPath(again) == final && qorHandleNumber(handle, &number) &&
                    qorHandleNumber(again, &againNumber) && number == againNumber;
  CloseHandle(again);
  return same;
}

QorClientFileWriter::QorClientFileWriter(const char *path, const std::string &suffix, bool append)
    : file_(INVALID_HANDLE_VALUE), folder_(nullptr), finished_(false), failed_(false) {
  if (!path || !g_fileGuardFileRule) return;
  folder_ = openCheckedFolder(path, &leaf_, &folderFinal_);
  if (!folder_) return;
  HANDLE old = INVALID_HANDLE_VALUE;
  if (append) {
    bool missing = false;
    old = openFileToRead(folder_, leaf_, path, &missing);
    if (old == INVALID_HANDLE_VALUE && !missing) return;
  }
  LONG status = kNameCollision;
  if (!g_asBeforeWalk)
    file_ = openInFolder(folder_, leaf_, GENERIC_READ | GENERIC_WRITE, 0, kCreate, kFileOptions, &status);
  if (file_ == INVALID_HANDLE_VALUE && status == kNameCollision) {
    staged_ = leaf_ + std::wstring(suffix.begin(), suffix.end());  // the suffix is ASCII
    file_ = openInFolder(folder_, staged_, GENERIC_READ | GENERIC_WRITE | DELETE, 0, kCreate, kFileOptions, &status);
  }
  if (old != INVALID_HANDLE_VALUE) {
    failed_ = opened() && !copyWhole(old, file_);
    CloseHandle(old);
  }
}

QorClientFileWriter::~QorClientFileWriter() {
  if (opened()) {
    if (!finished_ && staged_.empty()) {
      // The client's file made new keeps no half of the bytes. Its name is never resolved
      // again: under Wine a delete through the handle acts on a path a link may have taken.
      LARGE_INTEGER start = {};
      if (SetFilePointerEx(file_, start, nullptr, FILE_BEGIN)) SetEndOfFile(file_);
    } else if (!finished_ && stagedInPlace()) {
      BOOLEAN remove = TRUE;  // FILE_DISPOSITION_INFORMATION
      setFileInformation(file_, &remove, sizeof remove, 13 /* FileDispositionInformation */);
    }
    CloseHandle(file_);
  }
  if (folder_) CloseHandle(folder_);
}

bool QorClientFileWriter::opened() const { return file_ != INVALID_HANDLE_VALUE; }

bool QorClientFileWriter::write(const char *data, size_t size) {
  if (!opened() || finished_ || failed_) return false;
  failed_ = !writeAll(file_, data, size) || !FlushFileBuffers(file_);
  return !failed_;
}

FILE *QorClientFileWriter::stream() {
  HANDLE own = INVALID_HANDLE_VALUE;
  if (!opened() || finished_ || failed_ ||
      !DuplicateHandle(GetCurrentProcess(), file_, GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  int fd = _open_osfhandle((intptr_t)own, _O_BINARY | _O_RDWR);
  if (fd < 0) {
    CloseHandle(own);
    return nullptr;
  }
  FILE *f = _fdopen(fd, "w+b");
  if (!f) _close(fd);
  return f;
}

// The staged file is still the file at its own name in the folder, and the folder the one at
// the path checked: only then does a rename or delete through its handle act on it. A rename
// names its target by the folder's path, resolved once more when it runs.
bool QorClientFileWriter::stagedInPlace() const {
  return qorHandleFinalPath(folder_) == folderFinal_ && qorHandleLinks(file_) == 1 &&
         qorHandleIsAt(file_, inFolder(folderFinal_, staged_));
}

bool QorClientFileWriter::finish() {
  // FILE_RENAME_INFORMATION, its name relative to the folder's handle.
  struct Rename {
    BOOLEAN replaceIfExists;
    HANDLE rootDirectory;
    ULONG fileNameLength;
    WCHAR fileName[1];
  };
  if (!opened() || finished_ || failed_) return false;
  if (staged_.empty()) return finished_ = true;
  if (!g_asBeforeWalk && !stagedInPlace()) return false;
  std::vector<char> buffer(offsetof(Rename, fileName) + (leaf_.size() + 1) * sizeof(WCHAR));
  Rename *info = reinterpret_cast<Rename *>(buffer.data());
  info->replaceIfExists = TRUE;
  info->rootDirectory = folder_;
  info->fileNameLength = (ULONG)(leaf_.size() * sizeof(WCHAR));
  memcpy(info->fileName, leaf_.c_str(), (leaf_.size() + 1) * sizeof(WCHAR));
  finished_ = setFileInformation(file_, info, (ULONG)buffer.size(), 10 /* FileRenameInformation */);
  return finished_;
}
#endif
