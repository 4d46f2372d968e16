// "OUT_ALIASEDIT": the alias of a member combination in the active alias table, the members
// picked in the member-list control one dimension at a time.
#include <stdio.h>
#include <string.h>

#include <string>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "morvath_ids.h"
#include "out_aliasdlg.h"
#include "out_aliastable.h"
#include "out_memberlist_win.h"
#include "out_textfile.h"
#include "out_verify_win.h"
#include "resources/wembrick_ids.h"

namespace {

const int kAliasChars = 80;
const size_t kCombinationBytes = 20000;

OutAliasEditRequest *requestOf(HWND dlg) {
  return reinterpret_cast<OutAliasEditRequest *>(GetWindowLongPtrA(dlg, DWLP_USER));
}
OutlineDocument *docOf(const OutAliasEditRequest *r) {
  return r && r->draw ? reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(r->draw, 0)) : nullptr;
}
HWND memberList(HWND dlg) { return GetDlgItem(dlg, OUT_AE_MEMBERS); }

void showMessage(HWND dlg, const OutlineDocument *doc, uint32_t id, const char *argument) {
  char format[128] = "";
  LoadStringA(static_cast<HINSTANCE>(doc ? doc->resourceLibrary : nullptr), id, format, sizeof format);
  std::string text = format;
  size_t at = argument ? text.find("%s") : std::string::npos;
  if (at != std::string::npos) text.replace(at, 2, argument);
  MessageBoxA(dlg, text.c_str(), "", MB_OK | MB_ICONEXCLAMATION);
}

void focusText(HWND dlg, int id) {
  SendDlgItemMessageA(dlg, id, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(dlg, id));
}

std::string trimmed(const char *text) {
  std::string s = text;
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

INT_PTR onInit(HWND dlg, OutAliasEditRequest *r) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(r));
  OutlineDocument *doc = docOf(r);
  if (!doc || !r->member || !doc->root) return TRUE;
  admLimitDlgTextChars(dlg, OUT_AE_ALIAS, kAliasChars);
  outResetMemberListFlags(doc->root->firstChild);
  SetDlgItemTextA(dlg, OUT_AE_MEMBER, r->member->name ? r->member->name : "");
  if (r->entry) {
    MemberNameEntry *list = nullptr;
    outResolveMemberCombination(doc->root, r->entry->memberCombination, (int)doc->caseSensitive, 1, &list);
    outFreeNameList(list);
    SetDlgItemTextA(dlg, OUT_AE_COMBINATION, r->entry->memberCombination);
    SetDlgItemTextA(dlg, OUT_AE_ALIAS, r->entry->alias);
  }
  HWND dimensions = GetDlgItem(dlg, OUT_AE_DIMENSIONS);
  outFillChildList(doc, dimensions, doc->root, 1);
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(OUT_AE_DIMENSIONS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(dimensions));
  admCenterWindow(dlg);
  return TRUE;
}

void onDimension(HWND dlg) {
  LRESULT row = SendDlgItemMessageA(dlg, OUT_AE_DIMENSIONS, LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return;
  auto *dim = reinterpret_cast<OutlineMember *>(SendDlgItemMessageA(dlg, OUT_AE_DIMENSIONS, LB_GETITEMDATA, row, 0));
  if (dim && reinterpret_cast<LRESULT>(dim) != LB_ERR) outMemberListFill(memberList(dlg), dim, 1);
}

void onMembers(HWND dlg, int code, int row) {
  HWND list = memberList(dlg);
  if (code == MLBN_EXPAND) {
    outMemberListExpand(list, row);
  } else if (code == MLBN_COLLAPSE) {
    outMemberListCollapse(list, row, 1);
  } else if (code == MLBN_SELCHANGE) {
    OutlineDocument *doc = docOf(requestOf(dlg));
    if (!doc) return;
    outMemberListSyncSelection(list, 1);
    std::string text(kCombinationBytes, '\0');
    if (outBuildMemberCombination(doc->root, &text[0], kCombinationBytes, 0) != 0) text[0] = 0;
    SetDlgItemTextA(dlg, OUT_AE_COMBINATION, text.c_str());
  }
}

void onOk(HWND dlg) {
  OutAliasEditRequest *r = requestOf(dlg);
  OutlineDocument *doc = docOf(r);
  if (!doc || !r->member) {
    EndDialog(dlg, 0);
    return;
  }
  const uint32_t table = doc->aliasTables.currentTable;
  std::string aliasText;
  if (!admReadLimitedChars(dlg, OUT_AE_ALIAS, kAliasChars, nullptr, 0, &aliasText)) return;
  const std::string alias = trimmed(aliasText.c_str());
  if (alias.empty()) {
    showMessage(dlg, doc, OUT_STR_AT_ALIAS_EMPTY, nullptr);
    focusText(dlg, OUT_AE_ALIAS);
    return;
  }
  if (outValidateAlias(dlg, r->draw, r->member, table, 0, r->entry, alias.c_str()) != 0) {
    focusText(dlg, OUT_AE_ALIAS);
    return;
  }
  // Whole: a combination read from a file may be longer than one built here.
  const std::string combination = admGetDlgText(dlg, OUT_AE_COMBINATION);
  if (combination.empty()) {
    showMessage(dlg, doc, OUT_STR_AT_COMBINATION_EMPTY, nullptr);
    return;
  }
  if (outIsCombinationDefined(doc, r->member, table, r->entry, combination.c_str())) {
    showMessage(dlg, doc, OUT_STR_AT_COMBINATION_DEFINED, combination.c_str());
    return;
  }
  int sts;
  if (r->entry) {
    char *a = outStrDup(alias.c_str()), *c = outStrDup(combination.c_str());
    sts = a && c ? OUT_OK : OUT_ERR_MEMORY;
    if (sts == OUT_OK) {
      outFree(r->entry->alias);
      outFree(r->entry->memberCombination);
      r->entry->alias = a;
      r->entry->memberCombination = c;
    } else {
      outFree(a);
      outFree(c);
    }
  } else {
    sts = outAddCombinationAlias(r->member, table, alias.c_str(), combination.c_str());
  }
  if (sts != OUT_OK) {
    admMessageBox(dlg, g_hMessageLib, IDS_OUT_OF_MEMORY, 0, MB_ICONHAND);
    return;
  }
  EndDialog(dlg, 0);
}

void onCommand(HWND dlg, int id, int code, LPARAM lp) {
  switch (id) {
    case OUT_AE_DIMENSIONS:
      if (code == LBN_SELCHANGE) onDimension(dlg);
      break;
    case OUT_AE_MEMBERS: onMembers(dlg, code, static_cast<int>(lp)); break;
    case IDOK: onOk(dlg); break;
    case IDCANCEL: EndDialog(dlg, 0); break;
    case OUT_IDC_HELP: admShowHelp(OUT_HELP_ALIAS_EDIT); break;
  }
}

}  // namespace

INT_PTR CALLBACK outAliasEditDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  static const UINT selectMessage = RegisterWindowMessageA(MLB_SELECT_MESSAGE);
  if (msg == selectMessage) {
    outGetMemberListItem(docOf(requestOf(dlg)), dlg, wp, reinterpret_cast<MemberListItem *>(lp));
    return TRUE;
  }
  switch (msg) {
    case WM_INITDIALOG: return onInit(dlg, reinterpret_cast<OutAliasEditRequest *>(lp));
    case WM_COMMAND: onCommand(dlg, LOWORD(wp), HIWORD(wp), lp); return TRUE;
  }
  return FALSE;
}

INT_PTR outEditCombinationAlias(HWND owner, OutAliasEditRequest *request) {
  OutlineDocument *doc = docOf(request);
  if (!doc) return 0;
  return DialogBoxParamA(static_cast<HINSTANCE>(doc->resourceLibrary), "OUT_ALIASEDIT", owner, outAliasEditDlgProc,
                         reinterpret_cast<LPARAM>(request));
}
