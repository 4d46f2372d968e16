// Client files named by a caller: resolved as Windows would open them and refused when they
// lie in the store, so no client path reaches the server's own files.
#include "qor_file_guard.h"
#include "qor_server.h"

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

// The final path of an existing file or folder (links and short names resolved), without
// the "\\?\" prefix; empty when it cannot be opened. links receives its count of names.
std::wstring clientPathFinal(const std::wstring &path, DWORD *links) {
  ClientPathFinalFn finalPath = clientPathFinalFn();
  if (!finalPath) return std::wstring();
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::wstring();
  std::wstring out(32768, L'\0');
  DWORD n = finalPath(h, &out[0], (DWORD)out.size(), 0);  // normalized, with the drive letter
  BY_HANDLE_FILE_INFORMATION info;
  *links = GetFileInformationByHandle(h, &info) ? info.nNumberOfLinks : 1;
  CloseHandle(h);
  if (n == 0 || n >= out.size()) return std::wstring();
  out.resize(n);
  if (out.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + out.substr(8);
  if (out.compare(0, 4, L"\\\\?\\") == 0) return out.substr(4);
  return out;
}

// The path as the file system reaches it: the longest part that exists resolved, the rest
// appended as written; upper case, no trailing separator.
std::wstring clientPathResolved(const std::string &path, DWORD *links) {
  *links = 1;
  std::wstring full = clientPathFull(clientPathWide(path));
  if (full.empty()) return full;
  std::wstring existing = full, rest;
  for (;;) {
    DWORD n = 1;
    std::wstring final = clientPathFinal(existing, &n);
    if (!final.empty()) {
      if (rest.empty()) *links = n;
      full = final + rest;
      break;
    }
    size_t cut = existing.find_last_of(L"\\/");  // name-split-ok: UTF-16, no trail bytes
    if (cut == std::wstring::npos || cut + 1 >= existing.size() || cut < 3) break;
    rest = existing.substr(cut) + rest;
    existing.resize(cut);
  }
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  for (wchar_t &c : full)
    if (c == L'/') c = L'\\';
  if (!full.empty()) CharUpperBuffW(&full[0], (DWORD)full.size());
  return full;
}

bool clientPathRule(const char *path) { return insideCall() || !clientPathInStore(path); }

struct ClientPathRuleSetter {
  ClientPathRuleSetter() { qorSetClientPathRule(&clientPathRule); }
} g_clientPathRuleSetter;

}  // namespace

bool clientPathInStore(const std::string &path) {
  DWORD links = 1, rootLinks = 1;
  std::wstring file = clientPathResolved(path, &links);
  std::wstring root = clientPathResolved(storeRoot(), &rootLinks);
  if (file.empty() || root.empty()) return true;  // what cannot be resolved is not handed out
  if (links > 1) return true;
  if (file.size() < root.size() || file.compare(0, root.size(), root) != 0) return false;
  return file.size() == root.size() || file[root.size()] == L'\\' || root.back() == L'\\';
}

QORSTS confineClientPath(QORHINST instance, const std::string &path) {
  if (!clientPathInStore(path)) return 0;
  return fail(instance, QOR_STS_FILE, Msg::ClientFileInStore, {path});
}

}  // namespace qor
