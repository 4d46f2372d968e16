// The object dialog played by a test: each run is recorded (template, mode, preset place and
// filter) and answered from g_choice, a cancel or a choice of place, name and type.
#ifndef OBJECT_DIALOG_SCRIPT_H
#define OBJECT_DIALOG_SCRIPT_H

#include <string>
#include <vector>

#include "adm_transfer.h"
#include "objects_fixture.h"

namespace objtest {

// What the object dialog answers next: cancel, or a choice of place, name and type.
struct Choice {
  bool cancel = false;
  uint32_t onServer = 1;
  std::string server = "ALPHA", application = "Retail", database = "Brews", name;
  uint32_t type = QOR_OBJ_CALC;
  bool lock = true;
};
inline Choice g_choice;
inline std::vector<std::string> g_dialogs;  // template and mode of every dialog run
inline Strings g_offered;                  // the servers of the last dialog's connection list

inline INT_PTR ScriptedDialog(OPENFILENAMEA* ofn, const char* templateName) {
  auto* info = reinterpret_cast<AdmObjectDialogInfo*>(ofn->lCustData);
  g_dialogs.push_back(std::string(templateName) + " " + std::to_string(info->mode) + " [" + info->server + "/" +
                      info->application + "/" + info->database + "] " + std::to_string(ofn->nFilterIndex));
  g_offered.clear();
  for (AdmConnection* c = info->connectionList; c; c = c->next) g_offered.push_back(c->server);
  if (g_choice.cancel) return 1;
  info->onServer = g_choice.onServer;
  lstrcpynA(info->server, g_choice.server.c_str(), 31);
  lstrcpynA(info->application, g_choice.application.c_str(), 9);
  lstrcpynA(info->database, g_choice.database.c_str(), 9);
  lstrcpynA(ofn->lpstrFile, g_choice.name.c_str(), ofn->nMaxFile);
  info->objectType = g_choice.type;
  info->flags = g_choice.lock ? (info->flags | ADM_OBJDLG_LOCK) : (info->flags & ~ADM_OBJDLG_LOCK);
  if (ofn->Flags & OFN_ALLOWMULTISELECT) {
    info->multiCount = 2;
    info->multiList =
        static_cast<AdmObjectListEntry*>(memAlloc(2 * sizeof(AdmObjectListEntry), __FILE__, __LINE__));
    memset(info->multiList, 0, 2 * sizeof(AdmObjectListEntry));
    lstrcpyA(info->multiList[0].name, "Jan");
    lstrcpyA(info->multiList[1].name, "Feb");
    info->multiList[0].objectType = info->multiList[1].objectType = QOR_OBJ_TXT;
  }
  return 0;
}

}  // namespace objtest

#endif
