// A rules model that uses every record and every rule subtype the file holds.
#ifndef RULES_FILE_FIXTURE_H
#define RULES_FILE_FIXTURE_H

#include <stdio.h>

#include <string>
#include <vector>

#include "rules_fixture.h"

// Builds the rules model shared by the rules-file tests, and reads and writes whole files as
// bytes. The small helpers turn literals into separately allocated texts, lists and arrays, so the
// model holds no pointer to a literal. makeFullState starts from a six-field state and lays
// settings, dimensions, field properties and operations on it in turn. The arrays carry no
// terminator, so each count set there has to match the list beside it.
inline char** textList(std::initializer_list<const char*> texts) {
  char** out = static_cast<char**>(datAlloc(sizeof(char*) * texts.size()));
  size_t i = 0;
  for (const char* t : texts) out[i++] = t ? datStrDup(t) : nullptr;
  return out;
}

// Leaves next as datAlloc returns it; a caller that wants a longer list links the nodes itself.
inline DatDimensionEntry* entry(uint32_t number, const char* text) {
  DatDimensionEntry* e = static_cast<DatDimensionEntry*>(datAlloc(sizeof(DatDimensionEntry)));
  e->number = number;
  e->text = datStrDup(text);
  return e;
}

struct CriterionSpec {
  uint16_t op;
  uint32_t valueType;
  const char* value;
};

// Copies the specs into one flat array in list order. A null value stays null instead of becoming
// an empty text.
inline DatCriterion* criteria(std::initializer_list<CriterionSpec> list) {
  DatCriterion* out = static_cast<DatCriterion*>(datAlloc(sizeof(DatCriterion) * list.size()));
  size_t i = 0;
  for (const CriterionSpec& c : list) {
    out[i].op = c.op;
    out[i].valueType = c.valueType;
    out[i].value = c.value ? datStrDup(c.value) : nullptr;
    ++i;
  }
  return out;
}

inline DatEditorState* makeFullState() {
  DatEditorState* s = makeState(6, {});
  // 99999 is the highest first record that datCheckViewCount accepts.
  s->firstRecord = 99999;
  s->viewCount = 120;
  s->dataLoadView = 0;
  s->showToolbar = 0;
  s->gridOption = 1;
  s->showIgnoredFields = 1;
  s->showSourceText = 0;
  // Gives 8.5, 9.5 and so on up to 13.5, which binary floating point holds exactly, so an exact
  // comparison after a round trip is fair.
  for (uint32_t i = 0; i < 6; ++i) s->columnWidths[i] = 8.5 + i;
  strcpy(s->sourceServer, "srv");
  strcpy(s->sourceFile, "C:\\data\\sales.txt");
  s->sourceFileType = 2048;
  strcpy(s->outlineServer, "srv");
  strcpy(s->outlineApplication, "Retail");
  strcpy(s->outlineDatabase, "Brews");
  strcpy(s->outlineName, "Brews");
  s->optionText3 = datStrDup("third");
  s->skipValue = 2;
  s->fileTextCount = 2;
  s->fileTexts = textList({"#", "//"});
  s->headerRecordNumber = 1;
  s->dataLoadHeaderNumber = 2;
  s->dimBuildHeaderNumber = 3;
  s->optionChoice1 = 1;
  s->optionChoice2 = 3;
  s->optionFlag = 1;
  s->optionText2 = datStrDup("second");
  s->optionDimension = datStrDup("Market");
  s->optionText1 = datStrDup("first");
  s->optionValue1 = 7;
  // The count includes the null slot in the middle: three entries, two of them with text.
  s->optionTextCount = 3;
  s->optionTexts = textList({"a", nullptr, "c"});
  s->sqlSourceName = datStrDup("Orders");
  const char* sql[] = {"A", "B", "C", "C'", "D", "select *", "from t", "where x"};
  for (int i = 0; i < 8; ++i) s->sqlTexts[i] = datStrDup(sql[i]);

  DatDimension* product = datNewDimension("Product");
  product->buildMethod = 3;
  product->methodText = datStrDup("method");
  product->settingA = 3;
  product->settingC = 4;
  product->settingG = 5;
  product->textI = datStrDup("I");
  product->settingK = 3;
  product->textL = datStrDup("L");
  product->settingQ = 9;
  product->textT = datStrDup("T");
  product->definedInRules = 1;
  product->settingW = 1;
  // listU gets two nodes, 2 then 5, while listV gets one, so both a linked and a single-entry list
  // occur.
  product->listU = entry(2, "two");
  product->listU->next = entry(5, "five");
  product->listV = entry(1, "one");
  datAppendDimension(&s->dimensions, product);
  // Market keeps what datNewDimension gives it, so a bare dimension follows a filled one.
  datAppendDimension(&s->dimensions, datNewDimension("Market"));

  DatField** f = s->fields;
  // The old name has to be freed before the pointer is cleared, or it would leak. Field 0 then
  // stands for a field without a data load name.
  datFree(f[0]->dataLoadName);
  f[0]->dataLoadName = nullptr;
  f[0]->ignoreDataLoad = 1;
  f[0]->ignoreDimBuild = 1;
  f[0]->trim = 0;
  f[1]->dataField = 1;
  f[1]->scaleSet = 1;
  f[1]->scale = -0.125;
  f[1]->caseOption = 1;
  f[2]->buildType = 16;
  f[2]->buildNumber = 2;
  f[2]->buildDimension = datStrDup("Product");
  f[2]->attributeText = datStrDup("Colour");
  f[2]->buildExtra = static_cast<DatBuckets*>(datAlloc(sizeof(DatBuckets)));
  *f[2]->buildExtra = {1, 10.0, 2.5, 3};
  f[2]->caseOption = 2;
  f[3]->blanksToUnderscores = 1;
  f[3]->prefix = datStrDup("pre");
  f[3]->suffix = datStrDup("suf");
  DatReplace* r1 = static_cast<DatReplace*>(datAlloc(sizeof(DatReplace)));
  *r1 = {datStrDup("x"), datStrDup("y"), 1, 0, 1, nullptr};
  // The second replacement has no replacement text and the opposite value in each of the three
  // options, so a mixed-up order of the options would show.
  DatReplace* r2 = static_cast<DatReplace*>(datAlloc(sizeof(DatReplace)));
  *r2 = {datStrDup("gone"), nullptr, 0, 1, 0, nullptr};
  datAppendReplace(f[3], r1);
  datAppendReplace(f[3], r2);
  f[4]->selectSet = 1;
  f[4]->selectKind = 1;
  f[4]->selectJoin = 2;
  f[4]->selectCount = 2;
  f[4]->selectCriteria = criteria({{1, 3, "100"}, {4, 1, "abc"}});
  f[4]->rejectSet = 1;
  // Kind 2 goes with a criterion of value type 0 because the file keeps no value type for this
  // kind; another value would not come back after a read.
  f[4]->rejectKind = 2;
  f[4]->rejectJoin = 1;
  f[4]->rejectCount = 1;
  f[4]->rejectCriteria = criteria({{2, 0, "zz"}});
  f[5]->buildType = 1;
  f[5]->buildNumber = 3;
  f[5]->buildDimension = datStrDup("Market");

  auto add = [s](DatRule* r) { datAppendRule(s, r); };
  add(makeRule(5, {2, 3}));
  add(makeRule(6, {3, 1, 2, 4}));
  add(makeRule(7, {2, 2, 1, 3}));
  // This subtype carries a text pointer inside its data besides the number, so the text is put in
  // after the rule is made.
  DatRule* text = makeRule(25, {4});
  qorrule::putPtr(text->body[0]->data, qorrule::kNameText, datStrDup("const"));
  add(text);
  add(makeRule(22, {1, 3}));
  // Five rules were added but the count is 4, because a move (subtype 22) is not counted as an
  // operation.
  s->operationCount = 4;
  return s;
}

// A file that can't be opened gives an empty vector, the same result as an empty file.
inline std::vector<uint8_t> fileBytes(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* fp = fopen(path.c_str(), "rb");
  if (!fp) return out;
  // Has to be an int: in a char, the byte 0xFF could not be told from EOF.
  int c;
  while ((c = fgetc(fp)) != EOF) out.push_back(static_cast<uint8_t>(c));
  fclose(fp);
  return out;
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* fp = fopen(path.c_str(), "wb");
  // An empty vector may return a null data pointer, so the write is skipped; opening with "wb" has
  // already emptied the file.
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), fp);
  fclose(fp);
}

#endif
