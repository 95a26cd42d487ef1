// TGSpeedButton: a flat tool button whose picture is chosen by number from the glyph library
// (GlyphLibrary.h) instead of being stored with the form.
#pragma once

#include "platform/ui/Buttons.h"

class TGSpeedButton : public TSpeedButton {
    ZTRQ_CLASS(TGSpeedButton, TSpeedButton)
  public:
    explicit TGSpeedButton(TComponent* owner);

    // The glyph's number; 0 means none. Setting it shows the number as the caption until a glyph of
    // that number loads (then the caption is cleared); a number the library has no picture for clears
    // the glyph. A failure to load is shown as an error dialog; the number is kept.
    int GlyphIndex() const noexcept { return glyphIndex_; }
    void SetGlyphIndex(int value);
    // Kept for the form; nothing reads it.
    int HintIndex() const noexcept { return hintIndex_; }
    void SetHintIndex(int value) { hintIndex_ = value; }

  private:
    int glyphIndex_ = 0;
    int hintIndex_ = 0;
};
