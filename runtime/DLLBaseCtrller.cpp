// The controller's field block and the operations the base class gives every controller.
#include "runtime/DLLBaseCtrller.h"

#include "platform/base/Exceptions.h"
#include "platform/base/VariantC.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/ClassesErrors.h"
#include "runtime/DLLCtrllerC.h"

ZTRQ_PUBLISHED(TDLLBaseController) {}

// Zero-initialising block_ leaves the notify procedure null and the result code 0 until set. The
// vtbl points at the shared C table, so the host's calls through the block reach this controller's
// virtual operations.
TDLLBaseController::TDLLBaseController() : block_{} {
    block_.vtbl = &HostControllerTable();
    VariantC_Init(&block_.hostObject);
    VariantC_Init(&block_.resultValue);
    VariantC_Init(&block_.raised);
    // FromBlock follows this pointer to turn the block address the host holds back into its
    // controller.
    block_.owner = this;
}

TDLLBaseController::~TDLLBaseController() {
    VariantC_Clear(&block_.hostObject);
    VariantC_Clear(&block_.resultValue);
    VariantC_Clear(&block_.raised);
}

// The cast holds because every block handed out by Block() is the block_ member, a
// TDLLControllerBlock.
TDLLBaseController* TDLLBaseController::FromBlock(HostController* block) noexcept {
    return block ? static_cast<TDLLControllerBlock*>(block)->owner : nullptr;
}

void TDLLBaseController::NotifyCreated() {
    FireHostEvent(HOST_NOTIFY_CREATED);
}

// Does nothing until the host assigns a notify procedure. The block's address goes with the code
// so the host can tell which controller fired.
void TDLLBaseController::FireHostEvent(int code) {
    if (block_.notify.code) block_.notify.code(block_.notify.data, code, &block_);
}

Variant TDLLBaseController::HostObject() const {
    return VariantFromC(block_.hostObject);
}

void TDLLBaseController::SetHostObject(const Variant& host) {
    VariantC value;
    VariantToC(host, &value);  // converted first: a value without a C form leaves the field as it was
    VariantC_Clear(&block_.hostObject);
    block_.hostObject = value;
}

Variant TDLLBaseController::ResultValue() const {
    return VariantFromC(block_.resultValue);
}

// The old result is released only after the new value has its C form, as in SetHostObject.
void TDLLBaseController::SetResultValue(const Variant& value) {
    VariantC converted;
    VariantToC(value, &converted);
    VariantC_Clear(&block_.resultValue);
    block_.resultValue = converted;
}

void TDLLBaseController::SetNotifyEvent(HostNotifyProc code, void* data) noexcept {
    block_.notify.code = code;
    block_.notify.data = data;
}

TDLLBaseController* CreateController() {
    // Checked in this order so that the cast below is reached only for a concrete descendant of
    // TDLLBaseController.
    if (!DLLControllerClass) {
        throw Exception("QVR DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible");
    }
    if (!DLLControllerClass->InheritsFrom(TDLLBaseController::StaticClass()) ||
        DLLControllerClass->IsAbstract()) {
        throw EClassError("QVR DLL Internal Error :\r\"DLLControllerClass\" is not a controller class: " +
                          DLLControllerClass->ClassName());
    }
    return static_cast<TDLLBaseController*>(DLLControllerClass->CreateInstance());
}
