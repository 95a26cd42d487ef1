/*
 * Adds a button edit, a date edit and a lookup combo box to the data-aware controls of DBCtrls,
 * and registers their published properties and events. The button edit and the date edit keep
 * TDBEdit's field binding and only catch some keys and mouse presses before passing the rest on.
 * The lookup combo keeps a second data link to the lookup dataset. Each change there, and each
 * change of its lookup properties, rebuilds the item list as "display<TAB>key" lines, which
 * TDBComboBox's MapList matching then compares with the bound field's value.
 */
#include "platform/ui/DBCombos.h"

#include <algorithm>

#include "platform/base/DateUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Keyboard.h"

ZTRQ_PUBLISHED(TDBComboDlg) {
    c.Property("ShowButton", &TDBComboDlg::ShowButton, &TDBComboDlg::SetShowButton).Default(true);
    c.Event("OnCustomDlg", &TDBComboDlg::OnCustomDlg);
}
ZTRQ_PUBLISHED(TDBDateTimePicker) {
    c.Event("OnCloseUp", &TDBDateTimePicker::OnCloseUp);
    c.Event("OnDropDown", &TDBDateTimePicker::OnDropDown);
}
ZTRQ_PUBLISHED(TDBLookupCombo) {
    c.Property("LookupDisplay", &TDBLookupCombo::LookupDisplay, &TDBLookupCombo::SetLookupDisplay);
    c.Property("LookupField", &TDBLookupCombo::LookupField, &TDBLookupCombo::SetLookupField);
    c.Property("LookupSource", &TDBLookupCombo::LookupSource, &TDBLookupCombo::SetLookupSource);
}

// --- TDBComboDlg -----------------------------------------------------------------------------------------

TDBComboDlg::TDBComboDlg(TComponent* owner) : TDBEdit(owner) {}

// A disabled edit ignores the click, and with no handler assigned nothing happens, so running the
// dialog and writing the field are left to the handler.
void TDBComboDlg::ButtonClick() {
    if (!Enabled()) return;
    if (OnCustomDlg) OnCustomDlg(this);
}

void TDBComboDlg::KeyDown(Word& key, TShiftState shift) {
    // Alt+Down opens the dialog only while the button is shown; the key is zeroed so the base edit
    // does not act on it too. Without ShowButton the key goes on to TDBEdit::KeyDown.
    if (key == VK_DOWN && shift.Contains(ssAlt) && showButton_) {
        ButtonClick();
        key = 0;
        return;
    }
    inherited::KeyDown(key, shift);
}

TRect TDBComboDlg::ButtonRect() const {
    if (!showButton_) return {};
    // The button is 16 pixels wide, or the whole width when the edit is narrower; e.g. a
    // 10-pixel-wide edit gives Rect(0, 0, 10, Height()).
    const int width = std::min(16, Width());
    return Rect(Width() - width, 0, Width(), Height());
}

void TDBComboDlg::PaintButton(TCanvas* canvas) {
    const TRect area = ButtonRect();
    // ButtonRect is empty without ShowButton, so nothing is drawn then.
    if (canvas && !area.IsEmpty()) DrawEditButton(canvas, area, true, EnabledAll(), false);
}

void TDBComboDlg::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The base handler runs first. A left press inside ButtonRect then clicks; presses elsewhere,
    // and other buttons, only reach the base edit.
    inherited::MouseDown(button, shift, x, y);
    if (button == mbLeft && ButtonRect().Contains(TPoint{x, y})) ButtonClick();
}

// --- TDBDateTimePicker -----------------------------------------------------------------------------------

TDBDateTimePicker::TDBDateTimePicker(TComponent* owner) : TDBEdit(owner) {}

void TDBDateTimePicker::SelectDate(TDateTime date) {
    TField* field = Field();
    // The date is written only when there is a field, neither the control nor its link is
    // read-only, and Edit() succeeds; otherwise the drop-down stays open.
    if (!field || DBReadOnly() || !binding_.Link().Edit()) return;
    field->SetAsDateTime(date);
    SetDroppedDown(false);
}

void TDBDateTimePicker::SetDroppedDown(bool value) {
    // Setting the current state again fires nothing; each real change fires exactly one of
    // OnDropDown or OnCloseUp.
    if (value == droppedDown_) return;
    droppedDown_ = value;
    if (value && OnDropDown) OnDropDown(this);
    if (!value && OnCloseUp) OnCloseUp(this);
}

void TDBDateTimePicker::KeyDown(Word& key, TShiftState shift) {
    // Alt+Down toggles the drop-down in both directions, whether or not the field can be edited,
    // and the key is consumed.
    if (key == VK_DOWN && shift.Contains(ssAlt)) {
        SetDroppedDown(!droppedDown_);
        key = 0;
        return;
    }
    inherited::KeyDown(key, shift);
}

void TDBDateTimePicker::KeyPress(char& key) {
    TField* field = Field();
    // With a field, "+" and "-" are always swallowed, even when the dataset cannot be edited, so
    // they never reach the text. A null field counts from Date(), so "+" on an empty field gives
    // the day after today.
    if ((key == '+' || key == '-') && field) {
        if (!DBReadOnly() && binding_.Link().Edit()) {
            TDateTime base = field->IsNull() ? Date() : field->AsDateTime();
            field->SetAsDateTime(base + (key == '+' ? 1 : -1));
        }
        key = 0;
        return;
    }
    inherited::KeyPress(key);
}

// --- TDBLookupCombo --------------------------------------------------------------------------------------

class TDBLookupCombo::TLookupLink : public TDataLink {
  public:
    // A raw back pointer: the combo owns this link through lookupLink_.
    explicit TLookupLink(TDBLookupCombo* combo) : combo_(combo) {}

  protected:
    // Activation, data and layout changes of the lookup dataset all rebuild the items;
    // RefreshItems ignores calls made while it is walking the dataset.
    void ActiveChanged() override { combo_->RefreshItems(); }
    void DataSetChanged() override { combo_->RefreshItems(); }
    void LayoutChanged() override { combo_->RefreshItems(); }

  private:
    TDBLookupCombo* combo_;
};

TDBLookupCombo::TDBLookupCombo(TComponent* owner)
    : TDBComboBox(owner), lookupLink_(std::make_unique<TLookupLink>(this)) {
    // Items are "display<TAB>key" lines, so MapList splits them; the drop-down-list style keeps
    // the user from typing text that matches no item.
    SetMapList(true);
    SetStyle(csDropDownList);
}

TDBLookupCombo::~TDBLookupCombo() {
    // The link is released in the destructor body, before the base class destructors run.
    lookupLink_.reset();
}

TDataSource* TDBLookupCombo::LookupSource() const {
    // Null only once lookupLink_ has been reset; otherwise whatever source the link holds, which
    // may be null.
    return lookupLink_ ? lookupLink_->DataSource() : nullptr;
}

void TDBLookupCombo::SetLookupSource(TDataSource* source) {
    // Setting the same source does nothing and skips the refresh. The old source's free
    // notification is dropped and the new one registered, so Notification can forget a source that
    // is being freed.
    if (source == LookupSource()) return;
    if (LookupSource()) LookupSource()->RemoveFreeNotification(this);
    lookupLink_->SetDataSource(source);
    if (source) source->FreeNotification(this);
    RefreshItems();
}

void TDBLookupCombo::SetLookupField(const AnsiString& name) {
    lookupField_ = name;
    RefreshItems();
}

void TDBLookupCombo::SetLookupDisplay(const AnsiString& names) {
    lookupDisplay_ = names;
    RefreshItems();
}

void TDBLookupCombo::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    // Only the lookup source is handled here; the bound DataSource is handled by the inherited
    // Notification through the binding.
    if (operation == opRemove && lookupLink_ && component == lookupLink_->DataSource()) {
        lookupLink_->SetDataSource(nullptr);
    }
}

void TDBLookupCombo::RefreshItems() {
    // refreshing_ stops nested rebuilds coming from the link's callbacks while the dataset is
    // walked below.
    if (refreshing_) return;
    TDataSet* ds = lookupLink_ ? lookupLink_->DataSet() : nullptr;
    // No dataset, an inactive one, or an empty LookupField leaves an empty list.
    if (!ds || !ds->Active() || lookupField_.empty()) {
        Items()->Clear();
        return;
    }
    // Not while the lookup dataset is being edited: the items are read again once it posts.
    if (ds->State() != dsBrowse) return;
    TField* key = ds->FindField(lookupField_);
    // An unknown key field leaves the current items as they are.
    if (!key) return;
    std::vector<TField*> display;
    // Splits LookupDisplay on ";" and trims each name; names that match no field are skipped, e.g.
    // "Name; City;Bogus" gives the Name and City fields.
    std::size_t start = 0;
    while (true) {
        auto semi = lookupDisplay_.find(';', start);
        AnsiString name =
            Trim(lookupDisplay_.substr(start, semi == AnsiString::npos ? AnsiString::npos : semi - start));
        if (TField* f = ds->FindField(name)) display.push_back(f);
        if (semi == AnsiString::npos) break;
        start = semi + 1;
    }
    // When no display field is found, the key field itself becomes the shown text.
    if (display.empty()) display.push_back(key);
    refreshing_ = true;
    // The bookmark and DisableControls let the walk over all records return to the record it
    // started on, when that record is still valid.
    TBookmark here = ds->GetBookmark();
    ds->DisableControls();
    try {
        Items()->BeginUpdate();
        Items()->Clear();
        // Each record gives one item: the display texts joined by single spaces, a tab, then the
        // key as a string; e.g. "North" and "East" with key 7 give "North East\t7".
        for (ds->First(); !ds->Eof(); ds->Next()) {
            AnsiString shown = display[0]->DisplayText();
            for (std::size_t i = 1; i < display.size(); ++i)
                shown += " " + display[i]->DisplayText();
            Items()->Add(shown + "\t" + key->AsString());
        }
        Items()->EndUpdate();
        if (ds->BookmarkValid(here)) ds->GotoBookmark(here);
    } catch (...) {
        // On an exception, controls are enabled again and the guard is cleared before rethrowing,
        // so later refreshes still run.
        ds->EnableControls();
        refreshing_ = false;
        throw;
    }
    ds->EnableControls();
    refreshing_ = false;
}
