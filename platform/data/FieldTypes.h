// Field types, update statuses and provider flags: the vocabulary that datasets, data packets, the
// provider and the resolver share.
#pragma once

#include "platform/base/SysTypes.h"
#include "platform/classes/Sets.h"

// The data type of a field, in the classic order (the numeric codes are stored in data packets). The
// underlying type is fixed so that any int code may be held and checked (IsValidFieldType) without
// undefined behaviour.
enum TFieldType : int {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
};

// The last field type; codes above it are invalid.
inline constexpr TFieldType ftLastFieldType = ftFMTBcd;

// The display name of a field type: "String", "SmallInt", "DataSet", ... ("Unknown" for a code out of
// range).
const char* FieldTypeName(TFieldType type) noexcept;
// The identifier of a field type: "ftString", "ftSmallint", ...
const char* FieldTypeIdent(TFieldType type) noexcept;
// The field type of a display name or identifier, case-insensitively; ftUnknown for any other text.
TFieldType FieldTypeFromName(const AnsiString& name);
bool IsValidFieldType(int code) noexcept;
// The variant type a value of the field type has (varString for ftString, varInteger for ftInteger,
// varArray | varByte for the binary types, varEmpty for ftUnknown, ftDataSet and the structured types).
int FieldTypeVarType(TFieldType type) noexcept;
// ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftOraBlob, ftOraClob.
bool IsBlobFieldType(TFieldType type) noexcept;

// The state of a row in a change log or a delta (a fixed underlying type, as for TFieldType).
enum TUpdateStatus : int { usUnmodified, usModified, usInserted, usDeleted };
const char* UpdateStatusName(TUpdateStatus status) noexcept;

// How the resolver uses a field: written by updates and inserts, matched in the WHERE clause of
// updates and deletes, part of the key, hidden from the client.
enum TProviderFlag { pfInUpdate, pfInWhere, pfInKey, pfHidden };
using TProviderFlags = TSet<TProviderFlag>;
inline constexpr TProviderFlags kDefaultProviderFlags{pfInUpdate, pfInWhere};
