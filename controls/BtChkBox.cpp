/*
 * Check box control that draws each of its three states with a bitmap glyph instead of a system
 * box. The constructor loads the three resource bitmaps, each setter stores its value and
 * invalidates, and Paint reads state_, the glyph counts, alignment_ and ctl3D_ to lay out the
 * glyph and the caption. Mouse, space key and accelerator input all end in Toggle, which moves
 * state_ on through NextCheckBoxState and repaints through SetState.
 */
#include "controls/BtChkBox.h"

#include <algorithm>

#include "controls/GlyphLibrary.h"
#include "platform/ui/Keyboard.h"

ZTRQ_PUBLISHED(TBitCheckBox) {
    c.Property("Alignment", &TBitCheckBox::Alignment, &TBitCheckBox::SetAlignment).Default(taRightJustify);
    c.Property("AllowGrayed", &TBitCheckBox::AllowGrayed, &TBitCheckBox::SetAllowGrayed).Default(false);
    c.Property("Checked", &TBitCheckBox::Checked, &TBitCheckBox::SetChecked).Default(false);
    // Glyphs are not written to the form stream; each instance gets its bitmaps from the module
    // resources in the constructor instead.
    c.Property("CheckedGlyph", &TBitCheckBox::CheckedGlyph, &TBitCheckBox::SetCheckedGlyph).Stored(false);
    c.Property("CheckedNumGlyphs", &TBitCheckBox::CheckedNumGlyphs, &TBitCheckBox::SetCheckedNumGlyphs)
        .Default(1);
    c.Property("Color", &TBitCheckBox::Color, &TBitCheckBox::SetColor).Default(clBtnFace);
    c.Property("Ctl3D", &TBitCheckBox::Ctl3D, &TBitCheckBox::SetCtl3D).Default(true);
    c.Property("GrayedGlyph", &TBitCheckBox::GrayedGlyph, &TBitCheckBox::SetGrayedGlyph).Stored(false);
    c.Property("GrayedNumGlyphs", &TBitCheckBox::GrayedNumGlyphs, &TBitCheckBox::SetGrayedNumGlyphs)
        .Default(1);
    c.Property("ParentColor", &TBitCheckBox::ParentColor, &TBitCheckBox::SetParentColor).Default(true);
    c.Property("ParentCtl3D", &TBitCheckBox::ParentCtl3D, &TBitCheckBox::SetParentCtl3D).Default(true);
    c.Property("State", &TBitCheckBox::State, &TBitCheckBox::SetState).Default(cbUnchecked);
    c.Property("TabOrder", &TBitCheckBox::TabOrder, &TBitCheckBox::SetTabOrder).Default(-1);
    c.Property("TabStop", &TBitCheckBox::TabStop, &TBitCheckBox::SetTabStop).Default(true);
    c.Property("UncheckedGlyph", &TBitCheckBox::UncheckedGlyph, &TBitCheckBox::SetUncheckedGlyph)
        .Stored(false);
    c.Property("UncheckedNumGlyphs", &TBitCheckBox::UncheckedNumGlyphs, &TBitCheckBox::SetUncheckedNumGlyphs)
        .Default(1);
}

TBitCheckBox::TBitCheckBox(TComponent* owner)
    : TCustomControl(owner),
      checkedGlyph_(new TBitmap),
      uncheckedGlyph_(new TBitmap),
      grayedGlyph_(new TBitmap) {
    // Keeps the current position and gives the box its default 97 x 17 size.
    SetBounds(Left(), Top(), 97, 17);
    SetColor(clBtnFace);
    SetParentColor(true);
    SetTabStop(true);
    LoadModuleBitmap(checkedGlyph_, "CHECKED");
    LoadModuleBitmap(uncheckedGlyph_, "UNCHECKED");
    LoadModuleBitmap(grayedGlyph_, "GRAYED");
    checkedNum_ = uncheckedNum_ = grayedNum_ = 1;
}

// The three bitmaps are created in the constructor and owned by the control, so they are freed
// here; the glyph getters hand out these same pointers.
TBitCheckBox::~TBitCheckBox() {
    delete checkedGlyph_;
    delete uncheckedGlyph_;
    delete grayedGlyph_;
}

void TBitCheckBox::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    alignment_ = value;
    Invalidate();
}

void TBitCheckBox::SetState(TCheckBoxState value) {
    if (value == state_) return;
    state_ = value;
    Invalidate();
}

void TBitCheckBox::SetCtl3D(bool value) {
    // An explicit Ctl3D stops the box following its parent, even when the value itself does not
    // change.
    parentCtl3D_ = false;
    if (value == ctl3D_) return;
    ctl3D_ = value;
    Invalidate();
}

void TBitCheckBox::SetGlyph(TBitmap* glyph, int& count, const char* resource, TBitmap* value) {
    // A null or empty bitmap brings back the state's resource, so assigning nothing returns the
    // glyph to its default look.
    if (!value || value->Empty()) {
        LoadModuleBitmap(glyph, resource);
    } else {
        glyph->Assign(value);
    }
    // glyph is one of the three owned bitmaps and count is its matching counter. Example: 28 x 14
    // gives 2 cells, 42 x 14 gives 3, clamped to 2, and 19 x 14 leaves the count as it was, since
    // 19 is no multiple of 14.
    if (glyph->Height() > 0 && glyph->Width() % glyph->Height() == 0) {
        count = std::clamp(glyph->Width() / glyph->Height(), 1, 2);
    }
    Invalidate();
}

void TBitCheckBox::SetNumGlyphs(int& count, int value) {
    count = std::clamp(value, 1, 2);
    Invalidate();
}

void TBitCheckBox::Toggle() {
    SetState(NextCheckBoxState(state_, allowGrayed_));
}

void TBitCheckBox::Click() {
    Toggle();
    // OnClick runs after the state has changed, so a handler reads the new State.
    inherited::Click();
    if (CanFocus() && !Focused()) SetFocus();
}

void TBitCheckBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseUp(button, shift, x, y);
    // Only a left-button release inside the client rectangle of an enabled box counts as a click;
    // releasing elsewhere cancels it.
    if (button == mbLeft && Enabled() && ClientRect().Contains(TPoint{x, y})) Click();
}

void TBitCheckBox::KeyPress(char& key) {
    inherited::KeyPress(key);
    if (key == ' ') Click();
}

bool TBitCheckBox::DialogChar(char ch, TShiftState shift) {
    if (IsAccel(ch, Caption()) && Enabled() && CanFocus()) {
        SetFocus();
        // The box toggles only if the focus really arrived, but the character is reported as
        // handled whenever it matched the accelerator.
        if (Focused()) Toggle();
        return true;
    }
    return inherited::DialogChar(ch, shift);
}

void TBitCheckBox::DoEnter() {
    inherited::DoEnter();
    Invalidate();
}

void TBitCheckBox::DoExit() {
    inherited::DoExit();
    Invalidate();
}

void TBitCheckBox::ControlChanged(TControlChange what) {
    inherited::ControlChanged(what);
    switch (what) {
        case TControlChange::Enabled:
        case TControlChange::Font:
        case TControlChange::Text:
        case TControlChange::Color:
            Invalidate();
            break;
        default:
            break;
    }
}

void TBitCheckBox::Paint() {
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    const TRect client = ClientRect();
    const int w = client.Width();
    const int h = client.Height();

    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(client);
    canvas->Brush()->SetStyle(bsClear);

    // Any state other than unchecked or checked keeps the grayed glyph.
    TBitmap* glyph = grayedGlyph_;
    int count = grayedNum_;
    if (state_ == cbUnchecked) {
        glyph = uncheckedGlyph_;
        count = uncheckedNum_;
    } else if (state_ == cbChecked) {
        glyph = checkedGlyph_;
        count = checkedNum_;
    }
    // Width of one cell: a 38 x 14 glyph with count 2 gives 19.
    const int gw = glyph->Width() / count;

    // The caption's rectangle, beside the glyph.
    const AnsiString& caption = Caption();
    const int textHeight = canvas->TextHeight(caption);
    TRect r;
    // With taRightJustify the glyph sits at the left and the caption starts 4 pixels after it;
    // otherwise the caption starts at 1 and the glyph goes to the right edge.
    r.Left = alignment_ == taRightJustify ? gw + 4 : 1;
    r.Right = r.Left + canvas->TextWidth(caption);
    if (caption.find('&') != AnsiString::npos) r.Right -= canvas->TextWidth("&");
    // Example: a 17-pixel client and 13-pixel text give Top 0 and Bottom 16; IntersectRect then
    // clips the box to the client area.
    r.Top = (h - textHeight) / 2 - 2;
    r.Bottom = r.Top + textHeight + 3;
    r = IntersectRect(r, client);

    const UINT format = DT_SINGLELINE | DT_VCENTER;
    const TColor fontColor = canvas->Font()->Color();
    if (Enabled()) {
        // Drawn into a copy, leaving r as computed for the focus rectangle below.
        TRect t = r;
        canvas->DrawText(caption, t, format);
    } else {
        // A disabled caption is drawn gray, with a highlight copy one pixel down and right beneath
        // it when Ctl3D is on.
        if (ctl3D_) {
            TRect shadow = OffsetRect(r, 1, 1);
            canvas->Font()->SetColor(clBtnHighlight);
            canvas->DrawText(caption, shadow, format);
        }
        TRect t = r;
        canvas->Font()->SetColor(clGrayText);
        canvas->DrawText(caption, t, format);
    }
    // Restores the font colour and the solid brush changed above, so later drawing starts from the
    // control's own values.
    canvas->Font()->SetColor(fontColor);
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);

    if (Focused()) {
        // Widens the focus rectangle by one pixel on each side, keeping Left and Top at or above 0
        // and Bottom within the height.
        if (r.Left > 0) --r.Left;
        if (r.Top > 0) --r.Top;
        ++r.Right;
        if (r.Bottom < Height()) ++r.Bottom;
        canvas->DrawFocusRect(r);
    }

    const int x = alignment_ == taRightJustify ? 0 : w - gw;
    const int y = (h - glyph->Height()) / 2;
    // The second cell of a two-cell glyph is used only while the box is disabled.
    const int cell = !Enabled() && count == 2 ? 1 : 0;
    canvas->DrawBitmap(Bounds(x, y, gw, glyph->Height()), *glyph, Bounds(cell * gw, 0, gw, glyph->Height()),
                       true);
}
