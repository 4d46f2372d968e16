// Rules file: writing and reading the opcode stream, and the rules record (3015).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "dat_file_io.h"

using namespace qorrule;

namespace {

constexpr uint32_t kRulesFileType = 900;
// These numbers are stored in the file. readRecords passes over an opcode it does not handle, so a
// changed number would make existing records go unread without an error.
enum : uint16_t {
  kOpBegin = 3000,
  kOpGlobal = 3005,
  kOpView = 3008,
  kOpSql = 3010,
  kOpRules = 3015,
  kOpEnd = 3450,
};

// Owns its rules and frees them on every return path of writeRulesRecord. Pass it by reference: a
// copy would free the same rules twice.
struct RuleList {
  std::vector<DatRule*> rules;
  ~RuleList() {
    for (DatRule* r : rules) qORFreeRule(nullptr, r);
  }
};

// A new kind-1 rule for the field; none when memory is short.
DatRule* fieldRule(RuleList& out, uint32_t subtype) {
  DatRule* r = datNewRule(1, subtype);
  // Listed at once, so a caller that fails later can simply return false and leave the freeing to
  // the list.
  if (r) out.rules.push_back(r);
  return r;
}

bool addFlagRule(RuleList& out, uint32_t subtype, uint32_t number) {
  DatRule* r = fieldRule(out, subtype);
  if (r) putU16(r->body[0]->data, 0, number);
  return r != nullptr;
}

bool addTextRule(RuleList& out, uint32_t subtype, uint32_t number, const char* text) {
  DatRule* r = fieldRule(out, subtype);
  if (!r) return false;
  void* d = r->body[0]->data;
  // Subtypes 12 and 13 keep number and text at the affix offsets, subtype 17 at the name offsets;
  // takeRule reads them back by the same split.
  bool affix = subtype == 12 || subtype == 13;
  putU16(d, affix ? kAffixField : kNameField, number);
  char* copy = datStrDup(text);
  putPtr(d, affix ? kAffixText : kNameText, copy);
  return copy != nullptr;
}

// Needs f->buildDimension to be set, which fieldRules checks; the attribute text is optional.
bool addBuildRule(RuleList& out, uint32_t number, const DatField* f) {
  DatRule* r = fieldRule(out, 18);
  if (!r) return false;
  void* d = r->body[0]->data;
  putU16(d, kBuildField, number);
  putU16(d, kBuildType, f->buildType);
  putU16(d, kBuildNumber, f->buildNumber);
  char* attr = f->attributeText ? datStrDup(f->attributeText) : nullptr;
  char* dim = datStrDup(f->buildDimension);
  putPtr(d, kBuildAttr, attr);
  putPtr(d, kBuildDim, dim);
  if (f->buildExtra) {
    putU8(d, kBuildOn, f->buildExtra->on);
    putF64(d, kBuildB, f->buildExtra->valueB);
    putF64(d, kBuildA, f->buildExtra->valueA);
    putU8(d, kBuildOption, f->buildExtra->option);
  }
  // A missing attribute text is fine, a failed copy of an existing one is not.
  return dim && (attr || !f->attributeText);
}

bool addReplaceRule(RuleList& out, uint32_t number, const DatReplace* e) {
  DatRule* r = fieldRule(out, 9);
  if (!r) return false;
  void* d = r->body[0]->data;
  putU16(d, kRepField, number);
  putU8(d, kRepOptA, e->optionA);
  putU8(d, kRepWhole, e->wholeWord);
  putU8(d, kRepOptC, e->optionC);
  char* find = e->find ? datStrDup(e->find) : nullptr;
  char* with = e->replacement ? datStrDup(e->replacement) : nullptr;
  putPtr(d, kRepFind, find);
  putPtr(d, kRepWith, with);
  // Each text may be absent. Only a text that exists but could not be copied counts as a failure.
  return (find || !e->find) && (with || !e->replacement);
}

bool addCriteriaRule(RuleList& out, uint32_t subtype, uint32_t number, uint32_t kindSet,
                     uint16_t join, uint16_t count, const DatCriterion* criteria) {
  // kindSet 1 becomes rule kind 5 and any other value kind 6; fillCriteria turns them back into 1
  // and 2. The kind also sets the entry size and the offset of the value.
  uint32_t kind = kindSet == 1 ? 5 : 6;
  DatRule* r = datNewRule(kind, subtype);
  if (!r) return false;
  out.rules.push_back(r);
  void* head = r->head->headData;
  putU16(head, kHeadField, number);
  putU16(head, kHeadJoin, join);
  // A set without criteria still yields a rule, so that its join setting and the fact that it is
  // set survive a save and reload.
  if (!count || !criteria) return true;
  uint32_t size = critEntrySize(kind);
  char* entries = static_cast<char*>(datAlloc(count * size));
  if (!entries) return false;
  // Attached before it is filled, so the rule already holds the array if a text copy fails below.
  putPtr(head, kHeadCriteria, entries);
  putU16(head, kHeadCount, count);
  bool ok = true;
  for (uint32_t i = 0; i < count; ++i) {
    char* e = entries + i * size;
    putU16(e, kCritOp, criteria[i].op);
    if (kind == 5) putU8(e, kCritType, criteria[i].valueType);
    char* value = criteria[i].value ? datStrDup(criteria[i].value) : nullptr;
    // The loop goes on after a failed copy so that every entry gets its operator and value
    // pointer.
    ok = ok && (value || !criteria[i].value);
    putPtr(e, critValueOffset(kind), value);
  }
  return ok;
}

// Turns one field record into the rules from which takeRule can rebuild it. number is the field's
// place counted from 1. After the first failure the ok chain adds no further flag, text or
// criteria rules, and the caller drops the whole list.
bool fieldRules(RuleList& out, uint32_t number, const DatField* f) {
  bool ok = true;
  if (f->ignoreDataLoad) ok = ok && addFlagRule(out, 10, number);
  if (f->ignoreDimBuild) ok = ok && addFlagRule(out, 23, number);
  if (f->dataField) ok = ok && addFlagRule(out, 24, number);
  if (f->dataLoadName) ok = ok && addTextRule(out, 17, number, f->dataLoadName);
  if (f->buildDimension) ok = ok && addBuildRule(out, number, f);
  // Written in list order; fillReplace appends while reading, so the order of replacements is
  // kept.
  for (const DatReplace* e = f->replaces; e; e = e->next) ok = ok && addReplaceRule(out, number, e);
  if (f->trim) ok = ok && addFlagRule(out, 3, number);
  if (f->blanksToUnderscores) ok = ok && addFlagRule(out, 4, number);
  if (f->prefix) ok = ok && addTextRule(out, 12, number, f->prefix);
  if (f->suffix) ok = ok && addTextRule(out, 13, number, f->suffix);
  if (f->scaleSet) {
    DatRule* r = fieldRule(out, 16);
    ok = ok && r;
    if (r) {
      putF64(r->body[0]->data, kScaleValue, f->scale);
      putU16(r->body[0]->data, kScaleField, number);
    }
  }
  // Option 1 is stored as subtype 15 and option 2 as subtype 14; takeRule holds the reverse
  // mapping, and the two must change together.
  if (f->caseOption == 1) ok = ok && addFlagRule(out, 15, number);
  if (f->caseOption == 2) ok = ok && addFlagRule(out, 14, number);
  if (f->selectSet)
    ok = ok && addCriteriaRule(out, 21, number, f->selectKind, f->selectJoin, f->selectCount, f->selectCriteria);
  if (f->rejectSet)
    ok = ok && addCriteriaRule(out, 20, number, f->rejectKind, f->rejectJoin, f->rejectCount, f->rejectCriteria);
  return ok;
}

// The delimiter rule: subtype 2 for fixed-width columns, else subtype 1 (tab when the
// model holds no delimiter either), so that exactly one is always written.
DatRule* delimiterRule(const DatEditorState* s) {
  // A delimiter wins over a column width when both are set.
  bool fixed = s->columnWidth && !s->delimiter;
  DatRule* r = datNewRule(1, fixed ? 2 : 1);
  if (!r) return nullptr;
  if (fixed) {
    putU16(r->body[0]->data, 0, 0xFFFF);
    putU16(r->body[0]->data, 2, s->columnWidth);
  } else {
    putU8(r->body[0]->data, 0, s->delimiter ? s->delimiter : 9);
  }
  return r;
}

// Writes a rule count, the delimiter rule, the field operations and then the field rules. The
// field rules are built before the first byte goes out because the count leads the record. Their
// numbers are the present slots, that is, the fields as they stand after the listed operations.
int writeRulesRecord(const DatEditorState* s, QORHFILE file) {
  if (!s->apiContext) return DAT_NO_CONTEXT;
  RuleList own;
  DatRule* delim = delimiterRule(s);
  if (!delim) return DAT_NO_MEMORY;
  // Must stay the first entry: the last loop starts at index 1 because this rule is written on its
  // own.
  own.rules.push_back(delim);
  for (uint32_t i = 0; i < s->fieldCount; ++i)
    if (s->fields[i] && !fieldRules(own, i + 1, s->fields[i])) return DAT_NO_MEMORY;
  uint32_t listed = 0;
  for (const DatRuleNode* n = s->rules; n; n = n->next) ++listed;
  DatPayloadWriter w;
  // With the delimiter rule, 4 field rules and 2 operations this is 5 + 2 = 7, and exactly that
  // many rules must follow, since readRulesRecord reads by this count.
  w.u32(static_cast<uint32_t>(own.rules.size()) + listed);
  if (qORWrite(nullptr, file, w.bytes().data(), 4)) return DAT_IO_ERROR;
  if (qORWriteRule(s->apiContext, file, delim)) return DAT_IO_ERROR;
  for (const DatRuleNode* n = s->rules; n; n = n->next)
    if (qORWriteRule(s->apiContext, file, n->rule)) return DAT_IO_ERROR;
  for (size_t i = 1; i < own.rules.size(); ++i)
    if (qORWriteRule(s->apiContext, file, own.rules[i])) return DAT_IO_ERROR;
  return DAT_OK;
}

int writePayload(QORHFILE file, uint16_t opcode, uint16_t version, const DatPayloadWriter& w) {
  // A payload that could not be built in full is refused before the record is begun.
  if (!w.ok()) return DAT_IO_ERROR;
  uint32_t pos = 0;
  if (qORBeginOpcode(nullptr, file, opcode, version, &pos)) return DAT_IO_ERROR;
  const std::string& b = w.bytes();
  if (!b.empty() && qORWrite(nullptr, file, b.data(), static_cast<uint32_t>(b.size())))
    return DAT_IO_ERROR;
  // pos comes from qORBeginOpcode and ties the end to this record's beginning, so the two calls
  // must stay paired.
  return qOREndOpcode(nullptr, file, pos) ? DAT_IO_ERROR : DAT_OK;
}

int writeRecords(const DatEditorState* s, QORHFILE file) {
  if (qORWriteHeader(nullptr, file, kRulesFileType, s->fileHeader)) return DAT_IO_ERROR;
  if (qORWriteOpcode(nullptr, file, kOpBegin, 3)) return DAT_IO_ERROR;
  DatPayloadWriter global, view, sql;
  datWriteGlobalRecord(s, global);
  if (int st = writePayload(file, kOpGlobal, 3, global)) return st;
  datWriteViewRecord(s, view);
  if (int st = writePayload(file, kOpView, 1, view)) return st;
  datWriteSqlRecord(s, sql);
  // The version tells datReadSqlRecord which layout to expect, so it has to match what
  // datWriteSqlRecord wrote for the same sqlOldRecord.
  if (int st = writePayload(file, kOpSql, s->sqlOldRecord == 1 ? 1 : 3, sql)) return st;
  uint32_t pos = 0;
  if (qORBeginOpcode(nullptr, file, kOpRules, 3, &pos)) return DAT_IO_ERROR;
  // Rules go straight to the file through qORWriteRule, so this record has its own begin and end
  // calls instead of using writePayload.
  if (int st = writeRulesRecord(s, file)) return st;
  if (qOREndOpcode(nullptr, file, pos)) return DAT_IO_ERROR;
  return qORWriteOpcode(nullptr, file, kOpEnd, 3) ? DAT_IO_ERROR : DAT_OK;
}

// Puts the finished file in place of the target; the target stays as it was on failure.
bool replaceFile(const std::string& temp, const char* target) {
  // Enough on POSIX, where rename replaces an existing file, or when there is no target yet. On
  // Windows it fails if the target exists, and the way through the backup is taken.
  if (rename(temp.c_str(), target) == 0) return true;
  std::string backup = std::string(target) + ".bak~";
  // A backup left over from an earlier run would make the next rename fail on Windows.
  remove(backup.c_str());
  if (rename(target, backup.c_str()) != 0) return false;
  if (rename(temp.c_str(), target) == 0) {
    remove(backup.c_str());
    return true;
  }
  // The new file could not be put in place, so the old one gets its name back.
  rename(backup.c_str(), target);
  return false;
}

}  // namespace

int datWriteRulesModel(DatEditorState* s, const char* fileName) {
  if (!s || !fileName) return DAT_CANNOT_OPEN;
  // Stands next to the target, so the renames stay within one directory, and a failed write never
  // touches the existing file.
  std::string temp = std::string(fileName) + ".new~";
  QORHFILE file = nullptr;
  if (qORCreateFile(nullptr, &file, temp.c_str())) return DAT_CANNOT_OPEN;
  int st = writeRecords(s, file);
  // Closing can still report a failed write, so it counts as an error, but it does not replace an
  // earlier one. The file has to be closed before it is renamed.
  if (qORCloseFile(nullptr, file) && !st) st = DAT_IO_ERROR;
  if (!st && !replaceFile(temp, fileName)) st = DAT_IO_ERROR;
  if (st) {
    remove(temp.c_str());
    return st;
  }
  // Cleared only once the new file is in place; after a failed save the model still counts as
  // modified.
  s->modified = 0;
  return DAT_OK;
}

namespace {

// Field record for a rule read from a file; none when the number is out of range.
DatField* ruleField(DatEditorState* s, const void* data, uint32_t offset) {
  // Callers turn null into DAT_IO_ERROR, whether the data or a valid field number is lacking.
  return data ? datFieldAt(s, getU16(data, offset)) : nullptr;
}

// Copies the criteria out of the rule, because takeRule frees the rule afterwards. A rule without
// head data is passed over without an error.
int fillCriteria(DatEditorState* s, DatRule* rule, bool select) {
  const void* head = rule->head ? rule->head->headData : nullptr;
  if (!head) return DAT_OK;
  DatField* f = datFieldAt(s, getU16(head, kHeadField));
  if (!f) return DAT_IO_ERROR;
  uint32_t kind = rule->head->kind;
  uint16_t count = getU16(head, kHeadCount);
  const char* entries = getPtr(head, kHeadCriteria);
  // A count without an array is taken as no criteria, so the loop never reads through null.
  if (!entries) count = 0;
  DatCriterion* crit = count ? static_cast<DatCriterion*>(datAlloc(count * sizeof(DatCriterion))) : nullptr;
  // Leaves before the field is changed, so its old criteria survive when memory is short.
  if (count && !crit) return DAT_NO_MEMORY;
  for (uint32_t i = 0; i < count; ++i) {
    const char* e = entries + i * critEntrySize(kind);
    crit[i].op = getU16(e, kCritOp);
    crit[i].valueType = kind == 5 ? getU8(e, kCritType) : 0;
    const char* v = getPtr(e, critValueOffset(kind));
    crit[i].value = v ? datStrDup(v) : nullptr;
  }
  if (select) {
    // The old set is freed first, so of several such rules for one field the last one holds.
    datFreeCriteria(&f->selectCriteria, &f->selectCount);
    f->selectSet = 1;
    f->selectKind = kind == 5 ? 1 : 2;
    f->selectJoin = getU16(head, kHeadJoin);
    f->selectCount = count;
    f->selectCriteria = crit;
  } else {
    datFreeCriteria(&f->rejectCriteria, &f->rejectCount);
    f->rejectSet = 1;
    f->rejectKind = kind == 5 ? 1 : 2;
    f->rejectJoin = getU16(head, kHeadJoin);
    f->rejectCount = count;
    f->rejectCriteria = crit;
  }
  return DAT_OK;
}

void copyText(char** field, const char* text) {
  // A repeated rule replaces the earlier text. text must not point into *field, which is gone by
  // the time of the copy.
  datFree(*field);
  *field = text ? datStrDup(text) : nullptr;
}

int fillBuild(DatField* f, const void* d) {
  f->buildType = getU16(d, kBuildType);
  f->buildNumber = getU16(d, kBuildNumber);
  copyText(&f->attributeText, getPtr(d, kBuildAttr));
  copyText(&f->buildDimension, getPtr(d, kBuildDim));
  // Reused when present, so a second build rule for the field overwrites the values instead of
  // leaking the block.
  if (!f->buildExtra) f->buildExtra = static_cast<DatBuckets*>(datAlloc(sizeof(DatBuckets)));
  if (!f->buildExtra) return DAT_NO_MEMORY;
  f->buildExtra->on = getU8(d, kBuildOn);
  f->buildExtra->valueB = getF64(d, kBuildB);
  f->buildExtra->valueA = getF64(d, kBuildA);
  f->buildExtra->option = getU8(d, kBuildOption);
  return DAT_OK;
}

int fillReplace(DatField* f, const void* d) {
  DatReplace* e = static_cast<DatReplace*>(datAlloc(sizeof(DatReplace)));
  if (!e) return DAT_NO_MEMORY;
  const char* find = getPtr(d, kRepFind);
  const char* with = getPtr(d, kRepWith);
  e->find = find ? datStrDup(find) : nullptr;
  e->replacement = with ? datStrDup(with) : nullptr;
  e->optionA = getU8(d, kRepOptA);
  e->wholeWord = getU8(d, kRepWhole);
  e->optionC = getU8(d, kRepOptC);
  datAppendReplace(f, e);
  return DAT_OK;
}

// Field operations read from a file must name fields (numbers from 1) to be applied.
bool operationValid(uint32_t subtype, const void* d) {
  switch (subtype) {
    case 5: return getU16(d, 0) != 0;
    case 22: return getU16(d, 0) != 0 && getU16(d, 2) != 0;
    case 25: return getU16(d, kNameField) != 0;
    case 6:
    case 7: {
      // A join has its count at 0 and numbers from 2; a create has its position at 0, count at 2
      // and numbers from 4. With off as the place of the count, one loop serves both: for a
      // create, number 0 is at 2 + 2 + 0 = 4.
      uint32_t off = subtype == 6 ? 0 : 2;
      if (subtype == 7 && getU16(d, 0) == 0) return false;
      uint32_t n = getU16(d, off);
      // A join must list a number, while a create may list none.
      if (subtype == 6 && n < 1) return false;
      for (uint32_t i = 0; i < n; ++i)
        if (getU16(d, off + 2 + 2 * i) == 0) return false;
      return true;
    }
  }
  return false;
}

// Takes one rule read from the file into the model; the rule is freed unless kept.
int takeRule(DatEditorState* s, DatRule* rule) {
  uint32_t subtype = datRuleSubtype(rule);
  const void* d = rule->body[0] ? rule->body[0]->data : nullptr;
  bool keep = false;
  int st = DAT_OK;
  DatField* f = nullptr;
  switch (subtype) {
    // Delimiter and column width exclude each other: each of the two rules clears the other
    // setting, so the later one in the file holds.
    case 1: s->delimiter = getU8(d, 0); s->columnWidth = 0; break;
    case 2: s->columnWidth = getU16(d, 2); s->delimiter = 0; break;
    case 5: case 6: case 7: case 25: case 22:
      // Operations are only added to the rule list here, not carried out on the field slots,
      // because the field rules in the file already use the numbers that hold after them.
      if (!operationValid(subtype, d)) {
        st = DAT_IO_ERROR;
        break;
      }
      if (datAppendRule(s, rule)) {
        st = DAT_NO_MEMORY;
        break;
      }
      // The list owns the rule now. On the error paths above keep is still false, so the rule is
      // freed below.
      keep = true;
      // Moves are not counted, as in datApplyMove.
      if (subtype != 22) ++s->operationCount;
      break;
    case 20: case 21: st = fillCriteria(s, rule, subtype == 21); break;
    case 3: case 4: case 10: case 14: case 15: case 23: case 24:
      if (!(f = ruleField(s, d, 0))) { st = DAT_IO_ERROR; break; }
      if (subtype == 3) f->trim = 1;
      if (subtype == 4) f->blanksToUnderscores = 1;
      if (subtype == 10) f->ignoreDataLoad = 1;
      if (subtype == 14) f->caseOption = 2;
      if (subtype == 15) f->caseOption = 1;
      if (subtype == 23) f->ignoreDimBuild = 1;
      if (subtype == 24) f->dataField = 1;
      break;
    case 9:
      if (!(f = ruleField(s, d, kRepField))) st = DAT_IO_ERROR;
      else st = fillReplace(f, d);
      break;
    case 12: case 13:
      if (!(f = ruleField(s, d, kAffixField))) st = DAT_IO_ERROR;
      else copyText(subtype == 12 ? &f->prefix : &f->suffix, getPtr(d, kAffixText));
      break;
    case 16:
      if (!(f = ruleField(s, d, kScaleField))) { st = DAT_IO_ERROR; break; }
      f->scaleSet = 1;
      f->scale = getF64(d, kScaleValue);
      break;
    case 17:
      if (!(f = ruleField(s, d, kNameField))) st = DAT_IO_ERROR;
      else copyText(&f->dataLoadName, getPtr(d, kNameText));
      break;
    case 18:
      if (!(f = ruleField(s, d, kBuildField))) st = DAT_IO_ERROR;
      else st = fillBuild(f, d);
      break;
    default: break;
  }
  // The other cases have copied what they need, and subtypes without a case are dropped without an
  // error.
  if (!keep) qORFreeRule(s->apiContext, rule);
  return st;
}

// Old files named a built dimension by the data-load name.
void convertVersion1Names(DatEditorState* s) {
  for (uint32_t i = 0; i < s->fieldCount; ++i) {
    DatField* f = s->fields[i];
    // Skips fields that already name a dimension, take no part in the build or have no data-load
    // name. The load name stays in place as well, and only a dimension with build method 2 to 4 is
    // taken over.
    if (!f || f->buildDimension || f->ignoreDimBuild || !f->dataLoadName) continue;
    DatDimension* d = datFindDimension(s->dimensions, f->dataLoadName, s->outline.caseSensitive);
    if (d && d->buildMethod >= 2 && d->buildMethod <= 4) f->buildDimension = datStrDup(f->dataLoadName);
  }
}

int readRulesRecord(DatEditorState* s, QORHFILE file, uint32_t version, uint32_t end) {
  uint8_t b[4];
  if (qORRead(nullptr, file, b, 4)) return DAT_IO_ERROR;
  // The low half comes first: bytes 05 00 01 00 give 5 + 65536 = 65541.
  uint32_t count = getU16(b, 0) | (static_cast<uint32_t>(getU16(b, 2)) << 16);
  for (uint32_t i = 0; i < count; ++i) {
    DatRule* rule = nullptr;
    QORSTS rs = qORReadRule(s->apiContext, file, &rule, version);
    if (rs) return rs == QOR_RULE_NOMEM ? DAT_NO_MEMORY : DAT_IO_ERROR;
    uint32_t pos = 0;
    // A rule that runs past the end of its record means a damaged file. takeRule reads body[0]
    // without a test of its own, so a rule lacking it is refused here too.
    if (qORLseek(nullptr, file, 0, 1, &pos) || pos > end || !rule->body[0]) {
      qORFreeRule(s->apiContext, rule);
      return DAT_IO_ERROR;
    }
    // takeRule has kept or freed the rule whatever it returns, so it must not be freed again here.
    if (int st = takeRule(s, rule)) return st;
  }
  // Waits until all rules are in, since a later rule may still set the build dimension or the
  // ignore flag that the conversion tests.
  if (version == 1) convertVersion1Names(s);
  return DAT_OK;
}

int readPayload(DatEditorState* s, QORHFILE file, uint16_t opcode, uint16_t version, uint32_t length) {
  std::vector<uint8_t> buf(length);
  if (length && qORRead(nullptr, file, buf.data(), length)) return DAT_IO_ERROR;
  // The reader works directly on buf, which therefore has to outlive it.
  DatPayloadReader r(buf.data(), buf.size());
  switch (opcode) {
    case kOpGlobal: return datReadGlobalRecord(s, r, version);
    case kOpView: return datReadViewRecord(s, r);
    case kOpSql: return datReadSqlRecord(s, r, version);
  }
  return DAT_OK;
}

int readRecords(DatEditorState* s, QORHFILE file) {
  uint32_t size = 0;
  // Seeking to the end gives the file size, against which the loop below tells a file that ends
  // between records from one cut short.
  if (qORLseek(nullptr, file, 0, 2, &size) || qORLseek(nullptr, file, 0, 0, nullptr)) return DAT_IO_ERROR;
  if (qORReadHeader(nullptr, file, kRulesFileType, s->fileHeader)) return DAT_IO_ERROR;
  for (;;) {
    uint16_t opcode = 0, version = 0;
    uint32_t length = 0, pos = 0;
    // A file may end between records; one that ends inside a record header or record is
    // damaged, and reading it as complete would let the next save drop what was cut off.
    if (qORLseek(nullptr, file, 0, 1, &pos)) return DAT_IO_ERROR;
    if (pos == size) return DAT_OK;
    if (qORReadOpcode(nullptr, file, &opcode, &version, &length)) return DAT_IO_ERROR;
    if (opcode == kOpEnd) return DAT_OK;
    // Read again after the record header: length counts from here, so pos + length is the end of
    // the record.
    if (qORLseek(nullptr, file, 0, 1, &pos)) return DAT_IO_ERROR;
    int st = DAT_OK;
    if (opcode == kOpGlobal || opcode == kOpView || opcode == kOpSql)
      st = readPayload(s, file, opcode, version, length);
    else if (opcode == kOpRules)
      st = readRulesRecord(s, file, version, pos + length);
    if (st) return st;
    uint32_t next = 0;
    // Goes to the end by position, however much the handler consumed, which also passes over
    // records with other opcodes: from 100 with length 40 the next record starts at 140.
    if (qORLseek(nullptr, file, static_cast<int32_t>(pos + length), 0, &next)) return DAT_IO_ERROR;
  }
}

}  // namespace

// Reads into an existing model and replaces its field records first. An error part way through
// leaves the model with what was read up to then.
int datReadRulesFile(DatEditorState* s, const char* fileName) {
  if (!s || !fileName) return DAT_CANNOT_OPEN;
  if (!s->apiContext) return DAT_NO_CONTEXT;
  QORHFILE file = nullptr;
  if (qOROpenFile(nullptr, &file, fileName)) return DAT_CANNOT_OPEN;
  // Trim is off for new records during the load because a file holds a trim rule only for trimmed
  // fields; with it on, an untrimmed field would come back trimmed.
  s->newFieldTrim = 0;
  for (uint32_t i = 0; i < s->fieldCapacity; ++i) {
    datFreeField(s->fields[i]);
    s->fields[i] = datNewField(s);
  }
  int st = readRecords(s, file);
  // Turned on again only after the last record, and on failure as well, so that fields created
  // later get the usual setting.
  s->newFieldTrim = 1;
  qORCloseFile(nullptr, file);
  return st;
}
