/*
 * A find dialog for a data grid. TqvSearchDialog is bound to a grid and, optionally, to a
 * TQvUserIntl that supplies the dialog font, captions and messages. Execute opens TfrmSearchDlg
 * modally with the stored options and the dataset's visible fields. Each Next click runs
 * SearchGridColumn, which walks the grid's dataset record by record, compares the chosen field's
 * display text with the search text and stops on the first match. The ZTRQ_PUBLISHED blocks
 * register, by name, the form's controls and handlers and the components' properties and events.
 */
#include "tools/QvSearch.h"

#include "platform/base/Strings.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/StdCtrls.h"

// The constructor refuses a resource that leaves any control but lblText and the four group boxes
// unset; FormShow checks those optional ones before using them.
ZTRQ_PUBLISHED(TfrmSearchDlg) {
    c.Component("lblText", &TfrmSearchDlg::lblText);
    c.Component("cbbText", &TfrmSearchDlg::cbbText);
    c.Component("btnNext", &TfrmSearchDlg::btnNext);
    c.Component("btnClose", &TfrmSearchDlg::btnClose);
    c.Component("grpOptions", &TfrmSearchDlg::grpOptions);
    c.Component("chkCase", &TfrmSearchDlg::chkCase);
    c.Component("chkWholeWords", &TfrmSearchDlg::chkWholeWords);
    c.Component("grpFields", &TfrmSearchDlg::grpFields);
    c.Component("cbbFields", &TfrmSearchDlg::cbbFields);
    c.Component("grpDirection", &TfrmSearchDlg::grpDirection);
    c.Component("rbForward", &TfrmSearchDlg::rbForward);
    c.Component("rbBackward", &TfrmSearchDlg::rbBackward);
    c.Component("grpOrigin", &TfrmSearchDlg::grpOrigin);
    c.Component("rbCursor", &TfrmSearchDlg::rbCursor);
    c.Component("rbBeginning", &TfrmSearchDlg::rbBeginning);
    c.Method("FormCreate", &TfrmSearchDlg::FormCreate);
    c.Method("FormDestroy", &TfrmSearchDlg::FormDestroy);
    c.Method("FormShow", &TfrmSearchDlg::FormShow);
    c.Method("FormActivate", &TfrmSearchDlg::FormActivate);
    c.Method("btnNextClick", &TfrmSearchDlg::btnNextClick);
    c.Method("btnCloseClick", &TfrmSearchDlg::btnCloseClick);
    c.Method("cbbFieldsChange", &TfrmSearchDlg::cbbFieldsChange);
    c.Method("rbBeginningClick", &TfrmSearchDlg::rbBeginningClick);
    c.Method("cbbTextKeyDown", &TfrmSearchDlg::cbbTextKeyDown);
}

ZTRQ_PUBLISHED(TQvUserMessages) {
    c.Property("InactiveDataSet", &TQvUserMessages::InactiveDataSet);
    c.Property("SearchedTextBlank", &TQvUserMessages::SearchedTextBlank);
    c.Property("SearchedTextNotFound", &TQvUserMessages::SearchedTextNotFound);
}

ZTRQ_PUBLISHED(TQvUserDialogInfo) {
    c.Property("BtnClose", &TQvUserDialogInfo::BtnClose);
    c.Property("BtnNext", &TQvUserDialogInfo::BtnNext);
    c.Property("ChkCaseSentitive", &TQvUserDialogInfo::ChkCaseSentitive);
    c.Property("ChkWholeWords", &TQvUserDialogInfo::ChkWholeWords);
    c.Property("GrpDirection", &TQvUserDialogInfo::GrpDirection);
    c.Property("GrpFields", &TQvUserDialogInfo::GrpFields);
    c.Property("GrpOptions", &TQvUserDialogInfo::GrpOptions);
    c.Property("GrpOrigin", &TQvUserDialogInfo::GrpOrigin);
    c.Property("LblSearchText", &TQvUserDialogInfo::LblSearchText);
    c.Property("RbBackward", &TQvUserDialogInfo::RbBackward);
    c.Property("RbForward", &TQvUserDialogInfo::RbForward);
    c.Property("RbFromBeginning", &TQvUserDialogInfo::RbFromBeginning);
    c.Property("RbFromCursor", &TQvUserDialogInfo::RbFromCursor);
}

ZTRQ_PUBLISHED(TQvUserIntl) {
    c.Property("DialogFont", &TQvUserIntl::DialogFont, &TQvUserIntl::SetDialogFont);
    c.Property("UserMessages", &TQvUserIntl::UserMessages, &TQvUserIntl::SetUserMessages);
    c.Property("UserDialogInfo", &TQvUserIntl::UserDialogInfo, &TQvUserIntl::SetUserDialogInfo);
}

// SearchGrid and UserIntl refer to other components; their setters ask for free notification, so
// Notification can clear them.
ZTRQ_PUBLISHED(TqvSearchDialog) {
    c.Property("Caption", &TqvSearchDialog::Caption, &TqvSearchDialog::SetCaption);
    c.Property("CaseSensitive", &TqvSearchDialog::CaseSensitive, &TqvSearchDialog::SetCaseSensitive)
        .Default(false);
    c.Property("Direction", &TqvSearchDialog::Direction, &TqvSearchDialog::SetDirection).Default(sdForward);
    c.Property("Origin", &TqvSearchDialog::Origin, &TqvSearchDialog::SetOrigin).Default(soFromCursor);
    c.Property("SearchGrid", &TqvSearchDialog::SearchGrid, &TqvSearchDialog::SetSearchGrid);
    c.Property("ShowMessages", &TqvSearchDialog::ShowMessages, &TqvSearchDialog::SetShowMessages)
        .Default(true);
    c.Property("SortFields", &TqvSearchDialog::SortFields, &TqvSearchDialog::SetSortFields)
        .Default(sfSortByFieldName);
    c.Property("UserIntl", &TqvSearchDialog::UserIntl, &TqvSearchDialog::SetUserIntl);
    c.Property("WholeWordsOnly", &TqvSearchDialog::WholeWordsOnly, &TqvSearchDialog::SetWholeWordsOnly)
        .Default(false);
    c.Event("AfterSearch", &TqvSearchDialog::AfterSearch);
    c.Event("BeforeSearch", &TqvSearchDialog::BeforeSearch);
    c.Event("OnInitDialog", &TqvSearchDialog::OnInitDialog);
    c.Event("OnSelectField", &TqvSearchDialog::OnSelectField);
}

// --- The search --------------------------------------------------------------------------------------------

AnsiString GridDisplayText(TDBGrid*, TField* field) {
    // The data grid shows each cell as its field's display text (display formats and OnGetText included).
    return field ? field->DisplayText() : AnsiString();
}

namespace {

// The cell loses its trailing spaces and the search text is used as given; both are upper-cased
// unless the search is case sensitive. WholeWords asks for equality of the whole cell, so the text
// abc finds the cell abc def only without WholeWords.
bool CellMatches(const AnsiString& cell, const AnsiString& text, const TSearchOptions& options) {
    AnsiString shown = TrimRight(cell);
    AnsiString wanted = text;
    if (!options.CaseSensitive) {
        shown = AnsiUpperCase(shown);
        wanted = AnsiUpperCase(wanted);
    }
    if (options.WholeWords) return shown == wanted;
    return AnsiPos(wanted, shown) > 0;
}

// Disables the dataset's controls for the life of the object and puts the dataset back on its record
// unless Keep was called.
class TSearchCursor {
  public:
    // The bookmark is taken after controls are disabled, and it marks the record the search starts
    // from.
    explicit TSearchCursor(TDataSet* dataSet) : dataSet_(dataSet) {
        dataSet_->DisableControls();
        start_ = dataSet_->GetBookmark();
    }
    ~TSearchCursor() {
        try {
            // Goes back only when no match was kept and the starting record can still be reached
            // by its bookmark.
            if (!keep_ && dataSet_->BookmarkValid(start_)) dataSet_->GotoBookmark(start_);
        } catch (...) {
            // Going back is a courtesy on the way out of a failed search; the failure itself is what the
            // caller hears of, so a second one here must not replace it.
        }
        // Runs even when going back fails, so the controls are never left disabled.
        dataSet_->EnableControls();
    }
    // A copy would run the destructor twice and enable controls twice for a single disable.
    TSearchCursor(const TSearchCursor&) = delete;
    TSearchCursor& operator=(const TSearchCursor&) = delete;
    void Keep() { keep_ = true; }

  private:
    TDataSet* dataSet_;
    TBookmark start_;
    bool keep_ = false;
};

}  // namespace

// Throws ESearchError for a missing or inactive dataset. CheckBrowseMode ends any pending edit
// before records move, and FieldByName raises for an empty or unknown field name.
bool SearchGridColumn(TDBGrid* grid, TDataSet* dataSet, const AnsiString& fieldName, const AnsiString& text,
                      const TSearchOptions& options) {
    if (!dataSet || !dataSet->Active()) throw ESearchError("The dataset to search is not active");
    dataSet->CheckBrowseMode();
    TField* field = dataSet->FieldByName(fieldName);
    const bool forward = options.Direction == sdForward;
    TSearchCursor cursor(dataSet);
    // The first step moves off the current record, so a search from the cursor never tests that
    // record. Repeated Next clicks therefore move from one match to the next.
    forward ? dataSet->Next() : dataSet->Prior();
    // From the beginning, that step is replaced by a jump to the first record, or the last one
    // going backward, and that record is tested.
    if (options.Origin == soFromBeginning) forward ? dataSet->First() : dataSet->Last();
    // On the last record, Next sets Eof without moving, so a forward search from there tests
    // nothing, returns false and goes back to the start.
    while (forward ? !dataSet->Eof() : !dataSet->Bof()) {
        if (CellMatches(GridDisplayText(grid, field), text, options)) {
            // Keep leaves the dataset on the match; without it, the destructor returns to the
            // starting record.
            cursor.Keep();
            return true;
        }
        forward ? dataSet->Next() : dataSet->Prior();
    }
    return false;
}

// --- The dialog form ---------------------------------------------------------------------------------------

TfrmSearchDlg::TfrmSearchDlg(TComponent* owner) : TForm(owner), fieldNames_(new TStringList) {
    // The form's resource is read only when one exists under the class name. The check below
    // throws EResNotFound whether the resource was missing or lacked required controls.
    if (FindResource(TfrmSearchDlg::StaticClass()->ClassName()))
        InitInheritedComponent(this, TForm::StaticClass());
    if (!cbbText || !cbbFields || !btnNext || !btnClose || !chkCase || !chkWholeWords || !rbForward ||
        !rbBackward || !rbCursor || !rbBeginning)
        throw EResNotFound("The resource of TfrmSearchDlg does not hold the dialog's controls");
}

TfrmSearchDlg::~TfrmSearchDlg() {
    // The list of field names belongs to the form.
    delete fieldNames_;
}

// Neither object is owned. Execute calls this before the dialog is shown, because FormShow and
// btnNextClick read component_.
void TfrmSearchDlg::SetSearch(TqvSearchDialog* component, TDBGrid* grid) {
    component_ = component;
    grid_ = grid;
}

// fieldNames_ runs parallel to cbbFields' items, since FillFields adds to both in the same order.
// With no selection the name is empty.
AnsiString TfrmSearchDlg::SelectedFieldName() const {
    const int index = cbbFields->ItemIndex();
    return index >= 0 && index < fieldNames_->Count() ? (*fieldNames_)[index] : AnsiString();
}

// Anything but a checked Backward button searches forward, and anything but a checked Beginning
// button starts from the cursor.
TSearchOptions TfrmSearchDlg::Options() const {
    TSearchOptions options;
    options.Direction = rbBackward->Checked() ? sdBackward : sdForward;
    options.Origin = rbBeginning->Checked() ? soFromBeginning : soFromCursor;
    options.WholeWords = chkWholeWords->Checked();
    options.CaseSensitive = chkCase->Checked();
    return options;
}

void TfrmSearchDlg::FormCreate(TObject*) {
    fieldNames_->Clear();
}

void TfrmSearchDlg::FormDestroy(TObject*) {
    fieldNames_->Clear();
}

// Captions come from the intl only when one is set; otherwise the resource's captions stay.
// InitDialog runs last, so OnInitDialog sees the font and captions already applied.
void TfrmSearchDlg::FormShow(TObject*) {
    TQvUserIntl* intl = component_ ? component_->UserIntl() : nullptr;
    if (intl) {
        Font()->Assign(intl->DialogFont());
        const TQvUserDialogInfo& info = *intl->UserDialogInfo();
        btnClose->SetCaption(info.BtnClose);
        btnNext->SetCaption(info.BtnNext);
        chkCase->SetCaption(info.ChkCaseSentitive);
        chkWholeWords->SetCaption(info.ChkWholeWords);
        if (grpDirection) grpDirection->SetCaption(info.GrpDirection);
        if (grpFields) grpFields->SetCaption(info.GrpFields);
        if (grpOptions) grpOptions->SetCaption(info.GrpOptions);
        if (grpOrigin) grpOrigin->SetCaption(info.GrpOrigin);
        if (lblText) lblText->SetCaption(info.LblSearchText);
        rbBackward->SetCaption(info.RbBackward);
        rbForward->SetCaption(info.RbForward);
        rbBeginning->SetCaption(info.RbFromBeginning);
        rbCursor->SetCaption(info.RbFromCursor);
    }
    // The field list's rows are one line of its font tall, plus 2 pixels.
    cbbFields->SetItemHeight(FontMetrics().TextHeight(*cbbFields->Font()) + 2);
    if (component_) component_->InitDialog(this);
}

void TfrmSearchDlg::FormActivate(TObject*) {
    if (cbbText->CanFocus()) cbbText->SetFocus();
}

// Order: BeforeSearch, then the blank-text check, then CheckDataSet, which throws with the
// InactiveDataSet text. With ShowMessages off, an empty text is searched instead of refused.
void TfrmSearchDlg::btnNextClick(TObject*) {
    if (!component_) return;
    if (component_->BeforeSearch) component_->BeforeSearch(component_, this);
    const AnsiString text = cbbText->Text();
    if (component_->ShowMessages() && text.empty()) {
        MessageDlg(component_->Messages().SearchedTextBlank, mtError, {mbOK});
        if (cbbText->CanFocus()) cbbText->SetFocus();
        return;
    }
    component_->CheckDataSet();
    TDataSet* dataSet = component_->SearchDataSet();
    const AnsiString fieldName = SelectedFieldName();
    TSearchOptions options = Options();
    // A search from the beginning switches the dialog to the cursor whether or not it finds
    // anything. A match returns at once, without AfterSearch or a message. A miss leaves the
    // dataset on its starting record and searches again from there.
    if (rbBeginning->Checked()) {
        const bool found = SearchGridColumn(grid_, dataSet, fieldName, text, options);
        // The next search continues from where this one stopped.
        rbCursor->SetChecked(true);
        if (found) return;
        options.Origin = soFromCursor;
    }
    bool found = SearchGridColumn(grid_, dataSet, fieldName, text, options);
    if (component_->AfterSearch) component_->AfterSearch(component_, this, found);
    // Format puts the search text into the not-found message.
    if (!found && component_->ShowMessages())
        MessageDlg(Format(component_->Messages().SearchedTextNotFound, {text}), mtInformation, {mbOK});
}

void TfrmSearchDlg::btnCloseClick(TObject*) {
    Close();
}

void TfrmSearchDlg::cbbFieldsChange(TObject*) {
    if (!component_ || !component_->OnSelectField) return;
    const int index = cbbFields->ItemIndex();
    // The label is the display label shown in the list, while SelectedFieldName gives the field
    // name behind it.
    const AnsiString label = index >= 0 ? (*cbbFields->Items())[index] : AnsiString();
    component_->OnSelectField(component_, this, SelectedFieldName(), label);
}

void TfrmSearchDlg::rbBeginningClick(TObject*) {
    // Keeps one of the two origin buttons checked.
    if (!rbBeginning->Checked()) rbCursor->SetChecked(true);
}

void TfrmSearchDlg::cbbTextKeyDown(TObject*, Word& Key, TShiftState) {
    // Escape closes the dialog and Enter searches. Key is zeroed so the combo box does nothing
    // more with the key.
    if (Key == VK_ESCAPE) {
        Key = 0;
        btnClose->Click();
    } else if (Key == VK_RETURN) {
        Key = 0;
        btnNext->Click();
    }
}

// --- Companions --------------------------------------------------------------------------------------------

void TQvUserMessages::Assign(TPersistent* source) {
    // Copies all three texts from another TQvUserMessages; any other source goes to the base
    // Assign.
    auto* other = dynamic_cast<TQvUserMessages*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    InactiveDataSet = other->InactiveDataSet;
    SearchedTextBlank = other->SearchedTextBlank;
    SearchedTextNotFound = other->SearchedTextNotFound;
}

void TQvUserDialogInfo::Assign(TPersistent* source) {
    // Copies every caption from another TQvUserDialogInfo; any other source goes to the base
    // Assign.
    auto* other = dynamic_cast<TQvUserDialogInfo*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    BtnClose = other->BtnClose;
    BtnNext = other->BtnNext;
    ChkCaseSentitive = other->ChkCaseSentitive;
    ChkWholeWords = other->ChkWholeWords;
    GrpDirection = other->GrpDirection;
    GrpFields = other->GrpFields;
    GrpOptions = other->GrpOptions;
    GrpOrigin = other->GrpOrigin;
    LblSearchText = other->LblSearchText;
    RbBackward = other->RbBackward;
    RbForward = other->RbForward;
    RbFromBeginning = other->RbFromBeginning;
    RbFromCursor = other->RbFromCursor;
}

// The intl owns its font, messages and dialog info; the destructor frees them in reverse order.
TQvUserIntl::TQvUserIntl(TComponent* owner)
    : TComponent(owner),
      dialogFont_(new TFont),
      userMessages_(new TQvUserMessages),
      userDialogInfo_(new TQvUserDialogInfo) {
    // The default dialog font, used until another is assigned.
    dialogFont_->SetName("MS Sans Serif");
    dialogFont_->SetSize(9);
}

TQvUserIntl::~TQvUserIntl() {
    delete userDialogInfo_;
    delete userMessages_;
    delete dialogFont_;
}

void TQvUserIntl::Assign(TPersistent* source) {
    // Another TQvUserIntl is copied through the three setters; any other source goes to
    // TComponent::Assign.
    auto* other = dynamic_cast<TQvUserIntl*>(source);
    if (!other) {
        TComponent::Assign(source);
        return;
    }
    SetDialogFont(other->DialogFont());
    SetUserMessages(other->UserMessages());
    SetUserDialogInfo(other->UserDialogInfo());
}

// --- The search component ----------------------------------------------------------------------------------

TqvSearchDialog::TqvSearchDialog(TComponent* owner) : TComponent(owner) {}

TqvSearchDialog::~TqvSearchDialog() = default;

void TqvSearchDialog::SetSearchGrid(TDBGrid* grid) {
    // Setting the grid it already holds does nothing, so notification is not asked for twice.
    if (grid == searchGrid_) return;
    searchGrid_ = grid;
    // Free notification makes the grid call Notification with opRemove when it is freed, and that
    // clears searchGrid_.
    if (grid) grid->FreeNotification(this);
}

void TqvSearchDialog::SetUserIntl(TQvUserIntl* intl) {
    if (intl == userIntl_) return;
    userIntl_ = intl;
    if (intl) intl->FreeNotification(this);
}

const TQvUserMessages& TqvSearchDialog::Messages() const {
    // Without an intl, the component's own messages are used.
    return userIntl_ ? *userIntl_->UserMessages() : ownMessages_;
}

// Null when there is no grid or the grid has no data source.
TDataSet* TqvSearchDialog::SearchDataSet() const {
    TDataSource* source = searchGrid_ ? searchGrid_->DataSource() : nullptr;
    return source ? source->DataSet() : nullptr;
}

void TqvSearchDialog::InitDialog(TfrmSearchDlg* dialog) {
    if (OnInitDialog) OnInitDialog(this, dialog);
}

void TqvSearchDialog::CheckDataSet() const {
    TDataSet* dataSet = SearchDataSet();
    // The error text comes from the intl's messages when an intl is set.
    if (!dataSet || !dataSet->Active()) throw ESearchError(Messages().InactiveDataSet);
}

// Each visible field becomes an entry made of its label, a tab and its name. Sorting the entries
// orders them by label first and then by field name; other sort settings keep dataset order. The
// caller must pass a live dataset.
void TqvSearchDialog::FillFields(TfrmSearchDlg* dialog, TDataSet* dataSet) const {
    TStringList entries;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField* field = dataSet->Fields()->Fields(i);
        if (field->Visible())
            entries.Add(Format("%s%s%s", {field->DisplayLabel(), "\t", field->FieldName()}));
    }
    if (sortFields_ == sfSortByFieldName) entries.Sort();
    TStrings* items = dialog->cbbFields->Items();
    items->Clear();
    dialog->FieldNames()->Clear();
    for (int i = 0; i < entries.Count(); ++i) {
        const AnsiString& entry = entries[i];
        // Splitting at the last tab keeps a label that contains a tab whole.
        const std::size_t tab = entry.rfind('\t');
        items->Add(entry.substr(0, tab));
        dialog->FieldNames()->Add(entry.substr(tab + 1));
    }
    // The first field is preselected. With no visible field nothing is selected, and a search
    // would use an empty field name.
    if (items->Count() > 0) dialog->cbbFields->SetItemIndex(0);
}

// CheckDataSet runs before the dialog exists, so an inactive dataset throws without showing
// anything. The dialog is freed on both paths, and the typed text is kept for the next Execute
// even when an error ends the dialog.
bool TqvSearchDialog::Execute() {
    CheckDataSet();
    auto* dialog = new TfrmSearchDlg(Application);
    dialog->AfterConstruction();
    bool result = false;
    try {
        dialog->SetSearch(this, searchGrid_);
        dialog->cbbText->SetText(lastSearchText_);
        dialog->SetCaption(caption_);
        dialog->chkCase->SetChecked(caseSensitive_);
        dialog->chkWholeWords->SetChecked(wholeWordsOnly_);
        dialog->rbForward->SetChecked(direction_ == sdForward);
        dialog->rbBackward->SetChecked(direction_ == sdBackward);
        dialog->rbCursor->SetChecked(origin_ == soFromCursor);
        dialog->rbBeginning->SetChecked(origin_ == soFromBeginning);
        // After CheckDataSet, SearchDataSet is a live, active dataset.
        FillFields(dialog, SearchDataSet());
        // True only when the dialog closes with mrOk.
        result = dialog->ShowModal() == mrOk;
        lastSearchText_ = dialog->cbbText->Text();
    } catch (...) {
        lastSearchText_ = dialog->cbbText->Text();
        dialog->Free();
        throw;
    }
    dialog->Free();
    return result;
}

void TqvSearchDialog::Notification(TComponent* component, TOperation operation) {
    // The base handler runs first; on removal, a freed grid or intl is forgotten so it is never
    // used again.
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == searchGrid_) searchGrid_ = nullptr;
    if (component == userIntl_) userIntl_ = nullptr;
}
