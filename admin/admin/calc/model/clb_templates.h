// The calc language's statements, operators and functions as the paste-function dialog
// offers them: categories by key, templates in the order shown.
#pragma once

#include <cstdint>
#include <string>

enum { CLB_CATEGORY_COUNT = 16, CLB_TEMPLATE_COUNT = 177, CLB_CATEGORY_UDF = 15 };

struct ClbTemplate {
  uint32_t category;
  const char* name;
  const char* syntax;
  const char* arguments;  // null: the template has none
};

extern const char* const clbCategoryNames[CLB_CATEGORY_COUNT];
extern const ClbTemplate clbTemplates[CLB_TEMPLATE_COUNT];

// Name, a blank and the syntax; with arguments, the text from the first ")" on becomes the
// argument text and a closing ")".
std::string clbTemplateText(const ClbTemplate& entry, bool withArguments);
