// The ciphers of partition definition files' passwords: AES-GCM under a key drawn from the
// store's key (partition.key, qor_server_keys.cpp) for a database's files and their local
// copies, the Windows user's data protection for client files. The file format binds each seal
// to the file's bytes (its header with the owner's names and identity, every byte of its record
// but the passwords), so an edited or moved file no longer opens. Archives have a key of their
// own (qor_server_archives.cpp).
#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include "qor_server.h"
#include "qor_server_partition.h"

namespace qor {
namespace {

const ULONG kNonceBytes = 12, kTagBytes = 16;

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
  StoreCipher(const std::string &root, Reason &why) {
    std::string key, sealing, id;
    if (!partitionStoreKey(root, key, why)) return;
    if (drawnKey(key, KeyUse::PartitionSeal, sealing) && drawnKey(key, KeyUse::PartitionKeyId, id) &&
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

std::unique_ptr<QorPartCipher> partitionCipher(QorPartKey key, Reason *why) {
  return partitionCipher(key, storeRoot(), why);
}

std::unique_ptr<QorPartCipher> partitionCipher(QorPartKey key, const std::string &root, Reason *why) {
  if (key == QOR_PART_KEY_USER) return std::unique_ptr<QorPartCipher>(new UserCipher());
  Reason refused;
  std::unique_ptr<StoreCipher> store(new StoreCipher(root, refused));
  if (!store->ready()) {
    if (why) *why = refused.empty() ? Reason{Msg::PartitionKeyUnreadable, {}} : refused;
    return nullptr;
  }
  return std::unique_ptr<QorPartCipher>(store.release());
}

}  // namespace qor
