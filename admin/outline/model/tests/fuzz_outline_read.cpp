// Fuzz target: the outline reader on any bytes; what reads is written, read and written again,
// and the two writes must be the same bytes. Then the attribute manager reads the associations
// back and saves through the writer's hooks, twice over: once its own file is read back, the
// saves repeat byte for byte.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "out_attr.h"
#include "out_file.h"

namespace {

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
    m = m ? m->nextSibling : 0;
  }
}

std::string fileBytes(const std::string &path) {
  std::string out;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) abort();
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  fclose(f);
  return out;
}

// Reads path, creates the manager and saves to out; the document is freed.
void managedRoundTrip(const std::string &path, const std::string &out) {
  OutlineDocument *doc = 0;
  OutlineMember *root = 0;
  if (outReadOutlineFile(&doc, path.c_str(), &root, 0, 0, 0, 1) != 0 || !root) abort();
  doc->root = root;
  int sts = outCreateAttrMgr(doc);
  if (sts != 0 && sts != 8 && sts != 13) abort();
  if (outWriteOutlineFile(doc, root, out.c_str()) != 0) abort();
  outFreeAttrMgr(doc);
  outFreeMemberTree(doc->root, doc->aliasTables.count);
  doc->root = 0;
  outFreeOutlineDocument(doc);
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
  if (sts != 0 && sts != 1 && sts != 2 && sts != 9) abort();
  if (sts == 0) {
    checkTree(root);
    doc->root = root;
    // What was read is written, read back and written again: the two writes are the same.
    if (root) {
      std::string first = path + ".1", second = path + ".2";
      if (outWriteOutlineFile(doc, root, first.c_str()) != 0) abort();
      OutlineDocument *again = 0;
      OutlineMember *againRoot = 0;
      if (outReadOutlineFile(&again, first.c_str(), &againRoot, 0, 0, 0, 1) != 0 || !againRoot) abort();
      checkTree(againRoot);
      again->root = againRoot;
      if (outWriteOutlineFile(again, againRoot, second.c_str()) != 0) abort();
      if (fileBytes(first) != fileBytes(second)) abort();
      outFreeMemberTree(again->root, again->aliasTables.count);
      again->root = 0;
      outFreeOutlineDocument(again);
      // The manager's saves: the first may settle association levels, the next repeat.
      int sts = outCreateAttrMgr(doc);
      if (sts != 0 && sts != 8 && sts != 13) abort();
      std::string third = path + ".3", fourth = path + ".4";
      outInstallAttrHooks();
      if (outWriteOutlineFile(doc, root, first.c_str()) != 0) abort();
      outFreeAttrMgr(doc);
      managedRoundTrip(first, second);
      managedRoundTrip(second, third);
      managedRoundTrip(third, fourth);
      if (fileBytes(third) != fileBytes(fourth)) abort();
      outSetAttrSaveHooks(0);
      outSetAttrEditHooks(0);
      remove(first.c_str());
      remove(second.c_str());
      remove(third.c_str());
      remove(fourth.c_str());
    }
    outFreeMemberTree(doc->root, doc->aliasTables.count);
    doc->root = 0;
    outFreeOutlineDocument(doc);
  } else if (doc || root) {
    abort();
  }
  return 0;
}
