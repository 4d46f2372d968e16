// The calc error list: every finding of a check, kept in position order, stepped through by the editor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "clb_state.h"

struct ClbErrorEntry {
  uint32_t messageId;  // string id in the editor's resource library; 51 marks a warning
  uint32_t line;       // from 1; 0 when the message has no line
  uint32_t position;   // character offset of the caret, the sort key
  char* text;          // owned, may be null
  ClbErrorEntry* next;
  ClbErrorEntry* previous;
};

namespace ClbMsg {
enum : uint32_t {
  Success = 1,
  NoFurther = 2,
  CheckFailed = 3,
  BadCharacter = 4,
  NoStatement = 5,
  Warning = 51,
  ErrorLabel = 257,
  LineLabel = 258,
  NoText = 259,
  WarningLabel = 281,
};
}

const size_t CLB_PANE_TEXT_SIZE = 200;

// 0, or 2 when the entry cannot be allocated (nothing is added). Keeps equal positions in arrival order.
int clbAddError(ClbEditorState* state, uint32_t messageId, uint32_t line, uint32_t position, const char* text);
void clbRemoveError(ClbEditorState* state, ClbErrorEntry* entry);
void clbClearErrors(ClbEditorState* state);
// 1 when the list is empty or holds only warnings.
int clbErrorsAreWarnings(const ClbErrorEntry* head);
ClbErrorEntry* clbLastError(const ClbEditorState* state);

// Steps of the editor's next/previous commands; the entry now current, null when there is none to show.
ClbErrorEntry* clbStepNextError(ClbEditorState* state);
ClbErrorEntry* clbStepPreviousError(ClbEditorState* state);
// The message pane's text for an entry (or string 2 for none), cut to the pane buffer.
void clbFormatErrorText(const ClbEditorState* state, const ClbErrorEntry* entry, char out[CLB_PANE_TEXT_SIZE]);

// Adds message `id` with its resource text; `name` fills a "%s" placeholder when given.
void clbReport(ClbEditorState* state, uint32_t id, uint32_t line, uint32_t position, const char* name = nullptr,
               size_t nameLength = 0);
