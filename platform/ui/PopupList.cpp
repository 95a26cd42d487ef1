/*
 * A list box used as a drop-down that is shown on demand. Popup sizes it to a screen rectangle,
 * tells the process-wide presenter and makes it visible; CloseUp hides it and reports through
 * OnCloseUp whether a choice was accepted. Rows start 2 pixels inside each edge, which PlaceUnder,
 * RowsShown, ItemAtScreen and WidestItem all assume (the +4 and -4). Mouse and keys move the item
 * index, and SetItemIndex scrolls so the selected row stays among the shown rows.
 */
#include "platform/ui/PopupList.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"

ZTRQ_PUBLISHED(TPopupList) {}

namespace {
TPopupPresenter* g_presenter = nullptr;
}

TPopupPresenter* PopupPresenter() {
    return g_presenter;
}

// Returns the presenter it replaces, so a caller can put it back later.
TPopupPresenter* SetPopupPresenter(TPopupPresenter* presenter) {
    TPopupPresenter* previous = g_presenter;
    g_presenter = presenter;
    return previous;
}

TPopupList::TPopupList(TComponent* owner) : TCustomListBox(owner) {
    // Created hidden and out of the tab order; only Popup shows it.
    SetVisible(false);
    SetTabStop(false);
    SetColor(clWindow);
    SetItemHeight(14);
}

TPopupList::~TPopupList() = default;

void TPopupList::Popup(const TRect& screen) {
    SetBoundsRect(screen);
    // Setting the current index again scrolls the selected row into view at the new height.
    SetItemIndex(ItemIndex());
    // When already open, only bounds and scrolling change and the presenter is not told again.
    if (IsOpen()) return;
    if (TPopupPresenter* presenter = PopupPresenter()) presenter->PopupShown(this);
    SetVisible(true);
}

TRect TPopupList::PlaceUnder(const TRect& anchor, int width, int rows) const {
    // At least one row plus 2 pixels at top and bottom: 5 rows of 14 pixels give 74.
    const int height = std::max(rows, 1) * ItemHeight() + 4;
    const int w = std::max(width, WidestItem());
    // Without Screen the list always goes below; otherwise it opens above the anchor when the
    // bottom would pass the screen height.
    const bool fits = !Screen || anchor.Bottom + height <= Screen->Height();
    return Bounds(anchor.Left, fits ? anchor.Bottom : anchor.Top - height, w, height);
}

void TPopupList::CloseUp(bool accept) {
    if (!IsOpen()) return;
    SetVisible(false);
    if (OnCloseUp) OnCloseUp(this, accept);
}

int TPopupList::RowsShown() const {
    // The inverse of PlaceUnder's height: 74 pixels with 14-pixel rows gives 5; never below 1, and
    // an item height of 0 counts as 1.
    return std::max((Height() - 4) / std::max(ItemHeight(), 1), 1);
}

int TPopupList::ItemAtScreen(const TPoint& screen) const {
    if (!IsOpen()) return -1;
    const TPoint p = ScreenToClient(screen);
    // Points on the 2-pixel edge or outside give no item.
    if (p.X < 2 || p.X >= Width() - 2 || p.Y < 2 || p.Y >= Height() - 2) return -1;
    // Counted from the top shown row: y 30, item height 14, top index 3 gives 3 + 28/14 = 5;
    // points below the last item give -1.
    const int index = TopIndex() + (p.Y - 2) / std::max(ItemHeight(), 1);
    return index < Items()->Count() ? index : -1;
}

int TPopupList::WidestItem() const {
    int widest = 0;
    for (int i = 0; i < Items()->Count(); ++i)
        widest = std::max(widest, FontMetrics().TextWidth(*Font(), Items()->Strings(i)));
    return widest + 2 * 2 + 4;
}

void TPopupList::SetItemIndex(int index) {
    inherited::SetItemIndex(index);
    const int selected = ItemIndex();
    if (selected < 0) return;
    // Scrolls up to the row, or down just enough to make it the last shown row: with 5 rows shown
    // and top 0, selecting 9 sets top 5.
    if (selected < TopIndex()) SetTopIndex(selected);
    if (selected >= TopIndex() + RowsShown()) SetTopIndex(selected - RowsShown() + 1);
}

void TPopupList::DrawItem(TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state) {
    // A handler or an index outside the items gets the inherited drawing.
    if (OnDrawItem || index < 0 || index >= Items()->Count()) {
        inherited::DrawItem(canvas, index, rect, state);
        return;
    }
    canvas->FillRect(rect);
    // Text is inset 2 pixels at each side; left alignment adds no flag.
    TRect text = InflateRect(rect, -2, 0);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (itemAlignment_ == taRightJustify) format |= DT_RIGHT;
    if (itemAlignment_ == taCenter) format |= DT_CENTER;
    canvas->DrawText(Items()->Strings(index), text, format);
}

void TPopupList::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The list's own rows (inside its border) answer the mouse, not the base list's.
    TCustomListControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    const int index = ItemAtScreen(ClientToScreen(Point(x, y)));
    if (index >= 0) SetItemIndex(index);
}

void TPopupList::MouseMove(TShiftState shift, int x, int y) {
    TCustomListControl::MouseMove(shift, x, y);
    const int index = ItemAtScreen(ClientToScreen(Point(x, y)));
    // Hovering moves the selection to the row under the pointer.
    if (index >= 0 && index != ItemIndex()) SetItemIndex(index);
}

void TPopupList::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomListControl::MouseUp(button, shift, x, y);
    // Only a left release while open ends the popup; a release off every row closes it as not
    // accepted.
    if (button != mbLeft || !IsOpen()) return;
    const int index = ItemAtScreen(ClientToScreen(Point(x, y)));
    if (index >= 0) SetItemIndex(index);
    CloseUp(index >= 0);
}

void TPopupList::KeyDown(Word& key, TShiftState shift) {
    TCustomListControl::KeyDown(key, shift);
    const int count = Items()->Count();
    const int current = ItemIndex();
    const int page = RowsShown();
    int next = current;
    switch (key) {
        case VK_UP:
            next = current - 1;
            break;
        case VK_DOWN:
            next = current + 1;
            break;
        case VK_PRIOR:
            next = current - page;
            break;
        case VK_NEXT:
            next = current + page;
            break;
        case VK_HOME:
            next = 0;
            break;
        case VK_END:
            next = count - 1;
            break;
        case VK_RETURN:
            key = 0;
            CloseUp(true);
            return;
        case VK_ESCAPE:
            key = 0;
            CloseUp(false);
            return;
        default:
            return;
    }
    key = 0;
    // Moves past either end stop at the first or last item: PageDown from 8 of 10 items with 5
    // rows gives 9; with no items the key is still consumed.
    if (count > 0) SetItemIndex(std::clamp(next, 0, count - 1));
}
