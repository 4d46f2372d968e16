// The attribute manager: association matrices, reading them back after a load, values from
// names, association texts and the association edits with their undo.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <map>
#include <string>
#include <vector>

#include "out_attr.h"
#include "out_edit_check.h"
#include "out_testgen.h"
#include "out_walk.h"
#include "out_timezone_test.h"

namespace {

std::vector<std::string> g_trace;

using outtest::setTimeZone;
void recordTrace(const char *line) { g_trace.push_back(line); }

//   Outline
//     Product: P1 (P11, P12), P2, L label only (L1, L2), I (I1: an implied share), S shared
//     Size, numeric: Small (10, 20-), Big (100: an implied share)
//     Opened, date: 01-15-2020, 12-31-1999
//     Flag, boolean: true, FALSE
//     Colour, text: Red, Blue
// Associations: P11 10, Flag true; P12 20-, Colour Red; P2 100, Opened 12-31-1999; L1 20-;
// I1 10.
struct AttrFixture {
  OutlineDocument *doc;
  std::map<std::string, OutlineMember *> byName;

  AttrFixture() {
    outUseRecordingEditorHooks();
    outInstallAttrHooks();
    outSetAttrTrace(recordTrace);
    g_trace.clear();
    doc = outNewOutlineDocument();
    doc->trueName = outStrDup("True");
    doc->falseName = outStrDup("False");
    doc->root = outNewMember(1);
    doc->root->name = outStrDup("Outline");
    OutlineMember *product = add(doc->root, "Product");
    OutlineMember *p1 = add(product, "P1");
    add(p1, "P11");
    add(p1, "P12");
    add(product, "P2");
    OutlineMember *l = add(product, "L");
    l->shareOption = OUT_SHARE_LABEL_ONLY;
    add(l, "L1");
    add(l, "L2");
    add(add(product, "I"), "I1");
    add(product, "S")->shareOption = OUT_SHARE_SHARED;
    OutlineMember *size = add(doc->root, "Size");
    OutlineMember *small = add(size, "Small");
    add(small, "10");
    add(small, "20-");
    add(add(size, "Big"), "100");
    OutlineMember *opened = add(doc->root, "Opened");
    add(opened, "01-15-2020");
    add(opened, "12-31-1999");
    OutlineMember *flag = add(doc->root, "Flag");
    add(flag, "true");
    add(flag, "FALSE");
    OutlineMember *colour = add(doc->root, "Colour");
    add(colour, "Red");
    add(colour, "Blue");
    EXPECT_EQ(0, outCreateAttrMgr(doc));
    EXPECT_EQ(0, outMakeAttrDimension(size, OUT_ATTR_NUMERIC, doc));
    EXPECT_EQ(0, outMakeAttrDimension(opened, OUT_ATTR_DATE, doc));
    EXPECT_EQ(0, outMakeAttrDimension(flag, OUT_ATTR_BOOLEAN, doc));
    EXPECT_EQ(0, outMakeAttrDimension(colour, OUT_ATTR_TEXT, doc));
    EXPECT_EQ(0, setDims("Product", {"Size", "Opened", "Flag", "Colour"}));
    EXPECT_EQ(0, setMember("P11", {"10", "true"}));
    EXPECT_EQ(0, setMember("P12", {"20-", "Red"}));
    EXPECT_EQ(0, setMember("P2", {"100", "12-31-1999"}));
    EXPECT_EQ(0, setMember("L1", {"20-"}));
    EXPECT_EQ(0, setMember("I1", {"10"}));
  }
  ~AttrFixture() {
    outFreeAttrMgr(doc);
    freeGenerated(doc);
    outSetAttrTrace(0);
    outSetAttrEditHooks(0);
    outSetAttrSaveHooks(0);
  }

  OutlineMember *&operator[](const std::string &name) { return byName[name]; }

  OutlineMember *add(OutlineMember *parent, const char *name) {
    OutlineMember *m = outNewMember(0);
    m->name = outStrDup(name);
    linkLastChild(parent, m);
    byName[name] = m;
    return m;
  }
  MemberRef *list(std::initializer_list<const char *> names) {
    MemberRef *head = 0, **tail = &head;
    for (const char *n : names) {
      MemberRef *e = (MemberRef *)outAlloc(sizeof(MemberRef));
      e->member = byName[n];
      *tail = e;
      tail = &e->next;
    }
    return head;
  }
  int setDims(const char *base, std::initializer_list<const char *> names) {
    MemberRef *l = list(names);
    int sts = outSetDimAttrAssociations(l, byName[base], doc);
    outFreeMemberRefList(l);
    return sts;
  }
  int setMember(const char *member, std::initializer_list<const char *> names) {
    MemberRef *l = list(names);
    int sts = outSetMemberAttrAssociations(l, byName[member], doc);
    outFreeMemberRefList(l);
    return sts;
  }
  std::string text(OutlineMember *m) {
    if (m->attributeRole != OUT_ROLE_BASE) return "";
    char buf[OUT_ATTR_TEXT_SIZE];
    if (outGetAttrAssocText(buf, sizeof buf, m, doc)) return "error";
    return buf;
  }
  std::string text(const char *name) { return text(byName[name]); }
  // Every base member's text, to compare states by.
  static std::string allTexts(OutlineDocument *d) {
    std::string s;
    OutlineMember *product = d->root->firstChild;
    for (OutlineMember *m = product; m; m = outWalkSubtree(m, product)) {
      if (m->attributeRole != OUT_ROLE_BASE) continue;
      char buf[OUT_ATTR_TEXT_SIZE];
      outGetAttrAssocText(buf, sizeof buf, m, d);
      if (buf[0]) s += std::string(m->name) + buf + ";";
    }
    return s;
  }
  // The matrix's words as the file carries them, from the words or from a save's set bits.
  static std::vector<uint32_t> words(OutlineMember *dim) {
    AssociationBitmap *b = (AssociationBitmap *)dim->attributeLinks;
    if (b && b->words) return std::vector<uint32_t>(b->words, b->words + b->wordCount);
    if (!b || !b->setBits || !b->wordsPerRow) return std::vector<uint32_t>();
    std::vector<uint32_t> w(b->wordCount, 0);
    const uint32_t rows = b->wordCount / b->wordsPerRow, *columns = b->setBits + rows + 1;
    for (uint32_t r = 0; r < rows; r++)
      for (uint32_t i = b->setBits[r]; i < b->setBits[r + 1]; i++)
        w[(size_t)r * b->wordsPerRow + columns[i] / 32] |= 1u << (columns[i] % 32);
    return w;
  }
};

const char *kAllTexts =
    "P11 {Size:10, Flag:true};P12 {Size:20-, Colour:Red};P2 {Size:100, Opened:12-31-1999};"
    "L1 {Size:20-};I1 {Size:10};";

TEST(AttrSave, MatricesAndEntriesAreHandComputed) {
  AttrFixture f;
  ASSERT_EQ(0, outPrepareAttrSave(f.doc));
  // Size: 10=1, 20-=2, Small=3, 100=4, Big=5 (an implied share, not stored), Size=6.
  // Product columns: P11=1, P12=2, P1=3, P2=4, L1=5, L2=6, L=7, I1=8, I=9, S=10, Product=11.
  EXPECT_EQ((std::vector<uint32_t>{0x81, 0x12, 0x93, 0x08, 0x08, 0x9B}), AttrFixture::words(f["Size"]));
  EXPECT_LT(f.doc->info->dimensionEntries[1].storedCount, 6u);
  EXPECT_EQ((std::vector<uint32_t>{0, 0x08, 0x08}), AttrFixture::words(f["Opened"]));
  EXPECT_EQ((std::vector<uint32_t>{0x01, 0, 0x01}), AttrFixture::words(f["Flag"]));
  EXPECT_EQ((std::vector<uint32_t>{0x02, 0, 0x02}), AttrFixture::words(f["Colour"]));
  const AssociationEntry *e = (const AssociationEntry *)f["Product"]->attributeLinks;
  ASSERT_TRUE(e);
  for (uint32_t i = 0; i < 4; i++) {
    EXPECT_EQ(2 + i, e[i].dimensionNumber);
    EXPECT_EQ(0, e[i].level);
  }
  ASSERT_EQ(0, outFinishAttrSave(f.doc));
  EXPECT_TRUE(AttrFixture::words(f["Size"]).empty());
  EXPECT_FALSE(f["Product"]->attributeLinks);
  EXPECT_TRUE(g_trace.empty()) << g_trace[0];
}

TEST(AttrSave, AssociationsSurviveWriteAndRead) {
  AttrFixture f;
  ASSERT_EQ(kAllTexts, AttrFixture::allTexts(f.doc));
  // I shares I1's storage (flag bits) one level above Opened's association level (P2's, 0):
  // the association is not taken back.
  ASSERT_EQ(0, f.setMember("I", {"01-15-2020"}));
  ASSERT_EQ(" {Opened:01-15-2020}", f.text("I"));
  g_trace.clear();
  std::string path = scratchPath("attr_roundtrip.otl");
  ASSERT_EQ(0, outWriteOutlineFile(f.doc, f.doc->root, path.c_str()));
  EXPECT_EQ(1u, g_trace.size());
  EXPECT_EQ(kAllTexts, AttrFixture::allTexts(f.doc));
  g_trace.clear();
  OutlineDocument *doc = 0;
  OutlineMember *root = 0;
  ASSERT_EQ(0, outReadOutlineFile(&doc, path.c_str(), &root, 0, 0, 0, 0));
  doc->root = root;
  ASSERT_EQ(0, outCreateAttrMgr(doc));
  EXPECT_EQ(kAllTexts, AttrFixture::allTexts(doc));
  for (OutlineMember *d = root->firstChild; d; d = d->nextSibling) {
    if (d->dimensionType == OUT_DIM_ATTRIBUTE) {
      EXPECT_TRUE(AttrFixture::words(d).empty()) << d->name;
      EXPECT_EQ(1, d->hasAttributeMembers) << d->name;
    }
  }
  // Label-only and shared members carry none; values came back from the file.
  EXPECT_EQ(OUT_ROLE_NONE, root->firstChild->firstChild->nextSibling->nextSibling->attributeRole);
  // A second save of the read outline writes the same file.
  std::string again = scratchPath("attr_roundtrip2.otl");
  ASSERT_EQ(0, outWriteOutlineFile(doc, root, again.c_str()));
  EXPECT_EQ(readFileBytes(path), readFileBytes(again));
  outFreeAttrMgr(doc);
  freeGenerated(doc);
  EXPECT_TRUE(g_trace.empty()) << g_trace[0];
}

TEST(AttrSave, DamagedMatricesAreSkipped) {
  AttrFixture f;
  std::string path = scratchPath("attr_damaged.otl");
  ASSERT_EQ(0, outWriteOutlineFile(f.doc, f.doc->root, path.c_str()));
  struct Case {
    const char *what;
    uint32_t words;     // word count left in Size's record
    uint32_t entryDim;  // dimension number of Product's first entry, 0: as written
    bool traced;
    const char *p12;    // P12's text read back
  } cases[] = {{"a record shorter by one row (a stored-count writer)", 5, 0, false, " {Size:20-, Colour:Red}"},
               {"a record of a single word", 1, 0, false, " {Colour:Red}"},
               {"an entry past the dimensions", 6, 99, true, " {Colour:Red}"},
               {"an entry naming the base itself", 6, 1, true, " {Colour:Red}"}};
  for (const Case &c : cases) {
    OutlineDocument *doc = 0;
    OutlineMember *root = 0;
    ASSERT_EQ(0, outReadOutlineFile(&doc, path.c_str(), &root, 0, 0, 0, 0));
    doc->root = root;
    OutlineMember *size = root->firstChild->nextSibling;
    ((AssociationBitmap *)size->attributeLinks)->wordCount = c.words;
    if (c.entryDim) ((AssociationEntry *)root->firstChild->attributeLinks)->dimensionNumber = c.entryDim;
    g_trace.clear();
    EXPECT_EQ(0, outCreateAttrMgr(doc)) << c.what;
    EXPECT_EQ(c.traced, !g_trace.empty()) << c.what;
    OutlineMember *p12 = root->firstChild->firstChild->firstChild->nextSibling;
    char buf[OUT_ATTR_TEXT_SIZE];
    ASSERT_EQ(0, outGetAttrAssocText(buf, sizeof buf, p12, doc)) << c.what;
    EXPECT_STREQ(c.p12, buf) << c.what;
    std::string after = scratchPath("attr_damaged2.otl");
    EXPECT_EQ(0, outWriteOutlineFile(doc, root, after.c_str())) << c.what;
    outFreeAttrMgr(doc);
    freeGenerated(doc);
  }
}

TEST(AttrSave, WordsPerRowFollowTheBaseMemberCount) {
  struct Case {
    uint32_t children;
    uint32_t wordsPerRow;
  } cases[] = {{31, 1}, {32, 2}};  // 32 and 33 member numbers with the dimension
  for (const Case &c : cases) {
    AttrFixture f;
    ASSERT_EQ(0, f.setDims("Product", {"Opened", "Flag", "Colour"}));
    OutlineMember *wide = f.add(f.doc->root, "Wide");
    outFreeSiblingChain(wide->firstChild, 0);
    for (uint32_t i = 0; i < c.children; i++) f.add(wide, ("w" + std::to_string(i)).c_str());
    ASSERT_EQ(0, f.setDims("Wide", {"Size"}));
    ASSERT_EQ(0, f.setMember(("w" + std::to_string(c.children - 1)).c_str(), {"100"}));
    ASSERT_EQ(0, outPrepareAttrSave(f.doc));
    std::vector<uint32_t> w = AttrFixture::words(f["Size"]);
    ASSERT_EQ(6 * c.wordsPerRow, w.size()) << c.children;
    uint32_t column = c.children;  // the last child
    EXPECT_EQ(1u << ((column - 1) % 32), w[3 * c.wordsPerRow + (column - 1) / 32]);
    outFinishAttrSave(f.doc);
  }
}

TEST(AttrSave, OutlineWithoutAttributeDimensions) {
  outInstallAttrHooks();
  OutlineDocument *doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  OutlineMember *d = outNewMember(0);
  d->name = outStrDup("Year");
  outAddFirstChild(doc->root, d);
  EXPECT_EQ(0, outCreateAttrMgr(doc));
  EXPECT_EQ(0, outPrepareAttrSave(doc));
  EXPECT_FALSE(d->attributeLinks);
  EXPECT_EQ(0, outFinishAttrSave(doc));
  std::string path = scratchPath("attr_none.otl");
  EXPECT_EQ(0, outWriteOutlineFile(doc, doc->root, path.c_str()));
  outFreeAttrMgr(doc);
  freeGenerated(doc);
  outSetAttrSaveHooks(0);
  outSetAttrEditHooks(0);
}

TEST(AttrValues, FromNames) {
  AttrFixture f;
  struct Case {
    const char *dim;
    const char *name;
    uint16_t dateOrder;
    uint16_t type;
    double numeric;  // boolean byte or date value for those types
  } cases[] = {
      {"Size", "10-", 0, OUT_ATTR_NUMERIC, -10},      {"Size", "12.5", 0, OUT_ATTR_NUMERIC, 12.5},
      {"Flag", "TRUE", 0, OUT_ATTR_BOOLEAN, 1},       {"Flag", "true", 0, OUT_ATTR_BOOLEAN, 1},
      {"Flag", "fAlSe", 0, OUT_ATTR_BOOLEAN, 0},      {"Opened", "01-15-2020", 0, OUT_ATTR_DATE, 1579046400},
      {"Opened", "15-01-2020", 1, OUT_ATTR_DATE, 1579046400},
      {"Opened", "+02-29-02000", 0, OUT_ATTR_DATE, 951782400},
      {"Colour", "Green", 0, OUT_ATTR_TEXT, 0},
  };
  for (const Case &c : cases) {
    f.doc->attributeSettings.dateOrder = c.dateOrder;
    OutlineMember *leaf = f[c.dim]->firstChild;
    while (leaf->firstChild) leaf = leaf->firstChild;
    outSetText(&leaf->name, c.name);
    ASSERT_EQ(0, outRenameAttrMember(leaf, f.doc)) << c.name;
    const AttributeValue *v = (const AttributeValue *)leaf->attributeValue;
    ASSERT_TRUE(v) << c.name;
    EXPECT_EQ(c.type, v->type) << c.name;
    if (c.type == OUT_ATTR_NUMERIC) {
      EXPECT_EQ(c.numeric, v->v.numeric) << c.name;
    } else if (c.type == OUT_ATTR_BOOLEAN) {
      EXPECT_EQ(c.numeric, v->v.boolean) << c.name;
    } else if (c.type == OUT_ATTR_DATE) {
      EXPECT_EQ((uint32_t)c.numeric, v->v.date) << c.name;
    }
  }
  uint32_t t = 7;
  for (const char *bad : {"02-30-2020", "13-01-2020", "1-1", "01-01-1969", "01-01-2107", "x", "02/29/2000"})
    EXPECT_EQ(0, outParseDate(bad, 0, &t)) << bad;
  EXPECT_EQ(7u, t);
}

TEST(AttrValues, SortNamesAreFullNamesOnlyForValueLeaves) {
  AttrFixture f;
  f.doc->attributeSettings.nameSource = 1;  // parent
  f.doc->attributeSettings.namePosition = 0;  // prefix
  f.doc->attributeSettings.nameSeparator = 0;
  struct Case {
    const char *member;
    const char *sortName;  // null: none
  } cases[] = {
      {"10", "Small_10"},     // numeric leaf
      {"true", "Flag_true"},  // Boolean leaf
      {"Red", "Red"},         // text leaf keeps its name
      {"Small", "Small"},     // not a leaf
      {"Size", "Size"},       // the dimension itself
      {"P11", "P11"},         // base member
  };
  for (const Case &c : cases) {
    char *name = outMemberSortName(f.doc, f[c.member]);
    ASSERT_TRUE(name) << c.member;
    EXPECT_STREQ(c.sortName, name) << c.member;
    outFree(name);
  }
  outSetText(&f["Small"]->name, std::string(79, 'S').c_str());
  EXPECT_EQ(nullptr, outMemberSortName(f.doc, f["10"]));
  EXPECT_EQ(nullptr, outMemberSortName(f.doc, 0));
}

TEST(AttrValues, DateLeafKeepsValueAndNameAcrossTimeZones) {
  AttrFixture f;
  f.doc->attributeSettings.nameSource = 1;
  std::string path = scratchPath("attr_tz.otl");
  const char *saved = getenv("TZ");
  std::string old = saved ? saved : "";
  setTimeZone("JST-9");
  ASSERT_EQ(0, outWriteOutlineFile(f.doc, f.doc->root, path.c_str()));
  setTimeZone("PST8PDT");
  OutlineDocument *doc = 0;
  OutlineMember *root = 0;
  int sts = outReadOutlineFile(&doc, path.c_str(), &root, 0, 0, 0, 0);
  setTimeZone(saved ? old.c_str() : 0);
  ASSERT_EQ(0, sts);
  doc->root = root;
  OutlineMember *opened = root->firstChild->nextSibling->nextSibling;
  EXPECT_STREQ("01-15-2020", opened->firstChild->name);
  EXPECT_EQ(1579046400u, ((AttributeValue *)opened->firstChild->attributeValue)->v.date);
  freeGenerated(doc);
}

TEST(AttrText, StopsBeforeTheBufferEnds) {
  AttrFixture f;
  // Three pairs of 2 + 150 + 1 + 150 characters take 909; the fourth has 110 left.
  std::string pad(150, 'x');
  for (const char *dim : {"Size", "Opened", "Flag"}) outSetText(&f[dim]->name, (dim + pad).substr(0, 150).c_str());
  for (const char *leaf : {"10", "12-31-1999", "true"}) outSetText(&f[leaf]->name, (leaf + pad).substr(0, 150).c_str());
  ASSERT_EQ(0, f.setMember("P11", {"10", "12-31-1999", "true", "Red"}));
  struct Case {
    size_t lastName;  // length of the fourth member's name
    const char *end;
    size_t length;
  } cases[] = {{101, "y}", 1019 + 1}, {102, "x...}", 909 + 4}};
  for (const Case &c : cases) {
    outSetText(&f["Red"]->name, std::string(c.lastName, 'y').c_str());
    std::string t = f.text("P11");
    EXPECT_EQ(c.length, t.size()) << c.lastName;
    EXPECT_EQ(c.end, t.substr(t.size() - strlen(c.end))) << c.lastName;
  }
  char small[40];
  ASSERT_EQ(0, outGetAttrAssocText(small, sizeof small, f["P12"], f.doc));
  EXPECT_STREQ(" {...}", small);
  char list[20] = "Dims: ";
  ASSERT_EQ(0, outGetAttrDimListText(list, sizeof list, f["P2"], f.doc));
  EXPECT_EQ(strlen(list), strnlen(list, sizeof list));
}

TEST(AttrEdit, DeletedLeafLeavesEveryTextAndUndoBringsThemBack) {
  AttrFixture f;
  ASSERT_EQ(kAllTexts, AttrFixture::allTexts(f.doc));
  outClearSelection(f.doc);
  outAddToSelection(f.doc, f["10"]);
  ASSERT_EQ(0, outDeleteSelection(f.doc));
  EXPECT_EQ("P11 {Flag:true};P12 {Size:20-, Colour:Red};P2 {Size:100, Opened:12-31-1999};L1 {Size:20-};",
            AttrFixture::allTexts(f.doc));
  outUndo(f.doc);
  EXPECT_EQ(kAllTexts, AttrFixture::allTexts(f.doc));
  outUndo(f.doc);
  EXPECT_EQ("P11 {Flag:true};P12 {Size:20-, Colour:Red};P2 {Size:100, Opened:12-31-1999};L1 {Size:20-};",
            AttrFixture::allTexts(f.doc));
  EXPECT_TRUE(outTreeIsSound(f.doc));
}

TEST(AttrEdit, DeletedAttributeDimensionIsMarkedThenRemovedWithTheRecord) {
  AttrFixture f;
  outClearSelection(f.doc);
  outAddToSelection(f.doc, f["Colour"]);
  ASSERT_EQ(0, outDeleteSelection(f.doc));
  EXPECT_EQ(1, f["Product"]->pendingAssociations);
  EXPECT_EQ("P11 {Size:10, Flag:true};P12 {Size:20-};P2 {Size:100, Opened:12-31-1999};L1 {Size:20-};I1 {Size:10};",
            AttrFixture::allTexts(f.doc));
  outUndo(f.doc);
  EXPECT_EQ(0, f["Product"]->pendingAssociations);
  EXPECT_EQ(kAllTexts, AttrFixture::allTexts(f.doc));
  outUndo(f.doc);  // deleted again; a new record drops the old one and the association
  outSetUndoRecord(f.doc, OUT_UNDO_NONE, 0);
  EXPECT_EQ(3, f["Product"]->associationCount);
  EXPECT_EQ(0, f["Product"]->pendingAssociations);
  std::string path = scratchPath("attr_dimdeleted.otl");
  EXPECT_EQ(0, outWriteOutlineFile(f.doc, f.doc->root, path.c_str()));
}

TEST(AttrEdit, SetDimAssociationsKeepsReusesAndFrees) {
  AttrFixture f;
  // Kept: Size (index 0) and Colour (3); Opened (1) and Flag (2) free; a new dimension takes 1.
  OutlineMember *rating = f.add(f.doc->root, "Rating");
  f.add(rating, "5");
  ASSERT_EQ(0, outMakeAttrDimension(rating, OUT_ATTR_NUMERIC, f.doc));
  ASSERT_EQ(0, f.setDims("Product", {"Colour", "Rating", "Size"}));
  OutlineMember *p = f["Product"];
  ASSERT_EQ(3, p->associationCount);
  OutlineMember **dims = (OutlineMember **)p->attributeValue;
  EXPECT_EQ(f["Size"], dims[0]);
  EXPECT_EQ(rating, dims[1]);
  EXPECT_EQ(f["Colour"], dims[2]);
  EXPECT_EQ(0, f["Opened"]->hasAttributeMembers);
  EXPECT_EQ(0, f["Flag"]->hasAttributeMembers);
  EXPECT_EQ(1, rating->hasAttributeMembers);
  EXPECT_EQ("P11 {Size:10};P12 {Size:20-, Colour:Red};P2 {Size:100};L1 {Size:20-};I1 {Size:10};",
            AttrFixture::allTexts(f.doc));
  // A dimension in use elsewhere, or a standard one, is refused before anything changes.
  EXPECT_EQ(13, f.setDims("Product", {"Opened", "P1"}));
  EXPECT_EQ(3, p->associationCount);
  EXPECT_EQ(0, f.setDims("Product", {}));
  EXPECT_EQ(0, p->associationCount);
  EXPECT_EQ("", AttrFixture::allTexts(f.doc));
}

TEST(AttrEdit, MemberAssociationsAreCheckedBeforeAnyChange) {
  AttrFixture f;
  std::string before = f.text("P12");
  OutlineMember *loose = f.add(f.doc->root, "Loose");
  OutlineMember *leaf = f.add(loose, "x");
  ASSERT_EQ(0, outMakeAttrDimension(loose, OUT_ATTR_TEXT, f.doc));
  EXPECT_EQ(13, f.setMember("P12", {"Blue", "x"}));  // x's dimension is not associated
  EXPECT_EQ(before, f.text("P12"));
  // A key at the key count is outside the table.
  OutlineMember *blue = f["Blue"];
  uint32_t key = blue->attributeKey;
  blue->attributeKey = leaf->attributeKey + 1;
  EXPECT_EQ(13, f.setMember("P12", {"Blue"}));
  blue->attributeKey = key;
  EXPECT_EQ(before, f.text("P12"));
  EXPECT_EQ(0, f.setMember("P12", {"Blue"}));
  EXPECT_EQ(" {Colour:Blue}", f.text("P12"));
}

TEST(AttrEdit, MovesBetweenDimensionKinds) {
  AttrFixture f;
  // An attribute leaf moved into a standard dimension loses its value and key.
  OutlineMember *blue = f["Blue"];
  ASSERT_EQ(0, outMoveOneMember(f["P2"], blue, OUT_LINK_AFTER, f.doc));
  EXPECT_FALSE(blue->attributeValue);
  EXPECT_NE(OUT_DIM_ATTRIBUTE, blue->dimensionType);
  EXPECT_TRUE(blue->attributeExtra);  // a fresh, empty association array of Product
  // A standard member moved into an attribute dimension gets a value and a key.
  OutlineMember *p2 = f["P2"];
  ASSERT_EQ(0, outMoveOneMember(f["Big"], p2, OUT_LINK_AFTER, f.doc));
  EXPECT_EQ(OUT_DIM_ATTRIBUTE, p2->dimensionType);
  ASSERT_TRUE(p2->attributeValue);
  EXPECT_EQ(OUT_ATTR_NUMERIC, ((AttributeValue *)p2->attributeValue)->type);
  EXPECT_EQ(0, f.setMember("P11", {"P2"}));
  // The only child of Big moved out: Big is a leaf with a key of its own again.
  ASSERT_EQ(0, outMoveOneMember(f["Small"], f["100"], OUT_LINK_FIRST_CHILD, f.doc));
  EXPECT_EQ(0, f.setMember("P12", {"Big"}));
  EXPECT_EQ(" {Size:Big}", f.text("P12"));
  EXPECT_TRUE(outTreeIsSound(f.doc));
  ASSERT_EQ(0, outPrepareAttrSave(f.doc));
  outFinishAttrSave(f.doc);
}

TEST(AttrEdit, LongChainIsWalkedWithoutRecursion) {
  AttrFixture f;
  OutlineMember *chain = f.add(f.doc->root, "Chain");
  OutlineMember *m = chain;
  for (int i = 0; i < 100000; i++) {
    OutlineMember *c = outNewMember(0);
    outAddFirstChild(m, c);
    m = c;
  }
  m->name = outStrDup("7");
  ASSERT_EQ(0, outMakeAttrDimension(chain, OUT_ATTR_NUMERIC, f.doc));
  ASSERT_EQ(0, f.setDims("Product", {"Size", "Chain"}));
  MemberRef ref = {m, 0};
  ASSERT_EQ(0, outSetMemberAttrAssociations(&ref, f["P2"], f.doc));
  ASSERT_EQ(0, outPrepareAttrSave(f.doc));
  outFinishAttrSave(f.doc);
}

}  // namespace

namespace {

// Generated outlines carry consistent matrices: read back and saved again by the manager,
// the file comes out byte for byte the same.
TEST(AttrSave, GeneratedOutlinesSaveTheirMatricesUnchanged) {
  outInstallAttrHooks();
  for (uint32_t seed = 1; seed <= 6; seed++) {
    GenOptions o;
    o.seed = seed;
    o.members = 40 + 30 * seed;
    OutlineDocument *gen = generateOutline(o);
    std::string first = scratchPath("attr_gen1.otl"), second = scratchPath("attr_gen2.otl");
    ASSERT_EQ(0, outWriteOutlineFile(gen, gen->root, first.c_str()));
    freeGenerated(gen);
    OutlineDocument *doc = 0;
    OutlineMember *root = 0;
    ASSERT_EQ(0, outReadOutlineFile(&doc, first.c_str(), &root, 0, 0, 0, 1));
    doc->root = root;
    g_trace.clear();
    outSetAttrTrace(recordTrace);
    ASSERT_EQ(0, outCreateAttrMgr(doc));
    uint32_t associated = 0;
    for (OutlineMember *m = root; m; m = outWalkSubtree(m, root)) associated += m->attributeRole == OUT_ROLE_BASE;
    EXPECT_GT(associated, 0u) << seed;
    ASSERT_EQ(0, outWriteOutlineFile(doc, root, second.c_str()));
    EXPECT_TRUE(readFileBytes(first) == readFileBytes(second)) << seed;
    EXPECT_TRUE(g_trace.empty()) << seed << ": " << g_trace[0];
    outFreeAttrMgr(doc);
    freeGenerated(doc);
  }
  outSetAttrTrace(0);
  outSetAttrSaveHooks(0);
  outSetAttrEditHooks(0);
}

}  // namespace

namespace {

// Seeds for the reader's fuzz target with associations the manager reads back.
TEST(AttrSave, WritesAttributeSeedsWhenAsked) {
  const char *dir = getenv("OUTLINE_WRITE_CORPUS");
  if (!dir) GTEST_SKIP() << "set OUTLINE_WRITE_CORPUS to a folder to refresh the fuzz corpus";
  {
    AttrFixture f;
    ASSERT_EQ(0, outWriteOutlineFile(f.doc, f.doc->root, (std::string(dir) + "/attributes-fixture.otl").c_str()));
  }
  GenOptions o;
  o.seed = 11;
  o.members = 120;
  OutlineDocument *gen = generateOutline(o);
  ASSERT_EQ(0, outWriteOutlineFile(gen, gen->root, (std::string(dir) + "/attributes-generated.otl").c_str()));
  freeGenerated(gen);
}

}  // namespace

namespace {

// Moves between plain, associated and attribute members: what the moved member carries after.
TEST(AttrEdit, MoveMatrix) {
  struct Case {
    const char *moved, *target;
    int mode;
    bool attribute;  // a member of an attribute dimension with a value and a key of its own
    bool slots;      // an association array of an associated dimension
    const char *p11; // P11's text after the move
  } cases[] = {
      {"East", "West", OUT_LINK_AFTER, false, false, " {Size:10, Flag:true}"},
      {"East", "P2", OUT_LINK_AFTER, false, true, " {Size:10, Flag:true}"},
      {"East", "Blue", OUT_LINK_AFTER, true, false, " {Size:10, Flag:true}"},
      {"P11", "West", OUT_LINK_AFTER, false, false, ""},
      {"P11", "P2", OUT_LINK_AFTER, false, true, " {Size:10, Flag:true}"},
      {"P11", "Red", OUT_LINK_AFTER, true, false, ""},
      {"true", "West", OUT_LINK_AFTER, false, false, " {Size:10}"},
      {"true", "P2", OUT_LINK_AFTER, false, true, " {Size:10}"},
      {"true", "Red", OUT_LINK_AFTER, true, false, " {Size:10}"},
      {"true", "FALSE", OUT_LINK_AFTER, true, false, " {Size:10, Flag:true}"},
  };
  for (const Case &c : cases) {
    AttrFixture f;
    OutlineMember *market = f.add(f.doc->root, "Market");
    f.add(market, "East");
    f.add(market, "West");
    OutlineMember *m = f[c.moved];
    ASSERT_EQ(0, outMoveOneMember(f[c.target], m, c.mode, f.doc)) << c.moved << " to " << c.target;
    std::string what = std::string(c.moved) + " after " + c.target;
    EXPECT_EQ(c.attribute, m->dimensionType == OUT_DIM_ATTRIBUTE) << what;
    EXPECT_EQ(c.attribute, m->attributeValue != 0) << what;
    if (c.attribute) {
      MemberRef ref = {m, 0};
      EXPECT_EQ(OUT_ROLE_ATTRIBUTE, m->attributeRole) << what;
      EXPECT_EQ(outGetDimension(m)->attributeType, ((AttributeValue *)m->attributeValue)->type) << what;
      EXPECT_EQ(0, outSetMemberAttrAssociations(&ref, f["P12"], f.doc)) << what;
    }
    EXPECT_EQ(c.slots, m->attributeExtra != 0) << what;
    EXPECT_EQ(c.p11, f.text("P11")) << what;
    EXPECT_TRUE(outTreeIsSound(f.doc)) << what;
    EXPECT_EQ(0, outPrepareAttrSave(f.doc)) << what;
    outFinishAttrSave(f.doc);
  }
}

}  // namespace

namespace {

// A child added under an attribute leaf takes the leaf's place; undo gives the leaf back its
// key, and with it every base member's association, and redo takes it again.
TEST(AttrEdit, AddUnderLeafAndItsUndo) {
  AttrFixture f;
  OutlineMember *red = f["Red"];
  OutlineMember *dark = f.add(red, "Dark red");
  outRecordUndoAdd(f.doc, dark, 1);
  ASSERT_EQ(0, outRefreshAttrMember(dark, f.doc));
  EXPECT_FALSE(red->attributeValue);
  EXPECT_EQ(" {Size:20-}", f.text("P12"));
  EXPECT_EQ(0, f.setMember("P2", {"Dark red"}));
  outUndo(f.doc);
  EXPECT_FALSE(red->firstChild);
  EXPECT_EQ(" {Size:20-, Colour:Red}", f.text("P12"));
  ASSERT_TRUE(red->attributeValue);
  EXPECT_EQ("", f.text("P2"));
  outUndo(f.doc);
  EXPECT_EQ(dark, red->firstChild);
  EXPECT_EQ(" {Size:20-}", f.text("P12"));
  EXPECT_TRUE(outTreeIsSound(f.doc));
}

}  // namespace

namespace {

// The add entries by their names, on the record an add keeps: only a first child of an
// attribute leaf saves the leaf's key; undo gives leaf, key and associations back, redo takes
// them again; an add elsewhere leaves everything as it is both ways.
TEST(AttrEdit, AddEntriesKeepAndGiveBackTheLeafsKey) {
  struct Case {
    const char *parent, *sibling;  // where the new member goes: first child, or after sibling
    bool keepsKey;
  } cases[] = {
      {"Red", 0, true},
      {0, "Red", false},
      {"P1", 0, false},
  };
  for (const Case &c : cases) {
    AttrFixture f;
    std::string what = c.parent ? std::string("first child of ") + c.parent : std::string("after ") + c.sibling;
    OutlineMember *red = f["Red"];
    const uint32_t redKey = red->attributeKey;
    const std::string p12 = f.text("P12");
    OutlineMember *added = c.parent ? f.add(f[c.parent], "New") : outNewMember(f[c.sibling]->generation);
    if (!c.parent) {
      added->name = outStrDup("New");
      outInsertAfter(f[c.sibling], added);
    }
    OutlineUndoAdd record = {added, added->parent, added->previousSibling, {0, 0}};
    ASSERT_EQ(0, outSaveAttrRenameUndo(added, &record, c.parent ? 1 : 2, f.doc)) << what;
    EXPECT_EQ(c.parent ? 1u : 2u, record.attributeWords[0]) << what;
    EXPECT_EQ(c.keepsKey ? redKey : OUT_ATTR_NO_SAVED_KEY, record.attributeWords[1]) << what;
    ASSERT_EQ(0, outRefreshAttrMember(added, f.doc)) << what;
    if (c.keepsKey) {
      EXPECT_FALSE(red->attributeValue) << what;
      EXPECT_NE(p12, f.text("P12")) << what;
    }
    ASSERT_EQ(0, outUndoAttrAdd(&record, f.doc)) << what;
    EXPECT_TRUE(red->attributeValue) << what;
    EXPECT_EQ(redKey, red->attributeKey) << what;
    EXPECT_EQ(p12, f.text("P12")) << what;
    ASSERT_EQ(0, outRedoAttrAdd(&record, f.doc)) << what;
    EXPECT_EQ(!c.keepsKey, red->attributeValue != 0) << what;
    if (c.keepsKey) {
      EXPECT_NE(p12, f.text("P12")) << what;
    }
    EXPECT_TRUE(outTreeIsSound(f.doc)) << what;
  }
  AttrFixture f;
  EXPECT_EQ(OUT_ATTR_ERR_SEMANTIC, outSaveAttrRenameUndo(f["Red"], 0, 1, f.doc));
  EXPECT_EQ(0, outUndoAttrAdd(0, f.doc));
}

}  // namespace

namespace {

OutlineMember *addNamed(OutlineMember *parent, OutlineMember **last, const std::string &name) {
  OutlineMember *m = outNewMember(parent->generation + 1);
  m->name = outStrDup(name.c_str());
  if (*last) outInsertAfter(*last, m);
  else outAddFirstChild(parent, m);
  *last = m;
  return m;
}

// Product, a base dimension of product groups of products, and Size, a numeric attribute
// dimension of size groups of sizes associated with it, in a new document whose attribute
// manager runs; every step-th product i gets the size pick(i).
struct ProductsAndSizes {
  int productGroups, productsPerGroup, sizeGroups, sizesPerGroup;
  size_t step;
  size_t (*pick)(size_t product, size_t sizes);
};

void buildProductsAndSizes(const ProductsAndSizes &shape, OutlineDocument **made) {
  OutlineDocument *doc = *made = outNewOutlineDocument();
  doc->root = outNewMember(1);
  doc->root->name = outStrDup("Outline");
  OutlineMember *lastDim = 0, *lastGroup = 0, *lastLeaf = 0;
  OutlineMember *base = addNamed(doc->root, &lastDim, "Product");
  std::vector<OutlineMember *> products;
  for (int g = 0; g < shape.productGroups; g++) {
    OutlineMember *group = addNamed(base, &lastGroup, "g" + std::to_string(g));
    lastLeaf = 0;
    for (int i = 0; i < shape.productsPerGroup; i++)
      products.push_back(addNamed(group, &lastLeaf, "p" + std::to_string(g * shape.productsPerGroup + i)));
  }
  OutlineMember *size = addNamed(doc->root, &lastDim, "Size");
  std::vector<OutlineMember *> sizes;
  lastGroup = 0;
  for (int g = 0; g < shape.sizeGroups; g++) {
    OutlineMember *group = addNamed(size, &lastGroup, "s" + std::to_string(g));
    lastLeaf = 0;
    for (int i = 0; i < shape.sizesPerGroup; i++)
      sizes.push_back(addNamed(group, &lastLeaf, std::to_string(g * shape.sizesPerGroup + i)));
  }
  ASSERT_EQ(0, outCreateAttrMgr(doc));
  ASSERT_EQ(0, outMakeAttrDimension(size, OUT_ATTR_NUMERIC, doc));
  MemberRef ref = {size, 0};
  ASSERT_EQ(0, outSetDimAttrAssociations(&ref, base, doc));
  for (size_t i = 0; i < products.size(); i += shape.step) {
    ref = MemberRef{sizes[shape.pick(i, sizes.size())], 0};
    ASSERT_EQ(0, outSetMemberAttrAssociations(&ref, products[i], doc)) << i;
  }
}

// A matrix large enough to go from the model to the file without the writer's buffer reads
// back with every association, and a second save writes the same bytes.
TEST(AttrSave, LargeMatrixReadsBackWhole) {
  outInstallAttrHooks();
  OutlineDocument *doc = 0;
  ASSERT_NO_FATAL_FAILURE(buildProductsAndSizes(
      {30, 70, 10, 26, 2, [](size_t i, size_t sizes) { return i * 7 % sizes; }}, &doc));
  auto texts = [](OutlineDocument *d) {
    std::string all;
    char buffer[OUT_ATTR_TEXT_SIZE];
    OutlineMember *b = d->root->firstChild;
    for (OutlineMember *m = b; m; m = outWalkSubtree(m, b))
      if (outGetAttrAssocText(buffer, sizeof buffer, m, d) == 0 && buffer[0]) all += std::string(m->name) + buffer + ";";
    return all;
  };
  const std::string before = texts(doc);
  ASSERT_EQ(0u, before.find("p0 {Size:0};p2 {Size:14};")) << before.substr(0, 200);
  std::string first = scratchPath("attr_large1.otl"), second = scratchPath("attr_large2.otl");
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, first.c_str()));
  EXPECT_GT(readFileBytes(first).size(), (size_t)4 * 66 * 270);
  outFreeAttrMgr(doc);
  freeGenerated(doc);
  OutlineDocument *back = 0;
  OutlineMember *root = 0;
  ASSERT_EQ(0, outReadOutlineFile(&back, first.c_str(), &root, 0, 0, 0, 1));
  back->root = root;
  ASSERT_EQ(0, outCreateAttrMgr(back));
  EXPECT_EQ(before, texts(back));
  ASSERT_EQ(0, outWriteOutlineFile(back, root, second.c_str()));
  EXPECT_TRUE(readFileBytes(first) == readFileBytes(second));
  remove(first.c_str());
  remove(second.c_str());
  outFreeAttrMgr(back);
  freeGenerated(back);
  outSetAttrSaveHooks(0);
  outSetAttrEditHooks(0);
}

// Writes the prepared document twice: with the matrices as the manager left them (set bits,
// written a row at a time) and with them turned into words as the test counts them (written
// from the model as they are); the two files must be the same bytes, and those pinned when
// a size is given.
void expectSetBitsWriteAsWords(OutlineDocument *doc, const char *what, size_t pinnedSize = 0,
                               uint64_t pinnedHash = 0) {
  ASSERT_EQ(0, outPrepareAttrSave(doc)) << what;
  outSetAttrSaveHooks(0);
  std::string fromBits = scratchPath("attr_bits.otl"), fromWords = scratchPath("attr_words.otl");
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, fromBits.c_str())) << what;
  uint32_t matrices = 0;
  for (OutlineMember *d = doc->root->firstChild; d; d = d->nextSibling) {
    AssociationBitmap *b = d->dimensionType == OUT_DIM_ATTRIBUTE ? (AssociationBitmap *)d->attributeLinks : 0;
    if (!b || !b->setBits) continue;
    std::vector<uint32_t> w = AttrFixture::words(d);
    b->words = (uint32_t *)outAlloc(4 * w.size());
    memcpy(b->words, w.data(), 4 * w.size());
    outFree(b->setBits);
    b->setBits = 0;
    matrices++;
  }
  EXPECT_GT(matrices, 0u) << what;
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, fromWords.c_str())) << what;
  std::vector<uint8_t> bytes = readFileBytes(fromWords);
  EXPECT_TRUE(readFileBytes(fromBits) == bytes) << what;
  if (pinnedSize) {
    EXPECT_EQ(pinnedSize, bytes.size()) << what;
    EXPECT_EQ(pinnedHash, bytesHash(bytes)) << what;
  }
  outInstallAttrHooks();
  ASSERT_EQ(0, outFinishAttrSave(doc)) << what;
  remove(fromBits.c_str());
  remove(fromWords.c_str());
}

// A save writes the manager's matrices from their set bits through the writer's buffer, not
// from words: the bytes must be those of the words, for a matrix inside one record's buffer
// and one that takes several buffers of rows.
TEST(AttrSave, MatrixWrittenFromSetBitsHasTheBytesOfItsWords) {
  outInstallAttrHooks();
  {
    AttrFixture f;
    expectSetBitsWriteAsWords(f.doc, "fixture");
  }
  OutlineDocument *doc = 0;
  ASSERT_NO_FATAL_FAILURE(buildProductsAndSizes(
      {400, 100, 12, 25, 3, [](size_t i, size_t sizes) { return (i * 7 + i / 1000) % sizes; }}, &doc));
  // Pinned to the bytes of a writer that sized every record before writing any.
  expectSetBitsWriteAsWords(doc, "over 1 MB of matrix", 3323438, 13487885906645750051ull);
  outFreeAttrMgr(doc);
  freeGenerated(doc);
  outSetAttrSaveHooks(0);
}

}  // namespace
