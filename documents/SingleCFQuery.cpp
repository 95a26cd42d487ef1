// The single-table document form: query by example, the saved query schemes, the colour filter, the
// options dialog and the combo boxes that must be filled.
#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "documents/ScreenCursor.h"
#include "documents/SingleCF.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/IdentMaps.h"
#include "platform/classes/PropAccess.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/DispatchConnection.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keyboard.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"

namespace {

// The provider of the user's saved query schemes.
constexpr const char* kSchemeProvider = "pvdConSave";

// Replaces every "$$" (the database prefix of table names) by the database name and "..".
AnsiString ExpandDatabasePrefix(const AnsiString& text, const AnsiString& database) {
    return StringReplace(text, "$$", database + "..", rfReplaceAll | rfIgnoreCase);
}

// True when the required list names the field for the dataset.
bool IsRequired(const AnsiString& list, const AnsiString& dataSetName, const AnsiString& fieldName) {
    const int count = CountTokens(list, ";");
    for (int i = 1; i <= count; ++i) {
        const AnsiString entry = GetTokenN(list, ";", i);
        const std::size_t colon = entry.find(':');
        if (colon == AnsiString::npos || !SameText(Trim(entry.substr(0, colon)), dataSetName)) continue;
        const AnsiString fields = entry.substr(colon + 1);
        const int n = CountTokens(fields, ",");
        for (int k = 1; k <= n; ++k)
            if (SameText(Trim(GetTokenN(fields, ",", k)), fieldName)) return true;
    }
    return false;
}

}  // namespace

// The head reopens quietly (the failure goes to the alert log and the head stays closed): a condition
// the server cannot run is reported here as the failure it is.
void TfrmSingle::RequireHeadOpen() {
    TdmSingle* dm = SingleModule();
    if (dm && !dm->cdsMain->Active())
        throw EDatabaseError("The documents cannot be opened with this condition");
}

// --- Query -------------------------------------------------------------------------------------------------

void TfrmSingle::ShowQueryError(const AnsiString& text) {
    MessageDlg(ToUIText(text), mtError, TMsgDlgButtons{mbOK});
    ShowMessageCode("W", "000001");
}

void TfrmSingle::OpenHeadForQuery(const AnsiString& where, const AnsiString& order, int rowLimit) {
    TdmSingle* dm = SingleModule();
    if (!dm) return;
    try {
        TScreenCursor hourglass(crHourGlass);
        if (SqlType() == 0 && !VarIsEmpty(dm->AppServer()))
            Variant(dm->AppServer()).Exec("SetTopRow", {Variant(rowLimit)});
        AnsiString adjusted;
        AdjustQueryCondition(where, adjusted);
        OpenDataSetWhere(dm->cdsMain, adjusted, order);
        RequireHeadOpen();
        ColorCondition = adjusted;
        SetMode(0);
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        ShowQueryError(e.what());
    }
}

bool TfrmSingle::QueryRecords() {
    TdmSingle* dm = SingleModule();
    if (!dm) return false;
    int rowLimit = Broker() ? StrToIntDef(Trim(Broker()->SysParam("SYS151")), 0) : 0;
    AnsiString where;
    AnsiString order;
    bool ran = false;
    try {
        ran = RunQueryDialog(rowLimit, where, order);
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        ShowQueryError(e.what());
    }
    if (ran) OpenHeadForQuery(where, order, rowLimit);
    if (pgHead && tbsBrowse) pgHead->SetActivePage(tbsBrowse);
    SetFocusIfCan(gdHead);
    return ran;
}

// --- Saved query schemes -----------------------------------------------------------------------------------

void TfrmSingle::LoadSavedConditions() {
    TdmSingle* dm = SingleModule();
    if (!dm || !mnCondition || !btnQuery || !Broker() || !dm->MIDAS || VarIsEmpty(dm->AppServer())) return;
    mnCondition->Items()->Clear();
    try {
        Variant(dm->AppServer())
            .Exec("LoadTable",
                  {VarArrayOf({Variant(Broker()->UserCode()), Variant(Broker()->ProgramCode())})});
        if (!schemes_) {
            schemes_ = new TClientDataSet(this);
            schemes_->SetProviderName(kSchemeProvider);
        }
        schemes_->SetRemoteServer(dm->MIDAS);
        schemes_->Close();
        schemes_->Open();
    } catch (const std::exception& e) {
        // Saved schemes are a convenience: without them the query button still queries.
        if (IsSilentAbort(e)) throw;
        LogAlert(AnsiString("SingleCF-schemes:") + e.what());
    }
    if (!schemes_ || !schemes_->Active() || schemes_->IsEmpty()) {
        btnQuery->SetStyle(tbsButton);
        btnQuery->SetDropdownMenu(nullptr);
        return;
    }
    btnQuery->SetStyle(tbsDropDown);
    btnQuery->SetDropdownMenu(mnCondition);
    int index = 0;
    for (schemes_->First(); !schemes_->Eof(); schemes_->Next()) {
        auto* item = new TMenuItem(this);
        item->SetName("mnu" + IntToStr(index++));
        item->SetCaption(ToUIText(Trim(schemes_->FieldByName("NCONDITION")->AsString())));
        item->OnClick = TNotifyEvent(this, &TfrmSingle::RunSavedCondition);
        mnCondition->Items()->Add(item);
    }
}

void TfrmSingle::RunSavedCondition(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    TdmSingle* dm = SingleModule();
    if (!item || !dm || !schemes_ || !schemes_->Active() || !Broker()) return;
    const AnsiString name = FromUIText(StripHotkey(item->Caption()));
    const Variant key =
        VarArrayOf({Variant(name), Variant(Broker()->UserCode()), Variant(Broker()->ProgramCode())});
    bool composed = false;
    AnsiString where;
    AnsiString order;
    try {
        if (!schemes_->Locate("NCONDITION;CREATOR;PROGRAMME", key)) return;
        composed = ComposeSavedCondition(schemes_->FieldByName("ACTIVEPAGE")->AsString(),
                                         schemes_->FieldByName("VCONDITION")->AsString(), where, order);
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        ShowQueryError(e.what());
    }
    if (composed) {
        const int rowLimit = StrToIntDef(Trim(Broker()->SysParam("SYS151")), 0);
        OpenHeadForQuery(where, order, rowLimit);
    }
    if (pgHead && tbsBrowse) pgHead->SetActivePage(tbsBrowse);
    SetFocusIfCan(gdHead);
}

// --- Colour filter -----------------------------------------------------------------------------------------

AnsiString TfrmSingle::ComposeColorCondition(const std::vector<AnsiString>& selectedValues,
                                             const AnsiString& current, const AnsiString& databaseName) {
    AnsiString text;
    if (selectedValues.empty()) {
        text = current;
    } else {
        AnsiString joined;
        for (const AnsiString& value : selectedValues)
            joined += " ( " + value + " ) or ";
        // Drop the trailing "or " so that the text ends with the last " ) ".
        joined.resize(joined.size() - 3);
        text = joined;
        if (!Trim(current).empty() && joined.find(current) == AnsiString::npos)
            text = "(" + joined + ") and (" + current + ")";
    }
    return ExpandDatabasePrefix(text, databaseName);
}

void TfrmSingle::BuildColorCondition() {
    TdmSingle* dm = SingleModule();
    if (!dm) return;
    const AnsiString database = Broker() ? Broker()->DatabaseName() : AnsiString();
    const AnsiString text = ComposeColorCondition(SelectedColorValues(), ColorCondition, database);
    const int rowLimit = Broker() ? StrToIntDef(Trim(Broker()->SysParam("SYS151")), 0) : 0;
    try {
        TScreenCursor hourglass(crHourGlass);
        if (SqlType() == 0 && !VarIsEmpty(dm->AppServer()))
            Variant(dm->AppServer()).Exec("SetTopRow", {Variant(rowLimit)});
        // The filter narrows the query: ColorCondition stays the query's own condition.
        OpenDataSetWhere(dm->cdsMain, text, ColorOrder);
        RequireHeadOpen();
        SetMode(0);
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        ShowMessageCode("E", "000032", {Utf8ToAnsi("颜色筛选出错！！", 936)});
        try {
            OpenDataSetWhere(dm->cdsMain, ExpandDatabasePrefix(ColorCondition, database), ColorOrder);
            RequireHeadOpen();
            SetMode(0);
        } catch (const std::exception& again) {
            if (IsSilentAbort(again)) throw;
            ShowMessageCode("W", "000001");
        }
    }
    if (pgHead && tbsBrowse) pgHead->SetActivePage(tbsBrowse);
    SetFocusIfCan(gdHead);
}

void TfrmSingle::BuildColorMenu(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item) return;
    SelectColorCondition(item->MenuIndex());
    BuildColorCondition();
}

void TfrmSingle::btnColorQueryClick(TObject*) {
    const bool hadRules = UsesColorRules();
    RunColorFilterForm();
    if (hadRules && !ColorManage) DisableColorRules();
    BuildColorCondition();
}

void TfrmSingle::DisableColorRules() {
    if (colorRulesLoaded_) {
        try {
            RestoreControlColors();
        } catch (const std::exception& e) {
            if (IsSilentAbort(e)) throw;
        }
    }
    ColorManage = false;
    if (btnColorQuery) btnColorQuery->SetVisible(false);
    if (ToolBar1) ArrangeToolBarButtons(ToolBar1);
}

// --- Options -----------------------------------------------------------------------------------------------

void TfrmSingle::miOptionsClick(TObject*) {
    TOptionsResult result;
    result.keepOnAdd = IsKeepOnAdd;
    result.focusPageOne = IsFocusPageOne;
    result.colorManage = ColorManage;
    if (TdmSingle* dm = SingleModule()) {
        result.moneyAutoZero = dm->MoneyAutoZero;
        result.moneyThousand = dm->MoneyThousand;
        result.quantityAutoZero = dm->QuantityAutoZero;
        result.quantityThousand = dm->QuantityThousand;
    }
    if (!RunOptionsDialog(result)) return;
    ApplyOptions(result);
}

void TfrmSingle::ApplyOptions(const TOptionsResult& result) {
    IsKeepOnAdd = result.keepOnAdd;
    IsFocusPageOne = result.focusPageOne;
    // Switching colours on takes effect when the form is opened next.
    if constexpr (Edition::Is90) {
        if (colorRulesLoaded_ && ColorManage && !result.colorManage) DisableColorRules();
    }
    TdmSingle* dm = SingleModule();
    if (!dm) return;
    dm->MoneyAutoZero = result.moneyAutoZero;
    dm->MoneyThousand = result.moneyThousand;
    dm->QuantityAutoZero = result.quantityAutoZero;
    dm->QuantityThousand = result.quantityThousand;
    RedrawDataSources();
}

void TfrmSingle::RedrawDataSources() {
    TdmSingle* dm = SingleModule();
    if (!dm) return;
    for (int i = 0; i < dm->ComponentCount(); ++i) {
        auto* source = dynamic_cast<TDataSource*>(dm->Components(i));
        if (!source) continue;
        TDataSet* dataSet = source->DataSet();
        source->SetDataSet(nullptr);
        source->SetDataSet(dataSet);
    }
}

// --- Required combo boxes ----------------------------------------------------------------------------------

void TfrmSingle::RequireComboFields() {
    TdmSingle* dm = SingleModule();
    if (!dm || !dm->dsMain) return;
    if (GetSystemCodePage() == "936" && GetUICodePage() == "936") return;
    AnsiString names;
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* combo = dynamic_cast<TwwDBComboBox*>(Components(i));
        if (!combo || !combo->Visible()) continue;
        if (HasPropByName(combo, "ReadOnly") && GetOrdPropByName(combo, "ReadOnly") != 0) continue;
        if (Edition::Is90 && combo->Name().find("cboUDF") != AnsiString::npos) continue;
        if (!combo->DataSource() || !SameText(combo->DataSource()->Name(), dm->dsMain->Name())) continue;
        TField* field = dm->cdsMain->FindField(combo->DataField());
        if (!field || field->ReadOnly()) continue;
        if (IsRequired(RequiredFields(), dm->cdsMain->Name(), field->FieldName())) continue;
        names += (names.empty() ? "" : ",") + field->FieldName();
    }
    if (!names.empty()) AddRequiredFields("cdsMain:" + names);
}
