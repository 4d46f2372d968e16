// The embedded server's store: one folder per server name, text files for security and
// locks, atomic replacement of every file, name rules and salted password hashes.
#include "qor_server.h"
#include "qor_messages.h"

#include "adm_text.h"
#include "qor_name_rule.h"

#include <bcrypt.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>
#include <cstring>
#include <ctime>
#include <sstream>

namespace qor {
namespace {

const uint32_t kIterations = 600000;

// New hashes use the test build's lower count when a test sets one; stored hashes keep theirs.
uint32_t iterationsForNewHashes() {
  uint32_t value = testHashIterations();
  return value >= 1000 && value <= 10000000 ? value : kIterations;
}
const size_t kSaltBytes = 16, kHashBytes = 32;

std::string toHex(const unsigned char *bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

bool fromHex(const std::string &text, std::vector<unsigned char> &bytes) {
  if (text.size() % 2) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned v = 0;
    if (sscanf(text.c_str() + i, "%2x", &v) != 1) return false;
    bytes.push_back((unsigned char)v);
  }
  return true;
}

bool derive(const std::string &password, const std::vector<unsigned char> &salt, uint32_t iterations,
            unsigned char *out) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0)
    return false;
  NTSTATUS st = BCryptDeriveKeyPBKDF2(alg, (PUCHAR)password.data(), (ULONG)password.size(),
                                      (PUCHAR)salt.data(), (ULONG)salt.size(), iterations, out,
                                      (ULONG)kHashBytes, 0);
  BCryptCloseAlgorithmProvider(alg, 0);
  return st == 0;
}

std::vector<std::string> splitFields(const std::string &line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t bar = line.find('|', start);
    fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return fields;
    start = bar + 1;
  }
}

std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

uint16_t number(const std::string &text) { return (uint16_t)strtoul(text.c_str(), nullptr, 0); }

// A name past its field's limit, shown by a start shorter than the longest name, marked: a
// name may be of any length, and a start of the longest length could read as the whole name
// of another user or object.
Reason nameTooLong(const std::string &name, size_t limit, const char *what) {
  return {Msg::NameTooLong, {wordFor(what), name.substr(0, admTextFit(name.data(), limit, limit - 1)) + "...", std::to_string(limit)}};
}

// The bytes of a name by the one rule (qor_name_rule.h), an empty one allowed: well-formed code
// page 932 only, as a lone lead byte could join the next byte (a separator of a record or a
// path) into a character.
Reason nameBytes(const std::string &name, size_t limit, const char *what) {
  switch (nameFault(name, limit)) {
    case NameFault::TooLong: return nameTooLong(name, limit, what);
    case NameFault::BadCharacter: return {Msg::NameBadCharacter, {wordFor(what)}};
    case NameFault::Empty:
    case NameFault::None: break;
  }
  return {};
}

Reason checkName(const std::string &name, size_t limit, const char *what, const char *forbidden) {
  if (name.empty()) return {Msg::NameEmpty, {wordFor(what)}};
  Reason why = nameBytes(name, limit, what);
  if (!why.empty()) return why;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = (unsigned char)name[i];
    if (admIsLeadByte(c)) {
      ++i;
      continue;
    }
    if (strchr(forbidden, c))
      return {Msg::NameBadCharacterIn, {wordFor(what), name}};
  }
  if (name.front() == ' ' || name.back() == ' ')
    return {Msg::NameBlankEnd, {wordFor(what), name}};
  return {};
}

// A named mutex per store folder: kernel waiters are served in the order they came, so that
// a client waiting for the store is not overtaken for ever by others polling it.
std::string mutexName(const std::string &dir) {
  char full[MAX_PATH * 2];
  DWORD n = GetFullPathNameA(dir.c_str(), sizeof full, full, nullptr);
  std::string path = (n > 0 && n < sizeof full) ? std::string(full, n) : dir;
  uint64_t hash = 1469598103934665603ull;
  for (char ch : path) {
    unsigned char c = (unsigned char)ch;
    if (c >= 'a' && c <= 'z') c = (unsigned char)(c - 32);
    hash = (hash ^ c) * 1099511628211ull;
  }
  char name[64];
  snprintf(name, sizeof name, "Local\\qorstore-%016llx", (unsigned long long)hash);
  return name;
}

}  // namespace

std::string encodeField(const std::string &text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    unsigned char c = (unsigned char)ch;
    if (c < 0x20 || c == 0x7F || c == '%' || c == '|' || c == ',' || c == '\t') {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string decodeField(const std::string &text) {
  if (text.find('%') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned v = 0;
    if (text[i] == '%' && i + 2 < text.size() && isxdigit((unsigned char)text[i + 1]) &&
        isxdigit((unsigned char)text[i + 2]) && sscanf(text.substr(i + 1, 2).c_str(), "%2x", &v) == 1) {
      out += (char)v;
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Names that reach a file or script inside the store: a single well-formed path component
// that cannot climb out of its folder, name a drive or a device, or join a separator.
Reason confineName(const std::string &name, size_t limit, const char *what) {
  Reason why = checkName(name, limit, what, "\\/:*?\"<>|");
  if (!why.empty()) return why;
  if (name == "." || name == ".." || name.back() == '.')
    return {Msg::NameNotInFolder, {wordFor(what), name}};
  if (reservedDeviceName(name)) return {Msg::NameDevice, {wordFor(what), name}};
  return {};
}

namespace {

bool underStoreRoot(const std::string &dir) {
  std::string root = storeRoot();
  return dir.size() > root.size() && _strnicmp(dir.c_str(), root.c_str(), root.size()) == 0;
}

// What a change or a staged write leaves when its client dies: asides, staged files, removed
// and copied folders. Only called under the store's lock with no change recorded, so none of
// them belongs to a change still under way.
bool leftOver(const std::string &name) {
  auto ends = [&](const char *tail) {
    size_t n = strlen(tail);
    return name.size() > n && _stricmp(name.c_str() + name.size() - n, tail) == 0;
  };
  return name.find(".~old") != std::string::npos || name.find(".~rm") != std::string::npos || ends(".new") ||
         ends(".~cp");
}

bool olderThanAnHour(const FILETIME &made) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER a, b;
  a.LowPart = made.dwLowDateTime;
  a.HighPart = made.dwHighDateTime;
  b.LowPart = now.dwLowDateTime;
  b.HighPart = now.dwHighDateTime;
  return b.QuadPart > a.QuadPart && b.QuadPart - a.QuadPart > 3600ull * 10000000ull;
}

void sweepTree(const std::string &dir) {
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((dir + "*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> doomed, folders;
  do {
    std::string name = fd.cFileName;
    if (name == "." || name == "..") continue;
    // A copy stages its folder under the source's lock, not the target's: only a stale one
    // (made over an hour ago) is a left-over.
    bool copying = name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".~cp") == 0;
    if (leftOver(name) && !(copying && !olderThanAnHour(fd.ftCreationTime))) doomed.push_back(dir + name);
    else if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      folders.push_back(dir + name + "\\");
  } while (FindNextFileA(f, &fd));
  FindClose(f);
  for (const std::string &path : doomed)
    if (!removeTree(path)) removeStoreFile(path);
  for (const std::string &sub : folders) sweepTree(sub);
}

// Once per process and server folder: the left-overs that no journal names go.
void sweepOnce(const std::string &dir) {
  static std::set<std::string> swept;
  std::string key = dir;
  for (char &c : key) c = (char)toupper((unsigned char)c);
  if (!swept.insert(key).second) return;
  sweepTree(dir);
}

}  // namespace

StoreLock::StoreLock(const std::string &dir) : handle_(INVALID_HANDLE_VALUE) {
  DWORD start = GetTickCount(), wait = storeLockWait();
  // The mutex orders the waiters; the file lock below stays the guard that holds across
  // sessions and for clients that could not open the mutex.
  mutex_ = CreateMutexA(nullptr, FALSE, mutexName(dir).c_str());
  if (mutex_) {
    DWORD r = WaitForSingleObject(mutex_, wait);
    if (r == WAIT_TIMEOUT) {
      busy_ = true;
      CloseHandle(mutex_);
      mutex_ = nullptr;
      return;
    }
    if (r != WAIT_OBJECT_0 && r != WAIT_ABANDONED) {
      CloseHandle(mutex_);
      mutex_ = nullptr;
    }
  }
  HANDLE h = CreateFileA((dir + kStoreLockName).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    release();
    return;
  }
  // Waiting on the mutex counts towards the bound only when the file lock is contended too.
  if (mutex_) start = GetTickCount();
  for (;;) {
    OVERLAPPED ov = {};
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov)) break;
    DWORD error = GetLastError();
    if ((error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) || GetTickCount() - start >= wait) {
      busy_ = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
      CloseHandle(h);
      release();
      return;
    }
    Sleep(10);
  }
  if (fileExists(dir + "change.txt") && !rollBackChange(dir)) {
    OVERLAPPED ov = {};
    UnlockFileEx(h, 0, 1, 0, &ov);
    CloseHandle(h);
    release();
    return;
  }
  handle_ = h;
  if (underStoreRoot(dir)) sweepOnce(dir);
}

namespace {

// Folders a committed change removed, deleted once the store's lock is let go: a large
// database's files are no reason to keep other clients waiting. A client that dies first
// leaves them for the sweep of a later one.
std::vector<std::string> &pendingRemovals() {
  static std::vector<std::string> paths;
  return paths;
}

}  // namespace

void removeAfterUnlock(const std::string &path) { pendingRemovals().push_back(path); }

void StoreLock::release() {
  if (!mutex_) return;
  ReleaseMutex(mutex_);
  CloseHandle(mutex_);
  mutex_ = nullptr;
}

StoreLock::~StoreLock() {
  bool held = handle_ != INVALID_HANDLE_VALUE;
  if (held) {
    OVERLAPPED ov = {};
    UnlockFileEx(handle_, 0, 1, 0, &ov);
    CloseHandle(handle_);
  }
  release();
  if (!held) return;
  std::vector<std::string> doomed;
  doomed.swap(pendingRemovals());
  for (const std::string &path : doomed) removeTree(path);
}

// ASCII letters match either case; a double-byte character matches only itself (its trail
// byte may look like a letter), so two different Japanese names never count as one. Names
// of different lengths differ at once, which keeps the scans of large servers cheap.
bool sameName(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
    if (x == y) {
      if (admIsLeadByte(x) && i + 1 < a.size()) {
        if (a[i + 1] != b[i + 1]) return false;
        ++i;
      }
      continue;
    }
    if (x >= 'a' && x <= 'z') x = (unsigned char)(x - 32);
    if (y >= 'a' && y <= 'z') y = (unsigned char)(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool fileExists(const std::string &path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool dirExists(const std::string &path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool readFile(const std::string &path, std::string &data) {
  data.clear();
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart < 0x7FFFFFFF;
  if (ok) {
    data.resize((size_t)size.QuadPart);
    DWORD got = 0;
    ok = data.empty() || (ReadFile(h, &data[0], (DWORD)data.size(), &got, nullptr) && got == data.size());
  }
  // The cause stays the last error for whoever reports the failure.
  DWORD error = ok ? 0 : GetLastError();
  CloseHandle(h);
  if (!ok) SetLastError(error ? error : ERROR_READ_FAULT);
  return ok;
}

std::string storeName(const std::string &path) {
  if (!underStoreRoot(path)) return path;
  const size_t cut = firstSeparator(path, storeRoot().size());
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

Reason readNeededFile(const std::string &path, std::string &data, bool &found) {
  std::string cause;
  found = readIfThere(path, data, cause);
  if (found || cause.empty()) return {};
  return {Msg::FileUnreadableNow, {storeName(path), cause}};
}

namespace {

// Writes the whole file to disk, or leaves it half written (a test aid's failure) and says so.
// The file is made new and exclusive: a leftover of its name, or a link put there, is removed
// first and never written through.
bool writeWhole(const std::string &path, const std::string &data) {
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) removeStoreFile(path);
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  size_t half = failurePoint("store:write") ? data.size() / 2 : data.size();
  bool ok = half == 0 || (WriteFile(h, data.data(), (DWORD)half, &put, nullptr) && put == half);
  ok = ok && half == data.size() && FlushFileBuffers(h);
  CloseHandle(h);
  return ok;
}

bool exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Adds the data at the end of the file (made new and exclusive when absent, so no dangling
// link is followed) and puts it on disk.
bool appendWhole(const std::string &path, const std::string &data) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND)
    h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER zero = {};
  DWORD put = 0;
  bool ok = SetFilePointerEx(h, zero, nullptr, FILE_END) && !failurePoint("store:write") &&
            WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr) && put == data.size() && FlushFileBuffers(h);
  CloseHandle(h);
  return ok;
}

bool moveAside(const std::string &from, const std::string &to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

void removeAny(const std::string &path) {
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return;
  if (a & FILE_ATTRIBUTE_DIRECTORY) removeTree(path);
  else removeStoreFile(path);
}

}  // namespace

bool writeFileAtomic(const std::string &path, const std::string &data) {
  std::string temp = path + ".new";
  bool ok = writeWhole(temp, data) && !failurePoint("store:replace") &&
            MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(temp.c_str());
  return ok;
}

bool writeFileThrough(const std::string &path, const std::string &stageDir, const std::string &data) {
  std::string tag = newUserId();
  if (tag.empty()) return false;
  std::string temp = stageDir + "~" + tag.substr(0, 8) + ".new";
  bool ok = writeWhole(temp, data) && !failurePoint("store:replace") &&
            MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(temp.c_str());
  return ok;
}

// ----- changes that span files -----

void StoreChange::file(const std::string &path, const std::string &data) {
  Step s;
  s.kind = 'F';
  s.to = path;
  s.data = data;
  steps_.push_back(s);
}

void StoreChange::append(const std::string &path, const std::string &data) {
  Step s;
  s.kind = 'A';
  s.to = path;
  s.data = data;
  steps_.push_back(s);
}

void StoreChange::remove(const std::string &path) {
  Step s;
  s.kind = 'R';
  s.from = path;
  s.to = path + ".~rm";
  steps_.push_back(s);
}

void StoreChange::move(const std::string &from, const std::string &to) {
  Step s;
  s.kind = 'M';
  s.from = from;
  s.to = to;
  steps_.push_back(s);
}

// A test aid may fail the change at its n-th step, or end the process there.
bool StoreChange::step() {
  ++count_;
  if (failureNumber("store:kill") == count_) TerminateProcess(GetCurrentProcess(), 3);
  return failureNumber("store:step") != count_;
}

namespace {

std::vector<std::string> decodedFields(const std::string &line) {
  std::vector<std::string> f = splitFields(line);
  for (std::string &x : f) x = decodeField(x);
  return f;
}

// The journal's clean-up record: the asides and removed files a committed change leaves,
// deleted by whoever takes the lock next when the committing client died before it could.
const char kDone[] = "DONE";

}  // namespace

bool StoreChange::commit() {
  // A change of the record files gets a new tag, so other clients know to read them again.
  if (records_) {
    std::string gen = newUserId();
    if (gen.empty()) return false;
    file("gen.txt", gen + "\n");
  }
  // The record comes first, so that whatever a failure or a killed process leaves behind,
  // staged files included, is found and undone. Each replaced file's aside carries a name of
  // this change's own, so a roll-back never takes another change's left-over for its own.
  std::string tag = newUserId();
  if (tag.empty()) return false;
  tag = tag.substr(0, 8);
  std::string intent;
  for (Step &s : steps_) {
    // Objects go into their kind's bucket folders, made when first needed.
    if ((s.kind == 'F' || s.kind == 'M') && !makeParentFolders(dir_ + s.to)) return false;
    if (s.kind == 'R') s.to = s.from + ".~rm" + tag;
    if (s.kind == 'F') {
      s.existed = fileExists(dir_ + s.to);
      s.from = s.to + ".~old" + tag;
      intent += std::string("F|") + encodeField(s.to) + "|" + (s.existed ? "1" : "0") + "|" + encodeField(s.from) + "\n";
    } else if (s.kind == 'A') {
      // The length the file had: a roll-back cuts it back to that (or removes a new file).
      WIN32_FILE_ATTRIBUTE_DATA fa;
      s.existed = GetFileAttributesExA((dir_ + s.to).c_str(), GetFileExInfoStandard, &fa) != 0;
      s.from = s.existed ? std::to_string(((uint64_t)fa.nFileSizeHigh << 32) | fa.nFileSizeLow) : "-";
      intent += "A|" + encodeField(s.to) + "|" + s.from + "\n";
    } else {
      if (s.kind == 'R') removeAny(dir_ + s.to);
      if (!exists(dir_ + s.from) || (!sameName(s.from, s.to) && exists(dir_ + s.to))) return false;
      // Moving a link aside would move what it leads to into the store under Wine.
      if (s.kind == 'R' && linkAt(dir_ + s.from)) return false;
      intent += std::string(1, s.kind) + "|" + encodeField(s.from) + "|" + encodeField(s.to) + "\n";
    }
  }
  if (!step() || !writeFileAtomic(dir_ + "change.txt", intent)) return false;
  bool ok = true;
  for (const Step &s : steps_)
    if (ok && s.kind == 'F') ok = step() && writeWhole(dir_ + s.to + ".new", s.data);
  for (const Step &s : steps_) {
    if (!ok || !(ok = step())) break;
    if (s.kind == 'F') {
      std::string path = dir_ + s.to;
      ok = (!s.existed || moveAside(path, dir_ + s.from)) && !failurePoint("store:replace") &&
           moveAside(path + ".new", path);
    } else if (s.kind == 'A') {
      ok = appendWhole(dir_ + s.to, s.data);
    } else {
      ok = moveAside(dir_ + s.from, dir_ + s.to);
    }
  }
  // The commit point: the record turns into the list of what is left to clean up.
  std::string done = std::string(kDone) + "\n";
  for (const Step &s : steps_)
    if (s.kind == 'F' && s.existed) done += "X|" + encodeField(s.from) + "\n";
  if (ok) ok = step() && writeFileAtomic(dir_ + "change.txt", done);
  if (!ok) {
    rollBackChange(dir_);
    forgetServer(dir_);
    return false;
  }
  // Test aid: the client dies after the commit, before its clean-up.
  if (failurePoint("store:kill-committed")) TerminateProcess(GetCurrentProcess(), 3);
  rollBackChange(dir_);
  for (const Step &s : steps_)
    if (s.kind == 'R') removeAfterUnlock(dir_ + s.to);
  remember();
  return true;
}

// Undoes, last step first, whatever part of the recorded change was carried out; of a
// committed change, removes the asides it left.
bool rollBackChange(const std::string &dir) {
  std::string text;
  if (!readFile(dir + "change.txt", text)) return !fileExists(dir + "change.txt");
  std::vector<std::string> all = lines(text);
  if (!all.empty() && all[0] == kDone) {
    for (size_t i = 1; i < all.size(); ++i) {
      std::vector<std::string> f = decodedFields(all[i]);
      if (f.size() == 2 && f[0] == "X" && !f[1].empty()) removeAny(dir + f[1]);
    }
    return DeleteFileA((dir + "change.txt").c_str()) != 0;
  }
  std::vector<std::vector<std::string>> steps;
  for (const std::string &line : all) steps.push_back(decodedFields(line));
  bool ok = true;
  for (size_t i = steps.size(); i-- > 0;) {
    const std::vector<std::string> &f = steps[i];
    if (f.size() < 3) continue;
    if (f[0] == "A") {
      std::string path = dir + f[1];
      if (f[2] == "-") {
        removeAny(path);
      } else {
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        LARGE_INTEGER at;
        at.QuadPart = (LONGLONG)_strtoui64(f[2].c_str(), nullptr, 10);
        bool cut = h != INVALID_HANDLE_VALUE && SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h) &&
                   FlushFileBuffers(h);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        ok = cut && ok;
      }
    } else if (f[0] == "F") {
      std::string path = dir + f[1];
      // Records of earlier versions name no aside: theirs was the file's name with ".~old".
      std::string own = dir + (f.size() >= 4 && !f[3].empty() ? f[3] : f[1] + ".~old");
      if (f[2] == "1") {
        if (exists(own)) {
          removeAny(path);
          ok = moveAside(own, path) && ok;
        }
      } else {
        removeAny(path);
      }
      removeAny(path + ".new");
    } else if (sameName(f[1], f[2])) {
      moveAside(dir + f[2], dir + f[1]);  // a change of letter case only
    } else if (!exists(dir + f[1]) && exists(dir + f[2])) {
      ok = moveAside(dir + f[2], dir + f[1]) && ok;
    }
  }
  return ok && DeleteFileA((dir + "change.txt").c_str());
}

bool copyTree(const std::string &from, const std::string &to) {
  if (!CreateDirectoryA(to.c_str(), nullptr) && !dirExists(to)) return false;
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((from + "\\*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return true;
  bool ok = true;
  do {
    std::string name = fd.cFileName;
    if (name == "." || name == "..") continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      ok = ok && copyTree(from + "\\" + name, to + "\\" + name);
    else
      ok = ok && CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
  } while (ok && FindNextFileA(f, &fd));
  FindClose(f);
  return ok;
}

namespace {

void listInto(const std::string &dir, const std::string &rel, std::vector<TreeFile> &out) {
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((dir + rel + "*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> folders;
  do {
    std::string name = fd.cFileName;
    if (name == "." || name == "..") continue;
    TreeFile t;
    t.path = rel + name;
    t.folder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!t.folder) {
      t.size = ((uint64_t)fd.nFileSizeHigh << 32) | fd.nFileSizeLow;
      t.time = ((uint64_t)fd.ftLastWriteTime.dwHighDateTime << 32) | fd.ftLastWriteTime.dwLowDateTime;
    } else {
      folders.push_back(t.path + "\\");
    }
    out.push_back(t);
  } while (FindNextFileA(f, &fd));
  FindClose(f);
  for (const std::string &sub : folders) listInto(dir, sub, out);
}

}  // namespace

std::vector<TreeFile> listTree(const std::string &dir) {
  std::vector<TreeFile> out;
  listInto(dir, "", out);
  std::sort(out.begin(), out.end(), [](const TreeFile &a, const TreeFile &b) { return a.path < b.path; });
  return out;
}

namespace {

// A server's object file is never written in place: every change writes a new file and
// renames it over the old one. So a copy into a server store may share it with its source
// through a second name (on the same volume), which costs no data; logs and the place's own
// files are copied, and so is everything bound for the client folder, whose files programs
// write in place. A partition object is copied too: the copy reads it to seal it again, and
// a second name of it could not be removed from a failed copy while another program holds
// it open.
bool linkObject(const std::string &source, const std::string &target, bool replacing) {
  if (target.find(".obj\\") == std::string::npos || leftOver(target) || !underStoreRoot(target)) return false;  // name-split-ok: "." is never a trail byte
  const std::string partition = "." + objectExtension(QOR_OBJ_PARTITION);
  if (target.size() > partition.size() &&
      _stricmp(target.c_str() + target.size() - partition.size(), partition.c_str()) == 0)
    return false;
  if (replacing) {
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(target.c_str());
  }
  return CreateHardLinkA(target.c_str(), source.c_str(), nullptr) != 0;
}

}  // namespace

bool syncTree(const std::string &from, const std::string &to, const std::vector<TreeFile> &want,
              const std::vector<TreeFile> &have, std::string *failed) {
  std::map<std::string, const TreeFile *> had;
  for (const TreeFile &t : have) had[t.path] = &t;
  if (!CreateDirectoryA(to.c_str(), nullptr) && !dirExists(to)) return false;
  for (const TreeFile &t : want) {  // sorted: a folder comes before what it holds
    auto it = had.find(t.path);
    const TreeFile *old = it == had.end() ? nullptr : it->second;
    if (old) had.erase(it);
    if (old && *old == t) continue;
    std::string target = to + t.path;
    if (old && old->folder != t.folder) removeAny(target);
    if (t.folder) {
      if (!CreateDirectoryA(target.c_str(), nullptr) && !dirExists(target)) return false;
    } else if (!linkObject(from + t.path, target, old != nullptr) &&
               !CopyFileA((from + t.path).c_str(), target.c_str(), FALSE)) {
      // A file gone meanwhile shows in the next look at the source.
      const DWORD error = GetLastError();
      if (!exists(from + t.path)) continue;
      if (failed) *failed = from + t.path;
      SetLastError(error);
      return false;
    }
  }
  // What the source no longer holds, deepest first.
  for (auto it = had.rbegin(); it != had.rend(); ++it) removeAny(to + it->first);
  return true;
}

std::string serverDir(const std::string &server) { return storeRoot() + server + "\\"; }

namespace {

// Record files of this format mark their folder with format.txt; a folder without it holds
// files of the earlier, unencoded format, converted at first open. Format 3 adds users.log,
// the changes of users since users.txt was last written whole; a folder of format 2 has
// none. Format 4 keeps objects in their kinds' bucket folders (qor_server_layout.cpp); an
// earlier folder's objects are moved there at first open, in the change that marks it 4.
const char kFormatFile[] = "format.txt";
const char kFormat[] = "4\n";
// users.txt (access.txt) is written whole while it is small, or when its log has grown past
// half of it; otherwise a change appends its records to users.log (access.log).
const size_t kUsersWholeBelow = 64 * 1024;

User parseUser(const std::vector<std::string> &f) {
  User u;
  u.name = f[0];
  u.kind = number(f[1]);
  u.access = number(f[2]);
  u.iterations = (uint32_t)strtoul(f[3].c_str(), nullptr, 10);
  u.salt = f[4];
  u.hash = f[5];
  if (f.size() >= 8) {
    u.inactive = f[6] == "1";
    u.passwordFlag = f[7] == "1";
  }
  if (f.size() >= 9) u.id = f[8];
  if (f.size() >= 12) {
    u.authKind = number(f[9]);
    u.protocol = f[10];
    u.connection = f[11];
  }
  return u;
}

// Replays users.log over the users of users.txt: "U|record" adds the user or replaces the
// one of its identity, "X|identity" removes it.
void applyUsersLog(const std::string &text, std::vector<User> &users) {
  std::map<std::string, size_t> at;
  for (size_t i = 0; i < users.size(); ++i) at[users[i].id] = i;
  std::vector<bool> gone(users.size(), false);
  for (const std::string &line : lines(text)) {
    std::vector<std::string> f = decodedFields(line);
    if (f.size() >= 10 && f[0] == "U") {
      User u = parseUser(std::vector<std::string>(f.begin() + 1, f.end()));
      if (u.id.empty()) continue;
      auto it = at.find(u.id);
      if (it != at.end() && !gone[it->second]) {
        users[it->second] = u;
      } else {
        at[u.id] = users.size();
        users.push_back(u);
        gone.push_back(false);
      }
    } else if (f.size() == 2 && f[0] == "X") {
      auto it = at.find(f[1]);
      if (it != at.end()) gone[it->second] = true;
    }
  }
  std::vector<User> kept;
  kept.reserve(users.size());
  for (size_t i = 0; i < users.size(); ++i)
    if (!gone[i]) kept.push_back(std::move(users[i]));
  users.swap(kept);
}

// Replays access.log over the lines of access.txt: "+line" adds a record, "-line" removes one
// record of that very text.
void applyAccessLog(const std::string &text, std::vector<std::string> &grants) {
  std::unordered_multimap<std::string, size_t> at;
  for (size_t i = 0; i < grants.size(); ++i) at.emplace(grants[i], i);
  std::vector<bool> gone(grants.size(), false);
  for (const std::string &line : lines(text)) {
    if (line.size() < 2) continue;
    std::string record = line.substr(1);
    if (line[0] == '+') {
      at.emplace(record, grants.size());
      grants.push_back(record);
      gone.push_back(false);
    } else if (line[0] == '-') {
      auto it = at.find(record);
      if (it == at.end()) continue;
      gone[it->second] = true;
      at.erase(it);
    }
  }
  std::vector<std::string> kept;
  kept.reserve(grants.size());
  for (size_t i = 0; i < grants.size(); ++i)
    if (!gone[i]) kept.push_back(std::move(grants[i]));
  grants.swap(kept);
}

bool parseServer(const std::string &dir, ServerData &data, bool encoded) {
  std::string text;
  auto fields = [&](const std::string &line) {
    std::vector<std::string> f = splitFields(line);
    if (encoded)
      for (std::string &x : f) x = decodeField(x);
    return f;
  };
  if (!readFile(dir + "users.txt", text)) return false;
  {
    std::vector<User> users;
    for (const std::string &line : lines(text)) {
      std::vector<std::string> f = fields(line);
      if (f.size() < 6) continue;
      users.push_back(parseUser(f));
    }
    if (encoded && readFile(dir + "users.log", text) && !text.empty()) applyUsersLog(text, users);
    data.users.reserve(users.size());
    for (const User &u : users) data.users.push_back(u);
  }
  if (readFile(dir + "access.txt", text)) {
    std::vector<std::string> grants = lines(text);
    if (encoded && readFile(dir + "access.log", text) && !text.empty()) applyAccessLog(text, grants);
    for (const std::string &line : grants) {
      // A calc list's names are a list of their own: split before decoding.
      std::vector<std::string> raw = splitFields(line), f = fields(line);
      if (f[0] == "A" && f.size() >= 4) data.appAccess.push_back({f[1], f[2], number(f[3])});
      if (f[0] == "D" && f.size() >= 6) data.dbAccess.push_back({f[1], f[2], f[3], number(f[4]), f[5]});
      if (f[0] == "M" && f.size() >= 3) data.members.push_back({f[1], f[2]});
      if (f[0] == "F" && f.size() >= 4) {
        // The filter's rows follow its name: access and member-set text, pair by pair.
        Filter filter{f[1], f[2], f[3], {}};
        for (size_t i = 4; i + 1 < f.size(); i += 2) filter.rows.push_back({(uint16_t)number(f[i]), f[i + 1]});
        data.filters.push_back(filter);
      }
      if (f[0] == "C" && f.size() >= 6) {
        CalcList c;
        c.user = f[1];
        c.application = f[2];
        c.database = f[3];
        c.all = f[4] == "1";
        const std::string &names = raw[5];
        for (size_t at = 0; at < names.size();) {
          size_t comma = names.find(',', at);
          if (comma == std::string::npos) comma = names.size();
          if (comma > at) c.names.push_back(encoded ? decodeField(names.substr(at, comma - at)) : names.substr(at, comma - at));
          at = comma + 1;
        }
        data.calcLists.push_back(c);
      }
    }
  }
  if (readFile(dir + "locks.txt", text)) {
    for (const std::string &line : lines(text)) {
      std::vector<std::string> f = fields(line);
      if (f.size() < 5) continue;
      data.locks.push_back({(uint32_t)strtoul(f[0].c_str(), nullptr, 0), f[1], f[2], f[3], f[4]});
    }
  }
  return true;
}

}  // namespace

namespace {

// What identifies the record files' contents: the tag every change writes to gen.txt and the
// size and time of each file, so that a file replaced by hand is read again too.
struct Stamp {
  std::string gen;
  uint64_t files[6][2] = {};
  bool operator==(const Stamp &o) const { return gen == o.gen && memcmp(files, o.files, sizeof files) == 0; }
};

Stamp stampOf(const std::string &dir) {
  Stamp s;
  readFile(dir + "gen.txt", s.gen);
  static const char *const names[] = {"users.txt", "access.txt", "locks.txt", kFormatFile, "users.log", "access.log"};
  for (int i = 0; i < 6; ++i) {
    WIN32_FILE_ATTRIBUTE_DATA fa;
    if (!GetFileAttributesExA((dir + names[i]).c_str(), GetFileExInfoStandard, &fa)) continue;
    s.files[i][0] = ((uint64_t)fa.nFileSizeHigh << 32) | fa.nFileSizeLow;
    s.files[i][1] = ((uint64_t)fa.ftLastWriteTime.dwHighDateTime << 32) | fa.ftLastWriteTime.dwLowDateTime;
  }
  return s;
}

// The last security read or written of each server folder in this process, with the texts
// of its record files: a call reads the files again only when another client changed them,
// and a change writes only the files whose text changed.
}  // namespace

struct CachedServer {
  Stamp stamp;
  ServerData data;
  std::string access, locks;
};

namespace {

std::string cacheKey(const std::string &dir) {
  std::string key = dir;
  for (char &c : key) c = (char)toupper((unsigned char)c);
  return key;
}

std::map<std::string, CachedServer> &cache() {
  static std::map<std::string, CachedServer> servers;
  return servers;
}

// The cached security of a folder when it still is what the files hold.
CachedServer *cachedServer(const std::string &dir) {
  auto it = cache().find(cacheKey(dir));
  if (it == cache().end()) return nullptr;
  if (it->second.stamp.gen.empty() || !(it->second.stamp == stampOf(dir))) {
    cache().erase(it);
    return nullptr;
  }
  return &it->second;
}

}  // namespace

void forgetServer(const std::string &dir) { cache().erase(cacheKey(dir)); }

void StoreChange::remember() {
  if (!records_) return;
  records_->stamp = stampOf(dir_);
  cache()[cacheKey(dir_)] = std::move(*records_);
  records_.reset();
}

bool loadServer(const std::string &dir, ServerData &data) {
  if (CachedServer *c = cachedServer(dir)) {
    data = c->data;
    return true;
  }
  data = ServerData();
  Stamp before = stampOf(dir);
  bool encoded = before.files[3][1] != 0;
  std::string format;
  bool current = encoded && readFile(dir + kFormatFile, format) && format == kFormat;
  if (!parseServer(dir, data, encoded)) return false;
  // Every principal gets an identity, so that no session ever follows a name.
  bool missingIds = false;
  for (size_t i = 0; i < data.users.size(); ++i)
    if (data.users[i].id.empty()) {
      User &u = data.users.edit(i);
      u.id = newUserId();
      missingIds = true;
      if (u.id.empty()) return false;
    }
  if (current && !missingIds) {
    // Kept only when nothing changed while the files were read (a change of another client
    // under a lock this one does not hold, such as a hand-made edit).
    if (!before.gen.empty() && before == stampOf(dir)) {
      CachedServer &c = cache()[cacheKey(dir)];
      c.stamp = before;
      c.data = data;
      c.access = accessText(data);
      c.locks = locksText(data);
    }
    return true;
  }
  // An earlier store: converted all or nothing, under the caller's lock.
  StoreChange change(dir);
  change.records(data, true);
  if (format != kFormat) convertLayout(dir, change);
  change.file(kFormatFile, kFormat);
  return change.commit();
}

namespace {

std::string userLine(const User &u) {
  char num[16];
  snprintf(num, sizeof num, "0x%04X", u.access);
  return encodeField(u.name) + "|" + std::to_string(u.kind) + "|" + num + "|" + std::to_string(u.iterations) + "|" +
         encodeField(u.salt) + "|" + encodeField(u.hash) + "|" + (u.inactive ? "1" : "0") + "|" +
         (u.passwordFlag ? "1" : "0") + "|" + encodeField(u.id) +
         (u.authKind ? "|" + std::to_string(u.authKind) + "|" + encodeField(u.protocol) + "|" +
                           encodeField(u.connection)
                     : std::string()) +
         "\n";
}

bool sameUser(const User &a, const User &b) {
  return a.name == b.name && a.kind == b.kind && a.access == b.access && a.iterations == b.iterations &&
         a.salt == b.salt && a.hash == b.hash && a.inactive == b.inactive && a.passwordFlag == b.passwordFlag &&
         a.id == b.id && a.authKind == b.authKind && a.protocol == b.protocol && a.connection == b.connection;
}

// The records that turn the users before into the users after, as users.log holds them.
// A change keeps the order of the users it leaves and adds new ones at the end; whatever it
// did, replaying the records gives the users after.
std::string usersLogRecords(const UserList &before, const UserList &after) {
  std::string log;
  size_t i = 0, j = 0;
  while (i < before.size() && j < after.size()) {
    if (before[i].id == after[j].id) {
      if (!before.shares(i, after, j) && !sameUser(before[i], after[j])) log += "U|" + userLine(after[j]);
      ++i;
      ++j;
    } else {
      log += "X|" + encodeField(before[i++].id) + "\n";
    }
  }
  for (; i < before.size(); ++i) log += "X|" + encodeField(before[i].id) + "\n";
  for (; j < after.size(); ++j) log += "U|" + userLine(after[j]);
  return log;
}

// The records that turn the access lines before into those after, as access.log holds them:
// each line gone once is removed once, each new one added.
std::string accessLogRecords(const std::string &before, const std::string &after) {
  std::unordered_map<std::string, long> count;
  std::vector<std::string> was = lines(before), now = lines(after);
  for (const std::string &l : was) ++count[l];
  std::string log;
  for (const std::string &l : now)
    if (--count[l] < 0) log += "+" + l + "\n";
  for (auto &c : count)
    for (long i = 0; i < c.second; ++i) log += "-" + c.first + "\n";
  return log;
}

}  // namespace

std::string usersText(const ServerData &data) {
  std::string users;
  for (const User &u : data.users) users += userLine(u);
  return users;
}

std::string accessText(const ServerData &data) {
  std::string access;
  char num[16];
  auto e = encodeField;
  for (const AppAccess &a : data.appAccess) {
    snprintf(num, sizeof num, "0x%04X", a.access);
    access += "A|" + e(a.user) + "|" + e(a.application) + "|" + num + "\n";
  }
  for (const DbAccess &d : data.dbAccess) {
    snprintf(num, sizeof num, "0x%04X", d.access);
    access += "D|" + e(d.user) + "|" + e(d.application) + "|" + e(d.database) + "|" + num + "|" + e(d.filter) + "\n";
  }
  for (const Member &m : data.members) access += "M|" + e(m.user) + "|" + e(m.group) + "\n";
  for (const Filter &f : data.filters) {
    access += "F|" + e(f.application) + "|" + e(f.database) + "|" + e(f.name);
    for (const FilterRow &r : f.rows) {
      snprintf(num, sizeof num, "0x%04X", r.access);
      access += std::string("|") + num + "|" + e(r.text);
    }
    access += "\n";
  }
  for (const CalcList &c : data.calcLists) {
    std::string names;
    for (const std::string &n : c.names) names += (names.empty() ? "" : ",") + e(n);
    access += "C|" + e(c.user) + "|" + e(c.application) + "|" + e(c.database) + "|" + (c.all ? "1" : "0") + "|" +
              names + "\n";
  }
  return access;
}

std::string locksText(const ServerData &data) {
  std::string text;
  for (const Lock &l : data.locks)
    text += std::to_string(l.type) + "|" + encodeField(l.application) + "|" + encodeField(l.database) + "|" +
            encodeField(l.object) + "|" + encodeField(l.user) + "\n";
  return text;
}

bool saveSecurity(const std::string &dir, const ServerData &data) {
  StoreChange change(dir);
  change.records(data);
  if (!fileExists(dir + kFormatFile)) change.file(kFormatFile, kFormat);
  return change.commit();
}

bool saveLocks(const std::string &dir, const ServerData &data) { return saveSecurity(dir, data); }

void StoreChange::records(const ServerData &data, bool all) {
  CachedServer *c = all ? nullptr : cachedServer(dir_);
  records_ = std::make_shared<CachedServer>();
  CachedServer &n = *records_;
  n.data = data;
  n.access = accessText(data);
  n.locks = locksText(data);
  uint64_t base = c ? c->stamp.files[0][0] : 0, logged = c ? c->stamp.files[4][0] : 0;
  std::string log = c ? usersLogRecords(c->data.users, data.users) : std::string();
  if (!c || (!log.empty() && (base < kUsersWholeBelow || logged + log.size() > base / 2))) {
    file("users.txt", usersText(data));
    if (!c || logged) file("users.log", std::string());
  } else if (!log.empty()) {
    append("users.log", log);
  }
  if (!c || c->access != n.access) {
    uint64_t accessBase = c ? c->stamp.files[1][0] : 0, accessLogged = c ? c->stamp.files[5][0] : 0;
    std::string records = c ? accessLogRecords(c->access, n.access) : std::string();
    if (!c || accessBase < kUsersWholeBelow || accessLogged + records.size() > accessBase / 2) {
      file("access.txt", n.access);
      if (!c || accessLogged) file("access.log", std::string());
    } else {
      append("access.log", records);
    }
  }
  if (!c || c->locks != n.locks) file("locks.txt", n.locks);
}

std::string newUserId() {
  unsigned char bytes[8];
  if (BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return std::string();
  return toHex(bytes, sizeof bytes);
}

std::string serverSetting(const std::string &dir, const std::string &key) {
  std::string text;
  if (!readFile(dir + "settings.txt", text)) return std::string();
  for (const std::string &line : lines(text))
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=')
      return line.substr(key.size() + 1);
  return std::string();
}

bool saveServerSetting(const std::string &dir, const std::string &key, const std::string &value) {
  std::string text, out;
  readFile(dir + "settings.txt", text);
  for (const std::string &line : lines(text))
    if (!(line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '='))
      out += line + "\n";
  return writeFileAtomic(dir + "settings.txt", out + key + "=" + value + "\n");
}

const User *findUser(const ServerData &data, const std::string &name) {
  for (const User &u : data.users)
    if (sameName(u.name, name)) return &u;
  return nullptr;
}

User *editUser(ServerData &data, const std::string &name) {
  for (size_t i = 0; i < data.users.size(); ++i)
    if (sameName(data.users[i].name, name)) return &data.users.edit(i);
  return nullptr;
}

bool reservedDeviceName(const std::string &name) {
  static const char *const devices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"};
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.pop_back();
  for (const char *d : devices)
    if (sameName(base, d)) return true;
  return base.size() == 4 && (sameName(base.substr(0, 3), "COM") || sameName(base.substr(0, 3), "LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

// A server name is a folder name: Windows drops trailing dots and blanks, so "srv." would
// open the folder of "srv" under a second name.
Reason checkServerName(const std::string &name) {
  Reason why = checkName(name, 30, "server", "\\/:*?\"<>|");
  if (!why.empty()) return why;
  if (name.back() == '.' || name.back() == ' ')
    return {Msg::ServerNameDotEnd, {name}};
  if (reservedDeviceName(name)) return {Msg::ServerNameDevice, {name}};
  return {};
}
Reason checkUserName(const std::string &name) { return checkName(name, 30, "user", "\\/:*?\"<>|"); }
Reason checkNameText(const std::string &name, size_t limit, const char *what) { return nameBytes(name, limit, what); }
Reason checkObjectName(const std::string &name, const char *what) {
  Reason why = confineName(name, 8, what);
  if (why.empty()) why = checkName(name, 8, what, " .,;'&+=[]{}()`");
  return why;
}

Reason checkPassword(const std::string &password) {
  if (password.empty()) return {Msg::PasswordEmpty, {}};
  return checkKeptPassword(password);
}

Reason checkKeptPassword(const std::string &password) {
  if (password.size() > QOR_PASSWORD_MAX) return {Msg::PasswordTooLong, {std::to_string(QOR_PASSWORD_MAX)}};
  if (!admTextIsValid(password.data(), password.size())) return {Msg::PasswordBadCharacter, {}};
  return {};
}

QORSTS refuseNames(QORHCTX context, std::initializer_list<NameArg> names) {
  Context *c = findContext(context);
  if (!c) return 0;
  for (const NameArg &n : names) {
    if (!n.name || !n.name[0]) continue;
    Reason why;
    switch (n.rule) {
      case NameArg::Application: why = checkObjectName(n.name, "application"); break;
      case NameArg::Database: why = checkObjectName(n.name, "database"); break;
      case NameArg::Object: why = checkObjectName(n.name); break;
      case NameArg::User: why = checkUserName(n.name); break;
      case NameArg::Server: why = checkServerName(n.name); break;
      case NameArg::File: why = confineName(n.name, n.limit, n.what); break;
      case NameArg::Text: why = checkNameText(n.name, n.limit, n.what); break;
    }
    if (!why.empty()) return fail(c->instance, QOR_STS_NAME, why);
  }
  return 0;
}

QORSTS refuseServerNames(QORHCTX context, std::initializer_list<NameArg> names) {
  const Context *c = findContext(context);
  return c && !c->local ? refuseNames(context, names) : 0;
}

bool hashPassword(const std::string &password, User &user) {
  std::vector<unsigned char> salt(kSaltBytes);
  if (BCryptGenRandom(nullptr, salt.data(), (ULONG)salt.size(), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
    return false;
  unsigned char hash[kHashBytes];
  uint32_t iterations = iterationsForNewHashes();
  if (!derive(password, salt, iterations, hash)) return false;
  user.iterations = iterations;
  user.salt = toHex(salt.data(), salt.size());
  user.hash = toHex(hash, sizeof hash);
  SecureZeroMemory(hash, sizeof hash);
  return true;
}

bool checkUserPassword(const std::string &password, const User &user) {
  std::vector<unsigned char> salt, expected;
  if (!fromHex(user.salt, salt) || !fromHex(user.hash, expected) || expected.size() != kHashBytes ||
      user.iterations == 0)
    return false;
  unsigned char hash[kHashBytes];
  if (!derive(password, salt, user.iterations, hash)) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < kHashBytes; ++i) diff |= (unsigned char)(hash[i] ^ expected[i]);
  SecureZeroMemory(hash, sizeof hash);
  return diff == 0;
}

void spendLikeAPasswordCheck(const std::string &password) {
  std::vector<unsigned char> salt(kSaltBytes, 0x5A);
  unsigned char hash[kHashBytes];
  derive(password, salt, iterationsForNewHashes(), hash);
  SecureZeroMemory(hash, sizeof hash);
}

std::string randomPassword() {
  static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  unsigned char bytes[16];
  if (BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return std::string();
  std::string text;
  for (unsigned char b : bytes) text += alphabet[b % (sizeof alphabet - 1)];
  return text;
}

namespace {

// Fills the new server's folder made: its supervisor (named in supervisor), format and first
// password (the notice names its file where the folder will lie, dir).
QORSTS fillNewServer(const std::string &server, const std::string &made, const std::string &dir,
                     std::string *notice, std::string *supervisor) {
  CreateDirectoryA((made + "app").c_str(), nullptr);
  StoreLock lock(made);
  if (!lock.held()) return QOR_STS_STORE;
  char setting[128];
  DWORD n = GetEnvironmentVariableA("QORADMINUSER", setting, sizeof setting);
  User admin;
  admin.name = (n > 0 && n < sizeof setting && checkUserName(setting).empty()) ? setting : "admin";
  admin.access = QOR_ACCESS_SUPERVISOR;
  admin.id = newUserId();
  *supervisor = admin.name;
  std::string password;
  n = GetEnvironmentVariableA("QORADMINPASSWORD", setting, sizeof setting);
  bool fromSetting = n > 0 && n < sizeof setting && checkPassword(setting).empty();
  password = fromSetting ? setting : randomPassword();
  SecureZeroMemory(setting, sizeof setting);
  if (password.empty() || !hashPassword(password, admin)) return QOR_STS_STORE;
  if (!fromSetting) {
    std::string file = made + "FIRST_PASSWORD.TXT";
    // In Japanese, then in English for an administrator reading it where code page 932 is not shown.
    std::string text = messageText(Msg::FirstPasswordLine, {server, admin.name, password}, true) + "\r\n" +
                       messageText(Msg::FirstPasswordAdvice, {}, true) + "\r\n\r\n" +
                       messageText(Msg::FirstPasswordLine, {server, admin.name, password}, false) + "\r\n" +
                       messageText(Msg::FirstPasswordAdvice, {}, false) + "\r\n";
    bool ok = writeFileAtomic(file, text);
    SecureZeroMemory(&text[0], text.size());
    if (!ok) return QOR_STS_STORE;
    if (notice) *notice = messageFor(Msg::FirstPassword, {server, dir + "FIRST_PASSWORD.TXT"});
  }
  SecureZeroMemory(&password[0], password.size());
  ServerData data;
  data.users.push_back(admin);
  StoreChange change(made);
  change.records(data, true);
  change.file(kFormatFile, kFormat);
  return change.commit() ? 0 : QOR_STS_STORE;
}

// A server is made in "<server>.~mk" and 32 hex digits beside the store's servers: a name past
// the longest server name, so no log-in reaches it however far its making got.
const char kMakingMark[] = ".~mk";
const size_t kMakingTag = 32;

bool halfMadeServer(const std::string &name) {
  const size_t mark = sizeof kMakingMark - 1;
  if (name.size() <= mark + kMakingTag || name.compare(name.size() - kMakingTag - mark, mark, kMakingMark) != 0)
    return false;
  for (size_t i = name.size() - kMakingTag; i < name.size(); ++i)
    if (!isxdigit((unsigned char)name[i])) return false;
  return true;
}

// The folders of makings that ended half-way (a process ended between filling one and renaming
// it into place) go; one whose making still holds its mutex stays.
void sweepHalfMadeServers() {
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((storeRoot() + "*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> found;
  do {
    // A link of such a name is no folder of a making: what it leads to is not the store's.
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
        halfMadeServer(fd.cFileName))
      found.push_back(storeRoot() + fd.cFileName);
  } while (FindNextFileA(f, &fd));
  FindClose(f);
  for (const std::string &path : found) {
    HANDLE making = CreateMutexA(nullptr, FALSE, mutexName(path).c_str());
    if (!making) continue;
    DWORD r = WaitForSingleObject(making, 0);
    if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) {
      removeTree(path);
      ReleaseMutex(making);
    }
    CloseHandle(making);
  }
}

// The mutex of one making, held from before its folder exists until it is renamed or removed.
struct Making {
  HANDLE mutex;
  explicit Making(const std::string &made) : mutex(CreateMutexA(nullptr, TRUE, mutexName(made).c_str())) {}
  ~Making() {
    if (!mutex) return;
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
};

}  // namespace

// The server is made whole in a folder of its own beside the store's servers and renamed into
// place, so no server's folder is ever seen without its users (a folder without them is
// refused at log-in, never made again). Another client that made it first wins.
QORSTS createServer(const std::string &server, std::string *notice) {
  std::string dir = serverDir(server);
  if (fileExists(dir + "users.txt")) return 0;
  CreateDirectoryA(storeRoot().c_str(), nullptr);
  sweepHalfMadeServers();
  const std::string tag = newUserId() + newUserId();
  if (tag.size() != kMakingTag) return QOR_STS_STORE;
  const std::string made = storeRoot() + server + kMakingMark + tag;
  Making making(made);
  if (!making.mutex || !CreateDirectoryA(made.c_str(), nullptr)) return QOR_STS_STORE;
  std::string told, supervisor;
  QORSTS st = fillNewServer(server, made + "\\", dir, &told, &supervisor);
  bool placed = st == 0 && MoveFileA(made.c_str(), dir.substr(0, dir.size() - 1).c_str());
  if (!placed) removeTree(made);
  if (st) return st;
  if (!placed) return fileExists(dir + "users.txt") ? 0 : QOR_STS_STORE;
  if (notice) *notice = told;
  appendLog(serverLogPath(server), Msg::LogServerCreated, {server, supervisor});
  return 0;
}

void appendLog(const std::string &path, const std::string &text) {
  time_t now = time(nullptr);
  struct tm local;
  localtime_s(&local, &now);
  char stamp[32];
  strftime(stamp, sizeof stamp, "[%Y-%m-%d %H:%M:%S] ", &local);
  // Made new and exclusive when absent: a dangling link of the name is not followed.
  HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         0, nullptr);
  if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND)
    h = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW, 0,
                    nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  std::string line = stamp + text + "\r\n";
  DWORD put = 0;
  WriteFile(h, line.data(), (DWORD)line.size(), &put, nullptr);
  CloseHandle(h);
}

void appendLog(const std::string &path, Msg id, const std::vector<std::string> &args) {
  appendLog(path, messageFor(id, args));
}

std::string serverLogPath(const std::string &server) { return serverDir(server) + "server.log"; }

std::string appLogPath(const std::string &server, const std::string &application) {
  return serverDir(server) + "app\\" + application + "\\" + application + ".log";
}

}  // namespace qor
