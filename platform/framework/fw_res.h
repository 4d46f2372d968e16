// String ids the framework reads from its resource module; a library or program that uses
// the framework may carry its own texts at these ids (resource scripts include this file).
#ifndef QOR_FW_RES_H
#define QOR_FW_RES_H

// The length check of data exchange (DDV_MaxChars): "%d" stands for the limit. On saving, a
// text of more bytes than the limit shows this message before its control is focused.
#define FW_IDS_MAX_CHARS 61184

#ifndef RC_INVOKED
class CString;
// The length message for a limit: FW_IDS_MAX_CHARS of the resource module, or the
// framework's own Japanese text when the module has none (or one that is no such format).
CString fwMaxCharsMessage(int maxChars);
#endif

#endif
