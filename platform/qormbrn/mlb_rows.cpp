// The member-list control's rows and selection, apart from the window.
#include "mlb_state.h"

#include <new>

// pos may be 0 to count(). When the buffer is full, grown is filled completely before it replaces
// buf_, so a failed allocation returns false with the rows unchanged.
bool MlbRows::insert(size_t pos, const MlbRow &row)
{
    if (gapStart_ == gapEnd_) {
        // Grow by doubling, the new gap at pos.
        const size_t n = count();
        const size_t capacity = n < 64 ? 128 : n * 2;
        std::vector<MlbRow> grown;
        try {
            grown.resize(capacity);
        } catch (const std::bad_alloc &) {
            return false;
        }
        // With 128 rows the capacity becomes 256 and the gap 128; for pos 5, rows 0 to 4 keep
        // their index and row 5 lands at 133.
        const size_t gap = capacity - n;
        for (size_t i = 0; i < pos; ++i) grown[i] = at(i);
        for (size_t i = pos; i < n; ++i) grown[i + gap] = at(i);
        buf_.swap(grown);
        gapStart_ = pos;
        gapEnd_ = pos + gap;
    } else {
        moveGap(pos);
    }
    buf_[gapStart_++] = row;
    return true;
}

void MlbRows::erase(size_t pos)
{
    // With the gap moved to pos, the row to drop is the first one behind it, so widening the gap
    // by one swallows it. pos must be below count().
    moveGap(pos);
    ++gapEnd_;
}

void MlbRows::moveGap(size_t pos)
{
    // Just the rows between the old and the new gap position move. With the gap at 5 to 7 and pos
    // 2, rows 2 to 4 go to 5 to 7; in other cases source and destination overlap, hence memmove.
    const size_t gap = gapEnd_ - gapStart_;
    if (pos < gapStart_) {
        memmove(&buf_[pos + gap], &buf_[pos], (gapStart_ - pos) * sizeof(MlbRow));
    } else if (pos > gapStart_) {
        memmove(&buf_[gapStart_], &buf_[gapEnd_], (pos - gapStart_) * sizeof(MlbRow));
    }
    gapStart_ = pos;
    gapEnd_ = pos + gap;
}

long MlbRows::find(const void *member) const
{
    for (size_t i = 0; i < gapStart_; ++i)
        if (buf_[i].member == member) return (long)i;
    for (size_t i = gapEnd_; i < buf_.size(); ++i)
        if (buf_[i].member == member) return (long)(i - (gapEnd_ - gapStart_));
    return -1;
}

// Rows after the change move by one: the selection, caret and top row move with them.
static void shiftIndex(long &index, long row, long by)
{
    if (index >= row) index += by;
}

long mlbInsertRow(MlbState *s, long row, void *member)
{
    const long n = (long)s->rows.count();
    if (row < 0 || row > n) row = n;
    MlbRow r = {member, false};
    if (!s->rows.insert((size_t)row, r)) return LB_ERR;
    shiftIndex(s->current, row, 1);
    shiftIndex(s->caret, row, 1);
    // Strict, unlike the test for current and caret: a row inserted right at the top row comes
    // into sight instead of being scrolled past.
    if (s->top > row) ++s->top;
    return row;
}

bool mlbDeleteRow(MlbState *s, long row)
{
    if (row < 0 || row >= (long)s->rows.count()) return false;
    if (s->rows.at((size_t)row).selected) --s->selectedCount;
    s->rows.erase((size_t)row);
    if (s->current == row) s->current = -1;
    else if (s->current > row) --s->current;
    // A caret on the deleted last row steps up to the new last one, or to -1 when no rows remain.
    if (s->caret > row || s->caret >= (long)s->rows.count()) --s->caret;
    if (s->top > row) --s->top;
    return true;
}

void mlbReset(MlbState *s)
{
    s->rows.clear();
    s->current = s->caret = -1;
    s->top = 0;
    s->selectedCount = 0;
    s->hPos = 0;
}

bool mlbIsSelected(const MlbState *s, long row)
{
    if (row < 0 || row >= (long)s->rows.count()) return false;
    return s->multi ? s->rows.at((size_t)row).selected : s->current == row;
}

// Multi mode: one row, or every row for -1.
bool mlbSetSelected(MlbState *s, long row, bool on)
{
    const long n = (long)s->rows.count();
    if (row < -1 || row >= n) return false;
    for (long i = row < 0 ? 0 : row; i < (row < 0 ? n : row + 1); ++i) {
        MlbRow &r = s->rows.at((size_t)i);
        // Counts real changes, so selecting a selected row again does not count it twice; adding
        // (size_t)-1 wraps round to subtract one.
        if (r.selected != on) s->selectedCount += on ? 1 : (size_t)-1;
        r.selected = on;
    }
    return true;
}

long mlbSelectedRows(const MlbState *s, int *out, long max)
{
    long found = 0;
    for (size_t i = 0; i < s->rows.count() && found < max; ++i)
        if (s->rows.at(i).selected) out[found++] = (int)i;
    return found;
}
