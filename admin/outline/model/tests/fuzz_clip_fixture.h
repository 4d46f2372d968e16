// The outline the clipboard fuzz targets paste into, and the checks after each paste.
#ifndef FUZZ_CLIP_FIXTURE_H
#define FUZZ_CLIP_FIXTURE_H

#include <stdlib.h>
#include <string.h>

#include "out_clip.h"
#include "out_edit.h"
#include "out_walk.h"

// Builds a small outline with change tracking on and remembers its member count, so that a fuzz
// target can paste into target and then call check(). The count must grow by exactly what the
// paste reported, and after a placed paste one undo must bring it back. count() also aborts on
// broken generations, sibling links or member settings, so each count is a check of the whole
// tree.
struct ClipFuzzFixture {
  OutlineDocument *doc;
  OutlineMember *target;
  uint32_t before;

  ClipFuzzFixture() {
    outUseRecordingEditorHooks();
    doc = outNewOutlineDocument();
    doc->root = outNewMember(1);
    doc->root->name = outStrDup("Outline");
    doc->changeTracking = 1;
    OutlineMember *year = add(doc->root, "Year");
    add(doc->root, "Market");
    target = add(year, "Q1");
    add(year, "Q2");
    add(target, "Jan");
    doc->aliasTables.names[1] = outStrDup("Long");
    doc->aliasTables.count = 2;
    before = count();
  }
  ~ClipFuzzFixture() {
    outReleaseEditing(doc);
    outFreeMemberTree(doc->root, OUT_MAX_ALIAS_TABLES);
    doc->root = 0;
    outFreeOutlineDocument(doc);
    outClearRecordedCalls();
  }
  OutlineMember *add(OutlineMember *parent, const char *name) {
    OutlineMember *m = outNewMember(parent->generation + 1);
    m->name = outStrDup(name);
    OutlineMember *last = parent->firstChild;
    while (last && last->nextSibling) last = last->nextSibling;
    if (last) outInsertAfter(last, m);
    else outAddFirstChild(parent, m);
    return m;
  }
  uint32_t count() {
    uint32_t n = 0;
    for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root)) {
      n++;
      if (m != doc->root && (m->generation != m->parent->generation + 1 || m->generation >= 1000)) abort();
      if (m->nextSibling && m->nextSibling->previousSibling != m) abort();
      // Elsewhere expandState must be OUT_EXPAND_NONE exactly when there is no child. The exempt
      // members include all those the fixture itself gives children.
      if (!m->firstChild != (m->expandState == OUT_EXPAND_NONE) && m != target && m != doc->root &&
          m->parent != doc->root)
        abort();
      if (m->shareOption > OUT_SHARE_DYNAMIC || m->consolidation < 1 || m->consolidation > 6) abort();
    }
    return n;
  }
  void check(const OutPasteResult &r) {
    if (count() != before + r.members) abort();
    if (r.placed) {
      outUndo(doc);
      if (count() != before) abort();
    }
  }
};

#endif
