// The framework's test library: an application object in a library, started by its first
// export, whose frame is a registered class without a menu holding a tree view and a nested
// splitter with a plain view over a form view.
#include "fwtest_lib.h"

#include "fwtest_res.h"
#include "fwtest_views.h"

namespace {

class TTestFrame : public CFrameWnd {
 public:
  BOOL OnCreateClient(CREATESTRUCT* cs) override;
  void PostNcDestroy() override;
  TTestTree* Tree() { return static_cast<TTestTree*>(m_outer.GetPane(0, 0)); }

  CSplitterWnd m_outer;
  CSplitterWnd m_inner;
};

class TTestApp : public CWinApp {
 public:
  BOOL InitInstance() override;
  int ExitInstance() override;
  int m_starts = 0;
  HMODULE m_richEdit = nullptr;
};

TTestApp g_app;
TTestFrame* g_frame = nullptr;

void TTestFrame::PostNcDestroy() {
  if (g_frame == this) g_frame = nullptr;
  CFrameWnd::PostNcDestroy();
}

BOOL TTestFrame::OnCreateClient(CREATESTRUCT*) {
  if (!m_outer.CreateStatic(this, 1, 2) ||
      !m_outer.CreateView(0, 0, RUNTIME_CLASS(TTestTree), SIZE{150, 200}) ||
      !m_inner.CreateStatic(&m_outer, 2, 1, WS_CHILD | WS_VISIBLE, m_outer.IdFromRowCol(0, 1)) ||
      !m_inner.CreateView(0, 0, RUNTIME_CLASS(TRecordingView), SIZE{100, 80}) ||
      !m_inner.CreateView(1, 0, RUNTIME_CLASS(TTestForm), SIZE{150, 150}))
    return FALSE;
  m_outer.SetColumnInfo(1, 200, 50);
  CTreeCtrl& tree = Tree()->GetTreeCtrl();
  HTREEITEM book = tree.InsertItem("Workbook");
  tree.InsertItem("Sheet1", book);
  tree.InsertItem("Sheet2", book);
  tree.Expand(book, TVE_EXPAND);
  tree.SelectItem(book);
  SetCommandTarget(Tree());
  return TRUE;
}

// Runs outside the loader lock, so it may load libraries and register classes.
BOOL TTestApp::InitInstance() {
  ++m_starts;
  m_richEdit = LoadLibraryA("RICHED32.DLL");
  LoadAppName(IDS_FWTEST_APPNAME);
  return fwtestRegisterClasses() &&
         fwRegisterWndClass(FWTEST_FRAME_CLASS, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                            LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
}

// The test program reads this back after the library is gone.
int TTestApp::ExitInstance() {
  SetEnvironmentVariableA("FWTEST_EXITED", "1");
  if (m_richEdit) FreeLibrary(m_richEdit);
  return CWinApp::ExitInstance();
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) fwDllProcessAttach(module);
  if (reason == DLL_PROCESS_DETACH) fwDllProcessDetach();
  return TRUE;
}

extern "C" __declspec(dllexport) int WINAPI FwtStartCount() { return g_app.m_starts; }

extern "C" __declspec(dllexport) HWND WINAPI FwtShowFrame() {
  if (!fwDllStart()) return nullptr;
  if (!g_frame || !g_frame->m_hWnd) {
    g_frame = new TTestFrame;
    RECT rect = {40, 40, 560, 400};
    if (!g_frame->Create(FWTEST_FRAME_CLASS, "Framework test frame", WS_OVERLAPPEDWINDOW, rect)) {
      // A window that was made and then failed took its frame with it.
      delete g_frame;
      g_frame = nullptr;
      return nullptr;
    }
    g_frame->InitialUpdateFrame();
  }
  g_frame->ShowWindow(SW_SHOW);
  g_frame->UpdateWindow();
  return g_frame->m_hWnd;
}

extern "C" __declspec(dllexport) BOOL WINAPI FwtOwnsWindow(HWND hwnd) { return CWnd::FromHandle(hwnd) != nullptr; }

extern "C" __declspec(dllexport) const char* WINAPI FwtClassOf(HWND hwnd) {
  CWnd* wnd = CWnd::FromHandle(hwnd);
  return wnd ? wnd->GetRuntimeClass()->m_lpszClassName : "";
}

extern "C" __declspec(dllexport) int WINAPI FwtTreeCommands(UINT* ids, int max) {
  if (!g_frame || !g_frame->m_hWnd) return 0;
  const std::vector<UINT>& seen = g_frame->Tree()->m_commands;
  int n = 0;
  for (; n < max && n < static_cast<int>(seen.size()); ++n) ids[n] = seen[n];
  return n;
}

// The library's unload test, as a COM server answers it.
extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() { return fwDllCanUnloadNow() ? S_OK : S_FALSE; }
