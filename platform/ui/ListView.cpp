/*
 * Implements a list view with a column collection and an item collection, both owned by the view.
 * Any column change reaches TListColumns::Update, which recomputes auto-sized widths and repaints.
 * Items are held by unique_ptr in TListItems and reach their view through that collection.
 * Selection is a flag on each item, changed only through TListView::ItemSelecting, which enforces
 * single-select and fires OnSelectItem; Selected, ItemIndex and SelCount scan the items. In-place
 * editing records the item in editing_ from BeginEdit until EndEdit, and deleting that item clears
 * it through ItemRemoving.
 */
#include "platform/ui/ListView.h"

#include <algorithm>

#include "platform/ui/ImgList.h"
#include "platform/ui/Keyboard.h"

ZTRQ_PUBLISHED(TListColumn) {
    c.Property("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment).Default(taLeftJustify);
    c.Property("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize).Default(false);
    c.Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
    c.Property("Width", &TListColumn::Width, &TListColumn::SetWidth).Default(50);
}
ZTRQ_PUBLISHED(TListColumns) {}
ZTRQ_PUBLISHED(TListItem) {}

ZTRQ_PUBLISHED(TListView) {
    c.Property("Checkboxes", &TListView::Checkboxes, &TListView::SetCheckboxes).Default(false);
    c.Property("Columns", &TListView::Columns, &TListView::SetColumns);
    c.Property("GridLines", &TListView::GridLines, &TListView::SetGridLines).Default(false);
    c.Property("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection).Default(true);
    c.Property("LargeImages", &TListView::LargeImages, &TListView::SetLargeImages);
    c.Property("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect).Default(false);
    c.Property("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly).Default(false);
    c.Property("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect).Default(false);
    c.Property("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders)
        .Default(true);
    c.Property("SmallImages", &TListView::SmallImages, &TListView::SetSmallImages);
    c.Property("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle).Default(vsIcon);
    c.Event("OnColumnClick", &TListView::OnColumnClick);
    c.Event("OnEdited", &TListView::OnEdited);
    c.Event("OnEditing", &TListView::OnEditing);
    c.Event("OnSelectItem", &TListView::OnSelectItem);
}

// --- Columns -------------------------------------------------------------------------------------------

TListColumn::TListColumn(TCollection* collection) : TCollectionItem(collection) {}

void TListColumn::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    // Each column setter calls Changed; the view reacts in TListColumns::Update below.
    Changed();
}

void TListColumn::SetWidth(int width) {
    width_ = width;
    Changed();
}

void TListColumn::SetAutoSize(bool value) {
    autoSize_ = value;
    Changed();
}

void TListColumn::Assign(TPersistent* source) {
    // A source that is not a column goes to the base Assign. Otherwise all four fields are copied,
    // followed by a single Changed.
    auto* other = dynamic_cast<TListColumn*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    caption_ = other->caption_;
    width_ = other->width_;
    alignment_ = other->alignment_;
    autoSize_ = other->autoSize_;
    Changed();
}

TListColumns::TListColumns(TListView* owner) : TOwnedCollection(owner, TListColumn::StaticClass()) {}

void TListColumns::Update(TCollectionItem* item) {
    inherited::Update(item);
    // The view is adjusted only when the collection's owner is a TListView.
    if (auto* view = dynamic_cast<TListView*>(GetOwner())) {
        view->AdjustColumns();
        view->Invalidate();
    }
}

// --- Items ---------------------------------------------------------------------------------------------

TListItem::TListItem(TListItems* owner) : owner_(owner), subItems_(new TStringList) {}

TListItem::~TListItem() {
    delete subItems_;
}

void TListItem::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    // An item outside a view just stores its caption.
    if (ListView()) ListView()->Invalidate();
}

void TListItem::SetSelected(bool value) {
    // An unchanged value fires nothing. Inside a view, ItemSelecting sets the flag and fires
    // events; a detached item sets the flag directly.
    if (value == selected_) return;
    if (ListView()) {
        ListView()->ItemSelecting(this, value);
    } else {
        selected_ = value;
    }
}

int TListItem::Index() const {
    // Linear search of the owner; -1 when the item is detached.
    return owner_ ? owner_->IndexOf(this) : -1;
}

TListView* TListItem::ListView() const {
    return owner_ ? owner_->Owner() : nullptr;
}

bool TListItem::EditCaption() {
    // Returns false when the item is detached or the view refuses the edit.
    return ListView() && ListView()->BeginEdit(this);
}

void TListItem::Delete() {
    // This destroys the item itself, so nothing may use it after this call returns.
    if (owner_) owner_->Delete(Index());
}

TListItem* TListItems::Item(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return items_[static_cast<std::size_t>(index)].get();
}

TListItem* TListItems::Add() {
    return Insert(Count());
}

TListItem* TListItems::Insert(int index) {
    // Out-of-range positions are clamped: -5 inserts first, and 100 with 3 items appends at 3.
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, std::make_unique<TListItem>(this));
    if (owner_) owner_->Invalidate();
    return items_[static_cast<std::size_t>(index)].get();
}

void TListItems::Delete(int index) {
    // Item throws for a bad index. ItemRemoving runs before the erase, while the pointer is still
    // valid; the erase then destroys the item.
    TListItem* item = Item(index);
    if (owner_) owner_->ItemRemoving(item);
    items_.erase(items_.begin() + index);
    if (owner_) owner_->Invalidate();
}

void TListItems::Clear() {
    // Deleting from the end erases only the tail each time, so nothing has to shift.
    while (Count() > 0)
        Delete(Count() - 1);
}

int TListItems::IndexOf(const TListItem* item) const {
    for (int i = 0; i < Count(); ++i) {
        if (items_[static_cast<std::size_t>(i)].get() == item) return i;
    }
    return -1;
}

// --- TListView -----------------------------------------------------------------------------------------

TListView::TListView(TComponent* owner)
    : TWinControl(owner), columns_(new TListColumns(this)), items_(std::make_unique<TListItems>(this)) {
    SetBounds(0, 0, 250, 150);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

TListView::~TListView() {
    // editing_ is cleared and the items are destroyed before the columns.
    editing_ = nullptr;
    items_.reset();
    delete columns_;
}

void TListView::SetViewStyle(TViewStyle value) {
    viewStyle_ = value;
    Invalidate();
}

void TListView::SetShowColumnHeaders(bool value) {
    showColumnHeaders_ = value;
    Invalidate();
}

void TListView::SetHideSelection(bool value) {
    hideSelection_ = value;
    Invalidate();
}

void TListView::AdjustColumns() {
    // Fixed columns keep their width; auto-size columns share the rest of the client width. With
    // ClientWidth 300, fixed total 100 and 2 auto columns, each gets (300-4-100)/2 = 98. When
    // fixed columns overfill the view, each auto column gets 10.
    int fixed = 0, autos = 0;
    for (int c = 0; c < columns_->Count(); ++c) {
        const TListColumn* column = columns_->Items(c);
        if (column->autoSize_) {
            ++autos;
        } else {
            fixed += column->width_;
        }
    }
    if (autos == 0) return;
    // Inside the view's two-pixel frame on each side.
    const int share = std::max((ClientWidth() - 4 - fixed) / autos, 10);
    for (int c = 0; c < columns_->Count(); ++c) {
        TListColumn* column = columns_->Items(c);
        // width_ is written directly, not through SetWidth, so no Changed call sends Update back
        // here.
        if (column->autoSize_) column->width_ = share;
    }
}

void TListView::Resize() {
    inherited::Resize();
    AdjustColumns();
}

void TListView::SetLargeImages(TImageList* images) {
    // The free notification moves from the old list to the new one, so Notification can clear the
    // pointer when the list is destroyed.
    if (largeImages_) largeImages_->RemoveFreeNotification(this);
    largeImages_ = images;
    if (images) images->FreeNotification(this);
}

void TListView::SetSmallImages(TImageList* images) {
    if (smallImages_) smallImages_->RemoveFreeNotification(this);
    smallImages_ = images;
    if (images) images->FreeNotification(this);
}

void TListView::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == largeImages_) largeImages_ = nullptr;
    if (component == smallImages_) smallImages_ = nullptr;
}

void TListView::ItemSelecting(TListItem* item, bool value) {
    // In single-select every other selected item is deselected first, each with its own
    // OnSelectItem(false), before the event for this item fires.
    if (value && !multiSelect_) {
        for (int i = 0; i < items_->Count(); ++i) {
            TListItem* other = items_->Item(i);
            if (other != item && other->selected_) {
                other->selected_ = false;
                if (OnSelectItem) OnSelectItem(this, other, false);
            }
        }
    }
    item->selected_ = value;
    Invalidate();
    if (OnSelectItem) OnSelectItem(this, item, value);
}

void TListView::ItemRemoving(TListItem* item) {
    if (editing_ == item) editing_ = nullptr;
}

TListItem* TListView::Selected() const {
    // Returns the first selected item in list order.
    for (int i = 0; i < items_->Count(); ++i) {
        if (items_->Item(i)->selected_) return items_->Item(i);
    }
    return nullptr;
}

void TListView::SetSelected(TListItem* item) {
    // Null deselects every item, each firing its own event.
    if (!item) {
        for (int i = 0; i < items_->Count(); ++i)
            items_->Item(i)->SetSelected(false);
        return;
    }
    const bool multi = multiSelect_;
    // Forcing single-select makes ItemSelecting clear the others, even in multi-select mode. If
    // the item is already selected, SetSelected returns early and the others stay selected.
    multiSelect_ = false;
    item->SetSelected(true);
    multiSelect_ = multi;
}

int TListView::ItemIndex() const {
    TListItem* item = Selected();
    return item ? item->Index() : -1;
}

void TListView::SetItemIndex(int index) {
    // Negative indices clear the selection; Item throws for indices at or past the end.
    SetSelected(index < 0 ? nullptr : items_->Item(index));
}

int TListView::SelCount() const {
    int n = 0;
    for (int i = 0; i < items_->Count(); ++i)
        n += items_->Item(i)->selected_ ? 1 : 0;
    return n;
}

bool TListView::BeginEdit(TListItem* item) {
    // Refused for a read-only view, a null item or an item of another view; OnEditing can also
    // veto by setting allow to false.
    if (readOnly_ || !item || item->ListView() != this) return false;
    bool allow = true;
    if (OnEditing) OnEditing(this, item, allow);
    if (!allow) return false;
    editing_ = item;
    return true;
}

void TListView::EndEdit(const AnsiString& text, bool cancel) {
    TListItem* item = editing_;
    // editing_ is cleared before the handlers run. A cancel, or a call with no edit in progress,
    // changes nothing. OnEdited may rewrite the text before it becomes the caption.
    editing_ = nullptr;
    if (!item || cancel) return;
    AnsiString s = text;
    if (OnEdited) OnEdited(this, item, s);
    item->SetCaption(s);
}

void TListView::ColumnClick(int index) {
    TListColumn* column = columns_->Items(index);
    if (OnColumnClick) OnColumnClick(this, column);
}

void TListView::KeyDown(Word& key, TShiftState shift) {
    inherited::KeyDown(key, shift);
    const int count = items_->Count();
    if (count == 0) return;
    // Right and Left act like Down and Up; from -1, Down or Up selects item 0. F2 edits the first
    // selected item and is consumed even when none is selected.
    int index = ItemIndex();
    switch (key) {
        case VK_DOWN:
        case VK_RIGHT:
            index = std::min(index + 1, count - 1);
            break;
        case VK_UP:
        case VK_LEFT:
            index = std::max(index - 1, 0);
            break;
        case VK_HOME:
            index = 0;
            break;
        case VK_END:
            index = count - 1;
            break;
        case VK_F2:
            if (Selected()) Selected()->EditCaption();
            key = 0;
            return;
        default:
            return;
    }
    SetItemIndex(index);
    key = 0;
}
