// The property bar's latched states and presses over the selection, and the attribute side of
// dimension-type and attribute-type changes.
#include "out_propbar.h"

#include <string.h>

#include "out_attr.h"
#include "out_attrmgr.h"
#include "out_file.h"

namespace {

OutlineMember *firstSelected(OutlineDocument *doc) { return doc && doc->selection ? doc->selection->member : 0; }

bool isAccountsMember(OutlineMember *s) {
  OutlineMember *d = s->generation >= 2 ? outGetDimension(s) : 0;
  return d && d->dimensionType == OUT_DIM_ACCOUNTS;
}

// Values a press sets, by button.
uint32_t dimensionTypeOf(uint32_t id, const OutlineDocument *doc) {
  if (id == OUT_PB_DIM_ATTRIBUTE) return OUT_DIM_ATTRIBUTE;
  if (id == OUT_PB_DIM_CURRENCY) return doc->outlineType == 1 ? OUT_DIM_CURRENCY_TYPE : OUT_DIM_CURRENCY_PARTITION;
  // The rest run in step with the types: id 104 gives OUT_DIM_NONE + 2.
  return id - OUT_PB_DIM_NONE + OUT_DIM_NONE;
}
uint32_t timeBalanceOf(uint32_t id) { return id == OUT_PB_TB_NONE ? 0 : id - OUT_PB_TB_NONE; }
// There is no range check: the id must lie in 130 to 133, as both callers make sure. Id 132 gives
// kTypes[2], Boolean.
uint16_t attributeTypeOf(uint32_t id) {
  static const uint16_t kTypes[] = {OUT_ATTR_TEXT, OUT_ATTR_NUMERIC, OUT_ATTR_BOOLEAN, OUT_ATTR_DATE};
  return kTypes[id - OUT_PB_ATTR_TEXT];
}

// A field's value shared by the whole selection, or none when two members differ.
struct Common {
  // The first value seen is kept and one different value spoils the result for good: 1, 1, 2 is
  // mixed, so is(1) and is(2) are both false. Nothing seen matches nothing.
  uint32_t value = 0;
  bool any = false, mixed = false;
  void see(uint32_t v) {
    if (!any) value = v, any = true;
    else if (v != value) mixed = true;
  }
  bool is(uint32_t v) const { return any && !mixed && value == v; }
};

void beep(const OutPropBarHost *host) {
  if (host && host->beep) host->beep(host->context);
}

void addGroup(OutPropBarEffect *e, uint32_t id) {
  if (e->groupCount < sizeof e->groups / sizeof e->groups[0]) e->groups[e->groupCount++] = id;
}

// Every selected member had the flag: cleared on all; otherwise set on all.
template <class Field>
void toggleAll(OutlineDocument *doc, Field field) {
  // The first pass must finish before a flag changes. Flags 1, 0, 1 become 1, 1, 1 and a second
  // press makes them 0, 0, 0. field returns a reference, so it serves for reading and writing.
  bool all = true;
  for (MemberRef *r = doc->selection; r && all; r = r->next) all = field(r->member) != 0;
  for (MemberRef *r = doc->selection; r; r = r->next) field(r->member) = all ? 0 : 1;
}

bool anySelected(OutlineDocument *doc, bool (*test)(const OutlineMember *)) {
  for (MemberRef *r = doc->selection; r; r = r->next)
    if (test(r->member)) return true;
  return false;
}

// Changes the first selected member alone, and only if it is a dimension. The question comes
// before the undo entry, so a refused change leaves neither entry nor effect.
void pressDimensionType(OutlineDocument *doc, OutlineMember *s, uint32_t id, const OutPropBarHost *host,
                        OutPropBarEffect *e) {
  if (s->generation != 2) return;
  uint32_t newType = dimensionTypeOf(id, doc);
  bool attribute = s->dimensionType == OUT_DIM_ATTRIBUTE;
  // An attribute dimension is asked about when it has attribute members, another when it has
  // children. Without a host or its question the change goes ahead.
  bool ask = attribute ? s->hasAttributeMembers == 1 : s->firstChild != 0;
  if (ask && host && host->confirmDimTypeChange && !host->confirmDimTypeChange(host->context, s->dimensionType, newType))
    return;
  outRecordUndoProperty(doc, id);
  e->status = outApplyDimensionType(s, newType, doc, 0);
  // outApplyDimensionType compares with the old type and leaves the new one to its caller for
  // types other than attribute. Setting it earlier would hide the change from that function.
  if (e->status == 0 && newType != OUT_DIM_ATTRIBUTE) s->dimensionType = (uint8_t)newType;
  e->changed = 1;
  e->modified = OUT_MODIFIED_PROPERTY;
  e->rows = OUT_PB_ROWS_FIRST;
  e->redrawWindow = 1;
  addGroup(e, OUT_PB_DIM_NONE);
  // Read back from the member, so after a failed change the bar still shows what goes with the
  // type it has.
  bool nowAttribute = s->dimensionType == OUT_DIM_ATTRIBUTE;
  e->bar.attrTypeGroup = nowAttribute ? OUT_BAR_SHOW : OUT_BAR_HIDE;
  e->bar.dimensionStorage = nowAttribute ? OUT_BAR_HIDE : OUT_BAR_SHOW;
  e->bar.accountsGroup = s->dimensionType == OUT_DIM_ACCOUNTS ? OUT_BAR_SHOW : OUT_BAR_HIDE;
  e->bar.formulaButton = nowAttribute ? OUT_BAR_HIDE : OUT_BAR_SHOW;
}

void pressAttributeType(OutlineDocument *doc, OutlineMember *s, uint32_t id, const OutPropBarHost *host,
                        OutPropBarEffect *e) {
  uint16_t type = attributeTypeOf(id);
  OutlineMember *d = s->generation >= 2 ? outGetDimension(s) : 0;
  // A member outside an attribute dimension, or one that already has the type, is left alone with
  // no undo entry.
  if (!d || d->dimensionType != OUT_DIM_ATTRIBUTE || s->attributeType == type) return;
  outRecordUndoProperty(doc, id);
  e->status = outApplyAttributeType(s, type, doc, host ? host->text : 0, host ? host->textContext : 0);
  e->changed = 1;
  e->modified = OUT_MODIFIED_PROPERTY;
  // Boolean may add the True and False members, so the rows are refreshed, not merely the selected
  // ones redrawn.
  e->rows = id == OUT_PB_ATTR_BOOLEAN ? OUT_PB_ROWS_REFRESH : OUT_PB_ROWS_SELECTED;
  e->redrawWindow = 1;
  addGroup(e, OUT_PB_ATTR_TEXT);
}

void pressHybrid(OutlineMember *s, OutPropBarEffect *e) {
  if (s->generation != 2 || !s->hasHybridMembers) return;
  // No undo entry is made for this press, unlike the others.
  s->hybridDimension = s->hybridDimension == 1 ? 0 : 1;
  e->changed = 1;
  e->modified = OUT_MODIFIED_PROPERTY;
  e->rows = OUT_PB_ROWS_FIRST;
  e->redrawWindow = 1;
  addGroup(e, OUT_PB_STORE);
  e->bar.attrTypeGroup = OUT_BAR_HIDE;
  e->bar.dimensionStorage = OUT_BAR_SHOW;
  e->bar.formulaButton = OUT_BAR_SHOW;
}

// The member presses: consolidation, two-pass, expense, time balance, skip and storage.
void pressMemberProperty(OutlineDocument *doc, OutlineMember *s, uint32_t id, const OutPropBarHost *host,
                         OutPropBarEffect *e) {
  bool cons = id >= OUT_PB_CONS_FIRST && id <= OUT_PB_CONS_LAST;
  bool accounts = id == OUT_PB_EXPENSE || (id >= OUT_PB_TB_NONE && id <= OUT_PB_TB_LAST) ||
                  (id >= OUT_PB_SKIP_FIRST && id <= OUT_PB_SKIP_LAST);
  // Consolidation starts at generation 3, below the dimensions; the other presses start at the
  // dimensions.
  if (s->generation < (cons ? 3u : 2u)) return;
  if (accounts && !isAccountsMember(s)) return;
  // One selected member without a time balance refuses the whole press. This and the label-only
  // test stand before outRecordUndoProperty, so a refused press leaves no undo entry.
  if (id >= OUT_PB_SKIP_FIRST && id <= OUT_PB_SKIP_LAST &&
      anySelected(doc, [](const OutlineMember *m) { return m->timeBalance == 0; })) {
    beep(host);
    e->beeped = 1;
    return;
  }
  if (id == OUT_PB_LABEL_ONLY && anySelected(doc, [](const OutlineMember *m) { return m->firstChild == 0; })) {
    beep(host);
    e->beeped = 1;
    return;
  }
  outRecordUndoProperty(doc, id);
  e->changed = 1;
  e->rows = OUT_PB_ROWS_SELECTED;
  // Storage presses count as a change of structure, the rest as one of properties.
  e->modified = id >= OUT_PB_STORE && id <= OUT_PB_STORAGE_LAST ? OUT_MODIFIED_STRUCTURE : OUT_MODIFIED_PROPERTY;
  addGroup(e, outButtonGroupOf(id));
  if (cons) {
    for (MemberRef *r = doc->selection; r; r = r->next) r->member->consolidation = (uint8_t)(id - OUT_PB_CONS_FIRST + 1);
  } else if (id == OUT_PB_TWO_PASS) {
    toggleAll(doc, [](OutlineMember *m) -> uint8_t & { return m->twoPass; });
  } else if (id == OUT_PB_EXPENSE) {
    toggleAll(doc, [](OutlineMember *m) -> uint8_t & { return m->expenseReporting; });
  } else if (id >= OUT_PB_TB_NONE && id <= OUT_PB_TB_LAST) {
    // Taking the time balance away takes the skip with it, as a skip is refused without one. The
    // skip group is repainted only if some member had a skip to lose.
    bool skipReset = false;
    for (MemberRef *r = doc->selection; r; r = r->next) {
      r->member->timeBalance = (uint8_t)timeBalanceOf(id);
      if (id == OUT_PB_TB_NONE && r->member->skip) {
        r->member->skip = 0;
        skipReset = true;
      }
    }
    if (skipReset) addGroup(e, OUT_PB_SKIP_FIRST);
  } else if (id >= OUT_PB_SKIP_FIRST && id <= OUT_PB_SKIP_LAST) {
    for (MemberRef *r = doc->selection; r; r = r->next) r->member->skip = (uint8_t)(id - OUT_PB_SKIP_FIRST);
  } else {
    // What is left here are the storage buttons 119 to 124, giving 0 to 5, as outPropertyBarPress
    // sends the other ids elsewhere.
    for (MemberRef *r = doc->selection; r; r = r->next) r->member->shareOption = (uint8_t)(id - OUT_PB_STORE);
  }
}

}  // namespace

// Clears first, so the early return means nothing latched. One pass gathers what the selection
// shares; the buttons are then set from that, while dimension type, hybrid and the accounts test
// look at the first member.
void outComputeLatchedButtons(OutlineDocument *doc, int enabled, OutPropBarLatch *out) {
  memset(out, 0, sizeof *out);
  OutlineMember *s = firstSelected(doc);
  if (!enabled || !s) return;
  Common cons, timeBalance, skip, share, attrType;
  // Both start true and survive only if each member has the flag; the list is not empty here, as s
  // is not null.
  bool twoPass = true, expense = true;
  for (MemberRef *r = doc->selection; r; r = r->next) {
    const OutlineMember *m = r->member;
    cons.see(m->consolidation);
    timeBalance.see(m->timeBalance);
    skip.see(m->skip);
    share.see(m->shareOption);
    attrType.see(m->attributeType);
    twoPass = twoPass && m->twoPass;
    expense = expense && m->expenseReporting;
  }
  uint8_t *l = out->latched;
  auto set = [&](uint32_t id, bool on) { l[id - OUT_PB_FIRST] = on ? 1 : 0; };
  bool dimension = s->generation == 2;
  for (uint32_t id = OUT_PB_DIM_NONE; id < OUT_PB_DIM_CURRENCY; id++)
    set(id, dimension && s->dimensionType == id - OUT_PB_DIM_NONE + OUT_DIM_NONE);
  set(OUT_PB_DIM_CURRENCY, dimension && (s->dimensionType == OUT_DIM_CURRENCY_TYPE ||
                                         s->dimensionType == OUT_DIM_CURRENCY_PARTITION));
  set(OUT_PB_DIM_ATTRIBUTE, dimension && s->dimensionType == OUT_DIM_ATTRIBUTE);
  for (uint32_t id = OUT_PB_CONS_FIRST; id <= OUT_PB_CONS_LAST; id++)
    set(id, s->generation >= 3 && cons.is(id - OUT_PB_CONS_FIRST + 1));
  set(OUT_PB_TWO_PASS, twoPass);
  bool accounts = isAccountsMember(s);
  set(OUT_PB_EXPENSE, accounts && expense);
  for (uint32_t id = OUT_PB_TB_NONE; id <= OUT_PB_TB_LAST; id++) set(id, accounts && timeBalance.is(timeBalanceOf(id)));
  for (uint32_t id = OUT_PB_SKIP_FIRST; id <= OUT_PB_SKIP_LAST; id++)
    set(id, accounts && skip.is(id - OUT_PB_SKIP_FIRST));
  for (uint32_t id = OUT_PB_STORE; id <= OUT_PB_STORAGE_LAST; id++) set(id, share.is(id - OUT_PB_STORE));
  for (uint32_t id = OUT_PB_ATTR_TEXT; id <= OUT_PB_ATTR_LAST; id++) set(id, dimension && attrType.is(attributeTypeOf(id)));
  set(OUT_PB_HYBRID, dimension && s->hybridDimension == 1 && s->hasHybridMembers == 1);
}

uint32_t outButtonGroupOf(uint32_t id) {
  if ((id >= OUT_PB_DIM_NONE && id <= OUT_PB_DIM_CURRENCY) || id == OUT_PB_DIM_ATTRIBUTE) return OUT_PB_DIM_NONE;
  if (id >= OUT_PB_CONS_FIRST && id <= OUT_PB_CONS_LAST) return OUT_PB_CONS_FIRST;
  if (id == OUT_PB_TWO_PASS || id == OUT_PB_EXPENSE) return id;
  if (id >= OUT_PB_TB_NONE && id <= OUT_PB_TB_LAST) return OUT_PB_TB_NONE;
  if ((id >= OUT_PB_STORE && id <= OUT_PB_STORAGE_LAST) || id == OUT_PB_HYBRID) return OUT_PB_STORE;
  if (id >= OUT_PB_SKIP_FIRST && id <= OUT_PB_SKIP_LAST) return OUT_PB_SKIP_FIRST;
  if (id >= OUT_PB_ATTR_TEXT && id <= OUT_PB_ATTR_LAST) return OUT_PB_ATTR_TEXT;
  return 0;
}

// The largest groups have 6 buttons, so 8 places are enough: id 129 gives 102 to 106 and then 129.
// The hybrid button is left out although outButtonGroupOf puts it with storage.
uint32_t outButtonGroupMembers(uint32_t id, uint32_t ids[8]) {
  uint32_t group = outButtonGroupOf(id), n = 0;
  for (uint32_t b = OUT_PB_FIRST; b <= OUT_PB_LAST && n < 8; b++)
    if (b != OUT_PB_HYBRID && outButtonGroupOf(b) == group && group) ids[n++] = b;
  return n;
}

// Fills the effect before looking at the selection, so a press without one comes back as no change
// with the bar groups kept. The id then picks one handler by range.
void outPropertyBarPress(OutlineDocument *doc, uint32_t id, const OutPropBarHost *host, OutPropBarEffect *effect) {
  OutPropBarEffect &e = *effect;
  memset(&e, 0, sizeof e);
  OutBarState &b = e.bar;
  b.enabled = 1;
  b.memberGroup = b.dimensionGroup = b.dimensionStorage = b.attrTypeGroup = b.accountsGroup = b.formulaButton =
      OUT_BAR_KEEP;
  OutlineMember *s = firstSelected(doc);
  if (!s || id < OUT_PB_FIRST || id > OUT_PB_LAST) return;
  if ((id >= OUT_PB_DIM_NONE && id <= OUT_PB_DIM_CURRENCY) || id == OUT_PB_DIM_ATTRIBUTE)
    pressDimensionType(doc, s, id, host, &e);
  else if (id >= OUT_PB_ATTR_TEXT && id <= OUT_PB_ATTR_LAST) pressAttributeType(doc, s, id, host, &e);
  else if (id == OUT_PB_HYBRID) pressHybrid(s, &e);
  else pressMemberProperty(doc, s, id, host, &e);
}

// Does work only when a dimension enters or leaves the attribute type; other changes and a type of
// 0 return 0 at once. dimensionType must still hold the old type.
int outApplyDimensionType(OutlineMember *dimension, uint32_t newType, OutlineDocument *doc, int resetLog) {
  if (!dimension || !doc || newType == 0) return 0;
  bool attribute = dimension->dimensionType == OUT_DIM_ATTRIBUTE;
  if (newType <= OUT_DIM_CURRENCY_PARTITION && attribute) {
    // The question said the associations go: a base must not keep one to a dimension that is
    // no attribute dimension any more.
    int sts = dimension->hasAttributeMembers == 1 ? outRemoveAttrAssociations(dimension, 0, doc) : 0;
    if (sts == 0) sts = outDropAttrMember(dimension, doc);
    if (sts != 0) return sts;
    if (resetLog) outResetChangeLog(doc);
    // Logged only after both steps worked. Leaving the attribute type is logged as an added
    // member, entering it as a deleted one.
    outLogAddMember(doc, dimension, dimension->parent, dimension->previousSibling);
  } else if (newType == OUT_DIM_ATTRIBUTE && !attribute) {
    int sts = outHasAttrAssociations(dimension) ? outUpdateAttrDimension(dimension, doc) : 0;
    if (sts == 0) sts = outMakeAttrDimension(dimension, OUT_ATTR_TEXT, doc);
    if (sts != 0) return sts;
    if (resetLog) outDiscardChangeLog(doc);
    outLogDeleteMemberRecord(doc, dimension);
  }
  return 0;
}

int outApplyAttributeType(OutlineMember *member, uint16_t attributeType, OutlineDocument *doc, OutAttrStringFn text,
                          void *textContext) {
  if (!member || !doc || member->attributeType == attributeType || member->generation < 2) return 0;
  OutlineMember *d = outGetDimension(member);
  if (!d || d->dimensionType != OUT_DIM_ATTRIBUTE) return 0;
  if (attributeType == OUT_ATTR_BOOLEAN) {
    int sts = outEnsureBooleanMembers(member, doc, text, textContext);
    if (sts != 0) return sts;
  }
  if (member->dimensionType == OUT_DIM_ATTRIBUTE) return outSetAttrTypeBelow(member, attributeType, doc);
  int sts = outHasAttrAssociations(member) ? outUpdateAttrDimension(member, doc) : 0;
  return sts != 0 ? sts : outMakeAttrDimension(member, attributeType, doc);
}

// Runs the change the other way with the old values. outApplyDimensionType leaves both fields to
// its caller for types other than attribute. Going back to attribute gives a text dimension, so
// one that held dates then has its date type set again.
void outUndoApplyDimensionType(OutlineDocument *doc, OutlineMember *member, uint32_t dimensionType,
                               uint16_t attributeType) {
  if (!member) return;
  if (outApplyDimensionType(member, dimensionType, doc, 0) != 0) return;
  if (dimensionType != OUT_DIM_ATTRIBUTE) {
    member->dimensionType = (uint8_t)dimensionType;
    member->attributeType = attributeType;
  } else if (member->attributeType != attributeType) {
    outSetAttrTypeBelow(member, attributeType, doc);
  }
}

// Passes no text function, so outEnsureBooleanMembers gets null for it when the old type was
// Boolean.
void outUndoApplyAttributeType(OutlineDocument *doc, OutlineMember *member, uint16_t attributeType) {
  outApplyAttributeType(member, attributeType, doc, 0, 0);
}
