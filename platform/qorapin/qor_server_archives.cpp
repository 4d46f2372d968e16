// The server's archives as stored in ARCHIVE.arc of the server folder: the packed content
// (qor_dbops_text.h, format 2), the id of the key that sealed it (8 bytes) and its seal, 32
// bytes of HMAC-SHA256 over the server's name, the archive's name, the packed bytes and the
// key's id. The key is the server's archive key, 32 random bytes in archive.key of the server
// folder (qor_server_keys.cpp): it goes wherever the store goes, so a store moved to another
// computer, or kept through a new installation of Windows, still opens its archives. MAC keys
// are drawn from it by labels of their own: one for archives sealed here, one for archives of
// an earlier format taken over without a seal that could be checked. The key is never
// replaced: while archives sealed under a key are kept, a missing one is not made again.
//
// Earlier formats (1): the packed bytes bare, or followed by a seal under a key drawn from the
// partition store key (partition.key at the store's root). Both are taken over when the
// archive key is made, in the same change, once every file of ARCHIVE.arc was read: sealed
// again, as checked where that seal matches under a partition store key that opens here,
// otherwise as unchecked, which restores with a message saying so. An archive of format 1
// that comes into the folder afterwards is not read.
#include <windows.h>

#include "adm_text.h"
#include "qor_dbops_text.h"
#include "qor_server.h"

namespace qor {
namespace {

const char kArchiveFolder[] = "ARCHIVE.arc";
const size_t kKeyIdBytes = 8, kSealBytes = 32, kTrailer = kKeyIdBytes + kSealBytes;
const uint32_t kSealedFormat = 2, kEarlierFormat = 1;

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

// The archive key of the scope's server, for opening the archive at path (for a rename of the
// place renaming names, when given): empty reason when it opens.
Reason readArchiveKey(const Scope &s, const std::string &path, std::string &key, const std::string *renaming) {
  std::string cause;
  const KeyFile state = openArchiveKey(s.call.dir, key, cause);
  if (state == KeyFile::Opened) return {};
  if (state == KeyFile::NotNow) return {Msg::FileUnreadableNow, {kArchiveKeyFile, cause}};
  const bool absent = state == KeyFile::Absent;
  if (renaming) {
    const char *word = absent ? "the archive key is missing" : "the archive key cannot be read";
    return {Msg::RenameArchiveKeyRefused, {*renaming, archiveName(path), kArchiveKeyFile, wordFor(word)}};
  }
  if (absent) return {Msg::ArchiveKeyMissing, {archiveName(path), kArchiveKeyFile}};
  return {Msg::ArchiveKeyUnreadable, {archiveName(path), kArchiveKeyFile}};
}

// The seal of bytes under a MAC key drawn from key for use, after the key's id.
bool sealUnder(const std::string &key, KeyUse use, const std::string &head, const std::string &bytes,
               std::string &trailer) {
  std::string id, drawn, tag;
  bool ok = drawnKey(key, KeyUse::ArchiveKeyId, id) && drawnKey(key, use, drawn);
  id.resize(kKeyIdBytes);
  ok = ok && hmacSha256(drawn, head, bytes + id, tag);
  wipe(drawn);
  if (ok) trailer = id + tag;
  return ok;
}

// An archive of the earlier format: bare, or followed by its seal under the partition store
// key (packed: the bytes the seal covers, seal: "" when bare). False for anything else.
bool readEarlier(const std::string &bytes, ArchiveContent &content, std::string &packed, std::string &seal) {
  seal.clear();
  if (unpackArchive(bytes, content).empty()) {
    packed = bytes;
    return content.format == kEarlierFormat;
  }
  if (bytes.size() <= kSealBytes) return false;
  packed = bytes.substr(0, bytes.size() - kSealBytes);
  if (!unpackArchive(packed, content).empty() || content.format != kEarlierFormat) return false;
  seal = bytes.substr(packed.size());
  return true;
}

// The files at the top of ARCHIVE.arc as a new archive key needs them, each read before
// anything changes.
struct ArchiveFolder {
  struct Earlier {
    std::string path, bytes, application, database;
    bool sealed;  // under the partition store key
  };
  std::vector<Earlier> earlier;  // whole archives of the earlier format
  std::string sealed;            // the first archive sealed under a key ("" none)
  Reason unreadable;             // the first file that is there but cannot be read now
};

ArchiveFolder readArchiveFolder(const Scope &s) {
  ArchiveFolder folder;
  for (const TreeFile &f : listTree(archiveDir(s))) {
    if (f.folder || firstSeparator(f.path) != std::string::npos) continue;
    const std::string path = archiveDir(s) + f.path;
    std::string bytes, cause, packed, seal;
    ArchiveContent content;
    if (!readIfThere(path, bytes, cause)) {
      if (!cause.empty() && folder.unreadable.empty())
        folder.unreadable = {Msg::FileUnreadableNow, {storePath(s, path), cause}};
    } else if (archiveFormat(bytes) >= kSealedFormat) {
      if (folder.sealed.empty()) folder.sealed = archiveName(path);
    } else if (readEarlier(bytes, content, packed, seal)) {
      folder.earlier.push_back({path, std::move(bytes), content.application, content.database, !seal.empty()});
    }
  }
  return folder;
}

// The key drawn for the earlier format's seals from a partition store key that opens here;
// empty when there is none. A partition.key that cannot be opened at this moment stops the
// take-over (its archives would be marked unchecked for good).
Reason earlierSealKey(const ArchiveFolder &folder, std::string &drawn) {
  bool anySealed = false;
  for (const ArchiveFolder::Earlier &e : folder.earlier) anySealed = anySealed || e.sealed;
  if (!anySealed) return {};
  std::string key, cause;
  const KeyFile state = openPartitionKey(storeRoot(), key, cause);
  if (state == KeyFile::NotNow) return {Msg::PartitionKeyNotNow, {kPartitionKeyFile, cause}};
  if (state == KeyFile::Opened && !drawnKey(key, KeyUse::EarlierArchiveSeal, drawn)) drawn.clear();
  wipe(key);
  return {};
}

// Makes the server's archive key and takes over the archives of the earlier format in the same
// change: each sealed again under it, as checked or not. Refused, with nothing changed, while a
// file of ARCHIVE.arc cannot be read (it may be one of them), while archives sealed under a key
// are kept there (they would no longer open), or while partition.key cannot be opened now.
Reason makeArchiveKey(const Scope &s, const ArchiveFolder &folder) {
  if (!folder.unreadable.empty()) return folder.unreadable;
  if (!folder.sealed.empty()) return {Msg::ArchiveKeyLost, {kArchiveKeyFile, folder.sealed}};
  std::string earlierKey, key, file;
  Reason why = earlierSealKey(folder, earlierKey);
  if (!why.empty()) return why;
  if (!newArchiveKey(key, file)) return {Msg::ArchiveKeyNotMade, {kArchiveKeyFile}};
  bool ok = true;
  StoreChange change(s.call.dir);
  change.file(storePath(s, s.call.dir + kArchiveKeyFile), file);
  wipe(file);
  for (const ArchiveFolder::Earlier &e : folder.earlier) {
    ArchiveContent content;
    std::string packed, seal, tag, trailer;
    readEarlier(e.bytes, content, packed, seal);
    const bool checked = !seal.empty() && !earlierKey.empty() && hmacSha256(earlierKey, sealHead(s, e.path), packed, tag) &&
                         sameBytes(tag, seal.data(), kSealBytes);
    packed = packArchive(content);
    ok = ok && sealUnder(key, checked ? KeyUse::ArchiveSeal : KeyUse::ArchiveSealUnchecked, sealHead(s, e.path), packed,
                         trailer);
    change.file(storePath(s, e.path), packed + trailer);
  }
  wipe(key);
  wipe(earlierKey);
  if (!ok || !change.commit()) return {Msg::ArchiveKeyNotMade, {kArchiveKeyFile}};
  return {};
}

// The user may archive and restore (0x0020) a database that one of the earlier archives names,
// or, while a file there cannot be read (it may be one of them), any database; a supervisor
// always.
bool mayTakeOver(const Scope &s, const ArchiveFolder &folder) {
  const ServerData &data = s.call.data;
  const std::string &user = s.context->user;
  if (isSupervisor(data, user)) return true;
  for (const ArchiveFolder::Earlier &e : folder.earlier)
    if (dbAccessOf(data, user, e.application, e.database) & 0x0020) return true;
  if (folder.unreadable.empty()) return false;
  for (const DbAccess &a : data.dbAccess)
    if (dbAccessOf(data, user, a.application, a.database) & 0x0020) return true;
  for (const AppAccess &a : data.appAccess)
    if (appAccessOf(data, user, a.application) & 0x0200) return true;
  return false;
}

// The refusal of the archive name for want of its key: the key's own (naming the file and what
// to do) is reported first.
Reason keyRefusal(const Scope &s, const Reason &key, const std::string &name, const char *word) {
  report(s.instance, QOR_STS_STORE, 4, key.id, key.args);
  return {Msg::ArchiveNotMade, {name, wordFor(word)}};
}

}  // namespace

std::string archiveDir(const Scope &scope) { return scope.call.dir + kArchiveFolder + "\\"; }

bool archiveClaim(const std::string &path, std::string &application, std::string &database) {
  std::string bytes;
  return readFile(path, bytes) && archiveBytesClaim(bytes, application, database);
}

bool archiveBytesClaim(const std::string &bytes, std::string &application, std::string &database) {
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

Reason takeOverEarlierArchives(const Scope &scope) {
  if (scope.local() || fileExists(scope.call.dir + kArchiveKeyFile)) return {};
  ArchiveFolder folder = readArchiveFolder(scope);
  if ((folder.earlier.empty() && folder.unreadable.empty()) || !mayTakeOver(scope, folder)) return {};
  return makeArchiveKey(scope, folder);
}

Reason sealArchive(const Scope &scope, const std::string &path, const ArchiveContent &content, bool unchecked,
                   std::string &bytes) {
  const std::string name = archiveName(path);
  std::string key, cause, trailer;
  KeyFile state = openArchiveKey(scope.call.dir, key, cause);
  if (state == KeyFile::Absent) {
    const ArchiveFolder folder = readArchiveFolder(scope);
    Reason why = makeArchiveKey(scope, folder);
    if (!why.empty())
      return keyRefusal(scope, why, name,
                        folder.sealed.empty() ? "the archive key cannot be made" : "the archive key is missing");
    state = openArchiveKey(scope.call.dir, key, cause);
  }
  if (state == KeyFile::NotNow)
    return keyRefusal(scope, {Msg::FileUnreadableNow, {kArchiveKeyFile, cause}}, name, "the archive key cannot be read");
  if (state != KeyFile::Opened)
    return keyRefusal(scope, {Msg::ArchiveKeyDamaged, {kArchiveKeyFile}}, name, "the archive key cannot be read");
  bytes = packArchive(content);
  bool ok = sealUnder(key, unchecked ? KeyUse::ArchiveSealUnchecked : KeyUse::ArchiveSeal, sealHead(scope, path), bytes,
                      trailer);
  wipe(key);
  if (!ok) return {Msg::ArchiveNotMade, {name, wordFor("the archive key cannot be read")}};
  bytes += trailer;
  return {};
}

Reason openArchive(const Scope &scope, const std::string &path, const std::string &bytes, ArchiveContent &content,
                   bool *unchecked, const std::string *renaming) {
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
  Reason why = readArchiveKey(scope, path, key, renaming);
  if (!why.empty()) return why;
  const std::string packed = bytes.substr(0, bytes.size() - kTrailer);
  const char *stored = bytes.data() + packed.size();
  bool checked = false, taken = false;
  if (sealUnder(key, KeyUse::ArchiveSeal, sealHead(scope, path), packed, trailer)) {
    if (!sameBytes(trailer.substr(0, kKeyIdBytes), stored, kKeyIdBytes)) {
      wipe(key);
      return {Msg::ArchiveOtherKey, {name}};
    }
    checked = sameBytes(trailer, stored, kTrailer);
    taken = !checked && sealUnder(key, KeyUse::ArchiveSealUnchecked, sealHead(scope, path), packed, trailer) &&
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
  unreadable = takeOverEarlierArchives(scope);
  if (!unreadable.empty()) return {};
  for (const TreeFile &f : listTree(archiveDir(scope))) {
    if (f.folder || firstSeparator(f.path) != std::string::npos) continue;
    std::string bytes, app, db;
    const std::string path = archiveDir(scope) + f.path;
    bool found = false;
    unreadable = readNeededFile(path, bytes, found);
    if (!unreadable.empty()) return {};
    if (found && archiveBytesClaim(bytes, app, db) && sameName(app, application) && (database.empty() || sameName(db, database)))
      out.push_back(path);
  }
  return out;
}

}  // namespace qor
