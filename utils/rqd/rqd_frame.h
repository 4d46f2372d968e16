// The composer frame of class "QORRQDFRAME": the navigation tree left, help over the
// property pane right, kept placement, the view directory, help, activation and close; with
// the tree operations the designer object forwards to.
#ifndef RQD_FRAME_H
#define RQD_FRAME_H

#include "framework.h"
#include "rqd_sheet.h"
#include "rqd_views.h"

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

class CRQDFrame;
class CRQDTreeView;

// What the frame calls of the parts that own the nodes, the messages, the forms and help.
// Each does nothing (or answers none) until its part lands; tests replace them to record.
struct RQDFrameEntries {
  // The confirmation-message manager: created, its enable flags written, message 8 asked
  // (-1 absent, 0 off, 1 on), deleted.
  void* (*createMessageManager)(CRQDFrame* frame);
  void (*saveMessageFlags)(void* manager);
  int (*saveOnExitMessage)(void* manager);
  void (*deleteMessageManager)(void* manager);
  // The property view's forms, the fixed root nodes, the subset form's pattern history.
  void (*createForms)(CRQDFrame* frame);
  void (*insertRootNodes)(CRQDFrame* frame, const char* messages, const char* help);
  void (*savePatternHistory)(CRQDFrame* frame);
  // The save question for every changed query; FALSE when the user cancels.
  BOOL (*askSaveQueries)(CRQDFrame* frame);
  // The navigation tree's context menu for its selected item.
  void (*treeContextMenu)(CRQDFrame* frame, POINT at);
  // Platform seams: WinHelp and the caption font height of the non-client metrics.
  BOOL (*winHelp)(HWND wnd, const char* file, UINT command, ULONG_PTR data);
  int (*captionFontHeight)();
  // The context menu's tracking (TrackPopupMenu's arguments).
  BOOL (*trackMenu)(HMENU menu, UINT flags, int x, int y, HWND owner);
};
extern "C" __declspec(dllexport) RQDFrameEntries* RQDFrameEntryPoints();

// The frame's registry values and their defaults.
#define RQD_REGISTRY_KEY "Software\\Stavrola\\Qorvane\\Fennlow"
#define RQD_DEFAULT_WIDTH 600
#define RQD_DEFAULT_HEIGHT 450
#define RQD_LARGE_WIDTH 690
#define RQD_LARGE_HEIGHT 535
#define RQD_PANE_MINIMUM 100

// The view directory (code 1) and the message-manager request (code 4) a view sends its
// frame; slot n of the directory is slots[n - 1].
#define RQD_NOTIFY_VIEWS 1
#define RQD_NOTIFY_MESSAGE_MANAGER 4
struct RQDViewDirectory {
  NMHDR hdr;
  void* slots[13];
};
struct RQDManagerRequest {
  NMHDR hdr;
  void* manager;
};
static_assert(sizeof(void*) != 4 || (sizeof(RQDViewDirectory) == 64 && sizeof(RQDManagerRequest) == 16),
              "the blocks views send are 64 and 16 bytes on 32-bit Windows");

class CRQDFrame : public CFrameWnd {
 public:
  CRQDFrame();
  BOOL CreateHidden();
  // The navigation tree's operations while it exists.
  CRQDTreeOps* TreeOps();
  // The navigation tree and the form visible in the property pane; null while absent.
  HWND NavigationTree() const;
  HWND VisibleForm() const;
  CRQDTreeView* TreeView() const { return m_treeView; }
  CHelpView* HelpView() const { return m_helpView; }
  CPropertyView* PropertyView() const { return m_propertyView; }
  void* MessageManager();
  const char* HelpFile();

  void SavePlacement();
  // The composer's key, opened (created if missing) on first use; null when it cannot be.
  HKEY RegistryKey();

  BOOL OnCreateClient(CREATESTRUCT* cs) override;
  int OnCreate(CREATESTRUCT* cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void RestorePlacement();
  void SizePanes();
  void SetPaneMinima();
  LRESULT OnNotify(NMHDR* hdr);
  BOOL OnHelp(const HELPINFO* info);
  void OnContextMenu(HWND wnd, POINT at);
  void OnActivate(UINT state);
  BOOL OnClose();
  void OnNcDestroy();
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnWindowPosChanging(WINDOWPOS* pos);
  void OnSize(UINT type);
  void OnPaint();

  CRQDTreeOps m_treeOps;
  HMODULE m_gridLibrary = nullptr;
  CString m_helpFile;
  BOOL m_helpFileDone = FALSE;
  void* m_messageManager = nullptr;
  CHelpView* m_helpView = nullptr;
  CPropertyView* m_propertyView = nullptr;
  HKEY m_key = nullptr;
  CRQDTreeView* m_treeView = nullptr;
  UINT m_splittersReady = 0;
  CRQDSplitter m_inner;
  CRQDSplitter m_outer;
  int m_defaultWidth = RQD_DEFAULT_WIDTH;
  int m_defaultHeight = RQD_DEFAULT_HEIGHT;
};

// The registry key of the view's frame, or of the composer's frame when the view is not in
// one; null when there is none.
HKEY ComposerRegistryKey(CWnd* view);
// A string of the composer's resources; empty when missing.
CString rqdString(UINT id);
// The message that refuses a text its field cannot take whole: too long for limit bytes of
// code page 932, or not well formed. item names the field (a string of the resources).
CString rqdTextRefusal(UINT item, size_t limit);
// The composer's help file below the folder the environment names; empty, rather than a cut
// path, when the variable is unset or too long.
CString rqdHelpFilePath();

// Set while a menu loop or a size/move loop of the frame runs.
extern BOOL g_rqdInModalLoop;
// The keyboard hook's handle while installed.
extern HHOOK g_rqdHook;
BOOL rqdInstallHook();
void rqdRemoveHook();
extern "C" __declspec(dllexport) LRESULT CALLBACK RQDMsgHookProc(int code, WPARAM wParam, LPARAM lParam);

#endif
