/*
 * Keeps an ordered list of items of one class. Items join and leave the list themselves: an item's
 * constructor calls SetCollection, which reaches the private InsertItem, and its destructor
 * reaches RemoveItem. Add therefore only builds the item through the metaclass. Every change ends
 * in Changed(), which calls the virtual Update unless a BeginUpdate/EndUpdate pair is open. In
 * that case Update(nullptr) runs once when the last EndUpdate is reached.
 */
#include "platform/classes/Collection.h"

#include <algorithm>

#include "platform/classes/ClassBuilder.h"

// These three classes publish no members of their own.
ZTRQ_PUBLISHED(TCollectionItem) {}
ZTRQ_PUBLISHED(TCollection) {}
ZTRQ_PUBLISHED(TOwnedCollection) {}

// --- TCollectionItem ---------------------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* collection) {
    SetCollection(collection);
}

TCollectionItem::~TCollectionItem() {
    if (collection_) collection_->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* collection) {
    // collection_ itself is set and cleared inside InsertItem and RemoveItem.
    if (collection == collection_) return;
    if (collection_) collection_->RemoveItem(this);
    if (collection) collection->InsertItem(this);
}

int TCollectionItem::Index() const {
    if (!collection_) return -1;
    const auto& items = collection_->items_;
    auto it = std::find(items.begin(), items.end(), this);
    // The search is linear; it gives -1 when the item has no collection.
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int index) {
    int current = Index();
    if (current < 0 || current == index) return;
    auto& items = collection_->items_;
    // The index is clamped: with 4 items, moving item 0 to 9 places it at 3.
    index = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
    items.erase(items.begin() + current);
    items.insert(items.begin() + index, this);
    // A move changes the order of all items, so the whole collection is reported.
    Changed(true);
}

AnsiString TCollectionItem::DisplayName() const {
    return ClassName();
}

void TCollectionItem::Changed(bool allItems) {
    // Nothing is reported while an update is open; EndUpdate reports the whole collection
    // afterwards.
    if (collection_ && collection_->updateCount_ == 0) collection_->Update(allItems ? nullptr : this);
}

// --- TCollection -------------------------------------------------------------------------------------

TCollection::TCollection(TClass itemClass) : itemClass_(itemClass) {
    // The check runs before any item can be made, so Add can cast the result of CreateInstance to
    // TCollectionItem.
    if (!itemClass_ || !itemClass_->InheritsFrom(TCollectionItem::StaticClass())) {
        throw EClassError("The item class of a collection must descend from TCollectionItem");
    }
}

TCollection::~TCollection() {
    // Suppresses Update while the items go. Each item's destructor removes itself from items_,
    // which is what ends the loop.
    updateCount_ = 1;
    while (!items_.empty())
        delete items_.back();
}

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<std::size_t>(index)];
}

TCollectionItem* TCollection::Add() {
    // The item's constructor receives this collection and appends itself, so nothing is inserted
    // here.
    return static_cast<TCollectionItem*>(itemClass_->CreateInstance(this));
}

TCollectionItem* TCollection::Insert(int index) {
    TCollectionItem* item = Add();
    // The new item is appended first and then moved, so an index past the end leaves it last.
    item->SetIndex(index);
    return item;
}

void TCollection::Delete(int index) {
    // Items raises for a bad index. The item's destructor takes it out of the list.
    delete Items(index);
}

void TCollection::Clear() {
    if (items_.empty()) return;
    // Groups the removals so Update runs once, not once for each item. EndUpdate also runs when a
    // destructor throws.
    BeginUpdate();
    try {
        while (!items_.empty())
            delete items_.back();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
    for (TCollectionItem* item : items_) {
        // IDs are never reused, so an ID found once names the same item until it is deleted.
        if (item->id_ == id) return item;
    }
    return nullptr;
}

void TCollection::BeginUpdate() {
    ++updateCount_;
}

void TCollection::EndUpdate() {
    // An EndUpdate with no matching BeginUpdate is ignored instead of making the count negative.
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TCollection*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    BeginUpdate();
    try {
        // Existing items are deleted and each source item is copied into a fresh one through its
        // Assign, all inside one update.
        while (!items_.empty())
            delete items_.back();
        for (TCollectionItem* item : other->items_)
            Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TPersistent* TCollection::IndexedItem(int index) {
    // Gives nullptr for an index out of range instead of raising, unlike Items.
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TOperation) {}

void TCollection::InsertItem(TCollectionItem* item) {
    items_.push_back(item);
    item->collection_ = this;
    // IDs only grow. If items with IDs 0 and 1 are deleted, the next item still gets 2.
    item->id_ = nextId_++;
    Notify(item, opInsert);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
    // Notify runs while the item is still in the list and still points at this collection.
    Notify(item, opRemove);
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->collection_ = nullptr;
    Changed();
}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}
