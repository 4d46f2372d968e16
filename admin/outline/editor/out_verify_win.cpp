// Verification from the editor and the save road, and its modeless results window.
#include "out_verify_win.h"

#include <string>

#include "adm_editor.h"
#include "adm_platform.h"
#include "adm_transfer.h"
#include "out_edit.h"
#include "out_formulacheck.h"
#include "out_walk.h"
#include "resources/wembrick_ids.h"

namespace {

// Runs the outline checks for an editor window and lists the flagged members in a modeless dialog.
// outVerifyEditorOutline fills a verify context, runs the checks, then either closes a leftover
// results window or shows one and sends it the refill message. onRefill lists the members whose
// verifyFlags are set, and selecting a row shows that member's errors and warnings. The dialog
// finds its document through a hidden child window holding the draw window's handle, so onInit
// must create that child before documentOf can work. doc->verifyWindow holds the open dialog
// between runs.
const char kDataWindowClass[] = "OUT_WC_DATAWINDOW";

HINSTANCE libraryOf(OutlineDocument* doc) { return static_cast<HINSTANCE>(doc ? doc->resourceLibrary : nullptr); }

// The editor registers the class with its others; verification may come first in tests and
// tools, so it registers the same plain class when it is missing.
void ensureDataWindowClass() {
  WNDCLASSA wc = {};
  if (GetClassInfoA(GetModuleHandleA(nullptr), kDataWindowClass, &wc)) return;
  wc.lpfnWndProc = DefWindowProcA;
  // Window long 0 holds a window handle, which takes 8 bytes in a 64-bit process, so the extra
  // bytes must not drop below that.
  wc.cbWndExtra = 12;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kDataWindowClass;
  RegisterClassA(&wc);
}

// First of two hops: the data child's window long 0 gives the draw window, and the draw window's
// window long 0 gives the document.
HWND drawWindowOf(HWND dlg) {
  HWND data = GetDlgItem(dlg, OUT_DATA_WINDOW_ID);
  return data ? reinterpret_cast<HWND>(GetWindowLongPtrA(data, 0)) : nullptr;
}

OutlineDocument* documentOf(HWND dlg) {
  HWND draw = drawWindowOf(dlg);
  return draw ? reinterpret_cast<OutlineDocument*>(GetWindowLongPtrA(draw, 0)) : nullptr;
}

// A listed member may have been deleted since: only a member found in the tree is used.
bool inOutline(OutlineDocument* doc, const OutlineMember* member) {
  if (!doc || !doc->root || !member) return false;
  // Only addresses are compared, so the pointer in question is not read; the cost grows with the
  // number of members in the outline.
  for (OutlineMember* m = doc->root; m; m = outWalkSubtree(m, doc->root))
    if (m == member) return true;
  return false;
}

OutlineMember* selectedMember(HWND dlg) {
  HWND list = GetDlgItem(dlg, OUT_VER_MEMBERS);
  LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return nullptr;
  OutlineMember* m = reinterpret_cast<OutlineMember*>(SendMessageA(list, LB_GETITEMDATA, index, 0));
  return inOutline(documentOf(dlg), m) ? m : nullptr;
}

std::string loadString(HINSTANCE lib, uint32_t id) {
  char buf[1024];
  int n = LoadStringA(lib, id, buf, sizeof buf);
  // A missing string gives an empty text, and one longer than 1023 characters is cut to the
  // buffer.
  return std::string(buf, n > 0 ? n : 0);
}

// The texts of the ids, each followed by a line break; as long as they need to be.
std::string joinTexts(HINSTANCE lib, const uint32_t* ids, uint32_t count) {
  std::string text;
  for (uint32_t i = 0; i < count; i++) text += loadString(lib, ids[i]) + "\r\n";
  return text;
}

void onSelectionChange(HWND dlg) {
  // Both fields are cleared first, so no old messages stay when nothing is selected or the member
  // has left the outline.
  SetDlgItemTextA(dlg, OUT_VER_ERRORS, "");
  SetDlgItemTextA(dlg, OUT_VER_WARNINGS, "");
  OutlineMember* m = selectedMember(dlg);
  if (!m) return;
  // The call is not told the array sizes, so they must stay at least as large as the number of ids
  // it can write.
  uint32_t errors[40], warnings[40], ne = 0, nw = 0;
  outVerifyMessageIds(m, errors, &ne, warnings, &nw);
  HINSTANCE lib = libraryOf(documentOf(dlg));
  SetDlgItemTextA(dlg, OUT_VER_ERRORS, joinTexts(lib, errors, ne).c_str());
  SetDlgItemTextA(dlg, OUT_VER_WARNINGS, joinTexts(lib, warnings, nw).c_str());
}

void onRefill(HWND dlg) {
  HWND list = GetDlgItem(dlg, OUT_VER_MEMBERS);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  OutlineDocument* doc = documentOf(dlg);
  HDC dc = GetDC(list);
  // A DC from GetDC starts with the system font; the list's own font is selected so that the
  // measured widths match what is drawn.
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
  LONG widest = 0;
  OutlineMember* root = doc ? doc->root : nullptr;
  // The walk starts at the root's first child, so the root itself is not listed.
  for (OutlineMember* m = root ? root->firstChild : nullptr; m; m = outWalkChain(m, root)) {
    if (!m->verifyFlags) continue;
    const char* name = m->name ? m->name : "";
    LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageA(list, LB_SETITEMDATA, index, reinterpret_cast<LPARAM>(m));
    SIZE size = {};
    GetTextExtentPoint32A(dc, name, lstrlenA(name), &size);
    if (size.cx > widest) widest = size.cx;
  }
  SelectObject(dc, oldFont);
  ReleaseDC(list, dc);
  // A list box does not work out its own scroll width. A widest name of 200 pixels gives an extent
  // of 208.
  SendMessageA(list, LB_SETHORIZONTALEXTENT, widest + 8, 0);
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the texts are filled by a direct call; with an empty
  // list it only clears them.
  onSelectionChange(dlg);
}

void onFind(HWND dlg) {
  OutlineMember* m = selectedMember(dlg);
  OutlineDocument* doc = documentOf(dlg);
  if (!m) return;
  outRevealMember(doc, m);
  // The hook is optional; without it the member is still revealed.
  if (outEditorHooks().goToMember) outEditorHooks().goToMember(doc, m, 1);
}

BOOL onInit(HWND dlg, HWND draw) {
  dlgAddModeless(dlg);
  admCenterWindow(dlg);
  ensureDataWindowClass();
  HWND data = CreateWindowA(kDataWindowClass, "", WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, dlg, reinterpret_cast<HMENU>(OUT_DATA_WINDOW_ID),
                            GetModuleHandleA(nullptr), nullptr);
  // Must come before documentOf below, which reads the draw window from this child.
  if (data) SetWindowLongPtrA(data, 0, reinterpret_cast<LONG_PTR>(draw));
  OutlineDocument* doc = documentOf(dlg);
  if (doc) {
    // Lets the next verification reuse this window and outCloseVerifyResults find it.
    doc->verifyWindow = dlg;
    HICON icon = LoadIconA(libraryOf(doc), "VERIFYDLGICON");
    if (icon) SendMessageA(dlg, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  }
  return TRUE;
}

// Minimised, the window shows the verification icon.
BOOL onPaint(HWND dlg) {
  // Returning FALSE leaves normal painting to the dialog manager.
  if (!IsIconic(dlg)) return FALSE;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dlg, &ps);
  HICON icon = LoadIconA(libraryOf(documentOf(dlg)), "VERIFYDLGICON");
  if (icon) DrawIcon(dc, 0, 0, icon);
  EndPaint(dlg, &ps);
  return TRUE;
}

void onDestroy(HWND dlg) {
  dlgRemoveModeless(dlg);
  // Child windows still exist while the parent handles WM_DESTROY, so the data child can still
  // lead to the document.
  OutlineDocument* doc = documentOf(dlg);
  // Cleared only if it is this dialog, so another window recorded there is kept.
  if (doc && doc->verifyWindow == dlg) doc->verifyWindow = nullptr;
}

BOOL onCommand(HWND dlg, int id, int code) {
  switch (id) {
    case OUT_VER_MEMBERS:
      if (code == LBN_SELCHANGE) onSelectionChange(dlg);
      else if (code == LBN_DBLCLK) onFind(dlg);
      return TRUE;
    case OUT_VER_FIND: onFind(dlg); return TRUE;
    // Posted rather than sent, so this handler has returned before the command refills or closes
    // the window.
    case OUT_VER_UPDATE: PostMessageA(drawWindowOf(dlg), WM_COMMAND, OUT_CMD_VERIFY, 0); return TRUE;
    case OUT_IDC_HELP: admShowHelp(OUT_HELP_VERIFY); return TRUE;
    case IDCANCEL: DestroyWindow(dlg); return TRUE;
  }
  return FALSE;
}

// Carries the record through ctx->user to activateDatabase.
struct Activation {
  AdmObjectRecord* record;
};

// Formula checks on the server need the record's database active there.
void activateDatabase(OutlineVerifyContext* ctx) {
  const AdmObjectRecord* r = static_cast<Activation*>(ctx->user)->record;
  // Server, application and database must all be named; otherwise the active database is left as
  // it is.
  if (!r || !r->server[0] || !r->application[0] || !r->database[0]) return;
  QORHCTX context = admGetServerContext(r->server);
  AdmTransferApi& api = admTransferApi();
  if (!context || !api.QorSetActive) return;
  // The call needs somewhere to put the access level; neither it nor the result is used here.
  uint16_t access = 0;
  api.QorSetActive(context, r->application, r->database, &access);
}

void showResults(HWND mdiChild, HWND draw, OutlineDocument* doc) {
  HWND dlg = static_cast<HWND>(doc->verifyWindow);
  // IsWindow guards against a recorded handle whose window no longer exists.
  if (dlg && IsWindow(dlg)) {
    if (IsIconic(dlg)) ShowWindow(dlg, SW_RESTORE);
    ShowWindow(dlg, SW_SHOW);
    SetFocus(dlg);
  } else {
    DLGPROC proc = doc->verifyDialogProc ? reinterpret_cast<DLGPROC>(doc->verifyDialogProc) : outVerifyDlgProc;
    // The draw window travels as the WM_INITDIALOG parameter, where onInit stores it.
    dlg = CreateDialogParamA(libraryOf(doc), "OUT_VERIFY", mdiChild, proc, reinterpret_cast<LPARAM>(draw));
  }
  // Sent for a new and a reused window alike, so the list is complete before this returns.
  if (dlg) SendMessageA(dlg, OUT_WM_VERIFY_REFILL, 0, 0);
}

}  // namespace

OutlineDocument* outDocumentOfEditor(HWND mdiChild) {
  HWND draw = mdiChild ? GetDlgItem(mdiChild, OUT_DRAW_WINDOW_ID) : nullptr;
  return draw ? reinterpret_cast<OutlineDocument*>(GetWindowLongPtrA(draw, 0)) : nullptr;
}

int outVerifyEditorOutline(HWND mdiChild, AdmObjectRecord* record, int showSuccess) {
  OutlineDocument* doc = outDocumentOfEditor(mdiChild);
  if (!doc || !doc->root) return 0;
  HWND draw = GetDlgItem(mdiChild, OUT_DRAW_WINDOW_ID);
  int result, wideFailed = 0;
  {
    // The block ends the wait cursor before any message box or results window appears; ctx points
    // at activation, which lives as long as the run.
    AdmWaitCursor wait;
    outCheckAttrDimOrder(draw, doc);
    Activation activation = {record};
    OutlineVerifyContext ctx = {};
    ctx.doc = doc;
    ctx.outlineWindow = mdiChild;
    ctx.application = record && record->application[0] ? record->application : nullptr;
    ctx.database = record && record->database[0] ? record->database : nullptr;
    ctx.checkFormula = clbVerifyFormula;
    ctx.beforeMemberChecks = activateDatabase;
    ctx.user = &activation;
    result = outRunVerification(&ctx, &wideFailed);
  }
  // Done ahead of the early returns, so the outline is repainted whatever the outcome.
  InvalidateRect(draw, nullptr, TRUE);
  // An outline-wide failure returns here and leaves any open results window as it was.
  if (wideFailed) return 1;
  if (result == 0) {
    outCloseVerifyResults(mdiChild);
    if (showSuccess)
      admMessageBox(mdiChild, libraryOf(doc), OUT_STR_VERIFY_CLEAN, OUT_STR_VERIFY_CAPTION, MB_ICONINFORMATION);
    return 0;
  }
  // Reached for errors and for warnings alone, so a result of 2 opens the window too.
  showResults(mdiChild, draw, doc);
  return result;
}

int outCloseVerifyResults(HWND mdiChild) {
  OutlineDocument* doc = outDocumentOfEditor(mdiChild);
  HWND dlg = doc ? static_cast<HWND>(doc->verifyWindow) : nullptr;
  if (!dlg || !IsWindow(dlg)) return 0;
  // Posted, so the window still exists on return; verifyWindow is cleared later, when WM_CLOSE
  // leads to WM_DESTROY.
  PostMessageA(dlg, WM_CLOSE, 0, 0);
  return 1;
}

INT_PTR CALLBACK outVerifyDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInit(dlg, reinterpret_cast<HWND>(lp));
    case OUT_WM_VERIFY_REFILL: onRefill(dlg); return TRUE;
    case WM_COMMAND: return onCommand(dlg, LOWORD(wp), HIWORD(wp));
    case WM_PAINT: return onPaint(dlg);
    // A modeless dialog is ended with DestroyWindow; EndDialog is for modal ones.
    case WM_CLOSE: DestroyWindow(dlg); return TRUE;
    case WM_DESTROY: onDestroy(dlg); return FALSE;
  }
  return FALSE;
}
