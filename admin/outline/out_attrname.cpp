// Full names of attribute members under the document's naming settings.
#include <string>

#include "out_model.h"

namespace {

// Counts characters, so a double-byte character uses up one place of the limit, not two.
bool tooLong(const std::string &s) { return outCountChars(s.c_str()) > OUT_MAX_NAME_CHARS; }

const char *nameOf(const OutlineMember *m) { return m && m->name ? m->name : ""; }

}  // namespace

// Returns 1 with a new string the caller must free, or 0 with *name null when the result is too
// long or memory runs out.
int outAttrMemberFullName(OutlineMember *member, OutlineDocument *doc, char **name) {
  if (!name) return 0;
  *name = 0;
  if (!member || !doc) return 0;
  const OutlineAttributeSettings &s = doc->attributeSettings;
  std::string own = nameOf(member);
  std::string result = own;
  if (member->generation > 2 && member->parent && s.nameSource >= 1 && s.nameSource <= 4 &&
      s.nameSeparator <= 2) {
    static const char separators[] = {'_', '|', '^'};
    char sep = separators[s.nameSeparator];
    OutlineMember *parent = member->parent;
    std::string other;
    switch (s.nameSource) {
      case 1: other = nameOf(parent); break;
      case 2:
        // A generation 3 member has the root as grandparent, so its parent's name is used instead.
        other = parent->parent && parent->parent->generation > 1 ? nameOf(parent->parent)
                                                                 : nameOf(parent);
        break;
      case 3:
        // Climbs to generation 2. For Size, Ounces, 12 with '_', position 0 builds Size_Ounces and
        // finally Size_Ounces_12; any other position gives 12_Ounces_Size.
        for (OutlineMember *a = parent; a && a->generation >= 2; a = a->parent) {
          if (a == parent) other = nameOf(a);
          else if (s.namePosition == 0) other = std::string(nameOf(a)) + sep + other;
          else other = other + sep + nameOf(a);
          if (tooLong(other)) return 0;
        }
        break;
      default: other = nameOf(outGetDimension(member)); break;
    }
    if (tooLong(other)) return 0;
    result = s.namePosition == 0 ? other + sep + own : own + sep + other;
  }
  if (tooLong(result)) return 0;
  *name = outStrDup(result.c_str());
  return *name ? 1 : 0;
}
