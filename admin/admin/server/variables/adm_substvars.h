// The substitution-variables dialog (template 103) and the location-alias dialog (template
// 146) of the console's own resources. Both collect changes in pending lists (adm_pending.h)
// and send them on OK.
#ifndef ADM_SUBSTVARS_H
#define ADM_SUBSTVARS_H

#include <windows.h>

#include "adm_pending.h"
#include "framework.h"
#include "qorapin.h"

// The client-library calls of both dialogs, bound to QORAPIN.dll on first use; a test may
// replace any of them.
struct AdmSubstVarsApi {
  QORSTS(QORAPI* QorListApplications)(QORHCTX, uint16_t*, QORAPPNAME**) = nullptr;
  QORSTS(QORAPI* QorListDatabases)(QORHCTX, const char*, uint16_t*, QORDBNAME**) = nullptr;
  QORSTS(QORAPI* QorGetApplicationAccess)(QORHCTX, const char*, const char*, uint16_t*, QORAPPACCESS**) = nullptr;
  QORSTS(QORAPI* QorGetDatabaseAccess)(QORHCTX, const char*, const char*, const char*, uint16_t*,
                                       QORDBACCESS**) = nullptr;
  // The returned block is a single allocation of as many records as the count says, released with
  // one QorFree. Callers compare each record's application and database with the scope they asked
  // for.
  QORSTS(QORAPI* QorListVariables)(QORHCTX, const QorSubstVar*, uint32_t*, QorSubstVar**) = nullptr;
  QORSTS(QORAPI* QorCreateVariable)(QORHCTX, const QorSubstVar*) = nullptr;
  QORSTS(QORAPI* QorDeleteVariable)(QORHCTX, const QorSubstVar*) = nullptr;
  // QorGetLocationAliasList takes no application or database, so this call has to select them on
  // the context first.
  QORSTS(QORAPI* QorSetActive)(QORHCTX, const char*, const char*, uint16_t*) = nullptr;
  // Gives parallel arrays: index i in each describes the same alias. Each array is released by its
  // own QorFree.
  QORSTS(QORAPI* QorGetLocationAliasList)(QORHCTX, uint16_t*, char***, char***, char***, char***, char***) = nullptr;
  QORSTS(QORAPI* QorAlloc)(QORHINST, uint32_t, void**) = nullptr;
  QORSTS(QORAPI* QorCreateLocationAlias)(QORHCTX, const char*, const char*, const char*, const char*, const char*,
                                         const char*) = nullptr;
  QORSTS(QORAPI* QorDeleteLocationAlias)(QORHCTX, const char*) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
};
// The reference is writable, so a replaced pointer stays in force for later callers until it is
// put back.
AdmSubstVarsApi& admSubstVarsApi();

// The scope the substitution-variables dialog shows; the opener fills it.
struct SubstVarScope {
  uint32_t context = 0;  // of the chosen connection
  uint16_t access = 0;   // that connection's access word (0xFFFF supervisor)
  CString server, application, database;
};

class CSubstVarsDlg : public CDialog {
 public:
  explicit CSubstVarsDlg(CWnd* parent);
  ~CSubstVarsDlg() override;

  SubstVarScope scope;

  // What the tests read of the dialog's state.
  const AdmVariablePending& Pending() const { return pending_; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  // Deletions go out before creations. Changing Month from Jan to Feb is one of each, so for a
  // moment the server holds no Month. After a failure the dialog stays open, and the next OK sends
  // only what is left.
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnStartUp();
  void OnServerChanged();
  void OnApplicationChanged();
  // The combo's first item stands for all databases and moves the list up to the application's own
  // variables.
  void OnDatabaseChanged();
  void OnVariableSelected();
  void OnNameChanged();
  void OnValueChanged();
  // A name such as Bad-Name, or text too long for its field, brings a message and leaves the list
  // unchanged.
  void OnSet();
  void OnDelete();
  void OnCommand(int id, int code);
  // Shows the server's variables with the pending changes applied, so Month=Feb appears before OK
  // sends it.
  void Refill();
  // The server scope needs a supervisor, an application 0x0200, a database 0x0020. Access 0x0137
  // has only the last of these bits, so it edits database variables alone.
  bool MayEdit() const;
  AdmVarScope CurrentScope() const;
  void PostNotify(int id, int code);
  void SetEdits(const char* name, const char* value);

  CEdit nameEdit, valueEdit;
  CListBox variableList;
  CComboBox serverCombo, applicationCombo, databaseCombo;
  CButton deleteButton, setButton;
  CString databaseText, applicationText, serverText, valueText, nameText;
  AdmVariablePending pending_;  // pendingDeletes and pendingSets
  QorSubstVar* variables = nullptr;
  uint32_t variableCount = 0;
  uint32_t updating = 0;
};

class CLocationAliasDlg : public CDialog {
 public:
  explicit CLocationAliasDlg(CWnd* parent);
  ~CLocationAliasDlg() override;

  uint32_t context = 0;
  uint16_t access = 0;
  // The database whose aliases are listed, not the target that an alias points to.
  CString server, application, database;

  const AdmAliasPending& Pending() const { return pending_; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LoadList();
  void Refill();
  // An alias name matches regardless of case: setting REMOTE over Remote queues a deletion and a
  // creation. A text that does not fit is refused and its edit gets the focus.
  void OnSet();
  void OnDelete();
  void OnFieldChanged(int id);
  void OnAliasSelected();
  void OnCommand(int id, int code);
  void FillEdits(const AdmAliasRecord* record);
  void WipeTexts();

  CListBox aliasList;
  CEdit serverEdit, applicationEdit, databaseEdit, userEdit, passwordEdit, aliasEdit;
  CButton setButton, deleteButton;
  CString serverText, applicationText, databaseText, userText, passwordText, aliasText;
  AdmAliasPending pending_;  // pendingDeletes and pendingCreates
  AdmAliasRecord* aliases = nullptr;
  uint32_t aliasCount = 0;
  uint32_t updating = 0;
};

#endif
