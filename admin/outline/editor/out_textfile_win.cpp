// Export and import of the outline text files from the editor window: the table dialogs, the
// import's questions as message boxes, and the files written and read for the console.
#include "out_textfile_win.h"

#include <string.h>

#include <string>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_limtext.h"
#include "adm_platform.h"
#include "out_presave.h"
#include "resources/wembrick_ids.h"

namespace {

// Window properties under which each dialog keeps the draw window's handle; they are removed at
// WM_DESTROY.
const char kExportProp[] = "ExportAliasDlg", kImportProp[] = "ImportAliasDlg";

OutlineDocument *documentOfView(HWND view) {
  return view ? reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(view, 0)) : nullptr;
}

HINSTANCE libraryOf(const OutlineDocument *doc) {
  return static_cast<HINSTANCE>(doc ? doc->resourceLibrary : nullptr);
}

// Loads a text and puts the argument in place of the first "%s": "%s exists" with "Sales" becomes
// "Sales exists". The replacement is plain text, not a printf call, so percent signs in a table
// name do no harm. A text that cannot be loaded comes out empty.
std::string libraryText(const OutlineDocument *doc, uint32_t id, const char *argument = nullptr) {
  char format[512] = "";
  if (LoadStringA(libraryOf(doc), id, format, sizeof format) <= 0) format[0] = 0;
  std::string text = format;
  const size_t at = argument ? text.find("%s") : std::string::npos;
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

int askOverwrite(HWND owner, const OutlineDocument *doc, const char *name) {
  return MessageBoxA(owner, libraryText(doc, OUT_STR_TABLE_EXISTS, name).c_str(),
                     libraryText(doc, OUT_STR_TABLE_EXISTS_CAPTION).c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// ---- "OUT_EXPORTALIAS"

INT_PTR exportInit(HWND dlg, HWND view) {
  SetPropA(dlg, kExportProp, view);
  HWND list = GetDlgItem(dlg, OUT_EXA_TABLES);
  // The list position is later taken as the table number, so tables are added in index order and
  // the template's list must not sort them.
  if (const OutlineDocument *doc = documentOfView(view))
    for (uint32_t t = 0; t < doc->aliasTables.count && t < OUT_MAX_ALIAS_TABLES; t++)
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(doc->aliasTables.names[t]));
  return TRUE;
}

void exportOk(HWND dlg) {
  const int chosen = static_cast<int>(SendDlgItemMessageA(dlg, OUT_EXA_TABLES, LB_GETCURSEL, 0, 0));
  // Table 0 is refused and the dialog stays open. With nothing selected LB_GETCURSEL gives -1,
  // which ends the dialog and which outExportAliasDialog treats like a cancel.
  if (chosen == 0) {
    const OutlineDocument *doc = documentOfView(static_cast<HWND>(GetPropA(dlg, kExportProp)));
    MessageBoxA(dlg, libraryText(doc, OUT_STR_DEFAULT_NOT_EXPORTED).c_str(), "", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(dlg, chosen);
}

INT_PTR exportCommand(HWND dlg, WPARAM wp) {
  switch (LOWORD(wp)) {
    case OUT_EXA_TABLES:
      if (HIWORD(wp) == LBN_DBLCLK) exportOk(dlg);
      return TRUE;
    case IDOK: exportOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 0); return TRUE;
    case OUT_IDC_HELP: admShowHelp(OUT_HELP_EXPORT_ALIAS); return TRUE;
  }
  return FALSE;
}

// ---- "OUT_IMPORTALIAS"

struct ImportDialog {
  // Lives on the stack of askTableName, which is enough because the dialog is modal and ends
  // before that function returns.
  HWND view;
  std::string name;  // the file's table name in, the chosen one out
};

INT_PTR importInit(HWND dlg, ImportDialog *state) {
  SetPropA(dlg, kImportProp, state->view);
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  admLimitDlgTextChars(dlg, OUT_IMA_TABLE, OUT_TABLE_NAME_CHARS);
  return TRUE;
}

// Ends the dialog with IDYES when the user agreed to overwrite an existing table and with 0 for a
// new name; importCommand gives IDCANCEL. An unusable or empty name, or a No to overwriting,
// leaves the dialog open for another try.
void importOk(HWND dlg) {
  ImportDialog *state = reinterpret_cast<ImportDialog *>(GetWindowLongPtrA(dlg, DWLP_USER));
  const OutlineDocument *doc = documentOfView(static_cast<HWND>(GetPropA(dlg, kImportProp)));
  HWND edit = GetDlgItem(dlg, OUT_IMA_TABLE);
  // Room for two bytes per character, as in double-byte code pages, and the final null. The memcpy
  // below has no check of its own and relies on the limited read.
  char name[2 * OUT_TABLE_NAME_CHARS + 1] = "";
  std::string typed;
  if (!admReadLimitedChars(dlg, OUT_IMA_TABLE, OUT_TABLE_NAME_CHARS, nullptr, 0, &typed)) return;
  memcpy(name, typed.c_str(), typed.size() + 1);
  if (!name[0]) {
    MessageBoxA(dlg, libraryText(doc, OUT_STR_TABLE_NAME_EMPTY).c_str(), "", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(edit);
    return;
  }
  bool exists = false;
  // Names are compared without regard to case, so "sales" counts as the existing "Sales". The
  // second bound keeps the loop inside the table array whatever the count says.
  for (uint32_t t = 0; doc && t < doc->aliasTables.count && t < OUT_MAX_ALIAS_TABLES; t++)
    exists = exists || outCompareIgnoreCase(doc->aliasTables.names[t], name) == 0;
  if (exists && !askOverwrite(dlg, doc, name)) {
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return;
  }
  // The name is handed over only after all questions are answered, so a cancelled dialog leaves
  // the caller's name as it was.
  if (state) state->name = name;
  EndDialog(dlg, exists ? IDYES : 0);
}

INT_PTR importCommand(HWND dlg, WPARAM wp) {
  switch (LOWORD(wp)) {
    case IDOK: importOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case OUT_IDC_HELP: admShowHelp(OUT_HELP_IMPORT_ALIAS); return TRUE;
  }
  return FALSE;
}

// ---- the import's window

struct ImportWindow {
  // The context pointer given to the import with its three callbacks; it carries the owner for
  // their dialogs and the document for their texts.
  HWND editor, view;
  OutlineDocument *doc;
};

int askTableName(void *context, std::string *name) {
  ImportWindow *w = static_cast<ImportWindow *>(context);
  ImportDialog state = {w->view, *name};
  // The answer is passed on unchanged: 0, IDYES or IDCANCEL from the dialog, or -1 if it could not
  // be created.
  const INT_PTR answer = DialogBoxParamA(libraryOf(w->doc), "OUT_IMPORTALIAS", w->editor, outImportAliasDlgProc,
                                         reinterpret_cast<LPARAM>(&state));
  *name = state.name;
  return static_cast<int>(answer);
}

int askOverwriteTable(void *context, const char *name) {
  ImportWindow *w = static_cast<ImportWindow *>(context);
  return askOverwrite(w->editor, w->doc, name);
}

void showImportMessage(void *context, uint32_t id, const char *argument) {
  ImportWindow *w = static_cast<ImportWindow *>(context);
  MessageBoxA(w->editor, libraryText(w->doc, id, argument).c_str(), "", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// The creation parameter is the draw window itself, while the import dialog gets a pointer to its
// ImportDialog.
INT_PTR CALLBACK outExportAliasDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return exportInit(dlg, reinterpret_cast<HWND>(lp));
    case WM_COMMAND: return exportCommand(dlg, wp);
    case WM_DESTROY: RemovePropA(dlg, kExportProp); return FALSE;
  }
  return FALSE;
}

INT_PTR CALLBACK outImportAliasDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return importInit(dlg, reinterpret_cast<ImportDialog *>(lp));
    case WM_COMMAND: return importCommand(dlg, wp);
    case WM_DESTROY: RemovePropA(dlg, kImportProp); return FALSE;
  }
  return FALSE;
}

int outExportAliasDialog(HWND treeView) {
  const OutlineDocument *doc = documentOfView(treeView);
  if (!doc) return 0;
  HWND editor = GetParent(treeView);
  const INT_PTR table = DialogBoxParamA(libraryOf(doc), "OUT_EXPORTALIAS", editor, outExportAliasDlgProc,
                                        reinterpret_cast<LPARAM>(treeView));
  // Besides a cancel (0) this catches -1, from a dialog that could not be made or an OK without a
  // selection. Table 0 never gets this far.
  if (table <= 0) return 0;
  return admExportObjectText(editor, 1, static_cast<int>(table));
}

int outImportAliasCommand(HWND treeView) { return admOpenOutline(GetParent(treeView), 1); }

int outExportOutlineTextFile(HWND editor, const char *path) {
  const OutlineDocument *doc = outGetEditorDocument(editor);
  if (!doc) return OUT_ERR_ARGUMENT;
  AdmWaitCursor wait;
  std::string text;
  outWriteStructureText(doc, text);
  return outWriteTextFile(path, text);
}

int outExportAliasTableFile(HWND editor, const char *path, int table) {
  const OutlineDocument *doc = outGetEditorDocument(editor);
  // A negative number must be stopped before the cast below, which would turn -1 into a huge table
  // index.
  if (!doc || table < 0) return OUT_ERR_ARGUMENT;
  AdmWaitCursor wait;
  std::string text;
  if (outWriteAliasTableText(doc, static_cast<uint32_t>(table), text) != 0) return OUT_ERR_ARGUMENT;
  return outWriteTextFile(path, text);
}

// Reads the whole file into memory, then lets the import parse it and ask its questions through
// the callbacks. A read error is returned before the document is touched.
int outImportAliasTableFile(HWND editor, const char *path) {
  OutlineDocument *doc = outGetEditorDocument(editor);
  if (!doc) return OUT_ERR_ARGUMENT;
  std::string text;
  const int read = outReadTextFile(path, text);
  if (read != 0) return read;
  ImportWindow window = {editor, GetDlgItem(editor, OUT_DRAW_WINDOW_ID), doc};
  OutAliasImportUi ui = {&window, askTableName, askOverwriteTable, showImportMessage};
  OutAliasImportResult result = {};
  const int status = outImportAliasText(doc, text.data(), text.size(), ui, &result);
  // Looked at whatever the status is, so a change made before a failure still marks the outline as
  // modified.
  if (result.changed) {
    // Only bit 0 is added; other bits in the modified value are kept.
    outSetModified(editor, outGetModified(editor) | 1);
    // The tree is repainted only when the table in use was the one imported, as the names on show
    // come from no other.
    if (result.table == doc->aliasTables.currentTable) InvalidateRect(window.view, nullptr, TRUE);
  }
  return status;
}

int outOpenObjectFile(HWND editor, const char *) {
  // Nothing reads another kind of object into an outline yet; the tree is shown afresh.
  InvalidateRect(GetDlgItem(editor, OUT_DRAW_WINDOW_ID), nullptr, TRUE);
  return 0;
}
