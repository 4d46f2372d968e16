// qorseed: fills the embedded server's store from a fixture file (the statements of
// QorTestSeedStore), so that a scripted console session starts on known applications,
// databases, objects and users.
//   qorseed <fixture file> [store root]
// Without a store root the store lies where the console finds it (QORSTORE, else
// %VAREZIVAD%\server\).
#include <cstdio>
#include <string>

#include "qorapin.h"

namespace {

bool readFile(const char *path, std::string &text) {
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: qorseed <fixture file> [store root]\n");
    return 2;
  }
  std::string fixture;
  if (!readFile(argv[1], fixture)) {
    fprintf(stderr, "qorseed: cannot read %s\n", argv[1]);
    return 1;
  }
  QORSTS st = QorTestSeedStore(argc == 3 ? argv[2] : "", fixture.c_str());
  if (st != 0) {
    fprintf(stderr, "qorseed: seeding failed with status %ld\n", (long)st);
    return 1;
  }
  return 0;
}
