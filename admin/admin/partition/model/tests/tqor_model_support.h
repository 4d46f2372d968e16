// What the partition model's native tests share: the model's hooks on counted heap blocks
// that can fail on demand, recorded reports, a list of databases the environment would know,
// and records built from plain values and read back into them.
#ifndef TQOR_MODEL_SUPPORT_H
#define TQOR_MODEL_SUPPORT_H

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tqor_cube_base.h"
#include "tqor_hooks.h"
#include "tqor_records.h"
#include "tqor_regionmap.h"

namespace tqormodel {

// A copy of a field of a packed record, for checks that take their arguments by reference.
template <class T>
T Val(T value) {
  // The field is read into an aligned parameter and returned as a temporary, so a caller's
  // reference binds to that and not to the packed member itself.
  return value;
}

// Installs the hooks for the life of the object. Allocation number failAt (from 0) fails and
// every later one too when failAll is set; reports and traces are kept.
class Hooks {
 public:
  // The earlier hooks are copied into saved_ before any entry is overwritten. Entries not set here
  // keep their earlier values.
  Hooks() : saved_(tqorModelHooks()) {
    // The hooks are plain functions with no context argument, so they find their object through
    // current(). Keep only one Hooks alive at a time, because the destructor clears this pointer.
    current() = this;
    TQorModelHooks& hooks = tqorModelHooks();
    hooks.alloc = Alloc;
    hooks.release = Release;
    hooks.report = Report;
    hooks.findDatabase = Find;
    hooks.trace = Trace;
  }
  // Blocks still in live are not freed here, so code that releases them through the hooks has to
  // run first. The databases are destroyed after this body, with the earlier hooks back in place.
  ~Hooks() {
    tqorModelHooks() = saved_;
    current() = nullptr;
  }
  Hooks(const Hooks&) = delete;
  Hooks& operator=(const Hooks&) = delete;

  // The result stays owned by databases. Growing that vector moves the unique_ptrs but not the
  // objects, so pointers handed out earlier remain valid.
  TQorCubeBase* AddDatabase(const char* server, const char* application, const char* database) {
    databases.emplace_back(new TQorCubeBase(1, server, application, database));
    return databases.back().get();
  }

  // With failAt 2, allocations 0 and 1 succeed and number 2 fails; number 3 succeeds again unless
  // failAll is set. A negative value lets them all through.
  long failAt = -1;
  bool failAll = false;
  // Counts requests, failed ones included, so its current value is the number the next allocation
  // will get. Set failAt relative to it when records were built beforehand.
  long made = 0;
  // Blocks handed out and not yet released; a test can compare its size before and after a call to
  // find a leak.
  std::set<void*> live;
  std::vector<int> codes;
  std::vector<std::string> traces;
  std::vector<std::unique_ptr<TQorCubeBase>> databases;

 private:
  static Hooks*& current() {
    // A static inside the function needs no definition in a source file, so the header can be
    // included by several tests.
    static Hooks* hooks = nullptr;
    return hooks;
  }
  static void* Alloc(uint32_t size) {
    Hooks* h = current();
    const long n = h->made++;
    if (h->failAt >= 0 && (n == h->failAt || (h->failAll && n > h->failAt))) return nullptr;
    // The block is zeroed, which FillBlock and Fill rely on for entries they do not write. A
    // request for 0 bytes gets 1, so that it still yields a distinct block.
    void* p = calloc(1, size ? size : 1);
    h->live.insert(p);
    return p;
  }
  static int Release(void* block) {
    Hooks* h = current();
    if (!h->live.erase(block)) abort();  // a block that is not ours, or freed twice
    free(block);
    return 1;
  }
  static void Report(int code, const char*, const char*, const char*) { current()->codes.push_back(code); }
  static TQorCubeBase* Find(const char* server, const char* application, const char* database) {
    // The first database added under matching names wins, and case is ignored in all three parts.
    for (auto& d : current()->databases)
      if (d->GetServerName().CompareNoCase(server) == 0 && d->GetApplicationName().CompareNoCase(application) == 0 &&
          d->GetDatabaseName().CompareNoCase(database) == 0)
        return d.get();
    return nullptr;
  }
  static void Trace(const char* call) { current()->traces.push_back(call); }

  TQorModelHooks saved_;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A record's content as plain values.
struct Rec {
  std::string server, application, database, user, password;
  // Kept apart from note because a null description and an empty one are different records.
  bool hasNote = false;
  std::string note;
  std::vector<std::string> areas;
  uint16_t type = 4, dataRole = 1, outlineRole = 1;
  Pairs maps;
  // Tells a record without an area mapping array from one whose blocks are all empty.
  bool hasAreaMaps = false;
  std::vector<Pairs> areaMaps;
  uint8_t replicationFlag = 1, targetUpdatable = 0;
  std::string linkUser, linkPassword;
  uint32_t retainedState = 0, outlineState = 0;

  // A field added to Rec must be added here as well as in Fill and Read, or a difference in it
  // passes unnoticed.
  bool operator==(const Rec& o) const {
    return server == o.server && application == o.application && database == o.database && user == o.user &&
           password == o.password && hasNote == o.hasNote && note == o.note && areas == o.areas && type == o.type &&
           dataRole == o.dataRole && outlineRole == o.outlineRole && maps == o.maps &&
           hasAreaMaps == o.hasAreaMaps && areaMaps == o.areaMaps && replicationFlag == o.replicationFlag &&
           targetUpdatable == o.targetUpdatable && linkUser == o.linkUser && linkPassword == o.linkPassword &&
           retainedState == o.retainedState && outlineState == o.outlineState;
  }
};

inline char* Text(const std::string& s) { return tqorDupBlockText(s.c_str(), static_cast<uint32_t>(s.size())); }

// Entry k of one array pairs with entry k of the other: Jan>January and Feb>"" give sources {Jan,
// Feb} and targets {January, ""}. An empty list leaves both pointers untouched, so the block must
// be zeroed beforehand.
inline void FillBlock(MemberMapBlock* b, const Pairs& p) {
  b->count = static_cast<uint32_t>(p.size());
  if (p.empty()) return;
  b->sourceNames = static_cast<char**>(tqorAlloc(static_cast<uint32_t>(p.size() * sizeof(char*))));
  b->targetNames = static_cast<char**>(tqorAlloc(static_cast<uint32_t>(p.size() * sizeof(char*))));
  for (size_t k = 0; k < p.size(); ++k) {
    b->sourceNames[k] = Text(p[k].first);
    b->targetNames[k] = Text(p[k].second);
  }
}

// Builds a record with library blocks (the hooks' allocator must not fail meanwhile).
inline void Fill(PartitionDefRecord* r, const Rec& v) {
  // Clears the pointers for parts v does not have. Blocks the record already owned would be lost
  // here, so pass one that owns nothing.
  memset(r, 0, sizeof *r);
  tqorCopyField(r->partnerServer, sizeof r->partnerServer, v.server.c_str());
  tqorCopyField(r->partnerApplication, sizeof r->partnerApplication, v.application.c_str());
  tqorCopyField(r->partnerDatabase, sizeof r->partnerDatabase, v.database.c_str());
  tqorCopyField(r->user, sizeof r->user, v.user.c_str());
  tqorCopyField(r->password, sizeof r->password, v.password.c_str());
  if (v.hasNote) r->description = Text(v.note);
  // The count has 16 bits, so a test can use at most 65535 areas.
  r->shape.areaCount = static_cast<uint16_t>(v.areas.size());
  if (!v.areas.empty()) {
    r->shape.areas = static_cast<char**>(tqorAlloc(static_cast<uint32_t>(v.areas.size() * sizeof(char*))));
    for (size_t i = 0; i < v.areas.size(); ++i) r->shape.areas[i] = Text(v.areas[i]);
  }
  r->partitionType = v.type;
  r->dataRole = v.dataRole;
  r->outlineRole = v.outlineRole;
  FillBlock(&r->memberMaps, v.maps);
  // The array gets one block per area, whatever the length of v.areaMaps. With two areas and one
  // entry, the second block stays empty and Read returns two entries, so the result differs from
  // v. Without areas no array is made, and hasAreaMaps reads back as false.
  if (v.hasAreaMaps && !v.areas.empty()) {
    r->areaMemberMaps =
        static_cast<MemberMapBlock*>(tqorAlloc(static_cast<uint32_t>(v.areas.size() * sizeof(MemberMapBlock))));
    for (size_t i = 0; i < v.areas.size() && i < v.areaMaps.size(); ++i) FillBlock(&r->areaMemberMaps[i], v.areaMaps[i]);
  }
  r->replicationFlag = v.replicationFlag;
  r->targetUpdatable = v.targetUpdatable;
  tqorCopyField(r->linkUser, sizeof r->linkUser, v.linkUser.c_str());
  tqorCopyField(r->linkPassword, sizeof r->linkPassword, v.linkPassword.c_str());
  r->retainedState = v.retainedState;
  r->outlineState = v.outlineState;
}

// A value may fill its field with no terminator, so the length is bounded by the width.
inline std::string Field(const char* f, size_t w) { return std::string(f, strnlen(f, w)); }
// A missing list or entry becomes visible text, which keeps it distinct from an empty name and
// lets a broken record be compared.
inline std::string Elem(char* const* list, size_t k) { return list && list[k] ? list[k] : "<null>"; }

inline Pairs ReadBlock(const MemberMapBlock& b) {
  Pairs p;
  for (uint32_t k = 0; k < b.count; ++k) p.emplace_back(Elem(b.sourceNames, k), Elem(b.targetNames, k));
  return p;
}

// The inverse of Fill: it copies everything out, so the result stays usable after the record is
// freed.
inline Rec Read(const PartitionDefRecord& r) {
  Rec v;
  v.server = Field(r.partnerServer, sizeof r.partnerServer);
  v.application = Field(r.partnerApplication, sizeof r.partnerApplication);
  v.database = Field(r.partnerDatabase, sizeof r.partnerDatabase);
  v.user = Field(r.user, sizeof r.user);
  v.password = Field(r.password, sizeof r.password);
  v.hasNote = r.description != nullptr;
  if (r.description) v.note = r.description;
  for (uint16_t i = 0; i < r.shape.areaCount; ++i) v.areas.push_back(Elem(r.shape.areas, i));
  v.type = r.partitionType;
  v.dataRole = r.dataRole;
  v.outlineRole = r.outlineRole;
  v.maps = ReadBlock(r.memberMaps);
  v.hasAreaMaps = r.areaMemberMaps != nullptr;
  if (r.areaMemberMaps)
    for (uint16_t i = 0; i < r.shape.areaCount; ++i) v.areaMaps.push_back(ReadBlock(r.areaMemberMaps[i]));
  v.replicationFlag = r.replicationFlag;
  v.targetUpdatable = r.targetUpdatable;
  v.linkUser = Field(r.linkUser, sizeof r.linkUser);
  v.linkPassword = Field(r.linkPassword, sizeof r.linkPassword);
  v.retainedState = r.retainedState;
  v.outlineState = r.outlineState;
  return v;
}

// A cache of records as a definition context the hooks' allocator made.
inline void FillContext(PartitionDefContext* ctx, const std::vector<Rec>& records) {
  // As in Fill, records the context held before are not released.
  memset(ctx, 0, sizeof *ctx);
  ctx->recordCount = static_cast<uint16_t>(records.size());
  if (records.empty()) return;
  ctx->records = static_cast<PartitionDefRecord*>(
      tqorAlloc(static_cast<uint32_t>(records.size() * sizeof(PartitionDefRecord))));
  for (size_t i = 0; i < records.size(); ++i) Fill(&ctx->records[i], records[i]);
}

inline std::vector<Rec> ReadContext(const PartitionDefContext& ctx) {
  std::vector<Rec> out;
  // A null array reads as an empty cache even when the count is not zero.
  for (uint16_t i = 0; ctx.records && i < ctx.recordCount; ++i) out.push_back(Read(ctx.records[i]));
  return out;
}

inline void FreeContext(PartitionDefContext* ctx) {
  // The records' own blocks go before the array, which holds the only pointers to them.
  for (uint16_t i = 0; ctx->records && i < ctx->recordCount; ++i) DdbRegionFree(&ctx->records[i]);
  tqorRelease(ctx->records);
  ctx->records = nullptr;
  ctx->recordCount = 0;
}

// A filled definition: two areas (one with its own mappings), two mappings, logins, notes.
inline void FillMap(TQorRegionMap* map) {
  TQorSliceMap* east = TQorSliceMap::NewArea("@IDESC(East)", "@IDESC(\x93\x8c)");
  east->GetMemberMapList().AddTail(TQorMap::NewMemberMap("Yuzu", "Lime"));
  map->GetAreaList().AddTail(east);
  map->GetAreaList().AddTail(TQorSliceMap::NewArea("West", ""));
  map->GetMemberMapList().AddTail(TQorMap::NewMemberMap("Jan", "January"));
  map->GetMemberMapList().AddTail(TQorMap::NewMemberMap("Feb", ""));
  map->SourceRegion()->SetLogin("src-user", "src-pw");
  map->TargetRegion()->SetLogin("tgt-user", "tgt-pw");
  map->SourceRegion()->SetText("source note");
  map->SetOutlineDirection(2);
}

// Flattens a definition into one line, so that two can be compared as strings and a mismatch read
// directly. A mapping whose texts are Jan and January gives "map Jan>January ", with "(void)"
// added when the target is void.
inline std::string Describe(const TQorRegionMap& map) {
  std::string out;
  CString s, t;
  // GetNext returns the entry at pos and advances pos, which becomes null after the last one.
  for (POSITION pos = map.GetAreaList().GetHeadPosition(); pos;) {
    const TQorSliceMap* area = static_cast<const TQorSliceMap*>(map.GetAreaList().GetNext(pos));
    area->GetSource()->GetText(s);
    area->GetTarget()->GetText(t);
    out += std::string("area ") + static_cast<const char*>(s) + (area->GetTarget()->IsVoid() ? "|void" : "|") +
           static_cast<const char*>(t) + "(";
    for (POSITION p = area->GetMemberMapList().GetHeadPosition(); p;) {
      const TQorMap* m = static_cast<const TQorMap*>(area->GetMemberMapList().GetNext(p));
      // Reuses s and t, which is possible only because the area's texts have already gone into
      // out.
      m->GetSource()->GetText(s);
      m->GetTarget()->GetText(t);
      out += std::string(s) + ">" + static_cast<const char*>(t) + ";";
    }
    out += ") ";
  }
  for (POSITION pos = map.GetMemberMapList().GetHeadPosition(); pos;) {
    const TQorMap* m = static_cast<const TQorMap*>(map.GetMemberMapList().GetNext(pos));
    m->GetSource()->GetText(s);
    m->GetTarget()->GetText(t);
    out += std::string("map ") + static_cast<const char*>(s) + ">" + static_cast<const char*>(t) +
           (m->GetTarget()->IsVoid() ? "(void) " : " ");
  }
  for (const TQorRegion* side : {map.SourceRegion(), map.TargetRegion()}) {
    CString user, password, note;
    side->GetLogin(user, password);
    side->GetText(note);
    // A void side prints "void" in place of its note, but its login is still printed.
    out += std::string("side ") + static_cast<const char*>(user) + "/" + static_cast<const char*>(password) + " " +
           (side->IsVoid() ? "void" : static_cast<const char*>(note)) + " ";
  }
  out += "direction " + std::to_string(map.GetOutlineDirection());
  return out;
}

}  // namespace tqormodel

#endif
