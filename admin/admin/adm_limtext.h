// Limited texts in dialogs, in bytes of code page 932: an edit takes no more than fits, and a
// text read back is checked whole, never cut. Every limited edit of the console and its
// editors goes through these; the byte rule itself is adm_text.h.
#ifndef ADM_LIMTEXT_H
#define ADM_LIMTEXT_H

#include <windows.h>

#include <cstddef>
#include <string>

// Limits an edit control (or the edit field of a combo box) to limit bytes. A keystroke,
// paste or replacement that would pass the limit is refused whole with a beep, so the text
// never ends inside a character and nothing typed is cut off. Texts the program sets are
// taken as they are. Calling it again changes the limit.
void admLimitText(HWND control, size_t limit);
void admLimitDlgText(HWND dlg, int id, size_t limit);

// The control's whole text.
std::string admGetText(HWND control);
std::string admGetDlgText(HWND dlg, int id);

// The control's whole text into out when it is well-formed text of at most limit bytes;
// otherwise message messageId of module is shown on dlg (MB_ICONEXCLAMATION), the control
// gets the focus with its text selected, and the result is false.
bool admReadLimitedText(HWND dlg, int id, size_t limit, HMODULE module, UINT messageId, std::string* out);

// An application, database or object name into a buffer of 9: ADM_NAME_OK for 1 to 8 bytes of
// well-formed text; ADM_NAME_EMPTY without a message (each dialog names what is missing);
// ADM_NAME_REFUSED after message 475 for a longer or malformed text, name left empty.
enum AdmNameRead { ADM_NAME_OK = 0, ADM_NAME_EMPTY = 1, ADM_NAME_REFUSED = 2 };
AdmNameRead admReadObjectName(HWND dlg, int id, char* name);

#endif
