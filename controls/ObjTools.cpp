/*
 * Implements an ordered list of object pointers stored in a vector. When the list owns its
 * objects, it deletes an object as its item is deleted, replaced or cleared. Every indexed access
 * goes through CheckIndex, which throws EListError for a bad index, and every freeing goes through
 * Release. The process-wide objects live in a function-local static that is built on the first
 * call to any accessor and destroyed at program exit, with the owning lists emptied before any
 * member is freed.
 */
#include "controls/ObjTools.h"

#include <algorithm>
#include <memory>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"

TObjectList::~TObjectList() {
    Clear();
}

void TObjectList::CheckIndex(int index, int count) const {
    // count is the exclusive upper bound: Insert passes Count()+1, so inserting at Count appends.
    if (index < 0 || index >= count) throw EListError(Format("List index out of bounds (%d)", {index}));
}

void TObjectList::Release(TObject* object) {
    // A non-owning list frees nothing, and null items are skipped.
    if (ownsObjects_ && object) delete object;
}

TObject* TObjectList::Items(int index) const {
    CheckIndex(index, Count());
    return items_[static_cast<std::size_t>(index)];
}

void TObjectList::Put(int index, TObject* object) {
    CheckIndex(index, Count());
    TObject*& slot = items_[static_cast<std::size_t>(index)];
    TObject* old = slot;
    slot = object;
    // Putting back the object already in the slot frees nothing.
    if (old != object) Release(old);
}

int TObjectList::Add(TObject* object) {
    items_.push_back(object);
    return Count() - 1;
}

void TObjectList::Insert(int index, TObject* object) {
    CheckIndex(index, Count() + 1);
    items_.insert(items_.begin() + index, object);
}

void TObjectList::Delete(int index) {
    CheckIndex(index, Count());
    TObject* old = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    Release(old);
}

int TObjectList::IndexOf(const TObject* object) const {
    auto it = std::find(items_.begin(), items_.end(), object);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TObjectList::Remove(TObject* object) {
    int i = IndexOf(object);
    if (i >= 0) Delete(i);
    return i;
}

TObject* TObjectList::Extract(TObject* object) {
    int i = IndexOf(object);
    if (i < 0) return nullptr;
    // The item is erased directly rather than through Delete, so the object is not freed and the
    // caller takes it over.
    items_.erase(items_.begin() + i);
    return object;
}

void TObjectList::Exchange(int index1, int index2) {
    CheckIndex(index1, Count());
    CheckIndex(index2, Count());
    std::swap(items_[static_cast<std::size_t>(index1)], items_[static_cast<std::size_t>(index2)]);
}

void TObjectList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckIndex(curIndex, Count());
    CheckIndex(newIndex, Count());
    TObject* o = items_[static_cast<std::size_t>(curIndex)];
    items_.erase(items_.begin() + curIndex);
    // newIndex refers to the list after removal, so moving index 0 to 2 in a, b, c gives b, c, a.
    items_.insert(items_.begin() + newIndex, o);
}

void TObjectList::Clear() {
    // Taken out first, so that a destructor that looks at the list sees it empty.
    std::vector<TObject*> old;
    old.swap(items_);
    for (TObject* o : old)
        Release(o);
}

namespace {

// The unit's process-wide objects; the object lists are emptied before anything is freed.
struct UnitObjects {
    std::unique_ptr<TDummyObject> dummy = std::make_unique<TDummyObject>();
    std::unique_ptr<TObjectList> list1 = std::make_unique<TObjectList>();
    std::unique_ptr<TObjectList> list2 = std::make_unique<TObjectList>();
    std::unique_ptr<TObjectList> plain = std::make_unique<TObjectList>(false);
    ~UnitObjects() {
        // The lists are emptied in the destructor body, while all members, the dummy included,
        // still exist; the members are destroyed afterwards.
        list1->Clear();
        list2->Clear();
    }
};

UnitObjects& Unit() {
    static UnitObjects objects;
    return objects;
}

}  // namespace

TDummyObject* DummyObject() {
    return Unit().dummy.get();
}
TObjectList* GlobalObjectList1() {
    return Unit().list1.get();
}
TObjectList* GlobalObjectList2() {
    return Unit().list2.get();
}
TObjectList* GlobalPlainList() {
    return Unit().plain.get();
}
