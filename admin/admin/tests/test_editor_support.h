// Shared pieces of the editor-service tests: the product's message strings, object records
// and a connection list.
#ifndef TEST_EDITOR_SUPPORT_H
#define TEST_EDITOR_SUPPORT_H

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console_harness.h"
#include "morvath_ids.h"

namespace editortest {
using Calls = std::vector<std::string>;

inline std::string ResourcePath(const char* name) { return qortest::BinPath(name); }

// The product's message library in place of the console's for the life of the object.
class ProductMessages {
 public:
  ProductMessages() : lib_(LoadLibraryA(ResourcePath("morvath.dll").c_str())), saved_(g_hMessageLib) {
    g_hMessageLib = lib_;
  }
  ~ProductMessages() {
    g_hMessageLib = saved_;
    FreeLibrary(lib_);
  }
  bool loaded() const { return lib_ != nullptr; }
  std::string Text(int id) const {
    char text[300] = "";
    LoadStringA(lib_, id, text, sizeof text);
    return text;
  }
  // The pattern with every "{id}" replaced by that message string.
  std::string Expand(const std::string& pattern) const {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
      size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string::npos;
      if (close == std::string::npos) {
        out += pattern[i];
        continue;
      }
      out += Text(atoi(pattern.substr(i + 1, close - i - 1).c_str()));
      i = close;
    }
    return out;
  }

 private:
  HINSTANCE lib_;
  HINSTANCE saved_;
};

inline AdmObjectRecord Record(unsigned onServer, const char* server, const char* app, const char* db, const char* object,
                       unsigned kind = ADM_KIND_OUTLINE) {
  AdmObjectRecord r = {};
  r.onServer = onServer;
  lstrcpynA(r.server, server, sizeof r.server);
  lstrcpynA(r.application, app, sizeof r.application);
  lstrcpynA(r.database, db, sizeof r.database);
  lstrcpynA(r.object, object, sizeof r.object);
  r.kind = kind;
  return r;
}

// Two connections, srv1 (context 12, user admin) and Srv2 (context 15), and the local context 3.
class TwoConnections {
 public:
  TwoConnections() : savedList_(g_connectionList), savedLocal_(g_hLocalContext) {
    lstrcpyA(conn_[0].server, "srv1");
    lstrcpyA(conn_[0].user, "admin");
    conn_[0].context = 12;
    lstrcpyA(conn_[1].server, "Srv2");
    lstrcpyA(conn_[1].user, "guest");
    conn_[1].context = 15;
    conn_[0].next = &conn_[1];
    g_connectionList = &conn_[0];
    g_hLocalContext = 3;
  }
  ~TwoConnections() {
    g_connectionList = savedList_;
    g_hLocalContext = savedLocal_;
  }

 private:
  AdmConnection conn_[2] = {};
  AdmConnection* savedList_;
  QORHCTX savedLocal_;
};
}  // namespace editortest

#endif
