/*
 * Implements name- and path-based access to published properties over the TPropInfo records that
 * the object's class keeps. Each public call looks up the property, checks its kind and goes
 * through the record's callbacks: GetOrd/SetOrd, GetValue/SetValue, GetObject/SetObject,
 * GetStrings or GetMethod/SetMethod. Every ordinal write passes through WriteOrd, which checks for
 * a setter and the enumeration range. Variant writes are first converted by OrdFromVariant. A path
 * is split on dots, walked segment by segment with Step, and its last segment is resolved into a
 * Target that the by-path readers and writers then use.
 */
#include "platform/classes/PropAccess.h"

#include <cctype>
#include <vector>

#include "platform/base/Strings.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/classes/Component.h"
#include "platform/classes/Object.h"

namespace {

// The kinds whose values travel as Int64 through GetOrd and SetOrd. SetOrdProp accepts all of
// them, so enumerations and sets can also be written as raw numbers.
bool IsOrdinalKind(TTypeKind kind) {
    return kind == tkInteger || kind == tkChar || kind == tkWChar || kind == tkEnumeration || kind == tkSet ||
           kind == tkInt64;
}

bool IsStringKind(TTypeKind kind) {
    return kind == tkString || kind == tkLString || kind == tkWString;
}

// Raises EPropertyConvertError with a text such as "Property Caption of type String is not
// ordinal". The wanted text supplies its own article.
[[noreturn]] void KindError(const TPropInfo* info, const char* wanted) {
    throw EPropertyConvertError("Property " + info->Name + " of type " + info->TypeName() + " is not " +
                                wanted);
}

[[noreturn]] void ReadOnlyError(const TPropInfo* info) {
    throw EPropertyError("Property " + info->Name + " is read-only");
}

// Requires an enumeration of exactly two names whose type is named "Boolean" in any case.
// GetPropValue reads such a property as a boolean Variant.
bool IsBooleanType(const TPropInfo* info) {
    return info->Kind == tkEnumeration && info->PropType->EnumNames.size() == 2 &&
           SameText(info->PropType->Name, "Boolean");
}

// Every ordinal write comes here, and the read-only check comes before the range check. Only
// enumerations are range-checked: with three names, 3 or -1 raises "Invalid property element: 3",
// while integers and set bits pass unchecked.
void WriteOrd(TObject* object, const TPropInfo* info, Int64 value) {
    if (!info->SetOrd) ReadOnlyError(info);
    if (info->Kind == tkEnumeration) {
        auto count = static_cast<Int64>(info->PropType->EnumNames.size());
        if (value < 0 || value >= count) {
            throw EPropertyConvertError("Invalid property element: " + IntToStr(value));
        }
    }
    info->SetOrd(object, value);
}

// The ordinal a Variant stands for, by the property's type.
Int64 OrdFromVariant(const TPropInfo* info, const Variant& value) {
    const TTypeInfo* type = info->PropType;
    bool text = VarIsStr(value);
    switch (info->Kind) {
        case tkEnumeration: {
            // A boolean Variant gives 1 or 0, and any other non-text value is taken as its
            // integer.
            if (!text) return VarType(value) == varBoolean ? (value.AsBoolean() ? 1 : 0) : value.AsInt64();
            // The trimmed text is tried first as an enumeration name and then as a number. For
            // example, " 2 " is not a name, so it gives 2. Numbers are not range-checked here;
            // WriteOrd does that.
            AnsiString name = Trim(value.AsString());
            int n = GetEnumValue(type, name);
            if (n >= 0) return n;
            Int64 number = 0;
            if (TryStrToInt64(name, number)) return number;
            throw EPropertyConvertError("Invalid property element: " + name);
        }
        case tkSet:
            if (!text) return value.AsInt64();
            // Text is parsed as set element names; any other value is taken as the bits
            // themselves.
            return static_cast<Int64>(StringToSet(type, value.AsString()));
        case tkChar:
        case tkWChar:
            if (!text) return value.AsInt64();
            {
                AnsiString s = value.AsString();
                // Only the first byte is used. It is cast to unsigned char so that bytes of 128
                // and above stay positive, and an empty text gives 0.
                return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
            }
        default:
            // When the type has an identifier map, text such as "clRed" is looked up there first.
            // Text that is not an identifier falls back to the Variant's own integer conversion.
            if (text && type->Idents) {
                Integer n = 0;
                if (IdentToInt(Trim(value.AsString()), n, type->Idents)) return n;
            }
            return value.AsInt64();
    }
}

// A segment "Name_n": the name and n, or false.
bool SplitIndexed(const AnsiString& segment, AnsiString& name, int& index) {
    // Splits at the last underscore, so "My_Items_3" gives the name "My_Items" and 3. A leading or
    // trailing underscore, or a suffix that is not all digits, gives false.
    std::size_t underscore = segment.rfind('_');
    if (underscore == AnsiString::npos || underscore == 0 || underscore + 1 >= segment.size()) return false;
    AnsiString digits = segment.substr(underscore + 1);
    for (char ch : digits) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    }
    // At most nine digits, so std::stoi cannot exceed the range of int.
    if (digits.size() > 9) return false;
    name = segment.substr(0, underscore);
    index = std::stoi(digits);
    return true;
}

// Each segment is trimmed, and an empty path still gives one empty segment, so Resolve can always
// take back(). "a..b" gives an empty middle segment, which Step turns into nullptr.
std::vector<AnsiString> SplitPath(const AnsiString& path) {
    std::vector<AnsiString> segments;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = path.find('.', start);
        segments.push_back(
            Trim(path.substr(start, dot == AnsiString::npos ? AnsiString::npos : dot - start)));
        if (dot == AnsiString::npos) break;
        start = dot + 1;
    }
    return segments;
}

// One step along a path: the object held by the segment's property, or its entry n.
TObject* Step(TObject* object, const AnsiString& segment) {
    // Null propagates, so once a segment leads nowhere, every later step yields nullptr too.
    if (!object) return nullptr;
    // A real property is tried before the "Name_n" form, so a property actually named "Name_n"
    // wins. A property without an object getter ends the walk.
    if (const TPropInfo* info = GetPropInfo(object, segment)) {
        return info->GetObject ? info->GetObject(object) : nullptr;
    }
    AnsiString name;
    int index = 0;
    if (!SplitIndexed(segment, name, index)) return nullptr;
    // GetObjectProp raises EPropertyConvertError when Name exists but is not a class property, for
    // example "Caption_1" where Caption is a string. An object that is not a TPersistent gives
    // nullptr.
    auto* list = dynamic_cast<TPersistent*>(GetObjectProp(object, name));
    // "Items_n" on an object without an Items property: its own entry n ("Panels.Items_2.Text").
    if (!list && SameText(name, "Items")) list = dynamic_cast<TPersistent*>(object);
    return list ? list->IndexedItem(index) : nullptr;
}

// Where a path ends: a property of an object, perhaps with an entry number.
struct Target {
    // The index is -1 for a plain property and the entry number when the last segment was
    // "Name_n".
    TObject* object = nullptr;
    const TPropInfo* info = nullptr;
    int index = -1;
};

Target Resolve(TObject* object, const AnsiString& path) {
    std::vector<AnsiString> segments = SplitPath(path);
    // Walks every segment except the last, which is resolved against the object reached.
    for (std::size_t i = 0; i + 1 < segments.size(); ++i)
        object = Step(object, segments[i]);
    Target target;
    if (!object) return target;
    const AnsiString& last = segments.back();
    if (const TPropInfo* info = GetPropInfo(object, last)) {
        target.object = object;
        target.info = info;
        return target;
    }
    AnsiString name;
    int index = 0;
    // The "Name_n" form counts only when Name is a class property. Otherwise the Target stays
    // empty, so the path reads empty and nothing is written. For example, "Lines_2" gives the
    // object, Lines' info and index 2.
    if (SplitIndexed(last, name, index)) {
        if (const TPropInfo* info = GetPropInfo(object, name); info && info->Kind == tkClass) {
            target.object = object;
            target.info = info;
            target.index = index;
        }
    }
    return target;
}

// The text property of a list entry (an item's Caption, a node's Text).
const char* EntryTextProperty(TObject* entry) {
    // Caption is preferred when an entry publishes both properties.
    if (IsPublishedProp(entry, "Caption")) return "Caption";
    if (IsPublishedProp(entry, "Text")) return "Text";
    return nullptr;
}

}  // namespace

const TPropInfo* GetPropInfo(const TObject* object, const AnsiString& name) {
    // A null object gives nullptr, so every caller treats it as a missing property.
    return object ? object->ClassType()->FindProperty(name) : nullptr;
}

bool IsPublishedProp(const TObject* object, const AnsiString& name) {
    return GetPropInfo(object, name) != nullptr;
}

TTypeKind PropType(const TObject* object, const AnsiString& name) {
    const TPropInfo* info = GetPropInfo(object, name);
    return info ? info->Kind : tkUnknown;
}

AnsiString PropTypeName(const TObject* object, const AnsiString& name) {
    const TPropInfo* info = GetPropInfo(object, name);
    return info ? info->TypeName() : AnsiString();
}

Int64 GetOrdProp(TObject* object, const AnsiString& name) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info) return 0;
    // Checks for an ordinal getter rather than the kind, so any property with a GetOrd reads here.
    if (!info->GetOrd) KindError(info, "ordinal");
    return info->GetOrd(object);
}

void SetOrdProp(TObject* object, const AnsiString& name, Int64 value) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info) return;
    if (!IsOrdinalKind(info->Kind)) KindError(info, "ordinal");
    WriteOrd(object, info, value);
}

AnsiString GetStrProp(TObject* object, const AnsiString& name) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info) return {};
    if (!IsStringKind(info->Kind)) KindError(info, "a string");
    // Reads through GetValue and converts the result to text with VarToStr.
    return VarToStr(info->GetValue(object));
}

void SetStrProp(TObject* object, const AnsiString& name, const AnsiString& value) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info) return;
    if (!IsStringKind(info->Kind)) KindError(info, "a string");
    if (!info->SetValue) ReadOnlyError(info);
    info->SetValue(object, Variant(value));
}

double GetFloatProp(TObject* object, const AnsiString& name) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info) return 0;
    if (info->Kind != tkFloat) KindError(info, "a float");
    return info->GetValue(object).AsFloat();
}

void SetFloatProp(TObject* object, const AnsiString& name, double value) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info) return;
    if (info->Kind != tkFloat) KindError(info, "a float");
    if (!info->SetValue) ReadOnlyError(info);
    info->SetValue(object, Variant(value));
}

AnsiString GetEnumProp(TObject* object, const AnsiString& name) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info) return {};
    if (info->Kind != tkEnumeration) KindError(info, "an enumeration");
    return GetEnumName(info->PropType, static_cast<int>(info->GetOrd(object)));
}

void SetEnumProp(TObject* object, const AnsiString& name, const AnsiString& value) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info) return;
    if (info->Kind != tkEnumeration) KindError(info, "an enumeration");
    // Goes through OrdFromVariant, so a numeric text such as "1" is accepted as well as a name,
    // and is then range-checked by WriteOrd.
    WriteOrd(object, info, OrdFromVariant(info, Variant(value)));
}

AnsiString GetSetProp(TObject* object, const AnsiString& name, bool brackets) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info) return {};
    if (info->Kind != tkSet) KindError(info, "a set");
    return SetToString(info->PropType, static_cast<std::uint64_t>(info->GetOrd(object)), brackets);
}

void SetSetProp(TObject* object, const AnsiString& name, const AnsiString& value) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info) return;
    if (info->Kind != tkSet) KindError(info, "a set");
    // WriteOrd does not range-check sets, so whatever bits StringToSet yields are written.
    WriteOrd(object, info, static_cast<Int64>(StringToSet(info->PropType, value)));
}

TObject* GetObjectProp(TObject* object, const AnsiString& name) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info) return nullptr;
    if (info->Kind != tkClass) KindError(info, "a class");
    return info->GetObject ? info->GetObject(object) : nullptr;
}

void SetObjectProp(TObject* object, const AnsiString& name, TObject* value) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info) return;
    if (info->Kind != tkClass) KindError(info, "a class");
    if (!info->SetObject) ReadOnlyError(info);
    info->SetObject(object, value);
}

TStrings* GetStringsProp(TObject* object, const AnsiString& name) {
    const TPropInfo* info = GetPropInfo(object, name);
    // No kind check: any property that has a strings getter qualifies, and all others give
    // nullptr.
    return info && info->GetStrings ? info->GetStrings(object) : nullptr;
}

TMethod GetMethodProp(TObject* object, const AnsiString& name) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info) return {};
    if (info->Kind != tkMethod) KindError(info, "a method");
    // The result is untyped. Constructing an event type from it checks the signature.
    return info->GetMethod(object);
}

void SetMethodProp(TObject* object, const AnsiString& name, const TMethod& value) {
    const TPropInfo* info = GetPropInfo(object, name);
    if (!info) return;
    if (info->Kind != tkMethod) KindError(info, "a method");
    if (!info->SetMethod) ReadOnlyError(info);
    info->SetMethod(object, value);
}

Variant GetPropValue(TObject* object, const AnsiString& name, bool preferStrings) {
    // The name overloads look up once and delegate, so a missing name reaches the info overload as
    // null.
    return GetPropValue(object, GetPropInfo(object, name), preferStrings);
}

void SetPropValue(TObject* object, const AnsiString& name, const Variant& value) {
    SetPropValue(object, GetPropInfo(object, name), value);
}

Variant GetPropValue(TObject* object, const TPropInfo* info, bool preferStrings) {
    if (!object || !info) return {};
    switch (info->Kind) {
        case tkEnumeration: {
            Int64 n = info->GetOrd(object);
            // A Boolean reads as a boolean even when strings are preferred. Otherwise it reads as
            // the name or as an Integer.
            if (IsBooleanType(info)) return Variant(n != 0);
            if (preferStrings) return Variant(GetEnumName(info->PropType, static_cast<int>(n)));
            return Variant(static_cast<Integer>(n));
        }
        case tkSet: {
            Int64 bits = info->GetOrd(object);
            // Set elements come without brackets because of SetToString's default.
            if (preferStrings) return Variant(SetToString(info->PropType, static_cast<std::uint64_t>(bits)));
            return Variant(static_cast<Integer>(bits));
        }
        case tkChar:
        case tkWChar:
            // The ordinal is truncated to a char and returned as a one-character string.
            return Variant(AnsiString(1, static_cast<char>(info->GetOrd(object))));
        case tkInt64:
            return Variant(info->GetOrd(object));
        case tkInteger:
            return Variant(static_cast<Integer>(info->GetOrd(object)));
        case tkFloat: {
            Variant v = info->GetValue(object);
            // A float property whose type is named TDateTime reads as a date Variant.
            if (SameText(info->TypeName(), "TDateTime")) return Variant::FromDate(v.AsFloat());
            return v;
        }
        case tkClass:
            // Only string-list properties read here, as their Text. Any other object property
            // reads empty.
            if (info->GetStrings) {
                TStrings* strings = info->GetStrings(object);
                return strings ? Variant(strings->Text()) : Variant();
            }
            return {};
        case tkMethod:
            return {};
        default:
            return info->GetValue ? info->GetValue(object) : Variant();
    }
}

void SetPropValue(TObject* object, const TPropInfo* info, const Variant& value) {
    if (!object || !info) return;
    switch (info->Kind) {
        case tkInteger:
        case tkInt64:
        case tkChar:
        case tkWChar:
        case tkEnumeration:
        case tkSet:
            // Every ordinal kind is converted by OrdFromVariant and then written through WriteOrd.
            WriteOrd(object, info, OrdFromVariant(info, value));
            return;
        case tkClass:
            // A string-list property takes a text as its whole Text, and a null list is skipped
            // silently. Anything else raises below.
            if (info->GetStrings && VarIsStr(value)) {
                if (TStrings* strings = info->GetStrings(object)) strings->SetText(value.AsString());
                return;
            }
            throw EPropertyConvertError("Property " + info->Name + " of type " + info->TypeName() +
                                        " cannot be set from a value");
        case tkMethod:
            throw EPropertyConvertError("Property " + info->Name + " is an event: set it with SetMethodProp");
        default:
            // Floats, strings and variant properties receive the Variant unchanged.
            if (!info->SetValue) ReadOnlyError(info);
            info->SetValue(object, value);
            return;
    }
}

TObject* GetObjectByPath(TObject* object, const AnsiString& path) {
    // Unlike Resolve, this steps through the last segment too, so "Columns_1" yields the entry
    // itself.
    for (const AnsiString& segment : SplitPath(path))
        object = Step(object, segment);
    return object;
}

Variant GetPropValueByPath(TObject* object, const AnsiString& path) {
    Target t = Resolve(object, path);
    if (!t.info) return {};
    if (t.index < 0) return GetPropValue(t.object, t.info);
    // An index past the end of a string list reads as an empty string rather than an empty
    // Variant.
    if (t.info->GetStrings) {
        TStrings* strings = t.info->GetStrings(t.object);
        if (!strings || t.index >= strings->Count()) return Variant(AnsiString());
        return Variant(strings->Strings(t.index));
    }
    // A collection entry reads through its Caption or Text property. It is empty when the entry or
    // that property is missing.
    auto* list = dynamic_cast<TPersistent*>(t.info->GetObject ? t.info->GetObject(t.object) : nullptr);
    TObject* entry = list ? list->IndexedItem(t.index) : nullptr;
    const char* text = entry ? EntryTextProperty(entry) : nullptr;
    return text ? GetPropValue(entry, text) : Variant();
}

void SetPropValueByPath(TObject* object, const AnsiString& path, const Variant& value) {
    Target t = Resolve(object, path);
    if (!t.info) return;
    if (t.index < 0) {
        SetPropValue(t.object, t.info, value);
        return;
    }
    if (t.info->GetStrings) {
        TStrings* strings = t.info->GetStrings(t.object);
        if (!strings) return;
        while (strings->Count() <= t.index)
            strings->Add(AnsiString());
        strings->SetStrings(t.index, VarToStr(value));
        return;
    }
    auto* list = dynamic_cast<TPersistent*>(t.info->GetObject ? t.info->GetObject(t.object) : nullptr);
    TObject* entry = list ? list->IndexedItem(t.index) : nullptr;
    // A missing entry, or one without Caption or Text, is left unwritten.
    if (const char* text = entry ? EntryTextProperty(entry) : nullptr) SetPropValue(entry, text, value);
}

bool TrySetPropValueByPath(TObject* object, const AnsiString& path, const Variant& value) {
    Target t = Resolve(object, path);
    // Resolving first reports a path that leads nowhere as false, where SetPropValueByPath would
    // return silently.
    if (!t.info) return false;
    try {
        SetPropValueByPath(object, path, value);
        return true;
    } catch (const EAbort&) {
        // This handler comes before the std::exception one, so an abort propagates instead of
        // turning into false.
        throw;
    } catch (const std::exception&) {
        // The caller asked to try: a value that does not fit is reported by the result.
        return false;
    }
}
