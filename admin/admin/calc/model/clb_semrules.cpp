// The outline rules of the semantic checker: member references, assignment targets, member
// combinations, cross-dimensional references, currency conversion and member ranges.
#include <cstring>
#include <vector>

#include "clb_errors.h"
#include "clb_semrules.h"
#include "gc_chars.h"
#include "out_lookup.h"

using namespace ClbTok;

// A name goes through a cache of 4096 slots first, and only a miss reaches the index or the tree.
// A result of null is cached too, so an unknown name is not searched for again in the same walk.
OutlineMember* ClbOutlineView::find(const char* name) {
  if (root == nullptr || name == nullptr) return nullptr;
  if (!indexTried) {
    // The flag is set before the build, so an index that could not be built is not attempted again
    // for every name.
    indexTried = true;
    index = outBuildNameIndex(root, aliasTableCount);  // null: the lookups walk the tree
  }
  const size_t kSlots = 4096;
  if (resolved.empty()) resolved.resize(kSlots, Resolved{nullptr, 0, nullptr});
  const uint64_t address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(name));
  // The shift by 52 leaves the top 12 bits of the product, a slot from 0 to 4095. Two addresses
  // that fall on one slot simply overwrite each other, which costs a new lookup but never gives a
  // wrong member.
  Resolved& r = resolved[static_cast<size_t>((address * 0x9E3779B97F4A7C15ull) >> 52) & (kSlots - 1)];
  // The address is compared, not the characters. This holds only while the text at that address is
  // unchanged, so newWalk must be called before tree memory is used again; otherwise another name
  // at the same address would get the old member.
  if (r.text == name && r.generation == generation) return r.member;
  r = Resolved{name, generation, outFindMemberIndexed(root, index, name, caseSensitive, 1, aliasTableCount)};
  return r.member;
}

OutlineMember* ClbOutlineView::dimensionOf(const char* name) { return outDimensionOfMember(find(name)); }

OutlineMember* ClbOutlineView::findDimension(const char* name) {
  if (root == nullptr || name == nullptr) return nullptr;
  // The dimensions' own names come first, so a dimension's name wins over an alias with the same
  // spelling.
  for (OutlineMember* d = root->firstChild; d; d = d->nextSibling)
    if (d->name && gcCompareText(d->name, name, !caseSensitive) == 0) return d;
  if (outQueryDimensionByName(root, name, caseSensitive, 1, aliasTableCount, nullptr) != 0) return nullptr;
  // Named by an alias: the member the alias resolves to is that dimension.
  OutlineMember* m = find(name);
  // Only a child of the root counts as a dimension. An alias that resolves to a member further
  // down gives null.
  return m && m->parent == root ? m : nullptr;
}

OutlineMember* ClbOutlineView::dimensionOfType(uint32_t type) {
  for (OutlineMember* d = root ? root->firstChild : nullptr; d; d = d->nextSibling)
    if (d->dimensionType == type) return d;
  return nullptr;
}

void ClbOutlineView::drop() {
  // The slots are not cleared; moving the generation on makes them all stale, so no member of the
  // dropped outline can be returned. Resetting indexTried below lets the next find build a fresh
  // index.
  ++generation;
  outFreeNameIndex(index);
  index = nullptr;
  indexTried = false;
}

namespace {

void report(ClbEditorState* state, uint32_t id, const ClbNode* at) { clbReport(state, id, at->line, at->position); }

bool hasAncestor(const ClbNode* node, uint32_t type) {
  for (const ClbNode* n = node->parent; n; n = n->parent)
    if (n->type == type) return true;
  return false;
}

bool isDynamic(const OutlineMember* m) {
  // A null member is not dynamic, so an unknown name gets neither 88 nor 89 from the target rules.
  return m && (m->shareOption == OUT_SHARE_DYNAMIC_STORE || m->shareOption == OUT_SHARE_DYNAMIC);
}

// A VARORXMBR that is one argument of a function, and that function's name.
const char* directArgumentOf(const ClbNode* reference) {
  const ClbNode* e = reference->parent;
  // Just these two levels are looked at: a reference whose EXP does not stand directly under the
  // FUNCTION is no direct argument, and null is returned.
  if (e && e->type == EXP && e->parent && e->parent->type == FUNCTION) return e->parent->text;
  return nullptr;
}

bool isLoopParameter(const ClbNode* reference) {
  const ClbNode* e = reference->parent;
  return e && e->type == EXP && e->parent && e->parent->type == LOOPPARMS;
}

// Functions that test their own arguments; the member-reference rule leaves those alone.
bool testsOwnArguments(const char* function) {
  static const char* const kFunctions[] = {
      "@isuda", "@uda", "@match", "@genmbrs", "@levmbrs", "@ancestors", "@iancestors", "@descendants",
      "@idescendants", "@rdescendants", "@irdescendants", "@relative", "@xref", "@withattr", "@todate",
      "@trend", "@Attribute"};
  if (function == nullptr) return false;
  // Every argument of a call asks this: names of another length are passed over uncompared.
  const size_t length = strlen(function);
  for (const char* f : kFunctions)
    if (strlen(f) == length && clbSameWord(f, function)) return true;
  return false;
}

}  // namespace

void clbCheckDimensionName(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  ClbOutlineView& o = check->outline;
  if (!o.present()) return;
  // A dimension name without text is reported like one that the outline does not know.
  if (node->text == nullptr ||
      outQueryDimensionByName(o.root, node->text, o.caseSensitive, 1, o.aliasTableCount, nullptr) != 0)
    report(state, 39, node);
}

void clbCheckMemberOnly(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  ClbNode* name = node->child;
  if (name == nullptr || name->type != MBRNAME || !check->outline.present()) return;
  if (check->outline.find(name->text) == nullptr) report(state, 40, name);
}

void clbCheckMemberCombination(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  ClbNode* child = node->child;
  if (child == nullptr) return;
  ClbOutlineView& o = check->outline;
  const bool inDataCopy = node->parent && node->parent->type == DATACOPY;
  OutlineMember* partition = o.present() ? o.dimensionOfType(OUT_DIM_CURRENCY_PARTITION) : nullptr;
  // Outside a DATACOPY, or without both a currency outline and a partition dimension, a lone name
  // merely has to exist. A chain is left to clbCheckCrossDimensional, which visits its own node.
  if (!inDataCopy || !check->currency.present() || partition == nullptr) {
    if (child->type == MBRNAME && o.present() && o.find(child->text) == nullptr) report(state, 40, child);
    return;
  }
  // From here on the DATACOPY needs one single member of the partition dimension: a chain or a
  // member of another dimension gives 78, an unknown name 40.
  if (child->type == CROSSDIM) {
    report(state, 78, node);
    return;
  }
  if (child->type != MBRNAME) return;
  OutlineMember* d = o.dimensionOf(child->text);
  if (d == nullptr)
    report(state, 40, node);
  else if (d != partition)
    report(state, 78, node);
}

void clbCheckMemberReference(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  ClbNode* name = node->child;
  // Only a single plain name is handled. Chains have a CROSSDIM child and are checked at that
  // node.
  if (name == nullptr || name->type != MBRNAME || name->next || name->text == nullptr) return;
  const bool loopParameter = isLoopParameter(node);
  // Variables are settled before the outline is asked, so a declared variable never gets 41.
  if (clbNameValue(&check->names, name->text) != 0) {
    if (hasAncestor(node, CALCMBR) || loopParameter) return;
    const bool target = node->parent && node->parent->type == ASSIGN && node->parent->child == node;
    // A variable may be read anywhere below an assignment but not be its target outside a member
    // block. In X = Y + 1 with both declared, X as the first child of ASSIGN gets 65 and Y passes.
    if (!target && hasAncestor(node, ASSIGN)) return;
    report(state, 65, node);
    return;
  }
  if (testsOwnArguments(directArgumentOf(node))) return;
  // A loop parameter that is no declared variable gets 74 even when the outline has a member of
  // that name.
  if (loopParameter) {
    report(state, 74, node);
    return;
  }
  // The keyword test comes last, for names the outline does not have: a word its enclosing
  // function accepts as a keyword is not reported as an unknown member.
  if (check->outline.present() && check->outline.find(name->text) == nullptr &&
      !clbIsKeywordArgument(node, name->text))
    report(state, 41, node);
}

void clbCheckAssignmentTarget(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  ClbOutlineView& o = check->outline;
  if (!o.present() || node->text == nullptr) return;
  // What the name belongs to is decided by the head of its member combination: a member
  // block's member, a DATACOPY target or an assignment's target.
  const ClbNode* head = node->parent;
  while (head && head->type == CROSSDIM) head = head->parent;
  const ClbNode* holder = head ? head->parent : nullptr;
  if (holder == nullptr) return;
  // Being the first child marks the member that heads the block. Names in the calculations inside
  // the block are later children and are not tested by this branch.
  if (holder->type == CALCMBR && head == holder->child) {
    if (outIsImpliedShareMember(o.find(node->text))) report(state, 71, node);
  } else if (holder->type == DATACOPY && head != holder->child) {
    if (isDynamic(o.find(node->text))) report(state, 88, node);
  } else if (holder->type == ASSIGN && head == holder->child) {
    OutlineMember* m = o.find(node->text);
    if (outIsImpliedShareMember(m)) report(state, 71, node);
    // In formula mode a dynamic target is allowed, but the implied share test above still applies.
    if (!state->formulaMode && isDynamic(m)) report(state, 89, node);
  }
}

void clbCheckCurrencyName(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  if (check->currency.present() && check->currency.find(node->text) == nullptr) report(state, 77, node);
}

void clbCheckCrossDimensional(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  // Only the outermost CROSSDIM does the work, since it gathers the names of all those nested in
  // it. Without this return, inner parts of a chain would be reported repeatedly.
  if (node->parent && node->parent->type == CROSSDIM) return;
  // A lone name is no chain: nothing to gather.
  if (!node->child || (node->child->type != CROSSDIM && !node->child->next)) return;
  if (!check->outline.present() && !check->currency.present()) return;
  // A chain m1->m2->...->mk nests to the left: its names come as mk, ..., m3, then m1, m2.
  std::vector<const ClbNode*>& names = check->chainNames;
  names.clear();
  bool currencyNames = false;
  auto take = [&](const ClbNode* c) {
    // Names beyond CLB_CROSSDIM_NAMES are not gathered, so they take no part in the tests below.
    if ((c->type == MBRNAME || c->type == CURMBRNAME) && c->text && names.size() < CLB_CROSSDIM_NAMES) {
      names.push_back(c);
      currencyNames |= c->type == CURMBRNAME;
    }
  };
  // For a->b->c the outer node gives c and the inner one a and b, so names holds c, a, b. If a and
  // c share a dimension, message 44 therefore stands at a, the later one in this order.
  for (const ClbNode* n = node; n && names.size() < CLB_CROSSDIM_NAMES;) {
    const ClbNode* first = n->child;
    if (first && first->type == CROSSDIM) {
      for (const ClbNode* c = first->next; c; c = c->next) take(c);
      n = first;
    } else {
      for (const ClbNode* c = first; c; c = c->next) take(c);
      n = nullptr;
    }
  }
  // One currency name sends the whole chain to the currency outline. Unknown names are then not
  // reported with 40; clbCheckCurrencyName looks at each currency name at its own node.
  ClbOutlineView& tree = currencyNames ? check->currency : check->outline;
  if (names.size() < 2 || !tree.present()) return;
  std::vector<const OutlineMember*>& dimensions = check->chainDimensions;
  dimensions.assign(names.size(), nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    dimensions[i] = tree.dimensionOf(names[i]->text);
    if (dimensions[i] == nullptr && !currencyNames) report(state, 40, names[i]);
  }
  // Each name is reported once, however many names before it share its dimension.
  for (size_t j = 1; j < names.size(); ++j) {
    // Names without a dimension are skipped, or two unknown names would count as sharing one.
    if (dimensions[j] == nullptr) continue;
    for (size_t i = 0; i < j; ++i)
      if (dimensions[i] == dimensions[j]) {
        report(state, 44, names[j]);
        break;
      }
  }
}

void clbCheckCurrencyConversion(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  ClbOutlineView& currency = check->currency;
  ClbNode* first = node->child;
  if (currency.present() && first) {
    if (first->type == TOLOCALRATE) {
      OutlineMember* d = first->child ? currency.dimensionOf(first->child->text) : nullptr;
      // The rate must be a member of the currency type dimension; an absent or unknown name gives
      // 86 as well.
      if (d == nullptr || d->dimensionType != OUT_DIM_CURRENCY_TYPE) report(state, 86, node);
    } else {
      OutlineMember* country = currency.dimensionOfType(OUT_DIM_COUNTRY);
      bool inCountry = false;
      // Parentheses and operators may nest deeply, so a stack is used in place of recursion. One
      // currency name from the country dimension anywhere below is enough, and both loops stop as
      // soon as it is found. Without a country dimension the result is always 75.
      std::vector<const ClbNode*> pending(1, first);
      while (!pending.empty() && !inCountry) {
        const ClbNode* n = pending.back();
        pending.pop_back();
        for (; n && !inCountry; n = n->next) {
          if (n->type == CURMBRNAME)
            inCountry = country && n->text && currency.dimensionOf(n->text) == country;
          else if (n->child)
            pending.push_back(n->child);
        }
      }
      if (!inCountry) report(state, 75, node);
    }
  }
  // The second half does not depend on the currency outline: it looks at the nearest FIX around
  // the conversion. A conversion outside a FIX, or in one with an empty list, gets no 76.
  const ClbNode* fix = node->parent;
  while (fix && fix->type != FIX) fix = fix->parent;
  ClbNode* list = fix ? fix->child : nullptr;
  if (list == nullptr || list->type != NON || list->child == nullptr) return;
  ClbNode* item = list->child;
  // The FIX must name exactly one member, and that one from the currency partition dimension.
  // Several items are reported at the FIX, while a function or a member of another dimension is
  // reported at the item. The dimension test needs the outline and is left out without it.
  if (item->next) {
    report(state, 76, fix);
  } else if (item->type == FUNCTION) {
    report(state, 76, item);
  } else if (item->type == MBRONLY && item->child && check->outline.present()) {
    OutlineMember* d = check->outline.dimensionOf(item->child->text);
    if (d == nullptr || d->dimensionType != OUT_DIM_CURRENCY_PARTITION) report(state, 76, item);
  }
}

void clbCheckRange(ClbEditorState* state, ClbCheck* check, ClbNode* node) {
  ClbOutlineView& o = check->outline;
  ClbNode* a = node->child;
  ClbNode* b = a ? a->next : nullptr;
  // Both ends must be plain member nodes; a range with any other shape is left alone.
  if (!o.present() || b == nullptr || a->type != MBRONLY || b->type != MBRONLY || !a->child || !b->child) return;
  const char* first = a->child->text;
  const char* second = b->child->text;
  if (first == nullptr || second == nullptr) return;
  OutlineMember* ma = o.find(first);
  OutlineMember* mb = o.find(second);
  OutlineMember* da = outDimensionOfMember(ma);
  OutlineMember* db = outDimensionOfMember(mb);
  // Ends in different dimensions give 48 and nothing more, as comparing their levels or
  // generations would say nothing useful.
  if (da && db && da != db) {
    report(state, 48, b);
    return;
  }
  // An end that is not in the outline is already reported with 40 at its own MBRONLY node.
  if (ma == nullptr || mb == nullptr) return;
  OutlineMemberInfo ia, ib;
  // The index was set up by the find calls above. The member's own name is passed instead of the
  // written text, so an end given by an alias is still found.
  if (outQueryMemberIndexed(o.root, o.index, ma->name, o.caseSensitive, 0, 0, &ia) != 0 ||
      outQueryMemberIndexed(o.root, o.index, mb->name, o.caseSensitive, 0, 0, &ib) != 0)
    return;
  // The node type picks the measure: ends on levels 0 and 1 give 49 in a LEVELRANGE, while a
  // GENRANGE compares generation numbers only. The message stands at the second end.
  if (node->type == LEVELRANGE && ia.level != ib.level) report(state, 49, b);
  if (node->type == GENRANGE && ia.generationIndex != ib.generationIndex) report(state, 50, b);
}
