// The member-list control driven as its owners drive it: the row messages, the list-box
// messages, the row requests of painting, and the notifications of clicks and keys.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "qormbrn.h"

namespace {

// Drives the control through window messages alone, with a fake owner window on the other end.
// Each test creates a list inside that owner, fills it with pointers to FakeMember values and
// checks message results. When the control sends its registered row message, ownerProc asks it
// back for the row's member and answers from that FakeMember. Both requests and notifications are
// recorded in g_owner, which SetUp resets before each test. The members belong to the test, so
// they must outlive the use of the rows that point at them.
struct FakeMember {
    const char *text;
    int indent;
    // One of the MLB_STATE_ values: 1 leaf, 2 expanded, 3 collapsed.
    unsigned state;
};

// The owner: answers row requests from the member a row holds and records what it gets.
struct Owner {
    HWND window = NULL;
    UINT selectMessage = 0;
    std::vector<long> requests;  // rows asked for
    // Notification code and lParam of each WM_COMMAND, in arrival order. The lParam is the list's
    // window or a row, depending on the code.
    std::vector<std::pair<int, LPARAM>> commands;
};
// Global because the window procedure receives no test object through which it could reach the
// records.
Owner g_owner;

// Handles a row request by sending MLB_GETMEMBER back to the control, so the control is re-entered
// while its own message is still being answered.
LRESULT CALLBACK ownerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    // selectMessage is 0 until SetUp registers it, and message 0 is WM_NULL, so the first test
    // keeps that message from counting as a row request.
    if (msg != 0 && msg == g_owner.selectMessage) {
        auto *item = reinterpret_cast<MemberListItem *>(lp);
        // Recorded before the member lookup, so a request for a bad row would show up in the
        // records too.
        g_owner.requests.push_back((long)wp);
        auto *m = reinterpret_cast<FakeMember *>(SendMessageA(item->control, MLB_GETMEMBER, wp, 0));
        // A bad row gives -1 rather than null, and must be caught before the pointer is
        // dereferenced.
        if (m == reinterpret_cast<FakeMember *>(-1)) return 0;
        item->text = const_cast<char *>(m->text);
        item->indent = m->indent;
        item->state = m->state;
        return 0;
    }
    if (msg == WM_COMMAND) {
        g_owner.commands.push_back({HIWORD(wp), lp});
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

class MemberList : public ::testing::Test {
protected:
    // Runs once for the suite. The owner class has to exist before the first SetUp creates a
    // window of it.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(1, mlbInitialize());
        ASSERT_EQ(1, mlbInitialize()) << "a second start finds the class registered";
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ownerProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "MlbTestOwner";
        RegisterClassA(&wc);
    }
    void SetUp() override
    {
        g_owner = Owner();
        // Stored before CreateWindowA, because ownerProc already receives messages while the
        // window is being created.
        g_owner.selectMessage = RegisterWindowMessageA(MLB_SELECT_MESSAGE);
        g_owner.window = CreateWindowA("MlbTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                       400, NULL, NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_NE(nullptr, g_owner.window);
    }
    // Destroying the owner destroys its child windows as well, so the tests never destroy their
    // lists.
    void TearDown() override { DestroyWindow(g_owner.window); }

    // Uses EXPECT rather than ASSERT because a fatal assertion can only be used in a function
    // returning void.
    HWND create(DWORD style, int height = 160)
    {
        HWND list = CreateWindowA(MLB_WINDOW_CLASS, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 10, 10, 200,
                                  height, g_owner.window, (HMENU)104, GetModuleHandleA(NULL), NULL);
        EXPECT_NE(nullptr, list);
        return list;
    }
    // A row of -1 becomes the all-ones WPARAM that the control reads as append.
    static LRESULT insert(HWND list, int row, FakeMember *m)
    {
        return SendMessageA(list, MLB_INSERTMEMBER, (WPARAM)row, (LPARAM)m);
    }
    static FakeMember *member(HWND list, int row)
    {
        return reinterpret_cast<FakeMember *>(SendMessageA(list, MLB_GETMEMBER, (WPARAM)row, 0));
    }
    static void pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
};

// Follows the current row by number: C is selected at 1, inserting B above it makes that 2,
// deleting B brings it back to 1, and deleting C itself leaves -1.
TEST_F(MemberList, RowsInsertDeleteFindAndTheCurrentRowMovesWithThem)
{
    HWND list = create(0);
    FakeMember a{"A", 0, 3}, b{"B", 1, 1}, c{"C", 1, 1}, d{"D", 1, 1};
    EXPECT_EQ(0, insert(list, -1, &a));
    EXPECT_EQ(1, insert(list, -1, &c));
    EXPECT_EQ(1, SendMessageA(list, LB_SETCURSEL, 1, 0));
    EXPECT_EQ(1, insert(list, 1, &b)) << "inserted above the current row";
    EXPECT_EQ(2, SendMessageA(list, LB_GETCURSEL, 0, 0)) << "the current row moves down with its member";
    EXPECT_EQ(3, insert(list, 99, &d)) << "a row past the end appends";
    ASSERT_EQ(4, SendMessageA(list, LB_GETCOUNT, 0, 0));
    const FakeMember *order[] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(order[i], member(list, i)) << "row " << i;
    EXPECT_EQ(reinterpret_cast<FakeMember *>(-1), member(list, 4)) << "a bad row gives -1, not 0";
    EXPECT_EQ(reinterpret_cast<FakeMember *>(-1), member(list, -1));

    EXPECT_EQ(2, SendMessageA(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)&c)) << "found by member pointer";
    // Same text, indent and state as c but another address, so only a comparison by pointer tells
    // them apart.
    FakeMember other{"C", 1, 1};
    EXPECT_EQ(LB_ERR, SendMessageA(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)&other)) << "never by text";

    EXPECT_EQ(3, SendMessageA(list, MLB_DELETEROW, 1, 0));
    EXPECT_EQ(1, SendMessageA(list, LB_GETCURSEL, 0, 0));
    EXPECT_EQ(2, SendMessageA(list, MLB_DELETEROW, 1, 0));
    EXPECT_EQ(-1, SendMessageA(list, LB_GETCURSEL, 0, 0)) << "the current row was deleted";
    EXPECT_EQ(LB_ERR, SendMessageA(list, MLB_DELETEROW, 5, 0));
    EXPECT_EQ(&d, member(list, 1));
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(0, SendMessageA(list, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(reinterpret_cast<FakeMember *>(-1), member(list, 0));
}

// Runs of inserts below one row and deletes at one row, as expand and collapse send them,
// interleaved with appends and finds, against a plain vector.
TEST_F(MemberList, LongRunsOfInsertsAndDeletesKeepTheOrder)
{
    HWND list = create(0);
    // Sized once and never grown, so the pointers given to the control stay valid. The test takes
    // 1800 of the 3000 entries. All hold equal values, so only their addresses show a row out of
    // place.
    std::vector<FakeMember> members(3000, FakeMember{"m", 0, 1});
    std::vector<FakeMember *> expected;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    size_t next = 0;
    // Makes the same insert in the vector and in the control, and checks that the control returns
    // the row used. A negative row stands for the current end.
    auto add = [&](int row) {
        FakeMember *m = &members[next++];
        const size_t at = row < 0 ? expected.size() : (size_t)row;
        expected.insert(expected.begin() + (long)at, m);
        EXPECT_EQ((LRESULT)at, insert(list, row, m));
    };
    for (int i = 0; i < 500; ++i) add(-1);
    for (int i = 0; i < 800; ++i) add(100 + i);   // a run below row 99
    for (int i = 0; i < 300; ++i) add(20 + i);    // another run, far above the last
    for (int i = 0; i < 400; ++i) {               // a collapse's deletes at one row
        // The row number stays at 700 because the rows below move up after each delete. The count
        // falls from 1600 to 1200, so row 700 exists throughout.
        SendMessageA(list, MLB_DELETEROW, 700, 0);
        expected.erase(expected.begin() + 700);
    }
    // Even steps insert at row 5 and odd ones append, so the place of the insert jumps between the
    // two ends. The final count is 1400.
    for (int i = 0; i < 200; ++i) add(i % 2 ? -1 : 5);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ASSERT_EQ((LRESULT)expected.size(), SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(expected[i], member(list, (int)i)) << "row " << i;
    EXPECT_EQ(1234, SendMessageA(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)expected[1234]));
}

TEST_F(MemberList, MultipleSelectionByStyleBit)
{
    HWND list = create(LBS_MULTIPLESEL);
    FakeMember m[5] = {{"a", 0, 3}, {"b", 1, 1}, {"c", 1, 1}, {"d", 1, 1}, {"e", 1, 1}};
    for (auto &x : m) insert(list, -1, &x);
    EXPECT_EQ(LB_ERR, SendMessageA(list, LB_SETCURSEL, 1, 0)) << "multi mode selects with LB_SETSEL";
    // LB_SETSEL takes the flag in wParam and the row in lParam, while LB_SETCURSEL takes the row
    // in wParam.
    EXPECT_EQ(0, SendMessageA(list, LB_SETSEL, TRUE, 1));
    EXPECT_EQ(0, SendMessageA(list, LB_SETSEL, TRUE, 3));
    EXPECT_EQ(2, SendMessageA(list, LB_GETSELCOUNT, 0, 0));
    // Rows 1 and 3 become 2 and 4. The member of the last row is used again, so one pointer now
    // sits in two rows.
    insert(list, 0, &m[4]);  // rows below move with their selection
    int rows[8] = {};
    ASSERT_EQ(2, SendMessageA(list, LB_GETSELITEMS, 8, (LPARAM)rows));
    EXPECT_EQ(2, rows[0]);
    EXPECT_EQ(4, rows[1]);
    SendMessageA(list, MLB_DELETEROW, 2, 0);
    EXPECT_EQ(1, SendMessageA(list, LB_GETSELCOUNT, 0, 0)) << "a deleted row leaves the selection";
    // Row -1 addresses all rows. Six rows less the deleted one gives the count of 5 expected next.
    EXPECT_EQ(0, SendMessageA(list, LB_SETSEL, TRUE, -1));
    EXPECT_EQ(5, SendMessageA(list, LB_GETSELCOUNT, 0, 0));
    EXPECT_EQ(0, SendMessageA(list, LB_SETSEL, FALSE, -1));
    EXPECT_EQ(0, SendMessageA(list, LB_GETSEL, 3, 0));

    HWND single = create(0);
    insert(single, -1, &m[0]);
    EXPECT_EQ(LB_ERR, SendMessageA(single, LB_SETSEL, TRUE, 0)) << "single mode has no LB_SETSEL";
    EXPECT_EQ(LB_ERR, SendMessageA(single, LB_GETSELCOUNT, 0, 0));
}

// Painting asks the owner for the rows in sight, top to bottom, and nothing else.
TEST_F(MemberList, PaintingAsksTheOwnerForTheRowsInSight)
{
    HWND list = create(0, 100);
    std::vector<FakeMember> m(50, FakeMember{"row", 0, 1});
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (auto &x : m) insert(list, -1, &x);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    SendMessageA(list, LB_SETTOPINDEX, 20, 0);
    EXPECT_EQ(20, SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    const int height = (int)SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    RECT client;
    GetClientRect(list, &client);
    // Rounds up, because a row cut off at the bottom is painted too. With a client height of 100
    // and rows of 16, (100 + 15) / 16 gives 7.
    const int inSight = (client.bottom + height - 1) / height;
    // Cleared right before the paint, so requests from earlier steps don't count. UpdateWindow
    // sends WM_PAINT directly, and the requests are complete when it returns.
    g_owner.requests.clear();
    UpdateWindow(list);
    ASSERT_EQ((size_t)inSight, g_owner.requests.size());
    for (int i = 0; i < inSight; ++i) EXPECT_EQ(20 + i, g_owner.requests[(size_t)i]);

    SendMessageA(list, LB_SETTOPINDEX, 49, 0);
    // Rounds down here, as only whole rows make up the last page: with the same 100 and 16, 50 - 6
    // makes 44 the highest top row.
    EXPECT_EQ(50 - client.bottom / height, SendMessageA(list, LB_GETTOPINDEX, 0, 0)) << "the last page stays full";
}

// The mark of a collapsed row asks to expand, of an expanded one to collapse (lParam the row);
// a click on the text selects; a double-click on a leaf is a list box's double-click.
TEST_F(MemberList, ClicksAndKeysNotifyTheOwner)
{
    HWND list = create(0);
    FakeMember m[4] = {{"dim", 0, 2}, {"closed", 1, 3}, {"leaf", 1, 1}, {"leaf2", 2, 1}};
    for (auto &x : m) insert(list, -1, &x);
    // Packs a click position from the given x and the vertical middle of the row's rectangle.
    auto at = [&](int row, int x) {
        RECT r;
        SendMessageA(list, LB_GETITEMRECT, (WPARAM)row, (LPARAM)&r);
        return MAKELPARAM(x, (r.top + r.bottom) / 2);
    };
    const int mark1 = 2 + 14 + 4;  // inside the mark of indent 1
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at(1, mark1));
    // At indent 0 the same sum without the 14 gives 2 + 4 = 6.
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at(0, 6));
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at(2, 80));
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at(2, 80));
    // On a collapsed row a double-click on the text asks to expand instead of sending MLBN_DBLCLK.
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at(1, 80));
    // Setting the current row by message adds nothing to the expected list; the clicks and the
    // Down key do.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    SendMessageA(list, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageA(list, WM_KEYDOWN, VK_RIGHT, 0);  // already expanded: nothing
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(list, WM_KEYDOWN, VK_RIGHT, 0);
    const std::vector<std::pair<int, LPARAM>> expected = {
        {MLBN_EXPAND, 1},   {MLBN_COLLAPSE, 0}, {MLBN_SELCHANGE, (LPARAM)list}, {MLBN_DBLCLK, (LPARAM)list},
        {MLBN_EXPAND, 1},   {MLBN_COLLAPSE, 0}, {MLBN_SELCHANGE, (LPARAM)list}, {MLBN_EXPAND, 1},
    };
    EXPECT_EQ(expected, g_owner.commands);
    EXPECT_EQ(1, SendMessageA(list, LB_GETCURSEL, 0, 0));
}

TEST_F(MemberList, ClicksInMultipleSelectionToggleRows)
{
    HWND list = create(LBS_MULTIPLESEL);
    FakeMember m[3] = {{"a", 0, 1}, {"b", 0, 1}, {"c", 0, 1}};
    for (auto &x : m) insert(list, -1, &x);
    RECT r;
    SendMessageA(list, LB_GETITEMRECT, 1, (LPARAM)&r);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, r.top + 2));
    EXPECT_EQ(1, SendMessageA(list, LB_GETSEL, 1, 0));
    // Down moves to row 2 without selecting it; Space then toggles that row.
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, r.top + 2));
    EXPECT_EQ(0, SendMessageA(list, LB_GETSEL, 1, 0));
    EXPECT_EQ(1, SendMessageA(list, LB_GETSEL, 2, 0));
    // Four inputs but three notifications, which fits one for each toggle and none for the move.
    EXPECT_EQ(3u, g_owner.commands.size());
    pump();
}

}  // namespace
