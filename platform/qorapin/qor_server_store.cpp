// The embedded server's store: one folder per server name, text files for security and
// locks, atomic replacement of every file, name rules and salted password hashes.
#include "qor_server.h"
#include "qor_messages.h"

#include "adm_text.h"

#include <bcrypt.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <cstring>
#include <ctime>
#include <sstream>

namespace qor {
namespace {

const uint32_t kIterations = 600000;

// New hashes use QORAPIN_PBKDF2_ITERATIONS when set (tests lower it); stored hashes keep theirs.
uint32_t iterationsForNewHashes() {
  char text[16];
  DWORD n = GetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", text, sizeof text);
  uint32_t value = (n > 0 && n < sizeof text) ? (uint32_t)strtoul(text, nullptr, 10) : 0;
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

std::string checkName(const std::string &name, size_t limit, const char *what, const char *forbidden) {
  if (name.empty()) return std::string("The ") + what + " name is empty";
  if (name.size() > limit)
    return std::string("The ") + what + " name \"" + name + "\" is longer than " + std::to_string(limit) +
           " characters";
  // Well-formed code page 932 only: a lone lead byte could join the next byte (a separator of
  // a record or a path) into a character.
  if (!admTextIsValid(name.data(), name.size()))
    return std::string("The ") + what + " name holds a character that is not allowed";
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = (unsigned char)name[i];
    if (admIsLeadByte(c)) {
      ++i;
      continue;
    }
    if (strchr(forbidden, c))
      return std::string("The ") + what + " name \"" + name + "\" holds a character that is not allowed";
  }
  if (name.front() == ' ' || name.back() == ' ')
    return std::string("The ") + what + " name \"" + name + "\" starts or ends with a blank";
  return std::string();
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
std::string confineName(const std::string &name, size_t limit, const char *what) {
  std::string why = checkName(name, limit, what, "\\/:*?\"<>|");
  if (!why.empty()) return why;
  if (name == "." || name == ".." || name.back() == '.')
    return std::string("The ") + what + " name \"" + name + "\" is not a name of its folder";
  if (reservedDeviceName(name)) return std::string("The ") + what + " name \"" + name + "\" is reserved by Windows for a device";
  return std::string();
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
    else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(dir + name + "\\");
  } while (FindNextFileA(f, &fd));
  FindClose(f);
  for (const std::string &path : doomed) {
    DWORD a = GetFileAttributesA(path.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
      removeTree(path);
    } else {
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(path.c_str());
    }
  }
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
  HANDLE h = CreateFileA((dir + "store.lck").c_str(), GENERIC_READ | GENERIC_WRITE,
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

bool sameName(const std::string &a, const std::string &b) { return _stricmp(a.c_str(), b.c_str()) == 0; }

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
  CloseHandle(h);
  return ok;
}

namespace {

// Writes the whole file to disk, or leaves it half written (a test aid's failure) and says so.
bool writeWhole(const std::string &path, const std::string &data) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  size_t half = failurePoint("store:write") ? data.size() / 2 : data.size();
  bool ok = half == 0 || (WriteFile(h, data.data(), (DWORD)half, &put, nullptr) && put == half);
  ok = ok && half == data.size() && FlushFileBuffers(h);
  CloseHandle(h);
  return ok;
}

bool exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool moveAside(const std::string &from, const std::string &to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

void removeAny(const std::string &path) {
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return;
  if (a & FILE_ATTRIBUTE_DIRECTORY) {
    removeTree(path);
  } else {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
  }
}

}  // namespace

bool writeFileAtomic(const std::string &path, const std::string &data) {
  std::string temp = path + ".new";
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
  // The record comes first, so that whatever a failure or a killed process leaves behind,
  // staged files included, is found and undone. Each replaced file's aside carries a name of
  // this change's own, so a roll-back never takes another change's left-over for its own.
  std::string tag = newUserId();
  if (tag.empty()) return false;
  tag = tag.substr(0, 8);
  std::string intent;
  for (Step &s : steps_) {
    if (s.kind == 'R') s.to = s.from + ".~rm" + tag;
    if (s.kind == 'F') {
      s.existed = fileExists(dir_ + s.to);
      s.from = s.to + ".~old" + tag;
      intent += std::string("F|") + encodeField(s.to) + "|" + (s.existed ? "1" : "0") + "|" + encodeField(s.from) + "\n";
    } else {
      if (s.kind == 'R') removeAny(dir_ + s.to);
      if (!exists(dir_ + s.from) || (!sameName(s.from, s.to) && exists(dir_ + s.to))) return false;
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
    return false;
  }
  // Test aid: the client dies after the commit, before its clean-up.
  if (failurePoint("store:kill-committed")) TerminateProcess(GetCurrentProcess(), 3);
  rollBackChange(dir_);
  for (const Step &s : steps_)
    if (s.kind == 'R') removeAfterUnlock(dir_ + s.to);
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
    if (f[0] == "F") {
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

bool removeTree(const std::string &path) {
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((path + "\\*").c_str(), &fd);
  if (f != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      std::string full = path + "\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(full);
      } else {
        SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(full.c_str());
      }
    } while (FindNextFileA(f, &fd));
    FindClose(f);
  }
  return RemoveDirectoryA(path.c_str()) != 0;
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

std::string serverDir(const std::string &server) { return storeRoot() + server + "\\"; }

namespace {

// Record files of this format mark their folder with format.txt; a folder without it holds
// files of the earlier, unencoded format, converted at first open.
const char kFormatFile[] = "format.txt";
const char kFormat[] = "2\n";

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
    for (const std::string &line : lines(text)) {
      std::vector<std::string> f = fields(line);
      if (f.size() < 6) continue;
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
      data.users.push_back(u);
    }
  }
  if (readFile(dir + "access.txt", text)) {
    for (const std::string &line : lines(text)) {
      // A calc list's names are a list of their own: split before decoding.
      std::vector<std::string> raw = splitFields(line), f = fields(line);
      if (f[0] == "A" && f.size() >= 4) data.appAccess.push_back({f[1], f[2], number(f[3])});
      if (f[0] == "D" && f.size() >= 6) data.dbAccess.push_back({f[1], f[2], f[3], number(f[4]), f[5]});
      if (f[0] == "M" && f.size() >= 3) data.members.push_back({f[1], f[2]});
      if (f[0] == "F" && f.size() >= 4) data.filters.push_back({f[1], f[2], f[3]});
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

bool loadServer(const std::string &dir, ServerData &data) {
  data = ServerData();
  bool encoded = fileExists(dir + kFormatFile);
  if (!parseServer(dir, data, encoded)) return false;
  // Every principal gets an identity, so that no session ever follows a name.
  bool missingIds = false;
  for (User &u : data.users)
    if (u.id.empty()) {
      u.id = newUserId();
      missingIds = true;
      if (u.id.empty()) return false;
    }
  if (encoded && !missingIds) return true;
  // An earlier store: converted all or nothing, under the caller's lock.
  StoreChange change(dir);
  change.file("users.txt", usersText(data));
  change.file("access.txt", accessText(data));
  change.file("locks.txt", locksText(data));
  change.file(kFormatFile, kFormat);
  return change.commit();
}

std::string usersText(const ServerData &data) {
  std::string users;
  char num[16];
  for (const User &u : data.users) {
    snprintf(num, sizeof num, "0x%04X", u.access);
    users += encodeField(u.name) + "|" + std::to_string(u.kind) + "|" + num + "|" + std::to_string(u.iterations) +
             "|" + encodeField(u.salt) + "|" + encodeField(u.hash) + "|" + (u.inactive ? "1" : "0") + "|" +
             (u.passwordFlag ? "1" : "0") + "|" + encodeField(u.id) + "\n";
  }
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
  for (const Filter &f : data.filters)
    access += "F|" + e(f.application) + "|" + e(f.database) + "|" + e(f.name) + "\n";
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
  change.file("users.txt", usersText(data));
  change.file("access.txt", accessText(data));
  if (!fileExists(dir + kFormatFile)) change.file(kFormatFile, kFormat);
  return change.commit();
}

bool saveLocks(const std::string &dir, const ServerData &data) {
  StoreChange change(dir);
  change.file("locks.txt", locksText(data));
  return change.commit();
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

User *findUser(ServerData &data, const std::string &name) {
  for (User &u : data.users)
    if (sameName(u.name, name)) return &u;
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
std::string checkServerName(const std::string &name) {
  std::string why = checkName(name, 30, "server", "\\/:*?\"<>|");
  if (!why.empty()) return why;
  if (name.back() == '.' || name.back() == ' ')
    return "The server name \"" + name + "\" ends with a dot or a blank";
  if (reservedDeviceName(name)) return "The server name \"" + name + "\" is reserved by Windows for a device";
  return std::string();
}
std::string checkUserName(const std::string &name) { return checkName(name, 30, "user", "\\/:*?\"<>|"); }
std::string checkObjectName(const std::string &name) {
  std::string why = confineName(name, 8, "object");
  if (why.empty()) why = checkName(name, 8, "object", " .,;'&+=[]{}()`");
  return why;
}

std::string checkPassword(const std::string &password) {
  if (password.empty()) return "The password is empty";
  if (password.size() > 99) return "The password is longer than 99 characters";
  return std::string();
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

QORSTS createServer(const std::string &server, std::string *notice) {
  std::string dir = serverDir(server);
  if (fileExists(dir + "users.txt")) return 0;
  CreateDirectoryA(storeRoot().c_str(), nullptr);
  if (!CreateDirectoryA(dir.c_str(), nullptr) && !dirExists(dir)) return QOR_STS_STORE;
  CreateDirectoryA((dir + "app").c_str(), nullptr);
  StoreLock lock(dir);
  if (fileExists(dir + "users.txt")) return 0;
  char setting[128];
  DWORD n = GetEnvironmentVariableA("QORADMINUSER", setting, sizeof setting);
  User admin;
  admin.name = (n > 0 && n < sizeof setting && checkUserName(setting).empty()) ? setting : "admin";
  admin.access = QOR_ACCESS_SUPERVISOR;
  admin.id = newUserId();
  std::string password;
  n = GetEnvironmentVariableA("QORADMINPASSWORD", setting, sizeof setting);
  bool fromSetting = n > 0 && n < sizeof setting && checkPassword(setting).empty();
  password = fromSetting ? setting : randomPassword();
  SecureZeroMemory(setting, sizeof setting);
  if (password.empty() || !hashPassword(password, admin)) return QOR_STS_STORE;
  if (!fromSetting) {
    std::string file = dir + "FIRST_PASSWORD.TXT";
    std::string text = "Server " + server + ": the supervisor " + admin.name + " has the password " + password +
                       "\r\nChange it after the first log-in and delete this file.\r\n";
    bool ok = writeFileAtomic(file, text);
    SecureZeroMemory(&text[0], text.size());
    if (!ok) return QOR_STS_STORE;
    if (notice) *notice = messageText(Msg::FirstPassword, {server, file}, false);
  }
  SecureZeroMemory(&password[0], password.size());
  ServerData data;
  data.users.push_back(admin);
  StoreChange change(dir);
  change.file("locks.txt", locksText(data));
  change.file("access.txt", accessText(data));
  change.file("users.txt", usersText(data));
  change.file(kFormatFile, kFormat);
  if (!change.commit()) return QOR_STS_STORE;
  appendLog(serverLogPath(server), "Server " + server + " created with supervisor " + admin.name);
  return 0;
}

void appendLog(const std::string &path, const std::string &text) {
  time_t now = time(nullptr);
  struct tm local;
  localtime_s(&local, &now);
  char stamp[32];
  strftime(stamp, sizeof stamp, "[%Y-%m-%d %H:%M:%S] ", &local);
  HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  std::string line = stamp + text + "\r\n";
  DWORD put = 0;
  WriteFile(h, line.data(), (DWORD)line.size(), &put, nullptr);
  CloseHandle(h);
}

std::string serverLogPath(const std::string &server) { return serverDir(server) + "server.log"; }

std::string appLogPath(const std::string &server, const std::string &application) {
  return serverDir(server) + "app\\" + application + "\\" + application + ".log";
}

}  // namespace qor
