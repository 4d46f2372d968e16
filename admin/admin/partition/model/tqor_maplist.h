// Row edits of a definition's lists of pairs (its areas, its member mappings, an area's own
// member mappings), as the wizard's grids make them. A row is a TQorMap owned by the list;
// an empty side is a void TQorVoid.
#ifndef TQOR_MAPLIST_H
#define TQOR_MAPLIST_H

#include <cstdint>
#include <utility>
#include <vector>

#include "fw_coll.h"
#include "fw_string.h"

class TQorMap;

// A new row of two texts (SetText), null when there is no memory.
typedef TQorMap* (*TQorMakeRow)(const char* source, const char* target);
TQorMap* tqorMakeMemberMapRow(const char* source, const char* target);
TQorMap* tqorMakeAreaRow(const char* source, const char* target);

// Sets one side of row index to text: an empty text, or one of blanks, tabs and line feeds,
// empties the side, and a row with both sides empty leaves the list (the rows behind it move
// up). An index at or beyond the end appends a new row with the other side empty, unless the
// text is blank. 0 when memory ran out (nothing changed).
int tqorSetRowText(CPtrList& list, int index, const CString& text, int isSource, TQorMakeRow make);

// Empties the named sides (row index, side flag), highest index first. Rows beyond the end are
// left alone; once a row leaves the list, further pairs naming its index are dropped, as they
// named that row and not the one moving into its place.
void tqorClearRowSides(CPtrList& list, std::vector<std::pair<uint32_t, uint32_t>> pairs);

#endif
