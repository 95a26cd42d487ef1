/*
 * Implements a page control with tab sheets, a status bar with panels, a tool bar with tool
 * buttons and a progress bar, and registers their published properties. TPageControl keeps the
 * order of its sheets in pages_, and each sheet points back through pageControl_. InsertPage,
 * RemovePage, SetPageControl and both destructors keep the two sides in step. Every change of
 * active page goes through ChangeActivePage, which shows and hides sheets and fires OnShow and
 * OnHide. SelectTab and SelectNextPage also consult OnChanging first and fire OnChange after. Page
 * indexes count every sheet, while tab indexes count only sheets whose tab is visible.
 */
#include "platform/ui/ComCtrls.h"

#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Keyboard.h"

ZTRQ_PUBLISHED(TTabSheet) {
    c.Property("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).Default(-1);
    // Not stored: loading restores the sheet's control through SetParentComponent and its place
    // through InsertPage's append order.
    c.Property("PageControl", &TTabSheet::PageControl, &TTabSheet::SetPageControl).Stored(false);
    c.Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false);
    c.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
    c.Event("OnHide", &TTabSheet::OnHide);
    c.Event("OnShow", &TTabSheet::OnShow);
}

ZTRQ_PUBLISHED(TPageControl) {
    c.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
    c.Property("ActivePageIndex", &TPageControl::ActivePageIndex, &TPageControl::SetActivePageIndex)
        .Stored(false);
    c.Property("Images", &TPageControl::Images, &TPageControl::SetImages);
    c.Property("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine).Default(false);
    c.Property("OwnerDraw", &TPageControl::OwnerDraw, &TPageControl::SetOwnerDraw).Default(false);
    c.Property("Style", &TPageControl::Style, &TPageControl::SetStyle).Default(tsTabs);
    c.Property("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight);
    c.Property("TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition).Default(tpTop);
    c.Event("OnChange", &TPageControl::OnChange);
    c.Event("OnChanging", &TPageControl::OnChanging);
    c.Event("OnDrawTab", &TPageControl::OnDrawTab);
}

ZTRQ_PUBLISHED(TStatusPanel) {
    c.Property("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment).Default(taLeftJustify);
    c.Property("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel).Default(pbLowered);
    c.Property("Style", &TStatusPanel::Style, &TStatusPanel::SetStyle).Default(psText);
    c.Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
    c.Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
}
ZTRQ_PUBLISHED(TStatusPanels) {}

ZTRQ_PUBLISHED(TStatusBar) {
    c.Property("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
    c.Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(false);
    c.Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
    c.Property("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(true);
    c.Event("OnDrawPanel", &TStatusBar::OnDrawPanel);
}

ZTRQ_PUBLISHED(TToolButton) {
    c.Property("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).Default(false);
    c.Property("Down", &TToolButton::Down, &TToolButton::SetDown).Default(false);
    c.Property("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu);
    c.Property("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(false);
    c.Property("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).Default(-1);
    c.Property("Style", &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton);
}

ZTRQ_PUBLISHED(TToolBar) {
    c.Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22);
    c.Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23);
    c.Property("Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(false);
    c.Property("Images", &TToolBar::Images, &TToolBar::SetImages);
    c.Property("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(false);
}

ZTRQ_PUBLISHED(TProgressBar) {
    c.Property("Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100);
    c.Property("Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0);
    c.Property("Orientation", &TProgressBar::Orientation, &TProgressBar::SetOrientation)
        .Default(pbHorizontal);
    c.Property("Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0);
    c.Property("Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth).Default(false);
    c.Property("Step", &TProgressBar::Step, &TProgressBar::SetStep).Default(10);
}

// --- TTabSheet -----------------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
    SetAlign(alClient);
    // A sheet starts hidden; only ChangeActivePage makes one visible.
    SetVisible(false);
}

TTabSheet::~TTabSheet() {
    // Removing itself keeps pages_ free of a dangling pointer and lets the control pick another
    // active page.
    if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* control) {
    if (control == pageControl_) return;
    // The order matters: leave the old control first, then reparent, then InsertPage, which
    // appends the sheet and makes it active if the control had none. A null control only detaches
    // the sheet.
    if (pageControl_) pageControl_->RemovePage(this);
    SetParent(control);
    if (control) control->InsertPage(this);
}

void TTabSheet::SetParentComponent(TComponent* parent) {
    if (auto* control = dynamic_cast<TPageControl*>(parent)) {
        SetPageControl(control);
    } else {
        inherited::SetParentComponent(parent);
    }
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    const auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// The index is clamped after the erase. Example: with 3 pages, SetPageIndex(10) clamps to 2 and
// puts the sheet last. The active page does not change.
void TTabSheet::SetPageIndex(int index) {
    if (!pageControl_) return;
    auto& pages = pageControl_->pages_;
    pages.erase(std::find(pages.begin(), pages.end(), this));
    index = std::clamp(index, 0, static_cast<int>(pages.size()));
    pages.insert(pages.begin() + index, this);
    pageControl_->Invalidate();
}

int TTabSheet::TabIndex() const {
    // The count covers only visible-tab pages before this one. Example: A (visible), B (hidden), C
    // (visible) gives C the tab index 1 and B -1.
    if (!pageControl_ || !tabVisible_) return -1;
    int n = 0;
    for (TTabSheet* page : pageControl_->pages_) {
        if (page == this) return n;
        if (page->tabVisible_) ++n;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool value) {
    if (value == tabVisible_) return;
    tabVisible_ = value;
    if (!pageControl_) return;
    // The first tab shown or the last one hidden brings or takes away the row of tabs.
    pageControl_->AlignControls();
    pageControl_->Invalidate();
}

// --- TPageControl --------------------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
    // Default size of a new page control.
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
}

TPageControl::~TPageControl() {
    // Clearing each sheet's back pointer stops a sheet destroyed later from calling RemovePage on
    // this control.
    activePage_ = nullptr;
    for (TTabSheet* page : pages_)
        page->pageControl_ = nullptr;
    pages_.clear();
}

TTabSheet* TPageControl::Pages(int index) const {
    if (index < 0 || index >= PageCount()) {
        // Throws EListError for any index outside 0..PageCount()-1.
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return pages_[static_cast<std::size_t>(index)];
}

void TPageControl::InsertPage(TTabSheet* page) {
    pages_.push_back(page);
    page->pageControl_ = this;
    // The first page inserted becomes active without OnChanging or OnChange.
    if (!activePage_) ChangeActivePage(page);
    Invalidate();
}

void TPageControl::RemovePage(TTabSheet* page) {
    // The successor is found before the erase because FindNextPage needs the page's index. Hidden
    // tabs count here. Example: removing active B from A, B, C picks C; removing C picks A by
    // wrapping. A lone page finds itself, which becomes null.
    TTabSheet* next = activePage_ == page ? FindNextPage(page, true, false) : activePage_;
    if (next == page) next = nullptr;
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    page->pageControl_ = nullptr;
    if (activePage_ == page) {
        // Clearing activePage_ first means ChangeActivePage neither hides the removed page nor
        // fires its OnHide.
        activePage_ = nullptr;
        ChangeActivePage(next);
    }
    Invalidate();
}

void TPageControl::SetActivePage(TTabSheet* page) {
    // Throws for a sheet of another control. This path fires no OnChanging or OnChange.
    if (page && page->pageControl_ != this) {
        throw EInvalidOperation("Tab sheet '" + page->Name() + "' is not a page of '" + Name() + "'");
    }
    ChangeActivePage(page);
}

void TPageControl::SetActivePageIndex(int index) {
    // A negative index clears the active page; an index too large throws in Pages.
    SetActivePage(index < 0 ? nullptr : Pages(index));
}

void TPageControl::ChangeActivePage(TTabSheet* page) {
    if (page == activePage_) return;
    // During destruction only the pointer changes: no visibility changes, resizing or events.
    if (ComponentState().Contains(csDestroying)) {
        activePage_ = page;
        return;
    }
    TTabSheet* old = activePage_;
    TCustomForm* form = GetParentForm(this);
    // This is worked out before the old page is hidden. If focus was inside it and the form then
    // has no active control, focus moves to the page control itself.
    const bool focusInside = form && old && old->ContainsControl(form->ActiveControl());
    activePage_ = page;
    if (page) {
        // The new page is shown and sized to DisplayRect before the old one is hidden, so OnShow
        // runs before OnHide.
        page->SetVisible(true);
        page->SetBounds(DisplayRect().Left, DisplayRect().Top, DisplayRect().Width(), DisplayRect().Height());
        if (page->OnShow) page->OnShow(page);
    }
    if (old) {
        old->SetVisible(false);
        if (old->OnHide) old->OnHide(old);
    }
    if (focusInside && !form->ActiveControl() && CanFocus()) SetFocus();
    Invalidate();
}

int TPageControl::TabCount() const {
    return static_cast<int>(
        std::count_if(pages_.begin(), pages_.end(), [](TTabSheet* p) { return p->tabVisible_; }));
}

bool TPageControl::CanChange() {
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

// Throws EListError if no page has this tab index. Returns true at once, with no events, if that
// page is already active, and false if OnChanging vetoes.
bool TPageControl::SelectTab(int tabIndex) {
    TTabSheet* target = nullptr;
    for (TTabSheet* page : pages_) {
        if (page->TabIndex() == tabIndex) target = page;
    }
    if (!target) throw EListError("Tab index out of bounds (" + std::to_string(tabIndex) + ")");
    if (target == activePage_) return true;
    if (!CanChange()) return false;
    ChangeActivePage(target);
    if (OnChange) OnChange(this);
    return true;
}

void TPageControl::KeyDown(Word& key, TShiftState shift) {
    inherited::KeyDown(key, shift);
    // Only unmodified Left and Right switch pages (Right goes forward); zeroing key marks it
    // handled.
    if ((key != VK_LEFT && key != VK_RIGHT) || !shift.Empty()) return;
    SelectNextPage(key == VK_RIGHT);
    key = 0;
}

// Searches the pages cyclically. With no current page or no index, start is set so that the first
// step lands on the first page (forward) or the last (backward). Example: 3 pages, current at 2,
// forward tries 0, 1, 2. The loop can come back to current itself; it returns null only when
// checkTabVisible finds no visible tab.
TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
    if (pages_.empty()) return nullptr;
    const int count = PageCount();
    int start = current ? current->PageIndex() : -1;
    if (start < 0 || start >= count) start = goForward ? count - 1 : 0;
    int i = start;
    do {
        i = goForward ? (i + 1) % count : (i + count - 1) % count;
        TTabSheet* page = pages_[static_cast<std::size_t>(i)];
        if (!checkTabVisible || page->tabVisible_) return page;
    } while (i != start);
    return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
    TTabSheet* page = FindNextPage(activePage_, goForward, checkTabVisible);
    // Nothing happens when there is no other page or OnChanging vetoes.
    if (!page || page == activePage_ || !CanChange()) return;
    ChangeActivePage(page);
    if (OnChange) OnChange(this);
}

void TPageControl::SetTabHeight(int value) {
    // Negative heights become 0. Realigning is needed because DisplayRect depends on the tab
    // height.
    tabHeight_ = std::max(value, 0);
    AlignControls();
}

void TPageControl::SetImages(TImageList* images) {
    // The free notification lets Notification clear images_ if the image list is destroyed first.
    if (images_) images_->RemoveFreeNotification(this);
    images_ = images;
    if (images) images->FreeNotification(this);
}

void TPageControl::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == opRemove && component == images_) images_ = nullptr;
}

// Tabs run left to right from x 2, each its caption width plus 12, from y 2 down to tabHeight_.
// Example: captions 30 and 40 wide give tab 0 at 2..44 and tab 1 at 44..96. An unknown index gives
// an empty rectangle.
TRect TPageControl::TabRect(int tabIndex) const {
    int left = 2;
    for (TTabSheet* page : pages_) {
        if (!page->tabVisible_) continue;
        const int w = TabTextWidth(page) + 12;
        if (page->TabIndex() == tabIndex) return Rect(left, 2, left + w, tabHeight_);
        left += w;
    }
    return {};
}

int TPageControl::TabTextWidth(const TTabSheet* page) const {
    // Hotkey markers are stripped before measuring, so tab widths match the text shown.
    return FontMetrics().TextWidth(*Font(), StripHotkey(page->Caption()));
}

TRect TPageControl::DisplayRect() const {
    // Pages whose tabs are all hidden take the whole control: no empty row of tabs above them.
    const int top = TabCount() > 0 ? tabHeight_ + 4 : 4;
    // Right and bottom are clamped so the rectangle never turns inside out. Example: Height 20
    // with tabHeight_ 20 gives top 24 and bottom max(16, 24) = 24, an empty area.
    return Rect(4, top, std::max(Width() - 4, 4), std::max(Height() - 4, top));
}

void TPageControl::PaintTo(TCanvas* canvas) {
    for (TTabSheet* page : pages_) {
        const int tab = page->TabIndex();
        if (tab < 0) continue;
        TRect r = TabRect(tab);
        // With OwnerDraw and a handler, the whole tab is left to OnDrawTab; otherwise the active
        // tab gets the window colour.
        if (ownerDraw_ && OnDrawTab) {
            OnDrawTab(this, tab, r, page == activePage_);
            continue;
        }
        canvas->Brush()->SetColor(page == activePage_ ? clWindow : clBtnFace);
        canvas->Rectangle(r);
        canvas->SetFont(Font());
        canvas->Brush()->SetStyle(bsClear);
        TRect text = r;
        canvas->DrawText(page->Caption(), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
}

// --- Status bar ------------------------------------------------------------------------------------------

TStatusPanel::TStatusPanel(TCollection* collection) : TCollectionItem(collection) {}

void TStatusPanel::SetText(const AnsiString& text) {
    // Unchanged text raises no change notice; SetWidth and Assign always raise one.
    if (text == text_) return;
    text_ = text;
    Changed();
}

void TStatusPanel::SetWidth(int value) {
    width_ = std::max(value, 0);
    Changed();
}

void TStatusPanel::Assign(TPersistent* source) {
    // Another panel has all five fields copied; any other source goes to the inherited Assign.
    auto* other = dynamic_cast<TStatusPanel*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    text_ = other->text_;
    width_ = other->width_;
    alignment_ = other->alignment_;
    style_ = other->style_;
    bevel_ = other->bevel_;
    Changed();
}

TStatusPanels::TStatusPanels(TStatusBar* owner) : TOwnedCollection(owner, TStatusPanel::StaticClass()) {}

void TStatusPanels::Update(TCollectionItem*) {
    // Any change to a panel repaints the owning bar through this Update.
    if (auto* bar = dynamic_cast<TStatusBar*>(GetOwner())) bar->Invalidate();
}

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner), panels_(new TStatusPanels(this)) {
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() {
    // The bar owns its panel collection.
    delete panels_;
}

void TStatusBar::SetSimplePanel(bool value) {
    simplePanel_ = value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const AnsiString& text) {
    simpleText_ = text;
    Invalidate();
}

TRect TStatusBar::PanelRect(int index) const {
    int left = 0;
    for (int i = 0; i < panels_->Count(); ++i) {
        const int w = panels_->Items(i)->Width();
        const bool last = i == panels_->Count() - 1;
        // Panels sit side by side at their widths, and the last one stretches to the bar's right
        // edge when it would end short. Example: a bar 200 wide with widths 50 and 60 gives panel
        // 1 the span 50..200. Any other index, including any index when there are no panels,
        // throws.
        if (i == index) return Rect(left, 0, last ? std::max(Width(), left + w) : left + w, Height());
        left += w;
    }
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStatusBar::PaintTo(TCanvas* canvas) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(Rect(0, 0, Width(), Height()));
    canvas->SetFont(Font());
    if (simplePanel_) {
        // In simple mode only SimpleText is drawn, at (2,2), and the panels are skipped.
        canvas->TextOut(2, 2, simpleText_);
        return;
    }
    for (int i = 0; i < panels_->Count(); ++i) {
        TStatusPanel* panel = panels_->Items(i);
        TRect r = PanelRect(i);
        if (panel->Style() == psOwnerDraw && OnDrawPanel) {
            OnDrawPanel(this, panel, r);
            continue;
        }
        UINT format = DT_SINGLELINE | DT_VCENTER;
        if (panel->Alignment() == taCenter) format |= DT_CENTER;
        if (panel->Alignment() == taRightJustify) format |= DT_RIGHT;
        // The text is inset 2 pixels on each side; DT_NOPREFIX shows & literally instead of as a
        // hotkey.
        TRect text = InflateRect(r, -2, 0);
        canvas->DrawText(panel->Text(), text, format | DT_NOPREFIX);
    }
}

// --- Tool bar --------------------------------------------------------------------------------------------

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) {
    // Default size of a new tool button.
    SetBounds(0, 0, 23, 22);
}

TToolBar* TToolButton::ToolBar() const {
    return dynamic_cast<TToolBar*>(Parent());
}

// The position counts only the bar's tool buttons, not its other controls; without a tool bar
// parent it is -1.
int TToolButton::Index() const {
    TToolBar* bar = ToolBar();
    if (!bar) return -1;
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        if (bar->Buttons(i) == this) return i;
    }
    return -1;
}

void TToolButton::SetDown(bool value) {
    if (value == down_) return;
    down_ = value;
    // Going down clears the neighbours on both sides, stopping at the first button that is not a
    // grouped check button. Their fields are written directly, so they raise no SetDown logic of
    // their own.
    if (value && grouped_ && ToolBar()) {
        // The neighbouring grouped check buttons form the group.
        TToolBar* bar = ToolBar();
        const int me = Index();
        for (int dir : {-1, 1}) {
            for (int i = me + dir; i >= 0 && i < bar->ButtonCount(); i += dir) {
                TToolButton* b = bar->Buttons(i);
                if (!b->grouped_ || b->style_ != tbsCheck) break;
                b->down_ = false;
                b->Invalidate();
            }
        }
    }
    Invalidate();
}

void TToolButton::Click() {
    // A check button goes down if up; if down, it goes up only when ungrouped or AllowAllUp. The
    // inherited Click runs in every case.
    if (style_ == tbsCheck) {
        if (!down_) {
            SetDown(true);
        } else if (!grouped_ || allowAllUp_) {
            SetDown(false);
        }
    }
    inherited::Click();
}

bool TToolButton::CheckMenuDropdown() {
    if (!dropdownMenu_) return false;
    dropdownMenu_->SetPopupComponent(this);
    // The menu opens under the button's bottom-left corner in screen coordinates. The method
    // returns false, showing nothing, without a menu.
    TPoint p = ClientToScreen(TPoint{0, Height()});
    dropdownMenu_->Popup(p.X, p.Y);
    return true;
}

void TToolButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseUp(button, shift, x, y);
    if (button != mbLeft || !Enabled() || style_ == tbsSeparator || style_ == tbsDivider) return;
    // The arrow part of a drop-down button is its last 12 pixels.
    if (style_ == tbsDropDown && x >= Width() - 12) {
        CheckMenuDropdown();
    } else {
        Click();
    }
}

void TToolButton::SetDropdownMenu(TPopupMenu* menu) {
    if (dropdownMenu_) dropdownMenu_->RemoveFreeNotification(this);
    dropdownMenu_ = menu;
    if (menu) menu->FreeNotification(this);
}

void TToolButton::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == opRemove && component == dropdownMenu_) dropdownMenu_ = nullptr;
}

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
}

int TToolBar::ButtonCount() const {
    // Only TToolButton children count; Buttons(i) walks the same list, so index i in both means
    // the same button.
    int n = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
    }
    return n;
}

TToolButton* TToolBar::Buttons(int index) const {
    int n = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        if (auto* b = dynamic_cast<TToolButton*>(Controls(i))) {
            if (n++ == index) return b;
        }
    }
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TToolBar::SetImages(TImageList* images) {
    if (images_) images_->RemoveFreeNotification(this);
    images_ = images;
    if (images) images->FreeNotification(this);
}

void TToolBar::SetButtonWidth(int value) {
    // Button sizes are kept at 1 or more, and the buttons are realigned at once.
    buttonWidth_ = std::max(value, 1);
    AlignControls();
}

void TToolBar::SetButtonHeight(int value) {
    buttonHeight_ = std::max(value, 1);
    AlignControls();
}

void TToolBar::AlignControls() {
    // Hidden buttons take no space. Separators are 8 wide, and drop-downs get 12 more for the
    // arrow, matching MouseUp's 12-pixel arrow zone. Example with ButtonWidth 23 for a button, a
    // separator and a drop-down: x 0..23, 23..31 and 31..66.
    int left = 0;
    for (int i = 0; i < ButtonCount(); ++i) {
        TToolButton* b = Buttons(i);
        if (!b->Visible()) continue;
        const bool separator = b->Style() == tbsSeparator || b->Style() == tbsDivider;
        const int w = separator ? 8 : buttonWidth_ + (b->Style() == tbsDropDown ? 12 : 0);
        b->SetBounds(left, 0, w, buttonHeight_);
        left += w;
    }
}

void TToolBar::ControlListChanged(TControl* control, bool inserted) {
    inherited::ControlListChanged(control, inserted);
    // Adding or removing a tool button re-lays out the row.
    if (dynamic_cast<TToolButton*>(control)) AlignControls();
}

void TToolBar::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == opRemove && component == images_) images_ = nullptr;
}

// --- Progress bar ----------------------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 150, 16);
}

void TProgressBar::SetMin(int value) {
    // A new Min above Max pulls Max up with it. The position is then re-clamped, repainting only
    // if it moved.
    min_ = value;
    if (max_ < min_) max_ = min_;
    SetPosition(position_);
}

void TProgressBar::SetMax(int value) {
    max_ = value;
    // A new Max below Min pulls Min down with it.
    if (min_ > max_) min_ = max_;
    SetPosition(position_);
}

void TProgressBar::SetPosition(int value) {
    value = std::clamp(value, min_, max_);
    if (value == position_) return;
    position_ = value;
    Invalidate();
}

int TProgressBar::Percent() const {
    if (max_ == min_) return 0;
    // Example: Min 0, Max 200 and Position 50 give 25. The product is formed in long long so that
    // 100 times the offset does not overflow int. An empty range gives 0 instead of dividing by
    // zero.
    return static_cast<int>(100LL * (position_ - min_) / (max_ - min_));
}
