// The store's keys and seals: the two key files (archive.key of a server folder,
// partition.key at the store's root), read and made; the keys drawn from them, each by a label
// of its own; their MACs; and secrets wiped after use. Archives (qor_server_archives.cpp),
// partition definitions (qor_server_partition_key.cpp) and databases' identities
// (qor_server_partition_owner.cpp) use them.
#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include "qor_server.h"

namespace qor {
namespace {

const char kArchiveKeyMagic[] = "QAK1";
const char kPartitionKeyMagic[] = "QPK1";
const char kPartitionKeyPurpose[] = "partition store key";

// The label each use draws its key with; no two uses share one.
std::string labelOf(KeyUse use) {
  switch (use) {
    case KeyUse::ArchiveSeal: return "archive seal";
    case KeyUse::ArchiveSealUnchecked: return "archive seal, taken over unchecked";
    case KeyUse::ArchiveKeyId: return "archive key id";
    case KeyUse::EarlierArchiveSeal: return std::string("store seal\0archive", 18);
    case KeyUse::PartitionSeal: return "partition definition seal";
    case KeyUse::PartitionKeyId: return "partition key id";
  }
  return std::string();
}

// Errors of data protection that say the blob can never open here (made for another computer
// or user, or damaged); any other failure may pass (memory, the service not answering).
bool sealedElsewhere(DWORD error) {
  switch (error) {
    case ERROR_INVALID_DATA:
    case (DWORD)NTE_BAD_DATA:
    case (DWORD)NTE_BAD_KEY_STATE:
    case (DWORD)NTE_BAD_KEY:
    case (DWORD)NTE_BAD_SIGNATURE:
      return true;
    default:
      return false;
  }
}

bool sealForThisComputer(const std::string &key, std::string &file) {
  DATA_BLOB in = {(DWORD)key.size(), (BYTE *)key.data()}, out = {0, nullptr};
  DATA_BLOB purpose = {sizeof kPartitionKeyPurpose - 1, (BYTE *)kPartitionKeyPurpose};
  if (!CryptProtectData(&in, nullptr, &purpose, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN | CRYPTPROTECT_LOCAL_MACHINE,
                        &out))
    return false;
  file = std::string(kPartitionKeyMagic) + std::string((const char *)out.pbData, out.cbData);
  LocalFree(out.pbData);
  return true;
}

// The key in partition.key's bytes: in clear (an older store's) or unsealed here. The test
// aid's point "key:unprotect=N" fails the unsealing with Windows error N.
KeyFile openPartitionKeyFile(const std::string &file, std::string &key, std::string &cause) {
  if (file.size() == kKeyBytes) {
    key = file;
    return KeyFile::Opened;
  }
  const size_t magic = sizeof kPartitionKeyMagic - 1;
  if (file.compare(0, magic, kPartitionKeyMagic) != 0) return KeyFile::NotHere;
  std::string blob = file.substr(magic);
  DATA_BLOB in = {(DWORD)blob.size(), (BYTE *)blob.data()}, out = {0, nullptr};
  DATA_BLOB purpose = {sizeof kPartitionKeyPurpose - 1, (BYTE *)kPartitionKeyPurpose};
  const long injected = failureNumber("key:unprotect");
  if (injected) SetLastError((DWORD)injected);
  if (injected || !CryptUnprotectData(&in, nullptr, &purpose, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    const DWORD error = GetLastError();
    if (sealedElsewhere(error)) return KeyFile::NotHere;
    cause = failureCause(error);
    return KeyFile::NotNow;
  }
  key.assign((const char *)out.pbData, out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  if (key.size() == kKeyBytes) return KeyFile::Opened;
  wipe(key);
  return KeyFile::NotHere;
}

// partition.key read and opened; file: its bytes as read (for setting it aside).
KeyFile readPartitionKey(const std::string &path, std::string &file, std::string &key, std::string &cause) {
  if (!readIfThere(path, file, cause)) return cause.empty() ? KeyFile::Absent : KeyFile::NotNow;
  return openPartitionKeyFile(file, key, cause);
}

// Sets aside the key file read as was, which cannot hold this store's key here; a file another
// process put there since (a new key) stays. False when it can be neither read again nor moved.
bool setKeyAside(const std::string &path, const std::string &was) {
  std::string now;
  if (!readFile(path, now)) return !fileExists(path);
  if (now != was) return true;
  std::string tag = newUserId();
  if (tag.empty()) return false;
  std::string aside = path + "." + tag.substr(0, 8) + ".aside";
  return MoveFileExA(path.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH) || !fileExists(path);
}

}  // namespace

void wipe(std::string &secret) {
  if (!secret.empty()) SecureZeroMemory(&secret[0], secret.size());
  secret.clear();
}

bool randomBytes(size_t n, std::string &out) {
  std::string bytes(n, '\0');
  if (n && BCryptGenRandom(nullptr, (PUCHAR)&bytes[0], (ULONG)n, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return false;
  out.swap(bytes);
  wipe(bytes);
  return true;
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

bool drawnKey(const std::string &key, KeyUse use, std::string &out) {
  return hmacSha256(key, labelOf(use), std::string(), out);
}

bool sameBytes(const std::string &a, const char *b, size_t n) {
  if (a.size() != n) return false;
  unsigned char differ = 0;
  for (size_t i = 0; i < n; ++i) differ |= (unsigned char)(a[i] ^ b[i]);
  return differ == 0;
}

std::string failureCause(DWORD error) {
  switch (error) {
    case 0:
    case ERROR_READ_FAULT: return wordFor("it cannot be read whole");  // too large, or read short
    case ERROR_SHARING_VIOLATION: return wordFor("another program holds it open");
    case ERROR_LOCK_VIOLATION: return wordFor("another program has locked it");
    case ERROR_ACCESS_DENIED: return wordFor("access is denied");
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case (DWORD)NTE_NO_MEMORY: return wordFor("not enough memory");
  }
  char number[16];
  if (error > 0xFFFF) snprintf(number, sizeof number, "0x%08lX", (unsigned long)error);
  else snprintf(number, sizeof number, "%lu", (unsigned long)error);
  return wordFor("Windows error") + " " + number;
}

bool readIfThere(const std::string &path, std::string &data, std::string &cause) {
  cause.clear();
  SetLastError(0);
  if (readFile(path, data)) return true;
  const DWORD error = GetLastError();
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const DWORD why = GetLastError();
    if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND) return false;
  }
  cause = failureCause(error);
  return false;
}

bool makeAtFirstNeed(const std::string &path, const std::string &data, std::string &now) {
  const std::string staged = path + "." + std::to_string(GetCurrentProcessId()) + ".new";
  if (!writeFileAtomic(staged, data)) return false;
  if (!MoveFileExA(staged.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) DeleteFileA(staged.c_str());
  return readFile(path, now);
}

KeyFile openArchiveKey(const std::string &serverDir, std::string &key, std::string &cause) {
  std::string file;
  if (!readIfThere(serverDir + kArchiveKeyFile, file, cause)) return cause.empty() ? KeyFile::Absent : KeyFile::NotNow;
  const size_t magic = sizeof kArchiveKeyMagic - 1;
  const bool ok = file.size() == magic + kKeyBytes && file.compare(0, magic, kArchiveKeyMagic) == 0;
  if (ok) key = file.substr(magic);
  wipe(file);
  return ok ? KeyFile::Opened : KeyFile::NotHere;
}

bool newArchiveKey(std::string &key, std::string &file) {
  if (!randomBytes(kKeyBytes, key)) return false;
  file = kArchiveKeyMagic + key;
  return true;
}

KeyFile openPartitionKey(const std::string &root, std::string &key, std::string &cause) {
  std::string file;
  KeyFile state = readPartitionKey(root + kPartitionKeyFile, file, key, cause);
  wipe(file);
  return state;
}

bool partitionStoreKey(const std::string &root, std::string &key, Reason &why) {
  const std::string path = root + kPartitionKeyFile;
  std::string file, cause;
  const KeyFile state = readPartitionKey(path, file, key, cause);
  if (state == KeyFile::Opened) {
    // An older store's key kept in clear is sealed at its first use.
    std::string sealed;
    if (file.size() == kKeyBytes && sealForThisComputer(key, sealed)) writeFileAtomic(path, sealed);
    wipe(file);
    return true;
  }
  // A passing failure never costs the key: the call is refused and the file stays.
  const bool keep = state == KeyFile::NotNow || (state == KeyFile::NotHere && !setKeyAside(path, file));
  wipe(file);
  if (keep) {
    why = state == KeyFile::NotNow ? Reason{Msg::PartitionKeyNotNow, {kPartitionKeyFile, cause}}
                                   : Reason{Msg::PartitionKeyUnreadable, {}};
    return false;
  }
  std::string fresh, sealed, now;
  bool made = randomBytes(kKeyBytes, fresh) && sealForThisComputer(fresh, sealed);
  wipe(fresh);
  // Another process may make it at the same time: the first one stays, and both use it.
  made = made && makeAtFirstNeed(path, sealed, now) && openPartitionKeyFile(now, key, cause) == KeyFile::Opened;
  wipe(now);
  if (!made) why = {Msg::PartitionKeyUnreadable, {}};
  return made;
}

}  // namespace qor
