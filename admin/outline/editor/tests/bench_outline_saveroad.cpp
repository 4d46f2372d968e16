// The outline's whole open and save road under Wine on outlines of 10^5 and 10^6 members: the
// console opens Retail:Brews:Brews from the embedded server's browser, 10^5 edits go through
// the tree operations (renames, adds, one move of many members), and File > Save runs the
// verification, the check before the save with its restructure request, the numbering, the
// write, the put and the server's restructure. Wall and CPU time per phase, next to a plain
// read and write of the same file. Goal: linear, each phase within a small factor of the
// plain read and write. Printed, never checked; a road that fails fails the run. --quick: one
// outline of 2,000 members with 1,000 change records.
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_transfer.h"
#include "bench_quick.h"
#include "out_attr.h"
#include "objects_fixture.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_store_editor.h"
#include "out_testgen.h"
#include "out_verify.h"
#include "out_walk.h"

namespace {

using namespace objtest;

const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
outline Retail Brews Brews
  dim Year time dense
  .Q1
  .Q2
  .Q3
  .Q4
  dim Market standard sparse
  .East
  .West
  dim Scenario standard sparse
  .Actual
  .Budget
end
datastatus Retail Brews 1
)";

double cpuSeconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  auto value = [](const FILETIME &f) { return (double(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 1e7; };
  return value(kernel) + value(user);
}

struct Timing {
  double wall = 0, cpu = 0;
  int calls = 0;
};
std::map<std::string, Timing> g_phases;

// Runs body and adds its wall and CPU time to the phase.
template <typename Body>
auto timed(const char *phase, Body body) -> decltype(body()) {
  const auto wall = std::chrono::steady_clock::now();
  const double cpu = cpuSeconds();
  struct Add {
    const char *phase;
    std::chrono::steady_clock::time_point wall;
    double cpu;
    ~Add() {
      Timing &t = g_phases[phase];
      t.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
      t.cpu += cpuSeconds() - cpu;
      t.calls++;
    }
  } add{phase, wall, cpu};
  return body();
}

// The road's own calls, each wrapped in its phase.
AdmTransferApi g_transfer;
OutOpenApi g_open;
OutEntryApi g_entry;

QORSTS QORAPI timedGet(QORHCTX c, uint32_t type, const char *a, const char *d, const char *o, const char *path,
                       uint16_t lock) {
  return timed("fetch", [&] { return g_transfer.QorGetObject(c, type, a, d, o, path, lock); });
}
QORSTS QORAPI timedPut(QORHCTX c, uint32_t type, const char *a, const char *d, const char *o, const char *path,
                       uint16_t unlock) {
  return timed("send", [&] { return g_transfer.QorPutObject(c, type, a, d, o, path, unlock); });
}
QORSTS QORAPI timedRestructure(QORHCTX c, uint32_t wait, uint16_t option) {
  return timed("restructure", [&] { return g_transfer.qORRestructure(c, wait, option); });
}
int timedRead(OutlineDocument *doc, const char *path, int log) {
  return timed("read", [&] { return g_open.readBody(doc, path, log); });
}
int timedVerify(HWND editor, AdmObjectRecord *target, int mode) {
  return timed("verify", [&] { return g_entry.verifyOutline(editor, target, mode); });
}
int timedCheck(HWND editor, QORHCTX c, AdmObjectRecord *target, int same, uint16_t *option) {
  return timed("check", [&] { return g_entry.checkOutlineBeforeSave(editor, c, target, same, option); });
}
void timedFreeLog(HWND editor) {
  timed("log release", [&] { g_entry.freeEditorChangeLog(editor); });
}
int timedRefresh(HWND editor, QORHCTX c, const char *a, const char *d) {
  return timed("refresh", [&] { return g_entry.refreshAfterRestructure(editor, c, a, d); });
}
int timedNumber(OutlineDocument *doc) {
  return timed("number", [&] { return doc->attributeManager ? outPrepareAttrSave(doc) : outNumberMembers(doc, 1); });
}
int timedFinish(OutlineDocument *doc) {
  return timed("number", [&] { return doc->attributeManager ? outFinishAttrSave(doc) : 0; });
}
int timedWrite(HWND editor, AdmObjectRecord *target) {
  return timed("write", [&] { return outSaveEditorFile(editor, target); });
}
const AdmEditorOverride kTimedWriter = {outOpenEditor, timedWrite, outSetWindowTitle};

// Retail:Brews's outline file where the store keeps it, by the store's own layout.
std::string storedOutlinePath() {
  auto objectPath = reinterpret_cast<decltype(&::QorTestObjectPath)>(
      reinterpret_cast<void *>(GetProcAddress(LoadLibraryA("QORAPIN.dll"), "QorTestObjectPath")));
  char path[MAX_PATH * 2];
  if (!objectPath || objectPath("ALPHA", QOR_OBJ_OUTLINE, "Retail", "Brews", "Brews", path, sizeof path) != 0)
    return std::string();
  return path;
}

OutlineMember *child(OutlineMember *parent, const char *name) {
  for (OutlineMember *m = parent ? parent->firstChild : nullptr; m; m = m->nextSibling)
    if (strcmp(m->name, name) == 0) return m;
  return nullptr;
}

// 10^5 change records as the editor makes them: renames, named adds, and one move of many
// members under a new parent.
void edit(OutlineDocument *doc, OutlineMember *wide, uint32_t records) {
  const uint32_t renames = records * 2 / 5, adds = records * 3 / 10, moves = records - renames - adds;
  uint32_t i = 0;
  std::vector<OutlineMember *> moving;
  for (OutlineMember *m = wide->firstChild; m && i < renames + moves; m = m->nextSibling, i++) {
    if (i >= renames) {
      moving.push_back(m);
      continue;
    }
    char *oldName = outStrDup(m->name);
    outSetText(&m->name, ("r" + std::to_string(i)).c_str());
    outRecordUndoRename(doc, m, oldName);
    outResetChangeCount(doc);
    outLogRenameMember(doc, m, oldName);
    outFree(oldName);
  }
  OutlineMember *last = wide;
  for (uint32_t a = 0; a < adds; a++) {
    OutlineMember *m = outNewMember(last->generation);
    outSetText(&m->name, ("n" + std::to_string(a)).c_str());
    outInsertAfter(last, m);
    outRecordUndoAdd(doc, m, 0);
    outResetChangeCount(doc);
    outLogAddMember(doc, m, m->parent, m->previousSibling);
    last = m;
  }
  // The first added member (after the wide parent) takes the moved ones as children.
  OutlineMember *target = wide->nextSibling;
  outClearSelection(doc);
  for (OutlineMember *m : moving) outAddToSelection(doc, m);
  outSortSelectionByTree(doc, &doc->selection);
  outRecordUndoMove(doc, doc->selection);
  outResetChangeCount(doc);
  outMoveSelection(doc, target, doc->selection, OUT_LINK_FIRST_CHILD);
  outClearSelection(doc);
}

class OutlineSaveRoadBench : public outtest::OutlineOnStore {
 protected:
  const char *fixture() const override { return kStore; }

  void SetUp() override {
    qorBenchInit(::testing::internal::GetArgvs());
    outtest::OutlineOnStore::SetUp();
    if (HasFatalFailure()) return;
    savedTransfer_ = admTransferApi();
  }
  void TearDown() override {
    admSetEditorOverride(nullptr);
    admTransferApi() = savedTransfer_;
    outtest::OutlineOnStore::TearDown();
  }

  void wrapRoad() {
    g_transfer = admTransferApi();
    admTransferApi().QorGetObject = timedGet;
    admTransferApi().QorPutObject = timedPut;
    admTransferApi().qORRestructure = timedRestructure;
    g_open = outOpenApi();
    outOpenApi().readBody = timedRead;
    g_entry = outEntryApi();
    outEntryApi().verifyOutline = timedVerify;
    outEntryApi().checkOutlineBeforeSave = timedCheck;
    outEntryApi().freeEditorChangeLog = timedFreeLog;
    outEntryApi().refreshAfterRestructure = timedRefresh;
  }

  AdmTransferApi savedTransfer_;

  // The browser's open in its steps: the log-in and the object list, the Open command (the
  // copy to a temporary file, the read, the window and its first paint) and the messages
  // left after it.
  HWND openTimed() {
    HWND browser = timed("  log in", [&] { return logIn(); });
    if (!browser) return nullptr;
    HWND objects = timed("  browse", [&] {
      activate(browser);
      browse(browser, "Retail", "Brews");
      return GetDlgItem(browser, ADM_FOLDER_OBJECTS);
    });
    LRESULT at = SendMessageA(objects, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Brews"));
    if (at < 0) return nullptr;
    SendMessageA(objects, LB_SETCURSEL, at, 0);
    timed("  command", [&] { SendMessageA(browser, WM_COMMAND, ADM_FOLDER_OPEN, 0); });
    timed("  settle", [&] { settle(); });
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (qortest::ClassOf(w) == OUT_MDI_CLASS) return w;
    return nullptr;
  }

  void run(uint32_t members, uint32_t records) {
    g_phases.clear();
    // The store's small outline grows a dimension Product: one parent with members children,
    // each with an alias.
    const std::string stored = storedOutlinePath();
    ASSERT_FALSE(stored.empty()) << "the store names its outline file";
    // The client file calls refuse paths inside the store: the outline is grown in a copy
    // beside the benchmark's files and copied back.
    const std::string grown = root_ + "grown.otl";
    ASSERT_TRUE(CopyFileA(stored.c_str(), grown.c_str(), FALSE)) << stored;
    OutlineDocument *made = outNewOutlineDocument();
    ASSERT_EQ(0, outReadOutlineBody(made, grown.c_str(), 0));
    OutlineMember *lastDim = made->root->firstChild;
    while (lastDim->nextSibling) lastDim = lastDim->nextSibling;
    OutlineMember *product = outNewMember(2), *all = outNewMember(3), *last = nullptr;
    outSetText(&product->name, "Product");
    product->dimensionType = OUT_DIM_NONE;
    outInsertAfter(lastDim, product);
    outSetText(&all->name, "AllProducts");
    outAddFirstChild(product, all);
    for (uint32_t i = 0; i < members; i++) {
      OutlineMember *m = outNewMember(4);
      outSetText(&m->name, ("p" + std::to_string(i)).c_str());
      outSetMemberAlias(m, 0, ("product " + std::to_string(i)).c_str());
      if (last) outInsertAfter(last, m);
      else outAddFirstChild(all, m);
      last = m;
    }
    ASSERT_EQ(0, outWriteOutlineFile(made, made->root, grown.c_str()));
    ASSERT_TRUE(CopyFileA(grown.c_str(), stored.c_str(), FALSE)) << stored;
    outFreeMemberTree(made->root, made->aliasTables.count);
    made->root = nullptr;
    outFreeOutlineDocument(made);

    // The plain read and write of the same file, for scale.
    const std::string plain = root_ + "plain.otl";
    auto t = std::chrono::steady_clock::now();
    double cpu = cpuSeconds();
    OutlineDocument *doc = outNewOutlineDocument();
    ASSERT_EQ(0, outReadOutlineBody(doc, grown.c_str(), 1));
    const double plainRead = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    const double plainReadCpu = cpuSeconds() - cpu;
    t = std::chrono::steady_clock::now();
    cpu = cpuSeconds();
    ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, plain.c_str()));
    const double plainWrite = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    const double plainWriteCpu = cpuSeconds() - cpu;
    outFreeMemberTree(doc->root, doc->aliasTables.count);
    doc->root = nullptr;
    outFreeOutlineDocument(doc);
    DeleteFileA(plain.c_str());

    wrapRoad();
    HWND editor = timed("open", [&] { return openTimed(); });
    ASSERT_TRUE(editor) << "the browser opened the outline";
    doc = outGetEditorDocument(editor);
    ASSERT_TRUE(doc);
    for (uint32_t &option : doc->confirmOptions) option = 0;
    OutlineAttrSaveHooks hooks = {timedNumber, timedFinish};
    outSetAttrSaveHooks(&hooks);
    admSetEditorOverride(&kTimedWriter);

    OutlineMember *wide = child(child(doc->root, "Product"), "AllProducts");
    ASSERT_TRUE(wide);
    timed("edit", [&] { edit(doc, wide, records); });
    outSetModified(editor, OUT_MODIFIED_STRUCTURE);
    uint32_t logged = 0;
    for (OutlineChange *c = doc->changeHead; c; c = c->next) logged++;

    SendMessageA(g_hwndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(editor), 0);
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDOK);  // the restructure request: keep all data
    for (int i = 0; i < 4; ++i)
      watcher.Then([](const qortest::SeenDialog &seen) {
        if (seen.messageBox) qortest::ClickButton(seen.hwnd, IDCANCEL);
      });
    timed("save", [&] {
      SendMessageA(g_hwndFrame, WM_COMMAND, 7, 0);
      settle();
    });
    std::string seen;
    for (const qortest::SeenDialog &s : watcher.Seen()) seen += " [" + (s.messageBox ? "box " + s.text : s.caption) + "]";

    std::printf("%8u members, %u change records, saved %s%s\n", members, logged,
                outGetModified(editor) == 0 && !doc->changeHead ? "and restructured" : "NOT",
                seen.c_str());
    // What the verification found, when it stopped the save.
    uint32_t flagged = 0;
    for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root)) {
      uint32_t bits = outVerifyErrorBits(m);
      if (bits && flagged++ < 3) std::printf("  verification: %s 0x%x\n", m->name ? m->name : "", bits);
    }
    if (flagged) std::printf("  verification flagged %u members\n", flagged);
    std::printf("  plain read %7.3f s (cpu %7.3f), plain write %7.3f s (cpu %7.3f)\n", plainRead, plainReadCpu,
                plainWrite, plainWriteCpu);
    for (const char *phase : {"open", "  log in", "  browse", "  command", "  settle", "fetch", "read", "edit", "save", "verify", "check", "number", "write", "send",
                              "restructure", "log release", "refresh"}) {
      const Timing &p = g_phases[phase];
      std::printf("  %-12s %7.3f s (cpu %7.3f, %d calls)\n", phase, p.wall, p.cpu, p.calls);
    }
    std::fflush(stdout);
    EXPECT_EQ(0u, flagged) << "the verification let the save through";
    EXPECT_TRUE(outGetModified(editor) == 0 && !doc->changeHead) << "the save went through";
    EXPECT_GT(g_phases["write"].calls, 0) << "the save wrote the file";
  }
};

TEST_F(OutlineSaveRoadBench, HundredThousand) { run(qorBenchSize(100000u, 2000u), qorBenchSize(100000u, 1000u)); }
TEST_F(OutlineSaveRoadBench, Million) {
  if (qorBenchQuick()) GTEST_SKIP() << "full mode only";
  run(1000000, 100000);
}

}  // namespace
