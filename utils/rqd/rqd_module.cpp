// The composer library: its application object (start and end), the COM exports and the
// class table.
#include "rqd_designer.h"
#include "rqd_dragdrop.h"
#include "fw_view.h"
#include "rqd_module.h"
#include "rqd_tiles.h"
#include "tiffek_res.h"

namespace {

// Takes the library from load to unload and answers COM's calls into it. InitInstance hands the
// class table to the module object, loads the rich edit library and registers the window classes
// and clipboard formats that the composer uses. The four COM exports run fwDllStart before they
// touch the module, so a call that arrives first still finds it started or gets a plain answer.
CkModule g_module;

// The null pair closes the table, so a new class goes above it.
const ckClassEntry g_classes[] = {
    {&CLSID_GridDesigner, GridDesignerObject::Create},
    {nullptr, nullptr},
};

class CRQDApp : public CWinApp {
 public:
  BOOL InitInstance() override;
  int ExitInstance() override;
  HMODULE m_richEdit = nullptr;
};

CRQDApp g_app;

BOOL CRQDApp::InitInstance() {
  g_module.Init(g_classes, m_hInstance);
  // Loading this library registers the rich edit window class. A failed load does not stop the
  // start; ExitInstance then has nothing to free.
  m_richEdit = LoadLibraryA("RICHED32.DLL");
  if (!rqdRegisterTileClass() ||
      !fwRegisterWndClass(RQD_FRAME_CLASS, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                          LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                          LoadIconA(m_hInstance, MAKEINTRESOURCEA(IDI_RQD_FRAME))))
    return FALSE;
  RegisterComposerClipboardFormats();
  LoadAppName(IDS_RQD_APPNAME);
  return TRUE;
}

int CRQDApp::ExitInstance() {
  g_module.Term();
  if (m_richEdit) FreeLibrary(m_richEdit);
  m_richEdit = nullptr;
  return CWinApp::ExitInstance();
}

}  // namespace

CkModule& rqdModule() { return g_module; }

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) fwDllProcessAttach(module);
  if (reason == DLL_PROCESS_DETACH) fwDllProcessDetach();
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                  void** ppv) {
  if (!fwDllStart()) {
    if (ppv) *ppv = nullptr;
    return E_UNEXPECTED;
  }
  return g_module.GetClassObject(rclsid, riid, ppv);
}

// The hook is checked too: it must not be left pointing into an unloaded library.
extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
  // The result is not used: the checks below decide either way.
  fwDllStart();
  if (g_rqdDesigner || g_rqdHook || !fwDllCanUnloadNow() || g_module.LockCount() != 0)
    return S_FALSE;
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  if (!fwDllStart()) return E_UNEXPECTED;
  HRESULT hr = g_module.UpdateRegistryFromResource(IDR_RQD_GRIDDESIGNER, TRUE);
  if (FAILED(hr)) return hr;
  return g_module.RegisterTypeLib();
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
  // Unregistering reports success even when the library cannot start, and the results of the two
  // removals are ignored.
  if (!fwDllStart()) return S_OK;
  g_module.UpdateRegistryFromResource(IDR_RQD_GRIDDESIGNER, FALSE);
  g_module.UnregisterTypeLib();
  return S_OK;
}
