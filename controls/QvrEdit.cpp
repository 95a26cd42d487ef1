/*
 * Implements the labelled edits and combo boxes. TLabelled passes bounds, parent, Enabled and
 * Visible changes to a TEditLabelKeeper, which moves its TEditLabel beside the control; the label
 * asks the keeper to place it again when its own size changes. TQvBtnDBEdit adds a lookup speed
 * button that it positions, reparents, enables and shows together with the edit. Free
 * notifications on the label and the button set the pointers to them to null once they are freed.
 * Registered text converters give each label the font for the conversion direction.
 */
#include "controls/QvrEdit.h"

#include "controls/F2Button.h"
#include "platform/classes/Messages.h"
#include "runtime/CodeConverter.h"

ZTRQ_PUBLISHED(TQvComboBox) {
    DeclareLabelProperties<TQvComboBox>(c);
}

ZTRQ_PUBLISHED(TQvDBEdit) {
    DeclareLabelProperties<TQvDBEdit>(c);
    c.Property("DataField", &TQvDBEdit::DataField, &TQvDBEdit::SetDataField);
}

ZTRQ_PUBLISHED(TQvBtnDBEdit) {
    c.Property("ButtonSpacing", &TQvBtnDBEdit::ButtonSpacing, &TQvBtnDBEdit::SetButtonSpacing).Default(2);
    c.Property("GlyphIndex", &TQvBtnDBEdit::GlyphIndex, &TQvBtnDBEdit::SetGlyphIndex).Default(8);
    c.Property("ButtonHint", &TQvBtnDBEdit::ButtonHint, &TQvBtnDBEdit::SetButtonHint);
    c.Event("OnDialog", &TQvBtnDBEdit::OnDialog);
}

ZTRQ_PUBLISHED(TQvDBComboBox) {
    DeclareLabelProperties<TQvDBComboBox>(c);
    c.Property("DataField", &TQvDBComboBox::DataField, &TQvDBComboBox::SetDataField);
}

// --- Data edits ---------------------------------------------------------------------------------------

void TQvDBEdit::SetDataField(const AnsiString& name) {
    TDBEdit::SetDataField(name);
    // Only at design time does binding copy the field's display label into the caption. Bindings
    // at run time keep the caption stored with the form.
    if (ComponentState().Contains(csDesigning)) {
        if (TField* field = Field()) SetLabelCaption(field->DisplayLabel());
    }
}

void TQvDBComboBox::SetDataField(const AnsiString& name) {
    TDBComboBox::SetDataField(name);
    // The caption is written only when it differs, which avoids a label resize and new placement
    // for an unchanged text.
    if (TField* field = Field(); field && LabelCaption() != field->DisplayLabel()) {
        SetLabelCaption(field->DisplayLabel());
    }
}

// The button is owned by the edit but lives in the edit's parent, beside it rather than inside it.
TQvBtnDBEdit::TQvBtnDBEdit(TComponent* owner) : TQvDBEdit(owner), button_(new TGSpeedButton(this)) {
    button_->SetName("F2Button");
    button_->SetFlat(true);
    button_->SetGlyphIndex(8);
    button_->OnClick = TNotifyEvent(this, &TQvBtnDBEdit::ButtonClick);
    // Makes the edit hear when the button is freed, so Notification can set button_ to null.
    button_->FreeNotification(this);
    PlaceButton();
}

void TQvBtnDBEdit::SetButtonSpacing(int value) {
    buttonSpacing_ = value;
    PlaceButton();
}

int TQvBtnDBEdit::GlyphIndex() const {
    return button_ ? button_->GlyphIndex() : 0;
}

void TQvBtnDBEdit::SetGlyphIndex(int value) {
    if (button_) button_->SetGlyphIndex(value);
}

AnsiString TQvBtnDBEdit::ButtonHint() const {
    return button_ ? button_->Hint() : AnsiString();
}

void TQvBtnDBEdit::SetButtonHint(const AnsiString& value) {
    if (button_) button_->SetHint(value);
}

void TQvBtnDBEdit::PlaceButton() {
    if (!button_) return;
    const int h = Height();
    // Uses the edit's own Left, Top and Width, which are parent coordinates, so the button sits
    // ButtonSpacing pixels right of the edit. Example: edit at 10 with width 120 and spacing 2
    // puts the button at 132, as wide as the edit is high.
    button_->SetBounds(Left() + Width() + buttonSpacing_, Top(), h, h);
}

void TQvBtnDBEdit::SetBounds(int left, int top, int width, int height) {
    inherited::SetBounds(left, top, width, height);
    PlaceButton();
}

void TQvBtnDBEdit::SetParent(TWinControl* parent) {
    inherited::SetParent(parent);
    // The button needs the same parent as the edit, or its parent coordinates would not match.
    if (button_) button_->SetParent(parent);
    PlaceButton();
}

void TQvBtnDBEdit::SetEnabled(bool enabled) {
    inherited::SetEnabled(enabled);
    if (button_) button_->SetEnabled(enabled);
}

void TQvBtnDBEdit::SetVisible(bool visible) {
    inherited::SetVisible(visible);
    if (button_) button_->SetVisible(visible);
}

void TQvBtnDBEdit::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == opRemove && component == button_) button_ = nullptr;
}

void TQvBtnDBEdit::ButtonClick(TObject*) {
    // When OnDialog is set, the handler alone decides what the click does, and the result variant
    // is not used here.
    if (OnDialog) {
        Variant result;
        OnDialog(this, result);
        return;
    }
    if (CanFocus()) SetFocus();
    // The request goes out only if focus actually reached the edit and there is an owner with a
    // window. lParam carries the edit as a TWinControl pointer.
    if (Focused() && Owner()) {
        SendMessage(Owner()->WindowHandle(), WM_F2LOOKUP, 0,
                    reinterpret_cast<LPARAM>(static_cast<TWinControl*>(this)));
    }
}

TEditLabel::TEditLabel(TWinControl* control, TEditLabelKeeper* keeper) : TLabel(control), keeper_(keeper) {}

void TEditLabel::SetBounds(int left, int top, int width, int height) {
    const bool resized = width != Width() || height != Height();
    TLabel::SetBounds(left, top, width, height);
    // Placing keeps the size, so this does not come back here.
    if (resized && keeper_) keeper_->Place();
}

TEditLabelKeeper::TEditLabelKeeper(TWinControl* control)
    : control_(control), label_(new TEditLabel(control, this)) {
    label_->SetName("EditLabel");
    label_->SetCaption("");
    label_->SetFocusControl(control);
    // The control then hears when the label is freed; TLabelled passes this to Notification, which
    // sets label_ to null.
    label_->FreeNotification(control);
}

TEditLabelKeeper::~TEditLabelKeeper() {
    // The label can outlive the keeper, so it must stop calling Place on it.
    if (label_) label_->ForgetKeeper();
}

AnsiString TEditLabelKeeper::Caption() const {
    return label_ ? label_->Caption() : AnsiString();
}

void TEditLabelKeeper::SetCaption(const AnsiString& caption) {
    if (label_) label_->SetCaption(caption);
}

void TEditLabelKeeper::SetPosition(TLabelPosition value) {
    position_ = value;
    Place();
}

void TEditLabelKeeper::SetSpacing(int value) {
    spacing_ = value;
    Place();
}

void TEditLabelKeeper::Place() {
    if (!label_) return;
    const TRect e = control_->BoundsRect();
    const int lw = label_->Width(), lh = label_->Height();
    switch (position_) {
        case lpAbove:
            label_->SetBounds(e.Left, e.Top - lh - spacing_, lw, lh);
            break;
        case lpBelow:
            label_->SetBounds(e.Left, e.Bottom + spacing_, lw, lh);
            break;
        case lpLeft:
            // Example: control at left 100, top 50, height 21, label 40 by 13, spacing 4. The
            // label goes to x 56, y 54, vertically centred on the control.
            label_->SetBounds(e.Left - lw - spacing_, e.Top + (e.Height() - lh) / 2, lw, lh);
            break;
        case lpRight:
            label_->SetBounds(e.Right + spacing_, e.Top + (e.Height() - lh) / 2, lw, lh);
            break;
    }
}

void TEditLabelKeeper::Follow() {
    if (!label_) return;
    // The label is a sibling of the control, so it takes the control's parent and then its
    // position relative to that parent.
    label_->SetParent(control_->Parent());
    label_->SetEnabled(control_->Enabled());
    label_->SetVisible(control_->Visible());
    Place();
}

void TEditLabelKeeper::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component == label_) label_ = nullptr;
}

// --- Code conversion ----------------------------------------------------------------------------------

namespace {
// The label's text is the edit's published Caption, which the form pass converts with the other
// captions; the label itself belongs to the edit, not to the form, so its font is set here.
template <class T>
void ConvertEditLabel(const TCodeConverter&, TComponent* component, int direction, bool) {
    if (auto* edit = dynamic_cast<T*>(component))
        TCodeConverter::SetDirectionFont(direction, edit->EditLabel()->Font());
}

// Registers the three label converters during static initialisation; the flag itself is never
// read.
const bool kLabelTextsRegistered = [] {
    TCodeConverter::RegisterComponentTextConverter(TQvComboBox::StaticClass(), ConvertEditLabel<TQvComboBox>);
    TCodeConverter::RegisterComponentTextConverter(TQvDBEdit::StaticClass(), ConvertEditLabel<TQvDBEdit>);
    TCodeConverter::RegisterComponentTextConverter(TQvDBComboBox::StaticClass(),
                                                   ConvertEditLabel<TQvDBComboBox>);
    return true;
}();
}  // namespace
