// A query of about 5 MB (16,000 records) between a local ".vkt" file and a real navigation
// tree: opened and read into a sheet without nodes, and saved from it again, three runs
// each, printed in milliseconds (min, median, max) with the items made; then the parts: the
// bytes decoded, a query's nodes removed, the tree built. Goal under Wine: the query in the
// tree in under 2 seconds. Exits non-zero when the library's resources cannot be
// loaded, a step fails or the file does not come back the same. --quick: one run.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rqd_bigquery.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_queryfile.h"
#include "rqd_querytree.h"
#include "rqd_tree.h"
#include "bench_quick.h"

CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

std::string BinPath(const char* name) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1) + name;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Quiet(const char* text, UINT) {
  fprintf(stderr, "message: %s\n", text);
  return IDOK;
}

std::string g_target;
INT_PTR ChooseTarget(CRQDWorksheetNode*, UINT, QueryLocation* at, UINT*, char* name) {
  *at = QueryLocation();
  at->objectType = RQD_OBJECT_QUERY;
  snprintf(at->name, sizeof at->name, "%s", g_target.c_str());
  snprintf(name, RQD_TEMP_NAME_SIZE, "%s", g_target.c_str());
  return IDOK;
}

QORSTS QORAPI NoOutlineOpen(QORHCTX, const QOROTLOBJECT*, QOROTLHANDLE* outline) {
  *outline = 1;
  return 0;
}
QORSTS QORAPI NoOutlineClose(QOROTLHANDLE) { return 0; }

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

void Print(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  printf("%s: min %.0f ms, median %.0f ms, max %.0f ms\n", what, ms.front(), ms[ms.size() / 2], ms.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qorBenchInit(argc, argv) ? 1 : 3;
  HMODULE library = LoadLibraryExA(BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!library) {
    fprintf(stderr, "tiffek.dll not found\n");
    return 1;
  }
  fwSetResourceHandle(library);
  InitCommonControls();
  g_rqdTreeMessage = Quiet;
  g_rqdChooseQueryLocation = ChooseTarget;
  g_rqdOutlineCalls = {NoOutlineOpen, NoOutlineClose};
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  const std::string source = std::string(folder) + "bench-query.vkt";
  g_target = std::string(folder) + "bench-query-saved.vkt";

  std::vector<uint8_t> bytes;
  std::string item;
  // Without a context the header names no server, so neither does the file read.
  RqdFileQuery query = rqdBigQuery();
  query.server = query.application = query.database = "";
  if (!rqdEncodeQuery(query, &bytes, &item)) return 1;
  {
    std::ofstream out(source, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  CFrameWnd* frame = new CFrameWnd;
  RECT rect = {0, 0, 400, 600};
  frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect);
  CRQDTreeView* tree = new CRQDTreeView;
  tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 1);
  tree->OnFrameCreated();
  tree->InsertSpreadsheet("Sp", nullptr);
  tree->AddWorkbook("Book1");
  tree->AddWorksheet(&tree->FindWorkbook("Book1")->m_book, "Sheet1");
  CRQDWorksheetNode* sheet = tree->FindWorksheet("Sheet1");
  tree->GetTreeCtrl().SelectItem(sheet->m_treeItem);

  std::vector<double> opened, saved;
  size_t nodes = 0;
  int status = 0;
  for (int run = 0; run < runs && status == 0; ++run) {
    QueryLocation at = {};
    at.objectType = RQD_OBJECT_QUERY;
    snprintf(at.name, sizeof at.name, "%s", source.c_str());
    // The previous run's nodes go first: their removal is timed on its own below.
    tree->RemoveQueryNodes(sheet);
    auto start = std::chrono::steady_clock::now();
    if (sheet->OpenQuery(FALSE, &at, FALSE) != 0 || !sheet->ReadQuery()) status = 1;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    auto read = std::chrono::steady_clock::now();
    sheet->m_modified = TRUE;
    if (sheet->SaveQueryAs() != RQD_SAVE_DONE) status = 1;
    auto written = std::chrono::steady_clock::now();
    opened.push_back(Ms(start, read));
    saved.push_back(Ms(read, written));
    nodes = static_cast<size_t>(tree->GetTreeCtrl().GetCount());
  }
  // The parts of an open: decoding the bytes, and building the nodes and items.
  std::vector<double> decoded, built, removed;
  for (int run = 0; run < runs && status == 0; ++run) {
    RqdFileQuery read;
    RqdDecodeNotes notes;
    auto start = std::chrono::steady_clock::now();
    rqdDecodeQuery(bytes.data(), bytes.size(), &read, &notes);
    auto decodedAt = std::chrono::steady_clock::now();
    tree->RemoveQueryNodes(sheet);
    auto removedAt = std::chrono::steady_clock::now();
    rqdBuildQueryTree(sheet, read);
    auto builtAt = std::chrono::steady_clock::now();
    decoded.push_back(Ms(start, decodedAt));
    removed.push_back(Ms(decodedAt, removedAt));
    built.push_back(Ms(removedAt, builtAt));
  }
  const std::string back = ReadBytes(g_target);
  if (status == 0 && back != std::string(bytes.begin(), bytes.end())) {
    fprintf(stderr, "the saved query differs from the one read\n");
    status = 1;
  }
  if (status == 0) {
    printf("%.2f MB, %zu tree items\n", bytes.size() / 1e6, nodes);
    Print("opened into the tree (goal under 2000 ms)", opened);
    Print("saved from the tree", saved);
    Print("  decoding alone", decoded);
    Print("  the old nodes removed", removed);
    Print("  the tree built alone", built);
  }
  DestroyWindow(frame->m_hWnd);
  DeleteFileA(source.c_str());
  DeleteFileA(g_target.c_str());
  fwSetResourceHandle(nullptr);
  FreeLibrary(library);
  return status;
}
