// The header/body document form: resource and creation, initialisation, the module's setters, the data
// module's questions, key conditions and the entry points supplied by later units.
#include "documents/DoubleCF.h"

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LangCommon.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"
#include "runtime/LibSys.h"
#include "runtime/MT_Doc.h"
#include "tools/libColormanage.h"
#include "tools/libUDF.h"

// Pairs each name string with the member or handler it stands for; the string, not the C++ member
// name, is the key used in lookups by name, so renaming a member needs no change here, but
// renaming a string does.
ZTRQ_PUBLISHED(TfrmDouble) {
    c.Component("pgBody", &TfrmDouble::pgBody);
    c.Component("tbsBody1", &TfrmDouble::tbsBody1);
    c.Component("gdBody1", &TfrmDouble::gdBody1);
    c.Component("sprBody", &TfrmDouble::sprBody);
    c.Component("pnlFoot", &TfrmDouble::pnlFoot);
    c.Component("ImgConfirm", &TfrmDouble::ImgConfirm);
    c.Component("btnConfirm", &TfrmDouble::btnConfirm);
    c.Component("btnUnConfirm", &TfrmDouble::btnUnConfirm);
    c.Component("btnInvalid", &TfrmDouble::btnInvalid);
    c.Component("btnAttach", &TfrmDouble::btnAttach);
    c.Component("miConfirm", &TfrmDouble::miConfirm);
    c.Component("miUnConfirm", &TfrmDouble::miUnConfirm);
    c.Component("miInvalid", &TfrmDouble::miInvalid);
    c.Component("miBBConfirm", &TfrmDouble::miBBConfirm);
    c.Component("miBBCancelConfirm", &TfrmDouble::miBBCancelConfirm);
    c.Component("miBodyToExcel", &TfrmDouble::miBodyToExcel);
    c.Component("miBodyToExcel2", &TfrmDouble::miBodyToExcel2);
    c.Component("btnFlow", &TfrmDouble::btnFlow);
    c.Component("DropDownPopupMenu", &TfrmDouble::DropDownPopupMenu);
    c.Component("QVPager", &TfrmDouble::QVPager);
    c.Component("Attach", &TfrmDouble::Attach);
    c.Component("mnuCopy", &TfrmDouble::mnuCopy);
    c.Component("btnVellumor", &TfrmDouble::btnVellumor);
    c.Component("btnSepVellumor", &TfrmDouble::btnSepVellumor);
    c.Component("popVellumor", &TfrmDouble::popVellumor);
    c.Component("miGoConfirm", &TfrmDouble::miGoConfirm);
    c.Component("miGoUnConfirm", &TfrmDouble::miGoUnConfirm);
    c.Component("miGoInvalid", &TfrmDouble::miGoInvalid);
    c.Component("miViewVellumor", &TfrmDouble::miViewVellumor);
    c.Component("mConfirmErp", &TfrmDouble::mConfirmErp);
    c.Component("mUpdateConfirm", &TfrmDouble::mUpdateConfirm);
    c.Method("FormCreate", &TfrmDouble::FormCreate);
    c.Method("FormShow", &TfrmDouble::FormShow);
    c.Method("FormDestroy", &TfrmDouble::FormDestroy);
    c.Method("FormKeyDown", &TfrmDouble::FormKeyDown);
    c.Method("FormKeyPress", &TfrmDouble::FormKeyPress);
    c.Method("pgHeadChange", &TfrmDouble::pgHeadChange);
    c.Method("gdBody1Enter", &TfrmDouble::gdBody1Enter);
    c.Method("gdBody1CalcCellColors", &TfrmDouble::gdBody1CalcCellColors);
    c.Method("gdBody1CalcTitleAttributes", &TfrmDouble::gdBody1CalcTitleAttributes);
    c.Method("gdBody1Exit", &TfrmDouble::gdBody1Exit);
    c.Method("gdBody1KeyDown", &TfrmDouble::gdBody1KeyDown);
    c.Method("gdBody1TitleButtonClick", &TfrmDouble::gdBody1TitleButtonClick);
    c.Method("miConfirmClick", &TfrmDouble::miConfirmClick);
    c.Method("miUnConfirmClick", &TfrmDouble::miUnConfirmClick);
    c.Method("miInvalidClick", &TfrmDouble::miInvalidClick);
    c.Method("btnReFreshClick", &TfrmDouble::btnReFreshClick);
    c.Method("miBodyToExcelClick", &TfrmDouble::miBodyToExcelClick);
    c.Method("miBodyToExcel2Click", &TfrmDouble::miBodyToExcel2Click);
    c.Method("mnuCopyClick", &TfrmDouble::mnuCopyClick);
    c.Method("btnAttachClick", &TfrmDouble::btnAttachClick);
    c.Method("btnFlowClick", &TfrmDouble::btnFlowClick);
    c.Method("QVPagerClick", &TfrmDouble::QVPagerClick);
    c.Method("btnVellumorClick", &TfrmDouble::btnVellumorClick);
    c.Method("miGoConfirmClick", &TfrmDouble::miGoConfirmClick);
    c.Method("miGoUnConfirmClick", &TfrmDouble::miGoUnConfirmClick);
    c.Method("miGoInvalidClick", &TfrmDouble::miGoInvalidClick);
    c.Method("miViewVellumorClick", &TfrmDouble::miViewVellumorClick);
    c.Method("mConfirmErpClick", &TfrmDouble::mConfirmErpClick);
    c.Method("mUpdateConfirmClick", &TfrmDouble::mUpdateConfirmClick);
    c.Method("miBBConfirmClick", &TfrmDouble::miBBConfirmClick);
    c.Method("miBBCancelConfirmClick", &TfrmDouble::miBBCancelConfirmClick);
    c.Method("miBBSelectAllClick", &TfrmDouble::miBBSelectAllClick);
    c.Method("miOpenKivrelClick", &TfrmDouble::miOpenKivrelClick);
    c.Method("miOpenF3WindowClick", &TfrmDouble::miOpenF3WindowClick);
    c.Method("miOpenF4WindowClick", &TfrmDouble::miOpenF4WindowClick);
    c.Method("BodyCustomDlg", &TfrmDouble::BodyCustomDlg);
    c.Method("gdHeadDblClick", &TfrmDouble::gdHeadDblClick);
    c.Method("pgHeadResize", &TfrmDouble::pgHeadResize);
    c.Method("FormResize", &TfrmDouble::FormResize);
    c.Method("gdBody1CalcTitleImage", &TfrmDouble::gdBody1CalcTitleImage);
    c.Method("gdBody1MouseMove", &TfrmDouble::gdBody1MouseMove);
    c.Method("gdBody1MouseDown", &TfrmDouble::gdBody1MouseDown);
    c.Method("gdBody1KeyUp", &TfrmDouble::gdBody1KeyUp);
}

// --- Creation ----------------------------------------------------------------------------------------------

TfrmDouble::TfrmDouble(TComponent* owner) : TfrmSingle(owner) {
    // InitInheritedComponent runs only when a resource under this class's own name is found, so a
    // class with no such resource skips it and keeps what the base constructor built.
    if (FindResource(TfrmDouble::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
}

TfrmDouble::~TfrmDouble() = default;

// Null when there is no data module or it is not a TdmDouble; every caller below checks for that
// before touching the datasets.
TdmDouble* TfrmDouble::DoubleModule() const {
    return dynamic_cast<TdmDouble*>(DataModule());
}

void TfrmDouble::FormCreate(TObject* Sender) {
    // The document-type lists are emptied before the base creation runs, and the head height is
    // read only after it, so headHeight_ records the page control as the base left it.
    DocTypes.Clear();
    DocTypeSettings.Clear();
    TfrmSingle::FormCreate(Sender);
    if (pgHead) headHeight_ = pgHead->Height();
    LoadStampBitmaps();
    AutoConfirm = 2;
    // A compile-time edition check; other editions keep whatever PrintFormatName the base set.
    if constexpr (Edition::Is90) PrintFormatName = "F01";
}

void TfrmDouble::FormDestroy(TObject* Sender) {
    // The base teardown runs first, then this form's own stamps, type lists and body colour rules
    // are released.
    TfrmSingle::FormDestroy(Sender);
    stamps_.clear();
    DocTypes.Clear();
    DocTypeSettings.Clear();
    bodyColorRules_.reset();
}

// --- Initialisation ----------------------------------------------------------------------------------------

void TfrmDouble::LoadSystemParameters() {
    TfrmSingle::LoadSystemParameters();
    // Only that edition loads the body UDF definitions, after the base parameters are in place.
    if constexpr (Edition::Is90) LoadBodyUDFDefinitions();
}

void TfrmDouble::LoadClientSettings() {
    // The base runs first so the three values set below win over anything it loaded.
    TfrmSingle::LoadClientSettings();
    AttachmentsEnabled = true;
    SignOffSetting = "N";
    BatchRunning = false;
}

void TfrmDouble::LoadRequiredFields() {
    TfrmSingle::LoadRequiredFields();
    // The body grid's customisation is applied before its required fields are read from the
    // customisation document.
    if (gdBody1) ApplyGridCustomization(gdBody1);
    // The body's required fields: those the customisation document marks in the body grid, then the
    // form's own list.
    AnsiString fields = GetCustomizationDoc()->ListFieldNames("gdBody1/*[Required='-1']");
    // Joins the two lists with a comma only when the first is non-blank: "A,B" and "C" give
    // "A,B,C"; an empty document list gives just "C".
    if (!Trim(BodyRequiredFields).empty()) fields += (Trim(fields).empty() ? "" : ",") + BodyRequiredFields;
    // Nothing is registered when both lists are blank; otherwise the dataset name leads, as in
    // "cdsBody1:A,B,C".
    if (!Trim(fields).empty()) AddRequiredFields("cdsBody1:" + fields);
    // Read again because the customisation applied above may have changed the page control's
    // height.
    if (pgHead) headHeight_ = pgHead->Height();
}

void TfrmDouble::AfterInitialize() {
    TfrmSingle::AfterInitialize();
    Relocate = true;
    TdmDouble* dm = DoubleModule();
    // The body grid is bound to the body data source only after the base initialisation, and only
    // when the module is a TdmDouble.
    if (dm && gdBody1) gdBody1->SetDataSource(dm->dsBody1);
    ShowBodyStatus();
    AdjustHeadPanel();
    SetupBodyQuery();
    LoadAttachmentKeys();
    RefreshAttachmentImage();
    if (btnVellumor) {
        // Decided once here, so a sign-off field name set later does not change the button until
        // this runs again.
        const bool visible = SignOffButtonVisible();
        btnVellumor->SetVisible(visible);
        if (btnSepVellumor) btnSepVellumor->SetVisible(visible);
        // The toolbar is rearranged after the visibility change so the buttons are laid out for
        // the new state.
        if (ToolBar1) ArrangeToolBarButtons(ToolBar1);
    }
    LoadDocTypeSettings();
    // The program's element 8 rules an empty body: ask (1), refuse (2); anything else saves unchecked.
    const Byte policy = Broker() ? Broker()->SignOffKind() : 0;
    // A kind of 3, or no broker at all, leaves the policy at 0.
    EmptyBodyPolicy = policy == 1 || policy == 2 ? policy : 0;
}

bool TfrmDouble::SignOffButtonVisible() const {
    // Hidden without a broker or without a sign-off status field name; otherwise SYS060 must be
    // "Y".
    if (!Broker() || signOffStatusFieldName_.empty()) return false;
    const bool signOff = Broker()->SysParam("SYS060") == "Y";
    // In that edition SYS174 set to "Y" is enough; elsewhere both program values below must be
    // non-blank.
    if (Edition::Is90 && signOff && Broker()->SysParam("SYS174") == "Y") return true;
    return signOff && !Trim(Broker()->ProgramFlags()).empty() && !Trim(Broker()->ProgramText6()).empty();
}

AnsiString TfrmDouble::FormText(const char* key, const char* defaultUtf8) {
    AnsiString text;
    // Looks the key up in the "TfrmDouble" section; the fallback text is converted from UTF-8 with
    // code page 936 before use.
    GetLanguageMessage(dtClient, "TfrmDouble", key, text, Utf8ToAnsi(defaultUtf8, 936));
    return text;
}

// --- Setters -----------------------------------------------------------------------------------------------

void TfrmDouble::SetConfirmCodeField(const AnsiString& name) {
    // Stores the name only; ConfirmCodeField reads it on each call, so the new name applies from
    // the next lookup.
    if (name != confirmCodeFieldName_) confirmCodeFieldName_ = name;
}

void TfrmDouble::SetBodyConfirmCodeField(const AnsiString& name) {
    // Stores the name only; nothing is refreshed.
    if (name != bodyConfirmCodeFieldName_) bodyConfirmCodeFieldName_ = name;
}

// Stores the name only; nothing is refreshed.
void TfrmDouble::SetConfirmDateField(const AnsiString& name) {
    if (name != confirmDateFieldName_) confirmDateFieldName_ = name;
}

// Stores the name only; SignOffButtonVisible reads it, which AfterInitialize calls once.
void TfrmDouble::SetSignOffStatusField(const AnsiString& name) {
    if (name != signOffStatusFieldName_) signOffStatusFieldName_ = name;
}

TField* TfrmDouble::ConfirmCodeField() const {
    TdmDouble* dm = DoubleModule();
    // Null when the module is missing, the name is empty or the head dataset is closed; FindField
    // also gives null for an unknown name.
    if (!dm || confirmCodeFieldName_.empty() || !dm->cdsMain->Active()) return nullptr;
    return dm->cdsMain->FindField(confirmCodeFieldName_);
}

// --- Questions ---------------------------------------------------------------------------------------------

bool TfrmDouble::IsConfirmedOrVoided() const {
    TField* field = ConfirmCodeField();
    // A missing or null code counts as neither confirmed nor voided.
    if (!field || field->IsNull()) return false;
    const AnsiString code = Trim(field->AsString());
    // Compared after trimming and case-sensitively: " V" matches, "y" does not.
    return code == "Y" || code == "U" || code == "V";
}

bool TfrmDouble::IsAfterClosingDate() const {
    TdmDouble* dm = DoubleModule();
    // With the check off, no closing date, no module or no date field name, the document counts as
    // after the closing date.
    if (!ClosingDateCheck || ClosingDate <= 0 || !dm || DocumentDateField.empty()) return true;
    TField* field = dm->cdsMain->Active() ? dm->cdsMain->FindField(DocumentDateField) : nullptr;
    if (!field) return true;
    TDateTime date = 0;
    if (!field->IsNull()) {
        const TFieldType type = field->DataType();
        // Date-typed fields are read as dates; any other type is parsed from its trimmed text by
        // YmdToDate.
        date = type == ftDate || type == ftDateTime || type == ftTime ? field->AsDateTime()
                                                                      : YmdToDate(Trim(field->AsString()));
    }
    // Whole days only: a document at 45000.7 against a closing date of 45000.0 compares 45000 to
    // 45000 and is not after it; a null date stays 0 and never passes.
    return static_cast<int>(date) > static_cast<int>(ClosingDate);
}

void TfrmDouble::CopyHeadKeysToBody() {
    TdmDouble* dm = DoubleModule();
    // The head's values carried into the lines (its keys, a void's code) are no change of the lines' own:
    // their rules (repeated lines, totals made of the lines) stay out of it.
    if (dm) EditEveryBodyLine([dm] { dm->CopyMappedHeadFields(); }, true);
}

void TfrmDouble::EditEveryBodyLine(const std::function<void()>& change, bool quiet) {
    TdmDouble* dm = DoubleModule();
    if (!dm || !dm->cdsBody1->Active()) return;
    TClientDataSet* body = dm->cdsBody1;
    // A pending edit is posted first so the loop starts from saved data.
    if (DataSetEditing(body)) body->Post();
    const TBookmark mark = body->GetBookmark();
    TDataSetEvents events;
    // With quiet set, the body's event handlers are saved and detached until the loop ends.
    if (quiet) SaveDataSetEvents(body, events);
    body->DisableControls();
    try {
        for (body->First(); !body->Eof(); body->Next()) {
            body->Edit();
            change();
            // Posted only if the change left the record in edit state, since the change may post
            // it itself.
            if (DataSetEditing(body)) body->Post();
        }
        // The old position is restored only when its bookmark still points at a record.
        if (body->BookmarkValid(mark)) body->GotoBookmark(mark);
    } catch (...) {
        // On any exception, controls and saved events are put back before it is rethrown, leaving
        // the dataset usable.
        body->EnableControls();
        if (quiet) RestoreDataSetEvents(body, events);
        throw;
    }
    body->EnableControls();
    if (quiet) RestoreDataSetEvents(body, events);
}

AnsiString TfrmDouble::JoinFieldPrefix(const AnsiString& prefix, const AnsiString& field) {
    // A blank prefix gives the field alone; "H" and "NO" give "H.NO".
    return Trim(prefix).empty() ? field : prefix + "." + field;
}

AnsiString TfrmDouble::MakeRpadExpression(const AnsiString& expression, int width) {
    // For "NO" and 10 this gives "RPAD(NO,10,' ')".
    return "RPAD(" + expression + "," + IntToStr(width) + ",' ')";
}

AnsiString TfrmDouble::HeadTable() const {
    // Empty without a broker; the table name is the M11_TABLE value of the session list.
    return Broker() ? Broker()->SessionList().Values("M11_TABLE") : AnsiString();
}

AnsiString TfrmDouble::BodyTable() const {
    // Empty without a broker; the table name is the D11_TABLE value of the session list.
    return Broker() ? Broker()->SessionList().Values("D11_TABLE") : AnsiString();
}

AnsiString TfrmDouble::KeyCondition(const AnsiString& finalNumber) const {
    // Every key is matched with "=".
    return KeyConditionText(finalNumber, false);
}

AnsiString TfrmDouble::KeyConditionText(const AnsiString& finalNumber, bool onward) const {
    TdmDouble* dm = DoubleModule();
    if (!dm) return AnsiString();
    const AnsiString table = HeadTable();
    // Only the first comma-separated name of the number field is the one that finalNumber
    // replaces.
    const AnsiString numberField = Trim(GetTokenN(dm->GetNumberField(), ",", 1));
    AnsiString condition;
    const int count = CountTokens(dm->KeyFields(), ",");
    for (int n = 1; n <= count; ++n) {
        const AnsiString name = Trim(GetTokenN(dm->KeyFields(), ",", n));
        TField* field = dm->cdsMain->FindField(name);
        // A key absent from the head dataset is skipped, so no term is written for it.
        if (!field) continue;
        const AnsiString value =
            !finalNumber.empty() && SameText(name, numberField) ? finalNumber : Trim(field->AsString());
        // Only the last listed key takes ">=" when onward is set; if that key was skipped, every
        // term stays "=".
        const char* op = onward && n == count ? ">=" : "=";
        condition += JoinFieldPrefix(table, name) + op + QuotedKeyValue(field, value) + " and ";
    }
    // Drops the trailing " and "; with keys "NO,SEQ", table "H" and onward set, the result reads
    // H.NO=… and H.SEQ>=…, and it is empty when no key field is found.
    if (condition.size() >= 5) condition.resize(condition.size() - 5);
    return condition;
}

// --- Fields by table ---------------------------------------------------------------------------------------

TField* TfrmDouble::FindHeadField(const AnsiString& table, const AnsiString& field) {
    // The base lookup comes first; only when it finds nothing is the body dataset tried, and only
    // for the body table's name.
    if (TField* found = TfrmSingle::FindHeadField(table, field)) return found;
    TdmDouble* dm = DoubleModule();
    if (dm && SameText(table, BodyTable()) && dm->cdsBody1->Active()) return dm->cdsBody1->FindField(field);
    return nullptr;
}

TField* TfrmDouble::FieldByTableField(const AnsiString& reference) {
    TdmDouble* dm = DoubleModule();
    const size_t dot = reference.find('.');
    // Without a dot, or without a module, nothing is looked up.
    if (!dm || dot == AnsiString::npos) return nullptr;
    const AnsiString table = reference.substr(0, dot);
    // Split at the first dot only, so "A.B.C" looks for the field "B.C" in table "A".
    const AnsiString field = reference.substr(dot + 1);
    // The head table is tried before the body, so when both table names match, the head dataset
    // wins.
    if (SameText(table, HeadTable()) && dm->cdsMain->Active()) return dm->cdsMain->FindField(field);
    if (SameText(table, BodyTable()) && dm->cdsBody1->Active()) return dm->cdsBody1->FindField(field);
    return nullptr;
}

void TfrmDouble::btnReFreshClick(TObject*) {
    RefreshQuery();
}

void TfrmDouble::miBodyToExcelClick(TObject*) {
    // The two export menu items differ only in the flag passed to the module.
    if (TdmDouble* dm = DoubleModule()) dm->ExportHeadBodyToExcel(true);
}

void TfrmDouble::miBodyToExcel2Click(TObject*) {
    if (TdmDouble* dm = DoubleModule()) dm->ExportHeadBodyToExcel(false);
}
