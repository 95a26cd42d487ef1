// The host automation object: what a module reaches through the host object of its controller.
//
// Members (late-bound, case-insensitive):
//   "DependencyVersion"            -> integer (8000 by default; a host for edition 7.0.10 answers 7000..7099)
//   "ProductID"                    -> integer
//   "GetMessage"(kind, code)       -> the catalogue text
//   "ExecWork"(caller, parameters, options, mode, var result) -> status
//   "CallHelp"([system, help id])
//   Com_Validator, Com_Kivrel, Com_Counter (properties) -> the service objects of HostServiceObjects.h
//
// Every call is relayed to an IHostServices provider. A call the provider does not serve raises
// EHostServiceUnavailable ("... is not available"), except where the module treats a missing service as
// empty: the calls of the three service objects then answer their empty value (see HostServiceObjects.h).
#pragma once

#include <memory>

#include "host/core/HostServiceLink.h"
#include "host/core/HostServices.h"
#include "platform/base/OleAuto.h"

// The dependency versions a host answers for each edition of the module.
inline constexpr int kHostVersion90 = 8000;
inline constexpr int kHostVersion7010 = 7010;
// The product id a host answers unless configured otherwise (the one the module falls back to).
inline constexpr int kHostDefaultProductId = 3;

// The dependency version for a module edition code (90 or 7010); raises EHostModuleError for another.
int HostVersionForEdition(int editionCode);

struct THostAutomationOptions {
    int dependencyVersion = kHostVersion90;
    int productId = kHostDefaultProductId;
};

class THostAutomation : public TAutoObject {
  public:
    explicit THostAutomation(std::shared_ptr<IHostServices> services = nullptr,
                             THostAutomationOptions options = {});

    int DependencyVersion() const { return options_.dependencyVersion; }
    void SetDependencyVersion(int version) { options_.dependencyVersion = version; }
    int ProductId() const { return options_.productId; }
    void SetProductId(int productId) { options_.productId = productId; }
    void SetServices(std::shared_ptr<IHostServices> services) { link_->Set(std::move(services)); }

  protected:
    THostServiceLink& Link() const { return *link_; }

  private:
    std::shared_ptr<THostServiceLink> link_;
    THostAutomationOptions options_;
    Variant validator_;
    Variant kivrel_;
    Variant counter_;
};

// A new host automation object in a dispatch Variant.
Variant CreateHostAutomation(std::shared_ptr<IHostServices> services = nullptr,
                             THostAutomationOptions options = {});
