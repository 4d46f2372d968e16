// A thin application framework: an application object with its message loop, and window
// objects whose virtual window procedure is their message map.
#ifndef QOR_FRAMEWORK_H
#define QOR_FRAMEWORK_H

#include <windows.h>

// Frame style bit: the frame adds the document name to its title (kept for callers; the
// console has no documents, so the title stays as set).
#define FWS_ADDTOTITLE 0x00008000L

// A class's name, size and base, for asking an object what it is (no serialisation).
struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  const CRuntimeClass* m_pBaseClass;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

#define RUNTIME_CLASS(name) (&name::class##name)
#define DECLARE_DYNAMIC(name)                 \
 public:                                      \
  static const CRuntimeClass class##name;     \
  const CRuntimeClass* GetRuntimeClass() const override;
#define IMPLEMENT_DYNAMIC(name, base)                                              \
  const CRuntimeClass name::class##name = {#name, sizeof(name), RUNTIME_CLASS(base)}; \
  const CRuntimeClass* name::GetRuntimeClass() const { return &name::class##name; }

// A font object owning its handle (deleted with the object unless detached).
class CFont {
 public:
  CFont() = default;
  ~CFont() { DeleteObject(); }
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  BOOL CreateFontIndirect(const LOGFONTA* font);
  // Height in tenths of a point at the screen's resolution.
  BOOL CreatePointFont(int pointSizeTenths, const char* faceName);
  BOOL Attach(HFONT font);
  HFONT Detach();
  BOOL DeleteObject();
  HFONT GetSafeHandle() const { return m_hObject; }
  operator HFONT() const { return m_hObject; }

  HFONT m_hObject = nullptr;
};

class CWnd {
 public:
  static const CRuntimeClass classCWnd;
  CWnd() = default;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  virtual const CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* type) const { return GetRuntimeClass()->IsDerivedFrom(type); }

  HWND GetSafeHwnd() const { return m_hWnd; }
  // The object attached to a window by this framework, or null.
  static CWnd* FromHandle(HWND hwnd);

  // A child window of a class registered elsewhere, created and then subclassed (the
  // framework adds WS_CHILD).
  BOOL Create(const char* className, const char* title, DWORD style, const RECT& rect,
              CWnd* parent, UINT id);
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

  BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  void DragAcceptFiles(BOOL accept) { ::DragAcceptFiles(m_hWnd, accept); }
  BOOL DestroyWindow() { return ::DestroyWindow(m_hWnd); }

  // The window procedure of every class this framework registers.
  static LRESULT CALLBACK StdWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;

 protected:
  BOOL CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                int y, int cx, int cy, HWND parent, HMENU menu);
};

class CFrameWnd : public CWnd {
 public:
  // Creates the frame: resource id nIDResource names its menu in the resource library
  // when PreCreateWindow sets none.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD style, CWnd* parent = nullptr);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

  // When set, the frame's default handling is that of an MDI frame with this client.
  HWND m_hWndMDIClient = nullptr;
  // The framework's automatic enabling of menu items (the console switches it off).
  BOOL m_bAutoMenuEnable = TRUE;
  UINT m_nIDResource = 0;
  // Frames delete themselves when their window is gone, unless this is cleared.
  BOOL m_bAutoDelete = TRUE;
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

  HINSTANCE m_hInstance = nullptr;
  char* m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  CWnd* m_pMainWnd = nullptr;
  UINT m_nMaxMRU = 0;
  BOOL m_bShellOpen = FALSE;
  COLORREF m_dialogBackground = RGB(255, 255, 255);
  COLORREF m_dialogText = RGB(0, 0, 0);
  int m_exitCode = 0;
};

// The application object of this process (the last one constructed).
CWinApp* fwGetApp();
// Module whose resources LoadFrame reads; the program's own instance unless set.
HINSTANCE fwGetResourceHandle();
void fwSetResourceHandle(HINSTANCE module);
// Runs the application: InitInstance, then Run, or ExitInstance alone when it fails.
int fwWinMain(CWinApp* app, HINSTANCE instance, char* cmdLine, int cmdShow);

#endif
