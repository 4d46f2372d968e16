// The six alias-table dialogs and their commands. The dialogs check what the user typed and
// ask their questions; the operations themselves are the portable ones of out_aliastable.h.
#include "out_aliasdlg.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "morvath_ids.h"
#include "out_aliastable.h"
#include "out_open.h"
#include "out_presave.h"
#include "resources/wembrick_ids.h"

namespace {

// The document pointer is kept in the draw window's extra bytes at offset 0. A null window gives a
// null document, which the callers check for.
OutlineDocument *docOf(HWND draw) {
  return draw ? reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0)) : nullptr;
}
HINSTANCE libraryOf(const OutlineDocument *doc) {
  return static_cast<HINSTANCE>(doc ? doc->resourceLibrary : nullptr);
}

void showError(HWND dlg, const OutlineDocument *doc, uint32_t id) {
  // The buffer starts empty, so a string that can't be loaded gives a box without text, not stray
  // bytes.
  char text[128] = "";
  LoadStringA(libraryOf(doc), id, text, sizeof text);
  MessageBoxA(dlg, text, "", MB_OK | MB_ICONEXCLAMATION);
}

void showNoMemory(HWND dlg) { admMessageBox(dlg, g_hMessageLib, IDS_OUT_OF_MEMORY, 0, MB_ICONHAND); }

bool askYes(HWND dlg, const OutlineDocument *doc, uint32_t id, const char *name) {
  char format[128] = "", caption[128] = "", text[256] = "";
  LoadStringA(libraryOf(doc), id, format, sizeof format);
  LoadStringA(libraryOf(doc), OUT_STR_AT_QUESTION_CAPTION, caption, sizeof caption);
  // The name is put in only where the loaded text has a %s: "Clear %s?" with the name Long becomes
  // "Clear Long?". Other texts are printed as they are, so a lone percent sign isn't taken for a
  // format. Longer results are cut at 255 characters.
  if (strstr(format, "%s")) snprintf(text, sizeof text, format, name ? name : "");
  else snprintf(text, sizeof text, "%s", format);
  return MessageBoxA(dlg, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Tables are added in document order, and the OK handlers take the chosen row as the table number.
// The controls must therefore not sort their entries.
void fillTables(HWND dlg, int id, const OutlineDocument *doc, bool combo) {
  const UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING, select = combo ? CB_SETCURSEL : LB_SETCURSEL;
  for (uint32_t t = 0; doc && t < doc->aliasTables.count; t++)
    SendDlgItemMessageA(dlg, id, add, 0, reinterpret_cast<LPARAM>(doc->aliasTables.names[t]));
  if (doc) SendDlgItemMessageA(dlg, id, select, doc->aliasTables.currentTable, 0);
}

int chosen(HWND dlg, int id, bool combo) {
  // LB_ERR and CB_ERR are both -1, so callers test for a negative result whichever control it is.
  return static_cast<int>(SendDlgItemMessageA(dlg, id, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
}

void focusText(HWND dlg, int id) {
  HWND edit = GetDlgItem(dlg, id);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
}

// A refused operation shows its message; no memory shows the console's. True when done.
bool outcome(HWND dlg, const OutlineDocument *doc, int sts, uint32_t message) {
  // A failure without a message id ends silently; the caller still gets false and the dialog stays
  // open.
  if (sts == OUT_ERR_MEMORY) showNoMemory(dlg);
  else if (sts != OUT_OK && message) showError(dlg, doc, message);
  return sts == OUT_OK;
}

// ---- one handler per dialog for OK

bool createOk(HWND dlg, OutlineDocument *doc) {
  const std::string name = admGetDlgText(dlg, OUT_CRA_NAME);
  uint32_t message = 0;
  int sts = outCreateAliasTable(doc, name.c_str(), IsDlgButtonChecked(dlg, OUT_CRA_MAKE_CURRENT) == BST_CHECKED, &message);
  if (outcome(dlg, doc, sts, message)) return true;
  // When there is no room for another table a different name wouldn't help, so the focus goes to
  // the name only after other failures.
  if (message != OUT_STR_AT_FULL) SetFocus(GetDlgItem(dlg, OUT_CRA_NAME));
  return false;
}

bool setOk(HWND dlg, OutlineDocument *doc) {
  int t = chosen(dlg, OUT_STA_TABLES, false);
  if (t < 0 || (uint32_t)t >= doc->aliasTables.count) return false;
  // Passes no message id, so apart from lack of memory a failure here shows nothing.
  return outcome(dlg, doc, outSetActiveAliasTable(doc, (uint32_t)t), 0);
}

bool renameOk(HWND dlg, OutlineDocument *doc) {
  int t = chosen(dlg, OUT_RNA_FROM, true);
  if (t < 0) return false;
  const std::string name = admGetDlgText(dlg, OUT_RNA_TO);
  uint32_t message = 0;
  int sts = outRenameAliasTable(doc, (uint32_t)t, name.c_str(), &message);
  if (outcome(dlg, doc, sts, message)) return true;
  // Only an empty or duplicate name can be put right by typing, so only then is the text selected
  // for replacement.
  if (message == OUT_STR_AT_NAME_EMPTY || message == OUT_STR_AT_DUPLICATE) focusText(dlg, OUT_RNA_TO);
  return false;
}

bool clearOk(HWND dlg, OutlineDocument *doc) {
  int t = chosen(dlg, OUT_CLA_TABLES, false);
  // Checked before the question, which reads the table's name by this number.
  if (t < 0 || (uint32_t)t >= doc->aliasTables.count) return false;
  if (!askYes(dlg, doc, OUT_STR_AT_CLEAR_ASK, doc->aliasTables.names[t])) return false;
  uint32_t message = 0;
  return outcome(dlg, doc, outClearAliasTable(doc, (uint32_t)t, &message), message);
}

bool deleteOk(HWND dlg, OutlineDocument *doc) {
  int t = chosen(dlg, OUT_DLA_TABLES, false);
  if (t < 0 || (uint32_t)t >= doc->aliasTables.count) return false;
  // Table 0 is the default table; it is refused before the user is asked to confirm anything.
  if (t == 0) {
    showError(dlg, doc, OUT_STR_AT_DEFAULT_DELETE);
    return false;
  }
  if (!askYes(dlg, doc, OUT_STR_AT_DELETE_ASK, doc->aliasTables.names[t])) return false;
  uint32_t message = 0;
  return outcome(dlg, doc, outDeleteAliasTable(doc, (uint32_t)t, &message), message);
}

bool copyOk(HWND dlg, OutlineDocument *doc) {
  int source = chosen(dlg, OUT_CPA_FROM, true);
  if (source < 0) return false;
  const std::string name = admGetDlgText(dlg, OUT_CPA_TO);
  uint32_t target = 0, message = 0;
  // The check comes first and changes the flow three ways: a refusal shows its message and keeps
  // the dialog open, an existing target needs the user's consent, and anything else goes straight
  // to the copy. The target number it fills in is handed on to outCopyAliasTable.
  int how = outCheckCopyTarget(doc, (uint32_t)source, name.c_str(), &target, &message);
  if (how == OUT_COPY_REFUSED) {
    if (message) showError(dlg, doc, message);
    if (message == OUT_STR_AT_NAME_EMPTY) SetFocus(GetDlgItem(dlg, OUT_CPA_TO));
    return false;
  }
  if (how == OUT_COPY_EXISTING && !askYes(dlg, doc, OUT_STR_AT_OVERWRITE, nullptr)) return false;
  return outcome(dlg, doc, outCopyAliasTable(doc, (uint32_t)source, target, name.c_str(), &message), message);
}

// ---- the dialogs

struct TableDialog {
  const char *templateName;
  // Name of the window property that holds the draw window while the dialog is open.
  const char *property;
  DWORD help;
  int list;        // list box or combo of the tables; 0 none
  bool combo;
  int doubleClick;  // list whose double click acts as OK; 0 none
  // Returns true when the work is done and the dialog may close; false keeps it open for another
  // try.
  bool (*ok)(HWND dlg, OutlineDocument *doc);
  int limited;  // edit or combo limited to a table name's length; 0 none
};

// These are indexes into kDialogs, so both must keep the same order.
enum { kCreate, kSet, kRename, kDelete, kClear, kCopy };
const TableDialog kDialogs[] = {
    {"OUT_CREATEALIAS", "CreateAliasDlg", OUT_HELP_CREATE_ALIAS, 0, false, 0, createOk, OUT_CRA_NAME},
    {"OUT_SETALIAS", "SetAliasDlg", OUT_HELP_SET_ALIAS, OUT_STA_TABLES, false, OUT_STA_TABLES, setOk, 0},
    {"OUT_RENAMEALIAS", "RenameAliasDlg", OUT_HELP_RENAME_ALIAS, OUT_RNA_FROM, true, 0, renameOk, OUT_RNA_TO},
    {"OUT_DELETEALIAS", "DeleteAliasDlg", OUT_HELP_DELETE_ALIAS, OUT_DLA_TABLES, false, OUT_DLA_TABLES, deleteOk, 0},
    {"OUT_CLEARALIAS", "ClearAliasDlg", OUT_HELP_CLEAR_ALIAS, OUT_CLA_TABLES, false, OUT_CLA_TABLES, clearOk, 0},
    {"OUT_COPYALIAS", "CopyAliasDlg", OUT_HELP_COPY_ALIAS, OUT_CPA_FROM, true, 0, copyOk, OUT_CPA_TO},
};

// Null until WM_INITDIALOG has set the property; docOf then gives null and onOk does nothing.
HWND drawOf(HWND dlg, const TableDialog &d) { return static_cast<HWND>(GetPropA(dlg, d.property)); }

INT_PTR onInit(HWND dlg, const TableDialog &d, HWND draw) {
  // Stored first, since onOk finds its document only through this property.
  SetPropA(dlg, d.property, draw);
  OutlineDocument *doc = docOf(draw);
  if (d.list) fillTables(dlg, d.list, doc, d.combo);
  // The copy dialog has a second list: its target offers the existing names, so a table to
  // overwrite can be picked. Comparing addresses works because d refers to the entry in kDialogs
  // itself, not to a copy.
  if (&d == &kDialogs[kCopy]) {
    for (uint32_t t = 0; doc && t < doc->aliasTables.count; t++)
      SendDlgItemMessageA(dlg, OUT_CPA_TO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(doc->aliasTables.names[t]));
  }
  if (d.limited) admLimitDlgTextChars(dlg, d.limited, OUT_ALIAS_TABLE_NAME_CHARS);
  admCenterWindow(dlg);
  return TRUE;
}

void onOk(HWND dlg, const TableDialog &d) {
  OutlineDocument *doc = docOf(drawOf(dlg, d));
  // Ends with 0 only when the operation succeeded; Cancel ends with 1, and the commands act on 0
  // alone.
  if (doc && d.ok(dlg, doc)) EndDialog(dlg, 0);
}

INT_PTR tableDialogProc(const TableDialog &d, HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInit(dlg, d, reinterpret_cast<HWND>(lp));
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: onOk(dlg, d); return TRUE;
        case IDCANCEL: EndDialog(dlg, 1); return TRUE;
        case OUT_IDC_HELP: admShowHelp(d.help); return TRUE;
      }
      if (d.doubleClick && LOWORD(wp) == d.doubleClick && HIWORD(wp) == LBN_DBLCLK) onOk(dlg, d);
      return FALSE;
    // A window's properties have to be removed before the window is gone.
    case WM_DESTROY: RemovePropA(dlg, d.property); return FALSE;
  }
  return FALSE;
}

// A dialog procedure has no parameter for a table entry, and some messages arrive before
// WM_INITDIALOG. The index is therefore built into a separate procedure for each dialog.
template <int K>
INT_PTR CALLBACK tableProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  return tableDialogProc(kDialogs[K], dlg, msg, wp, lp);
}

INT_PTR run(HWND draw, int k, DLGPROC proc) {
  OutlineDocument *doc = docOf(draw);
  // Without a document the result is 1, the same as Cancel, so no follow-up work is done.
  if (!doc) return 1;
  // The draw window travels as the creation parameter and reaches onInit in lParam; the dialog is
  // owned by its parent.
  return DialogBoxParamA(libraryOf(doc), kDialogs[k].templateName, GetParent(draw), proc,
                         reinterpret_cast<LPARAM>(draw));
}

// What follows an OK: the widest row measured anew when the active table may show other
// aliases, the window refreshed, the outline marked modified.
void afterOk(HWND draw, bool remeasure, bool modified) {
  OutlineDocument *doc = docOf(draw);
  if (remeasure && doc && doc->editor) doc->editor->horizontalMax = -1;
  outRefreshDrawWindow(draw);
  if (modified) outSetModified(GetParent(draw), OUT_MODIFIED_PROPERTY);
}

}  // namespace

INT_PTR outCreateAliasTableCmd(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  // Remembered before the dialog runs, because creating a table can also make it current. If the
  // number goes from 0 to 2, the rows are measured again; if it stays 0, they keep their width.
  const uint32_t active = doc ? doc->aliasTables.currentTable : 0;
  INT_PTR r = run(draw, kCreate, tableProc<kCreate>);
  if (r == 0) afterOk(draw, doc && doc->aliasTables.currentTable != active, true);
  return r;
}

INT_PTR outSetActiveAliasTableCmd(HWND draw) {
  INT_PTR r = run(draw, kSet, tableProc<kSet>);
  // Another table may bring longer or shorter aliases, so the width is measured again, but
  // switching doesn't mark the outline as modified.
  if (r == 0) afterOk(draw, true, false);
  return r;
}

INT_PTR outRenameAliasTableCmd(HWND draw) {
  INT_PTR r = run(draw, kRename, tableProc<kRename>);
  // A new table name leaves the aliases as they are, so the measured width still holds.
  if (r == 0) afterOk(draw, false, true);
  return r;
}

INT_PTR outDeleteAliasTableCmd(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  const uint32_t active = doc ? doc->aliasTables.currentTable : 0;
  INT_PTR r = run(draw, kDelete, tableProc<kDelete>);
  // Measured again only if the current table's number changed through the deletion.
  if (r == 0) afterOk(draw, doc && doc->aliasTables.currentTable != active, true);
  return r;
}

INT_PTR outClearAliasTableCmd(HWND draw) {
  INT_PTR r = run(draw, kClear, tableProc<kClear>);
  // The cleared table may be the one on display, so the width is always measured again.
  if (r == 0) afterOk(draw, true, true);
  return r;
}

INT_PTR outCopyAliasTableCmd(HWND draw) {
  INT_PTR r = run(draw, kCopy, tableProc<kCopy>);
  if (r == 0) afterOk(draw, false, true);
  return r;
}

// The document argument is unused, as each command gets the document from the draw window. Results
// are dropped, and an unknown id does nothing.
void outAliasTableCommand(HWND draw, OutlineDocument *, UINT id) {
  switch (id) {
    case OUT_CMD_ALIAS_SET_TABLE: outSetActiveAliasTableCmd(draw); break;
    case OUT_CMD_ALIAS_CREATE_TABLE: outCreateAliasTableCmd(draw); break;
    case OUT_CMD_ALIAS_COPY_TABLE: outCopyAliasTableCmd(draw); break;
    case OUT_CMD_ALIAS_DELETE_TABLE: outDeleteAliasTableCmd(draw); break;
    case OUT_CMD_ALIAS_CLEAR_TABLE: outClearAliasTableCmd(draw); break;
    case OUT_CMD_ALIAS_RENAME_TABLE: outRenameAliasTableCmd(draw); break;
  }
}
