// The in-place editor and the grid's edit life cycle: begin (3027), end and move (3025), end on
// leaving a cell (3026), cancel (3024), reopen on re-entry (3028) and the editor-shown notice (3029);
// the keys of the grid and of the editor, and the next-cell rules for Enter and Tab.
#include <algorithm>

#include "controls/CellGrid.h"
#include "platform/base/Exceptions.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Messages.h"
#include "platform/data/EditMask.h"
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keyboard.h"

ZTRQ_PUBLISHED(TNewInplaceEdit) {}

// --- Editor ---------------------------------------------------------------------------------------------

TNewInplaceEdit::TNewInplaceEdit(TCellGrid* grid) : TCustomEdit(grid), grid_(grid) {
    // The editor starts parented to the grid, hidden and outside the tab order; ShowEditor shows
    // it and focuses it from the grid.
    SetParent(grid);
    SetVisible(false);
    SetTabStop(false);
}

// Attaches the editor to a cell: closes a list opened for another cell, chooses the edit style,
// copies the cell's font and text and lays the editor over the cell.
void TNewInplaceEdit::Bind(int col, int row) {
    // A list opened for another cell must not hand its item to this one.
    if (col != col_ || row != row_) CloseList(false);
    col_ = col;
    row_ = row;
    const TControlInfo& ci = grid_->CellControl(col, row);
    bool editable = grid_->CellEditable(col, row) || grid_->EditAllCells;
    // editStyle_ is 1 for an edit-button cell, 2 for a pick list that has items and may be edited,
    // 0 otherwise; a pick list with no items, or not editable, gets style 0 and so no button or
    // list.
    editStyle_ = ci.Type() == ct_EditButton                                        ? 1
                 : ci.Type() == ct_PickList && ci.Items()->Count() > 0 && editable ? 2
                                                                                   : 0;
    Font()->Assign(const_cast<TFont*>(&grid_->CellFont(col, row)));
    // updating_ keeps Change from writing the loaded text back into the cell.
    updating_ = true;
    SetText(grid_->Cells(col, row));
    updating_ = false;
    SetBoundsRect(grid_->CellRect(col, row));
    // The editor shows the cell's hint as the grid does.
    SetHint(grid_->HintForCell(col, row));
}

// Setting col_ and row_ to -1 marks the editor unbound, and methods that test col_ < 0 then do
// nothing; a visible list is closed without taking its item and mouse tracking is reset.
void TNewInplaceEdit::Unbind() {
    if (ListVisible()) CloseList(false);
    captured_ = false;
    buttonDown_ = false;
    inList_ = false;
    col_ = -1;
    row_ = -1;
}

// Changes are allowed only while bound and not read-only, and only for an editable cell or with
// EditAllCells.
bool TNewInplaceEdit::MayModify() const {
    return col_ >= 0 && !ReadOnly() && (grid_->CellEditable(col_, row_) || grid_->EditAllCells);
}

void TNewInplaceEdit::Change() {
    // Each user change goes straight into the cell; text set by code under updating_ is skipped.
    if (!updating_ && col_ >= 0) grid_->TakeEditorText(col_, row_, Text());
    inherited::Change();
}

void TNewInplaceEdit::DoExit() {
    // Leaving the editor closes an open list without taking its item.
    CloseList(false);
    inherited::DoExit();
}

void TNewInplaceEdit::DoEnter() {
    // The text the cell has as the editor takes the focus is what Escape gives back.
    if (col_ >= 0) original_ = grid_->Cells(col_, row_);
    inherited::DoEnter();
}

std::vector<AnsiString> TNewInplaceEdit::ListItems() const {
    return list_ ? list_->DisplayItems() : std::vector<AnsiString>{};
}

// The popup list is created once, owned by the editor, with ListClosed wired as its close-up
// handler; each call refills it from the bound cell's items.
TPopupListbox* TNewInplaceEdit::FillList() {
    if (!list_) {
        list_ = new TPopupListbox(this);
        list_->OnCloseUp = TPopupCloseUpEvent(this, &TNewInplaceEdit::ListClosed);
    }
    if (col_ >= 0) {
        list_->Fill(*grid_->CellControl(col_, row_).Items());
        // The list draws in the editor's colour and the cell's font, its items as the cell aligns.
        list_->SetColor(Color());
        list_->Font()->Assign(const_cast<TFont*>(&grid_->CellFont(col_, row_)));
        // Item height follows the cell font's text height.
        list_->SetItemHeight(FontMetrics().TextHeight(*list_->Font()));
        const TMyAlign align = grid_->CellAlignment(col_, row_);
        list_->SetItemAlignment(align == TMyAlign::alRight    ? taRightJustify
                                : align == TMyAlign::alCenter ? taCenter
                                                              : taLeftJustify);
    }
    return list_;
}

void TNewInplaceEdit::OpenList() {
    if (col_ < 0 || editStyle_ != 2) return;
    TPopupListbox* list = FillList();
    const std::vector<AnsiString> items = list->DisplayItems();
    // The item equal to the editor text is selected, without a match the first item, and -1 for an
    // empty list: items "a","b" with text "b" give 1, with text "x" give 0.
    auto it = std::find(items.begin(), items.end(), Text());
    list->SetItemIndex(it == items.end() ? (items.empty() ? -1 : 0) : static_cast<int>(it - items.begin()));
    list->Popup(ListRect());
}

int TNewInplaceEdit::ListShown() const {
    if (col_ < 0 || !list_) return 0;
    // Visible rows are the item count capped by DropDownRows, at least 1: 10 items with 0 rows
    // show 1, 3 items with 8 rows show 3.
    const int rows = grid_->CellControl(col_, row_).Items()->DropDownRows();
    return std::min(list_->Items()->Count(), std::max(rows, 1));
}

int TNewInplaceEdit::ListItemHeight() const {
    // Without a list the editor font's text height stands in.
    return list_ ? list_->ItemHeight() : FontMetrics().TextHeight(*Font());
}

TRect TNewInplaceEdit::ListRect() const {
    if (col_ < 0 || !list_) return TRect{};
    // An open list reports its own bounds; otherwise the rectangle is placed under the editor's
    // screen rectangle, as wide as the editor.
    if (list_->IsOpen()) return list_->BoundsRect();
    const TPoint origin = ClientToScreen(Point(0, 0));
    return list_->PlaceUnder(Bounds(origin.X, origin.Y, Width(), Height()), Width(), ListShown());
}

void TNewInplaceEdit::SetListIndex(int index) {
    // Index -1 is allowed and clears the selection; anything out of range is ignored.
    if (!list_ || index < -1 || index >= list_->Items()->Count()) return;
    list_->SetItemIndex(index);
}

int TNewInplaceEdit::ListItemAt(const TPoint& screen) const {
    return list_ ? list_->ItemAtScreen(screen) : -1;
}

void TNewInplaceEdit::ListMouseUp(const TPoint& screen) {
    // Released over an item, that item is chosen and the list closes accepting; elsewhere it
    // closes without a choice.
    const int index = ListItemAt(screen);
    if (index >= 0) SetListIndex(index);
    CloseList(index >= 0);
}

void TNewInplaceEdit::TakeItem(int index) {
    if (col_ < 0 || !list_ || index < 0 || index >= list_->Items()->Count()) return;
    // The item is set without Change, written to the cell explicitly, marked modified and selected
    // whole.
    updating_ = true;
    SetText(list_->Items()->Strings(index));
    updating_ = false;
    grid_->TakeEditorText(col_, row_, Text());
    SetModified(true);
    SelectAll();
}

void TNewInplaceEdit::CloseList(bool accept) {
    // Nothing happens when the list is not visible; the accept flag passes to the list's CloseUp.
    if (ListVisible()) list_->CloseUp(accept);
}

void TNewInplaceEdit::ListClosed(TObject*, bool accept) {
    // A closed list gives its item only when accepted, modifiable and with a selection; then
    // OnComboBoxClick fires for the cell.
    if (accept && MayModify() && list_->ItemIndex() >= 0) {
        TakeItem(list_->ItemIndex());
        if (grid_->OnComboBoxClick) grid_->OnComboBoxClick(grid_, col_, row_);
    }
}

void TNewInplaceEdit::ButtonClick() {
    if (col_ < 0) return;
    const TControlInfo& ci = grid_->CellControl(col_, row_);
    // A check box toggles: text equal to the checked value becomes the unchecked value, and any
    // other text, empty included, becomes the checked value.
    if (ci.Type() == ct_CheckBox) {
        if (!MayModify()) return;
        updating_ = true;
        SetText(Text() == ci.CheckedValue() ? ci.UncheckedValue() : ci.CheckedValue());
        updating_ = false;
        grid_->TakeEditorText(col_, row_, Text());
        SetModified(true);
    } else if (editStyle_ == 1) {
        if (grid_->OnEditButtonClick) grid_->OnEditButtonClick(grid_, col_, row_);
    } else if (editStyle_ == 2) {
        // The list button opens a closed list and closes an open one without a choice.
        if (ListVisible()) {
            CloseList(false);
        } else {
            OpenList();
        }
    }
}

TRect TNewInplaceEdit::ButtonRect() const {
    if (col_ < 0 || editStyle_ == 0) return {};
    // A strip ButtonWidth wide at the editor's right, full height; empty for style 0.
    return Rect(Width() - ButtonWidth(), 0, Width(), Height());
}

TRect TNewInplaceEdit::MouseRect() const {
    if (col_ < 0) return {};
    const TControlInfo& ci = grid_->CellControl(col_, row_);
    const bool listOnly = editStyle_ == 2 && ci.Items()->ListOnly();
    // The whole editor reacts to the mouse for check boxes and list-only pick lists, otherwise
    // only the button strip.
    return listOnly || ci.Type() == ct_CheckBox ? Rect(0, 0, Width(), Height()) : ButtonRect();
}

void TNewInplaceEdit::PaintButton(TCanvas* canvas) {
    const TRect area = ButtonRect();
    if (!canvas || area.IsEmpty()) return;
    // The pressed look follows buttonDown_, which is set while the mouse holds the button.
    DrawEditButton(canvas, area, editStyle_ == 1, grid_->EnabledAll() && MayModify(), buttonDown_);
}

void TNewInplaceEdit::GetHintInfo(const TPoint& at, THintInfo& info) {
    inherited::GetHintInfo(at, info);
    if (col_ < 0 || !grid_->ShowCellHints()) return;
    info.HintStr = grid_->HintForCell(col_, row_);
    // The cell's hint replaces the inherited one, placed at the origin, only while bound and with
    // cell hints shown.
    info.HintPos = TPoint{0, 0};
}

bool TNewInplaceEdit::OverButton(int x, int y) const {
    if (y < 0 || y >= Height() || x < 0 || x >= Width()) return false;
    const bool listOnly = editStyle_ == 2 && col_ >= 0 && grid_->CellControl(col_, row_).Items()->ListOnly();
    // For a list-only pick list any point in the editor counts as the button; otherwise only the
    // rightmost ButtonWidth pixels do.
    return listOnly || x >= Width() - ButtonWidth();
}

void TNewInplaceEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseDown(button, shift, x, y);
    if (button != mbLeft || col_ < 0) return;
    // A left press anywhere on a check-box editor toggles it.
    if (grid_->CellControl(col_, row_).Type() == ct_CheckBox) {
        ButtonClick();
        return;
    }
    if (editStyle_ == 0 || !OverButton(x, y)) return;
    // A press on the button of an open list closes it without a choice, and no capture starts.
    if (editStyle_ == 2 && ListVisible()) {
        CloseList(false);
        return;
    }
    // The press is tracked until release: captured_ routes moves and the release here, buttonDown_
    // drives the pressed look, inList_ records reaching the list.
    captured_ = true;
    buttonDown_ = true;
    inList_ = false;
    Invalidate();
    if (editStyle_ == 2) OpenList();
}

void TNewInplaceEdit::MouseMove(TShiftState shift, int x, int y) {
    inherited::MouseMove(shift, x, y);
    if (!captured_) return;
    // For an edit button the pressed look follows whether the pointer is over the button,
    // repainting only on a change.
    if (editStyle_ == 1) {
        const bool down = OverButton(x, y);
        if (down != buttonDown_) {
            buttonDown_ = down;
            Invalidate();
        }
        return;
    }
    // Once the mouse reaches the open list it tracks the item under it.
    const int index = ListItemAt(ClientToScreen(Point(x, y)));
    if (index >= 0) {
        inList_ = true;
        SetListIndex(index);
    }
}

void TNewInplaceEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseUp(button, shift, x, y);
    if (button != mbLeft || !captured_) return;
    captured_ = false;
    buttonDown_ = false;
    Invalidate();
    // inList_ is read before it is cleared, to tell a drag into the list from a plain click.
    const bool dragged = inList_;
    inList_ = false;
    if (col_ < 0) return;
    if (editStyle_ == 1) {
        // The edit-button event fires only when the release is over the button, so sliding off
        // before release drops the click.
        if (OverButton(x, y) && grid_->OnEditButtonClick) grid_->OnEditButtonClick(grid_, col_, row_);
        return;
    }
    if (!ListVisible()) return;
    const TPoint screen = ClientToScreen(Point(x, y));
    // A release over the editor after a plain press leaves the list open for a later choice.
    const bool overEditor = x >= 0 && x < Width() && y >= 0 && y < Height();
    if (dragged || ListItemAt(screen) >= 0 || !overEditor) ListMouseUp(screen);
}

void TNewInplaceEdit::KeyDown(Word& key, TShiftState shift) {
    // An unbound editor swallows every key.
    if (col_ < 0) {
        key = 0;
        return;
    }
    bool multi = grid_->EditMultiline();
    bool alt = shift.Contains(ssAlt);
    bool ctrl = shift.Contains(ssCtrl);
    if (ListVisible()) {
        // The open list takes the keys that move in it, Enter and Escape; Alt+Up or Alt+Down accepts.
        if (alt && (key == VK_UP || key == VK_DOWN)) {
            CloseList(true);
            key = 0;
            return;
        }
        switch (key) {
            case VK_UP:
            case VK_DOWN:
            case VK_PRIOR:
            case VK_NEXT:
            case VK_RETURN:
            case VK_ESCAPE:
                // These keys go to the list and are consumed, so they neither move the caret nor
                // reach the grid.
                list_->KeyDown(key, shift);
                key = 0;
                return;
            default:
                break;
        }
    }
    // Alt+Up or Alt+Down opens the list of a pick-list cell.
    if (alt && (key == VK_UP || key == VK_DOWN) && editStyle_ == 2) {
        OpenList();
        key = 0;
        return;
    }
    // Alt+Enter in a single-line editor fires the edit-button event instead of moving on.
    if (key == VK_RETURN && alt && !multi && editStyle_ == 1) {
        if (grid_->OnEditButtonClick) grid_->OnEditButtonClick(grid_, col_, row_);
        key = 0;
        return;
    }
    // Plain Enter in a single-line editor is handed to the grid, which ends or moves the edit.
    if (key == VK_RETURN && !alt && !ctrl && !multi) {
        grid_->KeyDown(key, shift);
        key = 0;
        return;
    }
    const TControlInfo& ci = grid_->CellControl(col_, row_);
    // Delete is swallowed for check boxes and list-only pick lists, except Ctrl+Delete with no
    // other modifier, which goes on to the inherited handling.
    if (key == VK_DELETE && !(ctrl && !shift.Contains(ssShift) && !alt) &&
        (ci.Type() == ct_CheckBox || (editStyle_ == 2 && ci.Items()->ListOnly()))) {
        key = 0;
        return;
    }
    bool moveKey = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT || key == VK_TAB;
    // Up, Down, the page keys and Tab move in the grid rather than in the editor unless the editor
    // is multiline.
    if (moveKey && !multi) {
        grid_->KeyDown(key, shift);
        key = 0;
        return;
    }
    inherited::KeyDown(key, shift);
}

void TNewInplaceEdit::KeyPress(char& key) {
    if (col_ < 0) {
        key = 0;
        return;
    }
    // A read-only editor leaves every key to the inherited handling, Escape included.
    if (ReadOnly()) {
        inherited::KeyPress(key);
        return;
    }
    const bool multi = grid_->EditMultiline();
    const TControlInfo& ci = grid_->CellControl(col_, row_);
    const bool listOnly = editStyle_ == 2 && ci.Items()->ListOnly();
    // Escape clears the type-ahead search, then closes an open list, or else cancels a single-line
    // edit.
    if (key == 27) {
        search_.Clear();
        if (ListVisible()) {
            CloseList(false);
        } else if (!multi) {
            // Cancel: the cell gets back the text it had when the edit began and the grid hears of
            // the cancel. The key is not handed on as Enter, so nothing validates or commits the
            // cancelled edit.
            int col = col_, row = row_;
            updating_ = true;
            SetText(original_);
            updating_ = false;
            grid_->TakeEditorText(col, row, original_);
            started_ = false;
            // The cancel is posted, so OnCancelEdit runs after the editor is hidden below.
            PostMessage(grid_->Handle(), CGM_CANCELEDIT, static_cast<WPARAM>(col), static_cast<LPARAM>(row));
            grid_->HideEditor();
        }
        key = 0;
        return;
    }
    // In a multiline editor Enter would add a line, so it is dropped when the cell may not change.
    if (key == '\r' && multi && !MayModify()) {
        key = 0;
        return;
    }
    // Tab never becomes text in the editor.
    if (key == '\t') {
        key = 0;
        return;
    }
    const unsigned char code = static_cast<unsigned char>(key);
    // A printable key that the cell's mask would refuse at the caret is dropped with a beep.
    if (code >= 32 && !grid_->CanEditAcceptKey(key)) {
        MessageBeep(0);
        key = 0;
        return;
    }
    // Backspace, codes 22 and 24 and every printable character count as changes and are dropped
    // when the cell may not change.
    const bool changes = key == 8 || key == 22 || key == 24 || code >= 32;
    if (changes && !MayModify()) {
        key = 0;
        return;
    }
    // On a check box space toggles and every other key is dropped.
    if (ci.Type() == ct_CheckBox) {
        if (key == ' ') ButtonClick();
        key = 0;
        return;
    }
    // A list-only pick list turns typing into a search: Backspace shortens the search text, other
    // printable keys extend it, and a found item is selected and taken into the cell.
    if (listOnly) {
        if (key == 8) {
            search_.Backspace();
        } else if (code >= 32) {
            // The list is filled first if it is empty, so the search has items.
            if (!list_ || list_->Items()->Count() == 0) FillList();
            int found = search_.Key(key, list_->DisplayItems());
            if (found >= 0) {
                list_->SetItemIndex(found);
                TakeItem(found);
            }
        }
        // Only list items can be typed.
        key = 0;
        return;
    }
    inherited::KeyPress(key);
}

// --- Grid: showing and hiding the editor ---------------------------------------------------------------

bool TCellGrid::CanEditShow() const {
    // The editor may show only with goEditing, on a non-fixed current cell that is editable or
    // under EditAllCells.
    if (!Options().Contains(goEditing)) return false;
    if (IsFixedCell(Col(), Row())) return false;
    return CellEditable(Col(), Row()) || EditAllCells;
}

bool TCellGrid::CanEditAcceptKey(char key) const {
    // Without a bound editor or without a mask any key is accepted.
    if (!editor_ || editor_->col_ < 0) return true;
    const AnsiString mask = CellEditMask(editor_->col_, editor_->row_);
    if (mask.empty()) return true;
    // The text as it would be with the key typed over the selection.
    AnsiString text = editor_->Text();
    // The selection is clamped to the text: text "12" with SelStart 5 and SelLength 3 gives start
    // 2 and length 0, so the candidate is "12" followed by the key.
    const std::size_t start =
        std::min(static_cast<std::size_t>(std::max(editor_->SelStart(), 0)), text.size());
    const std::size_t length =
        std::min(static_cast<std::size_t>(std::max(editor_->SelLength(), 0)), text.size() - start);
    text.replace(start, length, 1, key);
    return MaskAcceptsText(mask, text);
}

void TCellGrid::SetEditText(int, int, const AnsiString&) {
    // The base grid's own editor text is never used: the in-place editor writes through
    // TakeEditorText, so a commit of the base grid cannot overwrite what the editor wrote.
}

void TCellGrid::TakeEditorText(int col, int row, const AnsiString& text) {
    // The cell is written only when its text differs, so an unchanged text causes no SetCells.
    if (Cells(col, row) != text) SetCells(col, row, text);
}

void TCellGrid::ShowEditor() {
    // An edit still open on another cell is ended by a posted message, handled after this call.
    if (editor_ && editor_->started_ && editor_->col_ >= 0 &&
        (editor_->col_ != Col() || editor_->row_ != Row())) {
        PostMessage(Handle(), CGM_ENDEDIT, static_cast<WPARAM>(editor_->col_),
                    static_cast<LPARAM>(editor_->row_));
        editor_->started_ = false;
    }
    // Where no edit may be shown, the editor is unbound and hidden and editor mode ends.
    if (!CanEditShow()) {
        if (editor_) {
            editor_->Unbind();
            editor_->Hide();
        }
        editorMode_ = false;
        return;
    }
    if (!editor_) editor_ = new TNewInplaceEdit(this);
    editor_->Bind(Col(), Row());
    editor_->Show();
    editorMode_ = true;
    FocusEditor();
    // Only a new edit is announced: started_ stays set while the same edit continues, so showing
    // again does not send the begin message again.
    if (!editor_->started_) {
        editor_->started_ = true;
        // SendMessage runs WMBeginEdit before returning, so OnBeforeEdit has run and any change it
        // made to the cell is in original_, the text Escape restores.
        SendMessage(Handle(), CGM_BEGINEDIT, static_cast<WPARAM>(Col()), static_cast<LPARAM>(Row()));
        editor_->original_ = Cells(Col(), Row());
        // The whole text is selected, or the caret goes to the end.
        if (selectEditText_) {
            editor_->SelectAll();
        } else {
            editor_->SetSelStart(static_cast<int>(editor_->Text().size()));
        }
        PostMessage(Handle(), CGM_EDITORSHOWN, static_cast<WPARAM>(Col()), static_cast<LPARAM>(Row()));
    }
}

void TCellGrid::FocusEditor() {
    // The editor takes the focus from the grid (it is the grid's own, so the grid is not left).
    TCustomForm* form = GetParentForm(this);
    // The editor is focused only when the grid is the form's active control and the editor can
    // take focus.
    if (editor_ && form && form->ActiveControl() == this && editor_->CanFocus()) editor_->SetFocus();
}

void TCellGrid::HideEditor() {
    if (editor_) {
        editor_->CloseList(false);
        // The focus comes back to the grid before the editor goes (unless it is on its way elsewhere).
        TCustomForm* form = GetParentForm(this);
        // Focus moves back only when the editor holds it, no focus change is under way and the
        // grid can be focused.
        if (form && form->ActiveControl() == editor_ && !form->FocusLeaving() && CanFocus()) SetFocus();
        editor_->Hide();
    }
    // Editor mode ends even when no editor was ever created.
    editorMode_ = false;
}

void TCellGrid::SetEditorMode(bool value) {
    if (value) {
        ShowEditor();
    } else {
        HideEditor();
    }
}

void TCellGrid::EndEdit(bool cancel) {
    // There is nothing to end without a bound editor.
    if (!editor_ || editor_->col_ < 0) return;
    if (cancel) {
        char esc = 27;
        // A cancel runs the editor's own Escape handling, so it restores the text and posts the
        // cancel as a user's Escape does.
        editor_->KeyPress(esc);
        return;
    }
    // The cell is copied before Unbind clears col_ and row_.
    int c = editor_->col_, r = editor_->row_;
    HideEditor();
    editor_->started_ = false;
    editor_->Unbind();
    ValidateCell(c, r, false, false);
}

bool TCellGrid::SelectCell(int col, int row) {
    // During a quiet move every cell is selectable and no edit is ended.
    if (quietMove_) return true;
    if (!inherited::SelectCell(col, row)) return false;
    if (editor_ && editor_->started_ && editor_->col_ >= 0 &&
        (editor_->col_ != col || editor_->row_ != row)) {
        // Leaving an open edit: it is ended (and validated) once the move is done.
        PostMessage(Handle(), CGM_ENDEDIT, static_cast<WPARAM>(editor_->col_),
                    static_cast<LPARAM>(editor_->row_));
        editor_->started_ = false;
        editor_->Unbind();
        HideEditor();
    }
    return true;
}

void TCellGrid::GotoCell(int col, int row) {
    FocusCell(col, row);
}

void TCellGrid::CellChanged() {
    // With goAlwaysShowEditor the editor follows the current cell, except on a quiet move.
    if (!quietMove_ && Options().Contains(goAlwaysShowEditor)) ShowEditor();
}

void TCellGrid::TopLeftChanged() {
    inherited::TopLeftChanged();
    if (!editing_) return;
    // After a scroll during an edit, the editor is moved onto its cell's new rectangle.
    if (editor_ && editor_->col_ >= 0) editor_->SetBoundsRect(CellRect(editor_->col_, editor_->row_));
    PostMessage(Handle(), CGM_EDITORSHOWN, static_cast<WPARAM>(Col()), static_cast<LPARAM>(Row()));
}

// --- Grid: messages
// ------------------------------------------------------------------------------------------

void TCellGrid::WMCancelEdit(TMessage& m) {
    editing_ = false;
    int c = static_cast<int>(m.WParam), r = static_cast<int>(m.LParam);
    // OnCancelEdit fires only for a cell with non-negative column and row; editing_ is cleared in
    // any case.
    if (c >= 0 && r >= 0 && OnCancelEdit) OnCancelEdit(this, c, r);
}

void TCellGrid::WMBeginEdit(TMessage& m) {
    if (OnBeforeEdit) OnBeforeEdit(this, static_cast<int>(m.WParam), static_cast<int>(m.LParam));
    // editing_ is set after OnBeforeEdit; TopLeftChanged uses it to keep the editor on its cell.
    editing_ = true;
}

void TCellGrid::WMEndEditNext(TMessage& m) {
    // Enter with auto-next: the editor text is taken into the cell and the move to the next cell
    // follows.
    ValidateCell(static_cast<int>(m.WParam), static_cast<int>(m.LParam), true, true);
}

void TCellGrid::WMEndEdit(TMessage& m) {
    // A posted end after leaving the cell is validated in place without taking the editor text,
    // which Change has already written.
    ValidateCell(static_cast<int>(m.WParam), static_cast<int>(m.LParam), false, false);
}

void TCellGrid::WMReopenEdit(TMessage&) {
    ShowEditor();
    if (!editor_ || !editorMode_) return;
    // With goAlwaysShowEditor and selectEditText_ the whole text is selected; otherwise the
    // selection saved by DoExit comes back.
    if (Options().Contains(goAlwaysShowEditor) && selectEditText_) {
        editor_->SelectAll();
    } else {
        editor_->SetSelStart(savedSelStart_);
        editor_->SetSelLength(savedSelLength_);
    }
}

void TCellGrid::WMEditorShown(TMessage&) {}

// Ends an edit: optionally takes the editor text, asks OnValidateEdit, and either reopens the
// refused cell or runs OnAfterEdit and, with next, moves on.
void TCellGrid::ValidateCell(int col, int row, bool next, bool takeText) {
    editing_ = false;
    if (takeText && editor_ && editor_->col_ == col && editor_->row_ == row &&
        editor_->Text() != Cells(col, row)) {
        SetCells(col, row, editor_->Text());
    }
    bool accept = true;
    // accept starts true, so without a handler every edit is accepted.
    if (OnValidateEdit) OnValidateEdit(this, col, row, accept);
    if (!accept) {
        // Refused: back to the cell with its edit still open.
        if (editor_ && editor_->started_ && editor_->col_ >= 0 &&
            (editor_->col_ != col || editor_->row_ != row)) {
            editor_->started_ = false;
        }
        if (editor_) editor_->Unbind();
        QuietFocus(col, row);
        if (CanEditShow()) {
            if (!editor_) editor_ = new TNewInplaceEdit(this);
            editor_->Bind(col, row);
            // started_ is set here rather than through ShowEditor, so no begin message is sent and
            // OnBeforeEdit does not fire again for the refused edit.
            editor_->started_ = true;
            editor_->Show();
            editorMode_ = true;
            editing_ = true;
            FocusEditor();
        }
        // DoExit reads this flag to decide whether to stop the focus change.
        lastValidateRefused_ = true;
        return;
    }
    lastValidateRefused_ = false;
    if (OnAfterEdit) OnAfterEdit(this, col, row);
    if (next) {
        if (editor_) {
            editor_->started_ = false;
            editor_->Unbind();
        }
        HideEditor();
        // The editor opens on the next cell only with auto-next on and a next cell found.
        if (autoEditNextCell_ && MoveToNextCell(false, reverseEnter_)) ShowEditor();
    } else if (editor_ && editorMode_ && editor_->Visible()) {
        editor_->started_ = true;
    }
}

// --- Grid: keys and mouse ----------------------------------------------------------------------------------

void TCellGrid::KeyDown(Word& key, TShiftState shift) {
    // Only these keys are handled here; every other key goes to the base grid.
    const bool own = key == VK_RETURN || key == VK_TAB || key == VK_INSERT || key == VK_DELETE ||
                     key == VK_F2 || key == VK_ESCAPE;
    if (!own) {
        // Moves (arrows, Home, End, pages) are the base grid's.
        inherited::KeyDown(key, shift);
        return;
    }
    // TWinControl's handling is called directly, skipping the base grid's own handling of these
    // keys; a key zeroed there counts as consumed.
    TWinControl::KeyDown(key, shift);
    if (key == 0) return;
    const bool shiftDown = shift.Contains(ssShift);
    const bool ctrl = shift.Contains(ssCtrl);
    const bool alt = shift.Contains(ssAlt);
    switch (key) {
        case VK_RETURN:
            if (autoEditNextCell_ && !editMultiline_) {
                // reverseEnter_ is set around the synchronous SendMessage, so ValidateCell, run
                // inside it, moves in reverse for Shift+Enter; it is cleared right after.
                reverseEnter_ = shiftDown;
                if (editor_ && editor_->started_ && editor_->col_ == Col() && editor_->row_ == Row()) {
                    SendMessage(Handle(), CGM_ENDEDITNEXT, static_cast<WPARAM>(Col()),
                                static_cast<LPARAM>(Row()));
                } else if (MoveToNextCell(false, shiftDown)) {
                    ShowEditor();
                }
                reverseEnter_ = false;
                key = 0;
            } else if (!editMultiline_) {
                // Without moving on, Enter closes an open edit (validating it) or opens one.
                if (editorMode_) {
                    EndEdit(false);
                } else {
                    ShowEditor();
                }
                key = 0;
            }
            return;
        case VK_TAB:
            // Alt+Tab is left alone; Tab reopens the editor on the new cell only when it was open
            // before.
            if (!alt) {
                bool wasEditing = editorMode_;
                if (MoveToNextCell(true, shiftDown) && wasEditing) ShowEditor();
                key = 0;
            }
            return;
        case VK_INSERT:
            // Shift+Insert pastes, Ctrl+Insert copies and Shift+Delete cuts; other combinations
            // are left unhandled.
            if (shiftDown && !ctrl) {
                PasteFromClipboard();
                key = 0;
            } else if (ctrl && !shiftDown) {
                CopyToClipboard();
                key = 0;
            }
            return;
        case VK_DELETE:
            if (shiftDown && !ctrl) {
                CutToClipboard();
                key = 0;
            }
            return;
        case VK_F2:
            ShowEditor();
            key = 0;
            return;
        case VK_ESCAPE:
            if (editorMode_) EndEdit(true);
            key = 0;
            return;
        default:
            return;
    }
}

void TCellGrid::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    const unsigned char code = static_cast<unsigned char>(key);
    // Backspace or a printable key opens the editor if needed and is passed to it, so typing on a
    // cell starts an edit with that character.
    if (key == 8 || code >= 32) {
        if (!editorMode_) ShowEditor();
        if (editorMode_ && editor_) editor_->KeyPress(key);
        key = 0;
    }
}

void TCellGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    int c = -1, r = -1;
    MouseToCell(x, y, c, r);
    // A left click on a fixed cell other than the top-left corner block reports its row for a
    // click in the fixed columns and its column for a click in the fixed rows.
    if (button == mbLeft && c >= 0 && r >= 0 && IsFixedCell(c, r) && !(c < FixedCols() && r < FixedRows())) {
        if (c < FixedCols()) {
            if (OnFixedRowClick) OnFixedRowClick(this, r);
        } else if (r < FixedRows()) {
            if (OnFixedColClick) OnFixedColClick(this, c);
        }
    }
    inherited::MouseDown(button, shift, x, y);
}

void TCellGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseUp(button, shift, x, y);
    if (autoAdjustLastCol_) AdjustLastCol();
}

void TCellGrid::DoExit() {
    // Leaving the grid with an open edit saves its selection for the reopen, closes the edit and
    // validates it in place.
    if (editorMode_ && editor_ && editor_->started_ && editor_->col_ >= 0) {
        savedSelStart_ = editor_->SelStart();
        savedSelLength_ = editor_->SelLength();
        int c = editor_->col_, r = editor_->row_;
        HideEditor();
        editor_->started_ = false;
        editor_->Unbind();
        ValidateCell(c, r, false, false);
        if (lastValidateRefused_) {
            // The refused edit keeps the focus in the grid: a silent abort stops the focus change.
            Abort();
        }
        // reopenOnEnter_ tells DoEnter to reopen the edit when the focus comes back.
        reopenOnEnter_ = true;
    }
    inherited::DoExit();
    editorMode_ = false;
}

void TCellGrid::DoEnter() {
    inherited::DoEnter();
    if (Options().Contains(goAlwaysShowEditor) && reopenOnEnter_) {
        reopenOnEnter_ = false;
        // The reopen is posted, so it is handled after this call, and only with
        // goAlwaysShowEditor.
        PostMessage(Handle(), CGM_REOPENEDIT, static_cast<WPARAM>(Col()), static_cast<LPARAM>(Row()));
    }
}

// --- Next cell
// -----------------------------------------------------------------------------------------------

bool TCellGrid::NextByRule(T_nextcell rule, T_lastcell last, int& c, int& r, bool& added) {
    added = false;
    // StepNextCell moves within the grid; only when it finds no further cell does the after-last
    // rule apply.
    if (StepNextCell(rule, c, r, FixedCols(), FixedRows(), ColCount(), RowCount())) return true;
    const int fc = FixedCols(), fr = FixedRows();
    switch (last) {
        case lc_stop:
            return false;
        // lc_exit hands the focus to the next control and reports no move.
        case lc_exit:
            if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, true, true);
            return false;
        // lc_first wraps to the cell where the rule's order starts, for right-down the first
        // non-fixed cell.
        case lc_first:
            switch (rule) {
                case nc_rightdown:
                case nc_downright:
                    c = fc, r = fr;
                    break;
                case nc_leftdown:
                case nc_downleft:
                    c = ColCount() - 1, r = fr;
                    break;
                case nc_leftup:
                case nc_upleft:
                    c = ColCount() - 1, r = RowCount() - 1;
                    break;
                case nc_rightup:
                case nc_upright:
                    c = fc, r = RowCount() - 1;
                    break;
            }
            return true;
        case lc_newcolrow:
            // A new row or column is added on the side the order leaves and the move lands on its
            // first cell; with added set, the caller stops there even if it is not editable.
            // Right-down on 4 rows inserts at index 4 and lands on row 4 of now 5.
            added = true;
            switch (rule) {
                case nc_rightdown:
                    InsertRow(RowCount()), c = fc, r = RowCount() - 1;
                    break;
                case nc_downright:
                    InsertCol(ColCount()), c = ColCount() - 1, r = fr;
                    break;
                case nc_leftdown:
                    InsertRow(RowCount()), c = ColCount() - 1, r = RowCount() - 1;
                    break;
                case nc_downleft:
                    InsertCol(fc), c = fc, r = fr;
                    break;
                case nc_leftup:
                    InsertRow(fr), c = ColCount() - 1, r = fr;
                    break;
                case nc_upleft:
                    InsertCol(fc), c = fc, r = RowCount() - 1;
                    break;
                case nc_rightup:
                    InsertRow(fr), c = fc, r = fr;
                    break;
                case nc_upright:
                    InsertCol(ColCount()), c = ColCount() - 1, r = RowCount() - 1;
                    break;
            }
            return true;
    }
    return false;
}

bool TCellGrid::MoveToNextCell(bool tab, bool reverse) {
    T_nextcell rule = tab ? nextCellTab_ : nextCellEdit_;
    // Shift reverses the direction of the Tab or Enter rule.
    if (reverse) rule = ReverseNextCell(rule);
    const T_lastcell last = tab ? afterLastCellTab_ : afterLastCellEdit_;
    const int startC = Col(), startR = Row();
    int c = startC, r = startR;
    // Bounded by the number of cells, so a grid with no cell to stop at cannot loop for ever.
    for (int guard = ColCount() * RowCount() + 2; guard > 0; --guard) {
        bool added = false;
        if (!NextByRule(rule, last, c, r, added)) return false;
        bool back = c == startC && r == startR;
        // Tab stops in a column with TabStops, Enter on an editable cell or a newly added row or
        // column; either stops on coming back to the start.
        bool stop = tab ? (TabStops(c) || back) : (CellEditable(c, r) || EditAllCells || back || added);
        if (stop) {
            GotoCell(c, r);
            return true;
        }
    }
    return false;
}
