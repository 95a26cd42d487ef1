// TImageList: images of one size, each drawn with its transparent parts left out.
//
// AddMasked cuts a strip as wide as several images into images of Width; the mask colour marks the
// transparent pixels. Add takes an optional monochrome mask (white = transparent). AddImages appends
// another list's images.
//
// ResourceNames names bitmap resources, one a line: the list is filled from them in order (each picture
// cut into images of Width, its bottom-left pixel's colour transparent), once the list is read from its
// form resource or whenever the names are set later. A name that no resource has raises EResNotFound.
//
// A disabled image is drawn engraved: its dark pixels in the shadow colour over a copy in the highlight
// colour one pixel right and down; its light pixels are left out.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Strings.h"
#include "platform/ui/Bitmap.h"

class TImageList : public TComponent {
    ZTRQ_CLASS(TImageList, TComponent)
  public:
    explicit TImageList(TComponent* owner);
    ~TImageList() override;

    int Width() const noexcept { return width_; }
    void SetWidth(int value);
    int Height() const noexcept { return height_; }
    void SetHeight(int value);
    int Count() const noexcept { return static_cast<int>(images_.size()); }
    bool Masked() const noexcept { return masked_; }
    void SetMasked(bool value) { masked_ = value; }
    TColor BkColor() const noexcept { return bkColor_; }
    void SetBkColor(TColor color) { bkColor_ = color; }

    // Adds the images of the bitmap (one per Width pixels); returns the index of the first.
    int Add(const TBitmap* image, const TBitmap* mask = nullptr);
    int AddMasked(const TBitmap* image, TColor maskColor);
    // Appends copies of another list's images (of the same size; EInvalidOperation otherwise).
    void AddImages(const TImageList* other);
    TStrings* ResourceNames() const noexcept { return resourceNames_.get(); }
    void SetResourceNames(TStrings* names);
    void Delete(int index);
    void Clear();
    // Copies image index into the bitmap (sized Width x Height, transparent parts in the mask colour).
    void GetBitmap(int index, TBitmap* bitmap) const;
    // Draws image index at (x, y); a disabled image is drawn greyed (its pixels in clBtnShadow).
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;

    void Loaded() override;

    TNotifyEvent OnChange;

  private:
    struct Image {
        TBitmap bitmap;
        // True where the pixel is transparent.
        std::vector<bool> transparent;
    };
    const Image& At(int index) const;
    void Changed();
    void LoadResources();

    int width_ = 16;
    int height_ = 16;
    bool masked_ = true;
    TColor bkColor_ = clNone;
    std::vector<std::unique_ptr<Image>> images_;
    std::unique_ptr<TStringList> resourceNames_;
    // The names the images were last loaded from.
    AnsiString loadedNames_;
};
