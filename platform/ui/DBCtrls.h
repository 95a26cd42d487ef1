// Data-aware controls: each shows one field of the record its data source's dataset is on, and writes
// the user's edit back into the field.
//
// Editing: the first key that changes the text puts the dataset into edit state through the data
// source (AutoEdit); a key is refused when the field cannot be modified. The edit reaches the field when
// the control loses the focus or the dataset posts (UpdateRecord); a value the field refuses raises there
// and the control keeps the focus. Escape puts the field's value back. A focused, modifiable control
// shows the field's edit text (Text); otherwise its display text (DisplayText).
//
// Check box: ValueChecked and ValueUnchecked name the field values of the two states (";" separates
// alternatives; the first is written); a boolean field uses its boolean value; a null field is grayed
// when AllowGrayed, else unchecked.
//
// Combo box: with MapList, each item is "display<TAB>value": the field holds the value, the box shows
// the display text.
#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/StdCtrls.h"

// The data source, field name and data link of one data-aware control.
class TDBBinding {
  public:
    explicit TDBBinding(TComponent* control);
    TDBBinding(const TDBBinding&) = delete;
    TDBBinding& operator=(const TDBBinding&) = delete;

    TFieldDataLink& Link() noexcept { return link_; }
    const TFieldDataLink& Link() const noexcept { return link_; }
    TDataSource* DataSource() const noexcept { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    const AnsiString& DataField() const noexcept { return link_.FieldName(); }
    void SetDataField(const AnsiString& name) { link_.SetFieldName(name); }
    TField* Field() const noexcept { return link_.Field(); }
    // Forgets a data source that is being freed.
    void Notification(TComponent* component, TOperation operation);

  private:
    TComponent* control_;
    TFieldDataLink link_;
};

class TDBEdit : public TCustomEdit {
    ZTRQ_CLASS(TDBEdit, TCustomEdit)
  public:
    explicit TDBEdit(TComponent* owner);
    TDataSource* DataSource() const noexcept { return binding_.DataSource(); }
    void SetDataSource(TDataSource* source) { binding_.SetDataSource(source); }
    const AnsiString& DataField() const noexcept { return binding_.DataField(); }
    void SetDataField(const AnsiString& name) { binding_.SetDataField(name); }
    TField* Field() const noexcept { return binding_.Field(); }
    // The control is read-only, or its link is.
    bool DBReadOnly() const { return ReadOnly() || binding_.Link().ReadOnly(); }

    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void DoEnter() override;
    void DoExit() override;
    void Notification(TComponent* component, TOperation operation) override;

  protected:
    void Change() override;
    // The text to show for the field (see the header comment).
    virtual AnsiString FieldText() const;
    virtual void WriteField();

    TDBBinding binding_;

  private:
    void DataChange();
    bool loading_ = false;
};

class TDBMemo : public TCustomMemo {
    ZTRQ_CLASS(TDBMemo, TCustomMemo)
  public:
    explicit TDBMemo(TComponent* owner);
    TDataSource* DataSource() const noexcept { return binding_.DataSource(); }
    void SetDataSource(TDataSource* source) { binding_.SetDataSource(source); }
    const AnsiString& DataField() const noexcept { return binding_.DataField(); }
    void SetDataField(const AnsiString& name) { binding_.SetDataField(name); }
    TField* Field() const noexcept { return binding_.Field(); }

    void KeyPress(char& key) override;
    void DoExit() override;
    void Notification(TComponent* component, TOperation operation) override;

  protected:
    void Change() override;

  private:
    void DataChange();
    TDBBinding binding_;
    bool loading_ = false;
};

// A label showing the field's display text.
class TDBText : public TLabel {
    ZTRQ_CLASS(TDBText, TLabel)
  public:
    explicit TDBText(TComponent* owner);
    TDataSource* DataSource() const noexcept { return binding_.DataSource(); }
    void SetDataSource(TDataSource* source) { binding_.SetDataSource(source); }
    const AnsiString& DataField() const noexcept { return binding_.DataField(); }
    void SetDataField(const AnsiString& name) { binding_.SetDataField(name); }
    TField* Field() const noexcept { return binding_.Field(); }
    void Notification(TComponent* component, TOperation operation) override;

  private:
    TDBBinding binding_;
};

// Writes a check box's state into its field: grayed clears it, a boolean field takes the state, any
// other field the text (the value the box names for the state).
void WriteCheckBoxField(TField* field, TCheckBoxState state, const AnsiString& text);

class TDBCheckBox : public TCustomCheckBox {
    ZTRQ_CLASS(TDBCheckBox, TCustomCheckBox)
  public:
    explicit TDBCheckBox(TComponent* owner);
    TDataSource* DataSource() const noexcept { return binding_.DataSource(); }
    void SetDataSource(TDataSource* source) { binding_.SetDataSource(source); }
    const AnsiString& DataField() const noexcept { return binding_.DataField(); }
    void SetDataField(const AnsiString& name) { binding_.SetDataField(name); }
    TField* Field() const noexcept { return binding_.Field(); }
    const AnsiString& ValueChecked() const noexcept { return valueChecked_; }
    void SetValueChecked(const AnsiString& value);
    const AnsiString& ValueUnchecked() const noexcept { return valueUnchecked_; }
    void SetValueUnchecked(const AnsiString& value);
    bool ReadOnly() const noexcept { return binding_.Link().ReadOnly(); }
    void SetReadOnly(bool value) { binding_.Link().SetReadOnly(value); }
    // The state the field's value gives.
    TCheckBoxState FieldState() const;

    // The user's toggle: only when the dataset can be edited.
    void Toggle() override;
    void DoExit() override;
    void Notification(TComponent* component, TOperation operation) override;

  private:
    void DataChange();
    void WriteField();
    TDBBinding binding_;
    AnsiString valueChecked_ = "True";
    AnsiString valueUnchecked_ = "False";
};

class TDBComboBox : public TCustomComboBox {
    ZTRQ_CLASS(TDBComboBox, TCustomComboBox)
  public:
    explicit TDBComboBox(TComponent* owner);
    TDataSource* DataSource() const noexcept { return binding_.DataSource(); }
    void SetDataSource(TDataSource* source) { binding_.SetDataSource(source); }
    const AnsiString& DataField() const noexcept { return binding_.DataField(); }
    void SetDataField(const AnsiString& name) { binding_.SetDataField(name); }
    TField* Field() const noexcept { return binding_.Field(); }
    bool MapList() const noexcept { return mapList_; }
    void SetMapList(bool value);
    // The value part of an item (the whole item without MapList).
    AnsiString ItemValue(int index) const;
    AnsiString ItemText(int index) const override;
    // The user's choice: only when the dataset can be edited (it is put into edit state first).
    void SelectItem(int index) override;

    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void DoExit() override;
    void Notification(TComponent* component, TOperation operation) override;

  protected:
    void Change() override;
    void ItemsChanged() override;

  private:
    void DataChange();
    void WriteField();
    TDBBinding binding_;
    bool mapList_ = false;
    bool loading_ = false;
};

// The data combo box of the grid suite: the data combo box under the name forms and grids give it.
class TwwDBComboBox : public TDBComboBox {
    ZTRQ_CLASS(TwwDBComboBox, TDBComboBox)
  public:
    using TDBComboBox::TDBComboBox;
};
