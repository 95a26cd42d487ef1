/*
 * Publishes TSimpleObjectBroker's LoadBalanced property through its getter and setter, with false
 * as its default.
 */
#include "platform/data/SimpleObjectBroker.h"

#include "platform/classes/ClassBuilder.h"

ZTRQ_PUBLISHED(TSimpleObjectBroker) {
    c.Property("LoadBalanced", &TSimpleObjectBroker::LoadBalanced, &TSimpleObjectBroker::SetLoadBalanced)
        .Default(false);
}
