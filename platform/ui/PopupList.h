// TPopupList: a drop-down list in a window of its own, shown by the control that owns it (a combo-like
// editor) under that control, or over it when it would pass the bottom of the screen. The list has no
// parent: its bounds are screen coordinates. It never takes the focus: the owning control keeps it and
// hands the list its keys (arrows, Enter, Escape) while it is open.
//
// The list closes with acceptance on a mouse release over an item or Enter, and without it on Escape,
// a release outside it, or when the owner calls CloseUp(false) (its focus went elsewhere). OnCloseUp
// tells the owner either way; the chosen item is ItemIndex.
//
// Headless the list is a model only. A display backend shows it as a popup window through the popup
// presenter it installs.
#pragma once

#include "platform/ui/ListCtrls.h"

class TPopupList;

ZTRQ_EVENT(TPopupCloseUpEvent, void(TObject* Sender, bool Accept));

class TPopupList : public TCustomListBox {
    ZTRQ_CLASS(TPopupList, TCustomListBox)
  public:
    explicit TPopupList(TComponent* owner);
    ~TPopupList() override;

    // Shown now.
    bool IsOpen() const noexcept { return Visible(); }
    // Opens at the screen rectangle with the selected item in view (nothing when already open: the
    // list only moves there).
    void Popup(const TRect& screen);
    // Where a list of `rows` items of ItemHeight (at least `width` wide, wider for its widest item)
    // goes for a control at the screen rectangle `anchor`: directly below it, or above it when it
    // would pass the bottom of the screen.
    TRect PlaceUnder(const TRect& anchor, int width, int rows) const;
    // Closes (when open) and fires OnCloseUp.
    void CloseUp(bool accept);

    // The items that fit between the 2-pixel borders.
    int RowsShown() const;
    // The item under a screen point (inside the borders), -1 when none.
    int ItemAtScreen(const TPoint& screen) const;
    // The widest item's text width plus the margins and borders.
    int WidestItem() const;
    // Keeps the selected item in view.
    void SetItemIndex(int index) override;

    // Items are drawn single-line, vertically centred, without "&" prefixes, 2 pixels from the side
    // they are aligned to.
    TAlignment ItemAlignment() const noexcept { return itemAlignment_; }
    void SetItemAlignment(TAlignment value) { itemAlignment_ = value; }
    void DrawItem(TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state) override;

    // The mouse follows the items (the item under it is selected); the release takes the item under
    // it, or closes the list without one outside it.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // Up, Down, Page Up, Page Down, Home and End move the selection; Enter accepts, Escape closes.
    void KeyDown(Word& key, TShiftState shift) override;

    TPopupCloseUpEvent OnCloseUp;

  private:
    TAlignment itemAlignment_ = taLeftJustify;
};

// How a display backend shows popup lists as windows of their own (none headless).
class TPopupPresenter {
  public:
    virtual ~TPopupPresenter() = default;
    // The list is about to be shown (give it its window); it is shown and moved through its peer then.
    virtual void PopupShown(TPopupList* list) = 0;
};

TPopupPresenter* PopupPresenter();
// Installs a presenter (nullptr: none); returns the previous one. The caller keeps ownership.
TPopupPresenter* SetPopupPresenter(TPopupPresenter* presenter);
