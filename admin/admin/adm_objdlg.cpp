// The object selection dialog "ADMFILEOPEN" (open, save as) and "ADMCOPYOBJECT" (copy target):
// a server object or a client-side object or file, returned in the caller's OPENFILENAME and
// AdmObjectDialogInfo.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adm_entry.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_objects.h"
#include "adm_platform.h"
#include "adm_services.h"
#include "adm_text.h"
#include "gc_chars.h"
#include "morvath_ids.h"
#include "morvath_objects_ids.h"
#include "morvath_transfer_ids.h"
#include "tollrick_ids.h"
#include "tollrick_objects_ids.h"

namespace {
// Runs a dialog that picks one or several objects on a server or on the client and hands the
// answer back in the caller's structures. DWLP_USER holds the OPENFILENAME, whose lCustData leads
// to the AdmObjectDialogInfo; the handlers share their state through these two. A change of side
// posts a change of server, which posts one of application, then of database, then the object list
// is refilled and its selection goes into the name field. OK checks that field and fills the
// structures, while the client-side button takes a path from the Windows file dialog instead.
const DWORD kHelpOpen = 49238;
const DWORD kHelpCopy = 49245;
// Counted in bytes. It limits typing in the single-name field, and nameFits tests it again because
// the field for several names has no such limit.
const size_t kNameMax = 8;

OPENFILENAMEA* ofnOf(HWND dlg) { return reinterpret_cast<OPENFILENAMEA*>(GetWindowLongPtrA(dlg, DWLP_USER)); }
AdmObjectDialogInfo* infoOf(HWND dlg) { return reinterpret_cast<AdmObjectDialogInfo*>(ofnOf(dlg)->lCustData); }
bool isMulti(HWND dlg) { return (ofnOf(dlg)->Flags & OFN_ALLOWMULTISELECT) != 0; }
// The dialog holds two list boxes and uses one of them, chosen by OFN_ALLOWMULTISELECT. Code that
// touches the list must get its id here, as the other box is hidden and stays empty.
int listId(HWND dlg) { return isMulti(dlg) ? IDC_OBJDLG_MULTILIST : IDC_OBJDLG_LIST; }
bool serverSide(HWND dlg) { return IsDlgButtonChecked(dlg, IDC_OBJDLG_SERVERSIDE) == BST_CHECKED; }

// Posts a control's notification instead of calling its handler. The handler runs from the message
// queue after the current one has returned, so each step of the refill chain sees the finished
// state of the step before.
void postNotify(HWND dlg, int id, int code) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// Lists allocated by the library go back through QorFree with the caller's instance, not through
// memFree. A null list is skipped, so callers may pass the pointer without testing the status of
// the list call.
void freeApiList(HWND dlg, void* list) {
  if (list && admObjectsApi().QorFree) admObjectsApi().QorFree(infoOf(dlg)->apiInstance, list);
}

void* entryAlloc(size_t bytes) { return memAlloc(bytes, __FILE__, __LINE__); }
// Gives the shared parsers this program's allocator and its rule for telling an object type from a
// file name. Lists built through it are therefore released with memFree, as admFreeObjectList
// does.
const AdmEntryHooks kHooks = {entryAlloc, admGetObjectTypeFromFileName};

// Bytes of a filter: its pairs up to the empty string that ends it, with that string's zero.
size_t filterSize(const char* filter) {
  // For "A\0*.a\0\0" the offset goes from 0 to 2 and then to 6, where the empty string stands, and
  // the result is 7.
  size_t at = 0;
  while (filter[at]) at += strlen(filter + at) + 1;
  return at + 1;
}

std::string message(int id) {
  char text[256] = "";
  LoadStringA(g_hMessageLib, id, text, sizeof text);
  return text;
}

// Text of the selected entry of a combo box (empty when none or when longer than size - 1).
void selectedText(HWND box, char* out, size_t size) {
  out[0] = '\0';
  LRESULT sel = SendMessageA(box, CB_GETCURSEL, 0, 0);
  if (sel == CB_ERR) return;
  LRESULT length = SendMessageA(box, CB_GETLBTEXTLEN, sel, 0);
  // An entry that does not fit leaves out empty rather than cut, since a shortened name could
  // match another object. With a 9-byte buffer 8 bytes pass and 9 do not.
  if (length < 0 || static_cast<size_t>(length) >= size) return;
  SendMessageA(box, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(out));
}

LRESULT selectedData(HWND dlg, int id) {
  LRESULT sel = SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0);
  // CB_ERR stands for "nothing selected" and must be tested before the value is used as a pointer;
  // 0 is a valid item value, which marks a real database in the database box.
  return sel == CB_ERR ? CB_ERR : SendDlgItemMessageA(dlg, id, CB_GETITEMDATA, sel, 0);
}

// Type bit of the selected file type's pattern, 0 when none is selected.
unsigned selectedType(HWND dlg) {
  LRESULT data = selectedData(dlg, IDC_OBJDLG_TYPES);
  return data == CB_ERR || !data ? 0 : admGetObjectTypeFromFileName(reinterpret_cast<const char*>(data));
}

// The client side has one fixed local context. On the server side a missing connection gives 0,
// which the listing handlers test before they call the library.
QORHCTX sideContext(HWND, AdmConnection* connection, BOOL onServerSide) {
  if (!onServerSide) return g_hLocalContext;
  return connection ? connection->context : 0;
}

// Always ends the copy with a zero and cuts it at size - 1 bytes. Null text clears the field, and
// a null or zero-sized target is left alone, as an optional lpstrFileTitle needs.
void copyText(char* out, size_t size, const char* text) {
  if (!out || !size) return;
  snprintf(out, size, "%s", text ? text : "");
}

void fillFileTypes(HWND dlg, const OPENFILENAMEA* ofn) {
  HWND types = GetDlgItem(dlg, IDC_OBJDLG_TYPES);
  if (ofn->lpstrFilter)
    for (const AdmFilterPair& pair : admReadFilterPairs(ofn->lpstrFilter, filterSize(ofn->lpstrFilter))) {
      LRESULT at = SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pair.description.c_str()));
      // The item data is a heap copy of the pattern, because the pairs vanish after the loop.
      // selectedType reads it while the dialog lives and onDestroy frees it.
      if (at >= 0)
        SendMessageA(types, CB_SETITEMDATA, at,
                     reinterpret_cast<LPARAM>(memStrDup(pair.pattern.c_str(), __FILE__, __LINE__)));
    }
  // nFilterIndex counts from 1 and the combo box from 0, so 3 selects entry 2. An index of 0
  // selects the first entry.
  SendMessageA(types, CB_SETCURSEL, ofn->nFilterIndex ? ofn->nFilterIndex - 1 : 0, 0);
}

BOOL onInitDialog(HWND dlg, OPENFILENAMEA* ofn) {
  // Must come first: ofnOf, infoOf and isMulti all read this slot, and admObjectDialogProc ignores
  // commands until it is set.
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(ofn));
  AdmObjectDialogInfo* info = infoOf(dlg);
  info->objectType = 0;
  // workFlags is the working copy that follows the lock box while the dialog is open. The caller's
  // flags change only when a choice is made, so Cancel leaves them as they were.
  info->workFlags = info->flags;
  admCenterWindow(dlg);
  const int unused = isMulti(dlg) ? IDC_OBJDLG_LIST : IDC_OBJDLG_MULTILIST;
  EnableWindow(GetDlgItem(dlg, unused), FALSE);
  ShowWindow(GetDlgItem(dlg, unused), SW_HIDE);
  // The field for several names gets no limit here, since it holds a whole row of names joined by
  // blanks.
  if (!isMulti(dlg)) admLimitDlgText(dlg, IDC_OBJDLG_NAME, kNameMax);
  const int side = info->onServer ? IDC_OBJDLG_SERVERSIDE : IDC_OBJDLG_CLIENTSIDE;
  CheckRadioButton(dlg, IDC_OBJDLG_SERVERSIDE, IDC_OBJDLG_CLIENTSIDE, side);
  // Starts the refill chain. The message is posted, so it is handled after the server and type
  // boxes below have been filled.
  postNotify(dlg, side, BN_CLICKED);
  admFillServerCombo(GetDlgItem(dlg, IDC_OBJDLG_SERVER), info->server);
  fillFileTypes(dlg, ofn);
  if (info->mode == ADM_OBJDLG_COPY && info->promptArgument) {
    char prompt[300] = "";
    char format[200] = "";
    // The label's own text serves as the format, and promptArgument takes the place of its "%s".
    GetDlgItemTextA(dlg, IDC_OBJDLG_PROMPT, format, sizeof format);
    admFormatOne(prompt, sizeof prompt, format, info->promptArgument);
    SetDlgItemTextA(dlg, IDC_OBJDLG_PROMPT, prompt);
  }
  SetFocus(GetDlgItem(dlg, IDC_OBJDLG_NAME));
  // FALSE tells Windows to keep the focus set above instead of moving it to the default control.
  return FALSE;
}

void onSide(HWND dlg, BOOL onServerSide) {
  AdmObjectDialogInfo* info = infoOf(dlg);
  // When a copy starts on the server side the server box stays disabled, so the target server
  // cannot be changed there. In the other modes it is enabled whenever the server side is chosen.
  const BOOL serverBox = onServerSide && !(info->mode == ADM_OBJDLG_COPY && info->onServer == 1);
  EnableWindow(GetDlgItem(dlg, IDC_OBJDLG_SERVERLABEL), serverBox);
  EnableWindow(GetDlgItem(dlg, IDC_OBJDLG_SERVER), serverBox);
  HWND lock = GetDlgItem(dlg, IDC_OBJDLG_LOCK);
  HWND button = GetDlgItem(dlg, IDC_OBJDLG_BUTTON);
  if (onServerSide) {
    ShowWindow(lock, info->workFlags & ADM_OBJDLG_HIDE_LOCK ? SW_HIDE : SW_SHOW);
    // The box is set again from workFlags, so a tick made earlier survives a trip to the client
    // side and back.
    CheckDlgButton(dlg, IDC_OBJDLG_LOCK, info->workFlags & ADM_OBJDLG_LOCK ? BST_CHECKED : BST_UNCHECKED);
    SetWindowTextA(button, message(IDS_OBJDLG_LOGIN).c_str());
    EnableWindow(button, TRUE);
    if (info->serverTitle) SetWindowTextA(dlg, info->serverTitle);
  } else {
    ShowWindow(lock, SW_HIDE);
    if (info->mode == ADM_OBJDLG_COPY) {
      // In copy mode the client side offers no file dialog; the target must come from the object
      // list and the name field.
      EnableWindow(button, FALSE);
    } else {
      SetWindowTextA(button, message(IDS_OBJDLG_FILES).c_str());
      EnableWindow(button, TRUE);
    }
    if (info->clientTitle) SetWindowTextA(dlg, info->clientTitle);
  }
  // Sent on for the client side as well, because the application list depends on the side and must
  // be rebuilt.
  postNotify(dlg, IDC_OBJDLG_SERVER, CBN_SELCHANGE);
}

void onServerChanged(HWND dlg) {
  AdmObjectDialogInfo* info = infoOf(dlg);
  const BOOL onServerSide = serverSide(dlg);
  if (onServerSide) {
    LRESULT data = selectedData(dlg, IDC_OBJDLG_SERVER);
    // The item data of the server box is the connection itself. On the client side the last
    // connection is kept but not used, because sideContext looks at the side first.
    info->connection = data == CB_ERR ? nullptr : reinterpret_cast<AdmConnection*>(data);
  }
  HWND apps = GetDlgItem(dlg, IDC_OBJDLG_APPLICATION);
  SendMessageA(apps, CB_RESETCONTENT, 0, 0);
  QORHCTX context = sideContext(dlg, info->connection, onServerSide);
  AdmObjectsApi& api = admObjectsApi();
  if (context && api.QorListApplications) {
    uint16_t count = 0;
    QORAPPNAME* list = nullptr;
    QORSTS st = admUnderWaitCursor([&] { return api.QorListApplications(context, &count, &list); });
    if (st == 0 && list)
      for (uint16_t i = 0; i < count; ++i) {
        // The library's name field has a fixed size, so the buffer has one byte more. Being
        // zeroed, it gives a closed string even when the name fills the field.
        char name[sizeof list[i].name + 1] = "";
        memcpy(name, list[i].name, sizeof list[i].name);
        SendMessageA(apps, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      }
    freeApiList(dlg, list);
    LRESULT at = info->application && info->application[0]
                     ? SendMessageA(apps, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(info->application))
                     : CB_ERR;
    // Selects the caller's application if it is listed and the first entry otherwise. In an empty
    // list the call selects nothing.
    SendMessageA(apps, CB_SETCURSEL, at == CB_ERR ? 0 : at, 0);
  }
  // Posted even when nothing was listed, so that the database and object lists of the former
  // location are cleared too.
  postNotify(dlg, IDC_OBJDLG_APPLICATION, CBN_SELCHANGE);
}

void onApplicationChanged(HWND dlg) {
  AdmObjectDialogInfo* info = infoOf(dlg);
  HWND databases = GetDlgItem(dlg, IDC_OBJDLG_DATABASE);
  SendMessageA(databases, CB_RESETCONTENT, 0, 0);
  char application[sizeof(QORAPPNAME) + 1] = "";
  selectedText(GetDlgItem(dlg, IDC_OBJDLG_APPLICATION), application, sizeof application);
  if (application[0]) {
    LRESULT level = SendMessageA(databases, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(message(IDS_APPLICATION_LEVEL).c_str()));
    // Item data 1 marks the application level and 0 a real database. onListLocation and onOk go by
    // this mark and not by the text, so the label may be translated or match a database name.
    if (level >= 0) SendMessageA(databases, CB_SETITEMDATA, level, 1);
    QORHCTX context = sideContext(dlg, info->connection, serverSide(dlg));
    AdmObjectsApi& api = admObjectsApi();
    if (context && api.QorListDatabases) {
      uint16_t count = 0;
      QORDBNAME* list = nullptr;
      QORSTS st = admUnderWaitCursor([&] { return api.QorListDatabases(context, application, &count, &list); });
      if (st == 0 && list)
        for (uint16_t i = 0; i < count; ++i) {
          char name[sizeof list[i].database + 1] = "";
          memcpy(name, list[i].database, sizeof list[i].database);
          LRESULT at = SendMessageA(databases, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
          if (at >= 0) SendMessageA(databases, CB_SETITEMDATA, at, 0);
        }
      freeApiList(dlg, list);
    }
    LRESULT at = CB_ERR;
    if (info->database && info->database[0])
      at = SendMessageA(databases, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(info->database));
    // Without a listed database to preselect, the application level is chosen. Its index is the
    // one returned when it was added.
    if (at == CB_ERR) at = level >= 0 ? level : 0;
    SendMessageA(databases, CB_SETCURSEL, at, 0);
  }
  postNotify(dlg, IDC_OBJDLG_DATABASE, CBN_SELCHANGE);
}

// Serves a change of database and a change of file type alike. The database name stays empty for
// the application level and when nothing is selected; lpstrFile is passed as the name to
// preselect.
void onListLocation(HWND dlg) {
  char application[sizeof(QORAPPNAME) + 1] = "";
  char database[sizeof(QORAPPNAME) + 1] = "";
  selectedText(GetDlgItem(dlg, IDC_OBJDLG_APPLICATION), application, sizeof application);
  if (selectedData(dlg, IDC_OBJDLG_DATABASE) == 0)
    selectedText(GetDlgItem(dlg, IDC_OBJDLG_DATABASE), database, sizeof database);
  AdmObjectDialogInfo* info = infoOf(dlg);
  admListDialogObjects(dlg, application, database, info->connection, info->apiInstance, serverSide(dlg),
                       ofnOf(dlg)->lpstrFile);
}

// The selected names of the list into the name field (joined by blanks for several).
void onListSelection(HWND dlg) {
  HWND list = GetDlgItem(dlg, listId(dlg));
  std::string text;
  if (!isMulti(dlg)) {
    LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // With no selection the name field keeps its text, so a typed name is not wiped.
    if (sel == LB_ERR) return;
    char name[sizeof(QOROBJINFO::name) + 1] = "";
    if (SendMessageA(list, LB_GETTEXTLEN, sel, 0) >= static_cast<LRESULT>(sizeof name)) return;
    SendMessageA(list, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(name));
    text = name;
  } else {
    LRESULT count = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    if (count <= 0) return;
    std::vector<int> items(static_cast<size_t>(count));
    // The returned number of items copied replaces the count asked for, so the loop reads only
    // filled places.
    count = SendMessageA(list, LB_GETSELITEMS, count, reinterpret_cast<LPARAM>(items.data()));
    for (LRESULT i = 0; i < count; ++i) {
      char name[sizeof(QOROBJINFO::name) + 1] = "";
      // A name too long for the buffer is left out, while the others still go into the field.
      if (SendMessageA(list, LB_GETTEXTLEN, items[i], 0) >= static_cast<LRESULT>(sizeof name)) continue;
      SendMessageA(list, LB_GETTEXT, items[i], reinterpret_cast<LPARAM>(name));
      if (!text.empty()) text += ' ';
      text += name;
    }
  }
  SetDlgItemTextA(dlg, IDC_OBJDLG_NAME, text.c_str());
}

// The one button has two tasks. On the server side it logs in and restarts the refill chain; on
// the client side it opens the Windows file dialog, and a valid choice there ends this dialog
// without passing through onOk.
void onButton(HWND dlg) {
  OPENFILENAMEA* ofn = ofnOf(dlg);
  AdmObjectDialogInfo* info = infoOf(dlg);
  if (serverSide(dlg)) {
    char server[31] = "";
    selectedText(GetDlgItem(dlg, IDC_OBJDLG_SERVER), server, sizeof server);
    if (admLogin(dlg, server, nullptr) != 0) return;
    info->connection = g_currentConnection;
    HWND box = GetDlgItem(dlg, IDC_OBJDLG_SERVER);
    // The server list is rebuilt because the login may have added a connection. The current one is
    // then selected by name, and the posted change lists its applications.
    admFillServerCombo(box, nullptr);
    if (g_currentConnection) {
      LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(g_currentConnection->server));
      if (at != CB_ERR) SendMessageA(box, CB_SETCURSEL, at, 0);
    }
    postNotify(dlg, IDC_OBJDLG_SERVER, CBN_SELCHANGE);
    return;
  }
  LRESULT type = SendDlgItemMessageA(dlg, IDC_OBJDLG_TYPES, CB_GETCURSEL, 0, 0);
  // The file dialog opens with the type chosen here, turned back into an index that counts from 1:
  // entry 2 becomes 3, and no selection becomes 0.
  ofn->nFilterIndex = type == CB_ERR ? 0 : static_cast<DWORD>(type + 1);
  HWND owner = ofn->hwndOwner;
  // The file dialog must be modal to this dialog, so the owner is swapped for the call and put
  // back whether or not a file was chosen.
  ofn->hwndOwner = dlg;
  AdmObjectsApi& api = admObjectsApi();
  BOOL chosen = info->mode == ADM_OBJDLG_OPEN ? api.GetOpenFileName(ofn) : api.GetSaveFileName(ofn);
  ofn->hwndOwner = owner;
  if (!chosen) return;
  // The list of an earlier attempt is released first, since the parser's result takes over both
  // fields.
  admFreeObjectList(&info->multiList, &info->multiCount);
  if (ofn->Flags & OFN_ALLOWMULTISELECT) {
    if (admParseFileSelection(ofn->lpstrFile, ofn->nMaxFile, ofn->nFileOffset, ofn->nFileExtension,
                              &info->multiList, &info->multiCount) != 0)
      return;
    // A path past the client-path limit gives no file at all: that is no choice, and the
    // limit is said.
    if (info->multiCount == 0) {
      admRefuseLongClientPath(dlg);
      return;
    }
  } else {
    if (!admClientPathFits(ofn->lpstrFile, dlg)) return;
    info->objectType = admGetObjectTypeFromFileName(ofn->lpstrFile);
  }
  // A chosen file has no server, application or database, so these are cleared and the lock bit is
  // taken out of both flag fields. nFileOffset keeps the file dialog's value, by which callers
  // know this kind of choice.
  info->onServer = 0;
  info->workFlags &= ~ADM_OBJDLG_LOCK;
  info->flags &= ~ADM_OBJDLG_LOCK;
  copyText(info->server, 31, "");
  copyText(info->application, 9, "");
  copyText(info->database, 9, "");
  EndDialog(dlg, 0);
}

// 1 to 8 bytes of well-formed text.
bool nameFits(const char* name) {
  const size_t length = strlen(name);
  return length && length <= kNameMax && admTextIsValid(name, length);
}

bool inList(HWND dlg, const char* name) {
  // LB_FINDSTRINGEXACT compares whole entries without regard to case, so "abc" finds "ABC".
  return SendDlgItemMessageA(dlg, listId(dlg), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(name)) != LB_ERR;
}

// A focusId of 0 leaves the focus where it is, as checkMultiple wants.
void refuse(HWND dlg, int messageId, int focusId) {
  admMessageBox(dlg, g_hMessageLib, messageId, 0, MB_ICONEXCLAMATION);
  if (focusId) SetFocus(GetDlgItem(dlg, focusId));
}

bool lessNoCase(const std::string& a, const std::string& b) { return gcCompareText(a.c_str(), b.c_str(), true) < 0; }

// The list's names sorted without regard to case, for checking many names at once.
std::vector<std::string> sortedListNames(HWND dlg) {
  HWND list = GetDlgItem(dlg, listId(dlg));
  LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  std::vector<std::string> names;
  for (LRESULT i = 0; i < count; ++i) {
    char name[sizeof(QOROBJINFO::name) + 1] = "";
    if (SendMessageA(list, LB_GETTEXTLEN, i, 0) >= static_cast<LRESULT>(sizeof name)) continue;
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(), lessNoCase);
  return names;
}

// The several names typed or chosen: each must fit and, when asked, exist.
bool checkMultiple(HWND dlg, const char* text) {
  AdmObjectDialogInfo* info = infoOf(dlg);
  admFreeObjectList(&info->multiList, &info->multiCount);
  if (admSplitObjectNames(text, info->objectType, &info->multiList, &info->multiCount) != 0) return false;
  const bool mustExist = (ofnOf(dlg)->Flags & OFN_FILEMUSTEXIST) != 0;
  // The names are fetched only when they must exist; otherwise the vector is empty and is not
  // consulted.
  const std::vector<std::string> listed = mustExist ? sortedListNames(dlg) : std::vector<std::string>();
  for (uint32_t i = 0; i < info->multiCount; ++i) {
    const char* name = info->multiList[i].name;
    int refusal = 0;
    if (!nameFits(name))
      refusal = IDS_NAME_TOO_LONG;
    else if (mustExist && !std::binary_search(listed.begin(), listed.end(), std::string(name), lessNoCase))
      refusal = IDS_NAME_NOT_IN_LIST;
    if (refusal) {
      admFreeObjectList(&info->multiList, &info->multiCount);
      refuse(dlg, refusal, 0);
      return false;
    }
  }
  return info->multiCount != 0;
}

// Checks length, existence, overwriting and path characters in that order. The question about
// overwriting reads the server, application and database from the info, so onOk must have filled
// them before this call.
bool checkSingle(HWND dlg, const char* name) {
  OPENFILENAMEA* ofn = ofnOf(dlg);
  AdmObjectDialogInfo* info = infoOf(dlg);
  if (!nameFits(name)) {
    refuse(dlg, IDS_NAME_TOO_LONG, IDC_OBJDLG_NAME);
    return false;
  }
  const bool exists = inList(dlg, name);
  if (!exists && (ofn->Flags & OFN_FILEMUSTEXIST)) {
    refuse(dlg, IDS_NAME_NOT_IN_LIST, IDC_OBJDLG_NAME);
    return false;
  }
  if (exists && (ofn->Flags & OFN_OVERWRITEPROMPT)) {
    // Builds the full place of the object, for example "SRV:APP:DB:NAME". An empty database shows
    // as the application level, and the client side shows its label in place of a server.
    std::string where = serverSide(dlg) ? info->server : message(IDS_CLIENT_LABEL);
    where += std::string(":") + info->application + ":" +
             (info->database[0] ? std::string(info->database) : message(IDS_APPLICATION_LEVEL)) + ":" + name;
    char format[81] = "";
    LoadStringA(g_hMessageLib, IDS_OVERWRITE_FORMAT, format, sizeof format);
    char question[400] = "";
    admFormatOne(question, sizeof question, format, where.c_str());
    // "No" is the default button, so pressing Enter by habit does not overwrite an object.
    if (MessageBoxA(dlg, question, ofn->lpstrTitle, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return false;
  }
  if (admNameHasPathChar(name)) {
    refuse(dlg, IDS_NAME_PATH_CHARS, IDC_OBJDLG_NAME);
    return false;
  }
  return true;
}

// Trims the name, stores the location in the info, then checks the name or names. The location
// fields are written before the checks and keep their new values after a refusal; the side, the
// flags and the OPENFILENAME change only when the choice holds.
void onOk(HWND dlg) {
  OPENFILENAMEA* ofn = ofnOf(dlg);
  AdmObjectDialogInfo* info = infoOf(dlg);
  // The whole field: a long multiple selection is never cut into a partial name.
  HWND field = GetDlgItem(dlg, IDC_OBJDLG_NAME);
  int length = GetWindowTextLengthA(field);
  char* text = static_cast<char*>(memAlloc(static_cast<size_t>(length > 0 ? length : 0) + 1, __FILE__, __LINE__));
  if (!text) return;
  text[0] = '\0';
  GetWindowTextA(field, text, length + 1);
  admTrimSpaces(text);
  bool chosen = false;
  if (!text[0]) {
    refuse(dlg, IDS_EMPTY_OBJECT_NAME, IDC_OBJDLG_NAME);
  } else {
    copyText(info->server, 31, "");
    if (serverSide(dlg)) selectedText(GetDlgItem(dlg, IDC_OBJDLG_SERVER), info->server, 31);
    copyText(info->application, 9, "");
    selectedText(GetDlgItem(dlg, IDC_OBJDLG_APPLICATION), info->application, 9);
    if (!info->application[0]) {
      refuse(dlg, IDS_NO_APPLICATION_CHOSEN, IDC_OBJDLG_APPLICATION);
    } else {
      copyText(info->database, 9, "");
      // The database is taken only for an entry marked 0; the application level leaves the field
      // empty, which is how callers recognise it.
      if (selectedData(dlg, IDC_OBJDLG_DATABASE) == 0)
        selectedText(GetDlgItem(dlg, IDC_OBJDLG_DATABASE), info->database, 9);
      // Set before checkMultiple, which hands this type on to the entries it builds.
      info->objectType = selectedType(dlg);
      chosen = isMulti(dlg) ? checkMultiple(dlg, text) : checkSingle(dlg, text);
    }
  }
  if (chosen) {
    info->onServer = serverSide(dlg) ? 1 : 0;
    const bool lock = IsDlgButtonChecked(dlg, IDC_OBJDLG_LOCK) == BST_CHECKED;
    info->workFlags = lock ? info->workFlags | ADM_OBJDLG_LOCK : info->workFlags & ~ADM_OBJDLG_LOCK;
    info->flags = lock ? info->flags | ADM_OBJDLG_LOCK : info->flags & ~ADM_OBJDLG_LOCK;
    // Zero marks a choice from this dialog's own list; admChosenFilePaths returns no paths for it.
    ofn->nFileOffset = 0;
    if (!isMulti(dlg)) {
      copyText(ofn->lpstrFile, ofn->nMaxFile, text);
      copyText(ofn->lpstrFileTitle, ofn->nMaxFileTitle, text);
      // No extension is split off, so the offset points at the closing zero: 6 for "REPORT". A
      // missing or zero-sized buffer gives 0.
      ofn->nFileExtension = static_cast<WORD>(ofn->lpstrFile && ofn->nMaxFile ? strlen(ofn->lpstrFile) : 0);
    }
  }
  memFree(text, __FILE__, __LINE__);
  // The dialog is ended after the text is freed and only for a good choice; otherwise it stays
  // open for correction.
  if (chosen) EndDialog(dlg, 0);
}

// Frees the pattern copies made in fillFileTypes. The combo box does not own its item data, so
// they would leak without this. Each value is then set to 0, so that a later read finds no freed
// pointer.
void onDestroy(HWND dlg) {
  HWND types = GetDlgItem(dlg, IDC_OBJDLG_TYPES);
  LRESULT count = SendMessageA(types, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT data = SendMessageA(types, CB_GETITEMDATA, i, 0);
    if (data && data != CB_ERR) memFree(reinterpret_cast<void*>(data), __FILE__, __LINE__);
    SendMessageA(types, CB_SETITEMDATA, i, 0);
  }
}

INT_PTR onCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_OBJDLG_SERVERSIDE: if (code == BN_CLICKED) onSide(dlg, TRUE); return TRUE;
    case IDC_OBJDLG_CLIENTSIDE: if (code == BN_CLICKED) onSide(dlg, FALSE); return TRUE;
    case IDC_OBJDLG_SERVER: if (code == CBN_SELCHANGE) onServerChanged(dlg); return TRUE;
    case IDC_OBJDLG_APPLICATION: if (code == CBN_SELCHANGE) onApplicationChanged(dlg); return TRUE;
    case IDC_OBJDLG_DATABASE:
    case IDC_OBJDLG_TYPES: if (code == CBN_SELCHANGE) onListLocation(dlg); return TRUE;
    case IDC_OBJDLG_LIST:
    case IDC_OBJDLG_MULTILIST:
      if (code == LBN_SELCHANGE) onListSelection(dlg);
      // Posted, so OK runs after this notification is done and after a selection message already
      // waiting in the queue has filled the name field.
      if (code == LBN_DBLCLK) PostMessageA(dlg, WM_COMMAND, IDOK, 0);
      return TRUE;
    case IDC_OBJDLG_NAME:
      if (code == EN_UPDATE) admFilterNameChars(dlg, IDC_OBJDLG_NAME, TRUE, isMulti(dlg));
      return TRUE;
    case IDC_OBJDLG_LOCK: {
      AdmObjectDialogInfo* info = infoOf(dlg);
      const bool lock = IsDlgButtonChecked(dlg, IDC_OBJDLG_LOCK) == BST_CHECKED;
      // Only the working copy follows the click; onOk carries the state over to flags.
      info->workFlags = lock ? info->workFlags | ADM_OBJDLG_LOCK : info->workFlags & ~ADM_OBJDLG_LOCK;
      return TRUE;
    }
    case IDC_OBJDLG_BUTTON: onButton(dlg); return TRUE;
    case IDOK: onOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 1); return TRUE;
    case ADM_CMD_DIALOG_HELP: admShowHelp(infoOf(dlg)->mode == ADM_OBJDLG_COPY ? kHelpCopy : kHelpOpen); return TRUE;
    default: return FALSE;
  }
}
}  // namespace

// The format never reaches snprintf as a format, so other percent signs in it stay as they are.
// For "Delete %s?" the mark is at 7: the first 7 bytes, the argument and the "?" after the mark
// are joined. Without a mark the format is copied alone, and a long result is cut at size - 1
// bytes.
void admFormatOne(char* out, size_t size, const char* format, const char* argument) {
  const char* mark = strstr(format, "%s");
  snprintf(out, size, "%.*s%s%s", mark ? static_cast<int>(mark - format) : static_cast<int>(strlen(format)), format,
           mark ? argument : "", mark ? mark + 2 : "");
}

INT_PTR CALLBACK admObjectDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInitDialog(dlg, reinterpret_cast<OPENFILENAMEA*>(lp));
    // Controls can send commands before WM_INITDIALOG has stored the OPENFILENAME; the handlers
    // would then read through a null pointer.
    case WM_COMMAND: return GetWindowLongPtrA(dlg, DWLP_USER) ? onCommand(dlg, LOWORD(wp), HIWORD(wp)) : FALSE;
    case WM_DESTROY: onDestroy(dlg); return FALSE;
    default: return FALSE;
  }
}

// Empties the list and the name field first, so a location that cannot be listed shows nothing
// instead of old names. The library is asked only with an application, a type and, on the server
// side, a connection. The closing notification puts the new selection into the name field.
void admListDialogObjects(HWND dlg, const char* application, const char* database, AdmConnection* connection,
                          QORHINST apiInstance, BOOL onServerSide, const char* preselect) {
  HWND list = GetDlgItem(dlg, listId(dlg));
  HWND field = GetDlgItem(dlg, IDC_OBJDLG_NAME);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  SetWindowTextA(field, "");
  const unsigned type = selectedType(dlg);
  AdmObjectsApi& api = admObjectsApi();
  if (!(onServerSide && !connection) && application && application[0] && type && api.QorListObjects) {
    uint16_t count = 0;
    QOROBJINFO* objects = nullptr;
    QORSTS st = admUnderWaitCursor([&] {
      return api.QorListObjects(sideContext(dlg, connection, onServerSide), type, application,
                                database ? database : "", &count, &objects);
    });
    if (st == 0 && objects) {
      // Drawing is held back while the names are added, so a long list does not flicker; it must
      // be turned on again before the list is used.
      SendMessageA(list, WM_SETREDRAW, FALSE, 0);
      for (uint16_t i = 0; i < count; ++i) {
        char name[sizeof objects[i].name + 1] = "";
        memcpy(name, objects[i].name, sizeof objects[i].name);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      }
      SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    }
    if (objects && api.QorFree) api.QorFree(apiInstance, objects);
    // Only the single list gets a first selection: the preselected name if it is listed, otherwise
    // entry 0. The list for several names starts with none chosen.
    if (!isMulti(dlg) && SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) {
      LRESULT at = preselect && preselect[0]
                       ? SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(preselect))
                       : LB_ERR;
      SendMessageA(list, LB_SETCURSEL, at == LB_ERR ? 0 : at, 0);
    }
  }
  const BOOL typed = !(onServerSide && type == QOR_OBJ_OUTLINE);
  // An outline on a server can only be picked from the list, so the field is about to be disabled.
  // The focus must leave it first, as a disabled control would keep the keyboard from the dialog.
  if (!typed && GetFocus() == field) SetFocus(list);
  EnableWindow(field, typed);
  postNotify(dlg, listId(dlg), LBN_SELCHANGE);
}

int admParseFileSelection(const char* buffer, size_t bufferSize, unsigned fileOffset, unsigned extensionOffset,
                          AdmObjectListEntry** list, uint32_t* count) {
  // Calls the overload that also takes hooks, so the list comes from memAlloc and must be freed
  // with admFreeObjectList.
  return admParseFileSelection(buffer, bufferSize, fileOffset, extensionOffset, kHooks, list, count);
}

int admSplitObjectNames(const char* text, uint32_t type, AdmObjectListEntry** list, uint32_t* count) {
  return admSplitObjectNames(text, type, kHooks, list, count);
}

void admRefuseLongClientPath(HWND owner) {
  char format[200] = "", text[300] = "";
  LoadStringA(g_hMessageLib, IDS_CLIENT_PATH_TOO_LONG, format, sizeof format);
  // The limit is put into the loaded text from the same constant that admClientPathFits tests, so
  // message and rule agree.
  snprintf(text, sizeof text, format, static_cast<unsigned>(ADM_CLIENT_PATH_MAX));
  MessageBoxA(owner, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

bool admClientPathFits(const char* path, HWND sayTo) {
  // A path of exactly ADM_CLIENT_PATH_MAX bytes still fits, and so does a null path. With a null
  // sayTo the refusal is silent.
  if (!path || strlen(path) <= ADM_CLIENT_PATH_MAX) return true;
  if (sayTo) admRefuseLongClientPath(sayTo);
  return false;
}

bool admChosenFilePaths(const OPENFILENAMEA& ofn, std::vector<std::string>* paths) {
  paths->clear();
  if (ofn.nFileOffset == 0 || !ofn.lpstrFile) return false;
  // For a single selection the fixed value 1 is passed in place of nFileExtension, so whatever the
  // file dialog left there does not affect how the path is read.
  const unsigned extension = (ofn.Flags & OFN_ALLOWMULTISELECT) ? ofn.nFileExtension : 1;
  return admFileSelectionPaths(ofn.lpstrFile, ofn.nMaxFile, ofn.nFileOffset, extension, paths);
}

// The pointer and the count are cleared together, so a second call frees nothing and no loop runs
// over a released list.
void admFreeObjectList(AdmObjectListEntry** list, uint32_t* count) {
  if (*list) memFree(*list, __FILE__, __LINE__);
  *list = nullptr;
  *count = 0;
}

// One table is shared by all callers and bound on the first call. The mark is set before binding,
// so binding is not tried again and an entry replaced later stays replaced. The library entries
// start as null, which is why callers here test an entry before using it.
AdmObjectsApi& admObjectsApi() {
  static AdmObjectsApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorListApplications, "QorListApplications");
    admBindCall(lib, api.QorListDatabases, "QorListDatabases");
    admBindCall(lib, api.QorListObjects, "QorListObjects");
    admBindCall(lib, api.QorFree, "QorFree");
    admBindCall(lib, api.QorGetAllowedStorageTypes, "QorGetAllowedStorageTypes");
    admBindCall(lib, api.QorCreateStorageTypedApplication, "QorCreateStorageTypedApplication");
    admBindCall(lib, api.QorCreateDatabase, "QorCreateDatabase");
    admBindCall(lib, api.QorCopyApplication, "QorCopyApplication");
    admBindCall(lib, api.QorCopyDatabase, "QorCopyDatabase");
    admBindCall(lib, api.QorRenameApplication, "QorRenameApplication");
    admBindCall(lib, api.QorRenameDatabase, "QorRenameDatabase");
    admBindCall(lib, api.QorDeleteApplication, "QorDeleteApplication");
    admBindCall(lib, api.QorDeleteDatabase, "QorDeleteDatabase");
    admBindCall(lib, api.QorRenameObject, "QorRenameObject");
    admBindCall(lib, api.QorDeleteObject, "QorDeleteObject");
  }
  return api;
}
