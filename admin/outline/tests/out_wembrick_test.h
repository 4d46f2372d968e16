// The outline editor's resource library as the Wine tests load it from the build tree.
#ifndef OUT_WEMBRICK_TEST_H
#define OUT_WEMBRICK_TEST_H

#include <windows.h>

#include <string>

namespace outtest {

inline std::string resourcePath(const char *name) {
  return std::string("Z:") + QOR_RESOURCE_BIN + "/" + name;
}

inline HMODULE wembrick() {
  static HMODULE lib = LoadLibraryA(resourcePath("wembrick.DLL").c_str());
  return lib;
}

inline std::string resourceString(int id) {
  char text[300] = "";
  LoadStringA(wembrick(), id, text, sizeof text);
  return text;
}

}  // namespace outtest

#endif
