// Dates as the server exchanges them with clients: "YYYYMMDD" texts.
#pragma once

#include "platform/base/SysTypes.h"

// The "YYYYMMDD" form of a client's date text: "YYYYMMDD" with or without the separators '/', '-' and
// '.' ("2026/12/05"); today for an empty text. Raises EBadRequest naming what for any other text.
AnsiString ClientDate(const AnsiString& text, const char* what);

// "YYYYMMDD" <-> TDateTime.
TDateTime DateOfText(const AnsiString& yyyymmdd);
AnsiString TextOfDate(TDateTime date);
// Today as "YYYYMMDD" (through the injectable clock).
AnsiString TodayText();
