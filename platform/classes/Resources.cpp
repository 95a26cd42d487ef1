/*
 * Keeps a process-wide table of resource texts keyed by the upper-cased name, all under one mutex.
 * Registering goes through Put, which raises on an empty name and, unless told to replace, on a
 * different text. Each text lives in its own heap string that the entry owns, and FindResource
 * hands out a pointer to it, which stays usable until that entry is replaced with another text or
 * erased.
 */
#include "platform/classes/Resources.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/base/SysUtils.h"
#include "platform/classes/ClassesErrors.h"

namespace {

struct Entry {
    AnsiString name;
    std::unique_ptr<std::string> text;
};

struct Table {
    std::mutex mutex;
    std::map<AnsiString, Entry> entries;  // by upper-cased name
};

Table& TheTable() {
    // A function-local static is built on first use, so registrations made during other files'
    // static initialisation find the table already there.
    static Table table;
    return table;
}

void Put(const AnsiString& name, const std::string& text, bool replace) {
    if (name.empty()) throw EFilerError("A resource needs a name");
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    // operator[] may create the slot. It is filled on every path that does not throw, because the
    // throw below happens only when a text is already there.
    Entry& e = t.entries[UpperCase(name)];
    if (e.text && *e.text == text) return;  // the same text again: pointers handed out stay valid
    if (e.text && !replace) throw EFilerError("A resource named " + name + " already exists");
    // The spelling of the latest registration is kept and reported by ResourceNames.
    e.name = name;
    e.text = std::make_unique<std::string>(text);
}

}  // namespace

void RegisterResource(const AnsiString& name, const std::string& text) {
    Put(name, text, false);
}

void ReRegisterResource(const AnsiString& name, const std::string& text) {
    Put(name, text, true);
}

void UnregisterResource(const AnsiString& name) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    // An unknown name is ignored; pointers from FindResource for this name must not be used
    // afterwards.
    t.entries.erase(UpperCase(name));
}

const std::string* FindResource(const AnsiString& name) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(UpperCase(name));
    return it == t.entries.end() ? nullptr : it->second.text.get();
}

const std::string& LoadResourceText(const AnsiString& name) {
    const std::string* text = FindResource(name);
    if (!text) throw EResNotFound("Resource " + name + " not found");
    return *text;
}

std::vector<AnsiString> ResourceNames() {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    std::vector<AnsiString> names;
    // Names come out in the order of their upper-cased keys, with their registered spelling.
    for (const auto& [key, e] : t.entries)
        names.push_back(e.name);
    return names;
}
