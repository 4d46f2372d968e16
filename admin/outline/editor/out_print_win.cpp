// "OUT_PRINT", the printing loop with "OUT_PRINTABORT", and the walk's output on a DC.
#include "out_print_win.h"

#include <map>
#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "out_open.h"
#include "resources/wembrick_ids.h"

namespace {

const DWORD kHelpTopic = 49308;
const int kDataWindowId = 100;
const int kNoPrinterText = 147, kIndentText = 88, kDocumentNameText = 253;
const int kDocumentNameChars = 39;

// One print at a time.
HWND g_cancelDialog = nullptr;
// Set by the cancel dialog and by the abort procedure, and read at each page break.
// outPrintOutline clears it before and after a print.
bool g_cancelled = false;

HINSTANCE libraryOf(OutlineDocument *doc) { return static_cast<HINSTANCE>(doc ? doc->resourceLibrary : nullptr); }

// Resource strings of the labels and values, loaded once per print.
struct StringCache {
  // With a null library every id gives an empty string.
  HINSTANCE lib;
  std::map<uint32_t, std::string> texts;
  static const char *get(uint32_t id, void *context) {
    auto *c = static_cast<StringCache *>(context);
    // A string that cannot be loaded is stored as empty, so it is not looked for again. The
    // returned pointers stay valid while the cache lives, because adding to a std::map does not
    // move its other entries.
    auto it = c->texts.find(id);
    if (it == c->texts.end()) {
      char text[256] = "";
      if (c->lib) LoadStringA(c->lib, id, text, sizeof text);
      it = c->texts.emplace(id, text).first;
    }
    return it->second.c_str();
  }
};

// The walk's output on a DC. A page is begun only when something is drawn on it, so that a
// walk ending at a page break leaves no empty page.
class DcOutput : public OutPrintOutput {
 public:
  explicit DcOutput(HDC dc) : dc_(dc) {}
  // True between a page break and the first output after it. It is public because outPrintOutline
  // reads it after the walk to learn whether a page is still open.
  bool pending = false;

  void textOut(int x, int y, const char *text, size_t length) override {
    begin();
    admPrintApi().TextOut(dc_, x, y, text, (int)length);
  }
  int drawText(int x, int y, const char *text, size_t length) override {
    if (!length) return 0;
    begin();
    // The first DrawTextA only measures: DT_CALCRECT grows the empty rectangle to the text, and
    // the second call draws in it. With x 100 and a text 240 wide, right becomes 340 and 240 is
    // returned. DT_NOPREFIX keeps an ampersand in a name as a character.
    RECT r = {x, y, x, y};
    DrawTextA(dc_, text, (int)length, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    DrawTextA(dc_, text, (int)length, &r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    return r.right - r.left;
  }
  // Measuring draws nothing, so it does not begin a pending page.
  int textWidth(const char *text, size_t length) override {
    SIZE size = {};
    GetTextExtentPoint32A(dc_, text, (int)length, &size);
    return size.cx;
  }
  void line(int x1, int y1, int x2, int y2) override {
    begin();
    MoveToEx(dc_, x1, y1, nullptr);
    LineTo(dc_, x2, y2);
  }
  int endPage() override { return admPrintApi().EndPage(dc_); }
  void startPage() override { pending = true; }
  // The page break is where the cancel dialog gets its messages, whatever the spooler does.
  bool cancelled() override {
    // The result is ignored and the flag read instead, because the procedure returns TRUE whenever
    // there is no cancel dialog.
    outPrintAbortProc(dc_, 0);
    return g_cancelled;
  }

 private:
  void begin() {
    if (!pending) return;
    pending = false;
    admPrintApi().StartPage(dc_);
  }
  HDC dc_;
};

// Measures the font now selected in the DC, so the font must be chosen first. The line height
// includes the external leading: 40 plus 2 gives 42. The page size is the printable area in device
// pixels.
int metricsOf(HDC dc, PrintOptions *o, OutPrintPage *page) {
  TEXTMETRICA tm = {};
  if (!admPrintApi().GetTextMetrics(dc, &tm)) return OUT_ERR_ARGUMENT;
  return outSetPrintMetrics(o, page, tm.tmAveCharWidth, tm.tmHeight + tm.tmExternalLeading,
                            admPrintApi().GetDeviceCaps(dc, VERTRES), admPrintApi().GetDeviceCaps(dc, HORZRES));
}

int printWalk(DcOutput *out, OutlineDocument *doc, PrintOptions *o, OutPrintPage *page) {
  // The cache ends with this call, so no text obtained from it may be kept after the walk.
  StringCache strings = {libraryOf(doc), {}};
  OutPrintContext c = {doc, o, page, out, {StringCache::get, &strings}};
  return outPrintSubtree(&c, doc->root);
}

// While printing nothing of the console may change or free what is printed: every enabled
// top-level window of the process is disabled (the formula editor too), but the cancel dialog.
BOOL CALLBACK collectEnabled(HWND wnd, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  if (pid == GetCurrentProcessId() && wnd != g_cancelDialog && IsWindowEnabled(wnd))
    reinterpret_cast<std::vector<HWND> *>(param)->push_back(wnd);
  return TRUE;
}

std::vector<HWND> disableTopLevelWindows() {
  // The windows are collected first and disabled afterwards. The list holds only those that were
  // enabled, so restoring it does not enable a window that was already disabled for another
  // reason.
  std::vector<HWND> disabled;
  EnumWindows(collectEnabled, reinterpret_cast<LPARAM>(&disabled));
  for (HWND w : disabled) EnableWindow(w, FALSE);
  return disabled;
}

void showNoPrinter(HWND owner, OutlineDocument *doc) {
  admMessageBox(owner, libraryOf(doc), kNoPrinterText, 0, MB_ICONEXCLAMATION);
}

// ---- the options dialog ----

PrintOptions *optionsOf(HWND dlg) {
  HWND data = GetDlgItem(dlg, kDataWindowId);
  return data ? reinterpret_cast<PrintOptions *>(GetWindowLongPtrA(data, 0)) : nullptr;
}

// Both onInitDialog and onPrint go through this table, so a check box added here is shown and
// stored without further code.
const struct {
  int id;
  uint32_t PrintOptions::*field;
} kChecks[] = {
    {OUT_PR_FORMULAS, &PrintOptions::formula},         {OUT_PR_STORAGE, &PrintOptions::storage},
    {OUT_PR_CATEGORY, &PrintOptions::category},        {OUT_PR_CONSOLIDATION, &PrintOptions::consolidation},
    {OUT_PR_PROPERTIES, &PrintOptions::properties},    {OUT_PR_GEN_LEVEL_NAMES, &PrintOptions::names},
    {OUT_PR_ASSOCIATIONS, &PrintOptions::associations}, {OUT_PR_PAGE_NUMBERS, &PrintOptions::pageNumbers},
};

// The editor registers the class with its others; a dialog opened without an editor (tests,
// tools) registers the same plain class when it is missing.
void ensureDataWindowClass() {
  WNDCLASSA wc = {};
  if (GetClassInfoA(GetModuleHandleA(nullptr), OUT_DATAWINDOW_CLASS, &wc)) return;
  wc.lpfnWndProc = DefWindowProcA;
  // The extra bytes must hold at least a pointer at offset 0, which takes 8 bytes in a 64-bit
  // process.
  wc.cbWndExtra = 12;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = OUT_DATAWINDOW_CLASS;
  RegisterClassA(&wc);
}

BOOL onInitDialog(HWND dlg, PrintOptions *o) {
  ensureDataWindowClass();
  // Created without WS_VISIBLE, this child serves only to carry the options pointer in its window
  // long 0, where optionsOf finds it.
  HWND data = CreateWindowExA(0, OUT_DATAWINDOW_CLASS, "", WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDataWindowId)),
                              GetModuleHandleA(nullptr), nullptr);
  if (!data) {
    // Ends with the same result as Cancel, so outPrintOutline prints nothing.
    EndDialog(dlg, 1);
    return TRUE;
  }
  SetWindowLongPtrA(data, 0, reinterpret_cast<LONG_PTR>(o));
  outShowPrinterName(dlg);
  for (const auto &c : kChecks) CheckDlgButton(dlg, c.id, o->*c.field ? BST_CHECKED : BST_UNCHECKED);
  const int alias = o->aliasMode == OUT_PRINT_ALIAS_NONE  ? OUT_PR_ALIAS_NONE
                    : o->aliasMode == OUT_PRINT_ALIAS_ALL ? OUT_PR_ALIAS_ALL
                                                          : OUT_PR_ALIAS_DEFAULT;
  // CheckRadioButton clears all buttons from the first id to the last, so the id of the default
  // choice must lie between those of the other two.
  CheckRadioButton(dlg, OUT_PR_ALIAS_NONE, OUT_PR_ALIAS_ALL, alias);
  CheckRadioButton(dlg, OUT_PR_ALL_MEMBERS, OUT_PR_SHOWN_MEMBERS, o->allMembers ? OUT_PR_ALL_MEMBERS : OUT_PR_SHOWN_MEMBERS);
  SetDlgItemInt(dlg, OUT_PR_INDENT, o->indent, FALSE);
  // Two characters still allow 99, so onPrint checks the number against OUT_PRINT_MAX_INDENT as
  // well.
  admLimitDlgText(dlg, OUT_PR_INDENT, 2);
  admCenterWindow(dlg);
  return TRUE;
}

// Only the carrier window is destroyed; the options belong to the caller. Result 0 means print and
// 1 means do not.
void closeDialog(HWND dlg, INT_PTR result) {
  if (HWND data = GetDlgItem(dlg, kDataWindowId)) DestroyWindow(data);
  EndDialog(dlg, result);
}

// The indent is checked before anything is stored. After a bad one the options are unchanged and
// the dialog stays open with the text selected for retyping.
void onPrint(HWND dlg) {
  PrintOptions *o = optionsOf(dlg);
  BOOL ok = FALSE;
  const int indent = admGetDlgItemNumber(dlg, OUT_PR_INDENT, &ok, FALSE);
  if (!ok || indent > OUT_PRINT_MAX_INDENT) {
    // The message comes from the library the dialog itself came from.
    admMessageBox(dlg, reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dlg, GWLP_HINSTANCE)), kIndentText, 0,
                  MB_ICONEXCLAMATION);
    SendDlgItemMessageA(dlg, OUT_PR_INDENT, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dlg, OUT_PR_INDENT));
    return;
  }
  if (o) {
    for (const auto &c : kChecks) o->*c.field = IsDlgButtonChecked(dlg, c.id) == BST_CHECKED;
    o->aliasMode = IsDlgButtonChecked(dlg, OUT_PR_ALIAS_NONE) == BST_CHECKED  ? OUT_PRINT_ALIAS_NONE
                   : IsDlgButtonChecked(dlg, OUT_PR_ALIAS_ALL) == BST_CHECKED ? OUT_PRINT_ALIAS_ALL
                                                                              : OUT_PRINT_ALIAS_DEFAULT;
    o->allMembers = IsDlgButtonChecked(dlg, OUT_PR_ALL_MEMBERS) == BST_CHECKED;
    o->indent = (uint32_t)indent;
  }
  closeDialog(dlg, 0);
}

void onCommand(HWND dlg, int id) {
  switch (id) {
    case OUT_PR_SETUP:
      admPrintSetup();
      // The setup may have changed the printer, so the name is read again.
      outShowPrinterName(dlg);
      break;
    case IDOK: onPrint(dlg); break;
    case IDCANCEL: closeDialog(dlg, 1); break;
    case OUT_IDC_HELP: admShowHelp(kHelpTopic); break;
  }
}

}  // namespace

void outShowPrinterName(HWND dlg) {
  char name[256] = "";
  admGetPrinterName(name, sizeof name);
  SetDlgItemTextA(dlg, OUT_PR_PRINTER, name);
}

INT_PTR CALLBACK outPrintDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInitDialog(dlg, reinterpret_cast<PrintOptions *>(lp));
    case WM_COMMAND: onCommand(dlg, LOWORD(wp)); return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK outPrintCancelDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      SetFocus(GetDlgItem(dlg, IDCANCEL));
      admCenterWindow(dlg);
      // FALSE tells the dialog manager that the focus has already been set; TRUE would let it
      // choose the control itself.
      return FALSE;
    case WM_COMMAND:
      // Only the flag is set. The dialog is modeless, and outPrintOutline destroys it once the
      // walk has stopped.
      if (LOWORD(wp) == IDCANCEL) g_cancelled = true;
      return TRUE;
  }
  return FALSE;
}

// Called by GDI while it spools and by DcOutput at page breaks. It handles the waiting messages so
// that the Cancel button works during a print, and returning FALSE ends the job.
BOOL CALLBACK outPrintAbortProc(HDC, int) {
  if (!g_cancelDialog) return TRUE;
  MSG msg;
  // The flag is tested before each message because dispatching the previous one may have set it.
  while (!g_cancelled && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leaving is for the main loop: the print stops and the quit goes back in the queue.
      PostQuitMessage((int)msg.wParam);
      g_cancelled = true;
      break;
    }
    // Tab, Enter and Esc work in a modeless dialog only through IsDialogMessageA. A message it has
    // handled must not be dispatched a second time.
    if (!IsDialogMessageA(g_cancelDialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return !g_cancelled;
}

// The printer's own default font may hold no Japanese glyphs (a PostScript printer's Courier):
// the outline prints in a fixed-pitch 10-point face of the system's character set.
static HFONT printerFont(HDC dc) {
  LOGFONTA font = {};
  // A negative height asks for the character height without internal leading. At 600 dots per
  // inch, 10 points are 10 * 600 / 72, rounded to 83, so lfHeight is -83.
  font.lfHeight = -MulDiv(10, admPrintApi().GetDeviceCaps(dc, LOGPIXELSY), 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  // A device that reports no resolution gives height 0. No font is made then, and the DC keeps its
  // own.
  return font.lfHeight < 0 ? CreateFontIndirectA(&font) : nullptr;
}

// Prints with the font already selected in the DC and starts neither a document nor the first
// page, so both are up to the caller.
int outPrintOutlineToDC(HDC dc, OutlineDocument *doc, PrintOptions *options) {
  OutPrintPage page = {};
  if (!dc || !doc || !options || metricsOf(dc, options, &page) != OUT_OK) return OUT_ERR_ARGUMENT;
  DcOutput out(dc);
  return printWalk(&out, doc, options, &page);
}

int outPrintOutline(HWND draw) {
  auto *doc = reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0));
  // An existing cancel dialog means a print is running. The test is needed because that print
  // handles messages and could lead back here.
  if (!doc || !doc->editor || !doc->editor->printOptions || !doc->root || g_cancelDialog) return 1;
  PrintOptions *o = doc->editor->printOptions;
  HWND frame = GetParent(draw);
  HINSTANCE lib = libraryOf(doc);
  // The dialog writes into the editor's own options, so the choices are still there for the next
  // print.
  if (DialogBoxParamA(lib, "OUT_PRINT", frame, outPrintDlgProc, reinterpret_cast<LPARAM>(o)) != 0) return 1;

  const AdmPrintApi &api = admPrintApi();
  HDC dc = nullptr;
  if (api.CreatePrinterDC(&dc) != 0 || !dc) {
    showNoPrinter(frame, doc);
    return 1;
  }
  HFONT font = printerFont(dc);
  HGDIOBJ previousFont = font ? api.SelectObject(dc, font) : nullptr;
  // The order matters: a font must not be deleted while it is selected in a DC, so the previous
  // one goes back first and the DC is deleted last.
  auto releaseDC = [&] {
    if (previousFont) api.SelectObject(dc, previousFont);
    if (font) DeleteObject(font);
    api.DeleteDC(dc);
  };
  // A device whose line does not fit its page prints nothing, like a missing printer.
  OutPrintPage page = {};
  if (metricsOf(dc, o, &page) != OUT_OK) {
    releaseDC();
    showNoPrinter(frame, doc);
    return 1;
  }
  // One byte more than the 39 characters, for the terminator; LoadStringA cuts a longer text.
  char name[kDocumentNameChars + 1] = "";
  if (lib) LoadStringA(lib, kDocumentNameText, name, sizeof name);
  DOCINFOA info = {};
  info.cbSize = sizeof info;
  info.lpszDocName = name;
  // Must come before StartDoc, so that the procedure is in place when spooling begins.
  api.SetAbortProc(dc, outPrintAbortProc);
  if (api.StartDoc(dc, &info) <= 0) {
    releaseDC();
    showNoPrinter(frame, doc);
    return 1;
  }
  // The first page is started directly, which is why DcOutput begins with pending false.
  api.StartPage(dc);
  g_cancelled = false;
  g_cancelDialog = CreateDialogParamA(lib, "OUT_PRINTABORT", frame, outPrintCancelDlgProc, 0);
  if (g_cancelDialog) ShowWindow(g_cancelDialog, SW_SHOW);
  // Comes after the cancel dialog is created, because collectEnabled spares that window by its
  // handle.
  std::vector<HWND> disabled = disableTopLevelWindows();

  DcOutput out(dc);
  int result = printWalk(&out, doc, o, &page);
  if (!result && !g_cancelled) {
    // A page still pending was never started, and the one before it is already closed, so there is
    // nothing to number or end.
    if (!out.pending) {
      if (o->pageNumbers) {
        StringCache none = {nullptr, {}};
        OutPrintContext c = {doc, o, &page, &out, {StringCache::get, &none}};
        outPrintPageNumber(&c);
      }
      api.EndPage(dc);
    }
    api.EndDoc(dc);
  } else {
    // No job may be left with the spooler.
    api.AbortDoc(dc);
  }
  // The windows are enabled before the cancel dialog is destroyed; otherwise Windows could find no
  // enabled window here and activate another program. IsWindow is asked because messages handled
  // during the print may have closed one of them.
  for (HWND w : disabled)
    if (IsWindow(w)) EnableWindow(w, TRUE);
  if (g_cancelDialog) DestroyWindow(g_cancelDialog);
  // Null again marks that no print is running and lets the next one start.
  g_cancelDialog = nullptr;
  releaseDC();
  // Copied before the flag is cleared, because the return value still needs it.
  const bool cancelled = g_cancelled;
  g_cancelled = false;  // a later print into another DC starts afresh
  return result || cancelled ? 1 : 0;
}
