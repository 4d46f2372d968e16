// Helpers of the calc-language tests: a state with fake message texts, and captured checks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "clb_errors.h"
#include "clb_parse.h"
#include "clb_sem.h"
#include "clb_tree.h"

struct Finding {
  unsigned id, line, position;
  bool operator==(const Finding& o) const { return id == o.id && line == o.line && position == o.position; }
};

inline std::ostream& operator<<(std::ostream& os, const Finding& f) {
  return os << "{" << f.id << "," << f.line << "," << f.position << "}";
}

// Messages 4 and 8 have a placeholder; every other message text is "m<id>".
inline size_t testLoadString(const ClbEditorState*, unsigned id, char* buf, size_t size) {
  std::string text = id == 4 ? "bad %s!" : id == 8 ? "twice: %s" : "m" + std::to_string(id);
  // Message 2 breaks the m<id> pattern. The text is then cut to size - 1 so that the terminator
  // fits; size must be at least 1.
  if (id == 2) text = "none";
  if (text.size() >= size) text.resize(size - 1);
  memcpy(buf, text.c_str(), text.size() + 1);
  return text.size();
}

// Puts spaces between siblings and recurses into children inside parentheses. A node reads
// type:text/op(children), without the parts it lacks.
inline void dumpChain(const ClbNode* n, std::string& out) {
  for (bool first = true; n; n = n->next, first = false) {
    if (!first) out += ' ';
    out += clbCodeName(n->type);
    if (n->text) out += std::string(":") + n->text;
    if (n->op) out += std::string("/") + clbCodeName(n->op);
    if (n->child) {
      out += '(';
      dumpChain(n->child, out);
      out += ')';
    }
  }
}

struct Captured {
  int result = -1;
  std::string tree;
  bool walked = false;
  std::vector<Finding> findings;
  std::vector<std::string> texts;
};

// The checkNode hook receives the state but no user pointer, so this map leads from the state to
// the Captured of the running check.
inline std::map<const ClbEditorState*, Captured*>& captureTargets() {
  static std::map<const ClbEditorState*, Captured*> targets;
  return targets;
}

// Records every statement the walk reaches (the nodes without a parent), in walk order.
inline void captureTree(ClbEditorState* state, ClbCheck*, ClbNode* node) {
  // Indexing inserts a null for a state that run did not register, hence the test of c.
  Captured* c = captureTargets()[state];
  if (c && node->parent == nullptr) {
    if (c->walked) c->tree += ' ';
    c->walked = true;
    // dumpChain follows next, so the link is cut to print this statement alone, then restored for
    // the walk.
    ClbNode* next = node->next;
    node->next = nullptr;
    dumpChain(node, c->tree);
    node->next = next;
  }
}

struct TestState {
  ClbEditorState state{};
  TestState() {
    state.loadString = testLoadString;
    state.checkNode = captureTree;
  }
  ~TestState() { clbClearErrors(&state); }
  Captured run(const std::string& text, bool formula) {
    Captured c;
    captureTargets()[&state] = &c;
    clbClearErrors(&state);
    c.result = formula ? clbCheckFormula(&state, text.data(), text.size())
                       : clbCheckScript(&state, text.data(), text.size());
    // The entry points at a local of this call, so it must go before run returns.
    captureTargets().erase(&state);
    ClbErrorEntry* last = nullptr;
    for (ClbErrorEntry* e = state.errorHead; e; e = e->next) {
      EXPECT_EQ(last, e->previous);
      c.findings.push_back({e->messageId, e->line, e->position});
      c.texts.push_back(e->text ? e->text : "(null)");
      last = e;
    }
    EXPECT_EQ(last, clbLastError(&state));
    return c;
  }
};
