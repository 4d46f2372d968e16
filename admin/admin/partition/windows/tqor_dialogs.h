// The partition module's modal dialogs over one definition: the information on its two
// partition objects, the question about a definition whose other half is unusable, and the
// repair of the usable half.
#ifndef TQOR_DIALOGS_H
#define TQOR_DIALOGS_H

#include <windows.h>

#include <cstdint>

#include "framework.h"

class TQorRegionMap;

// What the information dialog shows of one definition, as the Info command gathers it.
// Times are seconds since 1970 as the servers report them; comparisons are unsigned.
struct TQorPartitionInfo {
  CString sourcePath;
  CString targetPath;
  uint16_t typeBit = 0;  // 1 replicated, 2 linked, 4 transparent
  uint32_t sourceDataTime = 0;
  uint32_t targetDataTime = 0;
  uint32_t sourceOutlineTime = 0;
  uint32_t targetOutlineTime = 0;
  uint32_t outlineWithData = 1;  // outline changes travel the way data does
  uint32_t sourceAvailable = 0;  // that side's status was obtained
  uint32_t targetAvailable = 0;
  uint32_t sourceLocked = 0;
  uint32_t targetLocked = 0;
  CString sourceLockOwner;
  CString targetLockOwner;
};

// Who holds the locks on the two partition objects and whether the target is in step with
// the source; it only displays what it is given.
class TQorPartitionInfoDialog : public CDialog {
 public:
  TQorPartitionInfoDialog(const TQorPartitionInfo& info, CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CString LockText(uint32_t available, uint32_t locked, const CString& owner) const;
  CString TimeText(uint32_t available, uint32_t time) const;

  TQorPartitionInfo info_;
};

// Names the database whose half of a definition is unusable; ends with 1 (Close) or 3
// (Advanced, go on to the repair).
class TQorDanglingRefDialog : public CDialog {
 public:
  // A null parent means the active window.
  TQorDanglingRefDialog(const CString& databasePath, CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CString databasePath_;
};

// Works on the usable half of a dangling definition alone: deletes it from its database, or
// points it at another server, application and database, then activates the changed
// partition file on the usable half's server.
class TQorDdbRecoveryDialog : public CDialog {
 public:
  static const char* const className;

  // brokenSide 1: the target half is broken (the usable half is the source's); 0 the other
  // way round. The map stays the caller's. A null parent means the active window.
  TQorDdbRecoveryDialog(TQorRegionMap* regionMap, int brokenSide, CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  // Apply (1).
  void OnOK() override { OnApply(); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The three edits whole into the names below; false after refusing one that its field of
  // the definition record cannot hold (the edit then has the focus).
  bool ReadNames();
  void UpdateControls();
  void UpdateApplyButton();
  void OnApply();

  TQorRegionMap* regionMap_;
  uint32_t brokenSide_;
  // The new partner's names as the edits hold them (the broken half's when the dialog opens).
  CString server_;
  CString application_;
  CString database_;
};

// Places the dialog centred over its parent window, kept whole on the parent's monitor's work
// area, at the top of the Z order, and shows it; a dialog without a parent stays where it is.
void tqorCentreOverParent(HWND dialog);

#endif
