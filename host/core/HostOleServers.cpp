// The work-center and counter objects in the ProgID registry.
#include "host/core/HostOleServers.h"

#include "host/core/HostServiceObjects.h"
#include "host/core/TransactionManagerObject.h"

// The work-center object is a full host automation object built over services directly, not over
// the shared link that the other two factories use; it only adds "Connect".
THostWorkCenter::THostWorkCenter(std::shared_ptr<IHostServices> services, THostAutomationOptions options)
    : THostAutomation(std::move(services), options) {
    DefineMethod("Connect", [this](Args&) {
        // No ServedOrEmpty wraps this call, so "Connect" answers 0 only after the provider's
        // Connect returns. A provider that does not serve it lets EHostServiceUnavailable out to
        // the module.
        Link().Get().Connect();
        return Variant(0);
    });
}

void RegisterHostOleServers(std::shared_ptr<IHostServices> services, THostAutomationOptions options) {
    // One link per registration, captured by the counter and transaction-manager factories, so
    // every object those factories create shares the same provider.
    auto link = std::make_shared<THostServiceLink>(services);
    RegisterOleObjectFactory(kWorkCenterProgId, [services, options] {
        return CreateAutoObject<THostWorkCenter>(services, options);
    });
    RegisterOleObjectFactory(kCounterProgId, [link] { return CreateAutoObject<THostCounter>(link); });
    RegisterOleObjectFactory(kTransactionManagerProgId,
                             [link] { return CreateAutoObject<THostTransactionManager>(link); });
}

void UnregisterHostOleServers() {
    UnregisterOleObjectFactory(kWorkCenterProgId);
    UnregisterOleObjectFactory(kCounterProgId);
    UnregisterOleObjectFactory(kTransactionManagerProgId);
}
