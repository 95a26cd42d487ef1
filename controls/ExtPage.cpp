/*
 * Draws a page control's tabs itself. The constructor turns on owner drawing; PaintTo keeps the
 * canvas in canvas_ for the length of one paint and passes every tab to DrawTab, which either
 * hands it to OnDrawTab or fills it in the system caption colours and centres its caption.
 * TabCaption counts only pages with a visible tab, so hidden pages leave no gap in the numbering.
 * A converter registered at static initialisation converts the captions of pages that the form's
 * conversion pass does not reach.
 */
#include "controls/ExtPage.h"

#include "platform/ui/Graphics.h"
#include "platform/ui/Keyboard.h"
#include "runtime/CodeConverter.h"
#include "runtime/LibRTTI.h"

ZTRQ_PUBLISHED(TExtPageControl) {
    c.Event("OnDrawTab", &TExtPageControl::OnDrawTab);
}

TExtPageControl::TExtPageControl(TComponent* owner) : TPageControl(owner) {
    SetOwnerDraw(true);
}

AnsiString TExtPageControl::TabCaption(int tabIndex) const {
    // visible counts the visible tabs passed so far. With pages A (visible), B (hidden) and C
    // (visible), tab 1 skips B and gives C's caption.
    int visible = 0;
    for (int i = 0; i < PageCount(); ++i) {
        TTabSheet* page = Pages(i);
        if (!page->TabVisible()) continue;
        if (visible == tabIndex) return page->Caption();
        ++visible;
    }
    // An index past the last visible tab gives an empty caption.
    return AnsiString();
}

int TExtPageControl::TabTextWidth(const TTabSheet* page) const {
    TFont bold;
    bold.Assign(Font());
    bold.SetStyle(bold.Style() << fsBold);
    // The +4 is the 2-pixel inset that DrawTab's InflateRect takes from each side of the active
    // tab.
    return FontMetrics().TextWidth(bold, StripHotkey(page->Caption())) + 4;
}

void TExtPageControl::PaintTo(TCanvas* canvas) {
    // canvas_ is set only during this loop, so Canvas() is usable from OnDrawTab. It is cleared on
    // both the normal and the exceptional way out.
    canvas_ = canvas;
    try {
        TTabSheet* active = ActivePage();
        const int tabs = TabCount();
        for (int tab = 0; tab < tabs; ++tab) {
            // A tab is active when the active page's TabIndex equals it. With no active page, no
            // tab is drawn bold.
            DrawTab(tab, TabRect(tab), active && active->TabIndex() == tab);
        }
    } catch (...) {
        canvas_ = nullptr;
        throw;
    }
    canvas_ = nullptr;
}

void TExtPageControl::DrawTab(int tabIndex, const TRect& rect, bool active) {
    if (OnDrawTab) {
        OnDrawTab(this, tabIndex, rect, active);
        return;
    }
    // This expects to be called from PaintTo, the only place canvas_ is set.
    TCanvas* canvas = canvas_;
    canvas->SetFont(Font());
    TRect r = rect;
    // The style is read after SetFont, then bold is added or removed. Inactive tabs are therefore
    // plain even when the control's font is bold.
    TFontStyles style = canvas->Font()->Style();
    if (active) {
        r = InflateRect(r, -2, -2);
        canvas->Font()->SetColor(clCaptionText);
        style << fsBold;
        canvas->Brush()->SetColor(clActiveCaption);
    } else {
        canvas->Font()->SetColor(clInactiveCaptionText);
        style >> fsBold;
        canvas->Brush()->SetColor(clInactiveCaption);
    }
    canvas->Font()->SetStyle(style);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(r);
    // Inactive captions sit 2 pixels lower; the active tab was already inset by 2 on every side.
    if (!active) r.Top += 2;
    canvas->DrawText(TabCaption(tabIndex), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void TExtPageControl::GetFirstControls(TStrings* list, TComponent*& control) {
    ::GetFirstControls(this, list, control);
}

// --- Code conversion ----------------------------------------------------------------------------------

namespace {
// The tab captions are the pages' captions. Pages that the page control's owner owns are converted by
// the form pass with its other components; pages owned elsewhere (made at run time by the control or
// by code) are not walked by it and are converted here, so that no caption is converted twice.
void ConvertTabCaptions(const TCodeConverter& converter, TComponent* component, int direction, bool) {
    auto* pages = dynamic_cast<TExtPageControl*>(component);
    // Components of any other class are ignored.
    if (!pages) return;
    for (int i = 0; i < pages->PageCount(); ++i) {
        TTabSheet* page = pages->Pages(i);
        // The form pass converts pages sharing the control's owner. Skipping them here keeps any
        // caption from being converted twice.
        if (page->Owner() != pages->Owner()) converter.ConvertCaption(page, direction);
    }
}

// The lambda runs once during static initialisation; the bool only gives it something to
// initialise.
const bool kTabTextsRegistered = [] {
    TCodeConverter::RegisterComponentTextConverter(TExtPageControl::StaticClass(), ConvertTabCaptions);
    return true;
}();
}  // namespace
