// The single-table document form: keys between the pages, Enter through the detail pages, and the
// calculator on numeric fields.
#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "documents/SingleCF.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/Messages.h"
#include "platform/classes/PropAccess.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibRTTI.h"

namespace {

bool IsNumericField(const TField* field) {
    if (!field) return false;
    switch (field->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftCurrency:
        case ftLargeint:
            return true;
        default:
            return false;
    }
}

// A data-aware control of the grid suite ("Tww..."): its field through DataSource and DataField.
bool IsSuiteEdit(const TComponent* control) {
    return control && control->ClassName().rfind("Tww", 0) == 0;
}

TField* BoundField(TComponent* control) {
    if (!control || GetPropKindByName(control, "DataSource") != tkClass) return nullptr;
    auto* source = dynamic_cast<TDataSource*>(GetObjectProp(control, "DataSource"));
    if (!source || !source->DataSet()) return nullptr;
    AnsiString name;
    GetStrPropByName(control, "DataField", name);
    return name.empty() ? nullptr : source->DataSet()->FindField(name);
}

// The field the control edits: the grid's selected field, a data edit's field or a suite edit's field.
TField* ControlField(TWinControl* control) {
    if (auto* grid = dynamic_cast<TDBGrid*>(control)) return grid->SelectedField();
    if (auto* edit = dynamic_cast<TDBEdit*>(control)) return edit->Field();
    if (IsSuiteEdit(control)) return BoundField(control);
    return nullptr;
}

// The radio group the control is or lies in.
TRadioGroup* EnclosingRadioGroup(TWinControl* control) {
    for (TWinControl* c = control; c; c = c->Parent())
        if (auto* group = dynamic_cast<TRadioGroup*>(c)) return group;
    return nullptr;
}

// A calculator answer written into a field: a field shown as a percentage takes the answer as a
// percentage (0.15 stores 15), any other field takes it as typed text.
void WriteCalculatorResult(TField* field, const AnsiString& result) {
    const AnsiString display = field->DisplayText();
    if (field->Text() != display && !display.empty() && display.back() == '%') {
        field->SetAsString(FloatToStr(StrToFloat(Trim(result)) * 100));
    } else {
        AssignFieldText(field, result, true);
    }
}

}  // namespace

// --- Page keys ---------------------------------------------------------------------------------------------

void TfrmSingle::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    if (SingleModule() && pgHead && pgHead->PageCount() > 0) {
        const bool ctrl = Shift.Contains(ssCtrl);
        const bool editing = FormMode() == 1 || FormMode() == 2;
        const int index = pgHead->ActivePageIndex();
        if (ctrl && ((Key == VK_TAB && Shift.Contains(ssShift)) || Key == VK_PRIOR)) {
            if (!editing || index != 0) {
                pgHead->SelectNextPage(false);
            } else {
                // From the first page backwards while editing: the last shown page before the browse page.
                int target = (tbsBrowse ? BrowsePageIndex() : pgHead->PageCount()) - 1;
                while (target > 0 && !pgHead->Pages(target)->TabVisible())
                    --target;
                if (target > 0) pgHead->SelectTab(pgHead->Pages(target)->TabIndex());
            }
            Key = 0;
        } else if (ctrl && (Key == VK_TAB || Key == VK_NEXT)) {
            TTabSheet* next = pgHead->FindNextPage(pgHead->ActivePage(), true, true);
            if (!editing || (next && next != tbsBrowse)) {
                pgHead->SelectNextPage(true);
            } else if (index != 0) {
                // Editing never reaches the browse page by keys: back to the first page.
                pgHead->SelectTab(pgHead->Pages(0)->TabIndex());
            }
            Key = 0;
        } else if (Key == VK_RETURN && IsBrowsePageActive() && dynamic_cast<TCustomGrid*>(ActiveControl())) {
            pgHead->SetActivePageIndex(0);
            pgHeadChange(pgHead);
            Key = 0;
        }
    }
    TfrmBase::FormKeyDown(Sender, Key, Shift);
}

void TfrmSingle::FormKeyPress(TObject* Sender, char& Key) {
    TWinControl* control = ActiveControl();
    TdmSingle* dm = SingleModule();
    if (!control || !dm) {
        TfrmRadical::FormKeyPress(Sender, Key);
        return;
    }
    if constexpr (Edition::Is90) {
        if ((Key == '+' || Key == '*' || Key == '/') && IsNumericField(ControlField(control))) {
            Key = 0;
            RunCalculator(control);
            return;
        }
    }
    if (Key != '\r' || dynamic_cast<TCustomMemo*>(control) || dm->cdsMain->State() == dsBrowse ||
        !dm->cdsMain->Active()) {
        TfrmRadical::FormKeyPress(Sender, Key);
        return;
    }
    TRadioGroup* group = EnclosingRadioGroup(control);
    const auto isLastControl = [this](TComponent* c) { return c && LastControls.IndexOf(c->Name()) >= 0; };
    if (!LastPageControl.empty() &&
        (control->Name() == LastPageControl || (group && group->Name() == LastPageControl))) {
        Key = 0;
        SaveRecord();
    } else if (isLastControl(control) || isLastControl(group)) {
        Key = 0;
        if (pgHead) {
            pgHead->SelectNextPage(true);
            if (TTabSheet* page = pgHead->ActivePage()) page->SelectNext(nullptr, true, true);
        }
    } else if (group) {
        Key = 0;
        SendMessage(WindowHandle(), WM_NEXTDLGCTL);
    } else {
        TfrmRadical::FormKeyPress(Sender, Key);
    }
}

// --- Calculator --------------------------------------------------------------------------------------------

void TfrmSingle::miCaclClick(TObject*) {
    RunCalculator(nullptr);
}

void TfrmSingle::RunCalculator(TWinControl* control) {
    if constexpr (Edition::Is7010) return;
    if (!control) control = ActiveControl();
    AnsiString text;
    try {
        if (auto* grid = dynamic_cast<TDBGrid*>(control)) {
            TField* field = grid->SelectedField();
            text = field ? field->DisplayText() : AnsiString();
            CallCalculator(text);
            if (field && !Trim(text).empty()) WriteCalculatorResult(field, text);
        } else if (auto* edit = dynamic_cast<TDBEdit*>(control)) {
            TField* field = edit->Field();
            try {
                text = field ? field->DisplayText() : edit->Text();
            } catch (const std::exception& e) {
                if (IsSilentAbort(e)) throw;
                text = edit->Text();
            }
            CallCalculator(text);
            if (field && !Trim(text).empty() && !field->ReadOnly() && edit->Enabled() && !edit->ReadOnly())
                WriteCalculatorResult(field, text);
        } else if (IsSuiteEdit(control)) {
            text = GetStrProp(control, "Text");
            CallCalculator(text);
            TField* field = BoundField(control);
            const bool readOnly = HasPropByName(control, "ReadOnly") && GetOrdPropByName(control, "ReadOnly");
            if (field && !text.empty() && !dynamic_cast<TCustomComboBox*>(control) && control->Enabled() &&
                !field->ReadOnly() && !readOnly)
                AssignFieldText(field, text, true);
        } else if (auto* plain = dynamic_cast<TCustomEdit*>(control)) {
            text = plain->Text();
            CallCalculator(text);
            if (!text.empty() && plain->Enabled()) plain->SetText(text);
        } else {
            text = AnsiString();
            CallCalculator(text);
        }
    } catch (const std::exception& e) {
        // A calculator that cannot run or an answer that does not fit the field changes nothing; the
        // broker reports a missing calculator itself.
        if (IsSilentAbort(e)) throw;
    }
}
