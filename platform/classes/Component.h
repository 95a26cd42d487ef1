// TPersistent and TComponent: assignable objects and the owner tree.
//
// An owner holds its components by raw pointers and frees them, the last inserted first, when it is
// freed; a component that is freed leaves its owner's list. `delete` of an owned component is safe, and
// so is Free(). Free runs the teardown (csDestroying, freeing the owned components) while the whole
// object is still alive, so owned components can still reach their owner's overrides; `delete` runs
// it from ~TComponent, after the derived destructors. A class whose owned components reach back into
// members of the derived class should call DestroyComponents() first thing in its own destructor.
//
// Names are identifiers (letters, digits and '_', not starting with a digit) or empty, unique among an
// owner's components without case. Setting a name binds the owner's published component field of that
// name (see ClassBuilder.h) to the component.
//
// Free notification: a component that asked FreeNotification(c) gets Notification(c, opRemove) when c
// is freed. Every component of an owner (and the owner) also hears Notification(c, opInsert/opRemove)
// when c joins or leaves that owner.
#pragma once

#include <vector>

#include "platform/classes/ClassesErrors.h"
#include "platform/classes/Object.h"
#include "platform/classes/Sets.h"

class TFiler;

class TPersistent : public TObject {
    ZTRQ_CLASS(TPersistent, TObject)
  public:
    // Copies source into this object. The default asks source->AssignTo(this), which raises
    // EConvertError "Cannot assign a TSource to a TThis" ("nil" for no source).
    virtual void Assign(TPersistent* source);
    // The entry n of an indexed list (a collection's item n), for property paths such as "Columns_1";
    // nullptr when there is none.
    virtual TPersistent* IndexedItem(int index);
    // Declares properties kept in resources beyond the published ones (binary data, for example).
    virtual void DefineProperties(TFiler& filer);

  protected:
    virtual void AssignTo(TPersistent* dest);
    [[noreturn]] void AssignError(TPersistent* source);
};

ZTRQ_ENUM(TOperation, opInsert, opRemove);
ZTRQ_ENUM(TComponentStateFlag, csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor,
          csUpdating, csFixups, csFreeNotification, csInline, csDesignInstance);
using TComponentState = TSet<TComponentStateFlag>;

class TComponent : public TPersistent {
    ZTRQ_CLASS(TComponent, TPersistent)
  public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    // --- Owner tree ----------------------------------------------------------------------------------
    TComponent* Owner() const noexcept { return owner_; }
    int ComponentCount() const noexcept { return static_cast<int>(components_.size()); }
    // Raises EListError "List index out of bounds (i)" outside 0..ComponentCount-1.
    TComponent* Components(int index) const;
    // The position in the owner's list (-1 without owner).
    int ComponentIndex() const;
    void SetComponentIndex(int index);
    // Adds a component that has no owner (or moves one from its owner) to this owner's list.
    void InsertComponent(TComponent* component);
    // Takes a component out of this owner's list; it then has no owner.
    void RemoveComponent(TComponent* component);
    // The component of that name among the owned ones (without case), nullptr when none or name empty.
    TComponent* FindComponent(const AnsiString& name) const;
    // Frees every owned component, the last first.
    void DestroyComponents();

    // --- Name, tag, state ----------------------------------------------------------------------------
    const AnsiString& Name() const noexcept { return name_; }
    // Raises EComponentError for a name that is not an identifier or that another component of the
    // owner holds.
    virtual void SetName(const AnsiString& name);
    Integer Tag() const noexcept { return tag_; }
    void SetTag(Integer tag) noexcept { tag_ = tag; }
    TComponentState ComponentState() const noexcept { return state_; }
    // Marks the component as being read from a resource (csLoading, csReading); Loaded() ends it.
    void SetLoading();
    // Called once the component has been read from a resource; clears csLoading.
    virtual void Loaded();
    // Sets csDestroying on the component and everything it owns.
    void Destroying();
    void BeforeDestruction() override;

    // --- Notification --------------------------------------------------------------------------------
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);
    // Tells this component that another joined or left its owner, or is being freed. The default
    // forgets a freed component's free notification and passes the news to the owned components.
    virtual void Notification(TComponent* component, TOperation operation);

    // --- Structure for resources ---------------------------------------------------------------------
    // The enclosing component in a resource (a control's parent); by default there is none.
    virtual void SetParentComponent(TComponent* parent);
    virtual TComponent* GetParentComponent() const;
    virtual bool HasParent() const;
    // The components written inside this one when saving, in order. By default the root writes the
    // owned components that have no parent component, others write none.
    virtual std::vector<TComponent*> GetChildren(TComponent* root) const;
    // The most derived class whose resources have been read into this component (nullptr: none yet).
    TClass ResourceClass() const noexcept { return resourceClass_; }
    void SetResourceClass(TClass cls) noexcept { resourceClass_ = cls; }
    // True while the component's name is the one a resource gave it (a descendant's resource may
    // rename it); a name set by code is kept.
    bool NameFromResource() const noexcept { return nameFromResource_; }
    void SetNameFromResource(bool on) noexcept { nameFromResource_ = on; }
    // Binds this component's published component fields to the owned components of those names again
    // (after the derived part of an object under construction has initialised its fields).
    void RebindComponentFields();

    // --- Messages ------------------------------------------------------------------------------------
    // The component's window handle: a number that Send/PostMessage deliver to this component. Given
    // out on first use; freed (and so made dead) when the component is freed.
    HWND WindowHandle();
    bool HandleAllocated() const noexcept { return handle_ != 0; }
    // Dispatches a message to this component directly and returns its result.
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    // True when the text is a valid identifier (a component name).
    static bool IsValidIdent(const AnsiString& name);

  private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);
    void ValidateRename(TComponent* component, const AnsiString& curName, const AnsiString& newName) const;
    void SetReference(bool enable);
    void Teardown();

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    AnsiString name_;
    Integer tag_ = 0;
    TComponentState state_;
    HWND handle_ = 0;
    TClass resourceClass_ = nullptr;
    bool nameFromResource_ = false;
    bool tornDown_ = false;
};

using TComponentClass = TClass;
