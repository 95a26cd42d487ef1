/*
 * Keeps a list of images of one size, each stored as a bitmap plus one transparency flag per pixel
 * in row order (y * width_ + x). Add cuts a strip into images, and AddMasked and LoadResources
 * both end in Add. Every method that changes the contents ends in Changed, which fires OnChange;
 * Clear fires it only when images were removed. Width and Height apply to all images, so changing
 * either discards the list. Draw never draws the stored bitmap itself: it builds a temporary copy
 * with the left-out pixels set to a key colour and draws that copy as a transparent bitmap.
 */
#include "platform/ui/ImgList.h"

#include "platform/base/SysUtils.h"

// The defaults 16, 16 and true match the initial values of width_, height_ and masked_.
ZTRQ_PUBLISHED(TImageList) {
    c.Property("BkColor", &TImageList::BkColor, &TImageList::SetBkColor);
    c.Property("Height", &TImageList::Height, &TImageList::SetHeight).Default(16);
    c.Property("Masked", &TImageList::Masked, &TImageList::SetMasked).Default(true);
    c.Property("ResourceNames", &TImageList::ResourceNames, &TImageList::SetResourceNames);
    c.Property("Width", &TImageList::Width, &TImageList::SetWidth).Default(16);
    c.Event("OnChange", &TImageList::OnChange);
}

TImageList::TImageList(TComponent* owner) : TComponent(owner), resourceNames_(new TStringList) {}

TImageList::~TImageList() = default;

void TImageList::SetWidth(int value) {
    if (value == width_) return;
    // Zero or negative sizes become 1, which keeps the division by width_ in Add valid; stored
    // images no longer fit the new size, so they are dropped.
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
    // All index checks go through here, so every accessor and Delete throw EListError for the same
    // indexes.
    if (index < 0 || index >= Count()) {
        throw EListError("Image index out of bounds (" + std::to_string(index) + ")");
    }
    return *images_[static_cast<std::size_t>(index)];
}

int TImageList::Add(const TBitmap* image, const TBitmap* mask) {
    if (!image || image->Empty())
        throw EInvalidGraphic("Invalid image: an image list takes a non-empty bitmap");
    const int first = Count();
    // A strip yields its width divided by width_, rounded down, and at least 1; a strip 50 wide
    // with width_ 16 gives 3 images, and its last 2 columns are not used.
    const int n = std::max(image->Width() / width_, 1);
    for (int k = 0; k < n; ++k) {
        auto entry = std::make_unique<Image>();
        entry->bitmap.SetSize(width_, height_);
        entry->transparent.assign(static_cast<std::size_t>(width_ * height_), false);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const int sx = k * width_ + x;
                TColor c = image->Pixel(sx, y);
                // clNone pixels are stored as black.
                entry->bitmap.SetPixel(x, y, c == clNone ? clBlack : c);
                // Only a mask pixel whose RGB is white makes the pixel transparent; without a mask
                // no pixel is transparent.
                if (mask && ColorToRGB(mask->Pixel(sx, y)) == 0xFFFFFF) {
                    entry->transparent[static_cast<std::size_t>(y * width_ + x)] = true;
                }
            }
        }
        images_.push_back(std::move(entry));
    }
    Changed();
    // New images are appended, so the first one's index is the count before the call.
    return first;
}

int TImageList::AddMasked(const TBitmap* image, TColor maskColor) {
    if (!image || image->Empty())
        throw EInvalidGraphic("Invalid image: an image list takes a non-empty bitmap");
    // The copy, after Mask(maskColor), is the mask that Add reads, where white pixels become
    // transparent.
    TBitmap mask;
    mask.Assign(const_cast<TBitmap*>(image));
    mask.Mask(maskColor);
    return Add(image, &mask);
}

void TImageList::AddImages(const TImageList* other) {
    // A null list, this list or an empty list changes nothing and fires no OnChange.
    if (!other || other == this || other->Count() == 0) return;
    if (other->width_ != width_ || other->height_ != height_)
        throw EInvalidOperation("An image list takes the images of a list of its own size only");
    for (const auto& image : other->images_) {
        auto copy = std::make_unique<Image>();
        // Each image is copied in full, so the two lists share no bitmaps.
        copy->bitmap.Assign(const_cast<TBitmap*>(&image->bitmap));
        copy->transparent = image->transparent;
        images_.push_back(std::move(copy));
    }
    Changed();
}

void TImageList::SetResourceNames(TStrings* names) {
    if (names) {
        resourceNames_->Assign(*names);
    } else {
        resourceNames_->Clear();
    }
    // While the form resource is read, loading waits for Loaded, so the pictures load once and not
    // at each assignment.
    if (!ComponentState().Contains(csLoading)) LoadResources();
}

void TImageList::Loaded() {
    inherited::Loaded();
    // Each level of an inherited form resource ends in Loaded: the pictures load once for the names.
    if (resourceNames_->Count() > 0 && resourceNames_->Text() != loadedNames_) LoadResources();
}

void TImageList::LoadResources() {
    // The names are recorded before loading, so a later Loaded with the same names does not load
    // them again.
    loadedNames_ = resourceNames_->Text();
    Clear();
    for (int i = 0; i < resourceNames_->Count(); ++i) {
        // Blank or whitespace-only lines are skipped.
        const AnsiString name = Trim(resourceNames_->Strings(i));
        if (name.empty()) continue;
        TBitmap picture;
        picture.LoadFromResourceName(name);
        AddMasked(&picture, picture.TransparentColor());
    }
}

void TImageList::Delete(int index) {
    // Called only for its bounds check, which throws before erase can see a bad index.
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
    // A null bitmap still gets the index check.
    if (!bitmap) return;
    bitmap->Assign(const_cast<TBitmap*>(&image.bitmap));
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const {
    const Image& image = At(index);
    if (!canvas) return;
    // Transparent pixels take a colour the image does not use, which Draw then leaves out.
    const TColor key = TColor(0x00FE00FE);
    TBitmap copy;
    if (enabled) {
        copy.Assign(const_cast<TBitmap*>(&image.bitmap));
        // When masked_ is false the transparency flags are ignored and every pixel is drawn.
        for (int py = 0; py < height_; ++py) {
            for (int px = 0; px < width_; ++px) {
                if (masked_ && image.transparent[static_cast<std::size_t>(py * width_ + px)])
                    copy.SetPixel(px, py, key);
            }
        }
    } else {
        // Engraved: the dark pixels in the shadow colour, their highlight one pixel right and down.
        auto dark = [&](int px, int py) {
            if (masked_ && image.transparent[static_cast<std::size_t>(py * width_ + px)]) return false;
            const Integer rgb = ColorToRGB(image.bitmap.Pixel(px, py));
            // The weights add up to 100, so the threshold means a weighted average below 160 on a
            // 0 to 255 scale; mid grey 128 gives 12800 and is dark, while 192 gives 19200 and is
            // left out.
            return GetRValue(rgb) * 30 + GetGValue(rgb) * 59 + GetBValue(rgb) * 11 < 16000;
        };
        copy.SetSize(width_, height_);
        copy.Canvas()->Brush()->SetColor(key);
        copy.Canvas()->FillRect(Rect(0, 0, width_, height_));
        // The loops stop one short of each edge so that px + 1 and py + 1 stay inside the image;
        // the highlights are drawn first so that the shadow pass below overwrites them wherever
        // both fall.
        for (int py = 0; py + 1 < height_; ++py) {
            for (int px = 0; px + 1 < width_; ++px) {
                if (dark(px, py)) copy.SetPixel(px + 1, py + 1, clBtnHighlight);
            }
        }
        for (int py = 0; py < height_; ++py) {
            for (int px = 0; px < width_; ++px) {
                if (dark(px, py)) copy.SetPixel(px, py, clBtnShadow);
            }
        }
    }
    // Pixels in the key colour are not drawn.
    copy.SetTransparentColor(key);
    copy.SetTransparent(true);
    canvas->Draw(x, y, &copy);
}
