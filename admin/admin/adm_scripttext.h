// A script's bytes in a multi-line edit control. The control converts its text to characters,
// so bytes that form no character in code page 932 (a lead byte without its trail byte, a
// trail byte standing alone) come back changed. The bytes read are kept beside the control:
// an unedited script saves as it was read, and a save that would change such bytes asks first.
#pragma once

#include <windows.h>

#include <cstddef>

// A writer's status when the user declined to save: nothing was written, nothing to report.
const int ADM_SAVE_DECLINED = 100;

// Shows text[0, length) in the edit control and keeps its bytes. Returns the line (from 1) of
// the first byte the control cannot show as it is, 0 when there is none.
size_t admSetScriptText(HWND edit, const char* text, size_t length);

// The bytes to write for the control's text, from alloc (memAlloc when null; freed with
// memFree; null for an empty text). When the control still shows what was read, the bytes
// read; otherwise its text, and when the bytes read held some the control changed, only after
// the question (string questionId of module, "%u" the line of the first) was answered Yes.
// 0, 8 without memory, ADM_SAVE_DECLINED.
int admScriptTextForSave(HWND owner, HWND edit, HINSTANCE module, int questionId, char** text, size_t* length,
                         void* (*alloc)(size_t) = nullptr);

// After a save: the bytes written are now the ones read.
void admScriptTextSaved(HWND edit, const char* text, size_t length);

// Drops the kept bytes; called before the control goes.
void admForgetScriptText(HWND edit);

// Shows string textId of module with "%u" replaced by number (the text is never a format).
int admMessageBoxNumber(HWND owner, HINSTANCE module, int textId, size_t number, UINT style);
