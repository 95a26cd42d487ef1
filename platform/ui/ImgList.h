// TImageList: images of one size, each drawn with its transparent parts left out.
//
// AddMasked cuts a strip as wide as several images into images of Width; the mask colour marks the
// transparent pixels. Add takes an optional monochrome mask (white = transparent).
#pragma once

#include <memory>
#include <vector>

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
    void Delete(int index);
    void Clear();
    // Copies image index into the bitmap (sized Width x Height, transparent parts in the mask colour).
    void GetBitmap(int index, TBitmap* bitmap) const;
    // Draws image index at (x, y); a disabled image is drawn greyed (its pixels in clBtnShadow).
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;

    TNotifyEvent OnChange;

  private:
    struct Image {
        TBitmap bitmap;
        // True where the pixel is transparent.
        std::vector<bool> transparent;
    };
    const Image& At(int index) const;
    void Changed();

    int width_ = 16;
    int height_ = 16;
    bool masked_ = true;
    TColor bkColor_ = clNone;
    std::vector<std::unique_ptr<Image>> images_;
};
