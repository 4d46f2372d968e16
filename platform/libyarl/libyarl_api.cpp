// LIBYARL's exports: sessions of the shared table, with the output of the last statement
// turned into column descriptors and one array of values per column.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "libyarl.h"
#include "yarl_client.h"

// Callers step through the descriptor array by this size, so the layout is part of the interface:
// 4 bytes of type and 64 of name, without padding.
static_assert(sizeof(YARLDESC) == 68 && offsetof(YARLDESC, name) == 4, "column descriptor");

using namespace yarlclient;

namespace {

// Column types of the server's output.
const uint32_t YARL_BOOLEAN_COLUMN = 1, YARL_NUMBER_COLUMN = 2;

// A statement's output in the library's form, kept until the next statement.
struct Output {
  // The three vectors have one entry per column. A column fills either its numbers or its texts,
  // and the other entry stays empty. The text pointers are borrowed from the server's output or
  // from literals, not owned.
  std::vector<YARLDESC> descriptors;
  std::vector<std::vector<double>> numbers;      // by column, for number columns
  std::vector<std::vector<const char *>> texts;  // by column, for the others
};
// Keyed by session number and guarded by the shared lock. The pointers handed to callers lead into
// these objects, so erasing an entry ends their validity.
std::map<uint16_t, std::unique_ptr<Output>> g_output;

#define LOCKED std::lock_guard<std::recursive_mutex> guard(lock())

// Turns the server's row-by-row cells into one array per column. With 3 columns, row 2 of column 1
// is cell 2 * 3 + 1 = 7. A null output becomes an entry without columns.
Output &convert(uint16_t session, const QORXYARLOUTPUT *out) {
  std::unique_ptr<Output> o(new Output());
  uint32_t columns = out ? out->columnCount : 0, rows = out ? out->rowCount : 0;
  o->descriptors.resize(columns);
  o->numbers.resize(columns);
  o->texts.resize(columns);
  for (uint32_t c = 0; c < columns; ++c) {
    YARLDESC &d = o->descriptors[c];
    memset(&d, 0, sizeof d);
    copyText(d.name, sizeof d.name, out->columns[c].name);
    bool number = out->columns[c].type == YARL_NUMBER_COLUMN;
    d.type = number ? YARL_VALUE_DOUBLE : YARL_VALUE_TEXT;
    for (uint32_t r = 0; r < rows; ++r) {
      const QORXYARLCELL &cell = out->cells[(size_t)r * columns + c];
      if (number) {
        o->numbers[c].push_back(cell.number);
      } else if (out->columns[c].type == YARL_BOOLEAN_COLUMN) {
        o->texts[c].push_back(cell.flag ? "True" : "False");
      } else {
        o->texts[c].push_back(cell.text);
      }
    }
  }
  // Taken before the move, which empties o; the object itself stays at the same heap address, so
  // the reference holds.
  Output &kept = *o;
  g_output[session] = std::move(o);
  return kept;
}

int ended(uint16_t session, bool own) {
  int st = end(session, own);
  // Only a successful end drops the output; after a refused one the caller's pointers remain good.
  if (!st) g_output.erase(session);
  return st;
}

}  // namespace

YARLOLDFUNC(int) YarlStart(void) {
  LOCKED;
  return start();
}

YARLOLDFUNC(int) YarlStop(void) {
  LOCKED;
  g_output.clear();
  return stop();
}

YARLOLDFUNC(int) YarlSessionCreate(const char *server, const char *user, const char *password, uint16_t *session) {
  LOCKED;
  return create(server, user, password, session);
}

YARLOLDFUNC(int) YarlSetSession(const char *server, const char *user, const char *password, uint16_t *session,
                                QORHINST instance, QORHCTX context, QORHCTX localContext) {
  // Only the context picks the session to attach; the other inputs are accepted and ignored.
  LOCKED;
  (void)server, (void)user, (void)password, (void)instance, (void)localContext;
  return attach(context, session);
}

YARLOLDFUNC(int) YarlExec(uint16_t session, const char *statement) {
  LOCKED;
  // Dropped before the statement runs, so a failed statement leaves no older output behind and
  // YarlOutputDescribe then returns YARL_STS_ARGUMENT.
  g_output.erase(session);
  int st = exec(session, statement);
  if (!st) convert(session, find(session)->output);
  return st;
}

YARLOLDFUNC(int) YarlOutputSize(uint16_t session, uint32_t *columns, uint32_t *rows) {
  LOCKED;
  Session *s = find(session);
  if (!s) return YARL_STS_SESSION;
  if (!columns || !rows) return YARL_STS_ARGUMENT;
  *columns = s->output ? s->output->columnCount : 0;
  *rows = s->output ? s->output->rowCount : 0;
  return 0;
}

YARLOLDFUNC(int) YarlOutputDescribe(uint16_t session, YARLDESC **descriptors) {
  LOCKED;
  if (!find(session)) return YARL_STS_SESSION;
  if (!descriptors) return YARL_STS_ARGUMENT;
  auto it = g_output.find(session);
  // A statement without output columns is answered like one that left no output at all.
  if (it == g_output.end() || it->second->descriptors.empty()) return YARL_STS_ARGUMENT;
  *descriptors = it->second->descriptors.data();
  return 0;
}

YARLOLDFUNC(int) YarlOutputColumn(uint16_t session, uint32_t column, uint32_t *reserved1, uint32_t *reserved2,
                                  void **values) {
  LOCKED;
  if (!find(session)) return YARL_STS_SESSION;
  if (reserved1) *reserved1 = 0;
  if (reserved2) *reserved2 = 0;
  auto it = g_output.find(session);
  // Columns count from 0, so with 3 columns 2 is the last valid number.
  if (!values || it == g_output.end() || column >= it->second->descriptors.size()) return YARL_STS_ARGUMENT;
  Output &o = *it->second;
  // The descriptor's type tells which of the two vectors was filled. For an output without rows
  // the call still returns 0, but the pointer must not be read.
  if (o.descriptors[column].type == YARL_VALUE_DOUBLE) {
    *values = o.numbers[column].data();
  } else {
    *values = (void *)o.texts[column].data();
  }
  return 0;
}

YARLOLDFUNC(int) YarlMessageFetch(uint16_t session, uint32_t *reserved1, uint32_t *reserved2, const char **text) {
  LOCKED;
  Session *s = find(session);
  if (!s) return YARL_STS_SESSION;
  if (reserved1) *reserved1 = 0;
  if (reserved2) *reserved2 = 0;
  if (!text) return YARL_STS_ARGUMENT;
  *text = nullptr;
  // The text lands in the session's own lastMessage, which the next fetch overwrites. At the end
  // the caller's pointer stays null.
  if (!nextMessage(*s, s->lastMessage)) return YARL_STS_END;
  *text = s->lastMessage.c_str();
  return 0;
}

YARLOLDFUNC(int) YarlDeleteSession(uint16_t session) {
  LOCKED;
  return ended(session, false);
}

YARLOLDFUNC(int) YarlSessionDestroy(uint16_t session) {
  LOCKED;
  return ended(session, true);
}

YARLOLDFUNC(int) YarlXTestEndless(uint32_t endless) {
  LOCKED;
  setEndless(endless != 0);
  return 0;
}
