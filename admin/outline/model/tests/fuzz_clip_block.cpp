// Fuzz target: any bytes as the outline clipboard's private block, pasted as children and as
// siblings into a small outline. The tree must stay sound, and undo must take out all of it.
#include <stdint.h>
#include <stdlib.h>

#include <initializer_list>

#include "fuzz_clip_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  for (int mode : {OUT_LINK_FIRST_CHILD, OUT_LINK_AFTER}) {
    ClipFuzzFixture f;
    OutPasteResult r = outPasteClipBlock(f.doc, f.target, mode, data, size);
    f.check(r);
  }
  return 0;
}
