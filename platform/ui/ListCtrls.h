// Controls that choose among items: combo box, list box, check list box.
//
// Items are a string list; ItemIndex is the chosen item (-1 for none). Setting ItemIndex from code does
// not fire events. The user's choice (SelectItem, the arrow keys, a click) fires OnClick and then
// OnSelect for a combo box (OnChange when it has no OnSelect), OnClick for a list box.
// Owner-drawn styles paint each item through OnDrawItem on the canvas given to DrawItem.
#pragma once

#include "platform/base/Strings.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"

ZTRQ_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable);
ZTRQ_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable);
ZTRQ_ENUM(TOwnerDrawStateFlag, odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault,
          odComboBoxEdit);
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;

ZTRQ_EVENT(TDrawItemEvent, void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State));

// Items and ItemIndex, shared by combo and list boxes.
class TCustomListControl : public TWinControl {
    ZTRQ_CLASS(TCustomListControl, TWinControl)
  public:
    explicit TCustomListControl(TComponent* owner);
    ~TCustomListControl() override;

    TStrings* Items() const noexcept { return items_; }
    void SetItems(TStrings* items);
    int ItemIndex() const noexcept { return itemIndex_; }
    // -1 or an index of Items; anything else raises EListError.
    virtual void SetItemIndex(int index);
    bool Sorted() const noexcept { return items_->Sorted(); }
    void SetSorted(bool value) { items_->SetSorted(value); }
    int ItemHeight() const noexcept { return itemHeight_; }
    void SetItemHeight(int value) { itemHeight_ = value; }
    // Paints item index into the rectangle (OnDrawItem when assigned, else the item's text).
    virtual void DrawItem(TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state);

    TDrawItemEvent OnDrawItem;

  protected:
    // Called after the items changed (ItemIndex is kept inside the list).
    virtual void ItemsChanged();
    TCanvas* canvas_ = nullptr;

  private:
    TStringList* items_;
    int itemIndex_ = -1;
    int itemHeight_ = 16;
};

class TCustomComboBox : public TCustomListControl {
    ZTRQ_CLASS(TCustomComboBox, TCustomListControl)
  public:
    explicit TCustomComboBox(TComponent* owner);

    TComboBoxStyle Style() const noexcept { return style_; }
    void SetStyle(TComboBoxStyle style) { style_ = style; }
    int DropDownCount() const noexcept { return dropDownCount_; }
    void SetDropDownCount(int value) { dropDownCount_ = value; }
    bool DroppedDown() const noexcept { return droppedDown_; }
    // Opening fires OnDropDown, closing OnCloseUp.
    void SetDroppedDown(bool value);
    int MaxLength() const noexcept { return maxLength_; }
    void SetMaxLength(int value) { maxLength_ = value; }
    // The width of the drop-down list in pixels (0: the control's width).
    int DropDownWidth() const noexcept { return dropDownWidth_; }
    void SetDropDownWidth(int value) { dropDownWidth_ = value; }
    // Only the list styles keep the text to an item; csDropDown and csSimple accept any text.
    bool IsListStyle() const { return style_ == csDropDownList || style_ >= csOwnerDrawFixed; }

    // Selects the item as the user does (text, OnClick, then OnSelect or OnChange).
    virtual void SelectItem(int index);
    // The text shown for an item (the whole item by default).
    virtual AnsiString ItemText(int index) const;
    // The item whose shown text is the text (without case), -1 when none.
    int IndexOfText(const AnsiString& text) const;
    void SetItemIndex(int index) override;

    int DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

  protected:
    void TextChanged() override;
    virtual void Change();

  private:
    TComboBoxStyle style_ = csDropDown;
    int dropDownCount_ = 8;
    bool droppedDown_ = false;
    int maxLength_ = 0;
    int dropDownWidth_ = 0;
    bool selecting_ = false;
};

class TComboBox : public TCustomComboBox {
    ZTRQ_CLASS(TComboBox, TCustomComboBox)
  public:
    using TCustomComboBox::TCustomComboBox;
};

class TCustomListBox : public TCustomListControl {
    ZTRQ_CLASS(TCustomListBox, TCustomListControl)
  public:
    explicit TCustomListBox(TComponent* owner);

    TListBoxStyle Style() const noexcept { return style_; }
    void SetStyle(TListBoxStyle style) { style_ = style; }
    bool MultiSelect() const noexcept { return multiSelect_; }
    void SetMultiSelect(bool value);
    bool Selected(int index) const;
    void SetSelected(int index, bool value);
    int SelCount() const;
    void ClearSelection();
    int TopIndex() const noexcept { return topIndex_; }
    void SetTopIndex(int value) { topIndex_ = std::max(value, 0); }
    void SetItemIndex(int index) override;
    // The item under a point of the client area (-1 when none).
    int ItemAtPos(const TPoint& p) const;
    // Moves an item as a drag within the list does; the selection and ItemIndex follow it.
    void MoveItem(int from, int to);

    // The user's click on an item (selects it, OnClick).
    void ClickItem(int index);
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    int DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void KeyDown(Word& key, TShiftState shift) override;

  protected:
    void ItemsChanged() override;

  private:
    TListBoxStyle style_ = lbStandard;
    bool multiSelect_ = false;
    std::vector<bool> selected_;
    int topIndex_ = 0;
};

class TListBox : public TCustomListBox {
    ZTRQ_CLASS(TListBox, TCustomListBox)
  public:
    using TCustomListBox::TCustomListBox;
};

// A list box with a check box per item: Space or ToggleItem changes the current item's check and fires
// OnClickCheck.
class TCheckListBox : public TCustomListBox {
    ZTRQ_CLASS(TCheckListBox, TCustomListBox)
  public:
    explicit TCheckListBox(TComponent* owner);

    TCheckBoxState State(int index) const;
    void SetState(int index, TCheckBoxState state);
    bool Checked(int index) const { return State(index) == cbChecked; }
    void SetChecked(int index, bool value) { SetState(index, value ? cbChecked : cbUnchecked); }
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool value);
    bool AllowGrayed() const noexcept { return allowGrayed_; }
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    // The user's toggle of an item's check box (nothing for a disabled item).
    void ToggleItem(int index);
    void KeyPress(char& key) override;

    TNotifyEvent OnClickCheck;

  protected:
    void ItemsChanged() override;

  private:
    std::vector<TCheckBoxState> states_;
    std::vector<bool> enabled_;
    bool allowGrayed_ = false;
};
