#include "adm_platform.h"

#include <cstdarg>
#include <cstdio>

namespace {
AdmPlatform g_platform;
AdmTraceFn g_traceHook = nullptr;

}  // namespace

AdmPlatform& admPlatform() { return g_platform; }

void admBindPlatform() {
  AdmPlatform& p = g_platform;
  // A DLL that fails to load gives a null handle; admBindCall then leaves its entries null, and
  // binding carries on with the next library.
  HMODULE locale = LoadLibraryA("globlc32.dll");
  admBindCall(locale, p.GCInit, "GCInit");
  admBindCall(locale, p.GCTerm, "GCTerm");
  admBindCall(locale, p.GCTimeToString, "GCTimeToString");
  HMODULE api = LoadLibraryA("qorapin.dll");
  admBindCall(api, p.qORSetLocale, "qORSetLocale");
  admBindCall(api, p.qORGetLocale, "qORGetLocale");
  admBindCall(api, p.QorInit, "QorInit");
  admBindCall(api, p.QorTerm, "QorTerm");
  admBindCall(api, p.QorCreateLocalContext, "QorCreateLocalContext");
  admBindCall(api, p.QorDeleteLocalContext, "QorDeleteLocalContext");
  HMODULE ctl3d = LoadLibraryA("ctl3d32.dll");
  // These exports are looked up by ordinal: MAKEINTRESOURCEA puts the number in the pointer value,
  // which GetProcAddress recognises, so the argument must never be read as a string.
  admBindCall(ctl3d, p.Ctl3dRegister, MAKEINTRESOURCEA(12));
  admBindCall(ctl3d, p.Ctl3dUnregister, MAKEINTRESOURCEA(13));
  admBindCall(ctl3d, p.Ctl3dAutoSubclass, MAKEINTRESOURCEA(16));
  admBindCall(ctl3d, p.Ctl3dSubclassDlgEx, "Ctl3dSubclassDlgEx");
  admBindCall(LoadLibraryA("qormbrn.dll"), p.mlbInitialize, "mlbInitialize");
  admBindCall(LoadLibraryA("qorvtn.dll"), p.vtInitialize, "vtInitialize");
  admBindCall(LoadLibraryA("pics32.dll"), p.picsInit187, MAKEINTRESOURCEA(187));
  // Loading the same DLL again returns the same module and only raises its reference count.
  admBindCall(LoadLibraryA("pics32.dll"), p.picsSetDatePicture, MAKEINTRESOURCEA(281));
  admBindCall(LoadLibraryA("pics32.dll"), p.picsSetMonthNames, MAKEINTRESOURCEA(11));
  admBindCall(GetModuleHandleA("user32.dll"), p.SetMessageQueue, "SetMessageQueue");
  // The library name comes from the table, so a different lroLib, mslLib or gridLib has to be set
  // before binding.
  admBindCall(LoadLibraryA(p.lroLib), p.lroObjectManagerByCriteria, "lroObjectManagerByCriteria");
  HMODULE msl = LoadLibraryA(p.mslLib);
  admBindCall(msl, p.mslCreate, "mslCreate");
  admBindCall(msl, p.mslSetSavePrompt, "mslSetSavePrompt");
  admBindCall(msl, p.mslSetNot, "mslSetNot");
  admBindCall(msl, p.mslSetMultipleSelect, "mslSetMultipleSelect");
  admBindCall(msl, p.mslDisplayDialog, "mslDisplayDialog");
  admBindCall(msl, p.mslGetNumDimensions, "mslGetNumDimensions");
  admBindCall(msl, p.mslGetDimension, "mslGetDimension");
  admBindCall(msl, p.mslGetCalcScriptFromDim, "mslGetCalcScriptFromDim");
  admBindCall(msl, p.mslDestroy, "mslDestroy");
  admBindGrid();
}

void admBindGrid() {
  AdmPlatform& p = g_platform;
  HMODULE grid = LoadLibraryA(p.gridLib);
  admBindCall(grid, p.gridSetBoolOption, MAKEINTRESOURCEA(GRID_ORD_SETBOOLOPTION));
  admBindCall(grid, p.gridSetColumnCount, MAKEINTRESOURCEA(GRID_ORD_SETCOLUMNCOUNT));
  admBindCall(grid, p.gridSetRowCount, MAKEINTRESOURCEA(GRID_ORD_SETROWCOUNT));
  admBindCall(grid, p.gridSetColumnWidth, MAKEINTRESOURCEA(GRID_ORD_SETCOLUMNWIDTH));
  admBindCall(grid, p.gridSetRowHeight, MAKEINTRESOURCEA(GRID_ORD_SETROWHEIGHT));
  admBindCall(grid, p.gridSetVisibleCells, MAKEINTRESOURCEA(GRID_ORD_SETVISIBLECELLS));
  admBindCall(grid, p.gridDefinePictureButton, MAKEINTRESOURCEA(GRID_ORD_DEFINEPICTUREBUTTON));
  admBindCall(grid, p.gridSetCellType, MAKEINTRESOURCEA(GRID_ORD_SETCELLTYPE));
  admBindCall(grid, p.gridSetActiveCell, MAKEINTRESOURCEA(GRID_ORD_SETACTIVECELL));
  admBindCall(grid, p.gridGetActiveCell, MAKEINTRESOURCEA(GRID_ORD_GETACTIVECELL));
  admBindCall(grid, p.gridSetCellText, MAKEINTRESOURCEA(GRID_ORD_SETCELLTEXT));
  admBindCall(grid, p.gridGetCellText, MAKEINTRESOURCEA(GRID_ORD_GETCELLTEXT));
}

// A null hook turns tracing off.
void admSetTraceHook(AdmTraceFn hook) { g_traceHook = hook; }

void admTraceCall(const char* format, ...) {
  // Leaves before any formatting, so a trace call costs little when nobody listens.
  if (!g_traceHook) return;
  char line[512];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 511 characters plus the terminator.
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // The line lives on this stack frame, so a hook that keeps the text must copy it.
  g_traceHook(line);
}
