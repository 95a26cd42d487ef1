// The host automation object.
#include "host/core/HostAutomation.h"

#include "host/core/HostArgs.h"
#include "host/core/HostErrors.h"
#include "host/core/HostServiceObjects.h"

// Edition 90 gives kHostVersion90 (8000) and 7010 gives kHostVersion7010; any other code raises
// instead of falling back to a default.
int HostVersionForEdition(int editionCode) {
    switch (editionCode) {
        case 90:
            return kHostVersion90;
        case 7010:
            return kHostVersion7010;
        default:
            throw EHostModuleError("No host dependency version for module edition " +
                                   std::to_string(editionCode));
    }
}

IHostServices& THostServiceLink::Get() const {
    // Serves nothing: every call raises EHostServiceUnavailable.
    static IHostServices none;
    // The provider is looked up on each call because SetServices may replace it after the service
    // objects were made; the static fallback is one instance for every link.
    return services_ ? *services_ : none;
}

THostAutomation::THostAutomation(std::shared_ptr<IHostServices> services, THostAutomationOptions options)
    : link_(std::make_shared<THostServiceLink>(std::move(services))), options_(options) {
    // All three service objects hold the same link, so a later SetServices changes their provider
    // too; each property returns the object made here on every read.
    validator_ = CreateAutoObject<THostValidator>(link_);
    kivrel_ = CreateAutoObject<THostKivrel>(link_);
    counter_ = CreateAutoObject<THostCounter>(link_);

    // options_ is read at call time, so SetDependencyVersion and SetProductId take effect after
    // construction.
    DefineProperty("DependencyVersion", [this](Args&) { return Variant(options_.dependencyVersion); });
    DefineProperty("ProductID", [this](Args&) { return Variant(options_.productId); });
    DefineProperty("Com_Validator", [this](Args&) { return validator_; });
    DefineProperty("Com_Kivrel", [this](Args&) { return kivrel_; });
    DefineProperty("Com_Counter", [this](Args&) { return counter_; });

    DefineMethod(
        "GetMessage",
        [this](Args& args) {
            const THostArgs a("GetMessage", args);
            const AnsiString kind = a.Text(0, "kind");
            const AnsiString code = a.Text(1, "code");
            return Variant(link_->Get().GetMessage(kind, code));
        },
        2);
    DefineMethod(
        "ExecWork",
        [this](Args& args) {
            const THostArgs a("ExecWork", args);
            // [user, company, program code] and, when the caller has a window, its handle.
            const Variant caller = a.ArrayAtLeast(0, "caller", 3);
            const Variant options = a.Array(2, "options", 3);
            const int mode = a.Integer(3, "mode");
            Variant result;
            // Argument 1 goes through unchecked; should the provider raise, Put is never reached
            // and argument 4 keeps its value.
            const int status = link_->Get().ExecWork(caller, a.Value(1), options, mode, result);
            // The result goes back through by-reference argument 4, while the status is the return
            // value.
            a.Put(4, result);
            return Variant(status);
        },
        5);
    DefineMethod(
        "CallHelp",
        [this](Args& args) {
            const THostArgs a("CallHelp", args);
            // Exactly two elements, both read as text by ElementText.
            const Variant& request = a.Array(0, "[system, help id]", 2);
            // Help is a missing service like any other when nothing serves it: no error for the module.
            ServedOrEmpty(
                [&] {
                    link_->Get().CallHelp(THostArgs::ElementText(request, 0),
                                          THostArgs::ElementText(request, 1));
                    return true;
                },
                false);
            // The caller gets Empty whether or not help was served.
            return Variant();
        },
        1);
}

Variant CreateHostAutomation(std::shared_ptr<IHostServices> services, THostAutomationOptions options) {
    return CreateAutoObject<THostAutomation>(std::move(services), options);
}
