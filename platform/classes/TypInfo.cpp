/*
 * Builds and queries run-time type information for enumerations, sets and identifier maps,
 * converting ordinal values to and from their names. An enumeration value is its position in
 * EnumNames; a set is a 64-bit mask whose bit n stands for value n of CompType. Type infos made at
 * run time are created once per key in process-lifetime caches, so the same request always returns
 * the same pointer.
 */
#include "platform/classes/TypInfo.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/base/SysUtils.h"
#include "platform/classes/ClassInfo.h"
#include "platform/classes/ClassesErrors.h"

namespace {

std::vector<AnsiString> SplitNames(const AnsiString& text) {
    std::vector<AnsiString> names;
    std::size_t start = 0;
    // Using <= lets the segment after the last comma be read. Empty segments are dropped: "False,
    // True" gives {False, True}, "a,,b" gives {a, b}, and "" gives nothing.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == AnsiString::npos) comma = text.size();
        AnsiString name = Trim(text.substr(start, comma - start));
        if (!name.empty()) names.push_back(name);
        start = comma + 1;
    }
    return names;
}

// Type informations made at run time live as long as the process; a map keeps one per key.
template <class Key>
const TTypeInfo* Cached(const Key& key, TTypeInfo (*make)(const Key&)) {
    // Each Key type gets its own mutex and map. make runs under the lock, only for the first
    // request of a key, and the unique_ptr keeps the returned address fixed while the map grows.
    static std::mutex mutex;
    static std::map<Key, std::unique_ptr<TTypeInfo>> cache;
    std::lock_guard lock(mutex);
    auto& slot = cache[key];
    if (!slot) slot = std::make_unique<TTypeInfo>(make(key));
    return slot.get();
}

}  // namespace

AnsiString TTypeInfo::TypeName() const {
    // A class type with no name of its own reports the name of the class it refers to.
    if (Kind == tkClass && ClassRef && Name.empty()) return ClassRef()->ClassName();
    return Name;
}

TTypeInfo TTypeInfo::Enumeration(const char* name, const char* commaSeparatedNames) {
    TTypeInfo info;
    info.Kind = tkEnumeration;
    info.Name = name;
    info.EnumNames = SplitNames(commaSeparatedNames);
    return info;
}

namespace typinfo_detail {

const TTypeInfo* Simple(TTypeKind kind, const char* name) {
    using Key = std::pair<int, AnsiString>;
    return Cached<Key>(Key{kind, name}, [](const Key& k) {
        TTypeInfo info;
        info.Kind = static_cast<TTypeKind>(k.first);
        info.Name = k.second;
        return info;
    });
}

const TTypeInfo* Renamed(const TTypeInfo* base, const char* name) {
    using Key = std::pair<const TTypeInfo*, AnsiString>;
    return Cached<Key>(Key{base, name}, [](const Key& k) {
        // Everything of the base is copied, such as its enumeration names and set element, and
        // only the name is changed.
        TTypeInfo info = *k.first;
        info.Name = k.second;
        return info;
    });
}

const TTypeInfo* Boolean() {
    // False is 0 and True is 1, by their position in the list.
    static const TTypeInfo info = TTypeInfo::Enumeration("Boolean", "False, True");
    return &info;
}

const TTypeInfo* SetOf(const TTypeInfo* element) {
    return Cached<const TTypeInfo*>(element, [](const TTypeInfo* const& e) {
        TTypeInfo info;
        info.Kind = tkSet;
        info.Name = "set of " + e->Name;
        info.CompType = e;
        return info;
    });
}

}  // namespace typinfo_detail

AnsiString GetEnumName(const TTypeInfo* info, int value) {
    // A null info or an out-of-range value gives an empty name, which SetToString replaces with
    // the number.
    if (!info || value < 0 || value >= static_cast<int>(info->EnumNames.size())) return {};
    return info->EnumNames[static_cast<std::size_t>(value)];
}

int GetEnumValue(const TTypeInfo* info, const AnsiString& name) {
    if (!info) return -1;
    for (std::size_t i = 0; i < info->EnumNames.size(); ++i) {
        // The comparison ignores case, and the first match wins; -1 means not found.
        if (SameText(info->EnumNames[i], name)) return static_cast<int>(i);
    }
    return -1;
}

AnsiString SetToString(const TTypeInfo* setInfo, std::uint64_t bits, bool brackets) {
    AnsiString text;
    const TTypeInfo* element = setInfo ? setInfo->CompType : nullptr;
    // Bits are read from 0 upward. With names A, B, C, the bits 0b101 give "A,C", or "[A,C]" with
    // brackets.
    for (int i = 0; i < 64; ++i) {
        if ((bits & (std::uint64_t{1} << i)) == 0) continue;
        if (!text.empty()) text += ',';
        AnsiString name = GetEnumName(element, i);
        text += name.empty() ? IntToStr(i) : name;
    }
    return brackets ? "[" + text + "]" : text;
}

std::uint64_t StringToSet(const TTypeInfo* setInfo, const AnsiString& text) {
    AnsiString body = Trim(text);
    // Brackets are optional, and "[]" or empty text gives 0.
    if (!body.empty() && body.front() == '[') body.erase(0, 1);
    if (!body.empty() && body.back() == ']') body.pop_back();
    std::uint64_t bits = 0;
    for (const AnsiString& name : SplitNames(body)) {
        int value = GetEnumValue(setInfo ? setInfo->CompType : nullptr, name);
        // The bound keeps the shift below within 64 bits, and any name that is not an element
        // raises.
        if (value < 0 || value >= 64) throw EPropertyConvertError("Invalid property element: " + name);
        bits |= std::uint64_t{1} << value;
    }
    return bits;
}

bool IdentToInt(const AnsiString& ident, Integer& value, const TIdentMapEntry* map) {
    // The map ends at an entry whose Name is null, and a null map matches nothing; names are
    // compared without case.
    for (const TIdentMapEntry* e = map; e && e->Name; ++e) {
        if (SameText(ident, e->Name)) {
            value = e->Value;
            return true;
        }
    }
    return false;
}

bool IntToIdent(Integer value, AnsiString& ident, const TIdentMapEntry* map) {
    // When several entries share a value, the first one gives the identifier.
    for (const TIdentMapEntry* e = map; e && e->Name; ++e) {
        if (e->Value == value) {
            ident = e->Name;
            return true;
        }
    }
    return false;
}
