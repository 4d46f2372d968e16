// Stand-in of the calc editor's formula check: the syntax through the calc parser.
#include "out_formulacheck.h"

#include "clb_errors.h"
#include "clb_parse.h"

namespace {
// Logs each formula check request and parses its formula, reducing the parser's outcome to a
// status code; the log grows until it is cleared.
std::vector<ClbVerifyFormulaCall> calls;
std::string orEmpty(const char *s) { return s ? s : ""; }
}  // namespace

int clbVerifyFormula(void *, FormulaEditRequest *request, int checkOnServer) {
  if (!request) return 5;
  // The strings are copied, null as empty, so an entry outlives its request.
  calls.push_back({orEmpty(request->memberName), orEmpty(request->formula), checkOnServer,
                   orEmpty(request->application), orEmpty(request->database)});
  ClbEditorState state{};
  const int abandoned = clbCheckFormula(&state, request->formula);
  const bool reported = state.errorHead != nullptr;
  // errorHead must be read before this call clears the errors.
  clbClearErrors(&state);
  return abandoned || reported ? 2 : 0;
}

const std::vector<ClbVerifyFormulaCall> &clbVerifyFormulaCalls() { return calls; }

void clbClearVerifyFormulaCalls() { calls.clear(); }
