// The customs declaration form: resource and creation, the data module's data sources, the fee window,
// the settings the framework works with, and the visibility of the columns that system parameters govern.
#include "module/Ztrq31CF.h"

#include <algorithm>

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "controls/FDbChkBox.h"
#include "controls/QvrEdit.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/PropAccess.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBCombos.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/AlertLog.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"

// Binds each component and event-handler name to its member. The strings must match the names the
// resource uses, because the resource gives components and handlers by name.
ZTRQ_PUBLISHED(TfrmZtrq31) {
    c.Component("btnHand", &TfrmZtrq31::btnHand);
    c.Component("BtnSearchs", &TfrmZtrq31::BtnSearchs);
    c.Component("edTG001", &TfrmZtrq31::edTG001);
    c.Component("txtTG001C1", &TfrmZtrq31::txtTG001C1);
    c.Component("edTG002", &TfrmZtrq31::edTG002);
    c.Component("edTG003", &TfrmZtrq31::edTG003);
    c.Component("edTG005", &TfrmZtrq31::edTG005);
    c.Component("txtTG005C1", &TfrmZtrq31::txtTG005C1);
    c.Component("edTG048", &TfrmZtrq31::edTG048);
    c.Component("edTG006", &TfrmZtrq31::edTG006);
    c.Component("txtTG006C1", &TfrmZtrq31::txtTG006C1);
    c.Component("edTG004", &TfrmZtrq31::edTG004);
    c.Component("edTG0041", &TfrmZtrq31::edTG0041);
    c.Component("edTG042", &TfrmZtrq31::edTG042);
    c.Component("txtTG042C", &TfrmZtrq31::txtTG042C);
    c.Component("cboTG047", &TfrmZtrq31::cboTG047);
    c.Component("edTG007", &TfrmZtrq31::edTG007);
    c.Component("edTG008", &TfrmZtrq31::edTG008);
    c.Component("edTG009", &TfrmZtrq31::edTG009);
    c.Component("edTG011", &TfrmZtrq31::edTG011);
    c.Component("edTG012", &TfrmZtrq31::edTG012);
    c.Component("edTG015", &TfrmZtrq31::edTG015);
    c.Component("edTG010", &TfrmZtrq31::edTG010);
    c.Component("edTG013", &TfrmZtrq31::edTG013);
    c.Component("txtTG013C1", &TfrmZtrq31::txtTG013C1);
    c.Component("edTG014", &TfrmZtrq31::edTG014);
    c.Component("edTG038", &TfrmZtrq31::edTG038);
    c.Component("edTG039", &TfrmZtrq31::edTG039);
    c.Component("chkTG036", &TfrmZtrq31::chkTG036);
    c.Component("tbsHead2", &TfrmZtrq31::tbsHead2);
    c.Component("edTG016", &TfrmZtrq31::edTG016);
    c.Component("edTG017", &TfrmZtrq31::edTG017);
    c.Component("edTG018", &TfrmZtrq31::edTG018);
    c.Component("edTG025", &TfrmZtrq31::edTG025);
    c.Component("edTG026", &TfrmZtrq31::edTG026);
    c.Component("edTG027", &TfrmZtrq31::edTG027);
    c.Component("edTG043", &TfrmZtrq31::edTG043);
    c.Component("edTG043C", &TfrmZtrq31::edTG043C);
    c.Component("edTG044", &TfrmZtrq31::edTG044);
    c.Component("txtTG044C", &TfrmZtrq31::txtTG044C);
    c.Component("edTG045", &TfrmZtrq31::edTG045);
    c.Component("edTG046", &TfrmZtrq31::edTG046);
    c.Component("tbsHead3", &TfrmZtrq31::tbsHead3);
    c.Component("edTG028", &TfrmZtrq31::edTG028);
    c.Component("edTG031", &TfrmZtrq31::edTG031);
    c.Component("edTG040", &TfrmZtrq31::edTG040);
    c.Component("edTG030", &TfrmZtrq31::edTG030);
    c.Component("edTG032", &TfrmZtrq31::edTG032);
    c.Component("edTG019", &TfrmZtrq31::edTG019);
    c.Component("edTG020", &TfrmZtrq31::edTG020);
    c.Component("edTG021", &TfrmZtrq31::edTG021);
    c.Component("edTG022", &TfrmZtrq31::edTG022);
    c.Component("edTG023", &TfrmZtrq31::edTG023);
    c.Component("edTG024", &TfrmZtrq31::edTG024);
    c.Component("cboTG037G", &TfrmZtrq31::cboTG037G);
    c.Component("cboTG047G", &TfrmZtrq31::cboTG047G);
    c.Component("cboTI004G", &TfrmZtrq31::cboTI004G);
    c.Component("cboTI026G", &TfrmZtrq31::cboTI026G);
    c.Component("cboTI011G", &TfrmZtrq31::cboTI011G);
    c.Component("memLNG", &TfrmZtrq31::memLNG);
    c.Component("PopSearchs", &TfrmZtrq31::PopSearchs);
    c.Component("miKMVQ41", &TfrmZtrq31::miKMVQ41);
    c.Component("miKMVQ47", &TfrmZtrq31::miKMVQ47);
    c.Component("miKMVQ49", &TfrmZtrq31::miKMVQ49);
    c.Component("miZTRQ32", &TfrmZtrq31::miZTRQ32);
    c.Component("miIPSTF_01", &TfrmZtrq31::miIPSTF_01);
    c.Method("FormCreate", &TfrmZtrq31::FormCreate);
    c.Method("btnHandClick", &TfrmZtrq31::btnHandClick);
    c.Method("gdBody1Enter", &TfrmZtrq31::gdBody1Enter);
    c.Method("miKMVQ41Click", &TfrmZtrq31::miKMVQ41Click);
    c.Method("miKMVQ47Click", &TfrmZtrq31::miKMVQ47Click);
    c.Method("miKMVQ49Click", &TfrmZtrq31::miKMVQ49Click);
    c.Method("miZTRQ32Click", &TfrmZtrq31::miZTRQ32Click);
    c.Method("miIPSTF_01Click", &TfrmZtrq31::miIPSTF_01Click);
}

namespace {

// The declaration's dates and its percentage (TG026 holds a fraction).
constexpr const char* kDateFields[] = {"TG003", "TG008", "TG009", "TG011",
                                       "TG012", "TG015", "TG016", "TG027"};
constexpr const char* kPercentField = "TG026";

// Shows or hides the body fields.
void ShowBodyFields(TDataSet* body, std::initializer_list<const char*> names, bool visible) {
    // A name that is not in the body's fields is skipped without an error.
    for (const char* name : names)
        if (TField* field = body->FindField(name)) field->SetVisible(visible);
}

}  // namespace

// --- Creation ----------------------------------------------------------------------------------------------

TfrmZtrq31::TfrmZtrq31(TComponent* owner) : TfrmDouble(owner) {
    // Inherited components are loaded only when a resource named after the class exists. The head
    // pages are ordered only after that, so the pages already exist.
    if (FindResource(TfrmZtrq31::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
    OrderHeadPages();
}

TfrmZtrq31::~TfrmZtrq31() = default;

// Declaration casts the data module back to this class.
TClass TfrmZtrq31::DataModuleClass() const {
    return TdmZtrq31::StaticClass();
}

TdmZtrq31* TfrmZtrq31::Declaration() const {
    // Null when the module is not yet made or is of another class; every caller here checks for
    // that.
    return dynamic_cast<TdmZtrq31*>(DataModule());
}

void TfrmZtrq31::FormCreate(TObject* Sender) {
    // The data module must exist before controls can be bound to its sources. Both steps come
    // before the inherited FormCreate.
    CreateDataModule();
    BindDataSources();
    TfrmDouble::FormCreate(Sender);
}

void TfrmZtrq31::OrderHeadPages() {
    // Pages the resource adds come after the inherited ones; the browse page stays last.
    int index = tbsUDF ? tbsUDF->PageIndex() + 1 : 1;
    for (TTabSheet* page : {tbsHead2, tbsHead3})
        if (page) page->SetPageIndex(index++);
}

void TfrmZtrq31::BindDataSources() {
    TdmZtrq31* dm = Declaration();
    if (!dm) return;
    // The resource names the fields only: a control of a head field takes dsMain, one of a body field
    // (the body grid's editors) dsBody1.
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* component = Components(i);
        const TPropInfo* field = GetPropInfo(component, "DataField");
        const TPropInfo* source = GetPropInfo(component, "DataSource");
        // Only a component that has both properties, with DataSource of class kind, is considered.
        if (!field || !source || source->Kind != tkClass) continue;
        const AnsiString name = GetStrProp(component, "DataField");
        // A control with no field name, or one already given a source, is left as it is.
        if (name.empty() || GetObjectProp(component, "DataSource")) continue;
        // The head is searched first, so a name found in both datasets goes to dsMain. A name
        // found in neither leaves the control unbound.
        if (dm->cdsMain->FindField(name)) {
            SetObjectProp(component, "DataSource", dm->dsMain);
        } else if (dm->cdsBody1->FindField(name)) {
            SetObjectProp(component, "DataSource", dm->dsBody1);
        }
    }
}

bool TfrmZtrq31::InitializeForm(const Variant& params) {
    const bool initialized = TfrmDouble::InitializeForm(params);
    // The fee window is made only once, and only after the inherited initialisation succeeded.
    if (initialized && !FeeForm) {
        try {
            FeeForm = static_cast<TfrmZtrq31HF*>(TfrmZtrq31HF::StaticClass()->CreateComponent(this));
        } catch (const std::exception& e) {
            // A silent abort passes through unlogged; it is not a failure to make the window.
            if (IsSilentAbort(e)) throw;
            // The declaration stays usable without its fee window: the fee button then does nothing. The
            // reason goes to the alert log, where support finds it.
            FeeForm = nullptr;
            // The log entry's program is the broker's program code, or "ZTRQ31" when there is no
            // broker.
            WriteAlertLog(Broker() ? Broker()->ProgramCode() : AnsiString("ZTRQ31"),
                          AnsiString("Ztrq31CF: the fee window could not be made: ") + e.what(), "D");
        }
    }
    return initialized;
}

void TfrmZtrq31::Notification(TComponent* component, TOperation operation) {
    TfrmDouble::Notification(component, operation);
    // Clears the pointer when the fee window is freed elsewhere, so later uses do not reach a
    // freed form.
    if (operation == opRemove && component == FeeForm) FeeForm = nullptr;
}

// --- Settings ----------------------------------------------------------------------------------------------

void TfrmZtrq31::LoadClientSettings() {
    // The inherited settings load first. Everything after them needs the data module and is
    // skipped without it.
    TfrmDouble::LoadClientSettings();
    TdmZtrq31* dm = Declaration();
    if (!dm) return;
    // Adding starts at the document type, and editing starts at the date.
    AddFocusControl = edTG001;
    EditFocusControl = edTG003;
    dm->SetCarryOverFields("TG001,TG005,TG003");
    dm->SetAutoBodySerial(true);
    // The number field is the last head key (TG002), taken from the key list with automatic numbering.
    DocumentDateField = "TG003";
    SetConfirmCodeField("TG037");
    SetBodyConfirmCodeField("TI025");
    SetConfirmDateField("TG041");
    // Each list is a dataset name, a colon, and comma-separated fields, with the datasets
    // separated by semicolons.
    SetRequiredFields(
        "cdsMain:TG003,TG005,TG006,TG016,TG017;cdsBody1:TI004,TI005,TI006,TI010;"
        "cdsHand:TH004,TH006,TH007");
    ProtectedFieldsB =
        "cdsMain:TG019,TG020,TG021,TG022,TG023,TG024,TG030,TG031,TG032;"
        "cdsBody1:TI006C1,TI017,TI018,TI022,TI023;cdsHand:TH005";
    // Usance days (TG025) take no decimals and the rate (TG018) takes seven.
    dm->SetFixedDigitFields(0, "CdsMain:TG025");
    dm->SetQuantityFields("CdsBody1:TI014,TI015,TI029,TI030,TI032");
    dm->SetFixedDigitFields(7, "CdsMain:TG018");
    // TG017 sets the price and money digits of the amounts held in the document's currency.
    TField* currency = dm->cdsMain->FindField("TG017");
    dm->SetCurrencyDigitFields(currency, cdtPrice, "CdsBody1:TI006C1");
    dm->SetCurrencyDigitFields(currency, cdtMoney,
                               "cdsMain:TG019,TG021,TG023,TG030,TG031,TG032;CdsBody1:TI017,TI018,TI023;"
                               "cdsHand:TH005");
    // With no currency field, these amounts keep money digits independent of TG017; they include
    // TG020, TG022 and TG024, which the rate turns into local amounts.
    dm->SetCurrencyDigitFields(nullptr, cdtMoney,
                               "CdsMain:TG020,TG022,TG024;cdsBody1:TI028,TI022,TI023,TI028C");
    BodyStatusFields = "TI010,TI010C1";
    DocumentFields = "cdsBody1:TI010";
    SetSignOffStatusField("TG047");
    // Edition 7.0.10 takes the print program from the host's program definition only.
    if constexpr (Edition::Is90) SetPrintProgram("ZTRR35");
}

void TfrmZtrq31::AfterInitialize() {
    TdmZtrq31* dm = Declaration();
    TBrokers* broker = Broker();
    const AnsiString sys024 = broker ? broker->SysParam("SYS024") : AnsiString();
    // Pricing needs both a broker and SYS070 "Y".
    const bool pricing = broker && broker->SysParam("SYS070") == "Y";
    // TI032 and TI033 start visible only for SYS024 "1" with pricing, and start hidden otherwise.
    // This runs before the inherited step, like the sign-off status below.
    if (dm) ShowBodyFields(dm->cdsBody1, {"TI032", "TI033"}, sys024 == "1" && pricing);
    // The sign-off status stays visible only when SYS060 is "Y"; without a broker it is hidden.
    if (!broker || broker->SysParam("SYS060") != "Y") {
        if (cboTG047) cboTG047->SetVisible(false);
        if (dm) {
            if (TField* status = dm->cdsMain->FindField("TG047")) status->SetVisible(false);
        }
    }
    TfrmDouble::AfterInitialize();
    // The panel is fitted after the inherited step, so it measures the visibility that step
    // leaves.
    FitHeadPanel();
    if (!dm) return;
    // Each date field gets the module's date mask, and the percentage gets its own mask. The data
    // module's before-post check then tests typed text against these masks.
    for (const char* name : kDateFields)
        if (TField* field = dm->cdsMain->FindField(name)) field->SetEditMask(dm->DateEditMask());
    if (TField* field = dm->cdsMain->FindField(kPercentField)) field->SetEditMask(dm->PercentEditMask());
    // SYS024 "1" or "2" hides TI029 to TI031, and "3" shows them. For "3" with pricing, TI032 and
    // TI033 are shown here after being hidden above. Any other value leaves all five as they are.
    if (sys024 == "1" || sys024 == "2") {
        ShowBodyFields(dm->cdsBody1, {"TI029", "TI030", "TI031"}, false);
    } else if (sys024 == "3") {
        ShowBodyFields(dm->cdsBody1, {"TI029", "TI030", "TI031"}, true);
        if (pricing) ShowBodyFields(dm->cdsBody1, {"TI032", "TI033"}, true);
    }
    // The controls show the document already opened in the formats and masks given since.
    RedrawDataSources();
}

void TfrmZtrq31::FitHeadPanel() {
    // The panel's height becomes the lowest bottom edge of its visible controls plus 6. A control
    // at Top 100 with Height 21 gives 127. With no visible control the height stays unchanged.
    if (!pnlHead) return;
    int bottom = 0;
    for (int i = 0; i < pnlHead->ControlCount(); ++i) {
        TControl* control = pnlHead->Controls(i);
        if (control->Visible()) bottom = std::max(bottom, control->Top() + control->Height());
    }
    if (bottom > 0) pnlHead->SetHeight(bottom + 6);
}

// --- Module questions --------------------------------------------------------------------------------------

AnsiString TfrmZtrq31::GetNewDocumentNumber() {
    // Gets the number from the inherited overload and keeps it in NewNumber. This is the number
    // the data module takes when a document type or date is validated with automatic numbering.
    AnsiString number;
    GetNewDocumentNumber(number);
    NewNumber = number;
    return number;
}

bool TfrmZtrq31::IsConfirmed() const {
    // Confirmed only when a confirm code field exists and its trimmed text is exactly "Y". A
    // missing field or any other value gives false.
    TField* code = ConfirmCodeField();
    return code && Trim(code->AsString()) == "Y";
}
