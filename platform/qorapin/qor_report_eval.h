// The report evaluator: the report-script subset the query composer sends, run over a read
// outline and, when given, the database's stored cells. Portable: outline model in, lines out.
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
// "name<TAB>name<TAB>value<LF>": the stored value of the cell the line's members name (every
// other dimension at its own top member), "#Missing" where none is stored or no cells are
// given. A dimension without selected members prints itself.
// Selector results are in outline order (members before their descendants); lines of one
// dimension keep the order of the script. Aliases replace names under {OUTALTNAMES} or
// <OUTALT (the member's name where it has none in the table).
#ifndef QOR_REPORT_EVAL_H
#define QOR_REPORT_EVAL_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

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
// The stored cells a report reads: the value at the members named per dimension (dimension
// and member names as the outline spells them); false where no value is stored.
class QorReportCells {
 public:
  virtual ~QorReportCells() {}
  virtual bool value(const std::vector<std::pair<std::string, std::string>> &at, double *v) const = 0;
};

// The console's report writer (QorBeginReport to QorEndReport) runs a user's script, which may
// hold more than the subset: with a writer, a quoted text at the start of an item that names no
// member, generation or level prints as a line of its own where it stands, <MEMBERS> prints
// members' lines there, a ">" right after a command's letters belongs to the command, and a
// command the subset lacks (with its parenthesised arguments), a stray word or a format block
// with an unknown format is skipped and its text kept in ignored, in script order.
// {PAGELENGTH n} sets pageLength (the last one wins); the writer breaks the pages.
struct QorReportWriter {
  std::vector<std::string> members;  // the lines <MEMBERS> prints
  std::vector<std::string> ignored;
  long pageLength = 0;
};

bool qorRunReport(const OtlOutline &outline, const char *script, size_t size, std::string &output,
                  QorReportError &error, const QorReportCells *cells = nullptr,
                  QorReportWriter *writer = nullptr);

#endif
