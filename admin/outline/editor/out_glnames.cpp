// "OUT_GLNAMES": generation and level names per dimension, edited in place in the
// dimensions' lists; Cancel puts back the copies taken before the dialog opened.
#include "out_glnames.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "out_edit.h"
#include "resources/wembrick_ids.h"

namespace {

// Lets the user edit the generation and level name lists of the outline's dimensions in place, in
// a modal dialog. outEditGenLevelNames copies the lists into a state record, and WM_INITDIALOG
// stores that record's address in the dialog for the handlers to fetch. The chosen dimension and
// the radio button select one linked list. Rows of the list box point straight at its entries, so
// the box is refilled after a change to the list. OK drops the copies and marks the outline
// modified; Cancel restores them.
const DWORD kHelpTopic = 49384;
// 80 characters, each of up to two bytes, and the terminating zero.
const int kNameBytes = 2 * OUT_MAX_NAME_CHARS + 1;

// Lives in the stack frame of outEditGenLevelNames, which is enough because the dialog is modal
// and ends before that function returns.
struct GlNamesState {
  HWND drawWindow;
  uint32_t dimensionCount;
  // The dimension whose lists are being edited; it starts as the selection's dimension, or the
  // first one when the selection gives none.
  OutlineMember *current;
  OutGenLevelSaved saved;  // the copies Cancel restores
};

OutlineDocument *documentOf(HWND drawWindow) {
  return reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(drawWindow, 0));
}

GlNamesState *stateOf(HWND dlg) { return reinterpret_cast<GlNamesState *>(GetWindowLongPtrA(dlg, DWLP_USER)); }

HINSTANCE libraryOf(OutlineDocument *doc) { return static_cast<HINSTANCE>(doc->resourceLibrary); }

bool showsGenerations(HWND dlg) { return IsDlgButtonChecked(dlg, OUT_GL_GENERATION) == BST_CHECKED; }

// Returns the address of the head pointer, not the head, so that adding, changing or deleting can
// replace the first entry. Null until the state is stored in the dialog.
GenLevelName **currentList(HWND dlg) {
  GlNamesState *s = stateOf(dlg);
  if (!s || !s->current) return nullptr;
  return showsGenerations(dlg) ? &s->current->generationNames : &s->current->levelNames;
}

void emptyEdits(HWND dlg) {
  SetDlgItemTextA(dlg, OUT_GL_NUMBER, "");
  SetDlgItemTextA(dlg, OUT_GL_NAME, "");
}

void showCurrentList(HWND dlg) {
  emptyEdits(dlg);
  GenLevelName **list = currentList(dlg);
  outFillGenLevelList(dlg, list ? *list : nullptr);
}

// Add and Change need both edits; Change also a selected line.
void onEditChange(HWND dlg) {
  bool filled = GetWindowTextLengthA(GetDlgItem(dlg, OUT_GL_NUMBER)) > 0 &&
                GetWindowTextLengthA(GetDlgItem(dlg, OUT_GL_NAME)) > 0;
  bool selected = SendDlgItemMessageA(dlg, OUT_GL_NAMES, LB_GETCURSEL, 0, 0) != LB_ERR;
  EnableWindow(GetDlgItem(dlg, OUT_GL_ADD), filled);
  EnableWindow(GetDlgItem(dlg, OUT_GL_CHANGE), filled && selected);
}

void onListSelection(HWND dlg) {
  // The row's item data is the entry itself, so its name and number are read from the list and not
  // parsed out of the row's text.
  LRESULT row = SendDlgItemMessageA(dlg, OUT_GL_NAMES, LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) {
    emptyEdits(dlg);
    EnableWindow(GetDlgItem(dlg, OUT_GL_CHANGE), FALSE);
    EnableWindow(GetDlgItem(dlg, OUT_GL_DELETE), FALSE);
    return;
  }
  auto *entry = reinterpret_cast<GenLevelName *>(SendDlgItemMessageA(dlg, OUT_GL_NAMES, LB_GETITEMDATA, row, 0));
  // Room for the longest %u text of 32 bits, 4294967295: ten digits and the terminating zero.
  char number[16];
  snprintf(number, sizeof number, "%u", entry->number);
  SetDlgItemTextA(dlg, OUT_GL_NAME, entry->name);
  SetDlgItemTextA(dlg, OUT_GL_NUMBER, number);
  EnableWindow(GetDlgItem(dlg, OUT_GL_CHANGE), TRUE);
  EnableWindow(GetDlgItem(dlg, OUT_GL_DELETE), TRUE);
}

// Looks the row up by its entry because a refill may give the entry another row number. A null
// entry selects nothing.
void selectRowOf(HWND dlg, const GenLevelName *entry) {
  LRESULT rows = SendDlgItemMessageA(dlg, OUT_GL_NAMES, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; entry && i < rows; i++)
    if (SendDlgItemMessageA(dlg, OUT_GL_NAMES, LB_GETITEMDATA, i, 0) == reinterpret_cast<LRESULT>(entry)) {
      SendDlgItemMessageA(dlg, OUT_GL_NAMES, LB_SETCURSEL, i, 0);
      return;
    }
}

// Takes the entry out of the list without freeing it.
void unlinkEntry(GenLevelName **list, GenLevelName *entry) {
  // Walks the links themselves, so the head needs no case of its own: taking A out of A, B writes
  // B into *list.
  for (GenLevelName **at = list; *at; at = &(*at)->next)
    if (*at == entry) {
      *at = entry->next;
      entry->next = nullptr;
      return;
    }
}

GenLevelName *selectedEntry(HWND dlg) {
  LRESULT row = SendDlgItemMessageA(dlg, OUT_GL_NAMES, LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return nullptr;
  return reinterpret_cast<GenLevelName *>(SendDlgItemMessageA(dlg, OUT_GL_NAMES, LB_GETITEMDATA, row, 0));
}

void onDimensionChange(HWND dlg) {
  GlNamesState *s = stateOf(dlg);
  LRESULT row = SendDlgItemMessageA(dlg, OUT_GL_DIMENSION, CB_GETCURSEL, 0, 0);
  // With no row chosen, the current dimension stays as it was.
  if (row != CB_ERR)
    s->current = reinterpret_cast<OutlineMember *>(SendDlgItemMessageA(dlg, OUT_GL_DIMENSION, CB_GETITEMDATA, row, 0));
  showCurrentList(dlg);
}

BOOL onInitDialog(HWND dlg, GlNamesState *s) {
  // Must come before onDimensionChange below, which reads the state through the dialog.
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
  admLimitDlgTextChars(dlg, OUT_GL_NAME, OUT_MAX_NAME_CHARS);
  LRESULT currentRow = 0;
  for (uint32_t i = 0; i < s->saved.count; i++) {
    OutlineMember *d = s->saved.dimensions[i];
    LRESULT row = SendDlgItemMessageA(dlg, OUT_GL_DIMENSION, CB_ADDSTRING, 0,
                                      reinterpret_cast<LPARAM>(d->name ? d->name : ""));
    SendDlgItemMessageA(dlg, OUT_GL_DIMENSION, CB_SETITEMDATA, row, reinterpret_cast<LPARAM>(d));
    if (d == s->current) currentRow = row;
  }
  // The radio button decides which list is shown, so it is set before the first fill.
  CheckRadioButton(dlg, OUT_GL_GENERATION, OUT_GL_LEVEL, OUT_GL_GENERATION);
  SendDlgItemMessageA(dlg, OUT_GL_DIMENSION, CB_SETCURSEL, currentRow, 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the first fill is called by hand.
  onDimensionChange(dlg);
  onEditChange(dlg);
  admCenterWindow(dlg);
  return TRUE;
}

// Uses nothing of the dialog's state: for fixed-height owner-drawn controls this message comes
// before WM_INITDIALOG.
void onMeasureItem(MEASUREITEMSTRUCT *item) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  item->itemHeight = static_cast<UINT>(tm.tmHeight > 0 ? tm.tmHeight : 13);
}

void onDrawItem(const DRAWITEMSTRUCT *item) {
  int width = item->rcItem.right - item->rcItem.left;
  // The second column takes what integer division leaves, so both add up to the full width: 203
  // gives 162 and 41.
  int widths[2] = {width * 80 / 100, width - width * 80 / 100};
  admDrawListItem(item, 0, 2, widths);
}

void onOk(HWND dlg) {
  GlNamesState *s = stateOf(dlg);
  OutlineDocument *doc = documentOf(s->drawWindow);
  // The edits were made in the lists themselves, so accepting them only means giving up the
  // copies.
  outFreeSavedGenLevelNames(&s->saved);
  outRefreshTimeSeriesEnabled(doc);
  if (outEditorHooks().setModified) outEditorHooks().setModified(doc, OUT_MODIFIED_PROPERTY);
  EndDialog(dlg, IDOK);
}

void onCancel(HWND dlg) {
  GlNamesState *s = stateOf(dlg);
  outRestoreGenLevelNames(&s->saved);
  EndDialog(dlg, IDCANCEL);
}

void onCommand(HWND dlg, int id, int code) {
  GlNamesState *s = stateOf(dlg);
  // Controls can send notifications while the dialog is being created, before the state is stored.
  if (!s) return;
  OutlineDocument *doc = documentOf(s->drawWindow);
  GenLevelName **list = currentList(dlg);
  switch (id) {
    case OUT_GL_DIMENSION:
      if (code == CBN_SELCHANGE) onDimensionChange(dlg);
      break;
    case OUT_GL_GENERATION:
    case OUT_GL_LEVEL:
      if (code == BN_CLICKED) showCurrentList(dlg);
      break;
    case OUT_GL_NUMBER:
    case OUT_GL_NAME:
      if (code == EN_CHANGE) onEditChange(dlg);
      break;
    case OUT_GL_NAMES:
      if (code == LBN_SELCHANGE) onListSelection(dlg);
      break;
    case OUT_GL_ADD:
      // After a refusal the edits keep what was typed, so the user can correct it.
      if (list && outAddGenLevelNameChecked(dlg, list, doc, showsGenerations(dlg))) {
        outFillGenLevelList(dlg, *list);
        emptyEdits(dlg);
      }
      break;
    case OUT_GL_CHANGE:
      if (list) outChangeGenLevelName(dlg, list, doc, showsGenerations(dlg));
      break;
    case OUT_GL_DELETE:
      if (list) outDeleteGenLevelName(dlg, list);
      break;
    case IDOK: onOk(dlg); break;
    case IDCANCEL: onCancel(dlg); break;
    case OUT_IDC_HELP: admShowHelp(kHelpTopic); break;
  }
}

// The name as typed: false after the refusal of a name over 80 characters, never cut.
bool readName(HWND dlg, char *name) {
  // A refused read leaves an empty name, not an uninitialized buffer.
  name[0] = 0;
  std::string text;
  if (!admReadLimitedChars(dlg, OUT_GL_NAME, OUT_MAX_NAME_CHARS, nullptr, 0, &text)) return false;
  // Copies the terminating zero too. The caller's buffer must hold kNameBytes: 161 for 80
  // characters of two bytes.
  memcpy(name, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

void outFillGenLevelList(HWND dlg, GenLevelName *list) {
  HWND box = GetDlgItem(dlg, OUT_GL_NAMES);
  SendMessageA(box, LB_RESETCONTENT, 0, 0);
  // The name with its zero takes up to 161 bytes; the 16 more cover the tab and ten digits.
  char line[kNameBytes + 16];
  for (GenLevelName *e = list; e; e = e->next) {
    snprintf(line, sizeof line, "%s\t%u", e->name ? e->name : "", e->number);
    LRESULT row = SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    // A negative result means the row was not added, so there is nothing to attach the entry to.
    if (row >= 0) SendMessageA(box, LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(e));
  }
  // The reset removed the selection, so both buttons stay off until onListSelection finds a row.
  EnableWindow(GetDlgItem(dlg, OUT_GL_CHANGE), FALSE);
  EnableWindow(GetDlgItem(dlg, OUT_GL_DELETE), FALSE);
}

int outAddGenLevelNameChecked(HWND dlg, GenLevelName **list, OutlineDocument *doc, int isGeneration) {
  char name[kNameBytes];
  // An empty name ends the call without a message from this function.
  if (!readName(dlg, name) || !name[0]) return 0;
  // Whole: a long text is no number and gets the number's message.
  const std::string number = admGetDlgText(dlg, OUT_GL_NUMBER);
  uint32_t value = 0;
  // The result is the string number of the refusal message, or zero when the pair is accepted and
  // value holds the parsed number.
  uint32_t refused = outCheckGenLevelName(doc, *list, isGeneration, number.c_str(), name, &value);
  if (refused) {
    admMessageBox(dlg, libraryOf(doc), (int)refused, 0, MB_ICONEXCLAMATION);
    if (refused == OUT_STR_GL_GENERATION_NUMBER || refused == OUT_STR_GL_LEVEL_NUMBER)
      SetFocus(GetDlgItem(dlg, OUT_GL_NUMBER));
    return 0;
  }
  // Running out of memory here also counts as not added, so a caller replacing an entry keeps the
  // old one.
  return outAddGenLevelName(list, value, name) == OUT_OK ? 1 : 0;
}

int outChangeGenLevelName(HWND dlg, GenLevelName **list, OutlineDocument *doc, int isGeneration) {
  GenLevelName *entry = selectedEntry(dlg);
  if (!entry) return 0;
  // Out of the list first, so that the check compares the edits with the other entries only and an
  // entry can keep its own number or name.
  unlinkEntry(list, entry);
  int changed = outAddGenLevelNameChecked(dlg, list, doc, isGeneration);
  if (changed) {
    outFree(entry->name);
    outFree(entry);
    // Cleared so that selectRowOf does not look for a freed entry; no row is then selected and
    // onListSelection empties the edits.
    entry = nullptr;
  } else {
    // The old entry goes back in. The refill below selects it again, and onListSelection writes
    // its stored name and number over the refused text.
    outInsertGenLevelName(entry, list);
  }
  outFillGenLevelList(dlg, *list);
  selectRowOf(dlg, entry);
  onListSelection(dlg);
  return changed;
}

void outDeleteGenLevelName(HWND dlg, GenLevelName **list) {
  // Read before the refill, which clears the selection.
  LRESULT row = SendDlgItemMessageA(dlg, OUT_GL_NAMES, LB_GETCURSEL, 0, 0);
  GenLevelName *entry = selectedEntry(dlg);
  if (!entry) return;
  // Unlinked before it is freed, so the list does not lead to freed memory during the refill.
  unlinkEntry(list, entry);
  outFree(entry->name);
  outFree(entry);
  outFillGenLevelList(dlg, *list);
  LRESULT rows = SendDlgItemMessageA(dlg, OUT_GL_NAMES, LB_GETCOUNT, 0, 0);
  // Selects the row above the deleted one: after row 3 that is row 2, after row 0 the new row 0.
  // An emptied list selects nothing, and onListSelection then clears the edits.
  if (rows > 0) SendDlgItemMessageA(dlg, OUT_GL_NAMES, LB_SETCURSEL, row > 0 ? row - 1 : 0, 0);
  onListSelection(dlg);
}

INT_PTR CALLBACK outGlNamesDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return onInitDialog(dlg, reinterpret_cast<GlNamesState *>(lParam));
    case WM_MEASUREITEM: onMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT *>(lParam)); return TRUE;
    case WM_DRAWITEM: onDrawItem(reinterpret_cast<const DRAWITEMSTRUCT *>(lParam)); return TRUE;
    case WM_COMMAND: onCommand(dlg, LOWORD(wParam), HIWORD(wParam)); return TRUE;
  }
  return FALSE;
}

int outEditGenLevelNames(HWND drawWindow) {
  OutlineDocument *doc = documentOf(drawWindow);
  HWND child = GetParent(drawWindow);
  if (!doc || !doc->root) return 1;
  if (!doc->root->firstChild) {
    admMessageBox(child, libraryOf(doc), OUT_STR_GL_NO_DIMENSIONS, 0, MB_ICONEXCLAMATION);
    return 1;
  }
  GlNamesState state = {};
  state.drawWindow = drawWindow;
  // Every copy is made before the dialog opens, so that Cancel can always restore every list.
  if (outSaveGenLevelNames(doc, &state.saved) != OUT_OK) return 1;
  state.dimensionCount = state.saved.count;
  state.current = doc->selection ? outGetDimension(doc->selection->member) : nullptr;
  if (!state.current) state.current = doc->root->firstChild;
  DialogBoxParamA(libraryOf(doc), "OUT_GLNAMES", child, outGlNamesDlgProc, reinterpret_cast<LPARAM>(&state));
  if (outEditorHooks().refresh) outEditorHooks().refresh(doc);
  // If the dialog could not be opened, neither OK nor Cancel ran and the copies are still held
  // here.
  outFreeSavedGenLevelNames(&state.saved);
  return 0;
}
