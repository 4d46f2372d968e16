// The dimension build behind qORScanObject: placement by generation and parent-child
// references, waiting parents, rejected records, the unknown list, and the file round trip.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "dat_model.h"
#include "out_edit_check.h"
#include "out_file.h"
#include "out_testgen.h"
#include "qor_dimbuild.h"
#include "qor_messages.h"

namespace {

int ruleContext;

struct FieldSpec {
  uint32_t type;  // 1 GEN, 6 LEVEL, 8 PARENT, 9 CHILD
  uint32_t number;
  const char* dimension;
};

DatEditorState* makeRules(const std::vector<FieldSpec>& fields, uint32_t method = 0,
                          const char* methodDimension = nullptr) {
  DatEditorState* s = datNewEditorState(&ruleContext);
  s->delimiter = ',';
  datAddFields(s, static_cast<uint32_t>(fields.size()));
  for (uint32_t i = 0; i < fields.size(); ++i) {
    DatField* f = datFieldAt(s, i + 1);
    f->buildType = fields[i].type;
    f->buildNumber = fields[i].number;
    f->buildDimension = datStrDup(fields[i].dimension);
  }
  if (method) {
    DatDimension* d = datNewDimension(methodDimension);
    d->buildMethod = method;
    datAppendDimension(&s->dimensions, d);
    s->dimensionCount = 1;
  }
  return s;
}

// The outline: Product (TEA: K3107), Market (East), tracking changes, one earlier rename.
OutlineDocument* makeOutline() {
  OutlineDocument* doc = outNewOutlineDocument();
  OutlineMember* root = outNewMember(1);
  root->name = outStrDup("Retail");
  root->expandState = OUT_EXPAND_NONE;
  doc->root = root;
  OutlineMember* product = addTestMember(root, "Product");
  addTestMember(addTestMember(product, "TEA"), "K3107");
  addTestMember(addTestMember(root, "Market"), "East");
  doc->changeTracking = 1;
  outLogRenameMember(doc, product->firstChild->firstChild, "K3107");
  doc->changeCount = 0;
  return doc;
}

void freeOutline(OutlineDocument* doc) {
  outFreeMemberTree(doc->root, doc->aliasTables.count);
  doc->root = nullptr;
  outFreeOutlineDocument(doc);
}

// "Parent/child" for every member below a dimension, in pre-order.
std::string paths(OutlineDocument* doc) {
  std::string s;
  for (OutlineMember* m = doc->root; m; m = outWalkSubtree(m, doc->root))
    if (m->generation > 2) s += std::string(m->parent->name) + "/" + m->name + " ";
  return s;
}

std::string names(QORMBRUNKNOWN* list) {
  std::string s;
  for (; list; list = list->next) s += std::string(list->name) + " ";
  return s;
}

struct BuildCase {
  const char* what;
  std::vector<FieldSpec> fields;
  uint32_t method;
  const char* methodDimension;
  std::vector<const char*> records;
  QORSTS status;
  uint32_t added, rejected;
  const char* unknowns;
  const char* tree;  // members below the dimensions afterwards
};

const FieldSpec kGen2{1, 2, "Product"}, kGen3{1, 3, "Product"};
const FieldSpec kParent{8, 0, "Product"}, kChild{9, 0, "Product"};
const FieldSpec kLevel0{6, 0, "Product"}, kLevel1{6, 1, "Product"};
const char* const kBefore = "Product/TEA TEA/K3107 Market/East ";

const BuildCase kCases[] = {
    {"generations add a branch and extend an existing parent", {kGen2, kGen3}, 0, nullptr,
     {"JCE,K4203", "JCE,K4208", "TEA,K3118"}, 0, 4, 0, "",
     "Product/TEA TEA/K3107 TEA/K3118 Product/JCE JCE/K4203 JCE/K4208 Market/East "},
    {"a generation left empty before a filled one is rejected", {kGen2, kGen3}, 0, nullptr,
     {",K4203", "LAT"}, 0, 1, 1, "", "Product/TEA TEA/K3107 Product/LAT Market/East "},
    {"a name taken under another parent is rejected, its parent stays", {kGen2, kGen3}, 0,
     nullptr, {"LAT,K3107"}, 0, 1, 1, "", "Product/TEA TEA/K3107 Product/LAT Market/East "},
    {"parent-child under existing members and the dimension", {kParent, kChild}, 0, nullptr,
     {"TEA,K3112", "Product,GFT", "TEA,K3112"}, 0, 2, 0, "",
     "Product/TEA TEA/K3107 TEA/K3112 Product/GFT Market/East "},
    {"a parent placed by a later record takes the children that waited for it",
     {kParent, kChild}, 0, nullptr, {"BOX6,K6101", "BOX,BOX6", "Product,BOX"}, 0, 3, 0, "",
     "Product/TEA TEA/K3107 Product/BOX BOX/BOX6 BOX6/K6101 Market/East "},
    {"children of a parent that never comes are listed once each", {kParent, kChild}, 0,
     nullptr, {"Nowhere,A", "Nowhere,B", "Nowhere,A", "Elsewhere,C"}, 0, 0, 0, "A B C ",
     kBefore},
    {"a parent-child duplicate of another dimension's member is rejected",
     {{8, 0, "Market"}, {9, 0, "Market"}}, 0, nullptr, {"East,TEA", "East,Kokura"}, 0, 1, 1,
     "", "Product/TEA TEA/K3107 Market/East East/Kokura "},
    {"a dimension not in the outline rejects the record", {{1, 2, "Region"}}, 0, nullptr,
     {"North"}, 0, 0, 1, "", kBefore},
    {"a name over 80 characters is rejected",
     {kGen2}, 0, nullptr, {"123456789012345678901234567890123456789012345678901234567890123456789012345678901"},
     0, 0, 1, "", kBefore},
    // The outline's member-name rule: each refused name goes to the error file.
    {"names the member-name rule refuses are rejected", {kParent, kChild}, 0, nullptr,
     {"TEA,Bad\"Quote", "TEA,_under", "TEA,Cut\x83", "TEA,#Missing"}, 0, 0, 4, "", kBefore},
    {"names are matched without regard to case", {{1, 2, "product"}, kGen3}, 0, nullptr,
     {"tea,k3107", "Tea,K3125"}, 0, 1, 0, "",
     "Product/TEA TEA/K3107 TEA/K3125 Market/East "},
    {"level references place the highest level under the dimension and level 0 below",
     {kLevel0, kLevel1}, 0, nullptr, {"K5301,LAT", "K3112,TEA", "K5306,LAT"}, 0, 4, 0, "",
     "Product/TEA TEA/K3107 TEA/K3112 Product/LAT LAT/K5301 LAT/K5306 Market/East "},
    {"a level left empty below a filled one is rejected, a leaf taken elsewhere too",
     {kLevel0, kLevel1}, 5, "Product", {",GFT", "K3107,BOX"}, 0, 1, 2, "",
     "Product/TEA TEA/K3107 Product/BOX Market/East "},
    {"duplicate level references are outside the subset", {{7, 1, "Product"}}, 0, nullptr, {"x"},
     QOR_STS_DIMBUILD_METHOD, 0, 0, "", kBefore},
    {"generation fields in a dimension built by levels are refused before anything changes",
     {kGen2, {1, 2, "Market"}}, 5, "Market", {"JCE,West"}, QOR_STS_DIMBUILD_METHOD, 0, 0, "",
     kBefore},
    {"a build method outside generation, level and parent-child is refused",
     {kGen2}, 3, "Product", {"JCE"}, QOR_STS_DIMBUILD_METHOD, 0, 0, "", kBefore},
    {"generation fields in a parent-child dimension are refused", {kGen2}, 6, "Product",
     {"JCE"}, QOR_STS_DIMBUILD_METHOD, 0, 0, "", kBefore},
};

class DimBuildCases : public ::testing::TestWithParam<BuildCase> {};

TEST_P(DimBuildCases, PlacesRejectsAndLists) {
  const BuildCase& c = GetParam();
  OutlineDocument* doc = makeOutline();
  std::string logBefore = outLogText(doc);
  DatEditorState* rules = makeRules(c.fields, c.method, c.methodDimension);
  std::vector<char*> records;
  for (const char* r : c.records) records.push_back(const_cast<char*>(r));
  QORMBRUNKNOWN* unknowns = nullptr;
  std::string errors;
  QorDimBuildStats stats{};
  EXPECT_EQ(qorDimBuildRecords(doc, rules, records.data(), static_cast<uint32_t>(records.size()),
                               &unknowns, &errors, &stats),
            c.status);
  EXPECT_EQ(paths(doc), c.tree);
  EXPECT_EQ(names(unknowns), c.unknowns);
  if (!c.status) {
    EXPECT_EQ(stats.added, c.added);
    EXPECT_EQ(stats.rejected, c.rejected);
  }
  EXPECT_TRUE(outTreeIsSound(doc));
  // Every rejected record is in the error text after its reason line.
  size_t reasons = 0;
  for (size_t p = errors.find("\\\\ "); p != std::string::npos; p = errors.find("\\\\ ", p + 1)) reasons++;
  EXPECT_EQ(reasons, c.status ? 0u : c.rejected);
  // Earlier records stay first; each new member adds one add record after them.
  std::string log = outLogText(doc);
  EXPECT_EQ(log.compare(0, logBefore.size(), logBefore), 0);
  EXPECT_EQ(outCountChanges(doc), 1 + (c.status ? 0 : c.added));
  qorDimBuildFreeUnknowns(unknowns);
  datFreeEditorState(rules);
  freeOutline(doc);
}

INSTANTIATE_TEST_SUITE_P(Table, DimBuildCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BuildCase>& info) {
                           return "case" + std::to_string(info.index);
                         });

TEST(DimBuild, HeaderRecordsAndGlobalRulesApply) {
  OutlineDocument* doc = makeOutline();
  // Field 1 is ignored for the build; the child comes third, after a header record.
  DatEditorState* rules = makeRules({{0, 0, nullptr}, kParent, kChild});
  rules->fields[0]->buildDimension = nullptr;
  rules->dimBuildHeaderNumber = 1;
  rules->fields[2]->prefix = datStrDup("P-");
  char r1[] = "skip,PARENT0,CHILD0", r2[] = "x,TEA,7";
  char* records[] = {r1, r2};
  QorDimBuildStats stats{};
  ASSERT_EQ(qorDimBuildRecords(doc, rules, records, 2, nullptr, nullptr, &stats), 0);
  EXPECT_EQ(stats.records, 1u);
  EXPECT_EQ(paths(doc), "Product/TEA TEA/K3107 TEA/P-7 Market/East ");
  datFreeEditorState(rules);
  freeOutline(doc);
}

// A build asked to stop before its second record ends there with the stop's status.
TEST(DimBuild, AStopBetweenRecordsEndsTheBuild) {
  OutlineDocument* doc = makeOutline();
  DatEditorState* rules = makeRules({kParent, kChild});
  char r1[] = "TEA,7", r2[] = "TEA,8";
  char* records[] = {r1, r2};
  QorDimBuildStats stats{};
  int asked = 0;
  EXPECT_EQ(qorDimBuildRecords(doc, rules, records, 2, nullptr, nullptr, &stats, [&] { return ++asked == 2; }),
            QOR_STS_PROCESS);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(stats.records, 1u);
  datFreeEditorState(rules);
  freeOutline(doc);
}

// The file road: outline with its change log in and out, rules from their file, the data
// file's lines, and rejected records appended to an existing error file.
TEST(DimBuild, FilesRoundTripKeepsLogAndAppendsErrors) {
  std::string outline = scratchPath("dimbuild.otl"), rulesPath = scratchPath("dimbuild.rul");
  std::string data = scratchPath("dimbuild.txt"), errorPath = scratchPath("dimbuild.err");
  OutlineDocument* doc = makeOutline();
  ASSERT_EQ(outWriteOutlineFile(doc, doc->root, outline.c_str()), 0);
  freeOutline(doc);
  DatEditorState* rules = makeRules({kParent, kChild});
  ASSERT_EQ(datWriteRulesModel(rules, rulesPath.c_str()), 0);
  datFreeEditorState(rules);
  ASSERT_TRUE(writeFileBytes(data, std::vector<uint8_t>({'T', 'E', 'A', ',', 'N', '\r', '\n',
                                                         'Q', ',', 'U', '\n', 'E', 'a', 's', 't',
                                                         ',', 'T', 'E', 'A', '\n'})));
  ASSERT_TRUE(writeFileBytes(errorPath, std::vector<uint8_t>({'o', 'l', 'd', '\n'})));
  QORMBRUNKNOWN* unknowns = nullptr;
  QorDimBuildStats stats{};
  ASSERT_EQ(qorDimBuildFiles(outline.c_str(), rulesPath.c_str(), data.c_str(), errorPath.c_str(),
                             &unknowns, &stats),
            0);
  EXPECT_EQ(names(unknowns), "U ");
  qorDimBuildFreeUnknowns(unknowns);
  std::vector<uint8_t> err = readFileBytes(errorPath);
  std::string errText(err.begin(), err.end());
  EXPECT_EQ(errText.compare(0, 4, "old\n"), 0);
  EXPECT_NE(errText.find("East,TEA\r\n"), std::string::npos);

  doc = outNewOutlineDocument();
  ASSERT_EQ(outReadOutlineBody(doc, outline.c_str(), 1), 0);
  EXPECT_EQ(paths(doc), "Product/TEA TEA/K3107 TEA/N Market/East ");
  std::string log = outLogText(doc);
  EXPECT_NE(log.find("K3107"), std::string::npos);  // the earlier rename
  EXPECT_EQ(outCountChanges(doc), 2u);
  freeOutline(doc);

  // Nothing rejected: the error file is not made.
  remove(errorPath.c_str());
  ASSERT_TRUE(writeFileBytes(data, std::vector<uint8_t>({'T', 'E', 'A', ',', 'M'})));
  ASSERT_EQ(qorDimBuildFiles(outline.c_str(), rulesPath.c_str(), data.c_str(), errorPath.c_str(),
                             nullptr, nullptr),
            0);
  FILE* f = fopen(errorPath.c_str(), "rb");
  EXPECT_EQ(f, nullptr);
  if (f) fclose(f);

  // A file that is no outline, and a rules file that is missing, give their statuses.
  EXPECT_EQ(qorDimBuildFiles(data.c_str(), rulesPath.c_str(), data.c_str(), nullptr, nullptr, nullptr),
            QOR_STS_DIMBUILD_OUTLINE);
  EXPECT_EQ(qorDimBuildFiles(outline.c_str(), (rulesPath + "x").c_str(), data.c_str(), nullptr,
                             nullptr, nullptr),
            QOR_STS_DIMBUILD_RULES);
  remove(outline.c_str());
  remove(rulesPath.c_str());
  remove(data.c_str());
}

// A member name of the data file with a lead byte of code page 932 that has no trail byte is a
// bad name like any other: the record is refused with its line in the error file and nothing of
// it is added, whether the byte ends the line or comes right before the field separator. A
// well-formed double-byte name (trail byte 0x5C too) is added whole.
TEST(DimBuild, ALoneLeadByteRefusesTheRecordAndWholeCharactersPass) {
  std::string outline = scratchPath("leadbyte.otl"), rulesPath = scratchPath("leadbyte.rul");
  std::string data = scratchPath("leadbyte.txt"), errorPath = scratchPath("leadbyte.err");
  // Parent, child, and a third field that builds nothing.
  DatEditorState* rules = makeRules({kParent, kChild, {0, 0, nullptr}});
  rules->fields[2]->buildDimension = nullptr;
  ASSERT_EQ(datWriteRulesModel(rules, rulesPath.c_str()), 0);
  datFreeEditorState(rules);
  struct Row {
    const char* what;
    std::string line;  // one record of the data file
    std::string name;  // the name refused; empty when the record is taken
    const char* tree;
  } rows[] = {
      {"a lone lead byte ends the line", "TEA,Cut\x83", "Cut\x83", kBefore},
      {"a lone lead byte before the field separator", "TEA,Mid\x83,x", "Mid\x83", kBefore},
      {"a lone lead byte ends the parent's name", "Par\x83,Child", "Par\x83", kBefore},
      // ソフト表
      {"a double-byte name with trail bytes 0x5C", "TEA,\x83\x5c\x83\x74\x83\x67\x95\x5c", "",
       "Product/TEA TEA/K3107 TEA/\x83\x5c\x83\x74\x83\x67\x95\x5c Market/East "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    OutlineDocument* doc = makeOutline();
    ASSERT_EQ(outWriteOutlineFile(doc, doc->root, outline.c_str()), 0);
    freeOutline(doc);
    const std::string file = r.line + "\r\n";
    ASSERT_TRUE(writeFileBytes(data, std::vector<uint8_t>(file.begin(), file.end())));
    remove(errorPath.c_str());
    QorDimBuildStats stats{};
    ASSERT_EQ(qorDimBuildFiles(outline.c_str(), rulesPath.c_str(), data.c_str(), errorPath.c_str(), nullptr,
                               &stats),
              0);
    doc = outNewOutlineDocument();
    ASSERT_EQ(outReadOutlineBody(doc, outline.c_str(), 1), 0);
    EXPECT_EQ(paths(doc), r.tree);
    freeOutline(doc);
    std::vector<uint8_t> err = readFileBytes(errorPath);
    std::string errText(err.begin(), err.end());
    if (r.name.empty()) {
      EXPECT_EQ(stats.added, 1u);
      EXPECT_EQ(stats.rejected, 0u);
      EXPECT_EQ(errText, "");
    } else {
      EXPECT_EQ(stats.added, 0u);
      EXPECT_EQ(stats.rejected, 1u);
      EXPECT_EQ(errText, "\\\\ " + qor::messageFor(qor::Msg::BuildNameInvalid, {r.name}) + "\r\n" + r.line + "\r\n");
    }
  }
  remove(outline.c_str());
  remove(rulesPath.c_str());
  remove(data.c_str());
  remove(errorPath.c_str());
}

}  // namespace
