/*
 * Keeps the editor state's messages in a doubly linked list sorted by position, steps through it
 * and composes the display text. clbReport loads a message through the state's loadString
 * callback, fills in the name and passes the result to clbAddError, which stores its own copy. The
 * stepping functions share errorCurrent and errorStepped, which together tell whether the reader
 * is before the first entry, on an entry or past the last. clbFormatErrorText accepts the null
 * they return at either end.
 */
#include "clb_errors.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clb_scan.h"

static char* clbStrDup(const char* text) {
  if (text == nullptr) return nullptr;
  size_t n = strlen(text) + 1;
  char* copy = static_cast<char*>(malloc(n));
  if (copy != nullptr) memcpy(copy, text, n);
  return copy;
}

// Entries at equal positions keep their order of arrival: with 3, 7, 7 in the list, a new 7 goes
// last and a new 5 goes after the 3. Returns 2 if the entry can't be allocated, otherwise 0.
int clbAddError(ClbEditorState* state, uint32_t messageId, uint32_t line, uint32_t position, const char* text) {
  ClbErrorEntry* entry = static_cast<ClbErrorEntry*>(calloc(1, sizeof(ClbErrorEntry)));
  if (entry == nullptr) return 2;
  entry->messageId = messageId;
  entry->line = line;
  entry->position = position;
  // If this copy fails the entry is still listed, and clbFormatErrorText shows the NoText message
  // for it.
  entry->text = clbStrDup(text);
  // Most entries arrive in position order: search from the tail.
  ClbErrorEntry* after = state->errorTail;
  while (after != nullptr && after->position > position) after = after->previous;
  entry->previous = after;
  entry->next = after ? after->next : state->errorHead;
  if (entry->next)
    entry->next->previous = entry;
  else
    state->errorTail = entry;
  if (after)
    after->next = entry;
  else
    state->errorHead = entry;
  return 0;
}

void clbRemoveError(ClbEditorState* state, ClbErrorEntry* entry) {
  if (entry == nullptr) return;
  if (entry->previous)
    entry->previous->next = entry->next;
  else
    state->errorHead = entry->next;
  if (entry->next)
    entry->next->previous = entry->previous;
  else
    state->errorTail = entry->previous;
  // Stepping must not continue from a freed entry.
  if (state->errorCurrent == entry) state->errorCurrent = nullptr;
  free(entry->text);
  free(entry);
}

void clbClearErrors(ClbEditorState* state) {
  while (state->errorHead) clbRemoveError(state, state->errorHead);
  state->errorHead = nullptr;
  state->errorTail = nullptr;
  state->errorCurrent = nullptr;
  state->errorStepped = 0;
}

// An empty list also returns 1.
int clbErrorsAreWarnings(const ClbErrorEntry* head) {
  for (; head; head = head->next)
    if (head->messageId != ClbMsg::Warning) return 0;
  return 1;
}

ClbErrorEntry* clbLastError(const ClbEditorState* state) { return state->errorHead ? state->errorTail : nullptr; }

// With entries A and B, repeated calls give A, B, null and then null again. errorStepped records
// that the end was passed, so a later step back starts at B instead of a further step forward
// starting over at A.
ClbErrorEntry* clbStepNextError(ClbEditorState* state) {
  ClbErrorEntry* candidate = nullptr;
  if (state->errorCurrent) {
    candidate = state->errorCurrent->next;
    if (candidate == nullptr) state->errorStepped = 1;
  } else if (!state->errorStepped) {
    candidate = state->errorHead;
  }
  state->errorCurrent = candidate;
  return candidate;
}

ClbErrorEntry* clbStepPreviousError(ClbEditorState* state) {
  ClbErrorEntry* candidate = nullptr;
  if (state->errorCurrent)
    candidate = state->errorCurrent->previous;
  else if (state->errorStepped)
    candidate = clbLastError(state);
  // Stepping back leaves the past-the-end state, so after null is returned in front of A the next
  // step forward gives A again.
  state->errorStepped = 0;
  state->errorCurrent = candidate;
  return candidate;
}

// A missing callback or a return of 0 yields an empty string. The last byte is always set to zero,
// so size must be at least 1.
static void clbLoad(const ClbEditorState* state, uint32_t id, char* buf, size_t size) {
  buf[0] = '\0';
  if (state->loadString && state->loadString(state, id, buf, size) == 0) buf[0] = '\0';
  buf[size - 1] = '\0';
}

// Appends src to out (capacity CLB_PANE_TEXT_SIZE), cutting what does not fit.
static void clbAppend(char* out, const char* src) {
  size_t used = strlen(out);
  size_t room = CLB_PANE_TEXT_SIZE - 1 - used;
  size_t n = strlen(src);
  if (n > room) n = room;
  memcpy(out + used, src, n);
  out[used + n] = '\0';
}

void clbFormatErrorText(const ClbEditorState* state, const ClbErrorEntry* entry, char out[CLB_PANE_TEXT_SIZE]) {
  char part[CLB_PANE_TEXT_SIZE];
  out[0] = '\0';
  if (entry == nullptr) {
    clbLoad(state, ClbMsg::NoFurther, out, CLB_PANE_TEXT_SIZE);
    return;
  }
  clbLoad(state, entry->messageId == ClbMsg::Warning ? ClbMsg::WarningLabel : ClbMsg::ErrorLabel, part, sizeof part);
  clbAppend(out, part);
  clbAppend(out, " ");
  char noText[31];
  const char* text = entry->text;
  if (text == nullptr) {
    clbLoad(state, ClbMsg::NoText, noText, sizeof noText);
    text = noText;
  }
  if (entry->line != 0) {
    clbLoad(state, ClbMsg::LineLabel, part, sizeof part);
    clbAppend(out, part);
    snprintf(part, sizeof part, " %u: ", static_cast<unsigned>(entry->line));
    clbAppend(out, part);
  } else {
    clbAppend(out, " ");
  }
  clbAppend(out, text);
}

// Each message's own room: message 4 is composed in 80 characters, every other in 120.
static size_t clbMessageRoom(uint32_t id) { return id == ClbMsg::BadCharacter ? 80 : 120; }

void clbReport(ClbEditorState* state, uint32_t id, uint32_t line, uint32_t position, const char* name,
               size_t nameLength) {
  char format[120];
  clbLoad(state, id, format, sizeof format);
  // Without a loaded text the finding is still recorded, with its id and place but a null text.
  if (format[0] == '\0') {
    clbAddError(state, id, line, position, nullptr);
    return;
  }
  // The placeholder is filled by hand: resource texts are never used as printf formats.
  char text[120];
  // One byte is kept for the terminator, which leaves 79 characters for message 4 and 119 for the
  // others.
  const size_t room = clbMessageRoom(id) - 1;
  size_t out = 0;
  bool filled = false;
  for (const char* p = format; *p && out < room; ++p) {
    // Only the first placeholder is replaced; later ones are copied as they stand. A null name
    // inserts nothing.
    if (!filled && p[0] == '%' && p[1] == 's') {
      for (size_t i = 0; name && i < nameLength && name[i] && out < room; ++i) {
        // A double-byte character that does not fit whole is left out.
        if (clbIsLeadByte(static_cast<unsigned char>(name[i])) && i + 1 < nameLength && name[i + 1]) {
          // With room 79 and 78 characters written, both bytes would end at 80, so the name stops
          // here.
          if (out + 2 > room) break;
          // Copies the lead byte and moves on, so the line below the block copies the trail byte.
          text[out++] = name[i++];
        }
        text[out++] = name[i];
      }
      filled = true;
      ++p;
    } else {
      text[out++] = *p;
    }
  }
  text[out] = '\0';
  clbAddError(state, id, line, position, text);
}
