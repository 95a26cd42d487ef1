/*
 * Draws a list box whose items each carry a check state, and toggles that state from the mouse and
 * the keyboard. The states are TCheck objects owned by checks_ and stored as the items' objects;
 * one is created only when an item is first set, so an untouched item reads unchecked. Painting
 * runs from PaintTo through DrawItem to DrawMark and Stroke, drawing the marks as filled shapes
 * rather than font glyphs. BoxRect repeats the box geometry DrawItem uses, so clicks hit the box
 * as drawn, and SetItemChecked repaints and then fires OnCheck.
 */
#include "controls/ChkList.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/CodePage.h"

// The defaults registered here match the member initialisers and the style and item height the
// constructor sets.
ZTRQ_PUBLISHED(TFCheckListBox) {
    c.Property("BoxSize", &TFCheckListBox::BoxSize, &TFCheckListBox::SetBoxSize).Default(18);
    c.Property("BarColor", &TFCheckListBox::BarColor, &TFCheckListBox::SetBarColor).Default(clActiveCaption);
    c.Property("CheckStyle", &TFCheckListBox::CheckStyle, &TFCheckListBox::SetCheckStyle).Default(1);
    c.Property("ItemHeight", &TFCheckListBox::ItemHeight, &TFCheckListBox::SetItemHeight).Default(24);
    c.Property("Style", &TFCheckListBox::Style, &TFCheckListBox::SetStyle).Default(lbOwnerDrawFixed);
    c.Event("OnCheck", &TFCheckListBox::OnCheck);
}

TFCheckListBox::TFCheckListBox(TComponent* owner) : TCustomListBox(owner) {
    SetStyle(lbOwnerDrawFixed);
    SetItemHeight(24);
    // The font name is given in UTF-8 and converted with code page 936.
    Font()->SetName(Utf8ToAnsi("宋体", 936));
    Font()->SetSize(11);
}

TFCheckListBox::~TFCheckListBox() = default;

void TFCheckListBox::SetBoxSize(int value) {
    // Each of these setters skips an equal value and otherwise repaints the whole control.
    if (value == boxSize_) return;
    boxSize_ = value;
    Invalidate();
}

void TFCheckListBox::SetBarColor(TColor value) {
    if (value == barColor_) return;
    barColor_ = value;
    Invalidate();
}

void TFCheckListBox::SetCheckStyle(int value) {
    if (value == checkStyle_) return;
    checkStyle_ = value;
    Invalidate();
}

namespace {
// Dots of 2 x 2 pixels along a line, for the strokes of the marks.
void Stroke(TCanvas* canvas, int x0, int y0, int x1, int y1) {
    // The step count is the longer axis, at least 1, so a zero-length line draws one dot and the
    // division stays valid; from (0,0) to (3,6) there are 6 steps and 7 dots, with x running
    // 0,0,1,1,2,2,3 by integer division.
    const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
        canvas->FillRect(Bounds(x, y, 2, 2));
    }
}

// The marks of the symbol font's characters, drawn in the colour within the box: 0xFE a box with a tick,
// 0xA8 an empty box, 0xE9 an arrow pointing up, 0xEA an arrow pointing down.
void DrawMark(TCanvas* canvas, const TRect& box, unsigned char mark, TColor colour) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(colour);
    // Marks keep a 2-pixel margin inside the box, and an inner area under 4 pixels either way is
    // left blank.
    const TRect r = InflateRect(box, -2, -2);
    const int w = r.Width(), h = r.Height();
    if (w < 4 || h < 4) return;
    if (mark == 0xFE || mark == 0xA8) {
        canvas->FrameRect(r);
        // Two nested frames give a border 2 pixels thick.
        canvas->FrameRect(InflateRect(r, -1, -1));
        if (mark == 0xFE) {
            // The tick runs down from a fifth of the width at mid-height to two fifths at seven
            // tenths, then up to three quarters across at a quarter of the height.
            Stroke(canvas, r.Left + w / 5, r.Top + h / 2, r.Left + w * 2 / 5, r.Top + h * 7 / 10);
            Stroke(canvas, r.Left + w * 2 / 5, r.Top + h * 7 / 10, r.Left + w * 3 / 4, r.Top + h / 4);
        }
        return;
    }
    // An arrow: a head of half the height over (or under) a shaft.
    const bool up = mark == 0xE9;
    const int head = h / 2, cx = r.Left + w / 2;
    // Each row of the head is 2 pixels wider than the one before, starting 2 wide at the tip; rows
    // go down from the top for an up arrow and up from the bottom for a down arrow.
    for (int i = 0; i < head; ++i) {
        const int y = up ? r.Top + i : r.Bottom - 1 - i;
        canvas->FillRect(Rect(cx - i - 1, y, cx + i + 1, y + 1));
    }
    // The shaft's half-width is a sixth of the width, at least 1, and it fills the height the head
    // leaves.
    const int shaft = std::max(w / 6, 1);
    canvas->FillRect(up ? Rect(cx - shaft, r.Top + head, cx + shaft, r.Bottom)
                        : Rect(cx - shaft, r.Top, cx + shaft, r.Bottom - head));
}
}  // namespace

TCheck* TFCheckListBox::CheckOf(int index, bool create) {
    // An index out of range throws EListError for reads and writes alike, rather than returning
    // null.
    if (index < 0 || index >= Items()->Count()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    auto* check = static_cast<TCheck*>(Items()->Objects(index));
    if (!check && create) {
        // checks_ owns the TCheck; the item's object slot holds only a pointer to it.
        checks_.push_back(std::make_unique<TCheck>());
        check = checks_.back().get();
        Items()->SetObjects(index, check);
    }
    return check;
}

bool TFCheckListBox::ItemChecked(int index) const {
    // With create false a read never adds a TCheck; the const_cast only reaches the non-const
    // helper.
    const TCheck* check = const_cast<TFCheckListBox*>(this)->CheckOf(index, false);
    return check && check->Checked;
}

void TFCheckListBox::SetItemChecked(int index, bool value) {
    CheckOf(index, true)->Checked = value;
    Invalidate();
    // OnCheck fires on every call, even when the value did not change.
    if (OnCheck) OnCheck(this, index);
}

void TFCheckListBox::Toggle(int index) {
    // Remembered so that DrawItem draws the focus rectangle only on the item last toggled.
    focusedToggle_ = index;
    SetItemChecked(index, !ItemChecked(index));
}

TRect TFCheckListBox::ItemRect(int index) const {
    // Rows are counted from TopIndex, so items above the top row get negative tops.
    const int top = (index - TopIndex()) * ItemHeight();
    return Rect(0, top, ClientWidth(), top + ItemHeight());
}

TRect TFCheckListBox::BoxRect(int index) const {
    // An empty rectangle contains no point, so clicks never toggle when no box is drawn.
    if (checkStyle_ <= 0) return {};
    const TRect item = ItemRect(index);
    // With 24-pixel items and an 18-pixel box, the box sits 3 pixels below the item's top and 4
    // from its left.
    const int top = item.Top + (item.Height() - boxSize_) / 2;
    return Bounds(item.Left + 4, top, boxSize_, boxSize_);
}

char TFCheckListBox::MarkChar(bool checked) const {
    // Style 1: a filled box on, an empty box off; 3: two arrows; 2 and 4 reverse them.
    const unsigned char on[] = {0, 0xFE, 0xA8, 0xE9, 0xEA};
    const unsigned char off[] = {0, 0xA8, 0xFE, 0xEA, 0xE9};
    const int style = checkStyle_ >= 1 && checkStyle_ <= 4 ? checkStyle_ : 1;
    return static_cast<char>(checked ? on[style] : off[style]);
}

void TFCheckListBox::DrawItem(TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state) {
    if (!canvas || index < 0 || index >= Items()->Count()) return;
    // An assigned OnDrawItem replaces all of the drawing below.
    if (OnDrawItem) {
        inherited::DrawItem(canvas, index, rect, state);
        return;
    }
    const bool selected = state.Contains(odSelected);
    canvas->SetFont(Font());
    canvas->Brush()->SetStyle(bsSolid);
    // The selected item is filled with the bar colour, every other item with the control's colour.
    canvas->Brush()->SetColor(selected ? barColor_ : Color());
    canvas->FillRect(rect);
    // A clear brush lets the text draw without its own background over the filled row.
    canvas->Brush()->SetStyle(bsClear);

    int textLeft = rect.Left + 8;
    if (checkStyle_ > 0) {
        const TRect box =
            Bounds(rect.Left + 4, rect.Top + (rect.Height() - boxSize_) / 2, boxSize_, boxSize_);
        // The mark is drawn in the highlight text colour on the bar and in the font's colour
        // elsewhere.
        DrawMark(canvas, box, static_cast<unsigned char>(MarkChar(ItemChecked(index))),
                 selected ? clHighlightText : Font()->Color());
        canvas->Brush()->SetStyle(bsClear);
        // Text starts 8 pixels past the box's start, the box sitting at 4, the same 8 from the
        // left as when no box is drawn.
        textLeft = rect.Left + boxSize_ + 8;
    }
    if (selected) canvas->Font()->SetColor(clHighlightText);
    TRect text = Rect(textLeft, rect.Top, rect.Right, rect.Bottom);
    canvas->DrawText(Items()->Strings(index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The focus rectangle needs both conditions: the item was the last one toggled and it is the
    // current item.
    if (index == focusedToggle_ && index == ItemIndex()) canvas->DrawFocusRect(rect);
    // The solid brush is restored for later painting on the same canvas.
    canvas->Brush()->SetStyle(bsSolid);
}

void TFCheckListBox::PaintTo(TCanvas* canvas) {
    // canvas_ is cleared on a normal exit and also when drawing throws, so it never outlives the
    // call.
    canvas_ = canvas;
    try {
        for (int i = TopIndex(); i < Items()->Count(); ++i) {
            const TRect r = ItemRect(i);
            // Stops at the first item whose top falls below the client area.
            if (r.Top >= ClientHeight()) break;
            TOwnerDrawState state;
            if (Selected(i)) state << odSelected;
            DrawItem(canvas, i, r, state);
        }
    } catch (...) {
        canvas_ = nullptr;
        throw;
    }
    canvas_ = nullptr;
}

void TFCheckListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    // Only a left click inside an item's box toggles; a click elsewhere on the row leaves the
    // state alone.
    const int index = ItemAtPos(TPoint{x, y});
    if (index >= 0 && BoxRect(index).Contains(TPoint{x, y})) Toggle(index);
}

void TFCheckListBox::KeyPress(char& key) {
    inherited::KeyPress(key);
    // Space toggles the current item after the inherited handling; with no current item it does
    // nothing.
    if (key == ' ' && ItemIndex() >= 0) Toggle(ItemIndex());
}
