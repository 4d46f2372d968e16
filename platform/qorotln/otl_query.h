// The outline library's queries and records over a read outline: portable, no window
// system, no allocation callbacks. Members are named by their position in pre-order below
// the database (0 the first dimension); the DLL turns positions into handles and copies the
// results into the caller's blocks.
#ifndef OTL_QUERY_H
#define OTL_QUERY_H

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "out_model.h"
#include "qorotln.h"

// The record codes of the model's kinds (see qorotln.h).
uint16_t otlDimensionTypeCode(uint32_t modelType);
uint16_t otlAttributeTypeCode(uint32_t modelAttributeType);

// True when text matches pattern ("*" any run, "?" any one character, double-byte
// characters whole); time bounded by length(text) x length(pattern).
bool otlPatternMatch(const char *pattern, const char *text, bool ignoreCase);

class OtlOutline {
 public:
  // Indexes the tree below root; the document and the tree must outlive this object.
  OtlOutline(const OutlineDocument *doc, const OutlineMember *root);

  uint32_t size() const { return (uint32_t)members_.size(); }
  const OutlineMember *member(uint32_t position) const { return members_[position]; }
  // Position of a member of this outline, or -1.
  int64_t positionOf(const OutlineMember *m) const;
  bool caseSensitive() const { return caseSensitive_; }
  const OutlineDocument *document() const { return doc_; }

  // Runs a member query; name is the member the codes 1, 2, 3, 8 and 14 ask about. Returns
  // 0 or a QOR_OTL_STS_* status; out receives positions in the query's order.
  int32_t query(const char *name, const QORMBRQUERY &q, std::vector<uint32_t> &out) const;
  // The positions from counts.start, at most counts.limit (0 all); fills matched and returned.
  static void window(std::vector<uint32_t> &found, QORMBRCOUNTS &counts);

  void memberInfo(uint32_t position, QORMBRINFO &info) const;
  // Index of the alias table of that name (null or "" the first), or -1.
  int aliasTable(const char *name) const;
  // The member's alias in a table, or null.
  const char *alias(uint32_t position, int table) const;
  void outlineInfo(QOROUTLINEINFO &info) const;
  // Generation (level) names of a dimension; QOR_OTL_STS_NOT_FOUND for an unknown dimension.
  int32_t genLevelNames(const char *dimension, bool levels, std::vector<QORGENLEVELNAME> &out) const;
  std::vector<std::string> udas(uint32_t position) const;
  int32_t dimensionUdas(const char *dimension, std::vector<std::string> &out) const;
  int32_t attributes(const QORATTRQUERY &q, std::vector<uint32_t> &out) const;
  int32_t attributeInfo(uint32_t position, QORATTRINFO &info) const;
  void attributeSpec(QORATTRSPEC &spec) const;
  std::vector<QORDTSMEMBER> enabledTimeSeries() const;

  // The stored member of that name (a shared one when only shared ones bear it), limited
  // to one dimension when dimension is not null; -1 when there is none.
  int64_t find(const char *name, const OutlineMember *dimension = nullptr) const;
  const OutlineMember *findDimension(const char *name) const;

 private:
  std::string key(const char *name) const;
  bool sameName(const char *a, const char *b) const;
  // Positions of one dimension's members: [first, end).
  void span(const OutlineMember *dimension, uint32_t &first, uint32_t &end) const;
  const OutlineMember *associatedMember(const OutlineMember *base, const OutlineMember *attributeDimension) const;
  bool associated(const OutlineMember *base, const OutlineMember *attributeDimension) const;

  const OutlineDocument *doc_;
  const OutlineMember *root_;
  bool caseSensitive_;
  std::vector<const OutlineMember *> members_;
  std::unordered_map<const OutlineMember *, uint32_t> positions_;
  std::unordered_multimap<std::string, uint32_t> names_;
  std::vector<uint32_t> ends_;  // per position: the position after its subtree
};

#endif
