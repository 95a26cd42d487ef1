// VariantStream: the byte writer and reader and the encoding of variants (format in VariantStream.h).
#include "platform/base/VariantStream.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Stores the value lowest byte first, so the output is little-endian on any host. U must be
// unsigned for the shifts to be well defined.
template <class U>
void PutLittle(char* out, U value) {
    for (std::size_t i = 0; i < sizeof(U); ++i)
        out[i] = static_cast<char>(static_cast<unsigned char>(value >> (8 * i)));
}

// The inverse of PutLittle. Each byte is cast to unsigned char before widening, so a byte with its
// high bit set cannot sign-extend into the higher bytes.
template <class U>
U GetLittle(const char* p) {
    U value = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i)
        value |= static_cast<U>(static_cast<unsigned char>(p[i])) << (8 * i);
    return value;
}

}  // namespace

// ---- TByteWriter

void TByteWriter::Grow(std::size_t more) {
    const std::size_t needed = size_ + more;
    // Doubling for what is written a little at a time; a block larger than the room so far is taken with a
    // little room after it (doubling then would leave most of the new room unused).
    const std::size_t room = more >= bytes_.size() ? needed + needed / 16 : bytes_.size() * 2;
    // The 64-byte floor sizes the first buffer. Worked example: with a 64-byte buffer, size_ 10
    // and a 100-byte block, more >= 64, so needed is 110 and room is 110 + 6 = 116. An 8-byte
    // write to that same buffer doubles it to 128.
    bytes_.resize(std::max({room, needed, std::size_t{64}}));
}

template <class U>
void TByteWriter::WriteLittle(U value) {
    // Grows only when the free room is too small. size_ never exceeds bytes_.size(), so the
    // subtraction cannot wrap.
    if (bytes_.size() - size_ < sizeof value) Grow(sizeof value);
    PutLittle(bytes_.data() + size_, value);
    size_ += sizeof value;
}

void TByteWriter::WriteUInt16(std::uint16_t value) {
    WriteLittle(value);
}

void TByteWriter::WriteUInt32(std::uint32_t value) {
    WriteLittle(value);
}

void TByteWriter::WriteUInt64(std::uint64_t value) {
    WriteLittle(value);
}

void TByteWriter::WriteSingle(float value) {
    WriteUInt32(std::bit_cast<std::uint32_t>(value));
}

void TByteWriter::WriteDouble(double value) {
    WriteUInt64(std::bit_cast<std::uint64_t>(value));
}

// Unsigned LEB128. For example, 300 (0x12C) is written as 0xAC then 0x02: the low 7 bits with the
// continuation bit, then the remaining 2. UINT64_MAX takes 10 bytes.
void TByteWriter::WriteVarUInt(std::uint64_t value) {
    while (value >= 0x80) {
        WriteByte(static_cast<std::uint8_t>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    WriteByte(static_cast<std::uint8_t>(value));
}

void TByteWriter::WriteRaw(const void* data, std::size_t size) {
    // An empty block returns before Grow and memcpy, so a null data pointer with size 0 never
    // reaches memcpy.
    if (size == 0) return;
    if (bytes_.size() - size_ < size) Grow(size);
    std::memcpy(bytes_.data() + size_, data, size);
    size_ += size;
}

void TByteWriter::WriteBytes(std::string_view bytes) {
    WriteVarUInt(bytes.size());
    WriteRaw(bytes.data(), bytes.size());
}

void TByteWriter::WriteWide(const WideString& text) {
    // The count is in code units, not bytes. TByteReader::ReadWide reads it with ReadLength and
    // unitBytes 2.
    WriteVarUInt(text.size());
    if constexpr (std::endian::native == std::endian::little) {
        // On a little-endian host, char16_t storage is already in wire order and goes out as one
        // block. Other hosts write each unit through WriteUInt16.
        WriteRaw(text.data(), text.size() * 2);
    } else {
        for (char16_t unit : text)
            WriteUInt16(static_cast<std::uint16_t>(unit));
    }
}

// ---- TByteReader

void TByteReader::Fail(const std::string& message) const {
    // The current position lies after any bytes already taken. FailAt lets callers point to where
    // an item began instead.
    FailAt(pos_, message);
}

void TByteReader::FailAt(std::size_t offset, const std::string& message) const {
    throw EVariantReadError(message + " at offset " + std::to_string(offset));
}

void TByteReader::FailTruncated(std::size_t size, const char* what) const {
    // Take fails before advancing, so Remaining() still reports the bytes that were left when the
    // read was refused.
    Fail(std::string("Unexpected end of input reading ") + what + " (" + std::to_string(size) +
         " bytes needed, " + std::to_string(Remaining()) + " left)");
}

std::uint16_t TByteReader::ReadUInt16(const char* what) {
    return GetLittle<std::uint16_t>(Take(2, what));
}

std::uint32_t TByteReader::ReadUInt32(const char* what) {
    return GetLittle<std::uint32_t>(Take(4, what));
}

std::uint64_t TByteReader::ReadUInt64(const char* what) {
    return GetLittle<std::uint64_t>(Take(8, what));
}

float TByteReader::ReadSingle(const char* what) {
    return std::bit_cast<float>(ReadUInt32(what));
}

double TByteReader::ReadDouble(const char* what) {
    return std::bit_cast<double>(ReadUInt64(what));
}

// The slow path for multi-byte varuints. start is kept so that an oversized value is reported at
// its first byte.
std::uint64_t TByteReader::ReadLongVarUInt(const char* what) {
    const std::size_t start = pos_;
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = ReadByte(what);
        // The tenth byte holds only the top bit of a 64-bit value.
        if (shift == 63 && byte > 1)
            FailAt(start, std::string("Variable-length integer too large reading ") + what);
        // At shift 63 only bit 0 survives the shift. The check above refuses a tenth byte above 1,
        // so no encoding runs past ten bytes. Ten bytes of 0xFF…0xFF, 0x01 decode to UINT64_MAX.
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return value;
    }
}

std::size_t TByteReader::ReadCount(const char* what, std::size_t minItemBytes) {
    const std::size_t start = pos_;
    const std::uint64_t count = ReadVarUInt(what);
    // minItemBytes 0 is treated as 1, so the division below never divides by zero and a count
    // still cannot exceed the remaining bytes.
    const std::size_t itemBytes = minItemBytes == 0 ? 1 : minItemBytes;
    // The division form avoids overflowing count * itemBytes. With 10 bytes left and 5 bytes an
    // item, a count of 3 is refused because 3 > 2.
    if (count > Remaining() / itemBytes) {
        FailAt(start, std::string("Invalid ") + what + " " + std::to_string(count) + ": the remaining " +
                          std::to_string(Remaining()) + " bytes cannot hold it");
    }
    return static_cast<std::size_t>(count);
}

std::string_view TByteReader::ReadRaw(std::size_t size, const char* what) {
    return {Take(size, what), size};
}

std::size_t TByteReader::ReadLength(const char* what, std::size_t unitBytes) {
    const std::size_t start = pos_;
    const std::uint64_t length = ReadVarUInt(what);
    // unitBytes must not be 0, and the callers here pass 1 or 2. With 7 bytes left, ReadWide
    // accepts at most 3 units.
    if (length > Remaining() / unitBytes) {
        FailAt(start, "Invalid length " + std::to_string(length) + " of " + what + ": the remaining " +
                          std::to_string(Remaining()) + " bytes cannot hold it");
    }
    return static_cast<std::size_t>(length);
}

std::string TByteReader::ReadBytes(const char* what) {
    const std::size_t size = ReadLength(what, 1);
    return std::string(Take(size, what), size);
}

WideString TByteReader::ReadWide(const char* what) {
    const std::size_t count = ReadLength(what, 2);
    // count * 2 cannot overflow because ReadLength kept count at or below Remaining() / 2.
    const char* p = Take(count * 2, what);
    WideString text(count, u'\0');
    for (std::size_t i = 0; i < count; ++i)
        text[i] = static_cast<char16_t>(GetLittle<std::uint16_t>(p + 2 * i));
    return text;
}

void TByteReader::ExpectEnd(const char* what) {
    // Used after a whole framed value, so that trailing bytes are reported instead of silently
    // ignored.
    if (!AtEnd()) {
        Fail(std::to_string(Remaining()) + " unexpected byte(s) after the end of " + what);
    }
}

// ---- variants

namespace {

constexpr std::uint8_t kTagStringType = variant_stream_detail::kTagString;
// The high bit of a tag marks an array, and the low seven bits hold the type.
constexpr std::uint8_t kTagArray = 0x80;

// The tag's type bits for a type code, or -1 when the type cannot be encoded.
int TypeTag(int varType) {
    // Each encodable code is its own tag, except varString, which maps to kTagStringType. Every
    // other code gives -1, varDispatch among them.
    switch (varType) {
        case varEmpty:
        case varNull:
        case varSmallint:
        case varInteger:
        case varSingle:
        case varDouble:
        case varCurrency:
        case varDate:
        case varOleStr:
        case varError:
        case varBoolean:
        case varVariant:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
            return varType;
        case varString:
            return kTagStringType;
        default:
            return -1;
    }
}

int TagType(int tagType) {
    // Any tag other than the string tag passes through unchanged. ReadTagged then refuses it
    // unless TypeTag maps it back to the same bits.
    return tagType == kTagStringType ? varString : tagType;
}

// A type a scalar value may have (varVariant only names the element type of an array).
bool IsScalarType(int varType) {
    // varVariant is accepted only as an array's element type, never as a scalar.
    return varType != varVariant && TypeTag(varType) >= 0;
}

// An element type an array may be declared with (what VarArrayCreate accepts, less dispatch).
bool IsArrayElementType(int varType) {
    // Empty, Null and Error are refused as element types, while varVariant is allowed.
    return TypeTag(varType) >= 0 && varType != varEmpty && varType != varNull && varType != varError;
}

// The smallest encoded size of a payload of the type (varVariant: a tag).
std::size_t MinPayloadSize(int varType) {
    // Used to refuse counts the input cannot hold. Empty and Null give 0, but neither is an
    // element type, so ReadArray never divides by 0. The default of 8 covers Int64, Currency,
    // Double and Date.
    switch (varType) {
        case varEmpty:
        case varNull:
            return 0;
        case varShortInt:
        case varByte:
        case varBoolean:
        case varVariant:
        case varString:
        case varOleStr:
            return 1;
        case varSmallint:
        case varWord:
            return 2;
        case varInteger:
        case varLongWord:
        case varError:
        case varSingle:
            return 4;
        default:
            return 8;
    }
}

AnsiString TypeName(int varType) {
    return VarTypeAsText(varType) + " (type code " + std::to_string(varType) + ")";
}

void WriteValue(TByteWriter& w, const Variant& value, int depth);

// Narrow types keep the low bytes of AsInt64. A ShortInt of -1 goes out as 0xFF, and ReadPayload
// casts that back through int8_t to -1.
void WritePayload(TByteWriter& w, int varType, const Variant& v) {
    switch (varType) {
        case varEmpty:
        case varNull:
            return;
        case varShortInt:
        case varByte:
            w.WriteByte(static_cast<std::uint8_t>(v.AsInt64()));
            return;
        case varBoolean:
            // Exactly 0 or 1. ReadPayload refuses any other byte.
            w.WriteByte(v.AsBoolean() ? 1 : 0);
            return;
        case varSmallint:
        case varWord:
            w.WriteUInt16(static_cast<std::uint16_t>(v.AsInt64()));
            return;
        case varInteger:
        case varLongWord:
        case varError:
            w.WriteUInt32(static_cast<std::uint32_t>(v.AsInt64()));
            return;
        case varInt64:
            w.WriteInt64(v.AsInt64());
            return;
        case varCurrency:
            // Currency travels as its scaled Int64, so the value stays exact.
            w.WriteInt64(v.AsCurrencyScaled());
            return;
        case varSingle:
            // The double from AsFloat is narrowed to the 4-byte single the format holds.
            w.WriteSingle(static_cast<float>(v.AsFloat()));
            return;
        case varDouble:
        case varDate:
            w.WriteDouble(v.AsFloat());
            return;
        case varString:
            w.WriteBytes(v.AsString());
            return;
        case varOleStr:
            w.WriteWide(v.AsWideString());
            return;
        default:
            // Any type without a payload encoding here raises EVariantWriteError.
            throw EVariantWriteError("Cannot write a variant of type " + TypeName(varType));
    }
}

void WriteArray(TByteWriter& w, const Variant& v, int depth) {
    // The element type, with the array flag masked off.
    const int elemType = VarType(v) & varTypeMask;
    const int dims = VarArrayDimCount(v);
    // The writer checks against the default limits, so a reader using defaults accepts the output.
    if (dims > TVariantReadLimits{}.maxDimensions) {
        throw EVariantWriteError("Cannot write a variant array of " + std::to_string(dims) + " dimensions");
    }
    w.WriteVarUInt(static_cast<std::uint64_t>(dims));
    for (int d = 1; d <= dims; ++d) {
        const int low = VarArrayLowBound(v, d);
        w.WriteInt32(low);
        // The count is computed in Int64 so high - low + 1 cannot overflow an int. For example,
        // low INT_MIN and high INT_MAX give 2^32.
        w.WriteVarUInt(static_cast<std::uint64_t>(static_cast<Int64>(VarArrayHighBound(v, d)) - low + 1));
    }
    const int count = VarArrayElementCount(v);
    for (int i = 0; i < count; ++i) {
        const Variant& element = VarArrayElementAt(v, i);
        if (elemType == varVariant) {
            // Elements of a varVariant array are full tagged values one level deeper, so nested
            // arrays count against maxDepth.
            WriteValue(w, element, depth + 1);
        } else {
            WritePayload(w, elemType, element);
        }
    }
}

void WriteValue(TByteWriter& w, const Variant& value, int depth) {
    // A by-reference variant is written as the value it refers to.
    const Variant& v = value.Deref();
    // A throw here leaves in the writer any bytes already written for enclosing values.
    if (depth > TVariantReadLimits{}.maxDepth) {
        throw EVariantWriteError("Cannot write variant arrays nested deeper than " +
                                 std::to_string(TVariantReadLimits{}.maxDepth) + " levels");
    }
    const int vt = VarType(v);
    const bool isArray = (vt & varArray) != 0;
    const int type = vt & varTypeMask;
    const int tag = TypeTag(type);
    // tag < 0 catches codes with no encoding. The second test refuses varVariant as a scalar and
    // Empty, Null or Error as element types.
    if (tag < 0 || (isArray ? !IsArrayElementType(type) : !IsScalarType(type))) {
        throw EVariantWriteError("Cannot write a variant " + AnsiString(isArray ? "array of " : "of type ") +
                                 TypeName(type) + ": only values, not objects, can be encoded");
    }
    // The array flag is ORed onto the type tag, so an array of varVariant gets the tag 0x8C.
    w.WriteByte(static_cast<std::uint8_t>(tag | (isArray ? kTagArray : 0)));
    if (isArray) {
        WriteArray(w, v, depth);
    } else {
        WritePayload(w, type, v);
    }
}

// The limits of one read, and the memory its value took so far.
struct TReadState {
    TVariantReadLimits limits;
    // The bytes charged so far across the whole read, nested arrays and texts included.
    std::size_t spent = 0;

    // Counts bytes of memory the value is about to take; refuses them past the limit.
    void Spend(const TByteReader& r, std::size_t bytes) {
        // With no limit nothing is counted, so spent stays 0.
        if (limits.maxDecodedBytes == 0) return;
        // The subtraction form cannot overflow, and spent never passes the limit. Worked example:
        // limit 100, spent 90 and a 20-byte request give 20 > 10, so the request is refused.
        if (bytes > limits.maxDecodedBytes - std::min(spent, limits.maxDecodedBytes)) {
            r.Fail("The value would take more than " + std::to_string(limits.maxDecodedBytes) +
                   " bytes of memory");
        }
        spent += bytes;
    }
};

Variant ReadValue(TByteReader& r, TReadState& state, int depth);

Variant ReadPayload(TByteReader& r, int varType, TReadState& state, int depth) {
    switch (varType) {
        case varEmpty:
            return {};
        case varNull:
            return Variant::Null();
        case varShortInt:
            // The byte is reinterpreted as a signed 8-bit value.
            return Variant(static_cast<std::int8_t>(r.ReadByte("a ShortInt")));
        case varByte:
            return Variant(r.ReadByte("a Byte"));
        case varBoolean: {
            const std::uint8_t b = r.ReadByte("a Boolean");
            if (b > 1) r.Fail("Invalid Boolean byte " + std::to_string(b));
            return Variant(b == 1);
        }
        case varSmallint:
            return Variant(static_cast<std::int16_t>(r.ReadUInt16("a Smallint")));
        case varWord:
            return Variant(r.ReadUInt16("a Word"));
        case varInteger:
            return Variant(r.ReadInt32("an Integer"));
        case varLongWord:
            return Variant(r.ReadUInt32("a LongWord"));
        case varError:
            return Variant::FromError(r.ReadInt32("an Error"));
        case varInt64:
            return Variant(r.ReadInt64("an Int64"));
        case varCurrency:
            return Variant::FromCurrencyScaled(r.ReadInt64("a Currency"));
        case varSingle:
            return Variant(r.ReadSingle("a Single"));
        case varDouble:
            return Variant(r.ReadDouble("a Double"));
        case varDate:
            return Variant::FromDate(r.ReadDouble("a Date"));
        case varString: {
            std::string bytes = r.ReadBytes("a String");
            // The text is charged only after it is read, and its length was already bounded by the
            // remaining input.
            state.Spend(r, bytes.size());
            return Variant(std::move(bytes));
        }
        case varOleStr: {
            WideString text = r.ReadWide("an OleStr");
            // Charged in bytes, at two per code unit.
            state.Spend(r, text.size() * sizeof(char16_t));
            return Variant(std::move(text));
        }
        default:  // varVariant: a full value one level down
            return ReadValue(r, state, depth + 1);
    }
}

Variant ReadArray(TByteReader& r, int elemType, TReadState& state, int depth) {
    // Each dimension takes at least five bytes: its low bound and a one-byte count.
    const std::size_t dims = r.ReadCount("array dimension count", 5);
    // Zero dimensions are refused. ReadCount has already bounded the count by the remaining bytes
    // divided by 5.
    if (dims == 0 || dims > static_cast<std::size_t>(state.limits.maxDimensions)) {
        r.Fail("Invalid array dimension count " + std::to_string(dims) + " (1 to " +
               std::to_string(state.limits.maxDimensions) + " allowed)");
    }
    // elemType passed IsArrayElementType, so it is never Empty or Null and elementBytes is at
    // least 1 for the division below.
    const std::size_t elementBytes = MinPayloadSize(elemType);
    std::vector<std::pair<int, int>> bounds;
    std::vector<std::uint64_t> counts;
    for (std::size_t d = 0; d < dims; ++d) {
        const std::int32_t low = r.ReadInt32("an array low bound");
        const std::uint64_t count = r.ReadVarUInt("an array element count");
        const auto invalid = [&] {
            r.Fail("Invalid array bounds (low " + std::to_string(low) + ", " + std::to_string(count) +
                   " elements)");
        };
        // With count capped at INT_MAX, high is computed in long long. Low 10 with INT_MAX
        // elements gives a high above INT_MAX, which is refused. Count 0 gives high = low - 1, an
        // empty dimension.
        if (count > static_cast<std::uint64_t>(INT_MAX)) invalid();
        const long long high = static_cast<long long>(low) + static_cast<long long>(count) - 1;
        if (high > INT_MAX || high < INT_MIN) invalid();
        bounds.emplace_back(low, static_cast<int>(high));
        counts.push_back(count);
    }
    // Every count is known to fit an int; the product must fit the remaining input.
    std::uint64_t total = 1;
    // Any zero count makes the array empty and skips the product check, so the other counts are
    // never multiplied.
    for (std::uint64_t c : counts)
        if (c == 0) total = 0;
    if (total != 0) {
        for (std::uint64_t c : counts) {
            total *= c;
            // The product is checked after each multiplication. For example, with 100 bytes left
            // and Integer elements of 4 bytes, 5 × 6 = 30 exceeds 25 and is refused.
            if (total > r.Remaining() / elementBytes) {
                r.Fail("Invalid array of " + std::to_string(dims) +
                       " dimensions: its element count exceeds what the remaining " +
                       std::to_string(r.Remaining()) + " bytes can hold");
            }
        }
    }
    // The elements are read before the array is built: storage grows only with input actually read. The
    // elements and the array's storage both take a Variant per element, counted before either exists.
    state.Spend(r, static_cast<std::size_t>(total) * 2 * sizeof(Variant));
    std::vector<Variant> elements;
    // For varVariant, String and OleStr elements with no memory limit, nothing is reserved, so the
    // vector grows only as elements are actually read.
    if (state.limits.maxDecodedBytes != 0 ||
        (elemType != varVariant && elemType != varString && elemType != varOleStr)) {
        elements.reserve(static_cast<std::size_t>(total));
    }
    for (std::uint64_t i = 0; i < total; ++i)
        elements.push_back(ReadPayload(r, elemType, state, depth));
    // The array is built with the recorded bounds only after every element has been read. The
    // elements are then moved into it in storage order.
    Variant array = VarArrayCreateDims(bounds, elemType);
    for (std::size_t i = 0; i < elements.size(); ++i)
        VarArrayElementAt(array, static_cast<int>(i)) = std::move(elements[i]);
    return array;
}

Variant ReadTagged(TByteReader& r, std::uint8_t tag, std::size_t tagOffset, TReadState& state, int depth);

Variant ReadValue(TByteReader& r, TReadState& state, int depth) {
    // The depth is checked before the tag is read, so the error offset is the tag's own.
    if (depth > state.limits.maxDepth) {
        r.Fail("Variant arrays nested deeper than " + std::to_string(state.limits.maxDepth) + " levels");
    }
    const std::size_t tagOffset = r.Position();
    return ReadTagged(r, r.ReadByte("a variant type tag"), tagOffset, state, depth);
}

// The value whose tag (at tagOffset) was read.
Variant ReadTagged(TByteReader& r, std::uint8_t tag, std::size_t tagOffset, TReadState& state, int depth) {
    // The array bit is stripped and the string tag is mapped back to varString.
    const int type = TagType(tag & ~kTagArray);
    const bool isArray = (tag & kTagArray) != 0;
    // A tag is refused unless its type bits map back to themselves through TypeTag and suit its
    // scalar or array form.
    if (TypeTag(type) != (tag & ~kTagArray) || (isArray ? !IsArrayElementType(type) : !IsScalarType(type))) {
        static const char digits[] = "0123456789ABCDEF";
        // The two hex digits show the whole tag byte, array bit included.
        r.FailAt(tagOffset, std::string("Unknown variant type tag 0x") + digits[tag >> 4] + digits[tag & 15]);
    }
    return isArray ? ReadArray(r, type, state, depth) : ReadPayload(r, type, state, depth);
}

}  // namespace

void WriteVariant(TByteWriter& writer, const Variant& value) {
    // The values of data rows, written straight away: they are the bulk of every packet.
    switch (value.VType()) {
        case varEmpty:
            writer.WriteByte(varEmpty);
            return;
        case varNull:
            WriteNull(writer);
            return;
        case varDouble:
            WriteReal(writer, *value.StoredReal());
            return;
        case varString:
            WriteString(writer, *value.StoredString());
            return;
        default:
            // Depth 1: a top-level value.
            WriteValue(writer, value, 1);
    }
}

void WriteString(TByteWriter& writer, std::string_view bytes) {
    writer.WriteByte(kTagStringType);
    writer.WriteBytes(bytes);
}

bool WritesAs(const Variant& value, std::string_view bytes) {
    // For a varString, only the tag and length header are built, and the text is compared where it
    // lies. "ab" needs exactly the bytes 0x40 0x02 'a' 'b'.
    if (value.VType() == varString) {
        const std::string& text = *value.StoredString();
        TByteWriter head;
        head.WriteByte(kTagStringType);
        head.WriteVarUInt(text.size());
        return bytes.size() == head.Size() + text.size() && bytes.starts_with(head.Bytes()) &&
               bytes.substr(head.Size()) == text;
    }
    TByteWriter w;
    // Other kinds are encoded into a temporary writer, and this can raise EVariantWriteError.
    WriteVariant(w, value);
    return w.Bytes() == bytes;
}

void WriteNull(TByteWriter& writer) {
    writer.WriteByte(varNull);
}

void WriteReal(TByteWriter& writer, double value) {
    writer.WriteByte(varDouble);
    writer.WriteDouble(value);
}

void WriteVariants(TByteWriter& writer, std::span<const Variant> values, std::size_t* failed) {
    // i lives outside the try so that the handler knows which value failed. The values before it
    // stay written.
    std::size_t i = 0;
    try {
        for (; i < values.size(); ++i)
            WriteVariant(writer, values[i]);
    } catch (const EVariantWriteError&) {
        if (failed) *failed = i;
        throw;
    }
}

Variant ReadVariant(TByteReader& reader, const TVariantReadLimits& limits, std::size_t* spent) {
    // Each call starts a fresh state at depth 1.
    TReadState state{limits};
    Variant value = ReadValue(reader, state, 1);
    if (spent) *spent = state.spent;
    return value;
}

Variant variant_stream_detail::ReadTagged(TByteReader& reader, std::uint8_t tag, std::size_t tagOffset) {
    // Default depth and dimension limits apply, but no memory limit.
    TReadState state{};
    return ::ReadTagged(reader, tag, tagOffset, state, 1);
}

void ReadVariantInto(TByteReader& reader, std::vector<Variant>& values) {
    VisitVariant(reader, [&values](auto&&... args) {
        // The fold is true only when VisitVariant passes a string_view, that is, for a varString,
        // which becomes an AnsiString. Every other kind is forwarded to Variant's constructors as
        // VisitVariant passes it.
        if constexpr ((std::is_same_v<std::decay_t<decltype(args)>, std::string_view> || ...))
            values.emplace_back(AnsiString(args...));
        else
            values.emplace_back(std::forward<decltype(args)>(args)...);
    });
}

namespace {

// Gives into the value handed on as VisitVariant hands it.
struct TAssign {
    Variant& into;
    void operator()() const {
        // An Empty target is left untouched.
        if (into.VType() != varEmpty) into = Variant();
    }
    void operator()(Variant::NullTag) const {
        // Most values of a row are Null, and so was the value before them.
        if (into.VType() != varNull) into = Variant::Null();
    }
    void operator()(double value) const { into = Variant(value); }
    void operator()(std::string_view text) const { into = Variant(AnsiString(text)); }
    void operator()(Variant&& value) const { into = std::move(value); }
};

}  // namespace

void ReadVariantInto(TByteReader& reader, Variant& value) {
    VisitVariant(reader, TAssign{value});
}

std::size_t ReadCheckedVariantInto(std::string_view input, std::size_t at, Variant& value) {
    // VisitCheckedVariant does not re-check the common kinds, so input must be bytes already read
    // once, for example by SkipVariant.
    return VisitCheckedVariant(input, at, TAssign{value});
}

void SkipVariant(TByteReader& reader) {
    // The scalars of a row by the size of their payload, without making them; anything else as it is read.
    const std::size_t tagOffset = reader.Position();
    const std::uint8_t tag = reader.ReadByte("a variant type tag");
    // Only these tags are skipped by width. Any other tag is fully decoded, so its checks (such as
    // the Boolean byte) still refuse what ReadVariantInto refuses.
    switch (tag) {
        case varEmpty:
        case varNull:
            return;
        case varShortInt:
        case varByte:
            // ReadRaw still refuses a payload cut short by the end of the input.
            reader.ReadRaw(1, tag == varByte ? "a Byte" : "a ShortInt");
            return;
        case varSmallint:
        case varWord:
            reader.ReadRaw(2, tag == varWord ? "a Word" : "a Smallint");
            return;
        case varInteger:
            reader.ReadRaw(4, "an Integer");
            return;
        case varDouble:
            reader.ReadRaw(8, "a Double");
            return;
        case kTagStringType:
            // The string is bounds-checked and skipped without a copy.
            reader.ReadBytesInPlace("a String");
            return;
        default: {
            TReadState state{};
            // The decoded value is discarded, and no memory limit applies.
            ReadTagged(reader, tag, tagOffset, state, 1);
        }
    }
}

std::string VariantToBytes(const Variant& value) {
    TByteWriter w;
    // The version byte comes before the bare value.
    w.WriteByte(kVariantStreamVersion);
    WriteVariant(w, value);
    return w.Take();
}

Variant VariantFromBytes(std::string_view bytes, const TVariantReadLimits& limits) {
    TByteReader r(bytes);
    const std::uint8_t version = r.ReadByte("the variant stream version");
    // Any version other than kVariantStreamVersion is refused before the value is read.
    if (version != kVariantStreamVersion) {
        throw EVariantReadError("Unsupported variant stream version " + std::to_string(version) +
                                " (expected " + std::to_string(kVariantStreamVersion) + ")");
    }
    Variant value = ReadVariant(r, limits);
    // Bytes left after the value are refused.
    r.ExpectEnd("the variant");
    return value;
}
