/*
 * Raises the silent abort and tells exceptions apart by their dynamic type, for showing and
 * logging them.
 */
#include "platform/base/Exceptions.h"

void Abort() {
    throw EAbort("Operation aborted");
}

bool IsSilentAbort(const std::exception& e) noexcept {
    return dynamic_cast<const EAbort*>(&e) != nullptr;
}

const char* ExceptionClassName(const std::exception& e) noexcept {
    if (auto* ex = dynamic_cast<const Exception*>(&e)) return ex->ClassName();
    return "std::exception";
}
