// Field types: names and the variant type of each.
#include "platform/data/FieldTypes.h"

#include <iterator>

#include "platform/base/SysUtils.h"
#include "platform/base/Variant.h"

namespace {

// name is the display name, ident is the enumerator's spelling, and varType is the Variant type
// that a value of the field type takes.
struct FieldTypeInfo {
    const char* name;
    const char* ident;
    int varType;
};

// Indexed by TFieldType value, so the rows must follow the enumeration's order; the assertion
// below checks only their count.
constexpr FieldTypeInfo kFieldTypes[] = {
    {"Unknown", "ftUnknown", varEmpty},
    {"String", "ftString", varString},
    {"SmallInt", "ftSmallint", varSmallint},
    {"Integer", "ftInteger", varInteger},
    {"Word", "ftWord", varWord},
    {"Boolean", "ftBoolean", varBoolean},
    {"Float", "ftFloat", varDouble},
    {"Currency", "ftCurrency", varDouble},
    {"BCD", "ftBCD", varCurrency},
    {"Date", "ftDate", varDate},
    {"Time", "ftTime", varDate},
    {"DateTime", "ftDateTime", varDate},
    {"Bytes", "ftBytes", varArray | varByte},
    {"VarBytes", "ftVarBytes", varArray | varByte},
    {"AutoInc", "ftAutoInc", varInteger},
    {"Blob", "ftBlob", varString},
    {"Memo", "ftMemo", varString},
    {"Graphic", "ftGraphic", varString},
    {"FmtMemo", "ftFmtMemo", varString},
    {"ParadoxOle", "ftParadoxOle", varString},
    {"dBaseOle", "ftDBaseOle", varString},
    {"TypedBinary", "ftTypedBinary", varString},
    {"Cursor", "ftCursor", varEmpty},
    {"FixedChar", "ftFixedChar", varString},
    {"WideString", "ftWideString", varOleStr},
    {"Largeint", "ftLargeint", varInt64},
    {"ADT", "ftADT", varEmpty},
    {"Array", "ftArray", varEmpty},
    {"Reference", "ftReference", varEmpty},
    {"DataSet", "ftDataSet", varEmpty},
    {"OraBlob", "ftOraBlob", varString},
    {"OraClob", "ftOraClob", varString},
    {"Variant", "ftVariant", varVariant},
    {"Interface", "ftInterface", varEmpty},
    {"IDispatch", "ftIDispatch", varDispatch},
    {"Guid", "ftGuid", varString},
    {"TimeStamp", "ftTimeStamp", varDate},
    {"FMTBcd", "ftFMTBcd", varDouble},
};
// The build fails when a field type is added without a row here.
static_assert(std::size(kFieldTypes) == ftLastFieldType + 1, "one entry per field type");

}  // namespace

bool IsValidFieldType(int code) noexcept {
    return code >= ftUnknown && code <= ftLastFieldType;
}

const char* FieldTypeName(TFieldType type) noexcept {
    // A code out of range gives the Unknown row instead of indexing outside the table.
    return IsValidFieldType(type) ? kFieldTypes[type].name : kFieldTypes[ftUnknown].name;
}

const char* FieldTypeIdent(TFieldType type) noexcept {
    return IsValidFieldType(type) ? kFieldTypes[type].ident : kFieldTypes[ftUnknown].ident;
}

TFieldType FieldTypeFromName(const AnsiString& name) {
    // Matches either the display name or the identifier without regard to case, so "smallint" and
    // "FTSMALLINT" both give ftSmallint. Text that matches nothing gives ftUnknown, the same as
    // "Unknown".
    for (int i = 0; i <= ftLastFieldType; ++i) {
        if (SameText(name, kFieldTypes[i].name) || SameText(name, kFieldTypes[i].ident)) {
            return static_cast<TFieldType>(i);
        }
    }
    return ftUnknown;
}

int FieldTypeVarType(TFieldType type) noexcept {
    // Out-of-range codes give varEmpty, as do types with no plain value such as ftCursor and
    // ftADT.
    return IsValidFieldType(type) ? kFieldTypes[type].varType : varEmpty;
}

bool IsBlobFieldType(TFieldType type) noexcept {
    // These nine are the blob types; ftBytes and ftVarBytes are not among them.
    switch (type) {
        case ftBlob:
        case ftMemo:
        case ftGraphic:
        case ftFmtMemo:
        case ftParadoxOle:
        case ftDBaseOle:
        case ftTypedBinary:
        case ftOraBlob:
        case ftOraClob:
            return true;
        default:
            return false;
    }
}

const char* UpdateStatusName(TUpdateStatus status) noexcept {
    switch (status) {
        case usUnmodified:
            return "usUnmodified";
        case usModified:
            return "usModified";
        case usInserted:
            return "usInserted";
        case usDeleted:
            return "usDeleted";
    }
    // Reached by any value outside the four named statuses.
    return "usUnknown";
}
