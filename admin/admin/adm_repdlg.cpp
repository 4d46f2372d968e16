// The report editor's dialogs: "REP_OUTPUTOPTIONS", where a run's output goes, and
// "ADM_REPTWARN", the server messages a run collected.
#include <cstring>
#include <string>

#include "adm_limtext.h"
#include "adm_objects.h"
#include "adm_platform.h"
#include "adm_report.h"
#include "adm_reptext.h"
#include "morvath_report_ids.h"
#include "tollrick_ids.h"
#include "tollrick_report_ids.h"

namespace {
const char kOptionsProp[] = "RepOutputOptions";

RepOutputOptions* optionsOf(HWND dlg) { return static_cast<RepOutputOptions*>(GetPropA(dlg, kOptionsProp)); }

bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

void enableDependents(HWND dlg) {
  RepOutputOptions* options = optionsOf(dlg);
  EnableWindow(GetDlgItem(dlg, IDC_REPOPT_FONT), checked(dlg, IDC_REPOPT_PRINTER) && options && options->chooseFont);
  bool file = checked(dlg, IDC_REPOPT_FILE);
  EnableWindow(GetDlgItem(dlg, IDC_REPOPT_BROWSE), file);
  EnableWindow(GetDlgItem(dlg, IDC_REPOPT_FILENAME), file);
}

BOOL onInitOptions(HWND dlg, RepOutputOptions* options) {
  SetPropA(dlg, kOptionsProp, options);
  admCenterWindow(dlg);
  char printer[MAX_PATH] = "";
  bool hasPrinter = admGetPrinterName(printer, sizeof printer) == 0;
  CheckDlgButton(dlg, IDC_REPOPT_VIEWER, options->destinations & 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_REPOPT_PRINTER, hasPrinter && (options->destinations & 2) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_REPOPT_FILE, options->destinations & 4 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_REPOPT_COLLECT, options->collectMessages ? BST_CHECKED : BST_UNCHECKED);
  admLimitClientPathField(dlg, IDC_REPOPT_FILENAME);
  SetDlgItemTextA(dlg, IDC_REPOPT_FILENAME, options->fileName);
  EnableWindow(GetDlgItem(dlg, IDC_REPOPT_PRINTER), hasPrinter);
  enableDependents(dlg);
  return TRUE;
}

void onBrowse(HWND dlg) {
  char filter[256] = "";
  LoadStringA(g_hMessageLib, IDS_REPORT_FILE_FILTER, filter, sizeof filter);
  for (char* p = filter; *p; ++p)
    if (*p == '|') *p = '\0';
  char title[128] = "";
  LoadStringA(g_hMessageLib, IDS_REPORT_BROWSE_TITLE, title, sizeof title);
  char folder[MAX_PATH + 1] = "";
  admGetClientPath(folder, sizeof folder);
  // Room past the client-path limit: a longer choice comes back whole to be refused.
  char file[2 * MAX_PATH] = "";
  const std::string current = admGetDlgText(dlg, IDC_REPOPT_FILENAME);
  if (current.size() < sizeof file) memcpy(file, current.c_str(), current.size() + 1);
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = dlg;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = folder[0] ? folder : nullptr;
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
  // A chosen path past the client-path limit is refused with its message, not cut.
  if (admReportApi().GetSaveFileName(&ofn) && admClientPathFits(file, dlg) &&
      !SetDlgItemTextA(dlg, IDC_REPOPT_FILENAME, file))
    admRefuseDlgText(dlg, IDC_REPOPT_FILENAME);
}

void onFont(HWND dlg) {
  RepOutputOptions* options = optionsOf(dlg);
  if (!options || !options->chooseFont) return;
  AdmPrintApi& print = admPrintApi();
  HDC dc = nullptr;
  if (print.CreatePrinterDC(&dc) != 0 || !dc) return;
  options->chooseFont->hwndOwner = dlg;
  options->chooseFont->hDC = dc;
  if (admReportApi().ChooseFont(options->chooseFont)) admReportRemakePrinterFont(options);
  options->chooseFont->hDC = nullptr;
  print.DeleteDC(dc);
}

void onOk(HWND dlg) {
  RepOutputOptions* options = optionsOf(dlg);
  bool viewer = checked(dlg, IDC_REPOPT_VIEWER), printer = checked(dlg, IDC_REPOPT_PRINTER),
       file = checked(dlg, IDC_REPOPT_FILE);
  char name[sizeof options->fileName] = "";
  std::string typed;
  if (file && !admReadClientPathField(dlg, IDC_REPOPT_FILENAME, &typed)) return;
  memcpy(name, typed.c_str(), typed.size() + 1);
  admTrimSpaces(name);
  if (!viewer && !printer && !file) {
    admMessageBox(dlg, g_hMessageLib, IDS_REPORT_NO_DESTINATION, 0, MB_ICONEXCLAMATION);
    return;
  }
  if (file && !name[0]) {
    admMessageBox(dlg, g_hMessageLib, IDS_REPORT_NO_FILE_NAME, 0, MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, IDC_REPOPT_FILENAME));
    return;
  }
  if (file && !admCheckFileName(name)) {
    admMessageBox(dlg, g_hMessageLib, IDS_REPORT_BAD_FILE_NAME, 0, MB_ICONEXCLAMATION);
    SetDlgItemTextA(dlg, IDC_REPOPT_FILENAME, "");
    SetFocus(GetDlgItem(dlg, IDC_REPOPT_FILENAME));
    return;
  }
  options->destinations = (viewer ? 1u : 0u) | (printer ? 2u : 0u) | (file ? 4u : 0u);
  if (file) memcpy(options->fileName, name, sizeof options->fileName);
  options->collectMessages = checked(dlg, IDC_REPOPT_COLLECT) ? 1 : 0;
  EndDialog(dlg, IDOK);
}
}  // namespace

INT_PTR CALLBACK admReportOptionsDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInitOptions(dlg, reinterpret_cast<RepOutputOptions*>(lp));
    case WM_DESTROY: RemovePropA(dlg, kOptionsProp); return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_REPOPT_PRINTER:
        case IDC_REPOPT_FILE: enableDependents(dlg); return TRUE;
        case IDC_REPOPT_BROWSE: onBrowse(dlg); return TRUE;
        case IDC_REPOPT_FONT: onFont(dlg); return TRUE;
        case IDOK: onOk(dlg); return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        case IDC_DLG_HELP: admShowHelp(0xC070); return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

INT_PTR CALLBACK admReportMessagesDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      admCenterWindow(dlg);
      const auto* context = reinterpret_cast<const AdmMessageContext*>(lp);
      static char text[8192];
      text[0] = '\0';
      for (const AdmServerMessage* m = context ? context->messages : nullptr; m; m = m->next)
        if (!admAppendReportMessage(text, sizeof text, m->number, m->text)) break;
      SetDlgItemTextA(dlg, IDC_REPTWARN_TEXT, text);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK:
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        case IDC_DLG_HELP: admShowHelp(0xC067); return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
