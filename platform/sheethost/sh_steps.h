// The host's step files: one step a line, words and "quoted texts" ("" inside a quoted
// text is one quote), "#" starts a comment line. Parsed whole before anything runs, so a
// malformed file runs nothing.
//
// The composer:   create regfree|registered   register   unregister   init (QorInit)
//                 instance   source CAPTION   display   hide   release
//                 design-mode N   gray-menu-mode N   api-status N
//                 query-open SHEET on|off TYPE SERVER APP DB FILE
// Books, sheets:  book NAME   sheet BOOK NAME [APP DB]   insert-sheet BOOK BEFORE NAME [APP DB]
//                 insert-sheet2 BOOK NAME POS   move-sheet BOOK SHEET NEWBOOK NEWNAME AFTER on|off
//                 move-sheet2 BOOK SHEET NEWBOOK NEWNAME POS on|off (on: copy)
//                 rename-book OLD NEW   rename-sheet BOOK OLD NEW   rename-sheet2 BOOK NEW POS
//                 close-book NAME   close-sheet BOOK NAME   logout-sheet BOOK NAME
//                 activate SHEET
// Callbacks:      source2 on|off   refuse-context on|off   login SERVER USER [PASSWORD]
//                 tutorial FILE
// Composer UI:    select CAPTION...  (a tree item by its path)   command ID   context-menu
//                 frame-size W H (no smaller than the frame lets the user make it)
//                 drag-bar tree|help PIXELS (the bar after that pane, by the mouse)
//                 drag tree CAPTION...|control ID [N] to tree CAPTION...|control ID [N] (a
//                 press on one point and a release on the other with the real pointer; N
//                 names the control's Nth child, such as a tile's button)
//                 click ID X Y (a click of the left button at a client point of the visible
//                 control ID; a negative X or Y counts from the right or bottom edge)
//                 choose ID TEXT (the entry of combo box ID that equals TEXT chosen, as a
//                 user's choice reports it to the combo's parent)
//                 close-frame (the frame's own close, as its close box)
// Host menus:     host-menu ID (a command of the host's own menus, on the sheet selected in
//                 its list or else the active sheet; its prompts answered by "dialog" steps)
// Dialogs:        box TEXT ACTION... (the next message box, its text holding TEXT)
//                 dialog CAPTION ACTION... (the next dialog, its caption holding CAPTION)
// Pictures:       shot NAME   wait MS
#ifndef SH_STEPS_H
#define SH_STEPS_H

#include <string>
#include <vector>

struct ShStep {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
};

// Parses text into steps; on a malformed line returns false with error naming the line.
bool shParseSteps(const std::string& text, std::vector<ShStep>* steps, std::string* error);

// The dialog actions of "box" and "dialog" steps (after the text or caption): "set ID
// TEXT", "click ID", "check ID", "shot NAME", "press ID"; the last action must be "press".
// "click" turns a check box or radio button at once, as the mouse would; other buttons get
// their notification posted.
struct ShDialogAction {
  std::string verb;
  int id = 0;
  std::string text;
};
bool shParseDialogActions(const std::vector<std::string>& args, size_t first,
                          std::vector<ShDialogAction>* actions, std::string* error);

// A decimal or 0x number that fits a long; false otherwise.
bool shParseNumber(const std::string& word, long* value);

#endif
