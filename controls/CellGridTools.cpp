// Next-cell steps, the incremental search and its clock, sorting, the clipboard exchange and the
// last column's width.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "controls/CellGrid.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Clipbrd.h"

// --- Clock --------------------------------------------------------------------------------------------

namespace {
// There is one tick source for the program, built on first use.
TTickSource& TickSource() {
    static TTickSource source;
    return source;
}
}  // namespace

DWORD CellGridTickCount() {
    // A set source overrides the steady clock. The clock's milliseconds are cut to DWORD and wrap
    // around, but the unsigned subtraction in Key still gives the elapsed time across a wrap.
    if (TickSource()) return TickSource()();
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetCellGridTickSource(TTickSource source) {
    // Passing an empty source returns to the steady clock.
    TickSource() = std::move(source);
}

// --- Incremental search
// ----------------------------------------------------------------------------------------

namespace {
// Case-insensitive prefix test (bytes; letters of the ANSI range only).
bool StartsWithText(const AnsiString& s, const AnsiString& prefix) {
    // An empty prefix matches any item.
    return s.size() >= prefix.size() && AnsiCompareText(s.substr(0, prefix.size()), prefix) == 0;
}
int FindPrefix(const std::vector<AnsiString>& items, const AnsiString& prefix) {
    // The result is the index of the first matching item, or -1.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (StartsWithText(items[i], prefix)) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

int TIncrementalSearch::Key(char key, const std::vector<AnsiString>& items) {
    DWORD now = CellGridTickCount();
    // The buffer starts over on the first key or after a pause longer than Timeout. Backspace
    // leaves the clock alone.
    if (!started_ || now - last_ > Timeout) buffer_.clear();
    started_ = true;
    last_ = now;
    if (buffer_.size() < MaxLength) buffer_ += key;
    int found = FindPrefix(items, buffer_);
    // If the whole buffer finds nothing, the key alone is tried, while the buffer keeps all typed
    // keys. Example with items Apple and Banana: typing b, a gives Banana (1). A quick third a
    // makes "baa", which finds nothing, so "a" finds Apple (0).
    if (found < 0) found = FindPrefix(items, AnsiString(1, key));
    return found;
}

void TIncrementalSearch::Backspace() {
    if (!buffer_.empty()) buffer_.pop_back();
}

// --- Next-cell steps
// ----------------------------------------------------------------------------------------------

bool StepNextCell(T_nextcell rule, int& c, int& r, int fc, int fr, int cc, int rc) {
    // Moves c and r one cell along the rule and wraps to the next line at an edge. fc and fr are
    // the first cells a wrap returns to, and cc and rc are the counts. The result is false once
    // the step leaves the last line. Example: nc_rightdown with fc=1, cc=4, rc=4 goes from (3,2)
    // to (1,3), which is true; from (3,3) it goes to r=4, which is false.
    switch (rule) {
        case nc_rightdown:
            if (++c > cc - 1) c = fc, ++r;
            return r <= rc - 1;
        case nc_downright:
            if (++r > rc - 1) r = fr, ++c;
            return c <= cc - 1;
        case nc_leftdown:
            if (--c < fc) c = cc - 1, ++r;
            return r <= rc - 1;
        case nc_downleft:
            if (++r > rc - 1) r = fr, --c;
            return c >= fc;
        case nc_leftup:
            if (--c < fc) c = cc - 1, --r;
            return r >= fr;
        case nc_upleft:
            if (--r < fr) r = rc - 1, --c;
            return c >= fc;
        case nc_rightup:
            if (++c > cc - 1) c = fc, --r;
            return r >= fr;
        case nc_upright:
            if (--r < fr) r = rc - 1, ++c;
            return c <= cc - 1;
    }
    return false;
}

// Each rule maps to the one that walks the same path backwards, and the mapping is its own
// inverse.
T_nextcell ReverseNextCell(T_nextcell rule) {
    switch (rule) {
        case nc_rightdown:
            return nc_leftup;
        case nc_leftup:
            return nc_rightdown;
        case nc_downright:
            return nc_upleft;
        case nc_upleft:
            return nc_downright;
        case nc_leftdown:
            return nc_rightup;
        case nc_rightup:
            return nc_leftdown;
        case nc_downleft:
            return nc_upright;
        case nc_upright:
            return nc_downleft;
    }
    return rule;
}

// --- Sorting
// --------------------------------------------------------------------------------------------------------

int TCellGrid::Compare(bool rows, int key, int a, int b) {
    // The result is 2 when a comes first, 1 when equal and 0 when a comes after. A set event
    // replaces the text comparison. For rows, key is the column whose cells are compared.
    if (rows && OnCompareRow) return OnCompareRow(this, key, a, b);
    if (!rows && OnCompareCol) return OnCompareCol(this, key, a, b);
    AnsiString x = rows ? CellText(key, a) : CellText(a, key);
    AnsiString y = rows ? CellText(key, b) : CellText(b, key);
    // Byte order of the texts (character codes, unsigned).
    int cmp = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
    // When one text is a prefix of the other, the shorter comes first: "ab" against "abc" gives
    // -1, so the result is 2.
    if (cmp == 0) cmp = x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    return cmp < 0 ? 2 : cmp == 0 ? 1 : 0;
}

void TCellGrid::SortRange(bool rows, int key, int lo, int hi, bool ascending) {
    // Quicksort with the last element of each range as pivot, exchanging whole rows (columns).
    const int before = ascending ? 2 : 0;
    while (lo < hi) {
        int store = lo;
        for (int i = lo; i < hi; ++i) {
            // Elements equal to the pivot stay on its far side, so the sort is not stable.
            if (Compare(rows, key, i, hi) == before) {
                if (i != store) rows ? ExchangeRows(i, store) : ExchangeCols(i, store);
                ++store;
            }
        }
        if (store != hi) rows ? ExchangeRows(store, hi) : ExchangeCols(store, hi);
        // The smaller side recursively, the larger one in the loop.
        if (store - lo < hi - store) {
            SortRange(rows, key, lo, store - 1, ascending);
            lo = store + 1;
        } else {
            SortRange(rows, key, store + 1, hi, ascending);
            hi = store - 1;
        }
    }
}

void TCellGrid::SortRows(int keyCol, int fromRow, int toRow, bool ascending) {
    // The range is clamped to the grid. Nothing happens for a key outside the grid or for fewer
    // than two lines. Example: SortRows(0, -5, 100) on 10 rows sorts rows 0 to 9.
    fromRow = std::max(fromRow, 0);
    toRow = std::min(toRow, RowCount() - 1);
    if (keyCol < 0 || keyCol >= ColCount() || fromRow >= toRow) return;
    SortRange(true, keyCol, fromRow, toRow, ascending);
}

void TCellGrid::SortCols(int keyRow, int fromCol, int toCol, bool ascending) {
    fromCol = std::max(fromCol, 0);
    toCol = std::min(toCol, ColCount() - 1);
    if (keyRow < 0 || keyRow >= RowCount() || fromCol >= toCol) return;
    SortRange(false, keyRow, fromCol, toCol, ascending);
}

// --- Clipboard text
// ---------------------------------------------------------------------------------------------------

namespace {
bool Inverted(const TGridRect& r) {
    // An inverted selection means the whole grid when copying or cutting, and no bound when
    // pasting.
    return r.Right < r.Left || r.Bottom < r.Top;
}
}  // namespace

AnsiString TCellGrid::RangeText(const TGridRect& range) const {
    TGridRect r = range;
    if (Inverted(r)) r = TGridRect{0, 0, ColCount() - 1, RowCount() - 1};
    AnsiString out;
    for (int row = r.Top; row <= r.Bottom; ++row) {
        for (int col = r.Left; col <= r.Right; ++col) {
            // Every cell, including a row's last, is followed by a tab, and every row, including
            // the last, ends with CR LF. Example: a 2x1 range gives "a\tb\t\r\n".
            out += CellText(col, row);
            out += '\t';
        }
        out += "\r\n";
    }
    return out;
}

void TCellGrid::PasteText(const AnsiString& text, const TGridRect& range) {
    const bool unbounded = Inverted(range);
    // Lines end with CR LF (a lone LF or CR counts too); a line break at the very end starts no row.
    std::vector<AnsiString> lines;
    AnsiString line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines.push_back(line);
            line.clear();
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += ch;
        }
    }
    // A last line without a break is kept only when it is not empty.
    if (!line.empty()) lines.push_back(line);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        int row = range.Top + static_cast<int>(k);
        if (!unbounded && row > range.Bottom) break;
        // Fields are tab-separated; the tab that ends each copied cell closes the last field rather
        // than opening an empty one, so a copied block comes back without an extra column.
        std::vector<AnsiString> fields;
        AnsiString field;
        for (char ch : lines[k]) {
            if (ch == '\t') {
                fields.push_back(field);
                field.clear();
            } else {
                field += ch;
            }
        }
        // Examples: "a\tb\t" and "a\tb" both give a and b, "a\t\t" gives a and an empty field, and
        // an empty line gives one empty field.
        if (!field.empty() || lines[k].empty() || lines[k].back() != '\t') fields.push_back(field);
        // The grid grows to take pasted rows and columns, also for cells that the editable check
        // then skips.
        if (row >= RowCount()) SetRowCount(row + 1);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            int col = range.Left + static_cast<int>(f);
            if (!unbounded && col > range.Right) break;
            if (col >= ColCount()) SetColCount(col + 1);
            // A cell that cannot be edited keeps its text but still uses up its field.
            if (ClipRespectEditable && !CellEditable(col, row)) continue;
            SetCells(col, row, fields[f]);
        }
    }
}

void TCellGrid::CopyToClipboard() {
    if (!ClipboardEnabled) return;
    Clipboard()->SetAsText(RangeText(Selection()));
}

void TCellGrid::CutToClipboard() {
    if (!ClipboardEnabled) return;
    TGridRect r = Selection();
    Clipboard()->SetAsText(RangeText(r));
    // The text is copied first. The inverted case is then widened to the whole grid, as RangeText
    // does, before the cells are cleared.
    if (Inverted(r)) r = TGridRect{0, 0, ColCount() - 1, RowCount() - 1};
    for (int row = r.Top; row <= r.Bottom; ++row) {
        for (int col = r.Left; col <= r.Right; ++col) {
            if (ClipRespectEditable && !CellEditable(col, row)) continue;
            SetCells(col, row, AnsiString());
        }
    }
}

void TCellGrid::PasteFromClipboard() {
    if (!ClipboardEnabled) return;
    PasteText(Clipboard()->AsText(), Selection());
}

// --- Last column
// --------------------------------------------------------------------------------------------------------

bool TCellGrid::FitLastCol() {
    // The last column takes the client width the other columns leave. The result is true only when
    // its width changed. Example: client 500, other columns 380, four columns with vertical lines
    // of width 1 gives 500-380-4=116.
    if (adjusting_ || ColCount() < 1) return false;
    int others = 0;
    for (int c = 0; c < ColCount() - 1; ++c)
        others += ColWidths(c);
    int client = ClientWidth();
    if (others >= client) return false;
    int width = client - others;
    if (Options().Contains(goVertLine) || Options().Contains(goFixedVertLine))
        width -= ColCount() * GridLineWidth();
    if (width < 0) width = 0;
    if (width == ColWidths(ColCount() - 1)) return false;
    // The change hook must not fit the column again or report this step on its own.
    adjusting_ = true;
    TStringGrid::SetColWidths(ColCount() - 1, width);
    adjusting_ = false;
    return true;
}

void TCellGrid::AdjustLastCol() {
    // The event fires only when the width really changed.
    if (FitLastCol() && OnColWidthsChanged) OnColWidthsChanged(this);
}

void TCellGrid::SetAutoAdjustLastCol(bool v) {
    autoAdjustLastCol_ = v;
    if (v) AdjustLastCol();
}

void TCellGrid::SetGridLineWidth(int value) {
    gridLineWidth_ = value;
    Invalidate();
    if (autoAdjustLastCol_) AdjustLastCol();
}

void TCellGrid::ColWidthsChanged() {
    inherited::ColWidthsChanged();
    if (adjusting_) return;
    // After a user change the last column is refitted, and the event fires once. The refit's own
    // change returns early above because adjusting_ is set.
    if (autoAdjustLastCol_) FitLastCol();
    if (OnColWidthsChanged) OnColWidthsChanged(this);
}

void TCellGrid::RowHeightsChanged() {
    inherited::RowHeightsChanged();
    if (OnRowHeightsChanged) OnRowHeightsChanged(this);
}

void TCellGrid::SetBounds(int left, int top, int width, int height) {
    TStringGrid::SetBounds(left, top, width, height);
    if (autoAdjustLastCol_) AdjustLastCol();
}

void TCellGrid::ScrollThumb(bool vertical, TGridScrollCode code, int position) {
    // With redrawWhileScroll_ set, each track message is passed on as a position message.
    inherited::ScrollThumb(vertical, redrawWhileScroll_ && code == scTrack ? scPosition : code, position);
}
