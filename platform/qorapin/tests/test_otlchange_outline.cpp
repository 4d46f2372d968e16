// Change sets from outline edits, and change records applied to an outline: each edit of the
// table is made on a copy of one outline with its change log, recorded, checked field by
// field, written to a change file, read back into records and applied to another copy of the
// first outline, which must come out as the edited one. Then skip flags and failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "out_file.h"
#include "qor_otlchange_outline.h"

using namespace qor;

namespace {

// Hands out zeroed memory and keeps every pointer until the destructor frees them together.
// Records built from it must therefore not be read after this object is gone, so the tests declare
// it in the same scope as the records.
class TestBlocks : public QorPartBlocks {
 public:
  ~TestBlocks() override {
    for (void *b : blocks) free(b);
  }
  void *alloc(uint32_t size) override {
    // A request for zero bytes still gets one byte, so a null result means that the allocation
    // failed and not that the size was zero.
    void *b = calloc(1, size ? size : 1);
    blocks.push_back(b);
    return b;
  }
  // Does nothing on purpose: the pointer stays in blocks and the destructor frees it, so a free
  // here would release it twice.
  void release(void *) override {}
  std::vector<void *> blocks;
};

// An outline from lines: a name per line, one leading dot per level below the dimensions;
// a dimension line may end in " dense".
struct Outline {
  OutlineDocument *doc = nullptr;
  OutlineMember *root = nullptr;
  // last[n] holds the latest member that a line with n dots belongs under, with the root at
  // last[0]. For "..Jan" after ".Qtr1" the depth is 2, the parent is last[2], which is Qtr1, and
  // Jan itself goes to last[3]. A line may go at most one level deeper than the line before it,
  // otherwise it finds a null or outdated parent. The 16 slots allow up to 14 dots.
  explicit Outline(const char *text) {
    doc = outNewOutlineDocument();
    root = outNewMember(1);
    outSetText(&root->name, "Db");
    std::vector<OutlineMember *> last(16, nullptr);
    last[0] = root;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty()) continue;
      size_t depth = line.find_first_not_of('.');
      std::string name = line.substr(depth);
      // The suffix with its blank is 6 characters, so "Year dense" is cut to "Year". The size test
      // comes first because size() - 6 would wrap around for a shorter name.
      bool dense = name.size() > 6 && name.compare(name.size() - 6, 6, " dense") == 0;
      if (dense) name.resize(name.size() - 6);
      OutlineMember *parent = last[depth], *m = outNewMember(parent->generation + 1);
      outSetText(&m->name, name.c_str());
      if (dense) m->storage = OUT_STORAGE_DENSE;
      // Walks to the parent's last child so that siblings keep the order of their lines in the
      // text.
      OutlineMember *tail = parent->firstChild;
      while (tail && tail->nextSibling) tail = tail->nextSibling;
      if (tail) outInsertAfter(tail, m);
      else outAddFirstChild(parent, m);
      last[depth + 1] = m;
    }
    doc->changeTracking = 1;
  }
  // The tree goes first because freeing it needs the count of alias tables, which is read from the
  // document.
  ~Outline() {
    outFreeMemberTree(root, doc->aliasTables.count);
    outFreeOutlineDocument(doc);
  }
  // Searches depth first and returns the first match, so names must be unique in the whole outline
  // for an edit to reach the intended member. The root itself is not matched. A null from means
  // the whole outline; the recursion passes a real member and so stays below it. The edit helpers
  // use most results without a null check, so a mistyped name in a new case crashes there.
  OutlineMember *find(const char *name, OutlineMember *from = nullptr) const {
    for (OutlineMember *m = (from ? from : root)->firstChild; m; m = m->nextSibling) {
      if (strcmp(m->name, name) == 0) return m;
      if (OutlineMember *below = find(name, m)) return below;
    }
    return nullptr;
  }
  // The new table takes the old count as its index: after Default at 0, "Long" becomes 1. Nothing
  // is logged here, so the diff has to notice the table by comparing the two documents.
  void addTable(const char *name) { doc->aliasTables.names[doc->aliasTables.count++] = outStrDup(name); }
  // Every member with what the records carry, one line each.
  std::string dump(const OutlineMember *top = nullptr, int depth = 0) const {
    // The tests compare outlines through this text alone, so a property takes part in the
    // comparison only if it is printed here. Values left out are the defaults, which keeps the
    // lines short.
    std::string out;
    // A null top marks the outermost call, so the table lines are written once and not again for
    // each level of the recursion.
    if (!top) {
      top = root;
      for (uint32_t t = 0; t < doc->aliasTables.count; ++t) out += std::string("table ") + doc->aliasTables.names[t] + "\n";
    }
    for (const OutlineMember *m = top->firstChild; m; m = m->nextSibling) {
      out += std::string(depth, '.') + m->name;
      if (depth == 0) out += m->storage == OUT_STORAGE_DENSE ? " dense" : " sparse";
      if (m->shareOption) out += " share=" + std::to_string(m->shareOption);
      if (m->consolidation != OUT_CONS_ADD) out += " cons=" + std::to_string(m->consolidation);
      // The three values are written as digits side by side: a time balance of 2 with skip 1 and
      // no expense reporting gives "acct=210".
      if (m->timeBalance || m->skip || m->expenseReporting)
        out += " acct=" + std::to_string(m->timeBalance) + std::to_string(m->skip) + std::to_string(m->expenseReporting);
      if (m->formula) out += std::string(" formula=") + m->formula;
      if (m->currencyName) out += std::string(" currency=") + m->currencyName;
      for (const NameEntry *e = m->udaList; e; e = e->next) out += std::string(" uda=") + e->name;
      for (uint32_t t = 0; t < doc->aliasTables.count; ++t)
        if (m->aliases[t].alias) out += std::string(" alias:") + doc->aliasTables.names[t] + "=" + m->aliases[t].alias;
      // Children follow their parent with one more dot, so a member under the wrong parent or in
      // the wrong order changes the text.
      out += "\n" + dump(m, depth + 1);
    }
    return out;
  }
};

// The names are unique across all dimensions, as find needs. Year is the one dense dimension,
// which the case that makes a dimension sparse relies on.
const char kBase[] =
    "Year dense\n.Qtr1\n..Jan\n..Feb\n.Qtr2\n..Apr\n"
    "Market\n.East\n..Kokura\n.West\n"
    "Product\n.Yuzu\n";

// Edits as the outline editor makes them: the model changed and the change logged.
void addMember(Outline &o, const char *parent, const char *left, const char *name) {
  // A null left puts the new member before any children the parent already has.
  OutlineMember *p = o.find(parent), *l = left ? o.find(left) : nullptr, *m = outNewMember(p->generation + 1);
  outSetText(&m->name, name);
  if (l) outInsertAfter(l, m);
  else outAddFirstChild(p, m);
  outLogAddMember(o.doc, m, p, l);
}
// The dimension is placed after the last one and logged with the root as its parent. It must be
// linked before its child is added, because addMember looks the parent up by name.
void addDimension(Outline &o, const char *name, const char *child) {
  OutlineMember *last = o.root->firstChild;
  while (last->nextSibling) last = last->nextSibling;
  OutlineMember *d = outNewMember(2);
  outSetText(&d->name, name);
  outInsertAfter(last, d);
  outLogAddMember(o.doc, d, o.root, last);
  if (child) addMember(o, name, nullptr, child);
}
void remove(Outline &o, const char *name) {
  OutlineMember *m = o.find(name);
  // The member is logged while it still has its parent, siblings and children. It is unlinked
  // before the chain is freed so that its siblings do not go with it: removing East must leave
  // West.
  outLogDeleteMember(o.doc, m);
  outUnlinkMember(m);
  outFreeSiblingChain(m, o.doc->aliasTables.count);
}
void rename(Outline &o, const char *from, const char *to) {
  OutlineMember *m = o.find(from);
  outSetText(&m->name, to);
  // The model already holds the new name at this point, so the old one is passed from the caller's
  // text.
  outLogRenameMember(o.doc, m, from);
}
void move(Outline &o, const char *name, const char *parent, const char *left) {
  // The old parent and left sibling are read before the unlinking, which takes the member out of
  // both links; the log needs them afterwards.
  OutlineMember *m = o.find(name), *oldParent = m->parent, *oldLeft = m->previousSibling;
  outUnlinkMember(m);
  // A null parent stands for the root, which is how a dimension is moved. With a null left as
  // well, it becomes the first dimension.
  OutlineMember *p = parent ? o.find(parent) : o.root, *l = left ? o.find(left) : nullptr;
  if (l) outInsertAfter(l, m);
  else outAddFirstChild(p, m);
  outLogMoveMember(o.doc, m, oldParent, oldLeft, p, l);
}

// A change set in one line per record.
std::string describe(const OtlChangeSet &s) {
  std::string out;
  for (const OtlDimensionChange &d : s.dimensions) {
    out += "dim " + std::to_string(d.flags) + " " + d.name;
    // Optional parts are printed only when set, so an expected text without them also proves that
    // they are empty. In "move=Product@" nothing follows the @, which means no left sibling: the
    // dimension goes first.
    if (!d.newName.empty()) out += ">" + d.newName;
    out += " storage=" + std::to_string(d.storage);
    if (d.moved) out += " move=" + d.moveName + "@" + d.moveLeftSibling;
    out += "\n";
    for (const OtlMemberChange &m : d.members) {
      out += "  " + std::to_string(m.flags) + " " + m.name + " parent=" + m.parent + " left=" + m.leftSibling;
      // A previous name equal to the current one is not printed, so "was=" appears for real
      // renames only.
      if (!m.previousName.empty() && m.previousName != m.name) out += " was=" + m.previousName;
      if (m.propertyMask && m.propertyMask != QOR_OTL_PROP_ALL) out += " props=" + std::to_string(m.propertyMask);
      for (const OtlEntryChange &e : m.udas) out += " uda" + std::to_string(e.flags) + "=" + e.name;
      for (const OtlEntryChange &e : m.aliases) out += " alias" + std::to_string(e.flags) + "=" + e.table + ":" + e.name;
      if (!m.formula.empty()) out += " formula=" + m.formula;
      out += "\n";
    }
  }
  for (const OtlTableChange &t : s.tables) out += "table " + std::to_string(t.kind) + " " + t.name + "\n";
  return out;
}

// The records text is compared in full with the output of describe, so a change to that format
// means changing every case.
struct EditCase {
  const char *what;
  std::function<void(Outline &)> edit;
  const char *records;
};

// The number after "dim" is a sum of flags: 1 added, 2 deleted, 4 storage changed, 8 moved, 16
// renamed, 32 members changed. Members use 1 added, 2 deleted, 4 renamed, 8 moved and 16
// properties changed, so a member renamed and moved shows 12. An added dimension shows 1 even when
// members come with it, and two renames in a row collapse into one from the first name to the
// last.
const EditCase kEdits[] = {
    {"a member added", [](Outline &o) { addMember(o, "Qtr1", "Feb", "Mar"); },
     "dim 32 Year storage=0\n  1 Mar parent=Qtr1 left=Feb\n"},
    {"a member with its child deleted", [](Outline &o) { remove(o, "East"); },
     "dim 32 Market storage=1\n  2 East parent=Market left=\n  2 Kokura parent=East left=\n"},
    {"a member renamed", [](Outline &o) { rename(o, "Kokura", "Bos"); },
     "dim 32 Market storage=1\n  4 Bos parent=East left= was=Kokura\n"},
    {"a member renamed twice", [](Outline &o) { rename(o, "Jan", "J1"); rename(o, "J1", "January"); },
     "dim 32 Year storage=0\n  4 January parent=Qtr1 left= was=Jan\n"},
    {"a member moved to another parent", [](Outline &o) { move(o, "Apr", "Qtr1", "Feb"); },
     "dim 32 Year storage=0\n  8 Apr parent=Qtr1 left=Feb\n"},
    {"a member renamed and moved", [](Outline &o) { rename(o, "Apr", "April"); move(o, "April", "Qtr1", nullptr); },
     "dim 32 Year storage=0\n  12 April parent=Qtr1 left= was=Apr\n"},
    {"a member's formula, consolidation and account", [](Outline &o) {
       // The fields are set directly and nothing is logged, so the diff must find property changes
       // by comparing the two outlines.
       OutlineMember *m = o.find("Jan");
       outSetText(&m->formula, "Feb * 2;");
       m->consolidation = OUT_CONS_SUBTRACT;
       m->timeBalance = 2;
       m->skip = 1;
     }, "dim 32 Year storage=0\n  16 Jan parent=Qtr1 left= props=908 formula=Feb * 2;\n"},
    {"a member's share option and currency", [](Outline &o) {
       // The expected record shows these edits only through the props mask, since describe prints
       // neither value. The share option and currency name are compared later, in the dump of the
       // target.
       OutlineMember *m = o.find("West");
       m->shareOption = OUT_SHARE_LABEL_ONLY;
       outSetText(&m->currencyName, "USD");
       m->currencyConversion = 2;
     }, "dim 32 Market storage=1\n  16 West parent=Market left=East props=817\n"},
    {"a member's UDAs", [](Outline &o) {
       outAppendNameEntry(&o.find("Yuzu")->udaList, "Major", nullptr);
     }, "dim 32 Product storage=1\n  16 Yuzu parent=Product left= props=832 uda1=Major\n"},
    {"a member's alias set", [](Outline &o) { outSetMemberAlias(o.find("Yuzu"), 0, "Koala"); },
     "dim 32 Product storage=1\n  16 Yuzu parent=Product left= props=770 alias1=Default:Koala\n"},
    {"a dimension added with a member", [](Outline &o) { addDimension(o, "Scenario", "Actual"); },
     "dim 1 Scenario storage=1\n  1 Actual parent=Scenario left=\n"},
    {"a dimension added without members", [](Outline &o) { addDimension(o, "Version", nullptr); },
     "dim 1 Version storage=1\n"},
    {"a dimension deleted", [](Outline &o) { remove(o, "Product"); }, "dim 2 Product storage=1\n"},
    {"a dimension renamed", [](Outline &o) { rename(o, "Market", "Region"); },
     "dim 16 Market>Region storage=1\n"},
    {"a dimension moved first", [](Outline &o) { move(o, "Product", nullptr, nullptr); },
     "dim 8 Product storage=1 move=Product@\n"},
    {"a dimension made sparse", [](Outline &o) { o.find("Year")->storage = OUT_STORAGE_SPARSE; },
     "dim 4 Year storage=1\n"},
    {"an alias table added with an alias", [](Outline &o) {
       // The table must exist before the alias is set, because the alias is stored under the
       // table's index 1.
       o.addTable("Long");
       outSetMemberAlias(o.find("East"), 1, "Eastern region");
     }, "dim 32 Market storage=1\n  16 East parent=Market left= props=770 alias1=Long:Eastern region\ntable 1 Long\n"},
};

class OtlEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(OtlEditTest, RecordedChangesRebuildTheEditedOutline) {
  const EditCase &c = GetParam();
  // The three copies have separate jobs: before is what the diff compares against, after takes the
  // edit, and target receives the records without having seen the edit.
  Outline before(kBase), after(kBase), target(kBase);
  c.edit(after);
  const std::string want = after.dump();
  // 500 is an arbitrary time, passed in to see that it comes back in the set.
  OtlChangeSet set = qorOtlDiffOutlines(before.doc, before.root, after.doc, after.root, after.doc->changeHead, 500);
  EXPECT_EQ(500u, set.time);
  EXPECT_EQ(c.records, describe(set)) << c.what;

  std::string file = qorOtlEncode({set});
  std::vector<OtlChangeSet> read;
  // An empty string means success. The records are built from what was read and not from set, so a
  // field lost in the file shows up in the final dump.
  ASSERT_EQ("", qorOtlDecode((const unsigned char *)file.data(), file.size(), read));
  TestBlocks blocks;
  PartitionOtlChangeBlock records;
  // 0x3F has the bits 1 to 32 and 0x1F the bits 1 to 16, as wide as the dimension and member flags
  // in kEdits, so no kind of change is held back.
  ASSERT_TRUE(qorOtlBuildRecords(read, 0, 0x3F, 0x1F, QOR_OTL_PROP_ALL, blocks, records));
  std::string why;
  ASSERT_TRUE(qorOtlApplyRecords(target.doc, target.root, records, why)) << c.what << ": " << why;
  EXPECT_EQ(want, target.dump()) << c.what;
}

// Test names carry the case's index in kEdits and not its text, which is why the checks print
// what.
INSTANTIATE_TEST_SUITE_P(Edits, OtlEditTest, ::testing::ValuesIn(kEdits));

// One restructure of several edits, applied with some records skipped: only those stay out.
TEST(OtlApplyTest, SkippedRecordsStayOut) {
  Outline before(kBase), after(kBase);
  addMember(after, "Qtr1", "Feb", "Mar");
  rename(after, "Kokura", "Bos");
  addDimension(after, "Scenario", "Actual");
  rename(after, "Product", "Goods");
  after.addTable("Long");
  OtlChangeSet set = qorOtlDiffOutlines(before.doc, before.root, after.doc, after.root, after.doc->changeHead, 9);
  TestBlocks blocks;
  PartitionOtlChangeBlock records;
  ASSERT_TRUE(qorOtlBuildRecords({set}, 0, 0x3F, 0x1F, QOR_OTL_PROP_ALL, blocks, records));
  // The marks below reach records by position, so this order matters: Year with Mar, Market with
  // Bos, Product renamed to Goods, then Scenario added.
  ASSERT_EQ(4u, records.dimensionCount);
  ASSERT_EQ(1u, records.aliasTableCount);

  struct Skip {
    const char *what;
    std::function<void(PartitionOtlChangeBlock &)> mark;
    const char *gone;   // in the edited outline's dump, not in the result's
    const char *stays;  // in the result's dump
  };
  const Skip kSkips[] = {
      {"the added member", [](PartitionOtlChangeBlock &r) { r.dimensions->members->skip = 1; }, "..Mar\n", "..Feb\n"},
      {"the renamed member", [](PartitionOtlChangeBlock &r) { r.dimensions->next->members->skip = 1; }, "..Bos\n",
       "..Kokura\n"},
      {"the added dimension with its member",
       [](PartitionOtlChangeBlock &r) { r.dimensions->next->next->next->skip = 1; },
       "Scenario sparse\n.Actual\n", "Goods sparse\n"},
      {"the renamed dimension", [](PartitionOtlChangeBlock &r) { r.dimensions->next->next->skip = 1; },
       "Goods sparse\n", "Product sparse\n"},
      {"the added alias table", [](PartitionOtlChangeBlock &r) { r.aliasTables->kind += QOR_OTL_TABLE_SKIPPED; },
       "table Long\n", "table Default\n"},
  };
  const std::string edited = after.dump();
  for (const Skip &s : kSkips) {
    // Applying changes the outline, so each case starts from a new one. The records are shared by
    // all cases, so their marks must be undone at the end of each round.
    Outline target(kBase);
    s.mark(records);
    std::string why;
    ASSERT_TRUE(qorOtlApplyRecords(target.doc, target.root, records, why)) << s.what << ": " << why;
    const std::string got = target.dump();
    // Shows that the text really occurs in the edited outline; a mistyped one would be absent from
    // the result too and prove nothing.
    EXPECT_NE(std::string::npos, edited.find(s.gone)) << s.what;
    EXPECT_EQ(std::string::npos, got.find(s.gone)) << s.what << "\n" << got;
    EXPECT_NE(std::string::npos, got.find(s.stays)) << s.what << "\n" << got;
    // Unmarked again for the next case.
    for (PartitionDimChange *d = records.dimensions; d; d = d->next) {
      d->skip = 0;
      for (PartitionMemberChange *m = d->members; m; m = m->next) m->skip = 0;
    }
    // A skipped table is marked by a raised kind and not by a skip field, so unmarking means
    // setting the kind back. The one table here was added, so this is right whether or not the
    // case touched it.
    records.aliasTables->kind = QOR_OTL_TABLE_ADDED;
  }
}

// Records that do not fit the target outline fail with a reason; deleting what is gone does not.
TEST(OtlApplyTest, RecordsThatDoNotFitFailWithAReason) {
  struct Case {
    const char *what;
    std::function<void(Outline &)> edit;     // on the source
    std::function<void(Outline &)> prepare;  // on the target before applying
    const char *why;                         // empty: applies
  };
  // Removing Qtr2 from the target also removes Apr, the left sibling of May, yet the reason names
  // the parent. In the third case Mar stands under Qtr2 and not under Qtr1: a name found under
  // another parent still counts as there already.
  const Case kCases[] = {
      {"a parent the target lacks", [](Outline &o) { addMember(o, "Qtr2", "Apr", "May"); },
       [](Outline &o) { remove(o, "Qtr2"); }, "The parent Qtr2 of the added member May is missing"},
      {"a renamed member the target lacks", [](Outline &o) { rename(o, "Kokura", "Bos"); },
       [](Outline &o) { remove(o, "Kokura"); }, "The renamed member Kokura is missing"},
      {"an added member the target has", [](Outline &o) { addMember(o, "Qtr1", "Feb", "Mar"); },
       [](Outline &o) { addMember(o, "Qtr2", "Apr", "Mar"); }, "The added member Mar is there already"},
      {"a deleted member already gone", [](Outline &o) { remove(o, "West"); }, [](Outline &o) { remove(o, "West"); },
       ""},
  };
  for (const Case &c : kCases) {
    Outline before(kBase), after(kBase), target(kBase);
    c.edit(after);
    // Only the target is prepared. The diff compares before with after, so the records know
    // nothing of what the target lacks.
    c.prepare(target);
    OtlChangeSet set = qorOtlDiffOutlines(before.doc, before.root, after.doc, after.root, after.doc->changeHead, 1);
    TestBlocks blocks;
    PartitionOtlChangeBlock records;
    ASSERT_TRUE(qorOtlBuildRecords({set}, 0, 0x3F, 0x1F, QOR_OTL_PROP_ALL, blocks, records));
    std::string why;
    // An empty expected reason means that applying must succeed, and the next check then wants why
    // to be left empty as well.
    EXPECT_EQ(!*c.why, qorOtlApplyRecords(target.doc, target.root, records, why)) << c.what;
    EXPECT_EQ(c.why, why) << c.what;
  }
}

}  // namespace
