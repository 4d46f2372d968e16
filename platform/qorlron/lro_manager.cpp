// The linked-object manager: lists the linked objects of a context's active database in a
// modal dialog of its own library and lets the user only look. The client library is reached
// by name at the call, so this library needs no import of it.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "qorlron.h"

namespace {

// Set by DllMain on process attach; DialogBoxParamA needs it to find the "LRO_MANAGER" template in
// this library rather than in the calling program.
HINSTANCE g_module = nullptr;

// Entry points looked up at each call. QorListLinkedObjects and QorFree are required, while a
// missing QorGetActive merely leaves the database name blank.
struct LroApi {
  QORSTS(QORAPI* QorListLinkedObjects)(QORHCTX, uint16_t*, QORLROINFO**) = nullptr;
  QORSTS(QORAPI* QorGetActive)(QORHCTX, char**, char**, uint16_t*) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
};

// Leaves fn null when the library does not export name, so the caller has to test a pointer before
// using it.
template <typename Fn>
void bind(HMODULE lib, Fn& fn, const char* name) {
  fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
}

// Lives on the stack of lroObjectManagerByCriteria while the modal dialog runs. list is borrowed:
// that function frees it once the dialog has closed.
struct ManagerData {
  QORHINST instance;
  std::string place;
  uint16_t count;
  const QORLROINFO* list;
};

// A fixed field's text, which may fill the field without its NUL.
std::string field(const char* text, size_t size) {
  size_t n = 0;
  while (n < size && text[n]) ++n;
  return std::string(text, n);
}

const char* kindText(uint16_t kind) {
  switch (kind) {
    case QOR_LRO_NOTE: return "\xba\xd2\xdd\xc4";                       // ｺﾒﾝﾄ
    case QOR_LRO_FILE: return "\xcc\xa7\xb2\xd9";                       // ﾌｧｲﾙ
    case QOR_LRO_ADDRESS: return "\xb1\xc4\xde\xda\xbd";                // ｱﾄﾞﾚｽ
  }
  return "?";
}

void addColumn(HWND list, int at, const char* title, int width) {
  LVCOLUMNA c = {};
  c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  c.pszText = const_cast<char*>(title);
  c.cx = width;
  c.iSubItem = at;
  SendMessageA(list, LVM_INSERTCOLUMNA, at, reinterpret_cast<LPARAM>(&c));
}

// Column 0 inserts the row and the other columns fill in its text, so column 0 must be set first.
// Rows must also come in ascending order, since an insert index past the end is not kept as given.
void setCell(HWND list, int row, int column, const std::string& text) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text.c_str());
  if (column == 0) SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  else SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

BOOL onInit(HWND dlg, const ManagerData* data) {
  SetDlgItemTextA(dlg, LRO_IDC_DATABASE, data->place.c_str());
  HWND list = GetDlgItem(dlg, LRO_IDC_LIST);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  addColumn(list, 0, "\xbe\xd9", 120);                 // ｾﾙ
  addColumn(list, 1, "\x8e\xed\x97\xde", 60);          // 種類
  addColumn(list, 2, "\xd5\xb0\xbb\xde", 70);          // ﾕｰｻﾞ
  addColumn(list, 3, "\x93\xe0\x97\x65", 200);         // 内容
  for (uint16_t i = 0; i < data->count; ++i) {
    const QORLROINFO& o = data->list[i];
    setCell(list, i, 0, field(o.cell, sizeof o.cell));
    setCell(list, i, 1, kindText(o.kind));
    setCell(list, i, 2, field(o.user, sizeof o.user));
    setCell(list, i, 3, field(o.text, sizeof o.text));
  }
  char count[64];
  snprintf(count, sizeof count, "%u \x8c\x8f", unsigned(data->count));  // 件
  SetDlgItemTextA(dlg, LRO_IDC_COUNT, count);
  // Centres the dialog on its owner: with the owner at left 100 and 800 wide and a dialog 400
  // wide, left becomes 100 + (800 - 400) / 2 = 300. Without an owner the dialog is not moved.
  RECT owner, self;
  HWND parent = GetWindow(dlg, GW_OWNER);
  if (parent && GetWindowRect(parent, &owner) && GetWindowRect(dlg, &self))
    SetWindowPos(dlg, nullptr, owner.left + ((owner.right - owner.left) - (self.right - self.left)) / 2,
                 owner.top + ((owner.bottom - owner.top) - (self.bottom - self.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
  return TRUE;
}

INT_PTR CALLBACK managerDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInit(dlg, reinterpret_cast<const ManagerData*>(lp));
    case WM_COMMAND:
      // Esc and the close box arrive as IDCANCEL, so they close the dialog through this test too.
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(dlg, IDOK);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

extern "C" __declspec(dllexport) QORSTS QORAPI lroObjectManagerByCriteria(QORHCTX context, QORHINST instance) {
  LroApi api;
  HMODULE lib = GetModuleHandleA("QORAPIN.dll");
  if (!lib) lib = LoadLibraryA("QORAPIN.dll");
  if (!lib) return QOR_STS_NOT_INIT;
  bind(lib, api.QorListLinkedObjects, "QorListLinkedObjects");
  bind(lib, api.QorGetActive, "QorGetActive");
  bind(lib, api.QorFree, "QorFree");
  if (!api.QorListLinkedObjects || !api.QorFree) return QOR_STS_NOT_INIT;
  ManagerData data = {instance, "", 0, nullptr};
  QORLROINFO* list = nullptr;
  QORSTS st = api.QorListLinkedObjects(context, &data.count, &list);
  if (st != 0) {
    // A list handed back along with an error status still has to be freed.
    if (list) api.QorFree(instance, list);
    return st;
  }
  data.list = list;
  char *application = nullptr, *database = nullptr;
  uint16_t access = 0;
  // The names are copied into place, for example as "app:db", so both can be freed before the
  // dialog opens. If the call fails, place stays empty and the list is shown anyway.
  if (api.QorGetActive && api.QorGetActive(context, &application, &database, &access) == 0)
    data.place = std::string(application ? application : "") + ":" + (database ? database : "");
  if (application) api.QorFree(instance, application);
  if (database) api.QorFree(instance, database);
  // The list view class must be registered before the dialog is created, or the template's list
  // control could not be made.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  DialogBoxParamA(g_module, "LRO_MANAGER", GetActiveWindow(), managerDlgProc, reinterpret_cast<LPARAM>(&data));
  if (list) api.QorFree(instance, list);
  return 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = module;
  return TRUE;
}
