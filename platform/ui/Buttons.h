// Buttons with glyphs: TBitBtn (a push button with a glyph and a kind) and TSpeedButton (a flat tool
// button that can stay down, alone or in a group).
//
// A glyph holds NumGlyphs images side by side (up, disabled, clicked, down); loading a glyph whose width
// is 1 to 4 times its height sets NumGlyphs to that count. A speed button shows its glyph and its caption
// centred together, placed by Layout; a disabled caption is drawn engraved.
#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/StdCtrls.h"

ZTRQ_ENUM(TBitBtnKind, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore,
          bkAll);
ZTRQ_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom);

// The glyph and its image count, shared by both buttons.
class TGlyphHolder {
  public:
    TGlyphHolder() : glyph_(new TBitmap) {}
    ~TGlyphHolder() { delete glyph_; }
    TGlyphHolder(const TGlyphHolder&) = delete;
    TGlyphHolder& operator=(const TGlyphHolder&) = delete;

    TBitmap* Glyph() const noexcept { return glyph_; }
    void SetGlyph(TBitmap* glyph);
    int NumGlyphs() const noexcept { return numGlyphs_; }
    // 1 to 4.
    void SetNumGlyphs(int value) { numGlyphs_ = std::clamp(value, 1, 4); }
    // The rectangle of image n (0 up, 1 disabled, 2 clicked, 3 down) in the glyph; the up image when
    // the glyph has fewer.
    TRect ImageRect(int n) const;

  private:
    TBitmap* glyph_;
    int numGlyphs_ = 1;
};

class TBitBtn : public TButton, public TGlyphHolder {
    ZTRQ_CLASS(TBitBtn, TButton)
  public:
    explicit TBitBtn(TComponent* owner);
    TBitBtnKind Kind() const noexcept { return kind_; }
    // Sets the caption, the modal result and Default/Cancel of the kind (bkClose closes the form).
    void SetKind(TBitBtnKind kind);
    TButtonLayout Layout() const noexcept { return layout_; }
    void SetLayout(TButtonLayout value) { layout_ = value; }
    int Margin() const noexcept { return margin_; }
    void SetMargin(int value) { margin_ = value; }
    int Spacing() const noexcept { return spacing_; }
    void SetSpacing(int value) { spacing_ = value; }
    void Click() override;

  private:
    TBitBtnKind kind_ = bkCustom;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
};

class TSpeedButton : public TGraphicControl, public TGlyphHolder {
    ZTRQ_CLASS(TSpeedButton, TGraphicControl)
  public:
    explicit TSpeedButton(TComponent* owner);
    int GroupIndex() const noexcept { return groupIndex_; }
    void SetGroupIndex(int value) { groupIndex_ = value; }
    bool Down() const noexcept { return down_; }
    // In a group, going down puts the others of the group (same parent, same GroupIndex) up.
    void SetDown(bool value);
    bool AllowAllUp() const noexcept { return allowAllUp_; }
    void SetAllowAllUp(bool value) { allowAllUp_ = value; }
    bool Flat() const noexcept { return flat_; }
    void SetFlat(bool value) { flat_ = value; }
    TButtonLayout Layout() const noexcept { return layout_; }
    void SetLayout(TButtonLayout value) { layout_ = value; }

    // A grouped button goes down (or up again when AllowAllUp), then OnClick.
    void Click() override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

  protected:
    void Paint() override;

  private:
    int groupIndex_ = 0;
    bool down_ = false;
    bool allowAllUp_ = false;
    bool flat_ = false;
    TButtonLayout layout_ = blGlyphLeft;
};
