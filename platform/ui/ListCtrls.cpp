/*
 * Implements the shared item list and current index of list-type controls, then the combo box,
 * list box and check list box on top of it. TCustomListControl owns a TStringList whose change
 * hook calls the virtual ItemsChanged. Subclasses override it to resize their per-item vectors
 * (selected_, states_, enabled_) before the base pulls an out-of-range ItemIndex back to -1. The
 * combo box keeps its text and ItemIndex in step in both directions, using selecting_ so that text
 * it writes itself is not looked up again. User actions (SelectItem, keys, clicks) add Click and
 * events on top of SetItemIndex, which on its own only repaints.
 */
#include "platform/ui/ListCtrls.h"

#include <algorithm>

#include "platform/base/SysUtils.h"
#include "platform/ui/Keyboard.h"

ZTRQ_PUBLISHED(TCustomListControl) {
    c.Property("Items", &TCustomListControl::Items, &TCustomListControl::SetItems);
    c.Property("ItemIndex", &TCustomListControl::ItemIndex, &TCustomListControl::SetItemIndex).Stored(false);
    c.Property("ItemHeight", &TCustomListControl::ItemHeight, &TCustomListControl::SetItemHeight);
    c.Property("Sorted", &TCustomListControl::Sorted, &TCustomListControl::SetSorted).Default(false);
    c.Event("OnDrawItem", &TCustomListControl::OnDrawItem);
}

// These defaults match the initial values of dropDownCount_, dropDownWidth_, maxLength_ and style_
// in the class.
ZTRQ_PUBLISHED(TCustomComboBox) {
    c.Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount)
        .Default(8);
    c.Property("DropDownWidth", &TCustomComboBox::DropDownWidth, &TCustomComboBox::SetDropDownWidth)
        .Default(0);
    c.Property("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength).Default(0);
    c.Property("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDown);
    c.Event("OnChange", &TCustomComboBox::OnChange);
    c.Event("OnCloseUp", &TCustomComboBox::OnCloseUp);
    c.Event("OnDropDown", &TCustomComboBox::OnDropDown);
    c.Event("OnSelect", &TCustomComboBox::OnSelect);
}
ZTRQ_PUBLISHED(TComboBox) {}

ZTRQ_PUBLISHED(TCustomListBox) {
    c.Property("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).Default(false);
    c.Property("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle).Default(lbStandard);
}
ZTRQ_PUBLISHED(TListBox) {}

ZTRQ_PUBLISHED(TCheckListBox) {
    c.Property("AllowGrayed", &TCheckListBox::AllowGrayed, &TCheckListBox::SetAllowGrayed).Default(false);
    c.Event("OnClickCheck", &TCheckListBox::OnClickCheck);
}

// --- TCustomListControl --------------------------------------------------------------------------------

TCustomListControl::TCustomListControl(TComponent* owner) : TWinControl(owner), items_(new TStringList) {
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    // The lambda captures this, so the destructor clears it before deleting items_; from then on
    // no change notification can reach ItemsChanged.
    items_->OnChange = [this](TStrings&) { ItemsChanged(); };
}

TCustomListControl::~TCustomListControl() {
    items_->OnChange = nullptr;
    delete items_;
}

void TCustomListControl::SetItems(TStrings* items) {
    // Contents are copied into the owned list, so items_ stays the same object and keeps its
    // OnChange hook; a null argument is ignored.
    if (items) items_->Assign(*items);
}

void TCustomListControl::SetItemIndex(int index) {
    // Valid range is -1 to Count-1: with 3 items, 3 or -2 throw and -1 clears the choice. An empty
    // list accepts only -1.
    if (index < -1 || index >= items_->Count()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    // An unchanged index returns without repainting; overrides that call this still run their own
    // steps afterwards.
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Invalidate();
}

void TCustomListControl::ItemsChanged() {
    // Only an index that fell past the end is reset. With 5 items and index 4, removing one gives
    // -1; index 2 stays 2 even if a different item now sits there.
    if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
    Invalidate();
}

void TCustomListControl::DrawItem(TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state) {
    // A null canvas or bad index paints nothing. An assigned OnDrawItem replaces the default
    // painting entirely. The default fills the rectangle and writes the text 2 pixels in from its
    // left edge.
    if (!canvas || index < 0 || index >= items_->Count()) return;
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    canvas->FillRect(rect);
    canvas->TextOut(rect.Left + 2, rect.Top, items_->Strings(index));
}

// --- TCustomComboBox -----------------------------------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent* owner) : TCustomListControl(owner) {
    SetBounds(0, 0, 145, 21);
}

void TCustomComboBox::SetItemIndex(int index) {
    // The base check runs first, so an invalid index throws before the text is touched; -1 clears
    // the text.
    inherited::SetItemIndex(index);
    // While selecting_ is set, TextChanged returns at once, so the text written here is not
    // matched back to an item and fires no OnChange.
    selecting_ = true;
    SetText(index >= 0 ? ItemText(index) : AnsiString());
    selecting_ = false;
}

AnsiString TCustomComboBox::ItemText(int index) const {
    return Items()->Strings(index);
}

int TCustomComboBox::IndexOfText(const AnsiString& text) const {
    // Linear, case-insensitive scan; with duplicate texts the first match wins.
    for (int i = 0; i < Items()->Count(); ++i) {
        if (SameText(ItemText(i), text)) return i;
    }
    return -1;
}

void TCustomComboBox::SelectItem(int index) {
    // Order: index and text, then OnClick, then OnSelect. OnChange fires only when no OnSelect is
    // assigned.
    SetItemIndex(index);
    Click();
    if (OnSelect) {
        OnSelect(this);
    } else {
        Change();
    }
}

void TCustomComboBox::SetDroppedDown(bool value) {
    // Setting the current state again fires neither event.
    if (value == droppedDown_) return;
    droppedDown_ = value;
    if (value && OnDropDown) OnDropDown(this);
    if (!value && OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::TextChanged() {
    if (selecting_) return;
    // Typed text: the item it names becomes the current one.
    int index = IndexOfText(Text());
    // The inherited setter changes the index without rewriting the text, so what the user typed
    // stays as typed. Text that names no item gives -1. OnChange fires on every typed change, even
    // when the index stays the same.
    if (index != ItemIndex()) inherited::SetItemIndex(index);
    Change();
}

void TCustomComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TCustomComboBox::KeyDown(Word& key, TShiftState shift) {
    inherited::KeyDown(key, shift);
    // Alt+Down toggles the list and consumes the key before the plain arrow handling sees it.
    if (key == VK_DOWN && shift.Contains(ssAlt)) {
        SetDroppedDown(!droppedDown_);
        key = 0;
        return;
    }
    if ((key == VK_DOWN || key == VK_UP) && Items()->Count() > 0) {
        // Moves by one and clamps to the list: with 3 items and ItemIndex -1, both Down and Up (-2
        // clamped) select item 0. At either end no event fires, but the key is still consumed.
        int next = ItemIndex() + (key == VK_DOWN ? 1 : -1);
        next = std::clamp(next, 0, Items()->Count() - 1);
        if (next != ItemIndex()) SelectItem(next);
        key = 0;
    } else if (key == VK_RETURN || key == VK_ESCAPE) {
        // Enter and Escape are consumed only to close an open list; otherwise they pass on.
        if (droppedDown_) {
            SetDroppedDown(false);
            key = 0;
        }
    }
}

void TCustomComboBox::KeyPress(char& key) {
    inherited::KeyPress(key);
    // A key zeroed by an earlier handler, or a control character other than backspace (8), is
    // ignored.
    if (key == 0 || (static_cast<unsigned char>(key) < ' ' && key != 8)) return;
    if (IsListStyle()) {
        // A letter selects the next item that starts with it.
        const int count = Items()->Count();
        // Wraps around starting after the current item. With 4 items and ItemIndex 2 it checks 3,
        // 0, 1, 2; with -1 it starts at (-1+1+4)%4 = 0. Repeated presses cycle through items
        // sharing a letter. With no items the loop does not run, and the key is consumed even when
        // nothing matches.
        for (int step = 1; step <= count; ++step) {
            int i = (ItemIndex() + step + count) % count;
            const AnsiString item = ItemText(i);
            if (!item.empty() && SameText(item.substr(0, 1), AnsiString(1, key))) {
                SelectItem(i);
                break;
            }
        }
        key = 0;
        return;
    }
    AnsiString text = Text();
    // Editing works only at the end of the text. Backspace removes the last character. Other
    // characters are appended while under MaxLength (0 or less means no limit), so with MaxLength
    // 3 and "abc", "d" is dropped.
    if (key == 8) {
        if (!text.empty()) text.pop_back();
    } else if (maxLength_ <= 0 || static_cast<int>(text.size()) < maxLength_) {
        text += key;
    }
    SetText(text);
}

// --- TCustomListBox ------------------------------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* owner) : TCustomListControl(owner) {
    SetBounds(0, 0, 121, 97);
    // Overrides the base default height of 16.
    SetItemHeight(13);
}

void TCustomListBox::ItemsChanged() {
    // Resizing before the base call keeps selected_ as long as the list: new entries start
    // unselected, and a shrink drops trailing flags. Flags stay by position, so an insertion in
    // the middle does not shift them.
    selected_.resize(static_cast<std::size_t>(Items()->Count()), false);
    inherited::ItemsChanged();
}

void TCustomListBox::SetMultiSelect(bool value) {
    multiSelect_ = value;
    // ClearSelection runs after multiSelect_ is false, so turning multi-select off also sets
    // ItemIndex to -1. Turning it on keeps ItemIndex but flags nothing.
    if (!value) ClearSelection();
}

bool TCustomListBox::Selected(int index) const {
    if (index < 0 || index >= Items()->Count()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    // In single-select, "selected" simply means "is ItemIndex". In multi-select a position past
    // the vector reads as unselected.
    if (!multiSelect_) return index == ItemIndex();
    return static_cast<std::size_t>(index) < selected_.size() && selected_[static_cast<std::size_t>(index)];
}

void TCustomListBox::SetSelected(int index, bool value) {
    if (index < 0 || index >= Items()->Count()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    if (!multiSelect_) {
        // Deselecting an item that is not current changes nothing in single-select.
        if (value) {
            SetItemIndex(index);
        } else if (ItemIndex() == index) {
            SetItemIndex(-1);
        }
        return;
    }
    selected_.resize(static_cast<std::size_t>(Items()->Count()), false);
    selected_[static_cast<std::size_t>(index)] = value;
    Invalidate();
}

int TCustomListBox::SelCount() const {
    // Single-select counts 0 or 1 depending on whether ItemIndex is set.
    if (!multiSelect_) return ItemIndex() >= 0 ? 1 : 0;
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

void TCustomListBox::ClearSelection() {
    std::fill(selected_.begin(), selected_.end(), false);
    // In multi-select ItemIndex survives, so the current item stays while every flag is cleared.
    if (!multiSelect_ && ItemIndex() >= 0) SetItemIndex(-1);
}

void TCustomListBox::SetItemIndex(int index) {
    inherited::SetItemIndex(index);
    // In multi-select the new current item is flagged without clearing other flags; -1 leaves the
    // flags as they are.
    if (multiSelect_ && index >= 0) {
        selected_.resize(static_cast<std::size_t>(Items()->Count()), false);
        selected_[static_cast<std::size_t>(index)] = true;
    }
}

int TCustomListBox::ItemAtPos(const TPoint& p) const {
    // The row is topIndex_ plus y divided by the item height. With TopIndex 5, ItemHeight 13 and y
    // 30 the result is 5+2 = 7, or -1 if the list has 7 or fewer items.
    if (p.Y < 0 || p.X < 0 || p.X >= Width() || ItemHeight() <= 0) return -1;
    int index = topIndex_ + p.Y / ItemHeight();
    return index < Items()->Count() ? index : -1;
}

void TCustomListBox::MoveItem(int from, int to) {
    const int count = Items()->Count();
    if (from < 0 || from >= count || to < 0 || to >= count) {
        throw EListError("List index out of bounds (" +
                         std::to_string(from < 0 || from >= count ? from : to) + ")");
    }
    if (from == to) return;
    int current = ItemIndex();
    selected_.resize(static_cast<std::size_t>(count), false);
    // Erase and insert carry the item's selection flag to its new position, mirroring
    // Items()->Move.
    bool flag = selected_[static_cast<std::size_t>(from)];
    selected_.erase(selected_.begin() + from);
    selected_.insert(selected_.begin() + to, flag);
    Items()->Move(from, to);
    // Adjusts ItemIndex for the shift. With current 2, moving 0 to 3 gives 1; moving 4 to 1 gives
    // 3; -1 stays -1. The inherited setter avoids the override flagging the item in multi-select.
    if (current == from) {
        current = to;
    } else if (from < current && to >= current) {
        --current;
    } else if (from > current && to <= current) {
        ++current;
    }
    inherited::SetItemIndex(current);
}

void TCustomListBox::ClickItem(int index) {
    if (index < 0 || index >= Items()->Count()) return;
    if (multiSelect_) {
        // The flag is toggled, then the inherited setter moves the current item. The override
        // would set the flag back to true and undo a toggle off.
        SetSelected(index, !Selected(index));
        inherited::SetItemIndex(index);
    } else {
        SetItemIndex(index);
    }
    Click();
}

void TCustomListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseDown(button, shift, x, y);
    // Only the left button selects; a click below the last row maps to -1, which ClickItem
    // ignores.
    if (button == mbLeft) ClickItem(ItemAtPos(TPoint{x, y}));
}

void TCustomListBox::KeyDown(Word& key, TShiftState shift) {
    inherited::KeyDown(key, shift);
    const int count = Items()->Count();
    if (count == 0) return;
    // From -1, both Down and Up go to 0. Navigation keys are consumed even when the index does not
    // move. In multi-select, moving clears every flag and flags only the new item.
    int next = ItemIndex();
    switch (key) {
        case VK_DOWN:
            next = std::min(next + 1, count - 1);
            break;
        case VK_UP:
            next = std::max(next - 1, 0);
            break;
        case VK_HOME:
            next = 0;
            break;
        case VK_END:
            next = count - 1;
            break;
        default:
            return;
    }
    key = 0;
    if (next == ItemIndex()) return;
    if (multiSelect_) ClearSelection();
    SetItemIndex(next);
    Click();
}

// --- TCheckListBox -------------------------------------------------------------------------------------

TCheckListBox::TCheckListBox(TComponent* owner) : TCustomListBox(owner) {}

void TCheckListBox::ItemsChanged() {
    // New items start unchecked and enabled; as with selected_, the entries stay by position.
    states_.resize(static_cast<std::size_t>(Items()->Count()), cbUnchecked);
    enabled_.resize(static_cast<std::size_t>(Items()->Count()), true);
    inherited::ItemsChanged();
}

TCheckBoxState TCheckListBox::State(int index) const {
    if (index < 0 || index >= Items()->Count()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return static_cast<std::size_t>(index) < states_.size() ? states_[static_cast<std::size_t>(index)]
                                                            : cbUnchecked;
}

void TCheckListBox::SetState(int index, TCheckBoxState state) {
    // Called only for its bounds check; the result is discarded.
    State(index);  // checks the index
    states_.resize(static_cast<std::size_t>(Items()->Count()), cbUnchecked);
    states_[static_cast<std::size_t>(index)] = state;
    Invalidate();
}

bool TCheckListBox::ItemEnabled(int index) const {
    State(index);
    // Positions past the vector count as enabled.
    return static_cast<std::size_t>(index) >= enabled_.size() || enabled_[static_cast<std::size_t>(index)];
}

void TCheckListBox::SetItemEnabled(int index, bool value) {
    State(index);
    enabled_.resize(static_cast<std::size_t>(Items()->Count()), true);
    enabled_[static_cast<std::size_t>(index)] = value;
}

void TCheckListBox::ToggleItem(int index) {
    if (index < 0 || index >= Items()->Count() || !ItemEnabled(index)) return;
    TCheckBoxState s = State(index);
    // Cycle: unchecked becomes grayed when AllowGrayed is set, else checked; grayed becomes
    // checked; checked becomes unchecked. A disabled item or an index of -1 (Space with no current
    // item) does nothing.
    SetState(index, s == cbUnchecked ? (allowGrayed_ ? cbGrayed : cbChecked)
                    : s == cbGrayed  ? cbChecked
                                     : cbUnchecked);
    if (OnClickCheck) OnClickCheck(this);
}

void TCheckListBox::KeyPress(char& key) {
    inherited::KeyPress(key);
    // A Space zeroed by an earlier handler does not toggle.
    if (key == ' ') {
        ToggleItem(ItemIndex());
        key = 0;
    }
}
