// What the member pane pastes: a member's name or alias, in double quotes where the calc
// language would not read it as one name.
#pragma once

#include <string>

// True when the text holds an operator, separator or white-space character, starts with an
// ASCII digit, is the word Default in any case, or holds a byte of 128 or more.
bool clbPasteNeedsQuotes(const char* text);
// The text as pasted: quoted when it needs it.
std::string clbPasteMemberText(const char* text);
