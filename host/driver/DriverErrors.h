// The failures of the host engine and the scripted driver.
#pragma once

#include "platform/base/Exceptions.h"

// A host engine used out of order (a program opened before sign-in), a sign-in the server refused, or a
// driver script that cannot be run (an unknown command, a missing argument, an expectation not met).
PLATFORM_DECLARE_EXCEPTION(EHostDriverError, Exception);
