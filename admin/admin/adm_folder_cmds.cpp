// Which commands of the browser menu are available for the browser's selection.
#include "adm_folder_cmds.h"

#include <cstring>

#include "adm_main.h"

AdmFolderStateFn g_admFolderStateFn = nullptr;

namespace {

const unsigned kTypeOutline = 1;
const unsigned kTypeCalc = 2;
const unsigned kTypeReport = 4;
const UINT kCalculateCmd = 214;  // Database > Calculate

void reset(AdmFolderCmdList* out) {
  memset(out, 0, sizeof(*out));
}

void add(AdmFolderCmdList* out, UINT id, bool enabled) {
  if (out->count < ADM_FOLDER_CMDS_MAX) out->items[out->count++] = {id, enabled};
}

template <size_t N>
void addAll(AdmFolderCmdList* out, const UINT (&ids)[N], bool enabled) {
  for (UINT id : ids) add(out, id, enabled);
}

// The selected database may be written to: full access on it, or the
// application-level entry of an application the user manages.
bool dbWritable(const AdmFolderState& s) {
  if (!s.hasDb) return false;
  if (s.dbAccess & 0x20) return true;
  return s.dbAppLevel && s.hasApp && (s.appAccess & 0x200);
}

bool appManaged(const AdmFolderState& s) {
  return s.serverBrowser && s.hasApp && (s.appAccess & 0x200);
}

void apply(const AdmFolderCmdList& list) {
  if (!g_hMenuFolder) return;
  for (int i = 0; i < list.count; ++i)
    EnableMenuItem(g_hMenuFolder, list.items[i].id,
                   MF_BYCOMMAND | (list.items[i].enabled ? MF_ENABLED : MF_GRAYED));
  if (list.hasPopupItem) {
    HMENU popup = GetSubMenu(g_hMenuFolder, list.popupPos);
    if (popup)
      EnableMenuItem(popup, static_cast<UINT>(list.popupItemPos),
                     MF_BYPOSITION | (list.popupItemEnabled ? MF_ENABLED : MF_GRAYED));
  }
}

typedef void (*StatesFn)(const AdmFolderState&, int, AdmFolderCmdList*);

void update(HWND browser, int on, StatesFn states) {
  if (!g_admFolderStateFn) return;
  AdmFolderState s;
  memset(&s, 0, sizeof(s));
  if (!g_admFolderStateFn(browser, &s)) return;
  AdmFolderCmdList list;
  states(s, on, &list);
  apply(list);
}

}  // namespace

void admFolderObjectCmdStates(const AdmFolderState& s, int on, AdmFolderCmdList* out) {
  reset(out);
  const bool writable = dbWritable(s);
  const UINT objectIds[] = {10, 11, 12};
  addAll(out, objectIds, on && s.typeBit != kTypeOutline && (!s.serverBrowser || writable));
  add(out, 13, on && s.serverBrowser && writable);
}

void admFolderDbCmdStates(const AdmFolderState& s, int on, AdmFolderCmdList* out) {
  reset(out);
  const bool supervisor = s.serverBrowser && s.connAccess == ADM_ACCESS_SUPERVISOR;
  const bool selected = s.serverBrowser && s.hasDb;
  const unsigned bits = selected ? s.dbAccess : 0;
  // Each level also holds for every access bit of the levels before it; each command asks
  // for the right its server call needs (archive, restore, unload and location aliases
  // design, a data load write, the database information read).
  const bool full = supervisor || (bits & 0x20);
  const bool level4 = full || (bits & 0x4);
  const bool level2 = level4 || (bits & 0x2);
  const bool level1 = level2 || (bits & 0x1);
  // Filter access alone (0x0110): the filter's rows decide cell by cell what is read and
  // written, so the commands that only read or write cells are offered.
  const bool cellsByFilter = !level1 && (bits & 0x10);

  const UINT createIds[] = {203, 204, 205};
  addAll(out, createIds, on && (s.serverBrowser ? full : true));
  add(out, 246, on && supervisor);
  add(out, 230, true);
  const UINT fullIds[] = {231, 232, 233, 219, 202, 217, 218, 242, 243, 211, 215, 216, 234};
  addAll(out, fullIds, on && full);
  add(out, 214, on && level4);
  const UINT ids2[] = {207, 208, 209, 210};
  addAll(out, ids2, on && (level2 || cellsByFilter));
  add(out, 212, on && (level1 || cellsByFilter));
  const UINT ids1[] = {213, 206};
  addAll(out, ids1, on && level1);

  out->hasPopupItem = true;
  out->popupPos = s.childMaximized ? 4 : 3;
  out->popupItemPos = 6;
  out->popupItemEnabled = on && (level2 || cellsByFilter);
}

bool admFolderRunEnabled(const AdmFolderState& s) {
  if ((s.typeBit != kTypeCalc && s.typeBit != kTypeReport) || !s.hasDb || s.dbAppLevel) return false;
  if (s.typeBit == kTypeReport || !s.serverBrowser) return true;
  AdmFolderCmdList list;
  admFolderDbCmdStates(s, 1, &list);
  for (int i = 0; i < list.count; ++i)
    if (list.items[i].id == kCalculateCmd) return list.items[i].enabled;
  return false;
}

void admFolderAppCmdStates(const AdmFolderState& s, int on, AdmFolderCmdList* out) {
  reset(out);
  const bool listed = s.appCount != 0 && s.appCount != CB_ERR;
  const bool managed = s.hasApp && (s.appAccess & 0x200);
  add(out, 2, on && listed && (!s.serverBrowser || managed));
  const UINT createIds[] = {223, 224, 225};
  addAll(out, createIds,
         on && listed && (!s.serverBrowser || (managed && (s.connAccess & 0x400))));
  const bool serverManaged = appManaged(s);
  const UINT managedIds[] = {227, 222, 229, 241, 32772, 32773};
  addAll(out, managedIds, on && serverManaged);
  // Unloading an application takes its full rights, as the server asks.
  add(out, 226, on && serverManaged);
  add(out, 228, on && s.serverBrowser && s.hasApp &&
                    ((s.appAccess & 0x200) || (s.allDbAccess & 0x20)));
}

void admSetFolderObjectCommands(HWND browser, int on) {
  update(browser, on, admFolderObjectCmdStates);
}

void admSetFolderDbCommands(HWND browser, int on) {
  update(browser, on, admFolderDbCmdStates);
}

void admSetFolderAppCommands(HWND browser, int on) {
  update(browser, on, admFolderAppCmdStates);
}
