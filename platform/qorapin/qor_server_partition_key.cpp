// The ciphers of partition definition files' passwords: AES-GCM under the store's key for a
// database's files and their local copies, the Windows user's data protection for client
// files. Each seal authenticates the bytes of the file it is bound to (its header with the
// owner, its record's partner and user), so an edited or moved file no longer opens.
#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include "qor_server.h"
#include "qor_server_partition.h"

namespace qor {
namespace {

const ULONG kKeyBytes = 32, kNonceBytes = 12, kTagBytes = 16;
// Bound into every sealed password, so a blob of another kind of field never opens as one.
const char kPurpose[] = "partition password";

// What a seal authenticates: the purpose, then the file's bytes it is bound to.
std::string sealedWith(const std::string &bound) { return std::string(kPurpose) + '\0' + bound; }

void wipe(std::string &s) {
  if (!s.empty()) SecureZeroMemory(&s[0], s.size());
}

// The store's key: 32 random bytes in partition.key at the store's root, sealed with this
// computer's data protection (every client of the store on it opens it), so the file taken
// away with the store opens nowhere else. Made
// by the first process that needs it (a rename that fails when another process made it
// first); a key of an older store kept in clear is sealed at its first use.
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

bool storeKey(const std::string &root, std::string *key) {
  std::string path = root + "partition.key", file;
  if (readFile(path, file) && openKey(file, key)) {
    std::string sealed;
    if (file.size() == kKeyBytes && sealKey(*key, &sealed)) writeFileAtomic(path, sealed);
    wipe(file);
    return true;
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

class StoreCipher : public QorPartCipher {
 public:
  explicit StoreCipher(const std::string &root) {
    std::string key;
    if (!storeKey(root, &key)) return;
    if (BCryptOpenAlgorithmProvider(&alg_, BCRYPT_AES_ALGORITHM, nullptr, 0) == 0 &&
        BCryptSetProperty(alg_, BCRYPT_CHAINING_MODE, (PUCHAR)BCRYPT_CHAIN_MODE_GCM,
                          sizeof(BCRYPT_CHAIN_MODE_GCM), 0) == 0)
      BCryptGenerateSymmetricKey(alg_, &key_, nullptr, 0, (PUCHAR)key.data(), kKeyBytes, 0);
    wipe(key);
  }
  ~StoreCipher() override {
    if (key_) BCryptDestroyKey(key_);
    if (alg_) BCryptCloseAlgorithmProvider(alg_, 0);
  }
  bool ready() const { return key_ != nullptr; }

  // nonce, cipher text, tag
  bool seal(const std::string &clear, const std::string &bound, std::string *blob) override {
    if (!key_ || clear.empty()) return false;
    std::string auth = sealedWith(bound);
    std::string out(kNonceBytes + clear.size() + kTagBytes, '\0');
    PUCHAR nonce = (PUCHAR)&out[0], body = nonce + kNonceBytes, tag = body + clear.size();
    if (BCryptGenRandom(nullptr, nonce, kNonceBytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return false;
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
    BCRYPT_INIT_AUTH_MODE_INFO(info);
    info.pbNonce = nonce;
    info.cbNonce = kNonceBytes;
    info.pbTag = tag;
    info.cbTag = kTagBytes;
    info.pbAuthData = (PUCHAR)&auth[0];
    info.cbAuthData = (ULONG)auth.size();
    ULONG done = 0;
    if (BCryptEncrypt(key_, (PUCHAR)clear.data(), (ULONG)clear.size(), &info, nullptr, 0, body,
                      (ULONG)clear.size(), &done, 0) != 0 || done != clear.size())
      return false;
    blob->swap(out);
    return true;
  }
  bool open(const std::string &blob, const std::string &bound, std::string *clear) override {
    if (!key_ || blob.size() <= kNonceBytes + kTagBytes) return false;
    std::string auth = sealedWith(bound);
    size_t n = blob.size() - kNonceBytes - kTagBytes;
    std::string nonce = blob.substr(0, kNonceBytes), tag = blob.substr(kNonceBytes + n);
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
    BCRYPT_INIT_AUTH_MODE_INFO(info);
    info.pbNonce = (PUCHAR)&nonce[0];
    info.cbNonce = kNonceBytes;
    info.pbTag = (PUCHAR)&tag[0];
    info.cbTag = kTagBytes;
    info.pbAuthData = (PUCHAR)&auth[0];
    info.cbAuthData = (ULONG)auth.size();
    std::string out(n, '\0');
    ULONG done = 0;
    if (BCryptDecrypt(key_, (PUCHAR)blob.data() + kNonceBytes, (ULONG)n, &info, nullptr, 0, (PUCHAR)&out[0],
                      (ULONG)n, &done, 0) != 0 || done != n) {
      wipe(out);
      return false;
    }
    clear->swap(out);
    return true;
  }

 private:
  BCRYPT_ALG_HANDLE alg_ = nullptr;
  BCRYPT_KEY_HANDLE key_ = nullptr;
};

class UserCipher : public QorPartCipher {
 public:
  bool seal(const std::string &clear, const std::string &bound, std::string *blob) override {
    std::string auth = sealedWith(bound);
    DATA_BLOB in = {(DWORD)clear.size(), (BYTE *)clear.data()}, out = {0, nullptr};
    DATA_BLOB purpose = {(DWORD)auth.size(), (BYTE *)&auth[0]};
    if (!CryptProtectData(&in, nullptr, &purpose, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
      return false;
    blob->assign((const char *)out.pbData, out.cbData);
    LocalFree(out.pbData);
    return true;
  }
  bool open(const std::string &blob, const std::string &bound, std::string *clear) override {
    std::string auth = sealedWith(bound);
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
