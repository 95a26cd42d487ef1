// TCollection and TCollectionItem: an owned, ordered list of items of one class (grid columns, status
// bar panels), kept in resources as `Columns = < item ... end >` and reached by paths as "Columns_n".
#pragma once

#include <vector>

#include "platform/classes/Component.h"

class TCollection;

class TCollectionItem : public TPersistent {
    ZTRQ_CLASS(TCollectionItem, TPersistent)
  public:
    // Joins the collection (when given) at its end.
    explicit TCollectionItem(TCollection* collection);
    // Leaves the collection.
    ~TCollectionItem() override;

    TCollection* Collection() const noexcept { return collection_; }
    // Moves the item to another collection (or none).
    void SetCollection(TCollection* collection);
    int Index() const;
    void SetIndex(int index);
    // A number unique within the collection, kept when items move.
    int ID() const noexcept { return id_; }
    // The text the item shows in lists: the class name by default.
    virtual AnsiString DisplayName() const;

  protected:
    // Tells the collection that the item changed.
    void Changed(bool allItems = false);

  private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
    int id_ = 0;
};

class TCollection : public TPersistent {
    ZTRQ_CLASS(TCollection, TPersistent)
  public:
    // itemClass must be TCollectionItem or a descendant.
    explicit TCollection(TClass itemClass);
    ~TCollection() override;

    TClass ItemClass() const noexcept { return itemClass_; }
    int Count() const noexcept { return static_cast<int>(items_.size()); }
    // Raises EListError "List index out of bounds (i)".
    TCollectionItem* Items(int index) const;
    TCollectionItem* Add();
    TCollectionItem* Insert(int index);
    void Delete(int index);
    void Clear();
    TCollectionItem* FindItemID(int id) const;

    // Changes between BeginUpdate and the matching EndUpdate are reported once by Update(nullptr).
    void BeginUpdate();
    void EndUpdate();
    // The owner of an owned collection (TOwnedCollection), for the property path of its items.
    virtual TPersistent* GetOwner() const { return nullptr; }

    // Replaces the items with copies of source's items (each item's Assign).
    void Assign(TPersistent* source) override;
    TPersistent* IndexedItem(int index) override;

  protected:
    // Called after an item (nullptr: the whole collection) changed; does nothing by default.
    virtual void Update(TCollectionItem* item);
    // Called when an item joins (opInsert) or leaves (opRemove).
    virtual void Notify(TCollectionItem* item, TOperation action);

  private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* item);
    void RemoveItem(TCollectionItem* item);
    void Changed();

    TClass itemClass_;
    std::vector<TCollectionItem*> items_;
    int nextId_ = 0;
    int updateCount_ = 0;
};

// A collection that knows its owner (a grid owns its columns).
class TOwnedCollection : public TCollection {
    ZTRQ_CLASS(TOwnedCollection, TCollection)
  public:
    TOwnedCollection(TPersistent* owner, TClass itemClass) : TCollection(itemClass), owner_(owner) {}
    TPersistent* GetOwner() const override { return owner_; }

  private:
    TPersistent* owner_;
};
