// The member property sheet's reading and writing of members, apart from its windows.
#include "out_meminfomodel.h"

#include <string.h>

#include <string>

#include "out_attr.h"
#include "out_attrtest.h"
#include "out_file.h"

namespace {

bool isDimension(const OutlineMember *m) { return m && m->generation == 2; }

// The cast is harmless because outGetDimension just follows parent links and writes nothing.
OutlineMember *dimensionOf(const OutlineMember *m) { return outGetDimension(const_cast<OutlineMember *>(m)); }

// Storage choices 0 to 5 in the page's order of radios.
const uint8_t kShareOptions[6] = {0, 4, 5, 1, 2, 3};

}  // namespace

// Starts from both statements being true and lets each member disprove one of them. An empty
// selection therefore leaves noDimension and onlyDimensions both 1, and a mixed one leaves both 0.
void outClassifySelection(const MemberRef *selection, OutSelectionKinds *kinds) {
  if (!kinds) return;
  kinds->noDimension = 1;
  kinds->onlyDimensions = 1;
  kinds->attributeDimension = 0;
  for (const MemberRef *r = selection; r; r = r->next) {
    if (!r->member) continue;
    if (isDimension(r->member)) kinds->noDimension = 0;
    else kinds->onlyDimensions = 0;
    // This tests the member's own type, not that of the dimension above it.
    if (r->member->dimensionType == OUT_DIM_ATTRIBUTE) kinds->attributeDimension = 1;
  }
}

uint32_t outMemberPageHelp(const OutSelectionKinds *kinds) {
  // The second test matters for an empty selection, where both flags are 1; it then gets the
  // dimension help, as a mixed selection does.
  const bool members = kinds && kinds->noDimension && !kinds->onlyDimensions;
  return members ? OUT_HELP_MEMBER_INFO : OUT_HELP_DIMENSION_INFO;
}

uint32_t outSheetPageHelp(int tab, const OutSelectionKinds *kinds) {
  static const uint32_t others[] = {OUT_HELP_ACCOUNTS_INFO, OUT_HELP_ATTRIBUTE_DIMENSIONS, OUT_HELP_MEMBER_ATTRIBUTES,
                                    OUT_HELP_ALIAS_COMBINATIONS, OUT_HELP_USER_ATTRIBUTES};
  if (tab == OUT_TAB_MEMBER) return outMemberPageHelp(kinds);
  // The member tab has returned already, so tab 1 maps to index 0 and tab 5 to index 4. Tabs out
  // of range give 0.
  return tab > 0 && tab < OUT_TAB_COUNT ? others[tab - 1] : 0;
}

// Searches the table backwards from value to radio: share option 3 sits at index 5, so it gives
// choice 5. An unknown value gives choice 0.
int outStorageChoiceOf(uint32_t shareOption) {
  for (int i = 0; i < 6; ++i)
    if (kShareOptions[i] == shareOption) return i;
  return 0;
}

// The inverse of outStorageChoiceOf for choices 0 to 5. Other input, such as -1 for no choice,
// gives 0, so a caller that means to leave the value alone must test the choice first, as
// outApplyMemberCommon does.
uint8_t outShareOptionOf(int storageChoice) {
  return storageChoice >= 0 && storageChoice < 6 ? kShareOptions[storageChoice] : 0;
}

int outDimTypeChoiceOf(uint32_t dimensionType) {
  switch (dimensionType) {
    case OUT_DIM_ACCOUNTS: return 1;
    case OUT_DIM_TIME: return 2;
    case OUT_DIM_COUNTRY: return 3;
    // Two types share radio 4, so the choice alone does not tell which was stored; outDimTypeOf
    // needs the kind of outline to pick one again.
    case OUT_DIM_CURRENCY_TYPE:
    case OUT_DIM_CURRENCY_PARTITION: return 4;
    case OUT_DIM_ATTRIBUTE: return 5;
    default: return 0;
  }
}

uint8_t outDimTypeOf(int dimTypeChoice, int currencyOutline) {
  switch (dimTypeChoice) {
    case 1: return OUT_DIM_ACCOUNTS;
    case 2: return OUT_DIM_TIME;
    case 3: return OUT_DIM_COUNTRY;
    case 4: return currencyOutline ? OUT_DIM_CURRENCY_TYPE : OUT_DIM_CURRENCY_PARTITION;
    case 5: return OUT_DIM_ATTRIBUTE;
    default: return OUT_DIM_NONE;
  }
}

// Copies character by character and ends the text after each one, so every early return leaves a
// valid string. Two limits apply: characters are counted between names, bytes before each
// character.
void outJoinSelectedNames(const MemberRef *selection, char *out, size_t size) {
  if (!out || !size) return;
  out[0] = 0;
  if (size > OUT_JOINED_NAMES_SIZE) size = OUT_JOINED_NAMES_SIZE;
  size_t used = 0, chars = 0;
  bool first = true;
  // The character limit is tested just between names, so a name begun at 414 characters is still
  // copied on past 415, until the byte limit stops it.
  for (const MemberRef *r = selection; r && chars < OUT_JOINED_NAMES_CHARS; r = r->next) {
    // The comma belongs to the piece before its name. An entry without a member or name still adds
    // its comma, so the positions in the list remain visible.
    std::string piece = first ? "" : ",";
    first = false;
    if (r->member && r->member->name) piece += r->member->name;
    // Whole characters only: a double-byte name may not fit the buffer.
    for (const char *p = piece.c_str(); *p;) {
      size_t len = outCharLength(p);
      // The extra 1 keeps room for the terminator. A character that does not fit ends the whole
      // join, not just this name.
      if (len == 0 || used + len + 1 > size) return;
      memcpy(out + used, p, len);
      used += len;
      out[used] = 0;
      p += len;
      ++chars;
    }
  }
}

// Only the space character is trimmed; tabs stay. Text made of spaces alone leaves start at the
// terminator and len 0, and becomes empty.
void outTrimSpaces(char *text) {
  if (!text) return;
  char *start = text;
  while (*start == ' ') ++start;
  size_t len = strlen(start);
  while (len && start[len - 1] == ' ') --len;
  // The ranges overlap when leading spaces were found, so this has to be memmove; the terminator
  // is written afterwards at the new length.
  memmove(text, start, len);
  text[len] = 0;
}

// Trimming happens for every member, the number rewrite just for a numeric attribute leaf. The
// text buffer needs one spare byte, since the rewrite can lengthen the text: ".5" becomes "0.5".
int outPrepareMemberName(OutlineMember *member, char *text) {
  outTrimSpaces(text);
  OutlineMember *dim = dimensionOf(member);
  if (!text || !dim || dim->dimensionType != OUT_DIM_ATTRIBUTE || !outIsNumericAttrLeaf(member)) return 0;
  // The copy is taken after trimming, so removed spaces alone do not count as a rewrite: " 7.5 "
  // returns 0, "007.50" returns 1.
  char before[2 * OUT_MAX_NAME_CHARS + 2];
  strncpy(before, text, sizeof before - 1);
  before[sizeof before - 1] = 0;
  return outNormalizeNumericName(text) && strcmp(before, text) != 0;
}

// The first member sets the values and later ones are compared with them. The markers for a
// difference lie outside the values a member can give, or are 0 and stay 0, so a difference once
// found is not undone by a later member.
void outReadMemberCommon(const MemberRef *selection, OutMemberCommon *c) {
  if (!c) return;
  memset(c, 0, sizeof *c);
  // With nothing selected these stay -1, so no radio is chosen, while the other fields stay 0.
  c->storageChoice = c->consolidationChoice = -1;
  bool first = true;
  for (const MemberRef *r = selection; r; r = r->next) {
    const OutlineMember *m = r->member;
    if (!m) continue;
    const OutlineMember *dim = dimensionOf(m);
    const int twoPass = m->twoPass ? 1 : 0;
    const int storage = m->shareOption > 5 ? 0 : outStorageChoiceOf(m->shareOption);
    // Stored consolidations run from 1 to 6 and radios from 0 to 5; a stored value outside that
    // range shows as the first radio.
    const int consolidation = m->consolidation >= 1 && m->consolidation <= 6 ? m->consolidation - 1 : 0;
    const uint32_t dimType = dim ? dim->dimensionType : 0;
    // This stands before the first-member branch so that the first member is counted too.
    if (m->shareOption == 3) c->anyShared = 1;
    if (first) {
      c->twoPass = twoPass;
      c->storageChoice = storage;
      c->consolidationChoice = consolidation;
      c->dimensionType = dimType;
      c->attributeType = m->attributeType;
      c->ownDimensionType = m->dimensionType;
      first = false;
      continue;
    }
    if (c->twoPass != twoPass) c->twoPass = 2;
    if (c->storageChoice != storage) c->storageChoice = -1;
    if (c->consolidationChoice != consolidation) c->consolidationChoice = -1;
    if (c->dimensionType != dimType) c->dimensionType = 0;
    if (c->attributeType != m->attributeType) c->attributeType = 0;
    if (c->ownDimensionType != m->dimensionType) c->ownDimensionType = 0;
  }
}

// Each argument outside its valid range leaves its field untouched, which is how the "differs"
// markers of outReadMemberCommon pass through without overwriting mixed values.
int outApplyMemberCommon(MemberRef *selection, int twoPass, int storageChoice, int consolidationChoice) {
  int shareChanged = 0;
  for (MemberRef *r = selection; r; r = r->next) {
    OutlineMember *m = r->member;
    if (!m) continue;
    if (twoPass == 0 || twoPass == 1) m->twoPass = static_cast<uint8_t>(twoPass);
    if (storageChoice >= 0 && storageChoice < 6) {
      const uint8_t share = outShareOptionOf(storageChoice);
      // The comparison must come before the write, or a change could not be seen.
      if (m->shareOption != share) shareChanged = 1;
      m->shareOption = share;
    }
    // Dimensions in a mixed selection keep their consolidation; the other members get the radio
    // index plus 1.
    if (consolidationChoice >= 0 && consolidationChoice < 6 && !isDimension(m))
      m->consolidation = static_cast<uint8_t>(consolidationChoice + 1);
  }
  return shareChanged;
}

int outSheetNameChanged(const OutlineDocument *doc, const OutlineMember *member, const char *name) {
  if (!member || !name) return 0;
  if (!member->name) return 1;
  return outCompareNames(member->name, name, doc && doc->caseSensitive ? 1 : 0) != 0;
}

// The new name is in place before the rename is logged, and the old one is freed last because the
// log call still reads it. A result of 0 means either no difference or no memory for the copy; in
// both cases the member keeps its old name.
int outRenameFromSheet(OutlineDocument *doc, OutlineMember *member, const char *name, int justAdded) {
  if (!doc || !outSheetNameChanged(doc, member, name)) return 0;
  char *oldName = member->name;
  member->name = outStrDup(name);
  if (!member->name) {
    member->name = oldName;
    return 0;
  }
  if (!justAdded) {
    outResetChangeCount(doc);
    outLogRenameMember(doc, member, oldName ? oldName : "");
    outRenameAttrMember(member, doc);
  }
  outFree(oldName);
  return 1;
}

// Parent and previous sibling are read from the member now, so it must already be linked at its
// final place.
void outLogSheetAdd(OutlineDocument *doc, OutlineMember *member) {
  if (!doc || !member) return;
  outResetChangeCount(doc);
  outLogAddMember(doc, member, member->parent, member->previousSibling);
}

// Every path returns a fresh copy, even for an empty text, so the caller can free the result
// without knowing which case applied.
char *outMemberAttrDisplayName(OutlineDocument *doc, OutlineMember *member, const char *name) {
  if (!member) return outStrDup("");
  const char *own = name ? name : member->name ? member->name : "";
  OutlineMember *dim = dimensionOf(member);
  if (member->generation >= 3 && dim && dim->dimensionType == OUT_DIM_ATTRIBUTE) {
    if (member->firstChild) return outStrDup(own);
    char *full = 0;
    // A full name past the limit shows the plain name; the save refuses it.
    return outFormatAttrMemberName(own, member, doc, &full) ? full : outStrDup(own);
  }
  return outStrDup(member->firstChild ? own : "");
}

// Begins with all tabs and takes away what the member rules out, so the order of the tests counts.
// A generation 3 member of a sparse dimension that is not accounts loses tabs 1 and 2, leaving
// 0x39 if no other rule applies. Without a member or dimension all tabs stay on.
void outMemberSheetTabs(OutlineMember *m, OutSheetTabs *tabs) {
  if (!tabs) return;
  tabs->enabled = OUT_ALL_TABS;
  tabs->messageState = 0;
  OutlineMember *d = dimensionOf(m);
  if (!m || !d) return;
  uint32_t &on = tabs->enabled;
  const bool dense = d->storage == OUT_STORAGE_DENSE;
  if (m->shareOption == 3) on &= ~(OUT_TAB_BIT(3) | OUT_TAB_BIT(5));
  if (d->dimensionType != OUT_DIM_ACCOUNTS) on &= ~OUT_TAB_BIT(1);
  // There is no complement here: this keeps just bit 0 of what is still on.
  if (d->dimensionType == OUT_DIM_ATTRIBUTE) on &= OUT_TAB_BIT(0);
  if (isDimension(m) || dense) on &= ~OUT_TAB_BIT(3);
  if (m->generation > 2 || dense) on &= ~OUT_TAB_BIT(2);
  // A dense dimension lost tab 2 in the line before and gets it back here to show its message, so
  // this must follow that test.
  if (isDimension(m) && dense) {
    on |= OUT_TAB_BIT(2);
    tabs->messageState = 1;
  }
  if (outImpliedChildIsShared(m) && m->associationCount == 0) on &= ~(OUT_TAB_BIT(2) | OUT_TAB_BIT(3));
  if (m->shareOption == 2) on &= ~OUT_TAB_BIT(3);
}

// Starts from tabs 0, 1 and 5 (0x23) and only removes. The loop ends early once 1 and 5 are both
// gone, as no further member can change the result.
void outSelectionSheetTabs(const MemberRef *selection, OutSheetTabs *tabs) {
  if (!tabs) return;
  tabs->enabled = OUT_ALL_TABS & ~(OUT_TAB_BIT(2) | OUT_TAB_BIT(3) | OUT_TAB_BIT(4));
  tabs->messageState = 0;
  for (const MemberRef *r = selection; r; r = r->next) {
    if (!r->member) continue;
    const OutlineMember *d = dimensionOf(r->member);
    if (!d || d->dimensionType != OUT_DIM_ACCOUNTS) tabs->enabled &= ~OUT_TAB_BIT(1);
    if (r->member->dimensionType == OUT_DIM_ATTRIBUTE) tabs->enabled &= ~OUT_TAB_BIT(5);
    if (!(tabs->enabled & (OUT_TAB_BIT(1) | OUT_TAB_BIT(5)))) break;
  }
}

// Time balance, skip and expense are compared over the selection; the conversion is taken from the
// first member, and outApplyAccountChoices writes it for a single member only.
void outReadAccountChoices(const MemberRef *selection, OutAccountChoices *c, int *timeBalanceDiffers) {
  if (!c) return;
  c->timeBalance = c->skip = c->conversion = c->expense = -1;
  if (timeBalanceDiffers) *timeBalanceDiffers = 0;
  bool first = true;
  for (const MemberRef *r = selection; r; r = r->next) {
    const OutlineMember *m = r->member;
    if (!m) continue;
    const int tb = m->timeBalance <= 3 ? m->timeBalance : -1;
    const int skip = m->skip <= 3 ? m->skip : -1;
    const int expense = m->expenseReporting ? 1 : 0;
    if (first) {
      c->timeBalance = tb;
      c->skip = skip;
      c->expense = expense;
      // Stored values and radios are crossed: stored 1 is radio 2 (category) and stored 2 is radio
      // 1 (no conversion). Applying the choices crosses them back.
      c->conversion = m->currencyConversion == 1 ? 2 : m->currencyConversion == 2 ? 1 : 0;
      first = false;
      continue;
    }
    if (c->timeBalance != tb) {
      c->timeBalance = -1;
      if (timeBalanceDiffers) *timeBalanceDiffers = 1;
    }
    if (c->skip != skip) c->skip = -1;
    if (c->expense != expense) c->expense = -1;
  }
  // Done after the loop, when the shared time balance is known: with none, differing skips do not
  // matter and show as none.
  if (c->timeBalance == 0) c->skip = 0;
}

void outApplyAccountChoices(OutlineMember *m, const OutAccountChoices *c, int single, const char *category) {
  if (!m || !c) return;
  if (single) {
    if (c->conversion == 2) {
      outSetText(&m->currencyName, category ? category : "");
      m->currencyConversion = 1;
    } else if (c->conversion == 0 || c->conversion == 1) {
      // A category name belongs to radio 2 alone, so the other two conversions release it; the
      // pointer is cleared because outFreeMember frees it again later.
      outFree(m->currencyName);
      m->currencyName = 0;
      m->currencyConversion = c->conversion == 1 ? 2 : 0;
    }
  }
  if (c->expense == 0 || c->expense == 1) m->expenseReporting = static_cast<uint8_t>(c->expense);
  if (c->timeBalance >= 0 && c->timeBalance <= 3) m->timeBalance = static_cast<uint8_t>(c->timeBalance);
  // A time balance of none overrides whatever skip was chosen. With -1 the stored time balance
  // stays and a valid skip is still written.
  if (c->timeBalance == 0) m->skip = 0;
  else if (c->skip >= 0 && c->skip <= 3) m->skip = static_cast<uint8_t>(c->skip);
}
