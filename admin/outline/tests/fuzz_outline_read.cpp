// Fuzz target: the outline reader on any bytes.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "out_file.h"

namespace {

// The static is set up once, so each input of a process overwrites the same file, while mkstemp
// keeps parallel processes on different ones. The descriptor is closed because the target reopens
// the file by path.
const std::string &scratchFile() {
  static const std::string path = [] {
    char name[] = "/tmp/fuzz_outline_read.XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name);
  }();
  return path;
}

// Walks the tree the reader returned: links must agree and generations must step by one.
void checkTree(OutlineMember *root) {
  for (OutlineMember *m = root; m;) {
    for (OutlineMember *c = m->firstChild; c; c = c->nextSibling)
      if (c->parent != m || c->generation != m->generation + 1 ||
          (c->nextSibling && c->nextSibling->previousSibling != c))
        abort();
    if (m->firstChild) {
      m = m->firstChild;
      continue;
    }
    while (m && !m->nextSibling) m = m->parent;
    // After the climb m is either a member with a next sibling or null; climbing past the root
    // ends the walk without recursion.
    m = m ? m->nextSibling : 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string &path = scratchFile();
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  OutlineDocument *doc = 0;
  OutlineMember *root = 0;
  int sts = outReadOutlineFile(&doc, path.c_str(), &root, 0, 0, 0, 1);
  // Bad input may end in one of these statuses; a different one counts as a crash.
  if (sts != 0 && sts != 1 && sts != 2 && sts != 9) abort();
  if (sts == 0) {
    checkTree(root);
    doc->root = root;
    // What was read can be written again.
    std::string copy = path + ".out";
    // A successful read may give no root, and then nothing is written.
    if (root && outWriteOutlineFile(doc, root, copy.c_str()) != 0) abort();
    remove(copy.c_str());
    outFreeMemberTree(doc->root, doc->aliasTables.count);
    doc->root = 0;
    outFreeOutlineDocument(doc);
  } else if (doc || root) {
    // A failed read must leave both output pointers null.
    abort();
  }
  return 0;
}
