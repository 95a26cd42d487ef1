// Late-bound automation: automation objects, calls by member name, and the ProgID registry.
//
// TAutoObject is a reference-counted object whose members are called by name, case-insensitively, as a
// method, a property get or a property put. A subclass (or any code that builds an object) defines its
// members as a table of lambdas:
//
//     class THost : public TAutoObject {
//       public:
//         THost() {
//             DefineMethod("GetMessage", [](Args& a) { return Variant("text of " + a[0].AsString()); }, 1);
//             DefineMethod("Next", [](Args& a) { a[0] = a[0].AsInteger() + 1; return Variant(); }, 1);
//             DefineProperty("DependencyVersion", [](Args&) { return Variant(8000); });
//             DefineField("Caption", caption_);  // read and write
//         }
//       private:
//         Variant caption_;
//     };
//     Variant host(new THost);
//     host.Exec("GETMESSAGE", {"E001"});
//
// A member writes into args[i] to hand a value back: a caller that passed Variant::ByRef(x) there sees x
// change (Variant::ExecRef leaves the written values in the caller's vector instead).
//
// A parameterless call is accepted either way: a method can be read as a property and a property read
// by a method call, because late-bound code calls both with the same syntax. An unknown member raises
// EOleError "Method 'X' not supported by automation object"; callers that treat a missing service as
// empty catch that themselves (HasMember tells in advance).
//
// CreateOleObject(progId) finds the object's factory in a process-wide registry. A ProgID may also map to
// a shared library: on first use the library is loaded and its exported
// `extern "C" void RegisterOleServers()` registers the factories it serves. Libraries stay loaded for the
// life of the process (their objects may outlive any single use). ProgIDs are case-insensitive.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

#include "platform/base/Exceptions.h"

enum class InvokeKind { Method = 1, PropertyGet = 2, PropertyPut = 4 };

// The EOleError of a call to a member the object does not have (its class name stays "EOleError").
class EOleMemberNotFound : public EOleError {
  public:
    using EOleError::EOleError;
};

class TAutoObject {
  public:
    using Args = std::vector<Variant>;
    using MemberFunc = std::function<Variant(Args&)>;
    using PutFunc = std::function<void(Args&, const Variant&)>;

    TAutoObject() = default;
    virtual ~TAutoObject() = default;
    TAutoObject(const TAutoObject&) = delete;
    TAutoObject& operator=(const TAutoObject&) = delete;

    // The reference count starts at 0; the first Variant that holds the object takes it to 1, and the
    // object deletes itself when the last reference goes.
    void AddRef() noexcept;
    void Release() noexcept;
    int RefCount() const noexcept { return refCount_.load(); }

    // Calls a member. For a property put, the value is the last element of args (the ones before it are
    // the property's indexes). The default looks the member up in the table defined below; a subclass
    // may override it to answer members dynamically (and call the base for the rest).
    virtual Variant Invoke(const AnsiString& member, InvokeKind kind, Args& args);
    // True when the table has the member (as a method or a property).
    virtual bool HasMember(const AnsiString& member) const;

    // Member table. A later definition of the same name replaces the earlier one. minArgs is the
    // number of arguments the member needs: a call with fewer raises EOleError before it runs, so the
    // member may index args up to minArgs - 1 freely.
    void DefineMethod(const AnsiString& name, MemberFunc method, int minArgs = 0);
    // A property; without put it is read-only (a put raises EOleError "Property 'X' is read-only").
    void DefineProperty(const AnsiString& name, MemberFunc get, PutFunc put = nullptr, int minArgs = 0);
    // A read-write property kept in a Variant of the object (which must outlive the definition).
    void DefineField(const AnsiString& name, Variant& field);

    [[noreturn]] static void RaiseMemberNotSupported(const AnsiString& member);

  private:
    struct Member {
        MemberFunc method;
        MemberFunc get;
        PutFunc put;
        int minArgs = 0;
    };
    static AnsiString Key(const AnsiString& name);

    std::atomic<int> refCount_{0};
    std::map<AnsiString, Member> members_;
};

// Calls a member of object with the by-reference arguments of args resolved: each ByRef argument is
// replaced by a copy of its target for the call and the target receives what the member left there;
// every other argument keeps what the member wrote into it.
Variant DispatchInvoke(TAutoObject& object, const AnsiString& member, InvokeKind kind,
                       std::vector<Variant>& args);

// Makes a T (a TAutoObject) and returns it in a dispatch Variant.
template <class T, class... A>
Variant CreateAutoObject(A&&... a) {
    return Variant(static_cast<TAutoObject*>(new T(std::forward<A>(a)...)));
}

// ProgID registry. A factory returns a dispatch Variant (anything else raises EOleError in
// CreateOleObject). Registering a ProgID again replaces its factory.
using OleObjectFactory = std::function<Variant()>;
void RegisterOleObjectFactory(const AnsiString& progId, OleObjectFactory factory);
void UnregisterOleObjectFactory(const AnsiString& progId);
// Maps progId to a shared library that registers it when loaded (used when no factory is registered).
void RegisterOleServerLibrary(const AnsiString& progId, const AnsiString& libraryPath);
void UnregisterOleServerLibrary(const AnsiString& progId);
// True when a factory or a library is registered for progId (does not load the library).
bool IsOleObjectRegistered(const AnsiString& progId);
// A new object of progId. Raises EOleError "Invalid class string: X" for an unknown ProgID, and an
// EOleError naming the library when it cannot be loaded or does not register the ProgID.
Variant CreateOleObject(const AnsiString& progId);
