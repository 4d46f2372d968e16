// A thin application framework: an application object with its message loop, and window
// objects whose virtual window procedure is their message map.
#ifndef QOR_FRAMEWORK_H
#define QOR_FRAMEWORK_H

#include <windows.h>
#include <commctrl.h>

#include "fw_coll.h"
#include "fw_object.h"
#include "fw_string.h"

// Frame style bit: the frame adds the document name to its title (kept for callers; the
// console has no documents, so the title stays as set).
#define FWS_ADDTOTITLE 0x00008000L

class CWnd : public CObject {
  DECLARE_DYNAMIC(CWnd)
 public:
  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  // The object this module's framework attached to the window, or null (also for a window
  // another module's copy of the framework attached).
  static CWnd* FromHandle(HWND hwnd);

  // A child window (the framework adds WS_CHILD). A class of this module's framework gets
  // the object on its first message; any other class is created and then subclassed. A null
  // class name is the framework's plain window class.
  BOOL Create(const char* className, const char* title, DWORD style, const RECT& rect,
              CWnd* parent, UINT id);
  // How a pane or form made from its runtime class creates its window; plain Create here.
  virtual BOOL CreateChildWindow(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Attaches this object to an existing window: its messages reach WindowProc and what the
  // object leaves goes on to the window's own procedure (the class's super slot).
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  // Gives the window its own procedure back and detaches the object.
  HWND UnsubclassWindow();
  // The slot holding the procedure that subclassed windows of this class had: one static
  // slot per class, shared by all its objects.
  virtual WNDPROC* GetSuperWndProcAddr();

  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual BOOL PreTranslateMessage(MSG* msg);
  // The message map: WM_CREATE reaches OnCreate, everything else DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual int OnCreate(CREATESTRUCT* cs);
  // Called after WM_NCDESTROY, when the window is gone.
  virtual void PostNcDestroy() {}
  // A notification (WM_NOTIFY, WM_COMMAND or WM_DRAWITEM) this window sent its parent,
  // offered back to it first: TRUE with *result when the window handled it itself.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  void DragAcceptFiles(BOOL accept) { ::DragAcceptFiles(m_hWnd, accept); }
  BOOL DestroyWindow() { return ::DestroyWindow(m_hWnd); }
  void SetRedraw(BOOL redraw = TRUE) { ::SendMessageA(m_hWnd, WM_SETREDRAW, redraw, 0); }
  // Sends the message to every child, and with deep to their children in turn.
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);
  // Checks the radio button checkId among the ids firstId to lastId and clears the others
  // (0 clears them all).
  void CheckRadioButton(int firstId, int lastId, int checkId) { ::CheckRadioButton(m_hWnd, firstId, lastId, checkId); }
  // The system call on any dialog, still reachable unqualified from members of window classes.
  static BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    return ::CheckRadioButton(dialog, firstId, lastId, checkId);
  }
  // The id of the first checked button among firstId to lastId; 0 when none is checked.
  int GetCheckedRadioButton(int firstId, int lastId) const;

  // The window procedure of every class this framework registers.
  static LRESULT CALLBACK StdWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Windows of className (registered by this module with StdWndProc, also from a dialog
  // template) get a new object of the runtime class on their first message; such objects
  // delete themselves in PostNcDestroy, as views do.
  static BOOL RegisterClassFactory(const char* className, const CRuntimeClass* objectClass);

  HWND m_hWnd = nullptr;

 protected:
  BOOL CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                int y, int cx, int cy, HWND parent, HMENU menu);
  // Creates the window of a prepared structure with this object waiting for its first message.
  BOOL CreateFromStruct(CREATESTRUCT& cs);
};

// The id of a frame's first pane (a splitter or a view filling the client area); the
// splitter numbers its panes from it, 16 per row.
#define FW_IDW_PANE_FIRST 0xE900

class CFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CFrameWnd)
 public:
  // Creates the frame: resource id nIDResource names its menu in the resource library
  // when PreCreateWindow sets none.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD style, CWnd* parent = nullptr);
  // Default position and size for Create.
  static const RECT rectDefault;
  // Creates the frame of a registered class (the framework's own when null), with the menu
  // resource menuName of the resource library or none when null.
  BOOL Create(const char* className, const char* title, DWORD style, const RECT& rect,
              CWnd* parent = nullptr, const char* menuName = nullptr);
  // The client-creation step, from WM_CREATE: panes, splitters, views. FALSE fails creation.
  virtual BOOL OnCreateClient(CREATESTRUCT* cs);
  // Menu and accelerator commands (WM_COMMAND from no control) go to the target when set,
  // popup menus tracked with the frame as owner included.
  void SetCommandTarget(CWnd* target) { m_pCommandTarget = target; }
  CWnd* GetCommandTarget() const { return m_pCommandTarget; }
  // Tells every view below the frame to do its initial update.
  void InitialUpdateFrame();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(CREATESTRUCT* cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

  // When set, the frame's default handling is that of an MDI frame with this client.
  HWND m_hWndMDIClient = nullptr;
  // The framework's automatic enabling of menu items (the console switches it off).
  BOOL m_bAutoMenuEnable = TRUE;
  UINT m_nIDResource = 0;
  // Frames delete themselves when their window is gone, unless this is cleared.
  BOOL m_bAutoDelete = TRUE;

 protected:
  // Fits the first pane to the client area.
  virtual void RecalcLayout();

 private:
  CWnd* m_pCommandTarget = nullptr;
};

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance();
  virtual int Run();
  // Idle work between messages; return TRUE to be called again before waiting.
  virtual BOOL OnIdle(LONG count);
  // The framework's pre-translation: the window objects from the target up to the main
  // window each get PreTranslateMessage.
  virtual BOOL PreTranslateMessage(MSG* msg);

  void SetDialogBkColor(COLORREF background = RGB(192, 192, 192), COLORREF text = RGB(0, 0, 0));
  void LoadStdProfileSettings(UINT maxMRU = 4) { m_nMaxMRU = maxMRU; }
  void EnableShellOpen() { m_bShellOpen = TRUE; }
  // The display name (message box captions) and the help file; null until set.
  void SetAppName(const char* name);
  BOOL LoadAppName(UINT stringId);
  void SetHelpFilePath(const char* path);

  // The module of the application object: the program, or the library it lives in.
  HINSTANCE m_hInstance = nullptr;
  char* m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  CWnd* m_pMainWnd = nullptr;
  const char* m_pszAppName = nullptr;
  const char* m_pszHelpFilePath = nullptr;
  UINT m_nMaxMRU = 0;
  BOOL m_bShellOpen = FALSE;
  COLORREF m_dialogBackground = RGB(255, 255, 255);
  COLORREF m_dialogText = RGB(0, 0, 0);
  int m_exitCode = 0;

 private:
  CString m_appName;
  CString m_helpPath;
};

// The module this copy of the framework is linked into.
HINSTANCE fwModuleHandle();
// The application object of this module (the last one constructed).
CWinApp* fwGetApp();
// Module whose resources the framework reads; this module unless set.
HINSTANCE fwGetResourceHandle();
void fwSetResourceHandle(HINSTANCE module);
// Runs the application: InitInstance, then Run, or ExitInstance alone when it fails.
int fwWinMain(CWinApp* app, HINSTANCE instance, char* cmdLine, int cmdShow);

// An application object in a library. The library's DllMain passes its attach and detach
// here; every export calls fwDllStart first, which runs InitInstance once, outside the
// loader lock. Detach runs ExitInstance when start ran.
void fwDllProcessAttach(HINSTANCE module);
void fwDllProcessDetach();
BOOL fwDllStart();
// The library's unload test: no while a window of its framework or a locked object lives.
BOOL fwDllCanUnloadNow();
void fwLockModule();
void fwUnlockModule();
// Windows this module's framework has an object attached to.
int fwLiveWindowCount();

// Registers a window class of this module whose procedure is the framework's.
BOOL fwRegisterWndClass(const char* className, UINT style, HCURSOR cursor, HBRUSH background,
                        HICON icon = nullptr);
// A message box of the application: owned by its active window, captioned with its name.
int fwMessageBox(const char* text, UINT type = MB_OK);
int fwMessageBox(UINT stringId, UINT type = MB_OK);

#include "fw_ctrl.h"
#include "fw_dialog.h"
#include "fw_propsheet.h"
#include "fw_file.h"
#include "fw_gdi.h"
#include "fw_imagelist.h"
#include "fw_menu.h"
#include "fw_splitter.h"
#include "fw_view.h"

#endif
