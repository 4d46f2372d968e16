// Structure text and alias-table text: the writers against golden texts, the round trip of
// every table, and the import's choices, skips and early ends.
#include <gtest/gtest.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "out_testgen.h"
#include "out_aliastable.h"
#include "out_edit.h"
#include "out_textfile.h"
#include "out_verify.h"
#include "out_walk.h"

namespace {

// Each test builds its outline in memory through this helper, which frees the whole document when
// the test ends. byName only points at members the outline owns, so those pointers die with the
// document.
struct TextDoc {
  OutlineDocument *doc = outNewOutlineDocument();
  std::map<std::string, OutlineMember *> byName;

  TextDoc() {
    doc->root = outNewMember(1);
    doc->root->name = outStrDup("Outline");
  }
  ~TextDoc() { freeGenerated(doc); }
  // at() throws for a name that was never added, so a typing error in a test fails at once instead
  // of handing back a null member.
  OutlineMember *operator[](const std::string &name) { return byName.at(name); }
  // The member goes in as the last child, so the order of the add calls is the order the writers
  // and the dumps show. Adding a name twice would keep both members in the outline, but byName
  // would find only the later one.
  OutlineMember *add(OutlineMember *parent, const char *name) {
    OutlineMember *m = outNewMember(0);
    m->name = outStrDup(name);
    linkLastChild(parent, m);
    byName[name] = m;
    return m;
  }
  OutlineMember *dim(const char *name, uint8_t storage, uint8_t type) {
    OutlineMember *d = add(doc->root, name);
    d->storage = storage;
    d->dimensionType = type;
    return d;
  }
  // The table is entered straight into the array, without the create command: the name is not
  // checked and no command runs. A new document already holds table 0, Default, so the first table
  // added here becomes number 1. The same number indexes the aliases array of each member.
  void addTable(const char *name) {
    doc->aliasTables.names[doc->aliasTables.count++] = outStrDup(name);
  }
};

// The import's window questions and messages, recorded; answers queued by the test.
struct FakeUi {
  std::vector<std::string> events;
  // The dialog's answer: 0 makes a new table under tableName, 6 overwrites the existing table of
  // that name, and 2 cancels the import.
  int tableAnswer = 2;
  std::string tableName;
  // 1 lets the import overwrite the table the header names; 0 sends it on to the table-name
  // dialog.
  int overwriteAnswer = 1;

  // The callbacks are lambdas without captures, which convert to plain function pointers, so the
  // fake reaches them only through context. The fake must therefore live as long as the returned
  // struct is in use.
  OutAliasImportUi ui() {
    OutAliasImportUi u;
    u.context = this;
    u.askTableName = [](void *c, std::string *name) {
      FakeUi *f = static_cast<FakeUi *>(c);
      // The proposed name is recorded before tableName replaces it, so the events show what the
      // import offered as the default.
      f->events.push_back("ask table " + *name);
      *name = f->tableName;
      return f->tableAnswer;
    };
    u.askOverwrite = [](void *c, const char *name) {
      FakeUi *f = static_cast<FakeUi *>(c);
      f->events.push_back(std::string("overwrite? ") + name);
      return f->overwriteAnswer;
    };
    // A message is recorded as its number, followed by a blank and the argument if there is one:
    // "116" alone, or "145 D".
    u.showMessage = [](void *c, uint32_t id, const char *arg) {
      static_cast<FakeUi *>(c)->events.push_back(std::to_string(id) + (arg ? std::string(" ") + arg : ""));
    };
    return u;
  }
};

// The length is passed along with the pointer, so the text needs no closing NUL and keeps its full
// size.
int importText(OutlineDocument *doc, const std::string &text, FakeUi &fake, OutAliasImportResult *r = nullptr) {
  return outImportAliasText(doc, text.data(), text.size(), fake.ui(), r);
}

// Every alias and combination alias of a table, member by member, for comparing outlines.
std::string tableDump(OutlineDocument *doc, uint32_t table) {
  std::string s;
  for (OutlineMember *m = doc->root->firstChild; m; m = outWalkChain(m, doc->root)) {
    const OutlineAliasSlot &slot = m->aliases[table];
    if (slot.alias) s += std::string(m->name) + "=" + slot.alias + "\n";
    for (CombinationAlias *c = slot.combinations; c; c = c->next)
      s += std::string(m->name) + ":" + c->alias + "=" + c->memberCombination + "\n";
  }
  return s;
}

// Year (dense, time): Qtr1 (Jan, Feb); Measures (dense, accounts): Profit, Litres, Avg, 2002,
// A B; Market (sparse, country): Japan; one dimension of each further type.
struct StructureFixture : TextDoc {
  StructureFixture() {
    dim("Year", OUT_STORAGE_DENSE, OUT_DIM_TIME);
    OutlineMember *q = add(byName["Year"], "Qtr1");
    outSetMemberAlias(q, 0, "Quarter 1");
    // Jan's subtract comes out as <UNARY -, while Feb's add in the next line writes no tag, just
    // as Qtr1 and Profit, whose consolidation is never set, write none.
    add(q, "Jan")->consolidation = OUT_CONS_SUBTRACT;
    add(q, "Feb")->consolidation = OUT_CONS_ADD;
    OutlineMember *acc = dim("Measures", OUT_STORAGE_DENSE, OUT_DIM_ACCOUNTS);
    outSetMemberAlias(acc, 0, "Acc");
    // Two-pass is set here on a dimension and below on the member Profit, because both must
    // produce <ATYPE PERCENT.
    acc->twoPass = 1;
    OutlineMember *p = add(acc, "Profit");
    p->twoPass = 1;
    // The time balances 1, 2 and 3, given to Profit, Litres and Avg, come out as <ATYPE FIRST,
    // LAST and AVERAGE. Profit is two-pass too, so it must carry two <ATYPE lines.
    p->timeBalance = 1;
    p->currencyConversion = 1;
    // The same field has two tags: below the accounts dimension it is written as <CCATEGORY Rate,
    // and below the country dimension Japan's is written as <CNAME JPY.
    p->currencyName = outStrDup("Rate");
    // The line break and the quotes inside the formula must reach the text unchanged. Only the
    // first formula line gets the tag indent; the second starts at column 0.
    p->formula = outStrDup("Sales - Cost;\r\n\"Profit %\" = 1;");
    OutlineMember *o = add(acc, "Litres");
    o->consolidation = OUT_CONS_MULTIPLY;
    o->timeBalance = 2;
    // Conversion 2 with no currency name gives a bare <NOCCONVERT.
    o->currencyConversion = 2;
    OutlineMember *a = add(acc, "Avg");
    a->consolidation = OUT_CONS_DIVIDE;
    a->timeBalance = 3;
    add(acc, "2002")->consolidation = OUT_CONS_PERCENT;
    add(acc, "A B")->consolidation = OUT_CONS_IGNORE;
    dim("Market", OUT_STORAGE_SPARSE, OUT_DIM_COUNTRY);
    add(byName["Market"], "Japan")->currencyName = outStrDup("JPY");
    dim("CurType", OUT_STORAGE_SPARSE, OUT_DIM_CURRENCY_TYPE);
    dim("CurPart", OUT_STORAGE_SPARSE, OUT_DIM_CURRENCY_PARTITION);
    dim("Plain", OUT_STORAGE_SPARSE, OUT_DIM_NONE);
  }
};

TEST(StructureText, GoldenTextCarriesEveryTag) {
  StructureFixture f;
  std::string text;
  ASSERT_EQ(0, outWriteStructureText(f.doc, text));
  // Tags sit at a fixed indent of 29 blanks whatever the member's depth, while names and their
  // <Gen lines move right by three blanks per level.
  const std::string p(29, ' ');
  // The order of the tags is part of the format tested here: alias, storage, dimension type, then
  // the two-pass and time balance lines. <Gen counts from the dimensions, so a dimension is Gen 1
  // although the root above it is a member too.
  const std::string expected =
      "$STRUCT2\r\n\r\n"
      "<Gen 1\r\nYear\r\n" + p + "<DENSE\r\n" + p + "<TIME\r\n"
      "   <Gen 2\r\n   Qtr1\r\n" + p + "<ALTNAME \"Quarter 1\"\r\n"
      "      <Gen 3\r\n      Jan\r\n" + p + "<UNARY -\r\n"
      "      <Gen 3\r\n      Feb\r\n"
      "<Gen 1\r\nMeasures\r\n" + p + "<ALTNAME Acc\r\n" + p + "<DENSE\r\n" + p + "<ACCOUNTS\r\n" + p +
      "<ATYPE PERCENT\r\n"
      "   <Gen 2\r\n   Profit\r\n" + p + "<ATYPE PERCENT\r\n" + p + "<ATYPE FIRST\r\n" + p +
      "<CCATEGORY Rate\r\n" + p + "<CALC {\r\n" + p + "Sales - Cost;\r\n\"Profit %\" = 1;\r\n" + p +
      "      }\r\n"
      "   <Gen 2\r\n   Litres\r\n" + p + "<UNARY *\r\n" + p + "<ATYPE LAST\r\n" + p + "<NOCCONVERT\r\n"
      "   <Gen 2\r\n   Avg\r\n" + p + "<UNARY /\r\n" + p + "<ATYPE AVERAGE\r\n"
      "   <Gen 2\r\n   \"2002\"\r\n" + p + "<UNARY %\r\n"
      "   <Gen 2\r\n   \"A B\"\r\n" + p + "<UNARY ~\r\n"
      "<Gen 1\r\nMarket\r\n" + p + "<SPARSE\r\n" + p + "<COUNTRY\r\n"
      "   <Gen 2\r\n   Japan\r\n" + p + "<CNAME JPY\r\n"
      "<Gen 1\r\nCurType\r\n" + p + "<SPARSE\r\n" + p + "<TYPE\r\n"
      "<Gen 1\r\nCurPart\r\n" + p + "<SPARSE\r\n" + p + "<CURPARTITION\r\n"
      "<Gen 1\r\nPlain\r\n" + p + "<SPARSE\r\n"
      "$END\r\n";
  EXPECT_EQ(expected, text);
}

TEST(StructureText, QuotesNamesWithBlanksOperatorsOrOnlyDigits) {
  struct Case {
    std::string name;
    bool quoted;
  };
  // Digits alone force quotes, but one letter among them lifts that: "2002" is quoted and "2002a"
  // is not.
  std::vector<Case> cases = {{"AB", false}, {"2002", true}, {"2002a", false}, {"A B", true}, {"A\tB", true},
                             // "ー" has '[' as its second byte: a whole character, not an operator.
                             {"\x81\x5B\x81\x5B", false}};
  // One case per operator character, each placed in the middle of a name, so that a single one
  // anywhere inside is enough to need quotes.
  for (char c : std::string("{}()[]><!~#=%+-*/:;@,")) cases.push_back({std::string("A") + c + "B", true});
  for (const Case &c : cases) {
    TextDoc d;
    d.dim(c.name.c_str(), OUT_STORAGE_DENSE, OUT_DIM_NONE);
    std::string text;
    outWriteStructureText(d.doc, text);
    // The search includes the line breaks on both sides. A dimension name has no indent, so a name
    // quoted by mistake, or left bare by mistake, cannot match as part of a longer line.
    const std::string line = "\r\n" + (c.quoted ? "\"" + c.name + "\"" : c.name) + "\r\n";
    EXPECT_NE(std::string::npos, text.find(line)) << c.name << "\n" << text;
  }
}

TEST(StructureText, IndentStopsAtNinetyNineCharacters) {
  TextDoc d;
  OutlineMember *m = d.dim("D", OUT_STORAGE_DENSE, OUT_DIM_NONE);
  // D is in generation 2 and each member becomes the child of the one before, so the number in a
  // name is its generation: G3 lies directly below D.
  for (int g = 3; g <= 40; g++) m = d.add(m, ("G" + std::to_string(g)).c_str());
  std::string text;
  outWriteStructureText(d.doc, text);
  for (int g : {34, 35, 36, 40}) {
    // Worked out for the four depths: G34 gets 3 * 32 = 96 blanks, G35 exactly 99, and G36, which
    // would need 102, stays at 99 like G40.
    const size_t width = std::min(3 * (g - 2), 99);
    const std::string name = "G" + std::to_string(g);
    EXPECT_NE(std::string::npos, text.find("\r\n" + std::string(width, ' ') + name + "\r\n")) << name;
    // The <Gen line above the name has the same capped indent, but its number keeps counting: G40
    // is still announced as <Gen 39.
    EXPECT_NE(std::string::npos,
              text.find("\r\n" + std::string(width, ' ') + "<Gen " + std::to_string(g - 1) + "\r\n"))
        << name;
  }
}

// Members: D: "A B", "Tab\tName", Jan, 表 (double-byte); combinations with quoted names.
struct AliasFixture : TextDoc {
  // With withAliases false the members and tables are the same but hold no aliases, which gives an
  // import target that matches the filled outline in all but the aliases.
  AliasFixture(bool withAliases = true) {
    OutlineMember *d = dim("D", OUT_STORAGE_DENSE, OUT_DIM_NONE);
    add(d, "A B");
    add(d, "Tab\tName");
    add(d, "Jan");
    // The second byte of this character is 0x5C, the code of a backslash, so code that looked at
    // single bytes would misread the name.
    add(d, "\x95\x5C");
    addTable("Long Names");
    addTable("\x93\xFA\x96\x7B");
    if (!withAliases) return;
    // Table 0 is Default, 1 is Long Names and 2 has the double-byte name. The number in each alias
    // tells the tables apart, so reading or writing the wrong one shows up in the text.
    for (uint32_t t = 0; t < 3; t++) {
      const std::string n = std::to_string(t);
      outSetMemberAlias(byName["A B"], t, ("Alias " + n).c_str());
      outSetMemberAlias(byName["Tab\tName"], t, ("T " + n).c_str());
      outSetMemberAlias(byName["\x95\x5C"], t, ("\x83\x65\x83\x58\x83\x67" + n).c_str());
      // Jan gets combination aliases only. Tests that look for a new plain alias on Jan rely on
      // that slot being empty in each table.
      outAddCombinationAlias(byName["Jan"], t, ("JanAB " + n).c_str(), "Jan->\"A B\"");
      outAddCombinationAlias(byName["Jan"], t, ("JanD" + n).c_str(), "\"Jan\",D");
    }
  }
};

// Name and alias are quoted only where they need it, as in JanD1 against "JanAB 1". The
// combination follows after one blank exactly as stored, without quotes around it, because the
// reader takes the rest of the line for it.
TEST(AliasText, ExportWritesFieldsQuotedAndCombinationAsTheRestOfTheLine) {
  AliasFixture f;
  std::string text;
  ASSERT_EQ(0, outWriteAliasTableText(f.doc, 1, text));
  EXPECT_EQ(
      "$ALT_NAME  'Long Names'\r\n"
      "\"A B\"   \"Alias 1\"\r\n"
      "\"Tab\tName\"   \"T 1\"\r\n"
      "Jan   \"JanAB 1\" Jan->\"A B\"\r\n"
      "Jan   JanD1 \"Jan\",D\r\n"
      "\x95\x5C   \x83\x65\x83\x58\x83\x67" "1\r\n"
      "$END\r\n",
      text);
  // The outline has three tables, numbered 0 to 2, so 3 is the first number outside the range; the
  // writer reports it with 1.
  EXPECT_EQ(1, outWriteAliasTableText(f.doc, 3, text));
}

TEST(AliasText, EveryTableRoundTripsIntoAnotherOutline) {
  AliasFixture source;
  for (uint32_t t = 0; t < 3; t++) {
    std::string text;
    ASSERT_EQ(0, outWriteAliasTableText(source.doc, t, text));
    // A fresh target for each table keeps the aliases of an earlier round out of the comparison.
    AliasFixture target(false);
    FakeUi ui;
    OutAliasImportResult r;
    ASSERT_EQ(0, importText(target.doc, text, ui, &r));
    EXPECT_EQ(t, r.table);
    EXPECT_EQ(1, r.changed);
    EXPECT_EQ(tableDump(source.doc, t), tableDump(target.doc, t)) << "table " << t;
    // Without this check, two empty dumps would also pass as equal.
    EXPECT_FALSE(tableDump(target.doc, t).empty());
    // Every table of the target existed: each one was offered for overwriting.
    EXPECT_EQ(std::vector<std::string>{std::string("overwrite? ") + source.doc->aliasTables.names[t]}, ui.events);
  }
}

TEST(AliasText, ReaderSplitsFieldsAndReadsLongLinesWhole) {
  // Together with its quotes and the arrow this is 607 characters long. It begins with a quoted
  // name, which must not be taken for a field of its own.
  const std::string longCombination = "\"" + std::string(600, 'x') + "\"->Jan";
  // The junk line before the header and the blank lines after it must be passed over. The third
  // record has an empty quoted field between name and alias, and blanks after the combination that
  // must not become part of it.
  const std::string text = "junk\r\n$ALT_NAME  'T1'\r\n\r\n  \t \r\nA   B\r\n\"\" X Y\r\n\"A B\" \"\"  C  " +
                           longCombination + "  \r\nname\r\n";
  // The reader holds a pointer, a length and a position that starts at 0. It does not own the
  // text, so the string must outlive it.
  OutAliasReader r = {text.data(), text.size(), 0};
  std::string table;
  ASSERT_EQ(1, outReadAliasHeader(&r, &table));
  EXPECT_EQ("T1", table);
  OutAliasRecord rec;
  ASSERT_EQ(OUT_RECORD_READ, outReadAliasRecord(&r, &rec));
  EXPECT_EQ("A", rec.name);
  EXPECT_EQ("B", rec.alias);
  EXPECT_EQ("", rec.combination);
  ASSERT_EQ(OUT_RECORD_READ, outReadAliasRecord(&r, &rec));  // an empty quoted field is no field
  EXPECT_EQ("X", rec.name);
  EXPECT_EQ("Y", rec.alias);
  ASSERT_EQ(OUT_RECORD_READ, outReadAliasRecord(&r, &rec));
  EXPECT_EQ("A B", rec.name);
  EXPECT_EQ("C", rec.alias);
  EXPECT_EQ(longCombination, rec.combination);
  EXPECT_EQ(OUT_RECORD_END, outReadAliasRecord(&r, &rec));  // a name without an alias

  // A NUL ends the line: what follows it never reaches a field the model keeps as a C text.
  const std::string withNul("Jan  Combo x\t\0tail\r\nEast  E\r\n", 29);
  OutAliasReader n = {withNul.data(), withNul.size(), 0};
  ASSERT_EQ(OUT_RECORD_READ, outReadAliasRecord(&n, &rec));
  // The tab just before the NUL is dropped too, as blanks at a line's end are.
  EXPECT_EQ("x", rec.combination);
  ASSERT_EQ(OUT_RECORD_READ, outReadAliasRecord(&n, &rec));
  EXPECT_EQ("East", rec.name);

  // An unclosed quote runs to the line's end, never into its CR.
  const std::string open = "Jan \"Open\r\n";
  OutAliasReader o = {open.data(), open.size(), 0};
  ASSERT_EQ(OUT_RECORD_READ, outReadAliasRecord(&o, &rec));
  EXPECT_EQ("Open", rec.alias);
  // Here the CR stands alone inside the quotes, with no LF behind it, and it still ends the field:
  // "Op" is kept and the rest is not part of the alias.
  const std::string broken = "Jan \"Op\ren\"\r\n";
  OutAliasReader b = {broken.data(), broken.size(), 0};
  ASSERT_EQ(OUT_RECORD_READ, outReadAliasRecord(&b, &rec));
  EXPECT_EQ("Op", rec.alias);
}

// A header line counts as found even when its name is unusable. The name is then empty, which the
// import takes as the sign to ask for one.
TEST(AliasText, HeaderTableNames) {
  struct Case {
    std::string line;
    int found;
    std::string name;
  } cases[] = {
      {"$ALT_NAME  'Sales'\r\n", 1, "Sales"},
      {"$ALT_NAME  ''\r\n", 1, ""},
      {"$ALT_NAME  'Unclosed\r\n", 1, ""},
      {"$ALT_NAME  '" + std::string(30, 'n') + "'", 1, std::string(30, 'n')},
      {"$ALT_NAME  '" + std::string(31, 'n') + "'", 1, ""},
      // 30 double-byte characters fit; the limit counts characters.
      {"$ALT_NAME  '" + std::string(60, '\x88') + "'", 1, std::string(60, '\x88')},
      {"$alt_name  'lower'\r\n", 0, ""},
      {"", 0, ""},
  };
  for (const Case &c : cases) {
    OutAliasReader r = {c.line.data(), c.line.size(), 0};
    // The name starts as "x" so that the cases expecting an empty name prove that the reader
    // clears it, even when it finds no header.
    std::string name = "x";
    EXPECT_EQ(c.found, outReadAliasHeader(&r, &name)) << c.line;
    EXPECT_EQ(c.name, name) << c.line;
  }
}

TEST(AliasText, FieldLimitsCountCharacters) {
  // 80 characters in 160 bytes: a limit counted in bytes would refuse this at half its allowed
  // length. The second byte is the code of the letter A.
  const std::string dbcs80 = [] {
    std::string s;
    for (int i = 0; i < 80; i++) s += "\x83\x41";
    return s;
  }();
  // 80 characters are the most a name or an alias may have, and 81 are refused with a status that
  // tells which of the two was too long. $END is recognised in any case and ends the records even
  // with a second field behind it, unlike the header keyword, which must be in capitals.
  struct Case {
    std::string line;
    int status;
  } cases[] = {
      {std::string(80, 'n') + " a", OUT_RECORD_READ},
      {std::string(81, 'n') + " a", OUT_RECORD_NAME_TOO_LONG},
      {"n " + std::string(80, 'a'), OUT_RECORD_READ},
      {"n " + std::string(81, 'a'), OUT_RECORD_ALIAS_TOO_LONG},
      {dbcs80 + " " + dbcs80, OUT_RECORD_READ},
      {"n " + dbcs80 + "\x83\x41", OUT_RECORD_ALIAS_TOO_LONG},
      {"$eNd  x", OUT_RECORD_END},
  };
  for (const Case &c : cases) {
    OutAliasReader r = {c.line.data(), c.line.size(), 0};
    OutAliasRecord rec;
    EXPECT_EQ(c.status, outReadAliasRecord(&r, &rec)) << c.line;
  }
}

const char kHeader[] = "$ALT_NAME  'Long Names'\r\n";

TEST(AliasImport, WithoutHeaderNothingChanges) {
  AliasFixture f;
  const std::string before = tableDump(f.doc, 1);
  FakeUi ui;
  // Only a missing header gives 9. Imports that are cancelled or stopped by a message further on
  // return 0, as the later tests show.
  EXPECT_EQ(9, importText(f.doc, "Jan  X\r\n$END\r\n", ui));
  EXPECT_EQ(std::vector<std::string>{"124"}, ui.events);
  EXPECT_EQ(before, tableDump(f.doc, 1));
  EXPECT_EQ(3u, f.doc->aliasTables.count);
}

TEST(AliasImport, TargetChoice) {
  // Each row gives a header with the two queued answers, and expects the questions asked, the
  // number of tables afterwards and the table that received the alias.
  struct Case {
    const char *what;
    std::string header;
    int overwrite, tableAnswer;
    std::string dialogName;
    std::vector<std::string> events;
    uint32_t count;   // tables afterwards
    int janTable;     // table holding Jan's new alias, -1 none
  } cases[] = {
      {"empty name asks", "$ALT_NAME  ''", 1, 0, "Fresh", {"ask table "}, 4, 3},
      {"long name asks", "$ALT_NAME  '" + std::string(31, 'L') + "'", 1, 0, "Fresh", {"ask table "}, 4, 3},
      {"new name", "$ALT_NAME  'Other'", 1, 2, "", {}, 4, 3},
      {"default in another case", "$ALT_NAME  'dEFAULT'", 1, 2, "", {"overwrite? dEFAULT"}, 3, 0},
      {"overwrite no, new name", "$ALT_NAME  'long names'", 0, 0, "Fresh",
       {"overwrite? long names", "ask table long names"}, 4, 3},
      {"overwrite no, dialog overwrites", "$ALT_NAME  'long names'", 0, 6, "default",
       {"overwrite? long names", "ask table long names"}, 3, 0},
      {"dialog cancelled", "$ALT_NAME  ''", 1, 2, "", {"ask table "}, 3, -1},
  };
  // Table names are compared without regard to case, so 'dEFAULT' finds table 0, and the question
  // shows the name as the file spells it. When the dialog itself answers overwrite, no second
  // question follows.
  for (const Case &c : cases) {
    AliasFixture f;
    FakeUi ui;
    ui.overwriteAnswer = c.overwrite;
    ui.tableAnswer = c.tableAnswer;
    ui.tableName = c.dialogName;
    EXPECT_EQ(0, importText(f.doc, c.header + "\r\nJan  NewJan\r\n$END\r\n", ui)) << c.what;
    EXPECT_EQ(c.events, ui.events) << c.what;
    EXPECT_EQ(c.count, f.doc->aliasTables.count) << c.what;
    // The loop covers slot 3 even when only three tables exist, so an alias written to a table
    // that was never added would be noticed.
    for (int t = 0; t < 4; t++) {
      const char *a = f["Jan"]->aliases[t].alias;
      // Both sides are truth values: the alias must be present in the expected table and absent
      // from the other three. With janTable at -1 it must be absent from all four.
      EXPECT_EQ(t == c.janTable, a && strcmp(a, "NewJan") == 0) << c.what << " table " << t;
    }
    if (c.janTable == 0) {
      // Overwriting empties the table first.
      EXPECT_EQ("Jan=NewJan\n", tableDump(f.doc, 0)) << c.what;
    }
    // The row "new name" also ends with four tables, but its name comes from the header, so it is
    // left out here.
    if (c.count == 4 && c.dialogName == "Fresh") {
      EXPECT_STREQ("Fresh", f.doc->aliasTables.names[3]);
    }
  }
}

// The table-name rule, and the import's use of it: a header name it refuses is asked for as
// a missing one is, and a refused name typed in the dialog ends the import with message 112.
TEST(AliasImport, TableNamesFollowTheTableNameRule) {
  // A blank between words is allowed, but not at either end, and the double-byte blank 0x81 0x40
  // counts as a blank there too. "Cut" ends in the first half of a double-byte character, which is
  // refused as well.
  const struct {
    const char *name;
    int valid;
  } names[] = {{"Sales", 1},        {"Two words", 1},    {"\x93\xFA\x96\x7B", 1}, {"", 0},
               {"   ", 0},          {"Trailing ", 0},    {" Leading", 0},         {"Tab\tName", 0},
               {"Quo\"te", 0},      {"Cut\x93", 0},      {"\x81\x40Wide", 0},     {"Wide\x81\x40", 0}};
  for (const auto &n : names) EXPECT_EQ(n.valid, outIsValidAliasTableName(n.name) ? 1 : 0) << n.name;
  // 30 characters is the longest valid name, the same limit the header reader applies.
  EXPECT_EQ(1, outIsValidAliasTableName(std::string(30, 'n').c_str()));
  EXPECT_EQ(0, outIsValidAliasTableName(std::string(31, 'n').c_str()));

  for (const auto &n : names) {
    if (n.valid) continue;
    SCOPED_TRACE(n.name);
    // From the file: asked for; the dialog's good name makes the table.
    AliasFixture f;
    FakeUi ui;
    ui.tableAnswer = 0;
    ui.tableName = "Fresh";
    EXPECT_EQ(0, importText(f.doc, std::string("$ALT_NAME  '") + n.name + "'\r\nJan  NewJan\r\n$END\r\n", ui));
    // The refused name is not offered in the dialog: the question comes with an empty name, just
    // as for an empty header.
    EXPECT_EQ(std::vector<std::string>{"ask table "}, ui.events);
    ASSERT_EQ(4u, f.doc->aliasTables.count);
    EXPECT_STREQ("Fresh", f.doc->aliasTables.names[3]);
    // From the dialog: refused, nothing changes.
    AliasFixture g;
    FakeUi typed;
    typed.tableAnswer = 0;
    typed.tableName = n.name;
    EXPECT_EQ(0, importText(g.doc, "$ALT_NAME  ''\r\nJan  NewJan\r\n$END\r\n", typed));
    if (*n.name) {
      EXPECT_EQ((std::vector<std::string>{"ask table ", "112"}), typed.events);
    }
    EXPECT_EQ(3u, g.doc->aliasTables.count);
    // Created or renamed by the table commands: the same rule, message 112.
    uint32_t message = 0;
    EXPECT_NE(0, outCreateAliasTable(g.doc, n.name, 0, &message));
    EXPECT_EQ(112u, message);
    EXPECT_NE(0, outRenameAliasTable(g.doc, 1, n.name, &message));
    EXPECT_EQ(112u, message);
  }
}

// An import cannot be undone, and it leaves nothing earlier to undo: Ctrl+Z after it changes
// nothing, so the tables stay as the import left them.
TEST(AliasImport, UndoCannotReachPastAnImport) {
  AliasFixture f;
  uint32_t message = 0;
  // This command comes before the import so that there is something earlier which undo could
  // wrongly take back. T1 becomes table 3, behind the fixture's three, and the imported table
  // becomes 4.
  ASSERT_EQ(0, outCreateAliasTable(f.doc, "T1", 0, &message));
  ASSERT_EQ(4u, f.doc->aliasTables.count);
  FakeUi ui;
  EXPECT_EQ(0, importText(f.doc, "$ALT_NAME  'Imported'\r\nJan  NewJan\r\n$END\r\n", ui));
  ASSERT_EQ(5u, f.doc->aliasTables.count);
  // The undo record must be empty right after the import; the outUndo call that follows then has
  // nothing to work on.
  EXPECT_EQ(OUT_UNDO_NONE, f.doc->undo.kind);
  outUndo(f.doc);
  EXPECT_EQ(5u, f.doc->aliasTables.count);
  EXPECT_STREQ("T1", f.doc->aliasTables.names[3]);
  EXPECT_STREQ("Imported", f.doc->aliasTables.names[4]);
  EXPECT_STREQ("NewJan", f["Jan"]->aliases[4].alias);
  EXPECT_EQ(nullptr, f["Jan"]->aliases[3].alias);
}

TEST(AliasImport, NewTableWhenTenExistShows116) {
  // The fixture brings three tables and the loop adds T3 to T9, which fills the ten an outline can
  // have.
  AliasFixture f;
  while (f.doc->aliasTables.count < 10) f.addTable(("T" + std::to_string(f.doc->aliasTables.count)).c_str());
  FakeUi ui;
  EXPECT_EQ(0, importText(f.doc, "$ALT_NAME  'Eleventh'\r\nJan X\r\n$END\r\n", ui));
  EXPECT_EQ(std::vector<std::string>{"116"}, ui.events);
  EXPECT_EQ(10u, f.doc->aliasTables.count);
  // The record must not land in an existing table when no new one can be made.
  EXPECT_EQ(nullptr, f["Jan"]->aliases[0].alias);
}

TEST(AliasImport, RecordsSkippedAndEnded) {
  AliasFixture f(false);
  // This combination equals the file's jan->d except for case. If the overwrite did not empty the
  // table before the first record, the import would refuse Combo.
  outAddCombinationAlias(f["Jan"], 0, "Old", "Jan->D");
  FakeUi ui;
  const std::string text = std::string("$ALT_NAME  'Default'\r\n") +
                           "\r\n"
                           "Nobody   Ghost\r\n"                 // unknown member: skipped silently
                           "Jan   First\r\n"
                           "Jan   Second\r\n"                   // the member has one: skipped
                           "Jan   Combo jan->d\r\n"             // combination already there: 146
                           "\"A B\"   =Bad\r\n"                  // invalid alias: 111
                           "\"A B\"   D\r\n"                     // a member's name: 145
                           "\"A B\"   First\r\n"                 // another member's alias: 145
                           "\"A B\"   Good\r\n"
                           "   \t\r\n"
                           "$eNd\r\n"
                           "Tab\tName   Late\r\n";
  // The overwrite removes the combination first, so that jan->d is new again.
  EXPECT_EQ(0, importText(f.doc, text, ui));
  // Unknown members and a second alias for the same member leave no event at all; only the three
  // refused aliases of "A B" are reported, in file order.
  EXPECT_EQ((std::vector<std::string>{"overwrite? Default", "111 =Bad", "145 D", "145 First"}), ui.events);
  // Each refusal skips just its own line, so "A B" still gets Good after three failures. The
  // record behind $eNd is never read.
  EXPECT_EQ("A B=Good\nJan=First\nJan:Combo=jan->d\n", tableDump(f.doc, 0));

  // Into the same table again, without overwriting: the combination is defined.
  FakeUi again;
  again.overwriteAnswer = 0;
  again.tableAnswer = 6;
  again.tableName = "Long Names";
  // Had is put into table 1, the one the dialog answer above selects, and not into the table named
  // in the header.
  outAddCombinationAlias(f["Jan"], 1, "Had", "Jan->D");
  importText(f.doc, "$ALT_NAME  'Default'\r\nJan   Combo2 JAN->D\r\n$END\r\n", again);
  EXPECT_EQ((std::vector<std::string>{"overwrite? Default", "ask table Default"}), again.events);
  // The overwrite emptied "Had" before the record was read: no 146, the combination is stored.
  EXPECT_EQ("Jan:Combo2=JAN->D\n", tableDump(f.doc, 1));
}

TEST(AliasImport, CombinationAlreadyDefinedInANewTableShows146) {
  AliasFixture f(false);
  FakeUi ui;
  importText(f.doc, "$ALT_NAME  'Fresh'\r\nJan  C1 Jan->D\r\nJan  C2 JAN->d\r\n$END\r\n", ui);
  // JAN->d matches the Jan->D stored one line earlier in the same import, since case does not
  // count. The message shows the combination as the refused record spells it, and C1 stays as it
  // was.
  EXPECT_EQ(std::vector<std::string>{"146 JAN->d"}, ui.events);
  EXPECT_EQ("Jan:C1=Jan->D\n", tableDump(f.doc, 3));
}

TEST(AliasImport, EarlyEndLeavesAnExistingTableAsItWas) {
  for (const char *bad : {"Jan   ", "\"A B\"   "}) {
    for (bool nameTooLong : {true, false}) {
      AliasFixture f;
      const std::string before = tableDump(f.doc, 1);
      // A name of 81 characters ends the import with message 190 and an alias of 81 with 191. The
      // alias case runs once for Jan, which has no plain alias, and once for "A B", which already
      // has one.
      const std::string record = nameTooLong ? std::string(81, 'N') + "  x" : bad + std::string(81, 'a');
      FakeUi ui;
      EXPECT_EQ(0, importText(f.doc, std::string(kHeader) + "Jan  Fresh\r\n" + record + "\r\n$END\r\n", ui));
      EXPECT_EQ((std::vector<std::string>{"overwrite? Long Names", nameTooLong ? "190" : "191"}), ui.events);
      // A valid record for Jan came before the bad one. Equal dumps therefore show that this
      // record is not kept and that the old aliases, which overwriting would have emptied, are
      // still there.
      EXPECT_EQ(before, tableDump(f.doc, 1));
    }
  }
}

TEST(AliasImport, EarlyEndIntoANewTableKeepsTheRecordsBeforeAndAddsTheTable) {
  AliasFixture f(false);
  FakeUi ui;
  OutAliasImportResult r;
  // A new table has no earlier content to protect, so here the record before the bad one is kept.
  // "A B" comes after it and gets nothing, because the import stops at the first field that is too
  // long.
  EXPECT_EQ(0, importText(f.doc,
                          "$ALT_NAME  'Fresh'\r\nJan  Before\r\nJan " + std::string(81, 'a') +
                              "\r\n\"A B\" After\r\n$END\r\n",
                          ui, &r));
  EXPECT_EQ(std::vector<std::string>{"191"}, ui.events);
  ASSERT_EQ(4u, f.doc->aliasTables.count);
  EXPECT_STREQ("Fresh", f.doc->aliasTables.names[3]);
  EXPECT_EQ(3u, r.table);
  EXPECT_EQ("Jan=Before\n", tableDump(f.doc, 3));
}

TEST(AliasImport, EightyDoubleByteCharactersFit) {
  AliasFixture f(false);
  std::string alias;
  for (int i = 0; i < 80; i++) alias += "\x83\x41";
  FakeUi ui;
  importText(f.doc, "$ALT_NAME  'Fresh'\r\nJan  " + alias + "\r\n$END\r\n", ui);
  // Fresh does not exist yet, so there is no overwrite question, and the 160-byte alias must raise
  // no message about its length.
  EXPECT_TRUE(ui.events.empty());
  EXPECT_EQ("Jan=" + alias + "\n", tableDump(f.doc, 3));
}

TEST(TextFile, WritingReplacesAnExistingFile) {
  const std::string path = scratchPath("replace.alt");
  // The first text is much longer than the second, so any part of the old file left behind would
  // show up when it is read back.
  ASSERT_EQ(0, outWriteTextFile(path.c_str(), std::string(1000, 'x')));
  ASSERT_EQ(0, outWriteTextFile(path.c_str(), "short"));
  std::string back;
  ASSERT_EQ(0, outReadTextFile(path.c_str(), back));
  EXPECT_EQ("short", back);
  // The path runs through the file just written as if it were a directory, so it cannot be opened.
  // Writing and reading both report such a failure with 10.
  EXPECT_EQ(10, outWriteTextFile((path + "/no/such/dir").c_str(), "x"));
  EXPECT_EQ(10, outReadTextFile((path + ".missing").c_str(), back));
  remove(path.c_str());
}

}  // namespace
