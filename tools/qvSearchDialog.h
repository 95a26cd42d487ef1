// The quick-search ("find text") component that document forms place for their data grids, with the
// companions that carry its font, captions and messages.
//
// This unit holds what the form resources set and what the document forms call: the published
// properties, the four events and the grid to search. The dialog itself is not built yet: Execute raises
// ESearchError "Quick search is not available" so that a user who asks for it is told, not ignored.
#pragma once

#include "platform/base/Exceptions.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Component.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"

class TDBGrid;

ZTRQ_ENUM(TSearchDirection, sdForward, sdBackward);
ZTRQ_ENUM(TSearchOrigin, soFromCursor, soFromBeginning);
ZTRQ_ENUM(TSearchSortFields, sfSortByFieldName, sfSortByFieldNo);

// Raised when the dialog cannot search (no dialog yet, or the grid has no active dataset).
class ESearchError : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "ESearchError"; }
};

// The modal form of the search. Its controls (cbbText, cbbFields, ...) are found by name.
class TfrmSearchDlg : public TForm {
    ZTRQ_CLASS(TfrmSearchDlg, TForm)
  public:
    explicit TfrmSearchDlg(TComponent* owner) : TForm(owner) {}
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

    // Raises ESearchError: the dialog is not available yet.
    virtual bool Execute();
    void Notification(TComponent* component, TOperation operation) override;

    TQvAfterExecuteEvent AfterSearch;
    TQvOnInitSearchDlgEvent BeforeSearch;
    TQvOnInitSearchDlgEvent OnInitDialog;
    TQvSelectFieldEvent OnSelectField;

  private:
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
