// Class references (metaclasses) and the class registry.
//
// Every class of the component model has one TMetaClass: its name, its parent's class reference (the
// chain ends at TObject), a virtual constructor when the class is not abstract, and the tables of its
// published members: properties, published methods (the event handlers that resources bind by name),
// published component fields (set when a component of that name joins the object) and message handlers.
// A class declares its members once, in its .cpp (see ClassBuilder.h); the tables are built the first
// time they are needed.
//
// The class registry maps names to class references, without case, so that resources can create
// components by class name. Registering a class whose name another class holds raises EClassError "A
// class named X already exists" unless the registration says to replace it (ReRegisterClass);
// registering a class again is harmless.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "platform/classes/MessageTypes.h"
#include "platform/classes/Methods.h"
#include "platform/classes/TypInfo.h"

class TObject;
class TComponent;
class TStrings;

// A published property: name, type, default and the type-erased accessors of its kind. Ordinal kinds
// (integers, chars, enumerations, booleans, sets as their bits) use GetOrd/SetOrd; floats, strings and
// variants GetValue/SetValue; classes GetObject/SetObject (string lists GetStrings); methods
// GetMethod/SetMethod. A read-only property has no setter.
struct TPropInfo {
    AnsiString Name;
    const TTypeInfo* PropType = nullptr;
    TTypeKind Kind = tkUnknown;
    // The default of an ordinal property: a value equal to it is not written when saving.
    bool HasDefault = false;
    Int64 Default = 0;
    // False when the property is never written when saving.
    bool Stored = true;

    std::function<Int64(TObject*)> GetOrd;
    std::function<void(TObject*, Int64)> SetOrd;
    std::function<Variant(TObject*)> GetValue;
    std::function<void(TObject*, const Variant&)> SetValue;
    std::function<TObject*(TObject*)> GetObject;
    std::function<void(TObject*, TObject*)> SetObject;
    std::function<TStrings*(TObject*)> GetStrings;
    std::function<TMethod(TObject*)> GetMethod;
    std::function<void(TObject*, const TMethod&)> SetMethod;

    bool Writable() const { return SetOrd || SetValue || SetObject || SetMethod || GetStrings; }
    AnsiString TypeName() const { return PropType ? PropType->TypeName() : AnsiString(); }
};

// A published method: its name and its code (see Methods.h).
struct TPublishedMethod {
    AnsiString Name;
    std::shared_ptr<const TMethodCode> Code;
};

// A message handler of a class.
struct TMessageEntry {
    UINT Msg = 0;
    std::function<void(TObject*, TMessage&)> Handler;
};

// A published component field: set to the component of that name when it joins the object as owner,
// cleared when it leaves. Bind raises EComponentError when the component is not of the field's class.
struct TComponentField {
    AnsiString Name;
    std::function<void(TObject*, TComponent*)> Bind;
};

class TMetaClass {
  public:
    using Factory = TObject* (*)(TObject* arg);
    using Declarer = void (*)(TMetaClass&);

    TMetaClass(const char* name, TClass parent, Factory factory, Declarer declarer);
    ~TMetaClass();
    TMetaClass(const TMetaClass&) = delete;
    TMetaClass& operator=(const TMetaClass&) = delete;

    const AnsiString& ClassName() const noexcept { return name_; }
    bool ClassNameIs(const AnsiString& name) const;
    TClass ClassParent() const noexcept { return parent_; }
    // True when this class is cls or derives from it.
    bool InheritsFrom(const TMetaClass* cls) const noexcept;
    bool IsAbstract() const noexcept { return factory_ == nullptr; }

    // The virtual constructor. A component class is constructed with its owner, a collection item class
    // with its collection, any other class without arguments; arg is the owner or collection (or null).
    // Raises EClassError for an abstract class.
    TObject* CreateInstance(TObject* arg = nullptr) const;
    // The same for a component class; raises EClassError when the class is not a component class.
    TComponent* CreateComponent(TComponent* owner) const;

    // --- Published members (this class's and its ancestors', the nearest declaration winning) --------
    const TPropInfo* FindProperty(const AnsiString& name) const;
    // Every property, ancestors' first, each name once, in declaration order.
    std::vector<const TPropInfo*> Properties() const;
    const TPublishedMethod* FindMethod(const AnsiString& name) const;
    // The published name of a method's code ("" when the class does not publish it).
    AnsiString MethodName(const TMethodCode& code) const;
    const TMessageEntry* FindMessageHandler(UINT msg) const;
    const TComponentField* FindComponentField(const AnsiString& name) const;

    // --- Declaring members (used by TClassBuilder) ----------------------------------------------------
    TPropInfo& AddProperty(TPropInfo info);
    void AddMethod(TPublishedMethod method);
    void AddMessageHandler(TMessageEntry entry);
    void AddComponentField(TComponentField field);

  private:
    struct Members;
    const Members& Own() const;

    AnsiString name_;
    TClass parent_;
    Factory factory_;
    Declarer declarer_;
    mutable std::unique_ptr<Members> members_;
};

// --- The class registry ------------------------------------------------------------------------------

void RegisterClass(TClass cls);
void RegisterClasses(std::initializer_list<TClass> classes);
// Registers the class under its name, replacing any other class registered under it.
void ReRegisterClass(TClass cls);
// Removes the class when it is the one registered under its name.
void UnRegisterClass(TClass cls);
void UnRegisterClassByName(const AnsiString& name);
// The registered class of that name (without case), nullptr when none.
TClass GetClass(const AnsiString& name);
// The same, raising EClassNotFound "Class X not found" when none.
TClass FindClass(const AnsiString& name);
