// qoryarl's exports: sessions of the shared table, the session record the caller gave, and
// the row cursor with the buffers the caller bound to the columns.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

#include "qoryarl.h"
#include "yarl_client.h"

// The sizes and offsets are the binary contract with callers: a member moved or resized stops the
// build here instead of shifting writes within the caller's record.
static_assert(sizeof(YARLINIT) == 258, "initialisation record");
static_assert(sizeof(YARLSESSIONREC) == 304 && offsetof(YARLSESSIONREC, message) == 8 &&
                  offsetof(YARLSESSIONREC, columnCount) == 276 && offsetof(YARLSESSIONREC, rowCount) == 280 &&
                  offsetof(YARLSESSIONREC, context) == 288 && offsetof(YARLSESSIONREC, instance) == 292 &&
                  offsetof(YARLSESSIONREC, localContext) == 296,
              "session record");
static_assert(sizeof(YARLCOLUMNDESC) == 72 && offsetof(YARLCOLUMNDESC, type) == 64, "column description");

using namespace yarlclient;

namespace {

// The buffer is the caller's and only its address is kept, so it must stay valid until the next
// YarLExec drops the binding or the session ends. For text, size leaves out the terminating NUL.
struct Binding {
  void *buffer = nullptr;
  uint32_t size = 0;
  uint32_t libType = 0;
};

// What this library keeps beside a session of the table.
struct Extra {
  // Owned by the caller; YarLExec and YarLMessageFetch write through it, so it must outlive the
  // session.
  YARLSESSIONREC *record = nullptr;
  std::map<uint32_t, Binding> bindings;  // by column, from 1
  // Counted from 0; it equals the row count once the last row was delivered.
  uint32_t nextRow = 0;
};
// Entries are made in made() and go in ended() and YarLTerm. The exports look a session up with
// find() first, because indexing this map with an unknown number would create an entry with a null
// record.
std::map<uint16_t, Extra> g_extra;

// One lock guards both g_extra and the session table. It is held for the whole export, so a long
// statement in one session holds up calls on the others.
#define LOCKED std::lock_guard<std::recursive_mutex> guard(lock())

void showMessage(YARLSESSIONREC *record, const std::string &text) {
  copyText(record->message, sizeof record->message, text.c_str());
}

// The longest text of a column, in bytes.
uint32_t columnSize(const QORXYARLOUTPUT *out, uint32_t column) {
  size_t longest = 0;
  for (uint32_t r = 0; r < out->rowCount; ++r) {
    // Cells lie row after row and column counts from 0 here: with 8 columns, row 1 and column 5
    // give cell 13.
    size_t n = strlen(out->cells[(size_t)r * out->columnCount + column].text);
    if (n > longest) longest = n;
  }
  return (uint32_t)longest;
}

// The status argument is the result of create() or attach(), so *session is already filled in when
// this runs. On failure the record stays untouched and no entry is made.
int made(int st, YARLSESSIONREC *record, uint16_t *session) {
  if (st) return st;
  Extra &e = g_extra[*session];
  e = Extra();
  e.record = record;
  record->message[0] = 0;
  record->columnCount = record->rowCount = 0;
  return 0;
}

// The entry goes only after end() agreed; a session refused for the wrong kind of ending keeps its
// record and bindings and works on.
int ended(uint16_t session, bool own) {
  int st = end(session, own);
  if (!st) g_extra.erase(session);
  return st;
}

}  // namespace

YARLNEWFUNC(int) YarLInit(YARLINIT *init) {
  LOCKED;
  if (!init || init->version != YARL_INIT_VERSION) return YARL_STS_ARGUMENT;
  return start();
}

YARLNEWFUNC(int) YarLTerm(void) {
  LOCKED;
  g_extra.clear();
  return stop();
}

YARLNEWFUNC(int) YarLSessionCreate(const char *server, const char *user, const char *password,
                                   YARLSESSIONREC *record, uint16_t *session) {
  LOCKED;
  // Tested before the log-in, since create() knows nothing of the record.
  if (!record || !session) return YARL_STS_ARGUMENT;
  return made(create(server, user, password, session), record, session);
}

YARLNEWFUNC(int) YarLSetSession(const char *server, const char *user, const char *password,
                                YARLSESSIONREC *record, uint16_t *session) {
  LOCKED;
  (void)server, (void)user, (void)password;  // the context says who is logged in where
  if (!record || !session) return YARL_STS_ARGUMENT;
  return made(attach(record->context, session), record, session);
}

YARLNEWFUNC(int) YarLExec(uint16_t session, const char *statement, uint32_t options) {
  LOCKED;
  (void)options;
  Session *s = find(session);
  if (!s) return YARL_STS_SESSION;
  Extra &e = g_extra[session];
  // Bindings and cursor belong to the previous output, so the caller must bind its columns again
  // after a new statement.
  e.bindings.clear();
  e.nextRow = 0;
  int st = exec(session, statement);
  // Read only after exec(), which frees the old output and may set a new one.
  e.record->columnCount = s->output ? s->output->columnCount : 0;
  e.record->rowCount = s->output ? s->output->rowCount : 0;
  std::string first;
  // This takes the first message off the queue, so YarLMessageFetch goes on with the second.
  if (st && nextMessage(*s, first)) {
    showMessage(e.record, first);
  } else {
    e.record->message[0] = 0;
  }
  return st;
}

YARLNEWFUNC(int) YarLOutputDescribe(uint16_t session, uint32_t first, uint32_t count, YARLCOLUMNDESC *columns) {
  LOCKED;
  Session *s = find(session);
  if (!s) return YARL_STS_SESSION;
  const QORXYARLOUTPUT *out = s->output;
  // Testing count first keeps the subtraction from wrapping. With 8 columns, first 1 and count 8
  // pass (0 > 0 is false), while first 2 and count 8 are refused (1 > 0).
  if (!out || !columns || first < 1 || count > out->columnCount || first - 1 > out->columnCount - count)
    return YARL_STS_ARGUMENT;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t c = first - 1 + i;
    YARLCOLUMNDESC &d = columns[i];
    memset(&d, 0, sizeof d);
    copyText(d.name, sizeof d.name, out->columns[c].name);
    d.type = out->columns[c].type;
    d.size = columnSize(out, c);
  }
  return 0;
}

YARLNEWFUNC(int) YarLColumnDefine(uint16_t session, uint32_t column, void *buffer, uint32_t size, uint32_t libType,
                                  uint32_t reserved1, uint32_t reserved2, uint32_t reserved3) {
  LOCKED;
  (void)reserved1, (void)reserved2, (void)reserved3;
  Session *s = find(session);
  if (!s) return YARL_STS_SESSION;
  if (!s->output || column < 1 || column > s->output->columnCount || !buffer) return YARL_STS_ARGUMENT;
  // Text takes even size 0, which delivers just the NUL.
  bool fits = (libType == YARL_LIBTYPE_BOOLEAN && size >= 1) || (libType == YARL_LIBTYPE_DOUBLE && size >= 8) ||
              libType == YARL_LIBTYPE_TEXT;
  if (!fits) return YARL_STS_ARGUMENT;
  g_extra[session].bindings[column] = {buffer, size, libType};
  return 0;
}

YARLNEWFUNC(int) YarLOutputFetch(uint16_t session, uint32_t options) {
  LOCKED;
  (void)options;
  Session *s = find(session);
  if (!s) return YARL_STS_SESSION;
  Extra &e = g_extra[session];
  const QORXYARLOUTPUT *out = s->output;
  // An empty output ends even in endless mode; otherwise rowCount - 1 below would wrap.
  if (!out || !out->rowCount) return YARL_STS_END;
  if (e.nextRow >= out->rowCount) {
    if (!endless()) return YARL_STS_END;
    e.nextRow = out->rowCount - 1;
  }
  const QORXYARLCELL *row = out->cells + (size_t)e.nextRow * out->columnCount;
  for (auto &b : e.bindings) {
    // Columns are bound from 1 but cells count from 0. The range was checked against this same
    // output when the column was bound.
    const QORXYARLCELL &cell = row[b.first - 1];
    const Binding &bind = b.second;
    if (bind.libType == YARL_LIBTYPE_BOOLEAN) {
      *(char *)bind.buffer = cell.flag ? '0' : '1';
    } else if (bind.libType == YARL_LIBTYPE_DOUBLE) {
      memcpy(bind.buffer, &cell.number, sizeof cell.number);
    } else {
      // The extra byte is the NUL: a column bound with size 3 needs a buffer of 4 bytes.
      copyText((char *)bind.buffer, (size_t)bind.size + 1, cell.text);
    }
  }
  ++e.nextRow;
  return 0;
}

YARLNEWFUNC(int) YarLMessageFetch(uint16_t session) {
  LOCKED;
  Session *s = find(session);
  if (!s) return YARL_STS_SESSION;
  YARLSESSIONREC *record = g_extra[session].record;
  std::string text;
  if (!nextMessage(*s, text)) {
    record->message[0] = 0;
    return YARL_STS_END;
  }
  showMessage(record, text);
  return 0;
}

YARLNEWFUNC(int) YarLDeleteSession(uint16_t session) {
  LOCKED;
  return ended(session, false);
}

YARLNEWFUNC(int) YarLSessionDestroy(uint16_t session) {
  LOCKED;
  return ended(session, true);
}

YARLNEWFUNC(int) YarLXTestEndless(uint32_t endless) {
  LOCKED;
  // The flag is this DLL's own; LIBYARL has a separate one.
  setEndless(endless != 0);
  return 0;
}
