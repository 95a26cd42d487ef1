// A host automation object that answers "DependencyVersion" with a set value and counts the questions.
#pragma once

#include <utility>

#include "platform/base/OleAuto.h"

class TVersionHost : public TAutoObject {
  public:
    explicit TVersionHost(Variant version) : version(std::move(version)) {
        DefineProperty("DependencyVersion", [this](Args&) {
            ++calls;
            return this->version;
        });
    }
    Variant version;
    int calls = 0;
};
