// Find and replace: the member texts in cursor order, matching on character boundaries, the
// walk down or up from the start member, and the replacements with their checks and log.
#include "out_search.h"

#include <string.h>

#include <string>
#include <vector>

#include "gc_chars.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_verify.h"
#include "out_walk.h"

namespace {

// Searches the texts of outline members and replaces matches, keeping its whole position in an
// OutlineSearchState: the member, the text cursor within it and the byte offsets of the last
// match. The search walks members in tree order, steps the cursor through each member's texts and
// stops at the first match, so a later call can resume from the end of that match. Replacing
// rebuilds the current text around the stored offsets, has it checked, and moves the offsets past
// the inserted part. Questions and messages go to the installed hooks or, for want of them, to a
// recorder. A state therefore has to be initialised before use and left alone between finding a
// match and replacing it.
OutlineSearchHooks g_hooks;
bool g_hooksSet = false;

std::vector<OutlineSearchCall> g_calls;
std::string g_answers;

int recordAsk(OutlineSearchState *, uint32_t stringId, uint32_t captionId) {
  g_calls.push_back({stringId, captionId, OUT_MB_YESNO | OUT_MB_ICONQUESTION, 1});
  // Each question uses up one letter of the prepared answers; a letter other than 'y' counts as
  // No, and so does an empty list.
  if (g_answers.empty()) return 0;
  const char answer = g_answers[0];
  g_answers.erase(0, 1);
  return answer == 'y';
}

void recordMessage(OutlineSearchState *, uint32_t stringId, uint32_t captionId, uint32_t style,
                   const char *) {
  g_calls.push_back({stringId, captionId, style, 0});
}

int ask(OutlineSearchState *st, uint32_t stringId) {
  // The fallback is decided entry by entry, so a table that lacks only this hook still gets the
  // recorder for it.
  return g_hooksSet && g_hooks.ask ? g_hooks.ask(st, stringId, OUT_STR_SEARCH_CAPTION)
                                   : recordAsk(st, stringId, OUT_STR_SEARCH_CAPTION);
}

void message(OutlineSearchState *st, uint32_t stringId, uint32_t captionId, uint32_t style,
             const char *argument) {
  if (g_hooksSet && g_hooks.message) g_hooks.message(st, stringId, captionId, style, argument);
  else recordMessage(st, stringId, captionId, style, argument);
}

void focusDialog(OutlineSearchState *st) {
  if (g_hooksSet && g_hooks.focusDialog) g_hooks.focusDialog(st);
}

bool logsRenames(OutlineSearchState *st) {
  // Without an editKind hook the edit counts as an ordinary one and renames are logged.
  return !(g_hooksSet && g_hooks.editKind && g_hooks.editKind(st) == OUT_EDIT_KIND_SHEET_ADD);
}

bool nonEmpty(const char *text) { return text && *text; }

CombinationAlias *firstNonEmpty(CombinationAlias *c) {
  while (c && !nonEmpty(c->alias)) c = c->next;
  return c;
}

NameEntry *firstNonEmpty(NameEntry *u) {
  while (u && !nonEmpty(u->name)) u = u->next;
  return u;
}

uint32_t tableCount(const OutlineSearchState *st) {
  // The document's table count is capped here because the count bounds the index into a member's
  // aliases array.
  return st->aliasTableCount < OUT_MAX_ALIAS_TABLES ? st->aliasTableCount : OUT_MAX_ALIAS_TABLES;
}

void setText(OutlineSearchState *st, const char *text, uint32_t flags) {
  // Callers often pass the state's own buffer back in; it is then left as it is, since copying it
  // onto itself would gain nothing. A null text empties the buffer.
  if (text != st->text) {
    size_t n = text ? strlen(text) : 0;
    if (n >= sizeof st->text) n = sizeof st->text - 1;
    // A cut never leaves half of a double-byte character behind.
    size_t keep = 0;
    // Whole characters are added while they fit in 127 bytes. If a double-byte character starts at
    // byte 126, it would end at 128, so the copy stops with 126 bytes.
    for (const char *p = text; p && *p && keep + gcCharLen(p) <= n; p += gcCharLen(p)) keep += gcCharLen(p);
    if (keep) memcpy(st->text, text, keep);
    st->text[keep] = 0;
  }
  st->flags = flags;
}

// Pre-order neighbours within first's subtree (oneDimension) or first's chain and subtrees.
OutlineMember *stepDown(OutlineMember *m, OutlineMember *first, int oneDimension) {
  // With oneDimension off, the bound is first's parent, so the walk may go on from first's subtree
  // into its following siblings.
  return oneDimension ? outWalkSubtree(m, first) : outWalkChain(m, first->parent);
}

// The exact reverse of pre-order: the member before m is the last, deepest descendant of its
// previous sibling, or its parent when it has no previous sibling. The walk ends at first.
OutlineMember *stepUp(OutlineMember *m, OutlineMember *first) {
  if (m == first) return 0;
  if (m->previousSibling) {
    m = m->previousSibling;
    while (m->firstChild) {
      m = m->firstChild;
      while (m->nextSibling) m = m->nextSibling;
    }
    return m;
  }
  return m->parent;
}

void showFound(OutlineSearchState *st, OutlineMember *member) {
  outRevealMember(st->doc, member);
  if (outEditorHooks().goToMember) outEditorHooks().goToMember(st->doc, member, 1);
}

// A member's name or aliases change while it is out of the open batch's index.
class NameChange {
 public:
  // Forgetting has to happen while the old texts are still in place, and noting once the new ones
  // are set. Tying the two to a scope also covers the early returns on a failed allocation.
  NameChange(OutlineDocument *doc, OutlineMember *m) : doc_(doc), m_(m) { outNameBatchForget(doc, m); }
  ~NameChange() { outNameBatchNote(doc_, m_); }
  // A copy would run the destructor twice and note the same member twice.
  NameChange(const NameChange &) = delete;
  NameChange &operator=(const NameChange &) = delete;

 private:
  OutlineDocument *doc_;
  OutlineMember *m_;
};

void setModified(OutlineDocument *doc) {
  if (outEditorHooks().setModified) outEditorHooks().setModified(doc, OUT_MODIFIED_PROPERTY);
}

}  // namespace

void outSetSearchHooks(const OutlineSearchHooks *hooks) {
  // The table is copied, so the caller need not keep it. With null the old copy stays but is no
  // longer consulted.
  g_hooksSet = hooks != 0;
  if (hooks) g_hooks = *hooks;
}

void outUseRecordingSearchHooks() {
  g_hooksSet = false;
  g_calls.clear();
  g_answers.clear();
}

void outSetRecordedAnswers(const char *answers) { g_answers = answers ? answers : ""; }
uint32_t outRecordedSearchCallCount() { return (uint32_t)g_calls.size(); }
const OutlineSearchCall *outRecordedSearchCall(uint32_t index) {
  return index < g_calls.size() ? &g_calls[index] : 0;
}
void outClearRecordedSearchCalls() { g_calls.clear(); }

void outInitSearchState(OutlineSearchState *state, OutlineDocument *doc, void *drawWindow) {
  // Starts as a downward search of names only. The alias table count is 0 as well, so aliases are
  // passed over until outResetSearch takes the count from the document.
  memset(state, 0, sizeof *state);
  state->drawWindow = drawWindow;
  state->searchNames = 1;
  state->doc = doc;
  state->flags = OUT_FR_DOWN;
}

void outResetSearch(OutlineDocument *doc, OutlineSearchState *state) {
  if (!state) return;
  if (doc) state->doc = doc;
  state->textCursor = OUT_TEXT_NONE;
  state->member = 0;
  state->aliasTableCount = state->doc ? state->doc->aliasTables.count : 0;
  // An unknown table name leaves index 0, so the search then uses the first table. With allTables
  // no lookup is needed, because the cursor starts at table 0 when it leaves the name.
  if (!state->allTables) outFindAliasTable(state->doc, state->tableName, &state->tableIndex);
  state->combination = 0;
  state->uda = 0;
  state->matchStart = state->matchEnd = 0;
}

// A state machine that moves the cursor one stage on per turn and returns as soon as it rests on a
// non-empty text. With two tables and everything enabled the order is name, alias 0, its
// combinations, alias 1, its combinations, formula, UDAs. The old match offsets are cleared first,
// as they belong to the text being left.
int outNextSearchText(OutlineSearchState *st, OutlineMember *m) {
  st->matchStart = st->matchEnd = 0;
  const uint32_t count = tableCount(st);
  for (;;) {
    switch (st->textCursor) {
      case OUT_TEXT_NONE:
        st->textCursor = OUT_TEXT_NAME;
        if (st->searchNames && nonEmpty(m->name)) return 1;
        break;
      case OUT_TEXT_NAME: {
        const uint32_t t = st->allTables ? 0 : st->tableIndex;
        if (st->searchAliases && t < count) {
          st->tableIndex = t;
          // The cursor enters the alias stage even when the alias is empty, since the table's
          // combination aliases are reached only from there.
          st->textCursor = OUT_TEXT_ALIAS;
          if (nonEmpty(m->aliases[t].alias)) return 1;
        } else {
          st->textCursor = OUT_TEXT_FORMULA;
          if (st->searchFormulas && nonEmpty(m->formula)) return 1;
        }
        break;
      }
      case OUT_TEXT_ALIAS:
        st->combination = firstNonEmpty(m->aliases[st->tableIndex].combinations);
        st->textCursor = OUT_TEXT_COMBINATION;
        if (st->combination) return 1;
        break;
      case OUT_TEXT_COMBINATION:
        // Null here means the table had no non-empty combination alias, and the cursor moves
        // straight on to the next table or the formula.
        if (st->combination) {
          st->combination = firstNonEmpty(st->combination->next);
          if (st->combination) return 1;
        }
        if (st->allTables && st->tableIndex + 1 < count) {
          st->tableIndex++;
          st->textCursor = OUT_TEXT_ALIAS;
          if (nonEmpty(m->aliases[st->tableIndex].alias)) return 1;
        } else {
          st->textCursor = OUT_TEXT_FORMULA;
          if (st->searchFormulas && nonEmpty(m->formula)) return 1;
        }
        break;
      case OUT_TEXT_FORMULA:
        st->uda = st->searchUdas ? firstNonEmpty(m->udaList) : 0;
        st->textCursor = OUT_TEXT_UDA;
        if (st->uda) return 1;
        // Putting the cursor back at the start makes the next call on this state begin with a name
        // again.
        st->textCursor = OUT_TEXT_NONE;
        return 0;
      // The UDA stage: each call moves to the next non-empty entry until the list runs out.
      default:
        st->uda = st->uda ? firstNonEmpty(st->uda->next) : 0;
        if (st->uda) return 1;
        st->textCursor = OUT_TEXT_NONE;
        return 0;
    }
  }
}

const char *outCurrentSearchText(OutlineSearchState *st, OutlineMember *m) {
  if (!st || !m) return 0;
  switch (st->textCursor) {
    case OUT_TEXT_NAME: return m->name;
    case OUT_TEXT_ALIAS: return st->tableIndex < OUT_MAX_ALIAS_TABLES ? m->aliases[st->tableIndex].alias : 0;
    case OUT_TEXT_COMBINATION: return st->combination ? st->combination->alias : 0;
    case OUT_TEXT_FORMULA: return m->formula;
    case OUT_TEXT_UDA: return st->uda ? st->uda->name : 0;
    default: return 0;
  }
}

int outMatchText(const char *text, uint32_t offset, const char *search, uint32_t flags,
                 uint32_t *start, uint32_t *end) {
  if (!text || !search || !*search) return 0;
  const size_t length = strlen(text);
  if (offset > length) return 0;
  const bool ignoreCase = !(flags & OUT_FR_MATCHCASE);
  if (flags & OUT_FR_WHOLEWORD) {
    // The whole text has to equal the search text, so an offset past 0, as left by an earlier
    // match, finds nothing more in it.
    if (offset != 0 || gcCompareText(text, search, ignoreCase) != 0) return 0;
    *start = 0;
    *end = (uint32_t)length;
    return 1;
  }
  const char *p = text;
  while ((size_t)(p - text) < offset && *p) p += gcCharLen(p);
  // Tries each character as a starting point. Searching "sal" in "East Sales" without regard to
  // case gives start 5 and end 8. The end is taken from the text's own pointer, as the two sides
  // advance by their own character lengths.
  for (; *p; p += gcCharLen(p)) {
    const char *a = p, *b = search;
    while (*b && gcCompareChar(a, b, ignoreCase) == 0) {
      a += gcCharLen(a);
      b += gcCharLen(b);
    }
    if (!*b) {
      *start = (uint32_t)(p - text);
      *end = (uint32_t)(a - text);
      return 1;
    }
  }
  return 0;
}

int outMemberMatches(OutlineMember *member, OutlineSearchState *st, uint32_t offset) {
  // An empty search text matches nothing; letting it through would yield matches of no length.
  if (!member || !st || member->attributeRole == OUT_ROLE_ATTRIBUTE_CALC || !st->text[0]) return 0;
  if (st->textCursor == OUT_TEXT_NONE) {
    if (!outNextSearchText(st, member)) return 0;
    offset = 0;
  }
  for (;;) {
    uint32_t start = 0, end = 0;
    if (outMatchText(outCurrentSearchText(st, member), offset, st->text, st->flags, &start, &end)) {
      st->matchStart = start;
      st->matchEnd = end;
      return 1;
    }
    if (!outNextSearchText(st, member)) return 0;
    // The offset applies only to the text the cursor was on at entry; later texts are searched
    // from their beginning.
    offset = 0;
  }
}

OutlineMember *outSearch(OutlineMember *first, const char *text, OutlineMember *start,
                         uint32_t flags, int includeStart, int oneDimension,
                         OutlineSearchState *st) {
  if (!first || !st) return 0;
  setText(st, text, flags);
  if (!start) start = first, includeStart = 1;
  if (includeStart) {
    uint32_t offset = 0;
    // Resumes only if the state still belongs to this member. Otherwise the stored offset refers
    // to some other text, and the member is searched afresh.
    if (st->member == start && st->textCursor != OUT_TEXT_NONE) offset = st->matchEnd;
    else st->textCursor = OUT_TEXT_NONE;
    st->member = start;
    if (outMemberMatches(start, st, offset)) return start;
  }
  // From the start member on, never from the first member: the cost is the distance walked.
  const bool down = (flags & OUT_FR_DOWN) != 0;
  for (OutlineMember *m = start; (m = down ? stepDown(m, first, oneDimension) : stepUp(m, first));) {
    st->member = m;
    st->textCursor = OUT_TEXT_NONE;
    if (outMemberMatches(m, st, 0)) return m;
  }
  // Once the walk is exhausted no member is remembered, so a later search cannot resume from stale
  // offsets.
  st->member = 0;
  st->textCursor = OUT_TEXT_NONE;
  return 0;
}

OutlineMember *outSearchMembers(OutlineMember *dimension, const char *text, OutlineMember *start,
                                uint32_t flags, int first, int stayInDimension,
                                OutlineSearchState *state) {
  OutlineSearchState local;
  if (!state) {
    // The temporary state needs no document, because outSearch works from the members alone. It
    // searches names only, and its match offsets are lost on return.
    outInitSearchState(&local, 0, 0);
    state = &local;
  }
  if (!start) start = dimension, first = 1;
  return outSearch(dimension, text, start, flags | OUT_FR_DOWN, first, stayInDimension, state);
}

OutlineMember *outFindNext(OutlineSearchState *st, const char *text, OutlineMember *start,
                           uint32_t flags, int includeStart) {
  if (!st || !st->doc || !st->doc->root) return 0;
  OutlineDocument *doc = st->doc;
  OutlineMember *found = outSearch(doc->root, text, start, flags, includeStart, 0, st);
  if (!found) {
    st->found = 0;
    const bool down = (flags & OUT_FR_DOWN) != 0;
    // Declining to wrap ends the search without a message; "not found" is shown only after a
    // wrapped pass has failed too.
    if (ask(st, down ? OUT_STR_SEARCH_WRAP_DOWN : OUT_STR_SEARCH_WRAP_UP)) {
      outResetSearch(doc, st);
      OutlineMember *from = down ? doc->root : outLastVisibleMember(doc, 0, 1);
      // The text comes from the state, which already holds the caller's search text, and the
      // starting member is itself tested in this pass.
      found = outSearch(doc->root, st->text, from, flags, 1, 0, st);
      if (!found)
        message(st, OUT_STR_SEARCH_NOT_FOUND, OUT_STR_SEARCH_CAPTION, OUT_MB_ICONINFORMATION, 0);
    }
    // The question may have taken the focus from the dialog, so it is given back whether or not
    // the second pass found anything.
    focusDialog(st);
    if (!found) return 0;
  }
  showFound(st, found);
  st->found = 1;
  return found;
}

// Checks newText under the rules for the kind of text the cursor is on, then stores it. A refused
// text leaves the member unchanged and reports the string id the check supplied; a failed
// allocation returns at once without a message.
int outApplyReplacement(OutlineSearchState *st, OutlineMember *m, const char *newText) {
  OutlineDocument *doc = st->doc;
  uint32_t id = 0;
  int result = 0;
  const uint32_t t = st->tableIndex;
  switch (st->textCursor) {
    case OUT_TEXT_NAME:
      result = outCheckMemberName(doc, m, newText, 0, &id);
      if (!result) {
        // Copied before the change, because the rename hook needs the old name after outSetText
        // has replaced it.
        std::string old = m->name ? m->name : "";
        NameChange change(doc, m);
        if (outSetText(&m->name, newText) != OUT_OK) return OUT_ERR_MEMORY;
        if (outAttrEditHooks().renameMember) outAttrEditHooks().renameMember(doc, m, old.c_str());
      }
      break;
    case OUT_TEXT_ALIAS:
      result = outCheckAlias(doc, m, t, 1, 0, newText, &id);
      if (!result) {
        NameChange change(doc, m);
        // An empty replacement is stored as null, which removes the alias; the formula below is
        // treated the same way.
        if (outSetMemberAlias(m, t, *newText ? newText : 0) != OUT_OK) return OUT_ERR_MEMORY;
      }
      break;
    case OUT_TEXT_COMBINATION:
      result = outCheckAlias(doc, m, t, 0, st->combination, newText, &id);
      if (!result) {
        NameChange change(doc, m);
        if (outSetText(&st->combination->alias, newText) != OUT_OK) return OUT_ERR_MEMORY;
      }
      break;
    case OUT_TEXT_FORMULA:
      // Formulas are stored without a check, so this case raises no message.
      if (outSetText(&m->formula, *newText ? newText : 0) != OUT_OK) return OUT_ERR_MEMORY;
      break;
    case OUT_TEXT_UDA:
      // Renamed where it stands: the cursor stays on a live entry and the UDAs after it are
      // still searched.
      result = outCheckUdaName(m->udaList, st->uda, newText, doc ? (int)doc->caseSensitive : 0, &id);
      if (!result && outSetText(&st->uda->name, newText) != OUT_OK) return OUT_ERR_MEMORY;
      break;
    default:
      return OUT_ERR_ARGUMENT;
  }
  if (id)
    message(st, id, 0, OUT_MB_ICONEXCLAMATION,
            st->textCursor == OUT_TEXT_ALIAS || st->textCursor == OUT_TEXT_COMBINATION ? newText : 0);
  return result;
}

int outReplaceInMember(OutlineSearchState *st, OutlineMember *m, const char *replacement) {
  if (!st || !m) return OUT_ERR_ARGUMENT;
  // The root and members without a parent are never rewritten; the caller can tell this from a
  // refusal and search on.
  if (!m->parent || (st->doc && m == st->doc->root)) return OUT_REPLACE_UNCHANGED;
  const char *current = outCurrentSearchText(st, m);
  if (!current) return OUT_REPLACE_UNCHANGED;
  if (!replacement) replacement = "";
  const size_t length = strlen(current);
  // Both offsets are clamped to the current length, and the end is never before the start, so a
  // state out of step with the text cannot cut outside it.
  const size_t start = st->matchStart < length ? st->matchStart : length;
  const size_t end = st->matchEnd < start ? start : (st->matchEnd < length ? st->matchEnd : length);
  // Built in a separate string because storing the result replaces the text that current points
  // to. In "East Sales" with the match 5 to 8, the replacement "Prof" gives "East Profes".
  std::string text(current, start);
  text += replacement;
  text.append(current + end);
  const int result = outApplyReplacement(st, m, text.c_str());
  if (result) return result;
  st->matchStart = (uint32_t)start;
  // The next search starts here, after the inserted text. For "Prof" put in at 5 that is 9, so a
  // replacement containing the search text is not matched again.
  st->matchEnd = (uint32_t)(start + strlen(replacement));
  setModified(st->doc);
  return 0;
}

int outReplaceStep(OutlineSearchState *st, OutlineMember *member, const char *text,
                   const char *replacement, uint32_t flags) {
  if (!st || !st->doc || !member) return OUT_ERR_ARGUMENT;
  setText(st, text, flags);
  // The state is not resting on a match in this member, so its first match is sought. If there is
  // none, the step only moves on to the next match elsewhere.
  if (st->member != member || st->textCursor == OUT_TEXT_NONE) {
    st->member = member;
    st->textCursor = OUT_TEXT_NONE;
    if (!outMemberMatches(member, st, 0)) {
      outFindNext(st, st->text, member, flags, 0);
      return OUT_REPLACE_UNCHANGED;
    }
  }
  OutlineDocument *doc = st->doc;
  std::string old = member->name ? member->name : "";
  const int result = outReplaceInMember(st, member, replacement);
  if (result == 0 && logsRenames(st)) {
    outResetChangeCount(doc);
    outLogRenameMember(doc, member, old.c_str());
    // Undoing an earlier operation must not drop this replacement's change record.
    outSetUndoRecord(doc, OUT_UNDO_NONE, 0);
  }
  if (outEditorHooks().refresh) outEditorHooks().refresh(doc);
  // After a replacement, or at the root, the search resumes in the same member behind the match. A
  // result above 0 stays where it is, with the match still in the state.
  if (result <= 0) outFindNext(st, st->text, member, flags, 1);
  return result;
}

uint32_t outReplaceAll(OutlineSearchState *st, const char *text, const char *replacement,
                       uint32_t flags) {
  if (!st || !st->doc || !st->doc->root) return 0;
  OutlineDocument *doc = st->doc;
  flags |= OUT_FR_DOWN;
  setText(st, text, flags);
  // Forgetting the member and cursor makes the run begin at the root's first text, wherever Find
  // Next last stopped.
  st->member = 0;
  st->textCursor = OUT_TEXT_NONE;
  uint32_t replaced = 0;
  bool refused = false, logged = false;
  // One index answers every duplicate check of the run: linear in members and matches. Every
  // text checked holds the replacement, so the index keeps only texts that do.
  const bool checksNames = st->searchNames || st->searchAliases;
  if (checksNames) outBeginNameBatchHolding(doc, replacement);
  // Each turn passes the same member back as the start, so its further matches are found before
  // the walk moves on. Replacing "a" with "aa" in "banana" makes three replacements, ending at
  // "baanaanaa", because each turn resumes after the inserted text.
  for (OutlineMember *m = doc->root; (m = outSearch(doc->root, st->text, m, flags, 1, 0, st));) {
    if (m == doc->root) continue;  // the root keeps its name; the search goes on past the match
    std::string old = m->name ? m->name : "";
    const int result = outReplaceInMember(st, m, replacement);
    if (result == OUT_REPLACE_UNCHANGED) continue;
    if (result) {
      // A refusal ends the run and shows the member concerned; the replacements made before it
      // stay and are counted.
      refused = true;
      showFound(st, m);
      break;
    }
    replaced++;
    if (logsRenames(st)) {
      // One count over the whole run, so that it covers every record the run logged.
      if (!logged) outResetChangeCount(doc);
      outLogRenameMember(doc, m, old.c_str());
      logged = true;
    }
  }
  // Reached after a refusal as well, so the batch opened above is closed on either way out of the
  // loop.
  if (checksNames) outEndNameBatch(doc);
  if (logged) outSetUndoRecord(doc, OUT_UNDO_NONE, 0);
  if (!replaced && !refused)
    message(st, OUT_STR_SEARCH_NOT_FOUND, OUT_STR_SEARCH_CAPTION, OUT_MB_ICONINFORMATION, 0);
  else if (replaced && outEditorHooks().refresh)
    outEditorHooks().refresh(doc);
  st->found = 0;
  focusDialog(st);
  return replaced;
}

int outFindAliasTable(OutlineDocument *doc, const char *name, uint32_t *index) {
  // Set before anything else, so that each exit without a match leaves a usable index of 0.
  if (index) *index = 0;
  if (!name) return 0;
  if (!doc || !doc->aliasTables.names) return 1;
  for (uint32_t i = 0; i < doc->aliasTables.count; i++)
    if (doc->aliasTables.names[i] && gcCompareText(doc->aliasTables.names[i], name, true) == 0) {
      if (index) *index = i;
      return 0;
    }
  return 1;
}

int outCheckUdaName(const NameEntry *list, const NameEntry *except, const char *name,
                    int caseSensitive, uint32_t *stringId) {
  uint32_t id = 0;
  if (!name || !*name) {
    id = OUT_STR_UDA_EMPTY;
  } else if (!outIsValidMemberName(name)) {
    id = OUT_STR_UDA_INVALID;
  } else {
    // The excepted entry is skipped, so a UDA can change only its case: without case sensitivity
    // "red" may become "Red", unless another entry already carries that name.
    for (const NameEntry *e = list; e && !id; e = e->next)
      if (e != except && e->name && gcCompareText(e->name, name, !caseSensitive) == 0) id = OUT_STR_UDA_IN_LIST;
  }
  if (stringId) *stringId = id;
  return id ? 1 : 0;
}

int outRemoveUda(NameEntry **head, NameEntry *entry) {
  if (!head || !entry) return 0;
  // Following the address of each link, not the entry, lets the head be unlinked in the same way
  // as an entry further down.
  for (NameEntry **link = head; *link; link = &(*link)->next)
    if (*link == entry) {
      *link = entry->next;
      outFreeNameEntry(entry);
      break;
    }
  return 0;
}
