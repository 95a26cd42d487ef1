/*
 * Gives TPersistent its copy protocol and TComponent its owner tree. An owner keeps its components
 * in insertion order and binds each named one to its own published component field of that name
 * through SetReference. It broadcasts inserts and removals to all owned components through
 * Notification. Components with different owners link to each other through free notifications so
 * each hears when the other goes. Teardown runs once, from BeforeDestruction or the destructor. It
 * marks the tree as destroying, tells linked components, frees owned components last first, leaves
 * the owner and releases any window handle.
 */
#include "platform/classes/Component.h"

#include <algorithm>

#include "platform/base/SysUtils.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Messages.h"

ZTRQ_PUBLISHED(TPersistent) {}

ZTRQ_PUBLISHED(TComponent) {
    // The name is written in the object's heading, not as a property.
    c.Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
    // A Tag of 0 equals the default and is not written when saving.
    c.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

// --- TPersistent -------------------------------------------------------------------------------------

void TPersistent::Assign(TPersistent* source) {
    if (source) {
        // The source decides how it copies itself through AssignTo; the base AssignTo raises, so
        // copying works only where a class overrides one side.
        source->AssignTo(this);
    } else {
        AssignError(nullptr);
    }
}

void TPersistent::AssignTo(TPersistent* dest) {
    dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* source) {
    AnsiString sourceName = source ? source->ClassName() : AnsiString("nil");
    // Assigning null to a TComponent gives "Cannot assign a nil to a TComponent".
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

TPersistent* TPersistent::IndexedItem(int) {
    return nullptr;
}

void TPersistent::DefineProperties(TFiler&) {}

// --- TComponent --------------------------------------------------------------------------------------

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    Teardown();
}

void TComponent::BeforeDestruction() {
    Teardown();
}

void TComponent::Teardown() {
    // BeforeDestruction and the destructor both call this, and the flag makes the second call do
    // nothing.
    if (tornDown_) return;
    tornDown_ = true;
    // Marks this and every owned component as destroying before anything leaves, so SetReference
    // stops touching fields along the way.
    Destroying();
    // Those that asked to hear of this component's end, the last first.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        // The link is taken off both sides before the other hears of it. Its Notification then
        // calls RemoveFreeNotification(this), which finds nothing and returns instead of editing
        // this list.
        freeNotifies_.pop_back();
        auto& theirs = other->freeNotifies_;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    // Leaving the owner makes the owner broadcast the removal and unbind the field of this name.
    if (owner_) owner_->RemoveComponent(this);
    if (handle_) {
        DeallocateHWnd(handle_);
        handle_ = 0;
    }
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (!owner_) return -1;
    const auto& list = owner_->components_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int index) {
    if (!owner_) return;
    auto& list = owner_->components_;
    int current = ComponentIndex();
    if (current < 0) return;
    // Clamped to the list: with 3 components, index 7 places this last.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, this);
}

void TComponent::InsertComponent(TComponent* component) {
    // Inserting a component this already owns does nothing.
    if (!component || component->owner_ == this) return;
    if (component == this) throw EComponentError("A component cannot own itself");
    // The name clash check runs against this new owner before the component leaves its old one, so
    // a clash leaves it where it was.
    ValidateRename(component, AnsiString(), component->name_);
    if (component->owner_) component->owner_->RemoveComponent(component);
    Insert(component);
    // The component is bound to the owner's field of its name, and then every owned component
    // hears of the insert.
    component->SetReference(true);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->owner_ != this) return;
    // Listeners hear of the removal while the component is still owned and its field still bound.
    Notification(component, opRemove);
    component->SetReference(false);
    Remove(component);
}

void TComponent::Insert(TComponent* component) {
    components_.push_back(component);
    component->owner_ = this;
}

void TComponent::Remove(TComponent* component) {
    components_.erase(std::remove(components_.begin(), components_.end(), component), components_.end());
    component->owner_ = nullptr;
}

TComponent* TComponent::FindComponent(const AnsiString& name) const {
    // Unnamed components never match; other names match without case.
    if (name.empty()) return nullptr;
    for (TComponent* c : components_) {
        if (SameText(c->name_, name)) return c;
    }
    return nullptr;
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* instance = components_.back();
        // A full removal, so that the remaining components hear of it before it goes.
        RemoveComponent(instance);
        instance->Free();
    }
}

bool TComponent::IsValidIdent(const AnsiString& name) {
    if (name.empty()) return false;
    auto alpha = [](unsigned char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
    };
    if (!alpha(static_cast<unsigned char>(name[0]))) return false;
    // The first character must be an ASCII letter or underscore, and the rest may also be digits:
    // "_x1" passes, "1a" fails.
    return std::all_of(name.begin() + 1, name.end(), [&](char ch) {
        auto u = static_cast<unsigned char>(ch);
        return alpha(u) || (u >= '0' && u <= '9');
    });
}

void TComponent::ValidateRename(TComponent* component, const AnsiString& curName,
                                const AnsiString& newName) const {
    // A change of case only, such as "Button1" to "BUTTON1", skips the search; finding the
    // component itself is not a clash.
    if (component && !newName.empty() && !SameText(curName, newName)) {
        TComponent* other = FindComponent(newName);
        if (other && other != component)
            throw EComponentError("A component named " + newName + " already exists");
    }
}

void TComponent::SetName(const AnsiString& name) {
    // Compared with case, so a change of case alone still goes on and rebinds.
    if (name == name_) return;
    if (!name.empty() && !IsValidIdent(name)) {
        throw EComponentError("'" + name + "' is not a valid component name");
    }
    if (owner_) owner_->ValidateRename(this, name_, name);
    AnsiString old = name_;
    // Unbinds the field of the old name before binding the field of the new one.
    SetReference(false);
    name_ = name;
    try {
        SetReference(true);
    } catch (...) {
        // If binding the new name fails, for example because Bind raises EComponentError for a
        // component of the wrong class, the old name and its binding come back before the error
        // goes on.
        name_ = old;
        SetReference(true);
        throw;
    }
    nameFromResource_ = false;
}

void TComponent::SetReference(bool enable) {
    // An owner on its way out keeps its fields as they are: its derived part may be gone.
    if (!owner_ || name_.empty() || owner_->state_.Contains(csDestroying)) return;
    // The field is looked up in the owner's class by this component's name; when disabling, it is
    // set to nullptr.
    if (const TComponentField* field = owner_->ClassType()->FindComponentField(name_)) {
        field->Bind(owner_, enable ? this : nullptr);
    }
}

void TComponent::RebindComponentFields() {
    // Binds each owned component again to the field of its name.
    for (TComponent* c : components_)
        c->SetReference(true);
}

void TComponent::SetLoading() {
    state_ << csLoading << csReading;
}

void TComponent::Loaded() {
    state_ >> csLoading >> csReading;
}

void TComponent::Destroying() {
    // The guard stops the walk at a subtree that is already marked.
    if (state_.Contains(csDestroying)) return;
    state_ << csDestroying;
    for (TComponent* c : components_)
        c->Destroying();
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    // Components with the same owner already hear of each other through that owner's broadcast, so
    // only others are linked.
    if (!owner_ || component->owner_ != owner_) {
        if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
            freeNotifies_.push_back(component);
            // Links the other way too; the find above makes the returning call stop.
            component->FreeNotification(this);
        }
    }
    state_ << csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    auto it = std::find(freeNotifies_.begin(), freeNotifies_.end(), component);
    if (it == freeNotifies_.end()) return;
    freeNotifies_.erase(it);
    // Unlinks the other side; because this side's entry was erased first, the returning call finds
    // nothing and stops.
    component->RemoveFreeNotification(this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    // A component that goes also drops any free-notification link to it.
    if (operation == opRemove && component) RemoveFreeNotification(component);
    // By index: a component may leave the list while it hears the news.
    for (std::size_t i = 0; i < components_.size(); ++i)
        components_[i]->Notification(component, operation);
}

void TComponent::SetParentComponent(TComponent*) {}

TComponent* TComponent::GetParentComponent() const {
    return nullptr;
}

bool TComponent::HasParent() const {
    return false;
}

std::vector<TComponent*> TComponent::GetChildren(TComponent* root) const {
    std::vector<TComponent*> children;
    // Only lists children when this is the root asked about, and only those with no parent
    // component.
    if (root != this) return children;
    for (TComponent* c : components_) {
        if (!c->HasParent()) children.push_back(c);
    }
    return children;
}

HWND TComponent::WindowHandle() {
    // Built on first request and released in Teardown.
    if (!handle_) handle_ = AllocateHWnd(this);
    return handle_;
}

LRESULT TComponent::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The message starts with a Result of 0 and is dispatched at once; the caller gets whatever
    // Result a handler set.
    TMessage message{msg, wParam, lParam, 0};
    Dispatch(message);
    return message.Result;
}
