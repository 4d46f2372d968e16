// Fuzz target: any bytes as a rules file are read without a fault; a file that reads is
// written, read back and written again, and the two writes are the same bytes.
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "dat_model.h"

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
  datFreeEditorState(s);
  return 0;
}
