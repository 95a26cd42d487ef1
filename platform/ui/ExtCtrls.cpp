/*
 * Registers each control's published properties, defaults and events, then implements the
 * controls. The registered defaults match the header's member initializers. The panel fills its
 * background, outlines its outer bevel and draws a one-line caption inside a client rect shrunk by
 * border and bevels. The splitter finds the nearest same-aligned sibling before it and resizes
 * that sibling within MinSize limits. The radio group keeps one owned radio button per Items
 * string, rebuilds them whenever Items changes and lays them out column by column. The image,
 * shape and paint box draw in Paint, and the timer calls OnTimer only from Fire.
 */
#include "platform/ui/ExtCtrls.h"

#include <algorithm>

ZTRQ_PUBLISHED(TPanel) {
    c.Property("Alignment", &TPanel::Alignment, &TPanel::SetAlignment).Default(taCenter);
    c.Property("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner).Default(bvNone);
    c.Property("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter).Default(bvRaised);
    c.Property("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth).Default(1);
    c.Property("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth).Default(0);
}
ZTRQ_PUBLISHED(TBevel) {
    c.Property("Shape", &TBevel::Shape, &TBevel::SetShape).Default(bsBox);
    c.Property("Style", &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
}
ZTRQ_PUBLISHED(TSplitter) {
    c.Property("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
    c.Event("OnMoved", &TSplitter::OnMoved);
}
ZTRQ_PUBLISHED(TImage) {
    c.Property("Center", &TImage::Center, &TImage::SetCenter).Default(false);
    c.Property("Picture", &TImage::Picture, &TImage::SetPicture);
    c.Property("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
    c.Property("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
}
ZTRQ_PUBLISHED(TShape) {
    c.Property("Brush", &TShape::Brush, &TShape::SetBrush);
    c.Property("Pen", &TShape::Pen, &TShape::SetPen);
    c.Property("Shape", &TShape::Shape, &TShape::SetShape).Default(stRectangle);
}
ZTRQ_PUBLISHED(TPaintBox) {
    c.Event("OnPaint", &TPaintBox::OnPaint);
}
ZTRQ_PUBLISHED(TRadioGroup) {
    c.Property("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns).Default(1);
    c.Property("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex).Default(-1);
    c.Property("Items", &TRadioGroup::Items, &TRadioGroup::SetItems);
}
ZTRQ_PUBLISHED(TTimer) {
    c.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
    c.Property("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
    c.Event("OnTimer", &TTimer::OnTimer);
}

// --- TPanel --------------------------------------------------------------------------------------------

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
    // Default size for a new panel.
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetBorderWidth(int value) {
    // Negative widths become 0. The children are re-aligned because ClientRect depends on the
    // border.
    borderWidth_ = std::max(value, 0);
    AlignControls();
}

int TPanel::Frame() const {
    // The border plus one bevelWidth_ for each bevel that is not bvNone. A border of 2 and two
    // raised bevels of width 1 give 4.
    int frame = borderWidth_;
    if (bevelOuter_ != bvNone) frame += bevelWidth_;
    if (bevelInner_ != bvNone) frame += bevelWidth_;
    return frame;
}

TRect TPanel::ClientRect() const {
    // Shrinks every side by Frame: a client rect 185 wide with a frame of 4 becomes 177 wide.
    return InflateRect(inherited::ClientRect(), -Frame(), -Frame());
}

void TPanel::Paint() {
    TCanvas* canvas = Canvas();
    TRect r = Rect(0, 0, Width(), Height());
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    // Only the outer bevel is outlined, as a one-pixel frame: shadow colour when lowered,
    // highlight for any other cut.
    if (bevelOuter_ != bvNone) {
        canvas->Brush()->SetColor(bevelOuter_ == bvLowered ? clBtnShadow : clBtnHighlight);
        canvas->FrameRect(r);
    }
    canvas->SetFont(Font());
    // A clear brush keeps DrawText from painting a box over the filled background.
    canvas->Brush()->SetStyle(bsClear);
    TRect text = ClientRect();
    // taLeftJustify adds neither flag, so the caption starts at the left of the client rect.
    UINT format = DT_SINGLELINE | DT_VCENTER;
    if (alignment_ == taCenter) format |= DT_CENTER;
    if (alignment_ == taRightJustify) format |= DT_RIGHT;
    canvas->DrawText(Caption(), text, format);
}

// --- TBevel, TSplitter ---------------------------------------------------------------------------------

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 50, 50);
}

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    SetCursor(crHSplit);
}

void TSplitter::AlignChanged() {
    // Any alignment other than top or bottom, including alNone, gets the horizontal cursor.
    SetCursor(Align() == alTop || Align() == alBottom ? crVSplit : crHSplit);
}

TControl* TSplitter::FindControl() const {
    if (!Parent()) return nullptr;
    TControl* best = nullptr;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        TControl* c = Parent()->Controls(i);
        // Only visible siblings with the splitter's own alignment are candidates.
        if (c == this || !c->Visible() || c->Align() != Align()) continue;
        bool before = false;
        switch (Align()) {
            case alLeft:
                // For alLeft a candidate must end at or before the splitter's left edge, and the
                // one with the largest Left (the nearest) wins. The other three cases mirror this.
                before = c->Left() + c->Width() <= Left();
                if (before && (!best || c->Left() > best->Left())) best = c;
                break;
            case alRight:
                before = c->Left() >= Left() + Width();
                if (before && (!best || c->Left() < best->Left())) best = c;
                break;
            case alTop:
                before = c->Top() + c->Height() <= Top();
                if (before && (!best || c->Top() > best->Top())) best = c;
                break;
            case alBottom:
                before = c->Top() >= Top() + Height();
                if (before && (!best || c->Top() < best->Top())) best = c;
                break;
            // For alNone or alClient no case applies, so FindControl returns nullptr and MoveBy
            // does nothing.
            default:
                break;
        }
    }
    return best;
}

void TSplitter::MoveBy(int delta) {
    TControl* control = FindControl();
    if (!control || delta == 0) return;
    const bool horizontal = Align() == alLeft || Align() == alRight;
    // Left and top controls grow when the splitter moves right or down; right and bottom ones
    // shrink. An alRight control 100 wide moved by +20 becomes 80.
    const int sign = (Align() == alLeft || Align() == alTop) ? 1 : -1;
    int size = (horizontal ? control->Width() : control->Height()) + sign * delta;
    // Room left for the client-aligned control.
    int room = 1 << 30;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        TControl* c = Parent()->Controls(i);
        if (c->Align() == alClient && c->Visible()) {
            room = (horizontal ? c->Width() : c->Height()) - minSize_;
        }
    }
    const int current = horizontal ? control->Width() : control->Height();
    // The lower bound is applied first, then growth is capped at current + room, so the cap wins
    // when both bind. With MinSize 30 and a client 100 wide, room is 70: a control 50 wide dragged
    // by +200 stops at 120.
    size = std::max(size, minSize_);
    size = std::min(size, current + std::max(room, 0));
    // OnMoved fires only when the size really changed.
    if (size == current) return;
    if (horizontal) {
        control->SetWidth(size);
    } else {
        control->SetHeight(size);
    }
    if (OnMoved) OnMoved(this);
}

// --- TImage, TShape, TPaintBox -------------------------------------------------------------------------

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(new TBitmap) {
    SetBounds(0, 0, 105, 105);
}

TImage::~TImage() {
    delete picture_;
}

void TImage::SetPicture(TBitmap* bitmap) {
    // The bitmap is assigned into the owned picture_ rather than adopted, so picture_ stays the
    // one the destructor deletes. The image's transparency is then reapplied.
    picture_->Assign(bitmap);
    picture_->SetTransparent(transparent_);
}

void TImage::SetTransparent(bool value) {
    transparent_ = value;
    picture_->SetTransparent(value);
}

void TImage::Paint() {
    if (picture_->Empty()) return;
    // A picture loaded into Picture() directly may have brought a transparency of its own.
    picture_->SetTransparent(transparent_);
    // Stretch takes precedence over Center.
    if (stretch_) {
        Canvas()->StretchDraw(Rect(0, 0, Width(), Height()), picture_);
    } else if (center_) {
        // A 45-wide picture in a 105-wide image is drawn at x = 30; a picture larger than the
        // control gets a negative offset.
        Canvas()->Draw((Width() - picture_->Width()) / 2, (Height() - picture_->Height()) / 2, picture_);
    } else {
        Canvas()->Draw(0, 0, picture_);
    }
}

TShape::TShape(TComponent* owner) : TGraphicControl(owner), brush_(new TBrush), pen_(new TPen) {
    SetBounds(0, 0, 65, 65);
}

TShape::~TShape() {
    delete brush_;
    delete pen_;
}

void TShape::Paint() {
    Canvas()->SetPen(pen_);
    Canvas()->SetBrush(brush_);
    int w = Width(), h = Height();
    // The square types use the smaller side, centred: a 100x60 control gives a 60x60 square from
    // (20,0) to (80,60).
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) w = h = std::min(w, h);
    Canvas()->Rectangle((Width() - w) / 2, (Height() - h) / 2, (Width() + w) / 2, (Height() + h) / 2);
}

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
    if (OnPaint) OnPaint(this);
}

// --- TRadioGroup ---------------------------------------------------------------------------------------

TRadioGroup::TRadioGroup(TComponent* owner) : TGroupBox(owner), items_(new TStringList) {
    // Every change to Items rebuilds the buttons.
    items_->OnChange = [this](TStrings&) { UpdateButtons(); };
}

TRadioGroup::~TRadioGroup() {
    // The handler is detached first so that no change to items_ during teardown can rebuild
    // buttons.
    items_->OnChange = nullptr;
    DestroyComponents();  // the buttons reach back into this group
    delete items_;
}

void TRadioGroup::SetItems(TStrings* items) {
    // A null list is ignored and leaves the items as they are.
    if (items) items_->Assign(*items);
}

TRadioButton* TRadioGroup::Buttons(int index) const {
    if (index < 0 || index >= ButtonCount()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return buttons_[static_cast<std::size_t>(index)];
}

void TRadioGroup::SetItemIndex(int index) {
    // The bound is the Items count, with -1 meaning no button checked.
    if (index < -1 || index >= items_->Count()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    if (index == itemIndex_) return;
    itemIndex_ = index;
    // updating_ makes ButtonClick ignore the clicks that SetChecked may raise.
    updating_ = true;
    for (int i = 0; i < ButtonCount(); ++i)
        buttons_[static_cast<std::size_t>(i)]->SetChecked(i == index);
    updating_ = false;
}

void TRadioGroup::SetColumns(int value) {
    columns_ = std::clamp(value, 1, 16);
    ArrangeButtons();
}

void TRadioGroup::UpdateButtons() {
    updating_ = true;
    while (static_cast<int>(buttons_.size()) > items_->Count()) {
        // Surplus buttons are removed from the end, so the buttons that remain keep their indexes.
        delete buttons_.back();
        buttons_.pop_back();
    }
    while (static_cast<int>(buttons_.size()) < items_->Count()) {
        // Owned by the group, not the form: the buttons are not part of the form's resource.
        auto* button = new TRadioButton(this);
        button->SetParent(this);
        button->OnClick = TNotifyEvent(this, &TRadioGroup::ButtonClick);
        buttons_.push_back(button);
    }
    // An index past the new item count falls back to -1.
    if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
    for (int i = 0; i < ButtonCount(); ++i) {
        TRadioButton* b = buttons_[static_cast<std::size_t>(i)];
        b->SetCaption(items_->Strings(i));
        b->SetChecked(i == itemIndex_);
    }
    updating_ = false;
    ArrangeButtons();
}

void TRadioGroup::ArrangeButtons() {
    if (buttons_.empty()) return;
    TRect r = ClientRect();
    // Rows round up and buttons fill each column top to bottom. With 5 buttons in 2 columns there
    // are 3 rows, and button 3 sits in column 1, row 0.
    const int rows = (ButtonCount() + columns_ - 1) / columns_;
    const int w = r.Width() / columns_;
    // The row height is at least 1 pixel. Each button is also indented 8 pixels inside its column.
    const int h = std::max(r.Height() / std::max(rows, 1), 1);
    for (int i = 0; i < ButtonCount(); ++i) {
        buttons_[static_cast<std::size_t>(i)]->SetBounds(r.Left + (i / rows) * w + 8, r.Top + (i % rows) * h,
                                                         w - 8, h);
    }
}

void TRadioGroup::ButtonClick(TObject* sender) {
    if (updating_) return;
    auto it = std::find(buttons_.begin(), buttons_.end(), sender);
    if (it == buttons_.end()) return;
    auto* button = static_cast<TRadioButton*>(sender);
    // Only a button that became checked sets the index; a button being unchecked changes nothing.
    if (!button->Checked()) return;
    // The index is stored directly rather than through SetItemIndex, so the other buttons are not
    // touched here.
    itemIndex_ = static_cast<int>(it - buttons_.begin());
    Click();
}

// --- TTimer --------------------------------------------------------------------------------------------

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

void TTimer::Fire() {
    // Does nothing when disabled or when no handler is set.
    if (enabled_ && OnTimer) OnTimer(this);
}
