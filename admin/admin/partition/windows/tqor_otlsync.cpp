// Command 233: the outline synchronisation dialog over every partition in which the active
// server browser's database takes part, and the question asked before its changes are
// applied.
#include "tqor_otlsync.h"

#include <algorithm>

#include "adm_entry.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_dialogs.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_mcubebrowser.h"
#include "tqor_metachange.h"
#include "tqor_regionmap.h"
#include "tqor_syncstatus.h"

namespace {

HINSTANCE programModule() { return *tqorConsole().programModule; }

// Ties one filter check box to the bit it adds. The bit counts only within the mask of its own
// page, so 0x01 stands for a different change in each of the three tables below.
struct MaskBox {
  int id;
  uint32_t bit;
};

const MaskBox kDimensionBoxes[] = {
    {IDC_TQOR_SYNC_DIM_ADDED, 0x01},   {IDC_TQOR_SYNC_DIM_DELETED, 0x02}, {IDC_TQOR_SYNC_DIM_UPDATED, 0x04},
    {IDC_TQOR_SYNC_DIM_MOVED, 0x08},   {IDC_TQOR_SYNC_DIM_RENAMED, 0x10}, {IDC_TQOR_SYNC_DIM_MEMBERS, 0x20}};
const MaskBox kMemberBoxes[] = {{IDC_TQOR_SYNC_MBR_ADDED, 0x01},
                                {IDC_TQOR_SYNC_MBR_DELETED, 0x02},
                                {IDC_TQOR_SYNC_MBR_RENAMED, 0x04},
                                {IDC_TQOR_SYNC_MBR_MOVED, 0x08},
                                {IDC_TQOR_SYNC_MBR_UPDATED, 0x10}};
const MaskBox kPropertyBoxes[] = {
    {IDC_TQOR_SYNC_PROP_STORAGE, 0x01},          {IDC_TQOR_SYNC_PROP_ALIAS, 0x02},
    {IDC_TQOR_SYNC_PROP_CONSOLIDATION, 0x04},    {IDC_TQOR_SYNC_PROP_ACCOUNT, 0x08},
    {IDC_TQOR_SYNC_PROP_CURRENCY_FLAG, 0x10},    {IDC_TQOR_SYNC_PROP_CURRENCY_CATEGORY, 0x20},
    {IDC_TQOR_SYNC_PROP_UDA, 0x40},              {IDC_TQOR_SYNC_PROP_FORMULA, 0x80}};

struct Page {
  const MaskBox* boxes;
  size_t count;
};
// The order is shared knowledge: GetFilterMasks pairs indexes 0, 1 and 2 with the dimension,
// member and property mask, and OnFilterPage compares them with the combo box's selection. The
// counts must equal the lengths of the tables, since the loops over a page have no other bound.
const Page kPages[3] = {{kDimensionBoxes, 6}, {kMemberBoxes, 5}, {kPropertyBoxes, 8}};

bool isProperty(int id) {
  for (const MaskBox& box : kPropertyBoxes)
    if (box.id == id) return true;
  return false;
}

// A kind outside the three cases gets IDS_TQOR_1020, the same text UpdateTiming puts in the
// in-sync column when a status could not be read.
UINT kindName(int kind) {
  switch (kind) {
    case TQOR_KIND_TRANSPARENT: return IDS_TQOR_1019;
    case TQOR_KIND_REPLICATED: return IDS_TQOR_1017;
    case TQOR_KIND_LINKED: return IDS_TQOR_1018;
  }
  return IDS_TQOR_1020;
}

CString timeText(uint32_t time) {
  CString text;
  TQorMCubeBrowser::FormatTime(time, text);
  return text;
}

// Frees the change sets and empties the list, but leaves the list object itself to its owner. It
// therefore works for a list on the stack, as in OnApplyOtlChg.
void deleteChanges(CPtrList* changes) {
  for (POSITION pos = changes->GetHeadPosition(); pos;) delete static_cast<TQorMetaChange*>(changes->GetNext(pos));
  changes->RemoveAll();
}

void setCheck(HWND dialog, int id, bool on) { ::CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
// A box in the indeterminate state counts as not checked, because the comparison is with
// BST_CHECKED alone.
bool isChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

// ---- The command

void admOtlSync(HWND frame) {
  static const char kMethod[] = "admOtlSync";
  admTraceCall("admOtlSync");
  TQorCube* target = g_qorEnv.GetActiveDatabase(kMethod);
  if (!target) return;
  CPtrList maps;
  const PartitionListQuery query = {QOR_PARTITION_REPLICATED | QOR_PARTITION_LINKED | QOR_PARTITION_TRANSPARENT, 3, 2};
  int listed;
  {
    AdmWaitCursor wait;
    listed = target->GetPartitionList(&maps, query);
  }
  if (!listed) return;
  if (maps.IsEmpty()) {
    TQorError(43, "", kMethod, "");
    return;
  }
  // The dialog keeps a bare pointer to the database, so this reference holds it for as long as the
  // modal loop runs, whatever happens to the active browser meanwhile.
  target->AddRef();
  {
    TQorOtlSyncDialog dialog(target, &maps, frame ? CWnd::FromHandle(frame) : nullptr);
    dialog.DoModal();
  }
  target->Release();
  // The maps are freed after the inner block has destroyed the dialog, which borrows both the list
  // and its elements. Freeing them earlier would leave MapAt returning dead pointers.
  for (POSITION pos = maps.GetHeadPosition(); pos;) delete static_cast<TQorRegionMap*>(maps.GetNext(pos));
  maps.RemoveAll();
}

// ---- The synchronisation dialog

const char* const TQorOtlSyncDialog::className = "TQorOtlSyncDialog";
TQorOtlSyncDialog* TQorOtlSyncDialog::current = nullptr;

// Stores the pointers without taking a reference or a copy, so both must outlive the dialog. The
// three message numbers given to the grid are what it notifies its parent with; WindowProc acts on
// the selection change.
TQorOtlSyncDialog::TQorOtlSyncDialog(TQorCube* target, CPtrList* regionMaps, CWnd* parent)
    : CDialog(IDD_TQOR_OTL_SYNC, parent, programModule()),
      regionMaps(regionMaps),
      target(target),
      grid(1, 5, 1, 0, OXGRID_MSG_CLICK, OXGRID_MSG_SELCHANGE, OXGRID_MSG_ACTIVATE) {
  current = this;
}

TQorOtlSyncDialog::~TQorOtlSyncDialog() {
  // The test keeps a dialog that is destroyed late from clearing the pointer to another one opened
  // since.
  if (current == this) current = nullptr;
}

// Takes a partition index counted from 0, not a grid row. An index past the end, or a missing
// list, gives null, which the callers check before using the map.
TQorRegionMap* TQorOtlSyncDialog::MapAt(int index) const {
  POSITION pos = regionMaps ? regionMaps->FindIndex(index) : nullptr;
  return pos ? static_cast<TQorRegionMap*>(regionMaps->GetAt(pos)) : nullptr;
}

// Compares by pointer, not by path. If side 0 is the target, side 1 is returned; otherwise side 0
// is. Callers must check for null before they use the result.
TQorCube* TQorOtlSyncDialog::OtherSide(TQorRegionMap* map) const {
  TQorCubeBase* other = map->GetRegionCube(0);
  if (other == target) other = map->GetRegionCube(1);
  return TQorCube::From(other);
}

BOOL TQorOtlSyncDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_SYNC_TARGET, target ? target->GetPath() : CString());
  if (!grid.Attach(IDC_TQOR_SYNC_GRID, this)) return FALSE;
  // GetFont hands out a pointer, so this changes the environment's own font record and not a copy.
  // A negative lfHeight asks Windows for a character height of 11 units instead of a cell height.
  g_qorEnv.GetFont()->lfHeight = -11;
  grid.SetFont(g_qorEnv.GetFont(), FALSE);
  grid.SetBodyGridLines(TRUE, FALSE);
  grid.SetSelectionMode(1);
  grid.m_bHorzScroll = TRUE;
  const int partitions = regionMaps ? static_cast<int>(regionMaps->GetCount()) : 0;
  // One row more than there are partitions: row 0 carries the headings and partition i sits in row
  // i + 1. With three partitions the grid has four rows, and the last one is partition 2.
  grid.SetRowCount(partitions + 1);

  grid.SetCellText(0, sourceOutlineColumn, tqorLoadString(IDS_TQOR_1112), FALSE);
  grid.SetCellText(0, sourceTimeColumn, tqorLoadString(IDS_TQOR_1071), FALSE);
  grid.SetCellText(0, targetTimeColumn, tqorLoadString(IDS_TQOR_1072), FALSE);
  grid.SetCellText(0, inSyncColumn, tqorLoadString(IDS_TQOR_1073), FALSE);

  // Must come before the loop below, which indexes sourceTimes and targetTimes to choose the rows
  // to select. It also needs the row count set above, as it writes into the body rows.
  UpdateTiming();
  const CString targetPath = target ? target->GetPath() : CString();
  for (int i = 0; i < partitions; ++i) {
    TQorRegionMap* map = MapAt(i);
    if (!map) continue;
    CString targetSide, shown;
    map->GetRegionPath(targetSide, 1);
    // Exactly, case included: the partner shown is the side that is not this database.
    map->GetRegionPath(shown, strcmp(targetSide, targetPath) == 0 ? 0 : 1);
    grid.SetCellText(i + 1, sourceOutlineColumn, tqorLoadString(kindName(map->GetKind())) + ", " + shown, FALSE);
    // Rows whose other side has the newer outline start out selected. With times 200 and 150 the
    // row is selected; with equal times it is not.
    if (sourceTimes[i] > targetTimes[i]) grid.SelectRow(i + 1);
  }
  // Called once the preselection is complete, so that the buttons match it from the start.
  UpdateButtons();
  grid.AutoSizeColumns();
  // Never narrower than their usual texts: a partner path and a whole time stay on one line.
  const UINT least[4] = {50, 240, 170, 170};
  // Runs after AutoSizeColumns so that the minimum widths win over the fitted ones. A fitted width
  // of 120 in column 1 becomes 240, while 300 stays. Row heights are fitted last because they
  // depend on the final widths.
  for (int column = 0; column < 4; ++column)
    if (grid.GetColumnWidth(column) < least[column]) grid.SetColumnWidth(column, least[column]);
  grid.SetColumnWidth(4, 1000);
  grid.AutoSizeRows();

  HWND page = GetDlgItem(IDC_TQOR_SYNC_PAGE);
  for (UINT id : {IDS_TQOR_1074, IDS_TQOR_1075, IDS_TQOR_1076})
    ::SendMessageA(page, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(tqorLoadString(id))));
  ::SendMessageA(page, CB_SETCURSEL, 0, 0);
  // Starts with every kind of change included. This state also satisfies the rule OnFilterClicked
  // relies on, that no member or property box is checked while its parent box is clear.
  for (const Page& p : kPages)
    for (size_t i = 0; i < p.count; ++i) setCheck(m_hWnd, p.boxes[i].id, true);
  tqorCentreOverParent(m_hWnd);
  return TRUE;
}

void TQorOtlSyncDialog::UpdateTiming() {
  static const char kMethod[] = "UpdateTiming";
  // Both vectors are rebuilt from nothing on each call. Indexes obtained from SelectedPartitions
  // before the call still fit afterwards, because the list of maps does not change here.
  sourceTimes.clear();
  targetTimes.clear();
  if (!regionMaps) return;
  // Each database's partition list is read once for the whole pass, not twice per row.
  TQorSyncStatusCache lists;
  int row = 0;
  for (POSITION pos = regionMaps->GetHeadPosition(); pos;) {
    TQorRegionMap* map = static_cast<TQorRegionMap*>(regionMaps->GetNext(pos));
    ++row;
    uint32_t sourceData = 0, targetData = 0, sourceOutline = 0, targetOutline = 0;
    int sourceFound = 0, targetFound = 0, known = 0;
    const bool targetIsTarget = map && map->GetRegionCube(0) == target;
    if (map) {
      AdmWaitCursor wait;
      known = map->GetSyncStatus(&sourceData, &targetData, &sourceOutline, &targetOutline, &sourceFound, &targetFound);
    }
    if (!known) TQorError(1, this, className, kMethod, IDS_TQOR_STATUS_INFO);
    // GetSyncStatus answers in terms of the partition's source and target, while the grid shows
    // the other side and this database. The two outline times are paired with those columns here,
    // and the unavailable text below follows the same choice.
    const uint32_t other = targetIsTarget ? sourceOutline : targetOutline;
    const uint32_t own = targetIsTarget ? targetOutline : sourceOutline;
    // Pushed even when the status could not be read, because the vectors are indexed by partition
    // number. Skipping one entry would shift the times of all partitions after it onto the wrong
    // rows.
    sourceTimes.push_back(other);
    targetTimes.push_back(own);
    CString otherText = timeText(other), ownText = timeText(own);
    UINT inSync;
    if (!known) {
      // Nothing was read: no time and no answer, never "in sync".
      otherText = ownText = tqorLoadString(IDS_TQOR_1121);
      inSync = IDS_TQOR_1020;
    } else {
      if (!sourceFound) (targetIsTarget ? otherText : ownText) = tqorLoadString(IDS_TQOR_1121);
      inSync = sourceFound && other > own ? IDS_TQOR_1114 : IDS_TQOR_1113;
    }
    grid.SetCellText(row, sourceTimeColumn, otherText, TRUE);
    grid.SetCellText(row, targetTimeColumn, ownText, TRUE);
    grid.SetCellText(row, inSyncColumn, tqorLoadString(inSync), TRUE);
  }
}

// Row 0, the heading, and rows beyond the times read are dropped, so a returned index is valid for
// both time vectors. Selected rows 0, 3 and 3 give the single index 2. The result is empty when
// the grid has no window or reports no selection.
std::vector<int> TQorOtlSyncDialog::SelectedPartitions() const {
  std::vector<int> partitions;
  CUIntArray rows;
  if (!grid.m_hWnd || !const_cast<COXNotifyGrid&>(grid).GetSelectedRows(&rows)) return partitions;
  const int count = static_cast<int>(sourceTimes.size());
  for (int i = 0; i < rows.GetSize(); ++i) {
    const int row = static_cast<int>(rows[i]);
    if (row < 1 || row > count) continue;
    if (std::find(partitions.begin(), partitions.end(), row - 1) == partitions.end()) partitions.push_back(row - 1);
  }
  return partitions;
}

// Purging needs any selected partition, while editing and applying need at least one whose other
// side is newer. One newer partition among several enables both buttons for the whole selection.
void TQorOtlSyncDialog::UpdateButtons() {
  const std::vector<int> partitions = SelectedPartitions();
  bool newer = false;
  for (int i : partitions) newer = newer || sourceTimes[i] > targetTimes[i];
  ::EnableWindow(GetDlgItem(IDC_TQOR_SYNC_PURGE), !partitions.empty());
  ::EnableWindow(GetDlgItem(IDC_TQOR_SYNC_EDIT), newer);
  ::EnableWindow(GetDlgItem(IDC_TQOR_SYNC_APPLY), newer);
}

// Rebuilds the three masks from the boxes, replacing the values they had. With all boxes checked
// they become 0x3F, 0x1F and 0xFF; with alias and formula alone on the third page, the property
// mask is 0x02 | 0x80 = 0x82. Apply and edit call this before they pull changes, as clicks do not
// update the masks.
void TQorOtlSyncDialog::GetFilterMasks() {
  uint32_t* masks[3] = {&dimensionMask, &memberMask, &propertyMask};
  for (int p = 0; p < 3; ++p) {
    *masks[p] = 0;
    for (size_t i = 0; i < kPages[p].count; ++i)
      if (isChecked(m_hWnd, kPages[p].boxes[i].id)) *masks[p] |= kPages[p].boxes[i].bit;
  }
}

void TQorOtlSyncDialog::OnFilterPage() {
  const int chosen = static_cast<int>(::SendMessageA(GetDlgItem(IDC_TQOR_SYNC_PAGE), CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected; the boxes then stay as they
  // are.
  if (chosen < 0 || chosen > 2) return;
  for (int p = 0; p < 3; ++p)
    for (size_t i = 0; i < kPages[p].count; ++i)
      ::ShowWindow(GetDlgItem(kPages[p].boxes[i].id), p == chosen ? SW_SHOW : SW_HIDE);
}

// Member changes include every member and property change; a member or property change
// checked brings the kinds it belongs to back.
void TQorOtlSyncDialog::OnFilterClicked(int id) {
  // Clearing this box clears every member and property box. A later click on one of those can
  // therefore only be a check whenever this box is clear, which is why the last line of the method
  // may set it without looking at the clicked box.
  if (id == IDC_TQOR_SYNC_DIM_MEMBERS) {
    const bool on = isChecked(m_hWnd, id);
    for (const Page& p : {kPages[1], kPages[2]})
      for (size_t i = 0; i < p.count; ++i) setCheck(m_hWnd, p.boxes[i].id, on);
    return;
  }
  if (id == IDC_TQOR_SYNC_MBR_UPDATED) {
    const bool on = isChecked(m_hWnd, id);
    for (const MaskBox& box : kPropertyBoxes) setCheck(m_hWnd, box.id, on);
  }
  // Needs no test of the box's state: clearing the updated box clears all properties, so while it
  // is clear a property click must be a check. While it is set, setting it again changes nothing.
  if (isProperty(id)) setCheck(m_hWnd, IDC_TQOR_SYNC_MBR_UPDATED, true);
  setCheck(m_hWnd, IDC_TQOR_SYNC_DIM_MEMBERS, true);
}

// A partition whose other side is denied is left out and the rest go on, but an unknown answer
// ends the whole operation. The list may be partly filled when 0 comes back, so callers test the
// result before using it. The maps added are borrowed and must not be deleted through this list.
int TQorOtlSyncDialog::CollectAllowed(const std::vector<int>& partitions, const char* method, CPtrList* maps) {
  for (int i : partitions) {
    TQorRegionMap* map = MapAt(i);
    TQorCube* other = map ? OtherSide(map) : nullptr;
    if (!other) continue;
    const int access = other->CheckAccess(this, className, method);
    if (access == TQOR_ACCESS_UNKNOWN) return 0;
    if (access == TQOR_ACCESS_DENIED) continue;
    maps->AddTail(map);
  }
  return 1;
}

void TQorOtlSyncDialog::OnApplyOtlChg() {
  static const char kMethod[] = "OnApplyOtlChg";
  if (!target) return;
  uint32_t lockTaken = 0;
  // The lock is taken before the question is asked, so the outline stays locked while the user
  // decides and until the method returns.
  if (!target->LockOutline(&lockTaken)) return;
  // Only a lock taken here is released: one the user held before (an outline opened with
  // lock) stays theirs.
  struct Release {
    TQorCube* cube;
    uint32_t taken;
    ~Release() {
      if (taken) cube->UnlockOutline();
    }
  } release{target, lockTaken};

  TQorOtlApplyDialog question(this);
  if (question.DoModal() != IDOK) return;
  // Filters and selection are read after the question has closed with OK, immediately before they
  // are used.
  GetFilterMasks();
  const std::vector<int> partitions = SelectedPartitions();
  if (partitions.empty()) return;
  CPtrList maps;
  if (!CollectAllowed(partitions, kMethod, &maps) || maps.IsEmpty()) return;

  if (question.choice == 0) {
    CPtrList changes;
    {
      AdmWaitCursor wait;
      target->PullMetaChanges(&maps, target, dimensionMask, memberMask, propertyMask, &changes);
    }
    // Each set is applied and waited for in turn; a failed or cancelled one is reported
    // there by its file. Changes applied whole are taken over, so they are not offered again.
    const bool pulled = !changes.IsEmpty();
    // The outline time is reset only if there were changes and all were applied. After a failure
    // it stays as it was, so the partition can still show as out of step and its changes can be
    // pulled again.
    if (pulled && target->ApplyMetaChanges(&changes)) {
      AdmWaitCursor wait;
      if (!target->ResetMetaTime(&maps)) TQorError(1, this, className, kMethod, IDS_TQOR_RESET_OTL_TIME);
    }
    // Reached whether or not the changes were applied, since the pulled sets still belong to this
    // method. The times are then read again because even a failed run may have changed something.
    deleteChanges(&changes);
    UpdateTiming();
    UpdateButtons();
  } else {
    int reset;
    {
      AdmWaitCursor wait;
      // Rejecting pulls and applies nothing; it resets the time for the permitted partitions
      // alone.
      reset = target->ResetMetaTime(&maps);
    }
    if (!reset) {
      TQorError(1, this, className, kMethod, IDS_TQOR_RESET_OTL_TIME);
    } else {
      UpdateTiming();
      UpdateButtons();
    }
  }
  // An open editor holds sets pulled before this run, so it is closed once changes have been
  // accepted or rejected. The early returns above leave it open.
  tqorCloseSynEditor();
}

void TQorOtlSyncDialog::OnEditOtlChg() {
  static const char kMethod[] = "OnEditOtlChg";
  if (!target) return;
  GetFilterMasks();
  const std::vector<int> partitions = SelectedPartitions();
  if (partitions.empty()) return;
  CPtrList maps;
  if (!CollectAllowed(partitions, kMethod, &maps)) return;
  // Allocated on the heap because the modeless editor outlives this method and takes the list
  // over. Until that call, each way out must free it here.
  CPtrList* changes = new CPtrList;
  {
    AdmWaitCursor wait;
    target->PullMetaChanges(&maps, target, dimensionMask, memberMask, propertyMask, changes);
  }
  for (POSITION pos = changes->GetHeadPosition(); pos;) {
    // GetNext moves pos on before the set is examined, so the old position is kept for RemoveAt.
    // Removing that node leaves pos valid for the next round.
    POSITION at = pos;
    TQorMetaChange* set = static_cast<TQorMetaChange*>(changes->GetNext(pos));
    if (set->ReadChanges()) continue;
    TQorError(1, className, kMethod, tqorLoadString(IDS_TQOR_1068) + set->GetDescription());
    delete set;
    changes->RemoveAt(at);
  }
  if (changes->IsEmpty()) {
    delete changes;
    return;
  }
  tqorOpenSynEditor(target, changes, this);
}

// Each partition is handled by itself: anything but granted access, an unknown answer included,
// skips that one and the loop goes on. The target's outline time from the last UpdateTiming is
// passed as the limit for the purge.
void TQorOtlSyncDialog::OnPurgeOtlChg() {
  static const char kMethod[] = "OnPurgeOtlChg";
  for (int i : SelectedPartitions()) {
    TQorRegionMap* map = MapAt(i);
    TQorCube* other = map ? OtherSide(map) : nullptr;
    if (!other) continue;
    if (other->CheckAccess(this, className, kMethod) != TQOR_ACCESS_GRANTED) continue;
    AdmWaitCursor wait;
    map->PurgeOtlChg(targetTimes[i]);
  }
}

LRESULT TQorOtlSyncDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case OXGRID_MSG_SELCHANGE:
      UpdateButtons();
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // Handled before the BN_CLICKED test because combo box notifications use their own codes in
      // the high word. Those other than a selection change are consumed without action.
      if (id == IDC_TQOR_SYNC_PAGE) {
        if (HIWORD(wParam) == CBN_SELCHANGE) OnFilterPage();
        return 0;
      }
      if (HIWORD(wParam) != BN_CLICKED) break;
      switch (id) {
        case IDC_TQOR_SYNC_APPLY: OnApplyOtlChg(); return 0;
        case IDC_TQOR_SYNC_EDIT: OnEditOtlChg(); return 0;
        case IDC_TQOR_SYNC_PURGE: OnPurgeOtlChg(); return 0;
        case IDC_TQOR_SYNC_HELP: tqorConsole().showHelp(TQOR_HELP_OTL_SYNC); return 0;
      }
      // Finds filter boxes by searching the page tables, so a box added to a table is routed
      // without a new case. CheckDlgButton sends no BN_CLICKED, so the boxes set in
      // OnFilterClicked do not lead back here.
      for (const Page& p : kPages)
        for (size_t i = 0; i < p.count; ++i)
          if (p.boxes[i].id == id) {
            OnFilterClicked(id);
            return 0;
          }
      break;
    }
  }
  // OK, Cancel and whatever was not consumed above reach the base class, which ends the modal
  // loop.
  return CDialog::WindowProc(message, wParam, lParam);
}

// ---- The apply question

TQorOtlApplyDialog::TQorOtlApplyDialog(CWnd* owner) : CDialog(IDD_TQOR_OTL_APPLY, owner, programModule()) {}

// DDX_Radio numbers the buttons of the group from the given one, so the accept button must be
// first in the group and reject second to match the values 0 and 1.
void TQorOtlApplyDialog::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IDC_TQOR_APPLY_ACCEPT, choice); }

BOOL TQorOtlApplyDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  tqorCentreOverParent(m_hWnd);
  return TRUE;
}

LRESULT TQorOtlApplyDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Keeps choice up to date with each click, using the same numbering as DoDataExchange.
  // OnApplyOtlChg reads it after DoModal has returned, when the window no longer exists.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_TQOR_APPLY_ACCEPT: choice = 0; return 0;
      case IDC_TQOR_APPLY_REJECT: choice = 1; return 0;
      case IDC_TQOR_APPLY_HELP: tqorConsole().showHelp(TQOR_HELP_OTL_APPLY); return 0;
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
