// Limited texts in dialogs, in bytes of code page 932: an edit takes no more than fits, and a
// text read back is checked whole, never cut. Every limited edit of the console and its
// editors goes through these; the byte rule itself is adm_text.h.
#ifndef ADM_LIMTEXT_H
#define ADM_LIMTEXT_H

#include <windows.h>

#include <cstddef>
#include <string>

// Limits an edit control (or the edit field of a combo box) to limit bytes. Text that would
// pass the limit is refused whole with a beep and EN_MAXTEXT to the edit's parent (as a
// standard edit tells a text that does not fit), whichever way the user brings it: typing,
// Ctrl+V, Shift+Insert, the context menu, undo or EM_REPLACESEL. So the text never ends inside
// a character and nothing typed or pasted is cut off. A text the program sets (WM_SETTEXT,
// SetWindowText, SetDlgItemText) is taken whole or refused whole without a sound: one that
// does not fit or holds bytes that form no character (a lone lead byte, a stray byte) leaves
// the edit's text as it was and the message returns FALSE; control characters are taken, and
// the reads below refuse them. So an edit's limit must be the limit of the field it is loaded
// from. Calling it again changes the limit.
void admLimitText(HWND control, size_t limit);
void admLimitDlgText(HWND dlg, int id, size_t limit);
// The same, and the refusal of what the user brings is said by message messageId of module,
// formatted with the limit (%u), instead of the beep.
void admLimitDlgTextNoted(HWND dlg, int id, size_t limit, HMODULE module, UINT messageId);
// The same with another number in the message: the limit of the text the field stands for,
// where the field holds more (one byte for a password's placeholder; a typed client path).
void admLimitDlgTextNoted(HWND dlg, int id, size_t limit, HMODULE module, UINT messageId, size_t said);
// The same for a field that counts characters (a double-byte character is one).
void admLimitTextChars(HWND control, size_t limitChars);
void admLimitDlgTextChars(HWND dlg, int id, size_t limitChars);

// Shows a stored value (from a record, a file or the server) in a limited edit whole, even
// one longer than the limit or not well formed, so that it is never lost on the way in: the
// user may shorten it, and the reads below refuse it on OK with the field's message.
void admSetStoredText(HWND control, const char* text);
void admSetStoredDlgText(HWND dlg, int id, const char* text);
// Shows a placeholder in a limited edit (taken whole, unmodified) that the user's first change
// of the field replaces: that change acts on an empty field, and one that was refused leaves
// the field empty. A message that changes nothing (a caret key) leaves the placeholder.
void admSetPlaceholderText(HWND control, const char* text);
void admSetPlaceholderDlgText(HWND dlg, int id, const char* text);
// Whether a limited edit still shows, unchanged by the user, a stored value it could not hold
// as stored (bytes that form no character come back as another one): the reads below refuse
// it, and a caller that reads the edit otherwise refuses it the same way.
bool admStoredTextAltered(HWND control);

// The control's whole text.
std::string admGetText(HWND control);
std::string admGetDlgText(HWND dlg, int id);

// The control's whole text into out when it is well-formed text of at most limit bytes;
// otherwise message messageId of module is shown on dlg (MB_ICONEXCLAMATION), the control
// gets the focus with its text selected, and the result is false.
bool admReadLimitedText(HWND dlg, int id, size_t limit, HMODULE module, UINT messageId, std::string* out);
bool admReadLimitedChars(HWND dlg, int id, size_t limitChars, HMODULE module, UINT messageId, std::string* out);

// The control's whole text into a fixed field of size bytes (at most size - 1 bytes and the
// terminator, the rest zeroed): a text that does not fit or is not well formed is refused as
// admReadLimitedText refuses it, with message messageId of module or, without one, the
// console's own message that the text does not fit; the field is then left as it was.
bool admReadDlgField(HWND dlg, int id, char* field, size_t size, HMODULE module = nullptr, UINT messageId = 0);
// The refusal of admReadDlgField for a text the caller checked itself.
void admRefuseDlgText(HWND dlg, int id, HMODULE module = nullptr, UINT messageId = 0);

// A field that takes a client file's path, under the client-path rule (admClientPathFits):
// the field holds a typed or pasted path whole up to ADM_CLIENT_PATH_FIELD_MAX bytes (more is
// refused whole with message 533), and the read refuses a path past ADM_CLIENT_PATH_MAX bytes
// with message 533, which names that limit, the field then focused with its text selected;
// a text that is not well formed is refused as admReadLimitedText refuses it. So a path is
// taken whole or not at all, never cut. The read puts the whole text into out (may be NULL).
void admLimitClientPathField(HWND dlg, int id);
bool admReadClientPathField(HWND dlg, int id, std::string* out);

// An application, database or object name into a buffer of 9: ADM_NAME_OK for 1 to 8 bytes of
// well-formed text; ADM_NAME_EMPTY without a message (each dialog names what is missing);
// ADM_NAME_REFUSED after message 475 for a longer or malformed text, name left empty.
enum AdmNameRead { ADM_NAME_OK = 0, ADM_NAME_EMPTY = 1, ADM_NAME_REFUSED = 2 };
AdmNameRead admReadObjectName(HWND dlg, int id, char* name);

#endif
