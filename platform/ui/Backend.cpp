/*
 * Keeps the installed display backend in a function-local static slot, and counts every warning
 * beep, passing each one on to the backend when one is installed.
 */
#include "platform/ui/Backend.h"

namespace {
TUiBackend*& BackendSlot() {
    static TUiBackend* backend = nullptr;
    return backend;
}
int beepCount = 0;
}  // namespace

TUiBackend* UiBackend() {
    return BackendSlot();
}

TUiBackend* SetUiBackend(TUiBackend* backend) {
    TUiBackend* previous = BackendSlot();
    // Only swaps the raw pointer. Neither backend is deleted here.
    BackendSlot() = backend;
    return previous;
}

void MessageBeep(unsigned) {
    // Counted before the backend check, so headless beeps are counted too.
    ++beepCount;
    if (TUiBackend* backend = UiBackend()) backend->Beep();
}

int MessageBeepCount() {
    return beepCount;
}
