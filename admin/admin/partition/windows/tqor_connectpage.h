// The wizard's first two pages: the connection page (kind, outline direction, source and
// target databases, log-ins to servers not yet connected, notes, the kind's properties) and
// the connection information page (the log-ins with which each side reaches its server), and
// the two property dialogs the connection page's Settings opens.
#ifndef TQOR_CONNECTPAGE_H
#define TQOR_CONNECTPAGE_H

#include <windows.h>

#include "framework.h"
#include "tqor_regionmapeditor.h"
#include "tqor_wizard.h"

// One side of the connection page: a server, the applications and databases the environment
// knows on it, and which of them is chosen (-1 none).
class TQorDbChoice {
 public:
  // An empty server changes nothing; the current server (letter case ignored) only selects
  // the application; another server becomes current, its lists filled when it is connected
  // and emptied when it is not.
  void SetServer(const CString& server, const CString& application, const CString& database);
  // Exact names; an application not listed empties the database list.
  void SelectApplication(const CString& application, const CString& database);
  void SelectDatabase(const CString& database);

  CString ChosenApplication() const;
  CString ChosenDatabase() const;

  CString server;
  CStringArray applications;
  CStringArray databases;
  int application = -1;
  int database = -1;
};

// The bytes of code page 932 a combo box of the connection page may hold: the server's field
// of the definition record for a server box, the application's or database's for the others.
// Leaving the page refuses a longer or malformed name whole.
size_t tqorConnectBoxLimit(int id);

class TQorConnectPage : public TQorWizardPage {
 public:
  explicit TQorConnectPage(TQorMCubeWizard* wizard);
  void DisplayData() override;
  BOOL SaveData() override;
  void ShowHelp() override;

  CButton settingsButton;
  CComboBox targetServer, targetDatabase, targetApplication;
  CComboBox sourceServer, sourceDatabase, sourceApplication;
  TQorDbChoice source;
  TQorDbChoice target;
  TQorTypeInfo info;
  CString sourceNote;
  CString targetNote;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  TQorDbChoice& Side(int isSource) { return isSource ? source : target; }
  CComboBox& ServerBox(int isSource) { return isSource ? sourceServer : targetServer; }
  CComboBox& ApplicationBox(int isSource) { return isSource ? sourceApplication : targetApplication; }
  CComboBox& DatabaseBox(int isSource) { return isSource ? sourceDatabase : targetDatabase; }
  // Reads the session into the page's copies.
  void LoadFromSession();
  // Fills one side's three combo boxes from its choice and the environment.
  void FillSide(int isSource);
  void ShowKind();
  void OnKind(uint32_t kind);
  void OnSettings();
  void OnLogin(int isSource);
  void OnNote(int isSource);
  // A selection (chosen: the entry selected) or an edit in one of the six combo boxes.
  void OnComboChange(int id, bool chosen);
  int filling_ = 0;
};

class TQorConnInfoPage : public TQorWizardPage {
 public:
  explicit TQorConnInfoPage(TQorMCubeWizard* wizard);
  void DisplayData() override;
  BOOL SaveData() override;
  void ShowHelp() override;

  CString sourceLabel;
  CString sourceUser;
  CString sourcePassword;
  CString targetLabel;
  CString targetUser;
  CString targetPassword;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

 private:
  void ComputeLabels();
};

// Whether the target of a replicated partition may be updated; the record changes on OK only.
class TQorReplPropDialog : public CDialog {
 public:
  TQorReplPropDialog(TQorTypeInfo* record, CWnd* owner);
  uint32_t targetUpdatable;
  TQorTypeInfo* record;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The default source log-in of a linked partition; the record changes on OK only.
class TQorLinkPropDialog : public CDialog {
 public:
  TQorLinkPropDialog(TQorTypeInfo* record, CWnd* owner);
  ~TQorLinkPropDialog() override;
  CString password;
  CString user;
  TQorTypeInfo* record;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

#endif
