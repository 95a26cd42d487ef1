// Run-time type and component utilities.
#include "runtime/LibRTTI.h"

#include <algorithm>
#include <exception>

#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/MessageTypes.h"
#include "platform/classes/PropAccess.h"
#include "platform/data/Fields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListCtrls.h"

// --- Properties by name -------------------------------------------------------------------------------

TMethod GetMethodPropByName(TObject* object, const AnsiString& name) {
    // Passes straight to GetMethodProp. Each Read/Write/PropExists routine here has a
    // Get/Set/HasPropByName twin with the same body, except the string readers, so a change of
    // behaviour belongs in both.
    return GetMethodProp(object, name);
}

void SetMethodPropByName(TObject* object, const AnsiString& name, const TMethod& method) {
    SetMethodProp(object, name, method);
}

void ReadStrProp(TObject* object, const AnsiString& name, AnsiString& text) {
    // The published check keeps an absent property from touching text, so whatever text held
    // before the call survives. GetStrPropByName builds on this by clearing text first.
    if (IsPublishedProp(object, name)) text = GetStrProp(object, name);
}

void GetStrPropByName(TObject* object, const AnsiString& name, AnsiString& text) {
    // Clearing first makes an absent property come back as an empty text instead of the caller's
    // earlier value.
    text.clear();
    ReadStrProp(object, name, text);
}

// Unlike ReadStrProp there is no published check here; what an absent name gives is left to
// GetOrdProp.
Int64 ReadOrdProp(TObject* object, const AnsiString& name) {
    return GetOrdProp(object, name);
}

Int64 GetOrdPropByName(TObject* object, const AnsiString& name) {
    return GetOrdProp(object, name);
}

// The writers go straight to the setters with no published check, unlike ReadStrProp.
void WriteStrProp(TObject* object, const AnsiString& name, const AnsiString& text) {
    SetStrProp(object, name, text);
}

void SetStrPropByName(TObject* object, const AnsiString& name, const AnsiString& text) {
    SetStrProp(object, name, text);
}

void WriteOrdProp(TObject* object, const AnsiString& name, Int64 value) {
    SetOrdProp(object, name, value);
}

void SetOrdPropByName(TObject* object, const AnsiString& name, Int64 value) {
    SetOrdProp(object, name, value);
}

// PropExists, HasPropByName and DataSetHasProp all reduce to the same IsPublishedProp call.
bool PropExists(TObject* object, const AnsiString& name) {
    return IsPublishedProp(object, name);
}

bool HasPropByName(TObject* object, const AnsiString& name) {
    return IsPublishedProp(object, name);
}

TTypeKind GetPropKindByName(TObject* object, const AnsiString& name) {
    return PropType(object, name);
}

bool DataSetHasProp(TDataSet* dataSet, const AnsiString& name) {
    return IsPublishedProp(dataSet, name);
}

bool PropTypeIs(TComponent* component, const AnsiString& name, const AnsiString& typeName) {
    // The && keeps PropTypeName from being asked about a property that is not published. The type
    // names are compared without regard to case.
    return IsPublishedProp(component, name) && SameText(PropTypeName(component, name), typeName);
}

// --- Saving and restoring event handlers ---------------------------------------------------------------

namespace {

// The ten events in their saved order, as members of the dataset and of the record.
template <class S, class F>
void ForEachDataSetEvent(TDataSet& d, S& s, F f) {
    // The call order pairs each dataset event with the record member of the same name. A new event
    // needs a member in TDataSetEvents and a line here; both Save and Restore then pick it up.
    f(d.AfterEdit, s.AfterEdit);
    f(d.AfterInsert, s.AfterInsert);
    f(d.AfterPost, s.AfterPost);
    f(d.AfterDelete, s.AfterDelete);
    f(d.AfterCancel, s.AfterCancel);
    f(d.AfterOpen, s.AfterOpen);
    f(d.BeforeOpen, s.BeforeOpen);
    f(d.BeforePost, s.BeforePost);
    f(d.BeforeScroll, s.BeforeScroll);
    f(d.AfterScroll, s.AfterScroll);
}

}  // namespace

void SaveDataSetEvents(TDataSet* dataSet, TDataSetEvents& saved) {
    // Resetting saved first means a nil dataset still leaves a record of nulls, never stale
    // handlers from an earlier call.
    saved = TDataSetEvents();
    if (!dataSet) return;
    // Each handler is copied out before it is nulled, so the record holds the only copy until the
    // restore. A second save before that restore records the nulls left by the first.
    ForEachDataSetEvent(*dataSet, saved, [](TDataSetNotifyEvent& event, TDataSetNotifyEvent& slot) {
        slot = event;
        event = nullptr;
    });
}

void RestoreDataSetEvents(TDataSet* dataSet, const TDataSetEvents& saved) {
    if (!dataSet) return;
    // Every slot is written back, nulls included, so handlers assigned to the dataset after the
    // save are replaced.
    ForEachDataSetEvent(*dataSet, saved,
                        [](TDataSetNotifyEvent& event, const TDataSetNotifyEvent& slot) { event = slot; });
}

void SaveDataSourceEvents(TDataSource* dataSource, TDataSourceEvents& saved) {
    saved = TDataSourceEvents();
    if (!dataSource) return;
    // The dataset of the source at this moment is the one whose events are saved; a source without
    // one leaves saved.DataSet cleared.
    SaveDataSetEvents(dataSource->DataSet(), saved.DataSet);
    saved.OnDataChange = dataSource->OnDataChange;
    saved.OnStateChange = dataSource->OnStateChange;
    dataSource->OnDataChange = nullptr;
    dataSource->OnStateChange = nullptr;
}

void RestoreDataSourceEvents(TDataSource* dataSource, const TDataSourceEvents& saved) {
    if (!dataSource) return;
    // Restores onto the source's current DataSet, so if the source was pointed at another dataset
    // since the save, that one receives the handlers.
    RestoreDataSetEvents(dataSource->DataSet(), saved.DataSet);
    dataSource->OnDataChange = saved.OnDataChange;
    dataSource->OnStateChange = saved.OnStateChange;
}

void SaveNamedEvents(TObject* dataSet, const std::vector<AnsiString>& names, TNamedEvents& saved) {
    // saved is emptied first, so only the names handled in this call are restored later.
    saved.clear();
    for (const AnsiString& name : names) {
        // Names that are absent or not method properties are skipped, so one list can serve
        // objects that lack some events. A name listed twice is saved a second time as the cleared
        // method, and on restore that later entry is the one left in place.
        if (PropType(dataSet, name) != tkMethod) continue;
        saved.push_back({name, GetMethodProp(dataSet, name)});
        // A default TMethod clears the handler.
        SetMethodProp(dataSet, name, TMethod());
    }
}

void RestoreNamedEvents(TObject* dataSet, const TNamedEvents& saved) {
    // The kind check is repeated because the object restored may not be the one saved from.
    for (const TNamedEvent& e : saved)
        if (PropType(dataSet, e.Name) == tkMethod) SetMethodProp(dataSet, e.Name, e.Method);
}

// --- Components ------------------------------------------------------------------------------------------

void FitGridColumns(TCustomGrid* grid) {
    // Only grids publishing a DataSource object property qualify. The RTTI check comes before
    // GetObjectProp, so other grids are left alone.
    if (!grid || PropType(grid, "DataSource") != tkClass) return;
    auto* source = dynamic_cast<TDataSource*>(GetObjectProp(grid, "DataSource"));
    TDataSet* dataSet = source ? source->DataSet() : nullptr;
    if (!dataSet || !dataSet->Active() || dataSet->FieldCount() == 0) return;
    // Column 0 is the indicator, so at most ColCount - 1 columns hold fields; 5 fields in a
    // 4-column grid gives 3.
    const int fields = std::min(dataSet->FieldCount(), grid->ColCount() - 1);
    if (fields <= 0) return;
    // The grid is disabled while resizing; TReenable's destructor enables it again at every exit
    // after this point, an exception from the width calls included.
    grid->SetEnabled(false);
    struct TReenable {
        TCustomGrid* grid;
        ~TReenable() { grid->SetEnabled(true); }
    } reenable{grid};
    // Worked sum: it starts at 16 + 2 = 18. With fields = 2 and widths 10, 60 and 80, it adds 11 +
    // 61 + 81, giving 171.
    int sum = kHScrollBarHeight + 2;
    for (int col = 0; col <= fields; ++col)
        sum += grid->ColWidths(col) + 1;
    const int client = grid->ClientWidth();
    if (sum < client) {
        // Integer division: a client width of 200 and a sum of 171 give extra = 29 / 2 = 14 for
        // each field column, and the leftover pixel stays unused. Column 0 keeps its width.
        const int extra = (client - sum) / fields;
        for (int col = 1; col <= fields; ++col)
            grid->SetColWidths(col, grid->ColWidths(col) + extra);
    } else if (grid->Parent()) {
        // When the columns fill or pass the client width, the parent is widened rather than the
        // columns shrunk; with no parent nothing changes.
        grid->Parent()->SetClientWidth(sum);
    }
}

void CopySelectedCheckListItems(TCustomListBox* target, TCustomListBox* source) {
    if (!target || !source) return;
    TStrings* from = source->Items();
    for (int i = 0; i < from->Count(); ++i) {
        // The IndexOf check keeps target free of repeats, including items added earlier in this
        // same loop.
        if (source->Selected(i) && target->Items()->IndexOf(from->Strings(i)) < 0)
            target->Items()->Add(from->Strings(i));
    }
}

bool IsDataSetBrowsing(TDataSet* dataSet) {
    try {
        // Bof and Eof together mean there is no record to stand on, so an open but empty dataset
        // reports false.
        return dataSet && dataSet->Active() && dataSet->State() == dsBrowse &&
               !(dataSet->Bof() && dataSet->Eof());
    } catch (const std::exception&) {
        // The question is whether the dataset can be browsed: one that fails to say cannot.
        return false;
    }
}

AnsiString ComponentName(TComponent* component) {
    return component ? component->Name() : AnsiString();
}

void GetFirstControls(TPageControl* pages, TStrings* list, TComponent*& control) {
    // control is cleared first, so every early return leaves it null.
    control = nullptr;
    if (!pages) return;
    constexpr int kMaxPages = 16;
    // At most 16 pages are scanned; later pages get no entry in list.
    int count = std::min(pages->PageCount(), kMaxPages);
    // One slot per page, null until a qualifying control is found; ComponentName turns a null slot
    // into an empty name.
    std::vector<TWinControl*> first(static_cast<std::size_t>(count), nullptr);
    for (int p = 0; p < count; ++p) {
        TTabSheet* page = pages->Pages(p);
        for (int i = 0; i < page->ControlCount(); ++i) {
            // A control the keys pass over (a read-only amount, a stamp) is never where Enter leaves a
            // page: only one that Tab reaches can be a page's last.
            auto* c = dynamic_cast<TWinControl*>(page->Controls(i));
            if (!c || !c->Visible() || !c->Enabled() || !c->TabStop()) continue;
            TWinControl*& entry = first[static_cast<std::size_t>(p)];
            // The highest TabOrder wins, so each slot ends as the control Tab reaches last on that
            // page; on a tie the earlier control is kept.
            if (!entry || c->TabOrder() > entry->TabOrder()) entry = c;
        }
    }
    // The browse page at the end, and the user-defined fields page just before it, have no first control.
    if (count > 0 && SameText(pages->Pages(count - 1)->Name(), "TbsBrowse")) {
        --count;
        if (count > 0 && SameText(pages->Pages(count - 1)->Name(), "TbsUDF")) --count;
    }
    // After the loop, last holds the name for the final kept page, which is what the owner lookup
    // uses.
    AnsiString last;
    for (int p = 0; p < count; ++p) {
        last = ComponentName(first[static_cast<std::size_t>(p)]);
        // list may be null; the names are still worked out so that control can be found.
        if (list) list->Add(last);
    }
    // With no kept pages, or no owner, control stays null.
    if (count > 0 && pages->Owner()) control = pages->Owner()->FindComponent(last);
}

namespace {

// The entries of a delimited list, trimmed, up to the first empty one.
std::vector<AnsiString> ListEntries(const AnsiString& list, char delimiter) {
    std::vector<AnsiString> entries;
    std::size_t start = 0;
    // The <= lets a final entry after the last delimiter be read. The first empty entry stops the
    // loop: "A, B,,C" with ',' gives A and B only.
    while (start <= list.size()) {
        std::size_t end = list.find(delimiter, start);
        if (end == AnsiString::npos) end = list.size();
        const AnsiString entry = Trim(list.substr(start, end - start));
        if (entry.empty()) break;
        entries.push_back(entry);
        // After the last entry, start becomes size + 1, which ends the loop.
        start = end + 1;
    }
    return entries;
}

// A combo control: its class, or one of its ancestors, is a combo box of some kind.
bool IsComboControl(const TObject* object) {
    // Walks the class chain to its root. Any class name containing COMBO in upper case matches, so
    // descendants of combo classes count.
    for (TClass cls = object->ClassType(); cls; cls = cls->ClassParent())
        if (UpperCase(cls->ClassName()).find("COMBO") != AnsiString::npos) return true;
    return false;
}

// Every control of owner bound to one of the fields.
template <class F>
void ForEachBoundControl(TComponent* owner, const std::vector<AnsiString>& fields, F f) {
    if (!owner) return;
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(owner->Components(i));
        // Only direct components of owner are visited. Those without a DataField property are
        // skipped before GetStrProp is asked for it.
        if (!control || PropType(control, "DataField") == tkUnknown) continue;
        const AnsiString dataField = GetStrProp(control, "DataField");
        for (const AnsiString& field : fields) {
            if (SameText(dataField, field)) {
                // Field names are compared without case. The break applies f once per control even
                // when the list names its field twice.
                f(control);
                break;
            }
        }
    }
}

}  // namespace

void SetDataFieldControlsColor(TComponent* owner, const AnsiString& fieldList, char delimiter, TColor color) {
    ForEachBoundControl(owner, ListEntries(fieldList, delimiter), [color](TControl* control) {
        // Any other colour goes to every bound control; this one only to combo controls, so the
        // rest keep their colour.
        if (color != kComboOnlyColor || IsComboControl(control)) control->SetColor(color);
    });
}

void SetDataFieldControlsEnabled(TComponent* owner, const AnsiString& list, char delimiter, bool enabled) {
    std::vector<AnsiString> fields = ListEntries(list, delimiter);
    // Keeps the text before the first blank: "CustNo required" becomes "CustNo". An entry without
    // a blank stays whole, since find gives npos.
    for (AnsiString& entry : fields)
        entry = entry.substr(0, entry.find(' '));
    ForEachBoundControl(owner, fields, [enabled](TControl* control) { control->SetEnabled(enabled); });
}

bool AssignFieldText(TField* field, const AnsiString& text, bool asEditText) {
    if (!field) return false;
    // The original flag is captured before it is lifted; TRestore puts it back on every return, an
    // exception from the setters included.
    const bool readOnly = field->ReadOnly();
    field->SetReadOnly(false);
    struct TRestore {
        TField* field;
        bool readOnly;
        ~TRestore() { field->SetReadOnly(readOnly); }
    } restore{field, readOnly};
    const TFieldType type = field->DataType();
    // Numeric types take the text through SetText. Other types fall through to SetAsString even
    // when asEditText is set.
    if (asEditText && (type == ftSmallint || type == ftInteger || type == ftFloat)) {
        field->SetText(text);
        return true;
    }
    const bool memo = type == ftMemo || type == ftFmtMemo;
    // Only fields with a size in bytes are cut: a number field has size 0 and takes the whole text.
    if (!memo && field->Size() > 0 && static_cast<std::size_t>(field->Size()) < text.size()) {
        field->SetAsString(TruncateAnsi(text, static_cast<std::size_t>(field->Size())));
    } else {
        field->SetAsString(text);
    }
    return true;
}

bool OwnsComponent(const TComponent* owner, const TComponent* target) {
    // Searches depth first through every owned component and what they own in turn. owner is
    // dereferenced, so it must not be null.
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        const TComponent* c = owner->Components(i);
        if (c == target || OwnsComponent(c, target)) return true;
    }
    return false;
}

TWinControl* OwnedControlOfMessage(const TComponent* form, const TMessage& message) {
    // LParam is only compared against pointers of real owned components; the candidate is used as
    // an object only after OwnsComponent has matched it.
    const auto* candidate = reinterpret_cast<const TComponent*>(message.LParam);
    if (!form || !candidate || !OwnsComponent(form, candidate)) return nullptr;
    // An owned component that is not a window control yields null.
    return dynamic_cast<TWinControl*>(const_cast<TComponent*>(candidate));
}
