// Run-time type and component utilities: published properties by name, switching a dataset's event
// handlers off and on around bulk work, colouring or enabling the controls bound to data fields, and
// writing a text into a field safely.
//
// The by-name accessors are nil-safe and forgiving: a null object or a property its class does not
// publish reads as empty ("", 0, a nil method, tkUnknown) and is not written. Two families with the same
// behaviour exist because callers use both names (Read/Write/PropExists and Get/Set/HasPropByName).
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/classes/IdentMaps.h"
#include "platform/classes/Methods.h"
#include "platform/classes/TypInfo.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/ComCtrls.h"

class TObject;
class TComponent;
class TField;
class TStrings;
class TCustomListBox;
class TCustomGrid;
class TWinControl;
struct TMessage;

// --- Properties by name -------------------------------------------------------------------------------

TMethod GetMethodPropByName(TObject* object, const AnsiString& name);
void SetMethodPropByName(TObject* object, const AnsiString& name, const TMethod& method);
// The string property into text; text is left as it was when the property is absent.
void ReadStrProp(TObject* object, const AnsiString& name, AnsiString& text);
// The same, with text cleared first.
void GetStrPropByName(TObject* object, const AnsiString& name, AnsiString& text);
Int64 ReadOrdProp(TObject* object, const AnsiString& name);
Int64 GetOrdPropByName(TObject* object, const AnsiString& name);
void WriteStrProp(TObject* object, const AnsiString& name, const AnsiString& text);
void SetStrPropByName(TObject* object, const AnsiString& name, const AnsiString& text);
void WriteOrdProp(TObject* object, const AnsiString& name, Int64 value);
void SetOrdPropByName(TObject* object, const AnsiString& name, Int64 value);
bool PropExists(TObject* object, const AnsiString& name);
bool HasPropByName(TObject* object, const AnsiString& name);
// The kind of the property's type; tkUnknown (0) when absent.
TTypeKind GetPropKindByName(TObject* object, const AnsiString& name);
bool DataSetHasProp(TDataSet* dataSet, const AnsiString& name);
// True when the property exists and its type's name is typeName (case-insensitive).
bool PropTypeIs(TComponent* component, const AnsiString& name, const AnsiString& typeName);

// True when the component lies in the owner's ownership tree.
bool OwnsComponent(const TComponent* owner, const TComponent* target);
// The control a lookup-request message names in its lParam: taken only when it is a window control the
// form owns (lParam is only a number, it is never trusted further); nullptr otherwise.
TWinControl* OwnedControlOfMessage(const TComponent* form, const TMessage& message);

// --- Saving and restoring event handlers ---------------------------------------------------------------

// The ten dataset events switched off around bulk work.
struct TDataSetEvents {
    TDataSetNotifyEvent AfterEdit, AfterInsert, AfterPost, AfterDelete, AfterCancel, AfterOpen;
    TDataSetNotifyEvent BeforeOpen, BeforePost, BeforeScroll, AfterScroll;
};
// The same ten of the source's dataset, and the source's own two.
struct TDataSourceEvents {
    TDataSetEvents DataSet;
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnStateChange;
};
struct TNamedEvent {
    AnsiString Name;
    TMethod Method;
};
using TNamedEvents = std::vector<TNamedEvent>;

// Saves the events into saved and clears them on the dataset (nil dataset: saved is all nil).
void SaveDataSetEvents(TDataSet* dataSet, TDataSetEvents& saved);
void RestoreDataSetEvents(TDataSet* dataSet, const TDataSetEvents& saved);
void SaveDataSourceEvents(TDataSource* dataSource, TDataSourceEvents& saved);
void RestoreDataSourceEvents(TDataSource* dataSource, const TDataSourceEvents& saved);
// For each name that is an event property of the object: saves the handler and clears it.
void SaveNamedEvents(TObject* dataSet, const std::vector<AnsiString>& names, TNamedEvents& saved);
// Puts back the saved handlers whose properties the object has.
void RestoreNamedEvents(TObject* dataSet, const TNamedEvents& saved);

// --- Components ------------------------------------------------------------------------------------------

// The height of a horizontal scroll bar, in pixels.
inline constexpr int kHScrollBarHeight = 16;
// Fits the columns of a data grid (a grid whose published DataSource shows an open dataset with fields;
// column 0 is the indicator, columns 1 to the field count the fields) to its client width: the widths
// of columns 0 to the last field column, one pixel each, the scroll bar's height and 2 are summed; below
// the client width, every field column grows by an equal share of the rest; otherwise the grid's parent
// is widened to the sum. Nothing for any other grid.
void FitGridColumns(TCustomGrid* grid);
// Adds to target every selected item of source that target does not hold yet.
void CopySelectedCheckListItems(TCustomListBox* target, TCustomListBox* source);
// Assigned, open, browsing and not empty (not at the beginning and the end at once); false on any
// failure while asking.
bool IsDataSetBrowsing(TDataSet* dataSet);
// The component's name ("" for nil).
AnsiString ComponentName(TComponent* component);

// The control to focus first on each page of a page control (the page control of the controls layer,
// TExtPageControl, offers it as its GetFirstControls). Adds to list, per page (at most 16), the name of
// the visible, enabled tab-stop windowed control directly on the page with the highest tab order (the
// last one Tab reaches; "" for a page
// without one); a trailing page named "TbsBrowse", and a page "TbsUDF" just before it, are left out.
// control is the page control's owner's component of the last name added (nil when none).
void GetFirstControls(TPageControl* pages, TStrings* list, TComponent*& control);

// The colour a combo control keeps while others do not take it (the "required" mark of combo boxes).
inline constexpr TColor kComboOnlyColor = RGB(0, 200, 200);
// Every control of owner whose DataField is one of the listed fields (delimiter-separated, trimmed,
// the list ending at an empty entry) gets the colour. With the colour RGB(0, 200, 200) only combo
// controls take part.
void SetDataFieldControlsColor(TComponent* owner, const AnsiString& fieldList, char delimiter, TColor color);
// Entries are a field name followed by other words (the field is the text before the first blank);
// every control of owner bound to a listed field gets Enabled = enabled.
void SetDataFieldControlsEnabled(TComponent* owner, const AnsiString& list, char delimiter, bool enabled);

// Writes text into the field, lifting ReadOnly for the call. Small-integer, integer and float fields
// take it as edit text when asEditText is set; other fields (memos excepted) with a size below the
// text's length take the text cut to the size without splitting a double-byte character. False only
// for a nil field.
bool AssignFieldText(TField* field, const AnsiString& text, bool asEditText);
