// The Partition Manager window: a modeless dialog over the document TQorMCubeBrowser. On the
// left the partitions that feed the current database, on the right those it feeds; from here
// the administrator moves to neighbouring databases, filters by kind, deletes, locks and
// unlocks, saves to and opens from client files, and opens the partition wizard.
#ifndef TQOR_BROWSERVIEW_H
#define TQOR_BROWSERVIEW_H

#include <windows.h>

#include "framework.h"
#include "ox_notifygrid.h"
#include "tqor_mcubebrowser.h"

class TQorRegionMap;

// One of the window's two lists: row 0 is the header, each later row one definition.
class TQorRegionGrid : public COXNotifyGrid {
 public:
  // The left grid shows the source side in column 2, the right grid the target side.
  explicit TQorRegionGrid(int isLeft);

  // Empties the body (header row kept) and the selection; no row is used afterwards.
  void ClearRows();
  // Sets the grid up as both lists look: widths, sideways scrolling, the environment's font,
  // row selection.
  void SetUp();
  // Adds the next row for the definition; 0 when the grid has no room left.
  int AddRegionRow(TQorRegionMap* map);
  // The list index of each selected body row (header rows are never an index).
  int GetSelectedIndexes(CUIntArray* indexes);

  uint32_t rowsUsed = 0;
  uint32_t iconColumn = 0;
  uint32_t sourceColumn;
  uint32_t targetColumn;
  uint32_t typeColumn = 1;

 private:
  // The kind's picture, loaded once for all rows of the grid.
  HBITMAP KindPicture(int kind);
  CBitmap pictures_[4];
};

class TQorBrowserView : public CDialog {
 public:
  static const char* const className;

  TQorBrowserView(const CString& server, const CString& application, const CString& database, CWnd* parent);
  ~TQorBrowserView() override;

  // Makes the window when the console is connected to the server; FALSE otherwise.
  BOOL CreateView();

  void FillLists();
  void UpdateSelectionInfo();
  void UpdateMenu();
  void Refresh();
  // The one selected row of the grid holding a selection: its list index and side.
  int GetSingleSelection(int& index, int& inSources);

  TQorMCubeBrowser& Document() { return doc_; }
  TQorRegionGrid& LeftGrid() { return left_; }
  TQorRegionGrid& RightGrid() { return right_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override { OnOK(); }
  HBRUSH OnCtlColor(HDC dc, HWND control, UINT kind) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  BOOL OnCommand(UINT id, UINT code);
  void OnGridClick(LPARAM grid);
  void OnDatabaseChange();
  void OnGoTo(int toSource);
  void OnTypeFilter(uint16_t bit);
  void OnNew();
  void EditSharedRegion();
  void OnBrowserDeleteSelectionButton();
  void OnBrowserSelectionInfoButton();
  void OnLock();
  void OnUnlock();
  void LockOrUnlock(int lock);
  void OpenLocal();
  void OnBringToLocal();
  BOOL OnPaint();
  HICON Icon();
  // The selected definition after the two-sided access check; null when either fails.
  TQorRegionMap* CheckedSelection(int& index, int& inSources);
  // The map at index of its side.
  TQorRegionMap* SelectedMap(int index, int inSources);
  void EnableControl(int id, BOOL enable);
  CString ClientFolder();
  // Selects path in the database box; FALSE when it lists no such path.
  BOOL SelectPath(const CString& path);

  TQorMCubeBrowser doc_;
  TQorRegionGrid left_;
  TQorRegionGrid right_;
  HICON icon_ = nullptr;
  CComboBox databaseBox_;
  CBitmapButton sourcePicture_;
  CBitmapButton targetPicture_;
  HBRUSH editBrush_ = nullptr;
  CString server_;
};

// The window while it exists.
extern TQorBrowserView* g_partitionManager;

// The partition wizard's entry point and whether one is open (tqor_wizard_entry.cpp). The
// wizard takes the definition (null for a new one) in every case.
int admOpenPartitionWizard(TQorRegionMap* map, TQorCube* current, int sourceLock, int targetLock, int fromClientFile);
int tqorIsWizardOpen();
// The partition wizard's window while it is open.
extern CWnd* g_partitionWizard;
// The partition information dialog for a definition; 0 when it could not be shown.
int tqorShowPartitionInfo(CWnd* parent, TQorRegionMap* map);

#endif
