// The fee window of the customs declaration: creation over the owner's fee lines, new fee lines, the
// lookups, the command states and the totals carried to the header on close.
#include "module/Ztrq31HF.h"

#include "module/Ztrq31CD.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBCombos.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibSys.h"

ZTRQ_PUBLISHED(TfrmZtrq31HF) {
    c.Component("cboTH016G", &TfrmZtrq31HF::cboTH016G);
    c.Component("cboTH004G", &TfrmZtrq31HF::cboTH004G);
    c.Component("cboTH006G", &TfrmZtrq31HF::cboTH006G);
    c.Component("cboTH015G", &TfrmZtrq31HF::cboTH015G);
    c.Component("cboTH007G", &TfrmZtrq31HF::cboTH007G);
    c.Method("FormCreate", &TfrmZtrq31HF::FormCreate);
    c.Method("FormActivate", &TfrmZtrq31HF::FormActivate);
    c.Method("FormClose", &TfrmZtrq31HF::FormClose);
}

namespace {

constexpr const char* kFeeRequiredFields = "cdsHand:TH004,TH006,TH007";
// The value of the supplier's PURMA row ("01") that holds its tax rate.
constexpr int kSupplierTaxRateIndex = 30;

bool IsEditing(const TDataSet* dataSet) {
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

double FloatOf(const TField* field) {
    return field && !field->IsNull() ? field->AsFloat() : 0.0;
}

// Runs body with the dataset's controls disabled, enabling them again however it ends.
template <class Body>
void WithControlsDisabled(TDataSet* dataSet, Body body) {
    dataSet->DisableControls();
    try {
        body();
    } catch (...) {
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
}

}  // namespace

// --- Creation ----------------------------------------------------------------------------------------------

TfrmZtrq31HF::TfrmZtrq31HF(TComponent* owner) : TfrmSimpleBody(owner) {
    if (FindResource(TfrmZtrq31HF::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
    auto* form = dynamic_cast<TfrmRadical*>(owner);
    declaration_ = form ? dynamic_cast<TdmZtrq31*>(form->DataModule()) : nullptr;
    if (!declaration_)
        throw Exception("TfrmZtrq31HF: the owner is no customs declaration form with its data module");
    // The simple body form finds its lines through the grid during its creation.
    DBGrid->SetDataSource(declaration_->dsHand);
}

TfrmZtrq31HF::~TfrmZtrq31HF() = default;

void TfrmZtrq31HF::FormCreate(TObject* Sender) {
    const AnsiString caption = Caption();
    DBGrid->SetDataSource(declaration_->dsHand);
    TfrmSimpleBody::FormCreate(Sender);
    // The window keeps its own title in place of the program name the simple body form shows.
    SetCaption(QvConverter->ConvertTextUI(caption));
}

void TfrmZtrq31HF::FormActivate(TObject* Sender) {
    TfrmSimpleBody::FormActivate(Sender);
    // Activation takes the owner's required fields; the fee lines' own must stay or blank fee codes,
    // suppliers and tax kinds could be posted.
    AddRequiredFields(kFeeRequiredFields);
}

void TfrmZtrq31HF::LoadClientSettings() {
    TfrmSimpleBody::LoadClientSettings();
    AddRequiredFields(kFeeRequiredFields);
    LineKeysExceptSerial = true;
    LineSerialField = "TH003";
}

// --- New lines ---------------------------------------------------------------------------------------------

void TfrmZtrq31HF::InitNewLine() {
    TfrmSimpleBody::InitNewLine();
    TDataSet* head = declaration_->cdsMain;
    TDataSet* fees = LineDataSet;
    fees->FieldByName("TH001")->SetAsString(head->FieldByName("TG001")->AsString());
    fees->FieldByName("TH002")->SetAsString(head->FieldByName("TG002")->AsString());
    fees->FieldByName("TH007")->SetAsString("2");
    // TH011 is read-only to the user; the new line's default is written past that.
    TField* invoiced = fees->FieldByName("TH011");
    const bool readOnly = invoiced->ReadOnly();
    invoiced->SetReadOnly(false);
    try {
        invoiced->SetAsString("N");
    } catch (...) {
        invoiced->SetReadOnly(readOnly);
        throw;
    }
    invoiced->SetReadOnly(readOnly);
    TField* serial = fees->FieldByName("TH003");
    serial->SetAsString(Format("%.4d", {StrToIntDef(Trim(serial->AsString()), 0)}));
}

// --- Lookups -----------------------------------------------------------------------------------------------

void TfrmZtrq31HF::HandleF2Key(Word& key, TWinControl* control) {
    TfrmSimpleBody::HandleF2Key(key, control);
    const bool ours = control && (control == DBGrid || control == cboTH016G || control == cboTH004G ||
                                  control == cboTH006G || control == cboTH015G || control == cboTH007G);
    if (!ours || !LineDataSet || !LineDataSet->Active()) return;
    TField* field = DBGrid->SelectedField();
    if (!field) return;
    if (!IsEditing(LineDataSet)) LineDataSet->Edit();
    const AnsiString name = field->FieldName();
    if (SameText(name, "TH004")) {
        PickLookupIntoField(field, "IPSMA", Variant(), "01");
    } else if (SameText(name, "TH006")) {
        PickLookupIntoField(field, "PURMA", Variant(), "02");
    } else if (SameText(name, "TH015")) {
        PickFieldPhrase(field);
    } else if (SameText(name, "TH016")) {
        PickLookupIntoField(field, "CMSNA", VarArrayOf({Variant("1")}), "01");
    }
}

// --- Commands ----------------------------------------------------------------------------------------------

bool TfrmZtrq31HF::FeesWritable() const {
    const TfrmBase* owner = OwnerForm();
    if (!owner) return true;
    // The fee amount is one of the declaration's protected amounts (list B): hidden or read-only to a
    // user by the rights.
    if (owner->ListBReadOnly || !owner->CanViewListB) return false;
    return owner->FormMode() != 0 || owner->EditRight();
}

bool TfrmZtrq31HF::AmountsVisible() const {
    const TfrmBase* owner = OwnerForm();
    return !owner || owner->ListBReadOnly || owner->CanViewListB;
}

bool TfrmZtrq31HF::AddRecord() {
    return FeesWritable() && TfrmSimpleBody::AddRecord();
}

bool TfrmZtrq31HF::CheckBodyClone() {
    return FeesWritable() && TfrmSimpleBody::CheckBodyClone();
}

void TfrmZtrq31HF::UpdateCommandStates() {
    TfrmSimpleBody::UpdateCommandStates();
    TDataSet* fees = LineDataSet;
    // Fees only to be read take no command that would change them.
    const bool open = FeesWritable() && fees && fees->Active() &&
                      (fees->State() == dsBrowse || fees->State() == dsEdit || fees->State() == dsInsert);
    const bool browsing = fees && fees->State() == dsBrowse;
    const bool rows = open && !fees->IsEmpty();
    auto enable = [](TComponent* component, bool on) {
        if (auto* control = dynamic_cast<TControl*>(component)) control->SetEnabled(on);
        if (auto* item = dynamic_cast<TMenuItem*>(component)) item->SetEnabled(on);
    };
    // Unlike other simple bodies, fee lines can be added without the document being edited.
    const bool add = browsing && open;
    const bool query = add && CanQuery;
    const bool edit = rows && browsing && CanEdit;
    const bool del = rows && browsing && CanDelete;
    enable(btnAdd, add);
    enable(miAdd, add);
    enable(btnQuery, query);
    enable(miQuery, query);
    enable(btnEdit, edit);
    enable(miEdit, edit);
    enable(btnDelete, del);
    enable(miDelete, del);
    enable(btnRedact, open);
    enable(miRedact, open);
    enable(miExit, browsing);
    // What the component-enable list refuses stays refused.
    ApplyComponentEnableList(true);
}

// --- Totals ------------------------------------------------------------------------------------------------

bool TfrmZtrq31HF::OwnerBrowsing() const {
    const TfrmBase* owner = OwnerForm();
    return owner && owner->FormMode() == 0;
}

double TfrmZtrq31HF::SupplierTaxRate(const AnsiString& supplier) {
    Variant row;
    if (Broker() && Broker()->CheckValue("PURMA", "01", row, VarArrayOf({Variant(supplier)})) &&
        VarIsArray(row)) {
        const int index = VarArrayLowBound(row, 1) + kSupplierTaxRateIndex;
        if (index <= VarArrayHighBound(row, 1)) {
            const AnsiString text = Trim(VarToStr(row[index]));
            if (!text.empty()) return StrToFloatDef(text, 0);
        }
    }
    return StrToFloatDef(Trim(Broker() ? Broker()->SysParam("SYS004") : AnsiString()), 0);
}

int TfrmZtrq31HF::LocalAmountDigits() {
    int digits = declaration_->GetFixedDigits(1);
    // Without a fixed-digit group the local currency's money digits stand in, then the cost field's own.
    if (digits < 0 && Broker())
        digits = declaration_->GetCurrencyDigits(Broker()->SysParam("SYS003"), cdtMoney);
    if (digits < 0) digits = declaration_->GetFieldDigits("TG032");
    return digits;
}

int TfrmZtrq31HF::DocumentAmountDigits() {
    int digits = declaration_->GetFieldDigits("TG019");
    // Without a digit list naming TG019 the document currency's money digits stand in.
    if (digits < 0)
        digits = declaration_->GetCurrencyDigits(declaration_->cdsMain->FieldByName("TG017")->AsString(),
                                                 cdtMoney);
    if (digits < 0) digits = LocalAmountDigits();
    return digits;
}

void TfrmZtrq31HF::TotalFees() {
    TClientDataSet* head = declaration_->cdsMain;
    TClientDataSet* fees = declaration_->cdsHand;
    if (!head->Active() || head->IsEmpty() || !fees->Active()) return;
    // Amounts the user may not see read as nothing: a total made of them would be wrong, and nothing
    // can have changed them here.
    if (!AmountsVisible()) return;
    WithControlsDisabled(fees, [&] {
        if (IsEditing(fees)) fees->Post();
        const AnsiString localCurrency = Broker() ? Broker()->SysParam("SYS003") : AnsiString();
        const int amountDigits = DocumentAmountDigits();
        const int localDigits = LocalAmountDigits();
        double total = 0;
        double cost = 0;
        const TBookmark mark = fees->GetBookmark();
        for (fees->First(); !fees->Eof(); fees->Next()) {
            const double amount = FloatOf(fees->FieldByName("TH005"));
            total += amount;
            if (fees->FieldByName("TH010")->AsString() != "Y") continue;
            const double rate = SupplierTaxRate(fees->FieldByName("TH006")->AsString());
            const Variant request = VarArrayOf({Variant(localCurrency), Variant(localCurrency), Variant(rate),
                                                Variant(fees->FieldByName("TH007")->AsString()), Variant("1"),
                                                Variant(amountDigits), Variant(localDigits), Variant(amount),
                                                Variant(0), Variant(0)});
            Variant result;
            CalcAmountTax(request, result);
            const AnsiString net =
                VarIsArray(result) ? VarToStr(result[VarArrayLowBound(result, 1) + 2]) : "";
            cost += StrToFloatDef(Trim(net), 0);
        }
        if (!mark.empty() && fees->BookmarkValid(mark)) fees->GotoBookmark(mark);
        // A browsing document whose fees and totals are as they were is left as it is: opening and closing
        // the window is no change to record.
        const bool same = CompareFloat(FloatOf(head->FieldByName("TG030")), total) == 0 &&
                          CompareFloat(FloatOf(head->FieldByName("TG032")), cost) == 0;
        if (OwnerBrowsing() && !IsEditing(head) && fees->ChangeCount() == 0 && same) return;
        EditHead();
        head->FieldByName("TG030")->SetAsFloat(total);
        head->FieldByName("TG032")->SetAsFloat(cost);
        if (OwnerBrowsing()) head->Post();
    });
    if constexpr (Edition::Is90) {
        if (head->FieldByName("TG037")->AsString() != "Y") return;
        if (CompareFloat(FloatOf(head->FieldByName("TG032")), FloatOf(head->FieldByName("TG033"))) == 0)
            return;
        const bool editing = IsEditing(head);
        declaration_->AllocateBillOfLadingCost();
        // The allocation posts the header; a document being edited stays in edit.
        if (editing && !IsEditing(head)) head->Edit();
    }
}

// --- Closing -----------------------------------------------------------------------------------------------

void TfrmZtrq31HF::EditHead() {
    TClientDataSet* head = declaration_->cdsMain;
    if (!IsEditing(head)) head->Edit();
    // The framework stamps a header that the form edits; a change made while the document is only being
    // browsed (fee lines, their totals, the spread cost) is stamped here, so the save records who made
    // it and when. The header may be in edit already, put there by a changed fee line.
    if (OwnerBrowsing()) declaration_->StampAuditFields(head);
}

void TfrmZtrq31HF::FormClose(TObject* Sender, TCloseAction& Action) {
    TotalFees();
    TfrmSimpleBody::FormClose(Sender, Action);
    // Fees changed on a browsing document go to the server now: nothing else would save them. A refusal
    // is told and keeps the changes for the declaration form, which asks before they could be dropped.
    TClientDataSet* head = declaration_->cdsMain;
    TfrmBase* owner = OwnerForm();
    if (owner && OwnerBrowsing() && head->Active() && (head->ChangeCount() > 0 || IsEditing(head)))
        owner->ApplyBrowseChanges();
}
