/*
 * Implements the out-of-line parts of TRecordCell: copying, moving, long-text blocks, serialising
 * and the quick equality test. A copy duplicates an owned block or boxed Variant, so each cell
 * frees only its own. A move takes the raw bytes and leaves the source Empty, so the source's
 * destructor frees nothing.
 */
#include "platform/data/RecordCell.h"

#include <cstring>

#include "platform/base/VariantStream.h"

TRecordCell& TRecordCell::operator=(const TRecordCell& other) {
    if (this != &other) {
        Free();
        // CopyFrom expects a cell that owns nothing. Resetting the type after Free means that if
        // the copy throws, the destructor will not free the old pointer again.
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
    // Example: an 18-byte text gives a 22-byte block, with the length copied as 4 unaligned bytes
    // ahead of the text.
    const auto length = static_cast<std::uint32_t>(text.size());
    char* block = new char[sizeof length + text.size()];
    std::memcpy(block, &length, sizeof length);
    std::memcpy(block + sizeof length, text.data(), text.size());
    return block;
}

}  // namespace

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

bool TRecordCell::SetLongText(std::string_view text) {
    // Texts whose size cannot fit the 4-byte length prefix are refused.
    if (text.size() > UINT32_MAX) return false;
    raw_.block = NewTextBlock(text);
    raw_.type = kLongText;
    return true;
}

void TRecordCell::WriteTo(TByteWriter& writer) const {
    switch (raw_.type) {
        case varNull:
            WriteNull(writer);
            return;
        case varDouble:
            WriteReal(writer, raw_.real);
            return;
        case varString:
        case kLongText:
            WriteString(writer, Text());
            return;
        case kBoxed:
            WriteVariant(writer, *raw_.box);
            return;
        default:
            // An inline value: its variant owns nothing.
            WriteVariant(writer, Get());
    }
}

bool TRecordCell::Holds(const Variant& value) const {
    if (raw_.type == kBoxed || VType() != value.VType()) return false;
    // Inline and block texts both report varString, so texts are compared by content.
    if (value.VType() == varString) return Text() == *value.StoredString();
    TRecordCell other;
    if (!other.SetInline(value)) return false;
    // Empty and Null carry no payload, so a matching type code is enough.
    if (raw_.type == varEmpty || raw_.type == varNull) return true;
    // The 8 payload bytes are compared raw. The probe cell stored the value the way SetInline
    // stores this cell's, so reals compare bitwise.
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
