// Services every console MDI child and editor shares: creating and closing the child with its
// object record, the save question, the editor entry points per kind, object names, message
// boxes, help, list drawing, text and number helpers and the print setup.
#ifndef ADM_EDITOR_H
#define ADM_EDITOR_H

#include <windows.h>
#include <commdlg.h>

#include "adm_main.h"
#include "qorapin.h"

// MDI children.
HWND admCreateMdiChild(const char* title, const char* windowClass, AdmObjectRecord* record,
                       LPARAM createParam, BOOL minimized, int x, int y, int cx, int cy);
// Unlocks a locked server object while its server is connected, frees the record, destroys.
int admCloseMdiChild(HWND child);
// 0 when the child may close, non-zero when it stays open.
int admQuerySaveChanges(HWND child);
HINSTANCE admGetInstance(void);
int admSetAccelerator(HACCEL accel);
void admSetInitialMenu(HWND child);

// Status bar: a message string of module (empty for a null module or id 0).
void admSetStatusText(HWND unused, HINSTANCE module, int stringId);
// Status bar: a plain text.
void admSetStatusLine(const char* text);

void admCenterWindow(HWND wnd);
// Centres wnd over another window (the console's frame when over is null or hidden), kept
// inside the work area of the screen.
void admCenterOnWindow(HWND wnd, HWND over);
// 0 ok, 5 bad arguments, 11 when the installation root is not set.
int admGetClientPath(char* buffer, int size);
// 0 when the file exists, 4 when it does not, 5 bad buffer or no Windows folder.
int admGetConfigFilePath(char* buffer);
int admShowHelp(DWORD contextId);
int admMessageBox(HWND owner, HINSTANCE module, int textId, int captionId, UINT style);
// Enables or disables a control of a dialog. A control about to be disabled while it holds
// the focus first hands the focus to the dialog's next enabled tab stop, so that Tab, Return
// and Esc keep working.
void admEnableDlgItem(HWND dlg, int id, bool enable);

// Object names and connections.
void admFormatObjectName(const AdmObjectRecord* record, char* out);
QORHCTX admGetServerContext(const char* server);
unsigned admGetObjectTypeFromFileName(const char* name);
int admGetContextUser(QORHCTX context, char* user);
int admFreeConnectionCache(QORHCTX context);
HWND admFindFolderWindow(const char* server);
int admSameObject(const AdmObjectRecord* a, const AdmObjectRecord* b);

// Owner-drawn list-box item of tab-separated columns.
void admDrawListItem(const DRAWITEMSTRUCT* item, int unused, int columns, const int* widths);
// Shortens text in place with a trailing "..." until fits(text) or it has fewer than 4
// characters; fits is asked with the current text.
typedef bool (*AdmTextFitsFn)(const char* text, void* data);
void admShortenToFit(char* text, AdmTextFitsFn fits, void* data);

// Text and number helpers.
void admTrimSpaces(char* text);
void admCapitalize(char* text);
int admCheckFileName(const char* path);
int admGetDlgItemNumber(HWND dlg, int id, BOOL* ok, BOOL isSigned);
// The text half of admGetDlgItemNumber.
int admParseItemNumber(const char* text, BOOL* ok, BOOL isSigned);

// Print setup of the process.
int admInitPrintDefaults(void);
int admFreePrintDefaults(void);
int admCreatePrinterDC(HDC* out);
int admPrintSetup(void);
int admGetPrinterName(char* buffer, int size);

// The entry points of each editor kind.
AdmOpenEditorFn admEditorOpener(unsigned kind);
// 0 when the kind has both, 1 when it has none (both set to null).
int admEditorSaveFns(unsigned kind, AdmSaveWriterFn* writer, AdmSaveTitleFn* title);
int admEditorMenuFns(unsigned kind, AdmMenuPositionFn* position, AdmGetMenuFn* getMenu);
// In place of every editor kind's opener, writer and title while set (tests play an editor).
struct AdmEditorOverride {
  AdmOpenEditorFn opener;
  AdmSaveWriterFn writer;
  AdmSaveTitleFn title;
};
void admSetEditorOverride(const AdmEditorOverride* editor);

// The client-library calls of these services, bound to QORAPIN.dll on first use; a test may
// replace any of them.
struct AdmEditorApi {
  QORSTS(QORAPI* QorUnlockObject)(QORHCTX, uint32_t, const char*, const char*,
                                  const char*) = nullptr;
};
AdmEditorApi& admEditorApi();

// The common dialog calls of the print setup and the printer calls of text printing; a test
// may replace them (and record what would be printed).
struct AdmPrintApi {
  BOOL(WINAPI* PrintDlg)(PRINTDLGA*) = nullptr;
  int (*CreatePrinterDC)(HDC*) = nullptr;
  int(WINAPI* SetAbortProc)(HDC, ABORTPROC) = nullptr;
  int(WINAPI* StartDoc)(HDC, const DOCINFOA*) = nullptr;
  int(WINAPI* StartPage)(HDC) = nullptr;
  int(WINAPI* EndPage)(HDC) = nullptr;
  int(WINAPI* EndDoc)(HDC) = nullptr;
  int(WINAPI* AbortDoc)(HDC) = nullptr;
  BOOL(WINAPI* DeleteDC)(HDC) = nullptr;
  BOOL(WINAPI* GetTextMetrics)(HDC, TEXTMETRICA*) = nullptr;
  int(WINAPI* GetDeviceCaps)(HDC, int) = nullptr;
  HGDIOBJ(WINAPI* SelectObject)(HDC, HGDIOBJ) = nullptr;
  BOOL(WINAPI* TextOut)(HDC, int, int, const char*, int) = nullptr;
  LONG(WINAPI* TabbedTextOut)(HDC, int, int, const char*, int, int, const int*, int) = nullptr;
};
AdmPrintApi& admPrintApi();

// Selections in an EDIT control's text by byte offsets. Some EDIT controls (Wine's among them)
// count positions in characters when the text holds double-byte ones; these convert.
BOOL admEditCountsCharacters(HWND edit);
// Positions the control uses for a byte offset of text, and the byte offset of such a position.
size_t admEditUnitsOfBytes(HWND edit, const char* text, size_t bytes);
size_t admEditBytesOfUnits(HWND edit, const char* text, size_t length, size_t units);
void admEditGetSelection(HWND edit, const char* text, size_t length, size_t* first, size_t* last);
void admEditSetSelection(HWND edit, const char* text, size_t first, size_t last);

#endif
