// The console's resource libraries: every menu command, string and dialog the console loads.
#include "morvath_ids.h"
#include "quillane_ids.h"
#include "tollrick_ids.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Pairs a menu command with its help string in morvath.dll. The pairs must be listed because
// neither number follows from the other: command 6 has help 11, but command 11 has help 18.
struct Command {
    UINT id;
    UINT help;  // 0: no status help
};

// The dispatcher's commands with their status-help strings.
const Command kDispatched[] = {
    {1, 10}, {2, 29}, {3, 30}, {4, 31}, {5, 32}, {6, 11}, {7, 12}, {8, 13}, {9, 14}, {10, 15},
    {11, 18}, {12, 19}, {13, 56}, {14, 20}, {15, 21}, {17, 23}, {22, 28}, {30, 35}, {31, 36},
    {32, 258}, {33, 323}, {34, 321}, {35, 322}, {36, 454}, {37, 196}, {39, 201}, {40, 198},
    {41, 199}, {42, 200}, {43, 61}, {44, 57}, {45, 58}, {46, 59}, {47, 60}, {48, 0}, {49, 498},
    {202, 38}, {203, 39}, {204, 40}, {205, 41}, {206, 42}, {207, 235}, {208, 236}, {209, 237},
    {210, 365}, {211, 369}, {212, 368}, {213, 364}, {214, 366}, {215, 0}, {216, 0}, {217, 37},
    {218, 34}, {219, 466}, {222, 45}, {223, 46}, {224, 47}, {225, 48}, {226, 49}, {227, 50},
    {228, 362}, {229, 363}, {230, 453}, {231, 461}, {232, 462}, {233, 463}, {234, 0}, {240, 51},
    {241, 52}, {242, 53}, {243, 54}, {244, 55}, {245, 464}, {246, 183}, {32775, 519}, {32776, 518},
};

// Commands only the editors handle, with the status help the frame still shows for them.
const Command kEditorOnly[] = {{16, 22}, {18, 24}, {19, 25}, {20, 26}, {21, 27}, {32772, 520}, {32773, 521}};

// Enabled on both the folder and the no-document menu once a server is connected.
const UINT kConnectionCommands[] = {240, 32, 31, 34, 35, 36, 32776, 32775, 32772, 32773, 244, 33, 245};

// The handles are static because GoogleTest builds a new fixture object for each test. The helpers
// turn menus and strings into id sets and byte strings, so a test compares plain values.
class ResourceLibs : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. A failed load only leaves a null handle here;
    // SetUp reports it.
    static void SetUpTestSuite()
    {
        tollrick = LoadLibraryA(TOLLRICK_FILE_NAME);
        morvath = LoadLibraryA(MORVATH_FILE_NAME);
        quillane = LoadLibraryA(QUILLANE_FILE_NAME);
    }
    static void TearDownTestSuite()
    {
        FreeLibrary(tollrick);
        FreeLibrary(morvath);
        FreeLibrary(quillane);
    }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies use the handles
    // without checking them.
    void SetUp() override
    {
        ASSERT_NE(nullptr, tollrick);
        ASSERT_NE(nullptr, morvath);
        ASSERT_NE(nullptr, quillane);
    }

    // The string as the console reads it: code page 932 bytes.
    static std::string load(HMODULE lib, UINT id)
    {
        wchar_t wide[1024];
        // For an id that isn't there LoadStringW returns 0, converting 0 characters then yields 0,
        // and the result is an empty string; the tests take empty for missing. At most 1023
        // characters arrive, which at two bytes each in code page 932 need 2046 of the 2048 bytes.
        const int n = LoadStringW(lib, id, wide, 1024);
        char bytes[2048];
        const int m = WideCharToMultiByte(932, 0, wide, n, bytes, sizeof bytes, nullptr, nullptr);
        return std::string(bytes, static_cast<size_t>(m));
    }

    static HMENU menu(const char *name) { return LoadMenuA(tollrick, name); }

    // Walks the menu tree and gathers the ids of items that run a command. A popup adds only its
    // contents, and an id met twice counts once. A null menu adds nothing, since GetMenuItemCount
    // then returns -1.
    static void collect(HMENU m, std::set<UINT> *ids)
    {
        for (int i = 0; i < GetMenuItemCount(m); ++i) {
            // The submenu test has to come first. For a popup, GetMenuState puts the number of its
            // items in the second byte, so a popup of 8 items would give 0x800, the value of
            // MF_SEPARATOR, and be skipped with all its commands.
            if (HMENU sub = GetSubMenu(m, i)) {
                collect(sub, ids);
            } else if (!(GetMenuState(m, i, MF_BYPOSITION) & MF_SEPARATOR)) {
                ids->insert(GetMenuItemID(m, i));
            }
        }
    }

    static std::set<UINT> commands(const char *name)
    {
        std::set<UINT> ids;
        HMENU m = menu(name);
        // A menu that fails to load gives an empty set, so the callers' checks report its commands
        // as absent. No window owns the loaded menu, so it is destroyed here.
        if (m) {
            collect(m, &ids);
            DestroyMenu(m);
        }
        return ids;
    }

    static HMODULE tollrick, morvath, quillane;
};

HMODULE ResourceLibs::tollrick = nullptr;
HMODULE ResourceLibs::morvath = nullptr;
HMODULE ResourceLibs::quillane = nullptr;

TEST_F(ResourceLibs, FolderMenuCarriesEveryDispatchedCommand)
{
    const std::set<UINT> folder = commands(TOLLRICK_MENU_FOLDER);
    // Guards the table itself: adding or dropping an entry means changing this number too.
    EXPECT_EQ(76u, sizeof kDispatched / sizeof kDispatched[0]);
    for (const Command &c : kDispatched) {
        EXPECT_EQ(1u, folder.count(c.id)) << "command " << c.id;
    }
    for (const Command &c : kEditorOnly) {
        if (c.id != 16 && c.id < 32772) continue;  // 18..21 belong to the editors' own menus
        EXPECT_EQ(1u, folder.count(c.id)) << "command " << c.id;
    }
}

TEST_F(ResourceLibs, EveryCommandHasItsStatusHelp)
{
    for (const Command &c : kDispatched) {
        // Commands 48, 215, 216 and 234 carry 0 and are passed over.
        if (c.help) {
            EXPECT_FALSE(load(morvath, c.help).empty()) << "command " << c.id << " help " << c.help;
        }
    }
    for (const Command &c : kEditorOnly) {
        EXPECT_FALSE(load(morvath, c.help).empty()) << "command " << c.id;
    }
    for (UINT popup = 1; popup <= 9; ++popup) {
        EXPECT_FALSE(load(morvath, popup).empty()) << "popup " << popup;
    }
}

TEST_F(ResourceLibs, MenuBarsMatchThePopupPositions)
{
    const struct {
        const char *name;
        int popups;
        int windowPos;
    } rows[] = {
        {TOLLRICK_MENU_INIT, 5, TOLLRICK_WINDOWPOS_INIT},
        {TOLLRICK_MENU_REPORT, 5, TOLLRICK_WINDOWPOS_REPORT},
        {TOLLRICK_MENU_FOLDER, 7, TOLLRICK_WINDOWPOS_FOLDER},
        {TOLLRICK_MENU_LOG, 3, TOLLRICK_WINDOWPOS_LOG},
    };
    for (const auto &r : rows) {
        HMENU m = menu(r.name);
        ASSERT_NE(nullptr, m) << r.name;
        EXPECT_EQ(r.popups, GetMenuItemCount(m)) << r.name;
        // The cascade command proves that the popup at this position is the Window popup. A popup
        // inserted to the left of it must move the matching TOLLRICK_WINDOWPOS value as well.
        HMENU window = GetSubMenu(m, r.windowPos);
        ASSERT_NE(nullptr, window) << r.name;
        std::set<UINT> ids;
        collect(window, &ids);
        EXPECT_EQ(1u, ids.count(IDM_WINDOW_CASCADE)) << r.name << ": Window popup at " << r.windowPos;
        std::set<UINT> file;
        collect(GetSubMenu(m, 0), &file);
        EXPECT_EQ(1u, file.count(IDM_FILE_OPEN)) << r.name << ": File popup first";
        DestroyMenu(m);
    }

    HMENU folder = menu(TOLLRICK_MENU_FOLDER);
    // Both positions count from 0, and separators count too: the fourth popup of the bar, then the
    // seventh entry in it. The submenu belongs to the bar, so destroying folder frees it as well.
    HMENU clear = GetSubMenu(GetSubMenu(folder, 3), 6);
    ASSERT_NE(nullptr, clear) << "clear-data submenu at position 6 of the database popup";
    EXPECT_EQ(IDM_DB_CLEARALL, GetMenuItemID(clear, 0));
    EXPECT_EQ(IDM_DB_CLEARUPPER, GetMenuItemID(clear, 1));
    EXPECT_EQ(IDM_DB_CLEARNONINPUT, GetMenuItemID(clear, 2));
    DestroyMenu(folder);

    const std::set<UINT> report = commands(TOLLRICK_MENU_REPORT);
    for (UINT id : {16u, 27u, 28u, 29u, 261u, 262u, 263u, 57634u, 57635u, 57637u, 57643u}) {
        EXPECT_EQ(1u, report.count(id)) << "report command " << id;
    }
}

TEST_F(ResourceLibs, ConnectionCommandsStartGrayedInBothMenus)
{
    for (const char *name : {TOLLRICK_MENU_INIT, TOLLRICK_MENU_FOLDER}) {
        HMENU m = menu(name);
        for (UINT id : kConnectionCommands) {
            const UINT state = GetMenuState(m, id, MF_BYCOMMAND);
            // For an absent item GetMenuState returns -1, which has every bit set, so the
            // MF_GRAYED check alone would pass.
            ASSERT_NE(0xFFFFFFFFu, state) << name << " lacks " << id;
            EXPECT_TRUE(state & MF_GRAYED) << name << " " << id;
        }
        EXPECT_FALSE(GetMenuState(m, IDM_SERVER_CONNECT, MF_BYCOMMAND) & MF_GRAYED) << name;
        DestroyMenu(m);
    }
}

TEST_F(ResourceLibs, IconsBitmapAndFrameResourceLoad)
{
    const char *const icons[] = {TOLLRICK_ICON_REPORT, TOLLRICK_ICON_LOG, TOLLRICK_ICON_FOLDERLOCAL,
                             TOLLRICK_ICON_FOLDERSERVER, TOLLRICK_ICON_FRAME, MAKEINTRESOURCEA(TOLLRICK_IDR_FRAME)};
    for (const char *icon : icons) {
        // LoadIcon returns a shared icon that must not be destroyed, unlike the bitmap below.
        HICON h = LoadIconA(tollrick, icon);
        // The last entry is a number cast to a pointer; streaming it as text would read from an
        // invalid address.
        EXPECT_NE(nullptr, h) << (IS_INTRESOURCE(icon) ? "frame id" : icon);
    }
    HBITMAP splash = LoadBitmapA(tollrick, TOLLRICK_BITMAP_STARTUP);
    ASSERT_NE(nullptr, splash);
    BITMAP bm;
    ASSERT_TRUE(GetObjectA(splash, sizeof bm, &bm));
    EXPECT_GT(bm.bmHeight, 60) << "the build label is drawn 60 pixels above the bottom";
    DeleteObject(splash);
    EXPECT_FALSE(load(tollrick, TOLLRICK_IDR_FRAME).empty());
}

// TRUE for WM_INITDIALOG lets Windows set the first focus; FALSE leaves every other message to the
// default dialog handling.
INT_PTR CALLBACK quietDlgProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

TEST_F(ResourceLibs, DialogsHaveTheirControls)
{
    const struct {
        HMODULE *lib;
        const char *name;
        int control;
        const char *className;
    } rows[] = {
        {&tollrick, TOLLRICK_DLG_STARTUP, 0, nullptr},
        {&tollrick, TOLLRICK_DLG_ABOUT, IDOK, "Button"},
        {&tollrick, TOLLRICK_DLG_LOGOUT, IDC_LOGOUT_SERVER, "ComboBox"},
        {&tollrick, TOLLRICK_DLG_LOGOUT, IDC_LOGOUT_USER, "Static"},
        {&tollrick, TOLLRICK_DLG_LOGOUT, IDC_DLG_HELP, "Button"},
        {&quillane, QUILLANE_DLG_WHICHSERVER, IDC_WHICHSERVER_LIST, "ListBox"},
        {&quillane, QUILLANE_DLG_WHICHSERVER, IDC_WHICHSERVER_HELP, "Button"},
    };
    for (const auto &r : rows) {
        // Creating the dialog modeless returns at once, where a modal one would wait for a user.
        HWND dlg = CreateDialogParamA(*r.lib, r.name, nullptr, quietDlgProc, 0);
        ASSERT_NE(nullptr, dlg) << r.name;
        // A control of 0 marks a row that checks only that the dialog can be created.
        if (r.control) {
            HWND item = GetDlgItem(dlg, r.control);
            ASSERT_NE(nullptr, item) << r.name << " control " << r.control;
            char cls[32];
            GetClassNameA(item, cls, sizeof cls);
            EXPECT_STRCASEEQ(r.className, cls) << r.name << " control " << r.control;
        }
        DestroyWindow(dlg);
    }
    HWND chooser = CreateDialogParamA(quillane, QUILLANE_DLG_WHICHSERVER, nullptr, quietDlgProc, 0);
    // The rows above compare window classes only; how the list behaves rests on style bits, read
    // here from a live control.
    const LONG listStyle = GetWindowLongA(GetDlgItem(chooser, IDC_WHICHSERVER_LIST), GWL_STYLE);
    EXPECT_TRUE(listStyle & LBS_NOTIFY) << "a double click must reach the dialog";
    EXPECT_FALSE(listStyle & LBS_SORT) << "servers keep the order of the connection list";
    EXPECT_FALSE(listStyle & LBS_MULTIPLESEL);
    DestroyWindow(chooser);
}

TEST_F(ResourceLibs, StringsFitTheConsoleBuffers)
{
    // maxBytes counts code page 932 bytes without the terminator, and a double-byte character
    // counts as 2: a limit of 39 admits nineteen of them and one single-byte character.
    const struct {
        HMODULE *lib;
        UINT id;
        size_t maxBytes;
    } rows[] = {
        {&morvath, IDS_FRAME_TITLE, 39},          {&morvath, IDS_APPLICATION_LEVEL, 19},
        {&morvath, IDS_CLIENT_LABEL, 19},         {&morvath, IDS_DATALOAD_TEXT1, 127},
        {&morvath, IDS_DATALOAD_TEXT2, 127},      {&morvath, IDS_SERVER_MSG_LEVEL3, 98},
        {&morvath, IDS_SERVER_MSG_LEVEL4, 98},    {&morvath, IDS_SERVER_MSG_LEVEL7, 98},
        {&morvath, IDS_SERVER_MSG_LEVEL8, 98},    {&morvath, IDS_FONT_FACE, 31},
        {&morvath, IDS_CLOSE_REFUSED, 299},       {&morvath, IDS_CLOSE_REFUSED_CAPTION, 99},
        {&morvath, IDS_LOGOUT_NO_CONNECTION, 299}, {&morvath, IDS_API_INIT_FAILED, 299},
        {&morvath, IDS_SVRSETTINGS_NO_ACCESS, 299}, {&morvath, IDS_SVRSETTINGS_NO_ACCESS_CAPTION, 99},
        {&quillane, IDS_SEC_NO_ACCESS, 299},
    };
    for (const auto &r : rows) {
        const std::string s = load(*r.lib, r.id);
        // Needed beside the length check, which an absent string with its 0 bytes would pass.
        EXPECT_FALSE(s.empty()) << "string " << r.id;
        EXPECT_LE(s.size(), r.maxBytes) << "string " << r.id;
    }
}

TEST_F(ResourceLibs, ConsoleFontStringsBuildAFont)
{
    std::vector<long> numbers;
    // Relies on the ids 444 to 451 being consecutive, so that a value's index is its id minus
    // IDS_FONT_HEIGHT: the charset, 447, lands at 3.
    for (UINT id = IDS_FONT_HEIGHT; id <= IDS_FONT_PITCHFAMILY; ++id) {
        const std::string s = load(morvath, id);
        char *end = nullptr;
        numbers.push_back(strtol(s.c_str(), &end, 10));
        // strtol stops at the first character it can't use, so *end is 0 only when nothing follows
        // the number. An empty string would meet that too, hence the separate check.
        EXPECT_TRUE(!s.empty() && *end == 0) << "string " << id << " is not a decimal number: " << s;
    }
    // To GDI a negative height means the character height, a positive one the cell height.
    EXPECT_EQ(-12, numbers[0]) << "height";
    EXPECT_EQ(SHIFTJIS_CHARSET, numbers[IDS_FONT_CHARSET - IDS_FONT_HEIGHT]);
    // Written as byte escapes, so the comparison doesn't depend on the encoding of the source
    // file.
    EXPECT_EQ("\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", load(morvath, IDS_FONT_FACE));
}

}  // namespace
