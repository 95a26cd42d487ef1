// Automation objects and late-bound calls. The ProgID registry is in OleRegistry.cpp.
#include "platform/base/OleAuto.h"

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"

void TAutoObject::AddRef() noexcept {
    refCount_.fetch_add(1, std::memory_order_relaxed);
}

void TAutoObject::Release() noexcept {
    if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// Member names are ASCII identifiers; UpperCase folds ASCII letters only.
AnsiString TAutoObject::Key(const AnsiString& name) {
    return UpperCase(name);
}

void TAutoObject::RaiseMemberNotSupported(const AnsiString& member) {
    throw EOleMemberNotFound("Method '" + member + "' not supported by automation object");
}

void TAutoObject::DefineMethod(const AnsiString& name, MemberFunc method, int minArgs) {
    Member& m = members_[Key(name)];
    m = Member{};
    m.method = std::move(method);
    m.minArgs = minArgs;
}

void TAutoObject::DefineProperty(const AnsiString& name, MemberFunc get, PutFunc put, int minArgs) {
    Member& m = members_[Key(name)];
    m = Member{};
    m.get = std::move(get);
    m.put = std::move(put);
    m.minArgs = minArgs;
}

void TAutoObject::DefineField(const AnsiString& name, Variant& field) {
    DefineProperty(
        name, [&field](Args&) { return field; }, [&field](Args&, const Variant& value) { field = value; });
}

bool TAutoObject::HasMember(const AnsiString& member) const {
    return members_.count(Key(member)) != 0;
}

Variant TAutoObject::Invoke(const AnsiString& member, InvokeKind kind, Args& args) {
    const auto it = members_.find(Key(member));
    if (it == members_.end()) RaiseMemberNotSupported(member);
    const Member& m = it->second;
    const int given = static_cast<int>(args.size()) - (kind == InvokeKind::PropertyPut ? 1 : 0);
    if (given < m.minArgs) {
        throw EOleError("Invalid number of parameters for '" + member + "': " + std::to_string(given) +
                        " given, " + std::to_string(m.minArgs) + " needed");
    }
    switch (kind) {
        case InvokeKind::Method:
            if (m.method) return m.method(args);
            // A property read by a method call (late-bound code writes both the same way).
            if (m.get) return m.get(args);
            break;
        case InvokeKind::PropertyGet:
            if (m.get) return m.get(args);
            if (m.method) return m.method(args);
            break;
        case InvokeKind::PropertyPut:
            if (m.put && !args.empty()) {
                const Variant value = args.back();
                Args indexes(args.begin(), args.end() - 1);
                m.put(indexes, value);
                return Variant();
            }
            if (m.get) throw EOleError("Property '" + member + "' is read-only");
            if (args.empty()) throw EOleError("Property put of '" + member + "' without a value");
            break;
    }
    RaiseMemberNotSupported(member);
}

Variant DispatchInvoke(TAutoObject& object, const AnsiString& member, InvokeKind kind,
                       std::vector<Variant>& args) {
    // The member may drop the last outside reference to its object (a host clearing the variant that
    // holds it), so hold one for the call. An object nobody counts yet (one on the stack) is left alone.
    const Variant keepAlive(object.RefCount() > 0 ? &object : nullptr);
    // The member gets the values: a reference's copied, any other moved (the caller's arguments receive
    // them back, changed or not, whatever the member does).
    std::vector<Variant> local;
    local.reserve(args.size());
    for (Variant& a : args)
        local.push_back(a.IsByRef() ? a.Deref() : std::move(a));
    const auto giveBack = [&] {
        for (std::size_t i = 0; i < args.size() && i < local.size(); ++i) {
            if (args[i].IsByRef()) {
                args[i].Deref() = std::move(local[i]);
            } else {
                args[i] = std::move(local[i]);
            }
        }
    };
    Variant result;
    try {
        result = object.Invoke(member, kind, local);
    } catch (...) {
        giveBack();
        throw;
    }
    giveBack();
    return result;
}
