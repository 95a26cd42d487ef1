// The grid's scroll bars: which show, their ranges, the client area they leave, their painting and the
// mouse on them. A bar is a strip ScrollBarSize wide along the right (vertical) or bottom (horizontal)
// edge: an arrow button at each end and between them the track with the thumb, whose length is the part
// of the range in view.
#include <algorithm>

#include "platform/ui/Grids.h"

namespace {

// A thumb is never shorter than the bar is wide (a square).
constexpr int kMinThumb = TCustomGrid::ScrollBarSize;

// The length along the bar and the track between the arrows.
struct TBarGeometry {
    TRect bar;
    int length = 0;
    int track = 0;
};

// The number of positions in the inclusive range, kept at least 1 because it is used as a divisor.
// Min 1 with Max 20 gives 20; Max below Min gives 1.
int RangeSpan(const TGridScrollInfo& info) {
    return std::max(info.Max - info.Min + 1, 1);
}

int ThumbLength(const TGridScrollInfo& info, int track) {
    const int page = std::clamp(info.Page, 1, RangeSpan(info));
    // The thumb takes the same share of the track that the page takes of the range: track 100 with
    // page 5 of span 20 gives 25. The page is clamped to 1..span so the thumb never outgrows the
    // track. The result never goes below kMinThumb unless the track itself is shorter.
    return std::clamp(track * page / RangeSpan(info), std::min(kMinThumb, track), track);
}

// The highest position a thumb can take: the last page in view.
int LastPosition(const TGridScrollInfo& info) {
    // Max - Page + 1 is the first position whose page still ends at Max: Min 1, Max 20 and Page 5
    // give 16. A page covering the whole range gives Min.
    return std::max(info.Min, info.Max - std::max(info.Page, 1) + 1);
}

}  // namespace

void TCustomGrid::SetScrollBars(TScrollStyle value) {
    // Setting the same style again does not repaint.
    if (value == scrollBars_) return;
    scrollBars_ = value;
    Invalidate();
}

void TCustomGrid::BarsShown(bool& horz, bool& vert) const {
    const bool wantHorz = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    const bool wantVert = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    const int width = Width();
    const int height = Height();
    // The vertical bar is decided first, against the full height. The columns are then checked
    // against the width the vertical bar leaves.
    vert = wantVert && RowsOverflow(height);
    horz = wantHorz && ColsOverflow(vert ? width - ScrollBarSize : width);
    // The horizontal bar takes height the rows may have needed.
    if (horz && wantVert && !vert) {
        // The horizontal bar's strip can make the rows overflow, so the vertical bar may appear
        // only because the horizontal one did.
        vert = RowsOverflow(height - ScrollBarSize);
    }
}

// Both bars are worked out again on each call; nothing is cached.
bool TCustomGrid::HorzScrollBarVisible() const {
    bool horz = false, vert = false;
    BarsShown(horz, vert);
    return horz;
}

bool TCustomGrid::VertScrollBarVisible() const {
    bool horz = false, vert = false;
    BarsShown(horz, vert);
    return vert;
}

TRect TCustomGrid::ClientRect() const {
    bool horz = false, vert = false;
    BarsShown(horz, vert);
    // The bars' strips are taken off the client area, which is clamped to zero for a control
    // smaller than a bar.
    return Rect(0, 0, std::max(Width() - (vert ? ScrollBarSize : 0), 0),
                std::max(Height() - (horz ? ScrollBarSize : 0), 0));
}

bool TCustomGrid::RowsOverflow(int height) const {
    // Starts at minus one line because n rows need only n-1 lines between them: three rows of 24
    // with 1-pixel lines use 74. Every row counts, the fixed rows and the rows above TopRow
    // included.
    int used = -GridLineWidth();
    for (int r = 0; r < rowCount_; ++r)
        used += rowHeights_[static_cast<std::size_t>(r)] + GridLineWidth();
    return used > height;
}

bool TCustomGrid::ColsOverflow(int width) const {
    int used = -GridLineWidth();
    for (int c = 0; c < colCount_; ++c)
        used += colWidths_[static_cast<std::size_t>(c)] + GridLineWidth();
    return used > width;
}

// The range covers the first scrollable row (or column) through the last. Page is how many whole
// ones fit from the current top row or left column.
TGridScrollInfo TCustomGrid::ScrollRange(bool vertical) const {
    TGridScrollInfo info;
    if (vertical) {
        info.Min = fixedRows_;
        info.Max = rowCount_ - 1;
        info.Page = VisibleRowCount();
        info.Position = topRow_;
    } else {
        info.Min = fixedCols_;
        info.Max = colCount_ - 1;
        info.Page = VisibleColCount();
        info.Position = leftCol_;
    }
    return info;
}

TGridScrollInfo TCustomGrid::ScrollInfo(bool vertical) const {
    TGridScrollInfo info = ScrollRange(vertical);
    info.Visible = vertical ? VertScrollBarVisible() : HorzScrollBarVisible();
    // The reported position is clamped into Min..Max, and pinned to Min when Max is below Min.
    info.Position = std::clamp(info.Position, info.Min, std::max(info.Min, info.Max));
    return info;
}

void TCustomGrid::ScrollLines(bool vertical, int lines) {
    const TGridScrollInfo info = ScrollRange(vertical);
    // Clamped to Min..LastPosition, so line and page scrolling stop at the last full page. The
    // setters then skip moves that change nothing.
    const int to = std::clamp(info.Position + lines, info.Min, LastPosition(info));
    if (vertical) {
        SetTopRow(to);
    } else {
        SetLeftCol(to);
    }
}

TRect TCustomGrid::ScrollBarRect(bool vertical) const {
    bool horz = false, vert = false;
    BarsShown(horz, vert);
    if (vertical && vert) {
        // When both bars show, the vertical bar stops above the horizontal one and the horizontal
        // bar stops left of the vertical one. The corner square belongs to neither bar; PaintTo
        // fills it.
        return Rect(Width() - ScrollBarSize, 0, Width(), Height() - (horz ? ScrollBarSize : 0));
    }
    if (!vertical && horz) {
        return Rect(0, Height() - ScrollBarSize, Width() - (vert ? ScrollBarSize : 0), Height());
    }
    // An empty rectangle means that bar is not shown.
    return {};
}

TRect TCustomGrid::ScrollThumbRect(bool vertical) const {
    const TRect bar = ScrollBarRect(vertical);
    if (bar.IsEmpty()) return {};
    const int length = vertical ? bar.Height() : bar.Width();
    // The track is the bar minus its two square arrow buttons. A bar no longer than the two
    // buttons has no thumb.
    const int track = length - 2 * ScrollBarSize;
    if (track <= 0) return {};
    const TGridScrollInfo info = ScrollRange(vertical);
    const int thumb = ThumbLength(info, track);
    const int travel = LastPosition(info) - info.Min;
    const int at = std::clamp(info.Position, info.Min, LastPosition(info)) - info.Min;
    // Maps the position linearly over the free track. Track 100, thumb 25, Min 1, LastPosition 16
    // and Position 6 give ScrollBarSize + 75 * 5 / 15, which is ScrollBarSize + 25. With no travel
    // the thumb sits at the start of the track.
    const int offset = ScrollBarSize + (travel > 0 ? (track - thumb) * at / travel : 0);
    if (vertical) return Rect(bar.Left, bar.Top + offset, bar.Right, bar.Top + offset + thumb);
    return Rect(bar.Left + offset, bar.Top, bar.Left + offset + thumb, bar.Bottom);
}

bool TCustomGrid::ScrollBarMouseDown(int x, int y) {
    // The vertical bar is tried first; the two strips never overlap.
    for (const bool vertical : {true, false}) {
        const TRect bar = ScrollBarRect(vertical);
        if (bar.IsEmpty() || !bar.Contains(TPoint{x, y})) continue;
        // Any open edit is written back before the view moves.
        if (editorMode_) CommitEditor();
        // Set for any press inside a bar, not only for thumb drags; the mouse-up clears it.
        barCaptured_ = true;
        const int along = vertical ? y - bar.Top : x - bar.Left;
        const int length = vertical ? bar.Height() : bar.Width();
        const TRect thumb = ScrollThumbRect(vertical);
        const int thumbStart = vertical ? thumb.Top - bar.Top : thumb.Left - bar.Left;
        const int thumbEnd = vertical ? thumb.Bottom - bar.Top : thumb.Right - bar.Left;
        const int page = vertical ? VisibleRowCount() : VisibleColCount();
        // The arrow buttons step by one, the track before or after the thumb steps by a page, and
        // a press on the thumb starts a drag.
        if (along < ScrollBarSize) {
            ScrollLines(vertical, -1);
        } else if (along >= length - ScrollBarSize) {
            ScrollLines(vertical, 1);
        } else if (thumb.IsEmpty()) {
            // No room for a thumb: the track does nothing.
        } else if (along < thumbStart) {
            ScrollLines(vertical, -page);
        } else if (along >= thumbEnd) {
            ScrollLines(vertical, page);
        } else {
            // dragBar_ is 0 when idle, 1 while dragging the horizontal thumb and 2 for the
            // vertical one. dragOffset_ keeps the grab point inside the thumb, so the thumb does
            // not jump to the cursor.
            dragBar_ = vertical ? 2 : 1;
            dragOffset_ = along - thumbStart;
            dragPosition_ = ScrollRange(vertical).Position;
        }
        // Repaints in every case, including a press that scrolled nothing.
        Invalidate();
        return true;
    }
    return false;
}

int TCustomGrid::ThumbPosition(bool vertical, int x, int y) const {
    const TRect bar = ScrollBarRect(vertical);
    const int length = vertical ? bar.Height() : bar.Width();
    const int track = length - 2 * ScrollBarSize;
    const TGridScrollInfo info = ScrollRange(vertical);
    // The reverse of ScrollThumbRect's placement. The thumb's leading edge (the cursor, minus the
    // grab offset, minus the first arrow) is measured over the free room.
    const int room = track - ThumbLength(info, track);
    const int travel = LastPosition(info) - info.Min;
    if (room <= 0 || travel <= 0) return info.Min;
    const int start = (vertical ? y - bar.Top : x - bar.Left) - dragOffset_ - ScrollBarSize;
    // To the nearest position.
    const int at = (std::clamp(start, 0, room) * travel * 2 + room) / (room * 2);
    return info.Min + at;
}

void TCustomGrid::ScrollBarMouseMove(int x, int y) {
    if (dragBar_ == 0) return;
    const bool vertical = dragBar_ == 2;
    const int position = ThumbPosition(vertical, x, y);
    // Only changes of position are passed on, as scTrack, and ScrollThumb ignores those unless
    // goThumbTracking is set. dragPosition_ still advances either way.
    if (position == dragPosition_) return;
    dragPosition_ = position;
    ScrollThumb(vertical, scTrack, position);
    Invalidate();
}

void TCustomGrid::ScrollBarMouseUp(int x, int y) {
    // Capture ends on any release. Only an active thumb drag then sends its final position, as
    // scPosition, which scrolls whatever the options.
    barCaptured_ = false;
    if (dragBar_ == 0) return;
    const bool vertical = dragBar_ == 2;
    const int position = ThumbPosition(vertical, x, y);
    dragBar_ = 0;
    ScrollThumb(vertical, scPosition, position);
    Invalidate();
}

// --- Painting --------------------------------------------------------------------------------------------

void TCustomGrid::PaintTo(TCanvas* canvas) {
    // Cells first, then the bars over them, then the corner square between two bars in the button
    // face colour.
    inherited::PaintTo(canvas);
    bool horz = false, vert = false;
    BarsShown(horz, vert);
    if (horz) PaintScrollBar(canvas, false);
    if (vert) PaintScrollBar(canvas, true);
    if (horz && vert) {
        // The style and colour are set here because the canvas keeps whatever cell painting left
        // in its brush.
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(Rect(Width() - ScrollBarSize, Height() - ScrollBarSize, Width(), Height()));
    }
}

namespace {

// A raised button face: light top-left edges, dark bottom-right edges (a darker one outside).
void RaisedBox(TCanvas* canvas, const TRect& r) {
    // Fills with whatever brush style is current; the callers make it solid first.
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(r);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(clBtnHighlight);
    // Highlight up the left edge and across the top. LineTo excludes end points, so each edge
    // stops one pixel short of its corner.
    canvas->MoveTo(r.Left, r.Bottom - 1);
    canvas->LineTo(r.Left, r.Top);
    canvas->LineTo(r.Right - 1, r.Top);
    canvas->Pen()->SetColor(cl3DDkShadow);
    canvas->LineTo(r.Right - 1, r.Bottom - 1);
    // Ends at Left-1 so the end-exclusive line still covers the bottom-left pixel.
    canvas->LineTo(r.Left - 1, r.Bottom - 1);
    canvas->Pen()->SetColor(clBtnShadow);
    // The inner shadow runs one pixel inside the dark edge, along the right and bottom sides.
    canvas->MoveTo(r.Right - 2, r.Top + 1);
    canvas->LineTo(r.Right - 2, r.Bottom - 2);
    canvas->LineTo(r.Left, r.Bottom - 2);
}

// The track: halfway between the bar's colour and the highlight, so the thumb stands out on it.
TColor TrackColor() {
    const Integer face = ColorToRGB(clScrollBar);
    const Integer light = ColorToRGB(clBtnHighlight);
    Integer mixed = 0;
    for (int shift = 0; shift < 24; shift += 8)
        mixed |= ((((face >> shift) & 0xFF) + ((light >> shift) & 0xFF)) / 2) << shift;
    return TColor(mixed);
}

// A small solid triangle pointing up, down, left or right, centred in the box.
void Arrow(TCanvas* canvas, const TRect& box, bool vertical, bool forward) {
    canvas->Pen()->SetColor(clBtnText);
    const int cx = (box.Left + box.Right) / 2;
    const int cy = (box.Top + box.Bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        // Row i of the triangle, from its tip.
        const int d = forward ? 2 - i : i - 2;
        if (vertical) {
            canvas->MoveTo(cx - i, cy + d);
            canvas->LineTo(cx + i + 1, cy + d);
        } else {
            canvas->MoveTo(cx + d, cy - i);
            canvas->LineTo(cx + d, cy + i + 1);
        }
    }
}

}  // namespace

void TCustomGrid::PaintScrollBar(TCanvas* canvas, bool vertical) const {
    // Fills the whole strip with the track colour, then draws both arrow buttons and, when the
    // track has room, the thumb on top.
    const TRect bar = ScrollBarRect(vertical);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(TrackColor());
    canvas->FillRect(bar);
    const TRect first = vertical ? Rect(bar.Left, bar.Top, bar.Right, bar.Top + ScrollBarSize)
                                 : Rect(bar.Left, bar.Top, bar.Left + ScrollBarSize, bar.Bottom);
    const TRect last = vertical ? Rect(bar.Left, bar.Bottom - ScrollBarSize, bar.Right, bar.Bottom)
                                : Rect(bar.Right - ScrollBarSize, bar.Top, bar.Right, bar.Bottom);
    RaisedBox(canvas, first);
    Arrow(canvas, first, vertical, false);
    RaisedBox(canvas, last);
    Arrow(canvas, last, vertical, true);
    const TRect thumb = ScrollThumbRect(vertical);
    if (!thumb.IsEmpty()) RaisedBox(canvas, thumb);
}
