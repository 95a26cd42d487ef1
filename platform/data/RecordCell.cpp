#include "platform/data/RecordCell.h"

#include <cstring>

TRecordCell& TRecordCell::operator=(const TRecordCell& other) {
    if (this != &other) {
        Free();
        raw_.type = varEmpty;
        CopyFrom(other);
    }
    return *this;
}

TRecordCell& TRecordCell::operator=(TRecordCell&& other) noexcept {
    if (this != &other) {
        Free();
        raw_ = other.raw_;
        other.raw_.type = varEmpty;
    }
    return *this;
}

void TRecordCell::CopyFrom(const TRecordCell& other) {
    if (other.raw_.type == kBoxed) {
        raw_.box = new Variant(*other.raw_.box);
        raw_.type = kBoxed;
    } else {
        raw_ = other.raw_;
    }
}

Variant TRecordCell::Get() const {
    switch (raw_.type) {
        case kBoxed:
            return *raw_.box;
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
        case varString:
            return Variant(AnsiString(reinterpret_cast<const char*>(&raw_) + 3, raw_.length));
        default:
            return Variant();
    }
}

bool TRecordCell::SetInline(const Variant& value) {
    const int type = value.VType();
    if (type == varString) {
        const AnsiString text = value.AsString();
        if (text.size() > kTextBytes) return false;
        raw_.length = static_cast<std::uint8_t>(text.size());
        std::memcpy(reinterpret_cast<char*>(&raw_) + 3, text.data(), text.size());
    } else if (type == varSingle || type == varDouble || type == varDate) {
        raw_.real = value.AsFloat();
    } else if (type == varCurrency) {
        raw_.integer = value.AsCurrencyScaled();
    } else if (type == varBoolean) {
        raw_.integer = value.AsBoolean() ? 1 : 0;
    } else if (VarIsNumeric(value)) {
        // The numeric kinds left are the integer ones.
        raw_.integer = value.AsInt64();
    } else if (type != varEmpty && type != varNull) {
        return false;
    }
    raw_.type = static_cast<std::uint16_t>(type);
    return true;
}

bool TRecordCell::Holds(const Variant& value) const {
    if (raw_.type == kBoxed || raw_.type != value.VType()) return false;
    TRecordCell other;
    if (!other.SetInline(value)) return false;
    if (raw_.type == varString)
        return raw_.length == other.raw_.length &&
               std::memcmp(reinterpret_cast<const char*>(&raw_) + 3,
                           reinterpret_cast<const char*>(&other.raw_) + 3, raw_.length) == 0;
    if (raw_.type == varEmpty || raw_.type == varNull) return true;
    return std::memcmp(&raw_.integer, &other.raw_.integer, sizeof raw_.integer) == 0;
}

void TRecordCell::Set(const Variant& value) {
    Free();
    raw_.type = varEmpty;
    if (SetInline(value)) return;
    raw_.box = new Variant(value);
    raw_.type = kBoxed;
}

void TRecordCell::Set(Variant&& value) {
    Free();
    raw_.type = varEmpty;
    if (SetInline(value)) return;
    raw_.box = new Variant(std::move(value));
    raw_.type = kBoxed;
}
