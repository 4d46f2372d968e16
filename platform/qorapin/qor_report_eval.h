// The report evaluator: the report-script subset the query composer sends, run over a read
// outline; it reads no cell values, so every line's value is #Missing. Portable: outline model
// in, lines out.
//
// Grammar (words and command names ignore case; "//" starts a comment to the line's end):
//   script     := { item } ; every report ends with "!", text after the last "!" may only
//                 be blanks and comments
//   item       := "{" format { format } "}"          SUPHEADING NOINDENTGEN TABDELIM TABDELIMIT
//                                                    OUTMBRNAMES OUTALTNAMES DECIMAL n
//                                                    INDENTGEN n PAGELENGTH n
//               | "<PREVIEW" | "<SETUP" | "<ACCON" | "<SYM" | "<QUOTE" | "<END"
//               | "<OUTALT" | "<OUTALTRESET" | "<SUPSHARE" | "<SUPSHAREOFF"
//               | "<OUTALTSELECT" quoted             an alias table of the outline
//               | ("<PAGE" | "<COLUMN" | "<ROW") "(" quoted { "," quoted } ")"   dimensions
//               | "<Link" "(" expr ")" | selector
//               | "<ORDERBY" "(" quoted { "," "@DATACOL" "(" n ")" ["ASC" | "DESC"] } ")"
//               | "<RESTRICT" "(" rexpr ")"
//               | ("<TOP" | "<BOTTOM") "(" quoted "," n "," "@DATACOL" "(" n ")" ")"
//               | "!"
//   expr       := conj { "OR" conj } ;  conj := term { "AND" term } ;  term := { "NOT" } primary
//   primary    := "(" expr ")" | selector
//   selector   := quoted [ "(" quoted ")" ]          a member, a generation or level name, or
//                                                    a dynamic-time-series member with its
//                                                    latest period
//               | ("<DESC" | "<IDESC" | "<CHILD" | "<ICHILD") "(" quoted ")"
//               | ("<GEN" | "<LEVEL" | "<LEV") "(" quoted "," quoted ")"   dimension, name or number
//               | "<UDA" "(" quoted "," quoted ")"   dimension, user attribute
//               | "<MATCH" "(" quoted "," quoted ")" a member (its dimension), a pattern
//               | "<WithAttr" "(" quoted "," symbol "," (quoted | "<ToDate" "(" quoted "," quoted ")") ")"
//   symbol     := "=" | "!=" | "<>" | "<" | ">" | "<=" | ">=" | "含む" (code page 932; "IN")
//   rexpr      := rterm { ("AND" | "OR") rterm } ;  rterm := "(" rexpr ")" | column op value
//   column     := "@DATACOL" "(" n ")" ;  value := number | column | "#Missing"
//
// Output per report: the row dimensions (named by <ROW, then every other dimension that got
// members, in the order of its first selection; page and column dimensions are not printed)
// combine into one line per member combination, the first dimension varying slowest:
// "name<TAB>name<TAB>#Missing<LF>". A dimension without selected members prints itself.
// Selector results are in outline order (members before their descendants); lines of one
// dimension keep the order of the script. Aliases replace names under {OUTALTNAMES} or
// <OUTALT (the member's name where it has none in the table).
#ifndef QOR_REPORT_EVAL_H
#define QOR_REPORT_EVAL_H

#include <stddef.h>
#include <stdint.h>

#include <string>

class OtlOutline;

// Bounds on hostile scripts: text size, nesting of parentheses and NOT, output size and
// lines, and the work of the selections.
constexpr size_t kQorReportMaxScript = 4u << 20;
constexpr int kQorReportMaxDepth = 64;
constexpr size_t kQorReportMaxOutput = 64u << 20;
constexpr size_t kQorReportMaxLines = 1u << 21;
// Member visits of all selections of one script (hostile scripts repeat costly selectors).
constexpr uint64_t kQorReportMaxWork = 100000000u;

struct QorReportError {
  int line = 0;        // from 1
  std::string token;   // the text where the script went wrong ("" at its end)
  std::string reason;
  // "Report script error in line N at "token": reason"
  std::string message() const;
};

// Runs the script; on success output holds the lines of every report in order. On failure
// error names the line and the token; output is left empty.
bool qorRunReport(const OtlOutline &outline, const char *script, size_t size, std::string &output,
                  QorReportError &error);

#endif
