/*
 * Keeps a label attached to a focus control, taking its caption from the display label of the data
 * field the control is bound to and moving itself next to the control. The binding is read through
 * the control's published DataSource and DataField properties, so any control class that publishes
 * them works. Every setter and Loaded run the caption refresh first and the placement after it.
 */
#include "controls/DBLabel.h"

#include <algorithm>

#include "controls/Attachment.h"
#include "platform/base/CodePage.h"
#include "platform/classes/PropAccess.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Dialogs.h"

ZTRQ_PUBLISHED(TDBLabel) {
    // None of these has a stored default: they are always written with the form.
    c.Property("AutoAlign", &TDBLabel::AutoAlign, &TDBLabel::SetAutoAlign);
    c.Property("AutoCaption", &TDBLabel::AutoCaption, &TDBLabel::SetAutoCaption);
    c.Property("FocusControl", &TDBLabel::FocusControl, &TDBLabel::SetFocusControl);
    c.Property("Gap", &TDBLabel::Gap, &TDBLabel::SetGap);
    c.Property("Pos", &TDBLabel::Pos, &TDBLabel::SetPos);
}

TDBLabel::TDBLabel(TComponent* owner) : TLabel(owner) {
    // The default caption is given in UTF-8 and converted with code page 936.
    SetCaption(Utf8ToAnsi("挂靠标签", 936));
}

void TDBLabel::SetFocusControl(TWinControl* value) {
    if (value) {
        // When another TDBLabel already points at the control, an error is shown and the current
        // focus control stays.
        if (FindOtherAttached<TDBLabel>(this, value, [](TDBLabel* l) { return l->FocusControl(); })) {
            MessageDlg(Utf8ToAnsi("不能同时有两个 DBLabel 指到同一个 Control.", 936), mtError,
                       TMsgDlgButtons{mbOK});
            return;
        }
    }
    // Only a newly set control triggers the refresh and placement; clearing it leaves caption and
    // position as they are.
    if (value == FocusControl()) return;
    inherited::SetFocusControl(value);
    if (value) {
        RefreshCaption();
        Place();
    }
}

void TDBLabel::SetAutoAlign(bool value) {
    // These two setters run even for an unchanged value, so setting them again re-reads the
    // caption and re-places the label.
    autoAlign_ = value;
    RefreshCaption();
    Place();
}

void TDBLabel::SetAutoCaption(bool value) {
    autoCaption_ = value;
    RefreshCaption();
    Place();
}

void TDBLabel::SetGap(Byte value) {
    // Gap is a byte, so it ranges from 0 to 255 pixels.
    if (value == gap_) return;
    gap_ = value;
    RefreshCaption();
    Place();
}

void TDBLabel::SetPos(TPos value) {
    if (value == pos_) return;
    pos_ = value;
    RefreshCaption();
    Place();
}

void TDBLabel::Loaded() {
    // After streaming, the caption and position are brought up to date from the loaded properties.
    inherited::Loaded();
    RefreshCaption();
    Place();
}

void TDBLabel::RefreshCaption() {
    TWinControl* control = FocusControl();
    if (!autoCaption_ || !control) return;
    try {
        const TPropInfo* sourceProp = control->ClassType()->FindProperty("DataSource");
        // A missing property, or one of the wrong kind or without an accessor, leaves the caption
        // unchanged.
        if (!sourceProp || sourceProp->Kind != tkClass || !sourceProp->GetObject) return;
        auto* source = dynamic_cast<TDataSource*>(sourceProp->GetObject(control));
        if (!source) return;
        const TPropInfo* fieldProp = control->ClassType()->FindProperty("DataField");
        if (!fieldProp || fieldProp->Kind != tkLString || !fieldProp->GetValue) return;
        const AnsiString fieldName = VarToStr(fieldProp->GetValue(control));
        TDataSet* dataSet = source->DataSet();
        if (!dataSet) return;
        // A field name the data set does not find leaves the caption unchanged.
        if (TField* field = dataSet->FindField(fieldName)) SetCaption(field->DisplayLabel());
    } catch (const Exception&) {
        // A control whose properties cannot be read keeps the label's caption as it is.
    }
}

void TDBLabel::Place() {
    TWinControl* control = FocusControl();
    if (!control || !autoAlign_) return;
    const int cl = control->Left(), ct = control->Top(), cw = control->Width(), ch = control->Height();
    const int lw = Width(), lh = Height();
    // Beside the control: the same top for the same height, else centred (halves toward zero).
    const int beside = std::max(lh == ch ? ct : ct + ch / 2 - lh / 2, 0);
    switch (pos_) {
        case psTop:
            // Above the control: left edges aligned, the label's bottom gap pixels over the
            // control's top.
            SetBounds(cl, std::max(ct - lh - gap_, 0), lw, lh);
            break;
        case psLeft:
            // Left of the control: the label's right edge ends gap pixels before the control.
            SetBounds(std::max(cl - lw - gap_, 0), beside, lw, lh);
            break;
        case psRight:
            // Right of the control: the label starts gap pixels past its right edge.
            SetBounds(std::max(cl + cw + gap_, 0), beside, lw, lh);
            break;
        case psBottom:
            // Below the control: left edges aligned, gap pixels under the control's bottom.
            SetBounds(cl, std::max(ct + ch + gap_, 0), lw, lh);
            break;
    }
}
