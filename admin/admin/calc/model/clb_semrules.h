// The checker's rules by node type, one file per model area: the outline rules in
// clb_semrules.cpp, the function table in clb_functions.cpp.
#pragma once

#include "clb_sem.h"

void clbCheckFunction(ClbEditorState* state, ClbCheck* check, ClbNode* node);
void clbCheckDimensionName(ClbEditorState* state, ClbCheck* check, ClbNode* node);
void clbCheckMemberOnly(ClbEditorState* state, ClbCheck* check, ClbNode* node);
void clbCheckMemberCombination(ClbEditorState* state, ClbCheck* check, ClbNode* node);
void clbCheckMemberReference(ClbEditorState* state, ClbCheck* check, ClbNode* node);
void clbCheckAssignmentTarget(ClbEditorState* state, ClbCheck* check, ClbNode* node);
void clbCheckCurrencyName(ClbEditorState* state, ClbCheck* check, ClbNode* node);
void clbCheckCrossDimensional(ClbEditorState* state, ClbCheck* check, ClbNode* node);
void clbCheckCurrencyConversion(ClbEditorState* state, ClbCheck* check, ClbNode* node);
void clbCheckRange(ClbEditorState* state, ClbCheck* check, ClbNode* node);

// Most names a cross-dimensional reference is checked with.
const size_t CLB_CROSSDIM_NAMES = 1400;
