/*
 * Implements the standard controls on top of the control base, and the ZTRQ_PUBLISHED blocks
 * register each class's streamed properties with their defaults. Labels size themselves by
 * measuring their caption on a recording canvas, so no display is needed. Edits keep the caret and
 * selection as byte offsets and step and delete whole double-byte characters. Every typed, pasted
 * or deleted text goes through SetSelText, which applies MaxLength and CharCase before SetText.
 * Memos keep Lines and Text in step, and labels resize through SetBounds; both use a flag so that
 * the change they cause does not start the same work again.
 */
#include "platform/ui/StdCtrls.h"

#include <algorithm>

#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/RecordingCanvas.h"

ZTRQ_PUBLISHED(TLabel) {
    c.Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(taLeftJustify);
    c.Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true);
    c.Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
    c.Property("Layout", &TLabel::Layout, &TLabel::SetLayout).Default(tlTop);
    c.Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).Default(true);
    c.Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false);
    c.Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(false);
}

ZTRQ_PUBLISHED(TCustomEdit) {
    c.Property("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
    c.Property("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
    c.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
    c.Property("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default(char(0));
    c.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    c.Event("OnChange", &TCustomEdit::OnChange);
}
ZTRQ_PUBLISHED(TEdit) {}

ZTRQ_PUBLISHED(TCustomMemo) {
    c.Property("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines);
    c.Property("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
    c.Property("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true);
    c.Property("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(false);
    c.Property("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
}
ZTRQ_PUBLISHED(TMemo) {}

ZTRQ_PUBLISHED(TCustomCheckBox) {
    c.Property("Alignment", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment);
    c.Property("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed).Default(false);
    // Checked is not streamed because it is derived from State, which is.
    c.Property("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked).Stored(false);
    c.Property("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState).Default(cbUnchecked);
}
ZTRQ_PUBLISHED(TCheckBox) {}
ZTRQ_PUBLISHED(TRadioButton) {
    c.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
}
ZTRQ_PUBLISHED(TGroupBox) {}

ZTRQ_PUBLISHED(TButtonControl) {}
ZTRQ_PUBLISHED(TButton) {
    c.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
    c.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
    c.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
}

// --- TLabel --------------------------------------------------------------------------------------------

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 65, 13);
}

// The free notification moves from the old control to the new one, so Notification can clear the
// pointer if the focus control is destroyed first.
void TLabel::SetFocusControl(TWinControl* control) {
    if (focusControl_) focusControl_->RemoveFreeNotification(this);
    focusControl_ = control;
    if (control) control->FreeNotification(this);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    // Without this the label would keep a dangling pointer that DialogChar would call through.
    if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TLabel::SetShowAccelChar(bool value) {
    showAccelChar_ = value;
    AdjustBounds();
}

void TLabel::SetAutoSize(bool value) {
    autoSize_ = value;
    AdjustBounds();
}

void TLabel::SetWordWrap(bool value) {
    wordWrap_ = value;
    AdjustBounds();
}

void TLabel::Loaded() {
    inherited::Loaded();
    AdjustBounds();
}

void TLabel::TextChanged() {
    inherited::TextChanged();
    AdjustBounds();
}

void TLabel::ControlChanged(TControlChange what) {
    inherited::ControlChanged(what);
    if (what == TControlChange::Font) AdjustBounds();
}

void TLabel::AdjustBounds() {
    // adjusting_ blocks reentry while SetBounds runs. While loading, properties arrive in any
    // order, so Loaded sizes the label once at the end.
    if (!autoSize_ || adjusting_ || ComponentState().Contains(csLoading)) return;
    // A recording canvas measures the text without a display, using the label's font.
    TRecordingCanvas canvas;
    canvas.Font()->Assign(Font());
    // An empty caption (or a lone accelerator mark) measures as a blank: one line high.
    AnsiString text = Caption();
    if (text.empty() || (showAccelChar_ && text == "&")) text += ' ';
    // DT_CALCRECT fits the rectangle to the text. With word wrap the text wraps within the current
    // width; otherwise the width starts at 0 and grows to the text's width.
    TRect r = Rect(0, 0, wordWrap_ ? Width() : 0, 0);
    canvas.DrawText(text, r,
                    DT_CALCRECT | DT_EXPANDTABS | (wordWrap_ ? unsigned(DT_WORDBREAK) : 0u) |
                        (showAccelChar_ ? 0u : unsigned(DT_NOPREFIX)));
    const int width = wordWrap_ ? Width() : r.Width();
    // A right-justified label keeps its right edge: at Left 100 and Width 65, a caption measuring
    // 40 wide moves the label to Left 125.
    const int left = alignment_ == taRightJustify && !wordWrap_ ? Left() + Width() - width : Left();
    adjusting_ = true;
    // adjusting_ is reset on the exception path too, so a throwing SetBounds does not leave the
    // label unable to size again.
    try {
        SetBounds(left, Top(), width, r.Height());
    } catch (...) {
        adjusting_ = false;
        throw;
    }
    adjusting_ = false;
}

bool TLabel::DialogChar(char ch, TShiftState) {
    // The accelerator counts only while prefixes are shown, a focus control is set and the label
    // is enabled. It is consumed only when that control can take the focus.
    if (!showAccelChar_ || !focusControl_ || !Enabled() || !IsAccel(ch, Caption())) return false;
    if (!focusControl_->CanFocus()) return false;
    focusControl_->SetFocus();
    return true;
}

// --- TCustomEdit ---------------------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
    charCase_ = value;
    // Switching to upper or lower case converts the existing text once; later input is converted
    // in SetSelText.
    if (value == ecUpperCase) SetText(UpperCase(Text()));
    if (value == ecLowerCase) SetText(LowerCase(Text()));
}

void TCustomEdit::SetSelStart(int value) {
    // The caret is clamped to 0 through the text size in bytes, and setting it drops any
    // selection.
    selStart_ = std::clamp(value, 0, static_cast<int>(Text().size()));
    selLength_ = 0;
    ControlChanged(TControlChange::Other);  // a shown edit moves its caret too
}

void TCustomEdit::SetSelLength(int value) {
    // The length is clamped so the selection never runs past the end of the text.
    selLength_ = std::clamp(value, 0, static_cast<int>(Text().size()) - selStart_);
    ControlChanged(TControlChange::Other);
}

AnsiString TCustomEdit::SelText() const {
    return Text().substr(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
}

void TCustomEdit::SetSelText(const AnsiString& text) {
    AnsiString value = Text();
    // start is clamped to the text size in case the text has shrunk since the selection was set.
    std::size_t start = std::min(static_cast<std::size_t>(selStart_), value.size());
    value.replace(start, static_cast<std::size_t>(selLength_), text);
    AnsiString inserted = text;
    if (maxLength_ > 0 && static_cast<int>(value.size()) > maxLength_) {
        // Keep what fits of the insertion, never half a double-byte character.
        std::size_t room = static_cast<std::size_t>(maxLength_) - (value.size() - text.size());
        // When the text outside the insertion is already over the limit, nothing is inserted. This
        // also overrides the unsigned subtraction above, which wraps in that case.
        if (static_cast<int>(value.size() - text.size()) > maxLength_) room = 0;
        inserted = TruncateAnsi(text, room);
        value = Text();
        value.replace(start, static_cast<std::size_t>(selLength_), inserted);
    }
    // The whole text is converted, not only the inserted part.
    if (charCase_ == ecUpperCase) value = UpperCase(value);
    if (charCase_ == ecLowerCase) value = LowerCase(value);
    SetText(value);
    // The caret ends just after the inserted bytes, with no selection, and the edit is marked
    // modified.
    selStart_ = static_cast<int>(start + inserted.size());
    selLength_ = 0;
    modified_ = true;
    ControlChanged(TControlChange::Other);
}

void TCustomEdit::SelectAll() {
    selStart_ = 0;
    selLength_ = static_cast<int>(Text().size());
    ControlChanged(TControlChange::Other);
}

void TCustomEdit::TextChanged() {
    // The selection is clamped to the new text before OnChange fires, so handlers that read
    // SelText get a valid range.
    selStart_ = std::min(selStart_, static_cast<int>(Text().size()));
    selLength_ = std::min(selLength_, static_cast<int>(Text().size()) - selStart_);
    Change();
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

void TCustomEdit::DoEnter() {
    // AutoSelect selects the whole text when the edit gains focus, before the base enter handling.
    if (autoSelect_) SelectAll();
    inherited::DoEnter();
}

namespace {
// Where the character before (after) the byte offset begins (ends), scanning from the start of the text so
// that a trail byte is never taken for a lead byte.
int CharStartBefore(const AnsiString& text, int offset) {
    // Example: "a" followed by a two-byte character, offset 3. The first character ends at 1, so
    // start becomes 1. The next ends at 3, which reaches the offset, so 1 is returned and Left
    // moves back over both bytes.
    int start = 0;
    for (int i = 0; i < offset;) {
        // Taking at least 1 keeps the scan moving even where CharLength reports 0.
        const int len =
            static_cast<int>(std::max<std::size_t>(CharLength(text, static_cast<std::size_t>(i)), 1));
        if (i + len >= offset) return i;
        start = i + len;
        i += len;
    }
    return start;
}

int CharEndAfter(const AnsiString& text, int offset) {
    // Stepping whole characters from 0 stops at the first character boundary at or beyond the
    // offset.
    int i = 0;
    while (i < offset)
        i += static_cast<int>(std::max<std::size_t>(CharLength(text, static_cast<std::size_t>(i)), 1));
    // At or past the end there is no next character, so the end of the text is returned.
    if (i >= static_cast<int>(text.size())) return static_cast<int>(text.size());
    return i + static_cast<int>(std::max<std::size_t>(CharLength(text, static_cast<std::size_t>(i)), 1));
}
}  // namespace

void TCustomEdit::KeyPress(char& key) {
    inherited::KeyPress(key);
    // A key the base class has set to 0 is ignored, and a read-only edit ignores all typing.
    if (key == 0 || readOnly_) return;
    if (leadByte_ != 0) {
        // The second byte of a double-byte character typed as two: the character goes in whole.
        const char pair[2] = {leadByte_, key};
        leadByte_ = 0;
        // Only a byte of 0x40 or more is taken as the trail byte. A lower byte drops the stored
        // lead byte and is handled as an ordinary key below.
        if (static_cast<unsigned char>(key) >= 0x40) {
            SetSelText(AnsiString(pair, 2));
            return;
        }
    }
    if (key == 8) {
        // Backspace (8) with no selection first selects the character before the caret, then
        // deletes the selection. With the caret at 0 and no selection it deletes nothing.
        if (selLength_ == 0 && selStart_ > 0) {
            // Back over one character: both bytes of a double-byte one.
            const int from = CharStartBefore(Text(), selStart_);
            selLength_ = selStart_ - from;
            selStart_ = from;
        }
        SetSelText(AnsiString());
        return;
    }
    // Other control characters are not inserted.
    if (static_cast<unsigned char>(key) < ' ') return;
    // A lead byte is held in leadByte_ until its trail byte arrives with the next key press.
    if (IsDBCSLeadByte(static_cast<unsigned char>(key))) {
        leadByte_ = key;
        return;
    }
    SetSelText(AnsiString(1, key));
}

void TCustomEdit::CopyToClipboard() const {
    // Nothing is copied from a password edit or when the selection is empty.
    if (passwordChar_ == 0 && selLength_ > 0) Clipboard()->SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
    if (readOnly_) return;
    CopyToClipboard();
    // The selection is deleted here even when CopyToClipboard copied nothing.
    SetSelText(AnsiString());
}

void TCustomEdit::PasteFromClipboard() {
    if (readOnly_) return;
    SetSelText(Clipboard()->AsText());
}

void TCustomEdit::KeyDown(Word& key, TShiftState shift) {
    inherited::KeyDown(key, shift);
    const bool ctrl = shift.Contains(ssCtrl);
    if ((ctrl && key == 'C') || (ctrl && key == VK_INSERT)) {
        CopyToClipboard();
        // Setting key to 0 marks the key as handled for the caller.
        key = 0;
        return;
    }
    if ((ctrl && key == 'X') || (shift.Contains(ssShift) && key == VK_DELETE)) {
        CutToClipboard();
        key = 0;
        return;
    }
    if ((ctrl && key == 'V') || (shift.Contains(ssShift) && key == VK_INSERT)) {
        PasteFromClipboard();
        key = 0;
        return;
    }
    switch (key) {
        case VK_LEFT:
            // A selection collapses to its start; otherwise the caret goes back a whole character.
            SetSelStart(selLength_ > 0 ? selStart_ : CharStartBefore(Text(), selStart_));
            break;
        case VK_RIGHT:
            // With a selection, Right collapses it to its end; otherwise the caret moves past the
            // whole next character.
            SetSelStart(selLength_ > 0 ? selStart_ + selLength_ : CharEndAfter(Text(), selStart_));
            break;
        case VK_HOME:
            SetSelStart(0);
            break;
        case VK_END:
            SetSelStart(static_cast<int>(Text().size()));
            break;
        case VK_DELETE:
            if (readOnly_) break;
            // With no selection, Delete first selects the one character after the caret, both
            // bytes of a double-byte one; at the end of the text that selection is empty.
            if (selLength_ == 0) SetSelLength(CharEndAfter(Text(), selStart_) - selStart_);
            SetSelText(AnsiString());
            break;
        default:
            break;
    }
}

// --- The button inside an edit ---------------------------------------------------------------------

void DrawEditButton(TCanvas* canvas, const TRect& area, bool dots, bool enabled, bool pressed) {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(area);
    // Two-level 3-D frame, sunken while pressed.
    canvas->Pen()->SetColor(pressed ? clBtnShadow : clBtnHighlight);
    // Raised: highlight on the top and left, a shadow inner line and a black outer line on the
    // right and bottom. Pressed: the pen stays shadow-coloured, so the outline is a single shadow
    // line all round.
    canvas->Line(area.Left, area.Top, area.Right - 1, area.Top);
    canvas->Line(area.Left, area.Top, area.Left, area.Bottom - 1);
    if (!pressed) {
        canvas->Pen()->SetColor(clBtnShadow);
        canvas->Line(area.Right - 2, area.Top + 1, area.Right - 2, area.Bottom - 1);
        canvas->Line(area.Left + 1, area.Bottom - 2, area.Right - 1, area.Bottom - 2);
        canvas->Pen()->SetColor(clBlack);
    }
    canvas->Line(area.Right - 1, area.Top, area.Right - 1, area.Bottom);
    canvas->Line(area.Left, area.Bottom - 1, area.Right, area.Bottom - 1);
    // The glyph moves one pixel right and down while pressed, following the sunken frame.
    const int cx = (area.Left + area.Right) / 2 + (pressed ? 1 : 0);
    const int cy = (area.Top + area.Bottom) / 2 + (pressed ? 1 : 0);
    auto paint = [&](TColor color, int offset) {
        canvas->Brush()->SetColor(color);
        if (dots) {
            for (int i = -1; i <= 1; ++i)
                canvas->FillRect(Bounds(cx - 1 + i * 4 + offset, cy - 1 + offset, 2, 2));
        } else {
            for (int i = 0; i < 4; ++i)
                canvas->FillRect(
                    Rect(cx - 3 + i + offset, cy - 1 + i + offset, cx + 4 - i + offset, cy + i + offset));
        }
    };
    if (enabled) {
        paint(clBlack, 0);
    } else {
        // Disabled, the glyph is drawn in highlight one pixel down and to the right, then in
        // shadow on top, which gives an etched look.
        paint(clBtnHighlight, 1);
        paint(clBtnShadow, 0);
    }
}

// --- TButton -------------------------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool value) {
    if (value == default_) return;
    default_ = value;
    Invalidate();
}

void TButton::Click() {
    // The form gets the button's modal result before the base click handling runs.
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    inherited::Click();
}

bool TButton::ActiveDefault() const {
    TCustomForm* form = GetParentForm(this);
    // While any button has the focus, only that button answers Enter; otherwise the Default button
    // does.
    if (form && dynamic_cast<TButton*>(form->ActiveControl())) return form->ActiveControl() == this;
    return default_;
}

bool TButton::DialogKey(Word key, TShiftState shift) {
    // With any modifier held the key is not a dialog key for a button.
    if (!shift.Empty()) return false;
    if ((key == VK_RETURN && ActiveDefault()) || (key == VK_ESCAPE && cancel_)) {
        // A button that cannot take the focus does not click.
        if (!CanFocus()) return false;
        Click();
        return true;
    }
    return false;
}

bool TButton::DialogChar(char ch, TShiftState) {
    if (!IsAccel(ch, Caption()) || !CanFocus()) return false;
    Click();
    return true;
}

void TButton::KeyUp(Word& key, TShiftState shift) {
    inherited::KeyUp(key, shift);
    if (key == VK_SPACE) Click();
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseUp(button, shift, x, y);
    // The release must fall inside the client area, so pressing and then dragging off the button
    // clicks nothing.
    if (button == mbLeft && Enabled() && ClientRect().Contains(TPoint{x, y})) Click();
}

// --- TCustomMemo ---------------------------------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), lines_(new TStringList) {
    SetBounds(0, 0, 185, 89);
    SetAutoSelect(false);
    // Each change to Lines rebuilds Text with CR LF between the lines. syncing_ stops the
    // TextChanged this triggers from splitting the text back into Lines.
    lines_->OnChange = [this](TStrings&) {
        if (syncing_) return;
        syncing_ = true;
        AnsiString text;
        for (int i = 0; i < lines_->Count(); ++i) {
            if (i) text += "\r\n";
            text += lines_->Strings(i);
        }
        // syncing_ is cleared on the exception path as well; otherwise Lines and Text would never
        // sync again.
        try {
            SetText(text);
        } catch (...) {
            syncing_ = false;
            throw;
        }
        syncing_ = false;
    };
}

TCustomMemo::~TCustomMemo() {
    // The handler is detached first so that the list cannot call back into a memo being destroyed.
    lines_->OnChange = nullptr;
    delete lines_;
}

void TCustomMemo::SetLines(TStrings* lines) {
    // The lines are copied into the memo's own list; a null argument changes nothing.
    if (lines) lines_->Assign(*lines);
}

void TCustomMemo::TextChanged() {
    if (!syncing_) {
        syncing_ = true;
        try {
            // Text set directly is split into Lines. syncing_ keeps the Lines handler from joining
            // it back into Text.
            lines_->SetText(Text());
        } catch (...) {
            syncing_ = false;
            throw;
        }
        syncing_ = false;
    }
    inherited::TextChanged();
}

int TCustomMemo::DialogCode() const {
    int code = inherited::DialogCode();
    // WantReturns asks for every key, Enter included, so the form does not take Enter for the
    // default button.
    if (wantReturns_) code |= DLGC_WANTALLKEYS;
    if (wantTabs_) code |= DLGC_WANTTAB;
    return code;
}

void TCustomMemo::KeyPress(char& key) {
    if (key == '\r') {
        // Enter and Tab skip TCustomEdit::KeyPress, which drops characters below a space. The
        // window-level handling still runs and may swallow the key.
        TWinControl::KeyPress(key);
        if (key != 0 && wantReturns_ && !ReadOnly()) SetSelText("\r\n");
        return;
    }
    if (key == '\t') {
        TWinControl::KeyPress(key);
        if (key != 0 && wantTabs_ && !ReadOnly()) SetSelText("\t");
        return;
    }
    inherited::KeyPress(key);
}

// --- TCustomCheckBox -----------------------------------------------------------------------------------

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 97, 17);
}

void TCustomCheckBox::SetState(TCheckBoxState state) {
    // Click runs only when the state actually changes.
    if (state == state_) return;
    state_ = state;
    Invalidate();
    Click();
}

TCheckBoxState NextCheckBoxState(TCheckBoxState state, bool allowGrayed) {
    switch (state) {
        case cbUnchecked:
            return allowGrayed ? cbGrayed : cbChecked;
        case cbChecked:
            return cbUnchecked;
        default:
            // Grayed, or any other value, leads to checked.
            return cbChecked;
    }
}

void TCustomCheckBox::Toggle() {
    SetState(NextCheckBoxState(state_, allowGrayed_));
}

void TCustomCheckBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseUp(button, shift, x, y);
    if (button == mbLeft && Enabled() && ClientRect().Contains(TPoint{x, y})) Toggle();
}

void TCustomCheckBox::KeyUp(Word& key, TShiftState shift) {
    inherited::KeyUp(key, shift);
    if (key == VK_SPACE) Toggle();
}

bool TCustomCheckBox::DialogChar(char ch, TShiftState) {
    if (!IsAccel(ch, Caption()) || !CanFocus()) return false;
    SetFocus();
    Toggle();
    return true;
}

// --- TRadioButton --------------------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 113, 17);
    // An unchecked radio button starts outside the tab order; SetChecked adds the checked one.
    SetTabStop(false);
}

void TRadioButton::SetChecked(bool value) {
    if (value == checked_) return;
    checked_ = value;
    SetTabStop(value);
    Invalidate();
    // Unchecking does not touch the siblings or fire Click.
    if (!value) return;
    if (Parent()) {
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i));
            // Unchecking a sibling stops at its early return, so this loop never recurses past one
            // level.
            if (other && other != this) other->SetChecked(false);
        }
    }
    // Click runs after the siblings are unchecked, so handlers see the group in its final state.
    Click();
}

void TRadioButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseUp(button, shift, x, y);
    if (button == mbLeft && Enabled() && ClientRect().Contains(TPoint{x, y})) SetChecked(true);
}

bool TRadioButton::DialogChar(char ch, TShiftState) {
    if (!IsAccel(ch, Caption()) || !CanFocus()) return false;
    SetFocus();
    SetChecked(true);
    return true;
}

void TRadioButton::DoEnter() {
    inherited::DoEnter();
    // Moving onto a radio button with the arrows checks it.
    SetChecked(true);
}

// --- TGroupBox -----------------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 185, 105);
}

TRect TGroupBox::ClientRect() const {
    TRect r = inherited::ClientRect();
    // The client area leaves 2 pixels at the sides and bottom and 15 at the top for the caption;
    // 185x105 gives 2,15,183,103. The max calls keep right and bottom from falling before left and
    // top on a tiny box.
    return Rect(r.Left + 2, r.Top + 15, std::max(r.Left + 2, r.Right - 2),
                std::max(r.Top + 15, r.Bottom - 2));
}
