// The host's window procedure and its command handlers.
#include "sh_window.h"

#include <string>
#include <vector>

namespace {

// Set for the program's own window: closing it ends the message loop.
bool g_quitOnDestroy = false;

// Null until OnCreate has stored the pointer and again after WM_DESTROY. Windows sends messages
// before WM_CREATE, so callers must test the result.
ShHost* HostOf(HWND window) {
  return reinterpret_cast<ShHost*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The selected row of the book list: book index, and sheet index or -1.
bool Selection(HWND window, int* book, int* sheet) {
  HWND list = GetDlgItem(window, IDC_SH_BOOKS);
  LRESULT row = SendMessageA(list, LB_GETCURSEL, 0, 0);
  // With no row selected the outputs stay untouched, so callers should preset them.
  if (row == LB_ERR) return false;
  // Undoes the packing done in shRefreshHostWindow: book index in the upper 16 bits, sheet index
  // plus one in the lower. 0x10003 is book 1, sheet 2; 0x10000 is the row of book 1 itself and
  // gives sheet -1.
  LRESULT data = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
  *book = static_cast<int>((data >> 16) & 0x7FFF);
  *sheet = static_cast<int>(data & 0xFFFF) - 1;
  return true;
}

// ---- a one-line prompt from an in-memory template

struct PromptData {
  // The text goes in as the edit box's first content and comes back as typed; Cancel leaves it
  // alone.
  std::string title, text;
};

INT_PTR CALLBACK PromptProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      PromptData* data = reinterpret_cast<PromptData*>(lParam);
      // Only WM_INITDIALOG brings the pointer, so it is kept in the dialog for the OK button. It
      // points into Prompt's stack frame, which lives as long as the modal dialog.
      SetWindowLongPtrA(dlg, DWLP_USER, lParam);
      SetWindowTextA(dlg, data->title.c_str());
      SetDlgItemTextA(dlg, IDC_SH_PROMPT_EDIT, data->text.c_str());
      return TRUE;
    }
    case WM_COMMAND:
      // Enter arrives as IDOK, and Escape or the close box as IDCANCEL, so these two ids cover the
      // ways out. Notifications from the edit box come here too and need nothing done.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        if (LOWORD(wParam) == IDOK) {
          PromptData* data = reinterpret_cast<PromptData*>(GetWindowLongPtrA(dlg, DWLP_USER));
          // Holds 511 characters and the terminator; a longer answer is cut.
          char text[512] = "";
          GetDlgItemTextA(dlg, IDC_SH_PROMPT_EDIT, text, sizeof text);
          data->text = text;
        }
        EndDialog(dlg, LOWORD(wParam));
      }
      return TRUE;
  }
  return FALSE;
}

// Appends one control in the layout Windows reads: aligned header, class, text, size of creation
// data. Each call must be matched by the control count in Prompt's template header.
void AddItem(std::vector<WORD>& t, DWORD style, short x, short y, short cx, short cy, WORD id,
             WORD classAtom, const wchar_t* text) {
  while (t.size() % 2) t.push_back(0);  // DWORD alignment in WORDs
  DLGITEMTEMPLATE item = {style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id};
  const WORD* w = reinterpret_cast<const WORD*>(&item);
  // The structure is packed to 18 bytes, so this adds nine WORDs, an odd number; that is why the
  // next item may need the padding above.
  t.insert(t.end(), w, w + sizeof item / sizeof(WORD));
  // 0xFFFF announces a predefined class atom in place of a class name string.
  t.push_back(0xFFFF);
  t.push_back(classAtom);
  for (; *text; ++text) t.push_back(static_cast<WORD>(*text));
  t.push_back(0);
  // Zero bytes of creation data; the field is required even when there is none.
  t.push_back(0);
}

// secret: the edit box shows no characters (a password).
bool Prompt(HWND owner, const std::string& title, std::string* text, bool secret = false) {
  std::vector<WORD> t;
  // The 3 is the number of AddItem calls below and must change with them. Position and size are in
  // dialog units, and DS_CENTER makes the position 0, 0 irrelevant.
  DLGTEMPLATE head = {DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                      0, 3, 0, 0, 200, 50};
  const WORD* w = reinterpret_cast<const WORD*>(&head);
  t.insert(t.end(), w, w + sizeof head / sizeof(WORD));
  t.push_back(0);  // no menu
  t.push_back(0);  // default class
  t.push_back(0);  // title set at WM_INITDIALOG
  // DS_SETFONT in the style makes Windows expect a point size and a font name right after the
  // title; without that flag these words would be read as part of the first control.
  t.push_back(9);
  for (const wchar_t* f = L"MS Shell Dlg"; *f; ++f) t.push_back(static_cast<WORD>(*f));
  t.push_back(0);
  AddItem(t, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | (secret ? ES_PASSWORD : 0), 7, 7, 186, 14,
          IDC_SH_PROMPT_EDIT, 0x0081, L"");
  AddItem(t, BS_DEFPUSHBUTTON | WS_TABSTOP, 86, 29, 50, 14, IDOK, 0x0080, L"OK");
  AddItem(t, BS_PUSHBUTTON | WS_TABSTOP, 143, 29, 50, 14, IDCANCEL, 0x0080, L"Cancel");
  // Works on a copy, so the caller's string changes only when the prompt is accepted.
  PromptData data{title, *text};
  INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                           reinterpret_cast<DLGTEMPLATE*>(t.data()), owner,
                                           PromptProc, reinterpret_cast<LPARAM>(&data));
  // An empty answer counts as no answer, and so does a dialog that could not be created, since
  // that result is not IDOK either.
  if (result != IDOK || data.text.empty()) return false;
  *text = data.text;
  return true;
}

// The words of a prompt's answer, split at blanks; at least `count` of them (empty ones added).
std::vector<std::string> PromptWords(const std::string& text, size_t count) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    // Runs of blanks give empty pieces, which are dropped: "a  b" is two words. An answer
    // therefore cannot contain a word with a blank in it.
    if (end > pos) words.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  // Only ever lengthens the list, so callers may index up to count - 1 and find missing words
  // empty; extra words are kept and ignored.
  if (words.size() < count) words.resize(count);
  return words;
}

// The user the composer's log-ins use: server and user, then the password (none typed: the
// environment's QORHOST_PASSWORD, as for step files).
void AskLoginUser(HWND window, ShHost& host) {
  std::string who = host.server + " " + host.user;
  if (!Prompt(window, "Log-in user: server user", &who)) return;
  const std::vector<std::string> words = PromptWords(who, 2);
  std::string password;
  // Prompt returns false for Cancel as well as for an empty password, so both lead to the
  // environment variable.
  if (!Prompt(window, "Password of " + words[1], &password, true)) {
    char fromEnvironment[256];
    DWORD n = GetEnvironmentVariableA("QORHOST_PASSWORD", fromEnvironment, sizeof fromEnvironment);
    // An unset variable gives 0 and so an empty password. For a value that does not fit, the call
    // returns the size needed, which is not below the buffer size, and the password is empty as
    // well.
    password = n < sizeof fromEnvironment ? std::string(fromEnvironment, n) : std::string();
  }
  // Set only after both prompts, so cancelling the first one leaves the old user in place. The
  // note below names server and user but not the password.
  host.server = words[0];
  host.user = words[1];
  host.password = password;
  host.Note("log-in user " + ShHost::Quote(host.server.c_str()) + " " + ShHost::Quote(host.user.c_str()));
}

// ---- commands

std::string NewName(const std::vector<ShBook>& books, const std::string& stem, bool sheet) {
  // Takes the lowest free number: with Book1 and Book3 present the result is Book2. Sheet names
  // are compared across all books, not just the one the sheet will join.
  for (int n = 1;; ++n) {
    std::string name = stem + std::to_string(n);
    bool taken = false;
    for (const ShBook& b : books) {
      if (!sheet && b.name == name) taken = true;
      for (const ShSheet& s : b.sheets)
        if (sheet && s.name == name) taken = true;
    }
    if (!taken) return name;
  }
}

// Logs the sheet in now, or asks which application and database its context makes active.
void OnSheetLogin(HWND window, ShHost& host, int id, const std::string& sheet) {
  // An empty or unknown sheet name ends the command without a prompt.
  ShSheet* now = sheet.empty() ? nullptr : host.FindSheet(sheet);
  if (!now) return;
  if (id == IDM_SH_LOGIN_SHEET) {
    long context = 0;
    // Calls the host's context callback directly; the context it hands back is not used here.
    host.OnSheetContext(sheet.c_str(), 1, &context);
    return;
  }
  // The present values are filled in, so pressing OK unchanged sets them again. With only one word
  // typed, the database is passed on empty.
  std::string where = now->application + " " + now->database;
  if (!Prompt(window, "Sheet database: application database", &where)) return;
  const std::vector<std::string> words = PromptWords(where, 2);
  host.SetSheetDatabase(sheet, words[0], words[1]);
}

// Three groups of commands, in this order: those needing no selection, the two that fall back to
// the active sheet, and those that act on the selected row. A new command belongs in the group
// that matches its need, since the later ones return early without a selection.
void OnBookCommand(HWND window, ShHost& host, int id) {
  const std::vector<ShBook>& books = host.Books();
  int b = -1, s = -1;
  // The row's numbers were packed at the last refresh, so they are checked against the present
  // list before use. The && order matters: b is set only if Selection succeeds.
  const bool selected = Selection(window, &b, &s) && b < static_cast<int>(books.size());
  if (id == IDM_SH_LOGIN_USER) {
    AskLoginUser(window, host);
    return;
  }
  if (id == IDM_SH_LOGIN_SHEET || id == IDM_SH_SHEET_DATABASE) {
    const bool sheetRow = selected && s >= 0 && s < static_cast<int>(books[b].sheets.size());
    OnSheetLogin(window, host, id, sheetRow ? books[b].sheets[s].name : host.ActiveSheet());
    return;
  }
  if (id == IDM_SH_ADD_BOOK) {
    std::string name = NewName(books, "Book", false);
    host.AddBook(name);
    // Sheet names carry their book in brackets, so a new Book1 starts with [Book1]Sheet1.
    host.AddSheet(name, "[" + name + "]Sheet1");
    return;
  }
  if (!selected) return;
  // The names are copied because books refers to the host's own list, which the calls below change
  // while they use these strings.
  const std::string book = books[b].name;
  const bool onSheet = s >= 0 && s < static_cast<int>(books[b].sheets.size());
  const std::string sheet = onSheet ? books[b].sheets[s].name : std::string();
  switch (id) {
    case IDM_SH_ADD_SHEET:
      host.AddSheet(book, NewName(books, "[" + book + "]Sheet", true));
      break;
    case IDM_SH_INSERT_SHEET:
      if (onSheet) host.InsertSheet(book, sheet, NewName(books, "[" + book + "]Sheet", true));
      break;
    case IDM_SH_MOVE_SHEET:  // one place down within the book
      // s counts from 0: the first sheet passes 2, the second place when counted from 1.
      if (onSheet) host.MoveSheet2(book, sheet, book, sheet, s + 2, false);
      break;
    case IDM_SH_COPY_SHEET:
      if (onSheet) host.MoveSheet(book, sheet, book, sheet + " (2)", sheet, true);
      break;
    case IDM_SH_RENAME: {
      std::string name = onSheet ? sheet : book;
      // Starts with the current name; this break leaves the switch, so a cancelled prompt renames
      // nothing.
      if (!Prompt(window, onSheet ? "Rename sheet" : "Rename book", &name)) break;
      if (onSheet) host.RenameSheet(book, sheet, name);
      else host.RenameBook(book, name);
      break;
    }
    case IDM_SH_CLOSE:
      // The selected row decides how much goes: one sheet on a sheet or script row, the whole book
      // on a book row.
      if (onSheet) host.CloseSheet(book, sheet);
      else host.CloseBook(book);
      break;
    case IDM_SH_LOGOUT:
      if (onSheet) host.LogoutSheet(book, sheet);
      break;
    case IDM_SH_ACTIVATE:
      if (onSheet) host.Activate(sheet);
      break;
  }
}

// Flips the menu item's check mark and returns the new state.
bool Toggle(HWND window, int id) {
  // The check mark itself is the state: the result is its opposite, whatever value the host holds.
  HMENU menu = GetMenu(window);
  bool on = !(GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED);
  CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  return on;
}

void OnComposerCommand(HWND window, ShHost& host, int id) {
  switch (id) {
    case IDM_SH_CREATE_REGFREE:
    case IDM_SH_CREATE_REGISTERED:
      host.StartComposer(id == IDM_SH_CREATE_REGFREE, "Sheet host");
      break;
    case IDM_SH_SHOW: host.Display(); break;
    case IDM_SH_HIDE: host.Hide(); break;
    case IDM_SH_DESIGN_MODE: host.SetDesignMode(Toggle(window, id)); break;
    case IDM_SH_GRAY_MENU: host.SetGrayMenuMode(Toggle(window, id)); break;
    case IDM_SH_API_STATUS: host.SetApiStatus(Toggle(window, id)); break;
    case IDM_SH_SOURCE2: host.source2 = Toggle(window, id); break;
    case IDM_SH_REFUSE_CONTEXT: host.refuseContext = Toggle(window, id); break;
    case IDM_SH_RELEASE: host.Release(); break;
    case IDM_SH_QUERY_OPEN: {
      // "server application database name", the query opened into the active sheet
      std::string where = host.server + " ";
      if (!Prompt(window, "Open query: server application database file", &where)) break;
      const std::vector<std::string> words = PromptWords(where, 4);
      // PromptWords guarantees four entries, so a short answer opens with the missing parts empty.
      // The target is the active sheet, not the one selected in the list.
      host.QueryOpen(host.ActiveSheet(), false, 0, words[0], words[1], words[2], words[3]);
      break;
    }
  }
}

HMENU BuildMenu() {
  HMENU bar = CreateMenu();
  HMENU book = CreatePopupMenu();
  AppendMenuA(book, MF_STRING, IDM_SH_ADD_BOOK, "&Add book");
  AppendMenuA(book, MF_STRING, IDM_SH_ADD_SHEET, "Add &sheet");
  AppendMenuA(book, MF_STRING, IDM_SH_INSERT_SHEET, "&Insert sheet");
  AppendMenuA(book, MF_STRING, IDM_SH_MOVE_SHEET, "&Move sheet down");
  AppendMenuA(book, MF_STRING, IDM_SH_COPY_SHEET, "&Copy sheet");
  AppendMenuA(book, MF_STRING, IDM_SH_RENAME, "&Rename...");
  AppendMenuA(book, MF_STRING, IDM_SH_CLOSE, "C&lose");
  AppendMenuA(book, MF_STRING, IDM_SH_LOGOUT, "Log sheet &out");
  AppendMenuA(book, MF_STRING, IDM_SH_ACTIVATE, "Make ac&tive");
  AppendMenuA(book, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(book, MF_STRING, IDM_SH_LOGIN_USER, "Log-in &user...");
  AppendMenuA(book, MF_STRING, IDM_SH_LOGIN_SHEET, "Log sheet i&n");
  AppendMenuA(book, MF_STRING, IDM_SH_SHEET_DATABASE, "Sheet &database...");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(book), "&Books");
  HMENU composer = CreatePopupMenu();
  AppendMenuA(composer, MF_STRING, IDM_SH_CREATE_REGISTERED, "&Create");
  AppendMenuA(composer, MF_STRING, IDM_SH_CREATE_REGFREE, "Create &without registration");
  AppendMenuA(composer, MF_STRING, IDM_SH_SHOW, "&Show");
  AppendMenuA(composer, MF_STRING, IDM_SH_HIDE, "&Hide");
  AppendMenuA(composer, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(composer, MF_STRING, IDM_SH_DESIGN_MODE, "&Design mode");
  AppendMenuA(composer, MF_STRING, IDM_SH_GRAY_MENU, "&Gray menu mode");
  AppendMenuA(composer, MF_STRING, IDM_SH_API_STATUS, "API status &unknown");
  // Starts checked, so the first choice of this item makes Toggle return false and turns source2
  // off.
  AppendMenuA(composer, MF_STRING | MF_CHECKED, IDM_SH_SOURCE2, "Answer source &2");
  AppendMenuA(composer, MF_STRING, IDM_SH_REFUSE_CONTEXT, "Re&fuse contexts");
  AppendMenuA(composer, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(composer, MF_STRING, IDM_SH_QUERY_OPEN, "&Open query...");
  AppendMenuA(composer, MF_STRING, IDM_SH_RELEASE, "&Release");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(composer), "&Composer");
  // The popups belong to the bar and the bar to the window it is given to, so they are destroyed
  // with it and need no cleanup here.
  return bar;
}

void OnCreate(HWND window, const CREATESTRUCTA* create) {
  // The pointer is the last argument of CreateWindowExA in shCreateHostWindow. From here on HostOf
  // finds the host.
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (int id : {IDC_SH_BOOKS, IDC_SH_JOURNAL}) {
    // No LBS_SORT, because rows must stay in the order added: books with their sheets below them,
    // and the journal in sequence. The 10 by 10 size is a placeholder until OnSize lays the lists
    // out.
    HWND list = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY |
                                    LBS_NOINTEGRALHEIGHT,
                                0, 0, 10, 10, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                create->hInstance, nullptr);
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // A list box does not measure its rows; without an extent set by hand the horizontal scroll
    // bar would not appear.
    SendMessageA(list, LB_SETHORIZONTALEXTENT, 2000, 0);
  }
}

void OnSize(HWND window, int cx, int cy) {
  // Books get two fifths of the height and the journal the rest, below a gap of two pixels: at
  // height 500 the journal starts at 202 and is 298 high.
  int top = cy * 2 / 5;
  MoveWindow(GetDlgItem(window, IDC_SH_BOOKS), 0, 0, cx, top, TRUE);
  MoveWindow(GetDlgItem(window, IDC_SH_JOURNAL), 0, top + 2, cx, cy - top - 2, TRUE);
}

// The script's first line stands for it in the list.
std::string ScriptLine(const ShSheet& sheet) {
  // Without a line break find_first_of returns npos and substr takes the whole script. The byte
  // count shown below is that of the full script, not of this line.
  std::string first = sheet.lastScript.substr(0, sheet.lastScript.find_first_of("\r\n"));
  if (first.size() > 60) first = first.substr(0, 60) + "...";
  return "        script (" + std::to_string(sheet.lastScript.size()) + " bytes): " + first;
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate(window, reinterpret_cast<CREATESTRUCTA*>(lParam));
      return 0;
    case WM_SIZE:
      OnSize(window, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_COMMAND:
      if (ShHost* host = HostOf(window)) {
        int id = LOWORD(wParam);
        // Dispatch relies on the order of the command ids: book commands lie before
        // IDM_SH_CREATE_REGFREE, composer commands from there through IDM_SH_REFUSE_CONTEXT. A new
        // id must fall in the right range. List box notifications arrive here too and must stay
        // outside both.
        if (id >= IDM_SH_ADD_BOOK && id < IDM_SH_CREATE_REGFREE) OnBookCommand(window, *host, id);
        else if (id >= IDM_SH_CREATE_REGFREE && id <= IDM_SH_REFUSE_CONTEXT)
          OnComposerCommand(window, *host, id);
      }
      return 0;
    case WM_DESTROY:
      if (ShHost* host = HostOf(window)) {
        // Both callbacks hold this window's handle, so they are dropped before the handle becomes
        // invalid; the host does not depend on the window and may go on working.
        host->onChange = nullptr;
        host->onJournal = nullptr;
      }
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      if (g_quitOnDestroy) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

HWND shCreateHostWindow(HINSTANCE instance, ShHost* host, bool quitOnClose) {
  // One flag serves the whole program, so the latest call decides for every window of this class.
  g_quitOnDestroy = quitOnClose;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = HostWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = SH_WINDOW_CLASS;
  // The result is not checked: on a second call registration fails because the class exists, and
  // the window is created from that class.
  RegisterClassA(&wc);
  // WM_CREATE is handled inside this call, so the lists and the host pointer are in place when it
  // returns.
  HWND window = CreateWindowExA(0, SH_WINDOW_CLASS, "Sheet host", WS_OVERLAPPEDWINDOW, 40, 40,
                                640, 480, nullptr, BuildMenu(), instance, host);
  if (!window) return nullptr;
  // Hooked up only once the window exists. Either event rebuilds both lists, so callers need not
  // refresh by hand afterwards.
  host->onChange = [window] { shRefreshHostWindow(window); };
  host->onJournal = [window] { shRefreshHostWindow(window); };
  shRefreshHostWindow(window);
  return window;
}

// Rebuilds both lists from the host's present state instead of patching rows. After the window is
// destroyed HostOf gives null and nothing happens.
void shRefreshHostWindow(HWND window) {
  ShHost* host = HostOf(window);
  if (!host) return;
  HWND list = GetDlgItem(window, IDC_SH_BOOKS);
  // Emptying the list loses the selection, so its row number is kept. It is restored by number,
  // not by name: if rows were added above, another entry ends up selected.
  LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  const std::vector<ShBook>& books = host->Books();
  for (size_t b = 0; b < books.size(); ++b) {
    std::string text = books[b].name + (books[b].object ? "" : "   (not with the composer)");
    LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Low half 0 marks a book row: book 2 is stored as 0x20000, and Selection turns the 0 into
    // sheet -1.
    SendMessageA(list, LB_SETITEMDATA, row, static_cast<LPARAM>(b << 16));
    for (size_t s = 0; s < books[b].sheets.size(); ++s) {
      const ShSheet& sheet = books[b].sheets[s];
      text = "    " + sheet.name;
      if (!sheet.application.empty()) text += "   " + sheet.application + "/" + sheet.database;
      if (sheet.context) text += "   logged in";
      if (sheet.name == host->ActiveSheet()) text += "   <- active";
      row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      // One is added so that the first sheet differs from its book's row: sheet 0 of book 2 is
      // 0x20001.
      SendMessageA(list, LB_SETITEMDATA, row, static_cast<LPARAM>((b << 16) | (s + 1)));
      if (sheet.scriptApplied) {
        row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ScriptLine(sheet).c_str()));
        // The script row carries its sheet's numbers, so commands chosen on it act on that sheet.
        SendMessageA(list, LB_SETITEMDATA, row, static_cast<LPARAM>((b << 16) | (s + 1)));
      }
    }
  }
  if (selected != LB_ERR) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);

  HWND journal = GetDlgItem(window, IDC_SH_JOURNAL);
  std::vector<std::string> lines = host->Journal();
  SendMessageA(journal, WM_SETREDRAW, FALSE, 0);
  SendMessageA(journal, LB_RESETCONTENT, 0, 0);
  for (const std::string& line : lines)
    SendMessageA(journal, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  // Scrolls the last line into view; the empty case is separate because size() - 1 would wrap
  // around.
  SendMessageA(journal, LB_SETTOPINDEX, lines.empty() ? 0 : lines.size() - 1, 0);
  SendMessageA(journal, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(journal, nullptr, TRUE);
}
