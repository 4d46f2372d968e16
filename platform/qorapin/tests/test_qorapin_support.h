// Shared fixture pieces of the client-library tests: console-like callbacks that count
// blocks and collect messages, a library instance, and a seeded store in a scratch folder.
#pragma once

#include <string>
#include <vector>

#include "qorapin.h"

namespace qortest {

struct Message {
  int32_t number;
  int level;
  std::string text;
};

QORINIT consoleInit();
int liveBlocks();
std::vector<Message> &messages();
std::string journal();

// An initialised instance for the length of a test.
struct Library {
  QORHINST inst = 0;
  QORHCTX local = 0;
  Library();
  ~Library();
};

}  // namespace qortest
