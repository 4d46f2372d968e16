// Feeds arbitrary bytes to the object selection parsers and the file type reader: the first
// two bytes choose the file and extension offsets, the rest is the buffer as the Windows
// dialog would leave it (not necessarily terminated).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "adm_objsel.h"

namespace {
void* allocate(size_t bytes) { return malloc(bytes ? bytes : 1); }
unsigned typeOf(const char* name) { return static_cast<unsigned>(strlen(name)); }
const AdmEntryHooks kHooks = {allocate, typeOf};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const unsigned fileOffset = data[0];
  const unsigned extensionOffset = data[1] & 1 ? data[1] : 0;
  std::vector<char> buffer(data + 2, data + size);
  AdmObjectListEntry* list = nullptr;
  uint32_t count = 0;
  if (admParseFileSelection(buffer.data(), buffer.size(), fileOffset, extensionOffset, kHooks, &list, &count) == 0)
    for (uint32_t i = 0; i < count; ++i)
      if (strlen(list[i].name) > ADM_ENTRY_NAME_MAX) abort();
  free(list);
  std::vector<std::string> paths;
  admFileSelectionPaths(buffer.data(), buffer.size(), fileOffset, extensionOffset, &paths);
  for (const std::string& path : paths)
    if (path.empty() || path.size() > ADM_CLIENT_PATH_MAX) abort();

  std::vector<char> text(buffer);
  text.push_back('\0');
  list = nullptr;
  if (admSplitObjectNames(text.data(), 1, kHooks, &list, &count) == 0)
    for (uint32_t i = 0; i < count; ++i)
      if (strlen(list[i].name) > ADM_ENTRY_NAME_MAX || !list[i].name[0]) abort();
  free(list);

  admReadFilterPairs(buffer.data(), buffer.size());
  admNameHasPathChar(text.data());
  return 0;
}
