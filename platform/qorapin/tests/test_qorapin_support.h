// Shared fixture pieces of the client-library tests: console-like callbacks that count
// blocks and collect messages, a library instance, and a seeded store in a scratch folder.
#pragma once

#include <string>
#include <vector>

#include "qorapin.h"
#include "gui_test.h"
#include "qor_messages.h"

namespace qortest {

// The kinds of session the server's session list shows, in the console's language.
inline std::string LogIn() { return qor::wordFor("log-in"); }
inline std::string AdminLanguage() { return qor::wordFor("admin-language"); }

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

// A scratch installation root and store seeded with the standard fixture: servers ALPHA
// and BETA, a supervisor, an application designer (ann), a reader (bob) and a user
// without access (carl).
extern const char kFixture[];

class Store {
 public:
  explicit Store(const char *fixture = kFixture);
  std::string root;   // installation root (VAREZIVAD)
  std::string store;  // store root (QORSTORE)
};

std::string readText(const std::string &path);
// Every folder and file below dir (no trailing backslash) with each file's bytes, nothing left
// out: equal texts mean a folder byte for byte as it was.
std::string storeTree(const std::string &dir);
// Where the store keeps an object's file (database "" for an application's object).
std::string objectPath(const char *server, uint32_t type, const std::string &application, const std::string &database,
                       const std::string &object);
void writeText(const std::string &path, const std::string &text);
// The library refuses client paths inside the store, so a test reads a store file through a
// copy outside it and writes one outside before copying it in.
std::string outsideCopy(const std::string &storePath);
std::string outsidePath();
bool copyIntoStore(const std::string &outside, const std::string &storePath);

// A file held open without sharing, as a backup program or a virus scanner holds one: no other
// open of it succeeds until release() or the end of the scope.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string &path);
  ~HeldOpen() { release(); }
  HeldOpen(const HeldOpen &) = delete;
  HeldOpen &operator=(const HeldOpen &) = delete;
  bool held() const;
  void release();

 private:
  void *handle_;
};

// The Unix path Wine gives a Windows one ("" when not under Wine).
std::string unixPathOf(const std::string &path);
// Runs a shell command on the Unix side, where links are made as an attacker makes them.
// Wine hands out no handle of a Unix process: the command leaves the file done behind when
// it ends, and the caller waits for that (up to 20 s, unixShellEnded) unless told not to.
bool unixShell(const std::string &command, const std::string &done, bool wait = true);
bool unixShellEnded(const std::string &done);

}  // namespace qortest
