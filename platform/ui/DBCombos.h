// The data-aware edits with a button or a list the module's forms use: an edit whose button runs a
// custom dialog, a date edit, and a lookup combo box that shows the display fields of another dataset
// and stores the key.
#pragma once

#include "platform/ui/DBCtrls.h"

// An edit with a button: clicking it (or Alt+Down) fires OnCustomDlg, where the form runs its dialog
// and writes the chosen value.
class TDBComboDlg : public TDBEdit {
    ZTRQ_CLASS(TDBComboDlg, TDBEdit)
  public:
    explicit TDBComboDlg(TComponent* owner);
    bool ShowButton() const noexcept { return showButton_; }
    void SetShowButton(bool value) { showButton_ = value; }
    // The user's click on the button.
    void ButtonClick();
    void KeyDown(Word& key, TShiftState shift) override;
    // The button: the edit's right 16 pixels (none without ShowButton); a left press there clicks it.
    TRect ButtonRect() const override;
    void PaintButton(TCanvas* canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

    TNotifyEvent OnCustomDlg;

  private:
    bool showButton_ = true;
};

// A date edit over a date field: "+" and "-" move the date by a day, SelectDate is the user's choice in
// the drop-down calendar; both put the dataset into edit state.
class TDBDateTimePicker : public TDBEdit {
    ZTRQ_CLASS(TDBDateTimePicker, TDBEdit)
  public:
    explicit TDBDateTimePicker(TComponent* owner);
    void SelectDate(TDateTime date);
    bool DroppedDown() const noexcept { return droppedDown_; }
    void SetDroppedDown(bool value);
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;

    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

  private:
    bool droppedDown_ = false;
};

// A combo box over a key field whose items come from a lookup dataset: LookupField is the key there,
// LookupDisplay the fields shown (";"-separated; the first is the text of the box). The items are read
// again by RefreshItems (and whenever the lookup source's dataset changes).
class TDBLookupCombo : public TDBComboBox {
    ZTRQ_CLASS(TDBLookupCombo, TDBComboBox)
  public:
    explicit TDBLookupCombo(TComponent* owner);
    ~TDBLookupCombo() override;
    TDataSource* LookupSource() const;
    void SetLookupSource(TDataSource* source);
    const AnsiString& LookupField() const noexcept { return lookupField_; }
    void SetLookupField(const AnsiString& name);
    const AnsiString& LookupDisplay() const noexcept { return lookupDisplay_; }
    void SetLookupDisplay(const AnsiString& names);
    void RefreshItems();
    void Notification(TComponent* component, TOperation operation) override;

  private:
    class TLookupLink;
    std::unique_ptr<TLookupLink> lookupLink_;
    AnsiString lookupField_;
    AnsiString lookupDisplay_;
    bool refreshing_ = false;
};
