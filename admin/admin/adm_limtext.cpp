#include "adm_limtext.h"

#include <cstring>

#include "adm_main.h"
#include "adm_editor.h"
#include "adm_scripttext.h"
#include "adm_text.h"
#include "adm_objects.h"
#include "morvath_objects_ids.h"
#include "morvath_transfer_ids.h"

namespace {
const char kLimitProp[] = "QorLimitBytes";
const char kCharsProp[] = "QorLimitChars";
const char kProcProp[] = "QorLimitProc";
// Set while the edit shows a stored value it could not hold as it was stored.
const char kAlteredProp[] = "QorStoredAltered";
// Set while the edit shows a placeholder the user's first change replaces.
const char kPlaceholderProp[] = "QorPlaceholder";
// The message that says a refusal (its module and id), where the beep does not do.
const char kNoteModuleProp[] = "QorLimitNoteModule";
const char kNoteIdProp[] = "QorLimitNoteId";
// The number that message names, plus one.
const char kNoteNumberProp[] = "QorLimitNoteNumber";

struct Saved {
  std::string text;
  DWORD start = 0, end = 0;
};

// Messages through which text comes into an edit: typing and Ctrl+V (WM_CHAR), Shift+Insert
// (WM_KEYDOWN), the context menu's Paste (WM_CONTEXTMENU), and the rest by name.
bool changesText(UINT msg) {
  switch (msg) {
    case WM_CHAR:
    case WM_IME_CHAR:
    case WM_KEYDOWN:
    case WM_CONTEXTMENU:
    case WM_PASTE:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
      return true;
    default:
      return false;
  }
}

size_t limitOf(HWND edit) { return reinterpret_cast<size_t>(GetPropA(edit, kLimitProp)) - 1; }

// The length of text in the unit the edit is limited in.
size_t limtextLength(HWND edit, const std::string& text) {
  return GetPropA(edit, kCharsProp) ? admTextChars(text.data(), text.size()) : text.size();
}

// A text the program sets is taken whole or not at all: one that does not fit the limit or
// holds bytes that form no character leaves the edit as it was, and the message says FALSE.
// Control characters are let through (a password's placeholder is made of them); the read on
// OK refuses them where the field does not take them.
LRESULT limtextSetText(HWND edit, WNDPROC original, WPARAM wp, LPARAM lp) {
  const char* text = reinterpret_cast<const char*>(lp);
  const size_t size = text ? strlen(text) : 0;
  if (size && (admScriptFirstInvalid(text, size) != size || limtextLength(edit, std::string(text, size)) > limitOf(edit)))
    return FALSE;
  return CallWindowProcA(original, edit, WM_SETTEXT, wp, lp);
}

// Tells the user that what he brought was refused: the edit's message naming the limit, or
// the beep.
void sayRefused(HWND edit) {
  auto module = static_cast<HINSTANCE>(GetPropA(edit, kNoteModuleProp));
  const auto id = static_cast<int>(reinterpret_cast<UINT_PTR>(GetPropA(edit, kNoteIdProp)));
  if (!module || !id) {
    MessageBeep(0);
    return;
  }
  const size_t said = reinterpret_cast<size_t>(GetPropA(edit, kNoteNumberProp)) - 1;
  admMessageBoxNumber(GetAncestor(edit, GA_ROOT), module, id, said, MB_OK | MB_ICONEXCLAMATION);
  SetFocus(edit);
}

// The parent is told as a standard edit tells it that text did not fit: EN_MAXTEXT.
void limtextTellRefused(HWND edit) {
  if (HWND parent = GetParent(edit))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(edit), EN_MAXTEXT), reinterpret_cast<LPARAM>(edit));
}

// One message that may change the text: a text past the limit is put back as it was, the
// refusal is said (sayRefused) and the parent is told. True when the change was refused.
bool limtextChange(HWND edit, WNDPROC original, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  Saved before;
  before.text = admGetText(edit);
  CallWindowProcA(original, edit, EM_GETSEL, reinterpret_cast<WPARAM>(&before.start),
                  reinterpret_cast<LPARAM>(&before.end));
  const LRESULT modified = CallWindowProcA(original, edit, EM_GETMODIFY, 0, 0);
  *result = CallWindowProcA(original, edit, msg, wp, lp);
  const size_t limit = limitOf(edit);
  const std::string after = admGetText(edit);
  const size_t length = limtextLength(edit, after);
  // A text already longer than the limit may still shrink.
  if (length <= limit || length <= limtextLength(edit, before.text)) return false;
  // Put back as it was, modified or not: the text the user typed before still counts.
  CallWindowProcA(original, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(before.text.c_str()));
  CallWindowProcA(original, edit, EM_SETSEL, before.start, before.end);
  CallWindowProcA(original, edit, EM_SETMODIFY, modified ? TRUE : FALSE, 0);
  sayRefused(edit);
  limtextTellRefused(edit);
  return true;
}

bool erasingKey(UINT msg, WPARAM wp) {
  return (msg == WM_CHAR && (wp == VK_BACK || wp == 0x18)) || (msg == WM_KEYDOWN && wp == VK_DELETE);
}

// The first change the user makes to a placeholder acts on an empty field; what it leaves
// there stays, and so does the empty field after an erasing key or a refused text. A message
// that changed nothing (a caret key, a menu closed, an empty clipboard) shows it again.
LRESULT limtextReplacePlaceholder(HWND edit, WNDPROC original, UINT msg, WPARAM wp, LPARAM lp) {
  Saved shown;
  shown.text = admGetText(edit);
  CallWindowProcA(original, edit, EM_GETSEL, reinterpret_cast<WPARAM>(&shown.start),
                  reinterpret_cast<LPARAM>(&shown.end));
  CallWindowProcA(original, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  LRESULT result = 0;
  const bool refused = limtextChange(edit, original, msg, wp, lp, &result);
  // A key or menu that pastes sends the edit WM_PASTE, whose own pass replaced the placeholder.
  if (!GetPropA(edit, kPlaceholderProp)) return result;
  if (refused || erasingKey(msg, wp) || !admGetText(edit).empty()) {
    RemovePropA(edit, kPlaceholderProp);
    CallWindowProcA(original, edit, EM_SETMODIFY, TRUE, 0);
    return result;
  }
  CallWindowProcA(original, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.text.c_str()));
  CallWindowProcA(original, edit, EM_SETSEL, shown.start, shown.end);
  return result;
}

LRESULT CALLBACK limitedEditProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp) {
  auto original = reinterpret_cast<WNDPROC>(GetPropA(edit, kProcProp));
  if (!original) return DefWindowProcA(edit, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropA(edit, kProcProp);
    RemovePropA(edit, kLimitProp);
    RemovePropA(edit, kCharsProp);
    RemovePropA(edit, kAlteredProp);
    RemovePropA(edit, kPlaceholderProp);
    RemovePropA(edit, kNoteModuleProp);
    RemovePropA(edit, kNoteIdProp);
    RemovePropA(edit, kNoteNumberProp);
    return CallWindowProcA(original, edit, msg, wp, lp);
  }
  if (msg == WM_SETTEXT) {
    const LRESULT taken = limtextSetText(edit, original, wp, lp);
    if (taken) RemovePropA(edit, kAlteredProp);
    if (taken) RemovePropA(edit, kPlaceholderProp);
    return taken;
  }
  if (!changesText(msg)) return CallWindowProcA(original, edit, msg, wp, lp);
  if (GetPropA(edit, kPlaceholderProp)) return limtextReplacePlaceholder(edit, original, msg, wp, lp);
  LRESULT result = 0;
  limtextChange(edit, original, msg, wp, lp, &result);
  return result;
}

HWND editOf(HWND control) {
  char cls[32] = "";
  GetClassNameA(control, cls, sizeof cls);
  if (lstrcmpiA(cls, "ComboBox") != 0) return control;
  return FindWindowExA(control, nullptr, "Edit", nullptr);
}

void limtextApply(HWND control, size_t limit, bool chars) {
  HWND edit = control ? editOf(control) : nullptr;
  if (!edit) return;
  // The edit's own limit would cut a paste to fit (in characters on some systems, bytes on
  // others): it is lifted, and the check above refuses what does not fit, whole.
  SendMessageA(edit, EM_LIMITTEXT, 0, 0);
  SetPropA(edit, kLimitProp, reinterpret_cast<HANDLE>(limit + 1));
  if (chars) {
    SetPropA(edit, kCharsProp, reinterpret_cast<HANDLE>(1));
  } else {
    RemovePropA(edit, kCharsProp);
  }
  if (GetPropA(edit, kProcProp)) return;
  LONG_PTR original = SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(limitedEditProc));
  SetPropA(edit, kProcProp, reinterpret_cast<HANDLE>(original));
}

bool limtextRead(HWND dlg, int id, size_t limit, bool chars, HMODULE module, UINT messageId, std::string* out) {
  std::string text = admGetDlgText(dlg, id);
  AdmFieldFit fit = chars ? admTextCheckFieldChars(text.data(), text.size(), limit)
                          : admTextCheckField(text.data(), text.size(), limit);
  if (fit == ADM_FIELD_FITS && !admStoredTextAltered(GetDlgItem(dlg, id))) {
    if (out) *out = text;
    return true;
  }
  admRefuseDlgText(dlg, id, module, messageId);
  return false;
}
}  // namespace

void admLimitText(HWND control, size_t limit) { limtextApply(control, limit, false); }

void admLimitTextChars(HWND control, size_t limitChars) { limtextApply(control, limitChars, true); }

void admLimitDlgTextChars(HWND dlg, int id, size_t limitChars) { admLimitTextChars(GetDlgItem(dlg, id), limitChars); }

void admLimitDlgText(HWND dlg, int id, size_t limit) { admLimitText(GetDlgItem(dlg, id), limit); }

void admLimitDlgTextNoted(HWND dlg, int id, size_t limit, HMODULE module, UINT messageId) {
  admLimitDlgTextNoted(dlg, id, limit, module, messageId, limit);
}

void admLimitDlgTextNoted(HWND dlg, int id, size_t limit, HMODULE module, UINT messageId, size_t said) {
  HWND control = GetDlgItem(dlg, id);
  admLimitText(control, limit);
  if (HWND edit = control ? editOf(control) : nullptr) {
    SetPropA(edit, kNoteModuleProp, module);
    SetPropA(edit, kNoteIdProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(messageId)));
    SetPropA(edit, kNoteNumberProp, reinterpret_cast<HANDLE>(said + 1));
  }
}

void admSetStoredText(HWND control, const char* text) {
  HWND edit = control ? editOf(control) : nullptr;
  if (!edit) return;
  auto original = reinterpret_cast<WNDPROC>(GetPropA(edit, kProcProp));
  if (!original) {
    SetWindowTextA(edit, text ? text : "");
    return;
  }
  const char* stored = text ? text : "";
  CallWindowProcA(original, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(stored));
  // Bytes that form no character come back as another character: the text shown is no longer
  // the one stored, and OK must not store it in its place unless the user changed it.
  CallWindowProcA(original, edit, EM_SETMODIFY, FALSE, 0);
  if (admGetText(edit) != stored) {
    SetPropA(edit, kAlteredProp, reinterpret_cast<HANDLE>(1));
  } else {
    RemovePropA(edit, kAlteredProp);
  }
}

void admSetPlaceholderText(HWND control, const char* text) {
  HWND edit = control ? editOf(control) : nullptr;
  auto original = edit ? reinterpret_cast<WNDPROC>(GetPropA(edit, kProcProp)) : nullptr;
  if (!original) return;
  CallWindowProcA(original, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  CallWindowProcA(original, edit, EM_SETMODIFY, FALSE, 0);
  RemovePropA(edit, kAlteredProp);
  SetPropA(edit, kPlaceholderProp, reinterpret_cast<HANDLE>(1));
}

void admSetPlaceholderDlgText(HWND dlg, int id, const char* text) { admSetPlaceholderText(GetDlgItem(dlg, id), text); }

bool admStoredTextAltered(HWND control) {
  HWND edit = control ? editOf(control) : nullptr;
  return edit && GetPropA(edit, kAlteredProp) && !SendMessageA(edit, EM_GETMODIFY, 0, 0);
}

void admSetStoredDlgText(HWND dlg, int id, const char* text) { admSetStoredText(GetDlgItem(dlg, id), text); }

std::string admGetText(HWND control) {
  if (!control) return {};
  int length = GetWindowTextLengthA(control);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int got = GetWindowTextA(control, &text[0], length + 1);
  text.resize(got > 0 ? strnlen(text.c_str(), static_cast<size_t>(got)) : 0);
  return text;
}

std::string admGetDlgText(HWND dlg, int id) { return admGetText(GetDlgItem(dlg, id)); }

bool admReadLimitedText(HWND dlg, int id, size_t limit, HMODULE module, UINT messageId, std::string* out) {
  return limtextRead(dlg, id, limit, false, module, messageId, out);
}

bool admReadLimitedChars(HWND dlg, int id, size_t limitChars, HMODULE module, UINT messageId, std::string* out) {
  return limtextRead(dlg, id, limitChars, true, module, messageId, out);
}

void admRefuseDlgText(HWND dlg, int id, HMODULE module, UINT messageId) {
  if (!module || !messageId) {
    module = g_hMessageLib;
    messageId = IDS_TEXT_NOT_FITTING;
  }
  admMessageBox(dlg, module, static_cast<int>(messageId), 0, MB_ICONEXCLAMATION);
  HWND control = GetDlgItem(dlg, id);
  SetFocus(control);
  SendMessageA(editOf(control), EM_SETSEL, 0, -1);
}

bool admReadDlgField(HWND dlg, int id, char* field, size_t size, HMODULE module, UINT messageId) {
  std::string text;
  if (!size || !limtextRead(dlg, id, size - 1, false, module, messageId, &text)) return false;
  admTextCopyField(field, size, text.c_str());
  return true;
}

// The field holds more than the client-path limit: a path typed past it stays whole for the
// read below to refuse, instead of losing its last bytes to the edit's refusal.
void admLimitClientPathField(HWND dlg, int id) {
  admLimitDlgTextNoted(dlg, id, ADM_CLIENT_PATH_FIELD_MAX, g_hMessageLib, IDS_CLIENT_PATH_TOO_LONG,
                       ADM_CLIENT_PATH_MAX);
}

bool admReadClientPathField(HWND dlg, int id, std::string* out) {
  const std::string text = admGetDlgText(dlg, id);
  if (admTextCheckField(text.data(), text.size(), ADM_CLIENT_PATH_MAX) != ADM_FIELD_TOO_LONG)
    return limtextRead(dlg, id, ADM_CLIENT_PATH_MAX, false, nullptr, 0, out);
  admRefuseLongClientPath(dlg);
  HWND control = GetDlgItem(dlg, id);
  SetFocus(control);
  SendMessageA(editOf(control), EM_SETSEL, 0, -1);
  return false;
}

AdmNameRead admReadObjectName(HWND dlg, int id, char* name) {
  name[0] = '\0';
  std::string text;
  if (!admReadLimitedText(dlg, id, 8, g_hMessageLib, IDS_NAME_TOO_LONG, &text)) return ADM_NAME_REFUSED;
  memcpy(name, text.c_str(), text.size() + 1);
  return text.empty() ? ADM_NAME_EMPTY : ADM_NAME_OK;
}
