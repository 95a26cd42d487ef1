// A TDateTime split into calendar fields (internal to the date routines).
#pragma once

#include <cstdint>

#include "platform/base/SysTypes.h"

namespace dateparts {

struct Parts {
    int year = 0;  // 0 when the date is outside 0001-01-01 .. 9999-12-31
    int month = 0;
    int day = 0;
    int hour = 0;
    int min = 0;
    int sec = 0;
    int msec = 0;
    std::int64_t dayNumber = 0;  // whole days since 1899-12-30, after rounding the time
};

// The fields of a value, the time rounded to the nearest millisecond.
Parts Split(TDateTime value);

}  // namespace dateparts
