// The worksheet's report-script collector and printer, and the pieces the tree nodes build
// their lines from: rule lines, the OR-joining of filter fragments, the restriction block.
// Plain code: the node side walks the tree and hands the texts in; nothing here sees a
// window, a registry key or a file.
//
// No name or value may turn into a report command: every name and value the script takes
// in is checked on the way in, and a query that took in a bad one refuses to print any
// script until it is reset. The refusal names the item, so the caller can say which.
#ifndef RQD_QUERY_H
#define RQD_QUERY_H

#include <cstdint>
#include <string>
#include <vector>

// Layout places, named by the string ids of their names.
#define RQD_LOCATION_PAGE 114
#define RQD_LOCATION_ROW 115
#define RQD_LOCATION_COLUMN 116
#define RQD_LOCATION_AVAILABLE 117

// Rule kinds and relation bits.
enum : int {
  RQD_RULE_MEMBER = 1,
  RQD_RULE_GENERATION = 2,
  RQD_RULE_LEVEL = 3,
  RQD_RULE_LATEST = 4,
};
enum : int {
  RQD_RELATION_DESCENDANTS = 1,
  RQD_RELATION_CHILDREN = 2,
  RQD_RELATION_SELF = 4,
};

// What kind of text a script takes in; a refusal names it.
enum RqdScriptItem {
  RQD_ITEM_DIMENSION,
  RQD_ITEM_MEMBER,
  RQD_ITEM_ALIAS_TABLE,
  RQD_ITEM_GENERATION,
  RQD_ITEM_LEVEL,
  RQD_ITEM_SORT_DIMENSION,
  RQD_ITEM_RANKING_DIMENSION,
  RQD_ITEM_FILTER_VALUE,
  RQD_ITEM_RESTRICTION_VALUE,
};

// Whether a name or value may stand inside a quoted script literal: no double quote and no
// control character (below 0x20, 0x7F). Double-byte characters of code page 932 are
// stepped over whole; their trail bytes are never one of those.
bool rqdScriptTextIsSafe(const char* text, size_t length);
bool rqdScriptTextIsSafe(const std::string& text);
// A data restriction's number: optional sign, at least one digit, at most one point.
bool rqdRestrictionNumberIsValid(const std::string& text);
// Whether text may go into a script as the given item.
bool rqdScriptItemIsValid(RqdScriptItem item, const std::string& text);

// The first text a query refused.
struct RqdScriptRefusal {
  bool refused = false;
  RqdScriptItem item = RQD_ITEM_DIMENSION;
  std::string text;
};

class CRQDQuery {
 public:
  // Empties all eight arrays, the script, the sort dimension and any refusal.
  void Reset();
  // Appends the name to the location's dimensions unless it is already there; page, row
  // and column only.
  void AddDimension(int location, const std::string& name);
  // Appends a ready line to the location's lines; page, row and column only.
  void AddMemberLine(int location, const std::string& line);
  // Appends "@DATACOL(column) ASC" for direction 1, "... DESC" for any other.
  void AddOrderByItem(int column, int direction);
  // Appends a ready restriction text (it carries its own line ends).
  void AddRestriction(const std::string& text);
  // Checks a text on its way into the script; the first bad one is kept and every
  // script builder refuses from then on. Whether the text was good.
  bool CheckItem(RqdScriptItem item, const std::string& text);
  bool Refused() const { return m_refusal.refused; }
  const RqdScriptRefusal& Refusal() const { return m_refusal; }

  // Print into m_script; false (and an empty script) when the query refused a text.
  // setup is the "Setup" value under the composer's report settings: empty gives the
  // fixed setup line.
  bool GenerateScript(const std::string& setup);
  bool GenerateMemberListScript(int location);
  bool GeneratePageScript(const std::string& pageMember);

  // Copies the arrays, both strings, the spare word and the refusal; no source, no change.
  void CopyFrom(const CRQDQuery* other);
  void CopyFrom(const CRQDQuery& other) { CopyFrom(&other); }

  std::vector<std::string> m_columnDimensions, m_rowDimensions, m_pageDimensions;
  std::vector<std::string> m_columnLines, m_rowLines, m_pageLines;
  std::vector<std::string> m_sortItems;
  std::vector<std::string> m_restrictions;
  std::string m_script;
  std::string m_sortDimension;
  uint32_t m_spare = 0;

 private:
  std::vector<std::string>* Dimensions(int location);
  std::vector<std::string>* Lines(int location);
  void AppendLayout(const char* keyword, const std::vector<std::string>& names);
  void AppendSection(const char* comment, const std::vector<std::string>& lines);
  RqdScriptRefusal m_refusal;
};

// F joined with one more fragment X: X when F is empty, "(F) OR (X)" otherwise; an empty X
// leaves F alone.
void rqdJoinOr(std::string& joined, const std::string& fragment);
// A member filter's fragment from its own fragment and its children's joined ones: empty
// when its own is, its own when the children give nothing, "(own AND (kids))" otherwise.
std::string rqdSubsetFragment(const std::string& own, const std::string& children);
// A data filter's fragment behind its previous sibling: " AND " for connector 0, " OR "
// for any other; no prefix for the first or for an empty fragment.
std::string rqdFilterFragment(const std::string& fragment, bool hasPrevious, int connector);
// The restriction text of the joined filter fragments; empty when they are.
std::string rqdRestrictionBlock(const std::string& joined);

// One selection rule, as its line needs it.
struct RqdRuleLine {
  int kind = RQD_RULE_MEMBER;
  int relation = RQD_RELATION_SELF;
  std::string name;
  std::string latest;
};
// The member line of one rule of a dimension, with the joined fragment of its member
// filters (may be empty). The names are checked through the query.
std::string rqdRuleLine(CRQDQuery& query, const RqdRuleLine& rule, const std::string& dimension,
                        const std::string& filter);

// One dimension item, as its lines need it.
struct RqdDimensionLines {
  int location = RQD_LOCATION_AVAILABLE;
  std::string name;
  std::string aliasTable;
  bool suppressShared = false;
  bool hasChildren = false;
};
// Names the dimension in its layout and, when it has children, adds the lines that go
// before its rule lines; whether rule lines follow.
bool rqdDimensionHead(CRQDQuery& query, const RqdDimensionLines& dimension);
// The lines after the rule lines; call only when the head said rule lines follow.
void rqdDimensionTail(CRQDQuery& query, const RqdDimensionLines& dimension);

// The report script's file beside a local query: the query's file name with its extension
// (from the last "." of the file name, never of a folder) replaced by ".rep".
std::string rqdReportFileName(const std::string& queryFile);

#endif
