// Full names of attribute members under the document's naming settings, and the names their
// values give them.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include "out_file.h"

namespace {

bool tooLong(const std::string &s) { return outCountChars(s.c_str()) > OUT_MAX_NAME_CHARS; }

const char *nameOf(const OutlineMember *m) { return m && m->name ? m->name : ""; }

}  // namespace

namespace {

// The one builder of full names; the editor's display keeps text values plain (textRule).
int formatFullName(const char *memberName, OutlineMember *member, OutlineDocument *doc, char **name, bool textRule) {
  if (!name) return 0;
  *name = 0;
  if (!member || !doc) return 0;
  const OutlineAttributeSettings &s = doc->attributeSettings;
  std::string own = memberName ? memberName : nameOf(member);
  std::string result = own;
  OutlineMember *dimension = outGetDimension(member);
  // Text values name themselves: their members never carry the naming part.
  const bool textDimension = textRule && dimension && dimension->attributeType == OUT_ATTR_TEXT;
  if (!textDimension && member->generation > 2 && member->parent && s.nameSource >= 1 && s.nameSource <= 4 &&
      s.nameSeparator <= 2) {
    // The editor's library holds the same three separators (strings 376 to 378).
    static const char separators[] = {'_', '|', '^'};
    char sep = separators[s.nameSeparator];
    OutlineMember *parent = member->parent;
    std::string other;
    switch (s.nameSource) {
      case 1: other = nameOf(parent); break;
      case 2:
        other = parent->parent && parent->parent->generation > 1 ? nameOf(parent->parent)
                                                                 : nameOf(parent);
        break;
      case 3:
        for (OutlineMember *a = parent; a && a->generation >= 2; a = a->parent) {
          if (a == parent) other = nameOf(a);
          else if (s.namePosition == 0) other = std::string(nameOf(a)) + sep + other;
          else other = other + sep + nameOf(a);
          if (tooLong(other)) return 0;
        }
        break;
      default: other = nameOf(dimension); break;
    }
    if (tooLong(other)) return 0;
    result = s.namePosition == 0 ? other + sep + own : own + sep + other;
  }
  if (tooLong(result)) return 0;
  *name = outStrDup(result.c_str());
  return *name ? 1 : 0;
}

}  // namespace

int outFormatAttrMemberName(const char *memberName, OutlineMember *member, OutlineDocument *doc, char **name) {
  return formatFullName(memberName, member, doc, name, true);
}

int outAttrMemberFullName(OutlineMember *member, OutlineDocument *doc, char **name) {
  return formatFullName(0, member, doc, name, false);
}

char *outMemberSortName(OutlineDocument *doc, OutlineMember *member) {
  if (!member) return 0;
  // Leaves of numeric, Boolean and date attribute dimensions are told apart by full name.
  if (member->dimensionType == OUT_DIM_ATTRIBUTE && !member->firstChild &&
      outGetDimension(member) != member && member->attributeType != OUT_ATTR_TEXT) {
    char *full = 0;
    return outAttrMemberFullName(member, doc, &full) ? full : 0;
  }
  return outStrDup(nameOf(member));
}

bool outAttrValueName(const OutlineDocument *doc, const AttributeValue *v, char *out, size_t size) {
  switch (v ? v->type : 0) {
    case OUT_ATTR_BOOLEAN: {
      const char *name = v->v.boolean == 0 ? doc->falseName : v->v.boolean == 1 ? doc->trueName : 0;
      if (!name || strlen(name) >= size) return false;
      strcpy(out, name);
      return true;
    }
    case OUT_ATTR_NUMERIC: {
      double x = v->v.numeric;
      if (!isfinite(x)) return false;
      double a = fabs(x);
      // The shortest fixed form that reads back as the same number.
      for (int digits = 0; digits <= 20; digits++) {
        snprintf(out, size, "%.*f", digits, a);
        if (strtod(out, 0) == a) break;
      }
      if (strlen(out) > OUT_MAX_NAME_CHARS || !outNormalizeNumericName(out)) return false;
      if (x < 0 && strcmp(out, "0") != 0) strcat(out, "-");
      return strlen(out) <= OUT_MAX_NAME_CHARS;
    }
    case OUT_ATTR_DATE: {
      if (doc->attributeSettings.dateOrder > 1) return false;
      // The day of the value anchored at noon UTC: a date stored as local midnight anywhere
      // from UTC-12 to UTC+12 names the same day in every time zone.
      time_t t = (time_t)((int64_t)v->v.date + 43200);
      if ((int64_t)t != (int64_t)v->v.date + 43200) return false;
      struct tm *tm = gmtime(&t);
      if (!tm) return false;
      int first = tm->tm_mon + 1, second = tm->tm_mday;
      if (doc->attributeSettings.dateOrder == 1) first = tm->tm_mday, second = tm->tm_mon + 1;
      snprintf(out, size, "%02i-%02i-%04i", first, second, tm->tm_year + 1900);
      return true;
    }
    default: return false;
  }
}
