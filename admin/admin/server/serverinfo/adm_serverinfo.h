// The server information sheet: what a connected server reports about itself in four
// read-only pages (configuration, system, drives, applications). Any page's server combo
// switches the whole sheet to another server; the sheet's second button re-reads it.
#ifndef ADM_SERVERINFO_H
#define ADM_SERVERINFO_H

#include <windows.h>

#include "adm_connect.h"
#include "adm_platform.h"
#include "adm_spread.h"
#include "framework.h"
#include "qorapin.h"

// Sent to the sheet by a page whose server combo changed: wParam 0, lParam the connection.
#define ADM_SI_SERVERCHANGED 1289

// The client-library calls of the sheet, bound at first use; a test may stand in for them.
struct AdmServerInfoApi {
  QORSTS(QORAPI* QorGetOSResources)(QORHCTX, QOROSRESOURCES**) = nullptr;
  QORSTS(QORAPI* QorGetSysCfg)(QORHCTX, QORSYSCFG**) = nullptr;
  QORSTS(QORAPI* QorGetConfigValues)(QORHCTX, QORCONFIGVALUES**) = nullptr;
  QORSTS(QORAPI* QorGetDatabaseStatus)(QORHCTX, const char*, const char*, uint16_t*, QORDBSTATUSENTRY**) = nullptr;
  QORSTS(QORAPI* QorGetTimeElapsed)(uint32_t, QORTIMEELAPSED*) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
  // The locale library's date formatting.
  int (*GCTimeToString)(void*, const int*, char*, int, const char*, int, int) = nullptr;
};
AdmServerInfoApi& admServerInfoApi();

// What every page reads through the sheet: the server shown and its last OS resources
// record (null when the last read failed), with the record's size in bytes.
struct AdmSISheetState {
  AdmConnection* connection = nullptr;
  QOROSRESOURCES* osResources = nullptr;
  size_t osResourcesSize = 0;
};

// What the pages share: the server combo, the sheet's state, and a refresh that refills the
// combo and the page when the page has a window.
class CAdmSIPage : public CPropertyPage {
  DECLARE_DYNAMIC(CAdmSIPage)
 public:
  explicit CAdmSIPage(UINT templateId = 0) : CPropertyPage(templateId) { m_psp.dwFlags |= PSP_HASHELP; }
  void Refresh();
  // Reads the server and fills the page.
  virtual void Fill() = 0;

  HWND serverCombo = nullptr;
  AdmSISheetState* sheetState = nullptr;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The page's own controls (grids) before the first fill.
  virtual void InitControls() {}
  // The page's new client size.
  virtual void OnSize(int, int) {}
  // A command of the page's own controls: TRUE when handled.
  virtual BOOL OnPageCommand(int, int) { return FALSE; }
  QORHCTX context() const;
  const char* serverName() const;
};

class CAdmSIApplications : public CAdmSIPage {
  DECLARE_DYNCREATE(CAdmSIApplications)
 public:
  CAdmSIApplications();
  void Fill() override;
  void LayoutGrid(int width, int height);
  TSpread grid;

 protected:
  void InitControls() override;
  void OnSize(int width, int height) override { LayoutGrid(width, height); }
  CFont dialogFont;  // the page's font, not owned (detached on destruction)
 public:
  ~CAdmSIApplications() override { dialogFont.Detach(); }
};

class CAdmSIConfig : public CAdmSIPage {
  DECLARE_DYNCREATE(CAdmSIConfig)
 public:
  CAdmSIConfig();
  ~CAdmSIConfig() override { dialogFont.Detach(); }
  void Fill() override;
  void LayoutGrids(int width, int height);
  TSpread valuesGrid;  // 1011: configuration values
  TSpread itemsGrid;   // 1002: system configuration items

 protected:
  void InitControls() override;
  void OnSize(int width, int height) override { LayoutGrids(width, height); }
  CFont dialogFont;
};

class CAdmSIDrives : public CAdmSIPage {
  DECLARE_DYNCREATE(CAdmSIDrives)
 public:
  CAdmSIDrives();
  void Fill() override;
  void OnDriveSelected();

 protected:
  BOOL OnPageCommand(int id, int code) override;
};

class CAdmSISystem : public CAdmSIPage {
  DECLARE_DYNCREATE(CAdmSISystem)
 public:
  CAdmSISystem();
  void Fill() override;
};

class CAdmSISheet : public CPropertySheet {
  DECLARE_DYNAMIC(CAdmSISheet)
 public:
  CAdmSISheet(const char* caption, HWND parent, UINT firstPage);
  ~CAdmSISheet() override;

  void SetTemplateModule(HINSTANCE module);
  QORSTS SetConnection(AdmConnection* connection);
  QORSTS ReadOSResources();
  void RefreshAll();
  void ShowPageHelp();

  CAdmSISystem systemPage;
  CAdmSIDrives drivesPage;
  CAdmSIConfig configPage;
  CAdmSIApplications applicationsPage;
  AdmSISheetState state;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Sends the connection chosen in a page's combo to the sheet; nothing without a choice.
void admSINotifyServerChange(CWnd* page, HWND combo);
// Message string 272 to 275 for status 0 to 3 into buffer; an empty text for any other.
void admSIStatusText(unsigned status, char* buffer, int size);

#endif
