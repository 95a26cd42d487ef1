// The errors of the application server's methods: a refused session, a call on a session that is not
// signed in, a request of the wrong shape, a statement or value the server does not accept.
#pragma once

#include "platform/base/Exceptions.h"

PLATFORM_DECLARE_EXCEPTION(EAppServerError, Exception);
// "Connect" refused the user, company, database or program, or a call came before a successful
// "Connect" (or after a refused one).
PLATFORM_DECLARE_EXCEPTION(ESessionRefused, EAppServerError);
// A request of the wrong shape: a missing element, an array where text was expected, ...
PLATFORM_DECLARE_EXCEPTION(EBadRequest, EAppServerError);
// A client statement the server does not run (a write through "SimpleSql", an unknown write through
// "TransactionSQL").
PLATFORM_DECLARE_EXCEPTION(ESqlRefused, EAppServerError);
