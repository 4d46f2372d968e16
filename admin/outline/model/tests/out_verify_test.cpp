// Verification of whole outlines: one small outline per flag bit, the outline-wide duplicate
// and association checks, and the texts the results window shows for a member.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "gc_chars.h"
#include "otl_describe.h"
#include "out_testgen.h"
#include "out_attr.h"
#include "out_attrmgr.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_formulacheck.h"
#include "out_lookup.h"
#include "out_verify.h"
#include "out_walk.h"

namespace {

// An outline from its description, with the attribute manager holding the associations.
struct Described {
  // Stays null when the description is refused, which is why the table tests assert it before they
  // go on.
  OutlineDocument *doc = nullptr;
  explicit Described(const std::vector<std::string> &lines) {
    std::string error;
    EXPECT_TRUE(otlDescribeOutline(lines, "Db", &doc, &error)) << error;
    if (doc) {
      EXPECT_EQ(0, outCreateAttrMgr(doc));
    }
  }
  // The attribute manager goes first because freeing it still needs the document.
  ~Described() {
    if (!doc) return;
    outFreeAttrMgr(doc);
    otlFreeDescribed(doc);
  }
  // The n-th member of that name in depth-first order (1 for the first).
  OutlineMember *operator()(const char *name, int n = 1) const {
    // The null test lets the walk pass members without a name. n counts down on matches only, so n
    // = 2 finds the second member of that name.
    for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root))
      if (m->name && strcmp(m->name, name) == 0 && --n == 0) return m;
    ADD_FAILURE() << "no member " << name;
    // The failure is already recorded; returning the root lets callers that dereference the result
    // carry on instead of crashing.
    return doc->root;
  }
  // Links a new last child straight into the tree. It sits one generation below its parent and
  // takes over the attribute dimension type, so that a member added under Red is checked as an
  // attribute member. Other parents give it type 0.
  OutlineMember *add(OutlineMember *parent, const char *name) const {
    OutlineMember *m = outNewMember(parent->generation + 1);
    m->name = outStrDup(name);
    m->consolidation = OUT_CONS_ADD;
    m->dimensionType = parent->dimensionType == OUT_DIM_ATTRIBUTE ? OUT_DIM_ATTRIBUTE : 0;
    linkLastChild(parent, m);
    return m;
  }
  // Sets the text without asking the validators, so a name such as "_East" can get into the tree
  // for the verification to find. The lookup is by the old name, so afterwards the member is found
  // by the new one only.
  void rename(const char *from, const char *to) const { outSetText(&(*this)(from)->name, to); }
  // Runs the whole verification with a zeroed context, so hooks and names not set here are null.
  // In the tables below the result is 0 for a clean outline, 1 when an error is flagged and 2 when
  // there are warnings only.
  int verify(int *wideFailed = nullptr) const {
    OutlineVerifyContext ctx = {};
    ctx.doc = doc;
    ctx.checkFormula = clbVerifyFormula;
    return outRunVerification(&ctx, wideFailed);
  }
  // Every member with flags, as "name=0x..." in depth-first order.
  std::string flagged() const {
    // Reads the flags the last run left on the members, so it has to be called after verify().
    // Members without flags are left out, and a clean outline gives an empty string.
    std::string s;
    char buf[32];
    for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root)) {
      if (!m->verifyFlags) continue;
      snprintf(buf, sizeof buf, "=0x%X", (unsigned)m->verifyFlags);
      s += std::string(s.empty() ? "" : " ") + m->name + buf;
    }
    return s;
  }
};

// The number of leading dots is the depth: Q1 is a child of Year and Jan a child of Q1. The
// outline verifies clean, so a flag in a row built on it comes from what that row adds or changes.
const std::vector<std::string> kPlain = {
    "dim Year time", ".Q1", "..Jan", "..Feb", "dim Measures accounts", ".Sales", ".Cost",
    "dim Market standard", ".East", ".West"};

// Clean as it stands: both associations are on leaves of Product, and the attribute dimension
// comes last. A standard dimension added after it gets Color flagged with 0x40000000.
const std::vector<std::string> kAttributes = {
    "dim Product standard", ".Yuzu attr=Red", ".Winter attr=Blue", "dim Color attribute:text", ".Red",
    ".Blue"};

// The base is taken by value, so the constants shared by many rows stay unchanged.
std::vector<std::string> with(std::vector<std::string> base, std::initializer_list<const char *> more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

using Tweak = std::function<void(Described &)>;

// One case: the outline is built from the lines, changed by the tweak if there is one, then
// verified. A tweak reaches states by writing to members directly, past the checks an edit would
// make.
struct Row {
  const char *what;
  std::vector<std::string> lines;
  Tweak tweak;
  // Compared as a whole string, so an extra flag or an extra member fails the row as surely as a
  // lacking one.
  const char *expected;  // every flagged member
  int result;
};

}  // namespace

// One outline per check: the members flagged, with their bits, and the result.
TEST(OutlineVerify, EachCheckFlagsItsMembers) {
  // A bit means different things on ordinary and on attribute members: 0x4 is a bad currency on
  // Sales but a formula or UDA on Red, and 0x100000 is a warning on Scenario but an error on a
  // Boolean dimension. Read each expected value by the kind of member it stands on.
  const Row rows[] = {
      {"clean", kPlain, nullptr, "", 0},
      {"clean with attributes", kAttributes, nullptr, "", 0},
      {"invalid name", kPlain, [](Described &d) { d.rename("East", "_East"); }, "_East=0x1", 1},
      {"invalid currency category", kPlain,
       [](Described &d) {
         d("Sales")->currencyConversion = 1;
         outSetText(&d("Sales")->currencyName, "@usd");
       },
       "Sales=0x4", 1},
      {"invalid currency of a country", with(kPlain, {"dim Land country", ".Japan"}),
       [](Described &d) { outSetText(&d("Japan")->currencyName, "#Missing"); }, "Japan=0x4", 1},
      {"two time dimensions", with(kPlain, {"dim Period time"}), nullptr, "Year=0x40 Period=0x40", 1},
      {"label only without children", kPlain, [](Described &d) { d("East")->shareOption = 2; },
       "East=0x1000", 1},
      {"time balance without time", {"dim Measures accounts", ".Sales"},
       [](Described &d) { d("Sales")->timeBalance = 2; }, "Sales=0x80", 1},
      {"invalid alias", kPlain, [](Described &d) { outSetMemberAlias(d("East"), 0, "(e)"); },
       "East=0x8", 1},
      {"invalid combination alias", kPlain,
       [](Described &d) { outAddCombinationAlias(d("East"), 0, "-x", "East->Jan"); }, "East=0x10", 1},
      {"combination naming no member", kPlain,
       [](Described &d) { outAddCombinationAlias(d("East"), 0, "EastNowhere", "East->Nowhere"); },
       "East=0x20", 1},
      {"empty combination text", kPlain,
       [](Described &d) {
         // The entry is made with a real combination first and its text emptied in place, so the
         // check meets an existing entry that names nothing.
         outAddCombinationAlias(d("East"), 0, "EastEmpty", "East");
         outSetText(&d("East")->aliases[0].combinations->memberCombination, "");
       },
       "East=0x20", 1},
      {"shared member with children", with(kPlain, {".Group", "..East share=3", "...Kid"}), nullptr,
       "East=0x400", 1},
      {"shared member with UDAs", with(kPlain, {".Group", "..East share=3 uda=Big"}), nullptr,
       "East=0x8000", 1},
      {"shared member with a formula", with(kPlain, {".Group", "..East share=3 formula=1;"}), nullptr,
       "East=0x4000", 1},
      {"formula that does not parse", kPlain,
       [](Described &d) { outSetText(&d("Sales")->formula, "((Cost"); }, "Sales=0x200", 1},
      {"sound formula", kPlain, [](Described &d) { outSetText(&d("Sales")->formula, "Cost * 2;"); }, "",
       0},
      {"name of a generation", with(kPlain, {"gen 3 Cities"}), [](Described &d) { d.rename("West", "cities"); },
       "cities=0x10000", 1},
      {"alias of a level", with(kPlain, {"lev 0 Towns"}),
       [](Described &d) { outSetMemberAlias(d("West"), 0, "TOWNS"); }, "West=0x10000", 1},
      {"dynamic leaf without formula", kPlain, [](Described &d) { d("East")->shareOption = 5; },
       "East=0x20000", 1},
      {"dynamic only child of a stored parent", {"dim Year time", ".Q1", "..Jan share=5 formula=1;"},
       nullptr, "Jan=0x40000", 1},
      {"dynamic only dimension", {"dim Year time share=5", ".Q1", ".Q2"}, nullptr, "", 0},
      {"dynamic dimension without children", with(kPlain, {"dim Scenario standard share=5 formula=1;"}),
       nullptr, "Scenario=0x100000", 2},
      {"time series without time", {"dts Y-T-D", "dim Measures accounts", ".Sales"}, nullptr,
       "Measures=0x200000 Sales=0x200000", 1},
      {"two-pass under a dynamic parent", {"dim Year time", ".Q1 share=5", "..Jan share=5 twopass=1 formula=1;", "..Feb", ".Q2"},
       nullptr, "Jan=0x400000", 1},
      {"dense base dimension", kAttributes, [](Described &d) { d("Product")->storage = OUT_STORAGE_DENSE; },
       "Product=0x800000", 1},
      {"associations at two levels",
       {"dim Product standard", ".Yuzu attr=Blue", ".Pack attr=Red", "..Winter", "..Zero",
        "dim Color attribute:text", ".Red", ".Blue"},
       nullptr, "Yuzu=0x1000000 Pack=0x1000000", 1},
      {"label-only member with associations",
       {"dim Product standard", ".Pack share=2 attr=Red", "..Winter", "..Zero", "dim Color attribute:text", ".Red"},
       [](Described &d) { d("Pack")->attributeRole = OUT_ROLE_BASE; }, "Pack=0x4000000", 1},
      {"implied share of a shared member with associations",
       {"dim Product standard", ".Yuzu", ".Pack", "..Yuzu share=3", ".Winter attr=Red", "dim Color attribute:text", ".Red"},
       [](Described &d) { d("Pack")->attributeRole = OUT_ROLE_BASE; }, "Pack=0x2000", 1},

      {"association sharing storage at another level",
       {"dim Product standard", ".Yuzu attr=Red", ".Pack", "..Winter", "dim Color attribute:text", ".Red", ".Blue"},
       [](Described &d) {
         // Yuzu is associated at the leaf level, while Pack is the parent of one child, Winter,
         // and shares its storage. Associating Pack as well gives a warning, so the result is 2.
         // The ASSERT leaves only this lambda; the verification still runs.
         MemberRef blue = {d("Blue"), nullptr};
         ASSERT_EQ(0, outSetMemberAttrAssociations(&blue, d("Pack"), d.doc));
       },
       "Pack=0x80000000", 2},
      {"attribute dimension of two base dimensions",
       {"dim Product standard", ".Yuzu attr=Red", "dim Market standard", ".East", "dim Color attribute:text", ".Red"},
       [](Described &d) {
         // On a base dimension attributeValue is an array of its attribute dimensions and
         // associationCount its length, and the two must be set together. Product already lists
         // Color through Yuzu's association, so listing it on Market too gives it a second base
         // dimension.
         OutlineMember *market = d("Market");
         OutlineMember **dims = (OutlineMember **)outAlloc(sizeof(OutlineMember *));
         dims[0] = d("Color");
         market->attributeValue = dims;
         market->associationCount = 1;
       },
       "Color=0x20", 1},

      {"attribute formula kept and reported", kAttributes,
       [](Described &d) { outSetText(&d("Red")->formula, "1;"); }, "Red=0x4", 1},
      {"attribute UDA kept and reported", kAttributes,
       [](Described &d) { outAppendNameEntry(&d("Red")->udaList, "Hot", nullptr); }, "Red=0x4", 1},
      {"attribute dimension without associations", {"dim Product standard", ".Yuzu", "dim Color attribute:text", ".Red"},
       nullptr, "Color=0x10", 1},
      {"Boolean member not named as set",
       {"dim Product standard", ".Yuzu attr=True", "dim Unsweetened attribute:boolean", ".True", ".False"},
       [](Described &d) { d.rename("False", "Maybe"); }, "Maybe=0x80", 1},
      {"numeric leaf that is no number",
       {"dim Product standard", ".Yuzu attr=10", "dim Size attribute:numeric", ".10", ".20"},
       [](Described &d) { d.rename("20", "big"); }, "big=0x100", 1},
      {"date leaf that is no date",
       {"dim Product standard", ".Yuzu attr=01-02-2000", "dim Launch attribute:date", ".01-02-2000", ".02-03-2001"},
       [](Described &d) { d.rename("02-03-2001", "02-30-2001"); }, "02-30-2001=0x200", 1},
      {"date leaf written with slashes",
       {"dim Product standard", ".Yuzu attr=01-02-2000", "dim Launch attribute:date", ".01-02-2000", ".02-03-2001"},
       [](Described &d) { d.rename("02-03-2001", "2/3/2001"); }, "2/3/2001=0x200", 1},
      {"invalid attribute name", kAttributes, [](Described &d) { d.rename("Blue", "Blue "); }, "Blue =0x1000", 1},
      {"attribute name of a generation", with(kAttributes, {"gen 2 Shades"}),
       [](Described &d) { d.rename("Blue", "SHADES"); }, "SHADES=0x2000", 1},
      {"invalid attribute alias", kAttributes, [](Described &d) { outSetMemberAlias(d("Red"), 0, "=r"); },
       "Red=0x4000", 1},
      {"attribute dimension before a standard one", with(kAttributes, {"dim Market standard", ".East"}), nullptr,
       "Color=0x40000000", 1},
      {"full name too long",
       {"dim Product standard", ".Yuzu attr=10", "dim Size attribute:numeric",
        ".Pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp", "..10"},
       [](Described &d) { d.doc->attributeSettings.nameSource = 1; }, "10=0x800", 1},
      {"full name of a member's name",
       {"dim Product standard", ".Yuzu attr=10", ".10_Size", "dim Size attribute:numeric", ".10"},
       [](Described &d) {
         // With these settings the leaf 10 is compared as "10_Size", which is also the name of a
         // Product member. The ordinary member gets 0x2 and the attribute member 0x400 for the
         // same clash.
         d.doc->attributeSettings.nameSource = 4;
         d.doc->attributeSettings.namePosition = 1;
       },
       "10_Size=0x2 10=0x400", 1},
      {"group associated with a base member", kAttributes, [](Described &d) { d.add(d("Red"), "Crimson"); },
       "Red=0x8", 1},
      {"attribute alias of a member's name", kAttributes,
       [](Described &d) { outSetMemberAlias(d("Red"), 0, "Yuzu"); }, "Yuzu=0x100 Red=0x8000", 1},
  };
  // The flags are compared even when the result is wrong, so a failing row shows both. The trace
  // adds the row's text to each message; the ASSERT ends the whole test, since nothing can be done
  // without a document.
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    Described d(row.lines);
    ASSERT_TRUE(d.doc);
    if (row.tweak) row.tweak(d);
    EXPECT_EQ(row.result, d.verify());
    EXPECT_EQ(row.expected, d.flagged());
  }
}

// Case rules, shared members and their stored members, aliases against names, the longest
// double-byte name, the reserved names and texts that are empty: one small outline each.
TEST(OutlineVerify, EdgeCases) {
  const Row rows[] = {
      // Empty texts (read from a file) go through the ordering keys of the duplicate checks.
      {"empty names and aliases", {"dim Market standard", ".East", ".West", ".North"},
       [](Described &d) {
         // The two empty names are invalid (0x1), equal to each other (0x2) and equal to North's
         // empty alias (0x100), which makes 0x103. North's alias is itself invalid (0x8) and takes
         // part in the same clash, which makes 0x108. The names print as nothing before the "=".
         outSetText(&d("East")->name, "");
         outSetText(&d("West")->name, "");
         outSetMemberAlias(d("North"), 0, "");
       },
       "=0x103 =0x103 North=0x108", 1},
      {"A and a ignoring case", {"dim Market standard", ".A", ".a"}, nullptr, "A=0x2 a=0x2", 1},
      {"A and a by case", {"case 1", "dim Market standard", ".A", ".a"}, nullptr, "", 0},
      {"shared A without stored A", {"dim Market standard", ".G", "..A share=3"}, nullptr, "A=0x800", 1},
      {"shared A in another dimension's A", {"dim Market standard", ".A", "dim Other standard", ".A share=3"},
       nullptr, "A=0x800", 1},
      {"shared A before a stored A with children", {"dim Market standard", ".G", "..A share=3", ".A", "..A1"},
       nullptr, "A=0x10000000", 2},
      {"shared A after its stored A", {"dim Market standard", ".A", "..A1", ".G", "..A share=3"}, nullptr, "", 0},
      {"alias equal to another member's name", {"dim Market standard", ".East a0=West", ".West"}, nullptr,
       "East=0x100 West=0x100", 1},
      {"own alias equal to own name", {"dim Market standard", ".East a0=east"}, nullptr, "", 0},
      {"alias of a shared member", {"dim Market standard", ".East a0=Orient", ".G", "..East share=3 a0=Orient"},
       nullptr, "", 0},
      {"combination alias equal to an alias",
       {"dim Market standard", ".East a0=Orient", ".West"},
       [](Described &d) { outAddCombinationAlias(d("West"), 0, "orient", "West"); }, "East=0x100 West=0x100", 1},
      {"80 double-byte characters", {"dim Market standard"},
       [](Described &d) {
         // 80 characters take 160 bytes, so a limit counted in bytes would refuse this name. The
         // trail byte 0x5C must not be taken for a backslash either.
         std::string name;
         for (int i = 0; i < 80; i++) name += "\x83\x5C";
         outSetText(&d.add(d("Market"), "x")->name, name.c_str());
       },
       "", 0},
      {"#missing", {"dim Market standard", ".#missing"}, nullptr, "#missing=0x1", 1},
      {"Boolean dimension with one child",
       {"dim Product standard", ".Yuzu attr=True", "dim Unsweetened attribute:boolean", ".True"}, nullptr,
       "Unsweetened=0x100000", 1},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    Described d(row.lines);
    ASSERT_TRUE(d.doc);
    if (row.tweak) row.tweak(d);
    EXPECT_EQ(row.result, d.verify());
    EXPECT_EQ(row.expected, d.flagged());
  }
}

// Pins the limit from both sides: 100 children pass, 101 give a warning and the result 2. Other is
// there so that All is not the only child of a stored parent, which would be flagged for itself.
TEST(OutlineVerify, DynamicMemberWithManyChildren) {
  for (int children : {100, 101}) {
    Described d({"dim Market standard", ".All share=5", ".Other"});
    // The running number keeps the names distinct, so no duplicate flag mixes into the result.
    for (int i = 0; i < children; i++) d.add(d("All"), ("M" + std::to_string(i)).c_str());
    EXPECT_EQ(children > 100 ? 2 : 0, d.verify());
    EXPECT_EQ(children > 100 ? OUT_VF_DYNAMIC_MANY_CHILDREN : 0u, d("All")->verifyFlags) << children;
  }
}

// Full names under the naming settings, as the duplicate check and the writer build them.
TEST(OutlineVerify, FullNamesByParent) {
  // Red is a direct child of the dimension, so the parent's name that goes into its full name is
  // Color.
  Described d({"dim Product standard", ".Yuzu attr=Red", "dim Color attribute:text", ".Red"});
  OutlineDocument *doc = d.doc;
  doc->attributeSettings.nameSource = 1;
  const struct {
    // Position 1 puts the member's name first and 0 puts it last. Separators 0, 1 and 2 give "_",
    // "|" and "^"; with 3 the result is the member's own name alone, and the call still returns 1.
    uint16_t position, separator;
    const char *full;
  } rows[] = {{1, 0, "Red_Color"}, {0, 0, "Color_Red"}, {0, 1, "Color|Red"}, {1, 2, "Red^Color"}, {0, 3, "Red"}};
  for (const auto &row : rows) {
    doc->attributeSettings.namePosition = row.position;
    doc->attributeSettings.nameSeparator = (uint8_t)row.separator;
    // Each call allocates a new string that the caller has to release with outFree.
    char *full = nullptr;
    ASSERT_EQ(1, outAttrMemberFullName(d("Red"), doc, &full));
    EXPECT_STREQ(row.full, full);
    outFree(full);
  }
}

// Step 2 settles what attribute members cannot hold and keeps what the user typed.
TEST(OutlineVerify, NormalisationKeepsFormulasAndUdas) {
  // Red and its dimension get settings an attribute member cannot have, are checked as they are,
  // and are then verified as a whole. The run corrects the storage, the share option and the
  // two-pass mark by itself, but leaves the formula and the UDA in place and reports them.
  Described d(kAttributes);
  OutlineMember *red = d("Red"), *color = d("Color");
  outSetText(&red->formula, "1;");
  outAppendNameEntry(&red->udaList, "Hot", nullptr);
  red->twoPass = 1;
  color->storage = OUT_STORAGE_DENSE;
  red->shareOption = OUT_SHARE_STORE;
  // Checked alone, before the settling, each property is reported.
  OutlineVerifyContext ctx = {};
  ctx.doc = d.doc;
  // Red itself has no storage set here; its dense flag follows from the setting on its dimension
  // Color.
  EXPECT_EQ(OUT_VFA_DENSE | OUT_VFA_NOT_DYNAMIC | OUT_VFA_PROPERTIES, outVerifyMember(&ctx, red));
  // Masked to the one bit, so other flags on the dimension do not matter to this line.
  EXPECT_EQ(OUT_VFA_DENSE, outVerifyMember(&ctx, color) & OUT_VFA_DENSE);

  // From here on the calls to the editor are recorded. They are installed after the direct checks,
  // so the record holds what the full run reports.
  outUseRecordingEditorHooks();
  EXPECT_EQ(1, d.verify());
  EXPECT_EQ("Red=0x4", d.flagged());
  EXPECT_STREQ("1;", red->formula);
  ASSERT_TRUE(red->udaList);
  EXPECT_STREQ("Hot", red->udaList->name);
  EXPECT_EQ(0u, red->twoPass);
  EXPECT_EQ((uint32_t)OUT_STORAGE_SPARSE, color->storage);
  EXPECT_EQ((uint32_t)OUT_SHARE_DYNAMIC, red->shareOption);
  // The settled properties are a change of the outline.
  ASSERT_EQ(1u, outRecordedCallCount());
  EXPECT_EQ(OutlineEditorCall::Modified, outRecordedCall(0)->kind);
  // Starts a new record. The second run finds the properties already settled, so it must not
  // report the outline as modified again.
  outUseRecordingEditorHooks();
  d.verify();
  EXPECT_EQ(0u, outRecordedCallCount());
  // The hooks are global and would otherwise stay in place for the tests that run after this one.
  outSetEditorHooks(nullptr);
}

// The formula check is asked with the member, the run's database and the server option.
TEST(OutlineVerify, FormulaRequest) {
  Described d(kPlain);
  outSetText(&d("Sales")->formula, "Cost * 2;");
  d.doc->serverFormulaCheck = 1;
  // The list of calls is shared by the whole test program, and other tests add to it; without
  // clearing, the count below would depend on which tests ran before.
  clbClearVerifyFormulaCalls();
  OutlineVerifyContext ctx = {};
  ctx.doc = d.doc;
  ctx.checkFormula = clbVerifyFormula;
  ctx.application = "Retail";
  ctx.database = "Brews";
  EXPECT_EQ(0, outRunVerification(&ctx, nullptr));
  // Sales holds the only formula, so exactly one request is expected. The ASSERT also protects the
  // access to the first element.
  ASSERT_EQ(1u, clbVerifyFormulaCalls().size());
  const ClbVerifyFormulaCall &call = clbVerifyFormulaCalls()[0];
  EXPECT_EQ("Sales", call.memberName);
  EXPECT_EQ("Cost * 2;", call.formula);
  // The value comes from serverFormulaCheck on the document, while the application and database
  // come from the context.
  EXPECT_EQ(1, call.checkOnServer);
  EXPECT_EQ("Retail", call.application);
  EXPECT_EQ("Brews", call.database);
  // A check that cannot run counts as a formula error.
  ctx.checkFormula = [](void *, FormulaEditRequest *, int) { return 9; };
  // The replacement returns 9 without looking at the formula, so the formula that passed a moment
  // ago is now flagged and the run fails.
  EXPECT_EQ(1, outRunVerification(&ctx, nullptr));
  EXPECT_EQ(OUT_VF_FORMULA, d("Sales")->verifyFlags);
}

// Marks of associations pending removal survive the numbering of a verification.
TEST(OutlineVerify, KeepsPendingRemovalMarks) {
  Described d(kAttributes);
  d("Color")->attributeFlags |= OUT_AFLAG_REMOVE_MARK;
  d.verify();
  EXPECT_TRUE(d("Color")->attributeFlags & OUT_AFLAG_REMOVE_MARK);
}

// The member decides which table its bits are read from. Yuzu is an ordinary member and can have
// errors and warnings; for Red and Color the lists hold errors only. The ids come in table order,
// which need not be the order of the bits or of the numbers, as 384 before 104 shows.
TEST(OutlineVerify, MessageIdsInTableOrder) {
  Described d(kAttributes);
  const struct {
    const char *member;
    uint32_t flags;
    std::vector<uint32_t> errors, warnings;
  } rows[] = {
      {"Yuzu", OUT_VF_IMPLIED_LEVEL | OUT_VF_NAME | OUT_VF_SHARED_BEFORE_BASE | OUT_VF_DUPLICATE_ALIAS,
       {104, 144}, {322, 402}},
      {"Yuzu", OUT_VF_DYNAMIC_DIMENSION | OUT_VF_LABEL_ASSOCIATIONS | OUT_VF_CURRENCY, {106, 419}, {324}},
      {"Red", OUT_VFA_DUPLICATE_ALIAS | OUT_VFA_DENSE | OUT_VFA_NAME | OUT_VF_TIME_SERIES, {384, 104, 144, 350}, {}},
      {"Color", OUT_VFA_BOOLEAN_CHILDREN | OUT_VFA_NOT_DYNAMIC, {398, 413}, {}},
  };
  for (const auto &row : rows) {
    OutlineMember *m = d(row.member);
    m->verifyFlags = row.flags;
    // The call fills the caller's arrays and does not get their size, so they must hold the
    // longest list. With every bit set that is 24 ids, well within 40.
    uint32_t errors[40], warnings[40], ne = 0, nw = 0;
    outVerifyMessageIds(m, errors, &ne, warnings, &nw);
    EXPECT_EQ(row.errors, std::vector<uint32_t>(errors, errors + ne)) << row.member;
    EXPECT_EQ(row.warnings, std::vector<uint32_t>(warnings, warnings + nw)) << row.member;
  }
  // Every bit of both tables has its text.
  OutlineMember *yuzu = d("Yuzu"), *red = d("Red");
  // With all 32 bits set, 28 give a text on Yuzu, 24 errors and 4 warnings, and 18 on Red. A bit
  // added to either table changes these counts.
  yuzu->verifyFlags = red->verifyFlags = 0xFFFFFFFFu;
  uint32_t errors[40], warnings[40], ne = 0, nw = 0;
  outVerifyMessageIds(yuzu, errors, &ne, warnings, &nw);
  EXPECT_EQ(24u, ne);
  EXPECT_EQ(4u, nw);
  // The counters are not reset in between: the call sets them rather than adding to them, or this
  // would give 42 instead of 18.
  outVerifyMessageIds(red, errors, &ne, warnings, &nw);
  EXPECT_EQ(18u, ne);
  EXPECT_EQ(0u, nw);
}

// Members of the attribute-calculations dimension show their own texts for duplicates.
TEST(OutlineVerify, AttributeCalculationsDuplicates) {
  Described d(with(kAttributes, {"dim More standard", ".Sum"}));
  d.verify();
  // The first Sum is the one added under More; the second belongs to the attribute-calculations
  // dimension, which the lines do not mention. The role is asserted next, so a change in the order
  // of dimensions cannot quietly make this test look at the wrong member.
  OutlineMember *calcSum = d("Sum", 2);
  ASSERT_EQ(OUT_ROLE_ATTRIBUTE_CALC, calcSum->attributeRole);
  EXPECT_TRUE(calcSum->verifyFlags & OUT_VF_DUPLICATE_NAME);
  uint32_t errors[40], warnings[40], ne = 0, nw = 0;
  outVerifyMessageIds(calcSum, errors, &ne, warnings, &nw);
  // ne is unsigned, so with no errors ne - 1 would wrap round and read far outside the array.
  ASSERT_GE(ne, 1u);
  EXPECT_EQ(411u, errors[ne - 1]);
  for (uint32_t i = 0; i < ne; i++) EXPECT_NE(105u, errors[i]);
}

// Keys order names as the locale comparison does and are equal exactly when the names are
// equal under the case rule: a total order the sort-based duplicate checks can rely on.
TEST(OutlineVerify, SortKeysAgreeWithTheCaseRule) {
  const char *pieces[] = {"a", "A", "b", "Z", "_", " ", "1", "\x82\x60", "\x82\x81", "\x83\x5C",
                          "\x83\x7C", "\x81\x40", "\x88\x9F", "\xB1", "\x7F", "~"};
  // A fixed seed makes the same names on every run, so the indexes in a failure message can be
  // traced again.
  uint32_t seed = 7;
  // The multiplication wraps, which is well defined for an unsigned value. Bits 16 to 30 are
  // returned, a number from 0 to 32767.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  // Besides the empty name these are a lead byte with nothing after it, alone and behind a letter;
  // keys have to order such cut characters too.
  std::vector<std::string> names = {"", "\x82", "a\x82"};
  for (int i = 0; i < 400; i++) {
    std::string s;
    for (int n = next() % 6; n > 0; n--) s += pieces[next() % (sizeof pieces / sizeof pieces[0])];
    names.push_back(s);
  }
  // Comparisons promise only the sign of their result, so both sides are reduced to -1, 0 or 1
  // before they are compared.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (int cs = 0; cs < 2; cs++) {
    std::vector<std::string> keys;
    for (const std::string &n : names) {
      // A key fits in the length of its name plus one byte. The call returns the key's length, and
      // the resize cuts the buffer to it.
      std::string k(n.size() + 1, '\0');
      k.resize(outNameSortKey(n.c_str(), cs, &k[0], k.size()));
      keys.push_back(k);
    }
    for (size_t i = 0; i < names.size(); i++)
      for (size_t j = 0; j < names.size(); j++) {
        const int byKey = sign(strcmp(keys[i].c_str(), keys[j].c_str()));
        // gcCompareText takes a flag for ignoring case, the opposite of cs, hence the negation;
        // outCompareNames below takes cs as it is. All ordered pairs are tried, so the reversed
        // comparison is covered as well.
        ASSERT_EQ(sign(gcCompareText(names[i].c_str(), names[j].c_str(), !cs)), byKey) << i << " " << j << " " << cs;
        ASSERT_EQ(outCompareNames(names[i].c_str(), names[j].c_str(), cs) == 0, byKey == 0);
      }
    // Transitivity over sorted triples follows from the byte order; spot-check it anyway.
    for (int t = 0; t < 2000; t++) {
      const std::string &a = keys[next() % keys.size()], &b = keys[next() % keys.size()], &c = keys[next() % keys.size()];
      // Random triples that are not in ascending order are passed over, so fewer than 2000 are
      // really tested.
      if (a <= b && b <= c) {
        ASSERT_LE(a, c);
      }
    }
  }
}

// Duplicates found do not depend on where equal names stand in the outline.
TEST(OutlineVerify, DuplicateAliasesInAnyOrder) {
  // The aliases "X" and "x" are equal when case is ignored. The orders place them next to each
  // other, at both ends and apart with another alias between them.
  const std::vector<std::vector<std::string>> orders = {
      {"dim M standard", ".A a0=X", ".B a0=x", ".C", ".D a0=Y"},
      {"dim M standard", ".D a0=Y", ".C", ".B a0=x", ".A a0=X"},
      {"dim M standard", ".C", ".B a0=x", ".D a0=Y", ".A a0=X"}};
  for (const auto &lines : orders) {
    Described d(lines);
    EXPECT_EQ(1, d.verify());
    // Both holders of the alias are flagged, not just the one met second, and neither gets any
    // other bit.
    EXPECT_EQ(OUT_VF_DUPLICATE_ALIAS, d("A")->verifyFlags);
    EXPECT_EQ(OUT_VF_DUPLICATE_ALIAS, d("B")->verifyFlags);
    EXPECT_EQ(0u, d("C")->verifyFlags | d("D")->verifyFlags);
  }
}

// No formula check is set in the context, which is enough here because the outline has no
// formulas.
TEST(OutlineVerify, ChainOrsTheFlagsOfSubtrees) {
  Described d(kPlain);
  d.rename("Jan", "_Jan");
  outSetMemberAlias(d("West"), 0, "(w)");
  OutlineVerifyContext ctx = {};
  ctx.doc = d.doc;
  EXPECT_EQ(OUT_VF_NAME, outVerifyMemberChain(&ctx, d("Q1")));
  // Starting at Year also brings in the alias flag of West, which is in a later dimension: the
  // chain covers the following siblings with their subtrees. Q1 has no sibling, so the call above
  // reports Jan's name alone.
  EXPECT_EQ(OUT_VF_NAME | OUT_VF_ALIAS, outVerifyMemberChain(&ctx, d.doc->root->firstChild));
  EXPECT_EQ(0u, outVerifyMember(&ctx, d.doc->root));
}

// A whole run checks combination texts against its sorted names; each text must be judged as
// the combination resolver judges it, under both case rules and both kinds of attribute name
// (a leaf compared by its full name still resolves by its own name, its full name does not).
TEST(OutlineVerify, CombinationTextsAgreeWithTheResolver) {
  // Matches no member, so it must be refused alone and as the second part of a combination,
  // however long it is.
  const std::string longName(300, 'a');
  const std::vector<std::string> texts = {
      "East", "eAST", "East->West", " East , West ", "\"East\"", "\"East,West\"", "East,,West", "10", "20",
      "30", "10_Size", "Size_10", "Size", "Yuzu", "\x82\x60x", "\x82\x81X", "\x82\x81x", "Nowhere", "East->",
      "->East", "East\t", longName, "East->" + longName, "Pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp"};
  const struct {
    // The first setting gives the leaf 10 the full name "10_Size", the second "Size_10". Both
    // texts are in the list and must be refused under either setting.
    uint8_t source, position;
  } namings[] = {{4, 1}, {1, 0}};
  int resolved = 0, refused = 0;
  for (const auto &naming : namings)
    for (int cs = 0; cs < 2; cs++) {
      Described d({"dim Market standard", ".East", ".West", ".\x82\x60x", "dim Product standard", ".Yuzu attr=10",
                   "dim Size attribute:numeric", ".10", ".20",
                   ".Pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp", "..30"});
      d.doc->caseSensitive = cs;
      d.doc->attributeSettings.nameSource = naming.source;
      d.doc->attributeSettings.namePosition = naming.position;
      std::vector<std::string> all = texts;
      if (d.doc->root->name) all.push_back(d.doc->root->name);
      for (const std::string &text : all) {
        // Clears the entry of the turn before, so that the flag read below can come from the
        // current text only.
        outFreeMemberAliases(d("East"), 1);
        ASSERT_EQ(OUT_OK, outAddCombinationAlias(d("East"), 0, "EastCombined", "East"));
        // The entry is added with a valid text and then overwritten, so that texts naming no
        // member reach the verification as well.
        outSetText(&d("East")->aliases[0].combinations->memberCombination, text.c_str());
        // The resolver gives the expected answer. The null argument asks only whether the text
        // resolves, not to which members.
        const bool names = outResolveMemberCombination(d.doc->root, text.c_str(), cs, 0, nullptr) == OUT_OK;
        (names ? resolved : refused)++;
        d.verify();
        EXPECT_EQ(!names, (d("East")->verifyFlags & OUT_VF_COMBINATION_MEMBERS) != 0)
            << "\"" << text << "\" case-sensitive " << cs << " naming " << (int)naming.source;
        OutlineVerifyContext ctx = {};
        ctx.doc = d.doc;
        // The same text is judged once more with the member checked alone, outside a full run;
        // both ways must agree.
        EXPECT_EQ(!names, (outVerifyMember(&ctx, d("East")) & OUT_VF_COMBINATION_MEMBERS) != 0) << text;
      }
    }
  // Makes sure both outcomes really occurred, since the comparisons would also hold if the
  // resolver refused or accepted everything.
  EXPECT_GT(resolved, 10);
  EXPECT_GT(refused, 10);
}

// Members added after numbering (by the hook before the member checks) are still checked and
// compared: the arrays sized from the numbering grow.
TEST(OutlineVerify, MembersAddedBeforeTheChecks) {
  Described d(kPlain);
  OutlineVerifyContext ctx = {};
  ctx.doc = d.doc;
  // The hook is a plain function pointer and its lambda can capture nothing, so the fixture
  // travels through the context.
  ctx.user = &d;
  ctx.beforeMemberChecks = [](OutlineVerifyContext *c) {
    Described &dd = *(Described *)c->user;
    // 200 members are far more than the outline had when it was numbered, so arrays of the
    // original size could not hold them.
    for (int i = 0; i < 200; i++) dd.add(dd("West"), ("W" + std::to_string(i)).c_str());
    dd.add(dd("West"), "east");
    dd.add(dd("West"), "_late");
  };
  EXPECT_EQ(1, outRunVerification(&ctx, nullptr));
  // The added "east" equals East only when case is ignored, so the expected flag follows the
  // outline's own rule. The run fails in either case because of "_late".
  const uint32_t duplicate = d.doc->caseSensitive ? 0u : (uint32_t)OUT_VF_DUPLICATE_NAME;
  EXPECT_EQ(duplicate, d("East")->verifyFlags);
  EXPECT_EQ(duplicate, d("east")->verifyFlags);
  EXPECT_EQ(OUT_VF_NAME, d("_late")->verifyFlags);
  // The last of the 200 is looked up and must be clean, so growing the arrays did not bring in
  // stray flags.
  EXPECT_EQ(0u, d("W199")->verifyFlags);
}
