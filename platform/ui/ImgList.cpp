#include "platform/ui/ImgList.h"

ZTRQ_PUBLISHED(TImageList) {
    c.Property("BkColor", &TImageList::BkColor, &TImageList::SetBkColor);
    c.Property("Height", &TImageList::Height, &TImageList::SetHeight).Default(16);
    c.Property("Masked", &TImageList::Masked, &TImageList::SetMasked).Default(true);
    c.Property("Width", &TImageList::Width, &TImageList::SetWidth).Default(16);
    c.Event("OnChange", &TImageList::OnChange);
}

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::~TImageList() = default;

void TImageList::SetWidth(int value) {
    if (value == width_) return;
    width_ = std::max(value, 1);
    Clear();
}

void TImageList::SetHeight(int value) {
    if (value == height_) return;
    height_ = std::max(value, 1);
    Clear();
}

void TImageList::Changed() {
    if (OnChange) OnChange(this);
}

const TImageList::Image& TImageList::At(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError("Image index out of bounds (" + std::to_string(index) + ")");
    }
    return *images_[static_cast<std::size_t>(index)];
}

int TImageList::Add(const TBitmap* image, const TBitmap* mask) {
    if (!image || image->Empty())
        throw EInvalidGraphic("Invalid image: an image list takes a non-empty bitmap");
    const int first = Count();
    const int n = std::max(image->Width() / width_, 1);
    for (int k = 0; k < n; ++k) {
        auto entry = std::make_unique<Image>();
        entry->bitmap.SetSize(width_, height_);
        entry->transparent.assign(static_cast<std::size_t>(width_ * height_), false);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const int sx = k * width_ + x;
                TColor c = image->Pixel(sx, y);
                entry->bitmap.SetPixel(x, y, c == clNone ? clBlack : c);
                if (mask && ColorToRGB(mask->Pixel(sx, y)) == 0xFFFFFF) {
                    entry->transparent[static_cast<std::size_t>(y * width_ + x)] = true;
                }
            }
        }
        images_.push_back(std::move(entry));
    }
    Changed();
    return first;
}

int TImageList::AddMasked(const TBitmap* image, TColor maskColor) {
    if (!image || image->Empty())
        throw EInvalidGraphic("Invalid image: an image list takes a non-empty bitmap");
    TBitmap mask;
    mask.Assign(const_cast<TBitmap*>(image));
    mask.Mask(maskColor);
    return Add(image, &mask);
}

void TImageList::Delete(int index) {
    At(index);
    images_.erase(images_.begin() + index);
    Changed();
}

void TImageList::Clear() {
    if (images_.empty()) return;
    images_.clear();
    Changed();
}

void TImageList::GetBitmap(int index, TBitmap* bitmap) const {
    const Image& image = At(index);
    if (!bitmap) return;
    bitmap->Assign(const_cast<TBitmap*>(&image.bitmap));
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const {
    const Image& image = At(index);
    if (!canvas) return;
    TBitmap copy;
    copy.Assign(const_cast<TBitmap*>(&image.bitmap));
    // Transparent pixels take a colour the image does not use, which Draw then leaves out.
    const TColor key = TColor(0x00FE00FE);
    for (int py = 0; py < height_; ++py) {
        for (int px = 0; px < width_; ++px) {
            if (masked_ && image.transparent[static_cast<std::size_t>(py * width_ + px)]) {
                copy.SetPixel(px, py, key);
            } else if (!enabled) {
                copy.SetPixel(px, py, clBtnShadow);
            }
        }
    }
    copy.SetTransparentColor(key);
    copy.SetTransparent(true);
    canvas->Draw(x, y, &copy);
}
