// Member selections over a read outline, shared by the report evaluator and the member-set
// parser: descendants, children, ancestors, siblings, generations, levels, UDAs, patterns and
// attribute associations. Portable: positions of an OtlOutline in, positions out. Every
// selection appends in outline order (members before their descendants).
#ifndef QOR_MEMBER_WALK_H
#define QOR_MEMBER_WALK_H

#include <stdint.h>

#include <string>
#include <vector>

class OtlOutline;

class QorOutlineWalk {
 public:
  // Indexes the outline once; the outline must outlive this object.
  explicit QorOutlineWalk(const OtlOutline &outline);

  const OtlOutline &outline() const { return o_; }
  // The position after the member's subtree.
  uint32_t end(uint32_t p) const { return ends_[p]; }
  // The dimension (generation 1 below the root, or the root itself) holding the member.
  uint32_t dimensionOf(uint32_t p) const { return dimOf_[p]; }
  const std::vector<uint32_t> &dimensions() const { return dims_; }
  // Members compare without regard to case unless the outline is case sensitive.
  bool sameName(const char *a, const char *b) const;

  // Descendants of p (all, or only its children), with p itself first when self is set.
  void descendants(uint32_t p, bool self, bool all, std::vector<uint32_t> &out) const;
  // Ancestors of p up to its dimension, in outline order, with p last when self is set.
  void ancestors(uint32_t p, bool self, std::vector<uint32_t> &out) const;
  // Siblings of p: left (before it), right (after it) or both; p in its place when self is set.
  void siblings(uint32_t p, bool left, bool right, bool self, std::vector<uint32_t> &out) const;
  // Members of dimension d at a generation (1 is the dimension) or a level (0 the leaves).
  void generationOrLevel(uint32_t d, uint32_t number, bool level, std::vector<uint32_t> &out) const;
  // The number of a dimension's generation or level name; false when it has none of that name.
  bool namedGenerationOrLevel(uint32_t d, const char *name, bool level, uint32_t &number) const;
  // Members of dimension d carrying the user attribute.
  void withUda(uint32_t d, const char *uda, std::vector<uint32_t> &out) const;
  // Members of dimension d whose name matches the pattern ("*" and "?").
  void matching(uint32_t d, const char *pattern, std::vector<uint32_t> &out) const;
  // Base members associated with the attribute member a or with any member below it.
  void associatedWith(uint32_t a, std::vector<uint32_t> &out) const;

  // A comparison of base members' attribute values: op is "=", "!=", "<>", "<", ">", "<=",
  // ">=" or contains ("IN", or its code page 932 word); value is the text, number or date to
  // compare with (dates as "mm-dd-yyyy" or "dd-mm-yyyy" by dayFirst; for contains, the
  // attribute member whose subtree the value must lie in).
  struct AttrTest {
    std::string op;
    std::string value;
    bool dayFirst = false;  // the order of the value's date; the members' follows the outline
  };
  // False with a reason when the test cannot be made (value of the wrong type, unknown member).
  bool withAttribute(uint32_t a, const AttrTest &test, std::vector<uint32_t> &out, std::string &reason) const;
  static bool isComparison(const std::string &op);
  // Whether the text is a date "mm-dd-yyyy" (or "dd-mm-yyyy" when dayFirst).
  static bool isDate(const std::string &text, bool dayFirst);
  // The outline's own order of dates in attribute names.
  bool outlineDayFirst() const;

 private:
  const OtlOutline &o_;
  std::vector<uint32_t> ends_, dimOf_, dims_;
};

#endif
