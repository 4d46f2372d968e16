// The custom definition managers (functions: template 1403, macros: 1402) and their editors
// (functions: 1401, macros: 1400). A manager lists the definitions of one application, or the
// server's global ones, in a grid and creates, replaces, drops and refreshes them with
// admin-language statements on the pooled sessions it owns; an editor builds the "create or
// replace" statement from its fields as they are typed and runs it on the manager's session.
#ifndef ADM_CUSTOMDEF_H
#define ADM_CUSTOMDEF_H

#include <windows.h>

#include <string>
#include <vector>

#include "adm_customdef_text.h"
#include "adm_server_shared.h"
#include "adm_spread.h"
#include "adm_yarl.h"
#include "framework.h"

// One grid row of the function manager.
class CCustomFunctionInfo : public CObject {
 public:
  AdmCustomFunction value;
};

// One grid row of the macro manager.
class CCustomMacroInfo : public CObject {
 public:
  AdmCustomMacro value;
};

// The grid calls the managers make beyond TSpread's, bound by ordinal from the grid library
// the manager holds; a test may put its own in their place.
struct AdmCdGridCalls {
  GridGetCellTextFn getCellText = nullptr;
  GridGetCellTextLengthFn getCellTextLength = nullptr;
  GridGetActiveCellFn getActiveCell = nullptr;
  GridSetActiveCellFn setActiveCell = nullptr;
  GridSetPairFn setSelection = nullptr;
  GridGetCellTypeFn getCellType = nullptr;
  GridSetCellTypeFn setCellType = nullptr;
};
AdmCdGridCalls& admCdGridCalls();

// Longest scope or name a manager reads back from its grid; a longer cell is refused whole.
const int kAdmCdCellLimit = 255;

class CCustomDefManagerDlg : public CDialog {
 public:
  CCustomDefManagerDlg(UINT templateId, UINT helpTopic, QORHCTX context, const char* server,
                       const char* application, CWnd* parent);
  ~CCustomDefManagerDlg() override;

  virtual void SetupGrid() {}
  virtual bool DeleteItem(int) { return false; }
  virtual bool EditItem(int) { return false; }
  virtual bool NewItem() { return false; }
  virtual bool LoadList(const CString&) { return false; }

  bool ExecuteStatement(const char* statement);
  WORD GetVersionCode();

  // What the tests read.
  TSpread* Grid() const { return grid; }
  int ItemCount() const { return static_cast<int>(items.size()); }
  CObject* Item(int index) const { return items[static_cast<size_t>(index)]; }
  const CString& CurrentApplication() const { return currentApplication; }

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The pooled session of the chosen connection; null when none can be had.
  virtual TYarLSession* Session();
  // Runs a listing statement and gives its rows as texts; false when it failed.
  bool QueryRows(const std::string& statement, std::vector<std::vector<std::string>>& rows);
  // Appends a grid row for the record (stored at the row's index); -1 when the grid did not grow.
  int AddRow(CObject* record);
  // Writes the record's cells into its row, locked.
  void WriteRow(int row);
  virtual std::vector<std::string> RowTexts(const CObject* record) const = 0;
  void ClearItems();
  // The text of a cell, refused (false) when it is longer than limit bytes.
  bool ReadCell(int column, int row, CString& text, int limit = kAdmCdCellLimit);
  int ActiveRow();
  // Selects the row and makes it the active one.
  void SelectRow(int row);
  void SetHeaders(const UINT* ids, int count);
  // The status text shown for a listed status.
  static CString StatusText(const std::string& status);
  // The application combo's text.
  CString ScopeText();
  // Stores a new definition after its editor ended with OK: into the row of the same scope
  // and name when there is one, else into a row of its own.
  template <class Info, class Value>
  void StoreNew(const Value& value);
  // What both managers do alike for their own kind of definition: list the scope's
  // definitions, open the editor for a new one or for a row, drop a row's after asking.
  template <class Info, class Value>
  bool FillList(bool macros, const CString& application,
                std::vector<Value> (*read)(const std::vector<std::vector<std::string>>&, bool));
  template <class Info, class Editor>
  bool EditNew();
  template <class Info, class Editor>
  bool EditRow(int row);
  bool DropRow(int row, bool macros, UINT question);

  HMODULE gridLibrary;
  TSpread* grid;
  std::vector<CObject*> items;
  CString currentApplication;
  CString server, user, password;
  QORHCTX context;
  CString initialServer, initialApplication;
  TYarLSessionPool* pool;
  CFont font;

 private:
  void OnServerChange();
  void OnApplicationChange();
  void OnRefresh();
  void OnNew();
  void OnEdit();
  void OnDelete();
  void OnSize();
  void OnComboCommand(int id, int code);
  void OnCommand(int id, int code);
  // Closes as Cancel unless the connection is valid.
  bool ContextValid();

  UINT helpTopic;
};

class CCustomFunctionManagerDlg : public CCustomDefManagerDlg {
 public:
  CCustomFunctionManagerDlg(QORHCTX context, const char* server, const char* application, CWnd* parent);
  void SetupGrid() override;
  bool DeleteItem(int row) override;
  bool EditItem(int row) override;
  bool NewItem() override;
  bool LoadList(const CString& application) override;

 protected:
  std::vector<std::string> RowTexts(const CObject* record) const override;
};

class CCustomMacroManagerDlg : public CCustomDefManagerDlg {
 public:
  CCustomMacroManagerDlg(QORHCTX context, const char* server, const char* application, CWnd* parent);
  void SetupGrid() override;
  bool DeleteItem(int row) override;
  bool EditItem(int row) override;
  bool NewItem() override;
  bool LoadList(const CString& application) override;

 protected:
  std::vector<std::string> RowTexts(const CObject* record) const override;
};

// What both editors share: the server and scope combos, the preview and its show and hide,
// and OK's checks and run.
class CCustomDefEditorDlg : public CDialog {
 public:
  enum { kEdit = 0, kNew = 1 };

  CString scope, name, spec, comment, statement;
  QORHCTX context;
  CString server, initialScope;
  TYarLSession* session;
  UINT mode;
  UINT previewShown;
  BYTE initialising;

 protected:
  CCustomDefEditorDlg(UINT templateId, UINT helpTopic, QORHCTX context, TYarLSession* session,
                      const char* server, const char* scope, UINT mode, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Builds the statement from the controls; with checks, a missing field gets the focus.
  // False with no statement.
  bool BuildStatement(bool checks);
  virtual AdmCdBuildResult Assemble(bool checks, std::string& out) = 0;
  virtual void NormaliseFields() = 0;
  virtual void RememberOpening() = 0;
  virtual bool ChangedSinceOpening() const = 0;
  virtual int EditFocusId() const = 0;
  virtual bool IsLiveEdit(int id) const = 0;
  void RebuildPreview();
  void TogglePreview();
  void OnCommand(int id, int code);
  // Focus on a control, an edit with its text selected.
  void FocusField(int id);

 private:
  UINT helpTopic;
};

class CCustomFunctionEditorDlg : public CCustomDefEditorDlg {
 public:
  // Edit mode: the definition's values.
  CCustomFunctionEditorDlg(QORHCTX context, TYarLSession* session, const char* server, const AdmCustomFunction& f,
                           CWnd* parent);
  // New mode: scope is the manager's application text.
  CCustomFunctionEditorDlg(QORHCTX context, const char* server, const char* scope, TYarLSession* session,
                           CWnd* parent);

  CString className, method;
  int runtime;
  // The editor's values as the manager stores them.
  AdmCustomFunction Value() const;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  AdmCdBuildResult Assemble(bool checks, std::string& out) override;
  void NormaliseFields() override;
  void RememberOpening() override;
  bool ChangedSinceOpening() const override;
  int EditFocusId() const override;
  bool IsLiveEdit(int id) const override;

 private:
  CString openClass, openMethod, openComment, openSpec;
  int openRuntime = 0;
};

class CCustomMacroEditorDlg : public CCustomDefEditorDlg {
 public:
  CCustomMacroEditorDlg(QORHCTX context, TYarLSession* session, const char* server, const AdmCustomMacro& m,
                        CWnd* parent);
  CCustomMacroEditorDlg(QORHCTX context, const char* server, const char* scope, TYarLSession* session,
                        CWnd* parent);

  CString signature, expansion;
  AdmCustomMacro Value() const;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  AdmCdBuildResult Assemble(bool checks, std::string& out) override;
  void NormaliseFields() override;
  void RememberOpening() override;
  bool ChangedSinceOpening() const override;
  int EditFocusId() const override;
  bool IsLiveEdit(int id) const override;

 private:
  CString openComment, openExpansion, openSignature, openSpec;
};

#endif
