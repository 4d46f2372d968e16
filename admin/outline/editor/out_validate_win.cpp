// The validators' message boxes: the editor's edit box, property pages and alias dialogs call
// these as the user types a name, an alias or a currency name.
#include <string>

#include "out_verify_win.h"

namespace {

OutlineDocument* documentOfDraw(HWND draw) {
  return draw ? reinterpret_cast<OutlineDocument*>(GetWindowLongPtrA(draw, 0)) : nullptr;
}

// A message of the editor's library, with no caption and the exclamation icon; "%s" in it
// takes the argument, at whatever length.
void showMessage(HWND owner, OutlineDocument* doc, uint32_t id, const char* argument) {
  char format[512];
  HINSTANCE lib = static_cast<HINSTANCE>(doc ? doc->resourceLibrary : nullptr);
  if (LoadStringA(lib, id, format, sizeof format) <= 0) format[0] = 0;
  std::string text = format;
  size_t at = argument ? text.find("%s") : std::string::npos;
  if (at != std::string::npos) text.replace(at, 2, argument);
  MessageBoxA(owner, text.c_str(), "", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

int outValidateMemberName(HWND owner, HWND drawWindow, OutlineMember* member, const char* name,
                          int skipDuplicateCheck) {
  OutlineDocument* doc = documentOfDraw(drawWindow);
  uint32_t id = 0;
  int result = outCheckMemberName(doc, member, name, skipDuplicateCheck, &id);
  if (id) showMessage(owner, doc, id, nullptr);
  return result;
}

int outValidateAlias(HWND owner, HWND drawWindow, OutlineMember* member, uint32_t table, int isOwnAlias,
                     const CombinationAlias* entry, const char* alias) {
  OutlineDocument* doc = documentOfDraw(drawWindow);
  uint32_t id = 0;
  int result = outCheckAlias(doc, member, table, isOwnAlias, entry, alias, &id);
  if (id) showMessage(owner, doc, id, alias);
  return result;
}

int outValidateCurrencyName(HWND owner, HWND drawWindow, void*, const char* name) {
  OutlineDocument* doc = documentOfDraw(drawWindow);
  uint32_t id = 0;
  int result = outCheckCurrencyName(name, &id);
  if (id) showMessage(owner, doc, id, nullptr);
  return result;
}
