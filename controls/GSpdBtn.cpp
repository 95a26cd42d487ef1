#include "controls/GSpdBtn.h"

#include "controls/GlyphLibrary.h"
#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Dialogs.h"

ZTRQ_PUBLISHED(TGSpeedButton) {
    c.Property("Glyph", &TGSpeedButton::Glyph, &TGSpeedButton::SetGlyph).Stored(false);
    c.Property("GlyphIndex", &TGSpeedButton::GlyphIndex, &TGSpeedButton::SetGlyphIndex).Default(0);
    c.Property("HintIndex", &TGSpeedButton::HintIndex, &TGSpeedButton::SetHintIndex).Default(0);
}

TGSpeedButton::TGSpeedButton(TComponent* owner) : TSpeedButton(owner) {}

void TGSpeedButton::SetGlyphIndex(int value) {
    if (value == glyphIndex_) return;
    glyphIndex_ = value;
    SetCaption(IntToStr(value));
    try {
        TBitmap* glyph = Glyph();
        if (value != 0 && value <= GetMaxBmpID() && LoadBmp(glyph, value)) {
            SetCaption("");
            if (glyph->Height() > 0) SetNumGlyphs(glyph->Width() / glyph->Height());
        } else {
            // No picture of that number: the button shows the number alone, not the picture it had.
            glyph->SetSize(0, 0);
        }
        Invalidate();
    } catch (const Exception&) {
        // The button keeps its number and shows the failure; the form goes on loading.
        MessageDlg(Utf8ToAnsi("读取 BMP 发生错误", 936), mtError, TMsgDlgButtons{mbOK});
    }
}
