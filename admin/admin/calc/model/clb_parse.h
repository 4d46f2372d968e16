// The two checks of the calc language: scripts and member formulas.
#pragma once

#include <cstddef>

#include "clb_state.h"

// 0 when the parse reached its end or there was nothing to check, 1 when it was abandoned.
int clbCheckScript(ClbEditorState* state, const char* text, size_t length);
int clbCheckFormula(ClbEditorState* state, const char* text, size_t length);
int clbCheckScript(ClbEditorState* state, const char* text);
int clbCheckFormula(ClbEditorState* state, const char* text);

// Deepest parser stack, in states, before a check is abandoned.
const int CLB_PARSER_STACK = 300;
