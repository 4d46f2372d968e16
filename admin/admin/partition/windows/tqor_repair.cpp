// The repair path of a dangling partition definition: the question naming the database whose
// half is unusable, and the repair of the usable half (deleted, or pointed at another
// database and activated there).
#include "tqor_repair.h"

#include <cstring>
#include <string>

#include "adm_limtext.h"
#include "adm_platform.h"
#include "tqor_browserview.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_dialogs.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_records.h"
#include "tqor_regionmap.h"

namespace {

// Runs the two modal dialogs that deal with a partition definition whose other half is unusable.
// tqorRepairDangling asks first, and the repair dialog opens just when the answer is
// TQOR_DANGLING_REPAIR and there is a region map to work on. The repair dialog fills its fields
// from the broken half, and OnApply does the work: it checks access, fetches the usable half's
// object under lock, deletes or redirects the definition in that copy, stores it and then
// activates it. That order has to stay, because each step relies on the one before it having
// succeeded.
HINSTANCE programModule() { return *tqorConsole().programModule; }

// The given parent, else the active window when the framework knows it.
CWnd* ownerOr(CWnd* parent) { return parent ? parent : CWnd::FromHandle(::GetActiveWindow()); }

// The copy stops at the first zero or at size, whichever comes first, so a record field that fills
// its whole array without a closing zero is still read within its bounds.
CString field(const char* text, size_t size) { return CString(text, static_cast<int>(strnlen(text, size))); }

}  // namespace

int tqorRepairDangling(CWnd* parent, const CString& path, TQorRegionMap* map, int brokenSide) {
  admTraceCall("TQorDanglingRefDialog %s %d", static_cast<const char*>(path), brokenSide);
  TQorDanglingRefDialog question(path, parent);
  const int answer = static_cast<int>(question.DoModal());
  // Without a map there is nothing to repair, yet the caller still gets TQOR_DANGLING_REPAIR back.
  if (answer != TQOR_DANGLING_REPAIR || !map) return answer;
  TQorDdbRecoveryDialog repair(map, brokenSide, parent);
  // The result of the repair dialog is dropped on purpose of the return value's meaning: callers
  // learn how the question ended, not whether a repair was carried out.
  repair.DoModal();
  return answer;
}

TQorDanglingRefDialog::TQorDanglingRefDialog(const CString& databasePath, CWnd* parent)
    : CDialog(IDD_TQOR_DANGLING_REF, ownerOr(parent), programModule()), databasePath_(databasePath) {}

BOOL TQorDanglingRefDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Only the first "%s" takes the path, so a path is shown whole and never read as a format.
  CString text = tqorLoadString(IDS_TQOR_1116);
  const int at = text.Find("%s");
  // The offset of 2 skips the two characters of "%s". In "Database %s is lost" at is 9, so the
  // path goes between "Database " and " is lost". A text without the placeholder is shown as it
  // stands, without the path.
  if (at >= 0) text = text.Left(at) + databasePath_ + text.Mid(at + 2);
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_DANGLING_TEXT, text);
  tqorCentreOverParent(m_hWnd);
  return TRUE;
}

LRESULT TQorDanglingRefDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // BN_CLICKED is 0, so the IDOK command that the dialog manager sends for the Enter key passes
  // this test just like a click.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDOK: EndDialog(IDOK); return 0;
      // The value 3 differs from IDOK (1) and IDCANCEL (2), which lets the caller tell a wish to
      // repair from the plain ways of closing.
      case IDC_TQOR_DANGLING_ADVANCED: EndDialog(TQOR_DANGLING_REPAIR); return 0;
      case IDC_TQOR_DANGLING_HELP: tqorConsole().showHelp(TQOR_HELP_DANGLING_REF); return 0;
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

const char* const TQorDdbRecoveryDialog::className = "TQorDdbRecoveryDialog";

// Any nonzero side is stored as 1, because OnApply compares brokenSide_ with exactly 1 to find the
// usable half.
TQorDdbRecoveryDialog::TQorDdbRecoveryDialog(TQorRegionMap* regionMap, int brokenSide, CWnd* parent)
    : CDialog(IDD_TQOR_DDB_RECOVERY, ownerOr(parent), programModule()),
      regionMap_(regionMap),
      brokenSide_(brokenSide ? 1 : 0) {}

bool TQorDdbRecoveryDialog::ReadNames() {
  std::string server;
  if (!admReadLimitedText(m_hWnd, IDC_TQOR_RECOVERY_SERVER, kTqorServerBytes, nullptr, 0, &server)) return false;
  // One byte more than the name limit leaves room for the closing zero. The members are assigned
  // after all three reads have succeeded, so a refused field leaves the earlier names untouched.
  char application[kTqorNameBytes + 1], database[kTqorNameBytes + 1];
  if (admReadObjectName(m_hWnd, IDC_TQOR_RECOVERY_APPLICATION, application) != ADM_NAME_OK) return false;
  if (admReadObjectName(m_hWnd, IDC_TQOR_RECOVERY_DATABASE, database) != ADM_NAME_OK) return false;
  server_ = server.c_str();
  application_ = application;
  database_ = database;
  return true;
}

BOOL TQorDdbRecoveryDialog::OnInitDialog() {
  // Correcting starts from the broken half's old reference.
  CString usable;
  // Both calls number the halves 0 for source and 1 for target. With brokenSide_ 1 the usable path
  // is therefore asked with 0, and the names to correct with 1.
  regionMap_->GetRegionPath(usable, brokenSide_ ? 0 : 1);
  regionMap_->GetRegionNames(server_, application_, database_, brokenSide_ ? 1 : 0);
  CDialog::OnInitDialog();
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_RECOVERY_USABLE, usable);
  const struct {
    int id;
    const CString& text;
    size_t limit;
  } names[] = {{IDC_TQOR_RECOVERY_SERVER, server_, kTqorServerBytes},
               {IDC_TQOR_RECOVERY_APPLICATION, application_, kTqorNameBytes},
               {IDC_TQOR_RECOVERY_DATABASE, database_, kTqorNameBytes}};
  for (const auto& name : names) {
    ::SetDlgItemTextA(m_hWnd, name.id, name.text);
    // These limits are the same ones ReadNames applies, so the two places have to change together.
    admLimitDlgText(m_hWnd, name.id, name.limit);
  }
  // The preset must come before UpdateControls, which reads the radio buttons. Starting on delete
  // leaves the three name fields disabled.
  CheckRadioButton(IDC_TQOR_RECOVERY_DELETE, IDC_TQOR_RECOVERY_CORRECT, IDC_TQOR_RECOVERY_DELETE);
  UpdateControls();
  UpdateApplyButton();
  tqorCentreOverParent(m_hWnd);
  return TRUE;
}

LRESULT TQorDdbRecoveryDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == EN_CHANGE && (id == IDC_TQOR_RECOVERY_SERVER || id == IDC_TQOR_RECOVERY_APPLICATION ||
                              id == IDC_TQOR_RECOVERY_DATABASE)) {
      UpdateApplyButton();
      return 0;
    }
    if (code == BN_CLICKED) {
      switch (id) {
        case IDC_TQOR_RECOVERY_DELETE:
        case IDC_TQOR_RECOVERY_CORRECT: UpdateControls(); return 0;
        case IDC_TQOR_RECOVERY_HELP: tqorConsole().showHelp(TQOR_HELP_DDB_RECOVERY); return 0;
      }
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void TQorDdbRecoveryDialog::UpdateControls() {
  // With no button checked GetCheckedRadioButton returns 0, which counts as correcting. OnApply
  // compares with the same button, so both read the choice alike.
  const BOOL correcting = GetCheckedRadioButton(IDC_TQOR_RECOVERY_DELETE, IDC_TQOR_RECOVERY_CORRECT) !=
                          IDC_TQOR_RECOVERY_DELETE;
  for (int id : {IDC_TQOR_RECOVERY_SERVER, IDC_TQOR_RECOVERY_APPLICATION, IDC_TQOR_RECOVERY_DATABASE})
    ::EnableWindow(GetDlgItem(id), correcting);
}

void TQorDdbRecoveryDialog::UpdateApplyButton() {
  // The radio choice plays no part here: the lengths count even while the fields are disabled for
  // deleting. One empty field is enough to disable Apply.
  BOOL complete = TRUE;
  for (int id : {IDC_TQOR_RECOVERY_SERVER, IDC_TQOR_RECOVERY_APPLICATION, IDC_TQOR_RECOVERY_DATABASE})
    if (::GetWindowTextLengthA(GetDlgItem(id)) == 0) complete = FALSE;
  ::EnableWindow(GetDlgItem(IDOK), complete);
}

// Every way out after the locked fetch drops the local copy and the cache, and releases the
// lock; a successful put has released it already. The dialog stays open after a failure.
void TQorDdbRecoveryDialog::OnApply() {
  static const char kMethod[] = "OnApply";
  // Enter reaches here too; Apply waits for all three names.
  if (!::IsWindowEnabled(GetDlgItem(IDOK))) return;
  const bool deleting = GetCheckedRadioButton(IDC_TQOR_RECOVERY_DELETE, IDC_TQOR_RECOVERY_CORRECT) ==
                        IDC_TQOR_RECOVERY_DELETE;
  if (deleting) {
    // An answer other than yes leaves before anything has been fetched or locked, so no cleanup is
    // due.
    if (TQorError::Confirm(this, 1, className, kMethod, "") != IDYES) return;
  } else if (!ReadNames()) {
    return;  // a name its field cannot hold has been refused and focused
  }
  const bool sourceUsable = brokenSide_ == 1;
  TQorRegion* usable = sourceUsable ? regionMap_->SourceRegion() : regionMap_->TargetRegion();
  TQorRegion* broken = sourceUsable ? regionMap_->TargetRegion() : regionMap_->SourceRegion();
  // GetRegionCube numbers the halves the other way round from GetRegionPath below: here 1 is the
  // source, there 0 is. Mixing them up would change the wrong database's definition.
  TQorCube* cube = TQorCube::From(regionMap_->GetRegionCube(sourceUsable ? 1 : 0));
  CString path;
  regionMap_->GetRegionPath(path, sourceUsable ? 0 : 1);

  // A null cube or region counts as unknown access and so leads to error 10, while a plain refusal
  // ends the method without a further message from here.
  const int access = cube && usable ? cube->CheckAccess(this, className, kMethod) : TQOR_ACCESS_UNKNOWN;
  if (access == TQOR_ACCESS_UNKNOWN) TQorError(10, className, kMethod, path);
  if (access != TQOR_ACCESS_GRANTED) return;

  {
    // The wait cursor lives for this block alone, so it is gone before later code can show a
    // message. The other blocks around server calls follow the same pattern.
    AdmWaitCursor wait;
    if (!usable->CopySvrObjToFile(nullptr, 1)) return;  // the region has reported
  }
  // Used by the failure exits between the fetch and a successful put. The lock is still held
  // there, and RemoveFileLink gets 11; after the put has released it, the call below passes 10.
  auto dropCopy = [cube]() {
    AdmWaitCursor wait;
    cube->DiscardData();
    cube->RemoveFileLink(11);
  };

  const uint16_t type = regionMap_->GetPartitionType();
  int created = 0;
  PartitionDefRecord* record;
  {
    AdmWaitCursor wait;
    record = usable->GetRegionRecord(broken, type, sourceUsable ? 1 : 0, &created);
  }
  // A record that had to be created means the usable half held no such definition, so there is
  // nothing to repair. Dropping the copy discards the new record with it.
  if (record && created) {
    TQorError(24, className, kMethod, path);
    dropCopy();
    return;
  }
  if (!record) {
    dropCopy();
    return;
  }

  if (deleting) {
    int deleted;
    {
      AdmWaitCursor wait;
      deleted = cube->DeleteRegionData(regionMap_, static_cast<int>(brokenSide_));
    }
    if (!deleted) {
      dropCopy();
      return;
    }
  } else {
    // The old names are copied out of the record first, so the names to search for stay the same
    // while ReplaceRegionPartner rewrites the partner.
    const CString oldServer = field(record->partnerServer, sizeof record->partnerServer);
    const CString oldApplication = field(record->partnerApplication, sizeof record->partnerApplication);
    const CString oldDatabase = field(record->partnerDatabase, sizeof record->partnerDatabase);
    int replaced;
    {
      AdmWaitCursor wait;
      // The last argument uses yet another numbering: 1 when the usable half is the source and 2
      // when it is the target.
      replaced = cube->ReplaceRegionPartner(oldServer, oldApplication, oldDatabase, server_, application_,
                                            database_, type, static_cast<uint16_t>(sourceUsable ? 1 : 2));
    }
    if (!replaced) {
      TQorError(35, className, kMethod, "");
      dropCopy();
      return;
    }
  }

  int stored;
  {
    AdmWaitCursor wait;
    // Storing precedes activating, so a failed put ends here and RestructRegion is not reached.
    stored = cube->FlushRegionObject();
  }
  if (!stored) {
    dropCopy();  // the put has reported; nothing is activated
    return;
  }
  int activated;
  {
    AdmWaitCursor wait;
    // The copy is dropped whatever activation brings, which is why the failure branch below has no
    // dropCopy call.
    cube->DiscardData();
    cube->RemoveFileLink(10);
    activated = cube->RestructRegion();
  }
  if (!activated) {
    // The changed definition has already been stored at this point, so this failure does not undo
    // it; the dialog just stays open.
    TQorError(sourceUsable ? 22 : 23, className, kMethod, path);
    return;
  }
  if (g_partitionManager) g_partitionManager->Refresh();
  EndDialog(IDOK);
}
