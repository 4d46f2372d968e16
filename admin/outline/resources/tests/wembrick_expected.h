// Tables of what wembrick.DLL must hold; texts are UTF-8.
#pragma once

#include <windows.h>

namespace wembrick_expected {

struct StringRow {
    int id;
    const char *text;  // null: any non-empty text without format fields
};

struct MenuRow {
    int depth;
    int id;  // -1 popup, 0 separator
    const char *text;
    bool grayed;
};

struct AccelRow {
    BYTE virt;
    WORD key;
    WORD cmd;
};

enum ControlKind {
    kLText, kRText, kCText, kBlackRect, kEdit, kEditReadOnly, kEditMultiReadOnly,
    kList, kListSorted, kListMultiSorted, kComboDropDown, kComboDropList,
    kPush, kDefPush, kAutoCheck, kCheck, kAuto3State, kAutoRadio, kGroupBox,
    kMemberList, kTree,
};

struct ControlRow {
    int id;
    ControlKind kind;
    const char *text;  // null: no text given
    bool hidden;
};

struct DialogRow {
    const char *name;  // null for a page template with a numeric id
    int id;
    const char *caption;
    int cx, cy;
    DWORD style;
    const ControlRow *controls;
    int controlCount;
};

extern const StringRow kStrings[];
extern const int kStringCount;
extern const int kStringGaps[];
extern const int kStringGapCount;
extern const MenuRow kMenu[];
extern const int kMenuCount;
extern const AccelRow kAccels[16];
extern const DialogRow kDialogs[];
extern const int kDialogCount;
extern const char *const kIcons[];
extern const int kIconCount;
extern const char *const kBitmaps[];
extern const int kBitmapCount;
extern const char *const kCursors[];
extern const int kCursorCount;

}  // namespace wembrick_expected
