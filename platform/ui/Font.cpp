/*
 * Stores a font's attributes and publishes them as properties. Each setter goes through Set, which
 * stores only a value that differs from the current one and then fires OnChange. Size is computed
 * from the stored pixel height each time it is read.
 */
#include "platform/ui/Font.h"

ZTRQ_PUBLISHED(TFont) {
    c.Property("Charset", &TFont::Charset, &TFont::SetCharset);
    c.Property("Color", &TFont::Color, &TFont::SetColor);
    c.Property("Height", &TFont::Height, &TFont::SetHeight);
    c.Property("Name", &TFont::Name, &TFont::SetName);
    c.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
    // Size is only a view of Height, so only Height is written out.
    c.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
    c.Property("Style", &TFont::Style, &TFont::SetStyle).TypeName("TFontStyles");
}

namespace {
// a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
    // The product is formed in 64 bits so that a*b beyond int range cannot overflow before the
    // division.
    long long p = static_cast<long long>(a) * b;
    long long half = c / 2;
    // Rounding the magnitude and restoring the sign turns -792 / 96 (-8.25) into -8; adding half
    // to the negative product directly would give -7.
    return static_cast<int>(p >= 0 ? (p + half) / c : -((-p + half) / c));
}
}  // namespace

template <class V>
void TFont::Set(V& member, const V& value) {
    if (member == value) return;
    member = value;
    Changed();
}

void TFont::Changed() {
    if (OnChange) OnChange(this);
}

int TFont::Size() const noexcept {
    // Height -11 gives -MulDiv(-11, 72, 96) = -(-8) = 8 points.
    return -MulDiv(height_, 72, PixelsPerInch);
}

void TFont::SetName(const AnsiString& name) {
    Set(name_, name);
}
void TFont::SetHeight(int height) {
    Set(height_, height);
}
void TFont::SetSize(int size) {
    // 8 points gives -MulDiv(8, 96, 72) = -11 pixels, and going through SetHeight keeps the
    // equality check.
    SetHeight(-MulDiv(size, PixelsPerInch, 72));
}
void TFont::SetStyle(TFontStyles style) {
    Set(style_, style);
}
void TFont::SetColor(TColor color) {
    Set(color_, color);
}
void TFont::SetCharset(TFontCharset charset) {
    Set(charset_, charset);
}
void TFont::SetPitch(TFontPitch pitch) {
    Set(pitch_, pitch);
}

bool TFont::SameAs(const TFont& other) const {
    return name_ == other.name_ && height_ == other.height_ && style_ == other.style_ &&
           color_ == other.color_ && charset_ == other.charset_ && pitch_ == other.pitch_;
}

void TFont::Assign(TPersistent* source) {
    auto* font = dynamic_cast<TFont*>(source);
    if (!font) {
        inherited::Assign(source);
        return;
    }
    // The fields are copied directly, not through the setters, which would fire one change per
    // field; an identical source fires none.
    if (SameAs(*font)) return;
    name_ = font->name_;
    height_ = font->height_;
    style_ = font->style_;
    color_ = font->color_;
    charset_ = font->charset_;
    pitch_ = font->pitch_;
    Changed();
}
