/*
 * Shared helpers for the published-member declarations: type info for string-list properties,
 * checks that turn a factory's untyped owner argument into the owner class it needs, and the
 * static registration object that adds a class to the registry when it is built and removes it
 * when it is destroyed.
 */
#include "platform/classes/ClassBuilder.h"

namespace classbuilder_detail {

const TTypeInfo* StringsTypeInfo(bool stringList) {
    static const TTypeInfo strings = [] {
        TTypeInfo i;
        i.Kind = tkClass;
        i.Name = "TStrings";
        i.IsStrings = true;
        return i;
    }();
    // Starts as a copy of strings, so it keeps the class kind and the IsStrings flag and changes
    // only the name.
    static const TTypeInfo list = [] {
        TTypeInfo i = strings;
        i.Name = "TStringList";
        return i;
    }();
    return stringList ? &list : &strings;
}

// Callers pass a non-null value only, since its ClassName is read.
void RaiseWrongClass(const AnsiString& what, const TObject* value, const char* kind) {
    throw EPropertyConvertError("Invalid class type " + value->ClassName() + " for " + kind + " " + what);
}

TComponent* AsComponent(TObject* arg) {
    // A null owner passes through, so the factory builds an object with no owner; only a non-null
    // owner of the wrong class raises.
    if (!arg) return nullptr;
    auto* c = dynamic_cast<TComponent*>(arg);
    if (!c) throw EClassError("The owner of a component must be a component, not " + arg->ClassName());
    return c;
}

TCollection* AsCollection(TObject* arg) {
    if (!arg) return nullptr;
    auto* c = dynamic_cast<TCollection*>(arg);
    if (!c) throw EClassError("A collection item belongs to a collection, not " + arg->ClassName());
    return c;
}

AutoRegistration::AutoRegistration(TClass c) : cls(c) {
    RegisterClass(c);
}

AutoRegistration::~AutoRegistration() {
    UnRegisterClass(cls);
}

}  // namespace classbuilder_detail
