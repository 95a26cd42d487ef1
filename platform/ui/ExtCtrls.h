// More standard controls: panel, bevel, splitter, image, shape, paint box, radio group, timer.
#pragma once

#include "platform/base/Strings.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/StdCtrls.h"

ZTRQ_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace);
ZTRQ_ENUM(TBevelShape, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer);
ZTRQ_ENUM(TBevelStyle, bsLowered, bsRaised);
ZTRQ_ENUM(TShapeType, stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle);

// A container with a caption and bevels.
class TPanel : public TCustomControl {
    ZTRQ_CLASS(TPanel, TCustomControl)
  public:
    bool TakesFocusOnClick() const override { return false; }
    explicit TPanel(TComponent* owner);
    TBevelCut BevelInner() const noexcept { return bevelInner_; }
    void SetBevelInner(TBevelCut value) { bevelInner_ = value; }
    TBevelCut BevelOuter() const noexcept { return bevelOuter_; }
    void SetBevelOuter(TBevelCut value) { bevelOuter_ = value; }
    int BevelWidth() const noexcept { return bevelWidth_; }
    void SetBevelWidth(int value) { bevelWidth_ = value; }
    int BorderWidth() const noexcept { return borderWidth_; }
    void SetBorderWidth(int value);
    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    // Inside the bevels and the border.
    TRect ClientRect() const override;

  protected:
    void Paint() override;

  private:
    int Frame() const;
    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TAlignment alignment_ = taCenter;
};

class TBevel : public TGraphicControl {
    ZTRQ_CLASS(TBevel, TGraphicControl)
  public:
    explicit TBevel(TComponent* owner);
    TBevelShape Shape() const noexcept { return shape_; }
    void SetShape(TBevelShape value) { shape_ = value; }
    TBevelStyle Style() const noexcept { return style_; }
    void SetStyle(TBevelStyle value) { style_ = value; }

  private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

// A bar between two aligned controls: dragging it resizes the control it is aligned against (never
// below MinSize, never leaving less than MinSize to the client-aligned control).
class TSplitter : public TGraphicControl {
    ZTRQ_CLASS(TSplitter, TGraphicControl)
  public:
    explicit TSplitter(TComponent* owner);
    int MinSize() const noexcept { return minSize_; }
    void SetMinSize(int value) { minSize_ = value; }
    // The control the splitter resizes: the nearest visible control aligned the same way before it.
    TControl* FindControl() const;
    // Moves the splitter by delta pixels (right or down positive), resizing the control.
    void MoveBy(int delta);

    TNotifyEvent OnMoved;

  protected:
    // A splitter between controls side by side shows the horizontal sizing cursor; one between controls
    // above each other the vertical one.
    void AlignChanged() override;

  private:
    int minSize_ = 30;
};

// A picture. Transparent belongs to the image, not to the picture: whatever picture it is given later,
// the picture's transparent colour (its bottom-left pixel unless it names one) lets the ground show.
class TImage : public TGraphicControl {
    ZTRQ_CLASS(TImage, TGraphicControl)
  public:
    explicit TImage(TComponent* owner);
    ~TImage() override;
    TBitmap* Picture() const noexcept { return picture_; }
    void SetPicture(TBitmap* bitmap);
    bool Stretch() const noexcept { return stretch_; }
    void SetStretch(bool value) { stretch_ = value; }
    bool Center() const noexcept { return center_; }
    void SetCenter(bool value) { center_ = value; }
    bool Transparent() const noexcept { return transparent_; }
    void SetTransparent(bool value);

  protected:
    void Paint() override;

  private:
    TBitmap* picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
};

class TShape : public TGraphicControl {
    ZTRQ_CLASS(TShape, TGraphicControl)
  public:
    explicit TShape(TComponent* owner);
    ~TShape() override;
    TShapeType Shape() const noexcept { return shape_; }
    void SetShape(TShapeType value) { shape_ = value; }
    TBrush* Brush() const noexcept { return brush_; }
    void SetBrush(TBrush* brush) { brush_->Assign(brush); }
    TPen* Pen() const noexcept { return pen_; }
    void SetPen(TPen* pen) { pen_->Assign(pen); }

  protected:
    void Paint() override;

  private:
    TShapeType shape_ = stRectangle;
    TBrush* brush_;
    TPen* pen_;
};

// A control that its owner paints in OnPaint.
class TPaintBox : public TGraphicControl {
    ZTRQ_CLASS(TPaintBox, TGraphicControl)
  public:
    explicit TPaintBox(TComponent* owner);
    TNotifyEvent OnPaint;

  protected:
    void Paint() override;
};

// A group box of radio buttons made from Items, in Columns columns; ItemIndex is the checked one.
// Checking a button (the user's click or its accelerator) sets ItemIndex and fires OnClick.
class TRadioGroup : public TGroupBox {
    ZTRQ_CLASS(TRadioGroup, TGroupBox)
  public:
    explicit TRadioGroup(TComponent* owner);
    ~TRadioGroup() override;
    TStrings* Items() const noexcept { return items_; }
    void SetItems(TStrings* items);
    int ItemIndex() const noexcept { return itemIndex_; }
    // -1 or an index of Items (EListError otherwise).
    void SetItemIndex(int index);
    int Columns() const noexcept { return columns_; }
    void SetColumns(int value);
    int ButtonCount() const noexcept { return static_cast<int>(buttons_.size()); }
    TRadioButton* Buttons(int index) const;

  private:
    void UpdateButtons();
    void ArrangeButtons();
    void ButtonClick(TObject* sender);
    TStringList* items_;
    std::vector<TRadioButton*> buttons_;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool updating_ = false;
};

// A timer: OnTimer every Interval milliseconds while Enabled, when a display backend runs the event
// loop. Headless, Fire calls OnTimer (the tests' clock).
class TTimer : public TComponent {
    ZTRQ_CLASS(TTimer, TComponent)
  public:
    explicit TTimer(TComponent* owner);
    bool Enabled() const noexcept { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }
    int Interval() const noexcept { return interval_; }
    void SetInterval(int value) { interval_ = value; }
    // Fires OnTimer when enabled.
    void Fire();

    TNotifyEvent OnTimer;

  private:
    bool enabled_ = true;
    int interval_ = 1000;
};
