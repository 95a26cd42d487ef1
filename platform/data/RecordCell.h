// TRecordCell: one value of a stored record in 16 bytes, where a Variant takes 48.
//
// The values records hold most are kept in the cell itself: Empty, Null, the integer kinds, booleans,
// single and double reals, currency, dates, and ANSI texts of up to 13 bytes. Any other value (a
// longer text, a wide text, an array, an object, a reference) is kept as a Variant of its own that the
// cell owns. Either way Get gives back the value exactly as it was set: the same type code and the same
// value.
#pragma once

#include <cstdint>

#include "platform/base/Variant.h"

class TRecordCell {
  public:
    TRecordCell() noexcept { raw_.type = varEmpty; }
    TRecordCell(const TRecordCell& other) { CopyFrom(other); }
    TRecordCell(TRecordCell&& other) noexcept : raw_(other.raw_) { other.raw_.type = varEmpty; }
    TRecordCell& operator=(const TRecordCell& other);
    TRecordCell& operator=(TRecordCell&& other) noexcept;
    ~TRecordCell() { Free(); }

    // The value held.
    Variant Get() const;
    void Set(const Variant& value);
    void Set(Variant&& value);
    // The type code of the value held (as Variant::VType gives it).
    int VType() const noexcept { return raw_.type == kBoxed ? raw_.box->VType() : raw_.type; }
    bool IsEmpty() const noexcept { return VType() == varEmpty; }
    // True when the cell holds the value itself (same type code, same value) without boxing: a quick
    // test of equality. False says nothing.
    bool Holds(const Variant& value) const;

  private:
    // The type code of a cell whose value lives in box.
    static constexpr std::uint16_t kBoxed = 0xFFFF;
    static constexpr std::size_t kTextBytes = 13;

    // Bytes 0-1 the type code; a text keeps its length in byte 2 and its bytes from byte 3 on; a number
    // keeps its value in bytes 8-15.
    struct Raw {
        std::uint16_t type;
        std::uint8_t length;
        char text[5];
        union {
            std::int64_t integer;
            double real;
            Variant* box;
            char more[8];
        };
    };
    static_assert(sizeof(Raw) == 16);

    void Free() noexcept {
        if (raw_.type == kBoxed) delete raw_.box;
    }
    void CopyFrom(const TRecordCell& other);
    // Keeps the value in the cell when it fits; false when it must be boxed.
    bool SetInline(const Variant& value);

    Raw raw_;
};
