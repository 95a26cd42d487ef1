/*
 * Keeps a tree of menu items: each item holds raw pointers to the items below it and a pointer
 * back to its parent, and each TMenu owns one root item whose menu_ points back to the menu.
 * Insert and Remove keep both directions in step, and the destructor and Clear rely on each
 * child's destructor taking itself out of items_. Every state or structure change walks up to the
 * root and, when the root belongs to a live menu, reaches the UI backend through MenuChanged.
 * Shortcut lookup, radio-group checking and clicking run over this tree, and TPopupMenu adds
 * showing the menu at a point.
 */
#include "platform/ui/Menus.h"

#include <algorithm>

#include "platform/base/SysUtils.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Graphics.h"

ZTRQ_PUBLISHED(TMenuItem) {
    c.Property("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(false);
    c.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    c.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
    c.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
    c.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
    c.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
    c.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
    c.Property("OwnerDraw", &TMenuItem::OwnerDraw, &TMenuItem::SetOwnerDraw).Default(false);
    c.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
    c.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0);
    c.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
    c.Event("OnClick", &TMenuItem::OnClick);
    c.Event("OnDrawItem", &TMenuItem::OnDrawItem);
    c.Event("OnMeasureItem", &TMenuItem::OnMeasureItem);
}

ZTRQ_PUBLISHED(TMenu) {}
ZTRQ_PUBLISHED(TMainMenu) {}
ZTRQ_PUBLISHED(TPopupMenu) {
    c.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
    c.Event("OnPopup", &TPopupMenu::OnPopup);
}

// --- TMenuItem ----------------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
    // Detaches first so that the parent does not keep a pointer to a freed item.
    if (parent_) parent_->Remove(this);
    while (!items_.empty())
        delete items_.back();  // each leaves items_ as it goes
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return items_[static_cast<std::size_t>(index)];
}

void TMenuItem::SetGroupIndex(int value) {
    if (value == groupIndex_) return;
    groupIndex_ = value;
    // The parent is held in a local because Remove clears parent_; re-adding through Add puts the
    // item at its place for the new group index.
    if (TMenuItem* parent = parent_) {
        parent->Remove(this);
        parent->Add(this);
    }
}

void TMenuItem::Add(TMenuItem* item) {
    if (!item) return;
    int at = Count();
    // Walks back over trailing siblings with a greater GroupIndex: with siblings 0,0,2,2 a new
    // item of 1 goes in at index 2.
    while (at > 0 && items_[static_cast<std::size_t>(at - 1)]->groupIndex_ > item->groupIndex_)
        --at;
    Insert(at, item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    // Refusing when the item is this one or any ancestor keeps the tree free of cycles.
    for (TMenuItem* p = this; p; p = p->parent_) {
        if (p == item) throw EInvalidOperation("A menu item cannot hold itself");
    }
    if (item->parent_) item->parent_->Remove(item);
    // The index is clamped against the count after any removal above, so a move within the same
    // parent shifts by one.
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    Changed(true);
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    // An item that is not a child changes nothing and reports nothing.
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    Changed(true);
}

void TMenuItem::Delete(int index) {
    // Items raises EListError on a bad index, and the item's destructor removes it from items_.
    delete Items(index);
}

void TMenuItem::Clear() {
    while (!items_.empty())
        delete items_.back();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TMenuItem* TMenuItem::Find(const AnsiString& caption) const {
    for (TMenuItem* item : items_) {
        // Both sides lose hotkey markers before the case-insensitive compare, so "&File" finds
        // "File".
        if (SameText(StripHotkey(item->caption_), StripHotkey(caption))) return item;
    }
    return nullptr;
}

TMenuItem* TMenuItem::FindShortCut(TShortCut shortCut) {
    // Zero stands for no shortcut, so items without one are never matched.
    if (shortCut == 0) return nullptr;
    for (TMenuItem* item : items_) {
        // Skipping a hidden or disabled item also skips every item below it.
        if (!item->visible_ || !item->enabled_) continue;
        if (item->shortCut_ == shortCut) return item;
        if (TMenuItem* found = item->FindShortCut(shortCut)) return found;
    }
    return nullptr;
}

void TMenuItem::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    // Only checking a radio item affects siblings; they are unchecked through the field, not
    // SetChecked, so this does not recurse, and each reports its own change.
    if (checked && radioItem_ && parent_) {
        for (TMenuItem* sibling : parent_->items_) {
            if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_) {
                if (sibling->checked_) {
                    sibling->checked_ = false;
                    sibling->Changed(false);
                }
            }
        }
    }
    Changed(false);
}

void TMenuItem::Changed(bool structure) {
    TUiBackend* backend = UiBackend();
    if (!backend) return;
    const TMenuItem* root = this;
    // The shown code sets menu_ only on a TMenu's root item, so the search climbs to the top.
    while (root->parent_)
        root = root->parent_;
    TMenu* menu = root->menu_;
    // Items outside a menu, or under a menu being destroyed, report nothing; a structure change
    // passes nullptr instead of the item.
    if (!menu || menu->ComponentState().Contains(csDestroying)) return;
    backend->MenuChanged(menu, structure ? nullptr : this);
}

void TMenuItem::Click() {
    if (!enabled_) return;
    // For a radio item the argument is always true, so AutoCheck checks it but never unchecks it.
    if (autoCheck_) SetChecked(!checked_ || radioItem_);
    if (OnClick) OnClick(this);
}

void TMenuItem::MeasureItem(TCanvas* canvas, int& width, int& height) {
    // Default size: the caption width without hotkey plus 24, and 8 for a separator or the text
    // height plus 4; both are 0 without a canvas.
    width = canvas ? canvas->TextWidth(StripHotkey(caption_)) + 24 : 0;
    height = IsLine() ? 8 : canvas ? canvas->TextHeight(caption_) + 4 : 0;
    if (OnMeasureItem) OnMeasureItem(this, canvas, width, height);
}

void TMenuItem::DrawItem(TCanvas* canvas, const TRect& rect, bool selected) {
    if (!canvas) return;
    // OwnerDraw alone is not enough: without OnDrawItem the default painting runs.
    if (ownerDraw_ && OnDrawItem) {
        OnDrawItem(this, canvas, rect, selected);
        return;
    }
    canvas->Brush()->SetColor(selected ? clHighlight : clMenu);
    canvas->FillRect(rect);
    canvas->Font()->SetColor(selected ? clHighlightText : clMenuText);
    canvas->TextOut(rect.Left + 20, rect.Top + 2, StripHotkey(caption_));
}

void TMenuItem::SetParentComponent(TComponent* parent) {
    TMenuItem* target = dynamic_cast<TMenuItem*>(parent);
    // A TMenu parent means its root item; a parent that is neither leaves target null and nothing
    // happens.
    if (auto* menu = dynamic_cast<TMenu*>(parent)) target = menu->Items();
    // An item read again under the parent it has (an inherited form's resource) keeps its place.
    if (target && parent_ != target) target->Add(this);
}

TComponent* TMenuItem::GetParentComponent() const {
    // Top-level items name their menu as parent component instead of the root item.
    if (parent_ && parent_->menu_) return parent_->menu_;
    return parent_;
}

std::vector<TComponent*> TMenuItem::GetChildren(TComponent*) const {
    return {items_.begin(), items_.end()};
}

// --- TMenu ---------------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {
    items_->menu_ = this;
}

TMenu::~TMenu() {
    // The items go without telling the backend: the forms showing the menu hear of its end.
    items_->menu_ = nullptr;
    delete items_;
}

bool TMenu::IsShortCut(Word key, TShiftState shift) {
    // The first match in depth-first order is clicked.
    TMenuItem* item = items_->FindShortCut(::ShortCut(key, shift));
    if (!item) return false;
    item->Click();
    return true;
}

std::vector<TComponent*> TMenu::GetChildren(TComponent* root) const {
    return items_->GetChildren(root);
}

// --- TPopupMenu ----------------------------------------------------------------------------------------

void TPopupMenu::Popup(int x, int y) {
    popupPoint_ = TPoint{x, y};
    // Counted on every call, even without a backend.
    ++popupCount_;
    if (OnPopup) OnPopup(this);
    if (UiBackend()) UiBackend()->ShowPopupMenu(this, x, y);
}
