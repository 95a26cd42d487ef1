/*
 * Keeps the metadata of each class and the process-wide class registry. A TMetaClass builds its
 * member tables the first time a lookup or an Add call reaches Own(), which runs the class's
 * declarer; the declarer fills the tables through the Add functions. Lookups walk from this class
 * up through parent_, so the nearest declaration wins, and names are matched upper-cased. The
 * registry is one mutex-guarded map from upper-cased class names to class references, shared by
 * the register, unregister and lookup functions.
 */
#include "platform/classes/ClassInfo.h"

#include <map>
#include <mutex>

#include "platform/base/SysUtils.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/classes/Component.h"
#include "platform/classes/Object.h"

// The members a class declares itself, looked up by upper-cased name.
struct TMetaClass::Members {
    // Each property is held through unique_ptr so its address stays the same when the vector
    // grows; propertyByName and callers of FindProperty keep those raw pointers.
    std::vector<std::unique_ptr<TPropInfo>> properties;
    std::map<AnsiString, const TPropInfo*> propertyByName;
    std::vector<TPublishedMethod> methods;
    // Maps a name to an index into methods, so a redeclared method keeps its place.
    std::map<AnsiString, std::size_t> methodByName;
    std::map<UINT, TMessageEntry> messages;
    std::map<AnsiString, TComponentField> fields;
};

TMetaClass::TMetaClass(const char* name, TClass parent, Factory factory, Declarer declarer)
    : name_(name), parent_(parent), factory_(factory), declarer_(declarer) {}

TMetaClass::~TMetaClass() = default;

bool TMetaClass::ClassNameIs(const AnsiString& name) const {
    return SameText(name_, name);
}

bool TMetaClass::InheritsFrom(const TMetaClass* cls) const noexcept {
    // The walk starts at this class itself, so a class inherits from itself; a null cls never
    // matches and gives false.
    for (const TMetaClass* c = this; c; c = c->parent_) {
        if (c == cls) return true;
    }
    return false;
}

TObject* TMetaClass::CreateInstance(TObject* arg) const {
    // An abstract class is one built without a factory.
    if (!factory_) throw EClassError("Cannot create an instance of the abstract class " + name_);
    TObject* object = factory_(arg);
    try {
        // If AfterConstruction throws, the half-made object is deleted here so the caller never
        // receives it.
        object->AfterConstruction();
    } catch (...) {
        delete object;
        throw;
    }
    return object;
}

TComponent* TMetaClass::CreateComponent(TComponent* owner) const {
    // The check comes before construction, so a class that is not a component is never built with
    // an owner argument.
    if (!InheritsFrom(TComponent::StaticClass())) throw EClassError(name_ + " is not a component class");
    return static_cast<TComponent*>(CreateInstance(owner));
}

const TMetaClass::Members& TMetaClass::Own() const {
    // Built once. While the declarer runs, members_ is already set, so the Add calls it makes
    // reach Own() and return at once instead of running the declarer again.
    if (!members_) {
        members_ = std::make_unique<Members>();
        if (declarer_) {
            // The declarer adds to members_ through the Add functions below.
            try {
                declarer_(const_cast<TMetaClass&>(*this));
            } catch (...) {
                // A failed declaration leaves no partial tables; the next lookup runs the declarer
                // again from scratch.
                members_.reset();
                throw;
            }
        }
    }
    return *members_;
}

const TPropInfo* TMetaClass::FindProperty(const AnsiString& name) const {
    AnsiString key = UpperCase(name);
    // Each ancestor's tables are built on demand as the walk reaches them.
    for (const TMetaClass* c = this; c; c = c->parent_) {
        const Members& m = c->Own();
        auto it = m.propertyByName.find(key);
        if (it != m.propertyByName.end()) return it->second;
    }
    return nullptr;
}

std::vector<const TPropInfo*> TMetaClass::Properties() const {
    std::vector<const TMetaClass*> chain;
    // Collects the chain root-first, so ancestors' properties come first.
    for (const TMetaClass* c = this; c; c = c->parent_)
        chain.insert(chain.begin(), c);
    std::vector<const TPropInfo*> result;
    std::map<AnsiString, std::size_t> position;
    for (const TMetaClass* c : chain) {
        for (const auto& p : c->Own().properties) {
            AnsiString key = UpperCase(p->Name);
            auto it = position.find(key);
            if (it != position.end()) {
                // A name redeclared lower down takes the ancestor's slot. If TComponent gives
                // Name, Tag and a descendant gives Tag, Caption, the result is Name, the
                // descendant's Tag, Caption.
                result[it->second] = p.get();
            } else {
                position[key] = result.size();
                result.push_back(p.get());
            }
        }
    }
    return result;
}

const TPublishedMethod* TMetaClass::FindMethod(const AnsiString& name) const {
    AnsiString key = UpperCase(name);
    for (const TMetaClass* c = this; c; c = c->parent_) {
        const Members& m = c->Own();
        auto it = m.methodByName.find(key);
        if (it != m.methodByName.end()) return &m.methods[it->second];
    }
    return nullptr;
}

// Compares each published method's code with code, this class first, and returns the first name
// that matches.
AnsiString TMetaClass::MethodName(const TMethodCode& code) const {
    for (const TMetaClass* c = this; c; c = c->parent_) {
        for (const TPublishedMethod& m : c->Own().methods) {
            if (*m.Code == code) return m.Name;
        }
    }
    return {};
}

const TMessageEntry* TMetaClass::FindMessageHandler(UINT msg) const {
    for (const TMetaClass* c = this; c; c = c->parent_) {
        const Members& m = c->Own();
        auto it = m.messages.find(msg);
        if (it != m.messages.end()) return &it->second;
    }
    return nullptr;
}

const TComponentField* TMetaClass::FindComponentField(const AnsiString& name) const {
    AnsiString key = UpperCase(name);
    for (const TMetaClass* c = this; c; c = c->parent_) {
        const Members& m = c->Own();
        auto it = m.fields.find(key);
        if (it != m.fields.end()) return &it->second;
    }
    return nullptr;
}

TPropInfo& TMetaClass::AddProperty(TPropInfo info) {
    // Runs the declarer first when the tables are not built yet, so a declared member of the same
    // name is in place and gets replaced rather than replacing the later one.
    Own();
    AnsiString key = UpperCase(info.Name);
    auto& props = members_->properties;
    auto it = members_->propertyByName.find(key);
    if (it != members_->propertyByName.end()) {
        // Declared twice in one class: the later declaration replaces the earlier one in place.
        for (auto& p : props) {
            // Overwrites the stored TPropInfo in place, so the pointer in propertyByName and its
            // position in Properties() stay valid.
            if (p.get() == it->second) {
                *p = std::move(info);
                return *p;
            }
        }
    }
    props.push_back(std::make_unique<TPropInfo>(std::move(info)));
    members_->propertyByName[key] = props.back().get();
    return *props.back();
}

void TMetaClass::AddMethod(TPublishedMethod method) {
    Own();
    AnsiString key = UpperCase(method.Name);
    auto it = members_->methodByName.find(key);
    if (it != members_->methodByName.end()) {
        // A repeated name overwrites the earlier method at its index.
        members_->methods[it->second] = std::move(method);
    } else {
        members_->methodByName[key] = members_->methods.size();
        members_->methods.push_back(std::move(method));
    }
}

void TMetaClass::AddMessageHandler(TMessageEntry entry) {
    Own();
    UINT msg = entry.Msg;
    // One handler per message number in a class; a later one replaces the earlier.
    members_->messages[msg] = std::move(entry);
}

void TMetaClass::AddComponentField(TComponentField field) {
    Own();
    AnsiString key = UpperCase(field.Name);
    members_->fields[key] = std::move(field);
}

// --- The class registry ------------------------------------------------------------------------------

namespace {

struct Registry {
    std::mutex mutex;
    std::map<AnsiString, TClass> classes;  // by upper-cased name
};

// A function-local static is built on first use, so a registration from another file's static
// initializer still finds the registry ready.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

void Register(TClass cls, bool replace) {
    if (!cls) throw EClassError("Cannot register a nil class");
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    AnsiString key = UpperCase(cls->ClassName());
    auto it = r.classes.find(key);
    // Registering the same class again is accepted; a different class under the same name needs
    // replace.
    if (it != r.classes.end() && it->second != cls && !replace) {
        throw EClassError("A class named " + cls->ClassName() + " already exists");
    }
    r.classes[key] = cls;
}

}  // namespace

void RegisterClass(TClass cls) {
    Register(cls, false);
}

void RegisterClasses(std::initializer_list<TClass> classes) {
    for (TClass cls : classes)
        Register(cls, false);
}

void ReRegisterClass(TClass cls) {
    Register(cls, true);
}

void UnRegisterClass(TClass cls) {
    if (!cls) return;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(UpperCase(cls->ClassName()));
    // Only removes the entry when it is this exact class, so unregistering a class that
    // ReRegisterClass has since replaced leaves the newer one registered.
    if (it != r.classes.end() && it->second == cls) r.classes.erase(it);
}

void UnRegisterClassByName(const AnsiString& name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // No error when no class has that name.
    r.classes.erase(UpperCase(name));
}

TClass GetClass(const AnsiString& name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(UpperCase(name));
    return it == r.classes.end() ? nullptr : it->second;
}

TClass FindClass(const AnsiString& name) {
    TClass cls = GetClass(name);
    if (!cls) throw EClassNotFound("Class " + name + " not found");
    return cls;
}
