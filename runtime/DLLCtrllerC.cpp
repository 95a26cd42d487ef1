// The C table of the host contract over the controller's virtual operations.
#include "runtime/DLLCtrllerC.h"

#include <exception>
#include <iostream>
#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/VariantC.h"
#include "runtime/DLLBaseCtrller.h"

namespace {

thread_local std::string lastControllerError;

// The text of a failure for the host, in UTF-8.
std::string FailureText(const std::exception& e) {
    const auto* ex = dynamic_cast<const Exception*>(&e);
    const AnsiString message = ex ? ex->Message() : AnsiString(e.what());
    try {
        return AnsiToUtf8(message);
    } catch (const std::exception&) {
        // Bytes that are not text of the ANSI page: the message still reaches the host, as ASCII.
        std::string ascii;
        for (unsigned char ch : message)
            ascii += ch < 0x80 ? static_cast<char>(ch) : '?';
        return ascii;
    }
}

// For a C string: a NUL inside the text would end it, so each is written as "\0".
std::string WithoutNul(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\0')
            out += "\\0";
        else
            out += ch;
    }
    return out;
}

// The failure's text goes to the host whole: its length travels with it, so that nothing in it (an
// embedded NUL included) ends it early.
void Raise(HostController* self, const std::string& text) noexcept {
    VariantC_Clear(&self->raised);
    try {
        VariantToC(Variant(Utf8ToWide(text)), &self->raised);
    } catch (...) {
        // Out of memory for the text: the host still learns that the operation failed.
        VariantC_SetUtf8(&self->raised, "The module failed and its message could not be kept");
    }
}

// Runs an operation with the contract's failure rule; failure is what the operation returns then.
template <class R, class Body>
R Guarded(HostController* self, R failure, Body body) noexcept {
    if (!self) return failure;
    VariantC_Clear(&self->raised);
    try {
        return body(*TDLLBaseController::FromBlock(self));
    } catch (const std::exception& e) {
        Raise(self, FailureText(e));
    } catch (...) {
        Raise(self, "Unknown failure in the module");
    }
    return failure;
}

template <class Body>
void GuardedVoid(HostController* self, Body body) noexcept {
    Guarded(self, 0, [&](TDLLBaseController& c) {
        body(c);
        return 0;
    });
}

// Writes an out argument. The contract has it Empty or uninitialised on entry, so it is overwritten,
// never cleared (clearing an uninitialised value would free whatever it seems to point to).
void PutOut(VariantC* out, const Variant& value) {
    if (!out) return;
    VariantC converted;
    VariantToC(value, &converted);
    *out = converted;
}

Variant In(const VariantC* value) {
    return value ? VariantFromC(*value) : Variant();
}

// The sender the host passes to a notification: only the controller's own form is taken as an
// object; any other pointer stays opaque and reaches the handlers as nil.
TObject* SenderOf(TDLLBaseController& c, void* sender) {
    TObject* form = c.HeldForm();
    return sender && sender == static_cast<void*>(form) ? form : nullptr;
}

void CGetCaption(HostController* self, VariantC* caption) {
    GuardedVoid(self, [&](TDLLBaseController& c) {
        // Untouched without a form.
        if (c.IsEmpty() || !caption) return;
        WideString text;
        c.GetCaption(text);
        PutOut(caption, Variant(text));
    });
}

int32_t CGetVisible(HostController* self) {
    return Guarded(self, 0, [](TDLLBaseController& c) { return c.GetVisible(); });
}

void CSetVisible(HostController* self, int16_t show) {
    GuardedVoid(self, [&](TDLLBaseController& c) { c.SetVisible(show != 0); });
}

uintptr_t CGetHandle(HostController* self) {
    return Guarded(self, uintptr_t{0},
                   [](TDLLBaseController& c) { return static_cast<uintptr_t>(c.GetHandle()); });
}

int32_t COpen(HostController* self, const VariantC* params) {
    return Guarded(self, -1, [&](TDLLBaseController& c) { return c.Open(In(params)); });
}

int32_t CSetParams(HostController* self, const VariantC* params) {
    return Guarded(self, -1, [&](TDLLBaseController& c) { return c.SetParams(In(params)); });
}

int32_t CSetMode(HostController* self, int32_t mode, int32_t rights, const VariantC* param) {
    return Guarded(self, -1, [&](TDLLBaseController& c) { return c.SetMode(mode, rights, In(param)); });
}

void CRunModal(HostController* self, VariantC* value) {
    GuardedVoid(self, [&](TDLLBaseController& c) {
        Variant result;
        c.RunModal(result);
        if (value) {
            PutOut(value, result);
        }
    });
}

void CClose(HostController* self, int32_t flag) {
    GuardedVoid(self, [&](TDLLBaseController& c) { c.Close(flag); });
}

int32_t CGetInfo(HostController* self, VariantC* info) {
    return Guarded(self, -1, [&](TDLLBaseController& c) {
        Variant result;
        const int rc = c.GetInfo(result);
        if (rc == 0 && info) {
            PutOut(info, result);
        }
        return rc;
    });
}

int32_t CIsEmpty(HostController* self) {
    // A failure cannot be told apart from "no form" here: the host reads `raised`.
    return Guarded(self, 1, [](TDLLBaseController& c) { return c.IsEmpty() ? 1 : 0; });
}

void CNotifyCreated(HostController* self) {
    GuardedVoid(self, [](TDLLBaseController& c) { c.NotifyCreated(); });
}

void CNotifyShow(HostController* self, void* sender) {
    GuardedVoid(self, [&](TDLLBaseController& c) { c.NotifyShow(SenderOf(c, sender)); });
}

void CNotifyHide(HostController* self, void* sender) {
    GuardedVoid(self, [&](TDLLBaseController& c) { c.NotifyHide(SenderOf(c, sender)); });
}

void CNotifyDestroy(HostController* self, void* sender) {
    GuardedVoid(self, [&](TDLLBaseController& c) { c.NotifyDestroy(SenderOf(c, sender)); });
}

void CNotifyClose(HostController* self, void* sender, int32_t* closeAction) {
    GuardedVoid(self, [&](TDLLBaseController& c) {
        const int32_t given = closeAction ? *closeAction : HOST_CLOSE_HIDE;
        TCloseAction action = given >= HOST_CLOSE_NONE && given <= HOST_CLOSE_MINIMIZE
                                  ? static_cast<TCloseAction>(given)
                                  : caHide;
        c.NotifyClose(SenderOf(c, sender), action);
        if (closeAction) *closeAction = static_cast<int32_t>(action);
    });
}

void CFireHostEvent(HostController* self, int32_t code) {
    GuardedVoid(self, [&](TDLLBaseController& c) { c.FireHostEvent(code); });
}

void CReserved(HostController* self) {
    GuardedVoid(self, [](TDLLBaseController& c) { c.ReservedHook(); });
}

void CDestroy(HostController* self) {
    TDLLBaseController* c = TDLLBaseController::FromBlock(self);
    if (!c) return;
    try {
        c->Free();  // closes a form still held, then frees the controller
    } catch (const std::exception& e) {
        // The host has no controller left to read a failure from: it is written out, and the
        // controller is freed all the same so that the host object is released.
        std::cerr << "Freeing the module's controller: " << FailureText(e) << '\n';
        delete c;
    }
}

const HostControllerVtbl kTable = {CGetCaption,  CGetVisible,    CSetVisible, CGetHandle,  COpen,
                                   CSetParams,   CSetMode,       CRunModal,   CClose,      CGetInfo,
                                   CIsEmpty,     CNotifyCreated, CNotifyShow, CNotifyHide, CNotifyDestroy,
                                   CNotifyClose, CFireHostEvent, CReserved,   CDestroy};

}  // namespace

const HostControllerVtbl& HostControllerTable() {
    return kTable;
}

HostController* NewHostController() noexcept {
    lastControllerError.clear();
    try {
        return CreateController()->Block();
    } catch (const std::exception& e) {
        lastControllerError = WithoutNul(FailureText(e));
    } catch (...) {
        lastControllerError = "Unknown failure in the module";
    }
    return nullptr;
}

const char* LastControllerError() noexcept {
    return lastControllerError.c_str();
}
