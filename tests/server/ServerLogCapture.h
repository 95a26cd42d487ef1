// The application server's log (server/app/ServerLog.h) as a test sees it: kept while the capture lives,
// in place of going to stderr, and the incident numbers of the messages clients get.
#pragma once

#include <mutex>
#include <string>

#include "server/app/ServerLog.h"

class TServerLogCapture {
  public:
    TServerLogCapture() {
        SetServerLogSink([this](const std::string& line) {
            std::lock_guard guard(lock_);
            log_ += line + "\n";
        });
    }
    ~TServerLogCapture() { SetServerLogSink(nullptr); }
    TServerLogCapture(const TServerLogCapture&) = delete;
    TServerLogCapture& operator=(const TServerLogCapture&) = delete;

    std::string Text() const {
        std::lock_guard guard(lock_);
        return log_;
    }
    // The line of the incident ("" when none has its number).
    std::string Incident(const std::string& number) const {
        const std::string log = Text();
        const std::size_t at = number.empty() ? std::string::npos : log.find("incident " + number + " ");
        if (at == std::string::npos) return "";
        const std::size_t start = log.rfind('\n', at);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        return log.substr(from, log.find('\n', at) - from);
    }

  private:
    mutable std::mutex lock_;
    std::string log_;
};

// The incident number ("serial-stamp") that a message a client got names; "" when it names none.
inline std::string IncidentNumber(const std::string& message) {
    std::size_t at = message.find_first_of("0123456789");
    while (at != std::string::npos) {
        const std::size_t end = message.find_first_not_of("0123456789-", at);
        const std::string number =
            message.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::size_t dash = number.find('-');
        if (dash != std::string::npos && dash > 0 && dash + 1 < number.size() &&
            number.find('-', dash + 1) == std::string::npos)
            return number;
        at = end == std::string::npos ? end : message.find_first_of("0123456789", end);
    }
    return "";
}
