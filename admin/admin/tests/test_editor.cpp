/*
 * Runs GoogleTest cases over the adm helpers for object names, connections, text, paths, list
 * drawing and print setup. Many cases loop over a table of rows and put the row's label in a
 * SCOPED_TRACE, so a failure names its row. Results are compared through return codes, output
 * buffers, files on disk or pixels of a memory bitmap. Some cases change state that outlives them,
 * such as the client label, the VAREZIVAD variable and the print function table, and put it back
 * or clear it as their last step.
 */
#include <gtest/gtest.h>

#include "test_editor_support.h"

namespace {
using namespace editortest;

// --- Object names, types and lookups ------------------------------------------------------

struct NameRow {
  const char* what;
  AdmObjectRecord record;
  // Kept apart from the record because the loop sets it on a copy, where the member takes a
  // non-const pointer.
  const char* fileName;
  const char* expected;  // "{id}" stands for that message string
};

// A name has four parts joined by colons: server, application, database and object. An empty part
// is replaced by its own message, so a server record holding only "srv1" becomes
// srv1:{408}:{85}:{87}. The file path is shown only for a client record without names; when the
// names are there they win over the path, and a server record ignores it.
TEST(EditorObjectName, DisplayNameOfEachKindOfRecord) {
  ProductMessages messages;
  ASSERT_TRUE(messages.loaded());
  // With the label null, client rows expect message 86 as their first part. The old pointer goes
  // back at the end of the test.
  char* savedLabel = g_pszClientLabel;
  g_pszClientLabel = nullptr;
  const NameRow rows[] = {
      {"server object", Record(1, "srv1", "Retail", "Brews", "Brews"), nullptr, "srv1:Retail:Brews:Brews"},
      {"server object with its local copy", Record(1, "srv1", "Retail", "Brews", "Calc1"), "C:\\tmp\\QOR00001.TMP",
       "srv1:Retail:Brews:Calc1"},
      {"server without a name", Record(1, "", "Retail", "Brews", "Brews"), nullptr, "{407}:Retail:Brews:Brews"},
      {"new server object", Record(1, "srv1", "", "", ""), nullptr, "srv1:{408}:{85}:{87}"},
      {"server object with a file but no names is not a path", Record(1, "srv1", "", "", ""), "C:\\a.otl",
       "srv1:{408}:{85}:{87}"},
      {"client object", Record(0, "", "Retail", "Brews", "Brews"), "C:\\client\\Retail\\Brews\\Brews.otl",
       "{86}:Retail:Brews:Brews"},
      {"client file by path", Record(0, "", "", "", ""), "C:\\data\\月次.txt", "{86}:C:\\data\\月次.txt"},
      {"new client object", Record(0, "", "", "", ""), nullptr, "{86}:{408}:{85}:{87}"},
      {"client object of the application level", Record(0, "", "Retail", "", "Calc1"), nullptr,
       "{86}:Retail:{85}:Calc1"},
  };
  for (const NameRow& row : rows) {
    SCOPED_TRACE(row.what);
    AdmObjectRecord record = row.record;
    record.fileName = const_cast<char*>(row.fileName);
    char out[400];
    // Filling with 'x' exposes a missing terminator: the string built from the buffer would run on
    // into the filler and differ from the expected text.
    memset(out, 'x', sizeof out);
    admFormatObjectName(&record, out);
    EXPECT_EQ(std::string(out), messages.Expand(row.expected));
  }
  // A null record must leave the output as it was. The null output further down has no expectation
  // of its own; the call just has to return.
  char untouched[8] = "keep";
  admFormatObjectName(nullptr, untouched);
  EXPECT_STREQ(untouched, "keep");
  AdmObjectRecord record = Record(1, "srv1", "a", "b", "c");
  admFormatObjectName(&record, nullptr);
  g_pszClientLabel = savedLabel;
}

struct TypeRow {
  const char* name;
  unsigned type;
};

// Only the text after the last dot counts, in either case, so "plan.v2.otl" gives 1. A name with
// no dot or with an unlisted extension gives 2048, while null and a name ending in a dot give 0.
TEST(EditorObjectName, TypeFollowsTheLastExtension) {
  const TypeRow rows[] = {
      {nullptr, 0},           {"name.", 0},          {"name", 2048},        {"plan.v2.otl", 1},
      {"Brews.OTL", 1},       {"calc.csc", 2},       {"rep.Rep", 4},        {"load.rul", 8},
      {"names.alt", 16},      {"dims.str", 32},      {"data.bka", 64},      {"data.BKB", 128},
      {"book.xls", 256},      {"sheet.wk1", 512},    {"sheet.wk3", 1024},   {"sheet.WK4", 32768},
      {"notes.txt", 2048},    {"notes.doc", 2048},   {"a.otlx", 2048},      {"C:\\dir.v2\\file", 2048},
      {".otl", 1},            {"a..", 0},
  };
  for (const TypeRow& row : rows) {
    SCOPED_TRACE(row.name ? row.name : "(null)");
    EXPECT_EQ(admGetObjectTypeFromFileName(row.name), row.type);
  }
}

struct ContextRow {
  const char* server;
  QORHCTX context;
};

// Null and the empty name both give context 3, and an unknown name gives 0. "srv" and "srv12" lie
// one character to either side of "srv1", so a comparison by prefix would fail here.
TEST(EditorConnections, ServerContextIgnoresAsciiCase) {
  TwoConnections connections;
  const ContextRow rows[] = {
      {nullptr, 3}, {"", 3}, {"srv1", 12}, {"SRV1", 12}, {"srv2", 15}, {"Srv2", 15},
      {"srv", 0},   {"srv12", 0}, {"unknown", 0},
  };
  for (const ContextRow& row : rows) {
    SCOPED_TRACE(row.server ? row.server : "(null)");
    EXPECT_EQ(admGetServerContext(row.server), row.context);
  }
}

TEST(EditorConnections, UserAndCacheOfAContext) {
  TwoConnections connections;
  char user[31] = "";
  EXPECT_EQ(admGetContextUser(15, user), 0);
  EXPECT_STREQ(user, "guest");
  // The marker replaces "guest" so the next check can tell that a failed lookup, which returns 1,
  // wrote nothing to the buffer.
  strcpy(user, "unchanged");
  EXPECT_EQ(admGetContextUser(99, user), 1);
  EXPECT_STREQ(user, "unchanged");
  EXPECT_EQ(admFreeConnectionCache(12), 0);
  EXPECT_EQ(admFreeConnectionCache(99), 1);
}

struct SameRow {
  const char* what;
  AdmObjectRecord b;
  // Expected result for both argument orders, 1 for the same object and 0 otherwise.
  int same;
};

// Each of the rows expecting 0 differs from the fixed record in one field, so a field left out of
// the comparison makes exactly one row fail. The server or client flag counts, the object kind
// does not.
TEST(EditorObjectName, SameObjectComparesEveryNameIgnoringCase) {
  const AdmObjectRecord a = Record(1, "srv1", "Retail", "Brews", "Calc1");
  const SameRow rows[] = {
      {"identical", Record(1, "srv1", "Retail", "Brews", "Calc1"), 1},
      {"case of every name", Record(1, "SRV1", "RETAIL", "brews", "cALC1"), 1},
      {"client copy", Record(0, "srv1", "Retail", "Brews", "Calc1"), 0},
      {"other server", Record(1, "srv2", "Retail", "Brews", "Calc1"), 0},
      {"other application", Record(1, "srv1", "Retai", "Brews", "Calc1"), 0},
      {"other database", Record(1, "srv1", "Retail", "Brews2", "Calc1"), 0},
      {"other object", Record(1, "srv1", "Retail", "Brews", "Calc2"), 0},
      {"kind does not count", Record(1, "srv1", "Retail", "Brews", "Calc1", ADM_KIND_CALC), 1},
  };
  for (const SameRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(admSameObject(&a, &row.b), row.same);
    EXPECT_EQ(admSameObject(&row.b, &a), row.same);
  }
}

// --- Text and number helpers -----------------------------------------------------------------

struct TextRow {
  const char* what;
  const char* text;
  const char* expected;
};

// Bytes of double-byte characters must survive at both ends. The literals are cut after \x40
// because a hex escape takes in every hex digit that follows, and the letters of "abc" would
// otherwise become part of it.
TEST(EditorText, TrimSpacesStopsAtDoubleByteCharacters) {
  const TextRow rows[] = {
      {"blanks both sides", "  abc  ", "abc"},
      {"tabs and line ends", "\t\r\nabc d\n\t", "abc d"},
      {"only blanks", "   ", ""},
      {"empty", "", ""},
      {"inner blanks stay", "a  b", "a  b"},
      {"full-width space is not trimmed", "\x81\x40" "abc\x81\x40", "\x81\x40" "abc\x81\x40"},
      {"double-byte text between blanks", " \x8C\x8E\x8E\x9F ", "\x8C\x8E\x8E\x9F"},
      {"half-width katakana stays", " \xB1 ", "\xB1"},
  };
  for (const TextRow& row : rows) {
    SCOPED_TRACE(row.what);
    // The call trims in place, so it needs a writable copy; 64 bytes hold the longest row.
    char text[64];
    strcpy(text, row.text);
    admTrimSpaces(text);
    EXPECT_STREQ(text, row.expected);
  }
}

// The first character is raised and all the rest lowered, so "1ABC" becomes "1abc" as the digit
// uses up the first place. The trail bytes 0x41 and 0x5A equal 'A' and 'Z', and code that worked
// byte by byte would lower them and turn them into other characters.
TEST(EditorText, CapitalizeLeavesDoubleByteCharactersWhole) {
  const TextRow rows[] = {
      {"mixed case", "hELLO wORLD", "Hello world"},
      {"already capitalized", "Brews", "Brews"},
      {"digit first", "1ABC", "1abc"},
      {"empty", "", ""},
      {"trail bytes in the letter range stay", "a\x83\x41\x83\x5A" "B", "A\x83\x41\x83\x5A" "b"},
      {"double-byte first", "\x83\x41" "BC", "\x83\x41" "bc"},
      {"half-width katakana", "\xB1" "BC", "\xB1" "bc"},
  };
  for (const TextRow& row : rows) {
    SCOPED_TRACE(row.what);
    char text[64];
    strcpy(text, row.text);
    admCapitalize(text);
    EXPECT_STREQ(text, row.expected);
  }
}

struct NumberRow {
  const char* text;
  BOOL isSigned;
  // Rejected text must give 0 as well as a false ok flag.
  int value;
  BOOL ok;
};

// Signed input runs from -32768 to 32767 and unsigned from 0 to 65535. Blanks and tabs are
// accepted around the number but not inside it, and "-0" passes as unsigned although "-1" does
// not. 4294967297 is 2^32 + 1, which would wrap to 1 in 32-bit arithmetic and look valid if
// overflow went unnoticed.
TEST(EditorText, DialogItemNumberChecksRangeSignAndJunk) {
  // A plain popup window serves as the dialog. For a child window the menu argument is the control
  // id, which is how the edit field becomes item 7.
  HWND dlg = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowA("EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 10, 10, dlg,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(7)), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  const NumberRow rows[] = {
      {"123", TRUE, 123, TRUE},       {"  -32768 ", TRUE, -32768, TRUE}, {"32767", TRUE, 32767, TRUE},
      {"32768", TRUE, 0, FALSE},      {"-32769", TRUE, 0, FALSE},        {"65535", FALSE, 65535, TRUE},
      {"65536", FALSE, 0, FALSE},     {"-1", FALSE, 0, FALSE},           {"+5", FALSE, 5, TRUE},
      {"+5", TRUE, 5, TRUE},          {"-0", FALSE, 0, TRUE},            {"007", FALSE, 7, TRUE},
      {"12a", TRUE, 0, FALSE},        {"", TRUE, 0, FALSE},              {"   ", FALSE, 0, FALSE},
      {"-", TRUE, 0, FALSE},          {"1 2", FALSE, 0, FALSE},          {"--1", TRUE, 0, FALSE},
      {"4294967297", FALSE, 0, FALSE}, {"99999999999999999999", TRUE, 0, FALSE}, {"\t42\t", FALSE, 42, TRUE},
      {"１２", FALSE, 0, FALSE},
  };
  for (const NumberRow& row : rows) {
    SCOPED_TRACE(std::string("[") + row.text + "] signed " + std::to_string(row.isSigned));
    SetWindowTextA(edit, row.text);
    // Starting from the opposite of the expected flag makes the test fail if the call never writes
    // it.
    BOOL ok = !row.ok;
    EXPECT_EQ(admGetDlgItemNumber(dlg, 7, &ok, row.isSigned), row.value);
    EXPECT_EQ(ok, row.ok);
  }
  // Destroying the parent also destroys the edit field.
  DestroyWindow(dlg);
}

// GetTempPathA returns a path ending in a backslash, so the leaf is added directly. The result of
// CreateDirectoryA is not looked at, which lets a folder from an earlier run be used again. The
// returned path has no backslash at its end, so callers add their own.
std::string TempFolder(const char* leaf) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + leaf;
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

struct FileNameRow {
  const char* what;
  const char* leaf;  // under the test folder; null for the empty path
  int expected;
};

// Returns 1 for a path that can be opened or created and 0 otherwise. In the last row the byte
// 0x7C has the value of '|' but is the second half of a double-byte character, so it must not
// count as a forbidden bar.
TEST(EditorText, CheckFileNameProbesWithoutLeavingAFile) {
  ProductMessages messages;
  ASSERT_TRUE(messages.loaded());
  std::string folder = TempFolder("editor_names");
  std::string existing = folder + "\\exists.txt";
  // Opened with share mode 0, so the handle has to be closed before the loop; while it is open,
  // other attempts to open the file fail.
  HANDLE file = CreateFileA(existing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(file);
  const FileNameRow rows[] = {
      {"empty path", nullptr, 0},
      {"existing file", "\\exists.txt", 1},
      {"new file in an existing folder", "\\new.otl", 1},
      {"asterisk", "\\a*b.otl", 0},
      {"question mark", "\\a?b.otl", 0},
      {"quote", "\\a\"b.otl", 0},
      {"angle bracket", "\\a<b.otl", 0},
      {"bar", "\\a|b.otl", 0},
      {"missing folder", "\\no_such_folder\\new.otl", 0},
      {"double-byte name whose trail byte is a bar", "\\\x83\x7C\x83\x8B.otl", 1},
  };
  for (const FileNameRow& row : rows) {
    SCOPED_TRACE(row.what);
    std::string path = row.leaf ? folder + row.leaf : "";
    // Taken before the call, so that only files the call itself could have made are expected to be
    // gone afterwards.
    bool existedBefore = row.leaf && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(admCheckFileName(path.c_str()), row.expected);
    if (row.leaf && !existedBefore) {
      EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << "probe removed";
    }
  }
  EXPECT_EQ(admCheckFileName(nullptr), 0);
  DeleteFileA(existing.c_str());
}

struct ClientPathRow {
  const char* what;
  const char* root;  // null: not set; "~" stands for the test folder
  int size;          // added to the length of the test folder when relative
  bool relative;
  int result;
  const char* expected;  // "~" stands for the test folder
};

// Only the pattern is scanned for '~', not the inserted folder, so a short temp path that contains
// a tilde itself comes through unchanged.
std::string Replace(const char* pattern, const std::string& folder) {
  std::string out;
  for (const char* p = pattern; *p; ++p) {
    if (*p == '~') out += folder;
    else out += *p;
  }
  return out;
}

// The root is cut so that "\client" and the terminator still fit. With 11 bytes more than the
// folder length, 8 are reserved and the root keeps the folder plus "\ab". With 9 more it keeps the
// folder plus one backslash, and no second one is added.
TEST(EditorPaths, ClientPathFromTheInstallationRoot) {
  std::string folder = TempFolder("editor_root");
  // Removes an empty folder left by an earlier run; otherwise the check after the loop could pass
  // without anything being created.
  RemoveDirectoryA((folder + "\\client").c_str());
  const int length = static_cast<int>(folder.size());
  const ClientPathRow rows[] = {
      {"not set", nullptr, 260, false, 11, nullptr},
      {"buffer too small", "~", 7, false, 5, nullptr},
      {"root with a backslash", "~\\", 260, false, 0, "~\\client"},
      {"root without one", "~", 260, false, 0, "~\\client"},
      {"cut to the buffer", "~\\abcdefgh", 11, true, 0, "~\\ab\\client"},
      {"cut right after a backslash", "~\\abc", 9, true, 0, "~\\client"},
  };
  for (const ClientPathRow& row : rows) {
    SCOPED_TRACE(row.what);
    // A null root leaves nothing after the equals sign, and _putenv then removes the variable,
    // which is the "not set" case.
    std::string setting = std::string("VAREZIVAD=") + (row.root ? Replace(row.root, folder) : "");
    _putenv(setting.c_str());
    char buffer[400];
    memset(buffer, '#', sizeof buffer);
    int size = row.relative ? length + row.size : row.size;
    EXPECT_EQ(admGetClientPath(buffer, size), row.result);
    if (row.expected) {
      EXPECT_EQ(std::string(buffer), Replace(row.expected, folder));
    }
    if (row.result == 0) {
      // Index size is the first byte beyond the length passed in, so it must still hold the
      // filler.
      EXPECT_EQ(buffer[size], '#') << "nothing written past the buffer";
    }
  }
  EXPECT_NE(GetFileAttributesA((folder + "\\client").c_str()), INVALID_FILE_ATTRIBUTES) << "folder created";
  EXPECT_EQ(admGetClientPath(nullptr, 260), 5);
  _putenv("VAREZIVAD=");
}

// The path is written even when the file is missing: the code is then 4, and 0 once an empty file
// exists. GetWindowsDirectoryA adds a backslash only for a root folder, hence the test of the last
// character.
TEST(EditorPaths, ConfigFileInTheWindowsFolder) {
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, sizeof windows);
  std::string expected = std::string(windows) + (windows[strlen(windows) - 1] == '\\' ? "" : "\\") + "qorvane.ini";
  // Any file of this name is removed first, so the first call meets the missing case.
  DeleteFileA(expected.c_str());
  char buffer[300] = "";
  EXPECT_EQ(admGetConfigFilePath(buffer), 4);
  EXPECT_EQ(std::string(buffer), expected);
  HANDLE file = CreateFileA(expected.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(file);
  EXPECT_EQ(admGetConfigFilePath(buffer), 0);
  EXPECT_EQ(std::string(buffer), expected);
  DeleteFileA(expected.c_str());
  EXPECT_EQ(admGetConfigFilePath(nullptr), 5);
}

struct ShortenRow {
  const char* what;
  const char* text;
  size_t maxBytes;
  const char* expected;
};

// Stands in for a width measurement by counting bytes, with data pointing to the limit as a
// size_t.
bool FitsBytes(const char* text, void* data) { return strlen(text) <= *static_cast<size_t*>(data); }

// Whole characters are dropped from the end until the text with its dots fits. Five double-byte
// characters with a limit of 8 keep two, 4 + 3 = 7 bytes, as three would need 9. The dots remain
// even when they are too wide, as with limit 2, and text under four characters is returned
// unchanged.
TEST(EditorListDraw, TooWideTextEndsInDotsOneCharacterAtATime) {
  const ShortenRow rows[] = {
      {"fits", "abcdefgh", 8, "abcdefgh"},
      {"one too long", "abcdefgh", 7, "abcd..."},
      {"much too long", "abcdefgh", 5, "ab..."},
      {"down to the dots", "abcdefgh", 2, "..."},
      {"shorter than four is left alone", "abc", 1, "abc"},
      {"four characters", "abcd", 3, "..."},
      {"double-byte characters are never split", "\x83\x41\x83\x42\x83\x43\x83\x44\x83\x45", 8,
       "\x83\x41\x83\x42..."},
      {"double-byte mixed", "a\x83\x41" "bcdef", 6, "a\x83\x41..."},
  };
  for (const ShortenRow& row : rows) {
    SCOPED_TRACE(row.what);
    char text[64];
    strcpy(text, row.text);
    size_t maxBytes = row.maxBytes;
    admShortenToFit(text, FitsBytes, &maxBytes);
    EXPECT_STREQ(text, row.expected);
  }
}

// Draws item 0 of an owner-drawn list into a white memory bitmap.
class ListDrawing {
 public:
  explicit ListDrawing(const char* text, bool enabled = true) {
    parent_ = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
    // LBS_HASSTRINGS makes the owner-drawn list store the text, so it can be read back by item
    // index.
    list_ = CreateWindowA("LISTBOX", "", WS_CHILD | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 0, 0, 300, 100, parent_,
                          nullptr, nullptr, nullptr);
    SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    EnableWindow(list_, enabled);
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    // Made from the screen context, because a new memory context holds a monochrome bitmap and a
    // bitmap compatible with it would have no colours.
    bitmap_ = CreateCompatibleBitmap(screen, 300, 20);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    RECT all = {0, 0, 300, 20};
    // The bitmap starts black, so a white pixel after drawing proves that the item was filled, and
    // the focus case can look for anything that is no longer black.
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  ~ListDrawing() {
    // The old bitmap is selected back first, since GDI does not delete a bitmap that is still
    // selected into a context. Destroying the parent takes the list with it.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    DestroyWindow(parent_);
  }
  // Fills in the structure an owner would get with WM_DRAWITEM and calls the drawing code
  // directly, so no message has to be sent.
  void Draw(UINT state, int columns, const int* widths, UINT action = ODA_DRAWENTIRE) {
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_LISTBOX;
    item.itemID = 0;
    item.itemAction = action;
    item.itemState = state;
    item.hwndItem = list_;
    item.hDC = dc_;
    item.rcItem = {0, 0, 300, 20};
    admDrawListItem(&item, 0, columns, widths);
  }
  // Columns [from, to) that hold a pixel other than the background.
  bool InkBetween(int from, int to, COLORREF background) const {
    for (int x = from; x < to; ++x)
      for (int y = 0; y < 20; ++y)
        if (GetPixel(dc_, x, y) != background) return true;
    return false;
  }
  COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y); }
  // The device may not show a system colour exactly, so an expected colour goes through this
  // before it is compared with a pixel.
  COLORREF Nearest(COLORREF color) const { return GetNearestColor(dc_, color); }
  // What an unselected one-column item of the given text and width should look like.
  void DrawByHand(const char* text, int width) {
    RECT all = {0, 0, 300, 20};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc_, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc_, RGB(255, 255, 255));
    // Ends one pixel before the column width, the same gap the clipping test expects between
    // columns.
    RECT clip = {0, 0, width - 1, 20};
    ExtTextOutA(dc_, 0, 1, ETO_CLIPPED, &clip, text, lstrlenA(text), nullptr);
  }
  bool SameAs(const ListDrawing& other) const {
    for (int x = 0; x < 300; ++x)
      for (int y = 0; y < 20; ++y)
        if (GetPixel(dc_, x, y) != GetPixel(other.dc_, x, y)) return false;
    return true;
  }
  HDC dc() const { return dc_; }

 private:
  HWND parent_, list_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// Ranges leave out their right end. With two widths of 60 the first column may ink pixels 0 to 58
// and the second 60 to 118, while 59 and everything from 119 on stay white. The part after the
// second tab has no width and is not drawn.
TEST(EditorListDraw, ColumnsAreClippedToTheirWidths) {
  const COLORREF white = RGB(255, 255, 255);
  ListDrawing drawing("WWWWWWWWWWWWWWWW\tWWWWWWWWWWWWWWWW\tWWWW");
  const int widths[] = {60, 60};
  drawing.Draw(0, 2, widths);
  EXPECT_EQ(drawing.Pixel(299, 19), white) << "the whole item is filled";
  EXPECT_TRUE(drawing.InkBetween(0, 59, white));
  EXPECT_FALSE(drawing.InkBetween(59, 60, white)) << "first column ends one pixel before the next";
  EXPECT_TRUE(drawing.InkBetween(60, 119, white));
  EXPECT_FALSE(drawing.InkBetween(119, 300, white)) << "third part has no column";
}

struct WidthFit {
  HDC dc;
  int width;
};

// Measures with the font selected in the given context; a text exactly as wide as the limit still
// fits.
bool FitsPixels(const char* text, void* data) {
  const WidthFit* fit = static_cast<const WidthFit*>(data);
  SIZE size = {};
  GetTextExtentPoint32A(fit->dc, text, lstrlenA(text), &size);
  return size.cx <= fit->width;
}

// The expected picture is built from admShortenToFit and a plain text call, then compared pixel by
// pixel with the item as drawn. The column width of 60 is the limit for shortening, although the
// clip ends a pixel earlier.
TEST(EditorListDraw, WideColumnTextIsDrawnShortenedWithDots) {
  const char* texts[] = {"WWWWWWWWWWWWWWWWWWWW", "ab", "\x83\x41\x83\x42\x83\x43\x83\x44\x83\x45\x83\x46\x83\x47"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const int widths[] = {60};
    ListDrawing drawn(text);
    drawn.Draw(0, 1, widths);
    ListDrawing expected(text);
    char shortened[64];
    strcpy(shortened, text);
    WidthFit fit = {expected.dc(), 60};
    admShortenToFit(shortened, FitsPixels, &fit);
    expected.DrawByHand(shortened, 60);
    EXPECT_TRUE(drawn.SameAs(expected));
    // Holds for the two long texts, 20 and 14 bytes; "ab" fits and stays as it is. Without this
    // check the comparison could pass with nothing shortened.
    if (strlen(text) > 10) {
      EXPECT_STRNE(shortened, text) << "the text is too wide for its column";
    }
  }
}

TEST(EditorListDraw, SelectedItemsUseTheHighlight) {
  ListDrawing drawing("abc");
  const int widths[] = {100};
  drawing.Draw(ODS_SELECTED, 1, widths);
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // The bottom right corner lies away from the text, so it shows the item background.
  EXPECT_EQ(drawing.Pixel(299, 19), drawing.Nearest(highlight));
  // A fresh drawing is needed because its bitmap is still black; after a normal draw the inside
  // would no longer be black.
  ListDrawing focus("abc");
  focus.Draw(0, 1, widths, ODA_FOCUS);
  EXPECT_TRUE(focus.InkBetween(0, 300, RGB(0, 0, 0))) << "focus draws its frame";
  EXPECT_EQ(focus.Pixel(150, 10), RGB(0, 0, 0)) << "focus leaves the inside alone";
}

// --- Print setup ----------------------------------------------------------------------------

Calls g_printCalls;
// What the fake dialog returns. FALSE plays a cancelled setup or a machine with no default
// printer.
BOOL g_printAnswer = TRUE;

// Builds the block PrintDlg hands back: the header, then three strings, with 3 extra bytes for
// their terminators. Each offset counts characters from the start of the structure. The caller
// owns the returned handle.
HGLOBAL DevNames(const char* driver, const char* device, const char* output) {
  size_t size = sizeof(DEVNAMES) + strlen(driver) + strlen(device) + strlen(output) + 3;
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* names = static_cast<DEVNAMES*>(GlobalLock(handle));
  char* base = reinterpret_cast<char*>(names);
  WORD at = sizeof(DEVNAMES);
  names->wDriverOffset = at;
  strcpy(base + at, driver);
  at = static_cast<WORD>(at + strlen(driver) + 1);
  names->wDeviceOffset = at;
  strcpy(base + at, device);
  at = static_cast<WORD>(at + strlen(device) + 1);
  names->wOutputOffset = at;
  strcpy(base + at, output);
  GlobalUnlock(handle);
  return handle;
}

// Logs the call before answering, so refused calls are counted too. FALSE leaves the structure
// alone; TRUE frees the old block and puts a new one in its place, so ownership passes through
// hDevNames.
BOOL WINAPI FakePrintDlg(PRINTDLGA* pd) {
  g_printCalls.push_back("PrintDlg " + std::to_string(pd->Flags) + (pd->hDevNames ? " with setup" : " empty"));
  if (!g_printAnswer) return FALSE;
  if (pd->hDevNames) GlobalFree(pd->hDevNames);
  pd->hDevNames = DevNames("winspool", pd->Flags & PD_PRINTSETUP ? "Chosen Printer" : "Default Printer", "LPT1:");
  return TRUE;
}

// The order of the steps matters, as each works on the setup the previous one left. While there is
// none, the name and the context calls return 3, and null arguments give 5.
TEST(EditorPrint, SetupKeepsTheChosenPrinter) {
  AdmPrintApi saved = admPrintApi();
  admPrintApi().PrintDlg = FakePrintDlg;
  // Drops any setup left by earlier code, so the first calls really start with nothing.
  admFreePrintDefaults();
  g_printCalls.clear();
  char name[64] = "";
  // A non-null value that is no real handle, so the check below shows that the failing call clears
  // it.
  HDC dc = reinterpret_cast<HDC>(1);
  EXPECT_EQ(admGetPrinterName(name, sizeof name), 3) << "no setup yet";
  EXPECT_EQ(admCreatePrinterDC(&dc), 3);
  EXPECT_EQ(dc, nullptr);
  EXPECT_EQ(admCreatePrinterDC(nullptr), 5);
  EXPECT_EQ(admGetPrinterName(nullptr, 10), 5);

  g_printAnswer = FALSE;
  // Returns 0 even though the dialog refused; the missing printer only shows in the next name
  // lookup.
  EXPECT_EQ(admInitPrintDefaults(), 0);
  EXPECT_EQ(admGetPrinterName(name, sizeof name), 3) << "no default printer";
  g_printAnswer = TRUE;
  EXPECT_EQ(admInitPrintDefaults(), 0);
  EXPECT_EQ(admInitPrintDefaults(), 0);
  EXPECT_EQ(admGetPrinterName(name, sizeof name), 0);
  EXPECT_STREQ(name, "Default Printer");
  // Five bytes hold four characters and the terminator, so the name is cut to "Defa" and the call
  // still succeeds.
  EXPECT_EQ(admGetPrinterName(name, 5), 0);
  EXPECT_STREQ(name, "Defa");

  EXPECT_EQ(admPrintSetup(), 0);
  EXPECT_EQ(admGetPrinterName(name, sizeof name), 0);
  EXPECT_STREQ(name, "Chosen Printer");
  g_printAnswer = FALSE;
  EXPECT_EQ(admPrintSetup(), 0);
  EXPECT_EQ(admGetPrinterName(name, sizeof name), 0);
  EXPECT_STREQ(name, "Chosen Printer") << "a cancelled setup keeps the printer";
  // Three init calls leave two entries with flag 1024: the refused one and the one that succeeded,
  // while the third finds a setup and asks nothing. Both setup calls, flag 64, pass the existing
  // block in.
  EXPECT_EQ(g_printCalls, (Calls{"PrintDlg 1024 empty", "PrintDlg 1024 empty", "PrintDlg 64 with setup",
                                 "PrintDlg 64 with setup"}))
      << "defaults are asked for only while there are none";
  admFreePrintDefaults();
  EXPECT_EQ(admGetPrinterName(name, sizeof name), 3);
  // The real functions return only after the setup made through the fake has been freed.
  admPrintApi() = saved;
}
}  // namespace
