// The ciphers of partition definition files' passwords: AES-GCM under a key drawn from the
// store's key for a database's files and their local copies, the Windows user's data
// protection for client files. The file format binds each seal to the file's bytes (its header
// with the owner's names and identity, every byte of its record but the passwords), so an
// edited or moved file no longer opens. Archives have a key of their own (qor_server_archives.cpp).
#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include "qor_server.h"
#include "qor_server_partition.h"

namespace qor {
namespace {

const ULONG kKeyBytes = 32, kNonceBytes = 12, kTagBytes = 16;
// The labels of the keys drawn from the store's key for definitions: one seals their
// passwords, one names the store's key in their headers (a key id).
const char kSealLabel[] = "partition definition seal", kKeyIdLabel[] = "partition key id";

void wipe(std::string &s) {
  if (!s.empty()) SecureZeroMemory(&s[0], s.size());
}

// The store's key: 32 random bytes in partition.key at the store's root, sealed with this
// computer's data protection (every client of the store on it opens it), so the file taken
// away with the store opens nowhere else. Made by the first process that needs it (a rename
// that fails when another process made it first); a key of an older store kept in clear is
// sealed at its first use. A file that does not open here (the store was moved, or the file
// was replaced or damaged) never blocks a new key: it is set aside as
// partition.key.<tag>.aside and a new key made, and what was sealed under the old one reads
// as sealed under a key that is not here.
const char kKeyMagic[] = "QPK1";
const char kKeyPurpose[] = "partition store key";

bool sealKey(const std::string &key, std::string *file) {
  DATA_BLOB in = {(DWORD)key.size(), (BYTE *)key.data()}, out = {0, nullptr};
  DATA_BLOB purpose = {sizeof kKeyPurpose - 1, (BYTE *)kKeyPurpose};
  if (!CryptProtectData(&in, nullptr, &purpose, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN | CRYPTPROTECT_LOCAL_MACHINE,
                        &out))
    return false;
  *file = std::string(kKeyMagic) + std::string((const char *)out.pbData, out.cbData);
  LocalFree(out.pbData);
  return true;
}

bool openKey(const std::string &file, std::string *key) {
  if (file.size() == kKeyBytes) {  // an older store's key in clear
    *key = file;
    return true;
  }
  if (file.compare(0, sizeof kKeyMagic - 1, kKeyMagic) != 0) return false;
  std::string blob = file.substr(sizeof kKeyMagic - 1);
  DATA_BLOB in = {(DWORD)blob.size(), (BYTE *)blob.data()}, out = {0, nullptr};
  DATA_BLOB purpose = {sizeof kKeyPurpose - 1, (BYTE *)kKeyPurpose};
  if (!CryptUnprotectData(&in, nullptr, &purpose, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  key->assign((const char *)out.pbData, out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return key->size() == kKeyBytes;
}

// Sets aside the key file read as was, which does not open; a file another process put there
// since (a new key) stays. False when it can be neither read again nor moved.
bool setKeyAside(const std::string &path, const std::string &was) {
  std::string now;
  if (!readFile(path, now)) return !fileExists(path);
  if (now != was) return true;
  std::string tag = newUserId();
  if (tag.empty()) return false;
  std::string aside = path + "." + tag.substr(0, 8) + ".aside";
  return MoveFileExA(path.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH) || !fileExists(path);
}

bool storeKey(const std::string &root, std::string *key) {
  std::string path = root + "partition.key", file;
  if (readFile(path, file)) {
    bool opened = openKey(file, key);
    std::string sealed;
    if (opened && file.size() == kKeyBytes && sealKey(*key, &sealed)) writeFileAtomic(path, sealed);
    if (opened) {
      wipe(file);
      return true;
    }
    if (!setKeyAside(path, file)) return false;
  } else if (fileExists(path)) {
    return false;  // there, but not readable now: never replaced for that
  }
  unsigned char bytes[kKeyBytes];
  if (BCryptGenRandom(nullptr, bytes, kKeyBytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return false;
  std::string fresh((const char *)bytes, kKeyBytes), sealed;
  SecureZeroMemory(bytes, sizeof bytes);
  bool made = sealKey(fresh, &sealed);
  wipe(fresh);
  if (!made) return false;
  std::string staged = path + "." + std::to_string(GetCurrentProcessId()) + ".new";
  if (!writeFileAtomic(staged, sealed)) return false;
  if (!MoveFileExA(staged.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) DeleteFileA(staged.c_str());
  return readFile(path, file) && openKey(file, key);
}

// A key for one use drawn from the store's key: HMAC-SHA256 of the use's label.
bool drawnKey(const std::string &key, const char *label, std::string *out) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  unsigned char bytes[32];
  bool ok = BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) == 0 &&
            BCryptCreateHash(alg, &hash, nullptr, 0, (PUCHAR)key.data(), (ULONG)key.size(), 0) == 0 &&
            BCryptHashData(hash, (PUCHAR)label, (ULONG)strlen(label), 0) == 0 &&
            BCryptFinishHash(hash, bytes, sizeof bytes, 0) == 0;
  if (hash) BCryptDestroyHash(hash);
  if (alg) BCryptCloseAlgorithmProvider(alg, 0);
  if (ok) out->assign((const char *)bytes, sizeof bytes);
  SecureZeroMemory(bytes, sizeof bytes);
  return ok;
}

// Seals and opens under an AES-GCM key: nonce, cipher text, tag.
bool gcmSeal(BCRYPT_KEY_HANDLE key, const std::string &clear, const std::string &associated, std::string *blob) {
  if (!key || clear.empty()) return false;
  std::string out(kNonceBytes + clear.size() + kTagBytes, '\0');
  PUCHAR nonce = (PUCHAR)&out[0], body = nonce + kNonceBytes, tag = body + clear.size();
  if (BCryptGenRandom(nullptr, nonce, kNonceBytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return false;
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = nonce;
  info.cbNonce = kNonceBytes;
  info.pbTag = tag;
  info.cbTag = kTagBytes;
  info.pbAuthData = (PUCHAR)associated.data();
  info.cbAuthData = (ULONG)associated.size();
  ULONG done = 0;
  if (BCryptEncrypt(key, (PUCHAR)clear.data(), (ULONG)clear.size(), &info, nullptr, 0, body, (ULONG)clear.size(),
                    &done, 0) != 0 ||
      done != clear.size())
    return false;
  blob->swap(out);
  return true;
}

bool gcmOpen(BCRYPT_KEY_HANDLE key, const std::string &blob, const std::string &associated, std::string *clear) {
  if (!key || blob.size() <= kNonceBytes + kTagBytes) return false;
  size_t n = blob.size() - kNonceBytes - kTagBytes;
  std::string nonce = blob.substr(0, kNonceBytes), tag = blob.substr(kNonceBytes + n);
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = (PUCHAR)&nonce[0];
  info.cbNonce = kNonceBytes;
  info.pbTag = (PUCHAR)&tag[0];
  info.cbTag = kTagBytes;
  info.pbAuthData = (PUCHAR)associated.data();
  info.cbAuthData = (ULONG)associated.size();
  std::string out(n, '\0');
  ULONG done = 0;
  if (BCryptDecrypt(key, (PUCHAR)blob.data() + kNonceBytes, (ULONG)n, &info, nullptr, 0, (PUCHAR)&out[0], (ULONG)n,
                    &done, 0) != 0 ||
      done != n) {
    wipe(out);
    return false;
  }
  clear->swap(out);
  return true;
}

// Seals under the key drawn for definitions; opens the earlier format's seals under the
// store's key itself, as that format sealed.
class StoreCipher : public QorPartCipher {
 public:
  explicit StoreCipher(const std::string &root) {
    std::string key, sealing, id;
    if (!storeKey(root, &key)) return;
    if (drawnKey(key, kSealLabel, &sealing) && drawnKey(key, kKeyIdLabel, &id) &&
        BCryptOpenAlgorithmProvider(&alg_, BCRYPT_AES_ALGORITHM, nullptr, 0) == 0 &&
        BCryptSetProperty(alg_, BCRYPT_CHAINING_MODE, (PUCHAR)BCRYPT_CHAIN_MODE_GCM,
                          sizeof(BCRYPT_CHAIN_MODE_GCM), 0) == 0 &&
        BCryptGenerateSymmetricKey(alg_, &key_, nullptr, 0, (PUCHAR)sealing.data(), kKeyBytes, 0) == 0 &&
        BCryptGenerateSymmetricKey(alg_, &earlier_, nullptr, 0, (PUCHAR)key.data(), kKeyBytes, 0) == 0)
      keyId_ = id.substr(0, kQorPartKeyIdBytes);
    wipe(key);
    wipe(sealing);
  }
  ~StoreCipher() override {
    if (key_) BCryptDestroyKey(key_);
    if (earlier_) BCryptDestroyKey(earlier_);
    if (alg_) BCryptCloseAlgorithmProvider(alg_, 0);
  }
  bool ready() const { return key_ && earlier_ && !keyId_.empty(); }

  bool seal(const std::string &clear, const std::string &associated, std::string *blob) override {
    return gcmSeal(key_, clear, associated, blob);
  }
  bool open(const std::string &blob, const std::string &associated, std::string *clear) override {
    return gcmOpen(key_, blob, associated, clear);
  }
  bool openEarlier(const std::string &blob, const std::string &associated, std::string *clear) override {
    return gcmOpen(earlier_, blob, associated, clear);
  }
  std::string keyId() override { return keyId_; }

 private:
  BCRYPT_ALG_HANDLE alg_ = nullptr;
  BCRYPT_KEY_HANDLE key_ = nullptr, earlier_ = nullptr;
  std::string keyId_;
};

class UserCipher : public QorPartCipher {
 public:
  bool seal(const std::string &clear, const std::string &associated, std::string *blob) override {
    std::string auth = associated;
    DATA_BLOB in = {(DWORD)clear.size(), (BYTE *)clear.data()}, out = {0, nullptr};
    DATA_BLOB purpose = {(DWORD)auth.size(), (BYTE *)&auth[0]};
    if (!CryptProtectData(&in, nullptr, &purpose, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
      return false;
    blob->assign((const char *)out.pbData, out.cbData);
    LocalFree(out.pbData);
    return true;
  }
  bool open(const std::string &blob, const std::string &associated, std::string *clear) override {
    std::string auth = associated;
    DATA_BLOB in = {(DWORD)blob.size(), (BYTE *)blob.data()}, out = {0, nullptr};
    DATA_BLOB purpose = {(DWORD)auth.size(), (BYTE *)&auth[0]};
    if (!CryptUnprotectData(&in, nullptr, &purpose, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
      return false;
    clear->assign((const char *)out.pbData, out.cbData);
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return true;
  }
};

}  // namespace

std::unique_ptr<QorPartCipher> partitionCipher(QorPartKey key) { return partitionCipher(key, storeRoot()); }

std::unique_ptr<QorPartCipher> partitionCipher(QorPartKey key, const std::string &root) {
  if (key == QOR_PART_KEY_USER) return std::unique_ptr<QorPartCipher>(new UserCipher());
  std::unique_ptr<StoreCipher> store(new StoreCipher(root));
  if (!store->ready()) return nullptr;
  return std::unique_ptr<QorPartCipher>(store.release());
}

}  // namespace qor
