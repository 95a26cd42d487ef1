// The exception classes of the platform.
//
// Every failure is an Exception (or a descendant) carrying a message; ClassName() names the class the
// way the module's logs and messages show it. EAbort is the silent abort: code that catches exceptions to
// show them must let an EAbort pass without a message (IsSilentAbort tells it apart).
#pragma once

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/SysTypes.h"

class Exception : public std::exception {
  public:
    explicit Exception(AnsiString message) : message_(std::move(message)) {}
    ~Exception() override = default;

    const AnsiString& Message() const noexcept { return message_; }
    void SetMessage(AnsiString message) { message_ = std::move(message); }
    virtual const char* ClassName() const noexcept { return "Exception"; }
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    AnsiString message_;
};

#define PLATFORM_DECLARE_EXCEPTION(Name, Base)                            \
    class Name : public Base {                                            \
      public:                                                             \
        using Base::Base;                                                 \
        const char* ClassName() const noexcept override { return #Name; } \
    }

// The silent abort: stops an operation without any message being shown.
PLATFORM_DECLARE_EXCEPTION(EAbort, Exception);
PLATFORM_DECLARE_EXCEPTION(EConvertError, Exception);
PLATFORM_DECLARE_EXCEPTION(EVariantError, Exception);
PLATFORM_DECLARE_EXCEPTION(EOleError, Exception);
PLATFORM_DECLARE_EXCEPTION(EListError, Exception);
PLATFORM_DECLARE_EXCEPTION(EStringListError, Exception);
PLATFORM_DECLARE_EXCEPTION(ECodePageError, Exception);
PLATFORM_DECLARE_EXCEPTION(EIniFileError, Exception);
PLATFORM_DECLARE_EXCEPTION(ERangeError, Exception);

// An I/O failure with its error code (an errno value).
class EInOutError : public Exception {
  public:
    EInOutError(AnsiString message, int errorCode) : Exception(std::move(message)), errorCode_(errorCode) {}
    const char* ClassName() const noexcept override { return "EInOutError"; }
    int ErrorCode() const noexcept { return errorCode_; }

  private:
    int errorCode_;
};

// A database failure.
PLATFORM_DECLARE_EXCEPTION(EDatabaseError, Exception);

// A database-engine failure carrying the engine's list of (code, message) pairs.
class EDBEngineError : public EDatabaseError {
  public:
    struct Entry {
        int code = 0;
        AnsiString message;
    };
    EDBEngineError(AnsiString message, std::vector<Entry> errors)
        : EDatabaseError(std::move(message)), errors_(std::move(errors)) {}
    const char* ClassName() const noexcept override { return "EDBEngineError"; }
    int ErrorCount() const noexcept { return static_cast<int>(errors_.size()); }
    const Entry& Errors(int index) const { return errors_.at(static_cast<std::size_t>(index)); }

  private:
    std::vector<Entry> errors_;
};

// Raises the silent abort.
[[noreturn]] void Abort();

// True when the exception is a silent abort (EAbort or a descendant).
bool IsSilentAbort(const std::exception& e) noexcept;

// The class name of any exception: Exception::ClassName(), or "std::exception" for foreign ones.
const char* ExceptionClassName(const std::exception& e) noexcept;
