// The find-text dialog of the data grids: the component TqvSearchDialog that the document forms place,
// its modal form TfrmSearchDlg ("Find text"), and the companions that carry the dialog's font, captions
// and messages (TQvUserIntl with TQvUserDialogInfo and TQvUserMessages).
//
// The search steps through the grid's dataset record by record, in either direction, from the record
// after (before) the current one or from the first (last) record, and compares the text the grid shows
// for one chosen field, right-trimmed, with the search text: equal (whole words) or containing it, with
// or without case. A match leaves the dataset on the matching record; a failed search leaves it where it
// was. The dataset's controls are disabled while the search steps.
//
// Execute runs the dialog modally; "Next" searches (BeforeSearch, the search, AfterSearch) and the
// dialog stays open until it is closed. The last search text is kept between runs.
#pragma once

#include "platform/base/Exceptions.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Component.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"

class TDBGrid;
class TDataSet;
class TField;
class TLabel;
class TComboBox;
class TButton;
class TGroupBox;
class TCheckBox;
class TRadioButton;
class TStringList;
class TqvSearchDialog;

ZTRQ_ENUM(TSearchDirection, sdForward, sdBackward);
ZTRQ_ENUM(TSearchOrigin, soFromCursor, soFromBeginning);
ZTRQ_ENUM(TSearchSortFields, sfSortByFieldName, sfSortByFieldNo);

// Raised when the grid to search has no active dataset.
class ESearchError : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "ESearchError"; }
};

// The options of one search.
struct TSearchOptions {
    TSearchDirection Direction = sdForward;
    TSearchOrigin Origin = soFromCursor;
    bool WholeWords = false;
    bool CaseSensitive = false;
};

// The text the grid shows for the field on the dataset's current record.
AnsiString GridDisplayText(TDBGrid* grid, TField* field);

// Searches the dataset for the text in the field, as the grid shows it (see the header comment). The
// dataset goes to browse mode first. True, with the dataset on the match, when found; false, with the
// dataset back on the record it was on, when not. An unknown field raises EDatabaseError.
bool SearchGridColumn(TDBGrid* grid, TDataSet* dataSet, const AnsiString& fieldName, const AnsiString& text,
                      const TSearchOptions& options);

// The modal form of the search.
class TfrmSearchDlg : public TForm {
    ZTRQ_CLASS(TfrmSearchDlg, TForm)
  public:
    explicit TfrmSearchDlg(TComponent* owner);
    ~TfrmSearchDlg() override;

    // Published components.
    TLabel* lblText = nullptr;
    TComboBox* cbbText = nullptr;
    TButton* btnNext = nullptr;
    TButton* btnClose = nullptr;
    TGroupBox* grpOptions = nullptr;
    TCheckBox* chkCase = nullptr;
    TCheckBox* chkWholeWords = nullptr;
    TGroupBox* grpFields = nullptr;
    TComboBox* cbbFields = nullptr;
    TGroupBox* grpDirection = nullptr;
    TRadioButton* rbForward = nullptr;
    TRadioButton* rbBackward = nullptr;
    TGroupBox* grpOrigin = nullptr;
    TRadioButton* rbCursor = nullptr;
    TRadioButton* rbBeginning = nullptr;

    // Published handlers.
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormShow(TObject* Sender);
    // Focuses cbbText.
    void FormActivate(TObject* Sender);
    void btnNextClick(TObject* Sender);
    void btnCloseClick(TObject* Sender);
    // Fires the component's OnSelectField with the selected item.
    void cbbFieldsChange(TObject* Sender);
    // When rbBeginning is not checked, rbCursor is.
    void rbBeginningClick(TObject* Sender);
    // Escape clicks btnClose, Enter btnNext; both keys are consumed.
    void cbbTextKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

    // The component that runs the dialog and its grid.
    TqvSearchDialog* SearchComponent() const noexcept { return component_; }
    TDBGrid* Grid() const noexcept { return grid_; }
    void SetSearch(TqvSearchDialog* component, TDBGrid* grid);
    // Field names parallel to the items of cbbFields.
    TStringList* FieldNames() const noexcept { return fieldNames_; }
    // The field name of the selected cbbFields item ("" when none).
    AnsiString SelectedFieldName() const;
    // The options the dialog's check boxes and radio buttons give.
    TSearchOptions Options() const;

  private:
    TqvSearchDialog* component_ = nullptr;
    TDBGrid* grid_ = nullptr;
    TStringList* fieldNames_;
};

ZTRQ_EVENT(TQvOnInitSearchDlgEvent, void(TObject* Sender, TfrmSearchDlg* Dialog));
ZTRQ_EVENT(TQvAfterExecuteEvent, void(TObject* Sender, TfrmSearchDlg* Dialog, bool& Found));
ZTRQ_EVENT(TQvSelectFieldEvent, void(TObject* Sender, TfrmSearchDlg* Dialog, const AnsiString& FieldName,
                                     const AnsiString& DisplayLabel));

// The dialog's messages.
class TQvUserMessages : public TPersistent {
    ZTRQ_CLASS(TQvUserMessages, TPersistent)
  public:
    AnsiString InactiveDataSet = "DataSource does not reference an active DataSet";
    AnsiString SearchedTextBlank = "The search string cannot be blank.";
    AnsiString SearchedTextNotFound = "Search string \"%s\" not found";
    void Assign(TPersistent* source) override;
};

// The dialog's thirteen captions.
class TQvUserDialogInfo : public TPersistent {
    ZTRQ_CLASS(TQvUserDialogInfo, TPersistent)
  public:
    AnsiString BtnClose = "Cl&ose";
    AnsiString BtnNext = "&Next";
    AnsiString ChkCaseSentitive = "&Case sentitive";
    AnsiString ChkWholeWords = "&Whole words only";
    AnsiString GrpDirection = "Direction";
    AnsiString GrpFields = "&Search Field";
    AnsiString GrpOptions = "Options";
    AnsiString GrpOrigin = "Origin";
    AnsiString LblSearchText = "&Text to find";
    AnsiString RbBackward = "&Backward";
    AnsiString RbForward = "Forwar&d";
    AnsiString RbFromBeginning = "From b&eginning";
    AnsiString RbFromCursor = "&From cursor";
    void Assign(TPersistent* source) override;
};

// Font, captions and messages of the dialog; setting a property copies the value.
class TQvUserIntl : public TComponent {
    ZTRQ_CLASS(TQvUserIntl, TComponent)
  public:
    explicit TQvUserIntl(TComponent* owner);
    ~TQvUserIntl() override;
    TFont* DialogFont() const noexcept { return dialogFont_; }
    void SetDialogFont(TFont* font) { dialogFont_->Assign(font); }
    TQvUserMessages* UserMessages() const noexcept { return userMessages_; }
    void SetUserMessages(TQvUserMessages* messages) { userMessages_->Assign(messages); }
    TQvUserDialogInfo* UserDialogInfo() const noexcept { return userDialogInfo_; }
    void SetUserDialogInfo(TQvUserDialogInfo* info) { userDialogInfo_->Assign(info); }
    // From another TQvUserIntl: all three.
    void Assign(TPersistent* source) override;

  private:
    TFont* dialogFont_;
    TQvUserMessages* userMessages_;
    TQvUserDialogInfo* userDialogInfo_;
};

class TqvSearchDialog : public TComponent {
    ZTRQ_CLASS(TqvSearchDialog, TComponent)
  public:
    explicit TqvSearchDialog(TComponent* owner);
    ~TqvSearchDialog() override;

    const AnsiString& Caption() const noexcept { return caption_; }
    void SetCaption(const AnsiString& caption) { caption_ = caption; }
    bool CaseSensitive() const noexcept { return caseSensitive_; }
    void SetCaseSensitive(bool value) { caseSensitive_ = value; }
    TSearchDirection Direction() const noexcept { return direction_; }
    void SetDirection(TSearchDirection value) { direction_ = value; }
    TSearchOrigin Origin() const noexcept { return origin_; }
    void SetOrigin(TSearchOrigin value) { origin_ = value; }
    bool ShowMessages() const noexcept { return showMessages_; }
    void SetShowMessages(bool value) { showMessages_ = value; }
    TSearchSortFields SortFields() const noexcept { return sortFields_; }
    void SetSortFields(TSearchSortFields value) { sortFields_ = value; }
    bool WholeWordsOnly() const noexcept { return wholeWordsOnly_; }
    void SetWholeWordsOnly(bool value) { wholeWordsOnly_ = value; }
    TDBGrid* SearchGrid() const noexcept { return searchGrid_; }
    void SetSearchGrid(TDBGrid* grid);
    TQvUserIntl* UserIntl() const noexcept { return userIntl_; }
    void SetUserIntl(TQvUserIntl* intl);
    // The messages in use: UserIntl's when set, else the component's own.
    const TQvUserMessages& Messages() const;
    const AnsiString& LastSearchText() const noexcept { return lastSearchText_; }
    void SetLastSearchText(const AnsiString& text) { lastSearchText_ = text; }

    // --- Virtual operations, in slot order ---------------------------------------------------------------
    // Shows the dialog modally (see the header comment); true when it closed with OK. ESearchError when
    // the grid has no active dataset.
    virtual bool Execute();
    // The searched dataset: the grid's data source's dataset (nullptr when none).
    virtual TDataSet* SearchDataSet() const;
    // Fires OnInitDialog.
    virtual void InitDialog(TfrmSearchDlg* dialog);
    // ESearchError with the inactive-dataset message when there is no active dataset to search.
    virtual void CheckDataSet() const;

    void Notification(TComponent* component, TOperation operation) override;

    TQvAfterExecuteEvent AfterSearch;
    TQvOnInitSearchDlgEvent BeforeSearch;
    TQvOnInitSearchDlgEvent OnInitDialog;
    TQvSelectFieldEvent OnSelectField;

  private:
    // Fills cbbFields and the parallel name list with the dataset's visible fields.
    void FillFields(TfrmSearchDlg* dialog, TDataSet* dataSet) const;

    AnsiString caption_ = "Search text";
    bool caseSensitive_ = false;
    TSearchDirection direction_ = sdForward;
    TSearchOrigin origin_ = soFromCursor;
    bool showMessages_ = true;
    TSearchSortFields sortFields_ = sfSortByFieldName;
    bool wholeWordsOnly_ = false;
    TDBGrid* searchGrid_ = nullptr;
    TQvUserIntl* userIntl_ = nullptr;
    TQvUserMessages ownMessages_;
    AnsiString lastSearchText_;
};
