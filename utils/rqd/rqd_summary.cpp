// The summary form: two pictures, one opening the tutorial and one the help contents, each
// in a full-colour and a 256-colour version.
#include <string>

#include "gc_chars.h"
#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_panes.h"
#include "tiffek_res.h"

IMPLEMENT_DYNCREATE(CSummaryView, CFormView)

namespace {

HINSTANCE rqdShellExecute(HWND owner, const char* verb, const char* file, const char* folder, int show) {
  return ShellExecuteA(owner, verb, file, nullptr, folder, show);
}

// A plain file name: no separator, drive or parent step, read character by character so a
// double-byte character's trail byte is no separator.
bool rqdPlainFileName(const char* name) {
  if (!name || !*name || strstr(name, "..")) return false;
  for (const char* p = name; *p; p += gcCharLen(p)) {
    if (gcCharLen(p) == 2) continue;
    if (*p == '\\' || *p == '/' || *p == ':') return false;
  }
  return true;
}

}  // namespace

HINSTANCE (*g_rqdShellOpen)(HWND, const char*, const char*, const char*, int) = rqdShellExecute;

BOOL rqdTutorialPath(const char* command, std::string* file, std::string* folder) {
  file->clear();
  folder->clear();
  if (!rqdPlainFileName(command)) return FALSE;
  char root[1024];
  const DWORD n = GetEnvironmentVariableA(rqdString(IDS_RQD_HELP_VARIABLE), root, sizeof root);
  if (n == 0 || n >= sizeof root) return FALSE;
  std::string base(root, n);
  if (base.back() != '\\') base += '\\';
  *folder = base + static_cast<const char*>(rqdString(IDS_RQD_TUTORIAL_FOLDER));
  *file = *folder + "\\" + command;
  return TRUE;
}

BOOL CSummaryView::CreateChildWindow(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CFormView::CreateChildWindow(style, rect, parent, id)) return FALSE;
  ShowPictures();
  return TRUE;
}

void CSummaryView::ShowPictures() {
  const int palette = g_rqdPaletteSize();
  const bool few = palette >= 1 && palette <= 256;
  const int full[2] = {IDC_RQD_SUMMARY_TUTORIAL, IDC_RQD_SUMMARY_CONTENTS};
  const int reduced[2] = {IDC_RQD_SUMMARY_TUTORIAL_256, IDC_RQD_SUMMARY_CONTENTS_256};
  for (int i = 0; i < 2; ++i) {
    ::ShowWindow(::GetDlgItem(m_hWnd, full[i]), few ? SW_HIDE : SW_SHOW);
    ::ShowWindow(::GetDlgItem(m_hWnd, reduced[i]), few ? SW_SHOW : SW_HIDE);
  }
}

// The tutorial is opened shown, from the documentation folder, which is also its working
// directory; nothing opens without the folder or for a command naming another place.
void CSummaryView::OpenTutorial() {
  std::string file, folder;
  if (!g_rqdDesigner || !rqdTutorialPath(g_rqdDesigner->m_tutorialCommand, &file, &folder)) return;
  g_rqdShellOpen(m_hWnd, "open", file.c_str(), folder.c_str(), SW_SHOWNORMAL);
}

void CSummaryView::OpenHelpContents() {
  CRQDFrame* frame = dynamic_cast<CRQDFrame*>(CWnd::FromHandle(GetAncestor(m_hWnd, GA_ROOT)));
  const char* file = frame ? frame->HelpFile() : "";
  if (*file) RQDFrameEntryPoints()->winHelp(frame->m_hWnd, file, HELP_CONTENTS, 0);
}

LRESULT CSummaryView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOWWINDOW:
      if (wParam) ShowPictures();
      break;
    case WM_SETTINGCHANGE:
      ShowPictures();
      break;
    case WM_COMMAND:
      if (HIWORD(wParam) == STN_CLICKED) {
        const UINT id = LOWORD(wParam);
        if (id == IDC_RQD_SUMMARY_TUTORIAL || id == IDC_RQD_SUMMARY_TUTORIAL_256) OpenTutorial();
        else if (id == IDC_RQD_SUMMARY_CONTENTS || id == IDC_RQD_SUMMARY_CONTENTS_256) OpenHelpContents();
      }
      break;
  }
  return CFormView::WindowProc(message, wParam, lParam);
}
