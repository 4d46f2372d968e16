// The texts of outline change records, built in growable strings: names, aliases and
// formulas of any length are shown whole, and a string-table text is only ever filled by
// replacing its %s and %d, never handed to a formatter.
#include <cstdio>
#include <initializer_list>

#include "tqor_ids.h"
#include "tqor_metachange.h"

namespace {

// Without an installed text source the result is an empty string, so callers append it or hand it
// to fill without a test of their own.
CString T(unsigned id) {
  TQorTextSource source = tqorChangeTextSource();
  return source ? source(id) : CString();
}

const char* orEmpty(const char* text) { return text ? text : ""; }

// Replaces the text's "%s" and "%d" in order by the arguments (numbers come as text); every
// other character, a lone "%" included, is kept as it stands.
CString fill(const CString& format, std::initializer_list<const char*> args) {
  // run marks the first character not yet copied, and each placeholder flushes the stretch before
  // it. For "%s in %s" with "A" and "B", the first hit adds nothing and then "A", the second adds
  // " in " and then "B", giving "A in B". Once the arguments are used up, further placeholders
  // stay as literal text. Arguments are appended and never scanned, so a "%s" inside a member name
  // is not replaced; a null argument adds nothing.
  CString out;
  auto arg = args.begin();
  const char* p = format;
  const char* run = p;
  for (; *p; ++p) {
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && arg != args.end()) {
      out += CString(run, static_cast<int>(p - run));
      out += orEmpty(*arg++);
      ++p;
      run = p + 1;
    }
  }
  out += CString(run, static_cast<int>(p - run));
  return out;
}

CString number(int value) {
  // The longest 32-bit value, -2147483648, takes 11 characters and a NUL, so 16 bytes hold any of
  // them.
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  return CString(text);
}

// The caller keeps first across its calls, so the separator stands only between phrases, whichever
// of the flags produced the earlier ones.
void joinPhrase(CString& text, bool& first, const char* separator, const CString& phrase) {
  if (!first) text += separator;
  text += phrase;
  first = false;
}

CString dimensionDetails(const PartitionDimChange* dimension) {
  CString text = "\r\n";
  // Storage 0 chooses the one text and every other value the other, while a dimension type outside
  // 0 to 6 adds no text at all. The ids do not run in step with the type values, so they cannot be
  // computed from the type.
  text += T(dimension->storage == 0 ? IDS_TQOR_1168 : IDS_TQOR_1169);
  switch (dimension->dimensionType) {
    case 0: text += T(IDS_TQOR_1170); break;
    case 1: text += T(IDS_TQOR_1171); break;
    case 2: text += T(IDS_TQOR_1173); break;
    case 3: text += T(IDS_TQOR_1172); break;
    case 4: text += T(IDS_TQOR_1174); break;
    case 5: text += T(IDS_TQOR_1175); break;
    case 6: text += T(IDS_TQOR_1189); break;
    default: break;
  }
  return text;
}

// The first of an entry's added, deleted and updated flags chooses its text.
unsigned entryText(uint16_t flags, unsigned added, unsigned deleted, unsigned updated) {
  if (flags & QOR_OTL_ENTRY_ADDED) return added;
  if (flags & QOR_OTL_ENTRY_DELETED) return deleted;
  if (flags & QOR_OTL_ENTRY_UPDATED) return updated;
  // The callers take 0 as "no line for this entry".
  return 0;
}

void shareLines(CString& text, uint8_t share) {
  static const unsigned ids[] = {IDS_TQOR_1132, IDS_TQOR_1133, IDS_TQOR_1134, IDS_TQOR_1135,
                                 IDS_TQOR_1136, IDS_TQOR_1137, IDS_TQOR_1138};
  // The bits are independent: a share of 0x05 adds the texts of bits 0 and 2. Bit 7 has no entry
  // in the table and is not looked at.
  for (unsigned bit = 0; bit < 7; ++bit)
    if (share & (1u << bit)) text += T(ids[bit]);
}

void aliasLines(CString& text, const PartitionAliasList* list) {
  if (!list) return;
  const PartitionAliasChange* entry = list->first;
  // A count of 3 over a chain of two entries ends after the second, and a count of 1 over the same
  // chain ends after the first.
  for (uint16_t i = 0; i < list->count && entry; ++i, entry = entry->next) {
    const unsigned id = entryText(entry->flags, IDS_TQOR_1139, IDS_TQOR_1140, IDS_TQOR_1141);
    // Placeholders are filled by position, so the string-table text must name the alias first and
    // its table second.
    if (id) text += fill(T(id), {entry->alias, entry->table});
  }
}

void udaLines(CString& text, const PartitionUdaList* list) {
  if (!list) return;
  const PartitionUdaChange* entry = list->first;
  for (uint16_t i = 0; i < list->count && entry; ++i, entry = entry->next) {
    const unsigned id = entryText(entry->flags, IDS_TQOR_1161, IDS_TQOR_1162, IDS_TQOR_1163);
    if (id) text += fill(T(id), {entry->name});
  }
}

void consolidationLine(CString& text, uint16_t consolidation) {
  static const unsigned ids[] = {IDS_TQOR_1142, IDS_TQOR_1143, IDS_TQOR_1144,
                                 IDS_TQOR_1145, IDS_TQOR_1146, IDS_TQOR_1147};
  // The test keeps the index inside the six-entry table; a larger value adds no line.
  if (consolidation < 6) text += T(ids[consolidation]);
}

void accountLines(CString& text, uint16_t account) {
  if (account == 0) {
    text += T(IDS_TQOR_1148);
    return;
  }
  // 0x4000 wins when both high bits are set, while the low bits below each add their own text. An
  // account of 0x4003 gives IDS_TQOR_1149, IDS_TQOR_1151 and IDS_TQOR_1152.
  if (account & 0x4000)
    text += T(IDS_TQOR_1149);
  else if (account & 0x8000)
    text += T(IDS_TQOR_1150);
  if (account & 0x01) text += T(IDS_TQOR_1151);
  if (account & 0x02) text += T(IDS_TQOR_1152);
  if (account & 0x04) {
    text += T(IDS_TQOR_1153);
    text += T(IDS_TQOR_1154);
  }
  if (account & 0x08) text += T(IDS_TQOR_1155);
  if (account & 0x10) text += T(IDS_TQOR_1156);
  if (account & 0x20) text += T(IDS_TQOR_1157);
  if (account & 0x40) text += T(IDS_TQOR_1158);
}

// Only property groups whose bit is in mask are described. An added member is shown with the full
// mask, an updated one with the mask in its own record, so unchanged properties do not appear.
void propertyLines(CString& text, const PartitionMemberProps* props, uint32_t mask) {
  if (!props) return;
  if (mask & QOR_OTL_PROP_SHARE) shareLines(text, props->share);
  if (mask & QOR_OTL_PROP_ALIASES) aliasLines(text, props->aliases);
  if (mask & QOR_OTL_PROP_CONSOLIDATION) consolidationLine(text, props->consolidation);
  if (mask & QOR_OTL_PROP_ACCOUNT) accountLines(text, props->account);
  if (mask & QOR_OTL_PROP_CURRENCY) {
    // The no-conversion flag takes precedence: a currency member stored beside it is not shown.
    if (props->noCurrencyConversion)
      text += T(IDS_TQOR_1159);
    else if (props->currencyMember && *props->currencyMember)
      text += fill(T(IDS_TQOR_1160), {props->currencyMember});
  }
  if (mask & QOR_OTL_PROP_UDAS) udaLines(text, props->udas);
  if ((mask & QOR_OTL_PROP_FORMULA) && props->formula && *props->formula)
    text += fill(T(IDS_TQOR_1164), {props->formula});
  // The string made by number() lives until the end of the whole statement, so the pointer in the
  // argument list is still valid while fill reads it.
  if (mask & QOR_OTL_PROP_LEVEL) text += fill(T(IDS_TQOR_1165), {number(props->level)});
  if (mask & QOR_OTL_PROP_GENERATION) text += fill(T(IDS_TQOR_1166), {number(props->generation)});
}

const char* previousName(const PartitionMemberChange* member) {
  return member->ref ? orEmpty(member->ref->previousName) : "";
}

}  // namespace

CString tqorDimensionText(const PartitionDimChange* dimension, int details) {
  CString text;
  bool first = true;
  const char* name = orEmpty(dimension->name);
  if (dimension->flags & QOR_OTL_DIM_ADDED) {
    // The added dimension is named by its own member record; without one, by the record.
    const PartitionMemberChange* member = dimension->memberCount > 0 ? dimension->members : nullptr;
    const char* added = member && member->name ? member->name : name;
    CString phrase = T(IDS_TQOR_1077) + added;
    if (details) phrase += dimensionDetails(dimension);
    joinPhrase(text, first, " ;", phrase);
  }
  // Deletions, moves and renames read the same in both forms; details lengthens only the added and
  // updated phrases.
  if (dimension->flags & QOR_OTL_DIM_DELETED) joinPhrase(text, first, " ;", T(IDS_TQOR_1078) + name);
  if (dimension->flags & QOR_OTL_DIM_UPDATED) {
    CString phrase = T(IDS_TQOR_1079) + name;
    if (details) phrase += dimensionDetails(dimension);
    joinPhrase(text, first, " ;", phrase);
  }
  if (dimension->flags & QOR_OTL_DIM_MOVED) {
    // A record flagged as moved may lack its move block; both names are then empty but the phrase
    // is still written.
    const PartitionMoveRecord* move = dimension->move;
    joinPhrase(text, first, " ;",
               T(IDS_TQOR_1080) + orEmpty(move ? move->name : nullptr) + T(IDS_TQOR_1081) +
                   orEmpty(move ? move->leftSibling : nullptr));
  }
  if (dimension->flags & QOR_OTL_DIM_RENAMED)
    joinPhrase(text, first, " ;", T(IDS_TQOR_1082) + name + T(IDS_TQOR_1083) + orEmpty(dimension->newName));
  return text;
}

CString tqorMemberSummary(const PartitionMemberChange* member) {
  CString text;
  bool first = true;
  const char* name = orEmpty(member->name);
  // Added and deleted phrases use the record's name, moved and updated ones the previous name, and
  // a rename shows previous before new. A record with several flags gives one phrase for each, in
  // the order of the tests.
  const char* previous = previousName(member);
  if (member->flags & QOR_OTL_MEMBER_ADDED) joinPhrase(text, first, "; ", T(IDS_TQOR_1084) + name);
  if (member->flags & QOR_OTL_MEMBER_DELETED) joinPhrase(text, first, "; ", T(IDS_TQOR_1085) + name);
  if (member->flags & QOR_OTL_MEMBER_MOVED) joinPhrase(text, first, "; ", T(IDS_TQOR_1088) + previous);
  if (member->flags & QOR_OTL_MEMBER_RENAMED)
    joinPhrase(text, first, "; ", T(IDS_TQOR_1087) + previous + T(IDS_TQOR_1083) + name);
  if (member->flags & QOR_OTL_MEMBER_UPDATED) joinPhrase(text, first, "; ", T(IDS_TQOR_1086) + previous);
  return text;
}

CString tqorMemberDetails(const PartitionMemberChange* member) {
  CString text;
  // The name may stay null here because it only goes through fill, which turns null into an empty
  // string.
  const char* name = member->name;
  const char* previous = previousName(member);
  if (member->flags & QOR_OTL_MEMBER_ADDED) {
    text += fill(T(IDS_TQOR_1126), {name, member->parent, member->leftSibling});
    propertyLines(text, member->props, QOR_OTL_PROP_ALL);
  }
  if (member->flags & QOR_OTL_MEMBER_DELETED) text += fill(T(IDS_TQOR_1127), {name});
  if (member->flags & QOR_OTL_MEMBER_RENAMED) text += fill(T(IDS_TQOR_1128), {previous, name});
  if (member->flags & QOR_OTL_MEMBER_MOVED)
    text += fill(T(IDS_TQOR_1129), {previous, member->parent, member->leftSibling});
  if (member->flags & QOR_OTL_MEMBER_UPDATED) {
    text += fill(T(IDS_TQOR_1130), {previous});
    propertyLines(text, member->props, member->propertyMask);
  }
  return text;
}

int tqorAliasTableText(const PartitionAliasTableChange* table, CString& text, int* apply) {
  // The text is cleared before the kind is known, so a 0 result leaves it empty and *apply
  // untouched.
  text.Empty();
  unsigned id = 0;
  switch (table->kind) {
    case QOR_OTL_TABLE_ADDED:
    case QOR_OTL_TABLE_ADDED + QOR_OTL_TABLE_SKIPPED: id = IDS_TQOR_1119; break;
    case QOR_OTL_TABLE_DELETED:
    case QOR_OTL_TABLE_DELETED + QOR_OTL_TABLE_SKIPPED: id = IDS_TQOR_1118; break;
    default: return 0;
  }
  text = fill(T(id), {table->name});
  // A skipped kind is the plain kind plus QOR_OTL_TABLE_SKIPPED, so the comparison relies on both
  // plain kinds being smaller than that value.
  if (apply) *apply = table->kind < QOR_OTL_TABLE_SKIPPED ? 1 : 0;
  return 1;
}
