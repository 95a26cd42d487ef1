// The data grid's editing: the in-place editor's text going into the field, the form's controls that
// edit a column's cells, and the keys of the grid and of the controls that edit its cells.
#include <algorithm>

#include "platform/base/SysUtils.h"
#include "platform/classes/PropAccess.h"
#include "platform/ui/DBGridLink.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListCtrls.h"

AnsiString TDBGrid::GetEditText(int col, int) {
    TField* field = FieldOfCol(col);
    return field ? field->Text() : AnsiString();
}

void TDBGrid::SetEditText(int col, int, const AnsiString& value) {
    TField* field = FieldOfCol(col);
    if (!field || !CanEditModify()) return;
    if (field->Text() == value && link_->DataSet()->State() == dsBrowse) return;
    if (!link_->Edit()) return;
    writing_ = true;
    try {
        field->SetText(value);
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
}

bool TDBGrid::BeginEditModify() {
    return CanEditModify() && link_->Edit();
}

TWinControl* TDBGrid::CellEditor() const {
    return embedded_ ? embedded_ : inherited::CellEditor();
}

bool TDBGrid::OpenEditor(char typed) {
    if (!embedded_ && !EditorMode() && EmbeddedControl(SelectedField())) {
        if (!CanEditModify() || !ShowEmbedded()) return false;
        if (typed != 0) {
            if (auto* edit = dynamic_cast<TCustomEdit*>(embedded_)) edit->SelectAll();
            embedded_->KeyPress(typed);
        }
        return true;
    }
    return inherited::OpenEditor(typed);
}

void TDBGrid::CommitEditor() {
    if (embedded_) {
        HideEmbedded(false);
        return;
    }
    inherited::CommitEditor();
}

bool TDBGrid::ShowEmbedded() {
    TWinControl* control = EmbeddedControl(SelectedField());
    if (!control) return false;
    if (control->Parent() != this) {
        auto known = std::find_if(moved_.begin(), moved_.end(),
                                  [control](const auto& m) { return m.first == control; });
        if (known == moved_.end()) {
            control->FreeNotification(this);
            if (control->Parent()) control->Parent()->FreeNotification(this);
            moved_.emplace_back(control, control->Parent());
        }
        control->SetParent(this);
    }
    // A data control edits the field the cell shows, through the grid's data source.
    if (IsPublishedProp(control, "DataSource") && IsPublishedProp(control, "DataField")) {
        if (GetObjectProp(control, "DataSource") != DataSource())
            SetObjectProp(control, "DataSource", DataSource());
        if (!SameText(GetStrProp(control, "DataField"), SelectedField()->FieldName()))
            SetStrProp(control, "DataField", SelectedField()->FieldName());
    }
    control->SetKeyHost(this);
    control->FreeNotification(this);
    control->SetBoundsRect(CellRect(Col(), Row()));
    embedded_ = control;
    control->Show();
    if (control->CanFocus()) control->SetFocus();
    Invalidate();
    return true;
}

void TDBGrid::HideEmbedded(bool takeBack) {
    TWinControl* control = embedded_;
    if (!control) return;
    // Escape takes the control's edit back as it does in the control itself.
    if (takeBack) {
        char escape = 27;
        control->KeyPress(escape);
    }
    // The focus comes back to the grid: the control writes its text to the field as it loses it (a refused
    // text keeps it there, and the control stays).
    TCustomForm* form = GetParentForm(this);
    if (form && control->ContainsControl(form->ActiveControl()) && !form->FocusLeaving() && CanFocus())
        SetFocus();
    embedded_ = nullptr;
    control->SetKeyHost(nullptr);
    control->Hide();
    Invalidate();
}

void TDBGrid::FieldChanged(TField* field) {
    // The editor shows a field that code changed (a lookup's result); the grid's own write is already
    // there.
    if (writing_ || !EditorMode() || !InplaceEditor()) return;
    if (field && field != SelectedField()) return;
    InplaceEditor()->UpdateContents(Col(), Row());
}

void TDBGrid::KeyDown(Word& key, TShiftState shift) {
    TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
    if (!ds) {
        inherited::KeyDown(key, shift);
        return;
    }
    switch (key) {
        case VK_DOWN:
            // Past the last row of the window the dataset scrolls; past its last record a new one is
            // appended when the grid may insert (not a second one while the new one is untouched).
            if (link_->ActiveRecord() + 1 >= link_->RecordCount()) {
                if (EditorMode()) SetEditorMode(false);
                ds->Next();
                // Whether the grid may add records (whichever column is current: a read-only one too).
                if (ds->Eof() && CanInsertRecord() && !(ds->State() == dsInsert && !ds->Modified())) {
                    ds->Append();
                }
                DataChanged();
                key = 0;
                return;
            }
            break;
        case VK_UP:
            if (ds->State() == dsInsert && !ds->Modified()) {
                ds->Cancel();
                key = 0;
                return;
            }
            if (link_->ActiveRecord() == 0) {
                ds->Prior();
                DataChanged();
                key = 0;
                return;
            }
            break;
        case VK_ESCAPE:
            if (!EditorMode() && (ds->State() == dsEdit || ds->State() == dsInsert)) {
                ds->Cancel();
                key = 0;
                return;
            }
            break;
        case VK_RETURN:
            // Enter as Tab: the edit is written and the next column taken.
            if (keyOptions_.Contains(dgEnterToTab)) {
                key = VK_TAB;
                inherited::KeyDown(key, shift);
                key = 0;
                return;
            }
            break;
        case VK_DELETE:
            if (shift.Contains(ssCtrl) && keyOptions_.Contains(dgAllowDelete) && !readOnly_ &&
                !ds->IsEmpty()) {
                ds->Delete();
                key = 0;
                return;
            }
            break;
        case VK_SPACE:
            if (shift.Contains(ssCtrl) && dbOptions_.Contains(dgMultiSelect)) {
                selectedRows_.SetCurrentRowSelected(!selectedRows_.CurrentRowSelected());
                key = 0;
                return;
            }
            break;
        default:
            break;
    }
    inherited::KeyDown(key, shift);
}

void TDBGrid::WheelRows(int rows) {
    TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
    if (!ds) {
        inherited::WheelRows(rows);
        return;
    }
    if (EditorMode()) SetEditorMode(false);
    if (ds->State() == dsInsert && !ds->Modified()) {
        ds->Cancel();
    } else {
        ds->MoveBy(rows);
    }
    DataChanged();
}

void TDBGrid::KeyPress(char& key) {
    if (key == '\r' && keyOptions_.Contains(dgEnterToTab)) {
        key = 0;
        return;
    }
    // A check-box cell toggles with Space.
    std::vector<AnsiString> params;
    if (key == ' ' && SameText(ControlType(SelectedField(), &params), "CheckBox") && CanEditModify() &&
        params.size() >= 2 && link_->Edit()) {
        TField* field = SelectedField();
        field->SetText(SameText(field->AsString(), params[0]) ? params[1] : params[0]);
        key = 0;
        return;
    }
    inherited::KeyPress(key);
}

void TDBGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGridCoord cell = MouseCoord(x, y);
    if (button == mbLeft && cell.Y >= 0 && cell.Y < TitleOffset() && cell.X >= IndicatorOffset()) {
        TField* field = FieldOfCol(cell.X);
        if (titleButtons_ && OnTitleButtonClick) {
            OnTitleButtonClick(
                this, field ? field->FieldName() : VisibleColumn(ColumnIndexOf(cell.X))->FieldName());
        }
        return;
    }
    inherited::MouseDown(button, shift, x, y);
    if (button == mbLeft && shift.Contains(ssCtrl) && dbOptions_.Contains(dgMultiSelect)) {
        selectedRows_.SetCurrentRowSelected(!selectedRows_.CurrentRowSelected());
    }
}

void TDBGrid::DoExit() {
    if (EditorMode()) SetEditorMode(false);
    // The focus left the form's control that edited the cell for a control outside the grid.
    if (embedded_) {
        embedded_->SetKeyHost(nullptr);
        embedded_->Hide();
        embedded_ = nullptr;
    }
    inherited::DoExit();
}

void TDBGrid::HostExit(TWinControl* control) {
    if (!control || control != embedded_) {
        inherited::HostExit(control);
        return;
    }
    embedded_ = nullptr;
    control->SetKeyHost(nullptr);
    control->Hide();
    Invalidate();
}

int TDBGrid::HostDialogCode(const TWinControl* control) const {
    if (control != embedded_) return inherited::HostDialogCode(control);
    return DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTARROWS;
}

bool TDBGrid::HostKeyDown(TWinControl* control, Word& key, TShiftState shift) {
    if (!control || control != embedded_) return inherited::HostKeyDown(control, key, shift);
    // A combo box's open list keeps its keys.
    if (auto* combo = dynamic_cast<TCustomComboBox*>(control); combo && combo->DroppedDown()) return false;
    switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_RETURN:
            HideEmbedded(false);
            break;
        case VK_TAB:
            if (shift.Contains(ssAlt)) return false;
            HideEmbedded(false);
            break;
        case VK_ESCAPE:
            HideEmbedded(true);
            return true;
        default:
            return false;
    }
    KeyDown(key, shift);
    return true;
}
