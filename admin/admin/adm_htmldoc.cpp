// The Help menu's reference pages of the HTML documentation, opened in the program that the
// system associates with HTML files; each page's location is remembered per user.
#include <cstdio>
#include <cstring>

#include "adm_main.h"
#include "adm_services.h"
#include "adm_text.h"

namespace {
const char kSection[] = "Pelwick";
const char kCaption[] = "Pelwick";
const int kPathChars = 512;

struct HtmlDocPage {
  int commandId;
  const char* valueName;
  const char* defaultPage;  // below the installation root
};

const HtmlDocPage kPages[] = {
    {49162, "FuncMacroHtml", "\\docs\\Techref\\trcmds\\funclist.htm"},
    {49163, "CalcScriptHtml", "\\docs\\Techref\\trcmds\\calclist.htm"},
    {49164, "ReportScriptHtml", "\\docs\\Techref\\trcmds\\homerptl.htm"},
    {49166, "QORCMDHtml", "\\docs\\Techref\\qorcmd\\qorcmd.htm"},
    {49167, "YarLHtml", "\\docs\\Techref\\yarl\\language.htm"},
};

const HtmlDocPage* findPage(int id) {
  for (const HtmlDocPage& page : kPages)
    if (page.commandId == id) return &page;
  return nullptr;
}

// The default page below the installation root, false when the root is not set.
bool defaultPath(const HtmlDocPage& page, char* path, size_t size) {
  char root[kPathChars + 1] = "";
  DWORD n = GetEnvironmentVariableA("VAREZIVAD", root, sizeof root);
  if (n == 0 || n >= sizeof root) return false;
  if (root[n - 1] == '\\' || root[n - 1] == '/') root[n - 1] = '\0';
  return snprintf(path, size, "%s%s", root, page.defaultPage) < static_cast<int>(size);
}

// Offers the file dialog after a page could not be opened; a chosen page that opens is kept.
void offerToLocate(const HtmlDocPage& page) {
  int answer = admHtmlDocApi().MessageBox(
      nullptr,
      "Cannot find or launch the HTML documentation.  Do you want to locate these files from the file system?",
      kCaption, MB_YESNO | MB_ICONHAND);
  if (answer != IDYES) return;
  char path[MAX_PATH] = "";
  if (admBrowseHtmlDoc(path) && admLaunchHtmlDoc(path)) admRegSetString(kSection, page.valueName, path);
}
}  // namespace

AdmHtmlDocApi& admHtmlDocApi() {
  static AdmHtmlDocApi api;
  return api;
}

int admShowHtmlDocPage(int id) {
  const HtmlDocPage* page = findPage(id);
  if (!page) return 0;
  char path[kPathChars + 1] = "";
  admRegGetString(kSection, page->valueName, "", path, sizeof path);
  if (path[0]) {
    if (!admLaunchHtmlDoc(path)) offerToLocate(*page);
    return 0;
  }
  if (defaultPath(*page, path, sizeof path) && admLaunchHtmlDoc(path)) {
    admRegSetString(kSection, page->valueName, path);
    return 0;
  }
  offerToLocate(*page);
  return 0;
}

int admBrowseHtmlDoc(char* path) {
  char folder[MAX_PATH] = "";
  DWORD n = GetModuleFileNameA(nullptr, folder, sizeof folder);
  if (n > 0 && n < sizeof folder) {
    char* slash = admTextFindLastChar(folder, "\\");
    if (slash) *slash = '\0';
  } else {
    folder[0] = '\0';
  }
  path[0] = '\0';
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = "All Files (*.*)\0*.*\0\0";
  ofn.lpstrFile = path;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrInitialDir = folder[0] ? folder : nullptr;
  ofn.lpstrTitle = "Select the help document";
  ofn.Flags = OFN_HIDEREADONLY;
  return admHtmlDocApi().GetOpenFileName(&ofn) ? 1 : 0;
}

int admLaunchHtmlDoc(const char* path) {
  INT_PTR result = reinterpret_cast<INT_PTR>(admHtmlDocApi().ShellExecute(nullptr, nullptr, path, nullptr, nullptr, SW_SHOW));
  if (result > 32 || result == 12 || result == 13) return 1;
  if (result == SE_ERR_NOASSOC) {
    admHtmlDocApi().MessageBox(nullptr, "There is no association with the file type Htm", kCaption, MB_ICONHAND);
  } else if (result == SE_ERR_FNF || result == SE_ERR_PNF) {
    char text[kPathChars + 64];
    snprintf(text, sizeof text, "Help file %s does not exist.", path);
    admHtmlDocApi().MessageBox(nullptr, text, kCaption, MB_ICONHAND);
  }
  return 0;
}
