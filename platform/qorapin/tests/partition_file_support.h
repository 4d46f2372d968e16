// Aids for the partition file format's tests and fuzzer: heap blocks that count what is
// live and can fail on demand, a keyed test cipher, sample contexts and a deep comparison.
#ifndef PARTITION_FILE_SUPPORT_H
#define PARTITION_FILE_SUPPORT_H

#include <stdlib.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "qor_file_partition.h"

// Heap blocks; alloc fails once `failAt` allocations have succeeded (never when negative).
class CountingBlocks : public QorPartBlocks {
 public:
  long failAt = -1;
  long made = 0;
  std::set<void *> live;
  void *alloc(uint32_t size) override {
    if (failAt >= 0 && made >= failAt) return nullptr;
    ++made;
    void *p = calloc(1, size ? size : 1);
    if (p) live.insert(p);
    return p;
  }
  void release(void *block) override {
    if (!block) return;
    live.erase(block);
    free(block);
  }
};

// Seals with a one-byte key, a check byte and a sum of the associated data, so that a blob
// sealed with another key or for other bytes (or changed) does not open; the key is its id.
// Only a stand-in for the real ciphers: it hides nothing.
class KeyedCipher : public QorPartCipher {
 public:
  explicit KeyedCipher(unsigned char key) : key_(key) {}
  bool seal(const std::string &clear, const std::string &bound, std::string *blob) override {
    blob->assign(1, (char)(key_ ^ 0xA5));
    blob->append(sum(bound));
    for (char c : clear) blob->push_back((char)(c ^ key_ ^ 0x5A));
    return true;
  }
  bool open(const std::string &blob, const std::string &bound, std::string *clear) override {
    if (blob.size() < 5 || (unsigned char)blob[0] != (key_ ^ 0xA5) || blob.compare(1, 4, sum(bound)) != 0)
      return false;
    clear->clear();
    for (size_t i = 5; i < blob.size(); ++i) clear->push_back((char)(blob[i] ^ key_ ^ 0x5A));
    return true;
  }
  std::string keyId() override { return std::string(1, (char)key_); }

 private:
  static std::string sum(const std::string &bytes) {
    uint32_t h = 2166136261u;
    for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    return std::string((const char *)&h, 4);
  }
  unsigned char key_;
};

// What a record holds, as plain values.
struct SampleRecord {
  std::string server, application, database, user, password;
  bool hasDescription = false;
  std::string description;
  std::vector<std::string> areas;
  uint16_t type = 4, dataRole = 1, outlineRole = 1;
  std::vector<std::pair<std::string, std::string>> maps;
  bool hasAreaMaps = false;
  std::vector<std::vector<std::pair<std::string, std::string>>> areaMaps;
  uint32_t replicationValue = 0;
  uint8_t replicationFlag = 1, targetUpdatable = 0;
  std::string linkUser, linkPassword;
  uint32_t retainedState = 0, outlineState = 0;
};

inline char *sampleText(QorPartBlocks &b, const std::string &s) {
  char *p = (char *)b.alloc((uint32_t)s.size() + 1);
  memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

inline void sampleMaps(QorPartBlocks &b, const std::vector<std::pair<std::string, std::string>> &v,
                       MemberMapBlock *m) {
  MemberMapBlock out = {(uint32_t)v.size(), nullptr, nullptr};
  if (!v.empty()) {
    out.sourceNames = (char **)b.alloc((uint32_t)(v.size() * sizeof(char *)));
    out.targetNames = (char **)b.alloc((uint32_t)(v.size() * sizeof(char *)));
    for (size_t k = 0; k < v.size(); ++k) {
      out.sourceNames[k] = sampleText(b, v[k].first);
      out.targetNames[k] = sampleText(b, v[k].second);
    }
  }
  *m = out;
}

// A context of the given owner and records, every block from b.
inline PartitionDefContext sampleContext(QorPartBlocks &b, const char *owner[3],
                                         const std::vector<SampleRecord> &records) {
  PartitionDefContext ctx;
  memset(&ctx, 0, sizeof ctx);
  strcpy(ctx.ownerServer, owner[0]);
  strcpy(ctx.ownerApplication, owner[1]);
  strcpy(ctx.ownerDatabase, owner[2]);
  ctx.recordCount = (uint16_t)records.size();
  PartitionDefRecord *recs = nullptr;
  if (!records.empty())
    recs = (PartitionDefRecord *)b.alloc((uint32_t)(records.size() * sizeof(PartitionDefRecord)));
  for (size_t i = 0; i < records.size(); ++i) {
    const SampleRecord &s = records[i];
    PartitionDefRecord &r = recs[i];
    strcpy(r.partnerServer, s.server.c_str());
    strcpy(r.partnerApplication, s.application.c_str());
    strcpy(r.partnerDatabase, s.database.c_str());
    strcpy(r.user, s.user.c_str());
    strcpy(r.password, s.password.c_str());
    r.description = s.hasDescription ? sampleText(b, s.description) : nullptr;
    PartitionShape shape = {(uint16_t)s.areas.size(), nullptr};
    if (!s.areas.empty()) {
      shape.areas = (char **)b.alloc((uint32_t)(s.areas.size() * sizeof(char *)));
      for (size_t a = 0; a < s.areas.size(); ++a) shape.areas[a] = sampleText(b, s.areas[a]);
    }
    r.shape = shape;
    r.partitionType = s.type;
    r.dataRole = s.dataRole;
    r.outlineRole = s.outlineRole;
    MemberMapBlock maps;
    sampleMaps(b, s.maps, &maps);
    r.memberMaps = maps;
    if (s.hasAreaMaps && !s.areas.empty()) {
      MemberMapBlock *am = (MemberMapBlock *)b.alloc((uint32_t)(s.areas.size() * sizeof(MemberMapBlock)));
      for (size_t a = 0; a < s.areas.size(); ++a) {
        MemberMapBlock m = {0, nullptr, nullptr};
        if (a < s.areaMaps.size()) sampleMaps(b, s.areaMaps[a], &m);
        am[a] = m;
      }
      r.areaMemberMaps = am;
    }
    r.replicationValue = s.replicationValue;
    r.replicationFlag = s.replicationFlag;
    r.targetUpdatable = s.targetUpdatable;
    strcpy(r.linkUser, s.linkUser.c_str());
    strcpy(r.linkPassword, s.linkPassword.c_str());
    r.retainedState = s.retainedState;
    r.outlineState = s.outlineState;
  }
  ctx.records = recs;
  return ctx;
}

// A readable difference between two contexts' owners and records; empty when equal.
inline std::string contextDifference(const PartitionDefContext &a, const PartitionDefContext &b) {
  auto maps = [](const MemberMapBlock &x, const MemberMapBlock &y) {
    if (x.count != y.count) return false;
    for (uint32_t k = 0; k < x.count; ++k)
      if (strcmp(x.sourceNames[k], y.sourceNames[k]) || strcmp(x.targetNames[k], y.targetNames[k]))
        return false;
    return true;
  };
  if (strcmp(a.ownerServer, b.ownerServer) || strcmp(a.ownerApplication, b.ownerApplication) ||
      strcmp(a.ownerDatabase, b.ownerDatabase))
    return "owner";
  if (a.recordCount != b.recordCount) return "record count";
  for (uint16_t i = 0; i < a.recordCount; ++i) {
    const PartitionDefRecord &x = a.records[i], &y = b.records[i];
    std::string at = "record " + std::to_string(i) + ": ";
    if (strcmp(x.partnerServer, y.partnerServer) || strcmp(x.partnerApplication, y.partnerApplication) ||
        strcmp(x.partnerDatabase, y.partnerDatabase))
      return at + "partner";
    if (strcmp(x.user, y.user) || strcmp(x.password, y.password)) return at + "log-in";
    const char *dx = x.description, *dy = y.description;
    if ((dx == nullptr) != (dy == nullptr) || (dx && strcmp(dx, dy))) return at + "description";
    PartitionShape sx = x.shape, sy = y.shape;
    if (sx.areaCount != sy.areaCount) return at + "area count";
    for (uint16_t k = 0; k < sx.areaCount; ++k)
      if (strcmp(sx.areas[k], sy.areas[k])) return at + "area text";
    if (x.partitionType != y.partitionType || x.dataRole != y.dataRole || x.outlineRole != y.outlineRole)
      return at + "type or roles";
    MemberMapBlock mx = x.memberMaps, my = y.memberMaps;
    if (!maps(mx, my)) return at + "member maps";
    MemberMapBlock *ax = x.areaMemberMaps, *ay = y.areaMemberMaps;
    if ((ax == nullptr) != (ay == nullptr)) return at + "area maps present";
    for (uint16_t k = 0; ax && k < sx.areaCount; ++k)
      if (!maps(ax[k], ay[k])) return at + "area maps";
    if (x.replicationValue != y.replicationValue || x.replicationFlag != y.replicationFlag ||
        x.targetUpdatable != y.targetUpdatable || x.retainedState != y.retainedState ||
        x.outlineState != y.outlineState)
      return at + "numbers";
    if (strcmp(x.linkUser, y.linkUser) || strcmp(x.linkPassword, y.linkPassword)) return at + "link log-in";
  }
  return "";
}

#endif  // PARTITION_FILE_SUPPORT_H
