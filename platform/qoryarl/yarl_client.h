// The sessions of one admin-language library (qoryarl or LIBYARL) on QORAPIN's embedded
// server: log-ins of the library's own or contexts it was attached to, each with the output
// of its last statement and the queue of the server's messages. Both DLLs build it in; each
// keeps its own table. Calls hold the table's lock.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "qorapin_yarl.h"

namespace yarlclient {

// Statuses, as the libraries' headers give them.
enum : int {
  kNotStarted = 1071001,
  kNoSession = 1071002,
  kArgument = 1071003,
  kEnd = 1071004,
  kStatement = 1071005,
};

struct Session {
  uint16_t id = 0;
  QORHCTX context = 0;
  bool own = false;                  // the library's own log-in: ended with a log-out
  QORXYARLOUTPUT *output = nullptr;  // of the last statement, or null
  std::deque<std::string> messages;  // waiting to be fetched
  std::string lastMessage;           // what the last fetch handed out
};

std::recursive_mutex &lock();
bool started();
int start();
int stop();

// A log-in of the library's own, or a session on a context the caller logged in.
int create(const char *server, const char *user, const char *password, uint16_t *id);
int attach(QORHCTX context, uint16_t *id);
// Ends a session; own tells which call ended it (a mismatch is refused).
int end(uint16_t id, bool own);
Session *find(uint16_t id);
// Runs a statement: the output replaces the last one; on failure the messages are queued.
int exec(uint16_t id, const char *statement);
// The next message of the queue; false when none is left.
bool nextMessage(Session &s, std::string &text);

// Test aid: fetches never report their end.
bool endless();
void setEndless(bool on);

// Copies text into a buffer of size bytes with its NUL, cut before a whole character.
void copyText(char *buffer, size_t size, const char *text);

}  // namespace yarlclient
