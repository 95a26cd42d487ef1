// TExtPageControl: a page control whose tabs are drawn by the control itself in the caption colours of
// the system: the active tab bold on the active-caption colour, the others on the inactive-caption
// colour. OnDrawTab, when set, draws the tabs instead (on Canvas()).
#pragma once

#include "platform/ui/ComCtrls.h"

class TStrings;

class TExtPageControl : public TPageControl {
    ZTRQ_CLASS(TExtPageControl, TPageControl)
  public:
    explicit TExtPageControl(TComponent* owner);

    // The canvas the tabs are being drawn on (set while the control paints).
    TCanvas* Canvas() const noexcept { return canvas_; }
    // The caption of the tab: that of the index-th page among those whose tab is visible.
    AnsiString TabCaption(int tabIndex) const;
    void PaintTo(TCanvas* canvas) override;
    // The caption in bold, as the active tab shows it, with room for the active tab's inset: a tab keeps
    // its width whichever tab is active, and its caption whole.
    int TabTextWidth(const TTabSheet* page) const override;
    // The control to focus first on each page (see the runtime's GetFirstControls).
    void GetFirstControls(TStrings* list, TComponent*& control);

  protected:
    // Draws one visible tab (OnDrawTab when it is set).
    virtual void DrawTab(int tabIndex, const TRect& rect, bool active);

  private:
    TCanvas* canvas_ = nullptr;
};
