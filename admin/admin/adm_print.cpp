// The process's print setup: the default printer's DEVMODE and DEVNAMES, the setup dialog and
// printer device contexts.
#include <cstring>

#include "adm_main.h"
#include "adm_platform.h"

namespace {
// Both handles are owned here and describe the same printer, so they are replaced and freed as a
// pair. Null means that no setup has been obtained.
HGLOBAL g_hDevMode = nullptr;
HGLOBAL g_hDevNames = nullptr;

void FreeHandle(HGLOBAL& handle) {
  if (handle) GlobalFree(handle);
  // Clearing the caller's handle makes a second free harmless and lets admInitPrintDefaults fetch
  // the defaults again.
  handle = nullptr;
}

// The three names of the DEVNAMES block; false without one.
bool ReadDevNames(char* driver, char* device, char* output, size_t size) {
  if (!g_hDevNames) return false;
  const DEVNAMES* names = static_cast<const DEVNAMES*>(GlobalLock(g_hDevNames));
  if (!names) return false;
  const char* base = reinterpret_cast<const char*>(names);
  // The offsets count characters from the start of the block, which are bytes in the ANSI form; an
  // offset of 8 points just past the four-WORD header. All three buffers must hold size bytes, and
  // longer names are cut.
  lstrcpynA(driver, base + names->wDriverOffset, static_cast<int>(size));
  lstrcpynA(device, base + names->wDeviceOffset, static_cast<int>(size));
  lstrcpynA(output, base + names->wOutputOffset, static_cast<int>(size));
  GlobalUnlock(g_hDevNames);
  return true;
}
}  // namespace

AdmPrintApi& admPrintApi() {
  // Built once, on the first call. Callers share this object by reference, so a replaced entry
  // stays in force for later printing.
  static AdmPrintApi api = [] {
    AdmPrintApi a;
    a.PrintDlg = ::PrintDlgA;
    a.CreatePrinterDC = admCreatePrinterDC;
    a.SetAbortProc = ::SetAbortProc;
    a.StartDoc = ::StartDocA;
    a.StartPage = ::StartPage;
    a.EndPage = ::EndPage;
    a.EndDoc = ::EndDoc;
    a.AbortDoc = ::AbortDoc;
    a.DeleteDC = ::DeleteDC;
    a.GetTextMetrics = ::GetTextMetricsA;
    a.GetDeviceCaps = ::GetDeviceCaps;
    a.SelectObject = ::SelectObject;
    a.TextOut = ::TextOutA;
    a.TabbedTextOut = ::TabbedTextOutA;
    return a;
  }();
  return api;
}

int admInitPrintDefaults(void) {
  // Keeps a printer already chosen in admPrintSetup from being overwritten by the default.
  if (g_hDevMode || g_hDevNames) return 0;
  PRINTDLGA pd = {};
  pd.lStructSize = sizeof pd;
  // This flag fetches the default printer without showing a dialog and requires both handles to be
  // null on entry. If the call fails, they stay null and the function still returns 0.
  pd.Flags = PD_RETURNDEFAULT;
  if (admPrintApi().PrintDlg(&pd)) {
    g_hDevMode = pd.hDevMode;
    g_hDevNames = pd.hDevNames;
  }
  return 0;
}

int admFreePrintDefaults(void) {
  admTraceCall("admFreePrintDefaults");
  FreeHandle(g_hDevMode);
  FreeHandle(g_hDevNames);
  return 0;
}

int admCreatePrinterDC(HDC* out) {
  if (!out) return 5;
  *out = nullptr;
  char driver[MAX_PATH], device[MAX_PATH], output[MAX_PATH];
  if (!ReadDevNames(driver, device, output, MAX_PATH)) return 3;
  // Without a DEVMODE, a null mode makes CreateDCA use the driver's own defaults. The block stays
  // locked until the DC has been created.
  const DEVMODEA* mode = g_hDevMode ? static_cast<const DEVMODEA*>(GlobalLock(g_hDevMode)) : nullptr;
  *out = CreateDCA(driver, device, output, mode);
  if (mode) GlobalUnlock(g_hDevMode);
  return *out ? 0 : 3;
}

int admPrintSetup(void) {
  admTraceCall("admPrintSetup");
  PRINTDLGA pd = {};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = GetActiveWindow();
  // Handing in the stored handles opens the dialog on the current printer and settings.
  pd.hDevMode = g_hDevMode;
  pd.hDevNames = g_hDevNames;
  pd.Flags = PD_PRINTSETUP;
  admPrintApi().PrintDlg(&pd);
  // A cancelled dialog hands back the handles it was given (or their reallocation).
  g_hDevMode = pd.hDevMode;
  g_hDevNames = pd.hDevNames;
  return 0;
}

int admGetPrinterName(char* buffer, int size) {
  if (!buffer) return 5;
  char driver[MAX_PATH], device[MAX_PATH], output[MAX_PATH];
  if (!ReadDevNames(driver, device, output, MAX_PATH)) return 3;
  // With a size of 0 or less nothing is copied, yet 0 is returned, so the result tells only
  // whether a printer is known.
  if (size > 0) lstrcpynA(buffer, device, size);
  return 0;
}
