// The Partition Manager's document: one current database and the partition definitions it
// takes part in, split into those that feed it (sources: it is their target) and those it
// feeds (targets). It changes the current database, narrows the lists by partition type,
// deletes a definition on both servers, and formats server time stamps for the module's
// dialogs.
#ifndef TQOR_MCUBEBROWSER_H
#define TQOR_MCUBEBROWSER_H

#include <windows.h>

#include <cstdint>

#include "fw_coll.h"
#include "fw_string.h"

class TQorCube;
class TQorRegionMap;

class TQorMCubeBrowser {
 public:
  TQorMCubeBrowser(const CString& server, const CString& application, const CString& database);
  ~TQorMCubeBrowser();
  TQorMCubeBrowser(const TQorMCubeBrowser&) = delete;
  TQorMCubeBrowser& operator=(const TQorMCubeBrowser&) = delete;

  static const char* const className;

  int IsValid() const { return valid_; }
  CPtrList* GetCubes() const { return cubes_; }
  TQorCube* GetCurrent() const { return current_; }
  CPtrList& Sources() { return sources_; }
  CPtrList& Targets() { return targets_; }

  // Makes cube current (logging in and checking access first) and reloads both lists.
  int SetCurrentDatabase(TQorCube* cube, int force);
  // Null for a negative index or one not below the list's count.
  TQorRegionMap* GetSourceAt(int index);
  TQorRegionMap* GetTargetAt(int index);
  // Takes the map out of its list without deleting it; null when out of range.
  TQorRegionMap* DetachSourceAt(int index);
  TQorRegionMap* DetachTargetAt(int index);
  int GoToSource(int index);
  int GoToTarget(int index);
  void AddRegionMap(TQorRegionMap* map, int toSources);

  void SetTypeFilter(uint16_t bits) { typeFilter_ = static_cast<uint16_t>(typeFilter_ | bits); }
  void ClearTypeFilter(uint16_t bits) { typeFilter_ = static_cast<uint16_t>(typeFilter_ & ~bits); }
  int TestTypeFilter(uint16_t bits) const { return (typeFilter_ & bits) == bits; }
  uint16_t GetTypeFilter() const { return typeFilter_; }

  void CleanUpSharedRegions(CPtrList& list);
  // Deletes the definition at index of sources (fromSources) or targets on both servers.
  int DeleteShRgn(int index, int fromSources);

  // The display text of a server time stamp (seconds since 1970): "no time" for 0,
  // "unknown" when it cannot be converted. Always 1.
  static int FormatTime(uint32_t time, CString& text);

 private:
  static TQorRegionMap* At(CPtrList& list, int index, bool detach);

  uint32_t valid_ = 1;
  CPtrList* cubes_ = nullptr;
  TQorCube* current_ = nullptr;
  CPtrList sources_{10};
  CPtrList targets_{10};
  uint16_t typeFilter_ = 7;
};

#endif
