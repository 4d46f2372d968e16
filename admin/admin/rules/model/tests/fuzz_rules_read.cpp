// Fuzz target: any bytes as a rules file are read without a fault; a file that reads is
// written, read back and written again, and the two writes are the same bytes. Whatever it
// read is verified in both views against a fixture outline: only documented bits are set.
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "dat_model.h"
#include "dat_verify.h"
#include "verify_fixture.h"

namespace {

// The two work files of this process, removed when it ends.
struct WorkFiles {
  std::string in = "fuzz_rules_in_" + std::to_string(getpid()) + ".rul";
  std::string out = "fuzz_rules_out_" + std::to_string(getpid()) + ".rul";
  ~WorkFiles() {
    remove(in.c_str());
    remove(out.c_str());
    remove((out + ".new~").c_str());
  }
};

WorkFiles files;

std::string fileBytes(const std::string& path) {
  std::string bytes;
  FILE* fp = fopen(path.c_str(), "rb");
  if (!fp) __builtin_trap();
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, fp)) > 0) bytes.append(buffer, n);
  fclose(fp);
  return bytes;
}

// Verification of any model read: documented bits only, words of fields past the count clear.
void verifyBothViews(DatEditorState* s) {
  verifyAttachOutline(s);
  for (uint32_t view = 0; view < 2; ++view) {
    s->dataLoadView = view;
    const int any = datCheckRules(s);
    const uint32_t fieldBits = view ? kDatLoadFieldBits : kDatBuildFieldBits;
    if (s->checkFlags & ~(view ? kDatGlobalBits : 0u)) __builtin_trap();
    bool seen = s->checkFlags != 0;
    for (uint32_t i = 0; i < s->fieldCapacity; ++i) {
      if (s->fieldCheckFlags[i] & ~fieldBits) __builtin_trap();
      if (i >= s->fieldCount && s->fieldCheckFlags[i]) __builtin_trap();
      seen |= s->fieldCheckFlags[i] != 0;
    }
    if (any != (seen ? 1 : 0)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& in = files.in;
  const std::string& out = files.out;
  FILE* fp = fopen(in.c_str(), "wb");
  if (!fp) return 0;
  if (size) fwrite(data, 1, size, fp);
  fclose(fp);
  void* context = reinterpret_cast<void*>(static_cast<uintptr_t>(1));
  DatEditorState* s = datNewEditorState(context);
  if (s && datReadRulesFile(s, in.c_str()) == DAT_OK && datWriteRulesModel(s, out.c_str()) == DAT_OK) {
    std::string first = fileBytes(out);
    DatEditorState* again = datNewEditorState(context);
    if (again) {
      if (datReadRulesFile(again, out.c_str()) != DAT_OK) __builtin_trap();
      if (datWriteRulesModel(again, out.c_str()) != DAT_OK || fileBytes(out) != first) __builtin_trap();
    }
    datFreeEditorState(again);
  }
  if (s) verifyBothViews(s);
  datFreeEditorState(s);
  return 0;
}
