// Published properties by name and by path.
//
// Every function here is nil-safe and forgiving about names: a null object or a property the class does
// not publish reads as empty (0, "", nil, an empty Variant) and a write to it does nothing (callers rely
// on that). A property that exists but whose kind does not fit the call (GetOrdProp of a string
// property) raises EPropertyConvertError, and so does a value that does not fit the property
// (SetEnumProp with a name the enumeration lacks).
//
// Values as Variants (GetPropValue / SetPropValue):
// - integers read as numbers; written from a number, or from a text: an identifier of the type's map
//   ("clRed", "crHourGlass", "GB2312_CHARSET") or a number ("$FF", "255");
// - enumerations read as the value's name (Boolean properties as a boolean); written from the name
//   (trimmed, without case), a boolean or the ordinal number;
// - sets read as "a,b"; written from "[a, b]" / "a,b" or the bits as a number;
// - chars read as a one-character text; written from a text's first character or a number;
// - floats, strings and variants as they are (a string list property reads and writes its Text);
// - object and method properties through GetObjectProp / GetMethodProp (GetPropValue reads them empty).
//
// Paths: "Font.Name" walks into the object held by the class property Font. A segment "Name_n" (n a
// number) takes entry n (0-based) of the object held by property Name: a collection's item n, or any
// TPersistent's IndexedItem(n) ("Columns_1.Caption", "Panels_0.Width"); on an object that has no Items
// property, "Items_n" is its own entry n ("Panels.Items_2.Text"). As the last segment, "Items_n"
// on a string list property is line n (a write appends empty lines until line n exists); on a collection
// it is the item's Caption (or Text) property. A property whose name really is "Name_n" wins. A path
// whose object is missing reads empty and is not written.
#pragma once

#include "platform/base/Variant.h"
#include "platform/classes/ClassInfo.h"
#include "platform/classes/Methods.h"
#include "platform/classes/TypInfo.h"

class TObject;
class TStrings;

const TPropInfo* GetPropInfo(const TObject* object, const AnsiString& name);
bool IsPublishedProp(const TObject* object, const AnsiString& name);
// tkUnknown when the property is missing.
TTypeKind PropType(const TObject* object, const AnsiString& name);
// The name of the property's type ("TColor", "String", "TFont", "TNotifyEvent"); "" when missing.
AnsiString PropTypeName(const TObject* object, const AnsiString& name);

Int64 GetOrdProp(TObject* object, const AnsiString& name);
void SetOrdProp(TObject* object, const AnsiString& name, Int64 value);
AnsiString GetStrProp(TObject* object, const AnsiString& name);
void SetStrProp(TObject* object, const AnsiString& name, const AnsiString& value);
double GetFloatProp(TObject* object, const AnsiString& name);
void SetFloatProp(TObject* object, const AnsiString& name, double value);
AnsiString GetEnumProp(TObject* object, const AnsiString& name);
void SetEnumProp(TObject* object, const AnsiString& name, const AnsiString& value);
AnsiString GetSetProp(TObject* object, const AnsiString& name, bool brackets = false);
void SetSetProp(TObject* object, const AnsiString& name, const AnsiString& value);
TObject* GetObjectProp(TObject* object, const AnsiString& name);
void SetObjectProp(TObject* object, const AnsiString& name, TObject* value);
TStrings* GetStringsProp(TObject* object, const AnsiString& name);
TMethod GetMethodProp(TObject* object, const AnsiString& name);
void SetMethodProp(TObject* object, const AnsiString& name, const TMethod& value);

Variant GetPropValue(TObject* object, const AnsiString& name, bool preferStrings = true);
void SetPropValue(TObject* object, const AnsiString& name, const Variant& value);

// The same through a value's property information (no lookup).
Variant GetPropValue(TObject* object, const TPropInfo* info, bool preferStrings = true);
void SetPropValue(TObject* object, const TPropInfo* info, const Variant& value);

Variant GetPropValueByPath(TObject* object, const AnsiString& path);
void SetPropValueByPath(TObject* object, const AnsiString& path, const Variant& value);
// False (and nothing written) when the path leads nowhere or the value does not fit; never raises for a
// conversion or a setter's exception (a silent abort passes through).
bool TrySetPropValueByPath(TObject* object, const AnsiString& path, const Variant& value);
// The object a path leads to ("Font", "Columns_1"), nullptr when none.
TObject* GetObjectByPath(TObject* object, const AnsiString& path);
