// Run-time type information of published properties: the kind and name of a property's type, the
// names of an enumeration's values, the element type of a set, the class of an object property, the
// identifier map of an integer type (colours, cursors, charsets), and the conversions between values
// and their texts.
//
// An enumeration gets its type information where it is declared:
//
//     ZTRQ_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient);
//
// declares `enum TAlign { alNone, ... }` (values 0, 1, 2, ... in order) and the type information that
// lets a TAlign property be read and written by the value's name. Use it at namespace scope.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/classes/Sets.h"

class TMetaClass;
using TClass = TMetaClass*;

// The kinds of type, in their classic order (tkUnknown is 0: "no such property").
enum TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray
};

// One identifier of an integer type: clRed = 0x0000FF.
struct TIdentMapEntry {
    Integer Value;
    const char* Name;
};

struct TTypeInfo {
    TTypeKind Kind = tkUnknown;
    AnsiString Name;
    // Enumerations: the value names, value 0 first (Boolean: False, True).
    std::vector<AnsiString> EnumNames;
    // Sets: the element enumeration.
    const TTypeInfo* CompType = nullptr;
    // Classes: the class reference (for string lists, which are not TObject classes, nullptr).
    TClass (*ClassRef)() = nullptr;
    bool IsStrings = false;
    // Integer types with identifiers: the map (null-terminated by Name == nullptr).
    const TIdentMapEntry* Idents = nullptr;
    // Method types: the C++ signature of the handler, for compatibility checks.
    const std::type_info* Signature = nullptr;

    // The type name: for a class type, the class's name.
    AnsiString TypeName() const;

    static TTypeInfo Enumeration(const char* name, const char* commaSeparatedNames);
};

// --- Enumerations, sets and identifier maps ---------------------------------------------------------

// The name of an enumeration value ("" outside the range).
AnsiString GetEnumName(const TTypeInfo* info, int value);
// The value of a name (case-insensitive), -1 when the type has no such value.
int GetEnumValue(const TTypeInfo* info, const AnsiString& name);
// "a,b" (or "[a,b]" with brackets) for the bits of a set value.
AnsiString SetToString(const TTypeInfo* setInfo, std::uint64_t bits, bool brackets = false);
// The bits of "[a, b]" or "a,b" (blanks allowed); raises EPropertyConvertError "Invalid property
// element: x" for a name the element type lacks.
std::uint64_t StringToSet(const TTypeInfo* setInfo, const AnsiString& text);
// Identifier to integer and back through a map; false when the map lacks it (case-insensitive names).
bool IdentToInt(const AnsiString& ident, Integer& value, const TIdentMapEntry* map);
bool IntToIdent(Integer value, AnsiString& ident, const TIdentMapEntry* map);

// --- Type information of C++ types ----------------------------------------------------------------

// ZtrqTypeInfo(T*) is found by argument-dependent lookup for enumerations declared with ZTRQ_ENUM and
// for the integer types with identifier maps (TColor, TCursor, TFontCharset); TypeInfoOf<T>() covers the
// built-in types too.
namespace typinfo_detail {
template <class T>
concept HasTypeInfoFunction = requires {
    ZtrqTypeInfo(static_cast<T*>(nullptr));
};

// A cached type information of a kind without extra data (integers, floats, strings, variants).
const TTypeInfo* Simple(TTypeKind kind, const char* name);
// A cached copy of info under another name (TDateTime for a Double property, TFontStyles for a set).
const TTypeInfo* Renamed(const TTypeInfo* info, const char* name);
const TTypeInfo* Boolean();
const TTypeInfo* SetOf(const TTypeInfo* element);

template <class T>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<TSet<E>> : std::true_type {};
}  // namespace typinfo_detail

template <class T>
const TTypeInfo* TypeInfoOf();

#define ZTRQ_ENUM(Name, ...)                                                       \
    enum Name { __VA_ARGS__ };                                                     \
    inline const TTypeInfo* ZtrqTypeInfo(Name*) {                                  \
        static const TTypeInfo info = TTypeInfo::Enumeration(#Name, #__VA_ARGS__); \
        return &info;                                                              \
    }                                                                              \
    static_assert(true, "")

// The type information of the built-in scalar types, enumerations and sets (classes, strings and
// methods are described by the class builder, which knows their C++ types).
template <class T>
const TTypeInfo* TypeInfoOf() {
    using namespace typinfo_detail;
    if constexpr (HasTypeInfoFunction<T>) {
        return ZtrqTypeInfo(static_cast<T*>(nullptr));
    } else if constexpr (std::is_same_v<T, bool>) {
        return Boolean();
    } else if constexpr (std::is_same_v<T, char>) {
        return Simple(tkChar, "Char");
    } else if constexpr (std::is_same_v<T, char16_t>) {
        return Simple(tkWChar, "WideChar");
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 8) {
        return Simple(tkInt64, "Int64");
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) {
            return Simple(tkInteger, sizeof(T) == 1 ? "ShortInt" : sizeof(T) == 2 ? "SmallInt" : "Integer");
        } else {
            return Simple(tkInteger, sizeof(T) == 1 ? "Byte" : sizeof(T) == 2 ? "Word" : "Cardinal");
        }
    } else if constexpr (std::is_same_v<T, float>) {
        return Simple(tkFloat, "Single");
    } else if constexpr (std::is_same_v<T, double>) {
        return Simple(tkFloat, "Double");
    } else if constexpr (IsSet<T>::value) {
        static const TTypeInfo* info = SetOf(TypeInfoOf<typename T::Element>());
        return info;
    } else {
        static_assert(sizeof(T) == 0, "no type information for this type: declare it with ZTRQ_ENUM");
        return nullptr;
    }
}
