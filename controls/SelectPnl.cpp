/*
 * A group box that takes a selection either as a range (from and to edits, each with a lookup
 * button) or as a list of chosen values (a report list view with open, delete and clear buttons).
 * The style, and for sp_UserChoice the choice box, decide through RangeActive which frame shows.
 * ApplyPanels switches the frames and the stored other size, and ArrangeChildren lays out every
 * child from the panel's size and font. Lookups focus their target and send WM_F2LOOKUP to the
 * owner's window. On exit a reversed range is swapped, and a registered converter carries text
 * conversion to the panel's own captions and hints.
 */
#include "controls/SelectPnl.h"

#include <algorithm>

#include "controls/GlyphLibrary.h"
#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Messages.h"
#include "runtime/CodeConverter.h"
#include "runtime/LibSys.h"

ZTRQ_PUBLISHED(TBrelMaskEdit) {}
ZTRQ_PUBLISHED(TBrelListView) {}
ZTRQ_PUBLISHED(TBrelCheckBox) {}

ZTRQ_PUBLISHED(TSelectPanel) {
    c.Property("Style", &TSelectPanel::Style, &TSelectPanel::SetStyle).Default(sp_Range);
    c.Property("UserChoice", &TSelectPanel::UserChoice, &TSelectPanel::SetUserChoice).Default(true);
    c.Property("HintWord", &TSelectPanel::HintWord, &TSelectPanel::SetHintWord);
    c.Property("BeginWords", &TSelectPanel::BeginWords, &TSelectPanel::SetBeginWords);
    c.Property("FinalWords", &TSelectPanel::FinalWords, &TSelectPanel::SetFinalWords);
    c.Property("UseVertical", &TSelectPanel::UseVertical, &TSelectPanel::SetUseVertical).Default(false);
    c.Property("CanOpenWin", &TSelectPanel::CanOpenWin, &TSelectPanel::SetCanOpenWin).Default(true);
    c.Property("GlyphIndex", &TSelectPanel::GlyphIndex, &TSelectPanel::SetGlyphIndex).Default(8);
    c.Property("EditMask", &TSelectPanel::EditMask, &TSelectPanel::SetEditMask);
    c.Property("ValueType", &TSelectPanel::ValueType, &TSelectPanel::SetValueType).Default(vt_String);
    c.Property("DateType", &TSelectPanel::DateType, &TSelectPanel::SetDateType).Default(dt_NoneCare);
    c.Property("DateSign", &TSelectPanel::DateSign, &TSelectPanel::SetDateSign);
    c.Property("AutoChangeDateSite", &TSelectPanel::AutoChangeDateSite, &TSelectPanel::SetAutoChangeDateSite)
        .Default(true);
    c.Property("Discard", &TSelectPanel::Discard, &TSelectPanel::SetDiscard);
    c.Property("UseDiscard", &TSelectPanel::UseDiscard, &TSelectPanel::SetUseDiscard).Default(false);
    c.Property("CheckDuplicate", &TSelectPanel::CheckDuplicate, &TSelectPanel::SetCheckDuplicate)
        .Default(cd_None);
    c.Property("SortListBox", &TSelectPanel::SortListBox, &TSelectPanel::SetSortListBox).Default(false);
    c.Property("ChildHints", &TSelectPanel::ChildHints, &TSelectPanel::SetChildHints);
    c.Property("OtherWidth", &TSelectPanel::OtherWidth, &TSelectPanel::SetOtherWidth).Default(200);
    c.Property("OtherHeight", &TSelectPanel::OtherHeight, &TSelectPanel::SetOtherHeight).Default(105);
    c.Property("ShowColumnHeader", &TSelectPanel::ShowColumnHeader, &TSelectPanel::SetShowColumnHeader)
        .Default(false);
    c.Property("ColumnsAutoSize", &TSelectPanel::ColumnsAutoSize, &TSelectPanel::SetColumnsAutoSize)
        .Default(false);
    c.Property("HideSelection", &TSelectPanel::HideSelection, &TSelectPanel::SetHideSelection).Default(false);
    c.Event("OnOpenWinClick", &TSelectPanel::OnOpenWinClick);
    c.Event("OnClearClick", &TSelectPanel::OnClearClick);
    c.Event("OnDeleteClick", &TSelectPanel::OnDeleteClick);
    c.Event("OnTypeClick", &TSelectPanel::OnTypeClick);
    c.Event("OnStyleChanging", &TSelectPanel::OnStyleChanging);
    c.Event("OnStyleChange", &TSelectPanel::OnStyleChange);
    c.Event("OnItemSelect", &TSelectPanel::OnItemSelect);
    c.Event("OnItemChange", &TSelectPanel::OnItemChange);
    c.Event("OnItemChanging", &TSelectPanel::OnItemChanging);
}

// --- Range comparison ------------------------------------------------------------------------------------

TDateTime SelectPanelDate(const AnsiString& text, TDateType type, const AnsiString& sign) {
    // Returns 0 when no date type is set or the sign is empty, so both ends of a comparison then
    // tie. The first character of sign is the separator.
    if (type == dt_NoneCare || sign.empty()) return 0;
    const char sep = sign[0];
    AnsiString t = Trim(text);
    if (std::count(t.begin(), t.end(), sep) == 1) {
        // Year and month, or month and year: the missing part is the first of its unit.
        const AnsiString one = AnsiString(1, sep) + "01";
        // With '/' as separator: for dt_MMDDYYYY "MM/YYYY" becomes "MM/01/YYYY"; for dt_DDMMYYYY
        // "MM/YYYY" becomes "01/MM/YYYY"; for any other type "YYYY/MM" becomes "YYYY/MM/01".
        switch (type) {
            case dt_MMDDYYYY:
                t.insert(t.find(sep), one);
                break;
            case dt_DDMMYYYY:
                t = "01" + AnsiString(1, sep) + t;
                break;
            default:
                t += one;
                break;
        }
    }
    return ParseDateByType(t, static_cast<int>(type), sign);
}

bool SelectRangeReversed(const AnsiString& from, const AnsiString& to, TValueType valueType,
                         TDateType dateType, const AnsiString& sign) {
    // An empty end never counts as reversed. Numbers that fail to parse count as 0, so "abc" to
    // "5" is not reversed while "7" to "abc" is.
    if (from.empty() || to.empty()) return false;
    switch (valueType) {
        case vt_Number:
            return StrToIntDef(Trim(from), 0) > StrToIntDef(Trim(to), 0);
        case vt_Float:
            return StrToFloatDef(Trim(from), 0) > StrToFloatDef(Trim(to), 0);
        case vt_Date:
            if (dateType != dt_NoneCare) {
                return SelectPanelDate(from, dateType, sign) > SelectPanelDate(to, dateType, sign);
            }
            // Without a date type, dates compare as plain strings, character by character.
            return from > to;
        default:
            return from > to;
    }
}

// --- Companions
// ----------------------------------------------------------------------------------------------

void TBrelListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Takes focus first, so the list already holds focus when the inherited handler sees the
    // click.
    if (button == mbLeft && CanFocus() && !Focused()) SetFocus();
    inherited::MouseDown(button, shift, x, y);
}

// --- Panel
// ---------------------------------------------------------------------------------------------------

namespace {
// Turns a UTF-8 literal into an AnsiString in the code page given to Utf8ToAnsi. It is used for
// the built-in default words and hints.
AnsiString Chinese(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// A lookup button owned by the panel but parented to a frame, so it shows and hides with that
// frame.
TF2Button* MakeLookup(TSelectPanel* panel, TWinControl* parent) {
    auto* b = new TF2Button(panel);
    b->SetParent(parent);
    b->SetAutoAlign(false);
    return b;
}

// Tool buttons start at 23 by 23, the size ArrangeChildren also gives them in the list frame.
TGSpeedButton* MakeTool(TSelectPanel* panel, TWinControl* parent, int glyph, int glyphs) {
    auto* b = new TGSpeedButton(panel);
    b->SetParent(parent);
    b->SetFlat(true);
    b->SetGlyphIndex(glyph);
    b->SetNumGlyphs(glyphs);
    b->SetBounds(0, 0, 23, 23);
    return b;
}
}  // namespace

TSelectPanel::TSelectPanel(TComponent* owner)
    : TGroupBox(owner),
      beginWords_(new TStringList()),
      finalWords_(new TStringList()),
      childHints_(new TStringList()) {
    // beginWords_ and finalWords_ start with one entry each, so the same word serves both range
    // layouts.
    hintWord_ = Chinese("区间选择");
    beginWords_->Add(Chinese("起"));
    finalWords_->Add(Chinese("止"));
    // Nine default hints, in the order ApplyHints hands them to chkChoice, edtFrom, btnFrom,
    // edtTo, btnTo, lvList, btnOpen, btnDelete and btnClear.
    for (const char* h : {"用户自定输入方式", "区间选择-起始信息", "区间选择-起始信息开窗",
                          "区间选择-截止信息", "区间选择-截止信息开窗", "多选-己选择的信息", "多选-信息开窗",
                          "多选-删除一笔信息", "多选-删除己选信息"}) {
        childHints_->Add(Chinese(h));
    }

    chkChoice = new TBrelCheckBox(this);
    chkChoice->SetParent(this);
    chkChoice->SetBounds(16, 17, 100, 17);
    // Starts checked, matching the published UserChoice default of true.
    chkChoice->SetChecked(true);
    chkChoice->OnClick = TNotifyEvent(this, &TSelectPanel::ChoiceClick);

    // pnlRange and pnlList get the same bounds, and ApplyPanels shows exactly one of them.
    pnlRange = new TPanel(this);
    pnlRange->SetParent(this);
    pnlRange->SetBevelInner(bvNone);
    pnlRange->SetBevelOuter(bvNone);
    lblFrom = new TLabel(this);
    lblFrom->SetParent(pnlRange);
    edtFrom = new TBrelMaskEdit(this);
    edtFrom->SetParent(pnlRange);
    // The height of 24 matches editH in ArrangeChildren.
    edtFrom->SetHeight(24);
    btnFrom = MakeLookup(this, pnlRange);
    lblTo = new TLabel(this);
    lblTo->SetParent(pnlRange);
    edtTo = new TBrelMaskEdit(this);
    edtTo->SetParent(pnlRange);
    edtTo->SetHeight(24);
    btnTo = MakeLookup(this, pnlRange);

    pnlList = new TPanel(this);
    pnlList->SetParent(this);
    pnlList->SetBevelInner(bvNone);
    pnlList->SetBevelOuter(bvNone);
    btnOpen = MakeLookup(this, pnlList);
    btnDelete = MakeTool(this, pnlList, 47, 1);
    btnClear = MakeTool(this, pnlList, 4, 2);
    lvList = new TBrelListView(this);
    lvList->SetParent(pnlList);
    lvList->SetViewStyle(vsReport);
    lvList->SetMultiSelect(true);
    lvList->SetRowSelect(true);
    lvList->SetReadOnly(true);
    lvList->SetShowColumnHeaders(false);
    lvList->SetHideSelection(false);
    // One column holds the item captions; it is column 0 for SortByColumn.
    lvList->Columns()->Add()->SetCaption("Data");
    lvList->OnSelectItem = TLVSelectItemEvent(this, &TSelectPanel::ItemSelect);
    // A header click sorts by that column; clicking it again reverses the order.
    lvList->OnColumnClick = TLVColumnClickEvent::Closure(
        [this](TObject*, TListColumn* column) { SortByColumn(column->Index()); });

    // All five buttons share ButtonClick, which tells them apart by sender.
    for (TGSpeedButton* b : {static_cast<TGSpeedButton*>(btnFrom), static_cast<TGSpeedButton*>(btnTo),
                             static_cast<TGSpeedButton*>(btnOpen), btnDelete, btnClear}) {
        b->OnClick = TNotifyEvent(this, &TSelectPanel::ButtonClick);
    }
    // Mouse, key, drag and dock input on the frames, labels, buttons and the choice box reaches the
    // panel's own events with the panel as sender, points in the panel's coordinates; the edits and
    // the list keep their input to themselves.
    for (TControl* child : std::initializer_list<TControl*>{pnlRange, pnlList, lblFrom, lblTo, chkChoice,
                                                            btnFrom, btnTo, btnOpen, btnDelete, btnClear}) {
        // The child's point goes to the screen and back into the panel's client coordinates, so
        // handlers see one coordinate system whichever child was hit.
        child->OnMouseDown =
            TMouseEvent::Closure([this, child](TObject*, TMouseButton b, TShiftState s, int x, int y) {
                TPoint p = ScreenToClient(child->ClientToScreen(Point(x, y)));
                if (OnMouseDown) OnMouseDown(this, b, s, p.X, p.Y);
            });
        child->OnMouseUp =
            TMouseEvent::Closure([this, child](TObject*, TMouseButton b, TShiftState s, int x, int y) {
                TPoint p = ScreenToClient(child->ClientToScreen(Point(x, y)));
                if (OnMouseUp) OnMouseUp(this, b, s, p.X, p.Y);
            });
        child->OnMouseMove = TMouseMoveEvent::Closure([this, child](TObject*, TShiftState s, int x, int y) {
            TPoint p = ScreenToClient(child->ClientToScreen(Point(x, y)));
            if (OnMouseMove) OnMouseMove(this, s, p.X, p.Y);
        });
        ForwardDragAndDock(child);
        auto* win = dynamic_cast<TWinControl*>(child);
        // Key events exist only on windowed children, so the others skip the key forwarding.
        if (!win) continue;
        win->OnKeyDown = TKeyEvent::Closure([this](TObject*, Word& k, TShiftState s) {
            if (OnKeyDown) OnKeyDown(this, k, s);
        });
        win->OnKeyUp = TKeyEvent::Closure([this](TObject*, Word& k, TShiftState s) {
            if (OnKeyUp) OnKeyUp(this, k, s);
        });
        win->OnKeyPress = TKeyPressEvent::Closure([this](TObject*, char& k) {
            if (OnKeyPress) OnKeyPress(this, k);
        });
    }

    // Starting size for the range layout. The list layout's size waits in otherWidth_ and
    // otherHeight_ until ApplyPanels swaps them.
    SetBounds(Left(), Top(), 353, 45);
    ApplyWords();
    ApplyHints();
    // Passing true makes ApplyPanels swap sizes only if the starting style shows the list.
    ApplyPanels(true);
    // Words and hints changed in place (a language file writes single lines) reach the children too.
    auto wordsChanged = [this](TStrings&) {
        ApplyWords();
        ArrangeChildren();
    };
    beginWords_->OnChange = wordsChanged;
    finalWords_->OnChange = wordsChanged;
    childHints_->OnChange = [this](TStrings&) { ApplyHints(); };
}

// A point on any control maps into the panel's client coordinates. A sender that is not a control
// keeps its point as given.
TPoint TSelectPanel::FromChild(const TObject* from, int x, int y) const {
    auto* control = dynamic_cast<const TControl*>(from);
    return control ? ScreenToClient(control->ClientToScreen(Point(x, y))) : Point(x, y);
}

void TSelectPanel::ForwardDragAndDock(TControl* child) {
    // The panel stands for the child as the target and as the source of drags and docks; a point
    // on the child (on the target, for the end of a drag that one took) becomes a point on the panel.
    child->OnStartDrag = TStartDragEvent::Closure([this](TObject*, TDragObject*& object) {
        if (OnStartDrag) OnStartDrag(this, object);
    });
    child->OnDragOver = TDragOverEvent::Closure(
        [this, child](TObject*, TObject* source, int x, int y, TDragState state, bool& accept) {
            // Without a handler on the panel nothing may be dropped on the child.
            accept = false;
            if (!OnDragOver) return;
            // With a handler, acceptance starts true and the handler may refuse.
            accept = true;
            const TPoint p = FromChild(child, x, y);
            OnDragOver(this, source, p.X, p.Y, state, accept);
        });
    child->OnDragDrop = TDragDropEvent::Closure([this, child](TObject*, TObject* source, int x, int y) {
        const TPoint p = FromChild(child, x, y);
        if (OnDragDrop) OnDragDrop(this, source, p.X, p.Y);
    });
    child->OnEndDrag = TEndDragEvent::Closure([this, child](TObject*, TObject* target, int x, int y) {
        const TPoint p = FromChild(target ? target : child, x, y);
        if (OnEndDrag) OnEndDrag(this, target, p.X, p.Y);
    });
    child->OnStartDock = TStartDockEvent::Closure([this](TObject*, TDragDockObject*& object) {
        if (OnStartDock) OnStartDock(this, object);
    });
    child->OnEndDock = TEndDragEvent::Closure([this, child](TObject*, TObject* target, int x, int y) {
        const TPoint p = FromChild(target ? target : child, x, y);
        if (OnEndDock) OnEndDock(this, target, p.X, p.Y);
    });
    // Dock-site events exist only on windowed children.
    auto* site = dynamic_cast<TWinControl*>(child);
    if (!site) return;
    site->OnDockOver = TDockOverEvent::Closure(
        [this, child](TObject*, TDragDockObject* source, int x, int y, TDragState state, bool& accept) {
            const TPoint p = FromChild(child, x, y);
            if (OnDockOver) OnDockOver(this, source, p.X, p.Y, state, accept);
        });
    site->OnDockDrop =
        TDockDropEvent::Closure([this, child](TObject*, TDragDockObject* source, int x, int y) {
            const TPoint p = FromChild(child, x, y);
            if (OnDockDrop) OnDockDrop(this, source, p.X, p.Y);
        });
    site->OnUnDock =
        TUnDockEvent::Closure([this](TObject*, TControl* client, TWinControl* target, bool& allow) {
            if (OnUnDock) OnUnDock(this, client, target, allow);
        });
}

// Only the string lists are deleted here. The child controls were created with the panel as owner.
TSelectPanel::~TSelectPanel() {
    delete beginWords_;
    delete finalWords_;
    delete childHints_;
}

bool TSelectPanel::RangeActive() const {
    // The range frame shows for sp_Range, and for sp_UserChoice only while the choice box is
    // checked. Every other style shows the list.
    return style_ == sp_Range || (style_ == sp_UserChoice && userChoice_);
}

void TSelectPanel::ApplyPanels(bool wasRange) {
    chkChoice->SetVisible(style_ == sp_UserChoice);
    chkChoice->SetCaption(hintWord_);
    const bool range = RangeActive();
    pnlRange->SetVisible(range);
    pnlList->SetVisible(!range);
    // Sizes swap only when the frame actually changes, not in the vertical layout and not while
    // the form is being read. Example: at 353 by 45 with other size 200 by 105, switching to the
    // list makes the panel 200 by 105 and stores 353 by 45 for the way back.
    if (wasRange != range && !useVertical_ && !Loading()) {
        // The panel takes the other size and keeps its own for switching back.
        int w = Width(), h = Height();
        SetBounds(Left(), Top(), otherWidth_, otherHeight_);
        otherWidth_ = w;
        otherHeight_ = h;
    }
    // Each time the list comes into view it is sorted and deduplicated as SortListBox and
    // CheckDuplicate ask.
    if (!range) TidyList();
    ArrangeChildren();
}

void TSelectPanel::SetStyle(TSelectStyle value) {
    if (value == style_) return;
    // OnStyleChanging may veto the change; the style then stays and no further event fires.
    bool allow = true;
    if (OnStyleChanging) OnStyleChanging(this, style_, value, allow);
    if (!allow) return;
    const TSelectStyle old = style_;
    // Taken before style_ changes so ApplyPanels can tell whether the frame switched.
    const bool wasRange = RangeActive();
    style_ = value;
    ApplyPanels(wasRange);
    // Words depend on the style, because entry 1 is used only in the vertical range layout.
    ApplyWords();
    if (OnStyleChange) OnStyleChange(this, old, value);
}

void TSelectPanel::SetUserChoice(bool value) {
    // The box is synced before the early return, so a direct call keeps the box and userChoice_ in
    // step even when the field already matches.
    if (chkChoice->Checked() != value) {
        chkChoice->SetChecked(value);
    }
    if (value == userChoice_) return;
    const bool wasRange = RangeActive();
    userChoice_ = value;
    ApplyPanels(wasRange);
}

void TSelectPanel::ChoiceClick(TObject*) {
    // The box's new state drives userChoice_, and OnTypeClick then reports the click.
    SetUserChoice(chkChoice->Checked());
    if (OnTypeClick) OnTypeClick(this);
}

void TSelectPanel::SetHintWord(const AnsiString& value) {
    hintWord_ = value;
    chkChoice->SetCaption(value);
    ArrangeChildren();
}

void TSelectPanel::ApplyWords() {
    // Entry 1 labels the stacked layout, entry 0 the side-by-side one; a single entry serves both; an
    // empty list keeps the labels as they are.
    auto pick = [this](TStrings* words, TLabel* label) {
        if (words->Count() == 0) return;
        int i = useVertical_ && style_ == sp_Range && words->Count() > 1 ? 1 : 0;
        label->SetCaption(words->Strings(i));
    };
    pick(beginWords_, lblFrom);
    pick(finalWords_, lblTo);
}

void TSelectPanel::SetBeginWords(TStrings* value) {
    // Assign copies the lines, so the caller keeps its own list.
    beginWords_->Assign(*value);
    ApplyWords();
    ArrangeChildren();
}

void TSelectPanel::SetFinalWords(TStrings* value) {
    finalWords_->Assign(*value);
    ApplyWords();
    ArrangeChildren();
}

void TSelectPanel::SetUseVertical(bool value) {
    // Ignored outside sp_Range, so the vertical layout can only be switched while the range style
    // is set.
    if (style_ != sp_Range || value == useVertical_) return;
    useVertical_ = value;
    ApplyWords();
    ArrangeChildren();
}

void TSelectPanel::SetCanOpenWin(bool value) {
    canOpenWin_ = value;
    // Hidden lookup buttons also get width 0 in ArrangeChildren, so the edits take their room.
    for (TControl* b : {btnFrom, btnTo, btnOpen})
        b->SetVisible(value);
    ArrangeChildren();
}

void TSelectPanel::SetGlyphIndex(int value) {
    TBitmap probe;
    // An index outside 0 to GetMaxBmpID, or one whose bitmap fails to load into the probe, falls
    // back to 0.
    if (value < 0 || value > GetMaxBmpID() || !LoadBmp(&probe, value)) value = 0;
    glyphIndex_ = value;
    for (TF2Button* b : {btnFrom, btnTo, btnOpen})
        b->SetGlyphIndex(value);
}

void TSelectPanel::SetEditMask(const AnsiString& value) {
    // Both edits share one mask; EmptyMaskText and DoExit read it from edtFrom.
    edtFrom->SetEditMask(value);
    edtTo->SetEditMask(value);
}

void TSelectPanel::SetCheckDuplicate(TCheckDuplicate value) {
    checkDuplicate_ = value;
    // Sorting is switched on because std::unique in TidyList drops only neighbouring equals;
    // unsorted duplicates would stay.
    sortListBox_ = true;
    // The list is tidied at once only while it is shown; otherwise ApplyPanels tidies it when it
    // appears.
    if (!RangeActive()) TidyList();
}

void TSelectPanel::SetShowColumnHeader(bool value) {
    showColumnHeader_ = value;
    lvList->SetShowColumnHeaders(value);
}

void TSelectPanel::SetColumnsAutoSize(bool value) {
    columnsAutoSize_ = value;
    // The setting goes to every current column of the list.
    for (int c = 0; c < lvList->Columns()->Count(); ++c)
        lvList->Columns()->Items(c)->SetAutoSize(value);
}

void TSelectPanel::SetHideSelection(bool value) {
    hideSelection_ = value;
    lvList->SetHideSelection(value);
}

void TSelectPanel::SetSortListBox(bool value) {
    sortListBox_ = value;
    if (!RangeActive()) TidyList();
}

void TSelectPanel::ApplyHints() {
    TControl* children[] = {chkChoice, edtFrom, btnFrom, edtTo, btnTo, lvList, btnOpen, btnDelete, btnClear};
    // Lines pair with children by position. Lines past the ninth are ignored, and children without
    // a line keep their hint.
    for (int i = 0; i < 9 && i < childHints_->Count(); ++i)
        children[i]->SetHint(childHints_->Strings(i));
}

void TSelectPanel::SetChildHints(TStrings* value) {
    childHints_->Assign(*value);
    ApplyHints();
}

// --- Buttons and the list
// --------------------------------------------------------------------------------------

void TSelectPanel::OpenWin(TWinControl* target) {
    // Nothing happens while the form is being read or without a target.
    if (Loading() || !target) return;
    if (target->CanFocus()) target->SetFocus();
    // Focus moves first, then the owner's window gets WM_F2LOOKUP with the target in lParam.
    // OnOpenWinClick fires whether or not there is an owner.
    if (Owner()) SendMessage(Owner()->WindowHandle(), WM_F2LOOKUP, 0, reinterpret_cast<LPARAM>(target));
    if (OnOpenWinClick) OnOpenWinClick(this, target);
}

void TSelectPanel::ButtonClick(TObject* sender) {
    if (sender == btnFrom) {
        OpenWin(edtFrom);
    } else if (sender == btnTo) {
        OpenWin(edtTo);
    } else if (sender == btnOpen) {
        OpenWin(lvList);
    } else if (sender == btnDelete) {
        DeleteSelected();
    } else if (sender == btnClear) {
        ClearList();
    }
}

void TSelectPanel::DeleteSelected() {
    bool allow = true;
    // OnDeleteClick may cancel; then neither OnItemChanging nor OnItemChange fires.
    if (OnDeleteClick) OnDeleteClick(this, allow);
    if (!allow) return;
    if (OnItemChanging) OnItemChanging(this);
    // Walks from the end so each Delete leaves the indices still to visit unchanged.
    for (int i = lvList->Items()->Count() - 1; i >= 0; --i) {
        if (lvList->Items()->Item(i)->Selected()) lvList->Items()->Delete(i);
    }
    if (OnItemChange) OnItemChange(this);
}

void TSelectPanel::ClearList() {
    // Unlike DeleteSelected, clearing cannot be cancelled. OnClearClick comes after the list is
    // empty and focused.
    if (OnItemChanging) OnItemChanging(this);
    lvList->Items()->Clear();
    if (lvList->CanFocus()) lvList->SetFocus();
    if (OnClearClick) OnClearClick(this);
    if (OnItemChange) OnItemChange(this);
}

void TSelectPanel::ItemSelect(TObject*, TListItem* item, bool selected) {
    if (OnItemSelect) OnItemSelect(this, item, selected);
}

namespace {
// A copy of one list item, so items can be sorted as values and written back.
struct ItemCopy {
    AnsiString caption;
    std::vector<AnsiString> sub;
    void* data;
    bool selected;
    AnsiString Column(int c) const {
        // Column 0 is the caption and column c is sub item c-1. A column past the last sub item
        // reads as empty, so in ascending order such items come first.
        if (c <= 0) return caption;
        return static_cast<std::size_t>(c) <= sub.size() ? sub[static_cast<std::size_t>(c) - 1]
                                                         : AnsiString();
    }
};

std::vector<ItemCopy> TakeItems(TListItems* items) {
    std::vector<ItemCopy> out;
    for (int i = 0; i < items->Count(); ++i) {
        TListItem* it = items->Item(i);
        ItemCopy c{it->Caption(), {}, it->Data(), it->Selected()};
        for (int k = 0; k < it->SubItems()->Count(); ++k)
            c.sub.push_back(it->SubItems()->Strings(k));
        out.push_back(std::move(c));
    }
    return out;
}

// Rebuilds the list in the order of the copies, restoring caption, sub items, Data pointer and
// selection on new items.
void PutItems(TListItems* items, const std::vector<ItemCopy>& copies) {
    items->Clear();
    for (const ItemCopy& c : copies) {
        TListItem* it = items->Add();
        it->SetCaption(c.caption);
        for (const AnsiString& s : c.sub)
            it->SubItems()->Add(s);
        it->SetData(c.data);
        it->SetSelected(c.selected);
    }
}
}  // namespace

void TSelectPanel::SortByColumn(int column) {
    // A second click on the same column flips the direction, while a new column starts ascending.
    // Clicks on 1, 1, 2 give column 1 ascending, column 1 descending, then column 2 ascending.
    if (column == sortColumn_) {
        sortDescending_ = !sortDescending_;
    } else {
        sortColumn_ = column;
        sortDescending_ = false;
    }
    std::vector<ItemCopy> items = TakeItems(lvList->Items());
    // stable_sort keeps the current order among equal keys, so ties keep the order of the previous
    // sort.
    std::stable_sort(items.begin(), items.end(), [&](const ItemCopy& a, const ItemCopy& b) {
        return sortDescending_ ? a.Column(column) > b.Column(column) : a.Column(column) < b.Column(column);
    });
    PutItems(lvList->Items(), items);
}

void TSelectPanel::TidyList() {
    // Nothing to do when neither sorting nor duplicate checking is on; the list is then left
    // untouched.
    if (!sortListBox_ && checkDuplicate_ == cd_None) return;
    std::vector<ItemCopy> items = TakeItems(lvList->Items());
    const std::size_t before = items.size();
    auto key = [this](const ItemCopy& c) {
        // With cd_CaseInsensitive the key is the upper-cased caption, so "abc" and "ABC" count as
        // duplicates. Only captions count, never sub items.
        return checkDuplicate_ == cd_CaseInsensitive ? UpperCase(c.caption) : c.caption;
    };
    if (sortListBox_) {
        std::stable_sort(items.begin(), items.end(),
                         [&](const ItemCopy& a, const ItemCopy& b) { return key(a) < key(b); });
    }
    if (checkDuplicate_ != cd_None) {
        // Keeps the first item of each run of equal keys; after the stable sort that is the one
        // that stood earliest.
        items.erase(std::unique(items.begin(), items.end(),
                                [&](const ItemCopy& a, const ItemCopy& b) { return key(a) == key(b); }),
                    items.end());
    }
    PutItems(lvList->Items(), items);
    // OnItemChange fires only when duplicates were removed; a pure reorder stays silent.
    if (items.size() != before && OnItemChange) OnItemChange(this);
}

// --- Exit, focus, enabled
// ----------------------------------------------------------------------------------------

AnsiString TSelectPanel::EmptyMaskText() const {
    const AnsiString& mask = edtFrom->EditMask();
    // The text the mask shows with nothing typed, or an empty string without a mask.
    return mask.empty() ? AnsiString() : FormatMaskText(mask, AnsiString());
}

void TSelectPanel::DoExit() {
    const AnsiString mask = edtFrom->EditMask();
    // Unless the mask begins with '!', both texts lose surrounding blanks before they are
    // compared.
    if (mask.empty() || mask[0] != '!') {
        edtFrom->SetText(Trim(edtFrom->Text()));
        edtTo->SetText(Trim(edtTo->Text()));
    }
    const AnsiString from = edtFrom->Text();
    const AnsiString to = edtTo->Text();
    if (!from.empty() && !to.empty()) {
        const AnsiString empty = Trim(EmptyMaskText());
        // blank means either end still shows only the mask's empty text. discarded means either
        // end equals Discard while UseDiscard is on.
        const bool blank = !empty.empty() && (from == empty || to == empty);
        const bool discarded = useDiscard_ && (from == discard_ || to == discard_);
        bool check = true;
        // Numbers and floats are always checked. Dates also need AutoChangeDateSite, and other
        // types skip only blank and discarded ends.
        switch (valueType_) {
            case vt_Number:
            case vt_Float:
                break;
            case vt_Date:
                check = autoChangeDateSite_ && !blank && !discarded;
                break;
            default:
                check = !blank && !discarded;
                break;
        }
        // A reversed range is swapped in place. Example with vt_Number: from "10" and to "5"
        // become "5" and "10".
        if (check && SelectRangeReversed(from, to, valueType_, dateType_, dateSign_)) {
            edtFrom->SetText(to);
            edtTo->SetText(from);
        }
    }
    inherited::DoExit();
}

void TSelectPanel::SetFocus() {
    // In the list layout focus goes straight to the list, since the range edits are hidden.
    if (RangeActive()) {
        inherited::SetFocus();
    } else {
        lvList->SetFocus();
    }
}

namespace {
// Recurses so the edits and buttons inside pnlRange and pnlList follow as well as the frames
// themselves.
void EnableTree(TWinControl* parent, bool enabled) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        c->SetEnabled(enabled);
        if (auto* w = dynamic_cast<TWinControl*>(c)) EnableTree(w, enabled);
    }
}
}  // namespace

void TSelectPanel::SetEnabled(bool enabled) {
    inherited::SetEnabled(enabled);
    EnableTree(this, enabled);
}

void TSelectPanel::SetBounds(int left, int top, int width, int height) {
    inherited::SetBounds(left, top, width, height);
    // Every size change lays out the children again.
    ArrangeChildren();
}

void TSelectPanel::Loaded() {
    inherited::Loaded();
    ApplyWords();
    // Passing the current state means no size swap, so the sizes read with the form stay.
    ApplyPanels(RangeActive());
}

// --- Layout
// -------------------------------------------------------------------------------------------------------

void TSelectPanel::ArrangeChildren() {
    // arranging_ blocks re-entry while children are resized, and nothing is laid out while
    // chkChoice is null.
    if (arranging_ || !chkChoice) return;
    arranging_ = true;
    TFontMetrics& fm = FontMetrics();
    const int textH = fm.TextHeight(*Font());
    // Frames start textH plus 3 pixels down, below the group box caption. In sp_UserChoice the
    // choice box takes that row, and the frames start 2 pixels below it.
    int top = textH + 3;
    if (style_ == sp_UserChoice) {
        chkChoice->SetBounds(16, top, fm.TextWidth(*Font(), hintWord_) + 24, 17);
        top = chkChoice->Top() + chkChoice->Height() + 2;
    }
    const int w = std::max(Width() - 4, 0);
    const int h = std::max(Height() - top - 2, 0);
    pnlRange->SetBounds(2, top, w, h);
    pnlList->SetBounds(2, top, w, h);

    const int editH = 24;
    // Without lookup buttons their width is 0 and they add no room.
    const int btn = canOpenWin_ ? editH : 0;
    auto labelWidth = [&](TLabel* l) { return fm.TextWidth(*Font(), l->Caption()) + 4; };
    const int lf = labelWidth(lblFrom), lt = labelWidth(lblTo);
    if (useVertical_ && style_ == sp_Range) {
        // The height splits into thirds: the from row is centred in the first and the to row in
        // the second, and both labels take the wider label's width. Example: h 90 gives third 30,
        // edits at top 3 and 33.
        const int third = h / 3;
        const int lw = std::max(lf, lt);
        const int ew = std::max(w - lw - btn - 6, 0);
        lblFrom->SetBounds(2, std::max((third - textH) / 2, 0), lw, textH);
        edtFrom->SetBounds(lw + 2, std::max((third - editH) / 2, 0), ew, editH);
        btnFrom->SetBounds(edtFrom->Left() + ew + 2, edtFrom->Top(), btn, editH);
        lblTo->SetBounds(2, third + std::max((third - textH) / 2, 0), lw, textH);
        edtTo->SetBounds(lw + 2, third + std::max((third - editH) / 2, 0), ew, editH);
        btnTo->SetBounds(edtTo->Left() + ew + 2, edtTo->Top(), btn, editH);
    } else {
        // Two edits share what remains after labels, buttons and gaps. Example: w 349, both labels
        // 20 wide, buttons 24: ew is (349 - 40 - 48 - 8) / 2 = 126, and btnTo ends at 346.
        const int ew = std::max((w - lf - lt - 2 * btn - 8) / 2, 0);
        const int y = std::max((h - editH) / 2, 0);
        lblFrom->SetBounds(2, std::max((h - textH) / 2, 0), lf, textH);
        edtFrom->SetBounds(2 + lf, y, ew, editH);
        btnFrom->SetBounds(edtFrom->Left() + ew + 1, y, btn, editH);
        lblTo->SetBounds(btnFrom->Left() + btn + 2, lblFrom->Top(), lt, textH);
        edtTo->SetBounds(lblTo->Left() + lt, y, ew, editH);
        btnTo->SetBounds(edtTo->Left() + ew + 1, y, btn, editH);
    }
    // The list on the left, the three buttons in a column on the right.
    const int bx = std::max(w - 23, 0);
    btnOpen->SetBounds(bx, 0, 23, 23);
    btnDelete->SetBounds(bx, 24, 23, 23);
    btnClear->SetBounds(bx, 48, 23, 23);
    // The list fills the frame's height and stops 2 pixels before the button column.
    lvList->SetBounds(0, 0, std::max(bx - 2, 0), h);
    arranging_ = false;
}

// --- Code conversion ----------------------------------------------------------------------------------

namespace {
void ConvertLines(const TCodeConverter& converter, TStrings* lines, int direction) {
    // Converts each line in place, keeping the line count.
    for (int i = 0; i < lines->Count(); ++i)
        lines->SetStrings(i, converter.ConvertText(direction, lines->Strings(i)));
}

// The panel's own texts: the choice box's caption, the range labels, the children's hints and the list's
// column captions, each through its property so that the children show the converted text. The
// children belong to the panel, not to the form, so the form pass does not see them. The chosen values
// (the list's items) are data and stay as they are.
void ConvertSelectPanelTexts(const TCodeConverter& converter, TComponent* component, int direction, bool) {
    auto* panel = dynamic_cast<TSelectPanel*>(component);
    if (!panel) return;
    panel->SetHintWord(converter.ConvertText(direction, panel->HintWord()));
    // Each list is converted in a scratch copy and set back through its setter, so labels, layout
    // and hints refresh as for any new value.
    TStringList words;
    words.Assign(*panel->BeginWords());
    ConvertLines(converter, &words, direction);
    panel->SetBeginWords(&words);
    words.Assign(*panel->FinalWords());
    ConvertLines(converter, &words, direction);
    panel->SetFinalWords(&words);
    words.Assign(*panel->ChildHints());
    ConvertLines(converter, &words, direction);
    panel->SetChildHints(&words);
    // Column captions are converted in place on each column.
    for (int i = 0; i < panel->Columns()->Count(); ++i) {
        TListColumn* column = panel->Columns()->Items(i);
        column->SetCaption(converter.ConvertText(direction, column->Caption()));
    }
}

// Registers the panel's converter during static initialisation; the flag itself is never read.
const bool kPanelTextsRegistered = [] {
    TCodeConverter::RegisterComponentTextConverter(TSelectPanel::StaticClass(), ConvertSelectPanelTexts);
    return true;
}();
}  // namespace
