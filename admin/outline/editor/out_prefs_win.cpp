/*
 * Moves the editor's view, confirm, font and storage settings between the registry, an
 * OutlineDocument, and the menu or dialog that shows them. Groups of settings are read and written
 * by routines that take a getter or setter callback, and registryGet and registrySet are the
 * callbacks passed here. outApplyEditorPrefs fills a document's option arrays, and
 * outToggleViewOption and the confirm dialog later change those arrays and store the new values.
 * The draw window leads to its document through the pointer in window long 0, so that pointer must
 * be set before a command or the dialog can have an effect.
 */
#include "out_prefs_win.h"

#include <stdio.h>
#include <string.h>

#include "adm_editor.h"
#include "adm_main.h"
#include "out_open.h"

namespace {
const char kConfirmProp[] = "ConfirmDlg";
enum { kConfirmHelp = 49307, kFaceString = 348, kCharSetString = 349 };
enum { kIdRename = 101, kIdDelete = 102, kIdAdd = 103, kIdMove = 104, kIdHelp = 998 };

// The unnamed first parameter is the callback's context. It stays unused because the section is
// fixed, so callers pass nullptr.
int registryGet(void *, const char *value, const char *def, char *buf, int size) {
  return outPrefGetString(OUT_PREF_SECTION, value, def, buf, size);
}
int registrySet(void *, const char *value, const char *text) {
  return outPrefSetString(OUT_PREF_SECTION, value, text);
}

// Flags are stored as decimal text, so 1 becomes "1". Sixteen bytes hold even the longest int,
// "-2147483648", with its terminator.
int writeFlag(const char *value, int on) {
  char text[16];
  snprintf(text, sizeof text, "%d", on);
  return outPrefSetString(OUT_PREF_SECTION, value, text);
}

// A missing window and a window without a document both give null, so callers need only one test.
OutlineDocument *docOfDraw(HWND draw) {
  return draw ? reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0)) : nullptr;
}

// The order must match confirmOptions: 0 rename, 1 delete, 2 add, 3 move. onConfirmOk also relies
// on it, because it passes fixed indexes to the write functions.
const int kConfirmBoxes[OUT_CONFIRM_PREF_COUNT] = {kIdRename, kIdDelete, kIdAdd, kIdMove};

BOOL onConfirmInit(HWND dlg, HWND draw) {
  // Later messages bring only the dialog handle, so the draw window is kept as a property. Both
  // ways of closing remove it, since a property must be gone before its window is destroyed.
  SetPropA(dlg, kConfirmProp, draw);
  if (OutlineDocument *doc = docOfDraw(draw))
    for (int i = 0; i < OUT_CONFIRM_PREF_COUNT; ++i)
      CheckDlgButton(dlg, kConfirmBoxes[i], doc->confirmOptions[i] ? BST_CHECKED : BST_UNCHECKED);
  admCenterWindow(dlg);
  return TRUE;
}

void onConfirmOk(HWND dlg) {
  // RemovePropA returns the handle it removes, so one call both finds the draw window and cleans
  // up.
  HWND draw = static_cast<HWND>(RemovePropA(dlg, kConfirmProp));
  if (OutlineDocument *doc = docOfDraw(draw)) {
    for (int i = 0; i < OUT_CONFIRM_PREF_COUNT; ++i)
      doc->confirmOptions[i] = IsDlgButtonChecked(dlg, kConfirmBoxes[i]) == BST_CHECKED ? 1 : 0;
    outWriteConfirmDelete(static_cast<int>(doc->confirmOptions[1]));
    outWriteConfirmRename(static_cast<int>(doc->confirmOptions[0]));
    outWriteConfirmAdd(static_cast<int>(doc->confirmOptions[2]));
    outWriteConfirmMove(static_cast<int>(doc->confirmOptions[3]));
  }
  EndDialog(dlg, IDOK);
}

BOOL onConfirmCommand(HWND dlg, int id) {
  switch (id) {
    case IDOK: onConfirmOk(dlg); return TRUE;
    case IDCANCEL:
      // Cancel never reads the boxes, so the document and the registry keep their values.
      RemovePropA(dlg, kConfirmProp);
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    case kIdHelp: admShowHelp(kConfirmHelp); return TRUE;
    default: return FALSE;
  }
}
}  // namespace

// The registry's own reader: missing, mistyped or over-long values give the default.
int outPrefGetString(const char *section, const char *value, const char *def, char *buffer, int size) {
  return admRegGetString(section, value, def, buffer, size);
}

int outPrefGetInt(const char *section, const char *value, int def) {
  char text[32];
  char defText[16];
  snprintf(defText, sizeof defText, "%d", def);
  // The default is used twice: as text for a value the registry cannot give, and as a number for
  // the parser. With def 5 a missing value arrives as "5" and takes the same road as a stored one.
  outPrefGetString(section, value, defText, text, sizeof text);
  return outPrefParseInt(text, def, INT32_MIN, INT32_MAX);
}

int outPrefSetString(const char *section, const char *value, const char *text) {
  return admRegSetString(section, value, text);
}

void outReadViewPrefs(uint32_t out[OUT_VIEW_PREF_COUNT]) { outReadViewPrefsFrom(registryGet, nullptr, out); }
void outReadConfirmPrefs(uint32_t out[OUT_CONFIRM_PREF_COUNT]) {
  outReadConfirmPrefsFrom(registryGet, nullptr, out);
}

void outReadFontPrefs(OutlineDocument *doc, LOGFONTA *font) {
  char face[101] = "", charSet[11] = "";
  HINSTANCE lib = doc ? static_cast<HINSTANCE>(doc->resourceLibrary) : nullptr;
  // Without a document or library both defaults stay empty strings.
  if (lib) {
    LoadStringA(lib, kFaceString, face, sizeof face);
    LoadStringA(lib, kCharSetString, charSet, sizeof charSet);
  }
  OutFontPrefs prefs;
  outReadFontPrefsFrom(registryGet, nullptr, face, charSet, &prefs);
  // Fields with no stored preference, such as underline, strikeout and quality, stay zero.
  memset(font, 0, sizeof *font);
  font->lfHeight = prefs.height;
  font->lfWidth = prefs.width;
  font->lfWeight = prefs.weight;
  font->lfItalic = prefs.italic;
  font->lfCharSet = prefs.charSet;
  font->lfOutPrecision = prefs.outPrecision;
  font->lfClipPrecision = prefs.clipPrecision;
  font->lfPitchAndFamily = prefs.pitchAndFamily;
  // lfFaceName has 32 bytes, so a longer stored name is cut to 31 characters and terminated.
  lstrcpynA(font->lfFaceName, prefs.face, sizeof font->lfFaceName);
}

// The reverse of outReadFontPrefs. Only the fields copied here survive a write and a later read.
int outWriteFontPrefs(const LOGFONTA *font) {
  OutFontPrefs prefs = {};
  lstrcpynA(prefs.face, font->lfFaceName, sizeof prefs.face);
  prefs.height = font->lfHeight;
  prefs.width = font->lfWidth;
  prefs.weight = font->lfWeight;
  prefs.italic = font->lfItalic;
  prefs.charSet = font->lfCharSet;
  prefs.outPrecision = font->lfOutPrecision;
  prefs.clipPrecision = font->lfClipPrecision;
  prefs.pitchAndFamily = font->lfPitchAndFamily;
  return outWriteFontPrefsTo(registrySet, nullptr, &prefs);
}

void outReadStoragePrefs(StorageWeights *w) { outReadStoragePrefsFrom(registryGet, nullptr, w); }
int outWriteStoragePrefs(const StorageWeights *w) { return outWriteStoragePrefsTo(registrySet, nullptr, w); }

int outWriteShowToolBar(int on) { return writeFlag("ShowToolBar", on); }
int outWriteShowAttrBar(int on) { return writeFlag("ShowAttrBar", on); }
int outWriteShowConsolidation(int on) { return writeFlag("ShowConsolidation", on); }
int outWriteShowFormula(int on) { return writeFlag("ShowFormula", on); }
int outWriteShowDimTags(int on) { return writeFlag("ShowDimTags", on); }
int outWriteShowAliases(int on) { return writeFlag("ShowAliases", on); }
int outWriteShowAttributes(int on) { return writeFlag("ShowAttributes", on); }
int outWriteShowComments(int on) { return writeFlag("ShowComments", on); }
int outWriteShowNewAttr(int on) { return writeFlag("ShowNewAttr", on); }
int outWriteShowAttrType(int on) { return writeFlag("ShowAttrType", on); }
int outWriteConfirmDelete(int on) { return writeFlag("ConfirmDelete", on); }
int outWriteConfirmRename(int on) { return writeFlag("ConfirmRename", on); }
int outWriteConfirmAdd(int on) { return writeFlag("ConfirmAdd", on); }
int outWriteConfirmMove(int on) { return writeFlag("ConfirmMove", on); }

// The arrays are filled before the menu is touched, because the check marks are taken from them. A
// document without a menu still gets its options.
void outApplyEditorPrefs(OutlineDocument *doc) {
  if (!doc) return;
  outReadViewPrefs(doc->viewOptions);
  outReadConfirmPrefs(doc->confirmOptions);
  if (HMENU menu = static_cast<HMENU>(doc->menu))
    for (int i = 0; i < OUT_VIEW_PREF_COUNT; ++i)
      CheckMenuItem(menu, kOutViewPrefs[i].menuId, MF_BYCOMMAND | (doc->viewOptions[i] ? MF_CHECKED : MF_UNCHECKED));
}

int outToggleViewOption(HWND draw, UINT id) {
  OutlineDocument *doc = docOfDraw(draw);
  // Stays -1 when no entry of kOutViewPrefs has this id, and the function then returns 0 and
  // changes nothing.
  int index = -1;
  for (int i = 0; i < OUT_VIEW_PREF_COUNT; ++i)
    if (kOutViewPrefs[i].menuId == id) index = i;
  if (!doc || index < 0) return 0;
  // Every nonzero value counts as on, so 5 turns into 0 and 0 turns into 1.
  uint32_t on = doc->viewOptions[index] ? 0 : 1;
  doc->viewOptions[index] = on;
  if (HMENU menu = static_cast<HMENU>(doc->menu))
    CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  writeFlag(kOutViewPrefs[index].value, static_cast<int>(on));
  // The bars take their height from the options when the frame lays out its children.
  if (HWND frame = GetParent(draw)) {
    // Sending WM_SIZE with the unchanged client size makes the frame lay out its children without
    // a real resize. A client rectangle starts at 0,0, so right and bottom are its width and
    // height.
    RECT rc;
    GetClientRect(frame, &rc);
    SendMessageA(frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
  }
  // What a row shows changed: the widest row and both ranges are measured again.
  outRemeasureDrawWindow(draw);
  return 1;
}

INT_PTR CALLBACK outConfirmDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onConfirmInit(dlg, reinterpret_cast<HWND>(lp));
    case WM_COMMAND: return onConfirmCommand(dlg, LOWORD(wp));
    default: return FALSE;
  }
}

// The result is IDOK or IDCANCEL once the dialog has run; 0 or -1 from DialogBoxParamA means that
// it did not.
INT_PTR outRunConfirmDialog(HWND frame, HWND draw) {
  OutlineDocument *doc = docOfDraw(draw);
  HINSTANCE lib = doc ? static_cast<HINSTANCE>(doc->resourceLibrary) : nullptr;
  return DialogBoxParamA(lib, "OUT_CONFIRM", frame, outConfirmDlgProc, reinterpret_cast<LPARAM>(draw));
}
