// Client files named by a caller: resolved as Windows would open them and refused when they
// lie in the store, so no client path reaches the server's own files.
#include "qor_file_guard.h"
#include "qor_server.h"

#include <mutex>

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

// Whether this Windows tells a handle's final path (older ones lack the call).
bool clientPathsTold() {
  static const bool told = GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleW") != nullptr;
  return told;
}

// The final path of an existing file or folder named by path (empty when it cannot be
// opened); links receives its count of names.
std::wstring clientPathFinal(const std::wstring &path, DWORD *links) {
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::wstring();
  std::wstring out = qorHandleFinalPath(h);
  *links = qorHandleLinks(h);
  CloseHandle(h);
  return out;
}

// A client file that is there but is no file of a disk (a pipe, a device): it has no end to
// be read to, and no file takes its place.
bool clientPathNotOnDisk(const std::string &path) {
  HANDLE h = CreateFileW(clientPathFull(clientPathWide(path)).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool notOnDisk = GetFileType(h) != FILE_TYPE_DISK;
  CloseHandle(h);
  return notOnDisk;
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
  const std::wstring final = qorHandleFinalPath(h);
  const DWORD links = folder ? 1 : qorHandleLinks(h);
  return clientFileInStore(clientPathCompared(final), links) || !qorHandleIsAt(h, final);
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
  if (!clientPathsTold()) return true;  // a Windows that cannot tell: the name's check stands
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

// Through QorClientFileWriter: made new, or staged and renamed, through handles checked first.
bool writeClientFile(const std::string &path, const std::string &data, bool append) {
  std::string tag = newUserId();
  if (tag.empty()) return false;
  QorClientFileWriter file(path.c_str(), ".~" + tag.substr(0, 8) + ".new", append);
  size_t half = failurePoint("store:write") ? data.size() / 2 : data.size();
  if (!file.write(data.data(), half) || half != data.size()) return false;
  if (long ms = failureNumber("store:staged-wait")) Sleep((DWORD)ms);
  // A rename replaces the name: a link there is replaced, never written through.
  return !failurePoint("store:replace") && file.finish();
}

QORSTS confineClientPath(QORHINST instance, const std::string &path) {
  if (clientPathNotOnDisk(path)) return fail(instance, QOR_STS_FILE, Msg::ClientFileNotOnDisk, {path});
  if (!clientPathInStore(path)) return 0;
  return fail(instance, QOR_STS_FILE, Msg::ClientFileInStore, {path});
}

}  // namespace qor
