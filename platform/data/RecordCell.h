// TRecordCell: one value of a stored record in 16 bytes, where a Variant takes 48.
//
// The values records hold most are kept in the cell itself: Empty, Null, the integer kinds, booleans,
// single and double reals, currency, dates, and ANSI texts of up to 13 bytes. A longer ANSI text is
// kept in one block of its own (its length, then its bytes); any other value (a wide text, an array, an
// object, a reference) as a Variant of its own. The cell owns either. Either way Get gives back the value
// exactly as it was set: the same type code and the same value.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/base/Variant.h"

class TByteWriter;

class TRecordCell {
  public:
    TRecordCell() noexcept { raw_.type = varEmpty; }
    TRecordCell(const TRecordCell& other) { CopyFrom(other); }
    TRecordCell(TRecordCell&& other) noexcept : raw_(other.raw_) { other.raw_.type = varEmpty; }
    TRecordCell& operator=(const TRecordCell& other);
    TRecordCell& operator=(TRecordCell&& other) noexcept;
    ~TRecordCell() { Free(); }

    // The value held.
    Variant Get() const {
        switch (raw_.type) {
            case kBoxed:
                return *raw_.box;
            case kLongText:
            case varString:
                return Variant(AnsiString(Text()));
            case varEmpty:
                return Variant();
            case varNull:
                return Variant::Null();
            case varSmallint:
                return Variant(static_cast<std::int16_t>(raw_.integer));
            case varInteger:
                return Variant(static_cast<std::int32_t>(raw_.integer));
            case varShortInt:
                return Variant(static_cast<std::int8_t>(raw_.integer));
            case varByte:
                return Variant(static_cast<std::uint8_t>(raw_.integer));
            case varWord:
                return Variant(static_cast<std::uint16_t>(raw_.integer));
            case varLongWord:
                return Variant(static_cast<std::uint32_t>(raw_.integer));
            case varInt64:
                return Variant(static_cast<std::int64_t>(raw_.integer));
            case varBoolean:
                return Variant(raw_.integer != 0);
            case varSingle:
                return Variant(static_cast<float>(raw_.real));
            case varDouble:
                return Variant(raw_.real);
            case varCurrency:
                return Variant::FromCurrencyScaled(raw_.integer);
            case varDate:
                return Variant::FromDate(raw_.real);
            default:
                return Variant();
        }
    }
    void Set(const Variant& value) {
        Free();
        raw_.type = varEmpty;
        Init(value);
    }
    void Set(Variant&& value) {
        Free();
        raw_.type = varEmpty;
        Init(std::move(value));
    }
    // Gives a cell that owns nothing (an inline value, as a record's null cells are when it is taken
    // from its store) its value: Set without freeing the old one.
    void Init(const Variant& value) {
        if (!SetInline(value)) Box(value);
    }
    void Init(Variant&& value) {
        if (!SetInline(value)) Box(std::move(value));
    }
    void InitNull() noexcept { raw_.type = varNull; }
    // Init with a varString of these bytes, or a varDouble, made of the value without a variant.
    void InitText(std::string_view text) { SetText(text); }
    void InitReal(double value) noexcept {
        raw_.real = value;
        raw_.type = varDouble;
    }
    // The type code of the value held (as Variant::VType gives it).
    int VType() const noexcept {
        if (raw_.type == kBoxed) return raw_.box->VType();
        return raw_.type == kLongText ? static_cast<int>(varString) : raw_.type;
    }
    bool IsEmpty() const noexcept { return VType() == varEmpty; }
    bool IsNull() const noexcept { return raw_.type == varNull; }
    // Writes the value as WriteVariant writes Get() (VariantStream.h), without making a variant of a text.
    void WriteTo(TByteWriter& writer) const;
    // True when the cell holds a block or a boxed value of its own (destroying it frees them).
    bool Owns() const noexcept { return raw_.type == kBoxed || raw_.type == kLongText; }
    // True when the cell holds the value itself (same type code, same value) without boxing: a quick
    // test of equality. False says nothing.
    bool Holds(const Variant& value) const;

  private:
    // The type code of a cell whose value lives in box, and of one whose text lives in block.
    static constexpr std::uint16_t kBoxed = 0xFFFF;
    static constexpr std::uint16_t kLongText = 0xFFFE;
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
            char* block;
            char more[8];
        };
    };
    static_assert(sizeof(Raw) == 16);

    void Free() noexcept {
        if (raw_.type == kBoxed) delete raw_.box;
        if (raw_.type == kLongText) delete[] raw_.block;
    }
    // The text of a cell of either kind of ANSI text.
    std::string_view Text() const noexcept {
        if (raw_.type == kLongText) {
            std::uint32_t length = 0;
            std::memcpy(&length, raw_.block, sizeof length);
            return {raw_.block + sizeof length, length};
        }
        return {reinterpret_cast<const char*>(&raw_) + 3, raw_.length};
    }
    void CopyFrom(const TRecordCell& other);
    // Keeps the value in the cell when it fits (copying it as the variant stores it, without
    // conversion); false when it must be boxed. The cell is Empty and owns nothing when called.
    bool SetInline(const Variant& value) {
        const int type = value.VType();
        if (type == varString) return SetText(*value.StoredString());
        if (type == varSingle || type == varDouble || type == varDate) {
            raw_.real = *value.StoredReal();
        } else if (type == varBoolean) {
            raw_.integer = *value.StoredInteger() != 0 ? 1 : 0;
        } else if (VarTypeIsInteger(type) || type == varCurrency) {
            raw_.integer = *value.StoredInteger();
        } else if (type != varEmpty && type != varNull) {
            // Wide texts, arrays, objects, error codes and references.
            return false;
        }
        raw_.type = static_cast<std::uint16_t>(type);
        return true;
    }
    bool SetText(std::string_view text) {
        if (text.size() > kTextBytes) return SetLongText(text);
        const std::size_t n = text.size();
        raw_.length = static_cast<std::uint8_t>(n);
        // Copies of fixed sizes (overlapping when the text is shorter) in place of a call to memcpy.
        char* to = reinterpret_cast<char*>(&raw_) + 3;
        const char* from = text.data();
        if (n >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
        } else if (n > 0) {
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        }
        raw_.type = varString;
        return true;
    }
    bool SetLongText(std::string_view text);
    void Box(const Variant& value);
    void Box(Variant&& value);

    Raw raw_;
};
