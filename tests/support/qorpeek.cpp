// qorpeek: tells a script that drives the console under Wine where its windows are.
//   qorpeek [-w ms] [-f] [-s] CLASS TITLE [ID]
// Looks for a visible window of class CLASS ("-": any class) whose title contains TITLE
// ("-": any title), top-level or a child at any depth, and with ID for its control of that
// id (a child, or a shown control deeper down, as on a property sheet's page); prints the
// screen rectangle "x y width height" of what it found. -w waits up to ms milliseconds for
// it; -f also waits until that list box or combo box holds an item. -s answers only once
// the window's thread has handled a message sent to it (at most 5 seconds), so the input a
// script sent before has been taken in. Exit status 1 when nothing was found.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Query {
  const char *className;
  const char *title;
  HWND found;
};

bool Matches(HWND window, const Query &q) {
  if (!IsWindowVisible(window)) return false;
  char text[256];
  if (strcmp(q.className, "-") != 0) {
    if (!GetClassNameA(window, text, sizeof text) || lstrcmpiA(text, q.className) != 0) return false;
  }
  if (strcmp(q.title, "-") != 0) {
    text[0] = 0;
    GetWindowTextA(window, text, sizeof text);
    if (!strstr(text, q.title)) return false;
  }
  return true;
}

BOOL CALLBACK VisitChild(HWND window, LPARAM lp) {
  Query &q = *(Query *)lp;
  if (!Matches(window, q)) return TRUE;
  q.found = window;
  return FALSE;
}

BOOL CALLBACK VisitTop(HWND window, LPARAM lp) {
  Query &q = *(Query *)lp;
  if (Matches(window, q)) q.found = window;
  else if (IsWindowVisible(window)) EnumChildWindows(window, VisitChild, lp);
  return q.found ? FALSE : TRUE;
}

bool HasItems(HWND control) {
  char name[64] = "";
  GetClassNameA(control, name, sizeof name);
  if (lstrcmpiA(name, "ListBox") == 0) return SendMessageA(control, LB_GETCOUNT, 0, 0) > 0;
  if (lstrcmpiA(name, "ComboBox") == 0) return SendMessageA(control, CB_GETCOUNT, 0, 0) > 0;
  return true;
}

struct ControlQuery {
  int id;
  HWND found;
};

BOOL CALLBACK VisitControl(HWND window, LPARAM lp) {
  ControlQuery &q = *(ControlQuery *)lp;
  if (GetDlgCtrlID(window) != q.id || !IsWindowVisible(window)) return TRUE;
  q.found = window;
  return FALSE;
}

// The control of that id: a child of the window, or else a shown one deeper down, as on the
// pages of a property sheet.
HWND Control(HWND window, int id) {
  if (HWND child = GetDlgItem(window, id)) return child;
  ControlQuery q = {id, nullptr};
  EnumChildWindows(window, VisitControl, (LPARAM)&q);
  return q.found;
}

HWND Find(const char *className, const char *title, int id, bool filled) {
  Query q = {className, title, nullptr};
  EnumWindows(VisitTop, (LPARAM)&q);
  HWND window = q.found;
  if (window && id) window = Control(window, id);
  if (window && filled && !HasItems(window)) return nullptr;
  return window;
}

}  // namespace

int main(int argc, char **argv) {
  DWORD waitMs = 0;
  bool filled = false, sync = false;
  int at = 1;
  for (; at < argc && argv[at][0] == '-' && argv[at][1]; ++at) {
    if (strcmp(argv[at], "-w") == 0 && at + 1 < argc) waitMs = strtoul(argv[++at], nullptr, 10);
    else if (strcmp(argv[at], "-f") == 0) filled = true;
    else if (strcmp(argv[at], "-s") == 0) sync = true;
    else break;
  }
  if (argc - at < 2 || argc - at > 3) {
    fprintf(stderr, "usage: qorpeek [-w ms] [-f] [-s] CLASS TITLE [ID]\n");
    return 2;
  }
  int id = argc - at == 3 ? atoi(argv[at + 2]) : 0;
  DWORD start = GetTickCount();
  HWND window;
  while (!(window = Find(argv[at], argv[at + 1], id, filled))) {
    if (GetTickCount() - start >= waitMs) return 1;
    Sleep(50);
  }
  DWORD_PTR answer;
  if (sync) SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
  RECT r;
  GetWindowRect(window, &r);
  printf("%ld %ld %ld %ld\n", (long)r.left, (long)r.top, (long)(r.right - r.left), (long)(r.bottom - r.top));
  return 0;
}
