// Fuzzes both checks over arbitrary bytes: no crash, leak or hang, and a sane error list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "clb_errors.h"
#include "clb_parse.h"

static size_t fuzzLoadString(const ClbEditorState*, unsigned id, char* buf, size_t size) {
  const char* text = id == 4 ? "bad %s" : "msg";
  size_t n = strlen(text) < size - 1 ? strlen(text) : size - 1;
  memcpy(buf, text, n);
  buf[n] = '\0';
  return n;
}

static void checkList(const ClbEditorState& state, size_t length) {
  uint32_t last = 0;
  for (const ClbErrorEntry* e = state.errorHead; e; e = e->next) {
    if (e->position < last || e->position > length + 1) abort();
    if (e->next && e->next->previous != e) abort();
    last = e->position;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the parser; the rest is the text, NUL bytes included.
  bool formula = data[0] & 1;
  const char* text = reinterpret_cast<const char*>(data + 1);
  size_t length = size - 1;
  ClbEditorState state{};
  state.loadString = fuzzLoadString;
  char member[] = "Member";
  state.memberName = member;
  int result = formula ? clbCheckFormula(&state, text, length) : clbCheckScript(&state, text, length);
  if (result != 0 && result != 1) abort();
  checkList(state, length);
  clbClearErrors(&state);
  return 0;
}
