// The step runner: each verb is one small handler; dialogs are answered through the test
// support's dialog watcher, which sees them inside their own modal loops.
#include "sh_run.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include <memory>

#include "gui_test.h"
#include "sh_window.h"

namespace {

struct RunState {
  ShHost& host;
  const ShRunOptions& options;
  qortest::DialogWatcher watcher;
  size_t answered = 0;  // dialogs handed to a step's answer
  size_t seen = 0;      // dialogs seen up to the last step
};

long Number(const std::string& word) {
  long value = 0;
  shParseNumber(word, &value);
  return value;
}

const std::string& Arg(const ShStep& step, size_t i) {
  static const std::string empty;
  return i < step.args.size() ? step.args[i] : empty;
}

// Leaves NAME.shot for the scene and waits, pumping messages, until it is deleted.
void TakeShot(RunState& run, const std::string& name) {
  run.host.Note("shot " + name);
  if (run.options.shotsFolder.empty()) return;
  std::string marker = run.options.shotsFolder;
  if (marker.back() != '\\' && marker.back() != '/') marker += '\\';
  marker += name + ".shot";
  HANDLE file = CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return run.host.Note("! shot " + name + ": no marker");
  CloseHandle(file);
  qortest::PumpMessages(300);
  if (!qortest::WaitFor([&] { return GetFileAttributesA(marker.c_str()) == INVALID_FILE_ATTRIBUTES; },
                        run.options.shotTimeoutMs)) {
    DeleteFileA(marker.c_str());
    run.host.Note("! shot " + name + ": not taken");
  }
}

HWND ComposerFrame() { return qortest::FindTopWindow("QORRQDFRAME"); }
HWND ComposerTree() {
  HWND frame = ComposerFrame();
  return frame ? qortest::FindChild(frame, WC_TREEVIEWA) : nullptr;
}

std::string ItemText(HWND tree, HTREEITEM item) {
  char text[260] = "";
  TVITEMA tv = {};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
  return text;
}

// The item at the end of a path of captions from the tree's roots, each level expanded on
// the way; null when a caption is not found.
HTREEITEM FindPath(HWND tree, const std::vector<std::string>& captions) {
  HTREEITEM item = TreeView_GetRoot(tree);
  HTREEITEM found = nullptr;
  for (size_t i = 0; i < captions.size(); ++i) {
    while (item && ItemText(tree, item) != captions[i]) item = TreeView_GetNextSibling(tree, item);
    if (!item) return nullptr;
    found = item;
    if (i + 1 < captions.size()) {
      TreeView_Expand(tree, item, TVE_EXPAND);
      item = TreeView_GetChild(tree, item);
    }
  }
  return found;
}

void SelectPath(RunState& run, const ShStep& step) {
  HWND tree = ComposerTree();
  if (!tree) return run.host.Note("! line " + std::to_string(step.line) + ": no navigation tree");
  HTREEITEM found = FindPath(tree, step.args);
  if (!found) return run.host.Note("! line " + std::to_string(step.line) + ": no tree item");
  TreeView_SelectItem(tree, found);
  SetFocus(tree);
  run.host.Note("select \"" + ItemText(tree, found) + "\"");
}

// A visible control of the composer with that id (a control of the form on show).
struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK FindVisibleControl(HWND child, LPARAM lp) {
  ControlSearch* s = reinterpret_cast<ControlSearch*>(lp);
  if (GetDlgCtrlID(child) != s->id || !IsWindowVisible(child)) return TRUE;
  s->found = child;
  return FALSE;
}

HWND VisibleControl(HWND frame, int id) {
  ControlSearch search = {id, nullptr};
  EnumChildWindows(frame, FindVisibleControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The screen point a drag names: "tree" and a path of captions (the middle of the item's
// text), or "control" and an id of the visible form (its middle). False when there is none.
bool DragPoint(const std::vector<std::string>& words, POINT* at) {
  if (words.size() < 2) return false;
  HWND frame = ComposerFrame();
  if (words[0] == "tree") {
    HWND tree = ComposerTree();
    HTREEITEM item = tree ? FindPath(tree, std::vector<std::string>(words.begin() + 1, words.end())) : nullptr;
    if (!item) return false;
    TreeView_EnsureVisible(tree, item);
    RECT r;
    if (!TreeView_GetItemRect(tree, item, &r, TRUE)) return false;
    *at = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return ClientToScreen(tree, at) != FALSE;
  }
  HWND control = words[0] == "control" && (words.size() == 2 || words.size() == 3) && frame
                     ? VisibleControl(frame, static_cast<int>(Number(words[1])))
                     : nullptr;
  // With an index: that child of the control, counted in the order of their places (from
  // top to bottom, then left to right), such as a button of a layout tile.
  if (control && words.size() == 3) {
    std::vector<std::pair<std::pair<LONG, LONG>, HWND>> children;
    for (HWND c = GetWindow(control, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT cr;
      if (IsWindowVisible(c) && GetWindowRect(c, &cr)) children.push_back({{cr.top, cr.left}, c});
    }
    std::sort(children.begin(), children.end());
    const size_t index = static_cast<size_t>(Number(words[2]));
    control = index < children.size() ? children[index].second : nullptr;
  }
  RECT r;
  if (!control || !GetWindowRect(control, &r)) return false;
  *at = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  return true;
}

// Presses the left button on one point and releases it on another with the real pointer
// (xdotool on the X display), so that the composer's drag runs through the system's own drag
// loop; the host keeps its messages flowing meanwhile.
void Drag(RunState& run, const ShStep& step) {
  const std::string where = "! line " + std::to_string(step.line) + ": ";
  size_t split = 0;
  while (split < step.args.size() && step.args[split] != "to") ++split;
  POINT from, to;
  if (split >= step.args.size() ||
      !DragPoint(std::vector<std::string>(step.args.begin(), step.args.begin() + split), &from) ||
      !DragPoint(std::vector<std::string>(step.args.begin() + split + 1, step.args.end()), &to))
    return run.host.Note(where + "no such drag points");
  char tool[MAX_PATH] = "/usr/bin/xdotool";
  GetEnvironmentVariableA("QORHOST_XDOTOOL", tool, sizeof tool);
  // The tool is a program of the X side: its end shows as a file holding its status, which
  // the host reads through the drive that maps the root folder.
  const std::string marker =
      "/tmp/qorhost-drag-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
  std::string windowsMarker = "Z:" + marker;
  for (char& c : windowsMarker)
    if (c == '/') c = '\\';
  char command[1024];
  snprintf(command, sizeof command,
           "/bin/sh -c \"%s mousemove --sync %ld %ld sleep 0.2 mousedown 1 sleep 0.2 mousemove %ld %ld sleep 0.2 "
           "mousemove %ld %ld sleep 0.3 mousemove %ld %ld sleep 0.3 mouseup 1; echo $? > %s\"",
           tool, from.x, from.y, from.x + 8, from.y + 8, to.x, to.y, to.x + 1, to.y, marker.c_str());
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return run.host.Note(where + "no pointer tool");
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  const bool ended = qortest::WaitFor(
      [&] { return GetFileAttributesA(windowsMarker.c_str()) != INVALID_FILE_ATTRIBUTES; }, 15000);
  char status[16] = "";
  if (ended) {
    qortest::PumpMessages(100);
    HANDLE file = CreateFileA(windowsMarker.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    DWORD n = 0;
    if (file != INVALID_HANDLE_VALUE) {
      ReadFile(file, status, sizeof status - 1, &n, nullptr);
      CloseHandle(file);
    }
    DeleteFileA(windowsMarker.c_str());
  }
  qortest::PumpMessages(200);
  if (!ended || status[0] != '0') return run.host.Note(where + "the pointer tool failed");
  run.host.Note("drag " + std::to_string(from.x) + "," + std::to_string(from.y) + " to " + std::to_string(to.x) +
                "," + std::to_string(to.y));
}

// A click of the left button at a point of a visible control of the composer's frame, sent as
// the control's own mouse messages.
void Click(RunState& run, const ShStep& step) {
  HWND frame = ComposerFrame();
  HWND control = frame ? VisibleControl(frame, static_cast<int>(Number(Arg(step, 0)))) : nullptr;
  if (!control) return run.host.Note("! line " + std::to_string(step.line) + ": no such control");
  RECT r;
  GetClientRect(control, &r);
  long x = Number(Arg(step, 1)), y = Number(Arg(step, 2));
  if (x < 0) x += r.right;
  if (y < 0) y += r.bottom;
  const LPARAM at = MAKELPARAM(x, y);
  SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(control, WM_LBUTTONUP, 0, at);
  run.host.Note("click " + Arg(step, 0) + " " + std::to_string(x) + "," + std::to_string(y));
}

void Choose(RunState& run, const ShStep& step) {
  HWND frame = ComposerFrame();
  const int id = static_cast<int>(Number(Arg(step, 0)));
  HWND combo = frame ? VisibleControl(frame, id) : nullptr;
  const std::string text = Arg(step, 1);
  const LRESULT index =
      combo ? SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())) : CB_ERR;
  if (index == CB_ERR) return run.host.Note("! line " + std::to_string(step.line) + ": no such entry");
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  run.host.Note("choose " + Arg(step, 0) + " " + text);
}

void Command(RunState& run, const ShStep& step) {
  HWND frame = ComposerFrame();
  if (!frame) return run.host.Note("! line " + std::to_string(step.line) + ": no composer frame");
  run.host.Note("command " + Arg(step, 0));
  qortest::SendCommand(frame, static_cast<int>(Number(Arg(step, 0))));
}

BOOL CALLBACK FindHostWindow(HWND w, LPARAM found) {
  char name[32] = "";
  GetClassNameA(w, name, sizeof name);
  if (lstrcmpA(name, SH_WINDOW_CLASS) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = w;
  return FALSE;
}

// A command of the host's own window of this thread, as its menu sends it.
void HostMenu(RunState& run, const ShStep& step) {
  HWND window = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindHostWindow, reinterpret_cast<LPARAM>(&window));
  if (!window) return run.host.Note("! line " + std::to_string(step.line) + ": no host window");
  run.host.Note("host-menu " + Arg(step, 0));
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(Number(Arg(step, 0))), 0), 0);
}

// The keyboard's context menu on the focus window of the composer, or its tree.
void ContextMenu(RunState& run, const ShStep& step) {
  HWND tree = ComposerTree();
  HWND target = GetFocus();
  if (!target || !ComposerFrame() || !IsChild(ComposerFrame(), target)) target = tree;
  if (!target) return run.host.Note("! line " + std::to_string(step.line) + ": no navigation tree");
  run.host.Note("context-menu");
  PostMessageA(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), MAKELPARAM(-1, -1));
}

// The frame sized as the user would drag it: never below its minimum tracking size.
void FrameSize(RunState& run, const ShStep& step) {
  HWND frame = ComposerFrame();
  if (!frame) return run.host.Note("! line " + std::to_string(step.line) + ": no composer frame");
  MINMAXINFO info = {};
  SendMessageA(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  const long width = Number(Arg(step, 0)), height = Number(Arg(step, 1));
  const int cx = width > info.ptMinTrackSize.x ? static_cast<int>(width) : info.ptMinTrackSize.x;
  const int cy = height > info.ptMinTrackSize.y ? static_cast<int>(height) : info.ptMinTrackSize.y;
  SetWindowPos(frame, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  run.host.Note("frame-size " + std::to_string(cx) + " " + std::to_string(cy));
}

// Drags the bar right of the tree or below the help pane with the mouse.
void DragBar(RunState& run, const ShStep& step) {
  const UINT pane = 0xE900;  // the framework's first pane id, 16 per row
  HWND frame = ComposerFrame();
  HWND outer = frame ? GetDlgItem(frame, pane) : nullptr;
  HWND inner = outer ? GetDlgItem(outer, pane + 1) : nullptr;
  const bool tree = Arg(step, 0) == "tree";
  HWND splitter = tree ? outer : inner;
  HWND before = splitter ? GetDlgItem(splitter, pane) : nullptr;
  if (!before || (!tree && Arg(step, 0) != "help"))
    return run.host.Note("! line " + std::to_string(step.line) + ": no such bar");
  RECT r;
  GetWindowRect(before, &r);
  MapWindowPoints(nullptr, splitter, reinterpret_cast<POINT*>(&r), 2);
  const int by = static_cast<int>(Number(Arg(step, 1)));
  POINT at = tree ? POINT{r.right + 3, r.top + 20} : POINT{r.left + 20, r.bottom + 3};
  POINT to = tree ? POINT{at.x + by, at.y} : POINT{at.x, at.y + by};
  SendMessageA(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  SendMessageA(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
  SendMessageA(splitter, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  run.host.Note("drag-bar " + Arg(step, 0) + " " + Arg(step, 1));
}

void CloseFrame(RunState& run, const ShStep& step) {
  HWND frame = ComposerFrame();
  if (!frame) return run.host.Note("! line " + std::to_string(step.line) + ": no composer frame");
  run.host.Note("close-frame");
  SendMessageA(frame, WM_CLOSE, 0, 0);
}

// A click on a dialog's button. A check box or radio button takes it as the mouse would give
// it, at once: it changes its own state and then tells the dialog, so that the steps after it
// (texts set, pictures) meet the dialog as the click left it. A notification alone would
// leave the box as it was. Other buttons get the notification posted, as a button may open
// a dialog of its own whose modal loop must not run inside this one.
void ClickInDialog(HWND dialog, HWND control, int id) {
  const LONG_PTR type = control ? (GetWindowLongPtrA(control, GWL_STYLE) & BS_TYPEMASK) : -1;
  const bool toggles = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                       type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
  if (toggles)
    SendMessageA(control, BM_CLICK, 0, 0);
  else
    qortest::ClickButton(dialog, id);
}

// Queues the answer of a "box" or "dialog" step; it checks that the dialog is the one
// named, then plays the actions inside the dialog's modal loop.
void QueueAnswer(RunState& run, const ShStep& step) {
  std::vector<ShDialogAction> actions;
  std::string error;
  shParseDialogActions(step.args, 1, &actions, &error);
  const bool box = step.verb == "box";
  const std::string want = Arg(step, 0);
  ShHost* host = &run.host;
  RunState* state = &run;
  run.watcher.Then([host, state, box, want, actions](const qortest::SeenDialog& seen) {
    ++state->answered;
    const std::string& have = box ? seen.text : seen.caption;
    if (box != seen.messageBox || have.find(want) == std::string::npos) {
      host->Note(std::string("! expected ") + (box ? "box " : "dialog ") + ShHost::Quote(want.c_str()) +
                 ", saw " + ShHost::Quote(seen.caption.c_str()) + " " + ShHost::Quote(seen.text.c_str()));
      PostMessageA(seen.hwnd, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    host->Note(std::string(box ? "box " : "dialog ") + ShHost::Quote(seen.caption.c_str()) +
               (box ? " " + ShHost::Quote(seen.text.c_str()) : std::string()));
    // A dialog answered before its modal loop first went idle is not shown yet; it is shown
    // as that loop would, so that pictures and clicks meet it on the screen.
    if (!IsWindowVisible(seen.hwnd)) {
      ShowWindow(seen.hwnd, SW_SHOWNORMAL);
      UpdateWindow(seen.hwnd);
    }
    for (const ShDialogAction& a : actions) {
      HWND control = a.verb == "shot" ? nullptr : GetDlgItem(seen.hwnd, a.id);
      if (a.verb == "shot") {
        TakeShot(*state, a.text);
      } else if (a.verb == "set") {
        SetWindowTextA(control, a.text.c_str());
      } else if (a.verb == "check") {
        SendMessageA(control, BM_SETCHECK, BST_CHECKED, 0);
      } else if (a.verb == "click") {
        ClickInDialog(seen.hwnd, control, a.id);
      } else if (a.verb == "press") {
        host->Note("  press " + std::to_string(a.id));
        PostMessageA(seen.hwnd, WM_COMMAND, MAKEWPARAM(a.id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(control));
      }
    }
  });
}

// The fixture user; without a password in the step, QORHOST_PASSWORD gives it, so that
// scenes keep passwords out of their files.
void Login(ShHost& host, const ShStep& step) {
  host.server = Arg(step, 0);
  host.user = Arg(step, 1);
  host.password = Arg(step, 2);
  if (step.args.size() < 3) {
    char password[256] = "";
    DWORD n = GetEnvironmentVariableA("QORHOST_PASSWORD", password, sizeof password);
    host.password = n < sizeof password ? std::string(password, n) : std::string();
  }
}

// Dialogs no step answered were cancelled by the watcher; the journal names them.
void NoteCancelled(RunState& run) {
  std::vector<qortest::SeenDialog> seen = run.watcher.Seen();
  size_t unanswered = seen.size() - run.seen;
  unanswered = unanswered > run.answered ? unanswered - run.answered : 0;
  for (size_t i = seen.size() - unanswered; i < seen.size(); ++i)
    run.host.Note("! cancelled " + std::string(seen[i].messageBox ? "box " : "dialog ") +
                  ShHost::Quote(seen[i].caption.c_str()) + " " + ShHost::Quote(seen[i].text.c_str()));
  run.seen = seen.size();
  run.answered = 0;
}

void RunStep(RunState& run, const ShStep& step) {
  ShHost& h = run.host;
  const std::string& v = step.verb;
  bool ok = true;
  if (v == "create") ok = h.CreateComposer(Arg(step, 0) == "regfree");
  else if (v == "register") ok = h.Register(false);
  else if (v == "unregister") ok = h.Register(true);
  else if (v == "init") ok = h.InitClientLibrary();
  else if (v == "instance") h.SetInstance();
  else if (v == "source") h.SetSource(Arg(step, 0));
  else if (v == "book") ok = h.AddBook(Arg(step, 0));
  else if (v == "sheet") ok = h.AddSheet(Arg(step, 0), Arg(step, 1), Arg(step, 2), Arg(step, 3));
  else if (v == "insert-sheet")
    ok = h.InsertSheet(Arg(step, 0), Arg(step, 1), Arg(step, 2), Arg(step, 3), Arg(step, 4));
  else if (v == "insert-sheet2") ok = h.InsertSheet2(Arg(step, 0), Arg(step, 1), Number(Arg(step, 2)));
  else if (v == "move-sheet")
    ok = h.MoveSheet(Arg(step, 0), Arg(step, 1), Arg(step, 2), Arg(step, 3), Arg(step, 4),
                     Arg(step, 5) == "on");
  else if (v == "move-sheet2")
    ok = h.MoveSheet2(Arg(step, 0), Arg(step, 1), Arg(step, 2), Arg(step, 3),
                      Number(Arg(step, 4)), Arg(step, 5) == "on");
  else if (v == "rename-book") ok = h.RenameBook(Arg(step, 0), Arg(step, 1));
  else if (v == "rename-sheet") ok = h.RenameSheet(Arg(step, 0), Arg(step, 1), Arg(step, 2));
  else if (v == "rename-sheet2") ok = h.RenameSheet2(Arg(step, 0), Arg(step, 1), Number(Arg(step, 2)));
  else if (v == "close-book") ok = h.CloseBook(Arg(step, 0));
  else if (v == "close-sheet") ok = h.CloseSheet(Arg(step, 0), Arg(step, 1));
  else if (v == "logout-sheet") ok = h.LogoutSheet(Arg(step, 0), Arg(step, 1));
  else if (v == "activate") ok = h.Activate(Arg(step, 0));
  else if (v == "display") h.Display();
  else if (v == "hide") h.Hide();
  else if (v == "design-mode") h.SetDesignMode(Number(Arg(step, 0)));
  else if (v == "gray-menu-mode") h.SetGrayMenuMode(Number(Arg(step, 0)));
  else if (v == "api-status") h.SetApiStatus(Number(Arg(step, 0)));
  else if (v == "query-open")
    h.QueryOpen(Arg(step, 0), Arg(step, 1) == "on", Number(Arg(step, 2)), Arg(step, 3),
                Arg(step, 4), Arg(step, 5), Arg(step, 6));
  else if (v == "release") h.Release();
  else if (v == "source2") h.source2 = Arg(step, 0) == "on";
  else if (v == "refuse-context") h.refuseContext = Arg(step, 0) == "on";
  else if (v == "login") Login(h, step);
  else if (v == "tutorial") h.tutorial = Arg(step, 0);
  else if (v == "select") SelectPath(run, step);
  else if (v == "command") Command(run, step);
  else if (v == "context-menu") ContextMenu(run, step);
  else if (v == "host-menu") HostMenu(run, step);
  else if (v == "frame-size") FrameSize(run, step);
  else if (v == "drag-bar") DragBar(run, step);
  else if (v == "drag") Drag(run, step);
  else if (v == "click") Click(run, step);
  else if (v == "choose") Choose(run, step);
  else if (v == "close-frame") CloseFrame(run, step);
  else if (v == "box" || v == "dialog") QueueAnswer(run, step);
  else if (v == "shot") TakeShot(run, Arg(step, 0));
  else if (v == "wait") qortest::PumpMessages(static_cast<DWORD>(Number(Arg(step, 0))));
  if (!ok) h.Note("! line " + std::to_string(step.line) + ": " + v + " refused");
  qortest::PumpMessages(0);
  NoteCancelled(run);
}

}  // namespace

void shRunSteps(ShHost& host, const std::vector<ShStep>& steps, const ShRunOptions& options) {
  RunState run{host, options, {}};
  for (const ShStep& step : steps) RunStep(run, step);
  qortest::PumpMessages(50);
  NoteCancelled(run);
  if (size_t left = run.watcher.Pending())
    host.Note("! " + std::to_string(left) + " dialog answer(s) not used");
}

bool shRunStepText(ShHost& host, const std::string& text, const ShRunOptions& options,
                   std::string* error) {
  std::vector<ShStep> steps;
  if (!shParseSteps(text, &steps, error)) return false;
  shRunSteps(host, steps, options);
  return true;
}
