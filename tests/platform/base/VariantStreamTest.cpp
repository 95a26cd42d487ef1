/*
 * Checks the binary variant stream end to end: values are written with VariantToBytes or
 * WriteVariant, read back with VariantFromBytes, ReadVariant, ReadVariantInto,
 * ReadCheckedVariantInto or SkipVariant, and compared through ExpectSameVariant. Besides round
 * trips it pins the exact bytes of a few encodings, the nesting limit on both writing and reading,
 * refusal at every truncation, the decoded-memory limit and the messages of EVariantReadError for
 * corrupt input. A whole stream starts with a version byte, while ReadVariant, the row-value
 * readers and TByteReader work on bytes without it, which is why some tests strip or leave out
 * that first byte.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/base/OleAuto.h"
#include "platform/base/VariantStream.h"

namespace {

// Writes the value with its version byte and reads it back, so any difference between writer and
// reader shows up as a mismatch in ExpectSameVariant.
Variant RoundTrip(const Variant& v) {
    return VariantFromBytes(VariantToBytes(v));
}

// Same type code and same value, arrays compared element by element with their bounds.
void ExpectSameVariant(const Variant& expected, const Variant& actual) {
    // ASSERT rather than EXPECT, so a type mismatch returns from the helper before the
    // type-specific accessors below run on the wrong kind of value.
    ASSERT_EQ(VarType(expected), VarType(actual));
    if (expected.IsArray()) {
        ASSERT_EQ(VarArrayDimCount(expected), VarArrayDimCount(actual));
        // Dimensions are numbered from 1, as VarArrayLowBound and VarArrayHighBound expect.
        for (int d = 1; d <= VarArrayDimCount(expected); ++d) {
            EXPECT_EQ(VarArrayLowBound(expected, d), VarArrayLowBound(actual, d));
            EXPECT_EQ(VarArrayHighBound(expected, d), VarArrayHighBound(actual, d));
        }
        ASSERT_EQ(VarArrayElementCount(expected), VarArrayElementCount(actual));
        // Elements are visited by flat index from 0 whatever the bounds are, and each one is
        // compared recursively, so nested arrays inside varVariant elements are checked at every
        // level.
        for (int i = 0; i < VarArrayElementCount(expected); ++i)
            ExpectSameVariant(VarArrayElementAt(expected, i), VarArrayElementAt(actual, i));
        return;
    }
    switch (VarType(expected)) {
        case varEmpty:
        case varNull:
            return;
        case varSingle:
        case varDouble:
        case varDate:
            // Bit for bit (NaN and -0.0 included).
            EXPECT_EQ(std::bit_cast<std::uint64_t>(expected.AsFloat()),
                      std::bit_cast<std::uint64_t>(actual.AsFloat()));
            return;
        case varOleStr:
            EXPECT_EQ(expected.AsWideString(), actual.AsWideString());
            return;
        case varString:
            EXPECT_EQ(expected.AsString(), actual.AsString());
            return;
        case varCurrency:
            // Currency is compared as its scaled integer, so no rounding through double can hide a
            // difference.
            EXPECT_EQ(expected.AsCurrencyScaled(), actual.AsCurrencyScaled());
            return;
        // Every remaining scalar type, such as the integers, Boolean and Error, is compared
        // through its 64-bit integer value.
        default:
            EXPECT_EQ(expected.AsInt64(), actual.AsInt64());
    }
}

struct ScalarCase {
    const char* name;
    Variant value;
};

// Each case sits at an edge of its type: the minimum of each signed integer, the maximum of each
// unsigned one, NaN and negative zero for Double. The OleStr and String texts are built with
// explicit lengths (9 UTF-16 units, 7 bytes), so the embedded zero and the surrogate pair are kept
// and only a stored length can carry the size.
TEST(VariantStreamTest, EveryScalarTypeRoundTrips) {
    const ScalarCase cases[] = {
        {"Empty", Variant()},
        {"Null", Variant::Null()},
        {"Smallint", Variant(std::int16_t{-32768})},
        {"Integer", Variant(std::numeric_limits<std::int32_t>::min())},
        {"Single", Variant(1.5e-3f)},
        {"Double", Variant(-123456.789012345)},
        {"Double NaN", Variant(std::nan(""))},
        {"Double -0", Variant(-0.0)},
        {"Currency", Variant::FromCurrencyScaled(-922337203685477580LL)},
        {"Date", Variant::FromDate(46000.75)},
        {"OleStr", Variant(WideString(u"\u9032\u53e3 a\0b \U0001F600", 9))},
        {"Error", Variant::FromError(-2147352572)},
        {"Boolean true", Variant(true)},
        {"Boolean false", Variant(false)},
        {"ShortInt", Variant(std::int8_t{-128})},
        {"Byte", Variant(std::uint8_t{255})},
        {"Word", Variant(std::uint16_t{65535})},
        {"LongWord", Variant(std::uint32_t{4294967295u})},
        {"Int64", Variant(std::numeric_limits<std::int64_t>::min())},
        {"String", Variant(AnsiString("\xBD\xF8\xBF\xDA\0end", 7))},
        {"String empty", Variant("")},
    };
    for (const auto& c : cases) {
        // Names the case in any failure that ExpectSameVariant reports.
        SCOPED_TRACE(c.name);
        ExpectSameVariant(c.value, RoundTrip(c.value));
    }
}

// Pins the exact bytes, so any change to the wire format fails here. Each expected string starts
// with the version byte 1, and the lengths show how compact it is: Empty takes two bytes and a
// two-letter text takes five.
TEST(VariantStreamTest, EncodingIsCompactAndStable) {
    EXPECT_EQ(VariantToBytes(Variant()), std::string("\x01\x00", 2));
    EXPECT_EQ(VariantToBytes(Variant(1)), std::string("\x01\x03\x01\x00\x00\x00", 6));
    EXPECT_EQ(VariantToBytes(Variant("ab")), std::string("\x01\x40\x02"
                                                         "ab",
                                                         5));
    EXPECT_EQ(VariantToBytes(Variant(u"A")), std::string("\x01\x08\x01\x41\x00", 5));
    // A zero-based byte array of two elements: tag, one dimension, low 0, count 2, the bytes.
    Variant bytes = VarArrayCreate({0, 1}, varByte);
    bytes[0] = 7;
    bytes[1] = 255;
    EXPECT_EQ(VariantToBytes(bytes), std::string("\x01\x91\x01\x00\x00\x00\x00\x02\x07\xFF", 10));
}

// Covers negative and nonzero low bounds, a two-dimensional array, typed arrays of texts, wide
// texts and currency, arrays nested in varVariant elements, and empty arrays whose high bound is
// one below the low bound, including one whose first dimension is empty while the second has ten
// places.
TEST(VariantStreamTest, ArraysKeepBoundsTypesAndNesting) {
    Variant oneDim = VarArrayCreate({-2, 1});
    oneDim[-2] = "first";
    oneDim[-1] = Variant::Null();
    // A nested array inside an element checks that varVariant elements keep their own types, Date
    // included, at a second level.
    oneDim[1] = VarArrayOf({1, u"wide", VarArrayOf({2.5, Variant::FromDate(1.0)})});
    Variant twoDim = VarArrayCreate({1, 2, -1, 1}, varInteger);
    for (int r = 1; r <= 2; ++r)
        for (int c = -1; c <= 1; ++c)
            twoDim.PutElement({r, c}, r * 10 + c);
    Variant strings = VarArrayCreate({5, 7}, varString);
    strings[5] = "a";
    // A 300-character element next to a one-character one checks that each element text keeps its
    // own full length.
    strings[7] = AnsiString(300, 'x');
    Variant wides = VarArrayCreate({0, 0}, varOleStr);
    wides[0] = u"\u5831\u95dc";
    Variant currencies = VarArrayCreate({0, 1}, varCurrency);
    // Element 0 is left unassigned, so the default element of a typed currency array must
    // round-trip as well.
    currencies[1] = Variant::FromCurrency(12.3456);
    const Variant cases[] = {oneDim,
                             twoDim,
                             strings,
                             wides,
                             currencies,
                             VarArrayCreate({0, -1}),
                             VarArrayCreate({3, 2, 0, 9}, varDouble),
                             VarArrayCreate({0, 2}, varBoolean),
                             VarArrayCreate({0, 3, 0, 1, 0, 2}, varVariant)};
    for (const Variant& v : cases)
        ExpectSameVariant(v, RoundTrip(v));
}

// A by-reference variant is written as the value it refers to, so it reads back as a plain string,
// both alone and as an array element.
TEST(VariantStreamTest, ByReferenceIsWrittenAsItsTarget) {
    Variant target("value");
    ExpectSameVariant(target, RoundTrip(Variant::ByRef(target)));
    Variant array = VarArrayOf({Variant::ByRef(target)});
    const Variant back = RoundTrip(array);
    // Only the type of the element is checked: it comes back as varString rather than as a
    // reference.
    EXPECT_EQ(VarType(back[0]), varString);
}

// Writing a dispatch object raises EVariantWriteError, whose message names Dispatch, whether the
// object stands alone or sits inside an array.
TEST(VariantStreamTest, ObjectsAreRefused) {
    const Variant object(new TAutoObject);
    try {
        VariantToBytes(object);
        FAIL() << "a dispatch value was written";
    } catch (const EVariantWriteError& e) {
        EXPECT_NE(e.Message().find("Dispatch"), std::string::npos) << e.Message();
    }
    EXPECT_THROW(VariantToBytes(VarArrayOf({1, object})), EVariantWriteError);
}

// An array of varVariant holding one element, nested depth times around an Empty.
std::string NestedArrays(int depth) {
    // Starts with the version byte. Each level adds a seven-byte header of a one-element array,
    // and the innermost value is the single Empty byte, so depth 63 gives 1 + 63 * 7 + 1 = 443
    // bytes.
    std::string bytes(1, '\x01');
    for (int i = 0; i < depth; ++i)
        bytes += std::string("\x8C\x01\x00\x00\x00\x00\x01", 7);
    return bytes + std::string(1, '\0');
}

TEST(VariantStreamTest, NestingHasALimitOnBothSides) {
    // 63 levels are accepted and 64 are refused, so the reading limit falls exactly between them.
    // An input 100000 levels deep is refused the same way.
    EXPECT_NO_THROW(VariantFromBytes(NestedArrays(63)));
    EXPECT_THROW(VariantFromBytes(NestedArrays(64)), EVariantReadError);
    EXPECT_THROW(VariantFromBytes(NestedArrays(100000)), EVariantReadError);

    // Writing has the matching limit: wrapping the Empty 64 times gives 64 nested arrays, the
    // depth reading refuses.
    Variant deep;
    for (int i = 0; i < 64; ++i)
        deep = VarArrayOf({deep});
    EXPECT_THROW(VariantToBytes(deep), EVariantWriteError);
    // A cycle through a reference is stopped by the same limit.
    Variant cyclic = VarArrayOf({Variant()});
    // Putting a reference to the array into its own element makes the writer meet the same array
    // again at every level.
    cyclic[0] = Variant::ByRef(cyclic);
    EXPECT_THROW(VariantToBytes(cyclic), EVariantWriteError);
}

// Every strict prefix of a valid stream, from zero bytes up to one byte short, must raise
// EVariantReadError while the full stream reads. The array mixes every kind of value, so the cuts
// land inside each kind of field, array bounds included.
TEST(VariantStreamTest, TruncationAtEveryOffsetIsRefused) {
    Variant twoDim = VarArrayCreate({1, 2, 0, 1}, varSmallint);
    twoDim.PutElement({2, 1}, -5);
    const std::string bytes = VariantToBytes(
        VarArrayOf({Variant(), Variant::Null(), 42, Variant(Int64{1} << 40), 3.5, Variant::FromCurrency(1.25),
                    "text", u"wide", true, VarArrayOf({"nested", std::uint8_t{9}}), twoDim}));
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_THROW(VariantFromBytes(std::string_view(bytes).substr(0, size)), EVariantReadError);
    }
    EXPECT_NO_THROW(VariantFromBytes(bytes));
    // The scalars of data rows, read on their own path when they stand alone.
    for (const Variant& scalar : {Variant(), Variant::Null(), Variant(3.5), Variant("text")}) {
        // Each lone scalar is cut at every length as well. Size 0 also drops the version byte, and
        // the full bytes must give back the same type.
        const std::string alone = VariantToBytes(scalar);
        for (std::size_t size = 0; size < alone.size(); ++size) {
            SCOPED_TRACE(VarTypeAsText(VarType(scalar)) + " cut to " + std::to_string(size));
            EXPECT_THROW(VariantFromBytes(std::string_view(alone).substr(0, size)), EVariantReadError);
        }
        EXPECT_EQ(VarType(VariantFromBytes(alone)), VarType(scalar));
    }
}

// ReadVariant takes bytes without the version byte, hence substr(1), and reports through its third
// argument how many decoded bytes it counted against maxDecodedBytes.
TEST(VariantStreamTest, TextsCountAgainstTheMemoryLimit) {
    // A text alone, and within an array (which takes two Variants per element besides).
    const std::pair<Variant, std::size_t> cases[] = {
        {Variant("four"), 4}, {VarArrayOf({Variant("four")}), 4 + 2 * sizeof(Variant)}};
    for (const auto& [value, takes] : cases) {
        const std::string bytes = VariantToBytes(value).substr(1);
        TVariantReadLimits limits;
        // The limit is set to exactly what is spent, which must pass, and then to one byte less,
        // which must fail, so the count is precise to the byte.
        limits.maxDecodedBytes = takes;
        std::size_t spent = 0;
        TByteReader fits(bytes);
        EXPECT_NO_THROW(ReadVariant(fits, limits, &spent));
        EXPECT_EQ(spent, takes);
        limits.maxDecodedBytes = takes - 1;
        TByteReader over(bytes);
        EXPECT_THROW(ReadVariant(over, limits), EVariantReadError);
    }
}

struct CorruptCase {
    const char* name;
    std::string bytes;
    const char* messagePart;
};

// Each corrupt input must raise EVariantReadError with a message containing the given part. Every
// case after the first two passes the version byte, so they test tags, lengths and bounds. The
// dispatch and bare varVariant tags are refused as unknown, a declared text length is checked
// against what remains of the input (two bytes here), and the 17-dimension case is padded with
// enough zero bytes that only the count itself can cause the refusal.
TEST(VariantStreamTest, InconsistentInputIsRefusedWithAClearMessage) {
    using namespace std::string_literals;
    const CorruptCase cases[] = {
        {"empty input", ""s, "version"},
        {"wrong version", "\x02\x00"s, "Unsupported variant stream version 2"},
        {"trailing bytes", "\x01\x00\x00"s, "1 unexpected byte(s) after the end of the variant"},
        {"unknown tag", "\x01\x0E"s, "Unknown variant type tag 0x0E"},
        {"dispatch tag", "\x01\x09"s, "Unknown variant type tag 0x09"},
        {"scalar varVariant", "\x01\x0C"s, "Unknown variant type tag 0x0C"},
        {"array of Null", "\x01\x81\x01\x00\x00\x00\x00\x00"s, "Unknown variant type tag 0x81"},
        {"bad boolean", "\x01\x0B\x02"s, "Invalid Boolean byte 2"},
        {"string longer than input", "\x01\x40\x80\x80\x80\x80\x10xy"s,
         "the remaining 2 bytes cannot hold it"},
        {"wide string longer than input", "\x01\x08\x02\x41\x00"s, "cannot hold it"},
        {"varuint over 64 bits", "\x01\x40\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F"s, "too large"},
        {"no dimensions", "\x01\x8C\x00"s, "Invalid array dimension count 0"},
        {"too many dimensions", "\x01\x8C\x11"s + std::string(17 * 5, '\0'), "dimension count 17"},
        {"count beyond int", "\x01\x91\x01\x00\x00\x00\x00\xFF\xFF\xFF\xFF\x0F"s, "Invalid array bounds"},
        {"high bound beyond int", "\x01\x91\x01\xFF\xFF\xFF\x7F\x02\x00\x00"s, "Invalid array bounds"},
        {"elements beyond input", "\x01\x83\x01\x00\x00\x00\x00\x03\x01\x00\x00\x00"s,
         "element count exceeds"},
        {"2-D product beyond input",
         "\x01\x91\x02\x00\x00\x00\x00\xFF\xFF\xFF\xFF\x07\x00\x00\x00\x00\xFF\xFF\xFF\xFF\x07"s +
             std::string(64, '\0'),
         "element count exceeds"},
    };
    // try/catch rather than EXPECT_THROW, so the message can be checked as well as the exception
    // type.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            VariantFromBytes(c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const EVariantReadError& e) {
            EXPECT_NE(e.Message().find(c.messagePart), std::string::npos) << e.Message();
        }
    }
}

// One dimension with zero elements makes the product zero, so the other dimension's huge extent
// must not be refused as exceeding the input.
TEST(VariantStreamTest, AnEmptyDimensionMayHaveAnyOtherExtent) {
    // 0 x 2^31-1 elements: nothing to allocate, bounds kept.
    const Variant v = VariantFromBytes(
        std::string("\x01\x83\x02\x00\x00\x00\x00\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x07", 17));
    EXPECT_EQ(VarArrayElementCount(v), 0);
    // The high bound stays at the largest int value, so the bounds are kept exactly even though
    // nothing is allocated.
    EXPECT_EQ(VarArrayHighBound(v, 2), 2147483647);
}

// Writer and reader primitives mirror each other, and values read back in the order they were
// written, including the full 64-bit varuint range. Reading past the end names what was being
// read, the bytes needed and left, and the offset, which here equals the writer's total size.
TEST(VariantStreamTest, ByteReaderPrimitives) {
    TByteWriter w;
    w.WriteUInt16(0xBEEF);
    w.WriteInt32(-2);
    w.WriteDouble(0.1);
    w.WriteVarUInt(std::numeric_limits<std::uint64_t>::max());
    w.WriteBytes("abc");
    TByteReader r(w.Bytes());
    EXPECT_EQ(r.ReadUInt16(), 0xBEEF);
    EXPECT_EQ(r.ReadInt32(), -2);
    EXPECT_EQ(r.ReadDouble(), 0.1);
    EXPECT_EQ(r.ReadVarUInt(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(r.ReadBytes(), "abc");
    EXPECT_TRUE(r.AtEnd());
    try {
        // The text passed to ReadUInt32 appears in the error message after "reading".
        r.ReadUInt32("the row count");
        FAIL();
    } catch (const EVariantReadError& e) {
        EXPECT_EQ(e.Message(),
                  "Unexpected end of input reading the row count (4 bytes needed, 0 left) at offset " +
                      std::to_string(w.Size()));
    }
}

// The values of a packet row are read one at a time into variants kept from row to row (and read again
// without checks once checked), or skipped: each kind (the quick ones and the rest) replaces what the
// variant held, and skipping passes the very bytes reading takes and refuses what reading refuses.
TEST(VariantStreamTest, RowValuesAreReadIntoKeptVariantsOrSkippedAlike) {
    // The row mixes both kinds named above. It includes short and long texts, a wide text,
    // currency and the blanks, so each read must replace whatever kind the kept variant held
    // before.
    const std::vector<Variant> row = {Variant(),
                                      Variant::Null(),
                                      Variant(2.5),
                                      Variant(AnsiString("IP-1")),
                                      Variant(7),
                                      Variant(u"\u9032"),
                                      Variant::FromCurrencyScaled(12345),
                                      Variant(AnsiString(40, 'x'))};
    TByteWriter w;
    for (const Variant& v : row)
        WriteVariant(w, v);
    TByteReader r(w.Bytes());
    TByteReader skipped(w.Bytes());
    // kept starts with a long text, so the first read, an Empty, must drop that text rather than
    // keep it.
    Variant kept(AnsiString("a text longer than a variant keeps in itself"));
    Variant checked = kept;
    std::size_t at = 0;  // read again, as input checked before
    for (const Variant& expected : row) {
        SCOPED_TRACE(VarTypeAsText(VarType(expected)));
        ReadVariantInto(r, kept);
        EXPECT_EQ(VarType(kept), VarType(expected));
        ExpectSameVariant(expected, kept);
        // SkipVariant runs on its own reader over the same bytes, and after each value its
        // position must match that of the reader that decodes.
        SkipVariant(skipped);
        EXPECT_EQ(skipped.Position(), r.Position());
        // ReadCheckedVariantInto takes the whole buffer and an offset and returns the offset just
        // past the value, which must equal the position of the checking reader.
        at = ReadCheckedVariantInto(w.Bytes(), at, checked);
        EXPECT_EQ(at, r.Position());
        EXPECT_EQ(VarType(checked), VarType(expected));
        ExpectSameVariant(expected, checked);
    }
    EXPECT_TRUE(r.AtEnd());

    // A Boolean byte of 2, an unknown tag, a text longer than the input, an OleStr of half a unit.
    for (const std::string& bad : {std::string("\x0B\x02", 2), std::string("\x7F"),
                                   std::string("\x40\x05"
                                               "ab"),
                                   std::string("\x08\x01"
                                               "a")}) {
        // These inputs have no version byte, as row values do not. Each must be refused both by
        // reading and by skipping.
        SCOPED_TRACE(bad);
        TByteReader read(bad);
        EXPECT_THROW(ReadVariantInto(read, kept), EVariantReadError);
        TByteReader skip(bad);
        EXPECT_THROW(SkipVariant(skip), EVariantReadError);
    }
}

}  // namespace
