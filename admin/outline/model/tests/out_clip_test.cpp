// The clipboard's blocks: round trips of generated selections, the paste rules on a small
// outline, and blocks and texts from other programs that are cut short or lie.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "out_clip.h"
#include "out_currency.h"
#include "out_edit_fixture.h"
#include "out_walk.h"

namespace {

// Copies selections into a binary block and a text block, pastes them into outlines and compares
// both sides as strings. copySelection() runs the writer and keeps the bytes, while pasteBlock()
// and pasteText() hand them over in buffers of just their size. memberText(), subtreeText() and
// treeString() turn members into comparable text. After the round trips come the rules for
// aliases, shared members, currency outlines, undo and text lines. BlockMaker then builds blocks
// by hand to see that a fault keeps the groups before it and leaves the tree sound.
std::string text(const char *s) { return s ? s : ""; }

// What the block carries of a member, as text.
std::string memberText(const OutlineMember *m, uint32_t tables) {
  std::string s = text(m->name) + "|" + text(m->currencyName) + "|" + text(m->comment) + "|" +
                  text(m->secondText) + "|" + text(m->formula) + "|" + text(m->formulaText2);
  char codes[80];
  snprintf(codes, sizeof codes, "|%u %u %u %u %u %u %u %u %u", m->storage, m->dimensionType, m->consolidation,
           m->twoPass, m->expenseReporting, m->currencyConversion, m->timeBalance, m->skip, m->shareOption);
  s += codes;
  // The caller gives the number of alias tables to read, so that outlines with 1, 3 or 10 tables
  // are compared only over those they have.
  for (uint32_t t = 0; t < tables; t++) {
    s += "|a" + std::to_string(t) + "=" + text(m->aliases[t].alias);
    for (CombinationAlias *c = m->aliases[t].combinations; c; c = c->next)
      s += ",c=" + text(c->alias) + ":" + text(c->memberCombination);
  }
  for (NameEntry *e = m->udaList; e; e = e->next) s += "|u=" + text(e->name);
  return s;
}

// A subtree with depths relative to its top.
std::string subtreeText(const OutlineMember *top, uint32_t tables) {
  // Depth counts from the top member, so a subtree gives the same text wherever it is pasted.
  std::string s;
  for (const OutlineMember *m = top; m; m = outWalkSubtree(m, top))
    s += std::string(m->generation - top->generation, ' ') + memberText(m, tables) + "\n";
  return s;
}

// Children as "A(B(C)),D".
std::string treeString(const OutlineMember *parent) {
  std::string s;
  for (const OutlineMember *c = parent->firstChild; c; c = c->nextSibling) {
    s += (s.empty() ? "" : ",") + text(c->name);
    if (c->firstChild) s += "(" + treeString(c) + ")";
  }
  return s;
}

// Both blocks stay empty when status is not OUT_OK. groups is the number of top members the writer
// reported.
struct Blocks {
  std::vector<uint8_t> binary;
  std::string text;  // without its NUL
  uint32_t groups = 0;
  int status = 0;
};

Blocks copySelection(OutlineDocument *doc) {
  OutClipWriter w;
  Blocks b;
  EXPECT_EQ(OUT_OK, outClipWriterInit(&w));
  b.status = outWriteClipSelection(doc, &w, &b.groups);
  if (b.status == OUT_OK) {
    // The bytes are copied out because the writer's buffers are freed before the return.
    b.binary.assign(w.binary.data, w.binary.data + w.binary.size);
    // The text block's size includes its closing NUL, which is checked here and then left out of
    // the string.
    EXPECT_EQ(0, w.text.data[w.text.size - 1]);
    b.text.assign((const char *)w.text.data, w.text.size - 1);
  }
  outClipWriterFree(&w);
  return b;
}

// A paste from a buffer of exactly the block's size, so that the sanitizer sees any read
// past it.
OutPasteResult pasteBlock(OutlineDocument *doc, OutlineMember *target, int mode, const std::vector<uint8_t> &block) {
  std::vector<uint8_t> exact(block);
  return outPasteClipBlock(doc, target, mode, exact.empty() ? (const void *)"" : exact.data(), exact.size());
}

// No NUL follows the text, so the paste has to go by the size alone. An empty vector's data() may
// be null, hence the "" with size 0.
OutPasteResult pasteText(OutlineDocument *doc, OutlineMember *target, int mode, const std::string &t) {
  std::vector<char> exact(t.begin(), t.end());
  return outPasteClipText(doc, target, mode, exact.empty() ? "" : exact.data(), exact.size());
}

// Selects a spread of members of a generated outline: some whole dimensions' children, some
// deep members, and descendants of selected ones (which add nothing).
void selectSpread(OutlineDocument *doc) {
  outClearSelection(doc);
  // i counts members in walk order, so the first part of the condition takes numbers 3, 20, 37 and
  // so on. The walk starts below the root, which is thus never selected.
  uint32_t i = 0;
  for (OutlineMember *m = doc->root->firstChild; m; m = outWalkSubtree(m, doc->root), i++)
    if (i % 17 == 3 || (m->generation > 4 && i % 5 == 0)) outAddToSelection(doc, m);
}

// The top members of a selection in display order, as the copy takes them.
std::vector<OutlineMember *> copiedTops(OutlineDocument *doc) {
  std::vector<OutlineMember *> v;
  for (OutlineMember *m = doc->root->firstChild; m;) {
    // A marked member stands for its whole subtree: passing false makes the walk step past
    // everything below it, so marked descendants are not listed again.
    if (m->selectMark) {
      v.push_back(m);
      m = outWalkSubtree(m, doc->root, false);
    } else {
      m = outWalkSubtree(m, doc->root);
    }
  }
  return v;
}

TEST(OutClip, GeneratedSelectionsComeBackEqualFromBothBlocks) {
  outUseRecordingEditorHooks();
  for (uint32_t tables : {1u, 3u, 10u}) {
    // Source and target are generated from the same options, so the target has as many alias
    // tables as the block carries and nothing is dropped.
    GenOptions opt;
    opt.seed = 7 + tables;
    opt.members = 400;
    opt.aliasTables = tables;
    opt.changeLog = false;
    OutlineDocument *source = generateOutline(opt);
    selectSpread(source);
    std::vector<OutlineMember *> tops = copiedTops(source);
    // Makes sure that the seed gave a selection worth testing, with more than three groups.
    ASSERT_GT(tops.size(), 3u);
    Blocks b = copySelection(source);
    ASSERT_EQ(OUT_OK, b.status);
    EXPECT_EQ(tops.size(), b.groups);

    std::string expectedText, lines;
    for (OutlineMember *top : tops) {
      expectedText += subtreeText(top, tables);
      // A member without a name has a record in the binary block but no line in the text, so it is
      // left out of the expected lines.
      for (OutlineMember *m = top; m; m = outWalkSubtree(m, top))
        if (m->name && *m->name) lines += std::string(m->generation - top->generation, '\t') + m->name + "\r\n";
    }
    EXPECT_EQ(lines, b.text);
    // The fuzz targets' seeds are these blocks (tests/corpus_clip).
    if (const char *dir = getenv("QOR_CLIP_SEEDS")) {
      writeFileBytes(std::string(dir) + "/block-" + std::to_string(tables), b.binary);
      writeFileBytes(std::string(dir) + "/text-" + std::to_string(tables), std::vector<uint8_t>(b.text.begin(), b.text.end()));
    }

    OutlineDocument *target = generateOutline(opt);
    // A fresh parent at the end holds nothing but what is pasted, so its children can be compared
    // as a whole.
    OutlineMember *under = addTestMember(target->root, "Target");
    OutPasteResult r = pasteBlock(target, under, OUT_LINK_FIRST_CHILD, b.binary);
    EXPECT_EQ(OUT_OK, r.status);
    EXPECT_EQ(tops.size(), r.placed);
    std::string pasted;
    for (OutlineMember *m = under->firstChild; m; m = m->nextSibling) pasted += subtreeText(m, tables);
    EXPECT_EQ(expectedText, pasted) << tables << " tables";
    EXPECT_TRUE(outTreeIsSound(target));

    // The text gives the same names in the same tree.
    OutlineMember *fromText = addTestMember(target->root, "FromText");
    r = pasteText(target, fromText, OUT_LINK_FIRST_CHILD, b.text);
    EXPECT_EQ(OUT_OK, r.status);
    std::string names;
    // Children of the target are at text depth 0, hence the 1 taken off. A grandchild gets one
    // tab.
    for (OutlineMember *m = fromText->firstChild; m; m = outWalkChain(m, fromText))
      names += std::string(m->generation - fromText->generation - 1, '\t') + m->name + "\r\n";
    EXPECT_EQ(lines, names);
    EXPECT_TRUE(outTreeIsSound(target));
    freeGenerated(source);
    freeGenerated(target);
  }
}

TEST(OutClip, AliasesOfTablesTheTargetLacksAreDropped) {
  EditFixture source;  // three tables
  source.select({"Q1", "P1"});
  Blocks b = copySelection(source.doc);
  EditFixture target;
  // The fixture starts with three tables. Freeing them and setting up anew leaves one, so the
  // block brings more aliases per member than the target has tables.
  outFreeAliasTables(target.doc);
  outInitAliasTables(target.doc);  // one table
  ASSERT_EQ(1u, target.doc->aliasTables.count);
  OutPasteResult r = pasteBlock(target.doc, target["Market"], OUT_LINK_FIRST_CHILD, b.binary);
  ASSERT_EQ(2u, r.placed);
  OutlineMember *q1 = target["Market"]->firstChild, *jan = q1->firstChild, *p1 = q1->nextSibling;
  EXPECT_STREQ("January", jan->aliases[0].alias);
  for (OutlineMember *m : {q1, jan, p1})
    for (uint32_t t = 1; t < OUT_MAX_ALIAS_TABLES; t++) {
      EXPECT_EQ(nullptr, m->aliases[t].alias) << m->name << " table " << t;
      EXPECT_EQ(nullptr, m->aliases[t].combinations) << m->name << " table " << t;
    }
}

TEST(OutClip, CopyWritesOneGroupPerTopMemberAndNothingForTheRoot) {
  EditFixture f;
  struct Case {
    std::vector<const char *> selected;
    uint32_t groups;
    std::vector<uint32_t> records;  // member count of each group
    const char *text;
  } cases[] = {
      {{"Q2", "Apr"}, 1, {2}, "Q2\r\n\tApr\r\n"},
      {{"Apr", "Q2"}, 1, {2}, "Q2\r\n\tApr\r\n"},
      {{"Market", "Q1"}, 2, {3, 3}, "Q1\r\n\tJan\r\n\tFeb\r\nMarket\r\n\tEast\r\n\tWest\r\n"},
      {{"Outline"}, 0, {}, ""},
      {{"Outline", "Jan"}, 0, {}, ""},
      {{}, 0, {}, ""},
  };
  // Groups follow the display order and not the order of selecting: {"Apr", "Q2"} gives the same
  // single group as {"Q2", "Apr"}. Selecting the root makes the copy empty even when Jan is
  // selected too.
  for (const Case &c : cases) {
    outClearSelection(f.doc);
    for (const char *n : c.selected) outAddToSelection(f.doc, f[n]);
    Blocks b = copySelection(f.doc);
    ASSERT_EQ(OUT_OK, b.status);
    EXPECT_EQ(c.groups, b.groups);
    OutClipReader r = {b.binary.data(), b.binary.size(), 0};
    uint32_t groups = 0;
    // The block opens with a four-byte group count, and each group then has a four-byte record
    // count before its records. memcpy is used because the position in the block need not be
    // aligned.
    memcpy(&groups, b.binary.data(), 4);
    r.pos = 4;
    EXPECT_EQ(c.groups, groups);
    for (uint32_t g = 0; g < groups && g < c.records.size(); g++) {
      uint32_t records;
      memcpy(&records, b.binary.data() + r.pos, 4);
      r.pos += 4;
      EXPECT_EQ(c.records[g], records);
      int sts;
      // Reads one member with everything below it and moves r.pos past it. The count of the tree
      // must agree with the number that the group announced.
      OutlineMember *m = outReadClipMember(&r, 2, 3, &sts);
      ASSERT_NE(nullptr, m);
      EXPECT_EQ(records, outCountSubtreeMembers(m));
      outFreeMemberTree(m, OUT_MAX_ALIAS_TABLES);
    }
    // Having read each group, the reader must stand at the end: the block has no bytes that belong
    // to no group.
    EXPECT_EQ(b.binary.size(), r.pos);
    EXPECT_EQ(c.text, b.text);
  }
}

TEST(OutClip, PastedMembersAreCollapsedLoggedAndUndone) {
  EditFixture f;
  // Q1 is expanded before the copy so that the collapsed state of the pasted member can only come
  // from the paste.
  f["Q1"]->expandState = OUT_EXPAND_EXPANDED;
  f.select({"Q1", "P22"});
  Blocks b = copySelection(f.doc);
  std::string before = outTreeText(f.doc);
  // The check is made before the paste so that it has the state to compare with.
  OutOperationCheck check(f.doc);
  OutPasteResult r = pasteBlock(f.doc, f["Market"], OUT_LINK_AFTER, b.binary);
  ASSERT_EQ(2u, r.placed);
  // placed counts the top members, here Q1 and P22. members counts all of them, with Jan and Feb
  // as well.
  EXPECT_EQ(4u, r.members);
  EXPECT_TRUE(check.verify(OUT_UNDO_PASTE));
  OutlineMember *q1 = f["Market"]->nextSibling, *p22 = q1->nextSibling;
  EXPECT_EQ(OUT_EXPAND_COLLAPSED, q1->expandState);
  // A shared member pasted as a dimension becomes stored.
  EXPECT_EQ(OUT_SHARE_SHARED, f["P22"]->shareOption);
  EXPECT_EQ(OUT_SHARE_STORE, p22->shareOption);
  std::string added;
  // Starts at the second record, because the first is not one of the four adds. Each entry is the
  // kind followed by the member name, so "1Q1" is an add of Q1.
  for (OutlineChange *c = f.doc->changeHead->next; c; c = c->next)
    added += (added.empty() ? "" : ",") + std::to_string(c->kind) + text(c->names[0]);
  EXPECT_EQ("1Q1,1Jan,1Feb,1P22", added);
  EXPECT_EQ(std::vector<uint32_t>{OUT_MODIFIED_STRUCTURE}, EditFixture::calls(OutlineEditorCall::Modified));
  std::string after = outTreeText(f.doc);

  outUndo(f.doc);
  EXPECT_EQ(before, outTreeText(f.doc));
  EXPECT_TRUE(outTreeIsSound(f.doc));
  // Undoing a second time redoes the paste, so the outline must again equal the text taken after
  // it.
  outUndo(f.doc);
  EXPECT_EQ(after, outTreeText(f.doc));
  EXPECT_TRUE(outTreeIsSound(f.doc));
}

// The same member as in the case above, but pasted beside Q2 inside a dimension and not at the top
// level. There it may stay shared.
TEST(OutClip, SharedMemberStaysSharedBelowADimension) {
  EditFixture f;
  f.select({"P22"});
  Blocks b = copySelection(f.doc);
  pasteBlock(f.doc, f["Q2"], OUT_LINK_AFTER, b.binary);
  EXPECT_EQ(OUT_SHARE_SHARED, f["Q2"]->nextSibling->shareOption);
}

// Pasting after Year would make one more dimension in a currency outline that already has four.
// The refusal has to come before anything is linked: no member, no undo record and one message box
// for the block.
TEST(OutClip, CurrencyLimitRefusesBeforePlacing) {
  EditFixture f;
  f.doc->outlineType = 1;
  addTestMember(f.doc->root, "CurType");  // the fourth dimension
  f.select({"Q1"});
  Blocks b = copySelection(f.doc);
  std::string before = outTreeText(f.doc);
  for (int mode : {OUT_LINK_AFTER}) {
    outClearRecordedCalls();
    OutPasteResult r = pasteBlock(f.doc, f["Year"], mode, b.binary);
    EXPECT_EQ(0u, r.placed);
    EXPECT_EQ(OUT_ERR_CANCELLED, r.status);
    EXPECT_EQ(std::vector<uint32_t>{OUT_CURRENCY_LIMIT_TEXT}, EditFixture::calls(OutlineEditorCall::MessageBox));
    r = pasteText(f.doc, f["Year"], mode, "A\r\n");
    EXPECT_EQ(0u, r.placed);
    EXPECT_EQ(before, outTreeText(f.doc));
    EXPECT_EQ(OUT_UNDO_NONE, f.doc->undo.kind);
  }
  // Below a dimension the limit does not apply.
  EXPECT_EQ(1u, pasteBlock(f.doc, f["Year"], OUT_LINK_FIRST_CHILD, b.binary).placed);
}

TEST(OutClip, TextLinesBuildTheTree) {
  const std::string longName(85, 'x');
  std::string dbcs79 = std::string(79, 'y') + "\x82\xa0\x82\xa2";    // 79 + 2 characters
  // The limit of 80 is in characters and not bytes. A hundred two-byte characters are cut to 160
  // bytes, and 79 single bytes with two double ones end after the first double one, at 81 bytes.
  std::string dbcs100;
  for (int i = 0; i < 100; i++) dbcs100 += "\x93\x8c";
  struct Case {
    const char *what;
    std::string text;
    int mode;
    const char *tree;  // the target's children, "A(B(C)),D" style
    uint32_t placed;   // top members
    int status;
  } cases[] = {
      {"the four-line example", "A\r\n\tB\r\n\t\tC\r\nD\r\n", OUT_LINK_FIRST_CHILD, "A(B(C)),D", 2, OUT_OK},
      {"LF ends", "A\n\tB\n\t\tC\nD", OUT_LINK_FIRST_CHILD, "A(B(C)),D", 2, OUT_OK},
      {"CR ends", "A\r\tB\r\t\tC\rD\r", OUT_LINK_FIRST_CHILD, "A(B(C)),D", 2, OUT_OK},
      {"blank lines and spaces", "\r\n  A x\r\n\r\n\t  B\t\tignored\r\n", OUT_LINK_FIRST_CHILD, "A x(B)", 1, OUT_OK},
      {"first line indented", "\tA\r\nB\r\n", OUT_LINK_FIRST_CHILD, "", 0, OUT_ERR_READ},
      {"a jump of two levels", "A\r\n\t\tB\r\nC\r\n", OUT_LINK_FIRST_CHILD, "A", 1, OUT_ERR_READ},
      {"back up two levels", "A\n\tB\n\t\tC\nD\n\tE\n", OUT_LINK_FIRST_CHILD, "A(B(C)),D(E)", 2, OUT_OK},
      {"unterminated last line", "A\n\tBC", OUT_LINK_FIRST_CHILD, "A(BC)", 1, OUT_OK},
      {"a name cut at 80", longName, OUT_LINK_FIRST_CHILD, nullptr, 1, OUT_OK},
      {"nothing", "", OUT_LINK_FIRST_CHILD, "", 0, OUT_OK},
  };
  for (const Case &c : cases) {
    // The wrongly indented rows show that lines before the fault stay: "A" is placed, and "C"
    // after the bad jump is never reached. If the first line is at fault nothing is placed, and
    // then no undo record may exist.
    EditFixture f;
    OutlineMember *east = f["East"];
    OutOperationCheck check(f.doc);
    OutPasteResult r = pasteText(f.doc, east, c.mode, c.text);
    EXPECT_EQ(c.placed, r.placed) << c.what;
    EXPECT_EQ(c.status, r.status) << c.what;
    EXPECT_TRUE(check.verify(c.placed ? OUT_UNDO_PASTE : OUT_UNDO_NONE)) << c.what;
    // The row with the long name gives no tree. What it is cut to is checked with outReadTextLine
    // below.
    if (!c.tree) continue;
    std::string tree = treeString(east);
    EXPECT_EQ(c.tree, tree) << c.what;
    // Pasted parents are collapsed, the target is not.
    for (OutlineMember *m = east->firstChild; m; m = outWalkChain(m, east))
      EXPECT_EQ(m->firstChild ? OUT_EXPAND_COLLAPSED : OUT_EXPAND_NONE, m->expandState) << c.what << " " << m->name;
  }
  struct Cut {
    std::string text, name;
  } cuts[] = {{longName, std::string(80, 'x')},
              {dbcs79, std::string(79, 'y') + "\x82\xa0"},
              {dbcs100, dbcs100.substr(0, 160)},
              {std::string(80, 'z') + "\x82", std::string(80, 'z')},
              {"ab\x82", "ab\x82"},
              {"ab\x82\tc", "ab\x82"}};
  // A lead byte without its trail byte counts as a character of its own. In "ab\x82\tc" the tab is
  // not swallowed as a trail byte but ends the name.
  for (const Cut &c : cuts) {
    char name[OUT_CLIP_NAME_SIZE];
    // Starts at 9 so that a depth of 0 shows it was written.
    uint32_t depth = 9;
    size_t pos = 0;
    std::vector<char> exact(c.text.begin(), c.text.end());
    ASSERT_EQ(1, outReadTextLine(exact.data(), exact.size(), &pos, name, &depth));
    EXPECT_EQ(c.name, name);
    EXPECT_EQ(0u, depth);
    // The second call finds no line, which proves that the first one also used up what it cut off
    // or ignored.
    EXPECT_EQ(0, outReadTextLine(exact.data(), exact.size(), &pos, name, &depth));
  }
}

TEST(OutClip, TextPasteAsSiblingsAndDepthLimit) {
  EditFixture f;
  OutPasteResult r = pasteText(f.doc, f["East"], OUT_LINK_AFTER, "A\r\nB\r\n");
  EXPECT_EQ(2u, r.placed);
  EXPECT_EQ("East,A,B,West", f.children("Market"));
  // The first record in the log is not from this paste and is skipped. B's previous sibling is A
  // and not East, so each line is placed after the one before it.
  EXPECT_EQ("A:A,Market,East|A:B,Market,A", outLogText(f.doc).substr(outLogText(f.doc).find('|') + 1));

  std::string deep;
  // Makes one line for each depth from 0 to the limit, one more than fits. The last is refused, so
  // as many members as the limit remain and one undo removes them together.
  for (int d = 0; d <= OUT_CLIP_MAX_TEXT_DEPTH; d++) deep += std::string(d, '\t') + "L" + std::to_string(d) + "\r\n";
  r = pasteText(f.doc, f["West"], OUT_LINK_FIRST_CHILD, deep);
  EXPECT_EQ(OUT_ERR_READ, r.status);
  EXPECT_EQ((uint32_t)OUT_CLIP_MAX_TEXT_DEPTH, r.members);
  EXPECT_TRUE(outTreeIsSound(f.doc));
  outUndo(f.doc);
  EXPECT_EQ(nullptr, f["West"]->firstChild);
  EXPECT_TRUE(outTreeIsSound(f.doc));
}

// Blocks made by hand, for what no copy writes.
struct BlockMaker {
  std::vector<uint8_t> b;
  // Low byte first whatever the machine: u32(2) gives 2, 0, 0, 0.
  void u32(uint32_t v) {
    for (int i = 0; i < 4; i++) b.push_back((uint8_t)(v >> (8 * i)));
  }
  void u16(uint16_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
  }
  void str(const char *s) { b.insert(b.end(), s, s + strlen(s) + 1); }
  // A record; codes overrides the 11 codes after the child count and generation.
  void record(const char *name, uint32_t children, uint16_t tables = 1, uint32_t udas = 0,
              std::vector<uint32_t> codes = {1, 2, 1, 1, 0, 0, 0, 0, 0, 0}) {
    u32(children);
    u32(3);
    for (uint32_t v : codes) u32(v);
    u32(udas);
    str(name);
    str("");
    str("");
    str("");
    u16(tables);
    for (uint16_t t = 0; t < tables; t++) {
      str("al");
      u16(0);
    }
    str("");
    str("");
    for (uint32_t i = 0; i < udas && i < 3; i++) str("u");  // a huge count is not followed by its texts
  }
};

TEST(OutClip, BadBlocksPasteWhatCameBeforeTheFault) {
  auto good = [](BlockMaker &m, const char *name) {
    m.u32(2);
    m.record(name, 1);
    m.record((std::string(name) + "c").c_str(), 0);
  };
  struct Case {
    const char *what;
    std::vector<uint8_t> block;
    uint32_t placed;
    int status;
  };
  std::vector<Case> cases;
  auto add = [&](const char *what, uint32_t groups, void (*bad)(BlockMaker &), uint32_t placed, int status) {
    BlockMaker m;
    m.u32(groups);
    // The group announces 0 records and is still pasted with its one member, so the tree is read
    // by the child counts in the records.
    m.u32(0);
    m.record("First", 0);
    bad(m);
    cases.push_back({what, m.b, placed, status});
  };
  (void)good;
  // Both records with too many tables are complete, with an entry for each table. It is the count
  // itself that is refused, not a shortage of bytes.
  add("11 alias tables", 2, [](BlockMaker &m) { m.u32(1); m.record("X", 0, 11); }, 1, OUT_ERR_READ);
  add("65535 alias tables", 2, [](BlockMaker &m) { m.u32(1); m.record("X", 0, 65535); }, 1, OUT_ERR_READ);
  add("a huge child count", 2, [](BlockMaker &m) { m.u32(1); m.record("X", 0xFFFFFFFFu); }, 1, OUT_ERR_READ);
  add("more children than follow", 2, [](BlockMaker &m) { m.u32(2); m.record("X", 2); m.record("Y", 0); }, 1,
      OUT_ERR_READ);
  add("a huge UDA count", 2, [](BlockMaker &m) { m.u32(1); m.record("X", 0, 1, 0xFFFFFFF0u); }, 1, OUT_ERR_READ);
  add("a huge combination count", 2,
      [](BlockMaker &m) {
        m.u32(1);
        m.record("X", 0, 0);
        m.b.resize(m.b.size() - 2 - 2);  // the table count and both formulas, written anew
        m.u16(1);
        m.str("al");
        m.u16(0xFFFF);
        m.str("a");
        m.str("b");
      },
      1, OUT_ERR_READ);
  // First and X are both pasted before the bytes run out, which is why this row places 2 and still
  // ends in a read error.
  add("a huge group count", 0xFFFFFFFFu, [](BlockMaker &m) { m.u32(1); m.record("X", 0); }, 2, OUT_ERR_READ);
  // The last 13 bytes are the name's NUL, three empty texts, the table count (2), "al" with its
  // NUL (3), its combination count (2) and two empty formulas. Without them the name goes on into
  // the Z and reaches the end of the block.
  add("a name without NUL", 2, [](BlockMaker &m) { m.u32(1); m.record("X", 0); m.b.resize(m.b.size() - 13); m.b.push_back('Z'); },
      1, OUT_ERR_READ);
  // Any depth the block holds is pasted: its size bounds the nesting.
  add("deep nesting", 2,
      [](BlockMaker &m) {
        m.u32(5000);
        for (int i = 0; i < 5000; i++) m.record("D", i < 4999 ? 1 : 0);
      },
      2, OUT_OK);
  add("enumerations out of range", 2,
      [](BlockMaker &m) { m.u32(1); m.record("X", 0, 1, 0, {7, 0, 99, 0, 5, 9, 3, 3, 4, 6}); }, 2, OUT_OK);
  add("nothing after the group count", 3, [](BlockMaker &) {}, 1, OUT_ERR_READ);
  // 64 zero bytes are just enough for a group's record count and one whole record with an empty
  // name and no alias tables, so the reader does not run short here.
  add("a zero-filled group", 2, [](BlockMaker &m) { m.b.resize(m.b.size() + 64, 0); }, 1, OUT_ERR_READ);

  for (const Case &c : cases) {
    EditFixture f;
    OutPasteResult r = pasteBlock(f.doc, f["Market"], OUT_LINK_FIRST_CHILD, c.block);
    EXPECT_EQ(c.placed, r.placed) << c.what;
    EXPECT_EQ(c.status, r.status) << c.what;
    EXPECT_EQ("First", text(f["Market"]->firstChild->name)) << c.what;
    EXPECT_TRUE(outTreeIsSound(f.doc)) << c.what;
    EXPECT_EQ(OUT_UNDO_PASTE, f.doc->undo.kind) << c.what;
    // The undo record must list just the groups that were placed, so that a paste that stopped
    // half-way can be undone like a full one.
    EXPECT_EQ(c.placed, ((OutlineUndoMemberList *)f.doc->undo.payload)->count) << c.what;
  }
  // Out-of-range codes take a new member's defaults, in-range ones stay.
  EditFixture f;
  // Index 9 is the row with the enumerations out of range. A row added before it changes the
  // index.
  OutPasteResult r = pasteBlock(f.doc, f["Market"], OUT_LINK_FIRST_CHILD, cases[9].block);
  ASSERT_EQ(2u, r.placed);
  // The defaults are read from a new member and not written as numbers. It is never linked into
  // the outline and so has to be freed by itself at the end.
  OutlineMember *x = f["Market"]->firstChild->nextSibling, *fresh = outNewMember(0);
  EXPECT_STREQ("X", x->name);
  EXPECT_EQ(fresh->storage, x->storage);
  EXPECT_EQ(fresh->dimensionType, x->dimensionType);
  EXPECT_EQ(fresh->consolidation, x->consolidation);
  EXPECT_EQ(0, x->twoPass);
  EXPECT_EQ(0, x->expenseReporting);
  EXPECT_EQ(3, x->timeBalance);
  EXPECT_EQ(0, x->skip);
  EXPECT_EQ(0, x->currencyConversion);
  EXPECT_EQ(OUT_SHARE_STORE, x->shareOption);
  outFreeMember(fresh, 0);
}

TEST(OutClip, BlockCutShortAnywherePastesTheWholeGroupsBeforeTheCut) {
  EditFixture f;
  f.select({"Q1", "Q2", "P2", "East"});
  Blocks b = copySelection(f.doc);
  ASSERT_EQ(4u, b.groups);
  // Where each group ends: read the block group by group.
  std::vector<size_t> ends;
  // Starts after the four bytes of the group count. Each round skips the group's record count,
  // reads its tree only to move the position and frees it at once.
  OutClipReader r = {b.binary.data(), b.binary.size(), 4};
  for (uint32_t g = 0; g < b.groups; g++) {
    r.pos += 4;
    int sts;
    outFreeMemberTree(outReadClipMember(&r, 2, 3, &sts), OUT_MAX_ALIAS_TABLES);
    ends.push_back(r.pos);
  }
  ASSERT_EQ(b.binary.size(), ends.back());
  // Tries each length from nothing to the whole block. A cut one byte before ends[1] must place
  // one group, and only the full length may return OUT_OK.
  for (size_t cut = 0; cut <= b.binary.size(); cut++) {
    EditFixture t;
    std::vector<uint8_t> part(b.binary.begin(), b.binary.begin() + cut);
    OutPasteResult res = pasteBlock(t.doc, t["West"], OUT_LINK_AFTER, part);
    uint32_t whole = 0;
    while (whole < ends.size() && ends[whole] <= cut) whole++;
    ASSERT_EQ(whole, res.placed) << "cut at " << cut;
    ASSERT_EQ(cut == b.binary.size() ? OUT_OK : OUT_ERR_READ, res.status) << "cut at " << cut;
    ASSERT_TRUE(outTreeIsSound(t.doc)) << "cut at " << cut;
  }
}

TEST(OutClip, CopyPastTheBlockLimitFailsWhole) {
  EditFixture f;
  // Formulas of 60,000 bytes: 17 fit in a block, 18 do not.
  std::string formula(60000, 'f');
  for (int i = 0; i < 18; i++) {
    OutlineMember *m = f.add(f["West"], ("W" + std::to_string(i)).c_str());
    m->formula = outStrDup(formula.c_str());
  }
  f.select({"West"});
  OutClipWriter w;
  ASSERT_EQ(OUT_OK, outClipWriterInit(&w));
  // Starts at 9 to show that a failed copy sets the count to 0 and doesn't report groups from a
  // partial block.
  uint32_t groups = 9;
  EXPECT_EQ(OUT_ERR_MEMORY, outWriteClipSelection(f.doc, &w, &groups));
  EXPECT_EQ(0u, groups);
  EXPECT_LE(w.binary.capacity, OUT_CLIP_MAX_BLOCK);
  outClipWriterFree(&w);

  outFree(f["W17"]->formula);
  // Cleared after the free so that the member does not keep a freed pointer for the copy or the
  // clean-up. W17 itself stays, so the paste brings West and its 18 children, 19 members.
  f["W17"]->formula = 0;
  Blocks b = copySelection(f.doc);
  ASSERT_EQ(OUT_OK, b.status);
  EXPECT_LE(b.binary.size(), OUT_CLIP_MAX_BLOCK);
  EXPECT_EQ(19u, pasteBlock(f.doc, f["East"], OUT_LINK_FIRST_CHILD, b.binary).members);
}

}  // namespace

// A name the member-name rule refuses stops either paste at its group or line with the rule's
// message; what came before stays. Duplicates are left to verification.
TEST(OutClip, RefusedNamesStopThePasteWithTheNameMessage) {
  const struct {
    const char *name;
    uint32_t message;
  } rows[] = {{"", 7}, {"Bad\"Quote", 44}, {"_under", 44}, {"Cut\x83", 44}, {"Trailing ", 44}, {"East", 0}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    const bool refused = row.message != 0;
    BlockMaker m;
    m.u32(2);
    m.u32(0);
    m.record("First", 0);
    m.u32(0);
    m.record(row.name, 0);
    EditFixture f;
    OutPasteResult r = pasteBlock(f.doc, f["West"], OUT_LINK_FIRST_CHILD, m.b);
    EXPECT_EQ(refused ? 1u : 2u, r.placed);
    EXPECT_EQ(refused ? OUT_ERR_READ : OUT_OK, r.status);
    EXPECT_EQ(row.message, r.messageId);
    EXPECT_TRUE(outTreeIsSound(f.doc));

    if (!*row.name) continue;  // an empty text line is no line
    // A second outline, so that West has no children from the block paste when the text is pasted.
    EditFixture g;
    r = pasteText(g.doc, g["West"], OUT_LINK_FIRST_CHILD, std::string("First\r\n") + row.name + "\r\n");
    EXPECT_EQ(refused ? 1u : 2u, r.members);
    EXPECT_EQ(refused ? OUT_ERR_READ : OUT_OK, r.status);
    EXPECT_EQ(row.message, r.messageId);
    EXPECT_EQ(refused ? "First" : std::string("First,") + row.name, g.children("West"));
  }
}
