/*
 * Registers the published properties and events of the search component and its companions for the
 * form resources, copies the companions' messages and captions through Assign, and keeps the
 * search component's references valid. TqvSearchDialog holds its grid and its TQvUserIntl without
 * owning them. SetSearchGrid and SetUserIntl ask each one for a free notification, and
 * Notification clears the reference when that component is removed, so a freed grid or companion
 * is never read later. Messages falls back to the component's own messages while no TQvUserIntl is
 * set.
 */
#include "tools/qvSearchDialog.h"

#include "platform/ui/DBGrids.h"

ZTRQ_PUBLISHED(TfrmSearchDlg) {}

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

ZTRQ_PUBLISHED(TqvSearchDialog) {
    c.Property("Caption", &TqvSearchDialog::Caption, &TqvSearchDialog::SetCaption);
    // These Default values match the member initializers in the header (false, sdForward,
    // soFromCursor, true, sfSortByFieldName, false), so the two must be changed together.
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

// --- Companions --------------------------------------------------------------------------------------------

void TQvUserMessages::Assign(TPersistent* source) {
    // A source of another class goes to the base Assign; a source of the same class has its three
    // messages copied one by one.
    auto* other = dynamic_cast<TQvUserMessages*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    InactiveDataSet = other->InactiveDataSet;
    SearchedTextBlank = other->SearchedTextBlank;
    SearchedTextNotFound = other->SearchedTextNotFound;
}

// Each caption is copied by name, so a caption added to the class is not copied unless it is also
// listed here.
void TQvUserDialogInfo::Assign(TPersistent* source) {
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

// The companion creates the font, the messages and the captions, and the destructor deletes them.
// The setters copy into these objects rather than replacing them, so pointers returned by the
// getters stay valid for the companion's whole life.
TQvUserIntl::TQvUserIntl(TComponent* owner)
    : TComponent(owner),
      dialogFont_(new TFont),
      userMessages_(new TQvUserMessages),
      userDialogInfo_(new TQvUserDialogInfo) {
    dialogFont_->SetName("MS Sans Serif");
    dialogFont_->SetSize(9);
}

TQvUserIntl::~TQvUserIntl() {
    delete userDialogInfo_;
    delete userMessages_;
    delete dialogFont_;
}

// Going through the setters copies each part into the objects this companion already owns, and
// never shares the other companion's objects.
void TQvUserIntl::Assign(TPersistent* source) {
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
    // Setting the same grid again changes nothing.
    if (grid == searchGrid_) return;
    searchGrid_ = grid;
    // The free notification lets Notification clear searchGrid_ when the grid is freed. A nullptr
    // grid clears the reference without asking for one.
    if (grid) grid->FreeNotification(this);
}

void TqvSearchDialog::SetUserIntl(TQvUserIntl* intl) {
    // Follows the same pattern as SetSearchGrid, so a freed companion is dropped through
    // Notification.
    if (intl == userIntl_) return;
    userIntl_ = intl;
    if (intl) intl->FreeNotification(this);
}

const TQvUserMessages& TqvSearchDialog::Messages() const {
    // With no companion set, or after Notification has cleared it, the component's own default
    // messages are used.
    return userIntl_ ? *userIntl_->UserMessages() : ownMessages_;
}

bool TqvSearchDialog::Execute() {
    // Every call raises ESearchError, so the bool result is never returned and callers must handle
    // the exception instead.
    throw ESearchError("Quick search is not available");
}

void TqvSearchDialog::Notification(TComponent* component, TOperation operation) {
    // The base class handles the notification first, and only a removal clears either reference.
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == searchGrid_) searchGrid_ = nullptr;
    if (component == userIntl_) userIntl_ = nullptr;
}
