// The member sheet's association, combination-alias and UDA pages in a property sheet over
// a described outline, driven through their controls: what each list shows, what OK
// commits, and that a move to another member never carries one member's values over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adm_platform.h"
#include "adm_limtext.h"
#include "gui_test.h"
#include "otl_describe.h"
#include "out_attr.h"
#include "out_attrpages.h"
#include "out_lookup.h"
#include "out_presave.h"
#include "out_search.h"
#include "out_uda.h"
#include "out_win_test.h"
#include "resources/wembrick_ids.h"

namespace {

using qortest::DialogWatcher;
using qortest::SeenDialog;

// The values are the tab positions in the order of PageSheet::pages(). They go to SetActivePage
// and PSM_SETCURSEL and index nameIds in the last test, so a page added or moved must change both
// lists alike.
enum { TAB_DIMENSIONS, TAB_MEMBER_ATTRS, TAB_COMBINATIONS, TAB_UDAS };

// The four pages in a plain sheet, set up the way the member sheet sets them up.
struct PageSheet : CPropertySheet {
  COutDimMap dimMap;
  COutMemMap memMap;
  CAliasCombination combinations;
  CUserAttributes udas;
  CString name;
  PageSheet(HWND owner, MemberSheetContext* context, OutlineDocument* doc) : CPropertySheet("Member") {
    // Takes the Apply button away, which leaves OK as the button that commits.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.hwndParent = owner;
    for (CMemberSheetPage* page : pages()) {
      // The pages get the address of the sheet's own name string, so SetContext can change the
      // name later without telling them again.
      page->SetNameSource(&name);
      AddPage(page);
    }
    SetContext(context, doc);
  }
  // The order here is the order of the tabs, because the constructor adds the pages in a loop over
  // this list.
  std::vector<CMemberSheetPage*> pages() { return {&dimMap, &memMap, &combinations, &udas}; }
  void SetContext(MemberSheetContext* context, OutlineDocument* doc) {
    for (CMemberSheetPage* page : pages()) page->SetContext(context, doc);
    // An empty selection gives an empty name. The name is taken at the time of the call, so
    // SetContext has to be called again after the selection changes.
    name = context->selection && context->selection->member ? context->selection->member->name : "";
  }
};

// SetUp builds the outline and its windows, prepare() selects members and queues the test's body,
// and exec() runs the sheet, during which the body works the controls. What the sheet committed is
// read from the outline after exec() has returned.
class AttrPages : public ::testing::Test {
 public:
  OutlineDocument* doc = nullptr;
  std::unique_ptr<outtest::EditorWindows> editor;
  MemberSheetContext context = {};
  std::unique_ptr<PageSheet> sheet;
  HWND hwnd = nullptr;

  void SetUp() override {
    ASSERT_NE(nullptr, outtest::wembrick());
    std::string error;
    // An attr= entry ties a member to an attribute member and thereby its dimension to the
    // attribute dimension: Product gets Volume, Wrap, Size, size, Start and Flag, Market gets
    // Region, and Color and Shape stay free. The dimensions Size and size differ in case alone, on
    // purpose.
    ASSERT_TRUE(otlDescribeOutline(
        {"case 1", "dim Product standard sparse", ".Yuzu attr=190 attr=Jar uda=a uda=b",
         ".Juice attr=Large attr=small uda=x uda=y", ".Tea attr=09-15-2022 attr=True uda=x", ".Water uda=x uda=y",
         "dim Year time dense", ".Jan", "dim Market standard sparse", ".East attr=North", ".West",
         "dim Volume attribute:numeric", ".190", ".280", "dim Wrap attribute:text", ".Jar", ".Carton",
         "dim Size attribute:text", ".Large", ".Medium", "dim size attribute:text", ".small", ".tiny",
         "dim Start attribute:date", ".09-15-2022", "dim Flag attribute:boolean", ".True", ".False",
         "dim Region attribute:text", ".North", "dim Color attribute:text", ".Red", "dim Shape attribute:text",
         ".Round"},
        "Db", &doc, &error))
        << error;
    doc->resourceLibrary = outtest::wembrick();
    ASSERT_EQ(0, outCreateAttrMgr(doc));
    // Full names of attribute members are their parent's name, "_" and their own.
    doc->attributeSettings.nameSource = 1;
    doc->attributeSettings.nameSeparator = 0;
    doc->attributeSettings.namePosition = 0;
    // The list of UDA names in use is gathered from the finished outline and handed to the
    // document, which keeps it as an untyped pointer; TearDown casts it back to free it.
    UdaUsage* usage = nullptr;
    outCollectUdaUsage(doc, doc->root, &usage);
    doc->udaUsage = usage;
    editor.reset(new outtest::EditorWindows(doc));
    // Cleared last, so that modified() later reports what the sheet did and not what building the
    // outline did.
    outSetModified(editor->child, 0);
  }
  // The order matters: the sheet goes first because its pages work on the context and the
  // document, then the lists in the context, then the window that keeps a pointer to the document,
  // and the document itself last.
  void TearDown() override {
    sheet.reset();
    outFreeNameEntries(context.udaWorkList);
    outFreeNameEntries(context.udaReadList);
    // A cancelled sheet leaves its copy here, as the test of the copy shows, so the fixture has to
    // free it.
    outFreeCombinationAliases(context.savedCombinations);
    outClearSelection(doc);
    editor.reset();
    outFreeUdaUsageList(static_cast<UdaUsage*>(doc->udaUsage));
    outFreeAttrMgr(doc);
    otlFreeDescribed(doc);
  }

  // A fresh outline and sheet context for the next case of a table.
  void restart() {
    TearDown();
    // After TearDown the context still points into the outline that is gone, so it is emptied
    // before a new sheet can see it.
    context = {};
    SetUp();
  }

  OutlineMember* member(const char* name) { return outFindMemberByName(doc->root, name, 1); }
  void select(std::vector<const char*> names) {
    outClearSelection(doc);
    for (const char* n : names) outAddToSelection(doc, member(n));
    context.drawWindow = editor->draw;
    // The context holds its own copy of the list pointer and the count, so both are taken anew
    // after the selection has been rebuilt; otherwise they would refer to the cleared list.
    context.selection = doc->selection;
    context.selectedCount = outCountSelection(doc);
  }
  // Runs the sheet on the selection with a tab active and hands it to body; OK or Cancel
  // closes it afterwards. Dialogs the body raises take the answers queued after `prepare`.
  bool ran = false;
  void prepare(std::vector<const char*> names, int tab, const std::function<void()>& body, DialogWatcher& watcher,
               int close = IDOK, int messageState = 0) {
    select(names);
    // The sheet reads the context in its constructor, so the selection has to be made first.
    sheet.reset(new PageSheet(editor->child, &context, doc));
    sheet->dimMap.SetMessageState(messageState);
    sheet->SetActivePage(tab);
    ran = false;
    // The handler runs later, inside exec(), so body and close are captured by value. It must be
    // first in the watcher's queue, because the sheet is the first dialog to appear; answers to
    // questions are queued behind it.
    watcher.Then([this, body, close](const SeenDialog& seen) {
      hwnd = seen.hwnd;
      ran = true;
      // Lets messages posted while the sheet was opening arrive before the body looks at the
      // controls.
      qortest::PumpMessages(20);
      body();
      // The sheet is modal, so exec() returns once it is closed; a body that has closed it already
      // is left alone.
      if (IsWindow(hwnd)) press(close);
    });
  }
  INT_PTR exec() {
    const INT_PTR result = sheet->DoModal();
    // Catches a sheet that never came up, in which case the checks inside the body would have been
    // skipped without a failure.
    EXPECT_TRUE(ran);
    return result;
  }
  INT_PTR run(std::vector<const char*> names, int tab, const std::function<void()>& body, int close = IDOK,
              int messageState = 0) {
    // The watcher is local, so this form suits bodies that raise no dialog of their own. Tests
    // that answer questions keep their own watcher and call prepare() and exec().
    DialogWatcher watcher;
    prepare(names, tab, body, watcher, close, messageState);
    return exec();
  }
  // Asked anew at each use, so the helpers that take a control id follow the tab being shown; a
  // control on another tab is not found through them.
  HWND page() { return reinterpret_cast<HWND>(::SendMessageA(hwnd, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  void show(int tab) { ::SendMessageA(hwnd, PSM_SETCURSEL, static_cast<WPARAM>(tab), 0); }
  // Goes to the sheet itself, which owns OK and Cancel; click() below is its counterpart for
  // buttons on the active page.
  void press(int id) { ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, id))); }
  void click(int id) {
    ::SendMessageA(page(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page(), id)));
  }
  bool enabled(int id) { return IsWindowEnabled(GetDlgItem(page(), id)) != FALSE; }
  bool visible(int id) { return IsWindowVisible(GetDlgItem(page(), id)) != FALSE; }
  std::vector<std::string> rows(int id) {
    std::vector<std::string> out;
    HWND list = GetDlgItem(page(), id);
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; i++) {
      // LB_GETTEXTLEN leaves out the closing null that LB_GETTEXT writes, so one byte is added for
      // it and cut off again afterwards.
      std::string text(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, '\0');
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]));
      text.resize(text.size() - 1);
      out.push_back(text);
    }
    return out;
  }
  int selectedRow(int id) { return static_cast<int>(SendDlgItemMessageA(page(), id, LB_GETCURSEL, 0, 0)); }
  // Selects the row with the text as a click does (the list tells its page).
  void pick(int id, const std::string& text) {
    HWND list = GetDlgItem(page(), id);
    // The -1 starts the search before the first row.
    const LRESULT row = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    // A fatal assertion leaves this helper but not the test, which goes on without the selection.
    ASSERT_NE(LB_ERR, row) << text;
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageA(page(), WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  // Chooses by position, which suits the combination list, where a row's text is alias, tab and
  // combination together.
  void pickRow(int id, int row) {
    HWND list = GetDlgItem(page(), id);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageA(page(), WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  // The tree item of a member, selected; then double-clicked where a user would click it.
  HTREEITEM treeItem(const char* text) {
    HWND tree = GetDlgItem(page(), OUT_MA_AVAILABLE);
    // A std::function instead of a plain lambda, because it calls itself. It looks at an item,
    // then below it, then at the next sibling, and the first exact match wins, so Size and size
    // are told apart.
    std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM item) -> HTREEITEM {
      for (; item; item = TreeView_GetNextSibling(tree, item)) {
        char buffer[128] = "";
        TVITEMA tv = {};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = buffer;
        tv.cchTextMax = sizeof buffer;
        TreeView_GetItem(tree, &tv);
        if (std::string(buffer) == text) return item;
        if (HTREEITEM below = find(TreeView_GetChild(tree, item))) return below;
      }
      return nullptr;
    };
    return find(TreeView_GetRoot(tree));
  }
  void doubleClick(const char* text) {
    HWND tree = GetDlgItem(page(), OUT_MA_AVAILABLE);
    HTREEITEM item = treeItem(text);
    ASSERT_NE(nullptr, item) << text;
    // Opens the parents and scrolls if needed: an item that is not shown has no rectangle to click
    // in.
    TreeView_EnsureVisible(tree, item);
    TreeView_SelectItem(tree, item);
    RECT r = {};
    // TRUE asks for the rectangle of the text alone, so its middle lies on the label and not on
    // the empty part of the row.
    TreeView_GetItemRect(tree, item, &r, TRUE);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The messages go straight to the tree with a point inside the item, so neither the real mouse
    // nor the window's place on the screen matters.
    SendMessageA(tree, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(tree, WM_LBUTTONUP, 0, at);
  }
  std::vector<std::string> treeRoots() {
    std::vector<std::string> out;
    HWND tree = GetDlgItem(page(), OUT_MA_AVAILABLE);
    // Follows the siblings of the first root alone, so the result is the attribute dimensions
    // without their members.
    for (HTREEITEM i = TreeView_GetRoot(tree); i; i = TreeView_GetNextSibling(tree, i)) {
      char buffer[128] = "";
      TVITEMA tv = {};
      tv.mask = TVIF_TEXT;
      tv.hItem = i;
      tv.pszText = buffer;
      tv.cchTextMax = sizeof buffer;
      TreeView_GetItem(tree, &tv);
      out.push_back(buffer);
    }
    return out;
  }
  // What the member sheet does on Next: every created page commits, the selection moves to
  // the next member and the active page is shown again.
  void moveTo(const char* name) {
    // A page that has not been shown has no window yet and nothing to commit, so it is passed
    // over. The commit must come before the selection changes, while the pages still stand for the
    // old member.
    for (CMemberSheetPage* p : sheet->pages())
      if (p->m_hWnd) p->OnOK();
    select({name});
    // Hands the new selection and name to the four pages, shown or not; only the active one is
    // then told to display it.
    sheet->SetContext(&context, doc);
    sheet->GetActivePage()->OnSetActive();
  }

  // What the member sheet does on Add child: every created page commits and a new member
  // below the current one becomes the only selected one; no page is shown again.
  OutlineMember* addChildOf(const char* name) {
    for (CMemberSheetPage* p : sheet->pages())
      if (p->m_hWnd) p->OnOK();
    // A child lies one generation below its parent.
    OutlineMember* added = outNewMember(member(name)->generation + 1);
    outSetText(&added->name, "Temp");
    outAddFirstChild(member(name), added);
    outClearSelection(doc);
    outAddToSelection(doc, added);
    // The selection was built by hand here, so the context is brought up to date by hand too, as
    // select() would do it.
    context.selection = doc->selection;
    context.selectedCount = 1;
    sheet->SetContext(&context, doc);
    // Returned because the caller has to take the member out again with dropAdded().
    return added;
  }
  // And what its Cancel does with that member afterwards.
  void dropAdded(OutlineMember* added) {
    // The selection refers to the member and the parent's list holds it, so both let go before it
    // is freed. The table count is passed because a member has one alias slot for each table.
    outClearSelection(doc);
    outUnlinkMember(added);
    outFreeMember(added, doc->aliasTables.count);
  }

  std::vector<std::string> associations(const char* name) {
    std::vector<std::string> out;
    MemberRef* list = nullptr;
    // The list is the caller's to free, but the members it refers to stay with the outline, so the
    // names are copied out before the list goes.
    outGetMemberAttrMembers(member(name), &list, doc);
    for (MemberRef* r = list; r; r = r->next) out.push_back(r->member->name);
    outFreeMemberRefList(list);
    return out;
  }
  std::vector<std::string> dimensionAssociations(const char* name) {
    std::vector<std::string> out;
    MemberRef* list = nullptr;
    outGetAttrAssociations(member(name), &list, doc);
    for (MemberRef* r = list; r; r = r->next) out.push_back(r->member->name);
    outFreeMemberRefList(list);
    return out;
  }
  // Keeps the member's own order, which can differ from the order of rows on the page.
  std::string udas(const char* name) {
    std::string s;
    for (const NameEntry* e = member(name)->udaList; e; e = e->next) s += std::string(s.empty() ? "" : ",") + e->name;
    return s;
  }
  // Looks at table 0, the one to which these tests add their combination aliases.
  std::string combinationsOf(const char* name) {
    std::string s;
    for (const CombinationAlias* c = member(name)->aliases[0].combinations; c; c = c->next)
      s += std::string(s.empty() ? "" : ";") + c->alias + "=" + c->memberCombination;
    return s;
  }
  uint32_t modified() { return outGetModified(editor->child); }
};

using Strings = std::vector<std::string>;

TEST_F(AttrPages, DimensionPageMovesRowsAndCommitsTheAssociatedList) {
  // Read before the sheet opens, so that a changed outline description fails here and not in the
  // row checks below.
  const Strings before = dimensionAssociations("Product");
  ASSERT_EQ((Strings{"Volume", "Wrap", "Size", "size", "Start", "Flag"}), before);
  run({"Product"}, TAB_DIMENSIONS, [&] {
    EXPECT_EQ("Product", qortest::GetText(GetDlgItem(page(), OUT_AD_NAME)));
    EXPECT_FALSE(visible(OUT_AD_MESSAGE));
    // Region is Market's already.
    EXPECT_EQ((Strings{"Color", "Shape"}), rows(OUT_AD_AVAILABLE));
    EXPECT_FALSE(enabled(OUT_AD_ADD));
    EXPECT_FALSE(enabled(OUT_AD_REMOVE));
    // Nothing selected: nothing moves.
    click(OUT_AD_ADD);
    EXPECT_EQ(2u, rows(OUT_AD_AVAILABLE).size());
    // The last row moved leaves the previous one selected.
    pick(OUT_AD_AVAILABLE, "Shape");
    EXPECT_TRUE(enabled(OUT_AD_ADD));
    click(OUT_AD_ADD);
    EXPECT_EQ((Strings{"Color"}), rows(OUT_AD_AVAILABLE));
    // Shape was row 1 and Color row 0; with Shape gone, the selection falls back to row 0.
    EXPECT_EQ(0, selectedRow(OUT_AD_AVAILABLE));
    // The row arrives unselected on the other side, so Remove stays disabled until a row there is
    // picked.
    EXPECT_EQ(LB_ERR, selectedRow(OUT_AD_ASSOCIATED));
    EXPECT_FALSE(enabled(OUT_AD_REMOVE));
    // "size" goes back; "Size", another dimension in this case-sensitive outline, stays.
    pick(OUT_AD_ASSOCIATED, "size");
    click(OUT_AD_REMOVE);
    EXPECT_EQ((Strings{"Color", "size"}), rows(OUT_AD_AVAILABLE));
  });
  const Strings after = dimensionAssociations("Product");
  // Six at the start, plus Shape, minus size, is six again, so the three lines below check which
  // ones they are.
  EXPECT_EQ(6u, after.size());
  EXPECT_NE(after.end(), std::find(after.begin(), after.end(), "Shape"));
  EXPECT_NE(after.end(), std::find(after.begin(), after.end(), "Size"));
  EXPECT_EQ(after.end(), std::find(after.begin(), after.end(), "size"));
  EXPECT_EQ(OUT_ATTRPAGE_MODIFIED, modified());
}

TEST_F(AttrPages, DenseDimensionShowsOnlyTheMessage) {
  run({"Year"}, TAB_DIMENSIONS, [&] {
    EXPECT_TRUE(visible(OUT_AD_MESSAGE));
    EXPECT_EQ(outtest::resourceString(409), qortest::GetText(GetDlgItem(page(), OUT_AD_MESSAGE)));
    // The lists, their labels and both buttons are hidden, so the page offers nothing to change.
    for (int id : {OUT_AD_AVAILABLE, OUT_AD_ASSOCIATED, OUT_AD_ADD, OUT_AD_REMOVE, OUT_AD_AVAILABLE_LABEL,
                   OUT_AD_ASSOCIATED_LABEL})
      EXPECT_FALSE(visible(id)) << id;
  }, IDOK, 1);
  // The sheet is closed with OK here, and even so the outline must not count as modified.
  EXPECT_EQ(0u, modified());
}

TEST_F(AttrPages, MemberPageListsFullNamesAndKeepsOneMemberPerAttributeDimension) {
  // "shown" is what the list displays before OK and "committed" is what the outline holds
  // afterwards. "modifies" is kept apart because one case marks the outline modified although its
  // associations end up the same.
  struct Case {
    const char* what;
    const char* member;
    std::vector<const char*> doubleClicks;
    bool removeWithoutSelection;
    Strings shown, committed;
    bool modifies;
  } cases[] = {
      {"numeric and date leaves by full name, text and Boolean by their own", "Tea", {}, false,
       {"Flag:True", "Start:Start_09-15-2022"}, {"09-15-2022", "True"}, false},
      {"numeric by full name; a second member of Wrap replaces the first", "Yuzu", {"Carton"}, false,
       {"Volume:Volume_190", "Wrap:Carton"}, {"190", "Carton"}, true},
      {"size and Size kept apart in a case-sensitive outline", "Juice", {"tiny"}, false,
       {"Size:Large", "size:tiny"}, {"Large", "tiny"}, true},
      {"the other way round", "Juice", {"Medium"}, false, {"Size:Medium", "size:small"}, {"Medium", "small"}, true},
      {"an item with children does nothing", "Yuzu", {"Wrap"}, false, {"Volume:Volume_190", "Wrap:Jar"}, {"190", "Jar"}, false},
      {"removing with nothing selected still commits the same", "Yuzu", {}, true,
       {"Volume:Volume_190", "Wrap:Jar"}, {"190", "Jar"}, true},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case on the outline as described.
    if (!first) restart();
    first = false;
    run({c.member}, TAB_MEMBER_ATTRS, [&] {
      EXPECT_EQ(c.member, qortest::GetText(GetDlgItem(page(), OUT_MA_NAME)));
      // The tree offers the attribute dimensions tied to Product, the dimension of the members
      // tested here; Region, Color and Shape are missing.
      EXPECT_EQ((Strings{"Volume", "Wrap", "Size", "size", "Start", "Flag"}), treeRoots());
      // Yuzu starts with Jar from Wrap, so a double click on Carton must replace Jar, not stand
      // next to it. The 190 from Volume is not touched.
      for (const char* name : c.doubleClicks) doubleClick(name);
      if (c.removeWithoutSelection) {
        EXPECT_FALSE(enabled(OUT_MA_REMOVE));
        // The button is disabled and a user could not press it, so the command is sent to the page
        // directly.
        SendMessageA(page(), WM_COMMAND, MAKEWPARAM(OUT_MA_REMOVE, BN_CLICKED), 0);
      }
      EXPECT_EQ(c.shown, rows(OUT_MA_ASSOCIATED));
    });
    Strings committed = associations(c.member);
    // Both sides are sorted, because the order in which associations come back is not what is
    // tested.
    std::sort(committed.begin(), committed.end());
    Strings expected = c.committed;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, committed);
    EXPECT_EQ(c.modifies ? OUT_ATTRPAGE_MODIFIED : 0u, modified());
  }
}

TEST_F(AttrPages, MemberPageRemovesTheSelectedRowAndNamesTheTreeSelection) {
  run({"Yuzu"}, TAB_MEMBER_ATTRS, [&] {
    HWND tree = GetDlgItem(page(), OUT_MA_AVAILABLE);
    TreeView_SelectItem(tree, treeItem("280"));
    // A member of a numeric attribute dimension is shown by its full name, parent, "_" and own
    // name; the dimension Wrap below is shown by its plain name.
    EXPECT_EQ("Volume_280", qortest::GetText(GetDlgItem(page(), OUT_MA_ATTR_NAME)));
    TreeView_SelectItem(tree, treeItem("Wrap"));
    EXPECT_EQ("Wrap", qortest::GetText(GetDlgItem(page(), OUT_MA_ATTR_NAME)));
    pick(OUT_MA_ASSOCIATED, "Wrap:Jar");
    EXPECT_TRUE(enabled(OUT_MA_REMOVE));
    click(OUT_MA_REMOVE);
    EXPECT_EQ((Strings{"Volume:Volume_190"}), rows(OUT_MA_ASSOCIATED));
    // The remaining row is selected after the removal, so Remove could be used again at once.
    EXPECT_EQ(0, selectedRow(OUT_MA_ASSOCIATED));
  });
  EXPECT_EQ((Strings{"190"}), associations("Yuzu"));
}

TEST_F(AttrPages, CombinationRowsAreCutAtCharacterBoundariesBeforeTheCombination) {
  // As long in bytes as the double-byte alias below, 60 times 2, so both have to be cut while
  // "Short" is not.
  const std::string longAlias(120, 'L');
  // 60 double-byte characters whose trail byte 0x5C is also a backslash.
  std::string wide;
  for (int i = 0; i < 60; i++) wide += "\x95\x5c";
  ASSERT_EQ(0, outAddCombinationAlias(member("Yuzu"), 0, longAlias.c_str(), "Yuzu->East"));
  ASSERT_EQ(0, outAddCombinationAlias(member("Yuzu"), 0, wide.c_str(), "Yuzu->West"));
  ASSERT_EQ(0, outAddCombinationAlias(member("Yuzu"), 0, "Short", "Yuzu->Jan"));
  run({"Yuzu"}, TAB_COMBINATIONS, [&] {
    const Strings shown = rows(OUT_AC_LIST);
    ASSERT_EQ(3u, shown.size());
    const std::string combos[] = {"Yuzu->East", "Yuzu->West", "Yuzu->Jan"};
    const std::string aliases[] = {longAlias, wide, "Short"};
    // The first two rows are the cut ones; the third is compared whole after the loop.
    for (int i = 0; i < 2; i++) {
      const size_t tab = shown[i].find('\t');
      ASSERT_NE(std::string::npos, tab) << i;
      EXPECT_EQ(combos[i], shown[i].substr(tab + 1));
      // The tab separates alias and combination, so what stands before it is the shortened alias.
      // The combination behind it must be complete.
      const std::string cut = shown[i].substr(0, tab);
      ASSERT_GT(cut.size(), 1u);
      EXPECT_EQ('.', cut.back()) << cut;
      EXPECT_LT(cut.size(), aliases[i].size());
      // Without its final dot the cut text must be a plain beginning of the alias.
      EXPECT_EQ(0u, aliases[i].compare(0, cut.size() - 1, cut, 0, cut.size() - 1));
      // Whole characters take an even number of bytes and the dot adds one: 40 characters would
      // make 80 + 1 = 81. An even length would mean that a character was split.
      if (i == 1) {
        EXPECT_EQ(1u, cut.size() % 2) << "a lead byte left without its trail byte";
      }
    }
    EXPECT_EQ("Short\tYuzu->Jan", shown[2]);
    EXPECT_FALSE(enabled(OUT_AC_EDIT));
    EXPECT_FALSE(enabled(OUT_AC_DELETE));
  });
}

TEST_F(AttrPages, DeleteAsksAndOnlyYesRemovesTheRow) {
  ASSERT_EQ(0, outAddCombinationAlias(member("Yuzu"), 0, "YuzuEast", "Yuzu->East"));
  ASSERT_EQ(0, outAddCombinationAlias(member("Yuzu"), 0, "YuzuWest", "Yuzu->West"));
  DialogWatcher watcher;
  std::vector<SeenDialog> questions;
  // Uses its own watcher because the two questions need answers, and these have to be queued
  // behind the sheet's handler.
  prepare({"Yuzu"}, TAB_COMBINATIONS, [&] {
    pickRow(OUT_AC_LIST, 1);
    EXPECT_TRUE(enabled(OUT_AC_DELETE));
    click(OUT_AC_DELETE);
    // The click returned after the question was answered No: both rows are there and row 1 is
    // still selected, so the same click can be repeated.
    EXPECT_EQ(2u, rows(OUT_AC_LIST).size());
    EXPECT_EQ(1, selectedRow(OUT_AC_LIST));
    click(OUT_AC_DELETE);
    EXPECT_EQ((Strings{"YuzuEast\tYuzu->East"}), rows(OUT_AC_LIST));
    // With row 1 gone, the selection moves to the row before it.
    EXPECT_EQ(0, selectedRow(OUT_AC_LIST));
  }, watcher);
  watcher.Then([&](const SeenDialog& d) {
    // Copied, because the texts are compared after the sheet has closed.
    questions.push_back(d);
    // No is the default button.
    EXPECT_EQ(BS_DEFPUSHBUTTON, GetWindowLongA(GetDlgItem(d.hwnd, IDNO), GWL_STYLE) & BS_TYPEMASK);
    qortest::ClickButton(d.hwnd, IDNO);
  });
  watcher.Then([&](const SeenDialog& d) {
    questions.push_back(d);
    qortest::ClickButton(d.hwnd, IDYES);
  });
  exec();
  ASSERT_EQ(2u, questions.size());
  EXPECT_EQ(outtest::resourceString(125), questions[0].text);
  EXPECT_EQ(outtest::resourceString(122), questions[0].caption);
  // The deletion done on the page reaches the member with the sheet's OK.
  EXPECT_EQ("YuzuEast=Yuzu->East", combinationsOf("Yuzu"));
}

// What the sheet's Cancel finds: a copy taken exactly when the page was shown with one
// member, an empty list copied too; OK hands the copy back.
TEST_F(AttrPages, CombinationPageTellsTheSheetWhetherItTookACopy) {
  // "saved" is kept apart from "copy" because a copy of an empty list looks the same as no copy;
  // combinationsSaved is what tells them apart.
  struct Case {
    const char* what;
    const char* member;
    int tab, close;
    bool saved;
    const char* copy;
  } cases[] = {
      {"never shown", "Yuzu", TAB_UDAS, IDCANCEL, false, ""},
      {"shown on an empty list", "Tea", TAB_COMBINATIONS, IDCANCEL, true, ""},
      {"shown on a list", "Yuzu", TAB_COMBINATIONS, IDCANCEL, true, "YuzuEast=Yuzu->East"},
      {"OK hands the copy back", "Yuzu", TAB_COMBINATIONS, IDOK, false, ""},
  };
  ASSERT_EQ(0, outAddCombinationAlias(member("Yuzu"), 0, "YuzuEast", "Yuzu->East"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // There is no restart between these cases, so the copy left by the last cancelled sheet is
    // freed before the context is emptied and the pointer lost.
    outFreeCombinationAliases(context.savedCombinations);
    context = {};
    // The body does nothing: opening on the tab and closing by the given button is the whole case.
    run({c.member}, c.tab, [] {}, c.close);
    EXPECT_EQ(c.saved ? 1u : 0u, context.combinationsSaved);
    std::string copy;
    for (const CombinationAlias* a = context.savedCombinations; a; a = a->next)
      copy += std::string(copy.empty() ? "" : ";") + a->alias + "=" + a->memberCombination;
    EXPECT_EQ(c.copy, copy);
  }
}

TEST_F(AttrPages, UdaPageEditsOneMemberOrTheWholeSelection) {
  // The parts run in this order: pick the row, set the text, press the button. With a message
  // number, the press must raise exactly that message.
  struct Step {
    const char* row;   // selected first (null: none)
    const char* text;  // then typed into the combo (null: left)
    int button;
    int message;  // the refusal shown, 0 when accepted
  };
  struct Case {
    const char* what;
    std::vector<const char*> members;
    Strings shown;
    std::vector<Step> steps;
    Strings after;
    std::vector<const char*> carried;  // each member's attributes after OK
  };
  // The field counts characters: 80 double-byte ones (160 bytes) are a name, taken whole;
  // 81 are refused with the invalid-name message, never cut to fit.
  std::string kept, over;
  for (int i = 0; i < 80; i++) kept += "\x93\x8c";  // 東
  over = kept + "\x93\x8c";
  // The cases hold bare pointers into kept, over and this string, so the three must stay alive and
  // unchanged while the cases are used.
  const std::string keptList = "a,b," + kept;
  // UDA names differ by case here: B may join b, while a second b is refused. The rows then read
  // a, B, b, but the member keeps a, b, B, the order of adding.
  const Case cases[] = {
      {"one member: 80 double-byte characters whole, 81 refused", {"Yuzu"}, {"a", "b"},
       {{nullptr, over.c_str(), OUT_UDA_ADD, OUT_STR_UDA_INVALID}, {nullptr, kept.c_str(), OUT_UDA_ADD, 0},
        {kept.c_str(), over.c_str(), OUT_UDA_CHANGE, OUT_STR_UDA_INVALID}},
       {"a", "b", kept}, {keptList.c_str()}},
      {"one member: remove a, add c", {"Yuzu"}, {"a", "b"},
       {{"a", nullptr, OUT_UDA_DELETE, 0}, {nullptr, "c", OUT_UDA_ADD, 0}}, {"b", "c"}, {"b,c"}},
      {"one member: a name it has", {"Yuzu"}, {"a", "b"}, {{nullptr, "B", OUT_UDA_ADD, 0}, {nullptr, "b", OUT_UDA_ADD, 227}},
       {"a", "B", "b"}, {"a,b,B"}},
      {"one member: empty and invalid names", {"Yuzu"}, {"a", "b"},
       {{"a", "", OUT_UDA_CHANGE, 226}, {"a", "(x", OUT_UDA_CHANGE, 229}}, {"a", "b"}, {"a,b"}},
      {"three members: only x shown, z to all", {"Juice", "Tea", "Water"}, {"x"}, {{nullptr, "z", OUT_UDA_ADD, 0}},
       {"x", "z"}, {"x,y,z", "x,z", "x,y,z"}},
      {"three members: x removed from all", {"Juice", "Tea", "Water"}, {"x"}, {{"x", nullptr, OUT_UDA_DELETE, 0}}, {},
       {"y", "", "y"}},
      {"three members: x changed to y, which Juice has", {"Juice", "Tea", "Water"}, {"x"},
       {{"x", "y", OUT_UDA_CHANGE, 228}, {"x", "w", OUT_UDA_CHANGE, 0}}, {"w"}, {"y,w", "w", "y,w"}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) restart();
    first = false;
    DialogWatcher watcher;
    std::vector<std::string> refusals;
    prepare(c.members, TAB_UDAS, [&] {
      // With several members the list shows what they have in common: Juice and Water have x and
      // y, Tea has x, so x remains.
      EXPECT_EQ(c.shown, rows(OUT_UDA_LIST));
      // The combo offers the names used in the whole outline, at least the four a, b, x and y,
      // whatever the selected members carry.
      EXPECT_LT(3, SendDlgItemMessageA(page(), OUT_UDA_UDA, CB_GETCOUNT, 0, 0));  // the outline's names
      for (const Step& step : c.steps) {
        if (step.row) {
          pick(OUT_UDA_LIST, step.row);
          EXPECT_EQ(step.row, qortest::GetText(GetDlgItem(page(), OUT_UDA_UDA)));
          EXPECT_TRUE(enabled(OUT_UDA_CHANGE));
        }
        if (step.text) {
          admSetStoredDlgText(page(), OUT_UDA_UDA, step.text);  // over the limit too, for OK to refuse
          // Text set by the program does not make the combo send its change notification, so it is
          // sent by hand; the page enables Add from it.
          SendMessageA(page(), WM_COMMAND, MAKEWPARAM(OUT_UDA_UDA, CBN_EDITCHANGE),
                       reinterpret_cast<LPARAM>(GetDlgItem(page(), OUT_UDA_UDA)));
          EXPECT_EQ(*step.text != 0, enabled(OUT_UDA_ADD));
        }
        // Several steps can be refused in one case, so the count before the click shows whether
        // this one raised exactly one message.
        const size_t before = refusals.size();
        if (step.message)
          watcher.Then([&](const SeenDialog& d) {
            refusals.push_back(d.text);
            qortest::ClickButton(d.hwnd, IDOK);
          });
        // Returns after a refusal has been answered, so the handler above must already be queued.
        click(step.button);
        qortest::PumpMessages(20);
        if (step.message) {
          // The assertion leaves the body alone; the handler set up by prepare() still closes the
          // sheet afterwards.
          ASSERT_EQ(before + 1, refusals.size());
          EXPECT_EQ(outtest::resourceString(step.message), refusals.back());
        }
      }
      EXPECT_EQ(c.after, rows(OUT_UDA_LIST));
    }, watcher);
    exec();
    // Each member keeps its other names: changing x to w turns Juice's x,y into y,w and Tea's x
    // into w.
    for (size_t i = 0; i < c.members.size(); i++) EXPECT_EQ(c.carried[i], udas(c.members[i])) << c.members[i];
    // After OK the sheet holds no lists any more; TearDown finds null pointers here.
    EXPECT_EQ(nullptr, context.udaWorkList);
    EXPECT_EQ(nullptr, context.udaReadList);
  }
}

// Edit member A on one tab, move to B as the sheet's Next does, then OK: A keeps its edit
// and B keeps what it had, whichever tab is shown at the move. Or add a child of A and
// Cancel: A keeps what was committed at the add.
TEST_F(AttrPages, AMoveNeverCarriesOneMembersValuesIntoAnother) {
  // "edit" works on the first member, "afterMove" looks at the page while the sheet is still open,
  // and "check" reads the outline after it has closed.
  struct Case {
    const char* what;
    const char *a, *b;  // b null: Add child, then Cancel
    int editTab, moveTab;
    std::function<void()> edit;
    std::function<void()> afterMove;
    std::function<void()> check;
  };
  // The cases are built once, before the watchers of the loop exist, so their lambdas go through
  // this pointer and find the one of the current round.
  DialogWatcher* watcher = nullptr;
  const Case cases[] = {
      {"attribute dimensions", "Product", "Market", TAB_DIMENSIONS, TAB_DIMENSIONS,
       [&] {
         // Color is free at the start, so Product goes from six dimensions to seven, while Market
         // must keep Region alone.
         pick(OUT_AD_AVAILABLE, "Color");
         click(OUT_AD_ADD);
       },
       [&] { EXPECT_EQ((Strings{"Region"}), rows(OUT_AD_ASSOCIATED)); },
       [&] {
         EXPECT_EQ((Strings{"Region"}), dimensionAssociations("Market"));
         EXPECT_EQ(7u, dimensionAssociations("Product").size());
       }},
      {"member attributes; the tree follows the new dimension", "Yuzu", "East", TAB_MEMBER_ATTRS, TAB_MEMBER_ATTRS,
       [&] { doubleClick("Carton"); },
       [&] {
         // The tree has to be rebuilt and not just the list, because East belongs to Market, whose
         // one attribute dimension is Region.
         EXPECT_EQ((Strings{"Region"}), treeRoots());
         EXPECT_EQ((Strings{"Region:North"}), rows(OUT_MA_ASSOCIATED));
       },
       [&] {
         EXPECT_EQ((Strings{"190", "Carton"}), associations("Yuzu"));
         EXPECT_EQ((Strings{"North"}), associations("East"));
       }},
      {"member attributes, another tab shown at the move", "Yuzu", "Juice", TAB_MEMBER_ATTRS, TAB_UDAS,
       [&] { doubleClick("280"); }, [] {},
       [&] {
         // 280 replaces 190, both being members of Volume. The commit must reach Yuzu although the
         // UDA tab is in front when the move happens.
         EXPECT_EQ((Strings{"280", "Jar"}), associations("Yuzu"));
         EXPECT_EQ((Strings{"Large", "small"}), associations("Juice"));
       }},
      {"combination aliases", "Yuzu", "Juice", TAB_COMBINATIONS, TAB_COMBINATIONS,
       [&] {
         // The answer is queued before the click, because the click does not return until the
         // question is answered.
         watcher->ThenPress(IDYES);
         pickRow(OUT_AC_LIST, 0);
         click(OUT_AC_DELETE);
         qortest::PumpMessages(20);
       },
       [&] {
         EXPECT_EQ((Strings{"JuiceWest\tJuice->West"}), rows(OUT_AC_LIST));
         // The copy for Cancel must now be Juice's. One left over from Yuzu would put Yuzu's
         // aliases into Juice.
         EXPECT_EQ(1u, context.combinationsSaved);
         ASSERT_NE(nullptr, context.savedCombinations);
         EXPECT_STREQ("JuiceWest", context.savedCombinations->alias);
       },
       [&] {
         EXPECT_EQ("", combinationsOf("Yuzu"));
         EXPECT_EQ("JuiceWest=Juice->West", combinationsOf("Juice"));
       }},
      {"UDAs", "Yuzu", "Juice", TAB_UDAS, TAB_UDAS,
       [&] {
         pick(OUT_UDA_LIST, "a");
         click(OUT_UDA_DELETE);
       },
       [&] { EXPECT_EQ((Strings{"x", "y"}), rows(OUT_UDA_LIST)); },
       [&] {
         EXPECT_EQ("b", udas("Yuzu"));
         EXPECT_EQ("x,y", udas("Juice"));
       }},
      {"member attributes, Add child, Cancel", "Yuzu", nullptr, TAB_MEMBER_ATTRS, TAB_MEMBER_ATTRS,
       [&] { doubleClick("Carton"); }, [] {},
       [&] { EXPECT_EQ((Strings{"190", "Carton"}), associations("Yuzu")); }},
      {"combination aliases, Add child, Cancel", "Yuzu", nullptr, TAB_COMBINATIONS, TAB_COMBINATIONS,
       [&] {
         // The deletion is committed at the add, so the later Cancel belongs to the new child and
         // must not bring Yuzu's alias back. Hence combinationsSaved is 0 after the add.
         watcher->ThenPress(IDYES);
         pickRow(OUT_AC_LIST, 0);
         click(OUT_AC_DELETE);
         qortest::PumpMessages(20);
       },
       [&] { EXPECT_EQ(0u, context.combinationsSaved); },
       [&] { EXPECT_EQ("", combinationsOf("Yuzu")); }},
      {"UDAs, Add child, Cancel", "Yuzu", nullptr, TAB_UDAS, TAB_UDAS,
       [&] {
         pick(OUT_UDA_LIST, "a");
         click(OUT_UDA_DELETE);
       },
       [] {}, [&] { EXPECT_EQ("b", udas("Yuzu")); }},
      {"UDAs, another tab shown at the move", "Yuzu", "Juice", TAB_UDAS, TAB_COMBINATIONS,
       [&] {
         // The UDA page is not shown at the move, so its edit reaches Yuzu only because moveTo()
         // commits hidden pages too.
         pick(OUT_UDA_LIST, "b");
         click(OUT_UDA_DELETE);
       },
       [] {},
       [&] {
         EXPECT_EQ("a", udas("Yuzu"));
         EXPECT_EQ("x,y", udas("Juice"));
       }},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) restart();
    first = false;
    // Added in each round, since restart() builds the outline anew without them.
    ASSERT_EQ(0, outAddCombinationAlias(member("Yuzu"), 0, "YuzuEast", "Yuzu->East"));
    ASSERT_EQ(0, outAddCombinationAlias(member("Juice"), 0, "JuiceWest", "Juice->West"));
    DialogWatcher w;
    watcher = &w;
    OutlineMember* added = nullptr;
    prepare({c.a}, c.editTab, [&] {
      c.edit();
      // The tab is changed before the move, so the page with the edit is created but hidden when
      // it has to commit.
      if (c.moveTab != c.editTab) show(c.moveTab);
      if (c.b)
        moveTo(c.b);
      else
        added = addChildOf(c.a);
      c.afterMove();
    }, w, c.b ? IDOK : IDCANCEL);
    EXPECT_EQ(c.b ? IDOK : IDCANCEL, exec());
    // Set only in the Add child cases. The child belongs to the outline at this point, so it is
    // looked at and then taken out, as the sheet's caller would do after Cancel.
    if (added) {
      // Nothing of the first member reached the added one.
      EXPECT_EQ(nullptr, added->udaList);
      EXPECT_EQ(nullptr, added->aliases[0].combinations);
      dropAdded(added);
    }
    c.check();
    // The watcher ends with this round, so the pointer to it is cleared.
    watcher = nullptr;
  }
}

// Every page names the sheet's member; with QOR_SHOT_DIR set the pages are also saved as
// pictures: a member with associations, combination aliases and UDAs, and a dense dimension.
TEST_F(AttrPages, EveryPageNamesTheSheetsMember) {
  ASSERT_EQ(0, outAddCombinationAlias(member("Yuzu"), 0, "Yuzu East", "Yuzu->East"));
  ASSERT_EQ(0, outAddCombinationAlias(member("Yuzu"), 0,
                                      "\x83\x86\x83\x59\x92\x83\x93\x8c\x95\x94\x92\x6e\x88\xe6\x82\xcc\x94\xcc\x94\x84\x8d\x87\x8c\x76",
                                      "Yuzu->Jan->East"));
  char dir[MAX_PATH] = "";
  const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
  // The call answers 0 for an unset variable and a size not below the buffer's when the path does
  // not fit; both mean no pictures, and the checks run all the same.
  const bool shots = n > 0 && n < sizeof dir;
  // Indexed by the TAB_ values, like the pictures below, so both arrays must keep the order of the
  // tabs.
  const int nameIds[] = {OUT_AD_NAME, OUT_MA_NAME, OUT_AC_NAME, OUT_UDA_NAME};
  const char* pictures[] = {"attrpage-dimension", "attrpage-member", "attrpage-combination", "attrpage-uda"};
  auto save = [&](const char* name) {
    // Repaints the sheet together with its child windows at once, so that no control is caught
    // half drawn.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    qortest::PumpMessages(100);
    EXPECT_TRUE(qortest::SaveWindowBitmap(hwnd, (std::string(dir) + "\\" + name + ".bmp").c_str()));
  };
  struct Shown {
    const char* member;
    // The first tab is the one the sheet opens on; the loop below then shows each in turn.
    std::vector<int> tabs;
  } shown[] = {{"Product", {TAB_DIMENSIONS}}, {"Yuzu", {TAB_MEMBER_ATTRS, TAB_COMBINATIONS, TAB_UDAS}}};
  for (const Shown& s : shown)
    run({s.member}, s.tabs[0], [&] {
      for (int tab : s.tabs) {
        show(tab);
        qortest::PumpMessages(20);
        EXPECT_EQ(s.member, qortest::GetText(GetDlgItem(page(), nameIds[tab]))) << tab;
        if (tab == TAB_MEMBER_ATTRS) {
          HWND tree = GetDlgItem(page(), OUT_MA_AVAILABLE);
          // Opens two branches and selects a leaf so that the picture has something to show; the
          // name check has been made by then.
          TreeView_Expand(tree, treeItem("Volume"), TVE_EXPAND);
          TreeView_Expand(tree, treeItem("Wrap"), TVE_EXPAND);
          TreeView_SelectItem(tree, treeItem("190"));
        }
        if (tab == TAB_UDAS) pick(OUT_UDA_LIST, "b");
        if (shots) save(pictures[tab]);
      }
    });
  // Without pictures this run still checks, through exec(), that the sheet opens for a dense
  // dimension. The final 1 is the message state that makes the page show its message.
  run({"Year"}, TAB_DIMENSIONS, [&] {
    if (shots) save("attrpage-dense");
  }, IDOK, 1);
}

}  // namespace
