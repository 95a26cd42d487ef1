// Reading the arguments of a late-bound call to a host member, with errors that name the member and the
// argument. The module calls the host by name with untyped values; a value of the wrong kind must fail
// with a message that says which call and which argument, not with a bare conversion error.
#pragma once

#include "platform/base/OleAuto.h"
#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

class THostArgs {
  public:
    THostArgs(const char* member, TAutoObject::Args& args) : member_(member), args_(args) {}

    // Text: strings, numbers and booleans as their text; Empty and Null as "".
    AnsiString Text(int index, const char* what) const;
    // An integer (a number, or a text holding one).
    int Integer(int index, const char* what) const;
    bool Boolean(int index, const char* what) const;
    // A window handle (a number; Empty is 0).
    HWND Handle(int index, const char* what) const;
    // A one-dimensional array; with count >= 0 it must hold exactly that many elements, with minCount
    // at least that many.
    const Variant& Array(int index, const char* what, int count) const;
    const Variant& ArrayAtLeast(int index, const char* what, int minCount) const;
    // The argument as it came.
    const Variant& Value(int index) const { return args_[static_cast<std::size_t>(index)]; }
    // Hands a value back through a by-reference argument.
    void Put(int index, Variant value) const { args_[static_cast<std::size_t>(index)] = std::move(value); }

    // Element i of a one-dimensional array read by Array(), as text or as an integer.
    static AnsiString ElementText(const Variant& array, int i);

    [[noreturn]] void Fail(int index, const char* what, const AnsiString& problem) const;

  private:
    const char* member_;
    TAutoObject::Args& args_;
};
