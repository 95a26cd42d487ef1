// The signed-in user's display language: the stand-in for the system's per-user interface language.
//
// The host sets it when a user signs in (CHS, CHT or ENG, the user's language on the server) and clears
// it when nobody is signed in; the module reads it where the system would ask for the user's interface
// language (the client configuration takes it when its own settings name no language). The empty text
// means that no user language is known.
#pragma once

#include "platform/base/SysTypes.h"

// "" until the host sets one. Thread-safe.
AnsiString GetUserUILanguage();
// The language is kept upper-cased and trimmed; "" clears it.
void SetUserUILanguage(const AnsiString& language);
