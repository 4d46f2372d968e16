// Fuzzes the verification tokenizer and the substitution expansion: joining the tokens gives
// the text back (with the member wrappers taken off, too), and expansion of any text over any
// variable list, self references included, ends with bounded output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clb_substvars.h"
#include "clb_verifytokens.h"

namespace {

int everyOther(const char* name, void*) { return (name[0] & 1) != 0; }

std::string unwrap(const ClbToken* list) {
  std::string out;
  for (const ClbToken* t = list; t; t = t->next) {
    if (t->kind == CLB_TK_KEYWORD && !strcmp(t->text, "@MEMBER") && t->next && !strcmp(t->next->text, "(") &&
        t->next->kind == CLB_TK_KEYWORD) {
      out += t->next->next->text;
      t = t->next->next->next;
      continue;
    }
    out += t->text;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string text = input.substr(0, strnlen(input.c_str(), input.size()));
  ClbTokenArena* arena = nullptr;
  if (clbMakeTokenArena(nullptr, &arena)) return 0;
  ClbToken* list = nullptr;
  if (clbTokenize(arena, text.c_str(), 0, &list) == 0) {
    char* joined = nullptr;
    if (clbJoinTokens(arena, list, &joined) || text != joined) abort();
    if (clbWrapMembers(arena, nullptr, everyOther, &list) || unwrap(list) != text) abort();
  }
  clbFreeTokenArena(arena);

  // Variables from the input's first bytes: names of 1 to 3 bytes, values cut from the text.
  std::vector<ClbSubstRecord> vars;
  for (size_t i = 0; i + 1 < size && vars.size() < 8; i += 4) {
    size_t n = 1 + data[i] % 3;
    if (i + 1 + n > size) break;
    std::string name(reinterpret_cast<const char*>(data + i + 1), n);
    std::string value = "&" + name + "&" + name;
    vars.push_back({"s", "", "", name, value});
  }
  size_t budget = 2000;
  std::string expanded = text;
  ClbExpansionMap map;
  for (int pass = 0; pass < 4; ++pass) clbExpandPass(expanded, vars, &map, &budget);
  if (expanded.size() > text.size() + 2000 * 8) abort();
  for (size_t at = 0; at <= expanded.size(); at += 1 + expanded.size() / 16)
    if (clbMapPosition(map, at) > text.size()) abort();
  return 0;
}
