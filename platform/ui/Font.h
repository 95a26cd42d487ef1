// TFont: the typeface, size, style, colour and character set of a control's or a canvas's text.
//
// The height and the size describe one value: Height is in pixels (negative: the character height
// without the internal leading), Size in points at 96 pixels per inch, Height = -Size * 96 / 72 rounded.
// Every change fires OnChange, which a control uses to repaint and to leave ParentFont.
#pragma once

#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Component.h"
#include "platform/classes/IdentMaps.h"

ZTRQ_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);
using TFontStyles = TSet<TFontStyle>;
ZTRQ_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed);

class TFont : public TPersistent {
    ZTRQ_CLASS(TFont, TPersistent)
  public:
    static constexpr int PixelsPerInch = 96;

    TFont() = default;

    const AnsiString& Name() const noexcept { return name_; }
    void SetName(const AnsiString& name);
    int Height() const noexcept { return height_; }
    void SetHeight(int height);
    int Size() const noexcept;
    void SetSize(int size);
    TFontStyles Style() const noexcept { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const noexcept { return color_; }
    void SetColor(TColor color);
    TFontCharset Charset() const noexcept { return charset_; }
    void SetCharset(TFontCharset charset);
    TFontPitch Pitch() const noexcept { return pitch_; }
    void SetPitch(TFontPitch pitch);

    // Copies every attribute of another font (one OnChange).
    void Assign(TPersistent* source) override;
    bool SameAs(const TFont& other) const;

    TNotifyEvent OnChange;

  private:
    template <class V>
    void Set(V& member, const V& value);
    void Changed();

    AnsiString name_ = "MS Sans Serif";
    int height_ = -11;
    TFontStyles style_;
    TColor color_ = clWindowText;
    TFontCharset charset_ = DEFAULT_CHARSET;
    TFontPitch pitch_ = fpDefault;
};
