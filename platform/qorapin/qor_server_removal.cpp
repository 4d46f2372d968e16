// Removal of the store's folders and files, which never follows a link out of the store.
//
// Windows lists a symbolic link or junction with the reparse bit, opens the link itself with
// FILE_FLAG_OPEN_REPARSE_POINT, and deletes the link, never what it leads to. Wine 8 lists a
// link to a folder with the reparse bit but a link to a file as that file, opens what a link
// leads to whatever the flags, and deletes or renames through a link what it leads to; only a
// rename onto a link's name takes the link itself. So under Wine a file or folder is taken for
// the store's own only through a handle whose final path is its own name in the folder above,
// a link to a file is replaced by an empty file of our own that is then deleted, and a link to
// a folder stays where it is, with the folders that hold it: nothing on the Windows side
// removes it without touching what it leads to.
#include "qor_server.h"

#include "qor_file_guard.h"

#include <string>

namespace qor {
namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
const DWORD kAsItIs = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;

bool underWine() {
  static const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

// GetFileInformationByHandleEx and SetFileInformationByHandle, taken from kernel32 by name: the
// headers are set to an older Windows that lacks them.
typedef BOOL(WINAPI *HandleInfoFn)(HANDLE, int, void *, DWORD);
HandleInfoFn kernelCall(const char *name) {
  return (HandleInfoFn)(void *)GetProcAddress(GetModuleHandleA("kernel32.dll"), name);
}

DWORD handleAttributes(HANDLE h) {
  static const HandleInfoFn get = kernelCall("GetFileInformationByHandleEx");
  DWORD tag[2] = {};  // FILE_ATTRIBUTE_TAG_INFO
  return get && get(h, 9 /* FileAttributeTagInfo */, tag, sizeof tag) ? tag[0] : INVALID_FILE_ATTRIBUTES;
}

bool setHandleInfo(HANDLE h, int kind, void *info, DWORD size) {
  static const HandleInfoFn set = kernelCall("SetFileInformationByHandle");
  return set && set(h, kind, info, size);
}

std::wstring widened(const std::string &text) {
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), nullptr, 0);
  std::wstring wide(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), &wide[0], n);
  wchar_t full[MAX_PATH * 4];
  DWORD size = wide.empty() ? 0 : GetFullPathNameW(wide.c_str(), MAX_PATH * 4, full, nullptr);
  if (size == 0 || size >= MAX_PATH * 4) return wide;
  while (size > 3 && full[size - 1] == L'\\') --size;  // a folder named with a separator after it
  return std::wstring(full, size);
}

std::wstring inFolder(const std::wstring &folder, const std::wstring &name) {
  return !folder.empty() && folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

bool samePath(const std::wstring &a, const std::wstring &b) {
  return !a.empty() && _wcsicmp(a.c_str(), b.c_str()) == 0;
}

// The entry path names, as its folder lists it: its spelling there and attributes.
bool listedEntry(const std::wstring &path, WIN32_FIND_DATAW &found) {
  HANDLE f = FindFirstFileW(path.c_str(), &found);
  if (f == INVALID_HANDLE_VALUE) return false;
  FindClose(f);
  return true;
}

// Under Wine, the final path of path when it is no link: its folder's final path and its name
// as listed there. Empty elsewhere, where a handle tells a link by its attributes.
std::wstring ownFinalPath(const std::wstring &path, const std::wstring &name) {
  if (!underWine()) return std::wstring();
  const size_t cut = path.find_last_of(L'\\');  // name-split-ok: UTF-16
  if (cut == std::wstring::npos || cut == 0) return std::wstring();
  const std::wstring folder = path.substr(0, path[cut - 1] == L':' ? cut + 1 : cut);
  HANDLE h = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::wstring();
  const std::wstring final = qorHandleFinalPath(h);
  CloseHandle(h);
  return final.empty() ? final : inFolder(final, name);
}

// Whether the opened file is the one listed at its name (own: its ownFinalPath), no link, and
// a folder or not as folder says.
bool openedOwn(HANDLE h, const std::wstring &own, bool folder) {
  const DWORD a = handleAttributes(h);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_REPARSE_POINT) &&
         ((a & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder && (!underWine() || samePath(qorHandleFinalPath(h), own));
}

// Under Wine, whether the opened file's path, resolved at the open (a link's is what it leads
// to), is own. Its object name, the path after "\??\", tells it for less than its final path,
// which a removal asks of every file.
bool openedAt(HANDLE h, const std::wstring &own) {
  typedef LONG(NTAPI * NtQueryObjectFn)(HANDLE, int, void *, ULONG, ULONG *);
  static const NtQueryObjectFn query =
      (NtQueryObjectFn)(void *)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject");
  struct {
    USHORT length, maximum;  // UNICODE_STRING, in bytes
    WCHAR *text;
    WCHAR space[MAX_PATH * 2];
  } name;
  ULONG got = 0;
  if (!query || query(h, 1 /* ObjectNameInformation */, &name, sizeof name, &got) < 0)
    return samePath(qorHandleFinalPath(h), own);
  return !own.empty() && name.length / sizeof(WCHAR) == own.size() + 4 && wcsncmp(name.text, L"\\??\\", 4) == 0 &&
         _wcsnicmp(name.text + 4, own.c_str(), own.size()) == 0;
}

// A link listed as one: Windows removes the link itself; under Wine (a link to a folder) it stays.
bool removeListedLink(const std::wstring &path, DWORD attributes) {
  if (underWine()) return false;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(path.c_str()) != 0 : DeleteFileW(path.c_str()) != 0;
}

// Deletes the opened file when it is closed, its read-only attribute taken off first.
bool deleteOpened(HANDLE h, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    struct {
      LARGE_INTEGER times[4];  // zero: left as they are
      DWORD attributes;
    } basic = {};
    basic.attributes = FILE_ATTRIBUTE_NORMAL;
    setHandleInfo(h, 0 /* FileBasicInfo */, &basic, sizeof basic);
  }
  BOOLEAN remove = TRUE;
  return setHandleInfo(h, 4 /* FileDispositionInfo */, &remove, sizeof remove);
}

// Under Wine: the file at path deleted through its own handle when it is no link (opened as a
// file: a folder put in its place is not opened).
bool deleteOwnFile(const std::wstring &path, const std::wstring &own, DWORD attributes, bool *link) {
  HANDLE h = CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool mine = openedAt(h, own);
  const bool ok = mine && deleteOpened(h, attributes);
  CloseHandle(h);
  if (link) *link = !mine;
  return ok;
}

// The file at path (listed with attributes; own: its ownFinalPath), or the link to a file there,
// removed. Under Wine a link is replaced by an empty file made beside it, then deleted.
bool removeFileAt(const std::wstring &path, const std::wstring &own, DWORD attributes) {
  if (!underWine()) {
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(path.c_str()) != 0;
  }
  bool link = false;
  if (deleteOwnFile(path, own, attributes, &link)) return true;
  if (!link) return false;
  const std::wstring made = path + L".~rm";
  HANDLE h = CreateFileW(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  if (MoveFileExW(made.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
    return deleteOwnFile(path, own, 0, nullptr);
  deleteOwnFile(made, own + L".~rm", 0, nullptr);
  return false;
}

// The folder at path (own: its ownFinalPath) emptied and removed, each entry by what its listing
// and then its handle say it is. The folder is held open without FILE_SHARE_DELETE meanwhile,
// so that on Windows no one renames it or puts a link in its place.
bool removeFolderAt(const std::wstring &path, const std::wstring &own) {
  HANDLE held = CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, kAsItIs, nullptr);
  if (held == INVALID_HANDLE_VALUE) return false;
  if (!openedOwn(held, own, true)) {
    CloseHandle(held);
    return false;
  }
  WIN32_FIND_DATAW found;
  HANDLE f = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (f != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = path + L"\\" + name, fullOwn = own.empty() ? own : inFolder(own, name);
      const DWORD a = found.dwFileAttributes;
      if (a & FILE_ATTRIBUTE_REPARSE_POINT) removeListedLink(full, a);
      else if (a & FILE_ATTRIBUTE_DIRECTORY) removeFolderAt(full, fullOwn);
      else removeFileAt(full, fullOwn, a);
    } while (FindNextFileW(f, &found));
    FindClose(f);
  }
  CloseHandle(held);
  return RemoveDirectoryW(path.c_str()) != 0;
}

}  // namespace

bool removeTree(const std::string &path) {
  const std::wstring wide = widened(path);
  WIN32_FIND_DATAW found;
  if (!listedEntry(wide, found) || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return removeListedLink(wide, found.dwFileAttributes);
  return removeFolderAt(wide, ownFinalPath(wide, found.cFileName));
}

bool removeStoreFile(const std::string &path) {
  const std::wstring wide = widened(path);
  WIN32_FIND_DATAW found;
  if (!listedEntry(wide, found)) return false;
  if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return removeListedLink(wide, found.dwFileAttributes);
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  return removeFileAt(wide, ownFinalPath(wide, found.cFileName), found.dwFileAttributes);
}

bool linkAt(const std::string &path) {
  const std::wstring wide = widened(path);
  WIN32_FIND_DATAW found;
  if (!listedEntry(wide, found)) return false;
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || !underWine())
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  HANDLE h = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, kAsItIs, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const bool link = !openedOwn(h, ownFinalPath(wide, found.cFileName), folder);
  CloseHandle(h);
  return link;
}

}  // namespace qor
