// VariantStream: a compact, versioned binary encoding of Variant values over a byte writer and a
// bounds-checked byte reader. The data packets and the server's wire protocol are built on it.
//
// Primitives (TByteWriter / TByteReader): fixed-width integers and IEEE doubles little-endian; counts and
// lengths as unsigned LEB128 ("varuint": 7 bits a byte, low group first, at most 10 bytes); byte strings
// as a varuint length and the bytes.
//
// A value is one tag byte and a payload:
//   tag & 0x7F  the type: the automation type code for varEmpty..varInt64 (0x00..0x14), 0x40 for
//               varString. varDispatch, varUnknown and any other code cannot be written.
//   tag & 0x80  an array of that element type (0x0C, varVariant, for arrays of any values).
//   payload     Empty, Null: none. ShortInt, Byte, Boolean (0 or 1): 1 byte. Smallint, Word: 2.
//               Integer, LongWord, Error: 4. Single: 4 (IEEE single). Double, Date: 8 (IEEE double).
//               Int64, Currency (scaled by 10,000): 8. String: varuint length and the bytes (the ANSI
//               code page's bytes as they stand). OleStr: varuint count of UTF-16 code units and the
//               units, little-endian.
//   array       varuint dimension count, per dimension an int32 low bound and a varuint element count,
//               then every element in storage order (the last index varying fastest): for a varVariant
//               array each element is a full tagged value (so arrays nest), for a typed array only the
//               payload of the element type.
// A by-reference variant is written as the value it refers to.
//
// VariantToBytes / VariantFromBytes frame one value with the format version byte; WriteVariant /
// ReadVariant write and read a bare value inside a larger format that carries its own version.
//
// Reading hostile input is safe: every read is bounds-checked; a count or length is refused unless the
// remaining input can hold that many items at their smallest encoded size; elements of an array are read
// before its storage is built, so memory stays proportional to the input actually consumed; nesting and
// dimension counts have limits, and so may the memory the decoded value takes (an element of one byte on
// the wire takes a whole Variant in memory). Any fault raises EVariantReadError naming what is wrong and
// the offset.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

// Any failure of the variant encoding.
PLATFORM_DECLARE_EXCEPTION(EVariantStreamError, Exception);
// A value that cannot be encoded (a dispatch object, nesting deeper than the limit).
PLATFORM_DECLARE_EXCEPTION(EVariantWriteError, EVariantStreamError);
// Truncated or inconsistent input.
PLATFORM_DECLARE_EXCEPTION(EVariantReadError, EVariantStreamError);

// The version byte that VariantToBytes writes.
inline constexpr std::uint8_t kVariantStreamVersion = 1;

// Limits the reader enforces (the writer refuses the same nesting depth so it never writes what a reader
// with the default limits would refuse).
struct TVariantReadLimits {
    // Arrays within arrays: a scalar or a flat array has depth 1.
    int maxDepth = 64;
    int maxDimensions = 16;
    // The memory the decoded value may take (array storage and texts), refused before it is allocated;
    // 0 for no limit.
    std::size_t maxDecodedBytes = 0;
};

// Appends little-endian primitives to a byte string.
class TByteWriter {
  public:
    void Reserve(std::size_t bytes) {
        if (bytes > bytes_.size()) bytes_.resize(bytes);
    }
    void WriteByte(std::uint8_t value) {
        if (size_ == bytes_.size()) Grow(1);
        bytes_[size_++] = static_cast<char>(value);
    }
    void WriteUInt16(std::uint16_t value);
    void WriteUInt32(std::uint32_t value);
    void WriteUInt64(std::uint64_t value);
    void WriteInt32(std::int32_t value) { WriteUInt32(static_cast<std::uint32_t>(value)); }
    void WriteInt64(std::int64_t value) { WriteUInt64(static_cast<std::uint64_t>(value)); }
    void WriteSingle(float value);
    void WriteDouble(double value);
    void WriteVarUInt(std::uint64_t value);
    void WriteRaw(const void* data, std::size_t size);
    // A varuint length and the bytes.
    void WriteBytes(std::string_view bytes);
    // A varuint count of code units and the units, little-endian.
    void WriteWide(const WideString& text);

    std::string_view Bytes() const noexcept { return {bytes_.data(), size_}; }
    std::string Take() noexcept {
        bytes_.resize(size_);  // smaller: nothing is allocated
        size_ = 0;
        return std::move(bytes_);
    }
    std::size_t Size() const noexcept { return size_; }

  private:
    // Room for more bytes after the written ones.
    void Grow(std::size_t more);
    // An unsigned integer, little-endian.
    template <class U>
    void WriteLittle(U value);
    // The buffer: its first size_ bytes are written, the rest is room (a byte at a time is then a store,
    // not a string's append).
    std::string bytes_;
    std::size_t size_ = 0;
};

// Reads little-endian primitives from a byte range, refusing to read past its end. The what arguments
// name the item in the error message ("Unexpected end of input reading <what> at offset 12").
class TByteReader {
  public:
    explicit TByteReader(std::string_view data) noexcept : data_(data) {}

    std::uint8_t ReadByte(const char* what = "a byte") { return static_cast<std::uint8_t>(*Take(1, what)); }
    std::uint16_t ReadUInt16(const char* what = "a 16-bit integer");
    std::uint32_t ReadUInt32(const char* what = "a 32-bit integer");
    std::uint64_t ReadUInt64(const char* what = "a 64-bit integer");
    std::int32_t ReadInt32(const char* what = "a 32-bit integer") {
        return static_cast<std::int32_t>(ReadUInt32(what));
    }
    std::int64_t ReadInt64(const char* what = "a 64-bit integer") {
        return static_cast<std::int64_t>(ReadUInt64(what));
    }
    float ReadSingle(const char* what = "a single");
    double ReadDouble(const char* what = "a double");
    std::uint64_t ReadVarUInt(const char* what = "a count") {
        // Most counts and lengths take one byte.
        if (pos_ < data_.size() && static_cast<std::uint8_t>(data_[pos_]) < 0x80)
            return static_cast<std::uint8_t>(data_[pos_++]);
        return ReadLongVarUInt(what);
    }
    // A varuint count of items, each taking at least minItemBytes of the remaining input (so a count
    // the input cannot hold is refused before anything is allocated for it).
    std::size_t ReadCount(const char* what, std::size_t minItemBytes = 1);
    // The next size bytes, in place.
    std::string_view ReadRaw(std::size_t size, const char* what);
    std::string ReadBytes(const char* what = "a byte string");
    // A byte string where it lies in the input.
    std::string_view ReadBytesInPlace(const char* what = "a byte string") {
        const std::size_t size = ReadLength(what, 1);
        return {Take(size, what), size};
    }
    WideString ReadWide(const char* what = "a wide string");

    std::size_t Position() const noexcept { return pos_; }
    // Goes to a place in the input (one read before: its end at most).
    void SetPosition(std::size_t position) noexcept {
        pos_ = position < data_.size() ? position : data_.size();
    }
    std::size_t Remaining() const noexcept { return data_.size() - pos_; }
    bool AtEnd() const noexcept { return pos_ == data_.size(); }
    // Refuses bytes left after the end of what was read.
    void ExpectEnd(const char* what);
    // Raises EVariantReadError with the message and the current offset.
    [[noreturn]] void Fail(const std::string& message) const;
    [[noreturn]] void FailAt(std::size_t offset, const std::string& message) const;

  private:
    const char* Take(std::size_t size, const char* what) {
        if (size > Remaining()) FailTruncated(size, what);
        const char* p = data_.data() + pos_;
        pos_ += size;
        return p;
    }
    [[noreturn]] void FailTruncated(std::size_t size, const char* what) const;
    std::uint64_t ReadLongVarUInt(const char* what);
    // A varuint length of units of unitBytes each, refused when the remaining input cannot hold them.
    std::size_t ReadLength(const char* what, std::size_t unitBytes);

    std::string_view data_;
    std::size_t pos_ = 0;
};

void WriteVariant(TByteWriter& writer, const Variant& value);
// What WriteVariant writes for a variant of these kinds, for a writer that has the value without one: a
// varString of these bytes, a Null, a varDouble.
void WriteString(TByteWriter& writer, std::string_view bytes);
void WriteNull(TByteWriter& writer);
void WriteReal(TByteWriter& writer, double value);
// Whether WriteVariant writes exactly these bytes for the value; a text is compared where it lies, without
// being written again. Raises EVariantWriteError for a value that cannot be written.
bool WritesAs(const Variant& value, std::string_view bytes);
// The values one after another (the values of a row of a data packet). A value that cannot be written
// raises EVariantWriteError; failed, when given, then holds its index.
void WriteVariants(TByteWriter& writer, std::span<const Variant> values, std::size_t* failed = nullptr);
// spent, when given, receives the memory the value took as counted against limits.maxDecodedBytes.
Variant ReadVariant(TByteReader& reader, const TVariantReadLimits& limits = {}, std::size_t* spent = nullptr);

// The values of the rows of a data packet, read without the limits of ReadVariant:
namespace variant_stream_detail {
inline constexpr std::uint8_t kTagString = 0x40;
// A value of any kind whose tag (at tagOffset) was read.
Variant ReadTagged(TByteReader& reader, std::uint8_t tag, std::size_t tagOffset);
}  // namespace variant_stream_detail
// Reads a value and hands it to visit as what it is: visit() for Empty, visit(Variant::kNull) for Null,
// visit(double) for a varDouble, visit(std::string_view) for the bytes of a varString (where they lie in
// the input), visit(Variant&&) for any other value. The kinds that make up most of a row go by the
// first four, without a Variant.
template <class Visit>
decltype(auto) VisitVariant(TByteReader& reader, Visit&& visit) {
    const std::size_t tagOffset = reader.Position();
    const std::uint8_t tag = reader.ReadByte("a variant type tag");
    switch (tag) {
        case varEmpty:
            return visit();
        case varNull:
            return visit(Variant::kNull);
        case varDouble:
            return visit(reader.ReadDouble("a Double"));
        case variant_stream_detail::kTagString:
            return visit(reader.ReadBytesInPlace("a String"));
        case varInteger:
            return visit(Variant(reader.ReadInt32("an Integer")));
        default:
            return visit(variant_stream_detail::ReadTagged(reader, tag, tagOffset));
    }
}
// VisitVariant for a value at offset at of input read before (by SkipVariant, say): the common kinds are
// read without being checked again. The offset after the value.
// (Inline where it is called: it runs for every value of a row.)
template <class Visit>
[[gnu::always_inline]] inline std::size_t VisitCheckedVariant(std::string_view input, std::size_t at,
                                                              Visit&& visit) {
    const char* p = input.data() + at;
    if constexpr (std::endian::native == std::endian::little) {
        switch (static_cast<std::uint8_t>(*p)) {
            case varEmpty:
                visit();
                return at + 1;
            case varNull:
                visit(Variant::kNull);
                return at + 1;
            case varDouble: {
                double value;
                std::memcpy(&value, p + 1, sizeof value);
                visit(value);
                return at + 1 + sizeof value;
            }
            case varInteger: {
                std::int32_t value;
                std::memcpy(&value, p + 1, sizeof value);
                visit(Variant(value));
                return at + 1 + sizeof value;
            }
            case variant_stream_detail::kTagString: {
                const char* q = p + 1;
                std::size_t length = 0;
                for (int shift = 0;; shift += 7) {
                    const auto byte = static_cast<std::uint8_t>(*q++);
                    length |= static_cast<std::size_t>(byte & 0x7F) << shift;
                    if (!(byte & 0x80)) break;
                }
                visit(std::string_view(q, length));
                return static_cast<std::size_t>(q - input.data()) + length;
            }
            default:
                break;
        }
    }
    TByteReader reader(input);
    reader.SetPosition(at);
    VisitVariant(reader, std::forward<Visit>(visit));
    return reader.Position();
}
// The value at offset at of input read before into value, which gives up what it held (kept when it is
// the same Empty or Null); the offset after the value.
std::size_t ReadCheckedVariantInto(std::string_view input, std::size_t at, Variant& value);
// values.push_back(ReadVariant(reader)), the value built in place.
void ReadVariantInto(TByteReader& reader, std::vector<Variant>& values);
// The value read into value, which gives up what it held.
void ReadVariantInto(TByteReader& reader, Variant& value);
// Reads past a value, refusing what ReadVariantInto refuses.
void SkipVariant(TByteReader& reader);

// One value framed with the version byte.
std::string VariantToBytes(const Variant& value);
// Refuses a wrong version and bytes after the value.
Variant VariantFromBytes(std::string_view bytes, const TVariantReadLimits& limits = {});
