// Method pointers and events.
//
// A method pointer is an (object, method) pair. TMethod is its untyped form, the one that published
// event properties are read and written as; TMethodPtr<R(Args...)> is the typed form that code calls.
// Both can be nil, are copied freely, and compare equal when they hold the same object and the same
// method (whether the method was taken from a C++ member function or found by its published name).
//
//     form->OnShow = TNotifyEvent(this, &TController::FormShow);   // install a handler directly
//     TNotifyEvent saved = form->OnShow;                           // save
//     form->OnShow = nullptr;                                      // clear
//     form->OnShow = saved;                                        // restore
//     if (form->OnShow) form->OnShow(form);                        // call when assigned
//
// Chaining is saving the previous handler and calling it from the new one. A function can stand in for
// a method where no object is at hand: TNotifyEvent::Closure([&](TObject* sender) { ... }).
//
// Event types are declared with ZTRQ_EVENT; each is its own C++ type (with its name for the type
// information) and accepts any method of the same signature:
//
//     ZTRQ_EVENT(TFieldNotifyEvent, void(TField* Sender));
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/base/SysTypes.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/classes/Sets.h"
#include "platform/classes/TypInfo.h"

class TObject;

// The code half of a method pointer: which member function of which class, with which signature, and
// the thunk that calls it. Two codes are the same method when signature, class and member function
// pointer agree; the published name is not part of the identity.
struct TMethodCode {
    const std::type_info* Signature = nullptr;
    const std::type_info* Class = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> Pointer{};
    // A pointer to `R (*)(TObject*, const TMethodCode&, Args...)`, cast to void (*)().
    void (*Thunk)() = nullptr;
    // The published name, when the method is published (empty otherwise).
    AnsiString Name;
    // A closure's function (see TMethodPtr::Closure); its Pointer holds a number unique to it.
    std::shared_ptr<void> Function;

    friend bool operator==(const TMethodCode& a, const TMethodCode& b) noexcept;
};

namespace methods_detail {
template <class C, class R, class... A>
R Invoke(TObject* object, const TMethodCode& code, A... args) {
    using Member = R (C::*)(A...);
    Member member;
    std::memcpy(&member, code.Pointer.data(), sizeof(Member));
    return (static_cast<C*>(object)->*member)(std::forward<A>(args)...);
}

// The code for a member function of C with signature R(A...).
template <class C, class R, class... A>
std::shared_ptr<const TMethodCode> MakeCode(R (C::*member)(A...), AnsiString name = {}) {
    static_assert(std::is_base_of_v<TObject, C>, "method pointers point to methods of TObject classes");
    static_assert(sizeof(member) <= sizeof(TMethodCode::Pointer), "member function pointer too large");
    auto code = std::make_shared<TMethodCode>();
    code->Signature = &typeid(R(A...));
    code->Class = &typeid(C);
    std::memcpy(code->Pointer.data(), &member, sizeof(member));
    code->Thunk = reinterpret_cast<void (*)()>(&Invoke<C, R, A...>);
    code->Name = std::move(name);
    return code;
}

// A number for each closure, so that a closure equals only its own copies.
std::uint64_t NextClosureId();

template <class R, class... A>
R InvokeClosure(TObject*, const TMethodCode& code, A... args) {
    return (*static_cast<std::function<R(A...)>*>(code.Function.get()))(std::forward<A>(args)...);
}

[[noreturn]] void RaiseUnassigned();
[[noreturn]] void RaiseIncompatible(const TMethodCode& code, const char* eventType);
}  // namespace methods_detail

// The untyped method pointer.
struct TMethod {
    TObject* Data = nullptr;
    std::shared_ptr<const TMethodCode> Code;

    TMethod() = default;
    TMethod(std::nullptr_t) noexcept {}
    TMethod(TObject* data, std::shared_ptr<const TMethodCode> code) : Data(data), Code(std::move(code)) {}

    bool Assigned() const noexcept { return Code != nullptr; }
    explicit operator bool() const noexcept { return Assigned(); }
    // The published name of the method ("" for one installed from code without a name).
    AnsiString MethodName() const { return Code ? Code->Name : AnsiString(); }

    friend bool operator==(const TMethod& a, const TMethod& b) noexcept;
};

// The typed method pointer.
template <class Sig>
class TMethodPtr;

template <class R, class... A>
class TMethodPtr<R(A...)> {
  public:
    using Signature = R(A...);

    TMethodPtr() = default;
    TMethodPtr(std::nullptr_t) noexcept {}
    // A handler from a member function of the object's class (or of one of its bases).
    template <class C, class M>
    requires std::is_base_of_v<M, C> TMethodPtr(C* object, R (M::*member)(A...))
        : method_(object ? static_cast<TObject*>(static_cast<M*>(object)) : nullptr,
                  object ? methods_detail::MakeCode<M, R, A...>(member) : nullptr) {}
    // The typed form of an untyped method pointer; raises EPropertyConvertError when the method's
    // signature differs.
    explicit TMethodPtr(const TMethod& method, const char* eventType = "event") : method_(method) {
        if (method_.Code && *method_.Code->Signature != typeid(Signature)) {
            methods_detail::RaiseIncompatible(*method_.Code, eventType);
        }
    }

    // A handler that is a function rather than a method (a lambda in a test or a helper): its object
    // is nil, it equals only its own copies, and resources never save it.
    static TMethodPtr Closure(std::function<R(A...)> function) {
        auto code = std::make_shared<TMethodCode>();
        code->Signature = &typeid(Signature);
        code->Class = &typeid(void);
        std::uint64_t id = methods_detail::NextClosureId();
        std::memcpy(code->Pointer.data(), &id, sizeof id);
        code->Thunk = reinterpret_cast<void (*)()>(&methods_detail::InvokeClosure<R, A...>);
        code->Function = std::make_shared<std::function<R(A...)>>(std::move(function));
        TMethodPtr result;
        result.method_ = TMethod(nullptr, std::move(code));
        return result;
    }

    const TMethod& Method() const noexcept { return method_; }
    TObject* Data() const noexcept { return method_.Data; }
    bool Assigned() const noexcept { return method_.Assigned(); }
    explicit operator bool() const noexcept { return Assigned(); }

    // Calls the handler; calling a nil method pointer raises EInvalidOperation.
    R operator()(A... args) const {
        if (!method_.Code) methods_detail::RaiseUnassigned();
        using Thunk = R (*)(TObject*, const TMethodCode&, A...);
        auto thunk = reinterpret_cast<Thunk>(method_.Code->Thunk);
        return thunk(method_.Data, *method_.Code, std::forward<A>(args)...);
    }

    friend bool operator==(const TMethodPtr& a, const TMethodPtr& b) noexcept {
        return a.method_ == b.method_;
    }
    friend bool operator==(const TMethodPtr& a, std::nullptr_t) noexcept { return !a.Assigned(); }

  private:
    TMethod method_;
};

// True when the method pointer is assigned.
template <class Sig>
bool Assigned(const TMethodPtr<Sig>& m) noexcept {
    return m.Assigned();
}
inline bool Assigned(const TMethod& m) noexcept {
    return m.Assigned();
}

#define ZTRQ_EVENT(Name, ...)                                         \
    struct Name : TMethodPtr<__VA_ARGS__> {                           \
        using Base = TMethodPtr<__VA_ARGS__>;                         \
        using Base::Base;                                             \
        Name() = default;                                             \
        Name(const Base& other) : Base(other) {}                      \
        explicit Name(const TMethod& method) : Base(method, #Name) {} \
        static constexpr const char* EventTypeName = #Name;           \
    }

// --- The events of the component model's own users --------------------------------------------------

ZTRQ_ENUM(TShiftStateFlag, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble);
using TShiftState = TSet<TShiftStateFlag>;
ZTRQ_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize);

ZTRQ_EVENT(TNotifyEvent, void(TObject* Sender));
ZTRQ_EVENT(TKeyEvent, void(TObject* Sender, Word& Key, TShiftState Shift));
ZTRQ_EVENT(TKeyPressEvent, void(TObject* Sender, char& Key));
ZTRQ_EVENT(TCloseEvent, void(TObject* Sender, TCloseAction& Action));
ZTRQ_EVENT(TCloseQueryEvent, void(TObject* Sender, bool& CanClose));
