// Text search and replace over a script held in memory: positions are byte offsets, and
// candidates step by whole code page 932 characters so a match never starts inside one.
#pragma once

#include <cstddef>
#include <string>

// Search modes: from the start of the text, from its end, from the selection.
enum { CLB_SEARCH_FROM_START = 1, CLB_SEARCH_FROM_END = 2, CLB_SEARCH_FROM_SELECTION = 3 };

// 1 when search stands at position of the text of length bytes (by bytes with matchCase,
// else under the product's case rule); a search running past the end never matches.
int clbMatchAt(const char* text, size_t length, size_t position, const char* search, int matchCase);

// The match nearest the starting point in direction (1 down, -1 up): 1 and *match set, else 0.
// Down from the start or the selection the starting point itself is the first candidate; up,
// or from the end, the character before it. An empty search is not searched for (0).
int clbFindText(const char* text, size_t length, const char* search, int direction, int matchCase, int mode,
                size_t selStart, size_t selEnd, size_t* match);

// Replaces, going down, every match lying wholly within [from, to), going on after each
// replaced text so that an inserted text is never searched again; out gets the whole new text.
// Returns the count; *lastEnd (when given) the new text's offset after the last replacement.
size_t clbReplaceRange(const char* text, size_t length, size_t from, size_t to, const char* search,
                       const char* replacement, int matchCase, std::string* out, size_t* lastEnd);
