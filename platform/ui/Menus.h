// Menus: TMenuItem (a caption, a shortcut, a check mark, a click, and items below it), TMainMenu (a
// form's menu bar) and TPopupMenu (a control's context menu).
//
// A shortcut fires the click of the first visible and enabled item that has it, looking through the
// whole menu (an item under a disabled or hidden item does not count). Checking a RadioItem unchecks the
// other radio items of its GroupIndex under the same parent. Changes of an item's state and of the items
// under a menu reach the display backend (MenuChanged), so that a shown menu bar follows them.
#pragma once

#include <vector>

#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Component.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UITypes.h"

class TMenu;
class TCanvas;
class TMenuItem;

ZTRQ_EVENT(TMenuDrawItemEvent, void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, bool Selected));
ZTRQ_EVENT(TMenuMeasureItemEvent, void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height));

class TMenuItem : public TComponent {
    ZTRQ_CLASS(TMenuItem, TComponent)
  public:
    explicit TMenuItem(TComponent* owner);
    // Frees the items below it.
    ~TMenuItem() override;

    const AnsiString& Caption() const noexcept { return caption_; }
    void SetCaption(const AnsiString& caption) { Set(caption_, caption); }
    // A caption of "-" makes a separator line.
    bool IsLine() const { return caption_ == "-"; }
    TShortCut ShortCut() const noexcept { return shortCut_; }
    void SetShortCut(TShortCut shortCut) { Set(shortCut_, shortCut); }
    bool Checked() const noexcept { return checked_; }
    void SetChecked(bool checked);
    bool RadioItem() const noexcept { return radioItem_; }
    void SetRadioItem(bool value) { Set(radioItem_, value); }
    bool AutoCheck() const noexcept { return autoCheck_; }
    void SetAutoCheck(bool value) { Set(autoCheck_, value); }
    int GroupIndex() const noexcept { return groupIndex_; }
    // Moves the item among its siblings to keep them in order of their group indexes (see Add).
    void SetGroupIndex(int value);
    bool Enabled() const noexcept { return enabled_; }
    void SetEnabled(bool value) { Set(enabled_, value); }
    bool Visible() const noexcept { return visible_; }
    void SetVisible(bool value) { Set(visible_, value); }
    const AnsiString& Hint() const noexcept { return hint_; }
    void SetHint(const AnsiString& hint) { hint_ = hint; }
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value) { imageIndex_ = value; }
    // Owner-drawn items are painted by the menu's owner (OnDrawItem of the host control).
    bool OwnerDraw() const noexcept { return ownerDraw_; }
    void SetOwnerDraw(bool value) { ownerDraw_ = value; }

    // --- Items below this one ------------------------------------------------------------------------
    int Count() const noexcept { return static_cast<int>(items_.size()); }
    // Raises EListError outside 0..Count-1.
    TMenuItem* Items(int index) const;
    TMenuItem* operator[](int index) const { return Items(index); }
    // Adds an item (taking it from any other parent item) after the last item whose GroupIndex is not
    // greater than its own, so that the items stay in order of their group indexes (the end, when the
    // new item's is the greatest).
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Takes the item out (it is not freed).
    void Remove(TMenuItem* item);
    // Frees the item at the index.
    void Delete(int index);
    void Clear();
    int IndexOf(const TMenuItem* item) const;
    // The item below this one whose caption (without "&") is the text, without case; nullptr when none.
    TMenuItem* Find(const AnsiString& caption) const;
    TMenuItem* Parent() const noexcept { return parent_; }
    int MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

    // The item with this shortcut, searched depth first among the visible and enabled items.
    TMenuItem* FindShortCut(TShortCut shortCut);

    // Toggles the check mark of an AutoCheck item, then fires OnClick (nothing for a disabled item).
    virtual void Click();
    // Owner drawing: the size the item needs (OnMeasureItem may change the default) and its painting
    // (OnDrawItem, else the caption).
    void MeasureItem(TCanvas* canvas, int& width, int& height);
    void DrawItem(TCanvas* canvas, const TRect& rect, bool selected);

    void SetParentComponent(TComponent* parent) override;
    TComponent* GetParentComponent() const override;
    bool HasParent() const override { return true; }
    std::vector<TComponent*> GetChildren(TComponent* root) const override;

    TNotifyEvent OnClick;
    TMenuDrawItemEvent OnDrawItem;
    TMenuMeasureItemEvent OnMeasureItem;

  private:
    // Tells the display backend of a change: of this item's state, or (structure) of the items under it.
    void Changed(bool structure);
    template <class V>
    void Set(V& member, const V& value) {
        if (member == value) return;
        member = value;
        Changed(false);
    }

    AnsiString caption_;
    TShortCut shortCut_ = 0;
    bool checked_ = false;
    bool radioItem_ = false;
    bool autoCheck_ = false;
    int groupIndex_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    bool ownerDraw_ = false;
    AnsiString hint_;
    int imageIndex_ = -1;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;
    std::vector<TMenuItem*> items_;
    friend class TMenu;
};

class TMenu : public TComponent {
    ZTRQ_CLASS(TMenu, TComponent)
  public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;
    // The root item: its items are the menu's entries.
    TMenuItem* Items() const noexcept { return items_; }
    // Clicks the item with the shortcut of the key; true when one was found.
    bool IsShortCut(Word key, TShiftState shift);
    TMenuItem* FindItem(TShortCut shortCut) const { return items_->FindShortCut(shortCut); }
    std::vector<TComponent*> GetChildren(TComponent* root) const override;

  private:
    TMenuItem* items_;
};

class TMainMenu : public TMenu {
    ZTRQ_CLASS(TMainMenu, TMenu)
  public:
    using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
    ZTRQ_CLASS(TPopupMenu, TMenu)
  public:
    using TMenu::TMenu;
    bool AutoPopup() const noexcept { return autoPopup_; }
    void SetAutoPopup(bool value) { autoPopup_ = value; }
    // The control the menu was last popped up for.
    TComponent* PopupComponent() const noexcept { return popupComponent_; }
    void SetPopupComponent(TComponent* component) { popupComponent_ = component; }
    // Fires OnPopup and shows the menu at a screen point (headless: records the point only).
    virtual void Popup(int x, int y);
    TPoint PopupPoint() const noexcept { return popupPoint_; }
    int PopupCount() const noexcept { return popupCount_; }

    TNotifyEvent OnPopup;

  private:
    bool autoPopup_ = true;
    TComponent* popupComponent_ = nullptr;
    TPoint popupPoint_;
    int popupCount_ = 0;
};
