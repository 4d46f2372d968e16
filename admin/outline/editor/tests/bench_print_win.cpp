// Printing the outline into an enhanced metafile: 10^4 and 10^5 members with every detail
// asked (aliases of all tables, formulas, storage, types, names, associations, consolidation,
// properties) and page numbers. Goal: time linear in the printed lines, 10^5 members under ten
// seconds. Exits non-zero when the print ends early. --quick: 2*10^3 members.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <initializer_list>

#include "adm_editor.h"
#include "out_print_win.h"
#include "out_testgen.h"
#include "bench_quick.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A metafile has no pages: page breaks are counted instead.
int g_pages = 0;
int WINAPI countPage(HDC) { return ++g_pages; }
int WINAPI startPage(HDC) { return 1; }
// A page of printer size, 4000 by 6000 units, and a font of 16-unit lines whatever the
// metafile's reference device has.
int WINAPI pageCaps(HDC, int index) { return index == VERTRES ? 6000 : index == HORZRES ? 4000 : 0; }
BOOL WINAPI fontMetrics(HDC dc, TEXTMETRICA *tm) {
  GetTextMetricsA(dc, tm);
  tm->tmHeight = 16;
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = 7;
  return TRUE;
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  bool printed = true;
  admPrintApi().EndPage = countPage;
  admPrintApi().StartPage = startPage;
  admPrintApi().GetDeviceCaps = pageCaps;
  admPrintApi().GetTextMetrics = fontMetrics;
  std::printf("%-28s %9s %9s %8s %10s\n", "print", "members", "pages", "s", "us/member");
  for (uint32_t members : {10000u, 100000u}) {
    if (quick && members > 10000u) break;
    if (quick) members = 2000;
    GenOptions g;
    g.members = members;
    g.aliasTables = 3;
    g.changeLog = false;
    OutlineDocument *doc = generateOutline(g);
    uint32_t count = 0;
    for (OutlineMember *m = doc->root; m;) {
      count++;
      if (m->firstChild) m = m->firstChild;
      else {
        while (m && !m->nextSibling) m = m->parent;
        if (m) m = m->nextSibling;
      }
    }
    PrintOptions o;
    outInitPrintOptions(&o, nullptr);
    o.aliasMode = OUT_PRINT_ALIAS_ALL;
    o.formula = o.storage = o.category = o.consolidation = o.associations = o.properties = o.names = 1;
    o.allMembers = o.pageNumbers = 1;
    // Into a metafile, and into a memory DC that keeps nothing (the walk and GDI alone).
    for (int kind = 0; kind < 2; kind++) {
      HDC dc = kind == 0 ? CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr) : CreateCompatibleDC(nullptr);
      g_pages = 0;
      auto start = std::chrono::steady_clock::now();
      int result = outPrintOutlineToDC(dc, doc, &o);
      double s = seconds(start);
      if (kind == 0) DeleteEnhMetaFile(CloseEnhMetaFile(dc));
      else DeleteDC(dc);
      std::printf("%-28s %9u %9d %8.2f %10.2f%s\n", kind == 0 ? "metafile, every detail" : "memory DC, every detail",
                  count, g_pages, s, 1e6 * s / count, result ? "  (walk ended early)" : "");
      printed = printed && result == 0 && g_pages > 0;
    }
    freeGenerated(doc);
  }
  return printed ? 0 : 1;
}
