/*
 * Paints the check box itself. The 13-pixel square is centred in a column whose width
 * CaptionBoxWidth takes from the font size, and the caption goes beside it through
 * PaintButtonCaption. The square sits on the left unless Alignment is taLeftJustify.
 */
#include "controls/QVCheckBox.h"

#include "controls/QvRadioButton.h"
#include "platform/ui/Graphics.h"

ZTRQ_PUBLISHED(TQVCheckBox) {}

TQVCheckBox::TQVCheckBox(TComponent* owner) : TCheckBox(owner) {}

void TQVCheckBox::PaintTo(TCanvas* canvas) {
    // The standard part: a sunken square with a mark for checked and a gray fill for grayed.
    const int box = CaptionBoxWidth(Font()->Size());
    const int size = 13;
    const bool leftBox = Alignment() != taLeftJustify;
    const int left = leftBox ? (box - size) / 2 : Width() - box + (box - size) / 2;
    const int top = (Height() - size) / 2;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(leftBox ? Rect(0, 0, box, Height()) : Rect(Width() - box, 0, Width(), Height()));
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Brush()->SetColor(State() == cbGrayed || !Enabled() ? clBtnFace : clWindow);
    canvas->Rectangle(left, top, left + size, top + size);
    if (State() != cbUnchecked) {
        // The mark uses the text colour only when the box is enabled and fully checked. A grayed
        // or disabled box draws it in gray.
        canvas->Pen()->SetColor(Enabled() && State() == cbChecked ? clWindowText : clGrayText);
        canvas->MoveTo(left + 3, top + 6);
        canvas->LineTo(left + 5, top + 9);
        canvas->LineTo(left + 10, top + 3);
    }
    PaintButtonCaption(canvas, this, Alignment());
}
