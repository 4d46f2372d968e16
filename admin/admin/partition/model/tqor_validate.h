// What the partition wizard's validate page shows and where its messages lead, from plain
// facts of the editing session: the status line and whether Validate may run, a server's
// message cut into lines for its cell, the cell width in characters, and the page a
// message's category opens.
#ifndef TQOR_VALIDATE_H
#define TQOR_VALIDATE_H

#include <cstdint>
#include <string>

struct TQorValidateFacts {
  uint32_t validationState = 2;  // 1 validated, 0 not (or changed since), 2 not asked yet
  bool validSides = false;       // HasValidSides
  bool completeLogins = false;   // HasCompleteLogins
  bool areasComplete = false;    // IsAreaMappingComplete
};

struct TQorValidateStatus {
  std::string text;
  bool canValidate = false;
};

// text gives the program's string of an id ("検証済み" 1096, "検査されていません" 1097,
// "無効なｻｰﾊﾞ接続!" 1098, "不完全な領域ﾏｯﾋﾟﾝｸﾞ｡" 1105, the warning 1167).
TQorValidateStatus tqorValidateStatus(const TQorValidateFacts& facts, std::string (*text)(unsigned id));

// Characters per line of a message cell: 365 pixels over the font's average character width,
// less 2; at least 1 whatever the font.
int tqorWrapWidth(int averageCharWidth);

// A message cut into lines of at most width single-byte columns (a double-byte character
// takes two, as it is drawn), joined by a line feed and a carriage return. A line ends at the
// blank that follows it (the blank is dropped) or at its last blank; a run without blanks
// breaks between characters. Nothing is dropped but the blanks lines end at, and no
// double-byte character is split. A text that fits is returned unchanged.
std::string tqorWrapMessage(const std::string& text, int width);

// The wizard page code a message of that category opens (0 the connection page, 1 the areas
// page, 2 the mappings page), -1 for a category that names none.
int tqorMessagePageCode(uint32_t category);

#endif
