// The arithmetic of the host's calculator: an expression of numbers with + - * /, unary signs,
// parentheses and a trailing "%" on a number (a hundredth of it). Blanks and thousands separators (",")
// are ignored, so a displayed amount can be the start text.
#pragma once

#include "platform/base/SysTypes.h"

// The value of the expression. Raises EPickError naming the fault for an empty or malformed expression
// and for a division by zero.
double EvaluateExpression(const AnsiString& expression);

// A value as the calculator answers it: up to ten decimals, no trailing zeros, "." as the decimal point,
// no thousands separators ("12.5", "-3", "0.3" for 0.1 + 0.2).
AnsiString CalcValueText(double value);
