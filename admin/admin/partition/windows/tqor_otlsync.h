// The outline synchronisation of a target database: the dialog listing every partition in
// which it takes part with the outline times of both sides, the question before changes are
// applied, and the modeless editor in which single changes are skipped before they are
// applied.
#ifndef TQOR_OTLSYNC_H
#define TQOR_OTLSYNC_H

#include <windows.h>

#include <cstdint>
#include <vector>

#include "framework.h"
#include "ox_notifygrid.h"

class TQorCube;
class TQorMetaChange;
class TQorRegionMap;

class TQorOtlSyncDialog : public CDialog {
 public:
  static const char* const className;
  // The open dialog, null when none.
  static TQorOtlSyncDialog* current;

  // The list of TQorRegionMap stays the caller's; the target's reference is the caller's.
  TQorOtlSyncDialog(TQorCube* target, CPtrList* regionMaps, CWnd* parent);
  ~TQorOtlSyncDialog() override;

  CPtrList* regionMaps;
  // Outline times per partition in list order, as UpdateTiming last read them: the other
  // side's (the synchronisation's source) and the target database's.
  std::vector<uint32_t> sourceTimes;
  std::vector<uint32_t> targetTimes;
  TQorCube* target;
  uint32_t dimensionMask = 63, memberMask = 31, propertyMask = 2047;
  COXNotifyGrid grid;
  const int sourceOutlineColumn = 1, sourceTimeColumn = 2, targetTimeColumn = 3, inSyncColumn = 0;

  void UpdateTiming();
  void UpdateButtons();
  void GetFilterMasks();

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnApplyOtlChg();
  void OnEditOtlChg();
  void OnPurgeOtlChg();
  void OnFilterPage();
  void OnFilterClicked(int id);
  // Body rows among the selected rows, each once, as partition indexes (row - 1).
  std::vector<int> SelectedPartitions() const;
  TQorRegionMap* MapAt(int index) const;
  // The partition's side that is not the target database.
  TQorCube* OtherSide(TQorRegionMap* map) const;
  // The maps of the chosen partitions whose other side the user may design; 0 when an access
  // query failed (the caller stops).
  int CollectAllowed(const std::vector<int>& partitions, const char* method, CPtrList* maps);
};

// Accept (0) or reject (1) every pending change.
class TQorOtlApplyDialog : public CDialog {
 public:
  explicit TQorOtlApplyDialog(CWnd* owner);
  int choice = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class TQorOtlSynEditor : public CDialog {
 public:
  static const char* const className;
  // The open editor, null when none.
  static TQorOtlSynEditor* current;

  // Takes the list of TQorMetaChange and one reference on the target.
  TQorOtlSynEditor(TQorCube* target, CPtrList* changes);
  ~TQorOtlSynEditor() override;

  TQorCube* target;
  CPtrList* changes;
  int shown = 0;
  COXNotifyGrid grid;
  const int numberColumn = 0, checkColumn = 1, textColumn = 2;
  HICON icon = nullptr;

  void FillChangeGrid();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  void FillSetList();
  void TakeOver(TQorMetaChange* set);
  void OnToggleChange();
  void UpdateDetailsButton();
  void OnDetails();
  // The row of the one selected text cell in a body row (detailsOnly) or of the first; 0 none.
  int SelectedTextRow(bool single) const;
  LRESULT OnPaintIcon();
  CBitmap pictures_[2];
};

// Replaces an open editor by a new one over the change list (taken over).
void tqorOpenSynEditor(TQorCube* target, CPtrList* changes, CWnd* owner);
// Closes the open editor, if any.
void tqorCloseSynEditor();
// Closes the open editor when its target database is on that server (before a log-out).
void tqorCloseSynEditorOnServer(const char* server);

#endif
