// Declaring a class's published members: ZTRQ_PUBLISHED and TClassBuilder.
//
//     ZTRQ_PUBLISHED(TfrmMain) {
//         c.Property("Caption", &TfrmMain::Caption, &TfrmMain::SetCaption);  // getter and setter
//         c.Property("Count", &TfrmMain::Count);                              // read-only
//         c.Property("Ratio", &TfrmMain::ratio_);                             // a data member
//         c.Property("Align", &TfrmMain::Align, &TfrmMain::SetAlign).Default(alNone);
//         c.Property("Started", &TfrmMain::Started, &TfrmMain::SetStarted).TypeName("TDateTime");
//         c.Event("OnShow", &TfrmMain::OnShow);                               // a TNotifyEvent member
//         c.Method("btnSaveClick", &TfrmMain::btnSaveClick);                  // bindable by name
//         c.Component("btnSave", &TfrmMain::btnSave);                         // TButton* btnSave
//         c.Message(WM_USER + 10, &TfrmMain::WMRunF2);                        // void (TMessage&)
//     }
//
// The property's kind follows its C++ type: bool and ZTRQ_ENUM enumerations are enumerations, other
// integers integers (TColor, TCursor and TFontCharset with their identifier maps), char a char, float
// and double floats, AnsiString and WideString strings, Variant a variant, TSet<E> a set, a pointer to
// a TObject class or to a string list a class property, a ZTRQ_EVENT type a method property.
//
// ZTRQ_PUBLISHED also registers the class in the class registry for as long as its library is loaded.
// In a static library, an object file that nothing references is left out of the link, and its
// registration with it: a class that only resources create by name needs its unit referenced from code
// (a RegisterClass call in the unit that uses it does that).
#pragma once

#include <type_traits>
#include <utility>

#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/classes/ClassInfo.h"
#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/Object.h"

namespace classbuilder_detail {

template <class V>
concept EventType = requires {
    V::EventTypeName;
    typename V::Signature;
}
&&std::is_base_of_v<TMethodPtr<typename V::Signature>, V>;

template <class V>
concept OrdinalType = std::is_integral_v<V> || std::is_enum_v<V> || typinfo_detail::IsSet<V>::value;

template <class V>
Int64 ToOrd(const V& v) {
    if constexpr (typinfo_detail::IsSet<V>::value) {
        return static_cast<Int64>(v.ToBits());
    } else {
        return static_cast<Int64>(v);
    }
}

template <class V>
V FromOrd(Int64 n) {
    if constexpr (typinfo_detail::IsSet<V>::value) {
        return V::FromBits(static_cast<std::uint64_t>(n));
    } else if constexpr (std::is_same_v<V, bool>) {
        return n != 0;
    } else {
        return static_cast<V>(n);
    }
}

template <class X>
const TTypeInfo* ClassTypeInfo() {
    static const TTypeInfo info = [] {
        TTypeInfo i;
        i.Kind = tkClass;
        i.ClassRef = &X::StaticClass;
        return i;
    }();
    return &info;
}

const TTypeInfo* StringsTypeInfo(bool stringList);

template <class E>
const TTypeInfo* EventTypeInfo() {
    static const TTypeInfo info = [] {
        TTypeInfo i;
        i.Kind = tkMethod;
        i.Name = E::EventTypeName;
        i.Signature = &typeid(typename E::Signature);
        return i;
    }();
    return &info;
}

[[noreturn]] void RaiseWrongClass(const AnsiString& what, const TObject* value, const char* kind);
TComponent* AsComponent(TObject* arg);
TCollection* AsCollection(TObject* arg);

// The virtual constructor of T (nullptr for an abstract class or one without a suitable constructor).
template <class T>
TMetaClass::Factory FactoryOf() {
    if constexpr (std::is_abstract_v<T>) {
        return nullptr;
    } else if constexpr (std::is_constructible_v<T, TComponent*>) {
        return [](TObject* arg) -> TObject* { return new T(AsComponent(arg)); };
    } else if constexpr (std::is_constructible_v<T, TCollection*>) {
        return [](TObject* arg) -> TObject* { return new T(AsCollection(arg)); };
    } else if constexpr (std::is_default_constructible_v<T>) {
        return [](TObject*) -> TObject* { return new T(); };
    } else {
        return nullptr;
    }
}

template <class T>
void Declare(TMetaClass& meta);

// Registers the class while the library is loaded.
struct AutoRegistration {
    explicit AutoRegistration(TClass cls);
    ~AutoRegistration();
    AutoRegistration(const AutoRegistration&) = delete;
    AutoRegistration& operator=(const AutoRegistration&) = delete;
    TClass cls;
};

}  // namespace classbuilder_detail

template <class T>
class TClassBuilder {
  public:
    // Further settings of a property just declared.
    class PropRef {
      public:
        explicit PropRef(TPropInfo& info) : info_(info) {}
        // The value not written when saving (ordinal properties).
        template <class V>
        PropRef& Default(const V& value) {
            static_assert(classbuilder_detail::OrdinalType<V>, "defaults are kept for ordinal properties");
            info_.HasDefault = true;
            info_.Default = classbuilder_detail::ToOrd(value);
            return *this;
        }
        // Never written when saving.
        PropRef& Stored(bool stored) {
            info_.Stored = stored;
            return *this;
        }
        // The type's name as reported (TDateTime for a double, TFontStyles for a set).
        PropRef& TypeName(const char* name) {
            info_.PropType = typinfo_detail::Renamed(info_.PropType, name);
            return *this;
        }

      private:
        TPropInfo& info_;
    };

    explicit TClassBuilder(TMetaClass& meta) : meta_(meta) {}

    // A property with a getter and a setter (member functions of T or of a base of T).
    template <class G, class S>
    PropRef Property(const char* name, G getter, S setter) {
        using V = std::decay_t<std::invoke_result_t<G, T*>>;
        return Wire<V>(
            name, [getter](TObject* o) -> V { return (static_cast<T*>(o)->*getter)(); },
            [setter](TObject* o, const V& v) { (static_cast<T*>(o)->*setter)(v); });
    }
    // A read-only property (a getter) or a data member read and written directly.
    template <class G>
    PropRef Property(const char* name, G member) {
        if constexpr (std::is_member_object_pointer_v<G>) {
            using V = std::decay_t<decltype(std::declval<T&>().*member)>;
            return Wire<V>(
                name, [member](TObject* o) -> V { return static_cast<T*>(o)->*member; },
                [member](TObject* o, const V& v) { static_cast<T*>(o)->*member = v; });
        } else {
            using V = std::decay_t<std::invoke_result_t<G, T*>>;
            return Wire<V>(
                name, [member](TObject* o) -> V { return (static_cast<T*>(o)->*member)(); }, nullptr);
        }
    }
    // An event: a method-pointer data member of a ZTRQ_EVENT type.
    template <class E, class C>
    PropRef Event(const char* name, E C::*member) {
        static_assert(classbuilder_detail::EventType<E>, "events are members of a ZTRQ_EVENT type");
        return Property(name, member);
    }
    // A published method, bound by name from resources and callable by name.
    template <class C, class R, class... A>
    void Method(const char* name, R (C::*member)(A...)) {
        static_assert(std::is_base_of_v<C, T>, "the method must belong to the class or a base");
        meta_.AddMethod({name, methods_detail::MakeCode<C, R, A...>(member, name)});
    }
    // A published component field, set when a component of that name joins the object as owner.
    template <class X, class C>
    void Component(const char* name, X* C::*field) {
        meta_.AddComponentField({name, [field, n = AnsiString(name)](TObject* o, TComponent* component) {
                                     X* typed = nullptr;
                                     if (component) {
                                         typed = dynamic_cast<X*>(component);
                                         if (!typed)
                                             classbuilder_detail::RaiseWrongClass(n, component, "field");
                                     }
                                     static_cast<T*>(o)->*field = typed;
                                 }});
    }
    // A message handler: void (C::*)(TMessage&).
    template <class C>
    void Message(UINT msg, void (C::*handler)(TMessage&)) {
        meta_.AddMessageHandler(
            {msg, [handler](TObject* o, TMessage& m) { (static_cast<T*>(o)->*handler)(m); }});
    }

  private:
    template <class V>
    PropRef Wire(const char* name, std::function<V(TObject*)> get,
                 std::function<void(TObject*, const V&)> set) {
        using namespace classbuilder_detail;
        TPropInfo p;
        p.Name = name;
        if constexpr (EventType<V>) {
            p.PropType = EventTypeInfo<V>();
            p.GetMethod = [get](TObject* o) { return get(o).Method(); };
            if (set) p.SetMethod = [set](TObject* o, const TMethod& m) { set(o, V(m)); };
        } else if constexpr (OrdinalType<V>) {
            p.PropType = TypeInfoOf<V>();
            p.GetOrd = [get](TObject* o) { return ToOrd(get(o)); };
            if (set) p.SetOrd = [set](TObject* o, Int64 n) { set(o, FromOrd<V>(n)); };
        } else if constexpr (std::is_floating_point_v<V>) {
            p.PropType = TypeInfoOf<V>();
            p.GetValue = [get](TObject* o) { return Variant(static_cast<double>(get(o))); };
            if (set)
                p.SetValue = [set](TObject* o, const Variant& v) { set(o, static_cast<V>(v.AsFloat())); };
        } else if constexpr (std::is_same_v<V, AnsiString>) {
            p.PropType = typinfo_detail::Simple(tkLString, "String");
            p.GetValue = [get](TObject* o) { return Variant(get(o)); };
            if (set) p.SetValue = [set](TObject* o, const Variant& v) { set(o, VarToStr(v)); };
        } else if constexpr (std::is_same_v<V, WideString>) {
            p.PropType = typinfo_detail::Simple(tkWString, "WideString");
            p.GetValue = [get](TObject* o) { return Variant(get(o)); };
            if (set) p.SetValue = [set](TObject* o, const Variant& v) { set(o, v.AsWideString()); };
        } else if constexpr (std::is_same_v<V, Variant>) {
            p.PropType = typinfo_detail::Simple(tkVariant, "Variant");
            p.GetValue = get;
            if (set) p.SetValue = [set](TObject* o, const Variant& v) { set(o, v); };
        } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TStrings, std::remove_pointer_t<V>>) {
            using X = std::remove_pointer_t<V>;
            p.PropType = StringsTypeInfo(std::is_base_of_v<TStringList, X>);
            p.GetStrings = [get](TObject* o) -> TStrings* { return get(o); };
        } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TObject, std::remove_pointer_t<V>>) {
            using X = std::remove_pointer_t<V>;
            p.PropType = ClassTypeInfo<X>();
            p.GetObject = [get](TObject* o) -> TObject* { return get(o); };
            if (set) {
                p.SetObject = [set, n = AnsiString(name)](TObject* o, TObject* value) {
                    X* typed = nullptr;
                    if (value) {
                        typed = dynamic_cast<X*>(value);
                        if (!typed) RaiseWrongClass(n, value, "property");
                    }
                    set(o, typed);
                };
            }
        } else {
            static_assert(sizeof(V) == 0, "this type cannot be a published property");
        }
        p.Kind = p.PropType->Kind;
        return PropRef(meta_.AddProperty(std::move(p)));
    }

    TMetaClass& meta_;
};

template <class T>
void classbuilder_detail::Declare(TMetaClass& meta) {
    TClassBuilder<T> builder(meta);
    ZtrqClassDecl<T>::Declare(builder);
}

#define ZTRQ_CONCAT_INNER(a, b) a##b
#define ZTRQ_CONCAT(a, b) ZTRQ_CONCAT_INNER(a, b)

#define ZTRQ_PUBLISHED(Self)                                                                         \
    template <>                                                                                      \
    void ZtrqClassDecl<Self>::Declare(TClassBuilder<Self>& c);                                       \
    TClass Self::StaticClass() {                                                                     \
        static TMetaClass meta(#Self, Self::inherited::StaticClass(),                                \
                               ::classbuilder_detail::FactoryOf<Self>(),                             \
                               &::classbuilder_detail::Declare<Self>);                               \
        return &meta;                                                                                \
    }                                                                                                \
    static const ::classbuilder_detail::AutoRegistration ZTRQ_CONCAT(ztrqAutoRegistration_,          \
                                                                     __LINE__)(Self::StaticClass()); \
    template <>                                                                                      \
    void ZtrqClassDecl<Self>::Declare([[maybe_unused]] TClassBuilder<Self>& c)
