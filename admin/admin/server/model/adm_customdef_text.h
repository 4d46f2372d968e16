// The custom definition managers' and editors' text work, without window handles: the
// admin-language statements that list, create, drop and refresh custom-defined functions and
// macros, the reading of the listings into records, and the status shown for a definition.
// Texts are code page 932.
#ifndef ADM_CUSTOMDEF_TEXT_H
#define ADM_CUSTOMDEF_TEXT_H

#include <cstdint>
#include <string>
#include <vector>

// "<ｸﾞﾛｰﾊﾞﾙ>": the scope of the server's global definitions (the program's string 2000).
extern const char kAdmGlobalScope[];

// The scope names the global definitions: "<ｸﾞﾛｰﾊﾞﾙ>" ignoring letter case.
bool admCdIsGlobal(const std::string &scope);
// Same scope and same name, both ignoring letter case as the server compares them.
bool admCdSameDefinition(const std::string &scopeA, const std::string &nameA,
                         const std::string &scopeB, const std::string &nameB);

// Without leading and trailing blanks, tabs, carriage returns and line feeds.
std::string admCdTrim(const std::string &text);
// The value in single quotes, each single quote inside written twice.
std::string admCdQuote(const std::string &value);
// Every carriage return, carriage return and line feed, and lone line feed as CR LF.
std::string admNormalizeLineEnds(const std::string &text);
// The text shown in a grid cell: carriage returns, line feeds and tabs as blanks.
std::string admCdDisplayText(const std::string &text);

// The string id of the status shown for a listed status text: 2116 not loaded, 2117 loaded,
// 2118 replaced, 1020 unknown; 0 when the text is shown as it stands (it does not start with
// a digit and is not empty).
unsigned admCdStatusStringId(const std::string &status);

struct AdmCustomFunction {
  std::string scope, name, className, method, spec, comment, status;
  bool runtime = false;
};

struct AdmCustomMacro {
  std::string scope, name, signature, expansion, spec, comment, status;
};

// Why a statement could not be built; the editor puts the focus on the field named.
enum AdmCdBuildResult {
  ADM_CD_BUILT = 0,
  ADM_CD_NAME_SHORT,        // a name shorter than 2 bytes (checked builds)
  ADM_CD_EXPANSION_EMPTY,   // checked macro builds
  ADM_CD_CLASS_EMPTY,       // checked function builds
  ADM_CD_METHOD_EMPTY,      // checked function builds
  ADM_CD_SIGNATURE_BAD      // a signature holding a single quote or a line end (every build)
};

// The "create or replace" statement of the fields. The fields are trimmed in place as the
// editor's are (the comment is trimmed only in the statement); with checks, the required
// fields are checked too. statement is set only when the result is ADM_CD_BUILT.
AdmCdBuildResult admCdFunctionStatement(AdmCustomFunction &f, bool checks, std::string &statement);
AdmCdBuildResult admCdMacroStatement(AdmCustomMacro &m, bool checks, std::string &statement);

// "display function|macro" with " on application '<application>'" unless it is the global scope.
std::string admCdListStatement(bool macro, const std::string &application);
// "drop function|macro" of the definition; the scope part is left out for a global one.
std::string admCdDropStatement(bool macro, const std::string &scope, const std::string &name);
std::string admCdRefreshStatement(const std::string &application);

// The records of a listing's rows (text of each output column). global: only rows with an
// empty scope, each name once (the first), as the global entry lists them. Missing columns
// read as empty. The status is the listed text; the caller translates it for display.
std::vector<AdmCustomFunction> admCdReadFunctions(const std::vector<std::vector<std::string>> &rows,
                                                  bool global);
std::vector<AdmCustomMacro> admCdReadMacros(const std::vector<std::vector<std::string>> &rows,
                                            bool global);

#endif
