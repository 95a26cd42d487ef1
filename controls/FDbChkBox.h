// TFDbCheckBox: the bitmap check box bound to one field. The field's value decides the state; a
// click writes the state back as a text such as "Y" or "N" (or as true/false for a boolean field).
//
// ValueChecked and ValueUnchecked hold one or more values separated by ";": any of them (without case)
// is recognised, the first is written. A value that is neither shows the box grayed; a null shows it
// unchecked.
#pragma once

#include <memory>

#include "controls/BtChkBox.h"
#include "platform/data/DataSource.h"

class TField;

class TFDbCheckBox : public TBitCheckBox {
    ZTRQ_CLASS(TFDbCheckBox, TBitCheckBox)
  public:
    explicit TFDbCheckBox(TComponent* owner);
    ~TFDbCheckBox() override;

    const AnsiString& DataField() const noexcept { return dataLink_->FieldName(); }
    void SetDataField(const AnsiString& value) { dataLink_->SetFieldName(value); }
    TDataSource* DataSource() const noexcept { return dataLink_->DataSource(); }
    void SetDataSource(TDataSource* value);
    bool ReadOnly() const noexcept { return dataLink_->ReadOnly(); }
    void SetReadOnly(bool value) { dataLink_->SetReadOnly(value); }
    const AnsiString& ValueChecked() const noexcept { return valueChecked_; }
    void SetValueChecked(const AnsiString& value);
    const AnsiString& ValueUnchecked() const noexcept { return valueUnchecked_; }
    void SetValueUnchecked(const AnsiString& value);
    bool AutoCaption() const noexcept { return autoCaption_; }
    void SetAutoCaption(bool value);

    // The bound field (nullptr when none or the link is inactive) and the link itself.
    TField* Field() const noexcept { return dataLink_->Field(); }
    TFieldDataLink* DataLink() const noexcept { return dataLink_.get(); }

    // Toggles only when the data link can put the dataset into edit; the link is then modified.
    void Toggle() override;
    // Backspace or space starts an edit; Escape puts the field's value back.
    void KeyPress(char& key) override;
    // Writes the record through the link; when that fails the box keeps the focus and the error
    // passes on.
    void DoExit() override;
    void Notification(TComponent* component, TOperation operation) override;

  private:
    TCheckBoxState FieldState() const;
    void DataChange();
    void UpdateData();
    bool EditField();

    std::unique_ptr<TFieldDataLink> dataLink_;
    AnsiString valueChecked_ = "Y";
    AnsiString valueUnchecked_ = "N";
    bool autoCaption_ = true;
};

// The ";"-separated items of a value list, each trimmed (a trailing ";" adds no empty item).
std::vector<AnsiString> SplitValueList(const AnsiString& list);
// True when the text equals, without case, one of the list's items.
bool ValueListMatches(const AnsiString& list, const AnsiString& text);
