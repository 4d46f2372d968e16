// The paste-function dialog "CLB_TEMPLATE": a category, then a statement, operator or function
// of the calc language (or one of the server's own), pasted at the caret.
#include <windows.h>

#include <cstring>
#include <string>

#include "adm_editor.h"
#include "clb_console.h"
#include "clb_editor.h"
#include "clb_sem.h"
#include "clb_templates.h"
#include "tormaveld_ids.h"

namespace {

// Offers the calc language's templates and the server's user-defined functions by category, and
// pastes the chosen one into the editor. Choosing a category refills the template list, and
// choosing a template refreshes the shown text. Rows carry their meaning as item data: a category
// key, a template index, or a function index with a mark bit. The functions are kept in the
// editor's state, so they outlast the dialog and are fetched when the list there is empty. That
// fetch first passes through clbConfirmDatabaseLoaded.
enum { ID_CATEGORIES = 101, ID_TEMPLATES = 102, ID_TEXT = 103, ID_ARGUMENTS = 104, ID_HELP = 998 };
const DWORD kHelpContext = 49266;
// Item data of a user-defined function: its index, marked apart from the template indexes.
const LPARAM kUdfMark = 0x10000;

HWND editorOf(HWND dialog) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dialog, DWLP_USER)); }

// Gives -1 both without a selection and when the item data cannot be read, since LB_ERR is -1 too.
// Callers therefore test for a negative value.
LPARAM selectedData(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  LRESULT row = SendMessageA(list, LB_GETCURSEL, 0, 0);
  return row == LB_ERR ? -1 : SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
}

// The function's text after its name field, within its entry and terminated.
std::string udfText(const ClbEditorState* state, size_t index) {
  // Entries have a fixed size and lie one after another, so the caller must have checked the index
  // against udfCount.
  const char* entry = static_cast<const char*>(state->udfList) + index * CLB_UDF_ENTRY_SIZE;
  const char* text = entry + CLB_UDF_NAME_SIZE;
  size_t n = 0;
  while (n < CLB_UDF_ENTRY_SIZE - CLB_UDF_NAME_SIZE && text[n]) ++n;
  return std::string(text, n);
}

// The text shown for the selected template, or pasted (withArguments as the check box says).
bool selectedText(HWND dialog, bool shown, std::string* text, bool* hasArguments) {
  LPARAM data = selectedData(dialog, ID_TEMPLATES);
  if (data < 0) return false;
  // A disabled check box counts as unchecked, whatever mark it still shows from an earlier
  // template.
  bool checked = IsWindowEnabled(GetDlgItem(dialog, ID_ARGUMENTS)) && IsDlgButtonChecked(dialog, ID_ARGUMENTS);
  // The mark is a single bit above the template indexes: function 2 is stored as 0x10002, and
  // clearing the bit gives 2 again.
  if (data & kUdfMark) {
    ClbEditorState* state = clbEditorState(editorOf(dialog));
    size_t index = static_cast<size_t>(data & ~kUdfMark);
    // Guards the access in udfText, which does no range check itself.
    if (!state || !state->udfList || index >= state->udfCount) return false;
    char name[CLB_UDF_NAME_SIZE + 1];
    clbReadUdfName(state->udfList, index, name);
    *text = shown || checked ? udfText(state, index) : std::string(name) + " ()";
    *hasArguments = true;
    return true;
  }
  if (data >= CLB_TEMPLATE_COUNT) return false;
  const ClbTemplate& entry = clbTemplates[data];
  *text = clbTemplateText(entry, shown || checked);
  *hasArguments = entry.arguments != nullptr;
  return true;
}

void onTemplate(HWND dialog) {
  std::string text;
  bool hasArguments = false;
  if (!selectedText(dialog, true, &text, &hasArguments)) {
    SetDlgItemTextA(dialog, ID_TEXT, "");
    return;
  }
  // The box is usable just for entries that have arguments. For the others selectedText then
  // ignores it.
  EnableWindow(GetDlgItem(dialog, ID_ARGUMENTS), hasArguments);
  SetDlgItemTextA(dialog, ID_TEXT, text.c_str());
}

// Asked once per editor while the list is empty, through the connection of the editor's server.
void fetchUserFunctions(ClbEditorState* state) {
  const ClbActivation* services = state->services;
  if (!services || !services->serverContext || !state->server || !state->server[0]) return;
  uint32_t context = services->serverContext(services->user, state->server);
  if (context == 0) return;
  // If the user declines, the list stays empty and the question returns the next time the category
  // is chosen.
  if (clbConfirmDatabaseLoaded(context, state)) clbFetchFunctions(state);
}

void listUserFunctions(HWND dialog, HWND list) {
  ClbEditorState* state = clbEditorState(editorOf(dialog));
  if (!state) return;
  if (state->udfCount == 0) fetchUserFunctions(state);
  char name[CLB_UDF_NAME_SIZE + 1];
  for (size_t i = 0; i < state->udfCount && state->udfList; ++i) {
    clbReadUdfName(state->udfList, i, name);
    LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // LB_ADDSTRING returns the row where the name landed, which in a sorted box need not be i. The
    // data must go to that row for the name and its function to stay together.
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(i) | kUdfMark);
  }
}

// Without a selected category the template list stays empty, and onTemplate then clears the shown
// text.
void onCategory(HWND dialog) {
  HWND list = GetDlgItem(dialog, ID_TEMPLATES);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  LPARAM key = selectedData(dialog, ID_CATEGORIES);
  if (key == CLB_CATEGORY_UDF) {
    listUserFunctions(dialog, list);
  } else if (key >= 0) {
    for (int i = 0; i < CLB_TEMPLATE_COUNT; ++i) {
      if (clbTemplates[i].category != static_cast<uint32_t>(key)) continue;
      LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(clbTemplates[i].name));
      SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), i);
    }
  }
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the text for the first row must be refreshed by hand.
  onTemplate(dialog);
}

void onInit(HWND dialog, HWND editor) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(editor));
  ClbEditorState* state = clbEditorState(editor);
  HWND list = GetDlgItem(dialog, ID_CATEGORIES);
  // Formula mode leaves out categories 0 to 2. Row 0 then stands for key 3, which is why the key
  // is kept as item data and not taken from the row number.
  int first = state && state->formulaMode ? 3 : 0;
  // User-defined functions come from a server, so an editor without a server name does not get
  // their category, the last one.
  int last = state && state->server && state->server[0] ? CLB_CATEGORY_UDF : CLB_CATEGORY_UDF - 1;
  for (int key = first; key <= last; ++key) {
    LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(clbCategoryNames[key]));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), key);
  }
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  onCategory(dialog);
}

void onPaste(HWND dialog) {
  std::string text;
  bool hasArguments = false;
  // Passing false for shown lets the check box decide whether the arguments are pasted.
  if (selectedData(dialog, ID_CATEGORIES) >= 0 && selectedText(dialog, false, &text, &hasArguments)) {
    HWND edit = clbEditControl(editorOf(dialog));
    // Replaces the current selection, or inserts at the caret when nothing is selected. FALSE
    // keeps the paste out of the undo buffer.
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    // Drops older undo data as well, since it describes the text as it was before this paste.
    SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  }
  EndDialog(dialog, IDOK);
}

void onCommand(HWND dialog, WPARAM wp) {
  switch (LOWORD(wp)) {
    case ID_CATEGORIES:
      if (HIWORD(wp) == LBN_SELCHANGE) onCategory(dialog);
      break;
    case ID_TEMPLATES:
      if (HIWORD(wp) == LBN_SELCHANGE) onTemplate(dialog);
      // A double-click does the same as OK, and closes the dialog.
      if (HIWORD(wp) == LBN_DBLCLK) onPaste(dialog);
      break;
    case IDOK: onPaste(dialog); break;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); break;
    case ID_HELP: admShowHelp(kHelpContext); break;
  }
}

}  // namespace

INT_PTR CALLBACK clbTemplateDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: onInit(dialog, reinterpret_cast<HWND>(lp)); return TRUE;
    case WM_COMMAND: onCommand(dialog, wp); return TRUE;
  }
  return FALSE;
}

// Returns 1 when the database is loaded or the user agrees to go on without that. A failed query
// or missing API call gives 0 without asking.
int clbConfirmDatabaseLoaded(uint32_t context, const ClbEditorState* state) {
  ClbServerApi& api = clbServerApi();
  if (!state || !api.QorGetDatabaseInfo) return 0;
  QORDBINFO* info = nullptr;
  QORSTS status;
  {
    AdmWaitCursor wait;
    status = api.QorGetDatabaseInfo(context, state->application, state->database, &info);
  }
  if (status != 0 || !info) {
    if (info && api.QorFree) api.QorFree(g_hApiInstance, info);
    return 0;
  }
  // Must be read before the block is freed on the next line.
  bool loaded = info->status == 2;
  if (api.QorFree) api.QorFree(g_hApiInstance, info);
  if (loaded) return 1;
  char text[301] = "";
  clbLoadString(state, CLB_IDS_NOTLOADED, text, sizeof text);
  return MessageBoxA(g_hwndMDIClient, text, nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
}

void clbPasteFunction(HWND editor) {
  ClbEditorState* state = clbEditorState(editor);
  if (!state) return;
  // The editor's window is both the dialog's owner and the value onInit receives in lParam.
  DialogBoxParamA(static_cast<HINSTANCE>(state->resourceModule), "CLB_TEMPLATE", editor, clbTemplateDlgProc,
                  reinterpret_cast<LPARAM>(editor));
}
