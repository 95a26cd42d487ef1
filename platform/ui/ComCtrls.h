// Common controls: page control and tab sheets, status bar, tool bar and tool buttons, progress bar.
//
// Page control: the pages are its TTabSheet children, in PageIndex order; only the active page is
// visible. Setting ActivePage from code fires no events; the user's change of tab (SelectTab,
// SelectNextPage) asks OnChanging first (which may refuse) and fires OnChange after. A page whose
// TabVisible is false has no tab and is skipped by SelectNextPage, but can still be made active from
// code. When the focus was inside the page that goes away, it moves to the page control.
#pragma once

#include "platform/classes/Collection.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TPageControl;
class TImageList;

ZTRQ_ENUM(TTabStyle, tsTabs, tsButtons, tsFlatButtons);
ZTRQ_ENUM(TTabPosition, tpTop, tpBottom, tpLeft, tpRight);
ZTRQ_EVENT(TTabChangingEvent, void(TObject* Sender, bool& AllowChange));
ZTRQ_EVENT(TDrawTabEvent, void(TObject* Control, int TabIndex, const TRect& Rect, bool Active));

class TTabSheet : public TWinControl {
    ZTRQ_CLASS(TTabSheet, TWinControl)
  public:
    bool TakesFocusOnClick() const override { return false; }
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;
    TPageControl* PageControl() const noexcept { return pageControl_; }
    void SetPageControl(TPageControl* control);
    // The position among the pages (-1 without a page control).
    int PageIndex() const;
    void SetPageIndex(int index);
    // The position among the visible tabs (-1 when the tab is hidden).
    int TabIndex() const;
    bool TabVisible() const noexcept { return tabVisible_; }
    void SetTabVisible(bool value);
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value) { imageIndex_ = value; }
    void SetParentComponent(TComponent* parent) override;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

  private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
    int imageIndex_ = -1;
};

class TPageControl : public TWinControl {
    ZTRQ_CLASS(TPageControl, TWinControl)
  public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int PageCount() const noexcept { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const noexcept { return activePage_; }
    // A page of this control or nullptr (EInvalidOperation for another control's page).
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }
    void SetActivePageIndex(int index);
    // The tabs shown (pages with TabVisible).
    int TabCount() const;
    // The user's choice of a tab (by its index among the visible tabs); false when refused.
    bool SelectTab(int tabIndex);
    // The next (previous) page with a visible tab, wrapping, as Ctrl+Tab does; fires the events.
    void SelectNextPage(bool goForward, bool checkTabVisible = true);
    TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;

    bool OwnerDraw() const noexcept { return ownerDraw_; }
    void SetOwnerDraw(bool value) { ownerDraw_ = value; }
    TTabStyle Style() const noexcept { return style_; }
    void SetStyle(TTabStyle value) { style_ = value; }
    TTabPosition TabPosition() const noexcept { return tabPosition_; }
    void SetTabPosition(TTabPosition value) { tabPosition_ = value; }
    bool MultiLine() const noexcept { return multiLine_; }
    void SetMultiLine(bool value) { multiLine_ = value; }
    int TabHeight() const noexcept { return tabHeight_; }
    void SetTabHeight(int value);
    TImageList* Images() const noexcept { return images_; }
    void SetImages(TImageList* images);
    // The rectangle of a visible tab, as wide as its caption needs (TabTextWidth and a margin); the pages
    // fill the rest (DisplayRect).
    TRect TabRect(int tabIndex) const;
    // The width of the page's caption on its tab (a control that draws its tabs in another font says so).
    virtual int TabTextWidth(const TTabSheet* page) const;
    TRect DisplayRect() const;
    TRect ClientRect() const override { return DisplayRect(); }
    // Paints the tabs (OnDrawTab for an owner-drawn control).
    void PaintTo(TCanvas* canvas) override;
    void Notification(TComponent* component, TOperation operation) override;
    // The focused tabs keep the arrows: Left and Right go to the previous and next tab.
    int DialogCode() const override { return DLGC_WANTARROWS; }
    void KeyDown(Word& key, TShiftState shift) override;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;
    TDrawTabEvent OnDrawTab;

  private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void ChangeActivePage(TTabSheet* page);
    bool CanChange();
    TTabSheet* activePage_ = nullptr;
    std::vector<TTabSheet*> pages_;
    bool ownerDraw_ = false;
    TTabStyle style_ = tsTabs;
    TTabPosition tabPosition_ = tpTop;
    bool multiLine_ = false;
    int tabHeight_ = 20;
    TImageList* images_ = nullptr;
};

// --- Status bar ------------------------------------------------------------------------------------------

ZTRQ_ENUM(TStatusPanelStyle, psText, psOwnerDraw);
ZTRQ_ENUM(TStatusPanelBevel, pbNone, pbLowered, pbRaised);

class TStatusPanel : public TCollectionItem {
    ZTRQ_CLASS(TStatusPanel, TCollectionItem)
  public:
    explicit TStatusPanel(TCollection* collection);
    const AnsiString& Text() const noexcept { return text_; }
    void SetText(const AnsiString& text);
    int Width() const noexcept { return width_; }
    void SetWidth(int value);
    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    TStatusPanelStyle Style() const noexcept { return style_; }
    void SetStyle(TStatusPanelStyle value) { style_ = value; }
    TStatusPanelBevel Bevel() const noexcept { return bevel_; }
    void SetBevel(TStatusPanelBevel value) { bevel_ = value; }
    AnsiString DisplayName() const override { return text_; }
    void Assign(TPersistent* source) override;

  private:
    AnsiString text_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
    TStatusPanelStyle style_ = psText;
    TStatusPanelBevel bevel_ = pbLowered;
};

class TStatusBar;

class TStatusPanels : public TOwnedCollection {
    ZTRQ_CLASS(TStatusPanels, TOwnedCollection)
  public:
    explicit TStatusPanels(TStatusBar* owner);
    TStatusPanel* Items(int index) const { return static_cast<TStatusPanel*>(TCollection::Items(index)); }
    TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }

  protected:
    void Update(TCollectionItem* item) override;
};

ZTRQ_EVENT(TDrawPanelEvent, void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect));

class TStatusBar : public TWinControl {
    ZTRQ_CLASS(TStatusBar, TWinControl)
  public:
    bool TakesFocusOnClick() const override { return false; }
    explicit TStatusBar(TComponent* owner);
    ~TStatusBar() override;
    TStatusPanels* Panels() const noexcept { return panels_; }
    void SetPanels(TStatusPanels* panels) { panels_->Assign(panels); }
    bool SimplePanel() const noexcept { return simplePanel_; }
    void SetSimplePanel(bool value);
    const AnsiString& SimpleText() const noexcept { return simpleText_; }
    void SetSimpleText(const AnsiString& text);
    bool SizeGrip() const noexcept { return sizeGrip_; }
    void SetSizeGrip(bool value) { sizeGrip_ = value; }
    // The rectangle of panel i (the last panel takes the rest of the width).
    TRect PanelRect(int index) const;
    void PaintTo(TCanvas* canvas) override;

    TDrawPanelEvent OnDrawPanel;

  private:
    TStatusPanels* panels_;
    bool simplePanel_ = false;
    AnsiString simpleText_;
    bool sizeGrip_ = true;
};

// --- Tool bar --------------------------------------------------------------------------------------------

ZTRQ_ENUM(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider);

class TToolBar;

class TToolButton : public TGraphicControl {
    ZTRQ_CLASS(TToolButton, TGraphicControl)
  public:
    explicit TToolButton(TComponent* owner);
    TToolButtonStyle Style() const noexcept { return style_; }
    void SetStyle(TToolButtonStyle value) { style_ = value; }
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value) { imageIndex_ = value; }
    bool Down() const noexcept { return down_; }
    // A grouped check button going down puts up the other grouped buttons next to it.
    void SetDown(bool value);
    bool Grouped() const noexcept { return grouped_; }
    void SetGrouped(bool value) { grouped_ = value; }
    bool AllowAllUp() const noexcept { return allowAllUp_; }
    void SetAllowAllUp(bool value) { allowAllUp_ = value; }
    TPopupMenu* DropdownMenu() const noexcept { return dropdownMenu_; }
    void SetDropdownMenu(TPopupMenu* menu);
    // The index among the tool bar's buttons.
    int Index() const;
    TToolBar* ToolBar() const;

    // A check button toggles (stays down in a group without AllowAllUp), then OnClick.
    void Click() override;
    // Pops up the drop-down menu under the button (a tbsDropDown's arrow); false without a menu.
    bool CheckMenuDropdown();
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Notification(TComponent* component, TOperation operation) override;

  private:
    TToolButtonStyle style_ = tbsButton;
    int imageIndex_ = -1;
    bool down_ = false;
    bool grouped_ = false;
    bool allowAllUp_ = false;
    TPopupMenu* dropdownMenu_ = nullptr;
};

class TToolBar : public TWinControl {
    ZTRQ_CLASS(TToolBar, TWinControl)
  public:
    bool TakesFocusOnClick() const override { return false; }
    explicit TToolBar(TComponent* owner);
    // The tool buttons, left to right.
    int ButtonCount() const;
    TToolButton* Buttons(int index) const;
    TImageList* Images() const noexcept { return images_; }
    void SetImages(TImageList* images);
    bool Flat() const noexcept { return flat_; }
    void SetFlat(bool value) { flat_ = value; }
    bool ShowCaptions() const noexcept { return showCaptions_; }
    void SetShowCaptions(bool value) { showCaptions_ = value; }
    int ButtonWidth() const noexcept { return buttonWidth_; }
    void SetButtonWidth(int value);
    int ButtonHeight() const noexcept { return buttonHeight_; }
    void SetButtonHeight(int value);
    // Lays the buttons out left to right (separators 8 pixels wide), each as high as ButtonHeight and,
    // unless a separator, as wide as ButtonWidth (12 more for a drop-down's arrow).
    void AlignControls() override;
    void Notification(TComponent* component, TOperation operation) override;

  protected:
    // A button put on the bar (or taken off) takes its place at once.
    void ControlListChanged(TControl* control, bool inserted) override;

  private:
    TImageList* images_ = nullptr;
    bool flat_ = false;
    bool showCaptions_ = false;
    int buttonWidth_ = 23;
    int buttonHeight_ = 22;
};

// --- Progress bar ----------------------------------------------------------------------------------------

ZTRQ_ENUM(TProgressBarOrientation, pbHorizontal, pbVertical);

class TProgressBar : public TWinControl {
    ZTRQ_CLASS(TProgressBar, TWinControl)
  public:
    explicit TProgressBar(TComponent* owner);
    int Min() const noexcept { return min_; }
    void SetMin(int value);
    int Max() const noexcept { return max_; }
    void SetMax(int value);
    // Kept within Min..Max.
    int Position() const noexcept { return position_; }
    void SetPosition(int value);
    int Step() const noexcept { return step_; }
    void SetStep(int value) { step_ = value; }
    void StepIt() { SetPosition(position_ + step_); }
    void StepBy(int delta) { SetPosition(position_ + delta); }
    bool Smooth() const noexcept { return smooth_; }
    void SetSmooth(bool value) { smooth_ = value; }
    TProgressBarOrientation Orientation() const noexcept { return orientation_; }
    void SetOrientation(TProgressBarOrientation value) { orientation_ = value; }
    // Position as a share of the range, 0 to 100.
    int Percent() const;

  private:
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int step_ = 10;
    bool smooth_ = false;
    TProgressBarOrientation orientation_ = pbHorizontal;
};
