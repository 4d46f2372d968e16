/*
 * Holds a partition in memory as a source side and a target side, with areas and member mappings
 * between them, and builds such maps from scratch, from another map or from a partition list
 * entry. A map owns its two sides and the entries of its lists, and each side keeps a counted
 * reference on its database. The factories hand out a map only when both sides could be made.
 * Copying prepares complete new lists before it touches the old ones, so a failed copy leaves the
 * map's contents as they were. Synchronization status and loading are passed on to the installed
 * model hooks.
 */
#include "tqor_regionmap.h"

#include <cstring>
#include <new>

#include "tqor_cube_base.h"
#include "tqor_hooks.h"
#include "tqor_report.h"

const char* const TQorVoid::sentinel = "TQorVoid";
const char* const TQorRegion::className = "TQorRegion";
const char* const TQorRegionMap::staticClassName = "TQorRegionMap";

// --- TQorVoid

TQorVoid::~TQorVoid() = default;

// The void state is kept in the text itself, as the sentinel. Clearing the flag therefore empties
// the text, even if a real one was set, and an empty text does not count as void.
void TQorVoid::SetVoid(int flag) {
  if (flag)
    text_ = sentinel;
  else
    text_.Empty();
}

int TQorVoid::IsVoid() const { return text_.Compare(sentinel) == 0 ? 1 : 0; }

int TQorVoid::GetText(CString& out) const {
  if (IsVoid()) {
    out.Empty();
    return 0;
  }
  out = text_;
  return 1;
}

void TQorVoid::SetText(const CString& text) {
  // A text of nothing but blanks, tabs and newlines, or an empty one, makes the side void. One
  // other character is enough to keep the text, and it is then stored whole: " Q1 " keeps its
  // outer blanks.
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c != ' ' && c != '\t' && c != '\n') {
      text_ = text;
      return;
    }
  }
  SetVoid(1);
}

// --- TQorMap

TQorMap::TQorMap(TQorVoid* source, TQorVoid* target)
    : target_(target), source_(source), className_("TQorMap") {}

TQorMap::~TQorMap() {
  delete source_;
  delete target_;
}

int TQorMap::SetRegion(TQorVoid* side, int isSource) { return isSource ? SetSource(side) : SetTarget(side); }

// The map takes ownership of the side and deletes the one it replaces. Null is refused, so a side
// cannot be removed this way, and setting the present side again must return early or it would be
// deleted while still in use.
int TQorMap::SetTarget(TQorVoid* side) {
  if (!side) return 0;
  if (side == target_) return 1;
  delete target_;
  target_ = side;
  return 1;
}

int TQorMap::SetSource(TQorVoid* side) {
  if (!side) return 0;
  if (side == source_) return 1;
  delete source_;
  source_ = side;
  return 1;
}

TQorVoid* TQorMap::GiveupTarget() {
  methodName_ = "GiveupTarget()";
  // The placeholder is made before anything changes, so on failure the map still has its side and
  // null is returned. On success the caller owns the side it gets and must delete it.
  TQorVoid* placeholder = new (std::nothrow) TQorVoid;
  if (!placeholder) {
    tqorReport(1, className_, methodName_, "out of memory!");
    return nullptr;
  }
  TQorVoid* old = target_;
  target_ = placeholder;
  return old;
}

TQorVoid* TQorMap::GiveupSource() {
  methodName_ = "GiveupSource";
  TQorVoid* placeholder = new (std::nothrow) TQorVoid;
  if (!placeholder) {
    tqorReport(1, className_, methodName_, "out of memory!");
    return nullptr;
  }
  TQorVoid* old = source_;
  source_ = placeholder;
  return old;
}

int TQorMap::IsComplete() const {
  return source_ && target_ && !source_->IsVoid() && !target_->IsVoid() ? 1 : 0;
}

TQorMap* TQorMap::NewMemberMap(const char* source, const char* target) {
  TQorVoid* s = new (std::nothrow) TQorVoid;
  TQorVoid* t = new (std::nothrow) TQorVoid;
  TQorMap* map = s && t ? new (std::nothrow) TQorMap(s, t) : nullptr;
  // Until a map exists nothing owns the two sides, so both are deleted here; deleting the one that
  // was not made does nothing. Afterwards the map's destructor deletes them.
  if (!map) {
    delete s;
    delete t;
    return nullptr;
  }
  // A null text is passed on as empty, which SetText turns into a void side.
  s->SetText(source ? source : "");
  t->SetText(target ? target : "");
  return map;
}

// --- TQorSliceMap

TQorSliceMap::~TQorSliceMap() { TQorRegionMap::DeleteMemberMaps(memberMaps_); }

TQorSliceMap* TQorSliceMap::NewArea(const char* source, const char* target) {
  TQorVoid* s = new (std::nothrow) TQorVoid;
  TQorVoid* t = new (std::nothrow) TQorVoid;
  TQorSliceMap* area = s && t ? new (std::nothrow) TQorSliceMap(s, t) : nullptr;
  if (!area) {
    delete s;
    delete t;
    return nullptr;
  }
  // The texts are set only after the area owns both sides; a null or blank one leaves its side
  // void.
  s->SetText(source ? source : "");
  t->SetText(target ? target : "");
  return area;
}

// --- TQorRegion (the side's own state; its server operations are the program's)

TQorRegion::TQorRegion(TQorCubeBase* database) : database_(database) {
  // This reference is given back by the destructor, or by SetCube when another database takes its
  // place.
  if (database_) database_->AddRef();
}

TQorRegion::~TQorRegion() {
  if (database_) database_->Release();
  if (!password_.IsEmpty()) {
    char* text = password_.GetBuffer(password_.GetLength());
    // Writing through a volatile pointer keeps the compiler from dropping stores that nothing
    // reads afterwards.
    for (int i = 0; i < password_.GetLength(); ++i) static_cast<volatile char*>(text)[i] = 0;
    password_.ReleaseBuffer(0);
  }
}

int TQorRegion::IsConnected() const { return database_ && database_->GetContext() ? 1 : 0; }

int TQorRegion::GetDbPath(CString& out) const {
  if (!database_) {
    out.Empty();
    return 0;
  }
  out = database_->GetPath();
  return 1;
}

int TQorRegion::GetNames(CString& server, CString& application, CString& database) const {
  if (!database_) {
    server.Empty();
    application.Empty();
    database.Empty();
    return 0;
  }
  server = database_->GetServerName();
  application = database_->GetApplicationName();
  database = database_->GetDatabaseName();
  return 1;
}

int TQorRegion::GetLogin(CString& user, CString& password) const {
  // Without a user there is no log-in, and both outputs keep what they held, so a caller must test
  // the result or pass in empty strings.
  if (user_.IsEmpty()) return 0;
  user = user_;
  password = password_;
  return 1;
}

int TQorRegion::SetLogin(const CString& user, const CString& password) {
  // Both values are stored even when the user is empty, which is how a log-in is cleared; the
  // result only tells whether one is now set.
  user_ = user;
  password_ = password;
  return user_.IsEmpty() ? 0 : 1;
}

TQorCubeBase* TQorRegion::SetCube(TQorCubeBase* database) {
  if (!database) return nullptr;
  TQorCubeBase* previous = database_;
  // The new reference is taken before the old one is dropped, so setting the same database again
  // cannot release its last reference in between. The returned pointer carries no reference,
  // because the side's own has just been released.
  database->AddRef();
  if (previous) previous->Release();
  database_ = database;
  return previous;
}

void TQorRegion::SetFromRecord(const PartitionDefRecord* record, const char* note) {
  // The length is bounded by the field size because a completely filled field need not end in a
  // NUL.
  user_ = CString(record->user, static_cast<int>(strnlen(record->user, sizeof record->user)));
  password_ = CString(record->password, static_cast<int>(strnlen(record->password, sizeof record->password)));
  SetText(note ? note : "");
}

// --- TQorRegionMap

namespace {

// A failed allocation gives null, which the constructors below pass on as a missing side; makeKind
// then discards the map.
TQorRegion* newSide(TQorCubeBase* database) { return new (std::nothrow) TQorRegion(database); }

}  // namespace

TQorRegionMap::TQorRegionMap() : TQorMap(newSide(nullptr), newSide(nullptr)) {}

TQorRegionMap::TQorRegionMap(TQorCubeBase* source, TQorCubeBase* target) : TQorMap(newSide(source), newSide(target)) {}

TQorRegionMap::~TQorRegionMap() {
  // Only the lists are cleared here; the two sides are deleted afterwards by the base class
  // destructor.
  DeleteAreas();
  DeleteMemberMaps(memberMaps_);
}

void TQorRegionMap::DeleteAreas() {
  // GetNext moves pos on before the entry is deleted. Deleting an area also deletes its own member
  // mappings, and RemoveAll then drops the pointers left in the list.
  for (POSITION pos = areas_.GetHeadPosition(); pos;) delete static_cast<TQorSliceMap*>(areas_.GetNext(pos));
  areas_.RemoveAll();
}

void TQorRegionMap::DeleteMemberMaps(CPtrList& list) {
  for (POSITION pos = list.GetHeadPosition(); pos;) delete static_cast<TQorMap*>(list.GetNext(pos));
  list.RemoveAll();
}

TQorVoid* TQorRegionMap::GiveupTarget() {
  methodName_ = "GiveupTarget()";
  // The placeholder is a TQorRegion without a database, not the base class's plain TQorVoid,
  // because this class works with its sides as regions.
  TQorRegion* placeholder = newSide(nullptr);
  if (!placeholder) {
    tqorReport(3, className_, methodName_, "");
    return nullptr;
  }
  TQorVoid* old = target_;
  target_ = placeholder;
  return old;
}

TQorVoid* TQorRegionMap::GiveupSource() {
  methodName_ = "GiveupSource()";
  TQorRegion* placeholder = newSide(nullptr);
  if (!placeholder) {
    tqorReport(3, className_, methodName_, "");
    return nullptr;
  }
  TQorVoid* old = source_;
  source_ = placeholder;
  return old;
}

int TQorRegionMap::GetSyncStatus(uint32_t* sourceDataTime, uint32_t* targetDataTime, uint32_t* sourceOutlineTime,
                                 uint32_t* targetOutlineTime, int* sourceFound, int* targetFound) {
  *sourceDataTime = *targetDataTime = *sourceOutlineTime = *targetOutlineTime = 0;
  *sourceFound = *targetFound = 0;
  // The outputs are already zero here, so without a hook the caller gets 0 and cleared values, not
  // leftovers.
  const TQorModelHooks& hooks = tqorModelHooks();
  if (hooks.syncStatus)
    return hooks.syncStatus(this, sourceDataTime, targetDataTime, sourceOutlineTime, targetOutlineTime, sourceFound,
                            targetFound);
  hooks.trace("TQorRegionMap::GetSyncStatus");
  return 0;
}

int TQorRegionMap::LoadFromServer(int sourceLock, int targetLock, int create, int* created) {
  *created = 0;
  const TQorModelHooks& hooks = tqorModelHooks();
  if (hooks.loadFromServer) return hooks.loadFromServer(this, sourceLock, targetLock, create, created);
  hooks.trace("TQorRegionMap::LoadFromServer");
  return 0;
}

TQorCubeBase* TQorRegionMap::GetRegionCube(int isSource) const {
  const TQorRegion* side = isSource ? SourceRegion() : TargetRegion();
  return side ? side->GetDatabase() : nullptr;
}

void TQorRegionMap::GetRegionPath(CString& out, int isTarget) const {
  // The flag has the opposite sense to the one of GetRegionCube and SetRegionCube: here nonzero
  // picks the target, there it picks the source.
  const TQorRegion* side = isTarget ? TargetRegion() : SourceRegion();
  out.Empty();
  if (side) side->GetDbPath(out);
}

void TQorRegionMap::GetRegionNames(CString& server, CString& application, CString& database, int isTarget) const {
  const TQorRegion* side = isTarget ? TargetRegion() : SourceRegion();
  server.Empty();
  application.Empty();
  database.Empty();
  if (side) side->GetNames(server, application, database);
}

void TQorRegionMap::SetRegionCube(TQorCubeBase* database, int isSource) {
  TQorRegion* side = isSource ? SourceRegion() : TargetRegion();
  if (side) side->SetCube(database);
}

int TQorRegionMap::NeedsPasswords() const {
  CString user, password;
  for (const TQorRegion* side : {SourceRegion(), TargetRegion()})
    if (side && side->GetLogin(user, password) && password.IsEmpty()) return 1;
  if (GetKind() == TQOR_KIND_LINKED) {
    // The cast relies on GetKind answering TQOR_KIND_LINKED for TQorLinkedMap objects only. That
    // kind has a second log-in, which is held to the same test.
    const TQorLinkedMap* linked = static_cast<const TQorLinkedMap*>(this);
    if (!linked->linkUser.IsEmpty() && linked->linkPassword.IsEmpty()) return 1;
  }
  return 0;
}

int TQorRegionMap::CopyMemberMaps(CPtrList& destination, const CPtrList& source) {
  // The destination is emptied before the source is read, so the two must be different lists.
  // After a failure the destination keeps the mappings copied so far and the caller has to delete
  // them.
  DeleteMemberMaps(destination);
  CString s, t;
  for (POSITION pos = source.GetHeadPosition(); pos;) {
    const TQorMap* map = static_cast<const TQorMap*>(source.GetAt(pos));
    source.GetNext(pos);
    if (!map) continue;
    // A void side reads as an empty text, and NewMemberMap turns that into a void side again, so
    // the state survives the copy.
    if (map->GetSource()) map->GetSource()->GetText(s); else s.Empty();
    if (map->GetTarget()) map->GetTarget()->GetText(t); else t.Empty();
    TQorMap* copy = NewMemberMap(s, t);
    if (!copy) {
      tqorReport(3, staticClassName, "CopyMemberMaps", "");
      return 0;
    }
    destination.AddTail(copy);
  }
  return 1;
}

int TQorRegionMap::CopyFrom(const TQorRegionMap* other) {
  methodName_ = "CopyFrom";
  // Copying a map onto itself counts as success with nothing to do, while a null map gives 0.
  if (!other || other == this) return other ? 1 : 0;
  CPtrList areas(10);
  CPtrList maps(10);
  CString s, t;
  bool ok = true;
  for (POSITION pos = other->areas_.GetHeadPosition(); ok && pos;) {
    const TQorSliceMap* area = static_cast<const TQorSliceMap*>(other->areas_.GetAt(pos));
    other->areas_.GetNext(pos);
    if (!area) continue;
    if (area->GetSource()) area->GetSource()->GetText(s); else s.Empty();
    if (area->GetTarget()) area->GetTarget()->GetText(t); else t.Empty();
    TQorSliceMap* copy = TQorSliceMap::NewArea(s, t);
    ok = copy != nullptr;
    if (copy) {
      // The area joins the list before its mappings are copied, so the cleanup below finds it if
      // that copy fails.
      areas.AddTail(copy);
      ok = CopyMemberMaps(copy->GetMemberMapList(), area->GetMemberMapList()) != 0;
    }
  }
  if (ok) ok = CopyMemberMaps(maps, other->memberMaps_) != 0;
  if (!ok) {
    // The local lists hold bare pointers and would not delete the entries themselves when they go
    // out of scope.
    for (POSITION pos = areas.GetHeadPosition(); pos;) delete static_cast<TQorSliceMap*>(areas.GetNext(pos));
    DeleteMemberMaps(maps);
    tqorReport(3, className_, methodName_, "");
    return 0;
  }
  // Everything that is checked for failure is done, so the old contents can go. The new entries
  // change owner by pointer, and the local lists then drop only their own nodes.
  DeleteAreas();
  for (POSITION pos = areas.GetHeadPosition(); pos;) areas_.AddTail(areas.GetNext(pos));
  DeleteMemberMaps(memberMaps_);
  for (POSITION pos = maps.GetHeadPosition(); pos;) memberMaps_.AddTail(maps.GetNext(pos));
  const TQorRegion* from[2] = {other->SourceRegion(), other->TargetRegion()};
  TQorRegion* to[2] = {SourceRegion(), TargetRegion()};
  for (int i = 0; i < 2; ++i) {
    if (!from[i] || !to[i]) continue;
    // Declared afresh for each side: GetLogin leaves them alone when there is no user, so a side
    // without a log-in clears the one in this map. The databases are not copied; each side keeps
    // its own.
    CString user, password, note;
    from[i]->GetLogin(user, password);
    to[i]->SetLogin(user, password);
    from[i]->GetText(note);
    to[i]->SetText(note);
  }
  outlineDirection_ = other->outlineDirection_;
  return 1;
}

int tqorKindOfType(uint16_t type) {
  switch (type) {
    case QOR_PARTITION_TRANSPARENT: return TQOR_KIND_TRANSPARENT;
    case QOR_PARTITION_REPLICATED: return TQOR_KIND_REPLICATED;
    case QOR_PARTITION_LINKED: return TQOR_KIND_LINKED;
    default: return 0;
  }
}

// 0 means no such kind, and FactoryRegionMap uses that as its check on the kind.
uint16_t tqorTypeOfKind(int kind) {
  switch (kind) {
    case TQOR_KIND_TRANSPARENT: return QOR_PARTITION_TRANSPARENT;
    case TQOR_KIND_REPLICATED: return QOR_PARTITION_REPLICATED;
    case TQOR_KIND_LINKED: return QOR_PARTITION_LINKED;
    default: return 0;
  }
}

namespace {

TQorRegionMap* makeKind(int kind, TQorCubeBase* source, TQorCubeBase* target) {
  TQorRegionMap* map = nullptr;
  switch (kind) {
    case TQOR_KIND_TRANSPARENT: map = new (std::nothrow) TQorTransparentMap(source, target); break;
    case TQOR_KIND_REPLICATED: map = new (std::nothrow) TQorReplicatedMap(source, target); break;
    case TQOR_KIND_LINKED: map = new (std::nothrow) TQorLinkedMap(source, target); break;
    default: return nullptr;
  }
  // Both sides or none: a map whose side could not be made is no map.
  if (map && (!map->GetSource() || !map->GetTarget())) {
    // The destructor also deletes the one side that may have been made, which in turn releases its
    // database.
    delete map;
    map = nullptr;
  }
  return map;
}

}  // namespace

TQorTransparentMap::~TQorTransparentMap() = default;
TQorReplicatedMap::~TQorReplicatedMap() = default;
TQorLinkedMap::~TQorLinkedMap() {
  if (!linkPassword.IsEmpty()) {
    char* text = linkPassword.GetBuffer(linkPassword.GetLength());
    for (int i = 0; i < linkPassword.GetLength(); ++i) static_cast<volatile char*>(text)[i] = 0;
    linkPassword.ReleaseBuffer(0);
  }
}

TQorRegionMap* TQorRegionMap::FactoryRegionMap(TQorCubeBase* source, TQorCubeBase* target, int kind) {
  // An unknown kind returns null without a report; code 3 is kept for a map that could not be
  // made.
  if (!tqorTypeOfKind(kind)) return nullptr;
  TQorRegionMap* map = makeKind(kind, source, target);
  if (!map) tqorReport(3, staticClassName, "FactoryRegionMap()", "");
  return map;
}

TQorRegionMap* TQorRegionMap::FactoryRegionMap(const TQorRegionMap* model, TQorCubeBase* source,
                                               TQorCubeBase* target, int kind) {
  TQorRegionMap* map = FactoryRegionMap(source, target, kind);
  if (!map) return nullptr;
  // The model is optional, and a failed CopyFrom has already reported its error. The databases
  // come from the arguments, not from the model.
  if (model && !map->CopyFrom(model)) {
    delete map;
    return nullptr;
  }
  return map;
}

TQorRegionMap* TQorRegionMap::CreateFromListEntry(TQorCubeBase* database, const PartitionListEntry* entry) {
  if (!database || !entry) return nullptr;
  // The role decides which side the given database takes, so an entry with any other value cannot
  // be placed.
  if (entry->dataRole != QOR_PARTITION_ROLE_SOURCE && entry->dataRole != QOR_PARTITION_ROLE_TARGET) return nullptr;
  const int kind = tqorKindOfType(entry->partitionType);
  if (!kind) return nullptr;
  const CString server(entry->partnerServer, static_cast<int>(strnlen(entry->partnerServer, sizeof entry->partnerServer)));
  const CString application(entry->partnerApplication,
                            static_cast<int>(strnlen(entry->partnerApplication, sizeof entry->partnerApplication)));
  const CString name(entry->partnerDatabase,
                     static_cast<int>(strnlen(entry->partnerDatabase, sizeof entry->partnerDatabase)));
  TQorCubeBase* partner = tqorModelHooks().findDatabase(server, application, name);
  if (!partner) return nullptr;
  // The role is that of the given database, not of the partner. With the source role the database
  // becomes the source side and the partner the target; with the target role they change places.
  const bool isSource = entry->dataRole == QOR_PARTITION_ROLE_SOURCE;
  TQorRegionMap* map = makeKind(kind, isSource ? database : partner, isSource ? partner : database);
  if (!map) return nullptr;
  // Equal roles mean the outline runs the same way as the data, giving 1. A database that is the
  // data source but has the target role for the outline gives 2, as does any other outline role
  // that differs from the data role.
  map->outlineDirection_ = static_cast<uint16_t>(entry->outlineRole == entry->dataRole ? 1 : 2);
  return map;
}
