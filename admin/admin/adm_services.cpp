// Small services of the console for editors and dialogs: message boxes and status texts from
// the message library, help, centring, client and configuration paths, text and number helpers.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adm_limtext.h"
#include "adm_main.h"
#include "gc_chars.h"
#include "adm_platform.h"
#include "morvath_ids.h"

namespace {
// Gives dialogs and editors small helpers that stand alone, apart from the frame window, instance
// and message library globals they read. Text comes from string resources into fixed buffers, so
// longer strings arrive cut off. The path helpers return 0 for success and a nonzero status
// otherwise, while admCheckFileName answers 1 for a usable name. Number fields run from
// admGetDlgItemNumber through admParseItemNumber, which trims a local copy before reading digits.
const int kStatusBarId = 101;

bool IsAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

HWND StatusBar() { return g_hwndFrame ? GetDlgItem(g_hwndFrame, kStatusBarId) : nullptr; }

// Sets the status bar's text, repainting only when it changes.
void ShowStatus(const char* text) {
  HWND bar = StatusBar();
  if (!bar) return;
  char old[256] = "";
  GetWindowTextA(bar, old, sizeof old);
  if (strcmp(old, text) == 0) return;
  SetWindowTextA(bar, text);
  RECT r;
  GetClientRect(bar, &r);
  // Leaves a two-pixel border out of the repaint, so the bar's edge does not flicker.
  InflateRect(&r, -2, -2);
  InvalidateRect(bar, &r, TRUE);
  UpdateWindow(bar);
}
}  // namespace

int admMessageBox(HWND owner, HINSTANCE module, int textId, int captionId, UINT style) {
  char text[300] = "";
  char caption[100] = "";
  LoadStringA(module, textId, text, sizeof text);
  if (captionId) LoadStringA(module, captionId, caption, sizeof caption);
  // A captionId of 0 passes a null caption, for which MessageBoxA shows its own default title.
  return MessageBoxA(owner, text, captionId ? caption : nullptr, style);
}

void admEnableDlgItem(HWND dlg, int id, bool enable) {
  HWND control = GetDlgItem(dlg, id);
  if (!control) return;
  // The focus moves on before the control is disabled; a disabled window that kept it would leave
  // the keyboard dead in the dialog.
  if (!enable && GetFocus() == control) SendMessageA(dlg, WM_NEXTDLGCTL, 0, FALSE);
  EnableWindow(control, enable);
}

void admCenterWindow(HWND wnd) {
  RECT r;
  GetWindowRect(wnd, &r);
  int w = r.right - r.left;
  int h = r.bottom - r.top;
  // Adding 4 and clearing the low three bits rounds x to the nearest multiple of 8: a window 301
  // wide on a 1024 screen gives 361, then 360.
  int x = ((GetSystemMetrics(SM_CXSCREEN) - w) / 2 + 4) & ~7;
  int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  SetWindowPos(wnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void admCenterOnWindow(HWND wnd, HWND over) {
  // Falls back from the given window to the frame, and from the frame to the screen's centre, when
  // one is hidden or minimized.
  if (!over || !IsWindowVisible(over) || IsIconic(over)) over = g_hwndFrame;
  if (!over || !IsWindowVisible(over) || IsIconic(over)) {
    admCenterWindow(wnd);
    return;
  }
  RECT r, o, area;
  GetWindowRect(wnd, &r);
  GetWindowRect(over, &o);
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
    SetRect(&area, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  const int w = r.right - r.left, h = r.bottom - r.top;
  int x = o.left + ((o.right - o.left) - w) / 2;
  int y = o.top + ((o.bottom - o.top) - h) / 2;
  if (x + w > area.right) x = area.right - w;
  if (y + h > area.bottom) y = area.bottom - h;
  // The left and top limits come last, so a window larger than the work area keeps its upper left
  // corner in view.
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  SetWindowPos(wnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int admShowHelp(DWORD contextId) {
  return admPlatform().WinHelp(g_hwndFrame, g_szHelpFile, HELP_CONTEXT, contextId) ? 0 : 6;
}

void admSetStatusText(HWND, HINSTANCE module, int stringId) {
  char text[100] = "";
  if (module && stringId) LoadStringA(module, stringId, text, sizeof text);
  ShowStatus(text);
}

void admSetStatusLine(const char* text) { ShowStatus(text ? text : ""); }

HINSTANCE admGetInstance(void) { return g_hInstance; }

int admSetAccelerator(HACCEL accel) {
  g_hAccel = accel;
  return 0;
}

int admGetClientPath(char* buffer, int size) {
  if (!buffer || size < 8) return 5;
  const char* root = getenv("VAREZIVAD");
  if (!root) return 11;
  // Reserves seven bytes for the folder name: with size 20 at most 12 characters of the root are
  // copied, then 7 and the terminator fill the buffer.
  lstrcpynA(buffer, root, size - 7);
  size_t used = strlen(buffer);
  if (used && buffer[used - 1] == '\\') buffer[--used] = '\0';
  strcpy(buffer + used, "\\client");
  if (GetFileAttributesA(buffer) == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(buffer, nullptr);
  return 0;
}

int admGetConfigFilePath(char* buffer) {
  if (!buffer) return 5;
  char folder[MAX_PATH + 1] = "";
  UINT length = GetWindowsDirectoryA(folder, sizeof folder);
  // The caller's buffer holds 257 characters and the file name.
  if (length == 0 || length > 256) return 5;
  strcpy(buffer, folder);
  if (buffer[length - 1] != '\\') strcat(buffer, "\\");
  strcat(buffer, "qorvane.ini");
  // Status 4 means the file is absent; the buffer holds the full path all the same.
  return GetFileAttributesA(buffer) == INVALID_FILE_ATTRIBUTES ? 4 : 0;
}

void admTrimSpaces(char* text) {
  if (!text) return;
  char* start = text;
  while (static_cast<unsigned char>(*start) < 128 && *start && IsAsciiSpace(*start)) ++start;
  size_t length = strlen(start);
  while (length && static_cast<unsigned char>(start[length - 1]) < 128 &&
         IsAsciiSpace(start[length - 1]))
    --length;
  // Source and destination overlap when leading blanks were skipped, so memmove is needed.
  memmove(text, start, length);
  text[length] = '\0';
}

void admCapitalize(char* text) {
  if (!text) return;
  bool first = true;
  for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p, first = false) {
    // A trail byte can have the value of an ASCII letter, so a two-byte character is stepped over
    // whole. It still counts as the first character.
    if (gcIsLead(*p) && p[1]) {
      ++p;
      continue;
    }
    if (first && *p >= 'a' && *p <= 'z') *p = static_cast<unsigned char>(*p - 'a' + 'A');
    if (!first && *p >= 'A' && *p <= 'Z') *p = static_cast<unsigned char>(*p - 'A' + 'a');
  }
}

int admCheckFileName(const char* path) {
  if (!path || !*path) return 0;
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return 1;
  char forbidden[64] = "";
  LoadStringA(g_hMessageLib, IDS_FILE_NAME_FORBIDDEN, forbidden, sizeof forbidden);
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
    if (gcIsLead(*p) && p[1]) {
      ++p;
      continue;
    }
    if (*p < 128 && strchr(forbidden, *p)) return 0;
  }
  // CREATE_NEW succeeds only when the file did not exist, so the delete below removes a file made
  // by this call.
  HANDLE probe = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(probe);
  DeleteFileA(path);
  return 1;
}

// Rejected text and a genuine zero both return 0; ok tells them apart.
int admParseItemNumber(const char* text, BOOL* ok, BOOL isSigned) {
  char buffer[256];
  if (ok) *ok = FALSE;
  if (!text) return 0;
  lstrcpynA(buffer, text, sizeof buffer);
  admTrimSpaces(buffer);
  const char* p = buffer;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!*p) return 0;
  long value = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    value = value * 10 + (*p - '0');
    // Stopping here keeps value at 655369 or less, so a long digit string cannot overflow it.
    if (value > 65536) return 0;
  }
  if (negative) value = -value;
  long low = isSigned ? -32768 : 0;
  long high = isSigned ? 32767 : 65535;
  if (value < low || value > high) return 0;
  if (ok) *ok = TRUE;
  return static_cast<int>(value);
}

int admGetDlgItemNumber(HWND dlg, int id, BOOL* ok, BOOL isSigned) {
  return admParseItemNumber(admGetDlgText(dlg, id).c_str(), ok, isSigned);
}
