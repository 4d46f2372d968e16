// Outline records: numeric names, name lists, alias tables, comparisons and release.
#include <gtest/gtest.h>

#include <string>

#include "gc_chars.h"
#include "out_edit.h"
#include "out_file.h"

namespace {

// Exercises the basic operations on outline records with literal strings and hand-built trees. The
// text tests run tables of inputs through the number, comparison and character functions. The tree
// tests make members with outNewMember, link them from the top down, check the fields that linking
// or alias calls set, and release everything again at the end. Some tests have no assertion at
// all, because a release that finishes cleanly is the result they look for.
TEST(OutlineModel, NormalizeNumericName) {
  struct Row {
    const char *in;
    int isNumber;
    const char *out;
  };
  // A number loses its plus sign, its leading zeros and the trailing zeros of its fraction, and a
  // minus sign moves to the end: -007 becomes 7-. A bare fraction gains a zero, so -.5 becomes
  // 0.5-. Text that is no number stays exactly as it was.
  const Row rows[] = {
      {"12.50", 1, "12.5"},   {"-007", 1, "7-"},     {"+3.000", 1, "3"},  {"0.0", 1, "0"},
      {"-.5", 1, "0.5-"},     {"1e3", 0, "1e3"},     {"", 0, ""},         {"000", 1, "0"},
      {"5-", 1, "5-"},        {"5-3", 0, "5-3"},     {"1.2.3", 0, "1.2.3"}, {"-", 0, "-"},
      {"10.01", 1, "10.01"},  {"\x83\x41", 0, "\x83\x41"}, {"0042.100", 1, "42.1"},
  };
  for (const Row &r : rows) {
    // The function writes into its argument, and the result can be longer than the input: -.5 has
    // three characters and 0.5- has four. The buffer must leave room for that.
    char text[64];
    strcpy(text, r.in);
    EXPECT_EQ(r.isNumber, outNormalizeNumericName(text)) << "input " << r.in;
    EXPECT_STREQ(r.out, text) << "input " << r.in;
  }
}

TEST(OutlineModel, GenLevelNamesGoInNumberOrderNewBeforeEqual) {
  GenLevelName *list = 0;
  ASSERT_EQ(0, outAddGenLevelName(&list, 3, "first three"));
  ASSERT_EQ(0, outAddGenLevelName(&list, 1, "one"));
  ASSERT_EQ(0, outAddGenLevelName(&list, 3, "second three"));
  // The second entry numbered 3 stands before the first one, and 1 goes to the front although it
  // was added later than a 3.
  std::string order;
  for (GenLevelName *e = list; e; e = e->next) order += std::to_string(e->number) + ":" + e->name + ";";
  EXPECT_EQ("1:one;3:second three;3:first three;", order);
  // The name is matched without regard to case, and only the matching entry goes; the other one
  // with number 3 stays.
  outRemoveGenLevelName(&list, "SECOND THREE");
  EXPECT_STREQ("first three", list->next->name);
  // Takes the address of the head so that it can reset it to null.
  outFreeGenLevelNames(&list);
  EXPECT_EQ(nullptr, list);
}

TEST(OutlineModel, SelectAliasTableIgnoresCase) {
  OutlineDocument *doc = outNewOutlineDocument();
  doc->aliasTables.names[1] = outStrDup("Long Names");
  doc->aliasTables.count = 2;
  // Null and the empty name are valid and select no table, shown as -1. An unknown name gives -1
  // as well but returns 1, so only the return value tells the two apart.
  struct Row {
    const char *name;
    int result;
    int32_t table;
  } rows[] = {{"default", 0, 0}, {"LONG NAMES", 0, 1}, {"", 0, -1}, {0, 0, -1}, {"other", 1, -1}};
  for (const Row &r : rows) {
    // Starts from a value no row expects, which proves that the call writes the field even when
    // the name is unknown.
    doc->aliasTables.listTable = 5;
    EXPECT_EQ(r.result, outSelectAliasTable(doc, r.name)) << (r.name ? r.name : "null");
    EXPECT_EQ(r.table, doc->aliasTables.listTable) << (r.name ? r.name : "null");
  }
  outFreeOutlineDocument(doc);
}

TEST(OutlineModel, CompareIgnoringCaseNeverFoldsSecondBytes) {
  // The literals with \x5C are split before the letter because a hex escape takes every hex digit
  // that follows, and "a" is one.
  struct Row {
    const char *a, *b;
    int sign;
  } rows[] = {
      {"abc", "ABC", 0},
      {"abc", "abd", -1},
      {"\x83\x61", "\x83\x41", 1},     // second bytes 'a' and 'A' are not letters here
      {"\x95\x5C" "a", "\x95\x5C" "A", 0},
      {"\x95\x5C", "\\", 1},
      {"ab", "abc", -1},
      {"", "", 0},
  };
  for (const Row &r : rows) {
    int c = outCompareIgnoreCase(r.a, r.b);
    // Only the sign of the result counts, so it is reduced to -1, 0 or 1.
    EXPECT_EQ(r.sign, (c > 0) - (c < 0)) << r.a << " / " << r.b;
    // Swapping the arguments must swap the sign, or sorting with this comparison would depend on
    // the order of the input.
    int back = outCompareIgnoreCase(r.b, r.a);
    EXPECT_EQ(-r.sign, (back > 0) - (back < 0)) << r.b << " / " << r.a;
  }
  // Five bytes but three characters: a two-byte one, x, and another two-byte one whose second byte
  // is a backslash.
  EXPECT_EQ(3u, outCountChars("\x83\x41x\x95\x5C"));
}

// One case rule for the model and the locale library: ASCII and full-width Latin letters
// fold to lower case, so "_" sorts after "A" only when folding goes to lower case.
TEST(OutlineModel, CaseRuleIsTheLocaleLibrarys) {
  // Full-width capitals have second bytes 0x60 to 0x79 and fold by adding 0x21, so Z at 0x79 meets
  // z at 0x9A. The bytes 0x5F and 0x80 lie just outside the two ranges and must stay as they are.
  struct Row {
    const char *a, *b;
    int sign;
  } rows[] = {
      {"\x82\x60\x82\x61", "\x82\x81\x82\x82", 0},  // full-width "AB" and "ab"
      {"\x82\x60", "A", 1},                             // full width stays apart from ASCII
      {"_", "A", -1},                                     // '_' (0x5F) before 'a' (0x61)
      {"[", "a", -1},
      {"Zeta", "alpha", 1},
      {"\x82\x79", "\x82\x9A", 0},                      // full-width Z and z
      {"\x82\x5F", "\x82\x80", -1},                     // neighbours of the letter ranges
  };
  for (const Row &r : rows) {
    int c = outCompareIgnoreCase(r.a, r.b);
    EXPECT_EQ(r.sign, (c > 0) - (c < 0)) << r.a << " / " << r.b;
    // The model's comparison must agree with the library in sign for each pair, not just in
    // equality.
    int library = gcCompareText(r.a, r.b, true);
    EXPECT_EQ((library > 0) - (library < 0), (c > 0) - (c < 0)) << r.a << " / " << r.b;
    EXPECT_EQ(r.sign == 0, outCompareNames(r.a, r.b, 0) == 0);
  }
  // A lead byte directly before the terminator counts as one byte, so a walk through the text
  // cannot step over the end.
  EXPECT_EQ(1u, outCharLength("\x82"));
  EXPECT_EQ(2u, outCharLength("\x82\x60"));
  EXPECT_EQ(0u, outCharLength(""));
  for (int c = 0; c < 256; c++) EXPECT_EQ(gcIsLead((unsigned char)c) ? 1 : 0, outIsLeadByte((unsigned char)c));
}

TEST(OutlineModel, LinkingAndDimensionLookup) {
  OutlineMember *root = outNewMember(1);
  OutlineMember *dim = outNewMember(0), *a = outNewMember(0), *b = outNewMember(0);
  outAddFirstChild(root, dim);
  outAddFirstChild(dim, a);
  outInsertAfter(a, b);
  // The members start with generation 0 and get their real one when linked: dim one more than the
  // root, and b the same as its sibling a.
  EXPECT_EQ(2u, dim->generation);
  EXPECT_EQ(3u, b->generation);
  EXPECT_EQ(OUT_EXPAND_EXPANDED, dim->expandState);
  EXPECT_EQ(a, b->previousSibling);
  // The root lies above all dimensions and has none, while a dimension is its own.
  EXPECT_EQ(nullptr, outGetDimension(root));
  EXPECT_EQ(dim, outGetDimension(dim));
  EXPECT_EQ(dim, outGetDimension(b));
  // A combination alias without combinations is refused with 1, and the next line checks that
  // nothing was stored for it.
  EXPECT_EQ(1, outAddCombinationAlias(a, 0, "x", ""));
  EXPECT_EQ(nullptr, a->aliases[0].combinations);
  EXPECT_EQ(0, outAddCombinationAlias(a, 0, "x", "y,z"));
  outFreeMemberTree(root, 1);
}

// Slots are held per member only up to its highest table in use; every other table reads as
// empty, a write never reaches another member, and removing or inserting a table shifts the
// slots of blocks of every length the same way.
TEST(OutlineModel, AliasSlotsHeldOnlyUpToTheHighestTableInUse) {
  OutlineDocument *doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  OutlineMember *dim = outNewMember(0), *a = outNewMember(0), *b = outNewMember(0), *c = outNewMember(0);
  outAddFirstChild(doc->root, dim);
  outAddFirstChild(dim, a);
  outInsertAfter(a, b);
  outInsertAfter(b, c);
  ASSERT_EQ(0, outSetMemberAlias(a, 0, "a0"));
  ASSERT_EQ(0, outSetMemberAlias(a, 3, "a3"));
  ASSERT_EQ(0, outAddCombinationAlias(b, 1, "b1", "x,y"));
  ASSERT_EQ(0, outSetMemberAlias(c, 2, 0));
  EXPECT_EQ(nullptr, c->aliases.block) << "clearing an absent alias holds no slots";
  EXPECT_EQ(nullptr, dim->aliases.block);
  ASSERT_NE(nullptr, a->aliases.block);
  // The highest table in use is 3, so the block has slots 0 to 3, including the two empty ones
  // between.
  EXPECT_EQ(4u, a->aliases.block->count);
  // The valid tables end at OUT_MAX_ALIAS_TABLES - 1.
  EXPECT_EQ(1, outSetMemberAlias(a, OUT_MAX_ALIAS_TABLES, "x"));
  // Reads all tables through the index operator, also those beyond the member's block, which must
  // come out as "-". An alias that has combinations is shown by its alias text.
  auto slots = [&](OutlineMember *m) {
    std::string s;
    for (uint32_t t = 0; t < OUT_MAX_ALIAS_TABLES; t++) {
      const OutlineAliasSlot &slot = m->aliases[t];
      s += slot.alias ? slot.alias : slot.combinations ? slot.combinations->alias : "-";
      s += t + 1 < OUT_MAX_ALIAS_TABLES ? " " : "";
    }
    return s;
  };
  EXPECT_EQ("a0 - - a3 - - - - - -", slots(a));
  EXPECT_EQ("- b1 - - - - - - - -", slots(b));
  EXPECT_EQ("- - - - - - - - - -", slots(c));
  // The steps are cumulative. Removing table 1 moves a3 from 3 to 2 and drops b1 with its table;
  // inserting at 1 brings a3 back to 3, but b1 is lost for good.
  struct Step {
    bool insert;
    uint32_t table;
    const char *a, *b;
  } steps[] = {
      {false, 1, "a0 - a3 - - - - - - -", "- - - - - - - - - -"},
      {true, 1, "a0 - - a3 - - - - - -", "- - - - - - - - - -"},
      {true, 0, "- a0 - - a3 - - - - -", "- - - - - - - - - -"},
      {false, 4, "- a0 - - - - - - - -", "- - - - - - - - - -"},
      {false, 0, "a0 - - - - - - - - -", "- - - - - - - - - -"},
  };
  for (const Step &s : steps) {
    if (s.insert) outInsertAliasSlot(doc, s.table);
    else outRemoveAliasSlot(doc, s.table);
    EXPECT_EQ(s.a, slots(a)) << (s.insert ? "insert " : "remove ") << s.table;
    EXPECT_EQ(s.b, slots(b)) << (s.insert ? "insert " : "remove ") << s.table;
    EXPECT_EQ(nullptr, c->aliases.block);
  }
  // A member's slots grow to the last table and lose the highest one on an insert there.
  for (uint32_t t = 0; t < OUT_MAX_ALIAS_TABLES; t++) ASSERT_EQ(0, outSetMemberAlias(c, t, std::to_string(t).c_str()));
  // The new empty table 2 pushes the aliases 2 to 8 up by one, and alias 9 falls off the end.
  outInsertAliasSlot(doc, 2);
  EXPECT_EQ("0 1 - 2 3 4 5 6 7 8", slots(c));
  // Frees tables 0 to 3 only, so the block has to stay for tables 4 to 9.
  outFreeMemberAliases(c, 4);
  EXPECT_NE(nullptr, c->aliases.block) << "slots above the freed ones are still held";
  outFreeMemberAliases(c, OUT_MAX_ALIAS_TABLES);
  EXPECT_EQ(nullptr, c->aliases.block);
  outFreeMemberTree(doc->root, OUT_MAX_ALIAS_TABLES);
  outFreeOutlineDocument(doc);
}

// Under the sanitizers a wrong release by kind shows as a leak or a bad free.
TEST(OutlineModel, FreesAttributeDataByKind) {
  OutlineMember *attrDim = outNewMember(2);
  attrDim->dimensionType = OUT_DIM_ATTRIBUTE;
  // In an attribute dimension attributeLinks holds a bitmap record that owns a second allocation
  // for its words; both have to be released.
  AssociationBitmap *bitmap = (AssociationBitmap *)outAlloc(sizeof(AssociationBitmap));
  bitmap->wordCount = 2;
  // Eight bytes for the two 32-bit words that wordCount promises.
  bitmap->words = (uint32_t *)outAlloc(8);
  attrDim->attributeLinks = bitmap;
  OutlineMember *leaf = outNewMember(3);
  leaf->dimensionType = OUT_DIM_ATTRIBUTE;
  AttributeValue *v = (AttributeValue *)outAlloc(sizeof(AttributeValue));
  v->type = OUT_ATTR_TEXT;
  // A text value owns its string, so releasing the member must free the string as well as the
  // value record.
  v->v.text = outStrDup("red");
  leaf->attributeValue = v;
  outAddFirstChild(attrDim, leaf);
  OutlineMember *base = outNewMember(2);
  base->associationCount = 1;
  // In a base member the same two fields hold plain blocks. Reading them as a bitmap or a text
  // value would take their bytes for pointers and free those.
  base->attributeLinks = outAlloc(sizeof(AssociationEntry));
  base->attributeValue = outAlloc(sizeof(void *));
  outFreeMemberTree(attrDim, 1);
  outFreeMemberTree(base, 1);
}

TEST(OutlineModel, FreesAChainFarDeeperThanTheStack) {
  OutlineMember *top = outNewMember(2), *cur = top;
  // Each new member becomes the only child of the last one, giving 200000 levels. A release that
  // calls itself once per level would run out of stack here.
  for (int i = 0; i < 200000; i++) {
    OutlineMember *m = outNewMember(0);
    outAddFirstChild(cur, m);
    cur = m;
  }
  outFreeMemberTree(top, 0);
}

TEST(OutlineModel, AttributeFullNames) {
  OutlineDocument *doc = outNewOutlineDocument();
  OutlineMember *root = outNewMember(1), *dim = outNewMember(0), *group = outNewMember(0),
                *leaf = outNewMember(0);
  root->name = outStrDup("db");
  dim->name = outStrDup("Size");
  group->name = outStrDup("Small");
  leaf->name = outStrDup("10");
  outAddFirstChild(root, dim);
  outAddFirstChild(dim, group);
  outAddFirstChild(group, leaf);
  struct Row {
    uint16_t source, position;
    uint8_t separator;
    OutlineMember *member;
    const char *expected;
  } rows[] = {
      {0, 0, 0, leaf, "10"},
      {1, 0, 0, leaf, "Small_10"},
      {1, 1, 1, leaf, "10|Small"},
      {2, 0, 2, leaf, "Size^10"},
      {2, 0, 0, group, "Size_Small"},
      {3, 0, 0, leaf, "Size_Small_10"},
      {3, 1, 0, leaf, "10_Small_Size"},
      {4, 1, 0, leaf, "10_Size"},
      {1, 0, 3, leaf, "10"},
      {1, 0, 0, dim, "Size"},
  };
  for (const Row &r : rows) {
    doc->attributeSettings.nameSource = r.source;
    doc->attributeSettings.namePosition = r.position;
    doc->attributeSettings.nameSeparator = r.separator;
    // Each row expects a return of 1, even where the settings add nothing, as with the unknown
    // separator 3 or for the dimension itself.
    char *name = 0;
    ASSERT_EQ(1, outAttrMemberFullName(r.member, doc, &name)) << r.expected;
    EXPECT_STREQ(r.expected, name);
    outFree(name);
  }
  // Position and separator are still 0 from the last row, so the name would be 80 letters, an
  // underscore and 10: 83 characters.
  doc->attributeSettings.nameSource = 1;
  outSetText(&group->name, std::string(80, 'g').c_str());
  // Starts as a non-null pointer so that the null found afterwards shows that a failed call clears
  // the output.
  char *name = (char *)"unchanged";
  EXPECT_EQ(0, outAttrMemberFullName(leaf, doc, &name)) << "81 characters and more";
  EXPECT_EQ(nullptr, name);
  outFreeMemberTree(root, 1);
  outFreeOutlineDocument(doc);
}

}  // namespace
