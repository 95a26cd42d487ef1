/*
 * Binds a bitmap check box to one dataset field through a TFieldDataLink. When the record changes,
 * the link calls DataChange, which turns the field's value into a state; when the record is
 * written, it calls UpdateData, which writes the state back using the first item of the matching
 * value list. Edits start only through EditField, so toggles and key presses change nothing on a
 * link that cannot modify. Leaving the control forces the record update.
 */
#include "controls/FDbChkBox.h"

#include "platform/base/SysUtils.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBCtrls.h"

ZTRQ_PUBLISHED(TFDbCheckBox) {
    c.Property("DataField", &TFDbCheckBox::DataField, &TFDbCheckBox::SetDataField);
    c.Property("DataSource", &TFDbCheckBox::DataSource, &TFDbCheckBox::SetDataSource);
    c.Property("ReadOnly", &TFDbCheckBox::ReadOnly, &TFDbCheckBox::SetReadOnly).Default(false);
    c.Property("ValueChecked", &TFDbCheckBox::ValueChecked, &TFDbCheckBox::SetValueChecked);
    c.Property("ValueUnchecked", &TFDbCheckBox::ValueUnchecked, &TFDbCheckBox::SetValueUnchecked);
    c.Property("AutoCaption", &TFDbCheckBox::AutoCaption, &TFDbCheckBox::SetAutoCaption).Default(true);
}

// An empty list gives no items, but an empty middle item is kept: "Y;;N" yields "Y", "" and "N".
std::vector<AnsiString> SplitValueList(const AnsiString& list) {
    std::vector<AnsiString> items;
    std::size_t pos = 0;
    while (pos < list.size()) {
        std::size_t end = list.find(';', pos);
        if (end == AnsiString::npos) end = list.size();
        items.push_back(Trim(list.substr(pos, end - pos)));
        pos = end + 1;
    }
    return items;
}

bool ValueListMatches(const AnsiString& list, const AnsiString& text) {
    for (const AnsiString& item : SplitValueList(list)) {
        if (AnsiCompareText(item, text) == 0) return true;
    }
    return false;
}

namespace {
AnsiString FirstValue(const AnsiString& list) {
    std::vector<AnsiString> items = SplitValueList(list);
    // An empty list makes UpdateData write an empty text.
    return items.empty() ? AnsiString() : items.front();
}
}  // namespace

TFDbCheckBox::TFDbCheckBox(TComponent* owner)
    : TBitCheckBox(owner), dataLink_(std::make_unique<TFieldDataLink>()) {
    dataLink_->SetControl(this);
    dataLink_->OnDataChange = [this] { DataChange(); };
    dataLink_->OnUpdateData = [this] { UpdateData(); };
}

TFDbCheckBox::~TFDbCheckBox() {
    // The callbacks capture this, so they are cleared before the source is detached and cannot
    // reach a control that is being destroyed.
    dataLink_->OnDataChange = nullptr;
    dataLink_->OnUpdateData = nullptr;
    dataLink_->SetDataSource(nullptr);
}

void TFDbCheckBox::SetDataSource(TDataSource* value) {
    // The old source stops notifying this control and the new one starts, so freeing a source
    // reaches Notification and unbinds it.
    if (TDataSource* old = dataLink_->DataSource(); old && old != value) old->RemoveFreeNotification(this);
    dataLink_->SetDataSource(value);
    if (value) value->FreeNotification(this);
}

void TFDbCheckBox::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == opRemove && dataLink_ && component == dataLink_->DataSource()) SetDataSource(nullptr);
}

void TFDbCheckBox::SetValueChecked(const AnsiString& value) {
    valueChecked_ = value;
    DataChange();
}

void TFDbCheckBox::SetValueUnchecked(const AnsiString& value) {
    valueUnchecked_ = value;
    DataChange();
}

void TFDbCheckBox::SetAutoCaption(bool value) {
    if (value) {
        // The caption follows the field's display label only when the option is switched on with a
        // field bound; switching it off keeps the current caption.
        if (TField* field = Field()) SetCaption(field->DisplayLabel());
    }
    autoCaption_ = value;
}

TCheckBoxState TFDbCheckBox::FieldState() const {
    TField* field = Field();
    // Order matters here: a null always reads as unchecked, a boolean field ignores both lists,
    // and a text found in both lists reads as checked because the checked list is tried first.
    if (!field || field->IsNull()) return cbUnchecked;
    if (field->DataType() == ftBoolean) return field->AsBoolean() ? cbChecked : cbUnchecked;
    const AnsiString text = field->Text();
    if (ValueListMatches(valueChecked_, text)) return cbChecked;
    if (ValueListMatches(valueUnchecked_, text)) return cbUnchecked;
    return cbGrayed;
}

void TFDbCheckBox::DataChange() {
    SetState(FieldState());
}

void TFDbCheckBox::UpdateData() {
    WriteCheckBoxField(Field(), State(), FirstValue(Checked() ? valueChecked_ : valueUnchecked_));
}

// The field link's edit: only a field that can be modified puts the dataset into edit (a read-only link,
// field or dataset leaves everything as it is, without an error).
bool TFDbCheckBox::EditField() {
    return dataLink_->CanModify() && dataLink_->Edit();
}

void TFDbCheckBox::Toggle() {
    if (EditField()) {
        // The state flips only after the dataset has entered edit; SetModified then marks the link
        // so that its record update writes the new state.
        inherited::Toggle();
        dataLink_->SetModified();
    }
}

void TFDbCheckBox::KeyPress(char& key) {
    inherited::KeyPress(key);
    switch (key) {
        // Backspace (8) and space only put the dataset into edit, while Escape (27) makes the link
        // reset the field's value.
        case 8:
        case ' ':
            EditField();
            break;
        case 27:
            dataLink_->Reset();
            break;
        default:
            break;
    }
}

void TFDbCheckBox::DoExit() {
    try {
        // If writing fails, the base DoExit does not run, and the exception propagates after focus
        // returns to the box.
        dataLink_->UpdateRecord();
    } catch (...) {
        if (CanFocus()) SetFocus();
        throw;
    }
    inherited::DoExit();
}
