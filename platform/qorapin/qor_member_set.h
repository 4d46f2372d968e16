// Member-set texts: the text of a security filter's row (and of a partition's area),
// parsed and checked against a read outline into one set of members per dimension.
// Portable: outline and text in, positions out.
//
// Grammar (function names ignore case; member names follow the outline's case rule; blanks,
// tabs and line ends between tokens are ignored):
//   spec      := item { "," item } [ "," ]   (the last "," for areas only)
//   item      := name | function
//   name      := quoted | plain
//   quoted    := '"' { any character but '"' and line ends } '"'
//   plain     := a run of characters other than blanks, line ends, ',', '(', ')' and '"',
//                not starting with "@"
//   function  := "@" word "(" arguments ")"
//
//   @ANCESTORS(m) @IANCESTORS(m)          ancestors of m up to its dimension ("I": and m)
//   @ALLANCESTORS(m) @IALLANCESTORS(m)    the same, also of every shared member named m
//   @CHILDREN(m) @ICHILDREN(m)            children of m
//   @DESCENDANTS(m) @IDESCENDANTS(m)      every member below m
//   @LSIBLINGS(m) @ILSIBLINGS(m)          siblings before m
//   @RSIBLINGS(m) @IRSIBLINGS(m)          siblings after m
//   @SIBLINGS(m) @ISIBLINGS(m)            all siblings of m
//   @GENMBRS(d, g)                        members of dimension d at generation g (a number
//                                         from 1, the dimension, or a generation name)
//   @LEVMBRS(d, l)                        members of d at level l (a number from 0, the
//                                         leaves, or a level name)
//   @RELATIVE(m, g)                       members at generation g related to m: below it
//                                         when g is deeper, its ancestor when g is higher
//   @MATCH(m, pattern)                    m and the members below it whose name matches
//                                         the pattern ("*" any run, "?" one character)
//   @UDA(d, u)                            members of dimension d carrying user attribute u
//   @ATTRIBUTE(a)                         base members associated with attribute member a
//                                         or with a member below it
//   @WITHATTR(d, op, value)               base members whose attribute of dimension d
//                                         compares so with the value; op is one of
//                                         "=" "!=" "<>" "<" ">" "<=" ">=" "IN" (contains)
//   @TODATE(format, date)                 a date, only as the value of @WITHATTR; format
//                                         "mm-dd-yyyy" or "dd-mm-yyyy"
// Arguments m, d, a, g, l, u, pattern, op and value are names (quoted or plain).
#ifndef QOR_MEMBER_SET_H
#define QOR_MEMBER_SET_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

class QorOutlineWalk;

// Bounds on hostile texts: the size of one member-set text and the member visits of all its
// selections.
constexpr size_t kQorMemberSetMaxText = 65536;
constexpr uint64_t kQorMemberSetMaxWork = 50000000u;

struct QorMemberSetError {
  size_t position = 0;  // byte offset from 1 of the token where the text went wrong (size + 1: its end)
  std::string token;    // that token ("" at the end of the text)
  std::string reason;
  // "position N at "token": reason" (or "at the end: reason")
  std::string message() const;
};

struct QorMemberSets {
  struct Dimension {
    uint32_t dimension;              // the dimension's outline position
    std::vector<uint32_t> members;   // outline positions, sorted, each once
  };
  // The dimensions that got members, in the order of their first selection.
  std::vector<Dimension> dimensions;
  // The members chosen in one dimension, or null when none were.
  const std::vector<uint32_t> *of(uint32_t dimension) const;
};

// How a text is read. Partition areas take both: the member-selection dialog ends each
// dimension's members with ", ", and a function that finds nothing (@CHILDREN of a leaf)
// still names its dimension, so that the area covers no cells rather than all of them.
struct QorMemberSetOptions {
  bool trailingSeparator = false;    // a "," may end the text
  bool keepEmptyDimensions = false;  // an item that selects nothing keeps its dimension, empty
};

// Parses the text and selects its members. On failure sets is left empty and error names the
// first fault.
bool qorParseMemberSets(const QorOutlineWalk &walk, const char *text, size_t size, QorMemberSets &sets,
                        QorMemberSetError &error, const QorMemberSetOptions &options = QorMemberSetOptions());

#endif
