// Fuzz target: member-combination texts. Whatever resolves is built back into a text, which
// must resolve to the same members; the walk and the name index must agree on every text,
// and building into a buffer of any size must fail whole rather than write past it.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "out_lookup.h"
#include "out_walk.h"

namespace {

struct Fixture {
  OutlineMember *root;
  OutlineNameIndex *index;
  std::vector<OutlineMember *> all;

  OutlineMember *add(OutlineMember *parent, const char *name, uint32_t share = 0) {
    OutlineMember *m = outNewMember(parent->generation + 1);
    m->name = outStrDup(name);
    m->shareOption = share;
    OutlineMember *last = parent->firstChild;
    while (last && last->nextSibling) last = last->nextSibling;
    if (last) outInsertAfter(last, m);
    else outAddFirstChild(parent, m);
    return m;
  }
  Fixture() {
    root = outNewMember(1);
    root->name = outStrDup("Outline");
    OutlineMember *year = add(root, "Year"), *product = add(root, "Product");
    OutlineMember *market = add(root, "\x83\x5C\x83\x7C market");
    OutlineMember *q1 = add(year, "Q1");
    add(q1, "Jan");
    add(q1, "Feb");
    add(add(year, "2024"), "IF");
    OutlineMember *p = add(product, "a,b");
    add(p, "x->y");
    add(p, "East Coast");
    add(product, "\x95\x5C\x81\x7C");
    add(market, "Jan", 3);  // a shared member: the walk finds Year's Jan first
    add(market, "\x95\x5C\x81\x7C", 3);
    add(market, "(+)");
    for (OutlineMember *m = root; m; m = outWalkSubtree(m, root)) all.push_back(m);
    index = outBuildNameIndex(root, 1);
    outSetCalcWordTest([](const char *name) { return strcmp(name, "IF") == 0 ? 1 : 0; });
  }
  void clearMarks() {
    for (OutlineMember *m : all) m->listFlags = 0;
  }
  std::vector<uint32_t> marks() const {
    std::vector<uint32_t> v;
    for (OutlineMember *m : all) v.push_back(m->listFlags & 1);
    return v;
  }
};

std::string listText(MemberNameEntry *list) {
  std::string s;
  for (MemberNameEntry *e = list; e; e = e->next) s += std::string(e->name) + '\n';
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Fixture f;
  const std::string text((const char *)data, size);  // stops at an embedded NUL when resolved
  int caseSensitive = size && (data[0] & 1);

  f.clearMarks();
  MemberNameEntry *walkList = 0, *indexList = 0;
  const int walk = outResolveMemberCombination(f.root, text.c_str(), caseSensitive, 1, &walkList);
  const std::vector<uint32_t> marked = f.marks();
  const int indexed = outResolveMemberCombinationIndexed(f.root, f.index, text.c_str(),
                                                         caseSensitive, 0, &indexList);
  if (walk != indexed || listText(walkList) != listText(indexList)) abort();
  if (walk != 0 && (walkList || indexList)) abort();
  outFreeNameList(walkList);
  outFreeNameList(indexList);
  if (walk != 0) return 0;

  for (int quote = 0; quote < 2; quote++) {
    std::vector<char> buffer(4096);
    f.clearMarks();
    for (size_t i = 0; i < f.all.size(); i++) f.all[i]->listFlags = marked[i];
    if (outBuildMemberCombination(f.root, buffer.data(), buffer.size(), quote) != 0) abort();
    const size_t length = strlen(buffer.data());
    // Any smaller buffer fails with nothing written, exactly fitting succeeds.
    const size_t small = size ? (size_t)data[size - 1] % (length + 2) : 0;
    std::vector<char> tight(small ? small : 1, 'x');
    const int r = outBuildMemberCombination(f.root, tight.data(), small, quote);
    if (small > length ? (r != 0 || strcmp(tight.data(), buffer.data()) != 0)
                       : (small && (r != 1 || tight[0] != 0)))
      abort();
    f.clearMarks();
    if (outResolveMemberCombination(f.root, buffer.data(), caseSensitive, 1, 0) != 0) abort();
    if (f.marks() != marked) abort();
  }
  return 0;
}
