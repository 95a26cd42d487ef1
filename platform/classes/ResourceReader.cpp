/*
 * Applies parsed resource trees to live components and builds the merged tree for a chain of
 * classes. Reader checks the root's class and may rename the root. It then marks each component as
 * loading, creates or finds each child, and sets properties through published property info.
 * Object references are held as fixups until the whole tree is read, and Loaded runs on the
 * touched components only after success. InitInheritedComponent gathers the resources of classes
 * not yet applied to an instance, merges them and reads the result. A mutex-guarded registry of
 * finders lets references reach components outside the root.
 */
#include "platform/classes/ResourceReader.h"

#include <deque>
#include <map>
#include <mutex>

#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
#include "platform/classes/PropAccess.h"
#include "platform/classes/ResourceMerge.h"
#include "platform/classes/ResourceParser.h"
#include "platform/classes/Resources.h"

namespace {

// Finders are keyed by an increasing id, so the map iterates in registration order and
// unregistering removes exactly one entry.
struct GlobalFinders {
    std::mutex mutex;
    int nextId = 1;
    std::map<int, TFindGlobalComponent> finders;
};

GlobalFinders& Finders() {
    static GlobalFinders finders;
    return finders;
}

TComponent* FindGlobalComponent(const AnsiString& name) {
    // The finders are copied under the lock and called after it is released, so a finder may
    // register or unregister without deadlocking on this non-recursive mutex.
    std::vector<TFindGlobalComponent> copy;
    {
        GlobalFinders& f = Finders();
        std::lock_guard lock(f.mutex);
        for (const auto& [id, finder] : f.finders)
            copy.push_back(finder);
    }
    for (const auto& finder : copy) {
        // The first non-null result wins, in registration order.
        if (TComponent* c = finder(name)) return c;
    }
    return nullptr;
}

// Looks for one defined property of an object (TPersistent::DefineProperties) and reads it.
class DefinedPropertyReader : public TFiler {
  public:
    // value_ is a reference, so the TResValue must outlive the filer; ReadDefined keeps both
    // within one call.
    DefinedPropertyReader(const AnsiString& name, const TResValue& value) : name_(name), value_(value) {}
    void DefineProperty(const AnsiString& name, ReadValue read, WriteValue, bool) override {
        // Only the first defined property whose name matches, without case, receives the value;
        // later matches and other names are ignored.
        if (found_ || !SameText(name, name_)) return;
        found_ = true;
        if (read) read(value_);
    }
    void DefineBinaryProperty(const AnsiString& name, ReadBytes read, WriteBytes, bool) override {
        if (found_ || !SameText(name, name_)) return;
        found_ = true;
        // A binary property accepts only a {...} value, while DefineProperty hands its reader any
        // value kind.
        if (value_.kind != TResValue::Kind::Binary)
            throw EPropertyConvertError("Binary data expected for " + name);
        if (read) read(value_.bytes);
    }
    bool Found() const { return found_; }

  private:
    AnsiString name_;
    const TResValue& value_;
    bool found_ = false;
};

class Reader {
  public:
    explicit Reader(TComponent* root) : root_(root) {}

    void ReadRoot(const TResNode& tree) {
        // The check is skipped when the tree names no class.
        if (!tree.className.empty()) CheckRootClass(tree);
        // The most derived resource names the root, unless code named it. A name another component of
        // the same owner already has gets a "_1", "_2", ... suffix, so two forms or data modules of one
        // chain can live under one owner.
        const bool renamable = root_->Name().empty() || root_->NameFromResource();
        if (renamable && !tree.name.empty() && !SameText(root_->Name(), tree.name)) {
            At(tree.resource, tree.line, [&] { root_->SetName(UniqueRootName(tree.name)); });
            root_->SetNameFromResource(true);
        }
        // The root is added to loaded_ first, and the others follow in depth-first read order,
        // which is also the order Loaded runs in.
        Begin(root_);
        try {
            ReadProperties(root_, tree.properties);
            for (const TResNode& child : tree.children)
                ReadNode(root_, child);
            // Fixups are resolved only after every child exists, so a property may refer to a
            // component declared later in the resource.
            ResolveFixups();
        } catch (...) {
            // The components stay (their owner frees them) but are no longer loading; their own
            // Loaded() is not run for a tree that was not read to the end.
            for (TComponent* c : loaded_)
                c->TComponent::Loaded();
            throw;
        }
        for (TComponent* c : loaded_)
            c->Loaded();
    }

  private:
    // If another component of the owner holds "Form1", this tries "Form1_1", then "Form1_2", until
    // a name is free. The root's own name never counts as taken, and without an owner nothing is
    // taken.
    AnsiString UniqueRootName(const AnsiString& name) const {
        TComponent* owner = root_->Owner();
        auto taken = [&](const AnsiString& n) {
            TComponent* other = owner ? owner->FindComponent(n) : nullptr;
            return other && other != root_;
        };
        if (!taken(name)) return name;
        for (int i = 1;; ++i) {
            AnsiString candidate = name + "_" + std::to_string(i);
            if (!taken(candidate)) return candidate;
        }
    }

    struct Fixup {
        TObject* object;
        const TPropInfo* info;
        AnsiString name;
        AnsiString resource;
        int line;
    };

    // Runs f and turns any other Exception or std::exception into an EReadError at the given
    // place. An existing EReadError keeps its own place, EAbort passes unchanged, and other
    // exception types propagate as they are.
    template <class F>
    static void At(const AnsiString& resource, int line, F&& f) {
        try {
            f();
        } catch (const EReadError&) {
            throw;
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            throw EReadError(resource, line, e.Message());
        } catch (const std::exception& e) {
            throw EReadError(resource, line, e.what());
        }
    }
    [[noreturn]] static void Fail(const AnsiString& resource, int line, const AnsiString& text) {
        throw EReadError(resource, line, text);
    }

    // The resource's class may be the root's class or any of its ancestors, compared by name. A
    // TForm resource into a TMyForm descendant passes; the reverse fails.
    void CheckRootClass(const TResNode& tree) {
        for (TClass c = root_->ClassType(); c; c = c->ClassParent()) {
            if (c->ClassNameIs(tree.className)) return;
        }
        Fail(tree.resource, tree.line,
             "Resource of class " + tree.className + " cannot be read into a " + root_->ClassName());
    }

    // loaded_ is both the list for Loaded and the list for cleanup on failure, so every loading
    // component must pass through here.
    void Begin(TComponent* c) {
        c->SetLoading();
        loaded_.push_back(c);
    }

    // An object node creates a new component owned by root_, not by parent, and names it.
    // Inherited and inline nodes look up an existing component among root_'s owned components. In
    // both cases the parent link is set separately from ownership.
    void ReadNode(TComponent* parent, const TResNode& node) {
        TComponent* component = nullptr;
        if (node.kind == TResNode::Kind::Object) {
            TClass cls = GetClass(node.className);
            if (!cls) Fail(node.resource, node.line, "Class " + node.className + " not found");
            At(node.resource, node.line, [&] { component = cls->CreateComponent(root_); });
            At(node.resource, node.line, [&] { component->SetName(node.name); });
        } else {
            component = root_->FindComponent(node.name);
            if (!component)
                Fail(node.resource, node.line, "Ancestor component '" + node.name + "' not found");
        }
        // The component is marked loading before its parent and properties are applied.
        Begin(component);
        At(node.resource, node.line, [&] { component->SetParentComponent(parent); });
        ReadProperties(component, node.properties);
        for (const TResNode& child : node.children)
            ReadNode(component, child);
    }

    void ReadProperties(TObject* object, const std::vector<TResProperty>& properties) {
        for (const TResProperty& p : properties)
            ReadProperty(object, p);
    }

    // "Font.Name" gives {"Font","Name"}, a name without dots gives one part, and empty segments
    // are kept: "a..b" gives three parts.
    static std::vector<AnsiString> Split(const AnsiString& path) {
        std::vector<AnsiString> parts;
        std::size_t start = 0;
        for (;;) {
            std::size_t dot = path.find('.', start);
            parts.push_back(path.substr(start, dot == AnsiString::npos ? AnsiString::npos : dot - start));
            if (dot == AnsiString::npos) return parts;
            start = dot + 1;
        }
    }

    static AnsiString Describe(TObject* object) {
        auto* c = dynamic_cast<TComponent*>(object);
        if (c && !c->Name().empty()) return c->Name() + " (" + c->ClassName() + ")";
        return object->ClassName();
    }

    // Follows the dotted path through object-valued properties, then sets the last part on the
    // object reached. For "Font.Name", the Font object is fetched and Name is set on it.
    void ReadProperty(TObject* object, const TResProperty& p) {
        std::vector<AnsiString> parts = Split(p.name);
        TObject* target = object;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            const TPropInfo* info = GetPropInfo(target, parts[i]);
            if (!info) {
                Fail(p.resource, p.line, "Property '" + parts[i] + "' does not exist in " + Describe(target));
            }
            // "Lines.Strings" is read straight into the string list only when Strings is the last
            // part of the path.
            if (info->GetStrings && i + 2 == parts.size() && SameText(parts.back(), "Strings")) {
                ReadStrings(info->GetStrings(target), p);
                return;
            }
            TObject* next = info->GetObject ? info->GetObject(target) : nullptr;
            if (!next)
                Fail(p.resource, p.line,
                     "Property '" + parts[i] + "' of " + Describe(target) + " holds no object");
            target = next;
        }
        // A name with no published property is offered to DefineProperties before the read fails.
        const TPropInfo* info = GetPropInfo(target, parts.back());
        if (!info) {
            if (ReadDefined(target, parts.back(), p)) return;
            Fail(p.resource, p.line, "Property '" + parts.back() + "' does not exist in " + Describe(target));
        }
        SetProperty(target, info, p);
    }

    // Only TPersistent objects can define properties. Errors raised by DefineProperties or its
    // readers are tagged with the property's line.
    bool ReadDefined(TObject* target, const AnsiString& name, const TResProperty& p) {
        auto* persistent = dynamic_cast<TPersistent*>(target);
        if (!persistent) return false;
        DefinedPropertyReader filer(name, p.value);
        At(p.resource, p.line, [&] { persistent->DefineProperties(filer); });
        return filer.Found();
    }

    [[noreturn]] void InvalidValue(const TPropInfo* info, const TResProperty& p) {
        Fail(p.resource, p.line, "Invalid value for property " + info->Name + " of type " + info->TypeName());
    }

    // A null list leaves the property untouched. EndUpdate runs on both paths so updates stay
    // balanced. The list is cleared before the value is checked, so a rejected value leaves it
    // empty or partly filled. A single string is split by SetText; a list takes one line per
    // string, identifier or integer.
    void ReadStrings(TStrings* strings, const TResProperty& p) {
        if (!strings) return;
        const TResValue& v = p.value;
        At(p.resource, p.line, [&] {
            strings->BeginUpdate();
            try {
                strings->Clear();
                if (v.kind == TResValue::Kind::String) {
                    strings->SetText(Utf8ToAnsi(v.text));
                } else if (v.kind == TResValue::Kind::List) {
                    for (const TResValue& line : v.list) {
                        if (line.kind == TResValue::Kind::String || line.kind == TResValue::Kind::Ident) {
                            strings->Add(Utf8ToAnsi(line.text));
                        } else if (line.kind == TResValue::Kind::Integer) {
                            strings->Add(IntToStr(line.integer));
                        } else {
                            throw EPropertyConvertError("A string list holds strings");
                        }
                    }
                } else {
                    throw EPropertyConvertError("A string list expected");
                }
            } catch (...) {
                strings->EndUpdate();
                throw;
            }
            strings->EndUpdate();
        });
    }

    // Clears the collection and adds one item per resource item, reading that item's properties
    // onto it. Add errors carry the item's line, while property errors carry their own lines.
    void ReadCollection(TCollection* collection, const TResProperty& p) {
        collection->BeginUpdate();
        try {
            collection->Clear();
            for (const TResItem& item : p.value.items) {
                TCollectionItem* entry = nullptr;
                At(p.resource, item.line, [&] { entry = collection->Add(); });
                ReadProperties(entry, item.properties);
            }
        } catch (...) {
            collection->EndUpdate();
            throw;
        }
        collection->EndUpdate();
    }

    // Method and class properties are handled directly; every other kind goes through a Variant to
    // SetPropValue.
    void SetProperty(TObject* target, const TPropInfo* info, const TResProperty& p) {
        const TResValue& v = p.value;
        switch (info->Kind) {
            case tkMethod: {
                if (v.kind != TResValue::Kind::Ident) InvalidValue(info, p);
                if (!info->SetMethod) Fail(p.resource, p.line, "Property " + info->Name + " is read-only");
                TMethod method;
                if (!SameText(v.text, "nil")) {
                    // Handler names are looked up among root_'s published methods, not the
                    // target's. OnClick = Button1Click binds the form's method with root_ as data,
                    // and "nil" sets an empty TMethod.
                    const TPublishedMethod* m = root_->ClassType()->FindMethod(v.text);
                    if (!m)
                        Fail(p.resource, p.line,
                             "Method '" + v.text + "' not found in class " + root_->ClassName());
                    method = TMethod(root_, m->Code);
                }
                At(p.resource, p.line, [&] { info->SetMethod(target, method); });
                return;
            }
            case tkClass:
                // A string-list property takes the strings path, whatever the kind of the value.
                if (info->GetStrings) {
                    ReadStrings(info->GetStrings(target), p);
                } else if (v.kind == TResValue::Kind::Collection) {
                    auto* collection =
                        dynamic_cast<TCollection*>(info->GetObject ? info->GetObject(target) : nullptr);
                    if (!collection) InvalidValue(info, p);
                    ReadCollection(collection, p);
                } else if (v.kind == TResValue::Kind::Ident && info->SetObject) {
                    if (SameText(v.text, "nil")) {
                        At(p.resource, p.line, [&] { info->SetObject(target, nullptr); });
                    } else {
                        // Named references wait for ResolveFixups, so the named component may
                        // appear later in the tree.
                        fixups_.push_back({target, info, v.text, p.resource, p.line});
                    }
                } else {
                    InvalidValue(info, p);
                }
                return;
            default:
                break;
        }
        Variant value;
        switch (v.kind) {
            case TResValue::Kind::Integer:
                value = Variant(v.integer);
                break;
            case TResValue::Kind::Float:
                value = Variant(v.number);
                break;
            case TResValue::Kind::String:
                // Lexer strings are UTF-8; wide-string properties convert them to wide strings,
                // and the rest to ANSI.
                value = info->Kind == tkWString ? Variant(Utf8ToWide(v.text)) : Variant(Utf8ToAnsi(v.text));
                break;
            case TResValue::Kind::Ident:
                // True, False and Null become typed variants only for Variant properties. Other
                // identifiers are rejected for string, float and variant properties, and otherwise
                // passed as text for SetPropValue to convert.
                if (info->Kind == tkVariant && (SameText(v.text, "True") || SameText(v.text, "False"))) {
                    value = Variant(SameText(v.text, "True"));
                } else if (info->Kind == tkVariant && SameText(v.text, "Null")) {
                    value = Variant::Null();
                } else if (IsStringKind(info->Kind) || info->Kind == tkFloat || info->Kind == tkVariant) {
                    InvalidValue(info, p);
                } else {
                    value = Variant(v.text);
                }
                break;
            // [fsBold, fsItalic] becomes the text "fsBold,fsItalic".
            case TResValue::Kind::Set: {
                if (info->Kind != tkSet) InvalidValue(info, p);
                AnsiString text;
                for (const std::string& e : v.set)
                    text += (text.empty() ? "" : ",") + e;
                value = Variant(text);
                break;
            }
            default:
                // Binary, list and collection values cannot go to a plain property.
                InvalidValue(info, p);
        }
        At(p.resource, p.line, [&] { SetPropValue(target, info, value); });
    }

    static bool IsStringKind(TTypeKind kind) {
        return kind == tkString || kind == tkLString || kind == tkWString;
    }

    // Checks the root's name first, then root_'s owned components, then the global finders. In
    // "Module.Table1", Module is looked up globally and Table1 among its owned components; only
    // the first dot splits the name.
    TComponent* FindReference(const AnsiString& name) const {
        if (SameText(name, root_->Name())) return root_;
        std::size_t dot = name.find('.');
        if (dot == AnsiString::npos) {
            if (TComponent* c = root_->FindComponent(name)) return c;
            return FindGlobalComponent(name);
        }
        TComponent* other = FindGlobalComponent(name.substr(0, dot));
        return other ? other->FindComponent(name.substr(dot + 1)) : nullptr;
    }

    void ResolveFixups() {
        for (const Fixup& f : fixups_) {
            TComponent* c = FindReference(f.name);
            if (!c)
                Fail(f.resource, f.line, "Component '" + f.name + "' not found for property " + f.info->Name);
            At(f.resource, f.line, [&] { f.info->SetObject(f.object, c); });
        }
    }

    TComponent* root_;
    std::vector<TComponent*> loaded_;
    std::vector<Fixup> fixups_;
};

}  // namespace

// Both entry points reject a null root with EFilerError before any reading.
void ReadComponentTree(TComponent* root, const TResNode& tree) {
    if (!root) throw EFilerError("Cannot read a resource into nil");
    Reader(root).ReadRoot(tree);
}

void ReadComponentResource(TComponent* root, const AnsiString& resourceName) {
    if (!root) throw EFilerError("Cannot read a resource into nil");
    // The same name is used to load the text and to label error messages.
    ReadComponentTree(root, ParseResource(resourceName, LoadResourceText(resourceName)));
}

namespace {

// The classes below rootAncestor down to cls, ancestors first, leaving out those already read (the
// class `done` and its ancestors).
std::vector<TClass> PendingClasses(TClass cls, TClass rootAncestor, TClass done) {
    // A deque allows push_front, so ancestors come first. The walk stops before rootAncestor, or
    // at the first class that done already covers. For TForm3 : TForm2 : TForm1 : TForm with
    // rootAncestor TForm, done null gives [TForm1, TForm2, TForm3], and done TForm2 gives
    // [TForm3].
    std::deque<TClass> chain;
    for (TClass c = cls; c && c != rootAncestor; c = c->ClassParent()) {
        if (done && done->InheritsFrom(c)) break;
        chain.push_front(c);
    }
    return {chain.begin(), chain.end()};
}

// The merged tree of the pending classes' resources; false when none has one.
bool MergedTree(const std::vector<TClass>& classes, bool ancestorsRead, TResNode& merged) {
    // Classes without a resource are skipped. An object resource starts again, dropping what came
    // before; an inherited one merges onto the tree so far. When ancestors were read earlier, the
    // first inherited tree is taken as it is, and its inherited root then makes later merges keep
    // children it lacks.
    bool any = false;
    for (TClass c : classes) {
        const std::string* text = FindResource(c->ClassName());
        if (!text) continue;
        TResNode tree = ParseResource(c->ClassName(), *text);
        if (tree.kind == TResNode::Kind::Object || (!any && ancestorsRead)) {
            merged = std::move(tree);
        } else if (any) {
            merged = MergeInherited(merged, tree);
        } else {
            throw EReadError(
                c->ClassName(), tree.line,
                "Resource inherits from an ancestor of " + c->ClassName() + " that has no resource");
        }
        any = true;
    }
    return any;
}

}  // namespace

// Throws EResNotFound when no class below rootAncestor has a resource.
TResNode InheritedResourceTree(TClass cls, TClass rootAncestor) {
    TResNode merged;
    if (!MergedTree(PendingClasses(cls, rootAncestor, nullptr), false, merged)) {
        throw EResNotFound("Resource " + cls->ClassName() + " not found");
    }
    return merged;
}

// ResourceClass records the classes already applied, so a repeat call reads nothing new. The
// resource class is recorded and fields are rebound even when no resource was found, but not when
// reading throws.
bool InitInheritedComponent(TComponent* instance, TClass rootAncestor) {
    if (!instance) return false;
    TClass done = instance->ResourceClass();
    TResNode merged;
    bool any = MergedTree(PendingClasses(instance->ClassType(), rootAncestor, done), done != nullptr, merged);
    if (any) ReadComponentTree(instance, merged);
    instance->SetResourceClass(instance->ClassType());
    instance->RebindComponentFields();
    return any;
}

// Ids start at 1 and increase, so they are never reused.
int RegisterFindGlobalComponent(TFindGlobalComponent finder) {
    GlobalFinders& f = Finders();
    std::lock_guard lock(f.mutex);
    int id = f.nextId++;
    f.finders[id] = std::move(finder);
    return id;
}

// An unknown id has no effect.
void UnregisterFindGlobalComponent(int id) {
    GlobalFinders& f = Finders();
    std::lock_guard lock(f.mutex);
    f.finders.erase(id);
}
