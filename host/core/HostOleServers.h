// The host's objects as in-process automation servers, for a form started without the host.
//
//   "QuorvelWorkCenter.Manager": a host automation object (HostAutomation.h) with one more member,
//       "Connect"() -> 0, which signs in with the host's own session (the form then uses the object as
//       its host object, and "ExecWork" to start other programs).
//   "CounterC.Class1": the counter service object ("GetSysInfo", "GETCOUNTER").
//   "TronvaskC.Class1": the transaction manager (TransactionManagerObject.h).
//
// Every object created shares one provider.
#pragma once

#include <memory>

#include "host/core/HostAutomation.h"

inline constexpr const char* kWorkCenterProgId = "QuorvelWorkCenter.Manager";
inline constexpr const char* kCounterProgId = "CounterC.Class1";

class THostWorkCenter : public THostAutomation {
  public:
    explicit THostWorkCenter(std::shared_ptr<IHostServices> services, THostAutomationOptions options = {});
};

// Registers the three ProgIDs in the process's ProgID registry (replacing earlier registrations).
void RegisterHostOleServers(std::shared_ptr<IHostServices> services, THostAutomationOptions options = {});
void UnregisterHostOleServers();
