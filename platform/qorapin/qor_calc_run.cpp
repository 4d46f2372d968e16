// The server's calculation: a script read with the calc language's parser into steps, and the
// steps run on a cell store (grammar of what runs in qor_calc_run.h).
#include "qor_calc_run.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "clb_errors.h"
#include "clb_parse.h"
#include "clb_state.h"
#include "clb_tokens.h"
#include "clb_tree.h"
#include "qor_cell_access.h"
#include "qor_messages.h"

namespace qor {

namespace {

// ----- reading -----

bool sameText(const std::string &a, const char *b) {
  // A null b matches nothing. Letters are compared byte by byte with a to z folded to capitals, so
  // "Year" equals "YEAR"; the other byte values have to be identical.
  if (!b || a.size() != strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
    if (x >= 'a' && x <= 'z') x = (unsigned char)(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = (unsigned char)(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// Collects the top statements while the parser walks them (one reader per thread at a time).
struct ScriptReader {
  // The tree is borrowed from readCalcScript's caller and is used only while the parser runs.
  const CalcTree *tree = nullptr;
  std::vector<CalcStep> steps;
  // The first refusal is kept: once this holds text, collect ignores the statements that follow.
  std::string refusal;
};
// The way collect finds its reader, since it takes nothing from the parser's state. It is set only
// for the duration of readCalcScript's parser call.
thread_local ScriptReader *t_reader = nullptr;

// A refusal naming the statement's line.
std::string refusalAt(const ClbNode *node, const std::string &why) {
  return qor::messageFor(qor::Msg::CalcLine, {std::to_string(node->line), why});
}

// The dimensions a DIM(...) list names, marked in chosen; false (with the refusal) for a name
// that is no dimension of the outline.
bool markDimensions(ScriptReader &r, const ClbNode *list, std::vector<bool> &chosen) {
  // A missing or empty list marks nothing and succeeds. Naming a dimension twice is harmless,
  // because the mark is simply set again.
  for (const ClbNode *n = list ? list->child : nullptr; n; n = n->next) {
    bool found = false;
    for (size_t d = 0; d < r.tree->size(); ++d)
      if (sameText((*r.tree)[d].name, n->text)) found = chosen[d] = true;
    if (!found) {
      r.refusal = refusalAt(n, qor::messageFor(qor::Msg::CalcRunNotDimension, {n->text ? n->text : "?"}));
      return false;
    }
  }
  return true;
}

// Turns CALC ALL or CALC DIM into one consolidation step. The dimensions are first marked by tree
// index and only then written out as names, so CALC DIM(B, A) on an outline A, B, C gives the step
// A, B.
void readCalc(ScriptReader &r, const ClbNode *node) {
  const ClbNode *target = node->child;
  const size_t width = r.tree->size();
  std::vector<bool> chosen(width, false);
  if (target && target->type == ClbTok::ALL) {
    std::fill(chosen.begin(), chosen.end(), true);
    const ClbNode *except = target->child;
    // Only DIM(...) is accepted behind EXCEPT. Anything else there is refused rather than ignored,
    // because ignoring it would calculate dimensions the script wanted left out.
    if (except && except->type == ClbTok::EXCEPT) {
      const ClbNode *set = except->child;
      if (!set || set->type != ClbTok::DIM) {
        r.refusal = refusalAt(node, qor::messageFor(qor::Msg::CalcRunExceptMembers, {}));
        return;
      }
      std::vector<bool> left(width, false);
      if (!markDimensions(r, set, left)) return;
      // With dimensions A, B, C and EXCEPT DIM(B), chosen goes from 1,1,1 to 1,0,1. Excluding
      // every dimension still adds a step, which then consolidates nothing.
      for (size_t d = 0; d < width; ++d) chosen[d] = chosen[d] && !left[d];
    }
  } else if (target && target->type == ClbTok::DIM) {
    if (!markDimensions(r, target, chosen)) return;
  } else {
    r.refusal = refusalAt(node, qor::messageFor(qor::Msg::CalcRunCalcTarget, {target && target->text ? target->text : ""}));
    return;
  }
  CalcStep step;
  for (size_t d = 0; d < width; ++d)
    if (chosen[d]) step.dimensions.push_back((*r.tree)[d].name);
  r.steps.push_back(step);
}

// A step starts out as a consolidation, so each accepted keyword has to set the kind; a missing or
// different keyword is refused before the step is added.
void readClearBlock(ScriptReader &r, const ClbNode *node) {
  const ClbNode *kind = node->child;
  CalcStep step;
  if (kind && kind->type == ClbTok::ALL)
    step.kind = CalcStep::kClearAll;
  else if (kind && kind->type == ClbTok::UPPER)
    step.kind = CalcStep::kClearUpper;
  else if (kind && kind->type == ClbTok::NONINPUT)
    step.kind = CalcStep::kClearNonInput;
  else {
    r.refusal = refusalAt(node, qor::messageFor(qor::Msg::CalcRunClearBlock, {kind ? clbCodeName(kind->type) : ""}));
    return;
  }
  r.steps.push_back(step);
}

// The walk's node check: every node of each top statement, the statement first.
void collect(ClbEditorState *, ClbCheck *, ClbNode *node) {
  // Nodes below a statement have a parent and are skipped here, because readCalc and
  // readClearBlock go down to the children they need themselves.
  ScriptReader *r = t_reader;
  if (!r || !r->refusal.empty() || node->parent) return;
  switch (node->type) {
    case ClbTok::CALC: readCalc(*r, node); return;
    case ClbTok::CLEARBLOCK: readClearBlock(*r, node); return;
    // SET adds no step and no refusal, so a script of SET statements alone reads successfully with
    // an empty step list.
    case ClbTok::SET: return;
    case ClbTok::AGG: case ClbTok::CCONV: case ClbTok::CLEARDATA: case ClbTok::DATACOPY: case ClbTok::FIX:
    case ClbTok::LOOP: case ClbTok::VAR: case ClbTok::ARRAY: case ClbTok::IF:
      r->refusal = refusalAt(node, qor::messageFor(qor::Msg::CalcRunStatement, {clbCodeName(node->type)}));
      return;
    default:
      r->refusal = refusalAt(node, qor::messageFor(qor::Msg::CalcRunMemberFormulas, {}));
      return;
  }
}

// Gives the parser its message texts. Message 20 has a wording of its own; other ids share one
// text that carries the number. Returns the bytes written without the terminator, or 0 when there
// is no buffer.
size_t parserText(const ClbEditorState *, unsigned id, char *buf, size_t size) {
  std::string text = id == 20 ? qor::messageFor(qor::Msg::CalcSyntax, {})
                              : qor::messageFor(qor::Msg::CalcScriptError, {std::to_string(id)});
  if (!buf || size == 0) return 0;
  // Whole characters of code page 932 only.
  size_t n = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = (unsigned char)text[i];
    size_t w = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
    // One byte is held back for the terminator. With size 8 and a text of two-byte characters,
    // three of them (6 bytes) are copied, since a fourth would need 8 of the 7 usable bytes.
    if (i + w > size - 1) break;
    i += w;
    n = i;
  }
  memcpy(buf, text.data(), n);
  buf[n] = 0;
  return n;
}

// ----- running -----

// The value a member gets from its children's (present) values; false when none counts.
bool combine(uint8_t op, double value, bool &started, double &total) {
  // Operator "~" leaves started alone, so a parent whose present children are all "~" counts as
  // having no value.
  if (op == 6) return true;
  // The first counted child only sets the total, whatever its operator, so a first child under "/"
  // divides nothing. Children 10 "+", 4 "-" and 50 "%" give 10, then 6, then 6 / 50 * 100 = 12.
  if (!started) {
    total = op == 2 ? -value : value;
    started = true;
    return true;
  }
  switch (op) {
    case 1: total += value; break;
    case 2: total -= value; break;
    case 3: total *= value; break;
    case 4:
    case 5:
      // This is the one case that returns false. The total stays as it was and the caller goes on
      // with the remaining children, but remembers that the result is unusable.
      if (value == 0) return false;
      total = total / value * (op == 5 ? 100.0 : 1.0);
      break;
  }
  return true;
}

// The members with children in the order they are consolidated: each after every member its
// children stand for (a shared child stands for origin[child]). A shared member naming one of its
// own ancestors is not followed round: the ancestor counts with the value it has at the time.
std::vector<uint32_t> consolidationOrder(const std::vector<std::vector<uint32_t>> &children,
                                         const std::vector<uint32_t> &origin) {
  // A depth-first walk with its own stack, so a deep outline does not use up the call stack. A
  // member is placed when its last child is done: with 1 and 3 under 0, and 2 under 1, the order
  // is 1, 0, and the childless 2 and 3 are left out.
  const size_t m = children.size();
  enum : uint8_t { kUnseen, kUnderWay, kPlaced };
  std::vector<uint8_t> state(m, kUnseen);
  std::vector<uint32_t> order;
  std::vector<std::pair<uint32_t, size_t>> stack;  // member, next child to visit
  for (size_t root = 0; root < m; ++root) {
    if (state[root] != kUnseen) continue;
    state[root] = kUnderWay;
    stack.emplace_back((uint32_t)root, 0);
    while (!stack.empty()) {
      const uint32_t p = stack.back().first;
      if (stack.back().second < children[p].size()) {
        // The child index is advanced before anything is pushed, because emplace_back may move the
        // stack's entries. Going through origin makes the walk enter the stored member, with its
        // children, instead of the shared one.
        const uint32_t c = origin[children[p][stack.back().second++]];
        // A member already placed needs no second visit, and one still under way is an ancestor on
        // the stack; skipping both is what ends the walk on a cycle.
        if (state[c] == kUnseen) {
          state[c] = kUnderWay;
          stack.emplace_back(c, 0);
        }
        continue;
      }
      stack.pop_back();
      state[p] = kPlaced;
      if (!children[p].empty()) order.push_back(p);
    }
  }
  return order;
}

}  // namespace

// Steps are handed over only on complete success; on any reported reason the caller's list is left
// empty. The parser's own findings take precedence over a statement refused by collect.
std::string readCalcScript(const std::string &text, const CalcTree &tree, std::vector<CalcStep> &steps) {
  steps.clear();
  ScriptReader reader;
  reader.tree = &tree;
  ClbEditorState state{};
  state.loadString = parserText;
  state.checkNode = collect;
  // The previous reader is put back after the parse, so a nested call on the same thread does not
  // lose the outer one.
  ScriptReader *outer = t_reader;
  t_reader = &reader;
  int abandoned = clbCheckScript(&state, text.c_str(), text.size());
  t_reader = outer;
  std::string finding;
  // Warnings do not stop a script; the first entry of another kind becomes the reason. Its text is
  // copied into finding before the error list is cleared below.
  for (const ClbErrorEntry *e = state.errorHead; e && finding.empty(); e = e->next)
    if (e->messageId != ClbMsg::Warning)
      finding = qor::messageFor(qor::Msg::CalcLine, {std::to_string(e->line), e->text ? e->text
                                  : qor::messageFor(qor::Msg::CalcScriptError, {std::to_string(e->messageId)})});
  clbClearErrors(&state);
  if (!finding.empty()) return finding;
  if (abandoned) return qor::messageFor(qor::Msg::CalcTooDeep, {});
  if (!reader.refusal.empty()) return reader.refusal;
  steps.swap(reader.steps);
  return std::string();
}

// Maps each member name to whether some member has it as parent. Names are entered as false first,
// and the second pass raises those with children, so a later shared member of the same name cannot
// reset the flag.
CellShape calcShape(const CalcTree &tree) {
  CellShape shape;
  for (const CalcDimensionTree &d : tree) {
    CellDimensionShape s;
    s.name = d.name;
    s.sparse = d.sparse;
    for (const CalcMemberNode &m : d.members) s.members.emplace(m.name, false);
    for (const CalcMemberNode &m : d.members)
      if (m.parent >= 0 && (size_t)m.parent < d.members.size()) s.members[d.members[m.parent].name] = true;
    shape.push_back(std::move(s));
  }
  return shape;
}

// Works in three stages: maps store members to tree places, groups the cells that differ only in
// this dimension, then computes the parents of each group. Existing cells change in place, while
// removals and new cells are collected and applied at the end, because the groups hold cell
// indices that must stay valid. A dimension the store lacks is left alone.
void consolidateDimension(const CalcTree &tree, size_t dimension, CellStore &cells, const CellAccess *access,
                          size_t *refused) {
  const CalcDimensionTree &dim = tree[dimension];
  const size_t w = cells.width();
  size_t d = 0;
  while (d < w && cells.dimensions[d] != dim.name) ++d;
  if (d == w || dim.members.empty()) return;
  const size_t m = dim.members.size();
  // Children in outline order, and each store member's place in the tree (-1: none).
  std::vector<std::vector<uint32_t>> children(m);
  // A parent must come before its child in the list; a link that breaks this is ignored and the
  // member is treated as having no parent.
  for (size_t i = 0; i < m; ++i)
    if (dim.members[i].parent >= 0 && (size_t)dim.members[i].parent < i) children[dim.members[i].parent].push_back((uint32_t)i);
  std::vector<std::string> &table = cells.members[d];
  // Each name's stored member; a shared member without one stands for itself.
  std::unordered_map<std::string, uint32_t> placeOf;
  // Stored members are entered first. As emplace keeps an existing entry, the second pass only
  // adds names that occur solely as shared members.
  for (size_t i = 0; i < m; ++i)
    if (!dim.members[i].shared) placeOf.emplace(dim.members[i].name, (uint32_t)i);
  for (size_t i = 0; i < m; ++i) placeOf.emplace(dim.members[i].name, (uint32_t)i);
  std::vector<uint32_t> origin(m);
  for (size_t i = 0; i < m; ++i) origin[i] = placeOf[dim.members[i].name];
  const std::vector<uint32_t> order = consolidationOrder(children, origin);
  // Store numbers follow the store's member table and tree places follow the outline, so both
  // directions are needed. A store member unknown to the tree keeps -1, and its cells stay out of
  // the groups and are not altered.
  std::vector<int32_t> treeOf(table.size(), -1);
  for (size_t k = 0; k < table.size(); ++k) {
    auto it = placeOf.find(table[k]);
    if (it != placeOf.end()) treeOf[k] = (int32_t)it->second;
  }
  std::vector<int32_t> storeOf(m, -1);
  for (size_t k = 0; k < table.size(); ++k)
    if (treeOf[k] >= 0) storeOf[treeOf[k]] = (int32_t)k;

  // Cells grouped by the members of the other dimensions: keyed by one number made of their
  // member indices where the member tables allow, by the indices' bytes otherwise.
  const size_t n = cells.size();
  std::vector<std::vector<uint32_t>> groups;
  auto join = [&groups](auto &groupOf, const auto &key, uint32_t i) {
    auto it = groupOf.try_emplace(key, (uint32_t)groups.size());
    if (it.second) groups.emplace_back();
    groups[it.first->second].push_back(i);
  };
  uint64_t span = 1;
  bool numbered = true;
  for (size_t e = 0; e < w && numbered; ++e) {
    // An empty table counts as size 1, which keeps the overflow test below from dividing by zero.
    const uint64_t size = std::max<uint64_t>(cells.members[e].size(), 1);
    if (e == d) continue;
    if (span > UINT64_MAX / size)
      numbered = false;
    else
      span *= size;
  }
  // The key is a mixed-radix number. With other dimensions of 3 and 4 members, indices 2 and 1
  // give 2 * 4 + 1 = 9, below the span of 12, so different combinations cannot share a key.
  if (numbered) {
    std::unordered_map<uint64_t, uint32_t> groupOf;
    for (size_t i = 0; i < n; ++i) {
      if (treeOf[cells.keys[i * w + d]] < 0) continue;
      uint64_t key = 0;
      for (size_t e = 0; e < w; ++e)
        if (e != d) key = key * std::max<uint64_t>(cells.members[e].size(), 1) + cells.keys[i * w + e];
      join(groupOf, key, (uint32_t)i);
    }
  } else {
    std::unordered_map<std::string, uint32_t> groupOf;
    std::string key((w - 1) * 4, '\0');
    for (size_t i = 0; i < n; ++i) {
      if (treeOf[cells.keys[i * w + d]] < 0) continue;
      char *p = &key[0];
      for (size_t e = 0; e < w; ++e)
        if (e != d) {
          memcpy(p, &cells.keys[i * w + e], 4);
          p += 4;
        }
      join(groupOf, key, (uint32_t)i);
    }
  }

  // These arrays are indexed by tree place and reused for each group. value is read only where
  // present is set, so only the other two need resetting between groups.
  std::vector<double> value(m, 0);
  std::vector<int64_t> cellAt(m, -1);  // the store cell of the member in this group
  std::vector<uint8_t> present(m, 0);
  std::vector<bool> drop(n, false);
  std::vector<uint32_t> newKeys;
  std::vector<double> newValues;
  std::vector<uint8_t> newMarks;
  std::vector<std::string> names(w);
  std::vector<const std::string *> namePtrs(w);
  for (const std::vector<uint32_t> &group : groups) {
    for (uint32_t i : group) {
      const int32_t place = treeOf[cells.keys[(size_t)i * w + d]];
      value[place] = cells.values[i];
      present[place] = 1;
      cellAt[place] = i;
    }
    // Any cell of the group would do, since they agree in every dimension but d; it supplies the
    // other indices for new cells.
    const uint32_t sample = group.front();
    for (const uint32_t p : order) {
      if (dim.members[p].shared) continue;
      bool started = false, sound = true;
      double total = 0;
      // The operator comes from the child as placed here, the value from the stored member it
      // stands for. combine is called before sound is tested, so a failed division does not stop
      // the remaining children from being visited.
      for (uint32_t c : children[p])
        if (present[origin[c]]) sound = combine(dim.members[c].op, value[origin[c]], started, total) && sound;
      const int64_t at = cellAt[p];
      const bool hasCell = at >= 0;
      // The input cell remains present with its loaded value and so still counts towards its own
      // parents.
      if (hasCell && cells.marks[at] == kCellInput && !started) continue;  // input kept
      if (!started || !sound) {
        if (hasCell && !drop[at]) {
          // A refused removal leaves the member present with its old value, so parents further up
          // still include it.
          if (access && !access->mayWrite(cells, (size_t)at)) {
            if (refused) ++*refused;
            continue;
          }
          drop[at] = true;
          // Parents come later in the order and must no longer count this value, although the cell
          // itself is removed only after all groups are done.
          present[p] = 0;
        }
        continue;
      }
      if (hasCell) {
        if (access && !access->mayWrite(cells, (size_t)at)) {
          if (refused) ++*refused;
          // Parents above are computed from the value that really stays in the store, not from the
          // total that could not be written.
          value[p] = cells.values[at];
          continue;
        }
        cells.values[at] = total;
        // A computed total replaces an input value too, as soon as one child has counted.
        cells.marks[at] = kCellCalculated;
      } else {
        // A new cell: the group's members with this one in dimension d.
        if (storeOf[p] < 0) {
          // The table's size before the push is the new member's number. It is remembered in
          // storeOf, so later groups reuse it.
          storeOf[p] = (int32_t)table.size();
          table.push_back(dim.members[p].name);
        }
        const size_t start = newKeys.size();
        for (size_t e = 0; e < w; ++e)
          newKeys.push_back(e == d ? (uint32_t)storeOf[p] : cells.keys[(size_t)sample * w + e]);
        if (access && access->restricted()) {
          // The pointers are taken only after the member table has grown, because growing can move
          // its strings. They follow the store's dimension order, which is what bind expects.
          for (size_t e = 0; e < w; ++e) namePtrs[e] = &cells.members[e][newKeys[start + e]];
          if (!CellAccess::writes(access->levelOf(namePtrs.data()))) {
            // Takes back the key just appended, so newKeys keeps exactly w entries for each entry
            // of newValues. The member stays absent for its parents.
            newKeys.resize(start);
            if (refused) ++*refused;
            continue;
          }
        }
        newValues.push_back(total);
        newMarks.push_back(kCellCalculated);
      }
      value[p] = total;
      present[p] = 1;
    }
    for (size_t p = 0; p < m; ++p) {
      present[p] = 0;
      cellAt[p] = -1;
    }
  }

  // The store again, without the dropped cells and with the new ones, in key order.
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (drop[i]) continue;
    if (kept != i) {
      memmove(&cells.keys[kept * w], &cells.keys[i * w], w * sizeof(uint32_t));
      cells.values[kept] = cells.values[i];
      cells.marks[kept] = cells.marks[i];
    }
    ++kept;
  }
  cells.keys.resize(kept * w);
  cells.values.resize(kept);
  cells.marks.resize(kept);
  // If nothing was removed or added, only values and marks changed, and the key order still holds.
  if (newValues.empty() && kept == n) return;
  cells.keys.insert(cells.keys.end(), newKeys.begin(), newKeys.end());
  cells.values.insert(cells.values.end(), newValues.begin(), newValues.end());
  cells.marks.insert(cells.marks.end(), newMarks.begin(), newMarks.end());
  // New cells were appended behind the old ones and have to be moved to their places in key order.
  cells.sort();
}

void runCalcSteps(const std::vector<CalcStep> &steps, const CalcTree &tree, CellStore &cells,
                  const CellAccess *access, size_t *refused) {
  // The shape depends on the tree alone, which no step changes, so one copy serves the whole run.
  const CellShape shape = calcShape(tree);
  for (const CalcStep &step : steps) {
    switch (step.kind) {
      case CalcStep::kConsolidate:
        // Dimensions run one after another in tree order, each on the cells the previous one left.
        // Totals made for the first dimension are therefore consolidated along the second as well.
        for (size_t t = 0; t < tree.size(); ++t)
          if (std::find(step.dimensions.begin(), step.dimensions.end(), tree[t].name) != step.dimensions.end())
            consolidateDimension(tree, t, cells, access, refused);
        break;
      case CalcStep::kClearAll: {
        if (!access || !access->restricted()) {
          cells.clear();
          break;
        }
        size_t kept = 0;
        const size_t w = cells.width();
        for (size_t i = 0; i < cells.size(); ++i) {
          // The check reads cell i before anything overwrites it: kept never exceeds i, and the
          // arrays are shortened only after the loop.
          if (access->mayWrite(cells, i)) continue;
          if (refused) ++*refused;
          memmove(&cells.keys[kept * w], &cells.keys[i * w], w * sizeof(uint32_t));
          cells.values[kept] = cells.values[i];
          cells.marks[kept] = cells.marks[i];
          ++kept;
        }
        cells.keys.resize(kept * w);
        cells.values.resize(kept);
        cells.marks.resize(kept);
        break;
      }
      case CalcStep::kClearUpper: clearUpperBlocks(cells, shape, access, refused); break;
      case CalcStep::kClearNonInput: clearNonInput(cells, access, refused); break;
    }
  }
}

}  // namespace qor
