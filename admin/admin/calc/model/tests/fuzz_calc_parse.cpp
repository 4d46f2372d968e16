// Fuzzes both checks with the semantic checker over arbitrary bytes, with and without the
// fixture outlines: no crash, leak or hang, and a sane error list. Every script also goes to
// the server's calculation on a small seeded database: a script it accepts runs, and the
// cells stay a whole, ordered store that reads back from its file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "calc_test_outline.h"
#include "clb_errors.h"
#include "clb_parse.h"
#include "clb_sem.h"
#include "qor_calc_run.h"

namespace {

size_t fuzzLoadString(const ClbEditorState*, unsigned id, char* buf, size_t size) {
  const char* text = id == 4 ? "bad %s" : id == 8 ? "twice %s" : "msg";
  size_t n = strlen(text) < size - 1 ? strlen(text) : size - 1;
  memcpy(buf, text, n);
  buf[n] = '\0';
  return n;
}

// A server with one function; every fetch is counted.
struct FuzzServer {
  unsigned fetches = 0;
  std::vector<char> list = std::vector<char>(CLB_UDF_ENTRY_SIZE, '\0');
  FuzzServer() { memcpy(list.data(), "@FUZZ", 5); }
};

uint32_t fuzzContext(void*, const char*) { return 1; }
long fuzzActive(void*, uint32_t, const char*, const char*) { return 0; }
long fuzzFetch(void* user, uint32_t, uint16_t* count, void** list) {
  FuzzServer* s = static_cast<FuzzServer*>(user);
  ++s->fetches;
  *count = 1;
  *list = s->list.data();
  return 0;
}

// Sorted by position, every position within the text, every line one of its lines.
void checkList(const ClbEditorState& state, const char* text, size_t length) {
  uint32_t lines = 1;
  for (size_t i = 0; i < length; ++i) lines += text[i] == '\n';
  uint32_t last = 0;
  for (const ClbErrorEntry* e = state.errorHead; e; e = e->next) {
    if (e->position < last || e->position > length + 1) abort();
    if (e->line > lines) abort();
    if (e->next && e->next->previous != e) abort();
    if (e->text && strlen(e->text) >= 120) abort();
    last = e->position;
  }
}

// Year: Qtr1 (Jan, Feb), Qtr2 (Apr "*"). Market (sparse): East (NR, Kokura "-"), West "~".
const qor::CalcTree& seededTree() {
  static const qor::CalcTree tree = [] {
    qor::CalcTree t(2);
    t[0].name = "Year";
    t[0].members = {{"Year", -1, 1}, {"Qtr1", 0, 1}, {"Jan", 1, 1}, {"Feb", 1, 1}, {"Qtr2", 0, 1}, {"Apr", 4, 3}};
    t[1].name = "Market";
    t[1].sparse = true;
    t[1].members = {{"Market", -1, 1}, {"East", 0, 1}, {"NR", 1, 1}, {"Kokura", 1, 2}, {"West", 0, 6}};
    return t;
  }();
  return tree;
}

void runOnSeededCells(const char* text, size_t length) {
  std::vector<qor::CalcStep> steps;
  if (!qor::readCalcScript(std::string(text, length), seededTree(), steps).empty()) return;
  qor::CellStore cells;
  cells.dimensions = {"Year", "Market"};
  cells.members.resize(2);
  const char* year[] = {"Jan", "Feb", "Apr", "Qtr1"};
  const char* market[] = {"NR", "Kokura", "West", "East"};
  for (int i = 0; i < 16; ++i)
    cells.add({year[i % 4], market[i / 4]}, i * 1.5 - 3, i % 5 == 0 ? qor::kCellCalculated : qor::kCellInput);
  if (!cells.sort()) abort();
  qor::runCalcSteps(steps, seededTree(), cells);
  if (cells.keys.size() != cells.size() * cells.width() || cells.marks.size() != cells.size()) abort();
  const std::string file = qor::encodeCells(cells);
  qor::CellStore back;
  if (!qor::decodeCells(reinterpret_cast<const unsigned char*>(file.data()), file.size(), back).empty()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CalcOutline main(calcFixtureOutline());
  static CalcOutline currency(calcCurrencyOutline());
  if (size == 0) return 0;
  // The first byte picks the parser (bit 0) and the outlines (bits 1 and 2); the rest is the
  // text, NUL bytes included.
  bool formula = data[0] & 1;
  CalcOutlines outlines = (data[0] & 2) ? ((data[0] & 4) ? CalcOutlines::Both : CalcOutlines::Main) : CalcOutlines::None;
  const char* text = reinterpret_cast<const char*>(data + 1);
  size_t length = size - 1;
  FuzzServer server;
  ClbActivation services{};
  services.setActive = fuzzActive;
  services.user = &server;
  services.serverContext = fuzzContext;
  services.getFunctionList = fuzzFetch;
  ClbEditorState state{};
  state.loadString = fuzzLoadString;
  state.services = &services;
  char member[] = "Sales", serverName[] = "S", app[] = "A", db[] = "D";
  state.memberName = member;
  state.server = serverName;
  state.application = app;
  state.database = db;
  state.formulaMode = formula ? 1 : 0;
  calcUseOutlines(state, outlines, main, currency);
  int result = formula ? clbCheckFormula(&state, text, length) : clbCheckScript(&state, text, length);
  if (result != 0 && result != 1) abort();
  if (server.fetches > 1) abort();
  checkList(state, text, length);
  clbClearErrors(&state);
  state.udfList = nullptr;
  if (!formula) runOnSeededCells(text, length);
  return 0;
}
