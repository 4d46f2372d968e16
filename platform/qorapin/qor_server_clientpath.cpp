// Client files named by a caller: resolved as Windows would open them and refused when they
// lie in the store, so no client path reaches the server's own files.
#include "qor_file_guard.h"
#include "qor_server.h"

#include <mutex>

#include <winternl.h>

namespace qor {
namespace {

std::wstring clientPathWide(const std::string &text) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide((size_t)n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), (int)text.size(), &wide[0], n);
  return wide;
}

std::wstring clientPathFull(const std::wstring &path) {
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return std::wstring();
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, &full[0], nullptr);
  full.resize(n);
  return full;
}

// Taken from kernel32 by name: the headers are set to an older Windows that lacks it.
typedef DWORD(WINAPI *ClientPathFinalFn)(HANDLE, LPWSTR, DWORD, DWORD);
ClientPathFinalFn clientPathFinalFn() {
  static ClientPathFinalFn fn =
      (ClientPathFinalFn)(void *)GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleW");
  return fn;
}

// One class of an opened file's information (NtQueryInformationFile). Wine answers the
// standard and internal classes from the file alone; GetFileInformationByHandle asks the
// volume too, hundreds of times slower there.
bool clientFileQuery(HANDLE h, void *info, ULONG size, ULONG kind) {
  typedef LONG(NTAPI * QueryFn)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, ULONG);
  static QueryFn query = (QueryFn)(void *)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile");
  IO_STATUS_BLOCK io = {};
  return query && query(h, &io, info, size, kind) >= 0;
}

// The opened file's count of names (FILE_STANDARD_INFORMATION); 1 when it cannot be told.
DWORD clientFileLinks(HANDLE h) {
  struct {
    LARGE_INTEGER allocationSize, endOfFile;
    ULONG numberOfLinks;
    BOOLEAN deletePending, directory;
  } standard;
  if (clientFileQuery(h, &standard, sizeof standard, 5 /* FileStandardInformation */)) return standard.numberOfLinks;
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(h, &info) ? info.nNumberOfLinks : 1;
}

// The opened file's number on its volume (FILE_INTERNAL_INFORMATION).
bool clientFileNumber(HANDLE h, LONGLONG *number) {
  LARGE_INTEGER index;
  if (!clientFileQuery(h, &index, sizeof index, 6 /* FileInternalInformation */)) return false;
  *number = index.QuadPart;
  return true;
}

// The final path of an opened file or folder (links and short names resolved), without the
// "\\?\" prefix; empty when it cannot be told. links receives its count of names.
std::wstring clientHandleFinal(HANDLE h, DWORD *links) {
  ClientPathFinalFn finalPath = clientPathFinalFn();
  if (!finalPath) return std::wstring();
  std::wstring out(32768, L'\0');
  DWORD n = finalPath(h, &out[0], (DWORD)out.size(), 0);  // normalized, with the drive letter
  *links = clientFileLinks(h);
  if (n == 0 || n >= out.size()) return std::wstring();
  out.resize(n);
  if (out.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + out.substr(8);
  if (out.compare(0, 4, L"\\\\?\\") == 0) return out.substr(4);
  return out;
}

// The same for an existing file or folder named by path; empty when it cannot be opened.
std::wstring clientPathFinal(const std::wstring &path, DWORD *links) {
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::wstring();
  std::wstring out = clientHandleFinal(h, links);
  CloseHandle(h);
  return out;
}

// Upper case, backslashes, no trailing separator: the form paths are compared in.
std::wstring clientPathCompared(std::wstring full) {
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  for (wchar_t &c : full)
    if (c == L'/') c = L'\\';
  if (!full.empty()) CharUpperBuffW(&full[0], (DWORD)full.size());
  return full;
}

// The path as the file system reaches it: the longest part that exists resolved, the rest
// appended as written; upper case, no trailing separator. whole (when given) tells whether
// all of it exists.
std::wstring clientPathResolved(const std::string &path, DWORD *links, bool *whole = nullptr) {
  *links = 1;
  if (whole) *whole = false;
  std::wstring full = clientPathFull(clientPathWide(path));
  if (full.empty()) return full;
  std::wstring existing = full, rest;
  for (;;) {
    DWORD n = 1;
    std::wstring final = clientPathFinal(existing, &n);
    if (!final.empty()) {
      if (rest.empty()) *links = n;
      if (whole) *whole = rest.empty();
      full = final + rest;
      break;
    }
    size_t cut = existing.find_last_of(L"\\/");  // name-split-ok: UTF-16, no trail bytes
    if (cut == std::wstring::npos || cut + 1 >= existing.size() || cut < 3) break;
    rest = existing.substr(cut) + rest;
    existing.resize(cut);
  }
  return clientPathCompared(full);
}

bool clientPathUnder(const std::wstring &file, const std::wstring &root) {
  if (file.size() < root.size() || file.compare(0, root.size(), root) != 0) return false;
  return file.size() == root.size() || file[root.size()] == L'\\' || root.back() == L'\\';
}

// The store root as the file system reaches it, kept once it exists for as long as the root
// named stays the same: it is the server's own folder, which no client moves.
std::wstring storeRootResolved() {
  static std::mutex guard;
  static std::string named;
  static std::wstring kept;
  const std::string root = storeRoot();
  {
    std::lock_guard<std::mutex> hold(guard);
    if (!kept.empty() && named == root) return kept;
  }
  DWORD links = 1;
  bool whole = false;
  std::wstring resolved = clientPathResolved(root, &links, &whole);
  if (whole && !resolved.empty()) {
    std::lock_guard<std::mutex> hold(guard);
    named = root;
    kept = resolved;
  }
  return resolved;
}

// A file reached at file (compared form) with links names lies in the store, or may: what
// cannot be resolved is not handed out, nor a file with a second name.
bool clientFileInStore(const std::wstring &file, DWORD links) {
  std::wstring root = storeRootResolved();
  if (file.empty() || root.empty()) return true;
  return links > 1 || clientPathUnder(file, root);
}

// An opened file (or folder: its names are not counted) lies in the store, or may. Its
// final path is taken from the handle; Wine resolves that path apart from the open, so a
// link flipped in between could name another file: the path is opened again and must reach
// this very file, by the same final path (which names its volume: the same number on it is
// the same file).
bool clientHandleInStore(HANDLE h, bool folder) {
  DWORD links = 1;
  const std::wstring final = clientHandleFinal(h, &links);
  if (folder) links = 1;
  if (clientFileInStore(clientPathCompared(final), links)) return true;
  HANDLE again = CreateFileW(final.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (again == INVALID_HANDLE_VALUE) return true;
  DWORD againLinks = 1;
  LONGLONG number = 0, againNumber = -1;
  bool same = clientHandleFinal(again, &againLinks) == final && clientFileNumber(h, &number) &&
              clientFileNumber(again, &againNumber) && number == againNumber && (folder || againLinks == 1);
  CloseHandle(again);
  return !same;
}

// The server's own files are exempt: inside a call (outside the client's callbacks) the
// server opens them by names under the store root, as written (no link resolved, so nothing
// a client changes makes a file the server's). Every other file of a call is a client's.
bool serverOwnFile(const char *path) {
  if (!insideCall()) return false;
  std::wstring file = clientPathCompared(clientPathFull(clientPathWide(path)));
  std::wstring root = clientPathCompared(clientPathFull(clientPathWide(storeRoot())));
  return !file.empty() && !root.empty() && clientPathUnder(file, root);
}

// The name, just before the open.
bool clientPathRule(const char *path) { return serverOwnFile(path) || !clientPathInStore(path); }

// The opened file: a link made or changed after the name was checked shows here.
bool clientFileRule(const char *path, void *handle, bool folder) {
  if (!clientPathFinalFn()) return true;  // a Windows that cannot tell: the name's check stands
  return serverOwnFile(path) || !clientHandleInStore((HANDLE)handle, folder);
}

struct ClientPathRuleSetter {
  ClientPathRuleSetter() { qorSetClientPathRule(&clientPathRule, &clientFileRule); }
} g_clientPathRuleSetter;

}  // namespace

bool clientPathInStore(const std::string &path) {
  DWORD links = 1;
  std::wstring file = clientPathResolved(path, &links);
  return clientFileInStore(file, links);
}

bool readClientFile(const std::string &path, std::string &data) { return qorReadClientFile(path.c_str(), data); }

// Staged and renamed through handles (QorStagedClientFile); a staged file that was not renamed
// is deleted through its handle as it goes out of scope.
bool writeClientFile(const std::string &path, const std::string &data) {
  std::string tag = newUserId();
  if (tag.empty()) return false;
  QorStagedClientFile staged(path.c_str(), ".~" + tag.substr(0, 8) + ".new");
  size_t half = failurePoint("store:write") ? data.size() / 2 : data.size();
  if (!staged.write(data.data(), half) || half != data.size()) return false;
  if (long ms = failureNumber("store:staged-wait")) Sleep((DWORD)ms);
  // The rename replaces the name: a link there is replaced, never written through.
  return !failurePoint("store:replace") && staged.replace();
}

QORSTS confineClientPath(QORHINST instance, const std::string &path) {
  if (!clientPathInStore(path)) return 0;
  return fail(instance, QOR_STS_FILE, Msg::ClientFileInStore, {path});
}

}  // namespace qor
