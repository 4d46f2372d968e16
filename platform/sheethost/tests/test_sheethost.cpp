// The spreadsheet host: its step files, the calling order it plays against the real
// composer (golden journal), its callbacks called directly, registration and
// registration-free creation, and a second host process refused by the composer.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <commctrl.h>

#include <fstream>
#include <functional>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "gui_test.h"
#include "rqd_sheet.h"
#include "sh_host.h"
#include "sh_run.h"
#include "sh_steps.h"
#include "sh_window.h"
#include "ss32d25.h"
#include "tiffek_res.h"

namespace {

std::string BinDir() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1);
}

// Ends the last line with a newline too, so a test can search for text with "\n" at its end and be
// sure that the journal line stops there. An empty journal gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// Opens OLE on the thread that runs the tests, before the first of them, and closes it after the
// last. Class creation through the registry and the drag loop both need it on that thread.
class OleEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { OleInitialize(nullptr); }
  void TearDown() override { OleUninitialize(); }
};
// Registered during static initialization, so it is in place before the tests start. Google Test
// takes ownership of the object and deletes it; nothing here may.
const auto* const g_ole = ::testing::AddGlobalTestEnvironment(new OleEnvironment);

// ---- step files

TEST(SheetHostSteps, MalformedLinesNameTheirLine) {
  // The line number in an error counts comment lines and blank ones as well: in the second row
  // "book" is the third line, after a comment and an empty line. A number too long for its type
  // gets the same message as a word that is no number.
  const struct { const char* text; const char* error; } rows[] = {
      {"create regfree\nfly away\n", "line 2: unknown step \"fly\""},
      {"# a comment\n\nbook \"Book 1\n", "line 3: a quoted text without its closing quote"},
      {"create somehow\n", "line 1: argument 1 of \"create\" must be regfree or registered"},
      {"insert-sheet2 B S first\n", "line 1: argument 3 of \"insert-sheet2\" must be a number"},
      {"insert-sheet2 B S 99999999999999999999\n", "line 1: argument 3 of \"insert-sheet2\" must be a number"},
      {"display now\n", "line 1: \"display\" takes 0 arguments"},
      {"sheet B\n", "line 1: \"sheet\" takes 2 to 4 arguments"},
      {"move-sheet B S B2 S2 \"\" maybe\n", "line 1: argument 6 of \"move-sheet\" must be on or off"},
      {"box Fennlow press x\n", "line 1: \"press\" needs a control id"},
      {"box Fennlow shot picture\n", "line 1: the dialog actions must end with \"press ID\""},
      {"dialog Open press 1 set 2 x\n", "line 1: nothing may follow \"press\""},
      {"dialog Open wave 1 press 1\n", "line 1: unknown dialog action \"wave\""},
      {"select\n", "line 1: \"select\" takes 1 or more arguments"},
      {"click 247 -8\n", "line 1: \"click\" takes 3 arguments"},
      {"click 247 right 50\n", "line 1: argument 2 of \"click\" must be a number"},
  };
  // The message is compared whole, so a change of wording in the parser has to be made in this
  // table too.
  for (const auto& r : rows) {
    std::vector<ShStep> steps;
    std::string error;
    EXPECT_FALSE(shParseSteps(r.text, &steps, &error)) << r.text;
    EXPECT_EQ(r.error, error) << r.text;
  }
}

// One text mixes the forms the parser has to take: indentation, a comment, CRLF and plain LF line
// ends, a blank line, and a last line with no line end at all.
TEST(SheetHostSteps, WordsQuotesAndLineEnds) {
  std::vector<ShStep> steps;
  std::string error;
  // Inside quotes a doubled quote stands for one quote character, so the second argument comes out
  // as [Book1] "A". A lone pair of quotes is an empty argument and is kept, which is why "sheet"
  // ends up with four arguments.
  ASSERT_TRUE(shParseSteps("  # comment\r\nsheet Book1 \"[Book1] \"\"A\"\"\" Finance \"\"\r\n"
                           "select \"Sp - x\" B \"[B]S\"\n\nwait 0x10",
                           &steps, &error))
      << error;
  ASSERT_EQ(3u, steps.size());
  EXPECT_EQ(2, steps[0].line);
  EXPECT_EQ("sheet", steps[0].verb);
  EXPECT_EQ((std::vector<std::string>{"Book1", "[Book1] \"A\"", "Finance", ""}), steps[0].args);
  EXPECT_EQ(3, steps[1].line);
  EXPECT_EQ((std::vector<std::string>{"Sp - x", "B", "[B]S"}), steps[1].args);
  EXPECT_EQ(5, steps[2].line);
  long v = 0;
  // Numbers may be written in hexadecimal with 0x, so 0x10 reads as 16.
  EXPECT_TRUE(shParseNumber(steps[2].args[0], &v));
  EXPECT_EQ(16, v);
}

// The text is parsed to its end before the first step runs. The two good lines ahead of "bogus"
// must therefore leave no journal line, no composer and no frame window behind.
TEST(SheetHostSteps, AMalformedFileRunsNothing) {
  ShHost host;
  std::string error;
  EXPECT_FALSE(shRunStepText(host, "tutorial x.txt\ncreate regfree\nbogus\n", ShRunOptions(), &error));
  EXPECT_EQ("line 3: unknown step \"bogus\"", error);
  EXPECT_TRUE(host.Journal().empty());
  EXPECT_FALSE(host.HasComposer());
  EXPECT_EQ(nullptr, qortest::FindTopWindow("QORRQDFRAME"));
}

// ---- the calling order against the real composer

TEST(SheetHostJournal, TwoBooksShownHiddenShownAndReleased) {
  // In the journal ">" marks a call from the host to the composer and "<" a callback from the
  // composer. Two spaces of indentation mean that the line happened inside the call above it, as
  // RequestTutorialCommand does inside SetSource.
  ShHost host;
  std::string error;
  ASSERT_TRUE(shRunStepText(host, R"(
tutorial qortutor.txt
create regfree
init
instance
source "Host"
book Book1
sheet Book1 [Book1]Sheet1
sheet Book1 [Book1]Sheet2
book Book2
sheet Book2 [Book2]Sheet1
display
hide
display
release
)", ShRunOptions(), &error)) << error;
  // The order is part of the check: instance before source, the source before the first book, and
  // each book before its sheets. Sheet numbers run on across books, so the first sheet of Book2 is
  // sheet3.
  const std::vector<std::string> want = {
      "> DllGetClassObject(GridDesigner) = S_OK",
      "> CreateInstance(ISSGridDesigner) = S_OK",
      "> QueryInterface(IGridDesigner2) = S_OK",
      "> QueryInterface(IGridDesigner) = S_OK",
      "> QorInit() = 0 inst",
      "> SetInstance(inst, source) = S_OK",
      "> SetSource(\"Host\", source) = S_OK",
      "  < RequestTutorialCommand(512) = S_OK \"qortutor.txt\"",
      "> AddWorkbook(\"Book1\", source) = S_OK book1",
      "> AddWorksheet(\"[Book1]Sheet1\", source, book1) = S_OK sheet1",
      "> AddWorksheet(\"[Book1]Sheet2\", source, book1) = S_OK sheet2",
      "> AddWorkbook(\"Book2\", source) = S_OK book2",
      "> AddWorksheet(\"[Book2]Sheet1\", source, book2) = S_OK sheet3",
      "> Display() = S_OK",
      "> CloseWindow() = S_OK",
      "> Display() = S_OK",
      "> Release() = 0",
      "> DllCanUnloadNow() = S_OK",
  };
  // Both sides are joined to one text, so a single comparison covers the lines, their order and
  // their number.
  EXPECT_EQ(Joined(want), Joined(host.Journal()));
  EXPECT_EQ(nullptr, qortest::FindTopWindow("QORRQDFRAME"));
  // The host keeps its books whatever the composer made of them.
  ASSERT_EQ(2u, host.Books().size());
  EXPECT_EQ(2u, host.Books()[0].sheets.size());
  // The first sheet added became the active one, and the sheets added by later steps did not take
  // that over.
  EXPECT_EQ("[Book1]Sheet1", host.ActiveSheet());
}

// The three runs share one host, and its composer lives on between them, so a run can carry on
// where the last one stopped. "hide" leaves the frame window in existence, merely invisible; it
// takes the release to destroy it.
TEST(SheetHostJournal, FrameShownAndHiddenAsTheStepsSay) {
  ShHost host;
  std::string error;
  ASSERT_TRUE(shRunStepText(host, "create regfree\ninit\ninstance\nsource Host\ndisplay\n",
                            ShRunOptions(), &error));
  HWND frame = qortest::FindTopWindow("QORRQDFRAME");
  ASSERT_NE(nullptr, frame);
  EXPECT_TRUE(IsWindowVisible(frame));
  ASSERT_TRUE(shRunStepText(host, "hide\n", ShRunOptions(), &error));
  EXPECT_FALSE(IsWindowVisible(frame));
  EXPECT_TRUE(IsWindow(frame));
  ASSERT_TRUE(shRunStepText(host, "display\nrelease\n", ShRunOptions(), &error));
  EXPECT_FALSE(IsWindow(frame));
}

// ---- the host's book and sheet calls followed in the composer's tree

// The composer's books and sheets as "Book: sheet, sheet" lines, read from its tree.
std::string TreeBooks() {
  // Finds the frame by its window class, so it reads whichever composer frame is open in the
  // session. Tests have to release their composer before another one is read. With no frame or no
  // tree the answer is "no tree", which no expected text matches.
  HWND frame = qortest::FindTopWindow("QORRQDFRAME");
  HWND tree = frame ? qortest::FindChild(frame, WC_TREEVIEWA) : nullptr;
  if (!tree) return "no tree";
  auto text = [tree](HTREEITEM item) {
    // Starts as an empty string, so an item whose text cannot be read shows up as an empty name in
    // the comparison.
    char buffer[300] = "";
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = sizeof buffer;
    TreeView_GetItem(tree, &tv);
    return std::string(buffer);
  };
  std::string out;
  // The root's children are the books and their children the sheets. Levels below the sheets are
  // not visited, so a query laid out under a sheet does not change the result.
  for (HTREEITEM b = TreeView_GetChild(tree, TreeView_GetRoot(tree)); b; b = TreeView_GetNextSibling(tree, b)) {
    out += text(b) + ":";
    for (HTREEITEM s = TreeView_GetChild(tree, b); s; s = TreeView_GetNextSibling(tree, s)) out += " " + text(s);
    out += "\n";
  }
  return out;
}

// The same lines from the host's own books.
std::string HostBooks(const ShHost& host) {
  // Has to build exactly the format of TreeBooks, down to the colon and the spaces, because one
  // expected text is compared with both.
  std::string out;
  for (const ShBook& book : host.Books()) {
    out += book.name + ":";
    for (const ShSheet& sheet : book.sheets) out += " " + sheet.name;
    out += "\n";
  }
  return out;
}

TEST(SheetHostJournal, BooksAndSheetsMovedRenamedAndClosedAsTheHostDoes) {
  // Each row begins from this state: Book1 with S1, S2 and S3, Book2 with T1, and the frame shown.
  // The row's own steps are appended to it.
  const char* start =
      "create regfree\ninit\ninstance\nsource Host\nbook Book1\nsheet Book1 [Book1]S1\nsheet Book1 [Book1]S2\n"
      "sheet Book1 [Book1]S3\nbook Book2\nsheet Book2 [Book2]T1\ndisplay\n";
  // Positions count from 1, with 0 also meaning first, and -1 or a number past the end meaning
  // last. For a move within one book the sheet is taken out before the place is counted: S1 to
  // position 2 leaves S2, S3 and puts S1 second, giving S2, S1, S3. Renaming Book1 to Bk changes
  // the first match in a sheet name, so [Book1]Book1 becomes [Bk]Book1.
  const struct {
    const char* what;
    const char* steps;
    const char* books;  // the tree's books afterwards, which are also the host's
    const char* call;   // the call's journal line
  } rows[] = {
      {"move after a named sheet", "move-sheet Book1 [Book1]S1 Book1 [Book1]S1 [Book1]S2 off",
       "Book1: [Book1]S2 [Book1]S1 [Book1]S3\nBook2: [Book2]T1\n",
       "> MoveWorksheet(source, \"Book1\", \"[Book1]S1\", \"Book1\", \"[Book1]S1\", \"[Book1]S2\", 0) = S_OK"},
      {"move after none goes first", "move-sheet Book1 [Book1]S3 Book1 [Book1]S3 \"\" off",
       "Book1: [Book1]S3 [Book1]S1 [Book1]S2\nBook2: [Book2]T1\n", "\"[Book1]S3\", \"\", 0) = S_OK"},
      {"move to another book, renamed", "move-sheet Book1 [Book1]S2 Book2 [Book2]S2 [Book2]T1 off",
       "Book1: [Book1]S1 [Book1]S3\nBook2: [Book2]T1 [Book2]S2\n", "\"[Book2]T1\", 0) = S_OK"},
      {"copy to another book first", "move-sheet Book1 [Book1]S1 Book2 \"[Book2]S1 (2)\" \"\" on",
       "Book1: [Book1]S1 [Book1]S2 [Book1]S3\nBook2: [Book2]S1 (2) [Book2]T1\n", "\"\", 1) = S_OK"},
      {"position 0 is first", "move-sheet2 Book1 [Book1]S3 Book1 [Book1]S3 0 off",
       "Book1: [Book1]S3 [Book1]S1 [Book1]S2\nBook2: [Book2]T1\n", "\"[Book1]S3\", 0, 0) = S_OK"},
      {"position 1 is first", "move-sheet2 Book1 [Book1]S2 Book1 [Book1]S2 1 off",
       "Book1: [Book1]S2 [Book1]S1 [Book1]S3\nBook2: [Book2]T1\n", "\"[Book1]S2\", 1, 0) = S_OK"},
      {"position -1 is last", "move-sheet2 Book1 [Book1]S1 Book1 [Book1]S1 -1 off",
       "Book1: [Book1]S2 [Book1]S3 [Book1]S1\nBook2: [Book2]T1\n", "\"[Book1]S1\", -1, 0) = S_OK"},
      {"past the end is last", "move-sheet2 Book1 [Book1]S1 Book1 [Book1]S1 99 off",
       "Book1: [Book1]S2 [Book1]S3 [Book1]S1\nBook2: [Book2]T1\n", "\"[Book1]S1\", 99, 0) = S_OK"},
      {"down within the book counts without its old place", "move-sheet2 Book1 [Book1]S1 Book1 [Book1]S1 2 off",
       "Book1: [Book1]S2 [Book1]S1 [Book1]S3\nBook2: [Book2]T1\n", "\"[Book1]S1\", 2, 0) = S_OK"},
      {"within the book the name stays", "move-sheet2 Book1 [Book1]S1 Book1 [Book1]Other 3 off",
       "Book1: [Book1]S2 [Book1]S3 [Book1]S1\nBook2: [Book2]T1\n", "\"[Book1]Other\", 3, 0) = S_OK"},
      {"copied to another book under the new name", "move-sheet2 Book1 [Book1]S2 Book2 [Book2]Copy 2 on",
       "Book1: [Book1]S1 [Book1]S2 [Book1]S3\nBook2: [Book2]T1 [Book2]Copy\n", "\"[Book2]Copy\", 2, 1) = S_OK"},
      {"rename by position", "rename-sheet2 Book1 [Book1]Second 2",
       "Book1: [Book1]S1 [Book1]Second [Book1]S3\nBook2: [Book2]T1\n",
       "> RenameWorksheet2(source, \"Book1\", \"[Book1]Second\", 2) = 1"},
      {"rename a book: the first occurrence only", "sheet Book1 [Book1]Book1\nrename-book Book1 Bk",
       "Bk: [Bk]S1 [Bk]S2 [Bk]S3 [Bk]Book1\nBook2: [Book2]T1\n", "> RenameWorkbook(source, \"Book1\", \"Bk\") = 1"},
      {"rename a sheet", "rename-sheet Book2 [Book2]T1 [Book2]Top",
       "Book1: [Book1]S1 [Book1]S2 [Book1]S3\nBook2: [Book2]Top\n",
       "> RenameWorksheet(source, \"Book2\", \"[Book2]T1\", \"[Book2]Top\") = 1"},
      {"close a sheet", "close-sheet Book1 [Book1]S2", "Book1: [Book1]S1 [Book1]S3\nBook2: [Book2]T1\n",
       "> CloseWorksheet(source, \"Book1\", \"[Book1]S2\") = S_OK"},
      {"close a book", "close-book Book1", "Book2: [Book2]T1\n", "> CloseWorkbook(source, \"Book1\") = S_OK"},
      {"log a sheet out", "logout-sheet Book1 [Book1]S1",
       "Book1: [Book1]S1 [Book1]S2 [Book1]S3\nBook2: [Book2]T1\n",
       "> LogoutSheet(source, \"Book1\", \"[Book1]S1\") = 1"},
      // The host's refused log-in ends the open before anything else is asked of it.
      {"a refused context", "refuse-context on\nquery-open [Book1]S2 on 268435456 srv App Db Query",
       "Book1: [Book1]S1 [Book1]S2 [Book1]S3\nBook2: [Book2]T1\n",
       "> RequestQueryOpen(\"[Book1]S2\", source, 1, 268435456, \"srv\", \"App\", \"Db\", \"Query\") = S_OK\n"
       "  < RequestSheetContext(\"[Book1]S2\", 1) = S_OK 0\n"},
  };
  for (const auto& r : rows) {
    // A new host for each row keeps the rows independent of each other; what one moves or closes
    // is not there for the next.
    ShHost host;
    std::string error;
    ASSERT_TRUE(shRunStepText(host, std::string(start) + r.steps + "\n", ShRunOptions(), &error)) << error;
    const std::string journal = Joined(host.Journal());
    // The tree and the host's own list are held against the same text, so the test fails if either
    // side moves a sheet differently from the other.
    EXPECT_EQ(r.books, TreeBooks()) << r.what;
    EXPECT_EQ(r.books, HostBooks(host)) << r.what;
    EXPECT_NE(std::string::npos, journal.find(r.call)) << r.what << "\n" << journal;
    // A "!" begins the journal lines that report trouble, such as a dialog that had to be
    // cancelled. None may appear, even where the books came out right.
    EXPECT_EQ(std::string::npos, journal.find('!')) << r.what << "\n" << journal;
    // The frame must be gone before the next row: TreeBooks searches by window class, and a second
    // composer is refused while one is alive.
    host.Release();
  }
}

// Books and sheets the composer does not hold: moves fail, the rest answer as always and
// change nothing.
TEST(SheetHostJournal, MissingBooksAndSheetsChangeNothing) {
  // The calls go straight to the composer's interface instead of through the host, so it is the
  // composer's answers to unknown names that are seen here, not the host's.
  ShHost host;
  std::string error;
  ASSERT_TRUE(shRunStepText(host,
                            "create regfree\ninit\ninstance\nsource Host\nbook Book1\nsheet Book1 [Book1]S1\n"
                            "display\n",
                            ShRunOptions(), &error))
      << error;
  ISSGridDesigner* designer = nullptr;
  // QueryInterface adds a reference that belongs to the test. It is given back once the table is
  // checked, ahead of the host's own release.
  ASSERT_EQ(S_OK, host.GridDesigner()->QueryInterface(IID_ISSGridDesigner, reinterpret_cast<void**>(&designer)));
  // The interface takes non-const LPSTR arguments, so the names are writable arrays and not string
  // literals.
  char book[] = "Book1", none[] = "Nothing", sheet[] = "[Book1]S1", empty[] = "";
  // The calls are made while this table is initialized, from top to bottom, and the results are
  // compared afterwards. Three kinds of answer are pinned down: moves fail with E_FAIL, closing
  // something missing still gives S_OK, and renames and log-outs give S_FALSE. With one sheet in
  // the book both 2 and 0 lie outside the positions for a rename.
  const struct {
    const char* what;
    HRESULT got;
    HRESULT want;
  } rows[] = {
      {"move from a missing book", designer->MoveWorksheet(host.Source(), none, sheet, book, sheet, empty, 0), E_FAIL},
      {"move a missing sheet", designer->MoveWorksheet(host.Source(), book, none, book, none, empty, 0), E_FAIL},
      {"move to a missing book", designer->MoveWorksheet2(host.Source(), book, sheet, none, sheet, 1, 1), E_FAIL},
      {"close a missing book", designer->CloseWorkbook(host.Source(), none), S_OK},
      {"close a missing sheet", designer->CloseWorksheet(host.Source(), book, none), S_OK},
      {"rename a missing book", designer->RenameWorkbook(host.Source(), none, book), S_FALSE},
      {"rename a missing sheet", designer->RenameWorksheet(host.Source(), book, none, sheet), S_FALSE},
      {"rename past the end", designer->RenameWorksheet2(host.Source(), book, none, 2), S_FALSE},
      {"rename at 0", designer->RenameWorksheet2(host.Source(), book, none, 0), S_FALSE},
      {"log out a missing sheet", designer->LogoutSheet(host.Source(), book, none), S_FALSE},
  };
  for (const auto& r : rows) EXPECT_EQ(r.want, r.got) << r.what;
  designer->Release();
  EXPECT_EQ("Book1: [Book1]S1\n", TreeBooks());
  host.Release();
}

// ---- the callbacks, called directly, against a recording composer

// A composer stand-in that records the host's calls and hands out real book and sheet
// objects, so that the host's bookkeeping of them can be seen.
class RecordingDesigner : public ISSGridDesigner {
 public:
  // Calls in the order they arrived. Tests clear it after their setup so that the next comparison
  // holds the calls of one action.
  std::vector<std::string> calls;
  // Pointers into bookStore_, in the order the books were handed out. The index plus one is the
  // book's name in the recorded calls.
  std::vector<SSBook*> books;
  std::vector<SSSheet*> sheets;
  // Turns a book pointer back into a short name, b1 for the first. A null pointer, or one that
  // this object did not hand out, gives "null".
  std::string BookName(ISSBook* book) {
    for (size_t i = 0; i < books.size(); ++i)
      if (books[i] == book) return "b" + std::to_string(i + 1);
    return "null";
  }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // Only these two interfaces are offered. A request for another one gets E_NOINTERFACE and a
    // null pointer, as COM requires.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISSGridDesigner)) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The references are counted but nothing is deleted when the count falls, since the object lives
  // on the test's stack.
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP SetSource(LPSTR c, ISSGridSource*) override { return Rec("SetSource " + std::string(c)); }
  STDMETHODIMP SetInstance(long, ISSGridSource*) override { return Rec("SetInstance"); }
  STDMETHODIMP AddWorkbook(LPSTR c, ISSGridSource*, ISSBook** b) override {
    bookStore_.emplace_back();
    books.push_back(&bookStore_.back());
    *b = books.back();
    return Rec("AddWorkbook " + std::string(c) + " -> " + BookName(*b));
  }
  // Records which book object the host passed in, so a test can tell that the sheet went to the
  // book it belongs to.
  STDMETHODIMP AddWorksheet(LPSTR c, ISSGridSource*, ISSBook* b, ISSSheet** s) override {
    sheetStore_.emplace_back();
    sheets.push_back(&sheetStore_.back());
    *s = sheets.back();
    return Rec("AddWorksheet " + std::string(c) + " in " + BookName(b));
  }
  // Records the sheet that the new one goes before as well as the new name, which tells an
  // insertion apart from AddWorksheet.
  STDMETHODIMP InsertWorksheet(LPSTR b, LPSTR s, LPSTR c, ISSGridSource*, ISSSheet** out) override {
    sheetStore_.emplace_back();
    sheets.push_back(&sheetStore_.back());
    *out = sheets.back();
    return Rec("InsertWorksheet " + std::string(b) + " before " + s + ": " + c);
  }
  STDMETHODIMP CloseWorkbook(ISSGridSource*, LPSTR b) override { return Rec("CloseWorkbook " + std::string(b)); }
  STDMETHODIMP CloseWorksheet(ISSGridSource*, LPSTR, LPSTR s) override { return Rec("CloseWorksheet " + std::string(s)); }
  STDMETHODIMP RenameWorkbook(ISSGridSource*, LPSTR, LPSTR) override { return Rec("RenameWorkbook"); }
  STDMETHODIMP RenameWorksheet(ISSGridSource*, LPSTR, LPSTR, LPSTR) override { return Rec("RenameWorksheet"); }
  STDMETHODIMP MoveWorksheet(ISSGridSource*, LPSTR, LPSTR, LPSTR, LPSTR, LPSTR, long) override { return Rec("MoveWorksheet"); }
  STDMETHODIMP RenameWorksheet2(ISSGridSource*, LPSTR, LPSTR, long) override { return Rec("RenameWorksheet2"); }
  STDMETHODIMP InsertWorksheet2(LPSTR, LPSTR, long, ISSGridSource*, ISSSheet**) override { return Rec("InsertWorksheet2"); }
  STDMETHODIMP LogoutSheet(ISSGridSource*, LPSTR, LPSTR s) override { return Rec("LogoutSheet " + std::string(s)); }
  STDMETHODIMP MoveWorksheet2(ISSGridSource*, LPSTR, LPSTR, LPSTR, LPSTR, long, long) override { return Rec("MoveWorksheet2"); }
  // Starts at 1 for the test's own reference. Once the host is destroyed the count has to be back
  // at 1, or the host has kept or dropped one too many.
  LONG refs = 1;

 private:
  // A list and not a vector: adding to a list leaves the existing elements where they are, while a
  // growing vector would move them and break the pointers already given to the host.
  std::list<SSBook> bookStore_;
  std::list<SSSheet> sheetStore_;
  HRESULT Rec(const std::string& call) {
    calls.push_back(call);
    return S_OK;
  }
};

// The composer calls back into the host, and the host calls the composer again before that
// callback returns. The order of the recorded calls and the host's lists afterwards are both
// checked.
TEST(SheetHostCallbacks, CreateWorkbookAndWorksheetReenterTheComposer) {
  // Declared outside the inner block so that it outlives the host. The host's destructor still
  // releases it, and the count is read after that.
  RecordingDesigner designer;
  {
    ShHost host;
    host.AttachDesigner(&designer);
    host.AddBook("Book1");
    host.AddSheet("Book1", "[Book1]Sheet1");
    designer.calls.clear();
    ISSGridSource* source = host.Source();

    // A new book comes with one sheet; both reach the composer, the sheet in that book.
    EXPECT_EQ(S_OK, source->CreateWorkbook());
    // The name is the next free one, Book2, and the sheet is added with the book object just
    // received, b2.
    EXPECT_EQ((std::vector<std::string>{"AddWorkbook Book2 -> b2", "AddWorksheet [Book2]Sheet1 in b2"}),
              designer.calls);
    EXPECT_EQ("[Book2]Sheet1", host.ActiveSheet());
    ASSERT_NE(nullptr, host.FindBook("Book2"));
    // The host must keep the very pointer that the composer returned for the book, because later
    // calls hand it back.
    EXPECT_EQ(designer.books[1], host.FindBook("Book2")->object);

    // The active sheet's book: inserted before it; another book: appended.
    designer.calls.clear();
    // Order matters here. [Book2]Sheet1 is active, so the first call inserts before it and makes
    // [Book2]Sheet2 active. The active sheet is then still in Book2, so the call for Book1
    // appends.
    EXPECT_EQ(S_OK, source->CreateWorksheet(const_cast<char*>("Book2")));
    EXPECT_EQ(S_OK, source->CreateWorksheet(const_cast<char*>("Book1")));
    // An unknown book and a null name fail before the composer is reached; the recorded calls
    // below hold nothing for them.
    EXPECT_EQ(E_FAIL, source->CreateWorksheet(const_cast<char*>("Book9")));
    EXPECT_EQ(E_FAIL, source->CreateWorksheet(nullptr));
    EXPECT_EQ((std::vector<std::string>{"InsertWorksheet Book2 before [Book2]Sheet1: [Book2]Sheet2",
                                        "AddWorksheet [Book1]Sheet2 in b1"}),
              designer.calls);
    EXPECT_EQ("[Book1]Sheet2", host.ActiveSheet());
    ASSERT_EQ(2u, host.FindBook("Book2")->sheets.size());
    // The inserted sheet stands first in the host's own list too, matching the place the composer
    // was asked for.
    EXPECT_EQ("[Book2]Sheet2", host.FindBook("Book2")->sheets[0].name);
    EXPECT_EQ(designer.sheets.back(), host.FindSheet("[Book1]Sheet2")->object);

    // The active sheet's name, cut to the buffer.
    char name[8];
    // Filled with x beforehand, so a missing terminator would show. Eight bytes hold seven
    // characters and the null, so [Book1]Sheet2 is cut to [Book1].
    memset(name, 'x', sizeof name);
    EXPECT_EQ(S_OK, source->RequestActiveSheetName(name, sizeof name));
    EXPECT_STREQ("[Book1]", name);
    char full[256];
    EXPECT_EQ(S_OK, source->RequestActiveSheetName(full, sizeof full));
    EXPECT_STREQ("[Book1]Sheet2", full);
    EXPECT_EQ(E_POINTER, source->RequestActiveSheetName(nullptr, 256));

    // Closing a book drops the objects the composer gave for it.
    designer.calls.clear();
    EXPECT_TRUE(host.CloseBook("Book2"));
    EXPECT_EQ((std::vector<std::string>{"CloseWorkbook Book2"}), designer.calls);
    EXPECT_EQ(nullptr, host.FindBook("Book2"));
    EXPECT_EQ(nullptr, host.FindSheet("[Book2]Sheet1"));
  }
  // Read after the host is gone, which makes its destructor part of the test.
  EXPECT_EQ(1, designer.refs);
}

TEST(SheetHostCallbacks, TutorialCommandAndQueryInterfaceForSource2) {
  ShHost host;
  host.tutorial = "C:\\tutor\\a-rather-long-file-name.txt";
  char small[10];
  EXPECT_EQ(S_OK, host.Source()->RequestTutorialCommand(small, sizeof small));
  EXPECT_STREQ("C:\\tutor\\", small);
  EXPECT_EQ(E_POINTER, host.Source()->RequestTutorialCommand(nullptr, 512));

  // The flag is read at the time of the query, so the same host can offer the second interface and
  // then withdraw it. The first interface is there in both states.
  for (bool on : {true, false}) {
    host.source2 = on;
    // Preset to a value that is not null, so that a refused query is seen to clear the pointer.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(on ? S_OK : E_NOINTERFACE, host.Source()->QueryInterface(IID_ISSGridSource2, &p));
    EXPECT_EQ(on, p != nullptr);
    // Gives back the reference from the successful query, so that the host's source is not left
    // with one too many.
    if (p) static_cast<ISSGridSource2*>(p)->Release();
    EXPECT_EQ(S_OK, host.Source()->QueryInterface(IID_ISSGridSource, &p));
    static_cast<IUnknown*>(p)->Release();
  }
}

// The block changes hands: the caller allocates and fills it, and the host frees it after copying
// the script. The caller must not free it again.
TEST(SheetHostCallbacks, ApplyQuery2KeepsTheScriptAndFreesTheBlock) {
  ShHost host;
  host.AddBook("B");
  host.AddSheet("B", "[B]S");
  const char script[] = "<SYM\r\n{TABDELIMIT}\r\n!\r\n";
  // The size includes the terminating null. The journal counts without it: 6 + 14 + 3 characters
  // with their line ends make the 23 bytes expected below.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof script);
  ASSERT_NE(nullptr, block);
  memcpy(GlobalLock(block), script, sizeof script);
  GlobalUnlock(block);
  EXPECT_EQ(S_OK, host.Source()->RequestApplyQuery2(const_cast<char*>("[B]S"),
                                                     reinterpret_cast<LONG_PTR>(block)));
  // Freed: the handle is no longer a block of this process.
  EXPECT_EQ(static_cast<UINT>(GMEM_INVALID_HANDLE), GlobalFlags(block));
  // The comparison comes after the block was freed, so the sheet must hold its own copy of the
  // text.
  EXPECT_EQ(script, host.FindSheet("[B]S")->lastScript);
  EXPECT_TRUE(host.FindSheet("[B]S")->scriptApplied);

  // A sheet the host does not know: the block is freed all the same.
  block = GlobalAlloc(GMEM_MOVEABLE, 4);
  memcpy(GlobalLock(block), "abc", 4);
  GlobalUnlock(block);
  EXPECT_EQ(S_OK, host.Source()->RequestApplyQuery2(const_cast<char*>("nowhere"),
                                                     reinterpret_cast<LONG_PTR>(block)));
  EXPECT_EQ(static_cast<UINT>(GMEM_INVALID_HANDLE), GlobalFlags(block));
  // A null block is refused with E_POINTER, and unlike the other two calls it adds no script line
  // to the journal.
  EXPECT_EQ(E_POINTER, host.Source()->RequestApplyQuery2(const_cast<char*>("[B]S"), 0));
  // These callbacks are called from the test and not from inside a composer call, so their lines
  // stand without indentation.
  EXPECT_EQ((std::vector<std::string>{"< RequestApplyQuery2(\"[B]S\", block) = S_OK",
                                      "  script 23 bytes",
                                      "< RequestApplyQuery2(\"nowhere\", block) = S_OK",
                                      "  script 3 bytes",
                                      "< RequestApplyQuery2(\"[B]S\", null) = E_POINTER"}),
            host.Journal());
}

// A store with the composer's database and a fixture user, in a scratch folder.
class StoreFixture : public ::testing::Test {
 protected:
  // Runs before each test of the fixture and begins with an empty folder, so nothing is carried
  // over from an earlier run. The folder is left behind afterwards and removed by the next run.
  void SetUp() override {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    // Ends in a backslash so that names can be appended. It is cut off again for RemoveTree, which
    // is given the plain folder name.
    root_ = std::string(cwd) + "\\sheethost-root\\";
    qortest::RemoveTree(root_.substr(0, root_.size() - 1));
    CreateDirectoryA(root_.c_str(), nullptr);
    // Set before the store is seeded and before anything logs in. The variables belong to the
    // process and stay set after the test, until a fixture sets them again.
    SetEnvironmentVariableA("VAREZIVAD", root_.c_str());
    SetEnvironmentVariableA("QORSTORE", (root_ + "server\\").c_str());
    SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");
    // A fatal failure in SetUp makes Google Test skip the test body, so no test runs on a
    // half-made store.
    ASSERT_EQ(0, QorTestSeedStore((root_ + "server\\").c_str(),
                                  "server localhost\nuser ann 0 ann-pw\napp Finance\n"
                                  "db Finance Plan\nappaccess ann Finance 0x0377\n"));
  }
  std::string root_;
};

TEST_F(StoreFixture, SheetContextLogsInWhenForcedOrRefuses) {
  ShHost host;
  host.user = "ann";
  host.password = "ann-pw";
  host.AddBook("B");
  host.AddSheet("B", "[B]S", "Finance", "Plan");
  // The store has no database named Nowhere. This sheet is for the case where the log-in details
  // are good but the database cannot be made active.
  host.AddSheet("B", "[B]T", "Finance", "Nowhere");
  ISSGridSource* source = host.Source();
  // Starts at -1, so a 0 found afterwards was written by the callback. The other out values below
  // are set the same way.
  long ctx = -1;

  // Not forced and nobody logged in: no context.
  EXPECT_EQ(S_OK, source->RequestSheetContext(const_cast<char*>("[B]S"), 0, &ctx));
  EXPECT_EQ(0, ctx);
  // Forced: a log-in, the sheet's database made active, the context handed out and kept.
  EXPECT_EQ(S_OK, source->RequestSheetContext(const_cast<char*>("[B]S"), 1, &ctx));
  EXPECT_NE(0, ctx);
  EXPECT_EQ(static_cast<QORHCTX>(ctx), host.FindSheet("[B]S")->context);
  long again = -1;
  // Not forced, yet the context comes back, because the sheet is already logged in. The force flag
  // matters only while there is no session.
  EXPECT_EQ(S_OK, source->RequestSheetContext(const_cast<char*>("[B]S"), 0, &again));
  EXPECT_EQ(ctx, again);
  // A database that does not exist: no context for the composer.
  long other = -1;
  EXPECT_EQ(S_OK, source->RequestSheetContext(const_cast<char*>("[B]T"), 1, &other));
  EXPECT_EQ(0, other);
  // Told to refuse: 0 even for a logged-in sheet; unknown sheets and null out-pointers.
  host.refuseContext = true;
  // The refusal takes precedence over an existing session but does not end it; the sheet keeps its
  // context.
  EXPECT_EQ(S_OK, source->RequestSheetContext(const_cast<char*>("[B]S"), 1, &again));
  EXPECT_EQ(0, again);
  host.refuseContext = false;
  EXPECT_EQ(S_OK, source->RequestSheetContext(const_cast<char*>("[X]"), 1, &again));
  EXPECT_EQ(0, again);
  EXPECT_EQ(E_POINTER, source->RequestSheetContext(const_cast<char*>("[B]S"), 1, nullptr));

  const std::string journal = Joined(host.Journal());
  // The callback's line stands above the calls made while answering it, although it already
  // carries their result, ctx1. The deeper indentation shows what belongs to it.
  EXPECT_NE(std::string::npos, journal.find("< RequestSheetContext(\"[B]S\", 0) = S_OK 0\n"
                                            "< RequestSheetContext(\"[B]S\", 1) = S_OK ctx1\n"
                                            "  > QorInit() = 0 inst\n"
                                            "  > QorLogin(\"localhost\", \"ann\") = 0 ctx1\n"
                                            "  > QorSetActive(ctx1, \"Finance\", \"Plan\") = 0\n"))
      << journal;

  // Logging the sheet out ends its session: the next forced request logs in afresh.
  EXPECT_TRUE(host.LogoutSheet("B", "[B]S"));
  EXPECT_EQ(0u, host.FindSheet("[B]S")->context);
  EXPECT_NE(0u, QorValidateHCtx(static_cast<QORHCTX>(ctx)));
}

// The host's own menus as step files drive them: the log-in user with its password prompt,
// a book, the active sheet's database, then the sheet logged in on it.
TEST_F(StoreFixture, MenusSetTheUserAndTheSheetsDatabaseAndLogItIn) {
  // Declared before the window, which keeps a pointer to it, and the window is destroyed while the
  // host still exists.
  ShHost host;
  HWND window = shCreateHostWindow(GetModuleHandleA(nullptr), &host, false);
  ASSERT_NE(nullptr, window);
  // The answers come before the menu commands that need them, because a command does not return
  // while its prompt is open. One prompt takes server and user separated by a space, a second one
  // the password. Control 200 is the prompt's edit box and button 1 is OK.
  const std::string steps = "dialog \"Log-in user\" set 200 \"localhost ann\" press 1\n"
                            "dialog Password set 200 ann-pw press 1\n"
                            "host-menu " + std::to_string(IDM_SH_LOGIN_USER) + "\n"
                            "host-menu " + std::to_string(IDM_SH_ADD_BOOK) + "\n"
                            "dialog \"Sheet database\" set 200 \"Finance Plan\" press 1\n"
                            "host-menu " + std::to_string(IDM_SH_SHEET_DATABASE) + "\n"
                            "host-menu " + std::to_string(IDM_SH_LOGIN_SHEET) + "\n";
  std::string error;
  ASSERT_TRUE(shRunStepText(host, steps, ShRunOptions(), &error)) << error;
  EXPECT_EQ("localhost", host.server);
  EXPECT_EQ("ann", host.user);
  // Adding a book through the menu also made its first sheet, and that sheet is the active one
  // which the database and log-in commands act on.
  const ShSheet* sheet = host.FindSheet("[Book1]Sheet1");
  ASSERT_NE(nullptr, sheet);
  EXPECT_EQ("Finance", sheet->application);
  EXPECT_EQ("Plan", sheet->database);
  EXPECT_NE(0u, sheet->context);
  const std::string journal = Joined(host.Journal());
  EXPECT_NE(std::string::npos, journal.find("log-in user \"localhost\" \"ann\"\n")) << journal;
  // The password goes through a dialog step, and its text must not turn up in the journal.
  EXPECT_EQ(std::string::npos, journal.find("ann-pw")) << journal;
  EXPECT_NE(std::string::npos, journal.find("sheet database \"[Book1]Sheet1\" \"Finance\" \"Plan\"\n")) << journal;
  EXPECT_NE(std::string::npos, journal.find("> QorSetActive(ctx1, \"Finance\", \"Plan\") = 0")) << journal;
  DestroyWindow(window);
}

// A failed log-in looks to the composer like a refusal: S_OK with a context of 0. The sheet keeps
// no context either, so a later request does not find a stale one.
TEST_F(StoreFixture, AWrongPasswordGivesNoContext) {
  ShHost host;
  host.user = "ann";
  host.password = "wrong";
  host.AddBook("B");
  host.AddSheet("B", "[B]S", "Finance", "Plan");
  long ctx = -1;
  EXPECT_EQ(S_OK, host.Source()->RequestSheetContext(const_cast<char*>("[B]S"), 1, &ctx));
  EXPECT_EQ(0, ctx);
  EXPECT_EQ(0u, host.FindSheet("[B]S")->context);
}

// ---- a drag with the real pointer

// The texts of an item's children, each with its own children in brackets.
std::string TreeChildren(HWND tree, HTREEITEM item) {
  // Reads one level, the item's direct children, and joins their texts with single spaces. An item
  // without children gives an empty string.
  std::string out;
  for (HTREEITEM i = TreeView_GetChild(tree, item); i; i = TreeView_GetNextSibling(tree, i)) {
    char text[260] = "";
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = i;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    out += (out.empty() ? "" : " ") + std::string(text);
  }
  return out;
}

// The captions from the root to the item, each quoted for a step line.
std::string QuotedPath(HWND tree, HTREEITEM item) {
  // Climbs from the item to the root and puts each caption at the front, so the path reads from
  // the root down. The result starts with a space and can be appended directly to a step word such
  // as "select".
  std::vector<std::string> captions;
  for (HTREEITEM i = item; i; i = TreeView_GetParent(tree, i)) {
    char text[260] = "";
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = i;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    std::string quoted = "\"";
    // Doubles a quote inside a caption, which is how the step parser reads a quote within quoted
    // text. Without it the path would end at that character.
    for (const char* c = text; *c; ++c) quoted += *c == '"' ? std::string("\"\"") : std::string(1, *c);
    captions.insert(captions.begin(), quoted + "\"");
  }
  std::string out;
  for (const std::string& c : captions) out += " " + c;
  return out;
}

// A store whose database has an outline: New Query lays its dimensions out.
class OutlineStoreFixture : public ::testing::Test {
 protected:
  // The plan's dimensions, each with its members.
  virtual std::string Dimensions() const {
    // The text goes between the outline line and its end line in the seeded store. A derived
    // fixture replaces it to change the outline and keeps the rest of the setup.
    return "  dim Year time dense\n  .Qtr1\n"
           "  dim Measures accounts dense\n  .Sales\n"
           "  dim Market standard sparse\n  .East\n"
           "  dim Scenario standard sparse\n  .Actual\n";
  }
  void SetUp() override {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    // A folder apart from the one StoreFixture uses, so the two fixtures do not remove each
    // other's stores.
    root_ = std::string(cwd) + "\\sheethost-root-drag\\";
    qortest::RemoveTree(root_.substr(0, root_.size() - 1));
    CreateDirectoryA(root_.c_str(), nullptr);
    SetEnvironmentVariableA("VAREZIVAD", root_.c_str());
    SetEnvironmentVariableA("QORSTORE", (root_ + "server\\").c_str());
    SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");
    // Dimensions is called from SetUp and not from a constructor, so a derived fixture's version
    // is the one used.
    const std::string store = "server localhost\nuser ann 0 ann-pw\napp Finance\ndb Finance Plan\n"
                              "appaccess ann Finance 0x0377\ndbaccess ann Finance Plan 0x0377\n"
                              "outline Finance Plan Plan\n" + Dimensions() + "end\n";
    ASSERT_EQ(0, QorTestSeedStore((root_ + "server\\").c_str(), store.c_str()));
  }
  std::string root_;
};

// The smoke test of the drag step: the real pointer presses on a page dimension and lets go
// on the rows' place, through the system's drag loop; the dimension becomes the rows' first.
TEST_F(OutlineStoreFixture, ADimensionDraggedFromThePageToTheRowsWithTheMouse) {
  ShHost host;
  std::string error;
  // The log-in comes before the sheet with its database, so the composer can get a context when
  // the query is made. The fixed frame size keeps the layout the same from run to run.
  ASSERT_TRUE(shRunStepText(host,
                            "create regfree\ninit\ninstance\nsource Host\nlogin localhost ann ann-pw\n"
                            "book Book1\nsheet Book1 [Book1]Sheet1 Finance Plan\ndisplay\nframe-size 700 560\n",
                            ShRunOptions(), &error))
      << error;
  HWND frame = qortest::FindTopWindow("QORRQDFRAME");
  ASSERT_NE(nullptr, frame);
  HWND tree = qortest::FindChild(frame, WC_TREEVIEWA);
  ASSERT_NE(nullptr, tree);
  // New Query on the sheet (the spreadsheet's first book's first sheet).
  HTREEITEM spreadsheet = TreeView_GetRoot(tree);
  TreeView_Expand(tree, spreadsheet, TVE_EXPAND);
  HTREEITEM book = TreeView_GetChild(tree, spreadsheet);
  TreeView_Expand(tree, book, TVE_EXPAND);
  // The tree path is built from the live captions and not written out, so the test does not depend
  // on the root's wording.
  ASSERT_TRUE(shRunStepText(host, "select" + QuotedPath(tree, TreeView_GetChild(tree, book)) + "\ncommand 32776\n",
                            ShRunOptions(), &error))
      << error;
  HTREEITEM dimensions = TreeView_GetChild(tree, TreeView_GetChild(tree, book));
  ASSERT_NE(nullptr, dimensions);
  // The page is the first child of the dimensions node and the rows are its next sibling; the
  // columns follow them.
  HTREEITEM page = TreeView_GetChild(tree, dimensions);
  HTREEITEM rows = TreeView_GetNextSibling(tree, page);
  ASSERT_NE(nullptr, rows);
  // The starting layout for this outline has the two sparse dimensions on the page and Measures on
  // the rows. It is asserted first, because the result of the drag makes sense only from this
  // state.
  ASSERT_EQ("Market Scenario", TreeChildren(tree, page)) << Joined(host.Journal());
  ASSERT_EQ("Measures", TreeChildren(tree, rows));
  // The second dimension on the page. Moving it and not the first shows that the item under the
  // pointer is taken.
  HTREEITEM scenario = TreeView_GetNextSibling(tree, TreeView_GetChild(tree, page));

  // The drag uses the system pointer, which acts on whatever window lies beneath it. The frame has
  // to be in front, and the pumped messages let it finish coming forward.
  SetForegroundWindow(frame);
  qortest::PumpMessages(100);
  ASSERT_TRUE(shRunStepText(host, "drag tree" + QuotedPath(tree, scenario) + " to tree" + QuotedPath(tree, rows) + "\n",
                            ShRunOptions(), &error))
      << error;
  // Scenario is dropped on the rows node itself, so it goes ahead of Measures. The node handles
  // taken before the drag are used again here.
  EXPECT_EQ("Scenario Measures", TreeChildren(tree, rows)) << Joined(host.Journal());
  EXPECT_EQ("Market", TreeChildren(tree, page));
  const std::string journal = Joined(host.Journal());
  // The newline before the word ties the match to the start of a line. A failed step would have
  // left a "! line" entry instead.
  EXPECT_NE(std::string::npos, journal.find("\ndrag ")) << journal;
  EXPECT_EQ(std::string::npos, journal.find("! line")) << journal;
  host.Release();
}

// ---- the sorting form over the server's column combinations

// The plan with three quarters under Year, the columns' dimension once New Query lays it out.
class SortStoreFixture : public OutlineStoreFixture {
 protected:
  // Three quarters give the columns three combinations, so a rule on the third can be told from
  // one on the first.
  std::string Dimensions() const override {
    return "  dim Year time dense\n  .Qtr1\n  .Qtr2\n  .Qtr3\n"
           "  dim Measures accounts dense\n  .Sales\n"
           "  dim Market standard sparse\n  .East\n"
           "  dim Scenario standard sparse\n  .Actual\n";
  }
};

template <typename Fn>
Fn GridCall(int ordinal) {
  // Looks the function up by ordinal in a library that has to be loaded already; GetModuleHandle
  // does not load it. Call it when the composer's grid exists. A missing ordinal gives null, which
  // the test asserts against before using the pointers.
  return reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("SS32D25.DLL"), MAKEINTRESOURCEA(ordinal))));
}

// The composer's own word for a string id, from its library.
std::string ComposerWord(UINT id) {
  // Needs the composer's library loaded, as GridCall needs the grid's. An id that is not found
  // leaves the text empty.
  char text[256] = "";
  LoadStringA(GetModuleHandleA("tiffek.dll"), id, text, sizeof text);
  return text;
}

// The sorting form as the user meets it in a host: the sort node selected, its column labels
// read from the server's preview reports of the columns' rules (Year's children), rules made
// with the grid's mouse, edited with its keys and the tree's commands, the report's sort
// command in the script the host receives.
TEST_F(SortStoreFixture, SortingFormOnTheServersColumnCombinations) {
  ShHost host;
  std::string error;
  ASSERT_TRUE(shRunStepText(host,
                            "create regfree\ninit\ninstance\nsource Host\nlogin localhost ann ann-pw\n"
                            "book Book1\nsheet Book1 [Book1]Sheet1 Finance Plan\ndisplay\nframe-size 760 600\n",
                            ShRunOptions(), &error))
      << error;
  HWND frame = qortest::FindTopWindow("QORRQDFRAME");
  ASSERT_NE(nullptr, frame);
  HWND tree = qortest::FindChild(frame, WC_TREEVIEWA);
  ASSERT_NE(nullptr, tree);
  // Runs steps and then pumps messages, so that posted updates reach the tree and the grid before
  // they are read. A failing run is reported but does not stop the test, since the check sits in a
  // lambda.
  auto run = [&](const std::string& steps) {
    std::string failed;
    EXPECT_TRUE(shRunStepText(host, steps, ShRunOptions(), &failed)) << failed;
    qortest::PumpMessages(50);
  };
  HTREEITEM spreadsheet = TreeView_GetRoot(tree);
  TreeView_Expand(tree, spreadsheet, TVE_EXPAND);
  HTREEITEM book = TreeView_GetChild(tree, spreadsheet);
  TreeView_Expand(tree, book, TVE_EXPAND);
  HTREEITEM sheet = TreeView_GetChild(tree, book);
  run("select" + QuotedPath(tree, sheet) + "\ncommand 32776\n");
  HTREEITEM dimensions = TreeView_GetChild(tree, sheet);
  ASSERT_NE(nullptr, dimensions);
  // Two siblings on from the page: page, rows, columns.
  HTREEITEM columns = TreeView_GetNextSibling(tree, TreeView_GetNextSibling(tree, TreeView_GetChild(tree, dimensions)));
  ASSERT_EQ("Year", TreeChildren(tree, columns)) << Joined(host.Journal());
  // Year's children as the columns' rule: the member form adds Year, then makes it children.
  run("select" + QuotedPath(tree, TreeView_GetChild(tree, columns)) + "\ncommand 32784\ncommand 32804\n");
  ASSERT_NE(nullptr, TreeView_GetChild(tree, TreeView_GetChild(tree, columns))) << Joined(host.Journal());
  HTREEITEM sort = nullptr;
  // Walks to the end of the sheet's children, because the sort node is the last of them.
  for (HTREEITEM i = TreeView_GetChild(tree, sheet); i; i = TreeView_GetNextSibling(tree, i)) sort = i;
  run("select" + QuotedPath(tree, sort) + "\n");

  HWND grid = qortest::FindChild(frame, GRID_CLASS_NAME);
  ASSERT_NE(nullptr, grid);
  const auto text = GridCall<GridGetCellTextFn>(GRID_ORD_GETCELLTEXT);
  const auto rows = GridCall<GridGetCountFn>(GRID_ORD_GETROWCOUNT);
  const auto combo = GridCall<GridComboMessageFn>(GRID_ORD_COMBOMESSAGE);
  const auto setActive = GridCall<GridSetActiveCellFn>(GRID_ORD_SETACTIVECELL);
  const auto width = GridCall<GridGetSizeFn>(GRID_ORD_GETCOLUMNWIDTH);
  const auto height = GridCall<GridGetRowHeightFn>(GRID_ORD_GETROWHEIGHT);
  ASSERT_TRUE(text && rows && combo && setActive && width && height);
  auto cell = [&](int column, int row) {
    char buffer[300] = "";
    text(grid, column, row, buffer);
    return std::string(buffer);
  };
  auto gridRows = [&] {
    std::string out;
    // Grid rows count from 1. A row is written as its first cell, a space and its second cell,
    // with bars between rows, so the closing row with its empty first cell begins with a space.
    for (int row = 1; row <= rows(grid); ++row) out += (row > 1 ? " | " : "") + cell(1, row) + " " + cell(2, row);
    return out;
  };
  auto keys = [&](int column, int row, std::initializer_list<UINT> pressed) {
    ::SetFocus(grid);
    // The cell is made active after the grid has the focus, so the keys go to that cell's list. F4
    // opens it, the arrows move in it and Return accepts.
    setActive(grid, column, row);
    for (UINT k : pressed) {
      ::SendMessageA(grid, WM_KEYDOWN, k, 1);
      ::SendMessageA(grid, WM_KEYUP, k, 0xC0000001);
    }
    qortest::PumpMessages(50);
  };
  // A double click with the mouse in the middle of a row's column cell.
  auto doubleClick = [&](int row) {
    // The horizontal place is the width of column 1 plus half of column 2. The vertical one adds
    // the header, the rows above and half the row itself: a header of 20 and rows of 18 would put
    // row 2 at 20 + 18 + 9 = 47.
    int first = 0, second = 0;
    width(grid, 1, &first);
    width(grid, 2, &second);
    int y = height(grid, GRID_HEADER);
    for (int r = 1; r < row; ++r) y += height(grid, r);
    const LPARAM at = MAKELPARAM(first + second / 2, y + height(grid, row) / 2);
    // The sequence Windows sends for a double click: down, up, double click, up. The button flag
    // is left out of the up messages, as the button is no longer held then.
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
      ::SendMessageA(grid, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
    qortest::PumpMessages(50);
  };
  // Taken from the composer's own strings, so the expected rows follow the wording of the library
  // under test.
  const std::string asc = ComposerWord(IDS_RQD_ASCENDING), desc = ComposerWord(IDS_RQD_DESCENDING);
  const std::string last = " " + ComposerWord(IDS_RQD_SORT_NEW_ROW);
  ASSERT_FALSE(asc.empty());
  EXPECT_EQ(last, gridRows());

  // Both views are checked after an action: rows is the grid's text and items the children of the
  // sort node in the tree. The two must tell the same rules.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string rows;
    std::string items;
  };
  // The steps build on each other and cannot be reordered. From Qtr1 two Downs reach Qtr3, one
  // Down turns ascending into descending, the command adds Qtr1 as a second rule, and moving the
  // first rule down swaps the two.
  const Step steps[] = {
      {"a double click on the last row: ascending on the first combination", [&] { doubleClick(1); },
       asc + " Qtr1 | " + last, asc + ", Qtr1"},
      {"the third quarter picked with the keys", [&] { keys(2, 1, {VK_F4, VK_DOWN, VK_DOWN, VK_RETURN}); },
       asc + " Qtr3 | " + last, asc + ", Qtr3"},
      {"descending picked with the keys", [&] { keys(1, 1, {VK_F4, VK_DOWN, VK_RETURN}); },
       desc + " Qtr3 | " + last, desc + ", Qtr3"},
      {"the sort node's command adds a rule above the last row", [&] { run("command 32855\n"); },
       desc + " Qtr3 | " + asc + " Qtr1 | " + last, desc + ", Qtr3 " + asc + ", Qtr1"},
      {"Down on the first rule rewrites both rows",
       [&] { run("select" + QuotedPath(tree, TreeView_GetChild(tree, sort)) + "\ncommand 32833\n"); },
       asc + " Qtr1 | " + desc + " Qtr3 | " + last, asc + ", Qtr1 " + desc + ", Qtr3"},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(step.rows, gridRows()) << step.what;
    EXPECT_EQ(step.items, TreeChildren(tree, sort)) << step.what;
  }
  // Every rule's column list holds the server's combinations, in the columns' order.
  std::vector<std::string> labels;
  // Asked through the cell in column 2 of row 1. An error count of -1 would skip the loop and fail
  // the comparison with an empty list.
  const LRESULT count = combo(grid, 2, 1, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char label[64] = "";
    combo(grid, 2, 1, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(label));
    labels.push_back(label);
  }
  EXPECT_EQ((std::vector<std::string>{"Qtr1", "Qtr2", "Qtr3"}), labels);

  // The query applied: the host receives the rows' sort by data column.
  run("select" + QuotedPath(tree, sheet) + "\ncommand 32778\n");
  const std::string script = host.FindSheet("[Book1]Sheet1")->lastScript;
  // Data columns count from 1 in the order of the combinations, so Qtr1 is 1 and Qtr3 is 3. The
  // rules come in the order the last step left them, ascending on 1 first.
  EXPECT_NE(std::string::npos, script.find("<ORDERBY(\"Measures\",@DATACOL(1) ASC, @DATACOL(3) DESC)")) << script;
  host.Release();
}

// ---- the host's window, driven through its menu commands

std::vector<std::string> ListRows(HWND list) {
  // LB_GETTEXT takes no buffer size, so a row has to fit into 511 characters and the null. If the
  // count fails it is -1 and the result is empty.
  std::vector<std::string> rows;
  LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[512] = "";
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    rows.push_back(text);
  }
  return rows;
}

TEST(SheetHostWindow, MenuCommandsDriveBooksAndTheComposer) {
  ShHost host;
  HWND window = shCreateHostWindow(GetModuleHandleA(nullptr), &host, false);
  ASSERT_NE(nullptr, window);
  HWND books = GetDlgItem(window, IDC_SH_BOOKS);
  // Each command makes a book together with a first sheet, which gives the list four rows: indexes
  // 0 and 2 are books, 1 and 3 their sheets. The selections below rely on this.
  qortest::SendCommand(window, IDM_SH_ADD_BOOK);
  qortest::SendCommand(window, IDM_SH_ADD_BOOK);
  EXPECT_EQ((std::vector<std::string>{"Book1   (not with the composer)",
                                      "    [Book1]Sheet1   <- active",
                                      "Book2   (not with the composer)", "    [Book2]Sheet1"}),
            ListRows(books));

  // Rename of the selected book through the prompt: its sheets follow.
  SendMessageA(books, LB_SETCURSEL, 2, 0);
  {
    // Has to exist before the command is sent, because sending it does not return until the prompt
    // is closed.
    qortest::DialogWatcher watcher;
    watcher.Then([](const qortest::SeenDialog& d) {
      SetDlgItemTextA(d.hwnd, IDC_SH_PROMPT_EDIT, "Plan");
      qortest::ClickButton(d.hwnd, IDOK);
    });
    qortest::SendCommand(window, IDM_SH_RENAME);
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ("Rename book", watcher.Seen()[0].caption);
  }
  ASSERT_NE(nullptr, host.FindBook("Plan"));
  // The book's name inside the sheet name changed with it, from [Book2]Sheet1 to [Plan]Sheet1.
  EXPECT_NE(nullptr, host.FindSheet("[Plan]Sheet1"));
  // A sheet inserted before the selected one.
  SendMessageA(books, LB_SETCURSEL, 1, 0);
  qortest::SendCommand(window, IDM_SH_INSERT_SHEET);
  ASSERT_EQ(2u, host.FindBook("Book1")->sheets.size());
  // The new sheet gets the next free number but the place before the selected one, so Sheet2
  // stands ahead of Sheet1.
  EXPECT_EQ("[Book1]Sheet2", host.FindBook("Book1")->sheets[0].name);

  // The composer: the whole calling order with the open books, then shown.
  qortest::SendCommand(window, IDM_SH_CREATE_REGFREE);
  HWND frame = qortest::FindTopWindow("QORRQDFRAME");
  ASSERT_NE(nullptr, frame);
  EXPECT_TRUE(IsWindowVisible(frame));
  std::string journal = Joined(host.Journal());
  // Books made before the composer existed are handed over on creation, in the host's present
  // order. Sheet2 is therefore sheet1 for the composer, and the renamed book goes by its new name.
  EXPECT_NE(std::string::npos,
            journal.find("> SetSource(\"Sheet host\", source) = S_OK\n"
                         "  < RequestTutorialCommand(512) = S_OK \"qortutor.txt\"\n"
                         "> AddWorkbook(\"Book1\", source) = S_OK book1\n"
                         "> AddWorksheet(\"[Book1]Sheet2\", source, book1) = S_OK sheet1\n"
                         "> AddWorksheet(\"[Book1]Sheet1\", source, book1) = S_OK sheet2\n"
                         "> AddWorkbook(\"Plan\", source) = S_OK book2\n"
                         "> AddWorksheet(\"[Plan]Sheet1\", source, book2) = S_OK sheet3\n"
                         "> Display() = S_OK\n"))
      << journal;
  // Empties the journal, so that the comparison below can be exact and covers just the commands
  // that follow.
  host.TakeJournal();
  // The command is a switch: the first sends 1 and the second 0.
  qortest::SendCommand(window, IDM_SH_DESIGN_MODE);
  qortest::SendCommand(window, IDM_SH_DESIGN_MODE);
  qortest::SendCommand(window, IDM_SH_API_STATUS);
  // Switched off from its initial state. It changes the host alone, so the expected journal has no
  // line for it.
  qortest::SendCommand(window, IDM_SH_SOURCE2);
  EXPECT_FALSE(host.source2);
  qortest::SendCommand(window, IDM_SH_HIDE);
  EXPECT_FALSE(IsWindowVisible(frame));
  qortest::SendCommand(window, IDM_SH_RELEASE);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ((std::vector<std::string>{"> SetDesignMode(1) = S_OK", "> SetDesignMode(0) = S_OK",
                                      "> SetQorApiStatusUnknown(1) = S_OK", "> CloseWindow() = S_OK",
                                      "> Release() = 0", "> DllCanUnloadNow() = S_OK"}),
            host.Journal());
  // The lower list is the journal.
  EXPECT_EQ(host.Journal(), ListRows(GetDlgItem(window, IDC_SH_JOURNAL)));
  DestroyWindow(window);
}

// A dialog step answers a dialog that opens while later steps pump messages: here the
// host's own rename prompt, posted before the run.
TEST(SheetHostWindow, DialogStepsFillControlsAndPressByTheirIds) {
  // Four outcomes for the same prompt: answered with OK, answered with Cancel, a step waiting for
  // another title, and no step at all. A step names part of the title, so Rename matches "Rename
  // book". In the last two cases the book keeps its name and a "!" line says why.
  const struct { const char* steps; const char* book; const char* note; } rows[] = {
      {"dialog Rename set 200 Actual shot renaming press 1\nwait 300\n", "Actual",
       "dialog \"Rename book\""},
      {"dialog Rename set 200 Actual press 2\nwait 300\n", "Book1", "  press 2"},
      {"dialog Open set 200 Actual press 1\nwait 300\n", "Book1",
       "! expected dialog \"Open\", saw \"Rename book\""},
      {"wait 300\n", "Book1", "! cancelled dialog \"Rename book\""},
  };
  for (const auto& r : rows) {
    ShHost host;
    HWND window = shCreateHostWindow(GetModuleHandleA(nullptr), &host, false);
    ASSERT_NE(nullptr, window);
    qortest::SendCommand(window, IDM_SH_ADD_BOOK);
    SendMessageA(GetDlgItem(window, IDC_SH_BOOKS), LB_SETCURSEL, 0, 0);
    // Posted and not sent: a sent command would stay inside the prompt before the steps have
    // begun. The posted one is handled when the wait step pumps messages, with the dialog step
    // already in force.
    PostMessageA(window, WM_COMMAND, IDM_SH_RENAME, 0);
    std::string error;
    ASSERT_TRUE(shRunStepText(host, r.steps, ShRunOptions(), &error)) << error;
    EXPECT_NE(nullptr, host.FindBook(r.book)) << r.steps;
    const std::string journal = Joined(host.Journal());
    EXPECT_NE(std::string::npos, journal.find(r.note)) << r.steps << journal;
    // Only the first row takes a shot, and it is the one that renames to Actual. Its line must
    // come right before the press, as the actions run in the order written.
    EXPECT_EQ(std::string(r.book) == "Actual",
              journal.find("shot renaming\n  press 1\n") != std::string::npos) << journal;
    DestroyWindow(window);
  }
}

// A dialog of two radio buttons (401, 402), a check box (403) and a push button (404), in the
// state its OK found it, and the clicks it was told of.
struct ChoiceDialog {
  // The ids of buttons other than OK and Cancel, in the order their notifications came, with
  // repeats kept.
  std::vector<int> clicked;
  bool checked[3] = {};
};
// How the dialog procedure reaches the test's record, since the dialog is created without a
// parameter. It must point to a live object for as long as the dialog can be open.
ChoiceDialog* g_choice = nullptr;

INT_PTR CALLBACK ChoiceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    // Server starts out chosen, so a run without clicks has a known state and a click on Client
    // has something to turn off.
    CheckDlgButton(dialog, 401, BST_CHECKED);
    return TRUE;
  }
  // Messages not handled here return FALSE, which leaves them to the dialog manager's default
  // handling.
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
  const int id = LOWORD(wParam);
  if (id == IDOK || id == IDCANCEL) {
    // The states are read before EndDialog, while the controls still exist. The ids 401 to 403 map
    // to indexes 0 to 2.
    for (int i = 0; i < 3; ++i) g_choice->checked[i] = IsDlgButtonChecked(dialog, 401 + i) == BST_CHECKED;
    EndDialog(dialog, id);
  } else {
    g_choice->clicked.push_back(id);
  }
  return TRUE;
}

// The template in memory: words, each string in UTF-16, each item on a double word.
std::vector<WORD> ChoiceTemplate() {
  std::vector<WORD> t;
  // The low word goes first, the order in which a double word lies in memory on Windows.
  auto dword = [&t](DWORD v) { t.push_back(LOWORD(v)); t.push_back(HIWORD(v)); };
  auto text = [&t](const char* s) { while (*s) t.push_back(static_cast<WORD>(*s++)); t.push_back(0); };
  dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  dword(0);
  // The number of controls; it has to equal the number of entries in the items table below.
  t.push_back(5);
  for (WORD v : {0, 0, 160, 80}) t.push_back(v);
  t.push_back(0);  // no menu
  t.push_back(0);  // the dialog class
  text("Choices");
  const struct { DWORD style; WORD id; const char* text; } items[] = {
      {BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 401, "Server"},
      {BS_AUTORADIOBUTTON, 402, "Client"},
      {BS_AUTOCHECKBOX | WS_TABSTOP, 403, "Lock"},
      {BS_PUSHBUTTON | WS_TABSTOP, 404, "More"},
      {BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, "OK"},
  };
  WORD y = 5;
  for (const auto& item : items) {
    // Each item has to start on a double word boundary. The header takes 2 + 2 + 1 + 4 + 1 + 1
    // words and the title 8 with its null, 19 together, so one word of padding brings the first
    // item to word 20.
    if (t.size() % 2) t.push_back(0);
    dword(item.style | WS_CHILD | WS_VISIBLE);
    dword(0);
    for (WORD v : {WORD(5), y, WORD(100), WORD(12)}) t.push_back(v);
    // The controls stand 14 units apart, at 5, 19, 33, 47 and 61; with a height of 12 the last
    // ends at 73, inside the dialog's 80.
    y = static_cast<WORD>(y + 14);
    t.push_back(item.id);
    // This marker says that the class is given as a predefined number and not as a string.
    t.push_back(0xFFFF);
    t.push_back(0x0080);  // a button
    text(item.text);
    t.push_back(0);  // no creation data
  }
  return t;
}

void CALLBACK OpenChoiceDialog(HWND, UINT, UINT_PTR id, DWORD) {
  // Stopped before the dialog opens: the timer repeats, and the dialog's own message loop would
  // dispatch it again and open a second dialog.
  KillTimer(nullptr, id);
  static std::vector<WORD> words;
  words = ChoiceTemplate();
  DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(words.data()), nullptr,
                          ChoiceDialogProc, 0);
}

// A "click" in a dialog step changes a radio button or check box as the mouse would, before
// the steps after it; other buttons only get their notification.
TEST(SheetHostWindow, DialogClicksTurnRadioButtonsAndCheckBoxes) {
  // In the first row a click on 402 also clears 401, as the two form one group. In the second the
  // check box is clicked twice and ends up clear, yet both notifications are counted, and 404 adds
  // only its id.
  const struct { const char* steps; bool server, client, lock; std::vector<int> clicked; } rows[] = {
      {"dialog Choices click 402 click 403 press 1\nwait 300\n", false, true, true, {402, 403}},
      {"dialog Choices click 403 click 403 click 404 press 1\nwait 300\n", true, false, false, {403, 403, 404}},
      {"dialog Choices press 1\nwait 300\n", true, false, false, {}},
  };
  for (const auto& r : rows) {
    ChoiceDialog seen;
    g_choice = &seen;
    ShHost host;
    // Without a window the timer goes to the callback through this thread's message loop, so the
    // dialog opens once the wait step pumps messages. The record is set before that.
    SetTimer(nullptr, 0, 10, OpenChoiceDialog);
    std::string error;
    ASSERT_TRUE(shRunStepText(host, r.steps, ShRunOptions(), &error)) << error;
    EXPECT_EQ(r.server, seen.checked[0]) << r.steps;
    EXPECT_EQ(r.client, seen.checked[1]) << r.steps;
    EXPECT_EQ(r.lock, seen.checked[2]) << r.steps;
    EXPECT_EQ(r.clicked, seen.clicked) << r.steps;
    g_choice = nullptr;
  }
}

// ---- creation ways and the composer's life in the host

DWORD RunProcess(const std::string& commandLine, DWORD timeoutMs = 60000) {
  // CreateProcessA may write to its command line, so it gets a private copy that can be changed.
  std::string cmd = commandLine;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return ~0u;
  // The child's windows need this thread's windows answered meanwhile.
  qortest::WaitFor([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, timeoutMs);
  // Stays at this value if the exit code cannot be read. A child still running at the time limit
  // is ended with 99, but the caller gets STILL_ACTIVE, 259, because the code was read before
  // that.
  DWORD code = ~0u;
  GetExitCodeProcess(pi.hProcess, &code);
  if (code == STILL_ACTIVE) TerminateProcess(pi.hProcess, 99);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

// Binary mode keeps the \r\n line ends, which the expected texts spell out. A file that cannot be
// opened gives an empty string, so the comparison fails and nothing is thrown.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SheetHostCreation, ThroughRegistrationAndReleasedWhileActive) {
  ShHost host;
  std::string error;
  // "register" has to come first, since creation by class id looks the composer up in the
  // registry.
  ASSERT_TRUE(shRunStepText(host, "register\ncreate registered\ninit\ninstance\nsource Host\ndisplay\n",
                            ShRunOptions(), &error));
  ASSERT_TRUE(host.HasComposer()) << Joined(host.Journal());
  EXPECT_EQ("> regsvr32 tiffek.dll = 0", host.Journal()[0]);
  EXPECT_EQ("> CoCreateInstance(GridDesigner, ISSGridDesigner) = S_OK", host.Journal()[1]);
  HWND frame = qortest::FindTopWindow("QORRQDFRAME");
  ASSERT_NE(nullptr, frame);

  // Released while its frame is the active window (its keyboard hook installed).
  SetForegroundWindow(frame);
  SetActiveWindow(frame);
  qortest::PumpMessages(50);
  EXPECT_EQ(frame, GetActiveWindow());
  host.Release();
  EXPECT_FALSE(IsWindow(frame));

  // The host goes on: its own window gets keys and commands through its loop.
  HWND mine = CreateWindowExA(0, "EDIT", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 80,
                              nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, mine);
  SetForegroundWindow(mine);
  SetFocus(mine);
  // Posted so that the character passes through the thread's message loop, where a keyboard hook
  // left installed would have a part in it.
  PostMessageA(mine, WM_CHAR, 'q', 0);
  qortest::PumpMessages(50);
  EXPECT_EQ("q", qortest::GetText(mine));
  DestroyWindow(mine);

  // And may create the composer again, this time without the registry.
  EXPECT_TRUE(shRunStepText(host, "unregister\ncreate regfree\nrelease\n", ShRunOptions(), &error));
  EXPECT_NE(std::string::npos, Joined(host.Journal()).find("> regsvr32 /u tiffek.dll = 0\n"
                                                           "> DllGetClassObject(GridDesigner) = S_OK\n"
                                                           "> CreateInstance(ISSGridDesigner) = S_OK\n"))
      << Joined(host.Journal());
  // Relies on the "unregister" step just run. With the registration gone, a creation that asks for
  // it fails, leaves no composer and ends the journal with the error's name.
  ShHost unregistered;
  EXPECT_FALSE(unregistered.CreateComposer(false));
  EXPECT_EQ("> CoCreateInstance(GridDesigner, ISSGridDesigner) = REGDB_E_CLASSNOTREG",
            unregistered.Journal().back());
}

TEST(SheetHostCreation, ASecondHostGetsTheMessageAndStaysUsable) {
  const std::string dir = BinDir();
  // The second process is refused both while the first host's frame is visible and while it is
  // hidden, so what counts is that the composer exists and not that it can be seen.
  for (const char* hidden : {"display", "hide"}) {
    ShHost first;
    std::string error;
    ASSERT_TRUE(shRunStepText(first, std::string("create regfree\ndisplay\n") + hidden + "\n",
                              ShRunOptions(), &error));
    ASSERT_NE(nullptr, qortest::FindTopWindow("QORRQDFRAME"));

    const std::string steps = dir + "second-host.steps", journal = dir + "second-host.journal";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the other process reads it.
    std::ofstream(steps, std::ios::binary)
        << "box Fennlow press 1\ncreate regfree\ninstance\nsource Second\ndisplay\n"
           "book B\nsheet B [B]S\nrelease\n";
    // Removes a journal from an earlier run, which could otherwise be read in place of a new one
    // if the program wrote none.
    DeleteFileA(journal.c_str());
    EXPECT_EQ(0u, RunProcess("\"" + dir + "sheethost.exe\" /steps \"" + steps + "\" /journal \"" +
                             journal + "\" /exit"))
        << hidden;
    const std::string seen = ReadText(journal);
    // The object exists without a frame: every call answers S_OK and nothing shows.
    EXPECT_NE(std::string::npos, seen.find("> CreateInstance(ISSGridDesigner) = S_OK\r\n"
                                           "  box \"")) << seen;
    EXPECT_NE(std::string::npos, seen.find("\" \"")) << seen;
    EXPECT_NE(std::string::npos, seen.find("Fennlow")) << seen;
    EXPECT_NE(std::string::npos, seen.find("> SetSource(\"Second\", source) = S_OK\r\n"
                                           "  < RequestTutorialCommand(512) = S_OK")) << seen;
    // AddWorkbook succeeds but gives back a null book. The host passes that null on with the sheet
    // and goes on to an orderly release.
    EXPECT_NE(std::string::npos, seen.find("> Display() = S_OK\r\n"
                                           "> AddWorkbook(\"B\", source) = S_OK null\r\n"
                                           "> AddWorksheet(\"[B]S\", source, null) = S_OK null\r\n"
                                           "> Release() = 0\r\n")) << seen;
    // The box was answered by its step, so the second process has no trouble to report.
    EXPECT_EQ(std::string::npos, seen.find("!")) << seen;
    // The first host's composer is untouched.
    HWND frame = qortest::FindTopWindow("QORRQDFRAME");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(std::string(hidden) == "display", IsWindowVisible(frame) != FALSE);
    first.Release();
  }
}

// Within one process: a box step answers the composer's refusal; without one the watcher
// cancels the box and the journal says so; a box step nobody needed is reported.
TEST(SheetHostCreation, BoxStepsAnswerTheRefusalAndStrayDialogsAreJournalled) {
  // Holds the composer through all the rows, which is what makes each creation by the second host
  // a refused one.
  ShHost first;
  std::string error;
  ASSERT_TRUE(shRunStepText(first, "create regfree\n", ShRunOptions(), &error));
  const struct { const char* steps; const char* want; } rows[] = {
      {"box Fennlow press 1\ncreate regfree\nrelease\n", "  box \""},
      {"create regfree\nrelease\n", "! cancelled box \""},
      {"box Somebody press 1\ncreate regfree\nrelease\n", "! expected box \"Somebody\", saw \""},
      {"box Fennlow press 1\n", "! 1 dialog answer(s) not used"},
  };
  // Trouble with dialogs goes into the journal and does not fail the run, so each row expects
  // success. A wrong title or an answer left over when the steps are finished is noted there.
  for (const auto& r : rows) {
    ShHost second;
    ASSERT_TRUE(shRunStepText(second, r.steps, ShRunOptions(), &error));
    const std::string journal = Joined(second.Journal());
    EXPECT_NE(std::string::npos, journal.find(r.want)) << r.steps << journal;
    // Ties the two together: a "!" line appears exactly in the rows that expect one.
    EXPECT_EQ(std::string(r.want).find('!') == std::string::npos,
              journal.find('!') == std::string::npos) << r.steps << journal;
  }
  first.Release();
}

TEST(SheetHostCreation, AMalformedStepFileEndsTheProgramNamingTheLine) {
  const std::string dir = BinDir();
  const std::string steps = dir + "bad-host.steps", journal = dir + "bad-host.journal";
  std::ofstream(steps, std::ios::binary) << "create regfree\n\nsheet OnlyOne\n";
  EXPECT_EQ(2u, RunProcess("\"" + dir + "sheethost.exe\" /steps \"" + steps + "\" /journal \"" +
                           journal + "\" /exit"));
  EXPECT_EQ("! line 3: \"sheet\" takes 2 to 4 arguments\r\n", ReadText(journal));
}

}  // namespace
