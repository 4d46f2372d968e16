#include "adm_scripttext.h"

#include <cstring>
#include <new>
#include <string>

#include "adm_main.h"
#include "adm_platform.h"
#include "adm_text.h"

namespace {

const char kProperty[] = "AdmScriptBytes";

struct KeptScript {
  std::string read;   // the bytes as the file held them
  std::string shown;  // the control's text right after it was given them
  size_t firstChanged = 0;  // line of the first byte the control changes, 0 for none
};

KeptScript* keptOf(HWND edit) { return static_cast<KeptScript*>(GetPropA(edit, kProperty)); }

std::string controlText(HWND edit) {
  int length = GetWindowTextLengthA(edit);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int got = GetWindowTextA(edit, &text[0], length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// The line of the first byte the control did not keep: by the character rule, or where the
// text read and the text shown part (the system's conversion may differ from the rule).
size_t firstChangedLine(const std::string& read, const std::string& shown) {
  size_t invalid = admScriptFirstInvalid(read.data(), read.size());
  if (invalid < read.size()) return admTextLineOf(read.data(), invalid);
  if (read == shown) return 0;
  size_t at = 0;
  while (at < read.size() && at < shown.size() && read[at] == shown[at]) ++at;
  return admTextLineOf(read.data(), at);
}

void* defaultAlloc(size_t size) { return memAlloc(size, __FILE__, __LINE__); }

char* copyOut(const std::string& bytes, void* (*alloc)(size_t)) {
  if (bytes.empty()) return nullptr;
  char* out = static_cast<char*>(alloc(bytes.size() + 1));
  if (out) {
    memcpy(out, bytes.data(), bytes.size());
    out[bytes.size()] = '\0';
  }
  return out;
}

}  // namespace

size_t admSetScriptText(HWND edit, const char* text, size_t length) {
  admForgetScriptText(edit);
  std::string read(text ? text : "", text ? length : 0);
  SetWindowTextA(edit, read.c_str());
  auto* kept = new (std::nothrow) KeptScript;
  if (!kept) return 0;
  kept->read.swap(read);
  kept->shown = controlText(edit);
  kept->firstChanged = firstChangedLine(kept->read, kept->shown);
  SetPropA(edit, kProperty, kept);
  return kept->firstChanged;
}

int admScriptTextForSave(HWND owner, HWND edit, HINSTANCE module, int questionId, char** text, size_t* length,
                         void* (*alloc)(size_t)) {
  *text = nullptr;
  *length = 0;
  std::string current;
  try {
    current = controlText(edit);
  } catch (const std::bad_alloc&) {
    return 8;
  }
  KeptScript* kept = keptOf(edit);
  const std::string* out = &current;
  if (kept && current == kept->shown) {
    out = &kept->read;
  } else if (kept && kept->firstChanged) {
    if (admMessageBoxNumber(owner, module, questionId, kept->firstChanged, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return ADM_SAVE_DECLINED;
  }
  *text = copyOut(*out, alloc ? alloc : defaultAlloc);
  if (!out->empty() && !*text) return 8;
  *length = out->size();
  return 0;
}

void admScriptTextSaved(HWND edit, const char* text, size_t length) {
  KeptScript* kept = keptOf(edit);
  if (!kept) return;
  // The bytes read written back: the script is as it was, questions and all.
  if (kept->read.size() == length && (length == 0 || memcmp(kept->read.data(), text, length) == 0)) return;
  kept->read.assign(text ? text : "", text ? length : 0);
  kept->shown = controlText(edit);
  // The user agreed to these bytes: only a control that still changes them asks again.
  kept->firstChanged = kept->read == kept->shown ? 0 : firstChangedLine(kept->read, kept->shown);
}

void admForgetScriptText(HWND edit) {
  delete static_cast<KeptScript*>(RemovePropA(edit, kProperty));
}

int admMessageBoxNumber(HWND owner, HINSTANCE module, int textId, size_t number, UINT style) {
  char format[300] = "";
  LoadStringA(module, textId, format, sizeof format);
  std::string text = format;
  size_t at = text.find("%u");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
  return MessageBoxA(owner, text.c_str(), nullptr, style);
}
