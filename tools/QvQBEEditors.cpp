// TQBEForm: the page-1 value editor (a scratch field that takes the chosen field's mask, handlers and
// validation), the hint over list items too long for their list, and the grid's wheel.
#include <algorithm>

#include "controls/CellGrid.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/EditMask.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/Graphics.h"
#include "tools/QvQBE.h"

namespace {

constexpr const char* kValueFieldName = "VALUE";
constexpr int kValueSize = 255;
// The hint's background.
constexpr TColor kItemHintColor = TColor(0xDDFFFF);

}  // namespace

// --- The page-1 value --------------------------------------------------------------------------------------

TField* TQBEForm::ValueField() const {
    return valueData_ ? valueData_->FindField(kValueFieldName) : nullptr;
}

void TQBEForm::BindValueField(TField* source) {
    if (!valueData_) {
        valueData_ = new TClientDataSet(this);
        valueData_->SetName("cdsQBEValue");
        valueData_->FieldDefs()->Add(kValueFieldName, ftString, kValueSize);
        valueData_->CreateDataSet();
        valueData_->Append();
    }
    TField* value = ValueField();
    if (valueData_->State() == dsBrowse) valueData_->Edit();
    value->OnGetText = source ? source->OnGetText : TFieldGetTextEvent();
    value->OnSetText = source ? source->OnSetText : TFieldSetTextEvent();
    value->OnValidate = source ? source->OnValidate : TFieldNotifyEvent();
    value->SetEditMask(source ? source->EditMask() : AnsiString());
    // The handlers run on the scratch value, never on the document's own field.
    value->Clear();
    valueSource_ = source;
    if (source && QBETypeClass(source->DataType()) == TQBETypeClass::Number)
        cboValue->OnKeyPress = TKeyPressEvent(this, &TQBEForm::ForFloatKeyPress);
    else if (!value->EditMask().empty())
        cboValue->OnKeyPress = TKeyPressEvent(this, &TQBEForm::MaskedValueKeyPress);
    else
        cboValue->OnKeyPress = TKeyPressEvent();
    cboValue->OnExit = source && FieldMaskKind(source) == TQBEMaskKind::Date
                           ? TNotifyEvent(this, &TQBEForm::DateFieldDBComboDlgExit)
                           : TNotifyEvent();
}

bool TQBEForm::ReadValueThroughField(const AnsiString& text, AnsiString& value) {
    TField* field = ValueField();
    if (!field) {
        value = text;
        return true;
    }
    try {
        if (valueData_->State() == dsBrowse) valueData_->Edit();
        field->SetText(text);
    } catch (const std::exception& e) {
        // The field's own rule refused the value: a silent abort after it showed its message, anything
        // else is shown here. The clerk stays on the value either way.
        if (!IsSilentAbort(e)) ShowMessageDialog(e.what(), mtError, {mbOK});
        return false;
    }
    value = Trim(field->AsString());
    return true;
}

void TQBEForm::MaskedValueKeyPress(TObject* Sender, char& Key) {
    const TField* field = ValueField();
    auto* box = dynamic_cast<TCustomComboBox*>(Sender);
    if (!field || !box || static_cast<unsigned char>(Key) < ' ') return;
    if (!MaskAcceptsText(field->EditMask(), box->Text() + Key)) Key = 0;
}

void TQBEForm::DateFieldDBComboDlgExit(TObject* Sender) {
    auto* box = dynamic_cast<TCustomComboBox*>(Sender);
    if (!box) return;
    AnsiString digits;
    for (const char c : box->Text())
        if (c != ' ' && c != '_' && !std::ispunct(static_cast<unsigned char>(c))) digits += c;
    if (!digits.empty()) return;
    box->SetText(AnsiString());
    if (TField* field = ValueField()) field->Clear();
}

// --- The hint over long list items -------------------------------------------------------------------------

void TQBEForm::HideItemHint() {
    if (itemHint_) itemHint_->SetVisible(false);
}

void TQBEForm::ListBoxMouseMove(TObject* Sender, TShiftState, int X, int Y) {
    auto* list = dynamic_cast<TCustomListBox*>(Sender);
    if (!list) return;
    const int index = list->ItemAtPos(TPoint{X, Y});
    if (index < 0) {
        HideItemHint();
        return;
    }
    AnsiString text = (*list->Items())[index];
    std::replace(text.begin(), text.end(), '\t', ' ');
    const int textWidth = FontMetrics().TextWidth(*list->Font(), text);
    // Only a text the list cuts off needs the hint.
    if (textWidth + 4 <= list->ClientWidth()) {
        HideItemHint();
        return;
    }
    if (!itemHint_) {
        itemHint_ = new TPanel(this);
        itemHint_->SetName("pnlItemHint");
        itemHint_->SetBevelOuter(bvRaised);
        itemHint_->SetBevelWidth(1);
        itemHint_->SetAlignment(taLeftJustify);
        itemHint_->SetColor(kItemHintColor);
        itemHint_->SetParent(this);
    }
    itemHint_->SetCaption(text);
    itemHint_->Font()->Assign(list->Font());
    // Over the item, as wide as its text, kept within the desktop's width.
    const int itemTop = (index - list->TopIndex()) * list->ItemHeight();
    const TPoint screen = list->ClientToScreen(TPoint{0, itemTop});
    const int width = textWidth + 6;
    const int left = std::max(0, std::min(screen.X, Screen->Width() - width));
    const TPoint at = ScreenToClient(TPoint{left, screen.Y});
    itemHint_->SetBounds(at.X, at.Y, width, list->ItemHeight() + 2);
    itemHint_->SetVisible(true);
}

void TQBEForm::TabSheet2MouseMove(TObject*, TShiftState, int, int) {
    HideItemHint();
}

void TQBEForm::FormClose(TObject*, TCloseAction&) {
    HideItemHint();
}

// --- The grid's wheel ------------------------------------------------------------------------------------

void TQBEForm::sg1MouseWheel(TObject*, TShiftState, int, TPoint, bool& Handled) {
    if (RemoveEmptyRows()) Handled = true;
}
