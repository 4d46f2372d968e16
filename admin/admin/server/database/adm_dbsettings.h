// The database settings sheet: what the server keeps for one database, in four pages
// (General, Storage, Transaction, Currency). The record is read once before the sheet shows
// and written back in one call on OK; a page never shown leaves its part as read.
#ifndef ADM_DBSETTINGS_H
#define ADM_DBSETTINGS_H

#include <windows.h>

#include <vector>

#include "adm_folder.h"
#include "adm_main.h"
#include "adm_spread.h"
#include "framework.h"
#include "qorapin.h"
#include "qorapin_sysinfo.h"

// The client-library calls of the sheet, bound at first use; a test may stand in for them.
struct AdmDbSettingsApi {
  QORSTS(QORAPI* QorGetDatabaseState)(QORHCTX, const char*, const char*, QORDBSTATE**) = nullptr;
  QORSTS(QORAPI* QorSetDatabaseState)(QORHCTX, const char*, const char*, const QORDBSTATE*) = nullptr;
  QORSTS(QORAPI* QorAlloc)(QORHINST, uint32_t, void**) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
  QORSTS(QORAPI* QorGetOSResources)(QORHCTX, QOROSRESOURCES**) = nullptr;
  QORSTS(QORAPI* QorGetVersion)(QORHCTX, uint16_t*, uint16_t*, uint16_t*) = nullptr;
  QORSTS(QORAPI* QorGetDatabaseInfo)(QORHCTX, const char*, const char*, QORDBINFO**) = nullptr;
  QORSTS(QORAPI* QorListCurrencyDatabases)(QORHCTX, const char*, uint16_t*, QORDBNAME**) = nullptr;
  // The locale library's multibyte comparison.
  int (*GCStrcmp)(const char*, const char*, unsigned long) = nullptr;
};
AdmDbSettingsApi& admDbSettingsApi();

class AdmDBSettingSheet;

class AdmDBGeneralPage : public CPropertyPage {
  DECLARE_DYNAMIC(AdmDBGeneralPage)
 public:
  AdmDBGeneralPage();
  // Writes the page into the sheet's record; nothing when the page was never shown.
  BOOL Save();

  CString description;
  int mayStart = 0, startWithApplication = 0, aggregateMissing = 0, twoPass = 0, createBlocks = 0;
  int access = -1;
  UINT retrievalKb = 0, sortKb = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override { Save(); }
};

class AdmDBStoragePage : public CPropertyPage {
  DECLARE_DYNAMIC(AdmDBStoragePage)
 public:
  AdmDBStoragePage();
  // Writes the page into the sheet's record, which it may replace by a larger or smaller one;
  // FALSE (with its message shown) when the new record cannot be allocated.
  BOOL Save();

  void OnSetVolume();
  void OnDeleteVolume();
  void OnVolumeSelected();
  void OnEntryChanged();
  void ShowActiveVolume();
  // Pass or fail of the volume entry fields; a failure has shown its message and focused.
  BOOL ValidateEntry(double& partitionKb, uint32_t& fileKb);

  UINT indexPageKb = 8, indexCacheKb = 1024, dataCacheKb = 3072, fileCacheKb = 8192;
  int compression = -1, ioMode = -1;
  CString fileSizeText, partitionSizeText;
  int lockCache = 0;
  std::vector<QORDBVOLUME> volumes;  // in grid order: entry i is row i + 1
  TSpread grid;
  uint16_t versionCode = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override { Save(); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Load();
  void WriteRow(int index);
  void ResetFields();
  CFont dialogFont;  // the page's font, not owned (detached on destruction)
 public:
  ~AdmDBStoragePage() override { dialogFont.Detach(); }
};

class AdmDBTransactionPage : public CPropertyPage {
  DECLARE_DYNAMIC(AdmDBTransactionPage)
 public:
  AdmDBTransactionPage();
  BOOL Save();
  void EnableForMode(bool committed);

  int mode = 0;  // 0 committed, 1 uncommitted
  UINT commitBlocks = 0, commitRows = 0;
  int preImage = 0;
  uint32_t wait = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override { Save(); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class AdmDBCurrencyPage : public CPropertyPage {
  DECLARE_DYNAMIC(AdmDBCurrencyPage)
 public:
  AdmDBCurrencyPage();
  BOOL Save();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { Save(); }
};

class AdmDBSettingSheet : public CPropertySheet {
  DECLARE_DYNAMIC(AdmDBSettingSheet)
 public:
  AdmDBSettingSheet(const char* caption, CWnd* parent, UINT firstPage = 0);
  ~AdmDBSettingSheet() override;

  INT_PTR DoModal() override;
  void OnOK();
  void OnHelp() override;
  QORHCTX context() const { return folder ? folder->context : 0; }
  // The record's size in bytes as the client library allocated it.
  size_t stateSize() const;

  AdmDBGeneralPage generalPage;
  AdmDBStoragePage storagePage;
  AdmDBTransactionPage transactionPage;
  AdmDBCurrencyPage currencyPage;
  AdmObjectRecord* record = nullptr;
  AdmFolderData* folder = nullptr;
  QORDBSTATE* state = nullptr;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// Command 202: the sheet of the database selected in the active server browser window.
void admDatabaseSettingsSheet(HWND frame);

#endif
