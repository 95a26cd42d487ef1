// The customs declaration form's F2 lookups: every header field by the control's data field, every body
// column by the grid's selected field.
#include "controls/FDBGrid.h"
#include "module/Ztrq31CF.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/PropAccess.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBCombos.h"
#include "runtime/Brokers.h"

namespace {

// How F2 fills a header field.
enum class THeadPick { Date, Phrase, Lookup };

// One row of kHeadLookups. HeadLookup compares field against the upper-cased field name, and pick
// chooses the picker; kind and subKind are read only for Lookup rows, where they go to
// PickLookupIntoField as the lookup and its sub-kind.
struct THeadLookup {
    const char* field;
    THeadPick pick;
    const char* kind;
    const char* subKind;
};

// Lookups keyed by fixed values or by other head fields are built in HeadLookup; these take one empty key.
constexpr THeadLookup kHeadLookups[] = {
    {"TG003", THeadPick::Date, "", ""},          {"TG008", THeadPick::Date, "", ""},
    {"TG009", THeadPick::Date, "", ""},          {"TG011", THeadPick::Date, "", ""},
    {"TG012", THeadPick::Date, "", ""},          {"TG015", THeadPick::Date, "", ""},
    {"TG016", THeadPick::Date, "", ""},          {"TG027", THeadPick::Date, "", ""},
    {"TG014", THeadPick::Phrase, "", ""},        {"TG038", THeadPick::Phrase, "", ""},
    {"TG045", THeadPick::Phrase, "", ""},        {"TG046", THeadPick::Phrase, "", ""},
    {"TG005", THeadPick::Lookup, "CMSMB", "01"}, {"TG006", THeadPick::Lookup, "PURMA", "01"},
    {"TG013", THeadPick::Lookup, "PURMA", "01"}, {"TG044", THeadPick::Lookup, "PURMA", "01"},
    {"TG017", THeadPick::Lookup, "CMSMF", "01"}, {"TG048", THeadPick::Lookup, "CUSTA", "01"},
};

// Packs the strings, in their order, into the variant array that the lookups take as their keys;
// Keys({"A2", user}) gives a two-element array.
Variant Keys(std::initializer_list<AnsiString> values) {
    std::vector<Variant> items;
    for (const AnsiString& value : values)
        items.emplace_back(value);
    return VarArrayOf(items);
}

// A null dataset counts as not editing, so the callers never touch it.
bool Editing(const TDataSet* dataSet) {
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

}  // namespace

// The inherited handler runs first, and a key it has cleared to 0 ends the work here. Body
// controls take the grid's selected column, but only while the body is open. Any other control
// must publish DataField and a DataSource whose dataset is cdsMain; controls bound elsewhere, or
// with no data field, get no lookup.
void TfrmZtrq31::HandleF2Key(Word& key, TWinControl* control) {
    TfrmDouble::HandleF2Key(key, control);
    TdmZtrq31* dm = Declaration();
    if (!dm || !control || key == 0) return;
    if (IsBodyControl(control)) {
        if (gdBody1 && dm->cdsBody1->Active()) BodyLookup(key, gdBody1->SelectedField());
        return;
    }
    // Controls without a DataField property, such as buttons, are skipped before their properties
    // are read.
    const TPropInfo* info = GetPropInfo(control, "DataField");
    if (!info) return;
    const AnsiString name = GetStrProp(control, "DataField");
    auto* source = dynamic_cast<TDataSource*>(GetObjectProp(control, "DataSource"));
    if (name.empty() || !source || source->DataSet() != dm->cdsMain) return;
    HeadLookup(dm->cdsMain->FindField(name));
}

// The grid counts as body, as does any control parented by it (its in-cell editor) and the three
// combo editors of its columns.
bool TfrmZtrq31::IsBodyControl(const TWinControl* control) const {
    if (!gdBody1 || !control) return false;
    return control == gdBody1 || control->Parent() == gdBody1 || control == cboTI004G ||
           control == cboTI026G || control == cboTI011G;
}

void TfrmZtrq31::HeadLookup(TField* field) {
    // A header that is not being edited takes no value.
    if (!field || !Editing(field->DataSet())) return;
    TDataSet* head = field->DataSet();
    const AnsiString name = UpperCase(field->FieldName());
    auto text = [head](const char* other) { return head->FieldByName(other)->AsString(); };
    // Four fields need keys built here: TG001 takes "A2" and the user code (empty without a
    // broker), TG018 takes TG017, TG028 takes TG005 and TG006, and TG043 takes "1". Every other
    // name is looked up in the table, and a name found in neither gets no lookup.
    if (name == "TG001") {
        PickLookupIntoField(field, "CMSMQ", Keys({"A2", Broker() ? Broker()->UserCode() : AnsiString()}),
                            "01");
    } else if (name == "TG018") {
        PickLookupIntoField(field, "CMSMG", Keys({text("TG017")}), "03");
    } else if (name == "TG028") {
        PickLookupIntoField(field, "IPSTE", Keys({text("TG005"), text("TG006")}), "02");
    } else if (name == "TG043") {
        PickLookupIntoField(field, "CMSNA", Keys({"1"}), "01");
    } else {
        // The first matching row is used, and the return stops the search after it.
        for (const THeadLookup& lookup : kHeadLookups) {
            if (name != lookup.field) continue;
            switch (lookup.pick) {
                case THeadPick::Date:
                    PickFieldDate(field);
                    break;
                case THeadPick::Phrase:
                    PickFieldPhrase(field);
                    break;
                case THeadPick::Lookup:
                    PickLookupIntoField(field, lookup.kind, Keys({AnsiString()}), lookup.subKind);
                    break;
            }
            return;
        }
    }
}

// The body is put in edit before the read-only test, so even a read-only column leaves the line in
// edit; that column clears the key and picks nothing.
void TfrmZtrq31::BodyLookup(Word& key, TField* field) {
    TdmZtrq31* dm = Declaration();
    TClientDataSet* body = dm->cdsBody1;
    if (!field) return;
    if (!Editing(body)) body->Edit();
    if (field->ReadOnly()) {
        key = 0;
        return;
    }
    TDataSet* head = dm->cdsMain;
    auto headText = [head](const char* name) { return head->FieldByName(name)->AsString(); };
    auto bodyText = [body](const char* name) { return body->FieldByName(name)->AsString(); };
    const AnsiString name = UpperCase(field->FieldName());
    if (name == "TI004") {
        // The open lines of the supplier's purchase orders for the factory in the declaration's currency.
        PickLookupIntoFields(field, "TI004,TI005,TI006", 0, 1,
                             Keys({headText("TG006"), headText("TG005"), headText("TG017"), AnsiString(),
                                   bodyText("TI004"), bodyText("TI005")}),
                             "PURTD", "06");
    } else if (name == "TI026") {
        PickFieldPhrase(field);
    } else if (name == "TI011") {
        // Here the currency comes before the factory, unlike in TI004's keys; the pick fills TI011
        // and TI012.
        PickLookupIntoFields(field, "TI011,TI012", 0, 0,
                             Keys({headText("TG006"), headText("TG017"), headText("TG005")}), "IPSTA", "06");
    }
}
