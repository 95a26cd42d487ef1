// Object lists that own what they hold, and an empty placeholder object.
//
// TObjectList keeps pointers to objects in order and frees an object when its item is deleted or
// removed, when it is replaced by Put and when the list is cleared or destroyed. Extract takes an item
// out without freeing it. Null items are allowed (they are nothing to free).
//
// The unit keeps process-wide objects for the module's lifetime: one TDummyObject, two object lists
// and one plain (non-owning) list, created when the library loads and freed when it unloads, the
// object lists emptied first.
#pragma once

#include <vector>

#include "platform/classes/Object.h"

class TDummyObject : public TObject {
  public:
    TDummyObject() = default;
};

class TObjectList : public TObject {
  public:
    // With ownsObjects false the list frees nothing (a plain list).
    explicit TObjectList(bool ownsObjects = true) : ownsObjects_(ownsObjects) {}
    ~TObjectList() override;

    int Count() const noexcept { return static_cast<int>(items_.size()); }
    bool OwnsObjects() const noexcept { return ownsObjects_; }
    void SetOwnsObjects(bool value) noexcept { ownsObjects_ = value; }

    // EListError "List index out of bounds (i)" outside 0..Count-1.
    TObject* Items(int index) const;
    TObject* operator[](int index) const { return Items(index); }
    // Replaces an item; the old object is freed when it is another one.
    void Put(int index, TObject* object);

    int Add(TObject* object);
    void Insert(int index, TObject* object);
    // Frees the item's object and removes it.
    void Delete(int index);
    // Removes the first item holding the object (freeing it); its former index, or -1 when absent.
    int Remove(TObject* object);
    // Removes the first item holding the object without freeing it; the object, or nullptr.
    TObject* Extract(TObject* object);
    int IndexOf(const TObject* object) const;
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    // Frees every object and empties the list.
    void Clear();

  private:
    void CheckIndex(int index, int count) const;
    void Release(TObject* object);

    std::vector<TObject*> items_;
    bool ownsObjects_;
};

// The process-wide objects of the unit (live while the library is loaded).
TDummyObject* DummyObject();
TObjectList* GlobalObjectList1();
TObjectList* GlobalObjectList2();
TObjectList* GlobalPlainList();
