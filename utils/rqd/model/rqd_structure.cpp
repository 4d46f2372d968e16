// Query structure rules as plain data.
#include "rqd_structure.h"

#include "rqd_query.h"

// Decides on and derives from a query's structure as plain data, keeping nothing between calls
// except the unfinished line in the preview reader. Placement sorts indices by type and then fills
// empty columns before empty rows, each from the end of the page list: two page dimensions give
// columns {1} and rows {0}, while a single one fills the columns and leaves the rows empty.
// Preview output goes through Piece once per chunk and then End, and the member lists can be
// multiplied into column combinations under a limit.
RqdPlacement rqdPlaceDimensions(const std::vector<unsigned>& types) {
  RqdPlacement p;
  for (size_t i = 0; i < types.size(); ++i) {
    switch (types[i]) {
      case RQD_DIMTYPE_ROWS: p.rows.push_back(i); break;
      case RQD_DIMTYPE_COLUMNS: p.columns.push_back(i); break;
      case RQD_DIMTYPE_ATTRIBUTE:
      case RQD_DIMTYPE_ATTRIBUTE_LINKED: p.available.push_back(i); break;
      default: p.page.push_back(i); break;
    }
  }
  if (p.columns.empty() && !p.page.empty()) {
    p.columns.insert(p.columns.begin(), p.page.back());
    p.page.pop_back();
  }
  if (p.rows.empty() && !p.page.empty()) {
    p.rows.push_back(p.page.back());
    p.page.pop_back();
  }
  return p;
}

namespace {

const int kYes = 6;
bool rqdRowsOrColumns(long place) { return place == RQD_LOCATION_ROW || place == RQD_LOCATION_COLUMN; }

}  // namespace

RqdMoveAnswer rqdCanMoveDimension(const RqdMoveQuestion& q, const std::function<int(unsigned)>& confirm) {
  if (!q.headersExist) return RQD_MOVE_REFUSED;
  // This comes before the places are compared, so a reorder within the rows or columns needs the
  // confirmation too. Without a callback the answer counts as no.
  if ((rqdRowsOrColumns(q.from) || rqdRowsOrColumns(q.to)) && q.ask && q.hasSortOrRestrictions &&
      (!confirm || confirm(2) != kYes))
    return RQD_MOVE_REFUSED;
  if (q.from != q.to) {
    const bool betweenRowsAndColumns = rqdRowsOrColumns(q.from) && rqdRowsOrColumns(q.to);
    // Rules survive a swap between rows and columns or a move out of the available dimensions;
    // other changes of place drop them, after confirmation 1 if asking is on.
    if (q.from == RQD_LOCATION_AVAILABLE || betweenRowsAndColumns || !q.hasRules) return RQD_MOVE_KEEP_RULES;
    if (!q.ask) return RQD_MOVE_DROP_RULES;
    return confirm && confirm(1) == kYes ? RQD_MOVE_DROP_RULES : RQD_MOVE_REFUSED;
  }
  return q.afterIsSelfOrPrevious ? RQD_MOVE_REFUSED : RQD_MOVE_REORDER;
}

std::string rqdPreviewReport(const std::string& selection) {
  if (selection.empty()) return std::string();
  return "{SUPHEADING} {NOINDENTGEN} {TABDELIM}\r\n<PREVIEW\r\n" + selection + "\r\n!";
}

void rqdSplitPreviewPiece(const char* piece, size_t size, std::vector<std::string>& members) {
  size_t at = 0;
  while (piece && at < size) {
    size_t end = at;
    while (end < size && piece[end] != '\n') ++end;
    if (end == size) return;  // the last line has no line feed
    size_t tab = at;
    while (tab < end && piece[tab] != '\t') ++tab;
    if (tab == end) return;  // a line without a tab
    members.emplace_back(piece + at, tab - at);
    at = end + 1;
  }
}

void RqdPreviewReader::Piece(const char* piece, size_t size) {
  if (!piece) return;
  std::string text;
  text.reserve(m_tail.size() + size);
  // The swap empties the tail, so a piece that ends early leaves nothing to be joined to the next.
  // Pieces "Ea" and "st\t1\n" give "East".
  text.swap(m_tail);
  text.append(piece, size);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      m_tail.assign(text, at, std::string::npos);  // read on with the next piece
      return;
    }
    size_t tab = text.find('\t', at);
    // The search for a tab runs past the line feed, so a tab found beyond it belongs to a later
    // line.
    if (tab == std::string::npos || tab > end) return;  // a line without a tab ends the piece
    m_members.emplace_back(text, at, tab - at);
    at = end + 1;
  }
}

void RqdPreviewReader::End() {
  size_t tab = m_tail.find('\t');
  if (tab != std::string::npos) m_members.emplace_back(m_tail, 0, tab);
  m_tail.clear();
}

bool rqdCombineColumns(std::vector<std::string>& combinations, const std::vector<std::string>& members, bool first,
                       size_t limit) {
  if (first) {
    if (members.size() > limit) {
      combinations.clear();
      return false;
    }
    combinations = members;
    return true;
  }
  // The product is checked before anything of it is built.
  if (!members.empty() && combinations.size() > limit / members.size()) {
    // Dividing the limit keeps the check free of overflow: with limit 256 and 13 members at most
    // 19 combinations pass, since 20 would make 260.
    combinations.clear();
    return false;
  }
  // An empty member list reaches this point too and leaves no combinations, yet counts as success.
  std::vector<std::string> next;
  next.reserve(combinations.size() * members.size());
  for (const std::string& earlier : combinations)
    for (const std::string& member : members) next.push_back(earlier + ", " + member);
  combinations.swap(next);
  return true;
}

unsigned rqdMaximumColumns(bool read, bool isNumber, long long value) {
  // The upper bound keeps the cast from truncating: 4294967296 would become 0.
  if (!read || !isNumber || value < 1 || value > 0xFFFFFFFFll) return RQD_DEFAULT_MAXIMUM_COLUMNS;
  return static_cast<unsigned>(value);
}
