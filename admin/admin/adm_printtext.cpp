// Printing of text windows (the lines of a multi-line edit control) and of report output as
// it arrives: lines of equal height in the printer's font, an optional page number, and a
// modeless abort dialog whose Cancel the abort procedure's message pump keeps responsive
// while the frame is disabled.
#include <cstdio>
#include <cstring>

#include "adm_platform.h"
#include "adm_viewer.h"
#include "morvath_viewer_ids.h"
#include "tollrick_ids.h"
#include "tollrick_viewer_ids.h"

namespace {
const DWORD kHelpPrintEdit = 0xC071;
const int kEditLeft = 40;

// One abort dialog and cancelled flag per engine: one print at a time.
struct AbortState {
  HWND dialog;
  BOOL cancelled;
};
AbortState g_edit = {nullptr, FALSE};
AbortState g_report = {nullptr, FALSE};

BOOL pumpUntilCancelled(AbortState& state) {
  if (!state.dialog) return TRUE;
  MSG msg;
  while (!state.cancelled && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessageA(state.dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return !state.cancelled;
}

BOOL CALLBACK editAbortProc(HDC, int) { return pumpUntilCancelled(g_edit); }
BOOL CALLBACK reportAbortProc(HDC, int) { return pumpUntilCancelled(g_report); }

INT_PTR CALLBACK abortDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dlg, DWLP_USER, lp);
      admCenterWindow(dlg);
      SetFocus(GetDlgItem(dlg, IDCANCEL));
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDCANCEL) {
        reinterpret_cast<AbortState*>(GetWindowLongPtrA(dlg, DWLP_USER))->cancelled = TRUE;
        return TRUE;
      }
      break;
  }
  return FALSE;
}

void openAbortDialog(AbortState& state, const char* templateName, HWND owner) {
  state.cancelled = FALSE;
  state.dialog = CreateDialogParamA(g_hDialogLib, templateName, owner, abortDlgProc, reinterpret_cast<LPARAM>(&state));
  if (state.dialog) ShowWindow(state.dialog, SW_SHOW);
  if (g_hwndFrame) EnableWindow(g_hwndFrame, FALSE);
}

void closeAbortDialog(AbortState& state) {
  if (g_hwndFrame) EnableWindow(g_hwndFrame, TRUE);
  if (state.dialog) DestroyWindow(state.dialog);
  state.dialog = nullptr;
}

void readMetrics(HDC dc, PrintPageState* page) {
  AdmPrintApi& api = admPrintApi();
  TEXTMETRICA tm = {};
  api.GetTextMetrics(dc, &tm);
  admInitPrintPage(page, tm.tmHeight, tm.tmExternalLeading, tm.tmAveCharWidth, api.GetDeviceCaps(dc, VERTRES));
}

// The printer's default font may be of the Western set, whose code page reads Japanese bytes
// as Latin-1: then the same face and size in the system's set; null where none is needed.
HFONT systemCharsetFont(HDC dc) {
  TEXTMETRICA tm = {};
  if (!admPrintApi().GetTextMetrics(dc, &tm)) return nullptr;
  const BYTE charset = admPrintCharset(tm.tmCharSet);
  if (charset == tm.tmCharSet || tm.tmHeight - tm.tmInternalLeading <= 0) return nullptr;
  LOGFONTA font = {};
  font.lfHeight = -(tm.tmHeight - tm.tmInternalLeading);
  font.lfWeight = tm.tmWeight;
  font.lfCharSet = charset;
  // The bit named fixed pitch is set for a variable-pitch font.
  font.lfPitchAndFamily =
      static_cast<BYTE>((tm.tmPitchAndFamily & 0xF0) | ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH));
  GetTextFaceA(dc, LF_FACESIZE, font.lfFaceName);
  return CreateFontIndirectA(&font);
}

void printPageNumber(HDC dc, PrintPageState* page) {
  AdmPrintApi& api = admPrintApi();
  char number[16];
  int length = snprintf(number, sizeof number, "%u", page->page);
  int y = static_cast<int>(page->linesPerPage > 0 ? page->linesPerPage - 1 : 0) * page->lineHeight;
  api.TextOut(dc, api.GetDeviceCaps(dc, HORZRES) / 2, y, number, length);
  ++page->page;
}

// Ends a full page and starts the next: 0 to go on, else the EndPage result (or -1 after
// Cancel) that stops the run.
int breakPage(HDC dc, PrintPageState* page, AbortState& abort, HFONT font) {
  AdmPrintApi& api = admPrintApi();
  // Cancel is seen at every page break, also with a driver that never calls the abort procedure.
  pumpUntilCancelled(abort);
  if (page->pageNumbers) printPageNumber(dc, page);
  int result = api.EndPage(dc);
  if (result < 0) return result;
  if (abort.cancelled) return SP_APPABORT;
  page->line = 1;
  if (font) api.SelectObject(dc, font);
  api.StartPage(dc);
  return 0;
}

// "ADM_PRINTEDIT": the page state of the run in DWLP_USER.
void showPrinterName(HWND dlg) {
  char name[MAX_PATH] = "";
  admGetPrinterName(name, sizeof name);
  SetDlgItemTextA(dlg, IDC_PRINTEDIT_PRINTER, name);
}

INT_PTR CALLBACK printEditDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* page = reinterpret_cast<PrintPageState*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dlg, DWLP_USER, lp);
      page = reinterpret_cast<PrintPageState*>(lp);
      if (page->dialogTitle) SetWindowTextA(dlg, page->dialogTitle);
      showPrinterName(dlg);
      CheckDlgButton(dlg, IDC_PRINTEDIT_NUMBERS, page->pageNumbers ? BST_CHECKED : BST_UNCHECKED);
      admCenterWindow(dlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_PRINTEDIT_SETUP: admPrintSetup(); showPrinterName(dlg); return TRUE;
        case IDOK:
          page->pageNumbers = IsDlgButtonChecked(dlg, IDC_PRINTEDIT_NUMBERS) == BST_CHECKED ? 1 : 0;
          EndDialog(dlg, IDOK);
          return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        case IDC_DLG_HELP: admShowHelp(kHelpPrintEdit); return TRUE;
      }
      break;
  }
  return FALSE;
}

// Prints the edit control's lines; stops at a failed or cancelled page break.
void printEditLines(HDC dc, HWND textWindow, PrintPageState* page, HFONT font) {
  AdmPrintApi& api = admPrintApi();
  int length = GetWindowTextLengthA(textWindow);
  LRESULT lines = SendMessageA(textWindow, EM_GETLINECOUNT, 0, 0);
  // One buffer for every line; EM_GETLINE takes its size in the first WORD.
  size_t size = static_cast<size_t>(length) + 1 < sizeof(WORD) + 1 ? sizeof(WORD) + 1 : static_cast<size_t>(length) + 1;
  auto* buffer = static_cast<char*>(memAlloc(size, __FILE__, __LINE__));
  if (!buffer) return;
  const int tab = 4 * page->avgCharWidth;
  // A full page ends only when another line follows, so no blank page trails the text.
  bool full = false;
  for (LRESULT i = 0; i < lines; ++i) {
    if (full && breakPage(dc, page, g_edit, font) != 0) break;
    *reinterpret_cast<WORD*>(buffer) = static_cast<WORD>(size - 1 > 0xFFFF ? 0xFFFF : size - 1);
    LRESULT got = SendMessageA(textWindow, EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    if (got < 0) got = 0;
    buffer[got] = '\0';
    api.TabbedTextOut(dc, kEditLeft, static_cast<int>(page->line) * page->lineHeight, buffer, static_cast<int>(got), 1,
                      &tab, kEditLeft);
    full = admAdvancePrintLine(page) != 0;
  }
  memFree(buffer, __FILE__, __LINE__);
}

struct ReportSink {
  HDC dc;
  ReportPrintJob* job;
  HFONT font;
};

int printReportPiece(void* context, int op, const char* text, size_t length) {
  auto* sink = static_cast<ReportSink*>(context);
  ReportPrintJob* job = sink->job;
  PrintPageState* page = &job->page;
  if (op == ADM_PRINT_PART && length == 0) return 0;
  // A full page ends when more output comes; a form feed then starts no second, empty page.
  if (job->pageFull) {
    job->pageFull = 0;
    if (int stop = breakPage(sink->dc, page, g_report, sink->font)) return stop;
    if (op == ADM_PRINT_PAGE) return 0;
  }
  if (op == ADM_PRINT_PAGE) return breakPage(sink->dc, page, g_report, sink->font);
  admPrintApi().TextOut(sink->dc, 0, static_cast<int>(page->line) * page->lineHeight, text, static_cast<int>(length));
  if (op == ADM_PRINT_LINE && admAdvancePrintLine(page)) job->pageFull = 1;
  return 0;
}
}  // namespace

int admPrintEditText(HWND owner, HWND textWindow, char* dialogTitle, char* documentName) {
  PrintPageState page = {};
  page.dialogTitle = dialogTitle;
  if (DialogBoxParamA(g_hDialogLib, TOLLRICK_DLG_PRINTEDIT, owner, printEditDlgProc, reinterpret_cast<LPARAM>(&page)) !=
      IDOK)
    return 0;
  AdmPrintApi& api = admPrintApi();
  HDC dc = nullptr;
  if (api.CreatePrinterDC(&dc) != 0 || !dc) {
    admMessageBox(owner, g_hMessageLib, IDS_PRINT_FAILED, 0, MB_ICONEXCLAMATION);
    return 0;
  }
  api.SetAbortProc(dc, editAbortProc);
  DOCINFOA doc = {};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = documentName;
  if (api.StartDoc(dc, &doc) <= 0) {
    admMessageBox(owner, g_hMessageLib, IDS_PRINT_FAILED, 0, MB_ICONEXCLAMATION);
    api.DeleteDC(dc);
    return 0;
  }
  api.StartPage(dc);
  openAbortDialog(g_edit, TOLLRICK_DLG_PRINTABORT, owner);
  HFONT font = systemCharsetFont(dc);
  HGDIOBJ previousFont = font ? api.SelectObject(dc, font) : nullptr;
  readMetrics(dc, &page);
  printEditLines(dc, textWindow, &page, font);
  if (!g_edit.cancelled) {
    if (page.pageNumbers) printPageNumber(dc, &page);
    api.EndPage(dc);
    api.EndDoc(dc);
  } else {
    api.AbortDoc(dc);  // a cancelled run leaves no job behind in the spooler
  }
  closeAbortDialog(g_edit);
  if (previousFont) api.SelectObject(dc, previousFont);
  api.DeleteDC(dc);
  if (font) DeleteObject(font);
  return 1;
}

BYTE admPrintCharset(BYTE chosen) {
  if (chosen != ANSI_CHARSET && chosen != DEFAULT_CHARSET) return chosen;
  CHARSETINFO info = {};
  if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(GetACP())), &info, TCI_SRCCODEPAGE))
    return chosen;
  return static_cast<BYTE>(info.ciCharset);
}

int admReportPrintStart(HWND owner, ReportPrintJob* job, RepOutputOptions* options) {
  memset(job, 0, sizeof *job);
  AdmPrintApi& api = admPrintApi();
  if (api.CreatePrinterDC(&job->dc) != 0 || !job->dc) {
    job->dc = nullptr;
    admMessageBox(owner, g_hMessageLib, IDS_REPORT_PRINT_FAILED, 0, MB_ICONEXCLAMATION);
    return -1;
  }
  job->font = options ? options->printerFont : nullptr;
  if (job->font) job->previousFont = api.SelectObject(job->dc, job->font);
  job->abortDialogProc = abortDlgProc;
  job->abortProc = reportAbortProc;
  api.SetAbortProc(job->dc, job->abortProc);
  LoadStringA(g_hMessageLib, IDS_REPORT_PRINT_DOCUMENT, job->documentName, sizeof job->documentName);
  job->docInfo.cbSize = sizeof job->docInfo;
  job->docInfo.lpszDocName = job->documentName;
  if (api.StartDoc(job->dc, &job->docInfo) <= 0) {
    admMessageBox(owner, g_hMessageLib, IDS_REPORT_PRINT_FAILED, 0, MB_ICONEXCLAMATION);
    if (job->previousFont) api.SelectObject(job->dc, job->previousFont);
    api.DeleteDC(job->dc);
    job->dc = nullptr;
    return -1;
  }
  api.StartPage(job->dc);
  openAbortDialog(g_report, TOLLRICK_DLG_REPPRINTABORT, owner);
  readMetrics(job->dc, &job->page);
  job->started = 1;
  return 0;
}

int admReportPrintText(HDC dc, const char* text, ReportPrintJob* job, HFONT font) {
  if (!job || !job->started || !text) return 0;
  if (g_report.cancelled) return SP_APPABORT;
  ReportSink sink = {dc, job, font};
  int result = admSplitReportText(&job->pending, text, strlen(text), printReportPiece, &sink);
  if (result == 8) return SP_OUTOFMEMORY;
  return result < 0 ? result : 0;
}

void admReportPrintEnd(ReportPrintJob* job) {
  if (!job || !job->dc) return;
  AdmPrintApi& api = admPrintApi();
  if (job->started && !g_report.cancelled) {
    ReportSink sink = {job->dc, job, job->font};
    if (admFlushReportText(&job->pending, printReportPiece, &sink) >= 0 && !g_report.cancelled) {
      if (job->page.pageNumbers) printPageNumber(job->dc, &job->page);
      api.EndPage(job->dc);
      api.EndDoc(job->dc);
    } else {
      api.AbortDoc(job->dc);
    }
  } else if (job->started) {
    api.AbortDoc(job->dc);  // a cancelled run leaves no job behind in the spooler
  }
  closeAbortDialog(g_report);
  if (job->previousFont) api.SelectObject(job->dc, job->previousFont);
  api.DeleteDC(job->dc);
  job->dc = nullptr;
  job->started = 0;
  admFreeLineBuffer(&job->pending);
}
