/*
 * Holds one current database under a counted reference and owns the partition maps in two lists,
 * split by the side the current database is on. SetCurrentDatabase is the way to move: it
 * connects, checks access, swaps the reference and then replaces both lists, which deletes the old
 * maps. GoToSource and GoToTarget follow a map to its other side through it. DeleteShRgn works on
 * both databases of a map and takes it off its list only when both servers have finished.
 */
#include "tqor_mcubebrowser.h"

#include <cstdlib>
#include <string>

#include "adm_platform.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_regionmap.h"
#include "tqor_repair.h"
#include "tqor_time.h"

const char* const TQorMCubeBrowser::className = "TQorMCubeBrowser";

namespace {

// Database designer or higher.
const uint16_t kAllTypes = QOR_PARTITION_REPLICATED | QOR_PARTITION_LINKED | QOR_PARTITION_TRANSPARENT;

// What a deletion leaves on one database, whatever its outcome: no cache, no local copy and
// no lock this console took.
void releaseCube(TQorCube* cube) {
  if (!cube) return;
  cube->DiscardData();
  cube->RemoveFileLink(11);
}

}  // namespace

// Only picks the current database; the lists stay empty until SetCurrentDatabase runs. As current_
// is already set here, a first load of that same database needs force, or the call returns 1 at
// once without loading. When Init fails, cubes_ and current_ stay null and IsValid gives 0.
TQorMCubeBrowser::TQorMCubeBrowser(const CString& server, const CString& application, const CString& database) {
  if (!g_qorEnv.Init()) {
    valid_ = 0;
    return;
  }
  cubes_ = &g_qorEnv.Cubes();
  current_ = g_qorEnv.GetDatabase(server, application, database, g_qorEnv.GetServerContext(server));
  if (!current_) current_ = g_qorEnv.FindInitialDatabase(server, application);
  if (current_) current_->AddRef();
}

TQorMCubeBrowser::~TQorMCubeBrowser() {
  CleanUpSharedRegions(sources_);
  CleanUpSharedRegions(targets_);
  if (current_) current_->Release();
  current_ = nullptr;
}

// Returns 0 with the old database and lists untouched while connecting, the access check or
// loading the application fails. After the swap a failed list load also returns 0, but then the
// new database is current and both lists are empty.
int TQorMCubeBrowser::SetCurrentDatabase(TQorCube* cube, int force) {
  static const char kMethod[] = "SetCurrentDatabase";
  if (!cube) return 0;
  if (cube == current_ && !force) return 1;

  // Log in until the requested database comes back, or the user gives up.
  while (!cube->GetContext()) {
    // The login may come back with a database other than the one asked for. That is reported and
    // the loop asks again; null means the user gave up.
    TQorCube* connected = g_qorEnv.ConnectCube(cube, nullptr);
    if (!connected) return 0;
    if (connected == cube) break;
    TQorError(6, className, kMethod, cube->GetPath());
  }

  if (cube->CheckAccess(nullptr, className, kMethod) != TQOR_ACCESS_GRANTED) return 0;
  if (!cube->IsApplicationLoaded() && !cube->SetActive()) {
    TQorError(9, className, kMethod, cube->GetApplicationName());
    return 0;
  }

  if (current_) current_->Release();
  current_ = cube;
  current_->AddRef();

  // The new lists are read into a list of their own, so that a load that fails part way
  // leaves nothing behind.
  CPtrList loaded(10);
  int ok = 1;
  // With no partition type in the filter nothing is queried: ok stays 1 and the result is two
  // empty lists.
  if (typeFilter_ & kAllTypes) {
    PartitionListQuery query = {typeFilter_, 3, 3};
    ok = cube->GetPartitionList(&loaded, query);
  }
  // Map pointers handed out earlier by GetSourceAt or GetTargetAt are dead from here on.
  CleanUpSharedRegions(sources_);
  CleanUpSharedRegions(targets_);
  if (!ok) {
    CleanUpSharedRegions(loaded);
    TQorError(27, className, kMethod, cube->GetPath());
    return 0;
  }
  for (POSITION pos = loaded.GetHeadPosition(); pos;) {
    TQorRegionMap* map = static_cast<TQorRegionMap*>(loaded.GetNext(pos));
    if (!map) continue;
    // Side 0 of a map is its target and side 1 its source. A map into the current database is
    // therefore one of its sources; one with the current database on both sides lands in sources_
    // only.
    if (map->GetRegionCube(0) == current_)
      sources_.AddTail(map);
    else
      targets_.AddTail(map);
  }
  // Drops the pointers only: the maps now belong to sources_ and targets_.
  loaded.RemoveAll();
  return 1;
}

// With detach the map leaves the list undeleted and the caller has to delete it or hand it to a
// list again.
TQorRegionMap* TQorMCubeBrowser::At(CPtrList& list, int index, bool detach) {
  if (index < 0 || index >= list.GetCount()) return nullptr;
  POSITION pos = list.FindIndex(index);
  if (!pos) return nullptr;
  TQorRegionMap* map = static_cast<TQorRegionMap*>(list.GetAt(pos));
  if (detach) list.RemoveAt(pos);
  return map;
}

TQorRegionMap* TQorMCubeBrowser::GetSourceAt(int index) { return At(sources_, index, false); }
TQorRegionMap* TQorMCubeBrowser::GetTargetAt(int index) { return At(targets_, index, false); }
TQorRegionMap* TQorMCubeBrowser::DetachSourceAt(int index) { return At(sources_, index, true); }
TQorRegionMap* TQorMCubeBrowser::DetachTargetAt(int index) { return At(targets_, index, true); }

// A source map has the current database as its target, so the move goes to side 1, the feeding
// database. GoToTarget is the mirror image with side 0. Both return 0 for an index out of range.
int TQorMCubeBrowser::GoToSource(int index) {
  TQorRegionMap* map = GetSourceAt(index);
  return map ? SetCurrentDatabase(TQorCube::From(map->GetRegionCube(1)), 0) : 0;
}

int TQorMCubeBrowser::GoToTarget(int index) {
  TQorRegionMap* map = GetTargetAt(index);
  return map ? SetCurrentDatabase(TQorCube::From(map->GetRegionCube(0)), 0) : 0;
}

// The list takes over the map and deletes it at the next CleanUpSharedRegions, so the caller must
// not delete it as well.
void TQorMCubeBrowser::AddRegionMap(TQorRegionMap* map, int toSources) {
  if (!map) return;
  (toSources ? sources_ : targets_).AddTail(map);
}

void TQorMCubeBrowser::CleanUpSharedRegions(CPtrList& list) {
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    TQorRegionMap* map = static_cast<TQorRegionMap*>(list.GetNext(pos));
    if (map)
      delete map;
    else
      TQorError(1, nullptr, className, "CleanUpSharedRegions", IDS_TQOR_INTERNAL_DATA);
  }
  list.RemoveAll();
}

// Works in stages: check, copy the server objects to files, make sure both halves of the
// definition exist, delete them, write both objects, then restructure the source and after it the
// target. Returns 1 only when all of it succeeded; otherwise the map stays in its list.
int TQorMCubeBrowser::DeleteShRgn(int index, int fromSources) {
  static const char kMethod[] = "DeleteShRgn";
  TQorRegionMap* map = fromSources ? GetSourceAt(index) : GetTargetAt(index);
  if (!map) return 0;
  TQorRegion* source = map->SourceRegion();
  TQorRegion* target = map->TargetRegion();
  TQorCube* ds = TQorCube::From(map->GetRegionCube(1));
  TQorCube* dt = TQorCube::From(map->GetRegionCube(0));
  if (!source || !target || !ds || !dt) return 0;

  if (!map->PreDeleteCheck()) return 0;
  if (!map->CopySvrObjsToFiles(nullptr, nullptr, 1, 1, 0)) return 0;

  // From here on both databases are fetched and locked: every way out releases them.
  auto finish = [&](int result) {
    releaseCube(ds);
    releaseCube(dt);
    return result;
  };

  const uint16_t type = map->GetPartitionType();
  int sourceAdded = 0, targetAdded = 0;
  if (!source->GetRegionRecord(target, type, 1, &sourceAdded)) return finish(0);
  if (!target->GetRegionRecord(source, type, 0, &targetAdded)) return finish(0);

  if (sourceAdded || targetAdded) {
    // One half is missing: nothing changes on the servers; the user may repair the rest.
    source->FlushRegionData(nullptr);
    target->FlushRegionData(nullptr);
    // Called for its release alone: both databases must be free before the repair starts. The
    // returns below are therefore plain ones, not a second finish.
    finish(0);
    // With both halves missing there is no dangling half left to repair.
    if (sourceAdded && targetAdded) return 0;
    // The path names the database whose half was missing. If only the target's record had to be
    // added, targetAdded is 1, the path is that of dt and the last argument is 1; if only the
    // source's, it is ds and 0.
    const CString path = sourceAdded ? ds->GetPath() : dt->GetPath();
    tqorRepairDangling(nullptr, path, map, targetAdded ? 1 : 0);
    return 0;
  }

  if (!ds->DeleteRegionData(map, 1) || !dt->DeleteRegionData(map, 0)) return finish(0);
  if (!ds->FlushRegionObject() || !dt->FlushRegionObject()) return finish(0);

  if (!ds->RestructRegion()) {
    TQorError(22, className, kMethod, ds->GetPath());
    return finish(0);
  }
  if (!dt->RestructRegion()) {
    TQorError(23, className, kMethod, dt->GetPath());
    return finish(0);
  }
  // Detached first, so that the list never holds a pointer to a deleted map.
  delete (fromSources ? DetachSourceAt(index) : DetachTargetAt(index));
  return finish(1);
}

namespace {

// The date and time as the system writes them in the user's locale: the short date, then the
// time, compact enough for the grids' columns and the information dialog's fields.
bool UserLocaleTime(const int* f, std::string* text) {
  // The fields come in the order of struct tm, with the month counted from 0 and the year from
  // 1900: f[4] = 0 and f[5] = 100 become January 2000.
  SYSTEMTIME st = {};
  st.wSecond = static_cast<WORD>(f[0]);
  st.wMinute = static_cast<WORD>(f[1]);
  st.wHour = static_cast<WORD>(f[2]);
  st.wDay = static_cast<WORD>(f[3]);
  st.wMonth = static_cast<WORD>(f[4] + 1);
  st.wYear = static_cast<WORD>(f[5] + 1900);
  st.wDayOfWeek = static_cast<WORD>(f[6]);
  char date[128] = "", clock[128] = "";
  // Both calls return 0 on failure; text is then left alone and the caller gets false.
  if (!GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, sizeof date) ||
      !GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, clock, sizeof clock))
    return false;
  *text = std::string(date) + " " + clock;
  return true;
}

}  // namespace

// Hands tqorFormatTimeText the three ways to write a time and turns its verdict into text. The two
// special outcomes have strings of their own, so text is set in every case. Being static, it needs
// no browser object.
int TQorMCubeBrowser::FormatTime(uint32_t time, CString& text) {
  TQorTimeCalls calls;
  calls.userLocaleText = UserLocaleTime;
  calls.getLocale = admPlatform().qORGetLocale;
  calls.timeToString = admPlatform().GCTimeToString;
  std::string formatted;
  switch (tqorFormatTimeText(time, getenv("QORLANG"), calls, &formatted)) {
    case TQOR_TIME_NONE: text = tqorLoadString(IDS_TQOR_1094); break;
    case TQOR_TIME_UNKNOWN: text = tqorLoadString(IDS_TQOR_1020); break;
    default: text = formatted.c_str(); break;
  }
  return 1;
}
