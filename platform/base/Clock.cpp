// The clock behind Now, Date and Time: the system's local time unless a test installed another.
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <utility>

#include "platform/base/DateUtils.h"

namespace {

TDateTime SystemNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    // A leap second gives tm_sec 60, so it is held at 59; ms is held at 0 or more because a count
    // before the epoch leaves a negative remainder.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                      static_cast<int>(ms < 0 ? 0 : ms));
}

std::mutex& ClockMutex() {
    static std::mutex m;
    return m;
}

std::function<TDateTime()>& InstalledClock() {
    static std::function<TDateTime()> clock;
    return clock;
}

}  // namespace

TDateTime Now() {
    std::function<TDateTime()> clock;
    {
        std::lock_guard<std::mutex> lock(ClockMutex());
        // The clock is copied under the lock and called outside it, so a clock that calls SetClock
        // cannot deadlock, and a concurrent SetClock cannot swap it mid-call.
        clock = InstalledClock();
    }
    return clock ? clock() : SystemNow();
}

TDateTime Date() {
    return std::trunc(Now());
}

TDateTime Time() {
    const TDateTime now = Now();
    // fabs because dates before day zero are negative and trunc moves toward zero: -1.25 gives
    // 0.25.
    return std::fabs(now - std::trunc(now));
}

void SetClock(std::function<TDateTime()> clock) {
    std::lock_guard<std::mutex> lock(ClockMutex());
    InstalledClock() = std::move(clock);
}

void ResetClock() {
    SetClock(nullptr);
}
