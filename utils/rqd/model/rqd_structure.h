// The rules that keep a worksheet's query structure consistent, as plain data: where a new
// query's dimensions go, whether and how a dimension may move, the preview report that
// lists a column dimension's members, the splitting of its output, and the column
// combinations sorting and data filtering work on.
#ifndef RQD_STRUCTURE_H
#define RQD_STRUCTURE_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Dimension types the placement looks at.
#define RQD_DIMTYPE_ROWS 1
#define RQD_DIMTYPE_COLUMNS 3
#define RQD_DIMTYPE_ATTRIBUTE 6
#define RQD_DIMTYPE_ATTRIBUTE_LINKED 7

// Where each dimension of a new query goes, as indices into the types given in database
// order: type 1 to the rows, type 3 to the columns, types 6 and 7 to the available
// dimensions, any other to the page. With no column dimension the last page dimension
// becomes the first column one; then with no row dimension the (new) last page dimension
// goes to the rows.
struct RqdPlacement {
  std::vector<size_t> page, rows, columns, available;
};
RqdPlacement rqdPlaceDimensions(const std::vector<unsigned>& types);

// The answers to "may this dimension move" (notification code 7).
enum RqdMoveAnswer { RQD_MOVE_REFUSED = 0, RQD_MOVE_REORDER = 1, RQD_MOVE_DROP_RULES = 2, RQD_MOVE_KEEP_RULES = 3 };

struct RqdMoveQuestion {
  long from = 0, to = 0;          // layout places 114 to 117
  bool headersExist = true;       // both places' headers under the dimensions node
  bool hasRules = false;          // the dimension holds member selection rules
  bool hasSortOrRestrictions = false;
  bool ask = false;               // ask the confirmation messages
  bool afterIsSelfOrPrevious = false;  // a reorder that would change nothing
};
// The decision; `confirm` asks a confirmation message by id (1 or 2) and answers IDYES (6)
// to go on. It is called only while `ask` is set.
RqdMoveAnswer rqdCanMoveDimension(const RqdMoveQuestion& q, const std::function<int(unsigned)>& confirm);

// The preview report for a member selection: empty for an empty one.
std::string rqdPreviewReport(const std::string& selection);

// Appends the members of one piece of preview output: per line, the text before its
// first tab. A line without a tab, or a last line without its line feed, ends the piece.
// Reads exactly `size` bytes, whatever their line ends.
void rqdSplitPreviewPiece(const char* piece, size_t size, std::vector<std::string>& members);

// The members of a whole preview output read piece by piece. Within a piece the rule above
// holds, but a last line without its line feed is a line the server split between pieces:
// it is kept and read with the start of the next piece, so no member is cut in two. At the
// end of the output a kept line counts when it has its tab.
class RqdPreviewReader {
 public:
  explicit RqdPreviewReader(std::vector<std::string>& members) : m_members(members) {}
  void Piece(const char* piece, size_t size);
  void End();

 private:
  std::vector<std::string>& m_members;
  std::string m_tail;
};

// Column combinations so far, combined with one more dimension's members: every earlier
// combination followed by ", " and each member, the earlier one varying slowest (the
// first dimension gives its members). False, with the list emptied, as soon as the count
// would pass `limit`; nothing beyond the limit is built.
bool rqdCombineColumns(std::vector<std::string>& combinations, const std::vector<std::string>& members, bool first,
                       size_t limit);

// "MaximumColumns": 256 unless a number of at least 1 was read.
#define RQD_DEFAULT_MAXIMUM_COLUMNS 256u
unsigned rqdMaximumColumns(bool read, bool isNumber, long long value);

#endif
