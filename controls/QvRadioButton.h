// TQvRadioButton: a radio button that keeps its own state and paints its caption itself, right of the
// box (or left of it with Alignment taLeftJustify). Checking it clears the other TQvRadioButtons of
// its parent.
#pragma once

#include "platform/ui/StdCtrls.h"

// The width of the standard box (radio circle or check box) for a font size.
int CaptionBoxWidth(int fontSize);

// Paints a caption the way the two self-painting buttons do: the area beside the box filled with the
// control's colour and the caption in the control's font, single line, vertically centred.
void PaintButtonCaption(TCanvas* canvas, TControl* control, TAlignment alignment);

class TQvRadioButton : public TButtonControl {
    ZTRQ_CLASS(TQvRadioButton, TButtonControl)
  public:
    explicit TQvRadioButton(TComponent* owner);

    bool Checked() const noexcept { return checked_; }
    void SetChecked(bool value);
    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value);
    // While set, checking the button fires no click (as when the form is being read).
    bool ClicksDisabled() const noexcept { return clicksDisabled_; }
    void SetClicksDisabled(bool value) { clicksDisabled_ = value; }

    void PaintTo(TCanvas* canvas) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyPress(char& key) override;
    bool DialogChar(char ch, TShiftState shift) override;

    // Fired when the state changes.
    TNotifyEvent OnChange;

  private:
    bool checked_ = false;
    TAlignment alignment_ = taRightJustify;
    bool clicksDisabled_ = false;
};
