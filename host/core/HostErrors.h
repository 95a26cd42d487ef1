// The failures of the host core.
#pragma once

#include "platform/base/Exceptions.h"

// A module library that cannot be used: a missing file, a library that does not load, a missing export,
// a controller that was not created or that breaks the contract.
PLATFORM_DECLARE_EXCEPTION(EHostModuleError, Exception);

// An operation of a module's controller that failed and reported its message through the contract.
PLATFORM_DECLARE_EXCEPTION(EHostCallError, Exception);

// A host service that is not served (no service provider, or a provider that does not serve the call).
PLATFORM_DECLARE_EXCEPTION(EHostServiceUnavailable, EOleError);
