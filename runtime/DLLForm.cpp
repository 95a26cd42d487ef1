// The form base that the controller drives.
#include "runtime/DLLForm.h"

#include "platform/classes/ClassBuilder.h"
#include "runtime/Brokers.h"

ZTRQ_PUBLISHED(TDLLForm) {}

TDLLForm::TDLLForm(TComponent* owner) : TForm(owner) {}

void TDLLForm::SetHostObject(const Variant& host) {
    hostObject_ = host;
    if (broker_) broker_->SetHost(host);
}

bool TDLLForm::InitializeForm(const Variant&) {
    return true;
}

void TDLLForm::BringToTop() {
    // The visual layer keeps no stacking order of its own: the active form is the one on top.
    if (Visible()) Activate();
}

void TDLLForm::SetBroker(TBrokers* broker) {
    if (broker == broker_) return;
    broker_ = broker;
    if (!broker_) return;
    broker_->FreeNotification(this);
    if (!hostObject_.IsEmpty()) broker_->SetHost(hostObject_);
}

void TDLLForm::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == opRemove && component == broker_) broker_ = nullptr;
}
