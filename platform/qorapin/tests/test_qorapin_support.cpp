#include "test_qorapin_support.h"

#include <cstdlib>

namespace qortest {
namespace {

int g_live = 0;
int g_context = 0;

QORSTS QORAPI testAlloc(uint32_t size, void **block) {
  *block = size ? calloc(1, size) : nullptr;
  if (!*block) return 1;
  ++g_live;
  return 0;
}

QORSTS QORAPI testRealloc(uint32_t size, void **block) {
  if (!*block || size == 0) return 0;
  void *grown = realloc(*block, size);
  if (!grown) return 1;
  *block = grown;
  return 0;
}

QORSTS QORAPI testFree(void *block) {
  --g_live;
  free(block);
  return 0;
}

QORSTS QORAPI testMessage(void *, int32_t number, int32_t level, const char *, const char *text) {
  messages().push_back({number, (int)(level & 0xFFFF), text ? text : ""});
  return 0;
}

QORINITEX g_ex = {QOR_INITEX_TAG, QOR_INITEX_SIZE, 0, QOR_INITEX_OPTIONS};

}  // namespace

QORINIT consoleInit() {
  QORINIT init = {};
  init.version = QOR_API_VERSION;
  init.userContext = &g_context;
  init.maxBufferSize = 0xFFFFFFFFu;
  init.allocFn = testAlloc;
  init.reallocFn = testRealloc;
  init.freeFn = testFree;
  init.messageFn = testMessage;
  init.initEx = &g_ex;
  return init;
}

int liveBlocks() { return g_live; }

std::vector<Message> &messages() {
  static std::vector<Message> list;
  return list;
}

std::string journal() {
  uint32_t needed = 0;
  QorTestGetJournal(nullptr, 0, &needed);
  std::string text(needed, '\0');
  QorTestGetJournal(&text[0], needed, &needed);
  text.resize(needed ? needed - 1 : 0);
  return text;
}

Library::Library() {
  QORINIT init = consoleInit();
  QorInit(&init, &inst);
  QorCreateLocalContext(inst, "", "", &local);
  messages().clear();
}

Library::~Library() {
  QorDeleteLocalContext(inst, local);
  QorTerm(inst);
}

}  // namespace qortest
