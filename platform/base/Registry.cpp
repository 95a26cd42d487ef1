/*
 * Maps registry keys onto the sections of an INI file read once through TIniFile: the section
 * named by the root name, a '\', and the key path holds that key's values as entries. Opening a
 * key only records the current path and nothing is ever written. Every read first finds the file's
 * own spelling of the current section. Integer values may be stored as "dword:" followed by hex
 * digits: ReadString refuses such values and ReadInteger decodes them.
 */
#include "platform/base/Registry.h"

#include <cstdlib>

#include "platform/base/IniFiles.h"

namespace {

constexpr const char* kDwordPrefix = "dword:";

// A key path with '\' between key names, no empty names, no delimiter at either end.
AnsiString NormalizeKey(const AnsiString& key) {
    AnsiString result;
    // Each '/' becomes '\'; a delimiter at the start or after another is dropped, so "/A//B/"
    // gives "A\B".
    for (char c : key) {
        const char d = (c == '/') ? '\\' : c;
        if (d == '\\' && (result.empty() || result.back() == '\\')) continue;
        result.push_back(d);
    }
    if (!result.empty() && result.back() == '\\') result.pop_back();
    return result;
}

bool StartsWithKey(const AnsiString& path, const AnsiString& prefix) {
    // True only for a proper descendant: "R\A\B" starts with key "R\A", but "R\AB" and "R\A"
    // itself do not.
    return path.size() > prefix.size() && path[prefix.size()] == '\\' &&
           StringsText::Same(path.substr(0, prefix.size()), prefix);
}

bool IsDword(const AnsiString& value) {
    // Six is the prefix length; a shorter value is compared whole and so never matches.
    return StringsText::Same(value.substr(0, 6), kDwordPrefix);
}

}  // namespace

AnsiString RegistryFileName() {
    // A non-empty environment variable names the file; otherwise it lies under HOME, and an empty
    // HOME makes the path start at "/".
    if (const char* file = std::getenv("ZTRQ_REGISTRY"); file && *file) return file;
    const char* home = std::getenv("HOME");
    return AnsiString(home && *home ? home : "") + "/.config/ztrq31c/registry.ini";
}

AnsiString RegistryRootName(HKEY root) {
    switch (root) {
        case HKEY_CLASSES_ROOT:
            return "HKEY_CLASSES_ROOT";
        case HKEY_CURRENT_USER:
            return "HKEY_CURRENT_USER";
        case HKEY_LOCAL_MACHINE:
            return "HKEY_LOCAL_MACHINE";
        case HKEY_USERS:
            return "HKEY_USERS";
        case HKEY_CURRENT_CONFIG:
            return "HKEY_CURRENT_CONFIG";
        default:
            throw ERegistryException("Invalid root key " + std::to_string(root));
    }
}

TRegistry::TRegistry() : TRegistry(RegistryFileName()) {}

TRegistry::TRegistry(const AnsiString& fileName) : store_(std::make_unique<TIniFile>(fileName)) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY root) {
    // Checked before CloseKey, so an unknown root leaves the root and the current key as they
    // were.
    RegistryRootName(root);  // refuses an unknown root
    CloseKey();
    rootKey_ = root;
}

AnsiString TRegistry::ResolveKey(const AnsiString& key) const {
    // A leading delimiter makes the key absolute; otherwise it extends the open key, e.g. open
    // "Soft\X" and key "Y/Z" give "Soft\X\Y\Z".
    const bool absolute = !key.empty() && (key.front() == '\\' || key.front() == '/');
    const AnsiString relative = NormalizeKey(key);
    if (absolute || !hasCurrentKey_ || currentPath_.empty()) return relative;
    return relative.empty() ? currentPath_ : currentPath_ + "\\" + relative;
}

AnsiString TRegistry::CurrentSection() const {
    const AnsiString wanted = RegistryRootName(rootKey_) + (currentPath_.empty() ? "" : "\\" + currentPath_);
    // The file may spell the section with other delimiters or case: use its own spelling.
    TStringList sections;
    store_->ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i) {
        if (StringsText::Same(NormalizeKey(sections[i]), wanted)) return sections[i];
    }
    // No section matches: the built name is returned, and reads under it find nothing.
    return wanted;
}

bool TRegistry::KeyExists(const AnsiString& key) const {
    const AnsiString path = ResolveKey(key);
    const AnsiString full = RegistryRootName(rootKey_) + (path.empty() ? "" : "\\" + path);
    if (path.empty()) return true;  // the root key always exists
    TStringList sections;
    store_->ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i) {
        const AnsiString section = NormalizeKey(sections[i]);
        // A descendant section also counts, so an intermediate key with no section of its own
        // still exists.
        if (StringsText::Same(section, full) || StartsWithKey(section, full)) return true;
    }
    return false;
}

bool TRegistry::OpenKey(const AnsiString& key, bool canCreate) {
    // The stand-in is read-only: a missing key is never created, whatever canCreate asks.
    (void)canCreate;
    if (!KeyExists(key)) return false;
    // Resolved against the old current path, the same one KeyExists used.
    currentPath_ = ResolveKey(key);
    hasCurrentKey_ = true;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const AnsiString& key) {
    return OpenKey(key, false);
}

void TRegistry::CloseKey() {
    currentPath_.clear();
    hasCurrentKey_ = false;
}

bool TRegistry::ValueExists(const AnsiString& name) const {
    return store_->ValueExists(CurrentSection(), name);
}

AnsiString TRegistry::ReadString(const AnsiString& name) const {
    const AnsiString value = store_->ReadString(CurrentSection(), name, AnsiString());
    if (IsDword(value)) throw ERegistryException("Invalid data type for '" + name + "'");
    return value;
}

int TRegistry::ReadInteger(const AnsiString& name) const {
    const AnsiString section = CurrentSection();
    // Unlike ReadString, a missing value raises instead of giving an empty default.
    if (!store_->ValueExists(section, name))
        throw ERegistryException("Failed to get data for '" + name + "'");
    const AnsiString value = store_->ReadString(section, name, AnsiString());
    int result = 0;
    // "dword:1A" becomes "$1A", which parses as hex to 26.
    const bool ok = IsDword(value) ? TryParseIniInteger("$" + value.substr(6), result)
                                   : TryParseIniInteger(value, result);
    if (!ok) throw ERegistryException("Invalid data type for '" + name + "'");
    return result;
}

void TRegistry::GetValueNames(TStrings& names) const {
    store_->ReadSection(CurrentSection(), names);
}

void TRegistry::GetKeyNames(TStrings& names) const {
    names.BeginUpdate();
    names.Clear();
    const AnsiString base = RegistryRootName(rootKey_) + (currentPath_.empty() ? "" : "\\" + currentPath_);
    TStringList sections;
    store_->ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i) {
        const AnsiString section = NormalizeKey(sections[i]);
        if (!StartsWithKey(section, base)) continue;
        // The +1 skips the delimiter; "R\A\B\C" under base "R\A" yields child "B", and IndexOf
        // keeps each child name once.
        const AnsiString rest = section.substr(base.size() + 1);
        const AnsiString child = rest.substr(0, rest.find('\\'));
        if (names.IndexOf(child) < 0) names.Add(child);
    }
    names.EndUpdate();
}
