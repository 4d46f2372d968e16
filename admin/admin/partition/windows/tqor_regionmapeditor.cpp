// The partition editing session. Row edits and the member-map reader are the module's
// portable code (tqor_maplist.h, tqor_membermap_import.h); the session adds the working copy's
// state and the servers.
#include "tqor_regionmapeditor.h"

#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "adm_platform.h"
#include "tqor_api.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_maplist.h"
#include "tqor_membermap_import.h"
#include "tqor_regionmap.h"

// Holds an editable copy of a definition beside the definition it came from and carries the pages'
// reads and changes to that copy. The constructor builds the copy and, for a server definition,
// loads it; setters then alter it and go through MarkChanged when the change affects validation.
// ValidateShRgn, Commit, SaveToFile and Discard use the copy together with the databases on its
// two sides. Both sides may name the same database, so loops over the sides handle a shared one
// once. Reads by row number share one remembered list position, which must be forgotten whenever
// rows may change.
const char* const TQorRegionMapEditor::className = "TQorRegionMapEditor";
// Shared by all sessions and empty until the first constructor loads it; rowSide returns it as the
// text of an unset side.
CString TQorRegionMapEditor::nonMemberText;

namespace {

// The partition object rights Commit and ValidateShRgn ask for (database designer or higher).

// The kind's own fields, which the copying factory leaves at their defaults.
void copyKindFields(TQorRegionMap* to, const TQorRegionMap* from) {
  // The kinds must match because the casts below rely on it; with different kinds nothing is
  // copied. This is also how replicationFlag reaches the working copy, since ApplyTypeInfo does
  // not write it.
  if (!to || !from || to->GetKind() != from->GetKind()) return;
  if (to->GetKind() == TQOR_KIND_REPLICATED) {
    auto* t = static_cast<TQorReplicatedMap*>(to);
    const auto* f = static_cast<const TQorReplicatedMap*>(from);
    t->targetUpdatable = f->targetUpdatable;
    t->replicationFlag = f->replicationFlag;
  } else if (to->GetKind() == TQOR_KIND_LINKED) {
    auto* t = static_cast<TQorLinkedMap*>(to);
    const auto* f = static_cast<const TQorLinkedMap*>(from);
    t->linkUser = f->linkUser;
    t->linkPassword = f->linkPassword;
  }
}

// Null when there is no map, so callers need one test for both a missing working copy and a
// missing side.
TQorRegion* sideOf(const TQorRegionMap* map, int isSource) {
  return map ? (isSource ? map->SourceRegion() : map->TargetRegion()) : nullptr;
}

// One side of a row: its text, or the non-member text when it is empty; the side's set flag.
int rowSide(const TQorMap* row, int isSource, CString& text) {
  // A side that is absent and a side whose GetText answers 0 are treated alike: the caller gets
  // the placeholder text and a flag of 0, so the flag, not the text, tells whether the side is
  // set.
  const TQorVoid* side = isSource ? row->GetSource() : row->GetTarget();
  if (side && side->GetText(text)) return 1;
  text = TQorRegionMapEditor::nonMemberText;
  return 0;
}

// Pairs the two lists by position up to the shorter one, then empties both: three indices with two
// sides give two pairs, and the third index is dropped.
std::vector<std::pair<uint32_t, uint32_t>> takePairs(CDWordArray& indices, CDWordArray& sides) {
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  const int n = indices.GetSize() < sides.GetSize() ? indices.GetSize() : sides.GetSize();
  pairs.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) pairs.push_back({indices[i], sides[i]});
  indices.RemoveAll();
  sides.RemoveAll();
  return pairs;
}

}  // namespace

// --- Construction and destruction

TQorRegionMapEditor::TQorRegionMapEditor(TQorRegionMap* opened, TQorCube* start, int lockSource, int lockTarget,
                                         int fromClient) {
  // A session from a client file counts as modified from the start; one opened from the servers,
  // or a new one, does not.
  modified = fromClientFile = fromClient ? 1 : 0;
  separators = tqorLoadString(IDS_TQOR_1102);
  nonMemberText = tqorLoadString(IDS_TQOR_1059);
  if (opened) {
    // Ownership passes here, before anything can fail, so the destructor deletes the opened
    // definition even when no working copy could be made. In that case working stays null, which
    // the other methods test for.
    previous = opened;
    working = TQorRegionMap::FactoryRegionMap(opened, opened->GetRegionCube(1), opened->GetRegionCube(0),
                                              opened->GetKind());
    if (!working) {
      status = 0;
      return;
    }
    copyKindFields(working, opened);
    if (fromClientFile) return;
    // What the console's cubes held before the load, so that a failed load gives back only
    // what it took.
    TQorCube* cubes[2] = {GetSideCube(1), GetSideCube(0)};
    // Recorded per side before LoadFromServer runs, because afterwards a lock or local copy that
    // was already there could not be told from one the load added.
    uint32_t locked[2] = {0, 0};
    bool linked[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
      if (!cubes[i]) continue;
      locked[i] = cubes[i]->HoldsLock();
      linked[i] = !cubes[i]->GetFileLink().IsEmpty();
    }
    int created = 0;
    if (!working->LoadFromServer(lockSource, lockTarget, 1, &created)) {
      status = 0;
      ReleaseAfterFailedLoad(locked, linked);
    }
    return;
  }
  // A new definition has no previous, so Commit asks no question about replacing one. It begins as
  // replicated until SetConnection picks another kind.
  working = TQorRegionMap::FactoryRegionMap(nullptr, nullptr, TQOR_KIND_REPLICATED);
  if (!working) {
    status = 0;
    return;
  }
  if (!start) return;
  // Both sides start on the same database. HasValidSides refuses that, so the definition cannot be
  // committed until SetConnection gives the sides different databases.
  working->SetRegionCube(start, 1);
  working->SetRegionCube(start, 0);
  if (const TQorLogin* login = start->GetLoginRecord()) {
    working->SourceRegion()->SetLogin(login->GetUser(), login->GetPassword());
    working->TargetRegion()->SetLogin(login->GetUser(), login->GetPassword());
  }
}

TQorRegionMapEditor::~TQorRegionMapEditor() {
  delete working;
  delete previous;
  FreeMessages();
}

// Compares what each database holds now with what it held before the load and undoes the
// difference. The cached definitions go first, then the source's copy and lock, then the target's.
void TQorRegionMapEditor::ReleaseAfterFailedLoad(const uint32_t lockedBefore[2], const bool linkedBefore[2]) {
  working->DiscardRegionData();
  TQorCube* cubes[2] = {GetSideCube(1), GetSideCube(0)};
  for (int i = 0; i < 2; ++i) {
    TQorCube* cube = cubes[i];
    // With one database on both sides the first pass has already handled it; a second would try to
    // release the same things again.
    if (!cube || (i == 1 && cube == cubes[0])) continue;
    // A database that was locked before but had no local copy gets tookLock false and tookCopy
    // true: its copy is removed with 10 and its lock stays. When both are new, 11 is passed and
    // UnlockRgnObj is not called separately.
    const bool tookLock = cube->HoldsLock() && !lockedBefore[i];
    const bool tookCopy = !cube->GetFileLink().IsEmpty() && !linkedBefore[i];
    if (tookCopy)
      cube->RemoveFileLink(tookLock ? 11 : 10);
    else if (tookLock)
      cube->UnlockRgnObj();
  }
}

// The message blocks come from the API library, so they go back through its QorFree, not delete. A
// failed release is reported, and the pointer is cleared all the same so that it is not released
// twice. Clearing the counts keeps GetValidationMessage from indexing a null block.
void TQorRegionMapEditor::FreeMessages() {
  void** buffers[2] = {&targetMessages, &sourceMessages};
  TQorApi& api = tqorApi();
  for (void** buffer : buffers) {
    if (!*buffer) continue;
    const QORHINST instance = tqorConsole().apiInstance ? *tqorConsole().apiInstance : 0;
    if (!api.QorFree || api.QorFree(instance, *buffer) != 0) TQorError(4, className, "~TQorRegionMapEditor", "");
    *buffer = nullptr;
  }
  targetMessageCount = sourceMessageCount = 0;
}

// Must follow a change that can affect validation or the rows. Clearing cursorList_ is enough to
// disable the whole cursor, since Row compares the list before it uses the saved position.
void TQorRegionMapEditor::MarkChanged() {
  validationState = 0;
  modified = 1;
  cursorList_ = nullptr;
}

// --- Queries

TQorCube* TQorRegionMapEditor::GetSideCube(int isSource) const {
  // Null without a working copy; callers test the result before using it.
  return working ? TQorCube::From(working->GetRegionCube(isSource)) : nullptr;
}

int TQorRegionMapEditor::GetSideNames(CString& server, CString& application, CString& database, int isSource) const {
  server.Empty();
  application.Empty();
  database.Empty();
  if (!GetSideCube(isSource)) return 0;
  // GetRegionNames takes the side flag the other way round from this class: 0 for the source, 1
  // for the target.
  working->GetRegionNames(server, application, database, isSource ? 0 : 1);
  return 1;
}

int TQorRegionMapEditor::IsSideConnected(int isSource) const {
  const TQorCube* cube = GetSideCube(isSource);
  return cube && cube->GetContext() != 0 ? 1 : 0;
}

// Fills the common fields and those of the current kind, leaving the other kinds' fields as the
// caller had them. An unknown kind answers 0, though kind and outlineDirection are already written
// by then.
int TQorRegionMapEditor::GetTypeInfo(TQorTypeInfo& info) const {
  if (!working) return 0;
  info.kind = static_cast<uint32_t>(working->GetKind());
  info.outlineDirection = working->GetOutlineDirection();
  switch (working->GetKind()) {
    case TQOR_KIND_TRANSPARENT: return 1;
    case TQOR_KIND_REPLICATED: {
      const auto* map = static_cast<const TQorReplicatedMap*>(working);
      info.targetUpdatable = map->targetUpdatable;
      info.replicationFlag = map->replicationFlag;
      return 1;
    }
    case TQOR_KIND_LINKED: {
      const auto* map = static_cast<const TQorLinkedMap*>(working);
      info.defaultSourceUser = map->linkUser;
      info.defaultSourcePassword = map->linkPassword;
      return 1;
    }
    default: return 0;
  }
}

int TQorRegionMapEditor::GetSideNote(CString& text, int isSource) const {
  text.Empty();
  const TQorRegion* side = sideOf(working, isSource);
  return side ? side->GetText(text) : 0;
}

int TQorRegionMapEditor::GetSideLogin(CString& user, CString& password, int isSource) const {
  user.Empty();
  password.Empty();
  const TQorRegion* side = sideOf(working, isSource);
  return side ? side->GetLogin(user, password) : 0;
}

// The two sides must be different database objects, compared by pointer, and both must have a
// server context.
int TQorRegionMapEditor::HasValidSides() const {
  const TQorCube* source = GetSideCube(1);
  const TQorCube* target = GetSideCube(0);
  return source && target && source != target && IsSideConnected(1) && IsSideConnected(0) ? 1 : 0;
}

int TQorRegionMapEditor::HasCompleteLogins() const {
  for (int isSource = 0; isSource < 2; ++isSource) {
    CString user, password;
    // An empty password makes the login incomplete; the user name is not examined here.
    if (!GetSideLogin(user, password, isSource) || password.IsEmpty()) return 0;
  }
  return 1;
}

// A definition without areas counts as incomplete, so Commit refuses it. Otherwise one incomplete
// row is enough to fail.
int TQorRegionMapEditor::IsAreaMappingComplete() const {
  if (!working || working->GetAreaList().IsEmpty()) return 0;
  for (POSITION pos = working->GetAreaList().GetHeadPosition(); pos;)
    if (!static_cast<const TQorMap*>(working->GetAreaList().GetNext(pos))->IsComplete()) return 0;
  return 1;
}

int TQorRegionMapEditor::GetAreaCount() const { return working ? working->GetAreaList().GetCount() : 0; }

// Finds a row by number in a linked list without walking from an end on each read. Reading rows 0,
// 1, 2 in turn costs one search and then one step per row. One cursor serves all lists, so moving
// to another list starts a fresh search, and even these const reads move it.
TQorMap* TQorRegionMapEditor::Row(const CPtrList& list, int index) const {
  if (index < 0 || index >= list.GetCount()) return nullptr;
  // The pages read rows in order: step from the row read last when it is near.
  if (cursorList_ == &list && cursorCount_ == list.GetCount() && cursorPos_) {
    if (index == cursorIndex_) return static_cast<TQorMap*>(list.GetAt(cursorPos_));
    if (index == cursorIndex_ + 1 || index == cursorIndex_ - 1) {
      // Steps a copy, so the saved position is replaced only once the neighbour has been reached.
      POSITION pos = cursorPos_;
      if (index > cursorIndex_)
        list.GetNext(pos);
      else
        list.GetPrev(pos);
      if (pos) {
        cursorPos_ = pos;
        cursorIndex_ = index;
        return static_cast<TQorMap*>(list.GetAt(pos));
      }
    }
  }
  POSITION pos = nullptr;
  // Walks from the nearer end. In a list of 10, row 7 is reached from the tail (row 9) in two
  // steps back, while row 3 is searched from the head. The range check above guarantees a
  // non-empty list here.
  if (index >= list.GetCount() / 2) {
    pos = list.GetTailPosition();
    for (int i = list.GetCount() - 1; i > index; --i) list.GetPrev(pos);
  } else {
    pos = list.FindIndex(index);
  }
  cursorList_ = &list;
  cursorCount_ = list.GetCount();
  cursorIndex_ = index;
  cursorPos_ = pos;
  return static_cast<TQorMap*>(list.GetAt(pos));
}

TQorSliceMap* TQorRegionMapEditor::Area(int area) const {
  return working ? static_cast<TQorSliceMap*>(Row(working->GetAreaList(), area)) : nullptr;
}

int TQorRegionMapEditor::GetAreaSpec(int area, CString& text, int isSource) const {
  text.Empty();
  const TQorSliceMap* row = Area(area);
  if (!row) return 0;
  const TQorVoid* side = isSource ? row->GetSource() : row->GetTarget();
  return side ? side->GetText(text) : 0;
}

int TQorRegionMapEditor::IsAreaComplete(int area) const {
  const TQorSliceMap* row = Area(area);
  return row && row->IsComplete() ? 1 : 0;
}

// The count is zeroed first, so it reads 0 when the area has no text on that side or the side has
// no database.
int TQorRegionMapEditor::GetAreaCellCount(int area, double* cells, int isSource) {
  *cells = 0;
  CString spec;
  if (!GetAreaSpec(area, spec, isSource)) return 0;
  TQorCube* cube = GetSideCube(isSource);
  return cube ? cube->GetAreaCellCount(spec, cells) : 0;
}

int TQorRegionMapEditor::GetMemberMapCount() const { return working ? working->GetMemberMapList().GetCount() : 0; }

int TQorRegionMapEditor::GetMemberMapEntry(int index, CString& source, CString& target, int* sourceSet,
                                           int* targetSet) const {
  const TQorMap* row = working ? Row(working->GetMemberMapList(), index) : nullptr;
  // For a row that does not exist the texts and flags are left untouched, so callers must test the
  // result before reading them.
  if (!row) return 0;
  *sourceSet = rowSide(row, 1, source);
  *targetSet = rowSide(row, 0, target);
  return 1;
}

// Answers 0 in two cases that the text tells apart: no such row leaves it empty, while an unset
// side gives the non-member text.
int TQorRegionMapEditor::GetMemberMapName(int index, CString& text, int isSource) const {
  text.Empty();
  const TQorMap* row = working ? Row(working->GetMemberMapList(), index) : nullptr;
  return row ? rowSide(row, isSource, text) : 0;
}

int TQorRegionMapEditor::GetAreaMemberMapCount(int area) const {
  const TQorSliceMap* row = Area(area);
  return row ? row->GetMemberMapList().GetCount() : 0;
}

int TQorRegionMapEditor::GetAreaMemberMapEntry(int area, int index, CString& source, CString& target, int* sourceSet,
                                               int* targetSet) const {
  // The area row is looked up first because its mappings live in its own list; an area that does
  // not exist ends as a missing row.
  const TQorSliceMap* owner = Area(area);
  const TQorMap* row = owner ? Row(owner->GetMemberMapList(), index) : nullptr;
  if (!row) return 0;
  *sourceSet = rowSide(row, 1, source);
  *targetSet = rowSide(row, 0, target);
  return 1;
}

int TQorRegionMapEditor::GetAreaMemberMapName(int area, int index, CString& text, int isSource) const {
  text.Empty();
  const TQorSliceMap* owner = Area(area);
  const TQorMap* row = owner ? Row(owner->GetMemberMapList(), index) : nullptr;
  return row ? rowSide(row, isSource, text) : 0;
}

int TQorRegionMapEditor::GetValidationMessageCount() const {
  return static_cast<int>(targetMessageCount + sourceMessageCount);
}

// Presents the two blocks as one numbered list. With 2 target and 3 source records, indices 0 and
// 1 are the target's and 2 to 4 the source's; index 3 is source record 1. When the index is out of
// range the record is null and isTarget is not written.
int TQorRegionMapEditor::GetValidationMessage(int index, const PartitionValidateMessage** record,
                                              int* isTarget) const {
  *record = nullptr;
  if (index < 0) return 0;
  const uint32_t i = static_cast<uint32_t>(index);
  if (i < targetMessageCount) {
    *record = static_cast<const PartitionValidateMessage*>(targetMessages) + i;
    *isTarget = 1;
    return 1;
  }
  // The subtraction cannot wrap, because the branch above has taken the indices below
  // targetMessageCount.
  if (i - targetMessageCount < sourceMessageCount) {
    *record = static_cast<const PartitionValidateMessage*>(sourceMessages) + (i - targetMessageCount);
    *isTarget = 0;
    return 1;
  }
  return 0;
}

CString TQorRegionMapEditor::MessageText(const PartitionValidateMessage* record) {
  if (!record) return CString();
  const size_t length = strnlen(record->text, sizeof record->text);
  size_t keep = length;
  // A text that fills the record without its NUL keeps whole characters only.
  if (length == sizeof record->text) {
    // Whole characters have to be counted from the start, since a byte's value alone does not show
    // whether it is the second half of a pair. The lead ranges are those of Shift-JIS. If the last
    // byte is an unpaired lead such as 0x83, the loop stops on it and keep is one less than the
    // field size.
    size_t i = 0;
    while (i < length) {
      const unsigned char c = static_cast<unsigned char>(record->text[i]);
      const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
      if (lead && i + 1 == length) break;
      i += lead ? 2 : 1;
    }
    keep = i < length ? i : length;
  }
  return CString(record->text, static_cast<int>(keep));
}

// --- Changes

int TQorRegionMapEditor::SetConnection(const TQorTypeInfo& info, const CString& sourceServer,
                                       const CString& sourceApplication, const CString& sourceDatabase,
                                       const CString& targetServer, const CString& targetApplication,
                                       const CString& targetDatabase) {
  // An unknown kind is refused before any database is looked up, so the working copy stays as it
  // was.
  if (!working || !tqorTypeOfKind(static_cast<int>(info.kind))) return 0;
  TQorCube* source = g_qorEnv.GetDatabase(sourceServer, sourceApplication, sourceDatabase, 0);
  TQorCube* target = g_qorEnv.GetDatabase(targetServer, targetApplication, targetDatabase, 0);
  if (working->GetKind() == static_cast<int>(info.kind)) {
    ApplyTypeInfo(info);
    // Confirming the same connection again changes nothing here, so an earlier validation result
    // survives.
    if (source != GetSideCube(1) || target != GetSideCube(0)) {
      working->SetRegionCube(source, 1);
      working->SetRegionCube(target, 0);
      MarkChanged();
    }
    return 1;
  }
  // A change of kind needs a new object. It is built from the working copy, which must therefore
  // live until the factory returns; if the factory fails, the session keeps the old one. Pointers
  // obtained earlier from GetWorking or from its rows are dead after the delete.
  TQorRegionMap* copy = TQorRegionMap::FactoryRegionMap(working, source, target, static_cast<int>(info.kind));
  if (!copy) return 0;
  delete working;
  working = copy;
  // Comes after the swap because ApplyTypeInfo chooses the fields to write by the working copy's
  // kind, which is now the new one.
  ApplyTypeInfo(info);
  MarkChanged();
  return 1;
}

// Writes the fields that belong to the current kind and ignores info.kind; changing the kind is
// SetConnection's work. Values equal to the present ones do not void the validation.
int TQorRegionMapEditor::ApplyTypeInfo(const TQorTypeInfo& info) {
  if (!working) return 0;
  if (working->GetKind() == TQOR_KIND_LINKED) {
    auto* map = static_cast<TQorLinkedMap*>(working);
    // The user is a name; the password is compared byte for byte, so a change of case counts.
    if (!NamesMatch(map->linkUser, info.defaultSourceUser, TQOR_NAME_USER) ||
        map->linkPassword.Compare(info.defaultSourcePassword) != 0) {
      map->linkUser = info.defaultSourceUser;
      map->linkPassword = info.defaultSourcePassword;
      MarkChanged();
    }
  } else if (working->GetKind() == TQOR_KIND_REPLICATED) {
    auto* map = static_cast<TQorReplicatedMap*>(working);
    if (map->targetUpdatable != info.targetUpdatable) {
      map->targetUpdatable = info.targetUpdatable;
      MarkChanged();
    }
  }
  // Directions other than 1 and 2 are ignored, so an info left at 0 keeps the current direction.
  if ((info.outlineDirection == 1 || info.outlineDirection == 2) &&
      info.outlineDirection != working->GetOutlineDirection()) {
    working->SetOutlineDirection(info.outlineDirection);
    MarkChanged();
  }
  return 1;
}

int TQorRegionMapEditor::SetSideNote(const CString& text, int isSource) {
  TQorRegion* side = sideOf(working, isSource);
  if (!side) return 0;
  CString note;
  side->GetText(note);
  if (note.Compare(text) != 0) {
    side->SetText(text);
    // Sets the flag directly instead of calling MarkChanged: a new note makes the session modified
    // but leaves the validation result and the row cursor as they are.
    modified = 1;
  }
  return 1;
}

int TQorRegionMapEditor::SetSideLogin(const CString& user, const CString& password, int isSource) {
  TQorRegion* side = sideOf(working, isSource);
  if (!side) return 0;
  CString oldUser, oldPassword;
  // Both parts are compared exactly, so here a change of case in the user name counts as a change
  // too. An equal login succeeds without voiding the validation.
  if (side->GetLogin(oldUser, oldPassword) && oldUser.Compare(user) == 0 && oldPassword.Compare(password) == 0)
    return 1;
  if (!side->SetLogin(user, password)) return 0;
  MarkChanged();
  return 1;
}

int TQorRegionMapEditor::SetAreaSpec(int area, const CString& text, int isSource) {
  if (!working) return 0;
  const int ok = tqorSetRowText(working->GetAreaList(), area, text, isSource, tqorMakeAreaRow);
  // Called whether or not the edit succeeded, so a cursor from before the call is not used on a
  // list the helper may have altered.
  MarkChanged();
  if (!ok) TQorError(3, className, "SetAreaSpec()", "");
  return ok;
}

int TQorRegionMapEditor::ClearAreaSpecs(CDWordArray& indices, CDWordArray& sides) {
  if (!working) return 0;
  // takePairs empties the caller's two lists as it reads them, so they cannot be used again after
  // this call.
  tqorClearRowSides(working->GetAreaList(), takePairs(indices, sides));
  MarkChanged();
  return 1;
}

int TQorRegionMapEditor::SetMemberMapEntry(int index, const CString& name, int isSource) {
  if (!working) return 0;
  const int ok = tqorSetRowText(working->GetMemberMapList(), index, name, isSource, tqorMakeMemberMapRow);
  MarkChanged();
  if (!ok) TQorError(3, className, "SetMemberMapEntry()", "");
  return ok;
}

int TQorRegionMapEditor::ClearMemberMapEntries(CDWordArray& indices, CDWordArray& sides) {
  if (!working) return 0;
  tqorClearRowSides(working->GetMemberMapList(), takePairs(indices, sides));
  MarkChanged();
  return 1;
}

int TQorRegionMapEditor::SetAreaMemberMapEntry(int area, int index, const CString& name, int isSource) {
  // The row belongs to the working copy and is used only within this call. Area leaves the cursor
  // on the area list, and MarkChanged then forgets it.
  TQorSliceMap* owner = Area(area);
  if (!owner) return 0;
  const int ok = tqorSetRowText(owner->GetMemberMapList(), index, name, isSource, tqorMakeMemberMapRow);
  MarkChanged();
  if (!ok) TQorError(3, className, "SetAreaMemberMapEntry()", "");
  return ok;
}

int TQorRegionMapEditor::ClearAreaMemberMapEntries(int area, CDWordArray& indices, CDWordArray& sides) {
  TQorSliceMap* owner = Area(area);
  if (!owner) {
    // The caller's lists are emptied on this path too, so the pairs do not linger for a later
    // call.
    indices.RemoveAll();
    sides.RemoveAll();
    return 0;
  }
  tqorClearRowSides(owner->GetMemberMapList(), takePairs(indices, sides));
  MarkChanged();
  return 1;
}

// Reads the whole file, parses it into lines and appends those as rows. The rejected numbers come
// from the parser alone; a failure while appending is reported as a message and the answer is
// still 1.
int TQorRegionMapEditor::ImportMemberMap(const CString& path, const CString& fieldSeparators,
                                         const CString& nonMember, int sourceFirst, CDWordArray& rejected) {
  rejected.RemoveAll();
  if (!working) return 0;
  std::string data;
  if (!tqorReadMemberMapFile(path, &data)) return 0;
  std::vector<TQorMemberMapLine> lines;
  std::vector<uint32_t> refused;
  tqorParseMemberMapText(data.data(), data.size(), fieldSeparators, &lines, &refused);
  // Swapping with an empty temporary frees the file's buffer before the rows are built, which
  // clear() need not do. The parsed lines must therefore not point into data.
  std::string().swap(data);
  size_t touched = 0;
  const int ok = tqorAppendMemberMaps(lines, nonMember, sourceFirst, working->GetMemberMapList(), &touched);
  // Tested apart from ok, so an append that failed after touching some rows still marks the
  // session changed.
  if (touched) MarkChanged();
  for (uint32_t number : refused) rejected.Add(number);
  if (!ok) TQorError(3, className, "ImportMemberMap()", "");
  return 1;
}

// --- The session's ends

int TQorRegionMapEditor::CheckDesignerAccess(int isSource, const char* method) {
  // A side without a database is refused here, which lets ValidateShRgn use both cubes afterwards
  // without testing them again.
  TQorCube* cube = GetSideCube(isSource);
  if (!cube) return 0;
  return cube->CheckAccess(nullptr, className, method) == TQOR_ACCESS_GRANTED ? 1 : 0;
}

// Asks about the opened definition first, then checks access, connections and the area mappings,
// and only then hands the copy to the model's Commit. A 0 from any of these steps leaves the
// session open to further edits.
int TQorRegionMapEditor::Commit() {
  if (!working) return 0;
  int resetOutlineState = 0;
  TQorRegionMap* replaced = nullptr;
  if (previous) {
    // The databases are compared by object, and the type through GetPartitionType. A changed
    // outline direction alone asks no question; it just sets resetOutlineState.
    const bool changed = working->GetPartitionType() != previous->GetPartitionType() ||
                         working->GetRegionCube(1) != previous->GetRegionCube(1) ||
                         working->GetRegionCube(0) != previous->GetRegionCube(0);
    if (changed) {
      const int answer = TQorError::Confirm(nullptr, 6, className, "Commit()", "");
      // No passes the opened definition on to the model's Commit, Yes commits without it, and any
      // other answer ends the commit before access is checked.
      if (answer == IDNO)
        replaced = previous;
      else if (answer != IDYES)
        return 0;
    } else {
      resetOutlineState = working->GetOutlineDirection() != previous->GetOutlineDirection() ? 1 : 0;
    }
  }
  if (!CheckDesignerAccess(1, "Commit()") || !CheckDesignerAccess(0, "Commit()")) return 0;
  if (!HasValidSides() || !IsSideConnected(1) || !IsSideConnected(0) || !IsAreaMappingComplete()) return 0;
  AdmWaitCursor wait;
  return working->Commit(resetOutlineState, replaced);
}

// Writes the file first, then offers to unlock the databases that are still locked. Declining
// keeps the lock and still counts as success; a failed unlock answers 0 although the file has been
// written.
int TQorRegionMapEditor::SaveToFile(const CString& path) {
  if (!working || !working->SaveToFile(path)) return 0;
  if (fromClientFile) return 1;
  int ok = 1;
  TQorCube* cubes[2] = {GetSideCube(1), GetSideCube(0)};
  for (int i = 0; i < 2; ++i) {
    TQorCube* cube = cubes[i];
    if (!cube || (i == 1 && cube == cubes[0])) continue;
    BOOL exists = FALSE;
    // Any answer but 1 skips the database, so the question is put only for a lock that was
    // reported.
    if (cube->IsRgnObjLocked(&exists) != 1) continue;
    if (TQorError::Confirm(nullptr, 2, className, "SaveToFile()", cube->GetPath()) == IDYES && !cube->UnlockRgnObj())
      ok = 0;
  }
  return ok;
}

// Writes the working copy into both sides' local definition files, has the library validate each
// side against the other and keeps the messages it returns. An answer of 1 means validation ran;
// whether it found anything is in validationState.
int TQorRegionMapEditor::ValidateShRgn() {
  if (!working) return 0;
  // Lost access voids the result but returns before FreeMessages, so the messages of the last
  // validation can still be read.
  if (!CheckDesignerAccess(1, "ValidateShRgn()") || !CheckDesignerAccess(0, "ValidateShRgn()")) {
    validationState = 0;
    return 0;
  }
  AdmWaitCursor wait;
  // Releases the previous blocks before new ones are stored; record pointers handed out by
  // GetValidationMessage end here.
  FreeMessages();
  validationState = 0;
  TQorCube* source = GetSideCube(1);
  TQorCube* target = GetSideCube(0);
  PartitionDefRecord* sourceRecord = nullptr;
  PartitionDefRecord* targetRecord = nullptr;
  if (!working->GetRecords(&sourceRecord, &targetRecord, 1)) return 0;
  // Both files must be written and closed before validation. The chain stops at the first failure,
  // and the fetched data is then dropped.
  if (!working->DoDataExchange(sourceRecord, targetRecord) || !source->WrtRgnObjToDisk(nullptr) ||
      !target->WrtRgnObjToDisk(nullptr) || !source->CloseDefFile() || !target->CloseDefFile()) {
    working->DiscardRegionData();
    return 0;
  }
  const uint16_t type = working->GetPartitionType();
  uint32_t counts[2] = {0, 0};
  void* blocks[2] = {nullptr, nullptr};
  int ok = working->TargetRegion()->ValidateDefinition(working->SourceRegion(), type, 2, &counts[0], &blocks[0]);
  // Runs only if the target's validation succeeded; otherwise the source's count and block stay
  // zero and null.
  if (ok) ok = working->SourceRegion()->ValidateDefinition(working->TargetRegion(), type, 1, &counts[1], &blocks[1]);
  // The records are kept by their count only when the library handed a block with them; a
  // count whose records would not fit in memory cannot be a real block either.
  const uint32_t most = static_cast<uint32_t>(INT_MAX / 2 / sizeof(PartitionValidateMessage));
  // With 347-byte records the limit is 3,094,356 per side, which also keeps the sum in
  // GetValidationMessageCount within int.
  for (int i = 0; i < 2; ++i)
    if (counts[i] && (!blocks[i] || counts[i] > most)) ok = 0;
  // Stored before ok is tested, so that FreeMessages can release whatever was handed over, even by
  // a call that failed.
  targetMessages = blocks[0];
  sourceMessages = blocks[1];
  if (!ok) {
    FreeMessages();
    working->DiscardRegionData();
    return 0;
  }
  for (int i = 0; i < 2; ++i) {
    if (counts[i]) continue;
    // A block without records holds nothing to show.
    void*& block = i == 0 ? targetMessages : sourceMessages;
    if (!block) continue;
    const QORHINST instance = tqorConsole().apiInstance ? *tqorConsole().apiInstance : 0;
    if (!tqorApi().QorFree || tqorApi().QorFree(instance, block) != 0)
      TQorError(4, className, "ValidateShRgn()", "");
    block = nullptr;
  }
  // The counts are set last, once the blocks they describe have been accepted.
  targetMessageCount = counts[0];
  sourceMessageCount = counts[1];
  // State 1 needs both sides to be without messages; a single message on either side leaves 0. The
  // initial 2 lasts until the first validation or change.
  validationState = counts[0] == 0 && counts[1] == 0 ? 1 : 0;
  working->DiscardRegionData();
  return 1;
}

// Drops the fetched data and removes the local copies of both databases. A failure is remembered
// in the answer but does not stop the rest. The working copy itself stays until the destructor.
int TQorRegionMapEditor::Discard() {
  if (!working) return 0;
  int ok = working->DiscardRegionData();
  TQorCube* cubes[2] = {GetSideCube(1), GetSideCube(0)};
  for (int i = 0; i < 2; ++i) {
    if (!cubes[i] || (i == 1 && cubes[i] == cubes[0])) continue;
    // Passes 10 for a session from a client file and 11 for one that is not, the value
    // ReleaseAfterFailedLoad uses when a lock goes along with the copy.
    if (!cubes[i]->RemoveFileLink(fromClientFile ? 10 : 11)) ok = 0;
  }
  return ok;
}
