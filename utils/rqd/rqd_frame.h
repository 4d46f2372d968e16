// The composer frame: a bare hidden frame of class "QORRQDFRAME" for now, with the tree
// operations the designer object forwards to.
#ifndef RQD_FRAME_H
#define RQD_FRAME_H

#include "framework.h"
#include "rqd_sheet.h"

#define RQD_FRAME_CLASS "QORRQDFRAME"

// Tree operations on the first spreadsheet node; each answers "not found" (FALSE or null)
// until the navigation tree serves it.
class CRQDTreeOps {
 public:
  virtual ~CRQDTreeOps() = default;
  virtual BOOL InsertSpreadsheet(const char* caption, ISSGridSource* source);
  virtual SSBook* AddWorkbook(const char* caption);
  virtual SSSheet* AddWorksheet(SSBook* book, const char* caption);
  virtual SSSheet* InsertWorksheet(const char* book, const char* before, const char* caption);
  virtual SSSheet* InsertWorksheet2(const char* book, const char* sheet, long position);
  virtual void CloseWorkbook(const char* book);
  virtual void CloseWorksheet(const char* sheet);
  virtual void RenameWorkbook(const char* oldName, const char* newName);
  virtual void RenameWorksheet(const char* oldName, const char* newName);
  virtual void RenameWorksheet2(const char* book, const char* newName, long position);
  virtual BOOL MoveWorksheet(const char* book, const char* sheet, const char* bookNew,
                             const char* sheetNew, const char* insertAfter, BOOL copy);
  virtual BOOL MoveWorksheet2(const char* book, const char* sheet, const char* bookNew,
                              const char* sheetNew, long position, BOOL copy);
  virtual void LogoutSheet(const char* sheet);
  virtual void OpenQuery(const char* sheet, BOOL lock, long objType, const char* server,
                         const char* application, const char* database, const char* name);
};

class CRQDFrame : public CFrameWnd {
 public:
  CRQDFrame();
  BOOL CreateHidden();
  CRQDTreeOps* TreeOps() { return &m_treeOps; }
  // The navigation tree and the form visible in the property pane; null while absent.
  HWND NavigationTree() const { return nullptr; }
  HWND VisibleForm() const { return nullptr; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnActivate(UINT state);
  CRQDTreeOps m_treeOps;
};

// Set while a menu loop or a size/move loop of the frame runs.
extern BOOL g_rqdInModalLoop;
// The keyboard hook's handle while installed.
extern HHOOK g_rqdHook;
BOOL rqdInstallHook();
void rqdRemoveHook();
extern "C" __declspec(dllexport) LRESULT CALLBACK RQDMsgHookProc(int code, WPARAM wParam, LPARAM lParam);

#endif
