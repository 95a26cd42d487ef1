// The service provider that the host automation object and its service objects share.
#pragma once

#include <memory>

#include "host/core/HostErrors.h"
#include "host/core/HostServices.h"

// Shared by the host and its service objects, so that the provider can be set late or replaced while
// the module holds the service objects.
class THostServiceLink {
  public:
    explicit THostServiceLink(std::shared_ptr<IHostServices> services) : services_(std::move(services)) {}
    void Set(std::shared_ptr<IHostServices> services) { services_ = std::move(services); }
    // The provider, or one that serves nothing when none is set.
    IHostServices& Get() const;

  private:
    std::shared_ptr<IHostServices> services_;
};

// Runs a service call whose answer the module treats as empty when the service is missing: a call the
// provider does not serve answers emptyValue instead of raising.
template <class Call, class T>
T ServedOrEmpty(Call call, T emptyValue) {
    try {
        return call();
    } catch (const EHostServiceUnavailable&) {
        return emptyValue;
    }
}
