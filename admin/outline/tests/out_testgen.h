// Generated outlines for the tests, the fuzz seeds and the benchmark.
#ifndef OUT_TESTGEN_H
#define OUT_TESTGEN_H

#include <stdint.h>

#include <string>
#include <vector>

#include "out_file.h"

struct GenOptions {
  uint32_t seed = 1;
  uint32_t members = 60;       // members below the dimensions, roughly
  uint32_t aliasTables = 1;    // 1 to 10
  bool attributes = true;      // attribute dimensions of every value type, associations
  bool comments = true;        // comments and second texts, the root's included
  bool timeSeries = true;
  bool changeLog = true;       // records of every kind
  bool doubleByte = true;      // names with double-byte characters
  uint16_t nameSource = 1;     // attribute naming setting
  // Large dimensions after the others: "Wide", one parent with this many children, each
  // with a default alias; "Deep", this many members in chains 200 generations long.
  uint32_t wideChildren = 0;
  uint32_t deepMembers = 0;
};

// A new document whose root is doc->root; free with freeGenerated.
OutlineDocument *generateOutline(const GenOptions &options);
void freeGenerated(OutlineDocument *doc);

// Bytes of a file; empty when it cannot be read.
std::vector<uint8_t> readFileBytes(const std::string &path);
bool writeFileBytes(const std::string &path, const std::vector<uint8_t> &bytes);
// FNV-1a of bytes, to pin a file's content in a test.
uint64_t bytesHash(const std::vector<uint8_t> &bytes);
// A path for a scratch file of the test process.
std::string scratchPath(const std::string &name);
// CPU time (user and system) the process has used so far, in seconds; benchmarks print it next
// to wall time, which a shared machine makes noisy.
double processCpuSeconds();

// Links member as the last child of parent.
void linkLastChild(OutlineMember *parent, OutlineMember *member);
// A new member named name, linked as the last child of parent.
OutlineMember *addTestMember(OutlineMember *parent, const char *name);

#endif
