/*
 * Registers the published properties of the two glyph buttons and implements their glyph slicing,
 * kinds, grouping and painting. TGlyphHolder keeps a strip of images side by side; ImageRect cuts
 * one out, and TSpeedButton::Paint uses it to pick the image for the current state.
 * TBitBtn::SetKind fills the caption, modal result and Default/Cancel flags from a table indexed
 * by kind, and Click on a bkClose button closes the parent form. Speed buttons sharing a parent
 * and a non-zero GroupIndex form a group: Click goes through SetDown before OnClick, and going
 * down puts the others of the group up.
 */
#include "platform/ui/Buttons.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

// Each Default given here equals the member's initial value in Buttons.h, so the two must change
// together.
ZTRQ_PUBLISHED(TBitBtn) {
    c.Property("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph);
    c.Property("Kind", &TBitBtn::Kind, &TBitBtn::SetKind).Default(bkCustom);
    c.Property("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout).Default(blGlyphLeft);
    c.Property("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin).Default(-1);
    c.Property("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs).Default(1);
    c.Property("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing).Default(4);
}

ZTRQ_PUBLISHED(TSpeedButton) {
    c.Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
    c.Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false);
    c.Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
    c.Property("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
    c.Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
    c.Property("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout).Default(blGlyphLeft);
    c.Property("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
}

// --- TGlyphHolder --------------------------------------------------------------------------------------

void TGlyphHolder::SetGlyph(TBitmap* glyph) {
    // The count comes from the strip's shape. Example: 64 wide and 16 high gives 4 images. An
    // 80×16 strip (5), a width that is not a multiple of the height, or a height of 0 leaves
    // NumGlyphs as it was.
    glyph_->Assign(glyph);
    if (glyph_->Height() > 0 && glyph_->Width() % glyph_->Height() == 0) {
        int count = glyph_->Width() / glyph_->Height();
        if (count >= 1 && count <= 4) numGlyphs_ = count;
    }
}

TRect TGlyphHolder::ImageRect(int n) const {
    // Example: a 64-wide strip with 4 images gives w = 16, so image 3 spans x 48 to 64. An index
    // outside 0..NumGlyphs-1 falls back to image 0.
    const int w = glyph_->Width() / numGlyphs_;
    if (n < 0 || n >= numGlyphs_) n = 0;
    return Rect(n * w, 0, (n + 1) * w, glyph_->Height());
}

// --- TBitBtn -------------------------------------------------------------------------------------------

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

void TBitBtn::SetKind(TBitBtnKind kind) {
    kind_ = kind;
    struct KindInfo {
        const char* caption;
        TModalResult result;
    };
    // Indexed by the TBitBtnKind value, so the entries must stay in the enum's order, one per
    // kind.
    static const KindInfo kinds[] = {
        {"", mrNone},        {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
        {"&Yes", mrYes},     {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
        {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
    };
    // bkCustom only records the kind and leaves the caption, modal result and flags as they are.
    if (kind == bkCustom) return;
    const KindInfo& info = kinds[static_cast<int>(kind)];
    SetCaption(info.caption);
    SetModalResult(info.result);
    // Every other kind clears Default and Cancel, so switching from bkOK to bkAbort removes
    // Default.
    SetDefault(kind == bkOK || kind == bkYes);
    SetCancel(kind == bkCancel || kind == bkNo);
}

void TBitBtn::Click() {
    // With a parent form, a bkClose button closes it and skips the inherited Click, so OnClick
    // does not run; without a form it falls through to a normal click.
    if (kind_ == bkClose) {
        if (TCustomForm* form = GetParentForm(this)) {
            form->Close();
            return;
        }
    }
    inherited::Click();
}

// --- TSpeedButton --------------------------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 23, 22);
}

void TSpeedButton::SetDown(bool value) {
    // A button with GroupIndex 0 can never be down.
    if (groupIndex_ == 0) value = false;
    if (value == down_) return;
    if (!value && !allowAllUp_) {
        // The last button down in a group stays down unless AllowAllUp.
        bool otherDown = false;
        if (Parent()) {
            for (int i = 0; i < Parent()->ControlCount(); ++i) {
                auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
                if (b && b != this && b->groupIndex_ == groupIndex_ && b->down_) otherDown = true;
            }
        }
        if (!otherDown) return;
    }
    down_ = value;
    // Other buttons are put up by writing down_ directly rather than through SetDown, which would
    // refuse with the last-one-down check and recurse back into this loop.
    if (value && Parent()) {
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
            if (b && b != this && b->groupIndex_ == groupIndex_) {
                b->down_ = false;
                b->Invalidate();
            }
        }
    }
    Invalidate();
}

void TSpeedButton::Click() {
    // Without AllowAllUp a grouped click always asks for down (a down button stays down); with
    // AllowAllUp it toggles.
    if (groupIndex_ != 0) SetDown(!down_ || !allowAllUp_);
    inherited::Click();
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseUp(button, shift, x, y);
    // Click fires only for a left-button release inside the button while it is enabled.
    if (button == mbLeft && Enabled() && Rect(0, 0, Width(), Height()).Contains(TPoint{x, y})) Click();
}

void TSpeedButton::Paint() {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(down_ ? clBtnHighlight : clBtnFace);
    canvas->FillRect(Rect(0, 0, Width(), Height()));
    // The glyph and the caption side by side (or one above the other), centred together; 4 pixels
    // between them.
    const bool hasGlyph = !Glyph()->Empty();
    // Image 1 when disabled, 3 when down, otherwise 0; ImageRect turns an index past NumGlyphs
    // into 0.
    const TRect image = hasGlyph ? ImageRect(!Enabled() ? 1 : down_ ? 3 : 0) : TRect{};
    canvas->SetFont(Font());
    TRect textBox = Rect(0, 0, Width(), Height());
    const bool hasText = !Caption().empty();
    if (hasText) canvas->DrawText(Caption(), textBox, DT_CALCRECT | DT_SINGLELINE);
    const int tw = hasText ? textBox.Width() : 0, th = hasText ? textBox.Height() : 0;
    const int gap = hasGlyph && hasText ? 4 : 0;
    const bool across = layout_ == blGlyphLeft || layout_ == blGlyphRight;
    // Example (blGlyphLeft): a button 80 wide, a glyph 16 wide, text 30 wide and a gap of 4 give
    // groupW 50 and left 15, so the glyph sits at x 15 and the text at x 35.
    const int groupW = across ? image.Width() + gap + tw : std::max(image.Width(), tw);
    const int groupH = across ? std::max(image.Height(), th) : image.Height() + gap + th;
    const int left = (Width() - groupW) / 2, top = (Height() - groupH) / 2;
    TPoint glyphAt{}, textAt{};
    switch (layout_) {
        case blGlyphRight:
            textAt = {left, (Height() - th) / 2};
            glyphAt = {left + tw + gap, (Height() - image.Height()) / 2};
            break;
        case blGlyphTop:
            glyphAt = {(Width() - image.Width()) / 2, top};
            textAt = {(Width() - tw) / 2, top + image.Height() + gap};
            break;
        case blGlyphBottom:
            textAt = {(Width() - tw) / 2, top};
            glyphAt = {(Width() - image.Width()) / 2, top + th + gap};
            break;
        default:
            glyphAt = {left, (Height() - image.Height()) / 2};
            textAt = {left + image.Width() + gap, (Height() - th) / 2};
            break;
    }
    if (hasGlyph) {
        // Copying the one image into a bitmap of its own lets Draw show just that slice with the
        // glyph's transparent colour as the key.
        TBitmap part;
        part.SetSize(image.Width(), image.Height());
        part.Canvas()->DrawBitmap(Rect(0, 0, image.Width(), image.Height()), *Glyph(), image, false);
        part.SetTransparent(true);
        part.SetTransparentColor(Glyph()->TransparentColor());
        canvas->Draw(glyphAt.X, glyphAt.Y, &part);
    }
    if (hasText) {
        // A clear brush keeps DrawText from painting a background over the face; the style goes
        // back to solid afterwards.
        canvas->Brush()->SetStyle(bsClear);
        TRect r = Bounds(textAt.X, textAt.Y, tw, th);
        if (!Enabled()) {
            // Disabled: engraved, the highlight one pixel right and down under the shadow.
            canvas->Font()->SetColor(clBtnHighlight);
            TRect shadow = OffsetRect(r, 1, 1);
            canvas->DrawText(Caption(), shadow, DT_SINGLELINE);
            canvas->Font()->SetColor(clBtnShadow);
        }
        canvas->DrawText(Caption(), r, DT_SINGLELINE);
        canvas->Brush()->SetStyle(bsSolid);
    }
}
