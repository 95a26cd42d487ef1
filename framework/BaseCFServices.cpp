// The base document form: the document view, the special-character picker, the date combo exit, grid
// views, the head and colour datasets, the menu handlers and the quick search.
#include <vector>

#include "framework/BaseCF.h"
#include "platform/base/CodePage.h"
#include "platform/base/DesktopOpen.h"
#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/PropAccess.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBCombos.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ListCtrls.h"
#include "runtime/EditionTraits.h"
#include "runtime/LangCommon.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"
#include "runtime/LibVCLs.h"

namespace {

// The program identifier ViewDocument passes to CreateOleObject; if the object cannot be made,
// ViewDocument's catch shows the no-service notice.
constexpr const char* kDmsProgId = "DmsC.DMSClass1";

// Opens the file with the desktop's opener; the path is one argument, never read by a shell.
TfrmBase::TOpenDocumentHook& OpenDocumentHook() {
    // A function-local static made on first use and shared by SetOpenDocumentHook and
    // ViewDocument; while it is empty, ViewDocument opens the checked-out file with
    // DesktopOpenFile instead.
    static TfrmBase::TOpenDocumentHook hook;
    return hook;
}

// The grid the control is or lies in.
TDBGrid* EnclosingDataGrid(TControl* control) {
    // Walks up the Parent chain from the control itself, so a focused editor placed inside a grid
    // still finds that grid; a null control, or a chain with no grid in it, gives nullptr.
    for (TControl* c = control; c; c = c->Parent())
        if (auto* grid = dynamic_cast<TDBGrid*>(c)) return grid;
    return nullptr;
}

// Element i (from the low bound) of a one-dimensional array; Empty when missing.
Variant Element(const Variant& array, int i) {
    if (!VarIsArray(array)) return Variant();
    // The index is counted from the array's own low bound: with bounds 1..2, i = 0 reads element
    // 1, while i = 2 gives 3, past the high bound, so Empty comes back.
    const int index = VarArrayLowBound(array, 1) + i;
    return index <= VarArrayHighBound(array, 1) ? array[index] : Variant();
}

// OpenMainColorForKeys writes fields of these types into its condition without quotes; every other
// type goes through QuotedStr.
bool IsUnquotedType(TFieldType type) {
    switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd:
        case ftBytes:
        case ftVarBytes:
            return true;
        default:
            return false;
    }
}

// A lookup combo box of the data-aware controls.
bool IsLookupComboBox(TWinControl* control) {
    // Used only by PickSpecialCharacter in edition 9.0; a control matches either by type or by one
    // of the two class names.
    return dynamic_cast<TDBLookupCombo*>(control) || control->ClassNameIs("TDBLookupComboBox") ||
           control->ClassNameIs("TDBLookupEdit");
}

}  // namespace

bool TfrmBase::IsReadOnlyLookupEdit(TWinControl* control) {
    // The edit with a lookup button of the control library, or one derived from it.
    return control && InheritsFromClassName(control, "TQvBtnDBEdit") &&
           GetPropKindByName(control, "ReadOnly") == tkEnumeration &&
           GetOrdPropByName(control, "ReadOnly") != 0;
}

TfrmBase::TOpenDocumentHook TfrmBase::SetOpenDocumentHook(TOpenDocumentHook hook) {
    // Hands back the hook that was in place so the caller can restore it later; passing an empty
    // hook brings back the desktop opener.
    TOpenDocumentHook previous = std::move(OpenDocumentHook());
    OpenDocumentHook() = std::move(hook);
    return previous;
}

TDBGrid* TfrmBase::ActiveDataGrid() const {
    // Null when nothing has focus or the focused control is not inside a grid; MenuItem11Click
    // relies on this to enable the search item.
    return EnclosingDataGrid(ActiveControl());
}

// --- Document view -----------------------------------------------------------------------------------------

void TfrmBase::ShowViewDocumentNotice(const char* key, const char* defaultUtf8, const AnsiString& detail) {
    AnsiString text;
    // The translated text is a format with one %s slot, which is filled with detail; the UTF-8
    // default is used when no translation exists.
    GetTranslatedText("TfrmBase", key, text, false, Utf8ToAnsi(defaultUtf8, 936));
    ShowMessageCode("E", "000032", {Format(text, {detail})});
}

// Returns false only when there is no base module; every other ending, with or without a document,
// returns true.
bool TfrmBase::ViewDocument() {
    TdmBase* dm = BaseModule();
    if (!dm) return false;
    // Only the first ";" entry of DocumentFields is used, read as "dataset:field": "cdsMain:
    // DOCNO;cdsBody1:X" looks up the field DOCNO in cdsMain, with both names trimmed.
    if (DocumentFields.empty() || !Broker()) return true;
    const AnsiString entry = GetTokenN(DocumentFields, ";", 1);
    const std::size_t colon = entry.find(':');
    if (colon == AnsiString::npos) return true;
    TDataSet* dataSet = ModuleDataSet(Trim(entry.substr(0, colon)));
    TField* field =
        dataSet && dataSet->Active() ? dataSet->FindField(Trim(entry.substr(colon + 1))) : nullptr;
    if (!field) return true;
    Variant row;
    const Variant keys = VarArrayOf({Variant(field->AsString())});
    // ItemMasterLookup chooses which broker lookup runs, with the field's text as the only key;
    // the first two elements of the row found go into the check-out.
    const bool found = ItemMasterLookup ? Broker()->CheckValue("INVMB", "12", row, keys)
                                        : Broker()->CheckValue("CMSMV", "07", row, keys);
    // Every way the command ends without a document tells the clerk why.
    if (!found || !VarIsArray(row) || VarIsBlank(Element(row, 0))) {
        ShowViewDocumentNotice("sNoDocument", "%s 没有可查看的文档。", field->AsString());
        return true;
    }
    try {
        const Variant dms = CreateOleObject(kDmsProgId);
        Variant output;
        // CheckOut receives the user code, "R", those two row elements and an empty text, and
        // writes into output by reference; a negative result means failure and is shown as text.
        const Variant result =
            dms.Exec("CheckOut", {VarArrayOf({Variant(Broker()->UserCode()), Variant("R"), Element(row, 0),
                                              Element(row, 1), Variant(AnsiString())}),
                                  Variant::ByRef(output)});
        if (result.AsInteger() >= 0) {
            const AnsiString path = VarToStr(Element(output, 0));
            // An installed hook takes the path and does the opening itself, so no opener notice is
            // shown on this path.
            if (const TOpenDocumentHook& hook = OpenDocumentHook()) {
                hook(path);
            } else if (const TDesktopRun run = DesktopOpenFile(path); !run.started) {
                ShowViewDocumentNotice("sNoOpener", "文档 %s 已取出，但本机没有可打开它的程序。", path);
            } else if (run.exitStatus != 0) {
                ShowViewDocumentNotice("sOpenFailed", "文档 %s 已取出，但无法打开。", path);
            }
        } else {
            ShowViewDocumentNotice("sCheckOutFailed", "文档无法取出（%s）。", VarToStr(result));
        }
    } catch (const std::exception& e) {
        // The document viewer is an optional service: without it the clerk is told so in the screen's
        // language, and the technical reason is kept in the alert log for support.
        if (IsSilentAbort(e)) throw;
        LogAlert(AnsiString("BaseCF-ViewDocument:") + e.what());
        ShowViewDocumentNotice("sNoDocumentService", "文档查看程序不可用，无法查看文档。", AnsiString());
    }
    return true;
}

// --- Special characters ------------------------------------------------------------------------------------

void TfrmBase::PickSpecialCharacter(TWinControl* control, const AnsiString& list, bool allowReadOnly) {
    // Open mode 10, no module, a blank list, a null control or no broker each end the pick before
    // anything is asked.
    if (OpenMode() == 10 || !BaseModule() || Trim(list).empty() || !control || !Broker()) return;
    // Read-only lookup edits take no character; nor, in edition 9.0, do lookup combo boxes.
    if (IsReadOnlyLookupEdit(control)) return;
    if (Edition::Is90 && IsLookupComboBox(control)) return;
    if (GetPropKindByName(control, "DataSource") != tkClass) return;
    auto* source = dynamic_cast<TDataSource*>(GetObjectProp(control, "DataSource"));
    TDataSet* dataSet = source ? source->DataSet() : nullptr;
    if (!dataSet || !dataSet->CanModify()) return;
    TStringList lines;
    // The list "cdsMain:NOTE, REMARK;cdsBody1:NOTE" loses its blanks and becomes the lines
    // "cdsMain=NOTE,REMARK" and "cdsBody1=NOTE", so Values(dataset name) gives the comma list of
    // fields that dataset allows.
    lines.SetText(
        StringReplace(StringReplace(StringReplace(list, " ", "", {rfReplaceAll}), ";", "\n", {rfReplaceAll}),
                      ":", "=", {rfReplaceAll}));
    const AnsiString allowed = lines.Values(dataSet->Name());
    TField* field = nullptr;
    // A grid offers the field of its selected column; any other control names its field through
    // its DataField property.
    if (auto* grid = dynamic_cast<TDBGrid*>(control)) {
        field = grid->SelectedField();
    } else {
        AnsiString name;
        GetStrPropByName(control, "DataField", name);
        field = dataSet->FindField(name);
    }
    if (!field || (field->ReadOnly() && !allowReadOnly)) return;
    bool listed = false;
    const int count = CountTokens(allowed, ",");
    for (int i = 1; i <= count && !listed; ++i)
        listed = SameText(Trim(GetTokenN(allowed, ",", i)), field->FieldName());
    if (!listed) return;
    int value = 0;
    Variant result;
    // The broker's character dialog puts its choice in the first element of result; a result that
    // is blank or not an array means nothing was picked.
    Broker()->ShowCharaters(value, false, result);
    if (!VarIsArray(result) || VarIsBlank(Element(result, 0))) return;
    // The form mode is checked only after the dialog, so the picker can be shown in any mode but
    // writes only in modes 1 and 2.
    if (FormMode() != 1 && FormMode() != 2) return;
    if (dataSet->State() == dsBrowse) dataSet->Edit();
    AssignFieldText(field, VarToStr(Element(result, 0)), false);
}

// --- Date combo exit ---------------------------------------------------------------------------------------

void TfrmBase::DateFieldDBComboDlgExit(TObject* Sender) {
    auto* control = dynamic_cast<TDBComboDlg*>(Sender);
    TdmBase* dm = BaseModule();
    if (!control || !dm) return;
    AnsiString text = control->Text();
    // Removing the separators lets an empty date mask count as blank; any character left means a
    // date was typed, and the field keeps it.
    if (!DateSeparator().empty()) text = StringReplace(text, DateSeparator(), "", {rfReplaceAll});
    if (!Trim(text).empty()) return;
    TDataSource* source = control->DataSource();
    TDataSet* dataSet = source ? source->DataSet() : nullptr;
    if (!dataSet || control->DataField().empty()) return;
    TField* field = dataSet->FindField(control->DataField());
    if (!field || !field->CanModify() || field->IsNull()) return;
    // Only fields that use the module's date edit mask are cleared, so other combos sharing this
    // handler are left alone.
    if (field->EditMask() != dm->DateEditMask()) return;
    // Only a record being edited takes the cleared date; in browse mode the text is the field's own.
    if (dataSet->State() != dsEdit && dataSet->State() != dsInsert) return;
    field->Clear();
}

// --- Grid views --------------------------------------------------------------------------------------------

void TfrmBase::SaveGridViews() {
    TdmBase* dm = BaseModule();
    if (!dm || !Broker()) return;
    // Each dataset the module owns saves its view format under the user code and the program code
    // with "C" appended, the same key LoadGridViews reads back.
    for (int i = 0; i < dm->ComponentCount(); ++i)
        if (auto* dataSet = dynamic_cast<TDataSet*>(dm->Components(i)))
            SaveViewFormat(Broker()->UserCode(), Broker()->ProgramCode() + "C", dataSet, -1);
}

void TfrmBase::LoadGridViews() {
    TdmBase* dm = BaseModule();
    if (!dm || !Broker()) return;
    for (int i = 0; i < dm->ComponentCount(); ++i)
        if (auto* dataSet = dynamic_cast<TDataSet*>(dm->Components(i)))
            LoadViewFormat(Broker()->UserCode(), Broker()->ProgramCode() + "C", dataSet, -1);
}

// --- Head and colour datasets ------------------------------------------------------------------------------

void TfrmBase::OpenDataSetWhere(TClientDataSet* dataSet, const AnsiString& where, const AnsiString& order) {
    if (!dataSet) return;
    TdmBase* dm = BaseModule();
    // Reopening the head would drop changes made while browsing: the user settles them first.
    if (dm && dataSet == dm->cdsMain && !SettleBrowseChanges()) Abort();
    // Edition 7.0.10 only reopens: it keeps no last condition and has no colour rules.
    if (Edition::Is90 && dm && dataSet == dm->cdsMain) {
        MainWhere = where;
        MainOrder = order;
        // The colour dataset opens with the same condition before the head does, and a failure
        // there does not stop the head from opening.
        OpenMainColor(where, order);
    }
    ReopenDataSet(dataSet, where, Variant(order));
}

bool TfrmBase::OpenMainColor(const AnsiString& where, const AnsiString& order) {
    TdmBase* dm = BaseModule();
    if (!dm) return false;
    try {
        // Returns whether the colour dataset ended up open; any failure other than a silent abort
        // gives false rather than propagating.
        ReopenDataSet(dm->cdsMainColor, where, Variant(order));
        AfterOpenMainColor();
        return dm->cdsMainColor->Active();
    } catch (const std::exception& e) {
        // Colours are an extra: the documents show without them.
        if (IsSilentAbort(e)) throw;
        return false;
    }
}

bool TfrmBase::OpenMainColorForKeys() {
    TdmBase* dm = BaseModule();
    if (!dm) return false;
    try {
        const AnsiString table = Broker() ? Trim(Broker()->SessionList().Values("M11_TABLE")) : AnsiString();
        AnsiString condition;
        const int count = CountTokens(dm->KeyFields(), ",");
        for (int i = 1; i <= count; ++i) {
            // Builds a condition that matches the current head record by its key fields: keys
            // "DOCTYPE,DOCNO" with table T and values A and 7 (integer) give "T.DOCTYPE='A' and
            // T.DOCNO=7". Key fields that are not found are left out.
            TField* field = dm->cdsMain->FindField(Trim(GetTokenN(dm->KeyFields(), ",", i)));
            if (!field) continue;
            AnsiString value;
            if (!IsUnquotedType(field->DataType())) {
                value = QuotedStr(field->AsString());
            } else {
                value = field->IsNull() ? AnsiString("NULL") : field->AsString();
            }
            const AnsiString column = table.empty() ? field->FieldName() : table + "." + field->FieldName();
            condition += (condition.empty() ? "" : " and ") + column + "=" + value;
        }
        // The condition replaces MainWhere, the last query condition, while the last order,
        // MainOrder, is reused.
        MainWhere = condition;
        ReopenDataSet(dm->cdsMainColor, condition, Variant(MainOrder));
        AfterOpenMainColor();
        return dm->cdsMainColor->Active();
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        return false;
    }
}

void TfrmBase::RefreshQuery() {
    TdmBase* dm = BaseModule();
    if (!dm) return;
    AnsiString where;
    AnsiString order;
    // Without a query form that supplies conditions, the head reopens with an empty condition and
    // order.
    if (auto* source = dynamic_cast<IQueryConditionSource*>(qbeForm_)) {
        where = source->QueryWhereText();
        order = source->QueryOrderText();
    }
    OpenDataSetWhere(dm->cdsMain, where, order);
}

// --- Menu handlers -----------------------------------------------------------------------------------------

void TfrmBase::miAddClick(TObject*) {
    AddRecord();
}

void TfrmBase::miQueryClick(TObject*) {
    QueryRecords();
}

void TfrmBase::miEditClick(TObject*) {
    EditRecord();
}

void TfrmBase::miDeleteClick(TObject*) {
    DeleteRecord(true);
}

void TfrmBase::miFirstClick(TObject*) {
    if (TdmBase* dm = BaseModule()) dm->cdsMain->First();
}

void TfrmBase::miPriorClick(TObject*) {
    TdmBase* dm = BaseModule();
    if (dm && !dm->cdsMain->Bof()) dm->cdsMain->Prior();
}

void TfrmBase::miNextClick(TObject*) {
    TdmBase* dm = BaseModule();
    if (!dm) return;
    dm->cdsMain->Next();
    // At the end the next step fetches the next packet.
    if (dm->cdsMain->Eof()) dm->cdsMain->Next();
}

void TfrmBase::miLastClick(TObject*) {
    if (TdmBase* dm = BaseModule()) MoveLastOrFetch(dm->cdsMain);
}

void TfrmBase::miExitClick(TObject*) {
    Close();
}

void TfrmBase::miToolBarClick(TObject*) {
    if (!miToolBar) return;
    // The item's check mark sets the toolbar's visibility, so the two stay in step after every
    // click.
    miToolBar->SetChecked(!miToolBar->Checked());
    if (ToolBar1) ToolBar1->SetVisible(miToolBar->Checked());
}

void TfrmBase::miManagerClick(TObject*) {
    if (!miManager) return;
    miManager->SetChecked(!miManager->Checked());
    // The check mark flips even when there is no module; the audit fields follow it whenever a
    // module exists.
    if (TdmBase* dm = BaseModule()) dm->ShowAuditFields(miManager->Checked());
}

void TfrmBase::miViewItemClick(TObject*) {
    ViewDocument();
}

void TfrmBase::NGClick(TObject*) {
    SaveGridViews();
}

void TfrmBase::MenuItem11Click(TObject*) {
    // Runs when the menu opens, so the search item is enabled only while the focused control is
    // inside a grid.
    if (mnSearch) mnSearch->SetEnabled(ActiveDataGrid() != nullptr);
}

// --- Quick search ------------------------------------------------------------------------------------------

void TfrmBase::mnSearchClick(TObject*) {
    TDBGrid* grid = ActiveDataGrid();
    TdmBase* dm = BaseModule();
    if (!grid || !qvSearchDialog1) return;
    // The grid is the one that had focus when the command was chosen; InitDialog and SelectField
    // read it back through SearchGrid.
    qvSearchDialog1->SetSearchGrid(grid);
    // The search steps through the records it has: no packet is fetched on the way.
    const bool autoFetch = dm ? dm->AutoFetch() : false;
    if (dm) dm->SetAutoFetch(false);
    try {
        qvSearchDialog1->Execute();
    } catch (...) {
        // The earlier AutoFetch setting is restored whether the dialog returns normally or throws.
        if (dm) dm->SetAutoFetch(autoFetch);
        throw;
    }
    if (dm) dm->SetAutoFetch(autoFetch);
}

AnsiString TfrmBase::SearchText(TfrmSearchDlg* dialog) const {
    if (!dialog) return AnsiString();
    // The dialog's "cbbText" component holds the text being searched for; if that component is
    // missing, the result is empty.
    auto* text = dynamic_cast<TControl*>(dialog->FindComponent("cbbText"));
    return text ? text->Caption() : AnsiString();
}

void TfrmBase::qvSearchDialog1InitDialog(TObject*, TfrmSearchDlg* Dialog) {
    if (!Dialog) return;
    if (ToolBar1) Dialog->Font()->Assign(ToolBar1->Font());
    // The dialog's class name is the translation section; each component's name is its key, with
    // its current caption as the default.
    const AnsiString section = Dialog->ClassName();
    AnsiString caption;
    GetTranslatedText(section, "Caption", caption, false, Dialog->Caption());
    // Under UI code page "950", the translated caption passes through ConvertVariantByUIMode
    // before it is set.
    if (GetUICodePage() == "950") {
        Variant converted;
        ConvertVariantByUIMode(Variant(caption), converted);
        caption = VarToStr(converted);
    }
    Dialog->SetCaption(caption);
    for (int i = 0; i < Dialog->ComponentCount(); ++i) {
        TComponent* component = Dialog->Components(i);
        // Only components whose Caption is a long-string property are translated.
        if (GetPropKindByName(component, "Caption") != tkLString) continue;
        AnsiString text;
        GetStrPropByName(component, "Caption", text);
        GetTranslatedText(section, component->Name(), text, false, text);
        SetStrPropByName(component, "Caption", text);
    }
    try {
        TDBGrid* grid = qvSearchDialog1 ? qvSearchDialog1->SearchGrid() : nullptr;
        TField* selected = grid ? grid->SelectedField() : nullptr;
        auto* fields = dynamic_cast<TCustomComboBox*>(Dialog->FindComponent("cbbFields"));
        if (selected && fields) {
            // The column is matched among the dialog's field names by its display label; with no
            // match, the dialog keeps its own choice.
            const int index = fields->Items()->IndexOf(selected->DisplayLabel());
            if (index >= 0) fields->SelectItem(index);
        }
    } catch (const std::exception& e) {
        // Preselecting the grid's column is a convenience: the dialog opens on its first field instead.
        if (IsSilentAbort(e)) throw;
    }
}

void TfrmBase::qvSearchDialog1BeforeSearch(TObject*, TfrmSearchDlg* Dialog) {
    // A blank search text shows the blank-text message, and Abort stops the search before it runs.
    if (!SearchText(Dialog).empty()) return;
    AnsiString text = QvUserIntl1 ? QvUserIntl1->UserMessages()->SearchedTextBlank : AnsiString();
    GetTranslatedText(ClassName(), "SearchedTextBlank", text, false, text);
    ShowMessageCode("E", "000032", {text});
    Abort();
}

void TfrmBase::qvSearchDialog1AfterSearch(TObject*, TfrmSearchDlg* Dialog, bool& Found) {
    if (Found) return;
    // Without the messages component the format is "%s", so the notice shows only the text that
    // was searched for.
    AnsiString text = QvUserIntl1 ? QvUserIntl1->UserMessages()->SearchedTextNotFound : AnsiString("%s");
    GetTranslatedText(ClassName(), "SearchedTextNotFound", text, false, text);
    ShowMessageCode("E", "000032", {Format(text, {SearchText(Dialog)})});
}

void TfrmBase::qvSearchDialog1SelectField(TObject*, TfrmSearchDlg*, const AnsiString& FieldName,
                                          const AnsiString&) {
    TDBGrid* grid = qvSearchDialog1 ? qvSearchDialog1->SearchGrid() : nullptr;
    TDataSource* source = grid ? grid->DataSource() : nullptr;
    TDataSet* dataSet = source ? source->DataSet() : nullptr;
    if (!dataSet) return;
    // The grid's selected column moves to the field chosen in the dialog, looked up by name in the
    // grid's dataset.
    if (TField* field = dataSet->FindField(FieldName)) grid->SetSelectedField(field);
}
