/*
 * Implements the data-aware edit, memo, label, check box and combo box, each reading and writing
 * one field through a TDBBinding that wraps a TFieldDataLink. The constructors wire the link's
 * callbacks: OnDataChange copies the field into the control, OnUpdateData writes the control back
 * into the field, and OnFocusControl focuses the control (the label wires only the first). In the
 * edit, memo and combo box, loading_ is set while the text comes from the field, so the Change
 * this triggers does not mark the link modified. Key handlers refuse text-changing keys unless the
 * link can put the dataset into edit state, and DoExit calls UpdateRecord so a pending edit
 * reaches the field.
 */
#include "platform/ui/DBCtrls.h"

#include "platform/base/SysUtils.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keyboard.h"

// Registers the DataField and DataSource properties that each data-aware control publishes; the
// caller writes the closing semicolon.
#define ZTRQ_DB_PROPERTIES(T)                                 \
    c.Property("DataField", &T::DataField, &T::SetDataField); \
    c.Property("DataSource", &T::DataSource, &T::SetDataSource)

ZTRQ_PUBLISHED(TDBEdit) {
    ZTRQ_DB_PROPERTIES(TDBEdit);
}
ZTRQ_PUBLISHED(TDBMemo) {
    ZTRQ_DB_PROPERTIES(TDBMemo);
}
ZTRQ_PUBLISHED(TDBText) {
    ZTRQ_DB_PROPERTIES(TDBText);
}
ZTRQ_PUBLISHED(TDBCheckBox) {
    ZTRQ_DB_PROPERTIES(TDBCheckBox);
    c.Property("ReadOnly", &TDBCheckBox::ReadOnly, &TDBCheckBox::SetReadOnly).Default(false);
    c.Property("ValueChecked", &TDBCheckBox::ValueChecked, &TDBCheckBox::SetValueChecked);
    c.Property("ValueUnchecked", &TDBCheckBox::ValueUnchecked, &TDBCheckBox::SetValueUnchecked);
}
ZTRQ_PUBLISHED(TDBComboBox) {
    ZTRQ_DB_PROPERTIES(TDBComboBox);
    c.Property("MapList", &TDBComboBox::MapList, &TDBComboBox::SetMapList).Default(false);
}
// TwwDBComboBox registers no properties of its own.
ZTRQ_PUBLISHED(TwwDBComboBox) {}

namespace {
// Gives the control the focus for its field; false when it cannot take it.
bool FocusFor(TWinControl* control) {
    // When CanFocus fails, the focus stays where it is, and the link is told so by false.
    if (!control->CanFocus()) return false;
    control->SetFocus();
    return true;
}

// The first of ";"-separated alternatives.
AnsiString FirstValue(const AnsiString& values) {
    // Without ";" the whole string is returned; e.g. "Y;Yes" gives "Y".
    auto semi = values.find(';');
    return semi == AnsiString::npos ? values : values.substr(0, semi);
}

// Compares the text case-insensitively with each ";"-separated part; e.g. "yes" matches "Y;Yes" on
// the second part. Empty parts, as in "Y;", take part too, so an empty text matches them.
bool MatchesValue(const AnsiString& text, const AnsiString& values) {
    std::size_t start = 0;
    while (true) {
        auto semi = values.find(';', start);
        AnsiString one = values.substr(start, semi == AnsiString::npos ? AnsiString::npos : semi - start);
        if (SameText(text, one)) return true;
        if (semi == AnsiString::npos) return false;
        start = semi + 1;
    }
}

// Typed characters that change the text.
bool EditingKey(char key) {
    // Backspace (8), Ctrl+V (22) and Ctrl+X (24) count, as does each character from the space up,
    // including those with the high bit set; Enter and Escape do not.
    return key == 8 || key == 22 || key == 24 || static_cast<unsigned char>(key) >= ' ';
}
}  // namespace

// --- TDBBinding ----------------------------------------------------------------------------------------

TDBBinding::TDBBinding(TComponent* control) : control_(control) {
    link_.SetControl(control);
}

void TDBBinding::SetDataSource(TDataSource* source) {
    // Setting the same source does nothing. The old source's free notification is dropped and the
    // new one is registered on the control, whose Notification passes removals on to the binding.
    if (source == link_.DataSource()) return;
    if (link_.DataSource()) link_.DataSource()->RemoveFreeNotification(control_);
    link_.SetDataSource(source);
    if (source) source->FreeNotification(control_);
}

void TDBBinding::Notification(TComponent* component, TOperation operation) {
    // Only the removal of the linked source matters; the null check stops a null component from
    // matching a link that has no source.
    if (operation == opRemove && component && component == link_.DataSource()) link_.SetDataSource(nullptr);
}

// --- TDBEdit ---------------------------------------------------------------------------------------------

TDBEdit::TDBEdit(TComponent* owner) : TCustomEdit(owner), binding_(this) {
    TFieldDataLink& link = binding_.Link();
    link.OnDataChange = [this] { DataChange(); };
    link.OnUpdateData = [this] { WriteField(); };
    link.OnFocusControl = [this] { return FocusFor(this); };
}

AnsiString TDBEdit::FieldText() const {
    TField* field = Field();
    if (!field) return {};
    return Focused() && binding_.Link().CanModify() ? field->Text() : field->DisplayText();
}

void TDBEdit::DataChange() {
    // loading_ marks the text as coming from the field and is cleared on an exception too; the
    // edit's own modified flag is cleared after a successful load.
    loading_ = true;
    try {
        SetText(FieldText());
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    SetModified(false);
}

void TDBEdit::WriteField() {
    if (Field()) Field()->SetText(Text());
}

void TDBEdit::Change() {
    // Only the user's edits mark the link modified; loads from the field run with loading_ set.
    if (!loading_) binding_.Link().SetModified();
    inherited::Change();
}

void TDBEdit::KeyDown(Word& key, TShiftState shift) {
    // Delete, Shift+Insert, Ctrl+V and Ctrl+X change the text. Because of short-circuiting, Edit()
    // is tried only when nothing is read-only, so a refused key never starts editing, and an
    // accepted one has editing started before the base edit acts.
    const bool changes = key == VK_DELETE || (key == VK_INSERT && shift.Contains(ssShift)) ||
                         (shift.Contains(ssCtrl) && (key == 'V' || key == 'X'));
    if (changes && (DBReadOnly() || !binding_.Link().Edit())) {
        key = 0;
        return;
    }
    inherited::KeyDown(key, shift);
}

void TDBEdit::KeyPress(char& key) {
    // Escape resets the link, selects the whole text and is consumed.
    if (key == 27) {
        binding_.Link().Reset();
        SelectAll();
        key = 0;
        return;
    }
    // Field and read-only are checked before Edit(), so an unbound or read-only control never puts
    // the dataset into edit state.
    if (EditingKey(key) && (DBReadOnly() || !Field() || !binding_.Link().Edit())) {
        key = 0;
        return;
    }
    inherited::KeyPress(key);
}

void TDBEdit::DoEnter() {
    // On entering, an unmodified control reloads its text so that it switches to the field's edit
    // text; a pending modification is kept.
    if (Field() && !binding_.Link().Modified()) DataChange();
    inherited::DoEnter();
}

void TDBEdit::DoExit() {
    // When the field refuses the value, the text is selected and the exception is rethrown, so the
    // rest of DoExit, including the inherited one, is skipped.
    try {
        binding_.Link().UpdateRecord();
    } catch (...) {
        SelectAll();
        throw;
    }
    // When nothing is pending, the text returns to the display text for the control leaving the
    // focus; loading_ keeps this from marking the link.
    if (Field() && !binding_.Link().Modified()) {
        loading_ = true;
        SetText(Field()->DisplayText());
        loading_ = false;
    }
    inherited::DoExit();
}

void TDBEdit::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    binding_.Notification(component, operation);
}

// --- TDBMemo ---------------------------------------------------------------------------------------------

TDBMemo::TDBMemo(TComponent* owner) : TCustomMemo(owner), binding_(this) {
    TFieldDataLink& link = binding_.Link();
    link.OnDataChange = [this] { DataChange(); };
    // The memo writes its whole text with SetAsString, not through the field's SetText.
    link.OnUpdateData = [this] {
        if (Field()) Field()->SetAsString(Text());
    };
    link.OnFocusControl = [this] { return FocusFor(this); };
}

void TDBMemo::DataChange() {
    loading_ = true;
    try {
        // The memo always shows AsString, focused or not; without a field it is empty.
        SetText(Field() ? Field()->AsString() : AnsiString());
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
}

void TDBMemo::Change() {
    if (!loading_) binding_.Link().SetModified();
    inherited::Change();
}

void TDBMemo::KeyPress(char& key) {
    // Unlike the edit, Escape here does not select the text.
    if (key == 27) {
        binding_.Link().Reset();
        key = 0;
        return;
    }
    // Enter counts as editing in a memo, since it adds a line.
    if (EditingKey(key) || key == '\r') {
        if (ReadOnly() || binding_.Link().ReadOnly() || !Field() || !binding_.Link().Edit()) {
            key = 0;
            return;
        }
    }
    inherited::KeyPress(key);
}

void TDBMemo::DoExit() {
    // An exception from UpdateRecord skips the inherited DoExit and leaves the selection as it is.
    binding_.Link().UpdateRecord();
    inherited::DoExit();
}

void TDBMemo::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    binding_.Notification(component, operation);
}

// --- TDBText ---------------------------------------------------------------------------------------------

TDBText::TDBText(TComponent* owner) : TLabel(owner), binding_(this) {
    SetAutoSize(false);
    // With ShowAccelChar off, "&" in field data is shown as is.
    SetShowAccelChar(false);
    // The label only shows the field; without one its caption is empty.
    binding_.Link().OnDataChange = [this] { SetCaption(Field() ? Field()->DisplayText() : AnsiString()); };
}

void TDBText::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    binding_.Notification(component, operation);
}

// --- TDBCheckBox -----------------------------------------------------------------------------------------

TDBCheckBox::TDBCheckBox(TComponent* owner) : TCustomCheckBox(owner), binding_(this) {
    TFieldDataLink& link = binding_.Link();
    link.OnDataChange = [this] { DataChange(); };
    link.OnUpdateData = [this] { WriteField(); };
    link.OnFocusControl = [this] { return FocusFor(this); };
}

void TDBCheckBox::SetValueChecked(const AnsiString& value) {
    valueChecked_ = value;
    // Changing either value re-reads the state from the field at once.
    DataChange();
}

void TDBCheckBox::SetValueUnchecked(const AnsiString& value) {
    valueUnchecked_ = value;
    DataChange();
}

// Checks run in order: no field, null, boolean, then the checked values before the unchecked ones.
// With "Y;Yes" and "N;No", "n" gives cbUnchecked, and "maybe" gives cbGrayed only when
// AllowGrayed.
TCheckBoxState TDBCheckBox::FieldState() const {
    TField* field = Field();
    if (!field) return cbUnchecked;
    if (field->IsNull()) return AllowGrayed() ? cbGrayed : cbUnchecked;
    if (field->DataType() == ftBoolean) return field->AsBoolean() ? cbChecked : cbUnchecked;
    const AnsiString text = field->AsString();
    if (MatchesValue(text, valueChecked_)) return cbChecked;
    if (MatchesValue(text, valueUnchecked_)) return cbUnchecked;
    return AllowGrayed() ? cbGrayed : cbUnchecked;
}

void TDBCheckBox::DataChange() {
    SetState(FieldState());
}

void WriteCheckBoxField(TField* field, TCheckBoxState state, const AnsiString& text) {
    if (!field) return;
    if (state == cbGrayed) {
        field->Clear();
    } else if (field->DataType() == ftBoolean) {
        field->SetAsBoolean(state == cbChecked);
    } else {
        field->SetText(text);
    }
}

void TDBCheckBox::WriteField() {
    // Only the first alternative is written: with ValueChecked "Y;Yes", checking writes "Y".
    WriteCheckBoxField(Field(), State(), FirstValue(Checked() ? valueChecked_ : valueUnchecked_));
}

void TDBCheckBox::Toggle() {
    // With no field, or when Edit() fails, the state stays as it is, so the box does not show a
    // state that differs from the field.
    if (!Field() || !binding_.Link().Edit()) return;
    inherited::Toggle();
    binding_.Link().SetModified();
    // A check box's change reaches the field at once, so that the record shows it.
    binding_.Link().UpdateRecord();
}

void TDBCheckBox::DoExit() {
    // Writes a pending change into the field before the focus leaves.
    binding_.Link().UpdateRecord();
    inherited::DoExit();
}

void TDBCheckBox::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    binding_.Notification(component, operation);
}

// --- TDBComboBox -----------------------------------------------------------------------------------------

TDBComboBox::TDBComboBox(TComponent* owner) : TCustomComboBox(owner), binding_(this) {
    TFieldDataLink& link = binding_.Link();
    link.OnDataChange = [this] { DataChange(); };
    link.OnUpdateData = [this] { WriteField(); };
    link.OnFocusControl = [this] { return FocusFor(this); };
}

void TDBComboBox::SetMapList(bool value) {
    // Switching MapList re-reads the field so that the selected item follows the new split.
    mapList_ = value;
    DataChange();
}

AnsiString TDBComboBox::ItemText(int index) const {
    // With MapList, the item "Yes\tY" gives the text "Yes" and the value "Y"; an item without a
    // tab serves as both.
    const AnsiString& item = Items()->Strings(index);
    if (!mapList_) return item;
    auto tab = item.find('\t');
    return tab == AnsiString::npos ? item : item.substr(0, tab);
}

AnsiString TDBComboBox::ItemValue(int index) const {
    const AnsiString& item = Items()->Strings(index);
    if (!mapList_) return item;
    auto tab = item.find('\t');
    return tab == AnsiString::npos ? item : item.substr(tab + 1);
}

void TDBComboBox::DataChange() {
    loading_ = true;
    try {
        TField* field = Field();
        // The field's text is compared case-insensitively with each item value, and the first
        // match is selected. With no match nothing is selected: under MapList the text is cleared,
        // otherwise the raw value is shown.
        const AnsiString value = field ? field->Text() : AnsiString();
        int index = -1;
        for (int i = 0; i < Items()->Count() && index < 0; ++i) {
            if (SameText(ItemValue(i), value)) index = i;
        }
        if (index >= 0) {
            SetItemIndex(index);
        } else {
            SetItemIndex(-1);
            SetText(mapList_ ? AnsiString() : value);
        }
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
}

void TDBComboBox::WriteField() {
    if (!Field()) return;
    // With no item selected, MapList writes an empty text; otherwise the typed text is written.
    Field()->SetText(ItemIndex() >= 0 ? ItemValue(ItemIndex()) : (mapList_ ? AnsiString() : Text()));
}

void TDBComboBox::Change() {
    if (!loading_) {
        if (!Field() || !binding_.Link().Edit()) {
            DataChange();  // the dataset cannot be edited: the field's value stays shown
            return;
        }
        // Marked modified before the base Change runs.
        binding_.Link().SetModified();
    }
    inherited::Change();
}

void TDBComboBox::ItemsChanged() {
    inherited::ItemsChanged();
    // A new item list matches the field's value again, e.g. after TDBLookupCombo refills its
    // items; changes made during DataChange itself are skipped.
    if (!loading_) DataChange();
}

void TDBComboBox::SelectItem(int index) {
    // Edit() runs before the base selection; without a field, or when it fails, the choice is
    // dropped.
    if (!Field() || !binding_.Link().Edit()) return;
    inherited::SelectItem(index);
}

void TDBComboBox::KeyDown(Word& key, TShiftState shift) {
    // Editing starts before the box moves, so that the dataset's change does not undo the move.
    if ((key == VK_UP || key == VK_DOWN) && !shift.Contains(ssAlt) && (!Field() || !binding_.Link().Edit())) {
        key = 0;
        return;
    }
    inherited::KeyDown(key, shift);
}

void TDBComboBox::KeyPress(char& key) {
    // Escape resets the link and is consumed.
    if (key == 27) {
        binding_.Link().Reset();
        key = 0;
        return;
    }
    // Unlike TDBEdit, no read-only check is made here; only the field and Edit() decide.
    if (EditingKey(key) && (!Field() || !binding_.Link().Edit())) {
        key = 0;
        return;
    }
    inherited::KeyPress(key);
}

void TDBComboBox::DoExit() {
    // Writes a pending change into the field before the focus leaves.
    binding_.Link().UpdateRecord();
    inherited::DoExit();
}

void TDBComboBox::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    binding_.Notification(component, operation);
}
