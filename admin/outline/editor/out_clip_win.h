// The outline clipboard on the window system: its registered format, copy and paste of the
// draw window's selection, and the editor's Copy, Cut and Paste commands.
#ifndef OUT_CLIP_WIN_H
#define OUT_CLIP_WIN_H

#include <windows.h>

#include "out_model.h"

// The registered format "QorOutlineClipboardData", registered on first use; 0 when it
// could not be registered.
UINT outClipFormat();
// 1 when the clipboard holds the outline format or text.
int outCanPaste();
// Copies the draw window's selection in both formats; 0 done (also when only the root was
// selected: the clipboard stays as it was), 1 when it failed (after string 66 when a block
// ran out of room).
int outCopySelection(HWND draw);
// Pastes as children (mode 1) or siblings (mode 2) of target, the outline format before text.
void outPaste(HWND draw, OutlineMember *target, int mode);

// The commands of the draw window's table (Copy, Cut, Paste as child, Paste as sibling).
void outCmdCopy(HWND draw, OutlineDocument *doc, UINT id);
void outCmdCut(HWND draw, OutlineDocument *doc, UINT id);
void outCmdPaste(HWND draw, OutlineDocument *doc, UINT id);

#endif
