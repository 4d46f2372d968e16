// The Partition Manager's Info command: the facts about one definition gathered from both
// servers, and the dialog that shows who locks its partition objects and whether the target
// is in step with the source.
#include "adm_platform.h"
#include "tqor_browserview.h"
#include "tqor_console.h"
#include "tqor_dialogs.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_mcubebrowser.h"
#include "tqor_regionmap.h"

namespace {

HINSTANCE programModule() { return *tqorConsole().programModule; }

// Builds a list for a message one path at a time: an empty start and "A" give "A", and "A" with
// "B" gives "A and B".
CString joinPaths(const CString& a, const CString& b) {
  if (a.IsEmpty()) return b;
  return a + " and " + b;
}

// Matches a single type bit exactly. A value with several bits set, or none, gives 0, and the
// dialog then shows an empty type field.
UINT typeName(uint16_t typeBit) {
  switch (typeBit) {
    case QOR_PARTITION_REPLICATED: return IDS_TQOR_1017;
    case QOR_PARTITION_LINKED: return IDS_TQOR_1018;
    case QOR_PARTITION_TRANSPARENT: return IDS_TQOR_1019;
  }
  return 0;
}

}  // namespace

void tqorCentreOverParent(HWND dialog) {
  // For a dialog, GetParent returns its owner window. Without one there is nothing to centre on,
  // and the dialog keeps its position.
  HWND parent = ::GetParent(dialog);
  if (!parent) return;
  RECT outer = {}, own = {};
  ::GetWindowRect(parent, &outer);
  ::GetWindowRect(dialog, &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  // Half of the spare width goes to the left. An owner from 100 to 900 and a dialog 300 wide give
  // 100 + (800 - 300) / 2 = 350; a dialog wider than its owner sticks out equally on both sides.
  int x = outer.left + (outer.right - outer.left - width) / 2;
  int y = outer.top + (outer.bottom - outer.top - height) / 2;
  // An owner near the screen's edge leaves the dialog whole on its monitor's work area.
  MONITORINFO monitor = {};
  // GetMonitorInfo fails unless the size is filled in first. On failure the centred position is
  // used without the limits below.
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoA(::MonitorFromWindow(parent, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& work = monitor.rcWork;
    // Right and bottom are limited first, left and top last, so a dialog larger than the work area
    // keeps its upper left corner visible. With a work area ending at 1920, x = 1750 and a width
    // of 300 move to 1620.
    if (x + width > work.right) x = work.right - width;
    if (y + height > work.bottom) y = work.bottom - height;
    if (x < work.left) x = work.left;
    if (y < work.top) y = work.top;
  }
  ::SetWindowPos(dialog, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

// Gathers all facts before the dialog opens, so the dialog itself queries no server. Returns 0 for
// a null map, an unreadable status or unreadable lock information, and 1 once the dialog has been
// run, however it was closed.
int tqorShowPartitionInfo(CWnd* parent, TQorRegionMap* map) {
  static const char kMethod[] = "OnBrowserSelectionInfoButton";
  if (!map) return 0;
  TQorPartitionInfo info;
  map->GetRegionPath(info.sourcePath, 0);
  map->GetRegionPath(info.targetPath, 1);
  int sourceFound = 0, targetFound = 0;
  int known;
  {
    AdmWaitCursor wait;
    known = map->GetSyncStatus(&info.sourceDataTime, &info.targetDataTime, &info.sourceOutlineTime,
                               &info.targetOutlineTime, &sourceFound, &targetFound);
  }
  // A failed query ends the command, whereas a successful one may still report a side as not
  // found. Such a side is shown as unavailable in the dialog.
  if (!known) {
    TQorError(1, parent, TQorBrowserView::className, kMethod, IDS_TQOR_STATUS_INFO);
    return 0;
  }
  info.sourceAvailable = sourceFound ? 1 : 0;
  info.targetAvailable = targetFound ? 1 : 0;
  info.outlineWithData = map->GetOutlineDirection() == 2 ? 0 : 1;

  // Lock information of each side whose status came back, source first.
  CString unreadable;
  // Points into info, so the loop below handles source and target with the same code and writes
  // its results directly into the record the dialog receives.
  struct Side {
    uint32_t available;
    TQorRegion* region;
    uint32_t* locked;
    CString* owner;
    const CString* path;
  } sides[2] = {{info.sourceAvailable, map->SourceRegion(), &info.sourceLocked, &info.sourceLockOwner, &info.sourcePath},
                {info.targetAvailable, map->TargetRegion(), &info.targetLocked, &info.targetLockOwner, &info.targetPath}};
  for (Side& side : sides) {
    // A side without a status is not asked for its lock. That is no error: LockText shows it as
    // unavailable without looking at the lock fields.
    if (!side.available) continue;
    int locked = 0;
    uint32_t value = 0;
    if (!side.region || !side.region->GetLockInfo(&locked, *side.owner, &value)) {
      // The loop goes on after a failure so that one message can name both paths. The dialog is
      // then not shown at all, even if the other side could be read.
      unreadable = joinPaths(unreadable, *side.path);
      continue;
    }
    *side.locked = locked ? 1 : 0;
  }
  if (!unreadable.IsEmpty()) {
    TQorError(32, TQorBrowserView::className, kMethod, unreadable);
    return 0;
  }
  info.typeBit = map->GetPartitionType();
  TQorPartitionInfoDialog dialog(info, parent);
  dialog.DoModal();
  return 1;
}

TQorPartitionInfoDialog::TQorPartitionInfoDialog(const TQorPartitionInfo& info, CWnd* parent)
    : CDialog(IDD_TQOR_PARTITION_INFO, parent, programModule()), info_(info) {}

void TQorPartitionInfoDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_TQOR_INFO_SOURCE, info_.sourcePath);
  DDX_Text(dx, IDC_TQOR_INFO_TARGET, info_.targetPath);
}

// Availability is tested first, because the lock fields of an unavailable side were never filled
// in and would otherwise read as a statement about the lock. The owner's name is appended only for
// a locked side.
CString TQorPartitionInfoDialog::LockText(uint32_t available, uint32_t locked, const CString& owner) const {
  if (!available) return tqorLoadString(IDS_TQOR_1121);
  if (locked) return tqorLoadString(IDS_TQOR_1051) + owner;
  return tqorLoadString(IDS_TQOR_1052);
}

// Keeps an unread time from being formatted as if it were a real one.
CString TQorPartitionInfoDialog::TimeText(uint32_t available, uint32_t time) const {
  if (!available) return tqorLoadString(IDS_TQOR_1121);
  CString text;
  TQorMCubeBrowser::FormatTime(time, text);
  return text;
}

BOOL TQorPartitionInfoDialog::OnInitDialog() {
  // The base class runs DoDataExchange, which puts the two paths into their fields; the remaining
  // fields are filled below.
  CDialog::OnInitDialog();
  const CString yes = tqorLoadString(IDS_TQOR_1113);
  const CString no = tqorLoadString(IDS_TQOR_1114);
  const CString notApplicable = tqorLoadString(IDS_TQOR_1028);
  // Data times and the data comparison are shown for replicated partitions alone; other types get
  // the not applicable text in those three fields.
  const bool replicated = info_.typeBit == QOR_PARTITION_REPLICATED;
  const bool both = info_.sourceAvailable && info_.targetAvailable;

  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_INFO_SOURCE_LOCK,
                    LockText(info_.sourceAvailable, info_.sourceLocked, info_.sourceLockOwner));
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_INFO_TARGET_LOCK,
                    LockText(info_.targetAvailable, info_.targetLocked, info_.targetLockOwner));
  const UINT type = typeName(info_.typeBit);
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_INFO_TYPE, type ? tqorLoadString(type) : CString());

  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_INFO_SOURCE_OUTLINE, TimeText(info_.sourceAvailable, info_.sourceOutlineTime));
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_INFO_TARGET_OUTLINE, TimeText(info_.targetAvailable, info_.targetOutlineTime));
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_INFO_SOURCE_DATA,
                    replicated ? TimeText(info_.sourceAvailable, info_.sourceDataTime) : notApplicable);
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_INFO_TARGET_DATA,
                    replicated ? TimeText(info_.targetAvailable, info_.targetDataTime) : notApplicable);

  // Outline changes that travel against the data are in step when the source is the newer.
  const bool outlineInStep = both && info_.sourceOutlineTime <= info_.targetOutlineTime;
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_INFO_OUTLINE_IN_STEP, outlineInStep == (info_.outlineWithData != 0) ? yes : no);
  // Equal times count as in step: 100 against 100 gives yes, while a source at 101 against a
  // target at 100 gives no. If either side is unavailable the answer is no, since its time says
  // nothing.
  const bool dataInStep = both && info_.sourceDataTime <= info_.targetDataTime;
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_INFO_DATA_IN_STEP, replicated ? (dataInStep ? yes : no) : notApplicable);

  tqorCentreOverParent(m_hWnd);
  return TRUE;
}

LRESULT TQorPartitionInfoDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The notification code is checked too, so that other messages from the help button do not open
  // the help. Everything else, closing included, goes to the base class.
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_TQOR_INFO_HELP && HIWORD(wParam) == BN_CLICKED) {
    tqorConsole().showHelp(TQOR_HELP_PARTITION_INFO);
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
