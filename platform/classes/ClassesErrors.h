// The exception classes of the component model.
#pragma once

#include "platform/base/Exceptions.h"

// Owner tree and names: "A component named X already exists", "'1a' is not a valid component name".
PLATFORM_DECLARE_EXCEPTION(EComponentError, Exception);
// Class registry: "Class TFoo not found", "A class named TFoo already exists", abstract classes.
PLATFORM_DECLARE_EXCEPTION(EClassError, Exception);
PLATFORM_DECLARE_EXCEPTION(EClassNotFound, EClassError);
// Published properties: a value that does not fit the property's type.
PLATFORM_DECLARE_EXCEPTION(EPropertyError, Exception);
PLATFORM_DECLARE_EXCEPTION(EPropertyConvertError, EPropertyError);
// An operation that is not allowed in the object's state (calling an unassigned event, posting a
// message whose payload cannot outlive the call).
PLATFORM_DECLARE_EXCEPTION(EInvalidOperation, Exception);
// Resources: an unknown resource, a duplicate registration.
PLATFORM_DECLARE_EXCEPTION(EResNotFound, Exception);
PLATFORM_DECLARE_EXCEPTION(EFilerError, Exception);

// An error while reading a form resource. The message starts with the resource name and the line,
// "TfrmMain(12): Class TNoSuch not found", and both are kept apart for callers that report them.
class EReadError : public EFilerError {
  public:
    EReadError(const AnsiString& resource, int line, const AnsiString& text)
        : EFilerError(resource + "(" + std::to_string(line) + "): " + text),
          resource_(resource),
          line_(line),
          text_(text) {}
    const char* ClassName() const noexcept override { return "EReadError"; }
    const AnsiString& ResourceName() const noexcept { return resource_; }
    int Line() const noexcept { return line_; }
    // The message without the resource name and line.
    const AnsiString& Text() const noexcept { return text_; }

  private:
    AnsiString resource_;
    int line_;
    AnsiString text_;
};
