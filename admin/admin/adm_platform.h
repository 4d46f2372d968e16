// What the console calls in the outside libraries, reached through one table so that a
// test can stand in for any of them. The program binds the table to the installed DLLs.
#ifndef ADM_PLATFORM_H
#define ADM_PLATFORM_H

#include <windows.h>

#include <cstring>
#include <ctime>
#include <string>

#include "qorapin.h"
#include "ss32d25.h"

struct AdmPlatform {
  const char* dialogLib = "tollrick.dll";
  const char* messageLib = "morvath.dll";
  const char* securityLib = "quillane.dll";
  const char* calcLib = "tormaveld.dll";
  const char* rulesLib = "vespane.dll";

  int (*GCInit)(const char* localeFolder, long, long, long, long) = nullptr;
  int (*GCTerm)(long) = nullptr;
  QORSTS(QORAPI* qORSetLocale)(void) = nullptr;
  void*(QORAPI* qORGetLocale)(unsigned long* locale) = nullptr;
  // Seven struct tm fields in a strftime-like format; bytes written or -1.
  int (*GCTimeToString)(void* locale, const int* fields, char* out, int outSize, const char* format, int, int) = nullptr;
  QORSTS(QORAPI* QorInit)(const QORINIT* init, QORHINST* instance) = nullptr;
  QORSTS(QORAPI* QorTerm)(QORHINST instance) = nullptr;
  QORSTS(QORAPI* QorCreateLocalContext)(QORHINST, const char*, const char*, QORHCTX*) = nullptr;
  QORSTS(QORAPI* QorDeleteLocalContext)(QORHINST, QORHCTX) = nullptr;
  BOOL (*Ctl3dRegister)(HINSTANCE) = nullptr;
  BOOL (*Ctl3dAutoSubclass)(HINSTANCE) = nullptr;
  BOOL (*Ctl3dUnregister)(HINSTANCE) = nullptr;
  BOOL (*Ctl3dSubclassDlgEx)(HWND, DWORD) = nullptr;
  int (*mlbInitialize)(void) = nullptr;
  int (*vtInitialize)(void) = nullptr;
  BOOL (*picsInit187)(void) = nullptr;
  // The date control of the log date dialog: its picture (#281) and month names (#11).
  BOOL (*picsSetDatePicture)(HWND, const char*) = nullptr;
  BOOL (*picsSetMonthNames)(HWND, const char*) = nullptr;
  BOOL(WINAPI* WinHelp)(HWND, const char*, UINT, ULONG_PTR) = ::WinHelpA;
  time_t (*Now)(time_t*) = ::time;
  // How far the clock's second must move on while the splash is up.
  int splashSeconds = 2;
  BOOL(WINAPI* SetMessageQueue)(int) = nullptr;

  // The linked-object manager of the active database of a context.
  const char* lroLib = "QORLRON.DLL";
  QORSTS(QORAPI* lroObjectManagerByCriteria)(QORHCTX, QORHINST) = nullptr;

  // The member-selection dialog of partition areas and mappings (handles are 32-bit).
  const char* mslLib = "QORMSLN.DLL";
  QORSTS(QORAPI* mslCreate)(QORHINST, QORHCTX, uint32_t*) = nullptr;
  QORSTS(QORAPI* mslSetSavePrompt)(uint32_t, uint16_t) = nullptr;
  QORSTS(QORAPI* mslSetNot)(uint32_t, uint16_t) = nullptr;
  QORSTS(QORAPI* mslSetMultipleSelect)(uint32_t, uint16_t) = nullptr;
  QORSTS(QORAPI* mslDisplayDialog)(uint32_t, HWND, uint16_t, uint16_t*) = nullptr;
  QORSTS(QORAPI* mslGetNumDimensions)(uint32_t, uint16_t*) = nullptr;
  QORSTS(QORAPI* mslGetDimension)(uint32_t, uint16_t, void*) = nullptr;  // an 84-byte buffer
  QORSTS(QORAPI* mslGetCalcScriptFromDim)(uint32_t, const void*, char**) = nullptr;
  QORSTS(QORAPI* mslDestroy)(uint32_t) = nullptr;

  // The grid control of the server browser's type buttons, by ordinal.
  const char* gridLib = GRID_LIBRARY_NAME;
  GridSetBoolOptionFn gridSetBoolOption = nullptr;
  GridSetCountFn gridSetColumnCount = nullptr;
  GridSetCountFn gridSetRowCount = nullptr;
  GridSetSizeFn gridSetColumnWidth = nullptr;
  GridSetSizeFn gridSetRowHeight = nullptr;
  GridSetVisibleCellsFn gridSetVisibleCells = nullptr;
  GridDefinePictureButtonFn gridDefinePictureButton = nullptr;
  GridSetCellTypeFn gridSetCellType = nullptr;
  GridSetActiveCellFn gridSetActiveCell = nullptr;
  GridGetActiveCellFn gridGetActiveCell = nullptr;
  GridSetCellTextFn gridSetCellText = nullptr;
  GridGetCellTextFn gridGetCellText = nullptr;
};

AdmPlatform& admPlatform();
// Fills every unset call from the installed DLLs (an export that cannot be found stays
// null and the console treats the call as failed).
void admBindPlatform();
// Loads the grid library and binds its calls (start-up, before the first browser window).
void admBindGrid();

// Calls of the core into stand-ins and neighbours are reported here, when a test listens.
typedef void (*AdmTraceFn)(const char* call);
void admSetTraceHook(AdmTraceFn hook);
void admTraceCall(const char* format, ...);

// Fills an unset call from a loaded library; a missing export leaves it null, and the
// console treats that call as failed.
template <typename Fn>
void admBindCall(HMODULE lib, Fn& fn, const char* name) {
  if (!fn && lib) fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
}
// The client library, which the core's call tables are bound to.
inline HMODULE admClientLibrary() { return LoadLibraryA("QORAPIN.dll"); }

// Names compared as the user's locale compares them, without regard to case.
inline bool admLocaleEqualNoCase(const char* a, const char* b) {
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1) == CSTR_EQUAL;
}

// The text of a list-box or combo-box item; empty when there is none.
inline std::string admItemText(HWND control, UINT lengthMessage, UINT textMessage, LRESULT at) {
  LRESULT length = SendMessageA(control, lengthMessage, at, 0);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(control, textMessage, at, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(strlen(text.c_str()));
  return text;
}
inline std::string admListText(HWND list, LRESULT at) { return admItemText(list, LB_GETTEXTLEN, LB_GETTEXT, at); }
inline std::string admBoxText(HWND box, LRESULT at) { return admItemText(box, CB_GETLBTEXTLEN, CB_GETLBTEXT, at); }

// The wait cursor for the life of a scope.
class AdmWaitCursor {
 public:
  AdmWaitCursor() : old_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~AdmWaitCursor() { SetCursor(old_); }
  AdmWaitCursor(const AdmWaitCursor&) = delete;
  AdmWaitCursor& operator=(const AdmWaitCursor&) = delete;

 private:
  HCURSOR old_;
};

// Runs a call under the wait cursor and gives back its result.
template <typename Call>
auto admUnderWaitCursor(Call call) -> decltype(call()) {
  AdmWaitCursor wait;
  return call();
}

#endif
