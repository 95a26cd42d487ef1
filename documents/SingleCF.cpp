// The single-table document form: resource and creation, show and close, initialisation, opening by the
// host's open mode and the data module's questions.
#include "documents/SingleCF.h"

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "controls/QvrEdit.h"
#include "documents/QvColorQBE.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ImgList.h"
#include "runtime/EditionTraits.h"
#include "runtime/LangCommon.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"
#include "runtime/MT_Doc.h"
#include "tools/libColormanage.h"
#include "tools/libUDF.h"

ZTRQ_PUBLISHED(TfrmSingle) {
    c.Component("ToolButton6", &TfrmSingle::ToolButton6);
    c.Component("btnOK", &TfrmSingle::btnOK);
    c.Component("btnCancel", &TfrmSingle::btnCancel);
    c.Component("pnlHead", &TfrmSingle::pnlHead);
    c.Component("pgHead", &TfrmSingle::pgHead);
    c.Component("tbsHead1", &TfrmSingle::tbsHead1);
    c.Component("tbsUDF", &TfrmSingle::tbsUDF);
    c.Component("tbsBrowse", &TfrmSingle::tbsBrowse);
    c.Component("gdHead", &TfrmSingle::gdHead);
    c.Component("MenuItem1", &TfrmSingle::MenuItem1);
    c.Component("miPreview", &TfrmSingle::miPreview);
    c.Component("miPrint", &TfrmSingle::miPrint);
    c.Component("miVoucherFormats", &TfrmSingle::miVoucherFormats);
    c.Component("miOK", &TfrmSingle::miOK);
    c.Component("miCancel", &TfrmSingle::miCancel);
    c.Component("miExport", &TfrmSingle::miExport);
    c.Component("miTable2Excel", &TfrmSingle::miTable2Excel);
    c.Component("miTable2Excel2", &TfrmSingle::miTable2Excel2);
    c.Component("P1", &TfrmSingle::P1);
    c.Component("miBBPrint", &TfrmSingle::miBBPrint);
    c.Component("miBBSelectAll", &TfrmSingle::miBBSelectAll);
    c.Component("miBBUnSelectAll", &TfrmSingle::miBBUnSelectAll);
    c.Component("miTools", &TfrmSingle::miTools);
    c.Component("miCacl", &TfrmSingle::miCacl);
    c.Component("miOptions", &TfrmSingle::miOptions);
    c.Component("popPrint", &TfrmSingle::popPrint);
    c.Component("miDirectPrint", &TfrmSingle::miDirectPrint);
    c.Component("miPriewPrint", &TfrmSingle::miPriewPrint);
    c.Component("miVoucherFormatsPrint", &TfrmSingle::miVoucherFormatsPrint);
    c.Component("popOpenKivrel", &TfrmSingle::popOpenKivrel);
    c.Component("mnCondition", &TfrmSingle::mnCondition);
    c.Component("pmColorCondition", &TfrmSingle::pmColorCondition);
    c.Component("ImageList2", &TfrmSingle::ImageList2);
    c.Component("SortMapList", &TfrmSingle::SortMapList);
    c.Component("pmMultiSelect", &TfrmSingle::pmMultiSelect);
    c.Component("miSelectAll", &TfrmSingle::miSelectAll);
    c.Component("miUnSelectAll", &TfrmSingle::miUnSelectAll);
    c.Method("FormCreate", &TfrmSingle::FormCreate);
    c.Method("FormShow", &TfrmSingle::FormShow);
    c.Method("FormClose", &TfrmSingle::FormClose);
    c.Method("FormDestroy", &TfrmSingle::FormDestroy);
    c.Method("FormResize", &TfrmSingle::FormResize);
    c.Method("FormKeyDown", &TfrmSingle::FormKeyDown);
    c.Method("FormKeyPress", &TfrmSingle::FormKeyPress);
    c.Method("pgHeadChanging", &TfrmSingle::pgHeadChanging);
    c.Method("pgHeadChange", &TfrmSingle::pgHeadChange);
    c.Method("miOKClick", &TfrmSingle::miOKClick);
    c.Method("miCancelClick", &TfrmSingle::miCancelClick);
    c.Method("miPrintClick", &TfrmSingle::miPrintClick);
    c.Method("miPreviewClick", &TfrmSingle::miPreviewClick);
    c.Method("miTable2ExcelClick", &TfrmSingle::miTable2ExcelClick);
    c.Method("miTable2Excel2Click", &TfrmSingle::miTable2Excel2Click);
    c.Method("popPrintPopup", &TfrmSingle::popPrintPopup);
    c.Method("MenuItem1Click", &TfrmSingle::MenuItem1Click);
    c.Method("miBBPrintClick", &TfrmSingle::miBBPrintClick);
    c.Method("miBBSelectAllClick", &TfrmSingle::miBBSelectAllClick);
    c.Method("miBBUnSelectAllClick", &TfrmSingle::miBBUnSelectAllClick);
    c.Method("P1Click", &TfrmSingle::P1Click);
    c.Method("miCaclClick", &TfrmSingle::miCaclClick);
    c.Method("miOptionsClick", &TfrmSingle::miOptionsClick);
    c.Method("MenuItemVoucherFormatClick", &TfrmSingle::MenuItemVoucherFormatClick);
    c.Method("btnColorQueryClick", &TfrmSingle::btnColorQueryClick);
    c.Method("BuildColorMenu", &TfrmSingle::BuildColorMenu);
    c.Method("RunSavedCondition", &TfrmSingle::RunSavedCondition);
    c.Method("gdHeadCalcCellColors", &TfrmSingle::gdHeadCalcCellColors);
    c.Method("gdHeadCalcTitleAttributes", &TfrmSingle::gdHeadCalcTitleAttributes);
    c.Method("gdHeadTitleButtonClick", &TfrmSingle::gdHeadTitleButtonClick);
    c.Method("gdHeadColEnter", &TfrmSingle::gdHeadColEnter);
    c.Method("gdHeadDblClick", &TfrmSingle::gdHeadDblClick);
    c.Method("gdHeadKeyDown", &TfrmSingle::gdHeadKeyDown);
    c.Method("gdHeadKeyUp", &TfrmSingle::gdHeadKeyUp);
    c.Method("gdHeadMouseDown", &TfrmSingle::gdHeadMouseDown);
    c.Method("gdHeadMouseMove", &TfrmSingle::gdHeadMouseMove);
    c.Method("gdHeadCalcTitleImage", &TfrmSingle::gdHeadCalcTitleImage);
    c.Method("ColorMenuDrawItem", &TfrmSingle::ColorMenuDrawItem);
}

namespace {

// The user-defined field controls edition 7.0.10 does not have.
bool UDFControlInEdition(const AnsiString& name) {
    // Every control is kept in the Is90 edition; the checks below apply only otherwise, and a
    // false result makes the constructor delete the component.
    if constexpr (Edition::Is90) return true;
    // All cboUDF combo boxes are dropped, whatever their number.
    if (name.rfind("cboUDF", 0) == 0) return false;
    // Names that do not start with "edUDF", or are not exactly seven characters long (prefix plus
    // two digits), are not user-defined edits and are kept.
    if (name.rfind("edUDF", 0) != 0 || name.size() != 7) return true;
    // The two digits after the prefix are parsed, and a non-numeric tail gives 0, which is
    // dropped. For example, "edUDF03" gives 3 and is kept, "edUDF07" gives 7 and is deleted, and
    // "edUDF52" gives 52 and is kept.
    const int n = StrToIntDef(name.substr(5), 0);
    return (n >= 1 && n <= 6) || (n >= 51 && n <= 56);
}

}  // namespace

// --- Creation ----------------------------------------------------------------------------------------------

TfrmSingle::TfrmSingle(TComponent* owner) : TfrmBase(owner) {
    // The components are streamed in only when a resource named after this class exists.
    if (FindResource(TfrmSingle::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
    // AttachmentKeys is made a sorted list before anything fills it.
    AttachmentKeys.SetSorted(true);
    if constexpr (Edition::Is7010) {
        // The loop runs backwards because deleting a component takes it out of the owner's
        // component list; going down keeps the indices still to be visited valid.
        for (int i = ComponentCount() - 1; i >= 0; --i) {
            TComponent* c = Components(i);
            if (!UDFControlInEdition(c->Name())) delete c;
        }
        // This edition has no calculator: its menu item, shared with the other edition's resource, is
        // not offered.
        if (miCacl) miCacl->SetVisible(false);
    }
}

TfrmSingle::~TfrmSingle() = default;

TdmSingle* TfrmSingle::SingleModule() const {
    return dynamic_cast<TdmSingle*>(DataModule());
}

TQvBtnDBEdit* TfrmSingle::UDFEdit(int n) const {
    // The range 1 to 24 maps onto two blocks of names: 1 to 12 give edUDF01 to edUDF12, and 13 to
    // 24 give edUDF51 to edUDF62 (13 gives 51, 24 gives 62). A control that is absent, for example
    // one deleted in the Is7010 edition, or of another type yields nullptr through the
    // dynamic_cast.
    if (n < 1 || n > 24) return nullptr;
    const int number = n <= 12 ? n : n - 12 + 50;
    return dynamic_cast<TQvBtnDBEdit*>(FindComponent(Format("edUDF%.2d", {number})));
}

TQvDBComboBox* TfrmSingle::UDFCombo(int n) const {
    // Only 1 to 12 map to cboUDF01 to cboUDF12. In the Is7010 edition all of these were deleted at
    // construction, so the result is nullptr there.
    if (n < 1 || n > 12) return nullptr;
    return dynamic_cast<TQvDBComboBox*>(FindComponent(Format("cboUDF%.2d", {n})));
}

AnsiString TfrmSingle::SingleText(const char* key, const char* defaultUtf8) {
    AnsiString text;
    // The default text is given in UTF-8 and converted with code page 936 before it is used as the
    // fallback for the language lookup.
    GetLanguageMessage(dtClient, "TfrmSingle", key, text, Utf8ToAnsi(defaultUtf8, 936));
    return text;
}

AnsiString TfrmSingle::ToUIText(const AnsiString& text) const {
    Variant converted;
    // The text is run through the form's UI-mode conversion. FromUIText is the reverse path, so a
    // round trip goes through both converters.
    ConvertVariantByUIMode(Variant(text), converted);
    return VarToStr(converted);
}

AnsiString TfrmSingle::FromUIText(const AnsiString& text) const {
    Variant converted;
    ConvertVariantByUIModeReverse(Variant(text), converted);
    return VarToStr(converted);
}

void TfrmSingle::SetFocusIfCan(TWinControl* control) {
    // Controls that cannot take focus (hidden or disabled, for example) are skipped instead of
    // being focused.
    if (control && control->CanFocus()) control->SetFocus();
}

void TfrmSingle::FormCreate(TObject* Sender) {
    // Both lists are emptied and the extra tool buttons added before the base FormCreate runs, so
    // base code sees the buttons in place.
    LastControls.Clear();
    AttachmentKeys.Clear();
    if constexpr (Edition::Is90) AddToolButtons();
    TfrmBase::FormCreate(Sender);
}

void TfrmSingle::AddToolButtons() {
    // Both the tool bar and ToolButton6 are required, since the new buttons are placed after the
    // latter.
    if (!ToolBar1 || !ToolButton6) return;
    // The form's own pictures (calculator, colour filter) go after the tool bar's.
    const int images = ImageList1 ? ImageList1->Count() : 0;
    if (ImageList1 && ImageList2) ImageList1->AddImages(ImageList2);
    if (gdHead && SortMapList) gdHead->SetTitleImageList(SortMapList);
    btnColorQuery = new TToolButton(this);
    btnColorQuery->SetName("btnColorQuery");
    btnColorQuery->SetParent(ToolBar1);
    btnColorQuery->SetStyle(tbsDropDown);
    btnColorQuery->SetDropdownMenu(pmColorCondition);
    btnColorQuery->SetImageIndex(images + 1);
    btnColorQuery->OnClick = TNotifyEvent(this, &TfrmSingle::btnColorQueryClick);
    // The colour button starts hidden; ArrangeToolButtons decides its visibility once the colour
    // rules are known.
    btnColorQuery->SetVisible(false);
    btnCalculator = new TToolButton(this);
    btnCalculator->SetName("btnCalculator");
    btnCalculator->SetParent(ToolBar1);
    btnCalculator->SetImageIndex(images);
    btnCalculator->OnClick = TNotifyEvent(this, &TfrmSingle::miCaclClick);
    // ToolButton6 ends the resource's buttons: the two new ones land right of it.
    ArrangeToolBarButtons(ToolBar1);
}

void TfrmSingle::ArrangeToolButtons() {
    // The colour button is shown only when colour management is on, the rules are loaded, the
    // query button is visible and a colour filter form exists.
    if (btnColorQuery)
        btnColorQuery->SetVisible(ColorManage && colorRulesLoaded_ && btnQuery && btnQuery->Visible() &&
                                  ColorFilterFormExists());
    if (ToolBar1) ArrangeToolBarButtons(ToolBar1);
}

void TfrmSingle::FormShow(TObject* Sender) {
    HeadOpenedFromParam = false;
    if constexpr (Edition::Is90) {
        // The rules are reloaded before the buttons are arranged, because the colour button's
        // visibility depends on colorRulesLoaded_.
        if (ColorManage && SingleModule()) ReloadColorRules();
        ArrangeToolButtons();
    }
    TfrmBase::FormShow(Sender);
    LoadSavedConditions();
    if constexpr (Edition::Is90) {
        SaveControlColors();
        if (HeadOpenedFromParam && SingleModule()) SingleModule()->SyncColorRecord();
        if (btnColorQuery) btnColorQuery->SetHint(ToUIText(Utf8ToAnsi("颜色筛选", 936)));
        if (btnCalculator) btnCalculator->SetHint(ToUIText(Utf8ToAnsi("计算器", 936)));
        // After an XML import the form closes at once, and LoadLinkFields is skipped.
        if (XmlImported) {
            Close();
            return;
        }
    }
    LoadLinkFields();
}

void TfrmSingle::FormClose(TObject* Sender, TCloseAction& Action) {
    TfrmBase::FormClose(Sender, Action);
    // Action is forced to caFree after the base handler, overriding whatever it chose, so the form
    // is always freed on close.
    Action = caFree;
    // Open modes 7 and 8 (add or edit from given values) report 1; every other mode reports 2.
    SetResultCode(OpenMode() == 7 || OpenMode() == 8 ? 1 : 2);
}

void TfrmSingle::FormDestroy(TObject*) {
    UnhookRelatedUDFFields();
    FreeColorTools();
    LastControls.Clear();
    AttachmentKeys.Clear();
}

void TfrmSingle::FormResize(TObject* Sender) {
    // TfrmRadical's handler is called directly rather than the immediate base's.
    TfrmRadical::FormResize(Sender);
    // The second status panel takes the form width minus 290, so an 800-pixel form gives it 510
    // pixels.
    if (Status && Status->Panels()->Count() > 1) Status->Panels()->Items(1)->SetWidth(Width() - 290);
    FitStatusPanels();
}

// --- Initialisation ----------------------------------------------------------------------------------------

void TfrmSingle::LoadSystemParameters() {
    TfrmBase::LoadSystemParameters();
    // The first page is made active before the first controls are collected from the page control.
    if (pgHead && pgHead->PageCount() > 0) pgHead->SetActivePageIndex(0);
    LastControls.Clear();
    TComponent* last = nullptr;
    if (pgHead) pgHead->GetFirstControls(&LastControls, last);
    // LastPageControl holds the name of the component returned as last, or is empty when there is
    // none.
    LastPageControl = last ? last->Name() : AnsiString();
    TdmSingle* dm = SingleModule();
    // Without a TdmSingle module the grid binding and the UDF setup are skipped.
    if (!dm) return;
    // The grid is bound to dsMain only when the form's resource left it without a data source.
    if (gdHead && !gdHead->DataSource()) gdHead->SetDataSource(dm->dsMain);
    if constexpr (Edition::Is90) LoadRelatedUDFFields();
    SetupUDFControls();
}

void TfrmSingle::LoadClientSettings() {
    TfrmBase::LoadClientSettings();
    AttachmentsEnabled = false;
    TitleSortEnabled = true;
    // Member 14 of the grid's option set: our grid's options end at 13, so the bit stands for no option
    // of ours; it is cleared all the same, so that no setting carried in the bits survives.
    if (gdHead)
        gdHead->SetDBOptions(
            TDBGridOptions::FromBits(gdHead->DBOptions().ToBits() & ~(std::uint64_t{1} << 14)));
}

void TfrmSingle::AfterInitialize() {
    // The base initialisation runs first; the combo requirements, the query form and the field
    // format groups are then layered on top of it.
    TfrmBase::AfterInitialize();
    RequireComboFields();
    SetupQBEForm();
    if (tbsUDF) tbsUDF->SetTabVisible(false);
    if (TdmSingle* dm = SingleModule()) dm->ApplyFieldFormatGroups();
    if constexpr (Edition::Is90) {
        // Both settings are read with defaults: colour management is off and fast input is on
        // unless the user saved otherwise.
        ColorManage = ReadUserSetting("InputSettings003", "IsColorManage", false);
        FastInputEnabled = ReadUserSetting("InputSettings004", "FastInputEnabled", true);
    }
}

void TfrmSingle::LoadRequiredFields() {
    // The grid customisation is applied after the base has loaded the required fields.
    TfrmBase::LoadRequiredFields();
    if (gdHead) ApplyGridCustomization(gdHead);
}

void TfrmSingle::OpenDataSetWhere(TClientDataSet* dataSet, const AnsiString& where, const AnsiString& order) {
    TfrmBase::OpenDataSetWhere(dataSet, where, order);
    TdmSingle* dm = SingleModule();
    // Only the main dataset's index is remembered, and an empty index does not overwrite one
    // stored earlier.
    if (dm && dataSet == dm->cdsMain && !dataSet->IndexFieldNames().empty())
        dm->InitialIndexFieldNames = dataSet->IndexFieldNames();
}

// --- Opening by open mode ----------------------------------------------------------------------------------

void TfrmSingle::AfterFormShow() {
    TfrmBase::AfterFormShow();
    TdmSingle* dm = SingleModule();
    if (!dm) return;
    const int mode = OpenMode();
    // In the Is7010 edition ParamText always opens the head. Otherwise mode 11 is excluded,
    // because there ParamText carries the XML handed to ImportDocumentsXml.
    const bool paramOpens = Edition::Is7010 || mode != 11;
    if (!ParamText().empty() && paramOpens) {
        try {
            OpenDataSetWhere(dm->cdsMain, ParamText(), "");
            HeadOpenedFromParam = true;
        } catch (const std::exception& e) {
            // Failures are logged unless they are silent aborts, then rethrown, so none of the
            // mode handling below runs.
            if (!IsSilentAbort(e)) LogAlert(AnsiString("Class BaseCF-476") + e.what());
            throw;
        }
    }
    SetupQBEForm();
    AfterParamHandled();
    // The text is copied before it is cleared, so that mode 11 can still import it after ParamText
    // is reset.
    const AnsiString paramText = ParamText();
    SetParamText(AnsiString());
    switch (mode) {
        case 1:
            // Mode 1 adds a record, 3 edits, 5 prints without preview, 7 and 8 add or edit from
            // ParamValue, and other modes do nothing here.
            AddRecordEx(true);
            break;
        case 3:
            EditRecord();
            break;
        case 5:
            PreviewMode = false;
            PrintDocument();
            break;
        case 7:
            OpenForAdd(ParamValue());
            break;
        case 8:
            OpenForEdit(ParamValue());
            break;
        default:
            break;
    }
    // Mode 10 is the only one that skips the UDF hints.
    if (mode != 10) SetUDFHints();
    if constexpr (Edition::Is90) {
        if (mode == 11) ImportDocumentsXml(paramText);
    }
}

namespace {

// The [field name, value] rows of a two-dimensional array (a one-dimensional array of pairs is taken too).
std::vector<std::pair<AnsiString, Variant>> NameValueRows(const Variant& values) {
    std::vector<std::pair<AnsiString, Variant>> rows;
    // A value that is not an array gives no rows.
    if (!VarIsArray(values)) return rows;
    // For a two-dimensional array, each row of the first dimension gives a name from the second
    // dimension's low column and a value from the next column. Any further columns are ignored.
    if (VarArrayDimCount(values) == 2) {
        for (int r = VarArrayLowBound(values, 1); r <= VarArrayHighBound(values, 1); ++r) {
            const int c = VarArrayLowBound(values, 2);
            rows.emplace_back(VarToStr(values.GetElement({r, c})), values.GetElement({r, c + 1}));
        }
        return rows;
    }
    // For a one-dimensional array, each element must itself be an array of at least two items
    // (first a name, then a value); other elements are skipped. For example, {{"QTY", 3}, "x"}
    // gives the single pair ("QTY", 3).
    for (int r = VarArrayLowBound(values, 1); r <= VarArrayHighBound(values, 1); ++r) {
        const Variant row = values[r];
        if (VarIsArray(row) && VarArrayHighBound(row, 1) - VarArrayLowBound(row, 1) >= 1)
            rows.emplace_back(VarToStr(row[VarArrayLowBound(row, 1)]), row[VarArrayLowBound(row, 1) + 1]);
    }
    return rows;
}

}  // namespace

void TfrmSingle::OpenForAdd(const Variant& values) {
    // The form closes after the new record is saved, and the defaults are handed to the module
    // before the record is added, so the new record can take them.
    CloseAfterSave = true;
    if (TdmSingle* dm = SingleModule()) dm->SetDefaultValues(NameValueRows(values));
    AddRecordEx(true);
}

// --- The data module's questions ---------------------------------------------------------------------------

TField* TfrmSingle::MultiSelectField() const {
    TdmSingle* dm = SingleModule();
    return dm ? dm->MultiSelectField() : nullptr;
}

bool TfrmSingle::IsMultiSelectColumn(TField* field) const {
    // A null field is never the multi-select column, even when the module has no multi-select
    // field either.
    return field && field == MultiSelectField();
}

bool TfrmSingle::HeadRecordSelected() const {
    // Without a grid, data source or dataset there is no current row, so false is returned.
    if (!gdHead || !gdHead->DataSource() || !gdHead->DataSource()->DataSet()) return false;
    // The const_cast is needed because SelectedRows is reached through a non-const grid member.
    return const_cast<TFDBGrid*>(gdHead)->SelectedRows().CurrentRowSelected();
}

void TfrmSingle::RefreshHeadSelection() {
    if (gdHead) gdHead->SelectedRows().Refresh();
}

void TfrmSingle::ApplyHeadDefaults(TDataSet*) {
    // The customisation document's default texts go into the head fields its combo boxes edit.
    if (TMT_Doc* doc = GetCustomizationDoc()) doc->ApplyComboDefaults(this);
}

TField* TfrmSingle::FindHeadField(const AnsiString& table, const AnsiString& field) {
    TdmSingle* dm = SingleModule();
    if (!dm || !Broker()) return nullptr;
    // The table is matched against the session's M11_TABLE value, with both trimmed and compared
    // case-insensitively. Any other table gives nullptr, as does a field missing from cdsMain.
    if (!SameText(Trim(table), Trim(Broker()->SessionList().Values("M11_TABLE")))) return nullptr;
    return dm->cdsMain->FindField(field);
}
