// A canvas that records every drawing call as a line of text, for tests:
//
//     FillRect(0,0,10,10) brush=clRed
//     Line(0,0,5,0) pen=clBlack
//     Rectangle(0,0,10,10) pen=clBlack brush=clWhite
//     FrameRect(0,0,10,10) brush=clBlack
//     TextOut(2,3,"abc") font=clWindowText          (brush=... when the brush fills the box)
//     TextRect(0,0,50,20,2,2,"abc") font=clBlack brush=clWhite
//     DrawFocusRect(0,0,10,10)
//     Draw(1,2,16x16) / StretchDraw(0,0,32,32,16x16) / DrawBitmap(0,0,16,16 from 0,0,16,16)
//     BrushCopy(0,0,16,16 from 0,0,16,16 key=clOlive) brush=clBtnFace
//     SetPixel(1,1,clRed)
//
// DrawText is not recorded itself: it is laid out and recorded as the TextOut calls it makes, each
// with the clip rectangle it draws in ("clip=l,t,r,b"). Pixels reads as clNone.
#pragma once

#include <vector>

#include "platform/ui/Graphics.h"

class TRecordingCanvas : public TCanvas {
    ZTRQ_CLASS(TRecordingCanvas, TCanvas)
  public:
    const std::vector<AnsiString>& Calls() const noexcept { return calls_; }
    // The calls joined with "\n".
    AnsiString Text() const;
    void Clear() { calls_.clear(); }

    void FillRect(const TRect& rect) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const AnsiString& text) override;
    TColor Pixels(int x, int y) const override;
    void SetPixel(int x, int y, TColor color) override;
    void DrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source, bool transparent) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FrameRect(const TRect& rect) override;
    void TextRect(const TRect& rect, int x, int y, const AnsiString& text) override;
    void DrawFocusRect(const TRect& rect) override;
    void Draw(int x, int y, const TGraphic* graphic) override;
    void StretchDraw(const TRect& rect, const TGraphic* graphic) override;
    void BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source,
                   TColor transparent) override;

  private:
    void Record(AnsiString call) { calls_.push_back(std::move(call)); }
    AnsiString BrushText() const;
    AnsiString Clip() const;
    std::vector<AnsiString> calls_;
};
