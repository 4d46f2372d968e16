// Loads wembrick.DLL as the outline editor does and checks every resource against the
// tables of wembrick_expected.cpp; then creates every dialog for real and measures its texts.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../wembrick_ids.h"
#include "wembrick_expected.h"

using namespace wembrick_expected;

namespace {

// MAKELANGID puts the sublanguage above bit 10: 1 * 1024 + 17 = 1041, the number
// EveryResourceIsJapanese compares with.
const WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

// The reported length includes the terminator, so "ab" gives n = 3 and a string of 2. Invalid
// UTF-8 gives n = 0 and an empty result instead of replacement characters.
std::wstring Wide(const char *utf8)
{
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    std::wstring w(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &w[0], n);
    return w;
}

// Goes through UTF-16 to the bytes that the ANSI window and string calls return under code page
// 932, so that both sides of a comparison use one encoding.
std::string Cp932(const char *utf8)
{
    std::wstring w = Wide(utf8);
    int n = WideCharToMultiByte(932, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(932, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    return s;
}

// Brings texts read from the library into the encoding of the expected tables, for comparing and
// for readable failure messages.
std::string Utf8(const std::wstring &w)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    return s;
}

// Counts the percent signs that start a field. The character after a percent sign is consumed with
// it, so "%d of 100%%" gives 1 and "%%d" gives 0. A lone percent sign at the end is not counted.
int CountFormatFields(const std::wstring &s)
{
    int n = 0;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == L'%') {
            if (s[i + 1] != L'%')
                ++n;
            ++i;
        }
    }
    return n;
}

LRESULT CALLBACK PlainWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// TRUE for WM_INITDIALOG lets the dialog manager set the default focus; 0 for the rest leaves the
// handling to it.
INT_PTR CALLBACK QuietDlgProc(HWND, UINT msg, WPARAM, LPARAM)
{
    return msg == WM_INITDIALOG;
}

// One library handle serves the whole suite. Its check sits in SetUp, so a failed load stops each
// test with a message before its body uses the handle.
class Wembrick : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        // The outside member-list control; a plain window stands in for it.
        WNDCLASSW wc = {};
        // The dialogs are created with the library's instance, while the class belongs to the test
        // program. Only a global class is found across that border; without the flag, a dialog
        // holding this control could not be created.
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = PlainWndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        wc.lpszClassName = L"qORMbrList";
        RegisterClassW(&wc);
        // The filled structure is reused with another name and brush: this class is the parent
        // window for dialogs with the child style.
        wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
        wc.lpszClassName = L"WembrickTestHost";
        RegisterClassW(&wc);
        library_ = LoadLibraryA("wembrick.DLL");
    }
    static void TearDownTestSuite()
    {
        if (library_)
            FreeLibrary(library_);
        library_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(library_, nullptr) << "wembrick.DLL did not load"; }

    static HMODULE library_;
};
HMODULE Wembrick::library_;

// ------------------------------------------------------------------ dialog templates

struct ParsedControl {
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;
    std::wstring cls;
    std::wstring text;
};

// Positions and sizes are kept in dialog units as the template stores them, not in pixels.
struct ParsedDialog {
    DWORD style = 0;
    int cx = 0, cy = 0;
    std::wstring caption;
    int pointSize = 0;
    std::wstring face;
    std::vector<ParsedControl> controls;
};

// Reads a template front to back. A read past the end returns 0 and clears ok_, which is never set
// again, so a caller can read a run of fields and test ok() once at the end.
class TemplateReader {
public:
    TemplateReader(const BYTE *p, DWORD size) : p_(p), end_(p + size) {}
    bool ok() const { return ok_; }
    WORD Word()
    {
        if (p_ + 2 > end_) { ok_ = false; return 0; }
        WORD w;
        std::memcpy(&w, p_, 2);
        p_ += 2;
        return w;
    }
    // The low half is read first, in its own statement, because the order of two reads within one
    // expression would not be fixed.
    DWORD Dword() { DWORD lo = Word(); return lo | (DWORD(Word()) << 16); }
    std::wstring String()
    {
        std::wstring s;
        for (WORD c = Word(); ok_ && c != 0; c = Word())
            s += wchar_t(c);
        return s;
    }
    // A name or ordinal field; ordinals of the predefined control classes become names.
    std::wstring NameOrOrdinal()
    {
        // The first word decides the form: 0 means no name, 0xFFFF announces an ordinal in the
        // next word, and anything else is already the first character of a string.
        WORD first = Word();
        if (first == 0)
            return L"";
        if (first == 0xFFFF) {
            static const wchar_t *const kClasses[] = {L"Button", L"Edit", L"Static", L"ListBox", L"ScrollBar", L"ComboBox"};
            WORD ord = Word();
            // Ordinal 0x82 gives index 2, "Static". Ordinals outside this range come back as "#"
            // and the number, which matches no control kind.
            if (ord >= 0x80 && ord <= 0x85)
                return kClasses[ord - 0x80];
            return L"#" + std::to_wstring(ord);
        }
        std::wstring s(1, wchar_t(first));
        for (WORD c = Word(); ok_ && c != 0; c = Word())
            s += wchar_t(c);
        return s;
    }
    // Counts from the start of the template, not from address zero: offset 26 moves on to 28, and
    // offset 28 stays.
    void AlignDword(const BYTE *base)
    {
        while ((p_ - base) % 4)
            ++p_;
    }
    void Skip(size_t n) { p_ += n; if (p_ > end_) ok_ = false; }
    const BYTE *pos() const { return p_; }

private:
    const BYTE *p_;
    const BYTE *end_;
    bool ok_ = true;
};

// Walks the header and then the controls in the order of the binary layout. Fields that no test
// needs are still read, since each read moves the position for the next one.
bool ParseDialog(const BYTE *base, DWORD size, ParsedDialog *out)
{
    TemplateReader r(base, size);
    bool ex = false;
    WORD ver = r.Word(), sig = r.Word();
    int count;
    // The extended form announces itself with these two words. In the classic form the same four
    // bytes are the style, so they are put together again below instead of being read a second
    // time.
    if (ver == 1 && sig == 0xFFFF) {
        ex = true;
        r.Dword();  // help id
        r.Dword();  // extended style
        out->style = r.Dword();
    } else {
        out->style = DWORD(ver) | (DWORD(sig) << 16);
        r.Dword();
    }
    count = r.Word();
    // The position of the dialog, which is stepped over.
    r.Word();
    r.Word();
    out->cx = short(r.Word());
    out->cy = short(r.Word());
    r.NameOrOrdinal();  // menu
    r.NameOrOrdinal();  // class
    out->caption = r.String();
    // Font fields exist only when this bit is set. The extended form has two more words between
    // size and face; reading them in the classic form would eat the start of the face name.
    if (out->style & DS_SETFONT) {
        out->pointSize = r.Word();
        if (ex) {
            r.Word();
            r.Word();
        }
        out->face = r.String();
    }
    for (int i = 0; i < count && r.ok(); ++i) {
        // Control entries start on 4-byte boundaries, while the strings before them can end on any
        // word.
        r.AlignDword(base);
        ParsedControl c;
        // The two forms differ in order as well as in size: extended entries have the help id and
        // extended style before the style and a 4-byte id, classic ones begin with the style and
        // have a 2-byte id.
        if (ex) {
            r.Dword();
            r.Dword();
            c.style = r.Dword();
        } else {
            c.style = r.Dword();
            r.Dword();
        }
        c.x = short(r.Word());
        c.y = short(r.Word());
        c.cx = short(r.Word());
        c.cy = short(r.Word());
        c.id = ex ? int(r.Dword()) : short(r.Word());
        // A classic id of 0xFFFF becomes -1 through the short, while the 4-byte id reads as 65535.
        // Both are brought to -1 so that one table value fits either form.
        if (ex && c.id == 0xFFFF)
            c.id = -1;
        c.cls = r.NameOrOrdinal();
        c.text = r.NameOrOrdinal();
        // The last word is the length of the creation data; stepping over it puts the reader
        // behind this entry.
        r.Skip(r.Word());
        out->controls.push_back(c);
    }
    return r.ok();
}

// Indexed by the enumerator, so the names must stay in the order of ControlKind.
const char *KindName(ControlKind k)
{
    static const char *const kNames[] = {
        "LTEXT", "RTEXT", "CTEXT", "STATIC4", "EDIT", "EDIT-RO", "EDIT-ML-RO", "LIST", "LIST-SORT",
        "LIST-MULTI-SORT", "COMBO-DROPDOWN", "COMBO-DROPLIST", "PUSH", "DEFPUSH", "AUTOCHECK",
        "CHECK", "AUTO3STATE", "AUTORADIO", "GROUPBOX", "qORMbrList", "SysTreeView32"};
    return kNames[k];
}

// The class and style bits that make a control of the given kind.
bool MatchesKind(ControlKind kind, const std::wstring &cls, DWORD style)
{
    // Window class names do not depend on case, so neither does this comparison.
    auto is = [&](const wchar_t *c) { return _wcsicmp(cls.c_str(), c) == 0; };
    // Button types are numbers in a shared field, not separate flags, and can be compared only
    // after masking.
    DWORD bs = style & BS_TYPEMASK;
    bool multi = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    bool sorted = (style & LBS_SORT) != 0;
    switch (kind) {
    case kLText:      return is(L"Static") && (style & SS_TYPEMASK) == SS_LEFT;
    case kRText:      return is(L"Static") && (style & SS_TYPEMASK) == SS_RIGHT;
    case kCText:      return is(L"Static") && (style & SS_TYPEMASK) == SS_CENTER;
    case kBlackRect:  return is(L"Static") && (style & SS_TYPEMASK) == SS_BLACKRECT;
    case kEdit:       return is(L"Edit") && !(style & (ES_READONLY | ES_MULTILINE));
    case kEditReadOnly:      return is(L"Edit") && (style & ES_READONLY) && !(style & ES_MULTILINE);
    case kEditMultiReadOnly: return is(L"Edit") && (style & ES_READONLY) && (style & ES_MULTILINE);
    // The three list kinds exclude each other. An unsorted list with multiple selection matches
    // none of them.
    case kList:       return is(L"ListBox") && !sorted && !multi;
    case kListSorted: return is(L"ListBox") && sorted && !multi;
    case kListMultiSorted: return is(L"ListBox") && sorted && multi;
    // Both low bits are compared, since CBS_DROPDOWNLIST (3) contains the bit of CBS_DROPDOWN (2)
    // and a test for that bit alone would accept either.
    case kComboDropDown:   return is(L"ComboBox") && (style & 3) == CBS_DROPDOWN;
    case kComboDropList:   return is(L"ComboBox") && (style & 3) == CBS_DROPDOWNLIST;
    case kPush:       return is(L"Button") && bs == BS_PUSHBUTTON;
    case kDefPush:    return is(L"Button") && bs == BS_DEFPUSHBUTTON;
    case kAutoCheck:  return is(L"Button") && bs == BS_AUTOCHECKBOX;
    case kCheck:      return is(L"Button") && bs == BS_CHECKBOX;
    case kAuto3State: return is(L"Button") && bs == BS_AUTO3STATE;
    case kAutoRadio:  return is(L"Button") && bs == BS_AUTORADIOBUTTON;
    case kGroupBox:   return is(L"Button") && bs == BS_GROUPBOX;
    case kMemberList: return is(L"qORMbrList");
    case kTree:       return is(L"SysTreeView32");
    }
    // Reached by a kind without a case above, which then fails its check.
    return false;
}

std::string DialogLabel(const DialogRow &d)
{
    return d.name ? d.name : std::to_string(d.id);
}

// A row has either a name or a number; a number travels in the pointer itself and must not be read
// as a string. DialogLabel makes the printable form.
LPCSTR DialogResourceName(const DialogRow &d)
{
    return d.name ? d.name : MAKEINTRESOURCEA(d.id);
}

// False stands for a resource that is not there as well as for one that ends too early. The locked
// data belongs to the loaded module and needs no release.
bool LoadTemplate(HMODULE lib, const DialogRow &d, ParsedDialog *out)
{
    HRSRC res = FindResourceExA(lib, MAKEINTRESOURCEA(5), DialogResourceName(d), kJapanese);
    if (!res)
        return false;
    const BYTE *data = static_cast<const BYTE *>(LockResource(LoadResource(lib, res)));
    return data && ParseDialog(data, SizeofResource(lib, res), out);
}

TEST_F(Wembrick, DialogTemplatesMatchTheTable)
{
    // The fixed number catches a row lost from the table, which the loop alone would not notice.
    ASSERT_EQ(kDialogCount, 34);
    for (int i = 0; i < kDialogCount; ++i) {
        const DialogRow &d = kDialogs[i];
        SCOPED_TRACE("dialog " + DialogLabel(d));
        ParsedDialog t;
        ASSERT_TRUE(LoadTemplate(library_, d, &t)) << "missing or malformed template";
        EXPECT_EQ(Utf8(t.caption), d.caption);
        EXPECT_EQ(t.cx, d.cx);
        EXPECT_EQ(t.cy, d.cy);
        EXPECT_EQ(t.style, d.style) << std::hex << t.style;
        EXPECT_EQ(t.pointSize, 9);
        EXPECT_EQ(Utf8(t.face), "ＭＳ Ｐゴシック");
        // Stops here on a mismatch, because the loop below indexes both lists with one counter.
        ASSERT_EQ(int(t.controls.size()), d.controlCount);
        for (int c = 0; c < d.controlCount; ++c) {
            const ControlRow &want = d.controls[c];
            const ParsedControl &got = t.controls[c];
            SCOPED_TRACE("control " + std::to_string(c) + " id " + std::to_string(want.id) + " " + KindName(want.kind));
            EXPECT_EQ(got.id, want.id);
            EXPECT_TRUE(MatchesKind(want.kind, got.cls, got.style)) << Utf8(got.cls) << " style " << std::hex << got.style;
            // Trees and member lists must have an empty text when the table has none. For the
            // other kinds a row without text leaves the text unchecked.
            if (want.kind == kTree || want.kind == kMemberList || want.text) {
                EXPECT_EQ(Utf8(got.text), want.text ? want.text : "");
            }
            EXPECT_EQ((got.style & WS_VISIBLE) == 0, want.hidden);
            // The template height of a combo box includes its dropped list, which may reach past
            // the dialog. A closed height of 14 units is used instead.
            int bottom = got.y + ((want.kind == kComboDropDown || want.kind == kComboDropList) ? 14 : got.cy);
            EXPECT_TRUE(got.x >= 0 && got.y >= 0 && got.x + got.cx <= d.cx && bottom <= d.cy)
                << "outside the dialog: " << got.x << "," << got.y << " " << got.cx << "x" << got.cy;
        }
    }
}

// Controls that overlap a sibling they do not sit in (a group box) are laid out wrongly.
TEST_F(Wembrick, DialogControlsDoNotOverlap)
{
    // Compares each pair once, with kinds from the table and positions from the template, so both
    // lists have to run in the same order.
    for (int i = 0; i < kDialogCount; ++i) {
        const DialogRow &d = kDialogs[i];
        SCOPED_TRACE("dialog " + DialogLabel(d));
        ParsedDialog t;
        ASSERT_TRUE(LoadTemplate(library_, d, &t));
        for (size_t a = 0; a < t.controls.size(); ++a) {
            for (size_t b = a + 1; b < t.controls.size(); ++b) {
                const ParsedControl &p = t.controls[a], &q = t.controls[b];
                if (d.controls[a].kind == kGroupBox || d.controls[b].kind == kGroupBox)
                    continue;
                // The two two-pass boxes of the member page take turns in one place.
                if (p.id == 120 && q.id == 121)
                    continue;
                // Combo boxes count with a closed height of 12 units here, or their dropped lists
                // would collide with whatever lies below.
                int ph = (d.controls[a].kind >= kComboDropDown && d.controls[a].kind <= kComboDropList) ? 12 : p.cy;
                int qh = (d.controls[b].kind >= kComboDropDown && d.controls[b].kind <= kComboDropList) ? 12 : q.cy;
                // The comparisons are strict, so controls that merely touch pass: one from x 10
                // with width 20 ends at 30 and does not overlap one that starts at 30.
                bool overlap = p.x < q.x + q.cx && q.x < p.x + p.cx && p.y < q.y + qh && q.y < p.y + ph;
                EXPECT_FALSE(overlap) << "controls " << a << " (id " << p.id << ") and " << b << " (id " << q.id << ")";
            }
        }
    }
}

// ------------------------------------------------------------------ live dialogs

struct LiveDialog {
    HWND host = nullptr;
    HWND dialog = nullptr;
    // Cleans up also when an ASSERT leaves the test early. The dialog goes first, since destroying
    // the host would destroy its child and leave a dead handle here.
    ~LiveDialog()
    {
        if (dialog)
            DestroyWindow(dialog);
        if (host)
            DestroyWindow(host);
    }
};

// A template with the child style cannot be created without a parent, so it gets a host window,
// which is never shown. Other dialogs are created without an owner.
void CreateLive(HMODULE lib, const DialogRow &d, LiveDialog *live)
{
    HWND parent = nullptr;
    if (d.style & WS_CHILD) {
        live->host = CreateWindowExW(0, L"WembrickTestHost", L"host", WS_POPUP | WS_CAPTION, 0, 0, 700, 600,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        parent = live->host;
    }
    live->dialog = CreateDialogParamA(lib, DialogResourceName(d), parent, QuietDlgProc, 0);
}

// Width in pixels a control leaves for its text.
int TextRoom(HWND ctl, ControlKind kind)
{
    RECT r;
    GetClientRect(ctl, &r);
    int w = r.right - r.left;
    switch (kind) {
    // The box and its gap take their share: a client width of 100 with a 15-pixel check mark
    // leaves 81 for the text.
    case kAutoCheck: case kCheck: case kAuto3State: case kAutoRadio:
        return w - GetSystemMetrics(SM_CXMENUCHECK) - 4;
    case kPush: case kDefPush: return w - 6;
    case kGroupBox: return w - 12;
    default: return w;
    }
}

TEST_F(Wembrick, EveryDialogCanBeCreatedAndShowsItsTextsUncut)
{
    // Captions and texts are read through ANSI calls and compared with Cp932 strings, which agree
    // only under this code page.
    ASSERT_EQ(GetACP(), 932u) << "the tests run with the Japanese code page";
    for (int i = 0; i < kDialogCount; ++i) {
        const DialogRow &d = kDialogs[i];
        SCOPED_TRACE("dialog " + DialogLabel(d));
        LiveDialog live;
        CreateLive(library_, d, &live);
        ASSERT_NE(live.dialog, nullptr) << "CreateDialogParam failed, error " << GetLastError();
        char caption[256] = "";
        GetWindowTextA(live.dialog, caption, sizeof caption);
        EXPECT_EQ(std::string(caption), Cp932(d.caption));
        // Text has to be measured in the font the dialog gave its controls; a fresh device context
        // starts with the system font.
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(live.dialog, WM_GETFONT, 0, 0));
        HWND ctl = nullptr;
        for (int c = 0; c < d.controlCount; ++c) {
            const ControlRow &want = d.controls[c];
            // The dialog manager creates controls in template order, and the sibling chain keeps
            // that order, so the walk runs in step with the table.
            ctl = (c == 0) ? GetWindow(live.dialog, GW_CHILD) : GetWindow(ctl, GW_HWNDNEXT);
            SCOPED_TRACE("control " + std::to_string(c) + " id " + std::to_string(want.id));
            ASSERT_NE(ctl, nullptr);
            // Masked on both sides so that an id of -1 and one of 65535 count as equal.
            EXPECT_EQ(GetDlgCtrlID(ctl) & 0xFFFF, want.id & 0xFFFF);
            if (!want.text || !*want.text || want.kind == kTree)
                continue;
            char text[512] = "";
            GetWindowTextA(ctl, text, sizeof text);
            EXPECT_EQ(std::string(text), Cp932(want.text));

            std::wstring w = Wide(want.text);
            HDC dc = GetDC(ctl);
            HGDIOBJ old = SelectObject(dc, font);
            RECT client;
            GetClientRect(ctl, &client);
            int room = TextRoom(ctl, want.kind);
            // DrawTextW takes the right edge as the wrapping width and, with DT_CALCRECT, draws
            // nothing but writes the needed size back into this rectangle.
            RECT need = {0, 0, room, 0};
            LONG style = GetWindowLongA(ctl, GWL_STYLE);
            // Relies on the text kinds standing first in ControlKind, up to kCText. Buttons wrap
            // only with BS_MULTILINE, and group boxes never count as wrapping.
            bool wraps = want.kind <= kCText || (want.kind != kGroupBox && (style & BS_MULTILINE));
            // Two lines are taken as 24 pixels. A label 20 pixels high therefore counts as one
            // line, and its whole text must fit the width.
            bool multiLine = wraps && client.bottom >= 2 * 12;
            UINT flags = DT_CALCRECT | DT_EXPANDTABS | (multiLine ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE);
            DrawTextW(dc, w.c_str(), -1, &need, flags);
            // The old font goes back before the device context is released, so that the dialog's
            // font is not left selected in it.
            SelectObject(dc, old);
            ReleaseDC(ctl, dc);
            // Wrapped text can only run out of height and single-line text only out of width, so
            // each case checks one side.
            if (multiLine) {
                EXPECT_LE(need.bottom, client.bottom) << "text needs more lines than the control has";
            } else {
                EXPECT_LE(need.right, room) << "text is cut off: needs " << need.right << " px, has " << room;
            }
        }
    }
}

// ------------------------------------------------------------------ menu and accelerators

void WalkMenu(HMENU menu, int depth, std::vector<MenuRow> *rows, std::vector<std::string> *texts)
{
    // Goes depth first and adds a popup's row before the rows of its children, one level deeper.
    // Rows and texts grow together, so one index fits both.
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        wchar_t buf[256] = L"";
        // Set up anew for each item, because GetMenuItemInfoW overwrites cch with the length of
        // the text it returned.
        MENUITEMINFOW mi = {};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
        mi.dwTypeData = buf;
        mi.cch = 255;
        GetMenuItemInfoW(menu, i, TRUE, &mi);
        // The id starts as 0 and stays so for separators; popups get -1 and commands their own id.
        // The text pointer stays null, since buf is gone after this round, and the copy in texts
        // is used instead.
        MenuRow row = {depth, 0, nullptr, (mi.fState & MFS_GRAYED) != 0};
        if (mi.hSubMenu)
            row.id = -1;
        else if (!(mi.fType & MFT_SEPARATOR))
            row.id = int(mi.wID);
        texts->push_back(row.id == 0 ? "" : Utf8(buf));
        rows->push_back(row);
        if (mi.hSubMenu)
            WalkMenu(mi.hSubMenu, depth + 1, rows, texts);
    }
}

TEST_F(Wembrick, MenuTreeHasEveryItemWithItsIdTextAndState)
{
    ASSERT_NE(FindResourceExA(library_, MAKEINTRESOURCEA(4), "MDIMENUOUTLINE", kJapanese), nullptr);
    HMENU menu = LoadMenuA(library_, "MDIMENUOUTLINE");
    ASSERT_NE(menu, nullptr);
    std::vector<MenuRow> rows;
    std::vector<std::string> texts;
    WalkMenu(menu, 0, &rows, &texts);
    // Safe to destroy before the comparisons, which use copies only.
    DestroyMenu(menu);
    ASSERT_EQ(int(rows.size()), kMenuCount);
    for (int i = 0; i < kMenuCount; ++i) {
        SCOPED_TRACE("menu row " + std::to_string(i) + (kMenu[i].text ? std::string(" ") + kMenu[i].text : ""));
        EXPECT_EQ(rows[i].depth, kMenu[i].depth);
        EXPECT_EQ(rows[i].id, kMenu[i].id);
        EXPECT_EQ(texts[i], kMenu[i].text ? kMenu[i].text : "");
        // The state of separators is not compared.
        if (kMenu[i].id != 0) {
            EXPECT_EQ(rows[i].grayed, kMenu[i].grayed);
        }
    }
}

TEST_F(Wembrick, AcceleratorsAreTheSixteenEditorKeys)
{
    HACCEL accel = LoadAcceleratorsA(library_, "OUTLINEACCELERATORS");
    ASSERT_NE(accel, nullptr);
    // Twice the expected size, so that surplus entries raise n and fail the count instead of being
    // cut off at 16.
    ACCEL got[32];
    int n = CopyAcceleratorTableA(accel, got, 32);
    DestroyAcceleratorTable(accel);
    ASSERT_EQ(n, 16);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE("accelerator " + std::to_string(i) + " command " + std::to_string(kAccels[i].cmd));
        // Bit 0x80 is none of the key flags such as FVIRTKEY or FSHIFT and is dropped before the
        // comparison.
        EXPECT_EQ(got[i].fVirt & ~0x80, kAccels[i].virt);
        EXPECT_EQ(got[i].key, kAccels[i].key);
        EXPECT_EQ(got[i].cmd, kAccels[i].cmd);
    }
}

// ------------------------------------------------------------------ strings

TEST_F(Wembrick, EveryStringIdHasItsTextAndTheGapsAreEmpty)
{
    ASSERT_EQ(kStringCount, 411);
    // Texts and gaps together must fill the id range, so an id added to the range without a row in
    // either table fails here.
    ASSERT_EQ(kStringCount + kStringGapCount, OUT_STR_LAST - OUT_STR_FIRST + 1);
    for (int i = 0; i < kStringCount; ++i) {
        const StringRow &row = kStrings[i];
        SCOPED_TRACE("string " + std::to_string(row.id));
        wchar_t wide[1024];
        int wn = LoadStringW(library_, row.id, wide, 1024);
        ASSERT_GT(wn, 0) << "missing";
        // A row without text asks only that the string exists and holds no format field.
        if (row.text) {
            char narrow[2048];
            int n = LoadStringA(library_, row.id, narrow, sizeof narrow);
            EXPECT_EQ(std::string(narrow, n), Cp932(row.text));
            // The number of fields has to agree with the table, since a caller passes a fixed set
            // of arguments when it formats the string.
            EXPECT_EQ(CountFormatFields(wide), CountFormatFields(Wide(row.text)));
        } else {
            EXPECT_EQ(CountFormatFields(wide), 0) << "no caller fills a format field here";
        }
    }
    for (int i = 0; i < kStringGapCount; ++i) {
        wchar_t buf[16];
        // LoadStringW returns 0 for an empty entry as well as for one that does not exist, so both
        // pass as a gap.
        EXPECT_EQ(LoadStringW(library_, kStringGaps[i], buf, 16), 0) << "string " << kStringGaps[i];
    }
    wchar_t buf[16];
    EXPECT_EQ(LoadStringW(library_, OUT_STR_LAST + 1, buf, 16), 0);
}

// ------------------------------------------------------------------ images

struct GroupEntry {
    // One directory entry for both icons and cursors. The fields take 14 bytes, but the compiler
    // pads the structure to 16 for its DWORD.
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};

bool ReadGroup(HMODULE lib, LPCSTR type, const char *name, GroupEntry *entry, int *count)
{
    HRSRC res = FindResourceExA(lib, type, name, kJapanese);
    if (!res)
        return false;
    const BYTE *p = static_cast<const BYTE *>(LockResource(LoadResource(lib, res)));
    WORD n;
    // The directory starts with three words. The last of them, at offset 4, is the number of
    // images, and the entries follow from offset 6.
    std::memcpy(&n, p + 4, 2);
    *count = n;
    // Copies 14 bytes, not sizeof, which would take in 2 bytes beyond the entry. Only the first
    // entry is read; the callers check that it is the only one.
    std::memcpy(entry, p + 6, 14);
    return true;
}

// Distinct colours of a 4-bit image and whether any pixel is opaque.
void InspectIconImage(HMODULE lib, WORD id, int *colours, bool *opaque)
{
    HRSRC res = FindResourceA(lib, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3));
    // A failed ASSERT leaves just this helper. The caller's starting values, 0 colours and not
    // opaque, then fail its own checks too.
    ASSERT_NE(res, nullptr);
    const BYTE *p = static_cast<const BYTE *>(LockResource(LoadResource(lib, res)));
    BITMAPINFOHEADER h;
    std::memcpy(&h, p, sizeof h);
    ASSERT_EQ(h.biWidth, 32);
    // Twice the visible height, because the colour image and the transparency mask are stored as
    // one stack.
    ASSERT_EQ(h.biHeight, 64);
    ASSERT_EQ(h.biBitCount, 4);
    // The colour table of 16 entries with 4 bytes each lies between header and pixels. A colour
    // row takes 32 * 4 bits = 16 bytes, so the mask begins 512 bytes further on.
    const BYTE *xorBits = p + h.biSize + 16 * 4;
    const BYTE *andBits = xorBits + 32 * 16;
    bool seen[16] = {};
    *opaque = false;
    // Rows are stored bottom up, which makes no difference to counting colours.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // One mask bit per pixel, highest bit first: x = 10 looks at byte 1 with 0x80 >> 2 =
            // 0x20. A set bit lets the background through, so that pixel's colour is ignored.
            bool transparent = andBits[y * 4 + x / 8] & (0x80 >> (x % 8));
            if (transparent)
                continue;
            *opaque = true;
            BYTE b = xorBits[y * 16 + x / 2];
            // Two pixels share a byte, the left one in the high half: x = 4 takes the high half of
            // byte 2, x = 5 the low half.
            seen[(x % 2) ? (b & 15) : (b >> 4)] = true;
        }
    }
    *colours = 0;
    for (bool s : seen)
        *colours += s;
}

TEST_F(Wembrick, IconsAreDrawn32By32In16Colours)
{
    ASSERT_EQ(kIconCount, 52);
    for (int i = 0; i < kIconCount; ++i) {
        SCOPED_TRACE(kIcons[i]);
        GroupEntry e;
        int n = 0;
        ASSERT_TRUE(ReadGroup(library_, MAKEINTRESOURCEA(14), kIcons[i], &e, &n));
        EXPECT_EQ(n, 1);
        EXPECT_EQ(e.width, 32);
        EXPECT_EQ(e.height, 32);
        EXPECT_EQ(e.colours, 16);
        EXPECT_EQ(e.bitCount, 4);
        int colours = 0;
        bool opaque = false;
        InspectIconImage(library_, e.id, &colours, &opaque);
        EXPECT_TRUE(opaque) << "icon is blank";
        EXPECT_GE(colours, 1);
        // Loaded without LR_SHARED, so the handle belongs to the test and is destroyed below.
        HICON icon = static_cast<HICON>(LoadImageA(library_, kIcons[i], IMAGE_ICON, 32, 32, 0));
        EXPECT_NE(icon, nullptr);
        if (icon)
            DestroyIcon(icon);
    }
}

TEST_F(Wembrick, CursorsAreMonochrome32By32)
{
    ASSERT_EQ(kCursorCount, 5);
    for (int i = 0; i < kCursorCount; ++i) {
        SCOPED_TRACE(kCursors[i]);
        GroupEntry e;
        int n = 0;
        ASSERT_TRUE(ReadGroup(library_, MAKEINTRESOURCEA(12), kCursors[i], &e, &n));
        EXPECT_EQ(n, 1);
        // A cursor directory entry holds width and height as words and the doubled height.
        WORD w = WORD(e.width | (e.height << 8)), h = WORD(e.colours | (e.reserved << 8));
        // Read through the icon layout, a width of 32 arrives as width 32 and height 0, and the
        // doubled height as colours 64 and reserved 0; joining the bytes gives 32 and 64.
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 64);
        EXPECT_EQ(e.bitCount, 1);
        // LoadCursorA returns a shared cursor, which must not be destroyed.
        EXPECT_NE(LoadCursorA(library_, kCursors[i]), nullptr);
    }
}

TEST_F(Wembrick, TreeBitmapsAre16By16In16Colours)
{
    ASSERT_EQ(kBitmapCount, 3);
    for (int i = 0; i < kBitmapCount; ++i) {
        SCOPED_TRACE(kBitmaps[i]);
        HRSRC res = FindResourceExA(library_, MAKEINTRESOURCEA(2), kBitmaps[i], kJapanese);
        ASSERT_NE(res, nullptr);
        BITMAPINFOHEADER h;
        // A bitmap resource begins directly with this header; the file header of a .bmp is not
        // part of it.
        std::memcpy(&h, LockResource(LoadResource(library_, res)), sizeof h);
        EXPECT_EQ(h.biWidth, 16);
        EXPECT_EQ(h.biHeight, 16);
        EXPECT_EQ(h.biBitCount, 4);
        HBITMAP bmp = LoadBitmapA(library_, kBitmaps[i]);
        EXPECT_NE(bmp, nullptr);
        if (bmp)
            DeleteObject(bmp);
    }
}

// ------------------------------------------------------------------ the library itself

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD lang, LONG_PTR out)
{
    // The last step of three nested enumerations: types call names, names call languages, and out
    // carries the address of the caller's vector through all of them. TRUE keeps each one going.
    reinterpret_cast<std::vector<WORD> *>(out)->push_back(lang);
    return TRUE;
}

BOOL CALLBACK CollectNames(HMODULE lib, LPCSTR type, LPSTR name, LONG_PTR out)
{
    EnumResourceLanguagesA(lib, type, name, CollectLanguage, out);
    return TRUE;
}

BOOL CALLBACK CollectTypes(HMODULE lib, LPSTR type, LONG_PTR out)
{
    EnumResourceNamesA(lib, type, CollectNames, out);
    return TRUE;
}

TEST_F(Wembrick, EveryResourceIsJapanese)
{
    std::vector<WORD> langs;
    EnumResourceTypesA(library_, CollectTypes, reinterpret_cast<LONG_PTR>(&langs));
    // Without this check an enumeration that found nothing would pass the loop below.
    ASSERT_FALSE(langs.empty());
    for (WORD l : langs)
        EXPECT_EQ(l, 1041);
}

TEST_F(Wembrick, LibraryHasNoImportsAndNoExports)
{
    // A loaded module's handle is the address of its mapped image, so the headers can be read in
    // place and relative addresses become pointers by adding base.
    const BYTE *base = reinterpret_cast<const BYTE *>(library_);
    const IMAGE_DOS_HEADER *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const IMAGE_NT_HEADERS *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imp = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // Address 0 means that the directory is absent, which passes as well as an empty one.
    if (imp.VirtualAddress) {
        const IMAGE_IMPORT_DESCRIPTOR *d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imp.VirtualAddress);
        // The list of imported libraries ends with a zeroed entry, so a first entry without a name
        // means an empty list. The message is built only on failure, when there is a name to
        // print.
        EXPECT_EQ(d->Name, 0u) << "imports " << reinterpret_cast<const char *>(base + d->Name);
    }
    const IMAGE_DATA_DIRECTORY &exp = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (exp.VirtualAddress) {
        const IMAGE_EXPORT_DIRECTORY *e = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + exp.VirtualAddress);
        EXPECT_EQ(e->NumberOfFunctions, 0u);
        EXPECT_EQ(e->NumberOfNames, 0u);
    }
    // Loading twice and freeing once, as two editor windows do, keeps the library usable.
    HMODULE again = LoadLibraryA("wembrick.DLL");
    // A second load returns the same handle and raises the reference count; the free below only
    // takes that back, so the string must still load.
    ASSERT_EQ(again, library_);
    FreeLibrary(again);
    wchar_t buf[64];
    EXPECT_GT(LoadStringW(library_, 247, buf, 64), 0);
}

// Returns a copy, as the queried pointer goes into info. A key that is absent gives "<missing>",
// which the caller can compare like any value.
std::string VersionString(const std::vector<BYTE> &info, const char *key)
{
    char path[128];
    wsprintfA(path, "\\StringFileInfo\\040904b0\\%s", key);
    void *p = nullptr;
    UINT n = 0;
    if (!VerQueryValueA(info.data(), path, &p, &n) || !p)
        return "<missing>";
    return static_cast<const char *>(p);
}

TEST_F(Wembrick, VersionBlockNamesTheBuild)
{
    char file[MAX_PATH];
    GetModuleFileNameA(library_, file, MAX_PATH);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(file, &handle);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(file, 0, size, info.data()));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT n = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void **>(&fixed), &n));
    // MAKELONG takes the low word first: (5, 6) is major 6, minor 5. With (2073, 0) below it
    // agrees with the text "6.5.0.2073".
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(5, 6));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(2073, 0));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(5, 6));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, 4u);
    EXPECT_EQ(fixed->dwFileType, 2u);
    const struct { const char *key, *value; } kValues[] = {
        {"FileVersion", "6.5.0.2073"}, {"ProductVersion", "6.5.0.0"}, {"InternalName", "wembrick"},
        {"OriginalFilename", "wembrick.DLL"}, {"Build Time", "200203140255"}};
    for (const auto &v : kValues)
        EXPECT_EQ(VersionString(info, v.key), v.value) << v.key;
    // Only the presence of these keys is checked, not their wording.
    for (const char *key : {"CompanyName", "FileDescription", "ProductName", "LegalCopyright"})
        EXPECT_NE(VersionString(info, key), "<missing>") << key;
    DWORD *translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation), &n));
    ASSERT_GE(n, 4u);
    // Low word language, high word code page: 0x0411 is 1041, Japanese, and 0x04B0 is 1200,
    // Unicode. VersionString uses its own fixed block name and does not derive it from this value.
    EXPECT_EQ(LOWORD(*translation), 0x0411);
    EXPECT_EQ(HIWORD(*translation), 0x04B0);
}

}  // namespace
