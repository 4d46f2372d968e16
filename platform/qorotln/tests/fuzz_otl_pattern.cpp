// libFuzzer target of the pattern matcher of member searches: the input is a pattern and a
// name separated by the first NUL, with the case flag in the first byte.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "otl_query.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  bool ignoreCase = data[0] & 1;
  std::string rest((const char *)data + 1, size - 1);
  size_t cut = rest.find('\0');
  std::string pattern = rest.substr(0, cut);
  std::string name = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
  name = name.substr(0, name.find('\0'));
  bool match = otlPatternMatch(pattern.c_str(), name.c_str(), ignoreCase);
  // A name always matches itself once its wildcards stand for themselves.
  if (pattern.find_first_of("*?") == std::string::npos && pattern == name && !match) __builtin_trap();
  if (!otlPatternMatch("*", name.c_str(), ignoreCase)) __builtin_trap();
  return 0;
}
