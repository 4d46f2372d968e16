// Benchmark of the outline clipboard: copy of the largest selection of single members that
// fits the block limit, its paste as siblings of a dimension that 10^6 members follow, a
// paste of 10^5 text lines, and the undo of each. On Windows the blocks also go through the
// clipboard. Goal: every step linear, each well under a second natively. --quick: 10^4
// members follow, 2*10^3 selected, 10^3 text lines.
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "bench_quick.h"
#include "out_clip.h"
#include "out_edit.h"
#include "out_testgen.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

#ifdef _WIN32
// The blocks through the clipboard: put both, read the private one back.
std::vector<uint8_t> throughClipboard(const OutClipWriter &w, double *took) {
  auto t0 = std::chrono::steady_clock::now();
  UINT format = RegisterClipboardFormatA(OUT_CLIP_FORMAT_NAME);
  std::vector<uint8_t> back;
  if (!OpenClipboard(nullptr)) return back;
  EmptyClipboard();
  for (int i = 0; i < 2; i++) {
    const OutClipBlock &b = i ? w.text : w.binary;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, b.size);
    memcpy(GlobalLock(h), b.data, b.size);
    GlobalUnlock(h);
    SetClipboardData(i ? CF_TEXT : format, h);
  }
  CloseClipboard();
  if (OpenClipboard(nullptr)) {
    if (HANDLE h = GetClipboardData(format)) {
      const uint8_t *p = static_cast<const uint8_t *>(GlobalLock(h));
      back.assign(p, p + GlobalSize(h));
      GlobalUnlock(h);
    }
    CloseClipboard();
  }
  *took = seconds(t0);
  return back;
}
#endif

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  outUseRecordingEditorHooks();
  OutlineDocument *doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  doc->root->name = outStrDup("Outline");
  doc->changeTracking = 1;
  OutlineMember *target = addTestMember(doc->root, "Target");
  OutlineMember *source = addTestMember(doc->root, "Source");
  OutlineMember *big = addTestMember(doc->root, "Big");
  // 10^6 members after the target: 1000 parents of 999 children.
  for (int p = 0; p < (quick ? 10 : 1000); p++) {
    OutlineMember *parent = addTestMember(big, ("P" + std::to_string(p)).c_str());
    OutlineMember *last = 0;
    for (int c = 0; c < 999; c++) {
      OutlineMember *m = outNewMember(0);
      m->name = outStrDup(("M" + std::to_string(p) + "_" + std::to_string(c)).c_str());
      if (last) outInsertAfter(last, m);
      else outAddFirstChild(parent, m);
      last = m;
    }
  }
  // Source members with an alias and a UDA each, selected one by one.
  const int sourceCount = quick ? 2000 : 20000;
  OutlineMember *last = 0;
  for (int i = 0; i < sourceCount; i++) {
    OutlineMember *m = outNewMember(0);
    m->name = outStrDup(("Member" + std::to_string(i)).c_str());
    outSetMemberAlias(m, 0, ("Alias" + std::to_string(i)).c_str());
    outAppendNameEntry(&m->udaList, "Uda", 0);
    if (last) outInsertAfter(last, m);
    else outAddFirstChild(source, m);
    last = m;
  }
  // The largest selection that fits: fewer members until the block is within the limit.
  OutClipWriter w;
  uint32_t groups = 0;
  int selected = sourceCount;
  double copyTime = 0;
  for (;;) {
    outClearSelection(doc);
    int n = 0;
    for (OutlineMember *m = source->firstChild; m && n < selected; m = m->nextSibling, n++) outAddToSelection(doc, m);
    outClipWriterInit(&w);
    auto t0 = std::chrono::steady_clock::now();
    int sts = outWriteClipSelection(doc, &w, &groups);
    copyTime = seconds(t0);
    if (sts == OUT_OK) break;
    outClipWriterFree(&w);
    selected -= 200;
    if (selected <= 0) {
      fprintf(stderr, "copy: no selection fits the block (status %d)\n", sts);
      return 1;
    }
  }
  printf("copy: %u members, block %u bytes, text %u bytes: %.3f s\n", groups, w.binary.size, w.text.size, copyTime);
  std::vector<uint8_t> block(w.binary.data, w.binary.data + w.binary.size);
  std::string text((const char *)w.text.data, w.text.size - 1);
#ifdef _WIN32
  double clipTime = 0;
  block = throughClipboard(w, &clipTime);
  printf("through the clipboard: %.3f s\n", clipTime);
#endif
  outClipWriterFree(&w);

  auto t0 = std::chrono::steady_clock::now();
  OutPasteResult r = outPasteClipBlock(doc, target, OUT_LINK_AFTER, block.data(), block.size());
  printf("paste of the block as siblings of a dimension before 10^6 members: %u placed, status %d: %.3f s\n",
         r.placed, r.status, seconds(t0));
  bool measured = r.status == OUT_OK && r.placed > 0;
  t0 = std::chrono::steady_clock::now();
  outUndo(doc);
  printf("undo of that paste: %.3f s\n", seconds(t0));

  std::string lines;
  for (int i = 0; i < (quick ? 1000 : 100000); i++) lines += std::string(i % 4, '\t') + "Line" + std::to_string(i) + "\r\n";
  t0 = std::chrono::steady_clock::now();
  r = outPasteClipText(doc, target, OUT_LINK_FIRST_CHILD, lines.data(), lines.size());
  printf("paste of 10^5 text lines: %u members, status %d: %.3f s\n", r.members, r.status, seconds(t0));
  measured = measured && r.status == OUT_OK && r.members > 0;
  t0 = std::chrono::steady_clock::now();
  outUndo(doc);
  printf("undo of that paste: %.3f s\n", seconds(t0));

  freeGenerated(doc);
  return measured ? 0 : 1;
}
