// TFCheckListBox: a list box whose items carry a check mark, 24 pixels high, with a coloured bar under
// the selected item.
//
// CheckStyle picks the marks: 1 a box with a tick when on and an empty box when off, 2 the reverse, 3
// and 4 a pair of arrows (up when on, down when off, and the reverse); 0 or less draws no box. The marks
// keep the codes of the symbol font characters they stand for (MarkChar) but are drawn as shapes, since
// no font here has those characters. A left click inside an item's box, or Space on the
// current item, toggles that item and fires OnCheck.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ListCtrls.h"

ZTRQ_EVENT(TCheckEvent, void(TObject* Sender, int Index));

// The check state of one item, kept as the item's object.
class TCheck : public TObject {
  public:
    bool Checked = false;
};

class TFCheckListBox : public TCustomListBox {
    ZTRQ_CLASS(TFCheckListBox, TCustomListBox)
  public:
    explicit TFCheckListBox(TComponent* owner);
    ~TFCheckListBox() override;

    int BoxSize() const noexcept { return boxSize_; }
    void SetBoxSize(int value);
    TColor BarColor() const noexcept { return barColor_; }
    void SetBarColor(TColor value);
    int CheckStyle() const noexcept { return checkStyle_; }
    void SetCheckStyle(int value);

    // An item never touched reads unchecked.
    bool ItemChecked(int index) const;
    // Sets the item's state, repaints and fires OnCheck.
    void SetItemChecked(int index, bool value);
    // The box of an item in client coordinates (empty when CheckStyle draws none).
    TRect BoxRect(int index) const;
    // The symbol-font code of the mark for the state under the current CheckStyle.
    char MarkChar(bool checked) const;

    void DrawItem(TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state) override;
    // Paints the visible items.
    void PaintTo(TCanvas* canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyPress(char& key) override;

    TCheckEvent OnCheck;

  private:
    TCheck* CheckOf(int index, bool create);
    TRect ItemRect(int index) const;
    void Toggle(int index);

    std::vector<std::unique_ptr<TCheck>> checks_;
    int boxSize_ = 18;
    TColor barColor_ = clActiveCaption;
    int checkStyle_ = 1;
    int focusedToggle_ = -1;
};
