#include "controls/ChkList.h"

#include "platform/base/CodePage.h"

ZTRQ_PUBLISHED(TFCheckListBox) {
    c.Property("BoxSize", &TFCheckListBox::BoxSize, &TFCheckListBox::SetBoxSize).Default(18);
    c.Property("BarColor", &TFCheckListBox::BarColor, &TFCheckListBox::SetBarColor).Default(clActiveCaption);
    c.Property("CheckStyle", &TFCheckListBox::CheckStyle, &TFCheckListBox::SetCheckStyle).Default(1);
    c.Property("ItemHeight", &TFCheckListBox::ItemHeight, &TFCheckListBox::SetItemHeight).Default(24);
    c.Property("Style", &TFCheckListBox::Style, &TFCheckListBox::SetStyle).Default(lbOwnerDrawFixed);
    c.Event("OnCheck", &TFCheckListBox::OnCheck);
}

TFCheckListBox::TFCheckListBox(TComponent* owner) : TCustomListBox(owner) {
    SetStyle(lbOwnerDrawFixed);
    SetItemHeight(24);
    Font()->SetName(Utf8ToAnsi("宋体", 936));
    Font()->SetSize(11);
}

TFCheckListBox::~TFCheckListBox() = default;

void TFCheckListBox::SetBoxSize(int value) {
    if (value == boxSize_) return;
    boxSize_ = value;
    Invalidate();
}

void TFCheckListBox::SetBarColor(TColor value) {
    if (value == barColor_) return;
    barColor_ = value;
    Invalidate();
}

void TFCheckListBox::SetCheckStyle(int value) {
    if (value == checkStyle_) return;
    checkStyle_ = value;
    Invalidate();
}

TCheck* TFCheckListBox::CheckOf(int index, bool create) {
    if (index < 0 || index >= Items()->Count()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    auto* check = static_cast<TCheck*>(Items()->Objects(index));
    if (!check && create) {
        checks_.push_back(std::make_unique<TCheck>());
        check = checks_.back().get();
        Items()->SetObjects(index, check);
    }
    return check;
}

bool TFCheckListBox::ItemChecked(int index) const {
    const TCheck* check = const_cast<TFCheckListBox*>(this)->CheckOf(index, false);
    return check && check->Checked;
}

void TFCheckListBox::SetItemChecked(int index, bool value) {
    CheckOf(index, true)->Checked = value;
    Invalidate();
    if (OnCheck) OnCheck(this, index);
}

void TFCheckListBox::Toggle(int index) {
    focusedToggle_ = index;
    SetItemChecked(index, !ItemChecked(index));
}

TRect TFCheckListBox::ItemRect(int index) const {
    const int top = (index - TopIndex()) * ItemHeight();
    return Rect(0, top, ClientWidth(), top + ItemHeight());
}

TRect TFCheckListBox::BoxRect(int index) const {
    if (checkStyle_ <= 0) return {};
    const TRect item = ItemRect(index);
    const int top = item.Top + (item.Height() - boxSize_) / 2;
    return Bounds(item.Left + 4, top, boxSize_, boxSize_);
}

char TFCheckListBox::MarkChar(bool checked) const {
    // Style 1: a filled box on, an empty box off; 3: two arrows; 2 and 4 reverse them.
    const unsigned char on[] = {0, 0xFE, 0xA8, 0xE9, 0xEA};
    const unsigned char off[] = {0, 0xA8, 0xFE, 0xEA, 0xE9};
    const int style = checkStyle_ >= 1 && checkStyle_ <= 4 ? checkStyle_ : 1;
    return static_cast<char>(checked ? on[style] : off[style]);
}

void TFCheckListBox::DrawItem(TCanvas* canvas, int index, const TRect& rect, TOwnerDrawState state) {
    if (!canvas || index < 0 || index >= Items()->Count()) return;
    if (OnDrawItem) {
        inherited::DrawItem(canvas, index, rect, state);
        return;
    }
    const bool selected = state.Contains(odSelected);
    canvas->SetFont(Font());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(selected ? barColor_ : Color());
    canvas->FillRect(rect);
    canvas->Brush()->SetStyle(bsClear);

    int textLeft = rect.Left + 8;
    if (checkStyle_ > 0) {
        TRect box = Bounds(rect.Left + 4, rect.Top + (rect.Height() - boxSize_) / 2, boxSize_, boxSize_);
        canvas->Font()->SetName("WingDings");
        canvas->Font()->SetCharset(SYMBOL_CHARSET);
        canvas->Font()->SetHeight(-boxSize_);
        if (selected) canvas->Font()->SetColor(clHighlightText);
        canvas->DrawText(AnsiString(1, MarkChar(ItemChecked(index))), box,
                         DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        canvas->SetFont(Font());
        textLeft = rect.Left + boxSize_ + 8;
    }
    if (selected) canvas->Font()->SetColor(clHighlightText);
    TRect text = Rect(textLeft, rect.Top, rect.Right, rect.Bottom);
    canvas->DrawText(Items()->Strings(index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (index == focusedToggle_ && index == ItemIndex()) canvas->DrawFocusRect(rect);
    canvas->Brush()->SetStyle(bsSolid);
}

void TFCheckListBox::PaintTo(TCanvas* canvas) {
    canvas_ = canvas;
    try {
        for (int i = TopIndex(); i < Items()->Count(); ++i) {
            const TRect r = ItemRect(i);
            if (r.Top >= ClientHeight()) break;
            TOwnerDrawState state;
            if (Selected(i)) state << odSelected;
            DrawItem(canvas, i, r, state);
        }
    } catch (...) {
        canvas_ = nullptr;
        throw;
    }
    canvas_ = nullptr;
}

void TFCheckListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    const int index = ItemAtPos(TPoint{x, y});
    if (index >= 0 && BoxRect(index).Contains(TPoint{x, y})) Toggle(index);
}

void TFCheckListBox::KeyPress(char& key) {
    inherited::KeyPress(key);
    if (key == ' ' && ItemIndex() >= 0) Toggle(ItemIndex());
}
