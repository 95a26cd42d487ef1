// TObject, the root of the component model's classes.
//
// A class of the model names itself and its parent in its body and declares its published members in
// its .cpp:
//
//     // Button.h
//     class TButton : public TControl {
//         ZTRQ_CLASS(TButton, TControl)
//       public:
//         explicit TButton(TComponent* owner);
//         ...
//     };
//
//     // Button.cpp
//     ZTRQ_PUBLISHED(TButton) {
//         c.Property("Caption", &TButton::Caption, &TButton::SetCaption);
//         c.Property("Default", &TButton::IsDefault, &TButton::SetDefault).Default(false);
//         c.Event("OnClick", &TButton::OnClick);
//         c.Method("ButtonClick", &TButton::ButtonClick);
//         c.Message(WM_USER + 10, &TButton::WMRunAction);
//     }
//
// ZTRQ_CLASS gives the class its class reference (StaticClass(), ClassType()) and `inherited`; it
// leaves the access at public. ZTRQ_PUBLISHED defines the class reference and registers the class in
// the class registry while the library is loaded (see ClassBuilder.h).
#pragma once

#include "platform/base/SysTypes.h"
#include "platform/classes/ClassInfo.h"
#include "platform/classes/MessageTypes.h"

template <class T>
class TClassBuilder;

// The published-member declaration of class T (specialised by ZTRQ_PUBLISHED; a friend of T).
template <class T>
struct ZtrqClassDecl {
    static void Declare(TClassBuilder<T>& c);
};

#define ZTRQ_CLASS(Self, Parent)        \
  public:                               \
    using inherited = Parent;           \
    static TClass StaticClass();        \
    TClass ClassType() const override { \
        return Self::StaticClass();     \
    }                                   \
    friend struct ZtrqClassDecl<Self>;

class TObject {
  public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    static TClass StaticClass();
    virtual TClass ClassType() const;
    const AnsiString& ClassName() const { return ClassType()->ClassName(); }
    bool ClassNameIs(const AnsiString& name) const { return ClassType()->ClassNameIs(name); }
    TClass ClassParent() const { return ClassType()->ClassParent(); }
    bool InheritsFrom(const TMetaClass* cls) const { return ClassType()->InheritsFrom(cls); }

    // Called by the virtual constructor after construction, and by Free before destruction.
    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}
    // BeforeDestruction, then delete. (A null pointer is freed with FreeAndNil or ::Free.)
    void Free();

    // Hands the message to the handler the class (or its nearest ancestor) declares for its number,
    // else to DefaultHandler, which does nothing.
    virtual void Dispatch(TMessage& message);
    virtual void DefaultHandler(TMessage& message);

  private:
    friend struct ObjectHandles;
    bool hasHandles_ = false;
};

// The published method of that name bound to the object: nil when the object's class does not publish
// it (without case).
TMethod MethodAddress(TObject* object, const AnsiString& name);

// The same as a typed method pointer, to call a method by name:
//     MethodByName<TNotifyEvent>(form, "btnSaveClick")(sender);
// raises EPropertyConvertError when the method's signature differs.
template <class E>
E MethodByName(TObject* object, const AnsiString& name) {
    return E(MethodAddress(object, name));
}

// Frees the object when there is one.
inline void Free(TObject* object) {
    if (object) object->Free();
}

// Frees the object and sets the pointer to null.
template <class T>
void FreeAndNil(T*& object) {
    T* o = object;
    object = nullptr;
    if (o) static_cast<TObject*>(o)->Free();
}
