// Any bytes as the information, state, statistics, storage, file, application and
// application-state records the information dialogs read: the first byte chooses how the rest
// is split. Every block is allocated at exactly its size, so a read past it is caught; every
// text read must be whole characters and carry no terminator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "adm_dbinfo_text.h"
#include "adm_text.h"

namespace {

void checkText(const std::string& text) {
  if (text.find('\0') != std::string::npos) abort();
  if (admTextFit(text.data(), text.size(), text.size()) != text.size()) abort();
}

void checkText(const AdmInfoText& t) {
  if (t.id != 0 && !t.text.empty()) abort();
  checkText(t.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t split = (size_t)data[0] * 8 + 650;
  if (split > size - 1) split = size - 1;
  std::vector<uint8_t> first(data + 1, data + 1 + split), second(data + 1 + split, data + size);
  const void* a = first.empty() ? nullptr : first.data();
  const void* b = second.empty() ? nullptr : second.data();

  AdmDbInfoView info;
  if (admDbReadInfo(a, first.size(), b, second.size(), data[0] & 1 ? 650 : 640, info)) {
    for (const AdmInfoField& f : info.fields) checkText(f.value);
    if (info.volumes.size() > (first.size() - 730) / 270) abort();
    for (const auto& row : info.volumes) for (const AdmInfoText& t : row) checkText(t);
    for (const AdmInfoOperation& op : info.operations) {
      checkText(op.user);
      checkText(op.kind);
      checkText(op.note);
    }
  }
  for (const auto& row : admDbReadFiles(a, first.size() / 285 + 1, first.size())) for (const AdmInfoText& t : row) checkText(t);
  AdmDbStatsView stats;
  if (admDbReadStats(a, first.size(), stats)) {
    for (const auto& row : stats.rows) checkText(row.second);
    for (const AdmDbStatsEntry& e : stats.entries) checkText(e.name);
  }
  for (const auto& row : admDbReadStorage(b, second.size() / 298 + 1, second.size())) {
    checkText(row.first);
    checkText(row.second);
  }
  AdmAppInfoView app;
  if (admAppReadInfo(a, first.size(), app))
    for (const std::string& name : app.databases) checkText(name);
  AdmAppStateView state;
  if (admAppReadState(b, second.size(), state)) {
    checkText(state.description);
    // A description the record cannot hold whole (or that is not well formed) is refused,
    // never cut; one it takes reads back the same.
    std::vector<uint8_t> out(96);
    if (!admAppWriteState(state, out.data(), out.size())) return 0;
    AdmAppStateView again;
    if (!admAppReadState(out.data(), out.size(), again) || again.description != state.description ||
        again.seconds != state.seconds || again.number != state.number || again.access != state.access)
      abort();
  }
  return 0;
}
