// The single-table document form: modes and pages, the record commands, save with renumbering, the new
// document number, command states and batch printing.
#include <algorithm>

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "documents/SingleCF.h"
#include "platform/base/CodePage.h"
#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/PropAccess.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBGrids.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"
#include "runtime/LibSys.h"
#include "runtime/MessageBox.h"

namespace {

// Only the edit and insert states count as editing, and a null data set is treated as not editing.
bool IsEditing(const TDataSet* dataSet) {
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

// An open but empty data set sits at both Bof and Eof, so it reports no records, and so does a
// null or closed one.
bool HasRecords(const TDataSet* dataSet) {
    return dataSet && dataSet->Active() && !(dataSet->Bof() && dataSet->Eof());
}

// Bits count from the lowest. For example, value 0x05 and bit 2 give (5 >> 2) & 1 = 1, so the bit
// is set.
bool BitSet(Byte value, int bit) {
    return ((value >> bit) & 1u) != 0;
}

// Every bit button and speed button inside the control.
void EnableButtonsIn(TWinControl* parent, bool enabled) {
    if (!parent) return;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* control = parent->Controls(i);
        if (dynamic_cast<TBitBtn*>(control) || dynamic_cast<TSpeedButton*>(control))
            control->SetEnabled(enabled);
        // The walk goes into every windowed child, so buttons on nested panels and sheets are
        // reached at any depth.
        if (auto* inner = dynamic_cast<TWinControl*>(control)) EnableButtonsIn(inner, enabled);
    }
}

// This mask is tested against CommandRights() to allow printing.
constexpr Word kRightPrint = 0x10;

}  // namespace

// --- Modes and pages ---------------------------------------------------------------------------------------

int TfrmSingle::BrowsePageIndex() const {
    // Returns -1 when the form has no browse sheet.
    return tbsBrowse ? tbsBrowse->PageIndex() : -1;
}

bool TfrmSingle::IsBrowsePageActive() const {
    return pgHead && tbsBrowse && pgHead->ActivePage() == tbsBrowse;
}

// Buttons on the browse sheet keep their state, while buttons on every other sheet and on the head
// panel follow the mode.
void TfrmSingle::EnablePageButtons(bool enabled) {
    if (pgHead) {
        for (int i = 0; i < pgHead->PageCount(); ++i) {
            TTabSheet* page = pgHead->Pages(i);
            if (page != tbsBrowse) EnableButtonsIn(page, enabled);
        }
    }
    EnableButtonsIn(pnlHead, enabled);
}

void TfrmSingle::EnablePagesByRights(bool editing) {
    if (pgHead) {
        // Only the first fifteen pages are governed by the rights; any page beyond them keeps its
        // enabled state.
        const int count = std::min(pgHead->PageCount(), 15);
        for (int i = 0; i < count; ++i) {
            TTabSheet* page = pgHead->Pages(i);
            if (page == tbsBrowse) continue;
            // Pages 0 to 7 read bits 0 to 7 of the first rights byte, and pages 8 to 14 read the
            // second byte. For example, page 10 reads bit 2 of PageEditRights[1].
            const bool right = i < 8 ? BitSet(PageEditRights[0], i) : BitSet(PageEditRights[1], i - 8);
            page->SetEnabled(right && editing);
        }
    }
    if (tbsBrowse) tbsBrowse->SetEnabled(!editing);
    // The head panel shares bit 0 of the first byte with page 0. The browse sheet is usable only
    // while not editing.
    if (pnlHead) pnlHead->SetEnabled(BitSet(PageEditRights[0], 0) && editing);
}

// Lock indices start at 1. Indices 1 to 8 map to bits 0 to 7 of the first byte and 9 to 14 to bits
// 0 to 5 of the second, so index 9 reads bit 0 of PageLocks[1]. Index 0 and anything above 14 is
// never locked.
bool TfrmSingle::PageLocked(int index) const {
    if (index >= 1 && index <= 8) return BitSet(PageLocks[0], index - 1);
    if (index >= 9 && index <= 14) return BitSet(PageLocks[1], index - 9);
    return false;
}

// Kind 1 is browsing. Kind 2 also disables the key-field controls. The base class runs last, after
// the pages are set.
void TfrmSingle::ShowModeStatus(int kind) {
    const bool browsing = kind == 1;
    EnablePageButtons(!browsing);
    if (TdmSingle* dm = SingleModule(); dm && !dm->KeyFields().empty())
        SetDataFieldControlsEnabled(this, dm->KeyFields(), ',', kind != 2);
    EnablePagesByRights(!browsing);
    TfrmBase::ShowModeStatus(kind);
}

void TfrmSingle::pgHeadChanging(TObject*, bool&) {
    // Records the page being left, so that pgHeadChange can return to it.
    if (pgHead) previousPage_ = pgHead->ActivePageIndex();
}

void TfrmSingle::pgHeadChange(TObject*) {
    if (!SingleModule() || !pgHead || changingPage_) return;
    const int index = pgHead->ActivePageIndex();
    const bool editing = FormMode() == 1 || FormMode() == 2;
    // A change is refused when the user reaches the browse page while editing with the first-page
    // focus option on, or when the new page is locked.
    const bool refused = (editing && IsBrowsePageActive() && IsFocusPageOne) || PageLocked(index);
    // With no valid page to return to, the new page is kept.
    if (!refused || previousPage_ < 0 || previousPage_ >= pgHead->PageCount()) return;
    // The flag makes the change event raised by going back return at once at the guard above.
    changingPage_ = true;
    pgHead->SetActivePageIndex(previousPage_);
    changingPage_ = false;
}

// --- Record commands ---------------------------------------------------------------------------------------

bool TfrmSingle::AddRecordEx(bool clearCarryOver) {
    TdmSingle* dm = SingleModule();
    // SaveRecord's keep-on-add path passes false, so values carried over from the saved record
    // survive into the next new record.
    if (clearCarryOver && dm) dm->ClearCarryOverValues();
    if (pgHead && pgHead->PageCount() > 0) pgHead->SetActivePageIndex(0);
    RefreshRelatedUDFBindings();
    const bool added = TfrmBase::AddRecord();
    // Focus moves only when the base add succeeded.
    if (added) SetFocusIfCan(AddFocusControl);
    return added;
}

bool TfrmSingle::EditRecord() {
    // Editing starts on the first page when the focus option is set or when the user is on the
    // browse page.
    if (pgHead && pgHead->PageCount() > 0 && (IsFocusPageOne || IsBrowsePageActive()))
        pgHead->SetActivePageIndex(0);
    // Only the 90 edition with colour management on restores the control colours. A silent abort
    // still escapes the catch below.
    if constexpr (Edition::Is90) {
        if (ColorManage) {
            try {
                RestoreControlColors();
            } catch (const std::exception& e) {
                // The form's own colours are a nicety: a failure must not stop the edit.
                if (IsSilentAbort(e)) throw;
            }
        }
    }
    RefreshRelatedUDFBindings();
    const bool editing = TfrmBase::EditRecord();
    if (editing) SetFocusIfCan(EditFocusControl);
    return editing;
}

void TfrmSingle::OpenForEdit(const Variant& values) {
    // Set even when the edit fails to start, so any later successful save closes the form.
    CloseAfterSave = true;
    TdmSingle* dm = SingleModule();
    // Defaults are cleared before the edit starts so that stale defaults are not applied.
    if (dm) dm->SetDefaultValues({});
    if (!EditRecord() || !dm) return;
    // The given values are what the caller wants changed: they go into the record being edited.
    std::vector<std::pair<AnsiString, Variant>> rows;
    // The values are a two-dimensional array, one row per field, holding the field name in the
    // first column and its value in the next. For example, {{"QTY", 5}} sets QTY to 5. Any other
    // shape applies nothing.
    if (VarIsArray(values) && VarArrayDimCount(values) == 2) {
        for (int r = VarArrayLowBound(values, 1); r <= VarArrayHighBound(values, 1); ++r) {
            const int c = VarArrayLowBound(values, 2);
            rows.emplace_back(VarToStr(values.GetElement({r, c})), values.GetElement({r, c + 1}));
        }
    }
    dm->SetDefaultValues(rows);
    dm->ApplyDefaultValues();
    // The values belong to this edit: a later Add starts from its own defaults.
    dm->SetDefaultValues({});
}

bool TfrmSingle::CancelRecord(bool confirm) {
    const bool cancelled = TfrmBase::CancelRecord(confirm);
    // The colour condition is reset only when the cancel went through, but the colour record is
    // synced either way.
    if (cancelled) ColorCondition = "1=1";
    if (TdmSingle* dm = SingleModule()) dm->SyncColorRecord();
    return cancelled;
}

void TfrmSingle::miCancelClick(TObject*) {
    CancelRecord(true);
}

void TfrmSingle::miOKClick(TObject*) {
    SaveRecord();
}

bool TfrmSingle::CheckRequiredFields(TDataSet* dataSet) {
    TdmSingle* dm = SingleModule();
    if (dm && dataSet == dm->cdsMain && IsEditing(dataSet) && !Trim(dm->KeyFields()).empty()) {
        // The key fields are required whatever the list says: a record without its key cannot be saved.
        if (!CheckRequiredFieldList(dataSet, dataSet->Name() + ":" + dm->KeyFields())) return false;
    }
    return TfrmBase::CheckRequiredFields(dataSet);
}

bool TfrmSingle::SaveRecord() {
    TdmSingle* dm = SingleModule();
    if (!dm) return false;
    TClientDataSet* main = dm->cdsMain;
    // Insert mode is read from the form's mode, which decides both the renumbering and the
    // keep-on-add path.
    const bool inserting = FormMode() == 2;
    bool leftEdit = false;
    bool saved = false;
    try {
        if (IsEditing(main)) {
            // The record is posted before any renumbering, so the renumbering sees the record as
            // entered.
            main->Post();
            // Marks that the record left edit state, which decides below whether it is put back
            // into edit.
            leftEdit = true;
        }
        if (inserting) dm->RenumberBeforeInsert();
        saved = dm->SaveDataSet(main);
    } catch (...) {
        SaveFailed = true;
        // The user's input stays on the screen to be corrected.
        if (leftEdit && main->Active() && main->State() == dsBrowse && !main->IsEmpty()) main->Edit();
        throw;
    }
    SaveFailed = !saved;
    if (!saved) {
        // The message code and arguments go to the broker as given.
        if (Broker()) Broker()->ShowMessageByCode("E", "000008", {}, 936, false, -1);
        // Same recovery as the catch above: a posted record that failed to save is opened for
        // editing again.
        if (leftEdit && main->Active() && main->State() == dsBrowse && !main->IsEmpty()) main->Edit();
        return false;
    }
    // After a save, the form closes, starts another new record, or returns to browse mode, in that
    // order of precedence.
    if (CloseAfterSave) {
        SetMode(0);
        Close();
    } else if (IsKeepOnAdd && inserting) {
        AddRecordEx(false);
    } else {
        SetMode(0);
    }
    return true;
}

// --- New document number -----------------------------------------------------------------------------------

void TfrmSingle::GetNewDocumentNumber(AnsiString& text) {
    TdmSingle* dm = SingleModule();
    try {
        if (!dm || !Broker()) throw Exception("The document number service is not available");
        TClientDataSet* main = dm->cdsMain;
        AnsiString dateText;
        // An empty or unknown date field name falls through to today's date.
        TField* dateField = !DocumentDateField.empty() ? main->FindField(DocumentDateField) : nullptr;
        if (dateField && (dateField->DataType() == ftString || dateField->DataType() == ftFixedChar ||
                          dateField->DataType() == ftWideString)) {
            // A text date is parsed as year-month-day and written in the form's own date kind and
            // separator.
            dateText = FormatDateByType(DateKind(), DateSeparator(), YmdToDate(Trim(dateField->AsString())));
        } else if (dateField && (dateField->DataType() == ftDate || dateField->DataType() == ftTime ||
                                 dateField->DataType() == ftDateTime)) {
            // A real date or time field is always written as yyyymmdd, whatever the form's date
            // kind.
            dateText = FormatDateTime("yyyymmdd", dateField->AsDateTime());
        } else {
            dateText = FormatDateByType(DateKind(), DateSeparator(), Date());
        }
        // A header/body data module names the body's number field after the head's: the head's is asked for.
        const AnsiString numberField = Trim(GetTokenN(dm->GetNumberField(), ",", 1));
        // The lookup reads fields of the main data set's current record and gives an empty string
        // for a name it does not find.
        Broker()->QueryMaxSeq(
            [main](const AnsiString& name) {
                TField* field = main->FindField(name);
                return field ? field->AsString() : AnsiString();
            },
            numberField, text, dateText, dm->KeyFields());
        // "unKnow" is the broker's word for a numbering that gave no number: it is no document number.
        if (text == "unKnow" || Trim(text).empty()) throw Exception("The numbering service gave no number");
    } catch (const std::exception& e) {
        // Silent aborts pass up. Every other failure, including the ones thrown above, leaves text
        // empty and shows message 000033.
        if (IsSilentAbort(e)) throw;
        // No number is put in: the blank key then stops the save, where a made-up one would be stored.
        text.clear();
        ShowMessageCode("E", "000033");
    }
}

// --- Command states ----------------------------------------------------------------------------------------

void TfrmSingle::UpdateCommandStates() {
    // The base class sets the states first, and each step below only narrows or overrides them.
    // The print button can therefore stay on only if the base left it on.
    TfrmBase::UpdateCommandStates();
    TdmSingle* dm = SingleModule();
    if (!dm) return;
    TClientDataSet* main = dm->cdsMain;
    const int mode = FormMode();
    if (btnPrint) {
        // Printing needs a print program, browse mode, at least one record, output allowed and the
        // print right bit.
        const bool print = btnPrint->Enabled() && !PrintProgram().empty() && mode == 0 && HasRecords(main) &&
                           OutputOption && (CommandRights() & kRightPrint);
        btnPrint->SetEnabled(print);
        // The print and preview menu items follow the button and are left alone when the button is
        // absent.
        for (TMenuItem* item : {miPrint, miPreview, miVoucherFormats})
            if (item) item->SetEnabled(print);
    }
    const bool editing = mode == 1 || mode == 2;
    for (TComponent* c : std::initializer_list<TComponent*>{btnOK, miOK, btnCancel, miCancel})
        if (c) SetOrdPropByName(c, "Enabled", editing ? 1 : 0);
    // Export needs records that are not being edited.
    const bool exportable = HasRecords(main) && !IsEditing(main) && OutputOption;
    for (TMenuItem* item : {miTable2Excel, miTable2Excel2})
        if (item) item->SetEnabled(exportable);
    // This must come after the print button is set, because it reads the button's enabled state.
    UpdateBatchPrintStates();
    // The browse tab is visible only in browse mode.
    if (tbsBrowse) tbsBrowse->SetTabVisible(mode == 0);
    // The colour query button follows the query button's enabled and visible state.
    if (btnColorQuery && btnQuery) btnColorQuery->SetEnabled(btnQuery->Enabled() && btnQuery->Visible());
    // The states above never undo a refusal of the component-enable list (btnOK=N, miTable2Excel=N).
    ApplyComponentEnableList(true);
}

// --- Batch print -------------------------------------------------------------------------------------------

void TfrmSingle::UpdateBatchPrintStates() {
    // Batch printing needs both the direct-print item and the print button enabled and a print
    // program set.
    const bool print = miDirectPrint && miDirectPrint->Enabled() && btnPrint && btnPrint->Enabled() &&
                       !PrintProgram().empty();
    if (miBBPrint) miBBPrint->SetEnabled(print);
    // Selecting rows is also limited to browse mode.
    const bool select = FormMode() == 0 && print;
    if (miBBSelectAll) miBBSelectAll->SetEnabled(select);
    if (miBBUnSelectAll) miBBUnSelectAll->SetEnabled(select);
    // The select column is touched only when its visibility really changes.
    if (TdmSingle* dm = SingleModule(); dm && dm->SelectColumnVisible() != select)
        dm->SetSelectColumnVisible(select);
}

void TfrmSingle::P1Click(TObject*) {
    // Recomputes the batch-print states on each click, so they reflect the form's current mode and
    // buttons.
    UpdateBatchPrintStates();
}

// Copies the grid's selected bookmarks, giving a fixed list. With no grid the list is empty.
std::vector<TBookmark> TfrmSingle::SelectedBookmarks() const {
    std::vector<TBookmark> marks;
    if (!gdHead) return marks;
    TBookmarkList& rows = gdHead->SelectedRows();
    for (int i = 0; i < rows.Count(); ++i)
        marks.push_back(rows.Items(i));
    return marks;
}

void TfrmSingle::PrintSelectedRows() {
    TdmSingle* dm = SingleModule();
    // With nothing selected, nothing is printed.
    if (!dm || !gdHead || gdHead->SelectedRows().Count() == 0) return;
    TClientDataSet* main = dm->cdsMain;
    TBookmarkList& rows = gdHead->SelectedRows();
    const std::vector<TBookmark> marks = SelectedBookmarks();
    // Controls are disabled so the grid does not follow each jump. The selection is cleared and
    // controls are re-enabled on both the normal and the failing path.
    main->DisableControls();
    try {
        for (const TBookmark& mark : marks) {
            main->GotoBookmark(mark);
            // Each selected row becomes current in turn and is printed as its own document.
            PrintDocument();
        }
    } catch (...) {
        rows.Clear();
        main->EnableControls();
        throw;
    }
    rows.Clear();
    main->EnableControls();
}

void TfrmSingle::miBBPrintClick(TObject*) {
    PrintSelectedRows();
}

void TfrmSingle::miBBSelectAllClick(TObject*) {
    TdmSingle* dm = SingleModule();
    // Does nothing unless the main data set is open.
    if (!dm || !gdHead || !dm->cdsMain->Active()) return;
    // The grid lives on the browse page, so that page is shown first.
    if (pgHead && tbsBrowse) pgHead->SetActivePage(tbsBrowse);
    if (pgHead) pgHead->SetAlign(alClient);
    TClientDataSet* main = dm->cdsMain;
    // Walking every row must not run the row-change follow-up (rights, colours) once per row.
    const TDataSetNotifyEvent afterScroll = main->AfterScroll;
    main->AfterScroll = nullptr;
    main->DisableControls();
    try {
        const TBookmark current = main->GetBookmark();
        // All packets are fetched so that rows not yet loaded from the server are selected too.
        TdmSingle::FetchAllPackets(main);
        main->First();
        while (!main->Eof()) {
            gdHead->SelectedRows().SetCurrentRowSelected(true);
            main->Next();
        }
        // Returns to the row that was current before the walk.
        main->GotoBookmark(current);
    } catch (...) {
        // The handler and the controls are restored on both paths; otherwise the grid would stay
        // frozen and row changes unhandled.
        main->AfterScroll = afterScroll;
        main->EnableControls();
        throw;
    }
    main->AfterScroll = afterScroll;
    main->EnableControls();
}

void TfrmSingle::miBBUnSelectAllClick(TObject*) {
    if (gdHead) gdHead->SelectedRows().Clear();
    // The grid is repainted so the selection marks disappear.
    if (gdHead) gdHead->Invalidate();
}

// --- Printing and export -----------------------------------------------------------------------------------

void TfrmSingle::miPrintClick(TObject*) {
    PreviewMode = false;
    PrintDocument();
}

void TfrmSingle::miPreviewClick(TObject*) {
    // The preview flag is cleared on both paths, so a later Print is never shown as a preview.
    PreviewMode = true;
    try {
        PrintDocument();
    } catch (...) {
        PreviewMode = false;
        throw;
    }
    PreviewMode = false;
}

void TfrmSingle::miTable2ExcelClick(TObject*) {
    if (TdmSingle* dm = SingleModule()) dm->ExportToExcel(dm->cdsMain, this, true);
}

void TfrmSingle::miTable2Excel2Click(TObject*) {
    TdmSingle* dm = SingleModule();
    if (!dm) return;
    if constexpr (Edition::Is90) {
        // The 90 edition writes an xls file; other editions export the data as text.
        dm->ExportToXlsFile(dm->cdsMain, this, true);
    } else {
        dm->ExportToExcelAsText(dm->cdsMain, this, true);
    }
}

// --- Highlighting ------------------------------------------------------------------------------------------

void TfrmSingle::HighlightRequiredFields() {
    TfrmBase::HighlightRequiredFields();
    TdmSingle* dm = SingleModule();
    if (!dm) return;
    const AnsiString list = RequiredFields();
    const AnsiString head = dm->cdsMain->Name();
    // The list holds ";"-separated entries of "dataset:fields".
    const int count = CountTokens(list, ";");
    for (int i = 1; i <= count; ++i) {
        const AnsiString entry = GetTokenN(list, ";", i);
        const std::size_t colon = entry.find(':');
        // Entries without a colon and entries for other data sets are skipped. The name match
        // ignores case and surrounding spaces. For example, "cdsMain:NO,DATE;cdsBody:QTY" colours
        // only NO and DATE.
        if (colon == AnsiString::npos || !SameText(Trim(entry.substr(0, colon)), head)) continue;
        SetDataFieldControlsColor(this, entry.substr(colon + 1), ',', RGB(255, 255, 175));
    }
    // Key fields are coloured after the required fields, so a key in the required list shows the
    // key colour.
    SetDataFieldControlsColor(this, dm->KeyFields(), ',', RGB(0, 200, 200));
    // Columns are fitted last, after the base class and the colouring have run.
    if (gdHead) FitGridColumns(gdHead);
}
