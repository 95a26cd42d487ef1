// Reading the values of a request: the arguments of a server method and the elements of the arrays the
// clients send. A value of the wrong kind fails with EBadRequest naming the call and the value, never
// with a bare conversion error.
#pragma once

#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

class TRequest {
  public:
    // what: the call ("Connect", "SimpleSql", ...) as the messages name it. values: a one-dimensional
    // array (its elements are read from its low bound on) or a single value (read as a one-element
    // array).
    TRequest(const char* what, const Variant& values);

    int Count() const noexcept { return static_cast<int>(items_.size()); }
    // Raises unless the request has at least count elements.
    void RequireCount(int count, const char* shape) const;

    // Element i (0-based); Empty when the request is shorter.
    const Variant& Value(int i) const;
    // Text: strings, numbers and booleans as their text; Empty and Null as "". An array or an object
    // raises.
    AnsiString Text(int i, const char* name) const;
    // Text that must not be blank (trimmed).
    AnsiString RequiredText(int i, const char* name) const;
    int Integer(int i, const char* name) const;
    double Number(int i, const char* name) const;
    bool Boolean(int i, const char* name) const;
    // A nested request: element i read as an array (or a single value).
    TRequest Nested(int i, const char* name) const;

    [[noreturn]] void Fail(const AnsiString& problem) const;
    // The call the messages name.
    const char* What() const noexcept { return what_; }

  private:
    const char* what_;
    std::vector<Variant> items_;
};

// The elements of a one-dimensional array from its low bound on; a single value as one element; Empty
// as none. A multi-dimensional array raises EBadRequest.
std::vector<Variant> ArrayElements(const Variant& value, const char* what);

// Text of a scalar value for SQL: an ANSI text stays as it is, a wide text is converted to the process's
// code page. Raises EBadRequest for arrays and objects.
AnsiString ScalarText(const Variant& value, const char* what);
