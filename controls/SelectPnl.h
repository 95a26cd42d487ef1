// TSelectPanel: a query-condition control in one group box. It offers a range (a "from" and a "to"
// edit, each with a lookup button), a list of chosen values (a report-style list view with open,
// delete and clear buttons), or the user's choice between the two through a check box. Lookup buttons
// ask the owning form for a pick window with WM_USER+10 (lParam the edit or the list). When the panel
// loses the focus a reversed range is put in order, compared as text, integers, decimals or dates by
// the value type.
#pragma once

#include "controls/BtChkBox.h"
#include "controls/F2Button.h"
#include "controls/GSpdBtn.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Mask.h"

ZTRQ_ENUM(TSelectStyle, sp_Range, sp_Discrete, sp_UserChoice);
ZTRQ_ENUM(TValueType, vt_String, vt_Number, vt_Date, vt_Time, vt_Float, vt_OtherMask);
ZTRQ_ENUM(TDateType, dt_NoneCare, dt_YYYYMMDD, dt_MMDDYYYY, dt_DDMMYYYY, dt_YYMMDD, dt_YYYMMDD);
ZTRQ_ENUM(TCheckDuplicate, cd_None, cd_CheckCase, cd_CaseInsensitive);

ZTRQ_EVENT(TOpenWinClickEvent, void(TObject* Sender, TWinControl* Target));
ZTRQ_EVENT(TDeleteClickEvent, void(TObject* Sender, bool& Allow));
ZTRQ_EVENT(TStyleChangingEvent,
           void(TObject* Sender, TSelectStyle OldStyle, TSelectStyle NewStyle, bool& Allow));
ZTRQ_EVENT(TStyleChangeEvent, void(TObject* Sender, TSelectStyle OldStyle, TSelectStyle NewStyle));

// A date text of the panel's date type and separator: a text with only one separator is completed
// with day (or month) "01" by the date order; the two year-first Republic-of-China types add 1911 to
// the year. 0 when it cannot be read.
TDateTime SelectPanelDate(const AnsiString& text, TDateType type, const AnsiString& sign);
// True when the range from..to is reversed for the value type (both texts non-empty).
bool SelectRangeReversed(const AnsiString& from, const AnsiString& to, TValueType valueType,
                         TDateType dateType, const AnsiString& sign);

// A mask edit whose change notification is held back while Quiet is set.
class TBrelMaskEdit : public TMaskEdit {
    ZTRQ_CLASS(TBrelMaskEdit, TMaskEdit)
  public:
    using TMaskEdit::TMaskEdit;
    bool Quiet = false;

  protected:
    void Change() override {
        if (!Quiet) inherited::Change();
    }
};

// A list view that takes the focus on a left click before handling it.
class TBrelListView : public TListView {
    ZTRQ_CLASS(TBrelListView, TListView)
  public:
    using TListView::TListView;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
};

class TBrelCheckBox : public TBitCheckBox {
    ZTRQ_CLASS(TBrelCheckBox, TBitCheckBox)
  public:
    using TBitCheckBox::TBitCheckBox;
};

class TSelectPanel : public TGroupBox {
    ZTRQ_CLASS(TSelectPanel, TGroupBox)
  public:
    explicit TSelectPanel(TComponent* owner);
    ~TSelectPanel() override;

    TSelectStyle Style() const noexcept { return style_; }
    void SetStyle(TSelectStyle value);
    bool UserChoice() const noexcept { return userChoice_; }
    void SetUserChoice(bool value);
    const AnsiString& HintWord() const noexcept { return hintWord_; }
    void SetHintWord(const AnsiString& value);
    TStrings* BeginWords() const noexcept { return beginWords_; }
    void SetBeginWords(TStrings* value);
    TStrings* FinalWords() const noexcept { return finalWords_; }
    void SetFinalWords(TStrings* value);
    bool UseVertical() const noexcept { return useVertical_; }
    // Only while the style is sp_Range.
    void SetUseVertical(bool value);
    bool CanOpenWin() const noexcept { return canOpenWin_; }
    void SetCanOpenWin(bool value);
    int GlyphIndex() const noexcept { return glyphIndex_; }
    void SetGlyphIndex(int value);
    AnsiString EditMask() const { return edtFrom->EditMask(); }
    void SetEditMask(const AnsiString& value);
    TValueType ValueType() const noexcept { return valueType_; }
    void SetValueType(TValueType value) { valueType_ = value; }
    TDateType DateType() const noexcept { return dateType_; }
    void SetDateType(TDateType value) { dateType_ = value; }
    const AnsiString& DateSign() const noexcept { return dateSign_; }
    void SetDateSign(const AnsiString& value) { dateSign_ = value; }
    bool AutoChangeDateSite() const noexcept { return autoChangeDateSite_; }
    void SetAutoChangeDateSite(bool value) { autoChangeDateSite_ = value; }
    const AnsiString& Discard() const noexcept { return discard_; }
    void SetDiscard(const AnsiString& value) { discard_ = value; }
    bool UseDiscard() const noexcept { return useDiscard_; }
    void SetUseDiscard(bool value) { useDiscard_ = value; }
    TCheckDuplicate CheckDuplicate() const noexcept { return checkDuplicate_; }
    // Also turns sorting on.
    void SetCheckDuplicate(TCheckDuplicate value);
    bool SortListBox() const noexcept { return sortListBox_; }
    void SetSortListBox(bool value);
    TStrings* ChildHints() const noexcept { return childHints_; }
    void SetChildHints(TStrings* value);
    int OtherWidth() const noexcept { return otherWidth_; }
    void SetOtherWidth(int value) { otherWidth_ = value; }
    int OtherHeight() const noexcept { return otherHeight_; }
    void SetOtherHeight(int value) { otherHeight_ = value; }
    // The list's column titles (a click on one sorts by it), its columns sharing its width, and its
    // selection shown only while it has the focus; all off at construction.
    bool ShowColumnHeader() const noexcept { return showColumnHeader_; }
    void SetShowColumnHeader(bool value);
    bool ColumnsAutoSize() const noexcept { return columnsAutoSize_; }
    // Applies to the columns there are when it is set.
    void SetColumnsAutoSize(bool value);
    bool HideSelection() const noexcept { return hideSelection_; }
    void SetHideSelection(bool value);
    TListItems* Items() const { return lvList->Items(); }
    TListColumns* Columns() const { return lvList->Columns(); }

    // True when the range panel is the one shown.
    bool RangeActive() const;

    // The lookup request of a button for its edit or the list.
    void OpenWin(TWinControl* target);
    // Removes the selected list items (after OnDeleteClick allows it); empties the list.
    void DeleteSelected();
    void ClearList();
    // A click on a list column header: sorts by it; the same column again reverses the order.
    void SortByColumn(int column);
    // Puts the list in order (when sorting) and removes duplicates (by CheckDuplicate).
    void TidyList();

    void DoExit() override;
    void SetFocus() override;
    void SetEnabled(bool enabled) override;
    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;
    void ArrangeChildren();

    TOpenWinClickEvent OnOpenWinClick;
    TNotifyEvent OnClearClick;
    TDeleteClickEvent OnDeleteClick;
    TNotifyEvent OnTypeClick;
    TStyleChangingEvent OnStyleChanging;
    TStyleChangeEvent OnStyleChange;
    TLVSelectItemEvent OnItemSelect;
    TNotifyEvent OnItemChange;
    TNotifyEvent OnItemChanging;

    // The children (created by the panel).
    TBrelCheckBox* chkChoice = nullptr;
    TPanel* pnlRange = nullptr;
    TLabel* lblFrom = nullptr;
    TBrelMaskEdit* edtFrom = nullptr;
    TF2Button* btnFrom = nullptr;
    TLabel* lblTo = nullptr;
    TBrelMaskEdit* edtTo = nullptr;
    TF2Button* btnTo = nullptr;
    TPanel* pnlList = nullptr;
    TF2Button* btnOpen = nullptr;
    TGSpeedButton* btnDelete = nullptr;
    TGSpeedButton* btnClear = nullptr;
    TBrelListView* lvList = nullptr;

  private:
    void ApplyPanels(bool wasRangeActive);
    void ApplyWords();
    void ApplyHints();
    void ButtonClick(TObject* sender);
    void ChoiceClick(TObject* sender);
    void ItemSelect(TObject* sender, TListItem* item, bool selected);
    void ForwardDragAndDock(TControl* child);
    // A point of a control (the child or a drag's target) in the panel's coordinates.
    TPoint FromChild(const TObject* from, int x, int y) const;
    bool Loading() const { return ComponentState().Contains(csLoading); }
    AnsiString EmptyMaskText() const;

    TSelectStyle style_ = sp_Range;
    bool userChoice_ = true;
    AnsiString hintWord_;
    TStringList* beginWords_;
    TStringList* finalWords_;
    bool useVertical_ = false;
    bool canOpenWin_ = true;
    int glyphIndex_ = 8;
    TValueType valueType_ = vt_String;
    TDateType dateType_ = dt_NoneCare;
    AnsiString dateSign_ = "/";
    bool autoChangeDateSite_ = true;
    AnsiString discard_;
    bool useDiscard_ = false;
    TCheckDuplicate checkDuplicate_ = cd_None;
    bool sortListBox_ = false;
    TStringList* childHints_;
    int otherWidth_ = 200;
    int otherHeight_ = 105;
    bool showColumnHeader_ = false;
    bool columnsAutoSize_ = false;
    bool hideSelection_ = false;
    int sortColumn_ = -1;
    bool sortDescending_ = false;
    bool arranging_ = false;
};
