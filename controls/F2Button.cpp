/*
 * Docks a speed button beside one edit and turns its click into a lookup request to the edit's
 * owner. SetF2Control refuses an edit that another button already serves. Otherwise it swaps the
 * free-notification subscription from the old edit to the new one, so that Notification can clear
 * the pointer when the edit is destroyed, and then docks. SetAutoAlign and SetGap dock again after
 * their change. The destructor drops the subscription.
 */
#include "controls/F2Button.h"

#include "controls/Attachment.h"
#include "platform/base/CodePage.h"
#include "platform/classes/Messages.h"
#include "platform/ui/Dialogs.h"

ZTRQ_PUBLISHED(TF2Button) {
    // None of the three has a stored default: they are always written with the form.
    c.Property("AutoAlign", &TF2Button::AutoAlign, &TF2Button::SetAutoAlign);
    c.Property("F2Control", &TF2Button::F2Control, &TF2Button::SetF2Control);
    c.Property("Gap", &TF2Button::Gap, &TF2Button::SetGap);
}

TF2Button::TF2Button(TComponent* owner) : TGSpeedButton(owner) {
    SetFlat(true);
    SetGlyphIndex(8);
}

TF2Button::~TF2Button() {
    if (f2Control_) f2Control_->RemoveFreeNotification(this);
}

void TF2Button::SetF2Control(TWinControl* value) {
    if (value) {
        // The check comes before any change, so a refused edit leaves the old edit and its
        // notification in place.
        if (FindOtherAttached<TF2Button>(this, value, [](TF2Button* b) { return b->F2Control(); })) {
            MessageDlg(Utf8ToAnsi("不能同时有两个 F2Button 指到同一个 Edit.", 936), mtError,
                       TMsgDlgButtons{mbOK});
            return;
        }
    }
    if (value == f2Control_) return;
    if (f2Control_) f2Control_->RemoveFreeNotification(this);
    f2Control_ = value;
    if (value) {
        value->FreeNotification(this);
        Dock();
    }
}

void TF2Button::SetAutoAlign(bool value) {
    autoAlign_ = value;
    Dock();
}

void TF2Button::SetGap(Byte value) {
    if (value == gap_) return;
    gap_ = value;
    Dock();
}

void TF2Button::Dock() {
    if (!f2Control_ || !autoAlign_) return;
    const int h = f2Control_->Height();
    // Example: an edit at Left 10, Top 20, Width 100, Height 21 with Gap 2 puts the button at
    // (112, 20), 21 by 21.
    SetBounds(f2Control_->Left() + f2Control_->Width() + gap_, f2Control_->Top(), h, h);
}

void TF2Button::Click() {
    inherited::Click();
    TWinControl* edit = f2Control_;
    if (!edit || !edit->Enabled()) return;
    if (edit->CanFocus()) edit->SetFocus();
    // When the edit cannot or does not take the focus, Focused() is false and no request is sent.
    if (edit->Focused() && edit->Owner()) {
        // SendMessage returns only after the form has handled the lookup.
        SendMessage(edit->Owner()->WindowHandle(), WM_F2LOOKUP, 0, reinterpret_cast<LPARAM>(edit));
    }
}

void TF2Button::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    // The pointer is cleared without unsubscribing, because the edit is being destroyed.
    if (operation == opRemove && component == f2Control_) f2Control_ = nullptr;
}
