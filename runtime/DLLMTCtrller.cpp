// The controller of a module with one document form.
#include "runtime/DLLMTCtrller.h"

#include <exception>
#include <iostream>

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/ui/Dialogs.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"

ZTRQ_PUBLISHED(TDLLMTCtrller) {}

TClass DLLControllerClass = TDLLMTCtrller::StaticClass();
TClass frmRadicalClass = nullptr;

namespace {

struct TRightsBit {
    int host;
    Word form;
};
// The host's rights bits and the form's command bits they stand for (delete and edit trade places).
constexpr TRightsBit kRightsBits[] = {{0x01, 0x01}, {0x02, 0x08}, {0x04, 0x04}, {0x08, 0x02},
                                      {0x10, 0x10}, {0x20, 0x20}, {0x40, 0x40}, {0x80, 0x80}};
// The form's bit that no host bit stands for: never taken away.
constexpr Word kKeptFormBit = 0x100;

AnsiString MessageOf(const std::exception& e) {
    const auto* ex = dynamic_cast<const Exception*>(&e);
    return ex ? ex->Message() : AnsiString(e.what());
}

// A version message in a dialog. Where none can be shown (no display, nothing scripted) the exception
// that ends the version test carries the text all the same, so the host still reads it.
void ShowVersionMessage(const char* text) {
    try {
        ShowMessage(text);
    } catch (const EDialogNotShown&) {
    }
}

// The form is freed without its failure hiding the one being reported.
void FreeQuietly(TDLLForm* form, const char* why) noexcept {
    try {
        form->Free();
    } catch (const std::exception& e) {
        std::cerr << "Freeing the module's form " << why << ": " << MessageOf(e) << '\n';
    }
}

}  // namespace

Word TDLLMTCtrller::FormRightsOf(int hostRights) {
    Word bits = kKeptFormBit;
    for (const TRightsBit& b : kRightsBits)
        if (hostRights & b.host) bits |= b.form;
    return bits;
}

Byte TDLLMTCtrller::FormOpenModeOf(int hostMode, bool& carriesParam) {
    carriesParam = false;
    switch (hostMode) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            return static_cast<Byte>(hostMode);
        case 7:
        case 8:
            carriesParam = true;
            return static_cast<Byte>(hostMode);
        case 10:
            carriesParam = true;
            return 9;
        case 12:
            return 10;
        case 13:
            return Edition::HasOpenMode13 ? 11 : 0;
        default:
            return 0;
    }
}

void TDLLMTCtrller::BeforeDestruction() {
    if (form_) Close(0);
    inherited::BeforeDestruction();
}

TDLLMTCtrller::~TDLLMTCtrller() {
    if (!form_) return;
    // Only when closing the form failed: its hooks must not outlive this controller.
    TDLLForm* form = form_;
    UnhookFormEvents();
    ForgetForm();
    FreeQuietly(form, "with its controller");
}

// --- Slots 0 to 3 -------------------------------------------------------------------------------------

void TDLLMTCtrller::GetCaption(WideString& caption) {
    if (form_) caption = Variant(form_->CaptionText()).AsWideString();
}

int TDLLMTCtrller::GetVisible() {
    return form_ && form_->Visible() ? -1 : 0;
}

void TDLLMTCtrller::SetVisible(bool show) {
    if (!form_) return;
    form_->SetVisible(show);
    // The form's show handlers (and the host, told of it) may have closed it meanwhile.
    if (!show || !form_) return;
    if (form_->WindowState() == wsMinimized) form_->SetWindowState(wsNormal);
    form_->BringToTop();
}

HWND TDLLMTCtrller::GetHandle() {
    return form_ ? form_->Handle() : 0;
}

// --- Open ---------------------------------------------------------------------------------------------

double TDLLMTCtrller::HostDependencyVersion() {
    return HostObject().Exec("DependencyVersion").AsFloat();
}

void TDLLMTCtrller::RefuseHost(const char* text) {
    ShowVersionMessage(text);
    throw Exception(text);
}

void TDLLMTCtrller::CheckHostVersion() {
    if (8000 < HostDependencyVersion()) RefuseHost(ProgramTooOldText);
    if (8000 > HostDependencyVersion()) RefuseHost(HostTooOldText);
}

void TDLLMTCtrller::TestHostVersion() {
    try {
        if constexpr (Edition::Is7010)
            CheckHostVersion7();
        else
            CheckHostVersion();
    } catch (const std::exception& e) {
        ShowVersionMessage(VersionFailedText);
        throw Exception(VersionFailedText + MessageOf(e));
    }
}

int TDLLMTCtrller::Open(const Variant& params) {
    int result = -1;
    if (!form_) {
        if (!frmRadicalClass)
            throw Exception("QVR DLL Internal Error :\rNot Assign \"frmRadicalClass\" varible");
        if (!frmRadicalClass->InheritsFrom(TDLLForm::StaticClass())) {
            throw EClassError(
                "QVR DLL Internal Error :\r\"frmRadicalClass\" is not a form class of the module: " +
                frmRadicalClass->ClassName());
        }
        form_ = static_cast<TDLLForm*>(frmRadicalClass->CreateComponent(nullptr));
        try {
            // The library's own file: the one that holds this controller's code.
            form_->SetModuleFileName(GetModuleFileName(&frmRadicalClass));
            TestHostVersion();
            form_->SetHostObject(HostObject());
        } catch (...) {
            // The host never hears of a form that failed here: it is freed at once, so that a later
            // Open creates a new one and checks the version again rather than initialise this one.
            TDLLForm* failed = form_;
            ForgetForm();
            FreeQuietly(failed, "that failed its version test");
            throw;
        }
        NotifyCreated();
        if (!form_) return result;  // the host closed it on hearing of it
    }
    HookFormEvents();
    if (form_->InitializeForm(params)) result = 0;
    return result;
}

void TDLLMTCtrller::HookFormEvents() {
    if (hooked_) return;
    savedOnShow_ = form_->OnShow;
    savedOnHide_ = form_->OnHide;
    savedOnDestroy_ = form_->OnDestroy;
    savedOnClose_ = form_->OnClose;
    form_->OnShow = TNotifyEvent(this, &TDLLMTCtrller::NotifyShow);
    form_->OnHide = TNotifyEvent(this, &TDLLMTCtrller::NotifyHide);
    form_->OnDestroy = TNotifyEvent(this, &TDLLMTCtrller::NotifyDestroy);
    form_->OnClose = TCloseEvent(this, &TDLLMTCtrller::NotifyClose);
    hooked_ = true;
}

void TDLLMTCtrller::UnhookFormEvents() {
    if (!hooked_ || !form_) return;
    form_->OnShow = savedOnShow_;
    form_->OnHide = savedOnHide_;
    form_->OnDestroy = savedOnDestroy_;
    form_->OnClose = savedOnClose_;
    hooked_ = false;
}

void TDLLMTCtrller::ForgetForm() {
    form_ = nullptr;
    hooked_ = false;
    destroying_ = false;
    savedOnShow_ = nullptr;
    savedOnHide_ = nullptr;
    savedOnDestroy_ = nullptr;
    savedOnClose_ = nullptr;
}

// --- Slots 5 to 10 ------------------------------------------------------------------------------------

int TDLLMTCtrller::SetParams(const Variant& params) {
    if (!form_ || !VarIsArray(params)) return -1;
    try {
        const Variant& element = params[1];
        if (VarIsArray(element)) {
            form_->SetParamText(element[0].AsString());
            form_->SetParamValue(element[1]);
        } else {
            form_->SetParamText(element.AsString());
        }
    } catch (const std::exception&) {
        // The host asks only whether the parameters were taken: any fault answers -1.
        return -1;
    }
    return 0;
}

int TDLLMTCtrller::SetMode(int mode, int rights, const Variant& param) {
    if (!form_) return -1;
    form_->SetCommandRights(form_->CommandRights() & FormRightsOf(rights));
    form_->UpdateCommandStates();
    if (!form_) return 0;
    bool carriesParam = false;
    form_->SetOpenMode(FormOpenModeOf(mode, carriesParam));
    if (carriesParam) form_->SetModeParam(param);
    return 0;
}

void TDLLMTCtrller::RunModal(Variant& value) {
    if (!form_) return;
    std::exception_ptr failure;
    try {
        form_->ShowModal();
        if (form_) value = form_->ReturnValue();
    } catch (...) {
        failure = std::current_exception();
    }
    // A modal run always ends with the form freed, even when showing it failed.
    Close(0);
    if (failure) std::rethrow_exception(failure);
}

void TDLLMTCtrller::Close(int flag) {
    if (!form_ || destroying_ || form_->ComponentState().Contains(csDestroying)) return;
    if (flag == 0) {
        TCloseAction action = caHide;
        NotifyClose(form_, action);
        if (!form_ || destroying_) return;  // the host freed it on hearing of the close
    }
    TDLLForm* form = form_;
    destroying_ = true;
    form->Free();  // runs NotifyDestroy, which forgets the form
    if (form_ == form) ForgetForm();
}

int TDLLMTCtrller::GetInfo(Variant& info) {
    if (!form_) return -1;
    AnsiString user, company, programCode, programName;
    if (TBrokers* broker = form_->Broker()) {
        user = broker->UserCode();
        company = broker->CompanyCode();
        programCode = broker->ProgramCode();
        programName = broker->GetProgramName();
    }
    info = VarArrayOf({Variant(user), Variant(company), Variant(programCode), Variant(programName)});
    return 0;
}

// --- Slots 12 to 15: the form's events ----------------------------------------------------------------

void TDLLMTCtrller::NotifyShow(TObject* sender) {
    if (savedOnShow_) savedOnShow_(sender);
    FireHostEvent(HOST_NOTIFY_SHOWN);
}

void TDLLMTCtrller::NotifyHide(TObject* sender) {
    if (savedOnHide_) savedOnHide_(sender);
    FireHostEvent(HOST_NOTIFY_HIDDEN);
}

void TDLLMTCtrller::NotifyDestroy(TObject* sender) {
    struct TForget {
        TDLLMTCtrller* c;
        ~TForget() { c->ForgetForm(); }
    } forget{this};  // in every case the form is gone afterwards
    if (!form_) return;
    destroying_ = true;
    SetResultCode(form_->ResultCode());
    SetResultValue(form_->ReturnValue());
    if (savedOnDestroy_) savedOnDestroy_(sender);
    FireHostEvent(HOST_NOTIFY_DESTROYED);
}

void TDLLMTCtrller::NotifyClose(TObject* sender, TCloseAction& action) {
    if (savedOnClose_) savedOnClose_(sender, action);
    FireHostEvent(HOST_NOTIFY_CLOSED);
}
