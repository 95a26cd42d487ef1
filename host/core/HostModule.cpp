// Driving a module's controller through the host contract.
#include "host/core/HostModule.h"

#include <iostream>
#include <type_traits>

#include "host/core/HostErrors.h"
#include "platform/base/DateUtils.h"
#include "platform/base/VariantC.h"

namespace {

// A C variant the host owns for the length of one call: an argument made from a Variant, or an out
// value the module fills in.
class TOwnedVariantC {
  public:
    TOwnedVariantC() { VariantC_Init(&value_); }
    explicit TOwnedVariantC(const Variant& v) { VariantToC(v, &value_); }
    ~TOwnedVariantC() { VariantC_Clear(&value_); }
    TOwnedVariantC(const TOwnedVariantC&) = delete;
    TOwnedVariantC& operator=(const TOwnedVariantC&) = delete;
    VariantC* Get() noexcept { return &value_; }
    Variant ToVariant() const { return VariantFromC(value_); }

  private:
    VariantC value_;
};

// A slot the controller's table must have.
template <class F>
F Slot(F slot, const char* operation) {
    if (!slot) throw EHostModuleError(AnsiString("The module's controller has no operation ") + operation);
    return slot;
}

}  // namespace

Variant SessionParams(const THostSession& session) {
    return VarArrayOf({Variant(session.user), Variant(session.company), Variant(session.database),
                       Variant(static_cast<Int64>(session.window)), session.extra,
                       Variant(AnsiString(session.ticket))});
}

THostModule::THostModule(std::shared_ptr<TModuleLibrary> library, const Variant& hostObject)
    : library_(std::move(library)) {
    if (!library_) throw EHostModuleError("No module library to open a program from");
    // Converted before the controller exists, so that a host object without a C form leaks nothing.
    VariantC host;
    VariantToC(hostObject, &host);
    try {
        controller_ = library_->NewController();
    } catch (...) {
        VariantC_Clear(&host);
        throw;
    }
    // The field takes over the reference (the controller clears it when it is destroyed).
    VariantC_Clear(&controller_->hostObject);
    controller_->hostObject = host;
    controller_->notify.code = &THostModule::OnNotify;
    controller_->notify.data = this;
}

THostModule::~THostModule() {
    try {
        Destroy();
    } catch (const std::exception& e) {
        // A destructor cannot raise: the failure is written out so that it is not lost.
        std::cerr << "Freeing the controller of " << library_->Path() << " failed: " << e.what() << '\n';
    }
}

HostController* THostModule::Alive(const char* operation) const {
    if (!controller_) {
        throw EHostModuleError(AnsiString("The module's controller has been freed; ") + operation +
                               " is not possible");
    }
    return controller_;
}

template <class Call>
auto THostModule::Run(const char* operation, Call call) {
    HostController* c = Alive(operation);
    VariantC_Clear(&c->raised);
    pending_ = nullptr;
    auto guarded = [&] {
        try {
            return call(c);
        } catch (const EHostModuleError&) {
            throw;  // the host's own finding (a missing operation)
        } catch (const std::exception& e) {
            // The contract forbids it, but a C++ module may still let one out.
            throw EHostModuleError("The module let a failure out of " + AnsiString(operation) + ": " +
                                   e.what());
        }
    };
    if constexpr (std::is_void_v<decltype(call(c))>) {
        guarded();
        CheckRaised(operation);
    } else {
        auto result = guarded();
        CheckRaised(operation);
        return result;
    }
}

void THostModule::CheckRaised(const char* operation) {
    HostController* c = controller_;
    if (c && c->raised.vt != varEmpty) {
        AnsiString message;
        try {
            message = VarToStr(VariantFromC(c->raised));
        } catch (const Exception&) {
            // A value that is not text: the failure is still reported, without the module's words.
        }
        if (message.empty()) message = AnsiString("The module reported a failure of ") + operation;
        throw EHostCallError(message);
    }
    if (pending_) {
        std::exception_ptr pending = pending_;
        pending_ = nullptr;
        std::rethrow_exception(pending);
    }
}

void THostModule::OnNotify(void* data, int32_t code, HostController* sender) {
    static_cast<THostModule*>(data)->Record(code, sender);
}

void THostModule::Record(int32_t code, HostController* sender) noexcept {
    try {
        const THostNotification n{code, Now()};
        log_.push_back(n);
        if (code == HOST_NOTIFY_DESTROYED) KeepResults(sender ? sender : controller_);
        const auto subscribers = subscribers_;  // a subscriber may unsubscribe itself
        for (const auto& [id, subscriber] : subscribers)
            subscriber(n);
    } catch (...) {
        // The module called us: nothing may unwind through it. The operation that caused the
        // notification raises this once the module has returned.
        if (!pending_) pending_ = std::current_exception();
    }
}

void THostModule::KeepResults(const HostController* controller) {
    if (!controller) return;
    resultCode_ = controller->resultCode;
    resultValue_ = VariantFromC(controller->resultValue);
}

bool THostModule::Open(const Variant& params) {
    TOwnedVariantC p(params);
    return Run("Open", [&](HostController* c) { return Slot(c->vtbl->Open, "Open")(c, p.Get()); }) == 0;
}

bool THostModule::SetParams(const Variant& params) {
    TOwnedVariantC p(params);
    return Run("SetParams",
               [&](HostController* c) { return Slot(c->vtbl->SetParams, "SetParams")(c, p.Get()); }) == 0;
}

bool THostModule::SetMode(int mode, int rights, const Variant& param) {
    TOwnedVariantC p(param);
    return Run("SetMode", [&](HostController* c) {
               return Slot(c->vtbl->SetMode, "SetMode")(c, mode, rights, p.Get());
           }) == 0;
}

void THostModule::SetVisible(bool show) {
    Run("SetVisible", [&](HostController* c) {
        Slot(c->vtbl->SetVisible, "SetVisible")(c, static_cast<int16_t>(show ? -1 : 0));
    });
}

Variant THostModule::RunModal() {
    TOwnedVariantC value;
    Run("RunModal", [&](HostController* c) { Slot(c->vtbl->RunModal, "RunModal")(c, value.Get()); });
    return value.ToVariant();
}

WideString THostModule::GetCaption() {
    TOwnedVariantC caption;
    Run("GetCaption", [&](HostController* c) { Slot(c->vtbl->GetCaption, "GetCaption")(c, caption.Get()); });
    return caption.ToVariant().AsWideString();
}

bool THostModule::GetVisible() {
    return Run("GetVisible", [&](HostController* c) { return Slot(c->vtbl->GetVisible, "GetVisible")(c); }) !=
           0;
}

HWND THostModule::GetHandle() {
    return Run("GetHandle", [&](HostController* c) { return Slot(c->vtbl->GetHandle, "GetHandle")(c); });
}

Variant THostModule::GetInfo() {
    TOwnedVariantC info;
    const int32_t rc =
        Run("GetInfo", [&](HostController* c) { return Slot(c->vtbl->GetInfo, "GetInfo")(c, info.Get()); });
    return rc == 0 ? info.ToVariant() : Variant();
}

bool THostModule::IsEmpty() {
    return Run("IsEmpty", [&](HostController* c) { return Slot(c->vtbl->IsEmpty, "IsEmpty")(c); }) != 0;
}

void THostModule::Close(int flag) {
    Run("Close", [&](HostController* c) { Slot(c->vtbl->Close, "Close")(c, flag); });
}

void THostModule::Destroy() {
    if (!controller_) return;
    HostController* c = controller_;
    auto destroy = Slot(c->vtbl->Destroy, "Destroy");
    pending_ = nullptr;
    // Read while the controller exists: the form's results as they stand (a form still held updates
    // them through its 0x130 notification during the destroy).
    KeepResults(c);
    try {
        destroy(c);
    } catch (const std::exception& e) {
        controller_ = nullptr;
        throw EHostModuleError(AnsiString("The module let a failure out of Destroy: ") + e.what());
    }
    controller_ = nullptr;
    if (pending_) {
        std::exception_ptr pending = pending_;
        pending_ = nullptr;
        std::rethrow_exception(pending);
    }
}

int THostModule::ResultCode() const {
    return controller_ ? controller_->resultCode : resultCode_;
}

Variant THostModule::ResultValue() const {
    return controller_ ? VariantFromC(controller_->resultValue) : resultValue_;
}

std::vector<int> THostModule::NotificationCodes() const {
    std::vector<int> codes;
    codes.reserve(log_.size());
    for (const THostNotification& n : log_)
        codes.push_back(n.code);
    return codes;
}

int THostModule::Subscribe(Subscriber subscriber) {
    const int id = nextSubscriber_++;
    subscribers_.emplace(id, std::move(subscriber));
    return id;
}

void THostModule::Unsubscribe(int id) {
    subscribers_.erase(id);
}
