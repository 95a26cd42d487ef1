// The base document form: initialisation, protected and required field lists, the customisation
// document and the user settings.
#include <algorithm>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "framework/BaseCF.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/PropAccess.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/DispatchConnection.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrids.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"
#include "runtime/LibVCLs.h"
#include "runtime/LibXml.h"
#include "runtime/MT_Doc.h"

namespace {

// The parts of a text between the delimiter (empty parts kept).
std::vector<AnsiString> SplitText(const AnsiString& text, char delimiter) {
    // Each delimiter closes one part and the text after the last one is a final part, so "a;;b"
    // gives "a", "", "b" and an empty text gives one empty part; callers trim or skip what they
    // cannot use.
    std::vector<AnsiString> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(delimiter, start);
        // At the last part end is npos, and substr then takes everything from start to the end of
        // the text.
        parts.push_back(text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start));
        if (end == AnsiString::npos) return parts;
        start = end + 1;
    }
}

// Trimmed field names, first occurrence kept, empty names dropped.
void AppendUnique(std::vector<AnsiString>& names, const AnsiString& list) {
    // Names are compared exactly with those already gathered, so " a , b ,a" adds a and b, while
    // "Qty" and "QTY" would both stay.
    for (const AnsiString& part : SplitText(list, ',')) {
        const AnsiString name = Trim(part);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
}

AnsiString JoinNames(const std::vector<AnsiString>& names) {
    // Names are joined by commas with no spaces: {A, B} gives "A,B", and an empty vector gives an
    // empty text.
    AnsiString text;
    for (const AnsiString& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

// The dataset behind a control's published DataSource (nullptr when none).
TDataSet* ControlDataSet(TComponent* control) {
    // Only a class-typed DataSource property is read; a control without one, or whose object is
    // not a TDataSource, yields nullptr.
    if (GetPropKindByName(control, "DataSource") != tkClass) return nullptr;
    auto* source = dynamic_cast<TDataSource*>(GetObjectProp(control, "DataSource"));
    return source ? source->DataSet() : nullptr;
}

}  // namespace

// --- Initialisation ----------------------------------------------------------------------------------------

void TfrmBase::LoadClientSettings() {
    TfrmRadical::LoadClientSettings();
    // These flags are reset on every load, after the base class has loaded its own settings.
    ItemMasterLookup = true;
    SaveFailed = false;
    PreviewMode = false;
}

void TfrmBase::LoadSystemParameters() {
    TfrmRadical::LoadSystemParameters();
    // Without a base data module nothing below runs: neither the rebinding, the browse status nor
    // the owner rights.
    TdmBase* dm = BaseModule();
    if (!dm) return;
    dm->ShowAuditFields(false);
    // Each TDataSource owned by the module goes through RebindDataSources before the module's
    // AfterSystemParameters runs.
    for (int i = 0; i < dm->ComponentCount(); ++i)
        if (auto* source = dynamic_cast<TDataSource*>(dm->Components(i))) RebindDataSources(source);
    dm->AfterSystemParameters();
    // The form starts in browse status (kind 1), and the head's owner rights are applied to
    // cdsMain.
    ShowModeStatus(1);
    ApplyOwnerRights(dm->cdsMain);
    // The server's address and port; blank for the server in this process.
    if (Status && Status->Panels()->Count() > 0 && dm->MIDAS) {
        // The last panel receives the text, e.g. "host - 211", or an empty text for an in-process
        // server.
        SetStatusText(Status->Panels()->Count() - 1,
                      dm->MIDAS->InProcess() ? AnsiString()
                                             : dm->MIDAS->Address() + " - " + IntToStr(dm->MIDAS->Port()));
    }
}

void TfrmBase::AfterInitialize() {
    // The base initialisation, the field protection and the hint pass run only with a base data
    // module; the two user settings below are read in either case.
    if (TdmBase* dm = BaseModule()) {
        TfrmRadical::AfterInitialize();
        ApplyFieldProtection();
        // A control with no short hint gets a blank one, so that the hint window shows nothing rather than
        // the long hint.
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* control = Controls(i);
            // "Save|Saves the record" keeps its short hint "Save"; an empty hint becomes " ", and
            // "|long text" becomes " |long text".
            if (Trim(GetShortHint(control->Hint())).empty()) control->SetHint(" " + control->Hint());
        }
        dm->LoadNumberSettings();
    }
    // Both settings default to true when the user has stored nothing.
    IsFocusPageOne = ReadUserSetting("InputSettings001", "IsFocusPageOne", true);
    IsKeepOnAdd = ReadUserSetting("InputSettings002", "IsKeepOnAdd", true);
}

void TfrmBase::AfterFormShow() {
    TfrmRadical::AfterFormShow();
    // Edition 7.0.10 loads them in every open mode.
    if (Edition::Is7010 || OpenMode() != 10) {
        try {
            LoadRequiredFields();
        } catch (const ECustomizationError& e) {
            // The user is told, and the form's own required fields are loaded without the customisation.
            Application->ShowException(e);
            // This call gets the empty document that GetCustomizationDoc cached before it threw,
            // so the call does not throw again.
            LoadRequiredFields();
        }
    }
    LoadGridViews();
    HighlightRequiredFields();
    TdmBase* dm = BaseModule();
    if (!dm || !Broker()) return;
    // Each of the four session settings that names a table loads that table's number precision;
    // blank settings are skipped.
    for (const char* setting : {"M11_TABLE", "D11_TABLE", "H11_TABLE", "F11_TABLE"}) {
        const AnsiString table = Trim(Broker()->SessionList().Values(setting));
        if (!table.empty()) dm->LoadNumberPrecision(table);
    }
}

// --- Protected field lists ---------------------------------------------------------------------------------

void TfrmBase::ApplyFieldProtection() {
    // Right 34 makes list A read-only; without 34 and without 32 it is hidden; with 32 but not 34
    // it is left as designed. List B follows the same pattern with rights 35 and 33.
    if (HasFunctionRight(34)) {
        ApplyFieldList(ProtectedFieldsA, false);
    } else if (!HasFunctionRight(32)) {
        ApplyFieldList(ProtectedFieldsA, true);
    }
    if (HasFunctionRight(35)) {
        ApplyFieldList(ProtectedFieldsB, false);
    } else if (!HasFunctionRight(33)) {
        ApplyFieldList(ProtectedFieldsB, true);
    }
    // The trimmed SYS024 value "1" hides both lists, "2" only list B and "3" only list A; any
    // other value, or no broker, hides nothing.
    const AnsiString sys024 = Broker() ? Trim(Broker()->SysParam("SYS024")) : AnsiString();
    if (sys024 == "1") {
        ApplyFieldList(Sys024FieldsA, true);
        ApplyFieldList(Sys024FieldsB, true);
    } else if (sys024 == "2") {
        ApplyFieldList(Sys024FieldsB, true);
    } else if (sys024 == "3") {
        ApplyFieldList(Sys024FieldsA, true);
    }
    // Controls unbound by an earlier run no longer name their field: they are kept off by name.
    for (const AnsiString& name : protectedControls_)
        if (TComponent* component = FindComponent(name)) SetOrdPropByName(component, "Enabled", 0);
}

TDataSet* TfrmBase::ModuleDataSet(const AnsiString& name) const {
    // Matching is case-insensitive and returns the first match; an empty name or a missing module
    // gives nullptr.
    TdmRadical* dm = DataModule();
    if (!dm || name.empty()) return nullptr;
    for (int i = 0; i < dm->ComponentCount(); ++i) {
        auto* dataSet = dynamic_cast<TDataSet*>(dm->Components(i));
        if (dataSet && SameText(dataSet->Name(), name)) return dataSet;
    }
    return nullptr;
}

void TfrmBase::ApplyFieldList(const AnsiString& list, bool hide) {
    // Entries without a colon, with an unknown dataset or with unknown fields are skipped
    // silently.
    if (Trim(list).empty() || !DataModule()) return;
    for (const AnsiString& entry : SplitText(list, ';')) {
        const std::size_t colon = entry.find(':');
        if (colon == AnsiString::npos) continue;
        TDataSet* dataSet = ModuleDataSet(Trim(entry.substr(0, colon)));
        if (!dataSet) continue;
        for (const AnsiString& part : SplitText(entry.substr(colon + 1), ',')) {
            TField* field = dataSet->FindField(Trim(part));
            if (!field) continue;
            // Controls are matched against the field's own name, compared case-insensitively with
            // their DataField, not against the dataset of their DataSource.
            const AnsiString name = field->FieldName();
            if (hide) {
                field->SetVisible(false);
            } else {
                field->SetReadOnly(true);
            }
            for (int i = 0; i < ComponentCount(); ++i) {
                TComponent* component = Components(i);
                if (GetPropKindByName(component, "DataField") != tkLString) continue;
                AnsiString bound;
                GetStrPropByName(component, "DataField", bound);
                if (!SameText(bound, name)) continue;
                if (hide) {
                    // Clearing DataField means a later run cannot find this control by its field.
                    // Its upper-cased name therefore goes into protectedControls_, where
                    // ApplyFieldProtection disables it again.
                    SetStrPropByName(component, "DataField", "");
                    SetOrdPropByName(component, "Enabled", 0);
                    protectedControls_.insert(UpperCase(component->Name()));
                } else {
                    SetOrdPropByName(component, "ReadOnly", 1);
                    SetOrdPropByName(component, "TabStop", 0);
                }
                // Hidden and read-only controls alike take the form's colour.
                SetOrdPropByName(component, "Color", Color());
            }
        }
    }
}

// --- Required fields ---------------------------------------------------------------------------------------

void TfrmBase::SetRequiredFields(const AnsiString& list) {
    // An unchanged text returns at once, so repeated loads do not rebuild the list.
    if (list == requiredFields_) return;
    std::vector<std::pair<AnsiString, std::vector<AnsiString>>> entries;
    for (const AnsiString& part : SplitText(list, ';')) {
        const AnsiString entry = Trim(part);
        const std::size_t colon = entry.find(':');
        if (colon == AnsiString::npos) continue;
        const AnsiString dataSet = Trim(entry.substr(0, colon));
        const AnsiString fields = entry.substr(colon + 1);
        // An entry whose dataset or field part is blank is dropped.
        if (dataSet.empty() || Trim(fields).empty()) continue;
        std::vector<AnsiString> names;
        AppendUnique(names, fields);
        // A later entry for the same dataset takes the earlier one's place; its fields come after.
        const auto earlier = std::find_if(entries.begin(), entries.end(),
                                          [&](const auto& e) { return SameText(e.first, dataSet); });
        if (earlier != entries.end()) {
            // For "cdsMain:A,B;cdsLine:X;CDSMAIN:C,A", the third entry gathers C,A and then A,B,
            // giving C,A,B. The result is "cdsLine:X;CDSMAIN:C,A,B": the later spelling and
            // position win.
            AppendUnique(names, JoinNames(earlier->second));
            entries.erase(earlier);
        }
        if (!names.empty()) entries.emplace_back(dataSet, std::move(names));
    }
    AnsiString text;
    for (const auto& [dataSet, names] : entries)
        text += (text.empty() ? "" : ";") + dataSet + ":" + JoinNames(names);
    requiredFields_ = text;
}

void TfrmBase::AddRequiredFields(const AnsiString& list) {
    // When the list is still empty, the leading ";" makes an empty part, which SetRequiredFields
    // drops.
    SetRequiredFields(requiredFields_ + ";" + list);
}

void TfrmBase::LoadRequiredFields() {
    TfrmRadical::LoadRequiredFields();
    TMT_Doc* doc = GetCustomizationDoc();
    try {
        // The document may change controls on the form before the rights are applied again below.
        doc->ApplyToForm(this);
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        // A setting that no longer fits its control is left out; the form still opens.
        LogAlert(AnsiString("BaseCF-customisation:") + e.what());
    }
    // The document may show or enable what the rights switched off: the rights are applied again.
    ApplyFieldProtection();
    UpdateCommandStates();
    // Components that the document marks Required='-1' add their field names as a cdsMain entry,
    // which SetRequiredFields merges with any earlier cdsMain entry.
    const AnsiString fields = doc->ListFieldNames("Components/*[Required='-1']");
    if (!Trim(fields).empty()) SetRequiredFields(requiredFields_ + ";cdsMain:" + fields);
}

bool TfrmBase::CheckRequiredFields(TDataSet* dataSet) {
    // Only edit (1) and insert (2) are checked; in browse mode every record passes.
    if (formMode_ != 1 && formMode_ != 2) return true;
    return CheckRequiredFieldList(dataSet, requiredFields_);
}

bool TfrmBase::CheckRequiredFieldList(TDataSet* dataSet, const AnsiString& list) {
    TField* field = nullptr;
    // Only the first blank field of the list is reported, by its display label, and the user is
    // taken to it.
    if (!FindFirstBlankField(dataSet, list, field)) return true;
    ShowMessageCode("E", "000003", {field->DisplayLabel()});
    BringFieldIntoView(dataSet, field);
    return false;
}

void TfrmBase::BringFieldIntoView(TDataSet* dataSet, TField* field) {
    TdmBase* dm = BaseModule();
    // For a dataset other than the head, the active grid is tried first when it shows that
    // dataset: only its selected column moves, and the method ends there.
    if (dm && dataSet != dm->cdsMain) {
        if (TDBGrid* grid = ActiveDataGrid(); grid && ControlDataSet(grid) == dataSet) {
            grid->SetSelectedField(field);
            return;
        }
    }
    TWinControl* target = nullptr;
    // Otherwise the target is the first windowed, non-grid control bound to the same dataset and
    // field; when there is none, nothing moves.
    for (int i = 0; i < ComponentCount() && !target; ++i) {
        auto* control = dynamic_cast<TWinControl*>(Components(i));
        if (!control || dynamic_cast<TDBGrid*>(control) || ControlDataSet(control) != dataSet) continue;
        AnsiString bound;
        GetStrPropByName(control, "DataField", bound);
        if (SameText(bound, field->FieldName())) target = control;
    }
    if (!target) return;
    // Every enclosing page is brought to the front, unless its page control cannot show it.
    for (TWinControl* parent = target->Parent(); parent; parent = parent->Parent()) {
        auto* sheet = dynamic_cast<TTabSheet*>(parent);
        if (!sheet || !sheet->TabVisible()) continue;
        TPageControl* pages = sheet->PageControl();
        // A hidden or disabled page control ends the walk, so the outer pages are left as they
        // are.
        if (!pages || !pages->Visible() || !pages->Enabled()) break;
        pages->SetActivePage(sheet);
    }
    if (target->CanFocus()) target->SetFocus();
}

// --- Customisation document and user settings -----------------------------------------------------------

TMT_Doc* TfrmBase::GetCustomizationDoc() {
    // The document is built once per form; every later call returns the cached one.
    if (customizationDoc_) return customizationDoc_.get();
    AnsiString text;
    TdmBase* dm = BaseModule();
    if (dm && Broker()) {
        try {
            const Variant answer = dm->AppServer().Exec(
                "GetFormat", {Variant(Broker()->ProgramCode()), Variant(Broker()->DatabaseName())});
            text = VarToStr(VarToAnsiCP(answer, 936));
        } catch (const std::exception& e) {
            // No stored customisation: the form keeps its design.
            if (IsSilentAbort(e)) throw;
            text.clear();
        }
    }
    AnsiString failure;
    if (!Trim(text).empty()) {
        try {
            customizationDoc_ = TMT_Doc::CreateFromXML(text);
        } catch (const std::exception& e) {
            if (IsSilentAbort(e)) throw;
            failure = e.what();
            // Only edition 9.0 logs the parse failure here; edition 7.0.10 reports it through the
            // exception below.
            if constexpr (Edition::Is90) LogAlert("BaseCF-GetFormat:" + failure);
        }
    }
    // A failed call, a blank answer or a failed parse leave an empty document, so the design stays
    // unchanged and the next call reuses that document.
    if (!customizationDoc_) customizationDoc_ = std::make_unique<TMT_Doc>();
    // Document values are passed through ConvertVariantByUIMode before they reach the form.
    customizationDoc_->SetConverter([this](const AnsiString& value) {
        Variant converted;
        ConvertVariantByUIMode(Variant(value), converted);
        return VarToStr(converted);
    });
    // Edition 7.0.10 lets the failure out; the empty document stays for whatever asks next, so the form
    // goes on with its own design.
    if (Edition::Is7010 && !failure.empty())
        throw ECustomizationError("The form's stored customisation cannot be read: " + failure);
    return customizationDoc_.get();
}

void TfrmBase::ApplyGridCustomization(TComponent* grid) {
    if (!grid) return;
    // The document's settings for the grid are looked up by the grid's component name.
    GetCustomizationDoc()->ApplyToGrid(grid, grid->Name());
}

bool TfrmBase::ReadUserSetting(const AnsiString& section, const AnsiString& key, bool defaultValue) {
    TBrokers* broker = Broker();
    if (!broker) return defaultValue;
    try {
        Variant answer;
        broker->GetCounter("GetUserDefine",
                           VarArrayOf({Variant(broker->CompanyCode()), Variant(broker->UserCode()),
                                       Variant(broker->ProgramCode()), Variant(section)}),
                           answer);
        const AnsiString text = VarToStr(answer);
        // A blank answer means the user has no saved section, so the default applies.
        if (Trim(text).empty()) return defaultValue;
        pugi::xml_document document;
        LoadXmlDocument(text, document);
        // The key is a child element of the root. For "<r><IsKeepOnAdd>False</IsKeepOnAdd></r>"
        // the result is false; a missing child gives the default.
        const pugi::xml_node node = document.document_element().child(key.c_str());
        if (!node) return defaultValue;
        // The comparison is exact, so "true" or "1" read as false.
        return AnsiString(node.text().get()) == "True";
    } catch (const std::exception& e) {
        // A setting that cannot be read is the default: the user has not chosen otherwise.
        if (IsSilentAbort(e)) throw;
        return defaultValue;
    }
}
