/*
 * Implements the self-painting radio button and the two helpers it shares with TQVCheckBox.
 * CaptionBoxWidth gives the width of the box column for a font size. PaintButtonCaption fills the
 * remaining client area and draws the caption there. Mouse release, the space key and the
 * accelerator all end in SetChecked. SetChecked unchecks the sibling TQvRadioButtons, moves the
 * tab stop, repaints and fires OnChange, then fires Click unless clicks are disabled.
 */
#include "controls/QvRadioButton.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Graphics.h"
#include "platform/ui/Keyboard.h"

ZTRQ_PUBLISHED(TQvRadioButton) {
    c.Property("Alignment", &TQvRadioButton::Alignment, &TQvRadioButton::SetAlignment)
        .Default(taRightJustify);
    c.Property("Checked", &TQvRadioButton::Checked, &TQvRadioButton::SetChecked).Default(false);
    c.Property("TabStop", &TQvRadioButton::TabStop, &TQvRadioButton::SetTabStop).Default(false);
}

int CaptionBoxWidth(int fontSize) {
    struct Step {
        int upTo;
        int width;
    };
    static const Step steps[] = {{8, 17},  {15, 19}, {17, 20}, {23, 21}, {29, 23},
                                 {35, 25}, {41, 27}, {43, 29}, {60, 31}, {80, 39}};
    // Picks the first step whose upTo is at least the size. Size 9 gives 19, any size up to 8
    // (even zero or negative) gives 17, and sizes above 80 give 44.
    for (const Step& s : steps) {
        if (fontSize <= s.upTo) return s.width;
    }
    return 44;
}

void PaintButtonCaption(TCanvas* canvas, TControl* control, TAlignment alignment) {
    const int box = CaptionBoxWidth(control->Font()->Size());
    const TRect client = control->ClientRect();
    // The caption area is the client rect minus the box column on the box's side. With
    // taLeftJustify the caption is on the left and the box on the right.
    TRect area = alignment == taLeftJustify
                     ? Rect(client.Left, client.Top, client.Right - box, client.Bottom)
                     : Rect(client.Left + box, client.Top, client.Right, client.Bottom);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(control->Color());
    canvas->FillRect(area);
    canvas->SetFont(control->Font());
    if (!control->Enabled()) canvas->Font()->SetColor(clGrayText);
    // A clear brush keeps DrawText from painting a text background over the fill. The brush is set
    // back to solid afterwards.
    canvas->Brush()->SetStyle(bsClear);
    canvas->DrawText(control->Caption(), area, DT_SINGLELINE | DT_VCENTER);
    canvas->Brush()->SetStyle(bsSolid);
}

namespace {
// A filled circle inside the square, row by row (the canvas has no ellipse).
void FillDisc(TCanvas* canvas, const TRect& square, TColor color) {
    // Only the width sets the radius, so the square is taken as square. Example for 12 pixels:
    // radius 6; the top row centre is 5.5 from the middle, half chord sqrt(36 - 30.25) ≈ 2.40, so
    // pixels 4 to 8 are filled.
    const double radius = (square.Right - square.Left) / 2.0;
    canvas->Brush()->SetColor(color);
    for (int y = square.Top; y < square.Bottom; ++y) {
        const double dy = y + 0.5 - (square.Top + radius);
        const double half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
        const int from = static_cast<int>(std::lround(square.Left + radius - half));
        const int to = static_cast<int>(std::lround(square.Left + radius + half));
        if (to > from) canvas->FillRect(Rect(from, y, to, y + 1));
    }
}
}  // namespace

TQvRadioButton::TQvRadioButton(TComponent* owner) : TButtonControl(owner) {
    // Keeps the current position and sets the default size of 113 by 17.
    SetBounds(Left(), Top(), 113, 17);
}

void TQvRadioButton::SetChecked(bool value) {
    // The early return ends the sibling recursion, because an already unchecked sibling does
    // nothing.
    if (value == checked_) return;
    checked_ = value;
    // Only the checked button of a group is a tab stop.
    SetTabStop(value);
    if (value && Parent()) {
        // Each sibling unchecked here fires its own OnChange and repaint.
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            auto* other = dynamic_cast<TQvRadioButton*>(Parent()->Controls(i));
            if (other && other != this) other->SetChecked(false);
        }
    }
    Invalidate();
    if (OnChange) OnChange(this);
    // Click fires only when the button becomes checked, never when it is cleared.
    if (value && !clicksDisabled_) Click();
}

void TQvRadioButton::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    alignment_ = value;
    Invalidate();
}

void TQvRadioButton::PaintTo(TCanvas* canvas) {
    // The standard part: a round box with a dot when checked.
    const int box = CaptionBoxWidth(Font()->Size());
    const int size = 12;
    // Centres the 12-pixel circle in the box column. The column is on the right with
    // taLeftJustify, else on the left.
    const int left = alignment_ == taLeftJustify ? Width() - box + (box - size) / 2 : (box - size) / 2;
    const int top = (Height() - size) / 2;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(alignment_ == taLeftJustify ? Rect(Width() - box, 0, Width(), Height())
                                                 : Rect(0, 0, box, Height()));
    // Three discs: the shadow outline, an inner fill one pixel smaller, and a dot three pixels in
    // when checked.
    FillDisc(canvas, Rect(left, top, left + size, top + size), clBtnShadow);
    FillDisc(canvas, Rect(left + 1, top + 1, left + size - 1, top + size - 1),
             Enabled() ? clWindow : clBtnFace);
    if (checked_) {
        FillDisc(canvas, Rect(left + 3, top + 3, left + size - 3, top + size - 3),
                 Enabled() ? clWindowText : clGrayText);
    }
    PaintButtonCaption(canvas, this, alignment_);
}

void TQvRadioButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseUp(button, shift, x, y);
    // A left release checks the button only if it lands inside the client area and the button is
    // enabled.
    if (button == mbLeft && Enabled() && ClientRect().Contains(TPoint{x, y})) SetChecked(true);
}

void TQvRadioButton::KeyPress(char& key) {
    inherited::KeyPress(key);
    // Space checks the button after the inherited handling.
    if (key == ' ') SetChecked(true);
}

bool TQvRadioButton::DialogChar(char ch, TShiftState shift) {
    // The accelerator of the caption focuses and checks the button, and reports the character as
    // handled.
    if (IsAccel(ch, Caption()) && CanFocus()) {
        SetFocus();
        SetChecked(true);
        return true;
    }
    return inherited::DialogChar(ch, shift);
}
