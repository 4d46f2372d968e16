// The server's archives as stored in ARCHIVE.arc of the server folder: the packed content
// (qor_dbops_text.h, format 2), the id of the key that sealed it (8 bytes) and its seal, 32
// bytes of HMAC-SHA256 over the server's name, the archive's name, the packed bytes and the
// key's id. The key is the server's archive key, 32 random bytes in archive.key of the server
// folder ("QAK1" and the bytes): it goes wherever the store goes, so a store moved to another
// computer, or kept through a new installation of Windows, still opens its archives. MAC keys
// are drawn from it by labels of their own: one for archives sealed here, one for archives of
// an earlier format taken over without a seal that could be checked.
//
// Earlier formats (1): the packed bytes bare, or followed by a seal under a key drawn from the
// partition store key (partition.key at the store's root). Both are taken over when the
// archive key is made, in the same change: sealed again, as checked where that seal matches
// under a partition store key that still opens here, otherwise as unchecked, which restores
// with a message saying so. An archive of format 1 that comes into the folder afterwards is
// not read.
#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include "adm_text.h"
#include "qor_dbops_text.h"
#include "qor_server.h"

namespace qor {
namespace {

const char kArchiveFolder[] = "ARCHIVE.arc";
const char kKeyFile[] = "archive.key";
const char kKeyMagic[] = "QAK1";
const size_t kKeyBytes = 32, kKeyIdBytes = 8, kSealBytes = 32, kTrailer = kKeyIdBytes + kSealBytes;
const uint32_t kSealedFormat = 2, kEarlierFormat = 1;
// Each use of the archive key draws its own MAC key.
const char kCheckedLabel[] = "archive seal";
const char kUncheckedLabel[] = "archive seal, taken over unchecked";
const char kKeyIdLabel[] = "archive key id";

void wipe(std::string &s) {
  if (!s.empty()) SecureZeroMemory(&s[0], s.size());
}

bool hmacSha256(const std::string &key, const std::string &head, const std::string &bytes, std::string &tag) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  unsigned char out[32];
  bool ok = BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) == 0 &&
            BCryptCreateHash(alg, &hash, nullptr, 0, (PUCHAR)key.data(), (ULONG)key.size(), 0) == 0 &&
            BCryptHashData(hash, (PUCHAR)head.data(), (ULONG)head.size(), 0) == 0 &&
            BCryptHashData(hash, (PUCHAR)bytes.data(), (ULONG)bytes.size(), 0) == 0 &&
            BCryptFinishHash(hash, out, sizeof out, 0) == 0;
  if (hash) BCryptDestroyHash(hash);
  if (alg) BCryptCloseAlgorithmProvider(alg, 0);
  if (ok) tag.assign((const char *)out, sizeof out);
  SecureZeroMemory(out, sizeof out);
  return ok;
}

// Every byte compared, however early one differs.
bool sameBytes(const std::string &a, const char *b, size_t n) {
  if (a.size() != n) return false;
  unsigned char differ = 0;
  for (size_t i = 0; i < n; ++i) differ |= (unsigned char)(a[i] ^ b[i]);
  return differ == 0;
}

std::string archiveName(const std::string &path) {
  std::string name = path.substr(lastSeparator(path) + 1);
  if (name.size() > 4) name = capitalizeArchiveName(name.substr(0, name.size() - 4));
  return name;
}

// What a seal covers before the bytes: the server's name (letter case as sameName ignores it)
// and the archive's, each after its length.
std::string sealHead(const Scope &s, const std::string &path) {
  std::string server = s.context->server, name = archiveName(path);
  for (size_t i = 0; i < server.size(); ++i) {
    if (admIsLeadByte((unsigned char)server[i])) {
      ++i;
      continue;
    }
    if (server[i] >= 'a' && server[i] <= 'z') server[i] = (char)(server[i] - 32);
  }
  return std::to_string(server.size()) + ":" + server + std::to_string(name.size()) + ":" + name;
}

std::string keyPath(const Scope &s) { return s.call.dir + kKeyFile; }

// The archive key of the scope's server: empty reason when it reads.
Reason readArchiveKey(const Scope &s, const std::string &path, std::string &key) {
  std::string file;
  if (!readFile(keyPath(s), file)) return {Msg::ArchiveKeyMissing, {archiveName(path), kKeyFile}};
  const size_t magic = sizeof kKeyMagic - 1;
  bool ok = file.size() == magic + kKeyBytes && file.compare(0, magic, kKeyMagic) == 0;
  if (ok) key = file.substr(magic);
  wipe(file);
  if (!ok) return {Msg::ArchiveKeyUnreadable, {archiveName(path), kKeyFile}};
  return {};
}

// The seal of bytes under a MAC key drawn from key by label, after the key's id.
bool sealUnder(const std::string &key, const char *label, const std::string &head, const std::string &bytes,
               std::string &trailer) {
  std::string id, drawn, tag;
  bool ok = hmacSha256(key, kKeyIdLabel, std::string(), id) && hmacSha256(key, label, std::string(), drawn);
  id.resize(kKeyIdBytes);
  ok = ok && hmacSha256(drawn, head, bytes + id, tag);
  wipe(drawn);
  if (ok) trailer = id + tag;
  return ok;
}

// The partition store key as the earlier format's seals were made under: 32 bytes in
// partition.key at the store's root, in clear or sealed ("QPK1") with this computer's data
// protection. Only read, never made: false when it is not there or does not open here.
bool partitionStoreKey(std::string &key) {
  static const char kMagic[] = "QPK1", kPurpose[] = "partition store key";
  std::string file;
  if (!readFile(storeRoot() + "partition.key", file)) return false;
  if (file.size() == kKeyBytes) {
    key.swap(file);
    return true;
  }
  if (file.compare(0, sizeof kMagic - 1, kMagic) != 0) return false;
  DATA_BLOB in = {(DWORD)(file.size() - (sizeof kMagic - 1)), (BYTE *)&file[sizeof kMagic - 1]}, out = {0, nullptr};
  DATA_BLOB purpose = {sizeof kPurpose - 1, (BYTE *)kPurpose};
  if (!CryptUnprotectData(&in, nullptr, &purpose, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  key.assign((const char *)out.pbData, out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return key.size() == kKeyBytes;
}

// An archive of the earlier format: bare, or followed by its seal under the partition store
// key. checked: that seal matched. False for anything else.
bool readEarlier(const Scope &s, const std::string &path, const std::string &bytes, ArchiveContent &content,
                 bool &checked) {
  checked = false;
  if (unpackArchive(bytes, content).empty()) return content.format == kEarlierFormat;
  if (bytes.size() <= kSealBytes) return false;
  const std::string packed = bytes.substr(0, bytes.size() - kSealBytes);
  if (!unpackArchive(packed, content).empty() || content.format != kEarlierFormat) return false;
  std::string key, drawn, tag;
  if (partitionStoreKey(key) && hmacSha256(key, std::string("store seal") + '\0', "archive", drawn) &&
      hmacSha256(drawn, sealHead(s, path), packed, tag))
    checked = sameBytes(tag, bytes.data() + packed.size(), kSealBytes);
  wipe(key);
  wipe(drawn);
  return true;
}

// Makes the server's archive key and takes over the archives of the earlier format in one
// change: each sealed again under it, as checked or not.
bool makeArchiveKey(const Scope &s) {
  unsigned char bytes[kKeyBytes];
  if (BCryptGenRandom(nullptr, bytes, kKeyBytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return false;
  std::string key((const char *)bytes, kKeyBytes);
  SecureZeroMemory(bytes, sizeof bytes);
  StoreChange change(s.call.dir);
  std::string file = kKeyMagic + key;
  change.file(storePath(s, keyPath(s)), file);
  wipe(file);
  bool ok = true;
  for (const TreeFile &f : listTree(archiveDir(s))) {
    if (f.folder || firstSeparator(f.path) != std::string::npos) continue;
    const std::string path = archiveDir(s) + f.path;
    std::string old, trailer;
    ArchiveContent content;
    bool checked = false;
    if (!readFile(path, old) || !readEarlier(s, path, old, content, checked)) continue;
    const std::string packed = packArchive(content);
    ok = ok && sealUnder(key, checked ? kCheckedLabel : kUncheckedLabel, sealHead(s, path), packed, trailer);
    change.file(storePath(s, path), packed + trailer);
  }
  wipe(key);
  return ok && change.commit();
}

}  // namespace

std::string archiveDir(const Scope &scope) { return scope.call.dir + kArchiveFolder + "\\"; }

namespace {

// The database the bytes of an archive name, whether or not it opens.
bool claimOf(const std::string &bytes, std::string &application, std::string &database) {
  ArchiveContent content;
  for (size_t cut : {kTrailer, kSealBytes, (size_t)0}) {
    if (bytes.size() >= cut && unpackArchive(bytes.substr(0, bytes.size() - cut), content).empty()) {
      application = content.application;
      database = content.database;
      return true;
    }
  }
  return false;
}

}  // namespace

bool archiveClaim(const std::string &path, std::string &application, std::string &database) {
  std::string bytes;
  return readFile(path, bytes) && claimOf(bytes, application, database);
}

void takeOverEarlierArchives(const Scope &scope) {
  if (scope.local() || fileExists(keyPath(scope))) return;
  for (const TreeFile &f : listTree(archiveDir(scope))) {
    std::string bytes;
    ArchiveContent content;
    bool checked = false;
    const std::string path = archiveDir(scope) + f.path;
    if (!f.folder && firstSeparator(f.path) == std::string::npos && readFile(path, bytes) &&
        readEarlier(scope, path, bytes, content, checked)) {
      makeArchiveKey(scope);
      return;
    }
  }
}

Reason sealArchive(const Scope &scope, const std::string &path, const ArchiveContent &content, bool unchecked,
                   std::string &bytes) {
  std::string key, trailer;
  if (!fileExists(keyPath(scope)) && !makeArchiveKey(scope))
    return {Msg::ArchiveNotMade, {archiveName(path), wordFor("the archive key cannot be made")}};
  if (!readArchiveKey(scope, path, key).empty())
    return {Msg::ArchiveNotMade, {archiveName(path), wordFor("the archive key cannot be read")}};
  bytes = packArchive(content);
  bool ok = sealUnder(key, unchecked ? kUncheckedLabel : kCheckedLabel, sealHead(scope, path), bytes, trailer);
  wipe(key);
  if (!ok) return {Msg::ArchiveNotMade, {archiveName(path), wordFor("the archive key cannot be read")}};
  bytes += trailer;
  return {};
}

Reason openArchive(const Scope &scope, const std::string &path, const std::string &bytes, ArchiveContent &content,
                   bool *unchecked) {
  content = ArchiveContent();
  if (unchecked) *unchecked = false;
  const std::string name = archiveName(path);
  // The format is read before the seal only to say which one it is.
  const uint32_t format = archiveFormat(bytes);
  if (format == 0) return {Msg::ArchiveDamaged, {name, wordFor("not an archive")}};
  if (format == kEarlierFormat) return {Msg::ArchiveEarlierFormat, {name}};
  if (format != kSealedFormat) return {Msg::ArchiveUnknownFormat, {name, std::to_string(format)}};
  if (bytes.size() < kTrailer) return {Msg::ArchiveDamaged, {name, wordFor("cut short")}};
  std::string key, trailer;
  Reason why = readArchiveKey(scope, path, key);
  if (!why.empty()) return why;
  const std::string packed = bytes.substr(0, bytes.size() - kTrailer);
  const char *stored = bytes.data() + packed.size();
  bool checked = false, taken = false;
  if (sealUnder(key, kCheckedLabel, sealHead(scope, path), packed, trailer)) {
    if (!sameBytes(trailer.substr(0, kKeyIdBytes), stored, kKeyIdBytes)) {
      wipe(key);
      return {Msg::ArchiveOtherKey, {name}};
    }
    checked = sameBytes(trailer, stored, kTrailer);
    taken = !checked && sealUnder(key, kUncheckedLabel, sealHead(scope, path), packed, trailer) &&
            sameBytes(trailer, stored, kTrailer);
  }
  wipe(key);
  if (!checked && !taken) return {Msg::ArchiveDamaged, {name, wordFor("its seal does not match")}};
  std::string damage = unpackArchive(packed, content);
  if (!damage.empty()) return {Msg::ArchiveDamaged, {name, wordFor(damage)}};
  if (unchecked) *unchecked = taken;
  return {};
}

std::vector<std::string> archivesOf(const Scope &scope, const std::string &application, const std::string &database,
                                    Reason &unreadable) {
  std::vector<std::string> out;
  if (scope.local()) return out;
  takeOverEarlierArchives(scope);
  for (const TreeFile &f : listTree(archiveDir(scope))) {
    if (f.folder || firstSeparator(f.path) != std::string::npos) continue;
    std::string bytes, app, db;
    const std::string path = archiveDir(scope) + f.path;
    bool found = false;
    unreadable = readNeededFile(path, bytes, found);
    if (!unreadable.empty()) return {};
    if (found && claimOf(bytes, app, db) && sameName(app, application) && (database.empty() || sameName(db, database)))
      out.push_back(path);
  }
  return out;
}

}  // namespace qor
