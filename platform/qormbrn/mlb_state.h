// Private state of the member-list control. Rows sit in a gap buffer: the owner inserts the
// children of a row one below the other and deletes the rows below a row one at a time, so
// the gap stays where the work is and a run of n inserts or deletes costs O(n), not O(n x rows).
#ifndef MLB_STATE_H
#define MLB_STATE_H

#include <string.h>

#include <vector>

#include "qormbrn.h"

struct MlbRow {
    void *member;
    bool selected;
};

class MlbRows {
public:
    size_t count() const { return buf_.size() - (gapEnd_ - gapStart_); }
    MlbRow &at(size_t i) { return i < gapStart_ ? buf_[i] : buf_[i + (gapEnd_ - gapStart_)]; }
    const MlbRow &at(size_t i) const
    {
        return i < gapStart_ ? buf_[i] : buf_[i + (gapEnd_ - gapStart_)];
    }
    bool insert(size_t pos, const MlbRow &row);
    void erase(size_t pos);
    void clear()
    {
        buf_.clear();
        gapStart_ = gapEnd_ = 0;
    }
    // The first row holding member, or -1.
    long find(const void *member) const;

private:
    void moveGap(size_t pos);
    std::vector<MlbRow> buf_;
    size_t gapStart_ = 0, gapEnd_ = 0;
};

struct MlbState {
    MlbRows rows;
    bool multi = false;        // list-box style bit for multiple selection
    long current = -1;         // single mode: the selected row
    long caret = -1;           // the focus row
    long top = 0;              // first row in sight
    size_t selectedCount = 0;  // multi mode
    bool redraw = true;
    HFONT font = NULL;
    int rowHeight = 16;
    int hPos = 0;              // horizontal scroll, pixels
    int hExtent = 0;           // widest row drawn or the extent the owner set
    UINT selectMessage = 0;
};

#define MLB_WL_STATE 0

// Row store and selection (mlb_rows.cpp).
long mlbInsertRow(MlbState *s, long row, void *member);
bool mlbDeleteRow(MlbState *s, long row);
void mlbReset(MlbState *s);
bool mlbIsSelected(const MlbState *s, long row);
bool mlbSetSelected(MlbState *s, long row, bool on);
long mlbSelectedRows(const MlbState *s, int *out, long max);

// The window class (mlb_window.cpp); true when it is registered.
bool mlbRegisterClass(HINSTANCE module);

#endif
