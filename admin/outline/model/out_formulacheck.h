// The calc editor's windowless check of one member formula, as verification calls it. Until
// the calc editor brings its own, this stand-in checks the formula's syntax with the calc
// language's parser and records each call.
#ifndef OUT_FORMULACHECK_H
#define OUT_FORMULACHECK_H

#include <string>
#include <vector>

#include "out_verify.h"

// 5 no request; 2 the formula does not parse; 0 sound (no formula is sound).
int clbVerifyFormula(void *outlineWindow, FormulaEditRequest *request, int checkOnServer);

struct ClbVerifyFormulaCall {
  std::string memberName;
  std::string formula;
  int checkOnServer;
  std::string application;
  std::string database;
};
const std::vector<ClbVerifyFormulaCall> &clbVerifyFormulaCalls();
void clbClearVerifyFormulaCalls();

#endif
