// "DAT_FILEATTR_DLG": the delimiter or column width, the field operations with the last ones
// taken back, the header record numbers and a list of texts, on four pages of a tab strip.
#include <windows.h>

#include <imm.h>
#include <string.h>

#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_tabstrip.h"
#include "dat_datafile.h"
#include "dat_window.h"
#include "vespane_ids.h"
#include "vespane_records.h"

namespace {

// First and last control id of a page, both included. Each control of a page must have an id
// within its range, or it is not hidden and shown with the page.
struct PageRange {
  int first, last;
};
// The page number indexes this table, kTabLabels and kPageHelp alike. A further page needs an
// entry in all three, and the limits 3 and 4 in the code below have to move with them.
const PageRange kPages[] = {{101, 109}, {201, 208}, {301, 311}, {401, 408}};
const UINT kTabLabels[] = {IDS_DAT_TAB_DELIMITER, IDS_DAT_TAB_OPERATIONS, IDS_DAT_TAB_HEADERS, IDS_DAT_TAB_TEXTS};
const DWORD kPageHelp[] = {49366, 49367, 49368, 49369};
// Percentages of the list's client width for the three columns of an operation line, adding up to
// 100.
const int kOperationColumns[] = {30, 55, 15};
// Given to the strip in onDescribe and used again by selectPage to address that same strip, so
// both must use one value.
constexpr uint32_t kStripKey = IDC_DATFA_FRAME;
constexpr uint32_t kStripStyle = 216;

// What the dialog keeps while it runs: the operations taken back wait here until OK.
struct FileAttrDialog {
  // The block is allocated in onInitDialog and freed in onDestroy, but it owns neither params nor
  // view. Operations and texts are edited in the list boxes, and the attributes reach the editor's
  // state in onOk, once datCheckFileAttributes has accepted every entry.
  DatFileAttrParams* params;
  DatEditorView* view;
  // Nodes in the order they were taken back, the last operation first. They are still linked in
  // the state's rule list, so Cancel only has to forget this vector.
  std::vector<DatRuleNode*> takenBack;
  uint32_t operationCount;  // as the pages see it: lowered by each operation taken back
  // Page on show, 0..3. showPage keeps it equal to the page remembered in the editor's state.
  uint32_t page;
  // The operation list and its button, looked up once: every lookup of a dialog item is a
  // round trip to the window server under Wine, and take-back is clicked many times.
  HWND operations = nullptr;
  HWND takeBackButton = nullptr;
  bool selChangePosted = false;  // one posted LBN_SELCHANGE of the list reads its state for all
};

// Null before onInitDialog has stored the block and after onDestroy has cleared it.
FileAttrDialog* dialogOf(HWND dlg) { return reinterpret_cast<FileAttrDialog*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

std::string listText(HWND list, LRESULT index) {
  // The length leaves out the terminator that LB_GETTEXT writes as well. For "abc" n is 3, the
  // buffer holds 4 characters and is then cut back to 3.
  LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // LB_GETTEXTLEN gives a negative result for an index that does not exist.
  if (n < 0) return std::string();
  std::string text(static_cast<size_t>(n) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(n));
  return text;
}

void enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on); }
bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
LRESULT selection(HWND dlg, int id) { return SendDlgItemMessageA(dlg, id, LB_GETCURSEL, 0, 0); }

// ---- opening ------------------------------------------------------------------------------

void checkDelimiter(HWND dlg, const DatEditorState* s) {
  // Delimiter codes with a button of their own are 9, 44, 255 and 0, where 0 means fixed column
  // width. Any other code is shown as a character in the edit: 59 checks IDC_DATFA_CHAR and shows
  // ";".
  int radio = IDC_DATFA_CHAR;
  if (s->delimiter == 9) radio = IDC_DATFA_TAB;
  else if (s->delimiter == 44) radio = IDC_DATFA_COMMA;
  else if (s->delimiter == 255) radio = IDC_DATFA_OTHER;
  else if (s->delimiter == 0) radio = IDC_DATFA_WIDTH;
  // This clears each id from IDC_DATFA_COMMA to IDC_DATFA_WIDTH, so the five buttons have to stay
  // consecutive. delimiterChoice relies on the same.
  CheckRadioButton(dlg, IDC_DATFA_COMMA, IDC_DATFA_WIDTH, radio);
  if (radio == IDC_DATFA_CHAR) {
    char text[2] = {static_cast<char>(s->delimiter), '\0'};
    SetDlgItemTextA(dlg, IDC_DATFA_CHAR_EDIT, text);
    // onInitDialog has disabled both edits beforehand, so only the one that belongs to the checked
    // button is enabled here.
    enable(dlg, IDC_DATFA_CHAR_EDIT, true);
  } else if (radio == IDC_DATFA_WIDTH) {
    SetDlgItemInt(dlg, IDC_DATFA_WIDTH_EDIT, s->columnWidth, FALSE);
    enable(dlg, IDC_DATFA_WIDTH_EDIT, true);
  }
}

// Posts the list's LBN_SELCHANGE unless one is still waiting: it reads the list as it is then.
void postOperationSelChange(HWND dlg, FileAttrDialog* d) {
  if (d->selChangePosted) return;
  d->selChangePosted = true;
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATFA_OPS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(d->operations));
}

void fillOperations(HWND dlg, FileAttrDialog* d) {
  HWND list = d->operations;
  char line[4096];
  char label[128];
  // Id of the string now in label. Neighbouring operations with the same label share one
  // LoadStringA call.
  uint32_t labelId = 0;
  uint32_t lines = 0;
  for (DatRuleNode* n = d->view->state->rules; n; n = n->next) ++lines;
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  // Reserves room for all lines at an estimated 64 bytes each, so the list need not grow while it
  // is filled. 100 rules reserve 6400 bytes. Rules skipped below are counted too, which only makes
  // the reserve larger.
  SendMessageA(list, LB_INITSTORAGE, lines, static_cast<LPARAM>(lines) * 64);
  for (DatRuleNode* n = d->view->state->rules; n; n = n->next) {
    uint32_t id = datOperationLabel(n->rule);
    // A rule without a label gets no line, and so it cannot be taken back in this dialog either.
    if (!id) continue;
    if (id != labelId) {
      // Emptied first, so a string that fails to load does not leave the previous operation's
      // label in place.
      label[0] = '\0';
      LoadStringA(d->view->strings, id, label, sizeof label);
      labelId = id;
    }
    datFormatOperationLine(n->rule, label, line, sizeof line);
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    // takeBack gets the rule node from this item data.
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(n));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  if (count > 0) {
    // Each line can be taken back once at most, so this capacity is enough for the whole life of
    // the dialog.
    d->takenBack.reserve(static_cast<size_t>(count));
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL does not notify the dialog, so the change is posted to set the take-back
    // button. With the first line selected the button is enabled only if that is also the last
    // line.
    postOperationSelChange(dlg, d);
  }
}

BOOL onInitDialog(HWND dlg, LPARAM lp) {
  auto* params = reinterpret_cast<DatFileAttrParams*>(lp);
  DatEditorView* view = params ? datViewOf(params->editor) : nullptr;
  if (!view) {
    // No block exists yet, so onDestroy will find null.
    EndDialog(dlg, IDCANCEL);
    return FALSE;
  }
  // The count is copied so that taking operations back changes the dialog's view of it and not the
  // editor's. The page is the one last shown in this editor.
  auto* d = new FileAttrDialog{params, view, {}, view->state->operationCount, view->state->fileAttrPage};
  if (d->page > 3) d->page = 0;
  d->operations = GetDlgItem(dlg, IDC_DATFA_OPS);
  d->takeBackButton = GetDlgItem(dlg, IDC_DATFA_TAKEBACK);
  // The strip's requests are answered from this block: onDescribe takes the page from it and
  // onTabText the string module. It is stored before the strip is reset.
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(d));
  SendDlgItemMessageA(dlg, IDC_DATFA_STRIP, TSWM_RESET, 0, 0);
  enable(dlg, IDC_DATFA_TAKEBACK, false);
  enable(dlg, IDC_DATFA_CHAR_EDIT, false);
  enable(dlg, IDC_DATFA_WIDTH_EDIT, false);
  admLimitDlgText(dlg, IDC_DATFA_CHAR_EDIT, 1);
  // One byte of the record is the delimiter: no composition window for it.
  ImmAssociateContext(GetDlgItem(dlg, IDC_DATFA_CHAR_EDIT), nullptr);
  checkDelimiter(dlg, view->state);
  fillOperations(dlg, d);
  // Posted, so the numbers and texts are filled in after initialisation has returned.
  PostMessageA(dlg, kDatFileAttrFill, 0, 0);
  // All pages start hidden. showPage reveals one when the strip reports a selection.
  for (const PageRange& p : kPages) datHideControls(dlg, p.first, p.last);
  datCentreOnOwner(dlg);
  return TRUE;
}

void onFill(HWND dlg) {
  FileAttrDialog* d = dialogOf(dlg);
  if (!d) return;
  const DatEditorState* s = d->view->state;
  SetDlgItemInt(dlg, IDC_DATFA_SKIP, s->skipValue, FALSE);
  SetDlgItemInt(dlg, IDC_DATFA_HEADER, s->headerRecordNumber, FALSE);
  SetDlgItemInt(dlg, IDC_DATFA_DATALOAD, s->dataLoadHeaderNumber, FALSE);
  SetDlgItemInt(dlg, IDC_DATFA_DIMBUILD, s->dimBuildHeaderNumber, FALSE);
  HWND texts = GetDlgItem(dlg, IDC_DATFA_TEXTS);
  // Cleared first, so that filling again cannot double the texts.
  SendMessageA(texts, LB_RESETCONTENT, 0, 0);
  for (uint32_t i = 0; i < s->fileTextCount; ++i)
    if (s->fileTexts[i]) SendMessageA(texts, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s->fileTexts[i]));
  // At this point no text is typed and no line is selected, so none of the three buttons has
  // anything to work on.
  enable(dlg, IDC_DATFA_ADD, false);
  enable(dlg, IDC_DATFA_CHANGE, false);
  enable(dlg, IDC_DATFA_DELETE, false);
}

// ---- tab strip and pages ------------------------------------------------------------------

void lastOperationOnly(HWND dlg) {
  FileAttrDialog* d = dialogOf(dlg);
  if (!d) return;
  LRESULT count = SendMessageA(d->operations, LB_GETCOUNT, 0, 0);
  LRESULT sel = SendMessageA(d->operations, LB_GETCURSEL, 0, 0);
  // With three operations only index 2 qualifies. The count is tested as well because an empty
  // list gives count 0 and selection -1, which would otherwise satisfy the comparison.
  EnableWindow(d->takeBackButton, count > 0 && sel == count - 1);
}

// Sets the three buttons from the current state alone, so it can be called after any change: Add
// needs text, Delete a selected line, and Change both.
void textButtons(HWND dlg) {
  bool hasText = GetWindowTextLengthA(GetDlgItem(dlg, IDC_DATFA_TEXT)) > 0;
  bool selected = selection(dlg, IDC_DATFA_TEXTS) >= 0;
  enable(dlg, IDC_DATFA_ADD, hasText);
  enable(dlg, IDC_DATFA_CHANGE, hasText && selected);
  enable(dlg, IDC_DATFA_DELETE, selected);
}

void showPage(HWND dlg, uint32_t page) {
  FileAttrDialog* d = dialogOf(dlg);
  // Pages past the last one are ignored, which also protects the index into kPages.
  if (!d || page > 3) return;
  for (uint32_t p = 0; p < 4; ++p)
    if (p != page) datHideControls(dlg, kPages[p].first, kPages[p].last);
  // The page is shown before its controls are adjusted, so what the switch below decides about
  // enabling has the last word.
  datShowControls(dlg, kPages[page].first, kPages[page].last);
  switch (page) {
    case 0:
      enable(dlg, IDC_DATFA_CHAR_EDIT, checked(dlg, IDC_DATFA_CHAR));
      enable(dlg, IDC_DATFA_WIDTH_EDIT, checked(dlg, IDC_DATFA_WIDTH));
      break;
    case 1: lastOperationOnly(dlg); break;
    case 2:
      // Field names come from header records only while no field operation exists.
      if (d->operationCount) {
        enable(dlg, IDC_DATFA_DATALOAD, false);
        enable(dlg, IDC_DATFA_DIMBUILD, false);
      }
      break;
    case 3: textButtons(dlg); break;
  }
  d->page = page;
  // Remembered at once and not at OK, so the next opening starts on this page even after Cancel.
  d->view->state->fileAttrPage = page;
}

void onDescribe(HWND dlg, TSWDESC* desc) {
  FileAttrDialog* d = dialogOf(dlg);
  desc->rows = 1;
  // Without a block the strip is told to start on the first page.
  desc->selected = d ? d->page : 0;
  desc->style = kStripStyle;
  desc->key = kStripKey;
}

LRESULT onTabText(HWND dlg, TSWTEXTREQ* request) {
  if (request->index >= 4) return 0;
  FileAttrDialog* d = dialogOf(dlg);
  HMODULE strings = d ? d->view->strings : nullptr;
  char label[TSW_LABEL_SIZE] = "";
  int n = LoadStringA(strings, kTabLabels[request->index], label, sizeof label);
  // The extra byte is the terminator. If the string fails to load, n is 0 and an empty label is
  // copied.
  tswMoveBytes(request->text, label, static_cast<uint32_t>(n + 1));
  return 1;
}

// Selects a page from the dialog's own code: through the strip when it has one, else directly.
void selectPage(HWND dlg, uint32_t page) {
  FileAttrDialog* d = dialogOf(dlg);
  tswSelectTab(kStripKey, page, 0);
  // If selecting the tab has already brought a TSWM_SELCHANGE, showPage has set d->page and this
  // call is skipped. Otherwise the page is switched here.
  if (d && d->page != page) showPage(dlg, page);
}

// ---- operations and texts -----------------------------------------------------------------

void takeBack(HWND dlg) {
  FileAttrDialog* d = dialogOf(dlg);
  if (!d) return;
  HWND list = d->operations;
  LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  // Operations are given up strictly from the end. The state of the button is not relied on,
  // because its update is posted and may lag behind the list.
  if (sel < 0 || sel != count - 1) return;
  auto* node = reinterpret_cast<DatRuleNode*>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  // Not every operation counts towards operationCount, so the same test decides here. The second
  // condition keeps the unsigned count from wrapping below 0.
  if (datOperationCounted(node->rule) && d->operationCount) --d->operationCount;
  d->takenBack.push_back(node);
  SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  // Selects the new last line, so the button can be pressed again at once: removing index 3 of
  // four selects index 2 of three. On an emptied list nothing gets selected and the posted change
  // disables the button.
  SendMessageA(list, LB_SETCURSEL, sel > 0 ? static_cast<WPARAM>(sel - 1) : 0, 0);
  postOperationSelChange(dlg, d);
}

void onTextChange(HWND dlg) { textButtons(dlg); }

void resetTextEntry(HWND dlg) {
  // Clearing a selection in code brings no LBN_SELCHANGE, so the buttons are disabled explicitly
  // below.
  SendDlgItemMessageA(dlg, IDC_DATFA_TEXTS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetDlgItemTextA(dlg, IDC_DATFA_TEXT, "");
  enable(dlg, IDC_DATFA_ADD, false);
  enable(dlg, IDC_DATFA_CHANGE, false);
  enable(dlg, IDC_DATFA_DELETE, false);
}

void addText(HWND dlg) {
  std::string text = datDialogText(dlg, IDC_DATFA_TEXT);
  if (text.empty()) return;
  // The text goes into the list box alone. onOk reads the whole list and replaces the stored
  // texts.
  SendDlgItemMessageA(dlg, IDC_DATFA_TEXTS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  resetTextEntry(dlg);
}

void changeText(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_DATFA_TEXTS);
  LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  std::string text = datDialogText(dlg, IDC_DATFA_TEXT);
  if (sel < 0 || text.empty()) return;
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  // Replacing a line takes a delete and an insert. LB_INSERTSTRING puts the new text at the old
  // index, and redrawing is off in between to avoid flicker.
  SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  resetTextEntry(dlg);
}

void deleteText(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_DATFA_TEXTS);
  LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (sel < 0) return;
  LRESULT left = SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  // left is the number of remaining lines. The line that moved into the gap is selected, or the
  // new last one when the end was deleted: index 2 of three leads to index 1.
  if (left > 0) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(sel < left ? sel : left - 1), 0);
  // Lets onTextSelection load the newly selected text, or empty the edit when no line is left.
  datPostSelChange(dlg, IDC_DATFA_TEXTS);
}

void onTextSelection(HWND dlg) {
  LRESULT sel = selection(dlg, IDC_DATFA_TEXTS);
  if (sel < 0) {
    SetDlgItemTextA(dlg, IDC_DATFA_TEXT, "");
  } else {
    SetDlgItemTextA(dlg, IDC_DATFA_TEXT, listText(GetDlgItem(dlg, IDC_DATFA_TEXTS), sel).c_str());
  }
  textButtons(dlg);
}

void onDelimiterRadio(HWND dlg, int id) {
  // Each edit belongs to one button. The other three choices leave both edits disabled.
  enable(dlg, IDC_DATFA_CHAR_EDIT, id == IDC_DATFA_CHAR);
  enable(dlg, IDC_DATFA_WIDTH_EDIT, id == IDC_DATFA_WIDTH);
}

// ---- OK and Cancel ------------------------------------------------------------------------

int delimiterChoice(HWND dlg) {
  // Depends on the five radio ids being consecutive. Tab is the answer when none of them is
  // checked.
  for (int id = IDC_DATFA_COMMA; id <= IDC_DATFA_WIDTH; ++id)
    if (checked(dlg, id)) return id;
  return IDC_DATFA_TAB;
}

void refuse(HWND dlg, const DatFormError& e) {
  FileAttrDialog* d = dialogOf(dlg);
  // The page comes first, because a control on a hidden page could not take the focus given to it
  // below.
  selectPage(dlg, e.page);
  datShowMessage(dlg, d->view->strings, static_cast<int>(e.message));
  HWND edit = GetDlgItem(dlg, e.control);
  SetFocus(edit);
  // Selects the whole entry, so typing replaces the refused value.
  SendMessageA(edit, EM_SETSEL, 0, -1);
}

// Reads the records again, or splits the shown ones again, as the stored attributes ask.
void refreshView(DatEditorView& v, DatAttrEffect effect) {
  DatEditorState* s = v.state;
  // A reread needs records that were loaded before. Without them this falls through to the second
  // branch, which splits and redraws what the state holds.
  if (effect == DAT_ATTR_REREAD && s->samplesLoaded) {
    // Lives to the end of the branch and so covers all of the reading below.
    AdmWaitCursor wait;
    datUpdateFieldCommands(v);
    const char* const* t = s->sqlTexts;
    if (s->sourceIsSql) {
      // The texts are not passed in alphabetical order: C comes before B, and G before F. The
      // order has to be kept when this call is edited.
      datReadSqlRecords(v, &s->sqlLogin, s->sqlSourceName, s->sqlSourceFlags, t[DAT_SQL_A], t[DAT_SQL_C],
                        t[DAT_SQL_B], t[DAT_SQL_D], t[DAT_SQL_E], t[DAT_SQL_G], t[DAT_SQL_F]);
    } else if (datReadHeaderRecords(v, s->sourceServer, s->sourceApplication, s->sourceDatabase, s->sourceFile,
                                    s->sourceFileType) == 0) {
      datReadSampleRecords(v, s->sourceServer, s->sourceApplication, s->sourceDatabase, s->sourceFile,
                           s->sourceFileType);
    }
  } else if (effect != DAT_ATTR_UNCHANGED) {
    AdmWaitCursor wait;
    datUpdateFieldCommands(v);
    // Splitting comes before the redraw, since the grid is to show the records as split by the new
    // attributes.
    datResplitSamples(s);
    datRefreshGrid(v);
  }
}

void onOk(HWND dlg) {
  FileAttrDialog* d = dialogOf(dlg);
  if (!d) return;
  std::string skip = datDialogText(dlg, IDC_DATFA_SKIP), header = datDialogText(dlg, IDC_DATFA_HEADER),
              load = datDialogText(dlg, IDC_DATFA_DATALOAD), build = datDialogText(dlg, IDC_DATFA_DIMBUILD),
              character = datDialogText(dlg, IDC_DATFA_CHAR_EDIT), width = datDialogText(dlg, IDC_DATFA_WIDTH_EDIT);
  // The form holds bare pointers into the strings above, which therefore have to live until the
  // check is done.
  DatFileAttrForm form = {skip.c_str(), header.c_str(), load.c_str(), build.c_str(),
                          delimiterChoice(dlg), character.c_str(), width.c_str()};
  DatFileAttrValues values;
  DatFormError error = {};
  // Every page is checked before anything is stored, so a refusal leaves the model alone.
  if (!datCheckFileAttributes(form, &values, &error)) {
    refuse(dlg, error);
    return;
  }
  HWND texts = GetDlgItem(dlg, IDC_DATFA_TEXTS);
  LRESULT n = SendMessageA(texts, LB_GETCOUNT, 0, 0);
  std::vector<std::string> kept;
  for (LRESULT i = 0; i < n; ++i) kept.push_back(listText(texts, i));
  std::vector<const char*> pointers;
  // Pointers are taken only when kept is complete. Taken earlier, they could be left dangling when
  // push_back moved the strings to a larger buffer.
  for (const std::string& t : kept) pointers.push_back(t.c_str());
  DatEditorView& v = *d->view;
  // Hands over the values together with the operations taken back. Up to this call those
  // operations are still part of the state's rule list.
  DatAttrEffect effect = datStoreFileAttributes(v.state, values, d->takenBack.data(),
                                                static_cast<uint32_t>(d->takenBack.size()));
  // The nodes now belong to what the store made of them, so the dialog drops its pointers.
  d->takenBack.clear();
  refreshView(v, effect);
  datReplaceFileTexts(v.state, pointers.data(), static_cast<uint32_t>(pointers.size()));
  // The undo entry is reset and the menu text then follows it, since an earlier step would refer
  // to the rules as they were before these changes.
  datSetUndo(v.state, DAT_UNDO_NONE, nullptr);
  datSetUndoMenuText(v);
  v.state->modified = 1;
  SetWindowLongPtrA(v.editor, ADM_WL_FLAGS, 1);
  EndDialog(dlg, 1);
}

void onCommand(HWND dlg, WPARAM wp) {
  int id = LOWORD(wp), code = HIWORD(wp);
  switch (id) {
    case IDOK: onOk(dlg); return;
    // Leaves the rules as they are: the operations taken back were never unlinked. Only the
    // remembered page survives.
    case IDCANCEL: EndDialog(dlg, 2); return;
    case IDC_DATFA_HELP: {
      FileAttrDialog* d = dialogOf(dlg);
      // The index is checked against the table, and without a block the first page's help is
      // shown.
      admShowHelp(kPageHelp[d && d->page < 4 ? d->page : 0]);
      return;
    }
    case IDC_DATFA_COMMA: case IDC_DATFA_TAB: case IDC_DATFA_OTHER: case IDC_DATFA_CHAR: case IDC_DATFA_WIDTH:
      if (code == BN_CLICKED) onDelimiterRadio(dlg, id);
      return;
    case IDC_DATFA_OPS:
      if (code != LBN_SELCHANGE) return;
      // Cleared before the list is read, so a selection made in code from now on can post its own
      // message.
      if (FileAttrDialog* d = dialogOf(dlg)) d->selChangePosted = false;
      lastOperationOnly(dlg);
      return;
    case IDC_DATFA_TAKEBACK: takeBack(dlg); return;
    case IDC_DATFA_TEXT:
      if (code == EN_CHANGE) onTextChange(dlg);
      return;
    case IDC_DATFA_ADD: addText(dlg); return;
    case IDC_DATFA_CHANGE: changeText(dlg); return;
    case IDC_DATFA_DELETE: deleteText(dlg); return;
    case IDC_DATFA_TEXTS:
      if (code == LBN_SELCHANGE) onTextSelection(dlg);
      return;
  }
}

// Sent to an owner-drawn list's parent before WM_INITDIALOG, so it cannot use the dialog's block.
// One text line of the system font gives the row height.
void onMeasureItem(MEASUREITEMSTRUCT* item) {
  TEXTMETRICA tm = {};
  HDC dc = GetDC(nullptr);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextMetricsA(dc, &tm);
  ReleaseDC(nullptr, dc);
  item->itemHeight = static_cast<UINT>(tm.tmHeight);
}

void onDrawItem(const DRAWITEMSTRUCT* item) {
  RECT r;
  GetClientRect(item->hwndItem, &r);
  int widths[3];
  // A client width of 200 gives 60, 110 and 30 pixels, with fractions rounded down.
  for (int i = 0; i < 3; ++i) widths[i] = (r.right - r.left) * kOperationColumns[i] / 100;
  admDrawListItem(item, 0, 3, widths);
}

void onDestroy(HWND dlg) {
  FileAttrDialog* d = dialogOf(dlg);
  // Cleared before the delete, so later messages see null. The rule nodes in takenBack are not
  // owned here and are left alone.
  SetWindowLongPtrA(dlg, DWLP_USER, 0);
  delete d;
}

}  // namespace

INT_PTR CALLBACK datFileAttrDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInitDialog(dlg, lp);
    case kDatFileAttrFill: onFill(dlg); return TRUE;
    case TSWM_INIT: onDescribe(dlg, reinterpret_cast<TSWDESC*>(lp)); return TRUE;
    case TSWM_GETTABTEXT: return onTabText(dlg, reinterpret_cast<TSWTEXTREQ*>(lp));
    // The high word is the newly selected page. The page being left is not needed, as showPage
    // hides all the others.
    case TSWM_SELCHANGE: showPage(dlg, HIWORD(lp)); return TRUE;
    case WM_COMMAND: onCommand(dlg, wp); return TRUE;
    case WM_MEASUREITEM: onMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lp)); return TRUE;
    case WM_DRAWITEM: onDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); return TRUE;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of a WM_SYSCOMMAND code itself, so they are masked off
      // before comparing. For SC_KEYMENU, lp carries the typed character. If no tab takes it,
      // FALSE leaves the key to the normal menu handling.
      if ((wp & 0xFFF0) != SC_KEYMENU || !tswSelectByMnemonic(dlg, LOWORD(lp))) return FALSE;
      // A dialog procedure returns TRUE for a handled message, and the message's own result goes
      // through DWLP_MSGRESULT.
      SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_DESTROY: onDestroy(dlg); return FALSE;
    default: return FALSE;
  }
}
