// TBitCheckBox: a check box that paints its three states with bitmaps ("CHECKED", "UNCHECKED",
// "GRAYED", 19 x 14 by default), so that it looks the same on every form and in the data grid.
//
// A glyph bitmap may hold two cells side by side (its width twice its height): the first is drawn
// while the box is enabled, the second while it is disabled.
#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/Controls.h"
#include "platform/ui/StdCtrls.h"

class TBitCheckBox : public TCustomControl {
    ZTRQ_CLASS(TBitCheckBox, TCustomControl)
  public:
    explicit TBitCheckBox(TComponent* owner);
    ~TBitCheckBox() override;

    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value);
    bool AllowGrayed() const noexcept { return allowGrayed_; }
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    TCheckBoxState State() const noexcept { return state_; }
    void SetState(TCheckBoxState value);
    bool Checked() const noexcept { return state_ == cbChecked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    bool Ctl3D() const noexcept { return ctl3D_; }
    void SetCtl3D(bool value);
    bool ParentCtl3D() const noexcept { return parentCtl3D_; }
    void SetParentCtl3D(bool value) { parentCtl3D_ = value; }

    // The glyphs. Setting an empty bitmap (or none) reloads the state's own resource; any other bitmap
    // is copied, and when its width is a whole multiple of its height the glyph count follows.
    TBitmap* CheckedGlyph() const noexcept { return checkedGlyph_; }
    void SetCheckedGlyph(TBitmap* value) { SetGlyph(checkedGlyph_, checkedNum_, "CHECKED", value); }
    TBitmap* UncheckedGlyph() const noexcept { return uncheckedGlyph_; }
    void SetUncheckedGlyph(TBitmap* value) { SetGlyph(uncheckedGlyph_, uncheckedNum_, "UNCHECKED", value); }
    TBitmap* GrayedGlyph() const noexcept { return grayedGlyph_; }
    void SetGrayedGlyph(TBitmap* value) { SetGlyph(grayedGlyph_, grayedNum_, "GRAYED", value); }
    // Glyph counts, kept in 1..2.
    int CheckedNumGlyphs() const noexcept { return checkedNum_; }
    void SetCheckedNumGlyphs(int value) { SetNumGlyphs(checkedNum_, value); }
    int UncheckedNumGlyphs() const noexcept { return uncheckedNum_; }
    void SetUncheckedNumGlyphs(int value) { SetNumGlyphs(uncheckedNum_, value); }
    int GrayedNumGlyphs() const noexcept { return grayedNum_; }
    void SetGrayedNumGlyphs(int value) { SetNumGlyphs(grayedNum_, value); }

    // The next state: unchecked -> checked (grayed when AllowGrayed), checked -> unchecked, grayed ->
    // checked.
    virtual void Toggle();
    // Toggles, fires OnClick, then takes the focus when it can.
    void Click() override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // A space acts as a click.
    void KeyPress(char& key) override;
    // The caption's accelerator focuses the box and toggles it (without a click event).
    bool DialogChar(char ch, TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;

  protected:
    void Paint() override;
    void ControlChanged(TControlChange what) override;

  private:
    void SetGlyph(TBitmap* glyph, int& count, const char* resource, TBitmap* value);
    void SetNumGlyphs(int& count, int value);

    TBitmap* checkedGlyph_;
    TBitmap* uncheckedGlyph_;
    TBitmap* grayedGlyph_;
    int checkedNum_ = 1;
    int uncheckedNum_ = 1;
    int grayedNum_ = 1;
    TAlignment alignment_ = taRightJustify;
    bool allowGrayed_ = false;
    TCheckBoxState state_ = cbUnchecked;
    bool ctl3D_ = true;
    bool parentCtl3D_ = true;
};
