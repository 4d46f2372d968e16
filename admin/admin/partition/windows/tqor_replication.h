// The replicate-data dialog: the replicated partitions of one database with the partner, both
// sides' data update times and whether the target is in step; the chosen ones are replicated
// to the targets or from the sources, all cells or only changed cells.
#ifndef TQOR_REPLICATION_H
#define TQOR_REPLICATION_H

#include <windows.h>

#include <cstdint>

#include "framework.h"
#include "ox_notifygrid.h"

class TQorCube;
class TQorRegionMap;

class TQorReplication : public CDialog {
 public:
  static const char* const className;
  enum : uint32_t { kToTargets = 10, kFromSources = 11 };

  // The cube and the list of TQorRegionMap stay the caller's while the dialog runs.
  TQorReplication(TQorCube* cube, BOOL toTargets, CPtrList* regionMaps, CWnd* parent);

  uint32_t replicationMode;
  COXNotifyGrid grid;
  TQorCube* cube;
  CPtrList* regionMaps;
  uint32_t onlyChanged = 1;
  const uint32_t partnerColumn = 1, sourceTimeColumn = 2, targetTimeColumn = 3, inStepColumn = 0;

  void FillGrid();
  void UpdateReplicateButton();

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnReplicate();
  // The row of one map: partner, both times and the in-step answer.
  void FillRow(int row, TQorRegionMap* map);
};

#endif
