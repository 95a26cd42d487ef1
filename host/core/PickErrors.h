// The failures of the host's pick windows: a lookup the server does not define or cannot answer, a
// calculator expression that cannot be computed, a request of the wrong shape.
#pragma once

#include "platform/base/Exceptions.h"

PLATFORM_DECLARE_EXCEPTION(EPickError, Exception);
