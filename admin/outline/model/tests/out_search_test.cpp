// Find and replace over the small editing outline: matching on character boundaries, the
// walk down and up with its wrap questions, and replacements with their checks and log.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "out_edit_fixture.h"
#include "out_search.h"
#include "out_verify.h"

namespace {

struct SearchFixture : EditFixture {
  OutlineSearchState st;
  SearchFixture() {
    outUseRecordingSearchHooks();
    outInitSearchState(&st, doc, 0);
    st.allTables = 1;
    outResetSearch(doc, &st);
  }
  void options(uint32_t names, uint32_t aliases, uint32_t formulas, uint32_t udas) {
    st.searchNames = names, st.searchAliases = aliases, st.searchFormulas = formulas, st.searchUdas = udas;
    outResetSearch(doc, &st);
  }
  void addUdas(const char *member, std::initializer_list<const char *> names) {
    for (const char *n : names) outAppendNameEntry(&byName[member]->udaList, n, 0);
  }
  // The names of the tree in pre-order, joined by ",".
  std::string names() {
    std::string s;
    for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root)) s += std::string(s.empty() ? "" : ",") + m->name;
    return s;
  }
  std::string udas(const char *member) {
    std::string s;
    for (NameEntry *e = byName[member]->udaList; e; e = e->next) s += std::string(s.empty() ? "" : ",") + e->name;
    return s;
  }
  // Questions and messages the dialog's stand-in saw: "?30", "!32", ...
  static std::string dialogCalls() {
    std::string s;
    for (uint32_t i = 0; i < outRecordedSearchCallCount(); i++) {
      const OutlineSearchCall *c = outRecordedSearchCall(i);
      s += std::string(s.empty() ? "" : " ") + (c->ask ? "?" : "!") + std::to_string(c->stringId);
    }
    return s;
  }
  std::string find(const char *text, const char *from, uint32_t flags, int includeStart = 0) {
    OutlineMember *m = outFindNext(&st, text, from ? byName[from] : 0, flags, includeStart);
    return m ? m->name : "-";
  }
};

struct MatchCase {
  const char *text;
  uint32_t offset;
  const char *search;
  uint32_t flags;
  int start, end;  // -1: no match
};

TEST(OutSearchMatch, MatchesWholeCharactersOnly) {
  const std::string a127(127, 'a');
  const std::string a126b = std::string(126, 'a') + "b";
  const std::string a127b = a127 + "b";
  const MatchCase cases[] = {
      {"xABy", 0, "ab", 0, 1, 3},
      {"xABy", 0, "ab", OUT_FR_MATCHCASE, -1, -1},
      {"xABy", 0, "AB", OUT_FR_MATCHCASE, 1, 3},
      {"xABy", 0, "ab", OUT_FR_WHOLEWORD, -1, -1},
      {"xABy", 0, "xaby", OUT_FR_WHOLEWORD, 0, 4},
      {"xABy", 0, "xaby", OUT_FR_WHOLEWORD | OUT_FR_MATCHCASE, -1, -1},
      {"xABy", 1, "xaby", OUT_FR_WHOLEWORD, -1, -1},
      {"abab", 1, "ab", 0, 2, 4},
      {"abab", 5, "ab", 0, -1, -1},
      {"ab", 0, "abc", 0, -1, -1},
      {"ab", 0, "", 0, -1, -1},
      // Trail bytes 0x40-0x7E are never the start of a match: "ア" is 83 41, "ａ" 82 81.
      {"\x83\x41", 0, "A", 0, -1, -1},
      {"\x83\x41" "A", 0, "A", 0, 2, 3},
      {"\x83\x61", 0, "A", 0, -1, -1},
      {"\x83\x40\x83\x41", 0, "\x40\x83", 0, -1, -1},
      {"x\x82\x60y", 0, "\x82\x81", 0, 1, 3},
      {"x\x82\x60y", 0, "\x82\x81", OUT_FR_MATCHCASE, -1, -1},
      // A long search is matched whole, and its end never passes the text's.
      {a127b.c_str(), 0, a126b.c_str(), 0, 1, 128},
      {a127.c_str(), 0, a126b.c_str(), 0, -1, -1},
  };
  for (const MatchCase &c : cases) {
    uint32_t start = 99, end = 99;
    int hit = outMatchText(c.text, c.offset, c.search, c.flags, &start, &end);
    SCOPED_TRACE(std::string(c.text).substr(0, 20) + " / " + std::string(c.search).substr(0, 20));
    EXPECT_EQ(hit, c.start >= 0);
    if (hit && c.start >= 0) {
      EXPECT_EQ(start, (uint32_t)c.start);
      EXPECT_EQ(end, (uint32_t)c.end);
    }
  }
}

TEST(OutSearchFind, ChosenTextsOnly) {
  SearchFixture f;
  f.options(1, 0, 0, 0);
  EXPECT_EQ(f.find("anuary", "Outline", OUT_FR_DOWN), "-");
  EXPECT_EQ(SearchFixture::dialogCalls(), "?30");
  f.options(0, 1, 0, 0);
  EXPECT_EQ(f.find("anuary", "Outline", OUT_FR_DOWN), "Jan");
  EXPECT_EQ(f.st.textCursor, (uint32_t)OUT_TEXT_ALIAS);
  EXPECT_EQ(f.st.found, 1u);
  // One table chosen: the alias of table Long is found, that of Default is not.
  f.st.allTables = 0;
  strcpy(f.st.tableName, "long");
  f.options(0, 1, 0, 0);
  EXPECT_EQ(f.find("quarter", "Outline", OUT_FR_DOWN), "Q1");
  EXPECT_EQ(f.find("anuary", "Outline", OUT_FR_DOWN), "-");
  // Combination aliases of the table, formulas, UDAs.
  EXPECT_EQ(f.find("JanP", "Outline", OUT_FR_DOWN), "P1");
  EXPECT_EQ(f.st.textCursor, (uint32_t)OUT_TEXT_COMBINATION);
  outSetText(&f["East"]->formula, "West * 2;");
  f.addUdas("P21", {"Blue", "Red"});
  f.options(0, 0, 1, 1);
  EXPECT_EQ(f.find("west", "Outline", OUT_FR_DOWN), "East");
  EXPECT_EQ(f.find("red", "Outline", OUT_FR_DOWN), "P21");
  EXPECT_STREQ(f.st.uda->name, "Red");
}

TEST(OutSearchFind, WalksDownAndUpFromTheStartMember) {
  SearchFixture f;
  std::string seen;
  for (OutlineMember *m = f.doc->root; (m = outFindNext(&f.st, "p", m, OUT_FR_DOWN, 0));) {
    seen += std::string(seen.empty() ? "" : ",") + m->name;
    outResetSearch(f.doc, &f.st);
    if (seen.size() > 100) break;
  }
  EXPECT_EQ(seen, "Apr,Product,P1,P2,P21,P22");
  EXPECT_EQ(SearchFixture::dialogCalls(), "?30");
  // Up: the nearest match before the start member.
  outClearRecordedSearchCalls();
  EXPECT_EQ(f.find("p2", "Market", 0), "P22");
  outResetSearch(f.doc, &f.st);
  EXPECT_EQ(f.find("p2", "P22", 0), "P21");
  outResetSearch(f.doc, &f.st);
  EXPECT_EQ(f.find("p2", "P21", 0), "P2");
  EXPECT_EQ(SearchFixture::dialogCalls(), "");
  EXPECT_EQ(f.last(OutlineEditorCall::GoTo), 1u);
}

TEST(OutSearchFind, WrapsAfterTheQuestion) {
  struct Case {
    const char *text, *from;
    uint32_t flags;
    const char *answers, *found, *calls;
  } cases[] = {
      // Down from the last member: Yes searches from the root, its own texts included.
      {"outline", "West", OUT_FR_DOWN, "y", "Outline", "?30"},
      {"outline", "West", OUT_FR_DOWN, "n", "-", "?30"},
      {"nowhere", "West", OUT_FR_DOWN, "y", "-", "?30 !32"},
      // Up from the first dimension: Yes searches from the last member in display order.
      {"west", "Year", 0, "y", "West", "?31"},
      {"east", "Year", 0, "y", "East", "?31"},
      {"nowhere", "Year", 0, "y", "-", "?31 !32"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + c.from);
    SearchFixture f;
    outSetRecordedAnswers(c.answers);
    EXPECT_EQ(f.find(c.text, c.from, c.flags), c.found);
    EXPECT_EQ(SearchFixture::dialogCalls(), c.calls);
    EXPECT_EQ(f.st.found, c.found[0] != '-' ? 1u : 0u);
  }
}

TEST(OutSearchMembersTest, NamesOfOneDimensionWithoutState) {
  EditFixture f;
  OutlineMember *year = f["Year"];
  struct Case {
    const char *text, *start;
    uint32_t flags;
    int first, stay;
    const char *found;
  } cases[] = {
      {"a", "Year", 0, 1, 1, "Year"},  {"a", "Year", 0, 0, 1, "Jan"},
      {"a", "Jan", 0, 0, 1, "Apr"},    {"a", "Apr", 0, 0, 1, "-"},
      {"a", "Apr", 0, 0, 0, "Market"}, {"q", "Year", OUT_FR_WHOLEWORD, 0, 1, "-"},
      {"q2", "Year", OUT_FR_WHOLEWORD, 0, 1, "Q2"}, {"q2", "Year", OUT_FR_MATCHCASE, 0, 1, "-"},
      {"January", "Year", 0, 0, 1, "-"},
  };
  for (const Case &c : cases) {
    OutlineMember *m = outSearchMembers(year, c.text, f[c.start], c.flags, c.first, c.stay, 0);
    EXPECT_EQ(m ? m->name : "-", std::string(c.found)) << c.text << " from " << c.start;
  }
}

struct ReplaceCase {
  const char *text, *replacement;
  uint32_t flags;
  uint32_t names, aliases, formulas, udas;
  const char *tree;  // names in pre-order after the run, or null: unchanged
  uint32_t replaced;
  const char *calls;
  uint32_t stoppedAt;  // members made current by a refusal
};

TEST(OutSearchReplace, ReplaceAllOverNames) {
  const char *unchanged = "Outline,Year,Q1,Jan,Feb,Q2,Apr,Product,P1,P2,P21,P22,Market,East,West";
  const ReplaceCase cases[] = {
      // Once per occurrence: the search resumes after the inserted text.
      {"a", "aa", 0, 1, 0, 0, 0, "Outline,Yeaar,Q1,Jaan,Feb,Q2,aapr,Product,P1,P2,P21,P22,Maarket,Eaast,West", 5, "", 0},
      {"a", "", 0, 1, 0, 0, 0, "Outline,Yer,Q1,Jn,Feb,Q2,pr,Product,P1,P2,P21,P22,Mrket,Est,West", 5, "", 0},
      {"p2", "Pz", OUT_FR_WHOLEWORD, 1, 0, 0, 0, "Outline,Year,Q1,Jan,Feb,Q2,Apr,Product,P1,Pz,P21,P22,Market,East,West", 1, "", 0},
      {"P", "p", OUT_FR_MATCHCASE, 1, 0, 0, 0, "Outline,Year,Q1,Jan,Feb,Q2,Apr,product,p1,p2,p21,p22,Market,East,West", 5, "", 0},
      // A replacement longer than the rest of the text.
      {"n", "nnnnnnnnnnnn", OUT_FR_MATCHCASE, 1, 0, 0, 0, "Outline,Year,Q1,Jannnnnnnnnnnn,Feb,Q2,Apr,Product,P1,P2,P21,P22,Market,East,West", 1, "", 0},
      // The root is never changed, and "not found" is still shown when only it matched.
      {"outline", "Top", 0, 1, 0, 0, 0, unchanged, 0, "!32", 0},
      {"nowhere", "x", 0, 1, 1, 1, 1, unchanged, 0, "!32", 0},
      // An invalid or duplicate name stops the run at that member with the name message.
      {"e", "\"", 0, 1, 0, 0, 0, unchanged, 0, "!44", 1},
      {"Jan", "Feb", OUT_FR_WHOLEWORD, 1, 0, 0, 0, unchanged, 0, "!110", 1},
  };
  for (const ReplaceCase &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " -> " + c.replacement);
    SearchFixture f;
    f.options(c.names, c.aliases, c.formulas, c.udas);
    OutOperationCheck check(f.doc);
    EXPECT_EQ(outReplaceAll(&f.st, c.text, c.replacement, c.flags), c.replaced);
    EXPECT_EQ(f.names(), c.tree);
    EXPECT_EQ(SearchFixture::dialogCalls(), c.calls);
    EXPECT_EQ(f.calls(OutlineEditorCall::Modified).size(), c.replaced);
    EXPECT_EQ(f.st.found, 0u);
    if (c.replaced) {
      EXPECT_TRUE(check.verify(OUT_UNDO_NONE));
      EXPECT_EQ(f.calls(OutlineEditorCall::Refresh).size(), 1u);
    } else {
      EXPECT_EQ(outCountChanges(f.doc), 1u) << outLogText(f.doc);
    }
    EXPECT_EQ(f.calls(OutlineEditorCall::GoTo).size(), c.stoppedAt);
  }
}

// The duplicate checks of a run see the names the run has already given: "C1" is free again
// once renamed, and the "1" it became is taken.
TEST(OutSearchReplace, ReplaceAllChecksAgainstTheNamesItGave) {
  SearchFixture f;
  f.options(1, 0, 0, 0);
  outSetText(&f["Jan"]->name, "C1");
  outSetText(&f["Feb"]->name, "CC1");
  EXPECT_EQ(outReplaceAll(&f.st, "C", "", OUT_FR_MATCHCASE), 2u);
  EXPECT_EQ(f.names(), "Outline,Year,Q1,1,C1,Q2,Apr,Product,P1,P2,P21,P22,Market,East,West");
  EXPECT_EQ(SearchFixture::dialogCalls(), "!110");
  // Aliases the same way: the alias given first is taken for the second.
  SearchFixture g;
  g.options(0, 1, 0, 0);
  g.st.allTables = 0;
  outResetSearch(g.doc, &g.st);
  outSetMemberAlias(g["East"], 0, "Kx");
  outSetMemberAlias(g["West"], 0, "Ky");
  EXPECT_EQ(outReplaceAll(&g.st, "K", "Orient", OUT_FR_MATCHCASE), 2u);
  EXPECT_EQ(outReplaceAll(&g.st, "Orientx", "Orienty", OUT_FR_WHOLEWORD), 0u);
  EXPECT_STREQ(g["East"]->aliases[0].alias, "Orientx");
  EXPECT_EQ(nullptr, g.doc->nameIndex);
}

TEST(OutSearchReplace, EveryKindOfTextIsCheckedAndLogged) {
  SearchFixture f;
  f.options(1, 1, 1, 1);
  outSetText(&f["Feb"]->formula, "aaXa");
  outSetText(&f["West"]->formula, std::string(127, 'w').c_str());
    // Every occurrence goes: Year, Q1's alias, Jan's name and alias, Feb's formula, Apr's
  // name and alias, P1's combination alias, Market, East.
  EXPECT_EQ(outReplaceAll(&f.st, "a", "", 0), 13u);
  EXPECT_EQ(f.names(), "Outline,Yer,Q1,Jn,Feb,Q2,pr,Product,P1,P2,P21,P22,Mrket,Est,West");
  EXPECT_STREQ(f["Jan"]->aliases[0].alias, "Jnury");
  EXPECT_STREQ(f["Feb"]->formula, "X");  // "aa" with "a" removed leaves nothing
  EXPECT_STREQ(f["Apr"]->aliases[2].alias, "p");
  EXPECT_STREQ(f["P1"]->aliases[1].combinations->alias, "JnP1");
  // One rename record per member changed, also where the name stayed.
  EXPECT_EQ(outLogText(f.doc), "A:West,Market,East|R:Yer,Year|R:Q1,Q1|R:Jn,Jan|R:Feb,Feb|R:pr,Apr|R:P1,P1|R:Mrket,Market|R:Est,East");
  // The records, renames to the same name among them, go into the file and come back.
  const std::string path = scratchPath("search_renames.otl");
  ASSERT_EQ(outWriteOutlineFile(f.doc, f.doc->root, path.c_str()), 0);
  OutlineDocument *back = 0;
  OutlineMember *root = 0;
  ASSERT_EQ(outReadOutlineFile(&back, path.c_str(), &root, 0, 0, 0, 1), 0);
  back->root = root;
  const std::string written = outLogText(f.doc), read = outLogText(back);
  EXPECT_EQ(read.substr(read.find("|R:")), written.substr(written.find("|R:")));
  freeGenerated(back);

  // UDAs keep their order; a UDA already on the member is refused with its message.
  outClearRecordedSearchCalls();
  f.addUdas("Q2", {"Red", "Green", "Tired"});
  EXPECT_EQ(outReplaceAll(&f.st, "red", "Blue", 0), 2u);
  EXPECT_EQ(f.udas("Q2"), "Blue,Green,TiBlue");
  EXPECT_EQ(outReplaceAll(&f.st, "Green", "Blue", OUT_FR_WHOLEWORD), 0u);
  EXPECT_EQ(f.udas("Q2"), "Blue,Green,TiBlue");
  EXPECT_EQ(SearchFixture::dialogCalls(), "!227");
  // A search of 127 bytes equal to a whole formula.
  EXPECT_EQ(outReplaceAll(&f.st, std::string(127, 'W').c_str(), "East", OUT_FR_WHOLEWORD), 1u);
  EXPECT_STREQ(f["West"]->formula, "East");
  // An alias that would repeat a member name is refused.
  outClearRecordedSearchCalls();
  EXPECT_EQ(outReplaceAll(&f.st, "Jnury", "Q2", OUT_FR_WHOLEWORD), 0u);
  EXPECT_EQ(SearchFixture::dialogCalls(), "!145");
  EXPECT_STREQ(f["Jan"]->aliases[0].alias, "Jnury");
}

TEST(OutSearchReplace, DoubleByteTextsAreNeverSplit) {
  SearchFixture f;
  // Katakana whose trail bytes are the letter I, then "I"; and the full-width "ｘ".
  OutlineMember *m = f.add(f["Market"], "\x83\x49\x83\x49" "I");
  f.add(f["Market"], "\x82\x98");
  EXPECT_EQ(outReplaceAll(&f.st, "I", "J", OUT_FR_MATCHCASE), 1u);
  EXPECT_STREQ(m->name, "\x83\x49\x83\x49" "J");
  EXPECT_EQ(outReplaceAll(&f.st, "\x82\x77", "y", 0), 1u);  // "Ｘ" folds to "ｘ"
  EXPECT_STREQ(f["Market"]->firstChild->nextSibling->nextSibling->nextSibling->name, "y");
  EXPECT_EQ(outReplaceAll(&f.st, "\x49\x83", "z", OUT_FR_MATCHCASE), 0u);
  EXPECT_STREQ(m->name, "\x83\x49\x83\x49" "J");
}

TEST(OutSearchReplace, ReplaceStepLogsAndFindsTheNextMatch) {
  SearchFixture f;
  EXPECT_EQ(f.find("a", "Outline", OUT_FR_DOWN), "Year");
  EXPECT_EQ(outReplaceStep(&f.st, f["Year"], "a", "aa", OUT_FR_DOWN), 0);
  EXPECT_STREQ(f["Year"]->name, "Yeaar");
  EXPECT_EQ(f.st.member, f["Jan"]);  // the inserted "aa" is passed over
  EXPECT_EQ(f.st.found, 1u);
  EXPECT_EQ(outLogText(f.doc), "A:West,Market,East|R:Yeaar,Year");
  EXPECT_EQ(f.doc->undo.kind, OUT_UNDO_NONE);
  // On the root: nothing changes, nothing is logged, the search moves on.
  outResetSearch(f.doc, &f.st);
  EXPECT_EQ(f.find("outline", "West", OUT_FR_DOWN), "-");
  outSetRecordedAnswers("y");
  EXPECT_EQ(f.find("outline", "West", OUT_FR_DOWN), "Outline");
  EXPECT_EQ(outReplaceStep(&f.st, f.doc->root, "outline", "x", OUT_FR_DOWN), OUT_REPLACE_UNCHANGED);
  EXPECT_STREQ(f.doc->root->name, "Outline");
  EXPECT_EQ(outLogText(f.doc), "A:West,Market,East|R:Yeaar,Year");
}

TEST(OutSearchReplace, UndoOfAnEarlierOperationKeepsTheReplacementsRecords) {
  SearchFixture f;
  f.select({"East"});
  ASSERT_EQ(outDeleteSelection(f.doc), 0);
  ASSERT_EQ(f.doc->undo.kind, OUT_UNDO_DELETE);
  EXPECT_EQ(outReplaceAll(&f.st, "Jan", "Janv", OUT_FR_WHOLEWORD), 1u);
  EXPECT_EQ(f.doc->undo.kind, OUT_UNDO_NONE);
  const std::string log = outLogText(f.doc);
  outUndo(f.doc);
  EXPECT_EQ(outLogText(f.doc), log);
  EXPECT_TRUE(f.byName["Market"]->firstChild->name == std::string("West"));
}

TEST(OutSearchTables, AliasTablesAndUdaRoutines) {
  EditFixture f;
  uint32_t index = 7;
  EXPECT_EQ(outFindAliasTable(f.doc, "SHORT", &index), 0);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(outFindAliasTable(f.doc, "Missing", &index), 1);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(outFindAliasTable(f.doc, 0, &index), 0);

  NameEntry *list = 0, *red = 0, *blue = 0;
  outAppendNameEntry(&list, "Red", &red);
  outAppendNameEntry(&list, "Blue", &blue);
  static const std::string longName(81, 'g');
  const struct {
    const char *name;
    const NameEntry *except;
    int caseSensitive;
    uint32_t id;
  } checks[] = {{"", 0, 0, 226},      {"\"x", 0, 0, 229}, {"red", 0, 0, 227}, {"red", 0, 1, 0},
                {"red", red, 0, 0},   {"Green", 0, 0, 0}, {longName.c_str(), 0, 0, 229}};
  for (const auto &c : checks) {
    uint32_t id = 99;
    EXPECT_EQ(outCheckUdaName(list, c.except, c.name, c.caseSensitive, &id), c.id ? 1 : 0) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
  NameEntry stranger = {0, 0};
  outRemoveUda(&list, &stranger);
  outRemoveUda(&list, blue);
  ASSERT_TRUE(list && !list->next);
  outRemoveUda(&list, red);
  EXPECT_EQ(list, nullptr);
}

}  // namespace
