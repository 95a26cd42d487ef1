// TSimpleObjectBroker: the list of application servers a connection may choose from. Data-module
// resources carry one (SOB); the connections in use here are given their address directly and clear
// their broker, so the broker only keeps what the resource sets.
#pragma once

#include "platform/classes/Component.h"

class TSimpleObjectBroker : public TComponent {
    ZTRQ_CLASS(TSimpleObjectBroker, TComponent)
  public:
    explicit TSimpleObjectBroker(TComponent* owner) : TComponent(owner) {}
    bool LoadBalanced() const noexcept { return loadBalanced_; }
    void SetLoadBalanced(bool on) { loadBalanced_ = on; }

  private:
    bool loadBalanced_ = false;
};
