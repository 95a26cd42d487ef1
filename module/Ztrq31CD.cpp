// TdmZtrq31: creation, the published handlers, the slots of the header/body data module, the module state
// and the helpers the field rules share. The rules themselves are in Ztrq31CDHead.cpp, Ztrq31CDBody.cpp and
// Ztrq31CDHand.cpp; the shipping-instruction import and the cost allocation in Ztrq31CDLines.cpp.
#include "module/Ztrq31CD.h"

#include "documents/KnlDouble.h"
#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBGrids.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibRTTI.h"

// Publishes cdsHand, dsHand and the dataset and field handlers under their own names. The resource
// refers to components and handlers by these names, so a handler declared in the header but left
// out of this table cannot be reached through the resource.
ZTRQ_PUBLISHED(TdmZtrq31) {
    c.Component("cdsHand", &TdmZtrq31::cdsHand);
    c.Component("dsHand", &TdmZtrq31::dsHand);
    c.Method("cdsMainAfterOpen", &TdmZtrq31::cdsMainAfterOpen);
    c.Method("cdsMainTG001Validate", &TdmZtrq31::cdsMainTG001Validate);
    c.Method("cdsMainTG002Validate", &TdmZtrq31::cdsMainTG002Validate);
    c.Method("cdsMainTG003Validate", &TdmZtrq31::cdsMainTG003Validate);
    c.Method("cdsMainTG005Validate", &TdmZtrq31::cdsMainTG005Validate);
    c.Method("cdsMainTG006Validate", &TdmZtrq31::cdsMainTG006Validate);
    c.Method("cdsMainTG006SetText", &TdmZtrq31::cdsMainTG006SetText);
    c.Method("cdsMainTG013Validate", &TdmZtrq31::cdsMainTG013Validate);
    c.Method("cdsMainTG016Validate", &TdmZtrq31::cdsMainTG016Validate);
    c.Method("cdsMainTG017Validate", &TdmZtrq31::cdsMainTG017Validate);
    c.Method("cdsMainTG018Validate", &TdmZtrq31::cdsMainTG018Validate);
    c.Method("cdsMainTG019Validate", &TdmZtrq31::cdsMainTG019Validate);
    c.Method("cdsMainTG021Validate", &TdmZtrq31::cdsMainTG021Validate);
    c.Method("cdsMainTG025Validate", &TdmZtrq31::cdsMainTG025Validate);
    c.Method("cdsMainTG043Validate", &TdmZtrq31::cdsMainTG043Validate);
    c.Method("cdsMainTG044Validate", &TdmZtrq31::cdsMainTG044Validate);
    c.Method("cdsMainTG048Validate", &TdmZtrq31::cdsMainTG048Validate);
    c.Method("cdsBody1BeforeEdit", &TdmZtrq31::cdsBody1BeforeEdit);
    c.Method("cdsBody1AfterScroll", &TdmZtrq31::cdsBody1AfterScroll);
    c.Method("cdsBody1TI004Validate", &TdmZtrq31::cdsBody1TI004Validate);
    c.Method("cdsBody1TI005Validate", &TdmZtrq31::cdsBody1TI005Validate);
    c.Method("cdsBody1TI006Validate", &TdmZtrq31::cdsBody1TI006Validate);
    c.Method("cdsBody1TI011Validate", &TdmZtrq31::cdsBody1TI011Validate);
    c.Method("cdsBody1TI012Validate", &TdmZtrq31::cdsBody1TI012Validate);
    c.Method("cdsBody1TI014Validate", &TdmZtrq31::cdsBody1TI014Validate);
    c.Method("cdsBody1TI015Validate", &TdmZtrq31::cdsBody1TI015Validate);
    c.Method("cdsBody1TI017Validate", &TdmZtrq31::cdsBody1TI017Validate);
    c.Method("cdsBody1TI027Validate", &TdmZtrq31::cdsBody1TI027Validate);
    c.Method("cdsBody1TI028Validate", &TdmZtrq31::cdsBody1TI028Validate);
    c.Method("cdsBody1TI029Validate", &TdmZtrq31::cdsBody1TI029Validate);
    c.Method("cdsBody1TI030Validate", &TdmZtrq31::cdsBody1TI030Validate);
    c.Method("cdsBody1TI031Validate", &TdmZtrq31::cdsBody1TI031Validate);
    c.Method("cdsBody1TI032Validate", &TdmZtrq31::cdsBody1TI032Validate);
    c.Method("cdsHandAfterEdit", &TdmZtrq31::cdsHandAfterEdit);
    c.Method("cdsHandBeforePost", &TdmZtrq31::cdsHandBeforePost);
    c.Method("cdsHandTH004Validate", &TdmZtrq31::cdsHandTH004Validate);
    c.Method("cdsHandTH005Validate", &TdmZtrq31::cdsHandTH005Validate);
    c.Method("cdsHandTH006Validate", &TdmZtrq31::cdsHandTH006Validate);
    c.Method("cdsHandTH006SetText", &TdmZtrq31::cdsHandTH006SetText);
    c.Method("cdsHandTH008Validate", &TdmZtrq31::cdsHandTH008Validate);
    c.Method("cdsHandTH009Validate", &TdmZtrq31::cdsHandTH009Validate);
    c.Method("cdsHandTH009SetText", &TdmZtrq31::cdsHandTH009SetText);
    c.Method("cdsHandTH016Validate", &TdmZtrq31::cdsHandTH016Validate);
}

namespace {

// The grid's editor for each field of the three datasets ("field;kind;control" or "field;CheckBox;on;off").
constexpr const char* kHeadControls[] = {"TG037;CustomEdit;cboTG037G", "TG036;CheckBox;Y;N",
                                         "TG047;CustomEdit;cboTG047G"};
constexpr const char* kBodyControls[] = {"TI004;CustomEdit;cboTI004G", "TI007;CustomEdit;cboTI007G",
                                         "TI011;CustomEdit;cboTI011G", "TI026;CustomEdit;cboTI026G",
                                         "TI024;CheckBox;Y;N"};
constexpr const char* kHandControls[] = {"TH004;CustomEdit;cboTH004G", "TH006;CustomEdit;cboTH006G",
                                         "TH007;CustomEdit;cboTH007G", "TH010;CheckBox;Y;N",
                                         "TH011;CheckBox;Y;N",         "TH015;CustomEdit;cboTH015G",
                                         "TH016;CustomEdit;cboTH016G"};

// Replaces the dataset's whole control-type list with the given lines, in array order. N is
// deduced from the array, so adding an entry to one of the tables above needs no other change.
template <std::size_t N>
void SetControlTypes(TDataSet* dataSet, const char* const (&lines)[N]) {
    // The list is cleared first so that entries already in it do not stay beside these.
    TStringList* list = ControlTypeList(dataSet);
    list->Clear();
    for (const char* line : lines)
        list->Add(line);
}

// Edition 7.0.10 keeps user-defined fields 01 to 06 and 51 to 56 only.
void DropLaterUserFields(TDataSet* dataSet) {
    // Each number becomes a two-digit field name (7 gives "UDF07", 57 gives "UDF57"). A field the
    // dataset does not have is skipped, so running this on a dataset without these fields does
    // nothing.
    for (int n : {7, 8, 9, 10, 11, 12, 57, 58, 59, 60, 61, 62}) {
        const AnsiString name = Format("UDF%.2d", {n});
        if (TField* field = dataSet->FindField(name)) field->Free();
    }
}

}  // namespace

// --- Creation
// ------------------------------------------------------------------------------------------------

TdmZtrq31::TdmZtrq31(TComponent* owner) : TdmDouble(owner) {
    // The resource is loaded only when one exists under the class name. Without it cdsHand and
    // dsHand stay null, and the check below throws.
    if (FindResource(TdmZtrq31::StaticClass()->ClassName()))
        InitInheritedComponent(this, TDataModule::StaticClass());
    if (!cdsHand || !dsHand) throw EResNotFound("The resource of TdmZtrq31 does not hold cdsHand and dsHand");
    // Chosen at compile time: only the 7.0.10 build drops fields, and it drops them from all three
    // datasets before their control lists are set.
    if constexpr (Edition::Is7010) {
        for (TDataSet* dataSet : {static_cast<TDataSet*>(cdsMain), static_cast<TDataSet*>(cdsBody1),
                                  static_cast<TDataSet*>(cdsHand)})
            DropLaterUserFields(dataSet);
    }
    SetControlTypes(cdsMain, kHeadControls);
    SetControlTypes(cdsBody1, kBodyControls);
    SetControlTypes(cdsHand, kHandControls);
}

TdmZtrq31::~TdmZtrq31() = default;

// Null when the owner is not a declaration form (or there is no owner). The switch methods below
// then fall back to lineRulesOn_.
IZtrq31ModuleOwner* TdmZtrq31::DeclarationOwner() const {
    return dynamic_cast<IZtrq31ModuleOwner*>(Owner());
}

// Gives 0 when the module has no owner.
int TdmZtrq31::OwnerFormMode() const {
    IBaseModuleOwner* owner = ModuleOwner();
    return owner ? owner->FormMode() : 0;
}

// The owner's switch wins whenever the owner is a declaration form, so rules and form always read
// the same value; lineRulesOn_ is used only without such an owner.
bool TdmZtrq31::LineRulesOn() const {
    IZtrq31ModuleOwner* owner = DeclarationOwner();
    return owner ? owner->LineRulesOn() : lineRulesOn_;
}

void TdmZtrq31::SetLineRulesOn(bool on) {
    if (IZtrq31ModuleOwner* owner = DeclarationOwner())
        owner->SetLineRulesOn(on);
    else
        lineRulesOn_ = on;
}

// --- Opening
// -------------------------------------------------------------------------------------------------

void TdmZtrq31::OpenHand() {
    // The fee lines must sit in a nested dataset field of the header; a missing field or a field
    // of another kind raises instead of opening cdsHand.
    auto* field = dynamic_cast<TDataSetField*>(cdsMain->FindField(kHandFieldName));
    if (!field) throw EDatabaseError("The declaration has no fee lines (" + AnsiString(kHandFieldName) + ")");
    // Rebinds only when cdsHand points at another field; it is closed first, so an open dataset is
    // never switched to a new field. Reopening the same header keeps the binding.
    if (cdsHand->DataSetField() != field) {
        cdsHand->Close();
        cdsHand->SetDataSetField(field);
    }
    if (!cdsHand->Active()) cdsHand->Open();
    SetAuditFieldLabels(cdsHand);
    // Remembers that the fee lines were opened once, so that cdsMainAfterOpen reopens them
    // whenever the header opens again.
    handOpened_ = true;
}

// False when the inherited open fails; otherwise the result is whether the fee lines actually
// became active.
bool TdmZtrq31::OpenMain() {
    if (!TdmDouble::OpenMain()) return false;
    OpenHand();
    return cdsHand->Active();
}

void TdmZtrq31::cdsMainAfterOpen(TDataSet* DataSet) {
    TdmDouble::cdsMainAfterOpen(DataSet);
    if (handOpened_) OpenHand();
}

void TdmZtrq31::ShowAuditFields(bool flag) {
    TdmDouble::ShowAuditFields(flag);
    TdmRadical::ShowAuditFields(cdsHand, flag);
}

// --- Helpers
// -------------------------------------------------------------------------------------------------

TField* TdmZtrq31::F(TDataSet* dataSet, const char* name) {
    // Every Head, Body and Hand lookup goes through here. A field missing from the resource raises
    // an error naming the dataset and the field, instead of handing back null.
    TField* field = dataSet->FindField(name);
    if (!field) throw EDatabaseError(dataSet->Name() + ": field '" + name + "' not found");
    return field;
}

// Without a broker nothing is shown and the result is OK, as if the user had confirmed. An empty
// label passes no parameters at all, not one empty parameter.
int TdmZtrq31::ShowCode(const char* kind, const char* code, const AnsiString& label) {
    TBrokers* broker = Broker();
    if (!broker) return MsgBoxResult::OK;
    if (label.empty()) return broker->ShowMessageByCode(kind, code, {}, 936);
    return broker->ShowMessageByCode(kind, code, {label}, 936);
}

// Abort ends the running assignment after the message, so the field keeps its old value and no
// further rule runs.
void TdmZtrq31::Refuse(const char* code, const AnsiString& label) {
    ShowCode("E", code, label);
    Abort();
}

// Without a broker, or when the broker leaves it unset, the result is an unassigned Variant.
// FirstNumber reads that as 0.
Variant TdmZtrq31::Counter(const AnsiString& name, const Variant& params) {
    Variant result;
    if (TBrokers* broker = Broker()) broker->GetCounter(name, params, result);
    return result;
}

// A value that is not an array, or an index past the upper bound, gives an empty text. For a row
// whose upper bound is 20, k = 21 gives "".
AnsiString TdmZtrq31::RowText(const Variant& row, int k) {
    if (!VarIsArray(row) || k > VarArrayHighBound(row, 1)) return AnsiString();
    return VarToStr(row[k]);
}

// Element 0 of a row holds the found flag: a non-array or 0 means no record.
bool TdmZtrq31::RowFound(const Variant& row) {
    return VarIsArray(row) && row[0].AsInteger() != 0;
}

double TdmZtrq31::Num(TField* field) {
    return GetFieldFloatByDigits(field, -1);
}

// The value goes in as edit text, so the target field's own validate rule runs, as it would for
// typing.
void TdmZtrq31::SetNumber(TField* field, double value) {
    AssignFieldText(field, FloatToStr(value), true);
}

void TdmZtrq31::SetText(TField* field, const AnsiString& text) {
    AssignFieldText(field, text, false);
}

// Setting Visible off and back on makes the grid redraw the field; the field ends with the
// visibility it started with.
void TdmZtrq31::RepaintField(TField* field) {
    const bool visible = field->Visible();
    field->SetVisible(!visible);
    field->SetVisible(visible);
}

// --- Slots
// ---------------------------------------------------------------------------------------------------

void TdmZtrq31::InitNewRecord(TDataSet* dataSet) {
    // Body and fee records get only the inherited defaults; everything below applies to the
    // header.
    TdmDouble::InitNewRecord(dataSet);
    if (dataSet != cdsMain) return;
    // Today's date only in a month that is still open; a closed month leaves the date to the user.
    if (FormatDateTime("yyyymm", Date()) >= SysParamText("SYS011"))
        SetText(Head("TG003"), FormatDateTime("yyyymmdd", Date()));
    SetText(Head("TG037"), "N");
    SetText(Head("TG036"), "N");
    SetText(Head("TG039"), "0");
    // The factory in force on the declaration date.
    if (Head("TG005")->AsString().empty()) CheckCodeAndFill(Head("TG003"), "CMSMB", "N", "TG005", "02");
}

void TdmZtrq31::InitNewBodyRecord() {
    TdmDouble::InitNewBodyRecord();
    SetText(Body("TI024"), "N");
    SetText(Body("TI025"), "N");
}

void TdmZtrq31::UpdateHeadFromBody() {
    TdmDouble::UpdateHeadFromBody();
    // The two lists pair up by position: TG019 takes the sum of TI017, TG021 of TI018, and so on.
    SumBodyToHead("TG019,TG021,TG033,TG040", "TI017,TI018,TI022,TI028", {}, -1);
}

bool TdmZtrq31::IsBodyRowDuplicate() {
    TField* order = Body("TI004");
    // The line counts as a duplicate only when the same TI004+TI005+TI006 combination is held by
    // another line. The message then names the three labels joined by "+".
    if (!IsBodyValueDuplicate(order, "TI004+TI005+TI006")) return false;
    ShowCode(
        "E", "000002",
        order->DisplayLabel() + "+" + Body("TI005")->DisplayLabel() + "+" + Body("TI006")->DisplayLabel());
    return true;
}

// --- Body events
// ---------------------------------------------------------------------------------------------

void TdmZtrq31::cdsBody1BeforeEdit(TDataSet*) {}

void TdmZtrq31::cdsBody1AfterScroll(TDataSet* DataSet) {
    TdmDouble::cdsBody1AfterScroll(DataSet);
    TField* quantity = Body("TI014");
    // An empty TI014 leaves PoLineQuantity at the value of the previous line or the last
    // purchase-order line taken.
    if (!quantity->AsString().empty()) PoLineQuantity = quantity->AsFloat();
    SyncPackageFields();
}
