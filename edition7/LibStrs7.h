// String utilities that only edition 7.0.10 has.
#pragma once

#include "platform/base/SysTypes.h"

// The text read as a number by the runtime's numeric conversion: blanks before it, an optional sign,
// digits with "." as the decimal point and an optional exponent, and nothing after it. The default
// when the conversion stops at a position it cannot read (an empty text included).
double TextToRealOr(const AnsiString& text, double defaultValue);
