#include "adm_platform.h"

#include <cstdarg>
#include <cstdio>

namespace {
AdmPlatform g_platform;
AdmTraceFn g_traceHook = nullptr;

template <typename Fn>
void Bind(Fn& fn, HMODULE module, const char* name) {
  if (!fn && module) fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}  // namespace

AdmPlatform& admPlatform() { return g_platform; }

void admBindPlatform() {
  AdmPlatform& p = g_platform;
  HMODULE locale = LoadLibraryA("globlc32.dll");
  Bind(p.GCInit, locale, "GCInit");
  Bind(p.GCTerm, locale, "GCTerm");
  HMODULE api = LoadLibraryA("qorapin.dll");
  Bind(p.qORSetLocale, api, "qORSetLocale");
  Bind(p.QorInit, api, "QorInit");
  Bind(p.QorTerm, api, "QorTerm");
  Bind(p.QorCreateLocalContext, api, "QorCreateLocalContext");
  Bind(p.QorDeleteLocalContext, api, "QorDeleteLocalContext");
  HMODULE ctl3d = LoadLibraryA("ctl3d32.dll");
  Bind(p.Ctl3dRegister, ctl3d, MAKEINTRESOURCEA(12));
  Bind(p.Ctl3dUnregister, ctl3d, MAKEINTRESOURCEA(13));
  Bind(p.Ctl3dAutoSubclass, ctl3d, MAKEINTRESOURCEA(16));
  Bind(p.mlbInitialize, LoadLibraryA("qormbrn.dll"), "mlbInitialize");
  Bind(p.vtInitialize, LoadLibraryA("qorvtn.dll"), "vtInitialize");
  Bind(p.picsInit187, LoadLibraryA("pics32.dll"), MAKEINTRESOURCEA(187));
  Bind(p.SetMessageQueue, GetModuleHandleA("user32.dll"), "SetMessageQueue");
  admBindGrid();
}

void admBindGrid() {
  AdmPlatform& p = g_platform;
  HMODULE grid = LoadLibraryA(p.gridLib);
  Bind(p.gridSetBoolOption, grid, MAKEINTRESOURCEA(GRID_ORD_SETBOOLOPTION));
  Bind(p.gridSetColumnCount, grid, MAKEINTRESOURCEA(GRID_ORD_SETCOLUMNCOUNT));
  Bind(p.gridSetRowCount, grid, MAKEINTRESOURCEA(GRID_ORD_SETROWCOUNT));
  Bind(p.gridSetColumnWidth, grid, MAKEINTRESOURCEA(GRID_ORD_SETCOLUMNWIDTH));
  Bind(p.gridSetRowHeight, grid, MAKEINTRESOURCEA(GRID_ORD_SETROWHEIGHT));
  Bind(p.gridSetVisibleCells, grid, MAKEINTRESOURCEA(GRID_ORD_SETVISIBLECELLS));
  Bind(p.gridDefinePictureButton, grid, MAKEINTRESOURCEA(GRID_ORD_DEFINEPICTUREBUTTON));
  Bind(p.gridSetCellType, grid, MAKEINTRESOURCEA(GRID_ORD_SETCELLTYPE));
  Bind(p.gridSetActiveCell, grid, MAKEINTRESOURCEA(GRID_ORD_SETACTIVECELL));
  Bind(p.gridGetActiveCell, grid, MAKEINTRESOURCEA(GRID_ORD_GETACTIVECELL));
  Bind(p.gridSetCellText, grid, MAKEINTRESOURCEA(GRID_ORD_SETCELLTEXT));
  Bind(p.gridGetCellText, grid, MAKEINTRESOURCEA(GRID_ORD_GETCELLTEXT));
}

void admSetTraceHook(AdmTraceFn hook) { g_traceHook = hook; }

void admTraceCall(const char* format, ...) {
  if (!g_traceHook) return;
  char line[512];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  g_traceHook(line);
}
