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

namespace {

// A long text's block: its length (4 bytes), then its bytes.
char* NewTextBlock(std::string_view text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    char* block = new char[sizeof length + text.size()];
    std::memcpy(block, &length, sizeof length);
    std::memcpy(block + sizeof length, text.data(), text.size());
    return block;
}

}  // namespace

std::string_view TRecordCell::Text() const noexcept {
    if (raw_.type == kLongText) {
        std::uint32_t length = 0;
        std::memcpy(&length, raw_.block, sizeof length);
        return {raw_.block + sizeof length, length};
    }
    return {reinterpret_cast<const char*>(&raw_) + 3, raw_.length};
}

void TRecordCell::CopyFrom(const TRecordCell& other) {
    if (other.raw_.type == kBoxed) {
        raw_.box = new Variant(*other.raw_.box);
        raw_.type = kBoxed;
    } else if (other.raw_.type == kLongText) {
        raw_.block = NewTextBlock(other.Text());
        raw_.type = kLongText;
    } else {
        raw_ = other.raw_;
    }
}

Variant TRecordCell::Get() const {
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

bool TRecordCell::SetLongText(std::string_view text) {
    if (text.size() > UINT32_MAX) return false;
    raw_.block = NewTextBlock(text);
    raw_.type = kLongText;
    return true;
}

bool TRecordCell::Holds(const Variant& value) const {
    if (raw_.type == kBoxed || VType() != value.VType()) return false;
    if (value.VType() == varString) return Text() == *value.StoredString();
    TRecordCell other;
    if (!other.SetInline(value)) return false;
    if (raw_.type == varEmpty || raw_.type == varNull) return true;
    return std::memcmp(&raw_.integer, &other.raw_.integer, sizeof raw_.integer) == 0;
}

void TRecordCell::Box(const Variant& value) {
    raw_.box = new Variant(value);
    raw_.type = kBoxed;
}

void TRecordCell::Box(Variant&& value) {
    raw_.box = new Variant(std::move(value));
    raw_.type = kBoxed;
}
