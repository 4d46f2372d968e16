// The partition definition file format (layout in qor_file_partition.h).
#include "qor_file_partition.h"

#include <string.h>

#include "adm_text.h"

namespace {

const char kMagic[4] = {'Q', 'P', 'D', 'F'};
const uint16_t kVersion = 2, kEarlierVersion = 1;
const uint16_t kMaxSealed = 1024;
// The header of each version, magic to record count.
const size_t kHeaderBytes = 4 + 2 + 1 + 1 + 31 + 9 + 9 + kQorPartIdBytes + kQorPartKeyIdBytes + 2,
             kEarlierHeaderBytes = 4 + 2 + 1 + 1 + 31 + 9 + 9 + 2;
// A record's partner names and user: what the earlier version bound of it.
const size_t kRecordNameBytes = 31 + 9 + 9 + 31;
// What each version's seals authenticate first, so a blob of another kind of field never opens
// as a password of a definition.
const char kPurpose[] = "partition definition", kEarlierPurpose[] = "partition password";
// Which password of a record a seal is for.
enum SealedField : char { kPassword = 1, kLinkPassword = 2 };

// The fewest bytes one record takes in a file: every fixed field, empty sealed passwords,
// no description, no areas, no mappings.
const size_t kMinRecordBytes = 31 + 9 + 9 + 31 + 2 + 1 + 2 + 6 + 4 + 1 + 4 + 1 + 1 + 31 + 2 + 4 + 4;

void zeroBytes(void *p, size_t n) {
  volatile unsigned char *b = (volatile unsigned char *)p;
  while (n--) *b++ = 0;
}

class Writer {
 public:
  explicit Writer(std::string *out) : out_(out) {}
  void u8(uint32_t v) { out_->push_back((char)(v & 0xFF)); }
  void u16(uint32_t v) {
    char b[2] = {(char)(v & 0xFF), (char)((v >> 8) & 0xFF)};
    out_->append(b, 2);
  }
  void u32(uint32_t v) {
    char b[4] = {(char)(v & 0xFF), (char)((v >> 8) & 0xFF), (char)((v >> 16) & 0xFF), (char)(v >> 24)};
    out_->append(b, 4);
  }
  void bytes(const void *p, size_t n) { out_->append((const char *)p, n); }
  size_t size() const { return out_->size(); }
  std::string slice(size_t at, size_t n) const { return out_->substr(at, n); }
  // A fixed text field: its text up to the NUL, then zeros. False when there is no NUL or the
  // name is not well formed.
  bool fixed(const char *field, size_t width) {
    const void *nul = memchr(field, 0, width);
    if (!nul) return false;
    size_t n = (size_t)((const char *)nul - field);
    if (!admTextIsValid(field, n)) return false;
    bytes(field, n);
    out_->append(width - n, '\0');
    return true;
  }
  void text(const char *s) {
    size_t n = strlen(s);
    u32((uint32_t)n);
    bytes(s, n);
  }

 private:
  std::string *out_;
};

// A password field's bytes: its length, then its blob sealed with the associated data bound
// and the field's kind; nothing but a zero length for an empty password.
QorPartStatus sealedField(const char *field, size_t width, SealedField kind, QorPartCipher &cipher,
                          std::string &bound, std::string *out) {
  const void *nul = memchr(field, 0, width);
  if (!nul) return QOR_PART_TEXT;
  std::string clear(field, (size_t)((const char *)nul - field));
  if (!admTextIsValid(clear.data(), clear.size())) {
    zeroBytes(&clear[0], clear.size());
    return QOR_PART_TEXT;
  }
  Writer w(out);
  if (clear.empty()) {
    w.u16(0);
    return QOR_PART_OK;
  }
  std::string blob;
  bound.push_back((char)kind);
  bool sealed = cipher.seal(clear, bound, &blob);
  bound.pop_back();
  zeroBytes(&clear[0], clear.size());
  if (!sealed || blob.empty() || blob.size() > kMaxSealed) return QOR_PART_SEAL;
  w.u16((uint32_t)blob.size());
  w.bytes(blob.data(), blob.size());
  return QOR_PART_OK;
}

QorPartStatus writeMaps(Writer &w, const MemberMapBlock &m) {
  if (m.count && (!m.sourceNames || !m.targetNames)) return QOR_PART_RECORD;
  w.u32(m.count);
  for (uint32_t k = 0; k < m.count; ++k) {
    if (!m.sourceNames[k] || !m.targetNames[k]) return QOR_PART_RECORD;
    w.text(m.sourceNames[k]);
    w.text(m.targetNames[k]);
  }
  return QOR_PART_OK;
}

// The record is written but for its two passwords first: their seals are bound to all of it.
QorPartStatus writeRecord(Writer &w, const PartitionDefRecord &r, QorPartCipher &cipher, const std::string &header) {
  std::string body;
  Writer b(&body);
  if (!b.fixed(r.partnerServer, sizeof r.partnerServer) ||
      !b.fixed(r.partnerApplication, sizeof r.partnerApplication) ||
      !b.fixed(r.partnerDatabase, sizeof r.partnerDatabase) || !b.fixed(r.user, sizeof r.user))
    return QOR_PART_TEXT;
  const size_t passwordAt = body.size();
  const char *description = r.description;
  b.u8(description ? 1 : 0);
  if (description) b.text(description);
  PartitionShape shape = r.shape;
  if (shape.areaCount && !shape.areas) return QOR_PART_RECORD;
  b.u16(shape.areaCount);
  for (uint16_t i = 0; i < shape.areaCount; ++i) {
    if (!shape.areas[i]) return QOR_PART_RECORD;
    b.text(shape.areas[i]);
  }
  b.u16(r.partitionType);
  b.u16(r.dataRole);
  b.u16(r.outlineRole);
  MemberMapBlock maps = r.memberMaps;
  QorPartStatus st;
  if ((st = writeMaps(b, maps)) != QOR_PART_OK) return st;
  MemberMapBlock *areaMaps = r.areaMemberMaps;
  // Area mappings only exist with areas: an array for no areas reads back as none.
  if (!shape.areaCount) areaMaps = nullptr;
  b.u8(areaMaps ? 1 : 0);
  for (uint16_t i = 0; areaMaps && i < shape.areaCount; ++i)
    if ((st = writeMaps(b, areaMaps[i])) != QOR_PART_OK) return st;
  b.u32(r.replicationValue);
  b.u8(r.replicationFlag);
  b.u8(r.targetUpdatable);
  if (!b.fixed(r.linkUser, sizeof r.linkUser)) return QOR_PART_TEXT;
  const size_t linkPasswordAt = body.size();
  b.u32(r.retainedState);
  b.u32(r.outlineState);
  std::string bound, password, linkPassword;
  if (r.password[0] || r.linkPassword[0]) bound = std::string(kPurpose) + '\0' + header + body;
  if ((st = sealedField(r.password, sizeof r.password, kPassword, cipher, bound, &password)) != QOR_PART_OK ||
      (st = sealedField(r.linkPassword, sizeof r.linkPassword, kLinkPassword, cipher, bound, &linkPassword)) !=
          QOR_PART_OK)
    return st;
  w.bytes(body.data(), passwordAt);
  w.bytes(password.data(), password.size());
  w.bytes(body.data() + passwordAt, linkPasswordAt - passwordAt);
  w.bytes(linkPassword.data(), linkPassword.size());
  w.bytes(body.data() + linkPasswordAt, body.size() - linkPasswordAt);
  return QOR_PART_OK;
}

// Reads from a byte range; every read checks what remains first.
class Reader {
 public:
  Reader(const unsigned char *p, size_t n, QorPartBlocks &blocks) : p_(p), left_(n), blocks_(blocks) {}
  size_t left() const { return left_; }
  const unsigned char *at() const { return p_; }
  bool u8(uint32_t *v) {
    if (left_ < 1) return false;
    *v = p_[0];
    advance(1);
    return true;
  }
  bool u16(uint32_t *v) {
    if (left_ < 2) return false;
    *v = (uint32_t)p_[0] | ((uint32_t)p_[1] << 8);
    advance(2);
    return true;
  }
  bool u32(uint32_t *v) {
    if (left_ < 4) return false;
    *v = (uint32_t)p_[0] | ((uint32_t)p_[1] << 8) | ((uint32_t)p_[2] << 16) | ((uint32_t)p_[3] << 24);
    advance(4);
    return true;
  }
  // A fixed text field: a name, well formed (a name the exchange into records would cut, or
  // that no server takes, is no name of a definition).
  QorPartStatus fixed(char *field, size_t width) {
    if (left_ < width) return QOR_PART_TRUNCATED;
    const void *nul = memchr(p_, 0, width);
    if (!nul || !admTextIsValid((const char *)p_, (size_t)((const unsigned char *)nul - p_))) return QOR_PART_TEXT;
    memcpy(field, p_, width);
    advance(width);
    return QOR_PART_OK;
  }
  // A text into a new block; *s stays null on failure.
  QorPartStatus text(char **s) {
    uint32_t n;
    if (!u32(&n)) return QOR_PART_TRUNCATED;
    if (n > left_) return QOR_PART_TRUNCATED;
    if (memchr(p_, 0, n)) return QOR_PART_TEXT;
    if (n == UINT32_MAX) return QOR_PART_COUNT;
    char *block = (char *)blocks_.alloc(n + 1);
    if (!block) return QOR_PART_MEMORY;
    memcpy(block, p_, n);
    block[n] = 0;
    advance(n);
    *s = block;
    return QOR_PART_OK;
  }
  bool take(std::string *out, size_t n) {
    if (n > left_) return false;
    out->assign((const char *)p_, n);
    advance(n);
    return true;
  }
  // An array of count elements of size bytes, each taking at least minBytes of the data:
  // refused before allocating when the rest cannot hold them.
  QorPartStatus array(uint32_t count, size_t size, size_t minBytes, void **out) {
    *out = nullptr;
    if (count == 0) return QOR_PART_OK;
    if ((uint64_t)count * minBytes > left_) return QOR_PART_COUNT;
    *out = blocks_.alloc((uint32_t)((uint64_t)count * size));
    return *out ? QOR_PART_OK : QOR_PART_MEMORY;
  }

 private:
  void advance(size_t n) {
    p_ += n;
    left_ -= n;
  }
  const unsigned char *p_;
  size_t left_;
  QorPartBlocks &blocks_;
};

// How a file's sealed passwords open: its version and header, its key kind, and whether the
// header names the cipher's key. Under the store's key a password that does not open refuses
// the file, unless the key that sealed it is not here (another key id, or a version 1 file);
// then, as under the Windows user's key, it reads as empty.
struct Sealing {
  uint16_t version;
  std::string header;
  bool userKey, keyHere;
  bool *dropped;  // set when a store-key password reads as empty
};

// A sealed password's blob, and where its bytes lie in the file.
struct SealedBlob {
  std::string blob;
  const unsigned char *from = nullptr, *to = nullptr;
};

QorPartStatus readSealedBlob(Reader &r, SealedBlob *out) {
  out->from = r.at();
  uint32_t n;
  if (!r.u16(&n)) return QOR_PART_TRUNCATED;
  if (n > kMaxSealed) return QOR_PART_TEXT;
  if (!r.take(&out->blob, n)) return QOR_PART_TRUNCATED;
  out->to = r.at();
  return QOR_PART_OK;
}

// Opens a blob of a version 1 file: bound to the header, the record's names and the field's
// kind, or in the first files to nothing.
bool openEarlier(const SealedBlob &s, const Sealing &sealing, const std::string &names, SealedField kind,
                 QorPartCipher &cipher, std::string *clear) {
  std::string bound = std::string(kEarlierPurpose) + '\0' + sealing.header + names + (char)kind;
  return cipher.openEarlier(s.blob, bound, clear) || cipher.openEarlier(s.blob, kEarlierPurpose, clear);
}

// A sealed password into a fixed field; bound holds what it is bound to but its field's kind.
QorPartStatus openSealed(const SealedBlob &s, char *field, size_t width, SealedField kind, QorPartCipher &cipher,
                         const Sealing &sealing, std::string &bound, const std::string &names) {
  memset(field, 0, width);
  if (s.blob.empty()) return QOR_PART_OK;
  std::string clear;
  bool opened;
  if (sealing.version == kEarlierVersion) {
    opened = openEarlier(s, sealing, names, kind, cipher, &clear);
  } else if (!sealing.userKey && !sealing.keyHere) {
    opened = false;
  } else {
    bound.push_back((char)kind);
    opened = cipher.open(s.blob, bound, &clear);
    bound.pop_back();
    if (!opened && !sealing.userKey) return QOR_PART_UNSEALED;
  }
  if (!opened) {
    if (!sealing.userKey) *sealing.dropped = true;
    return QOR_PART_OK;
  }
  QorPartStatus st = QOR_PART_OK;
  if (clear.size() >= width || !admTextIsValid(clear.data(), clear.size()))
    st = QOR_PART_TEXT;
  else
    memcpy(field, clear.data(), clear.size());
  if (!clear.empty()) zeroBytes(&clear[0], clear.size());
  return st;
}

// Member maps into m, whose arrays stay consistent with its count at every step so that a
// failure part way leaves something qorPartFreeRecords can free.
QorPartStatus readMaps(Reader &r, MemberMapBlock *m) {
  uint32_t count;
  if (!r.u32(&count)) return QOR_PART_TRUNCATED;
  void *src, *dst;
  QorPartStatus st = r.array(count, sizeof(char *), 8, &src);
  if (st != QOR_PART_OK) return st;
  m->sourceNames = (char **)src;
  if ((st = r.array(count, sizeof(char *), 8, &dst)) != QOR_PART_OK) return st;
  m->targetNames = (char **)dst;
  m->count = count;
  for (uint32_t k = 0; k < count; ++k) {
    char *s = nullptr, *t = nullptr;
    if ((st = r.text(&s)) != QOR_PART_OK) return st;
    m->sourceNames[k] = s;
    if ((st = r.text(&t)) != QOR_PART_OK) return st;
    m->targetNames[k] = t;
  }
  return QOR_PART_OK;
}

QorPartStatus readRecord(Reader &r, PartitionDefRecord *rec, QorPartCipher &cipher, const Sealing &sealing) {
  QorPartStatus st;
  const unsigned char *start = r.at();
  if ((st = r.fixed(rec->partnerServer, sizeof rec->partnerServer)) != QOR_PART_OK ||
      (st = r.fixed(rec->partnerApplication, sizeof rec->partnerApplication)) != QOR_PART_OK ||
      (st = r.fixed(rec->partnerDatabase, sizeof rec->partnerDatabase)) != QOR_PART_OK ||
      (st = r.fixed(rec->user, sizeof rec->user)) != QOR_PART_OK)
    return st;
  SealedBlob password, linkPassword;
  if ((st = readSealedBlob(r, &password)) != QOR_PART_OK) return st;
  uint32_t flag, v;
  if (!r.u8(&flag)) return QOR_PART_TRUNCATED;
  if (flag > 1) return QOR_PART_MAGIC;
  if (flag) {
    char *d = nullptr;
    if ((st = r.text(&d)) != QOR_PART_OK) return st;
    rec->description = d;
  }
  uint32_t areaCount;
  if (!r.u16(&areaCount)) return QOR_PART_TRUNCATED;
  void *areas;
  if ((st = r.array(areaCount, sizeof(char *), 4, &areas)) != QOR_PART_OK) return st;
  PartitionShape shape;
  shape.areaCount = (uint16_t)areaCount;
  shape.areas = (char **)areas;
  rec->shape = shape;
  for (uint32_t i = 0; i < areaCount; ++i) {
    char *a = nullptr;
    if ((st = r.text(&a)) != QOR_PART_OK) return st;
    shape.areas[i] = a;
  }
  if (!r.u16(&v)) return QOR_PART_TRUNCATED;
  rec->partitionType = (uint16_t)v;
  if (!r.u16(&v)) return QOR_PART_TRUNCATED;
  rec->dataRole = (uint16_t)v;
  if (!r.u16(&v)) return QOR_PART_TRUNCATED;
  rec->outlineRole = (uint16_t)v;
  MemberMapBlock maps = {0, nullptr, nullptr};
  st = readMaps(r, &maps);
  rec->memberMaps = maps;
  if (st != QOR_PART_OK) return st;
  if (!r.u8(&flag)) return QOR_PART_TRUNCATED;
  if (flag > 1) return QOR_PART_MAGIC;
  if (flag) {
    // Always an array, as many blocks as areas (none when there are no areas).
    void *blocksArray = nullptr;
    if (areaCount) {
      if ((st = r.array(areaCount, sizeof(MemberMapBlock), 4, &blocksArray)) != QOR_PART_OK) return st;
      rec->areaMemberMaps = (MemberMapBlock *)blocksArray;
    }
    for (uint32_t i = 0; i < areaCount; ++i) {
      MemberMapBlock m = {0, nullptr, nullptr};
      st = readMaps(r, &m);
      rec->areaMemberMaps[i] = m;
      if (st != QOR_PART_OK) return st;
    }
  }
  if (!r.u32(&v)) return QOR_PART_TRUNCATED;
  rec->replicationValue = v;
  if (!r.u8(&v)) return QOR_PART_TRUNCATED;
  rec->replicationFlag = (uint8_t)v;
  if (!r.u8(&v)) return QOR_PART_TRUNCATED;
  rec->targetUpdatable = (uint8_t)v;
  if ((st = r.fixed(rec->linkUser, sizeof rec->linkUser)) != QOR_PART_OK ||
      (st = readSealedBlob(r, &linkPassword)) != QOR_PART_OK)
    return st;
  if (!r.u32(&v)) return QOR_PART_TRUNCATED;
  rec->retainedState = v;
  if (!r.u32(&v)) return QOR_PART_TRUNCATED;
  rec->outlineState = v;
  // Both seals are bound to the record's bytes but theirs.
  const std::string names((const char *)start, kRecordNameBytes);
  std::string bound;
  if (sealing.version == kVersion && (!password.blob.empty() || !linkPassword.blob.empty())) {
    bound = std::string(kPurpose) + '\0' + sealing.header;
    bound.append((const char *)start, (size_t)(password.from - start));
    bound.append((const char *)password.to, (size_t)(linkPassword.from - password.to));
    bound.append((const char *)linkPassword.to, (size_t)(r.at() - linkPassword.to));
  }
  if ((st = openSealed(password, rec->password, sizeof rec->password, kPassword, cipher, sealing, bound, names)) !=
      QOR_PART_OK)
    return st;
  return openSealed(linkPassword, rec->linkPassword, sizeof rec->linkPassword, kLinkPassword, cipher, sealing, bound,
                    names);
}

void freeMaps(const MemberMapBlock &m, QorPartBlocks &blocks) {
  for (uint32_t k = 0; k < m.count; ++k) {
    if (m.sourceNames) blocks.release(m.sourceNames[k]);
    if (m.targetNames) blocks.release(m.targetNames[k]);
  }
  blocks.release(m.sourceNames);
  blocks.release(m.targetNames);
}

void freeRecord(PartitionDefRecord *rec, QorPartBlocks &blocks) {
  zeroBytes(rec->password, sizeof rec->password);
  zeroBytes(rec->linkPassword, sizeof rec->linkPassword);
  blocks.release(rec->description);
  PartitionShape shape = rec->shape;
  if (shape.areas) {
    for (uint16_t i = 0; i < shape.areaCount; ++i) blocks.release(shape.areas[i]);
    blocks.release(shape.areas);
  }
  MemberMapBlock maps = rec->memberMaps;
  freeMaps(maps, blocks);
  MemberMapBlock *areaMaps = rec->areaMemberMaps;
  if (areaMaps) {
    for (uint16_t i = 0; i < shape.areaCount; ++i) freeMaps(areaMaps[i], blocks);
    blocks.release(areaMaps);
  }
}

// The magic, version and key kind.
QorPartStatus readHead(Reader &r, uint32_t *version, uint32_t *keyKind) {
  std::string magic;
  uint32_t reserved;
  if (!r.take(&magic, sizeof kMagic)) return QOR_PART_TRUNCATED;
  if (memcmp(magic.data(), kMagic, sizeof kMagic) != 0) return QOR_PART_MAGIC;
  if (!r.u16(version) || !r.u8(keyKind) || !r.u8(&reserved)) return QOR_PART_TRUNCATED;
  if (*version != kVersion && *version != kEarlierVersion) return QOR_PART_VERSION;
  if (*keyKind != QOR_PART_KEY_STORE && *keyKind != QOR_PART_KEY_USER) return QOR_PART_MAGIC;
  return QOR_PART_OK;
}

// The owner's names, and of the current version the owner id and key id.
QorPartStatus readOwner(Reader &r, uint32_t version, PartitionDefContext *head, std::string *ownerId,
                        std::string *keyId) {
  QorPartStatus st;
  if ((st = r.fixed(head->ownerServer, sizeof head->ownerServer)) != QOR_PART_OK ||
      (st = r.fixed(head->ownerApplication, sizeof head->ownerApplication)) != QOR_PART_OK ||
      (st = r.fixed(head->ownerDatabase, sizeof head->ownerDatabase)) != QOR_PART_OK)
    return st;
  ownerId->assign(kQorPartIdBytes, '\0');
  keyId->assign(kQorPartKeyIdBytes, '\0');
  if (version == kVersion && (!r.take(ownerId, kQorPartIdBytes) || !r.take(keyId, kQorPartKeyIdBytes)))
    return QOR_PART_TRUNCATED;
  return QOR_PART_OK;
}

// The cipher's key id as the header holds it: cut or padded with zeros to its width.
std::string headerKeyId(QorPartCipher &cipher) {
  std::string id = cipher.keyId();
  id.resize(kQorPartKeyIdBytes, '\0');
  return id;
}

// Blocks for reading the header only: it allocates nothing.
class NoBlocks : public QorPartBlocks {
 public:
  void *alloc(uint32_t) override { return nullptr; }
  void release(void *) override {}
};

}  // namespace

QorPartStatus qorPartReadOwner(const unsigned char *data, size_t size, PartitionDefContext *ctx,
                               QorPartFacts *facts) {
  NoBlocks none;
  Reader r(data, size, none);
  uint32_t version, keyKind;
  PartitionDefContext head;
  memset(&head, 0, sizeof head);
  std::string ownerId, keyId;
  QorPartStatus st = readHead(r, &version, &keyKind);
  if (st == QOR_PART_OK) st = readOwner(r, version, &head, &ownerId, &keyId);
  if (st != QOR_PART_OK) return st;
  memcpy(ctx->ownerServer, head.ownerServer, sizeof head.ownerServer);
  memcpy(ctx->ownerApplication, head.ownerApplication, sizeof head.ownerApplication);
  memcpy(ctx->ownerDatabase, head.ownerDatabase, sizeof head.ownerDatabase);
  if (facts) {
    facts->key = (QorPartKey)keyKind;
    facts->version = (uint16_t)version;
    facts->ownerId = ownerId;
    facts->passwordsDropped = false;
  }
  return QOR_PART_OK;
}

QorPartStatus qorPartEncode(const PartitionDefContext &ctx, QorPartKey key, const std::string &ownerId,
                            QorPartCipher &cipher, std::string *out) {
  // Written straight after what *out holds, and cut back to it on failure: a file of
  // thousands of mappings is copied once, not twice.
  const size_t start = out->size();
  Writer w(out);
  QorPartStatus st = QOR_PART_OK;
  if (!ownerId.empty() && ownerId.size() != kQorPartIdBytes) return QOR_PART_RECORD;
  w.bytes(kMagic, sizeof kMagic);
  w.u16(kVersion);
  w.u8(key);
  w.u8(0);
  if (!w.fixed(ctx.ownerServer, sizeof ctx.ownerServer) ||
      !w.fixed(ctx.ownerApplication, sizeof ctx.ownerApplication) ||
      !w.fixed(ctx.ownerDatabase, sizeof ctx.ownerDatabase))
    st = QOR_PART_TEXT;
  if (ownerId.empty())
    out->append(kQorPartIdBytes, '\0');
  else
    w.bytes(ownerId.data(), ownerId.size());
  if (key == QOR_PART_KEY_STORE)
    out->append(headerKeyId(cipher));
  else
    out->append(kQorPartKeyIdBytes, '\0');
  uint16_t count = ctx.recordCount;
  const PartitionDefRecord *records = ctx.records;
  if (st == QOR_PART_OK && count && !records) st = QOR_PART_RECORD;
  if (st == QOR_PART_OK) w.u16(count);
  const std::string header = st == QOR_PART_OK ? w.slice(start, kHeaderBytes) : std::string();
  for (uint16_t i = 0; i < count && st == QOR_PART_OK; ++i) st = writeRecord(w, records[i], cipher, header);
  if (st != QOR_PART_OK) out->resize(start);
  return st;
}

QorPartStatus qorPartDecode(const unsigned char *data, size_t size, QorPartCipher &cipher,
                            QorPartBlocks &blocks, PartitionDefContext *ctx, QorPartFacts *facts) {
  ctx->recordCount = 0;
  ctx->records = nullptr;
  Reader r(data, size, blocks);
  uint32_t version, keyKind;
  QorPartStatus head0 = readHead(r, &version, &keyKind);
  if (head0 != QOR_PART_OK) return head0;
  PartitionDefContext head;
  memset(&head, 0, sizeof head);
  std::string ownerId, keyId;
  QorPartStatus st = readOwner(r, version, &head, &ownerId, &keyId);
  if (st != QOR_PART_OK) return st;
  uint32_t count;
  if (!r.u16(&count)) return QOR_PART_TRUNCATED;
  bool dropped = false;
  const size_t headerBytes = version == kVersion ? kHeaderBytes : kEarlierHeaderBytes;
  const Sealing sealing = {(uint16_t)version, std::string((const char *)data, headerBytes),
                           keyKind == QOR_PART_KEY_USER,
                           keyKind == QOR_PART_KEY_STORE && keyId == headerKeyId(cipher), &dropped};
  void *records;
  if ((st = r.array(count, sizeof(PartitionDefRecord), kMinRecordBytes, &records)) != QOR_PART_OK)
    return st;
  PartitionDefContext work;
  memset(&work, 0, sizeof work);
  work.recordCount = (uint16_t)count;
  work.records = (PartitionDefRecord *)records;
  for (uint32_t i = 0; i < count && st == QOR_PART_OK; ++i)
    st = readRecord(r, &work.records[i], cipher, sealing);
  if (st == QOR_PART_OK && r.left() != 0) st = QOR_PART_TRAILING;
  if (st != QOR_PART_OK) {
    qorPartFreeRecords(&work, blocks);
    return st;
  }
  memcpy(ctx->ownerServer, head.ownerServer, sizeof head.ownerServer);
  memcpy(ctx->ownerApplication, head.ownerApplication, sizeof head.ownerApplication);
  memcpy(ctx->ownerDatabase, head.ownerDatabase, sizeof head.ownerDatabase);
  ctx->recordCount = work.recordCount;
  ctx->records = work.records;
  if (facts) {
    facts->key = (QorPartKey)keyKind;
    facts->version = (uint16_t)version;
    facts->ownerId = ownerId;
    facts->passwordsDropped = dropped;
  }
  return QOR_PART_OK;
}

void qorPartFreeRecords(PartitionDefContext *ctx, QorPartBlocks &blocks) {
  PartitionDefRecord *records = ctx->records;
  if (records) {
    for (uint16_t i = 0; i < ctx->recordCount; ++i) freeRecord(&records[i], blocks);
    blocks.release(records);
  }
  ctx->records = nullptr;
  ctx->recordCount = 0;
}
