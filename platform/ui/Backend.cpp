#include "platform/ui/Backend.h"

namespace {
TUiBackend*& BackendSlot() {
    static TUiBackend* backend = nullptr;
    return backend;
}
}  // namespace

TUiBackend* UiBackend() {
    return BackendSlot();
}

TUiBackend* SetUiBackend(TUiBackend* backend) {
    TUiBackend* previous = BackendSlot();
    BackendSlot() = backend;
    return previous;
}
