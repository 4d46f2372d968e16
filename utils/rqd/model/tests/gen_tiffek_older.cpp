// Writes the older query fixtures into a folder: query-v0.wiz, query-v3.wiz and
// query-v4.wiz (every part of a query; version 4's member filters mix AND and OR in one
// group), plain-v4.wiz (the same without the mixed group), host-v4.wiz (over the composer's
// fixture database) and large.wiz (the benchmark's).
// Usage: gen_tiffek_older <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "older_fixtures.h"

namespace {

bool Write(const std::string& path, const RqdOlderFile& f) {
  const std::vector<uint8_t> bytes = rqdEncodeOlderQuery(f);
  FILE* out = fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool ok = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: gen_tiffek_older <folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  RqdOlderFile plain = olderfix::Fixture(4);
  plain.dimensions[1].groups[0].pop_back();
  const bool ok = Write(dir + "/query-v0.wiz", olderfix::Fixture(0)) &&
                  Write(dir + "/query-v3.wiz", olderfix::Fixture(3)) &&
                  Write(dir + "/query-v4.wiz", olderfix::Fixture(4)) && Write(dir + "/plain-v4.wiz", plain) &&
                  Write(dir + "/host-v4.wiz", olderfix::Host(4)) &&
                  Write(dir + "/large.wiz", olderfix::Large());
  if (!ok) fprintf(stderr, "gen_tiffek_older: cannot write into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
