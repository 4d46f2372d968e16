// Member lookups, combination texts, the name index and loading for other editors.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "out_edit_fixture.h"
#include "out_lookup.h"
#include "out_walk.h"

namespace {

// 80 double-byte characters whose trail bytes are the ASCII "\" and "|".
std::string longDoubleByteName() {
  std::string s;
  for (int i = 0; i < 40; i++) s += "\x83\x5C\x83\x7C";
  return s;
}

// Flattens a result list to one comparable text, such as "Q1/2|Jan/3", where the number is the
// generation counted with the dimension as 1. A null list gives "".
std::string names(MemberNameEntry *list) {
  std::string s;
  for (MemberNameEntry *e = list; e; e = e->next)
    s += std::string(s.empty() ? "" : "|") + e->name + "/" + std::to_string(e->dimensionGeneration);
  return s;
}

// Tests that mark members start from this, so that a mark found afterwards can only come from the
// call under test.
void clearListFlags(OutlineMember *root) {
  for (OutlineMember *m = root; m; m = outWalkSubtree(m, root)) m->listFlags = 0;
}

}  // namespace

TEST(OutlineLookup, QueriesByNameAndAlias) {
  EditFixture f;
  OutlineMember *root = f.doc->root;
  OutlineMemberInfo info;
  // The arguments after the name are case sensitivity, whether aliases count, and how many alias
  // tables to search, starting at table 0. A status of 3 means not found.
  ASSERT_EQ(0, outQueryMemberInTree(root, "Year", 0, 1, 3, &info));
  EXPECT_STREQ("Year", info.memberName);
  EXPECT_STREQ("Outline", info.parentName);
  EXPECT_STREQ("", info.previousSiblingName);
  EXPECT_EQ(1u, info.generationIndex);
  // Levels count up from the leaves and generations down from the dimension: Year is level 2 and
  // generation 1, while Feb below is level 0 and generation 3.
  EXPECT_EQ(2u, info.level);

  ASSERT_EQ(0, outQueryMemberInTree(root, "feb", 0, 1, 3, &info));
  EXPECT_STREQ("Feb", info.memberName);
  EXPECT_STREQ("Q1", info.parentName);
  EXPECT_STREQ("Jan", info.previousSiblingName);
  EXPECT_EQ(0u, info.level);
  EXPECT_EQ(3u, info.generationIndex);
  // The same text that matched above fails once case counts.
  EXPECT_EQ(3, outQueryMemberInTree(root, "feb", 1, 1, 3, &info));

  // "Ap" is an alias in table 2 only; "JanP1" a combination alias in table 1.
  EXPECT_EQ(0, outQueryMemberInTree(root, "Ap", 0, 1, 3, &info));
  EXPECT_STREQ("Apr", info.memberName);
  // A count of 2 searches tables 0 and 1, so the alias in table 2 stays out of reach; a count of 3
  // with aliases switched off misses it too.
  EXPECT_EQ(3, outQueryMemberInTree(root, "Ap", 0, 1, 2, 0));
  EXPECT_EQ(3, outQueryMemberInTree(root, "Ap", 0, 0, 3, 0));
  EXPECT_EQ(0, outQueryMemberInTree(root, "janp1", 0, 1, 2, 0));
  EXPECT_EQ(3, outQueryMemberInTree(root, "JanP1", 0, 1, 1, 0));
  // A null root or name is answered as not found, and the info pointer may be null when only the
  // status matters.
  EXPECT_EQ(3, outQueryMemberInTree(0, "Jan", 0, 1, 3, 0));
  EXPECT_EQ(3, outQueryMemberInTree(root, 0, 0, 1, 3, 0));
  EXPECT_EQ(3, outQueryMemberInTree(root, "Nothing", 0, 1, 3, 0));

  ASSERT_EQ(0, outQueryMemberDimension(root, "January", 0, 1, 1, &info));
  EXPECT_STREQ("Year", info.memberName);
  EXPECT_EQ(1u, info.generationIndex);
  // The root lies above the dimensions and so belongs to none.
  EXPECT_EQ(3, outQueryMemberDimension(root, "Outline", 0, 1, 1, &info));

  EXPECT_EQ(0, outQueryDimensionByName(root, "market", 0, 1, 1, 0));
  EXPECT_EQ(3, outQueryDimensionByName(root, "market", 1, 1, 1, 0));
  // Q1 exists, but only direct children of the root count as dimensions here.
  EXPECT_EQ(3, outQueryDimensionByName(root, "Q1", 0, 1, 3, 0));
  f.setAlias("Year", 2, "Zeit");
  EXPECT_EQ(0, outQueryDimensionByName(root, "Zeit", 0, 1, 3, &info));
  EXPECT_STREQ("Year", info.memberName);
  EXPECT_EQ(3, outQueryDimensionByName(root, "Zeit", 0, 1, 2, 0));
  EXPECT_EQ(3, outQueryDimensionByName(root, "Zeit", 0, 0, 3, 0));
}

TEST(OutlineLookup, DimensionTypesCountsAndGenerationNames) {
  EditFixture f;
  OutlineMember *root = f.doc->root;
  // Filled beforehand to show that a failed lookup empties the buffer and leaves no old name in
  // it.
  char buffer[OUT_MEMBER_NAME_SIZE] = "stale";
  EXPECT_EQ(3, outGetTimeDimensionName(root, buffer));
  EXPECT_STREQ("", buffer);
  f["Year"]->dimensionType = OUT_DIM_TIME;
  f["Product"]->dimensionType = OUT_DIM_CURRENCY_PARTITION;
  f["Market"]->dimensionType = OUT_DIM_COUNTRY;
  EXPECT_EQ(0, outGetTimeDimensionName(root, buffer));
  EXPECT_STREQ("Year", buffer);
  EXPECT_EQ(0, outGetCurrencyPartitionDimensionName(root, buffer));
  EXPECT_STREQ("Product", buffer);
  EXPECT_EQ(3, outGetAccountsDimensionName(root, buffer));

  // The question is about the member's dimension: West counts because Market above it has the
  // country type. Its own type is not what decides.
  EXPECT_EQ(1, outIsCountryMember(root, "west", 0));
  EXPECT_EQ(0, outIsCountryMember(root, "Jan", 0));
  EXPECT_EQ(1, outIsCurrencyPartitionMember(root, "P21", 0));
  EXPECT_EQ(0, outIsCurrencyPartitionMember(root, "Jan", 0));
  EXPECT_EQ(0, outIsCurrencyTypeMember(root, "P21", 0));

  // The odd start value shows that the count is set in both outcomes: 6 for Year, Q1, Q2, Jan, Feb
  // and Apr, and 0 for an unknown name.
  uint32_t count = 99;
  EXPECT_EQ(0, outCountMemberSubtree(root, "Year", 0, &count));
  EXPECT_EQ(6u, count);
  EXPECT_EQ(3, outCountMemberSubtree(root, "Nothing", 0, &count));
  EXPECT_EQ(0u, count);

  outAddGenLevelName(&f["Year"]->generationNames, 2, "Quarter");
  outAddGenLevelName(&f["Year"]->levelNames, 0, "Month");
  // The last argument picks the list, 1 for generation names and 0 for level names; the one before
  // it is case sensitivity. "Quarter" is a generation name, so asking for it as a level fails.
  EXPECT_EQ(0, outHasGenLevelName(root, "year", "quarter", 0, 1));
  EXPECT_EQ(3, outHasGenLevelName(root, "Year", "quarter", 1, 1));
  EXPECT_EQ(3, outHasGenLevelName(root, "Year", "Quarter", 0, 0));
  EXPECT_EQ(0, outHasGenLevelName(root, "Year", "Month", 0, 0));
  EXPECT_EQ(3, outHasGenLevelName(root, "Market", "Month", 0, 0));
  EXPECT_EQ(3, outHasGenLevelName(root, "Nothing", "Month", 0, 0));
}

TEST(OutlineLookup, ImpliedShareAndBaseMember) {
  EditFixture f;
  OutlineMember *root = f.doc->root;
  // P2: one "+" child and two "~" children.
  OutlineMember *p23 = f.add(f["P2"], "P23");
  f["P21"]->consolidation = OUT_CONS_ADD;
  f["P22"]->consolidation = OUT_CONS_IGNORE;
  p23->consolidation = OUT_CONS_IGNORE;
  // P21 is the only child that adds to P2, so P2 can hold nothing but P21's value. Each step below
  // changes one condition and puts the previous one back, so that each refusal has a single cause.
  EXPECT_EQ(1, outIsImpliedShare(root, "P2", 0));
  p23->consolidation = OUT_CONS_ADD;
  // Two adding children make P2 a real sum.
  EXPECT_EQ(0, outIsImpliedShare(root, "P2", 0));
  p23->consolidation = OUT_CONS_IGNORE;
  f["P2"]->shareOption = OUT_SHARE_LABEL_ONLY;
  EXPECT_EQ(0, outIsImpliedShare(root, "P2", 0));
  f["P2"]->shareOption = OUT_SHARE_STORE;
  outSetText(&f["P2"]->formula, "P21 * 2;");
  EXPECT_EQ(0, outIsImpliedShare(root, "P2", 0));
  EXPECT_EQ(0, outIsImpliedShare(root, "Jan", 0));  // a leaf
  EXPECT_EQ(0, outIsImpliedShare(root, "Nothing", 0));

  // A shared P1 below P2: its base is the stored P1, never itself or another dimension's.
  OutlineMember *shared = f.add(f["P2"], "P1");
  shared->shareOption = OUT_SHARE_SHARED;
  // Goes by links because two members are now called P1: Year is the first dimension, Product the
  // next, and the stored P1 its first child.
  OutlineMember *stored = f.doc->root->firstChild->nextSibling->firstChild;
  ASSERT_STREQ("P1", stored->name);
  EXPECT_EQ(stored, outFindBaseMember(shared, 0));
  stored->shareOption = OUT_SHARE_LABEL_ONLY;
  // A label-only member holds no data that a shared one could refer to, so it is no base.
  EXPECT_EQ(nullptr, outFindBaseMember(shared, 0));
  f.add(f["Market"], "P1");  // same name in another dimension
  EXPECT_EQ(nullptr, outFindBaseMember(shared, 0));
  EXPECT_EQ(nullptr, outFindBaseMember(f["P22"], 0));
}

TEST(OutlineLookup, ResolvesCombinationTexts) {
  EditFixture f;
  OutlineMember *root = f.doc->root;
  struct Case {
    const char *text;
    int status;
    const char *names;
  } cases[] = {
      {"\"Q1\",Jan->P1", 0, "Q1/2|Jan/3|P1/2"},
      {"  jan , \"feb\" -> east ", 0, "Jan/3|Feb/3|East/2"},
      {"->Jan,,->", 0, "Jan/3"},
      {"", 0, ""},
      {"Jan,Nothing->P1", 1, ""},
      {"\"Jan,Feb\"", 1, ""},       // quotes keep the comma inside one name
      {"\"Jan->P1", 1, ""},         // an unclosed quote runs to the end
      {"Jan\"\"->P1", 0, "Jan/3|P1/2"},
      // Every ASCII white-space character at a name's edge is trimmed; inside it stays.
      {"\r\nJan\v->\fP1\t, east\r\n", 0, "Jan/3|P1/2|East/2"},
      {"Ja\nn", 1, ""},
  };
  for (const Case &c : cases) {
    // Starts as a non-null junk pointer, so the checks below prove that the call sets the list
    // itself, to null when a name fails.
    MemberNameEntry *list = (MemberNameEntry *)1;
    // The fourth argument would mark the members found; here it is off and only the list is
    // wanted. Names are split at commas and at "->", and empty parts between separators are
    // skipped, so "->Jan,,->" yields Jan alone.
    EXPECT_EQ(c.status, outResolveMemberCombination(root, c.text, 0, 0, &list)) << c.text;
    EXPECT_EQ(c.names, names(list)) << c.text;
    if (c.status) {
      EXPECT_EQ(nullptr, list);
    }
    outFreeNameList(list);
  }
  // Members found before the failing name stay marked.
  clearListFlags(root);
  // Marks are set while the names are read from left to right: Jan and P1 are marked, "Nothing"
  // stops the call, and East is never reached. A caller that wants all or nothing has to clear the
  // marks after a failure.
  EXPECT_EQ(1, outResolveMemberCombination(root, "Jan->P1,Nothing,East", 0, 1, 0));
  EXPECT_EQ(1u, f["Jan"]->listFlags & 1);
  EXPECT_EQ(1u, f["P1"]->listFlags & 1);
  EXPECT_EQ(0u, f["East"]->listFlags & 1);
  // Case-sensitive outlines compare bytes.
  EXPECT_EQ(1, outResolveMemberCombination(root, "jan", 1, 0, 0));
}

TEST(OutlineLookup, BuildsCombinationTextsWithinTheBuffer) {
  EditFixture f;
  OutlineMember *root = f.doc->root;
  OutlineMember *odd = f.add(f["Market"], "North,South");
  OutlineMember *blank = f.add(f["Market"], "East Coast");
  OutlineMember *digits = f.add(f["Market"], "2024");
  clearListFlags(root);
  // Bit 1 of listFlags is the mark that the builder collects and that the resolver sets.
  for (OutlineMember *m : {f["Q1"], f["Apr"], f["P21"], odd, blank, digits}) m->listFlags |= 1;
  char buffer[128];
  ASSERT_EQ(0, outBuildMemberCombination(root, buffer, sizeof buffer, 0));
  // Members come in outline order, with a comma inside one dimension and "->" between two. The
  // name holding a comma is quoted even without the quoting option, or it would read back as two
  // names.
  const std::string plain = "Q1,Apr->P21->\"North,South\",East Coast,2024";
  EXPECT_EQ(plain, buffer);
  // The last argument also quotes names with a blank and names made of digits, which the plain
  // form leaves bare.
  ASSERT_EQ(0, outBuildMemberCombination(root, buffer, sizeof buffer, 1));
  EXPECT_STREQ("Q1,Apr->P21->\"North,South\",\"East Coast\",\"2024\"", buffer);

  // Exactly fitting works; one byte less fails with nothing written, no cut text.
  std::vector<char> exact(plain.size() + 1, 'x');
  // The text has 42 characters, so 43 bytes with the terminator are just enough.
  EXPECT_EQ(0, outBuildMemberCombination(root, exact.data(), exact.size(), 0));
  EXPECT_EQ(plain, exact.data());
  std::vector<char> small(plain.size() + 2, 'x');
  // Told 42 bytes, the call must fail although 44 are there. Byte 0 then holds the empty text, and
  // byte 42, the first beyond the stated size, keeps its 'x'.
  EXPECT_EQ(1, outBuildMemberCombination(root, small.data(), plain.size(), 0));
  EXPECT_EQ('\0', small[0]);
  EXPECT_EQ('x', small[plain.size()]);
  EXPECT_EQ(3, outBuildMemberCombination(root, 0, 10, 0));

  // The text resolves back to the same members.
  clearListFlags(root);
  // Unquoted "East Coast" still resolves because only white space at the edges of a name is
  // trimmed.
  ASSERT_EQ(0, outResolveMemberCombination(root, plain.c_str(), 0, 1, 0));
  for (OutlineMember *m : {f["Q1"], f["Apr"], f["P21"], odd, blank, digits})
    EXPECT_EQ(1u, m->listFlags & 1) << m->name;
  // Q1 was named, which marks Q1 alone and not the children below it.
  EXPECT_EQ(0u, f["Jan"]->listFlags & 1);
}

TEST(OutlineLookup, NamesOfEightyDoubleByteCharactersStayWhole) {
  EditFixture f;
  OutlineMember *root = f.doc->root;
  const std::string name = longDoubleByteName();
  ASSERT_EQ(160u, name.size());
  OutlineMember *m = f.add(f["Market"], name.c_str());
  // Cut at 158 bytes, after 79 whole characters, this alias is a true prefix of the long name. A
  // comparison that stopped early could take East for the new member.
  f.setAlias("East", 0, name.substr(0, 158).c_str());

  OutlineMemberInfo info;
  ASSERT_EQ(0, outQueryMemberInTree(root, name.c_str(), 0, 1, 1, &info));
  EXPECT_EQ(name, info.memberName);
  EXPECT_STREQ("West", info.previousSiblingName);
  f["Market"]->dimensionType = OUT_DIM_TIME;
  outSetText(&f["Market"]->name, name.c_str());
  char buffer[OUT_MEMBER_NAME_SIZE];
  EXPECT_EQ(0, outGetTimeDimensionName(root, buffer));
  EXPECT_EQ(name, buffer);
  outSetText(&f["Market"]->name, "Market");

  // "\" and "|" as trail bytes are part of the characters, not separators or quotes.
  MemberNameEntry *list = 0;
  const std::string text = "Jan->\"" + name + "\" , East";
  ASSERT_EQ(0, outResolveMemberCombination(root, text.c_str(), 0, 0, &list));
  EXPECT_EQ("Jan/3|" + name + "/2|East/2", names(list));
  outFreeNameList(list);
  // A name cut at 100 bytes is no member (it once matched a shorter name by accident).
  EXPECT_EQ(1, outResolveMemberCombination(root, name.substr(0, 100).c_str(), 0, 0, 0));
  // Longer than any name: refused, not cut to something that might exist.
  EXPECT_EQ(1, outResolveMemberCombination(root, (name + name + name + name).c_str(), 0, 0, 0));

  clearListFlags(root);
  m->listFlags |= 1;
  f["Jan"]->listFlags |= 1;
  std::vector<char> out(200);
  ASSERT_EQ(0, outBuildMemberCombination(root, out.data(), out.size(), 1));
  // The quoting option is on, yet the name stays bare: its trail bytes must not be taken for
  // characters that need quotes.
  EXPECT_EQ("Jan->" + name, out.data());
}

TEST(OutlineLookup, ListsDimensions) {
  EditFixture f;
  uint32_t count = 9;
  DimensionRef *array = 0;
  ASSERT_EQ(0, outListDimensions(f.doc->root, &count, &array));
  ASSERT_EQ(3u, count);
  EXPECT_EQ(f["Year"], array[0].member);
  // This compares pointers, so an entry refers to the member's own name and does not own a copy.
  // The caller frees the array and leaves the names to the outline.
  EXPECT_EQ(f["Market"]->name, array[2].name);
  outFree(array);

  OutlineMember *bare = outNewMember(1);
  // Junk again, to show that an outline without dimensions succeeds with count 0 and a null array.
  array = (DimensionRef *)1;
  EXPECT_EQ(0, outListDimensions(bare, &count, &array));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(nullptr, array);
  outFreeMemberTree(bare, 0);
  EXPECT_EQ(3, outListDimensions(0, &count, &array));
}

// The index must answer what the walk finds first, also where names and aliases repeat
// (shared members) and differ only in case.
TEST(OutlineLookup, IndexAndWalkAgreeOnGeneratedOutlines) {
  for (uint32_t seed = 1; seed <= 4; seed++) {
    GenOptions opt;
    opt.seed = seed;
    opt.members = 200;
    // Gives seeds 1 to 4 outlines with 2, 3, 4 and 1 alias tables; seed 3 adds a very wide level.
    opt.aliasTables = 1 + seed % 4;
    opt.wideChildren = seed == 3 ? 300 : 0;
    OutlineDocument *doc = generateOutline(opt);
    ASSERT_TRUE(doc);
    OutlineMember *root = doc->root;
    std::vector<OutlineMember *> all;
    for (OutlineMember *m = root; m; m = outWalkSubtree(m, root)) all.push_back(m);
    // Repeat names and aliases further down, some in another case.
    for (size_t i = 7; i < all.size(); i += 11) {
      // The list is in walk order and i / 3 is smaller than i, so the name is copied from an
      // earlier member to a later one. For i = 7, member 2 gives its name in upper case to member
      // 7; for i = 18, member 6 gives it unchanged to member 18.
      OutlineMember *from = all[i / 3], *to = all[i];
      if (!from->name || to == root) continue;
      std::string n = from->name;
      if (i % 2) for (char &c : n) c = (char)toupper((unsigned char)c);
      outSetText(&to->name, n.c_str());
      const uint32_t t = (uint32_t)(i % opt.aliasTables);
      if (from->aliases[0].alias) outSetMemberAlias(to, t, from->aliases[0].alias);
    }
    // Whole indexes and partial ones: a partial index answers texts holding its part from
    // its tables and the others by walking, the same either way.
    for (const char *part : {(const char *)0, "e", "M1"})
    for (uint32_t built : {opt.aliasTables, 1u}) {
      SCOPED_TRACE(part ? part : "whole");
      OutlineNameIndex *index = part ? outBuildNameIndexHolding(root, built, part) : outBuildNameIndex(root, built);
      ASSERT_TRUE(index);
      std::vector<std::string> probes = {"no such member", ""};
      for (size_t k = 0; k < all.size(); k += 3) {
        OutlineMember *m = all[k];
        if (m->name) probes.push_back(m->name);
        for (uint32_t t = 0; t < opt.aliasTables; t++)
          if (m->aliases[t].alias) probes.push_back(m->aliases[t].alias);
      }
      // The list grows while it is walked, but each round adds one entry and moves on by three, so
      // the loop ends. Nine probes become 12 after i = 6, then 13 and 14, and i = 15 stops it.
      for (size_t i = 0; i < probes.size(); i += 3) {
        // A copy is needed: push_back may move the strings, and a reference into the vector would
        // then dangle.
        std::string upper = probes[i];
        for (char &c : upper) c = (char)toupper((unsigned char)c);
        probes.push_back(upper);
      }
      for (const std::string &p : probes)
        for (int cs = 0; cs < 2; cs++) {
          // Member pointers are compared and not names, because with repeated names a later
          // namesake would be a wrong answer. If neither side finds anything, both are null.
          ASSERT_EQ(outFindMemberByName(root, p.c_str(), cs), outIndexFindByName(index, p.c_str(), cs))
              << seed << " " << p;
          for (uint32_t n = 1; n <= opt.aliasTables; n++)
            ASSERT_EQ(outFindMemberByAlias(root, p.c_str(), cs, n),
                      outIndexFindByAlias(index, p.c_str(), cs, n))
                << seed << " " << p << " " << n;
        }
      // The visits the in-use questions make reach the same first member.
      static uint32_t tables;
      // Assigned apart from the declaration because a static's initializer would run only once and
      // keep the first pass's value.
      tables = built;
      OutIndexVisit sameName = [](const OutlineMember *m, void *text) {
        return outCompareNames(m->name, (const char *)text, 0) == 0 ? 1 : 0;
      };
      OutIndexVisit sameAlias = [](const OutlineMember *m, void *text) {
        // Looks at the tables the index was built over and no others, matching the count given to
        // the walk below. In each it tries the plain alias first and then the combination aliases.
        for (uint32_t t = 0; t < tables; t++) {
          const OutlineAliasSlot &slot = m->aliases[t];
          if (slot.alias && outCompareNames(slot.alias, (const char *)text, 0) == 0) return 1;
          for (const CombinationAlias *c = slot.combinations; c; c = c->next)
            if (c->alias && outCompareNames(c->alias, (const char *)text, 0) == 0) return 1;
        }
        return 0;
      };
      for (const std::string &p : probes) {
        void *text = (void *)p.c_str();
        // The callbacks compare without regard to case, so the walk has to be asked the same way.
        ASSERT_EQ(outFindMemberByName(root, p.c_str(), 0), outIndexVisitNames(index, p.c_str(), sameName, text)) << p;
        ASSERT_EQ(outFindMemberByAlias(root, p.c_str(), 0, built), outIndexVisitAliases(index, p.c_str(), sameAlias, text))
            << p;
      }
      outFreeNameIndex(index);
    }
    freeGenerated(doc);
  }
}

namespace {

// Recording stand-ins of the console's selection and the server.
struct LoadStub {
  static LoadStub *current;
  int selectStatus = 0;
  int fromServer = 0;
  std::string path, secondPath;
  int stateStatus = 0;
  std::string linked;
  int fetchStatus = 0;
  std::vector<std::string> calls;

  LoadStub() {
    current = this;
    // The order has to follow the struct's members: select, linked database, fetch, remove file,
    // wait.
    OutlineLoadHooks hooks = {select, linkedDatabase, fetch, removeFile, wait};
    outSetLoadHooks(&hooks);
  }
  ~LoadStub() {
    // Takes the hooks away with the object, or a later load would call them with a null current.
    outSetLoadHooks(0);
    current = 0;
  }
  // Fills in the database, path and server flag even when the status says cancelled. That lets the
  // cancelled case check that the loader drops these values.
  static int select(void *, void *, ObjectSelection *sel, char *path, size_t size, int *server) {
    current->calls.push_back("select");
    strcpy(sel->database, "Chosen");
    snprintf(path, size, "%s", current->path.c_str());
    *server = current->fromServer;
    return current->selectStatus;
  }
  // The linked name has room for 8 characters and the terminator; an empty one means that no
  // second database is linked.
  static int linkedDatabase(const ObjectSelection *sel, char linked[9]) {
    current->calls.push_back(std::string("state ") + sel->database);
    snprintf(linked, 9, "%s", current->linked.c_str());
    return current->stateStatus;
  }
  static int fetch(const ObjectSelection *, const char *db, char *path, size_t size) {
    current->calls.push_back(std::string("fetch ") + db);
    snprintf(path, size, "%s", current->secondPath.c_str());
    return current->fetchStatus;
  }
  // Only records the request and leaves the file on disk, so that the sample files survive from
  // one case to the next. The test deletes them itself at its end.
  static void removeFile(const char *path) { current->calls.push_back(std::string("remove ") + path); }
  static void wait(int on) { current->calls.push_back(on ? "wait" : "done"); }
  std::string trace() const {
    std::string s;
    for (const std::string &c : calls) s += (s.empty() ? "" : "; ") + c;
    return s;
  }
};
LoadStub *LoadStub::current = 0;

// Holds everything a load hands out and frees it when the case ends, also after a failed load. The
// numbers start at 9 so that a value the loader did not set would show.
struct Snapshot {
  OutlineDocument *doc = 0, *doc2 = 0;
  OutlineMember *root = 0, *root2 = 0;
  uint32_t cs = 9, cs2 = 9, tables = 9, tables2 = 9;
  char *block = 0, *block2 = 0;
  ~Snapshot() {
    // Each member tree is freed with the table count that the load returned for it, and before its
    // document.
    outFreeMemberTree(root, tables);
    outFreeOutlineDocument(doc);
    outFreeAliasNameBlock(block);
    outFreeMemberTree(root2, tables2);
    outFreeOutlineDocument(doc2);
    outFreeAliasNameBlock(block2);
  }
  int load(ObjectSelection *sel) {
    int window = 0;
    return outLoadDatabaseOutline(0, &window, &doc, &doc2, &root, &root2, &cs, &cs2, &tables,
                                  &tables2, &block, &block2, sel);
  }
};

// Writes a generated outline of 30 members to a scratch file and returns its path. The same seed
// gives the test the same kind of input on each run, and the caller removes the file.
std::string writeSample(const char *file, uint32_t seed) {
  GenOptions opt;
  opt.seed = seed;
  opt.members = 30;
  OutlineDocument *doc = generateOutline(opt);
  const std::string path = scratchPath(file);
  EXPECT_EQ(0, outWriteOutlineFile(doc, doc->root, path.c_str()));
  freeGenerated(doc);
  return path;
}

}  // namespace

TEST(OutlineLoad, SelectionLocalServerAndLinkedDatabase) {
  const std::string first = writeSample("load-first.otl", 2), second = writeSample("load-second.otl", 3);
  {
    LoadStub stub;
    stub.selectStatus = OUT_ERR_CANCELLED;
    ObjectSelection sel = {};
    Snapshot s;
    EXPECT_EQ(OUT_ERR_CANCELLED, s.load(&sel));
    EXPECT_EQ(nullptr, s.doc);
    EXPECT_EQ(nullptr, s.root);
    // The count went from 9 to 0, so the outputs are reset even when the user cancels.
    EXPECT_EQ(0u, s.tables);
    EXPECT_STREQ("", sel.database);  // the choice is kept only when made
  }
  {
    LoadStub stub;
    stub.path = first;
    stub.linked = "Linked";
    ObjectSelection sel = {};
    Snapshot s;
    ASSERT_EQ(0, s.load(&sel));
    EXPECT_TRUE(s.doc && s.root && s.block);
    EXPECT_EQ(nullptr, s.root2);
    // The linked name is set in the stub on purpose: for a local file the loader must not even ask
    // for it. The file is the user's own, so no remove call may appear either.
    EXPECT_EQ("select", stub.trace());  // a local file: no state, no second outline
    EXPECT_STREQ("Chosen", sel.database);
  }
  {
    LoadStub stub;
    stub.path = first;
    stub.fromServer = 1;
    stub.secondPath = second;
    stub.linked = "Linked";
    Snapshot s;
    // Without a selection from the caller the loader has to supply its own, because the select
    // hook writes into it and the later hooks read the database name from it.
    ASSERT_EQ(0, s.load(0));
    EXPECT_TRUE(s.root && s.root2 && s.doc2);
    EXPECT_NE(0u, s.tables2);
    // Each downloaded file is removed once it has served, the first before the server is asked
    // about the linked database. The wait sign spans only the server work and is taken back last.
    EXPECT_EQ("select; remove " + first + "; wait; state Chosen; fetch Linked; remove " + second +
                  "; done",
              stub.trace());
  }
  {
    LoadStub stub;  // no linked database: the state is read, nothing fetched
    stub.path = first;
    stub.fromServer = 1;
    Snapshot s;
    ASSERT_EQ(0, s.load(0));
    EXPECT_TRUE(s.root && !s.root2);
    EXPECT_EQ("select; remove " + first + "; wait; state Chosen; done", stub.trace());
  }
  // The first pass fails the state request and the second the fetch, both with status 5, which the
  // loader turns into its own 1.
  for (int failing = 0; failing < 2; failing++) {
    LoadStub stub;  // the state or the fetch fails: 1, the first outline kept for freeing
    stub.path = first;
    stub.fromServer = 1;
    stub.linked = "Linked";
    (failing ? stub.fetchStatus : stub.stateStatus) = 5;
    Snapshot s;
    EXPECT_EQ(1, s.load(0));
    EXPECT_TRUE(s.root && !s.root2 && !s.doc2);
  }
  {
    LoadStub stub;
    stub.path = scratchPath("load-missing.otl");
    Snapshot s;
    // The path was chosen without trouble, so the error comes from opening the file, and no root
    // is left behind.
    EXPECT_EQ(OUT_ERR_OPEN, s.load(0));
    EXPECT_EQ(nullptr, s.root);
    OutlineDocument *doc;
    OutlineMember *root;
    // Document and root alone are not enough: with the other output pointers null the call is
    // refused.
    EXPECT_EQ(OUT_ERR_NO_OUTPUT, outLoadOutline(0, 0, &doc, &root, 0, 0, 0, 0));
  }
  remove(first.c_str());
  remove(second.c_str());
}

TEST(OutlineMemberList, RowTextsStatesAndListFlags) {
  EditFixture f;
  OutlineDocument *doc = f.doc;
  // A shared P1 below P2 without an alias of its own shows the stored P1's alias.
  OutlineMember *stored = f["P1"];
  OutlineMember *shared = f.add(f["P2"], "P1");
  shared->shareOption = OUT_SHARE_SHARED;
  outSetMemberAlias(stored, 1, "Product one");
  f.setAlias("P21", 1, "Twenty-one");
  EXPECT_STREQ("P1", outMemberListRowText(doc, shared));  // no list table yet
  // "long" names table 1, where both aliases above were stored; from here on the texts prefer that
  // table.
  ASSERT_EQ(0, outSelectAliasTable(doc, "long"));
  EXPECT_STREQ("Product one", outMemberListRowText(doc, shared));
  // Only the row text follows a shared member to its stored one. The display name stops at the
  // member itself and falls back to its name.
  EXPECT_STREQ("P1", outGetDisplayName(doc, shared));
  EXPECT_STREQ("Twenty-one", outGetDisplayName(doc, f["P21"]));
  EXPECT_STREQ("P22", outMemberListRowText(doc, f["P22"]));  // shared, no stored member
  outSetMemberAlias(stored, 1, 0);
  // With the stored member's alias gone, nothing is left to borrow and the row shows the name.
  EXPECT_STREQ("P1", outMemberListRowText(doc, shared));
  EXPECT_EQ(nullptr, outGetDisplayName(0, shared));
  EXPECT_EQ(nullptr, outMemberListRowText(doc, 0));

  // Starts the list with just the dimensions as rows: the root has no row of its own, and deeper
  // members stay hidden until their parent is expanded.
  outResetMemberListFlags(doc->root);
  EXPECT_EQ(0u, doc->root->listFlags);
  EXPECT_EQ((uint32_t)OUT_LIST_SHOWN, f["Year"]->listFlags);
  EXPECT_EQ(0u, f["Q1"]->listFlags);
  EXPECT_EQ(0, outMemberListRowIndent(f["Year"]));
  // Dimensions sit at indent 0, so Jan in generation 3 gets 2.
  EXPECT_EQ(2, outMemberListRowIndent(f["Jan"]));
  // The state is read from the children's flags: Year has children but none is shown, so it is
  // collapsed, while Jan has none and is a leaf.
  EXPECT_EQ((uint32_t)OUT_ROW_COLLAPSED, outMemberListRowState(f["Year"]));
  EXPECT_EQ((uint32_t)OUT_ROW_LEAF, outMemberListRowState(f["Jan"]));
  EXPECT_EQ(0u, outCountShown(f["Year"]));

  // Year expanded with Q1 expanded and Q2 hidden: three rows below Year.
  f["Q1"]->listFlags = f["Q2"]->listFlags = OUT_LIST_SHOWN;
  f["Jan"]->listFlags = f["Feb"]->listFlags = OUT_LIST_SHOWN | OUT_LIST_SELECTED;
  f["Apr"]->listFlags = OUT_LIST_SHOWN;  // stale below a hidden Q2: not a row
  f["Q2"]->listFlags = 0;
  // Counts Q1, Jan and Feb. Apr still has its flag, but it lies below the hidden Q2 and so takes
  // no row.
  EXPECT_EQ(3u, outCountShown(f["Year"]));
  EXPECT_EQ((uint32_t)OUT_ROW_EXPANDED, outMemberListRowState(f["Year"]));
  outClearSelectedFlags(doc->root);
  // Clearing the selection must take only that bit and leave the rows shown.
  EXPECT_EQ((uint32_t)OUT_LIST_SHOWN, f["Jan"]->listFlags);
  outClearShownFlags(f["Year"]);
  // Clears what lies below the given member: Year keeps its own row, and Product next to it is
  // untouched.
  EXPECT_EQ(0u, outCountShown(f["Year"]));
  EXPECT_EQ((uint32_t)OUT_LIST_SHOWN, f["Year"]->listFlags);
  EXPECT_EQ((uint32_t)OUT_LIST_SHOWN, f["Product"]->listFlags);
}
