// The frame head and the payload encodings, without sockets.
#include <gtest/gtest.h>

#include "platform/data/wire/WireFrame.h"
#include "platform/data/wire/WireMessages.h"

// A call's id, member name, invoke kind and arguments survive EncodeCall and DecodeCall, and the
// optional second argument of DecodeCall collects the encoded bytes of each argument in order.
TEST(WireMessages, CallAndResultRoundTrip) {
    const std::vector<Variant> args{Variant(7), Variant("text"), VarArrayOf({1, "a", Variant::Null()})};
    std::vector<std::string_view> argBytes;
    const std::string payload = EncodeCall(9, "GetF2Data", InvokeKind::PropertyGet, args);
    const TWireCall call = DecodeCall(payload, &argBytes);
    EXPECT_EQ(call.id, 9u);
    EXPECT_EQ(call.member, "GetF2Data");
    EXPECT_EQ(call.kind, InvokeKind::PropertyGet);
    ASSERT_EQ(call.args.size(), 3u);
    // The nested array holds a Null, so this compares the whole array element by element.
    EXPECT_TRUE(call.args[2] == args[2]);
    // Each argument's bytes are its own encoding.
    TByteWriter w;
    WriteVariant(w, args[1]);
    EXPECT_EQ(argBytes[1], w.Bytes());

    TWireResult result;
    result.id = 9;
    // Only the currency type is checked after decoding, not the amount.
    result.value = Variant::FromCurrency(12.5);
    // Each changed argument travels as its index paired with its new value.
    result.changedArgs = {{2, Variant(u"wide")}};
    const TWireResult back = DecodeResult(EncodeResult(result));
    EXPECT_EQ(back.id, 9u);
    EXPECT_EQ(VarType(back.value), varCurrency);
    ASSERT_EQ(back.changedArgs.size(), 1u);
    EXPECT_EQ(back.changedArgs[0].first, 2u);
    EXPECT_EQ(back.changedArgs[0].second.AsWideString(), u"wide");
}

TEST(WireMessages, HelloAndErrorRoundTrip) {
    // The hello's fields are positional: the user is the second and the server name the fifth.
    const TWireHello hello =
        DecodeHello(EncodeHello({"ZTRQ31", "\xD5\xC5\xC8\xFD", "DEMO", "demo", "HUVEK44S.Class1"}));
    EXPECT_EQ(hello.user, "\xD5\xC5\xC8\xFD");
    EXPECT_EQ(hello.serverName, "HUVEK44S.Class1");
    TWireError error;
    error.id = 3;
    error.className = "EDatabaseError";
    error.message = "no table";
    error.memberNotFound = true;
    const TWireError back = DecodeError(EncodeError(error));
    EXPECT_EQ(back.id, 3u);
    EXPECT_EQ(back.className, "EDatabaseError");
    EXPECT_EQ(back.message, "no table");
    EXPECT_TRUE(back.memberNotFound);
}

// Encoding refuses an object argument, and the message numbers arguments from one: the object at
// index 1 is reported as argument 2.
TEST(WireMessages, ObjectsCannotBeSent) {
    const Variant object = CreateAutoObject<TAutoObject>();
    try {
        EncodeCall(1, "Echo", InvokeKind::Method, {Variant(1), object});
        FAIL() << "an object was encoded";
    } catch (const EVariantWriteError& e) {
        EXPECT_NE(std::string(e.Message()).find("Argument 2 of 'Echo' cannot be sent"), std::string::npos)
            << e.Message();
    }
}

// Every malformed payload is refused as a protocol error, never read past its end.
TEST(WireMessages, MalformedPayloadsAreRefused) {
    // A valid call payload; the truncated and trailing-byte cases are built from it.
    const std::string call = EncodeCall(1, "Echo", InvokeKind::Method, {Variant("abc")});
    struct Case {
        const char* name;
        std::string payload;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"empty", "", "Unexpected end of input"},
        {"truncated", call.substr(0, call.size() - 1), "Malformed call frame"},
        {"trailing bytes", call + "x", "unexpected byte"},
        {"no member", EncodeCall(1, "", InvokeKind::Method, {}), "names no member"},
        {"bad invoke kind",
         std::string("\x01\x01"
                     "A\x03\x00",
                     5),
         "Invalid invoke kind 3"},
        {"huge argument count",
         std::string("\x01\x01"
                     "A\x01\xFF\xFF\xFF\x0F",
                     8),
         "Invalid argument count"},
        {"unknown variant tag",
         std::string("\x01\x01"
                     "A\x01\x01\x7E",
                     6),
         "Unknown variant type tag"},
        {"put without value", EncodeCall(1, "Caption", InvokeKind::PropertyPut, {}), "without a value"},
    };
    // Each case must raise EWireProtocolError. A case that decodes is recorded and the loop goes
    // on, while any other exception ends the test.
    for (const Case& c : cases) {
        try {
            DecodeCall(c.payload);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const EWireProtocolError& e) {
            EXPECT_NE(std::string(e.Message()).find(c.expected), std::string::npos)
                << c.name << ": " << e.Message();
        }
    }
    // An empty server name still encodes, but decoding the hello refuses it.
    EXPECT_THROW(DecodeHello(EncodeHello({"p", "u", "c", "d", ""})), EWireProtocolError);
    // Short hand-built error and result payloads must also be refused rather than read past their
    // end.
    EXPECT_THROW(DecodeError(std::string("\x00\x04", 2)), EWireProtocolError);
    EXPECT_THROW(DecodeResult(std::string("\x01\x03\x01\x00\x00\x00\x05", 7)), EWireProtocolError);
}

// The length is checked against the limit before any payload is read, then the version and kind.
TEST(WireFrame, HeadIsCheckedBeforeThePayload) {
    const unsigned char tooLong[4] = {0x01, 0x00, 0x10, 0x00};  // 1 MiB + 1
    EXPECT_THROW(DecodeWireFrameLength(tooLong, 1024 * 1024), EWireFrameTooLarge);
    const unsigned char tooShort[4] = {0x01, 0x00, 0x00, 0x00};
    // A length of 1 is too small to hold the head, so it fails as a protocol error rather than as
    // too large.
    EXPECT_THROW(DecodeWireFrameLength(tooShort, 1024), EWireProtocolError);
    const unsigned char fine[4] = {0x10, 0x00, 0x00, 0x00};
    // The length field is little-endian: first byte 0x10, the rest zero, gives 16.
    EXPECT_EQ(DecodeWireFrameLength(fine, 1024), 16u);
    // The version must equal kWireVersion exactly; both older and newer versions are refused.
    EXPECT_THROW(DecodeWireFrameHead(kWireVersion - 1, 1), EWireProtocolError);
    EXPECT_THROW(DecodeWireFrameHead(kWireVersion + 1, 1), EWireProtocolError);
    EXPECT_THROW(DecodeWireFrameHead(kWireVersion, 9), EWireProtocolError);
    EXPECT_EQ(DecodeWireFrameHead(kWireVersion, 2), TWireFrameKind::Call);
    // The length field counts the two head bytes as well as the payload: 1022 + 2 = 1024 fits the
    // limit, 1023 + 2 = 1025 does not.
    EXPECT_THROW(EncodeWireFrameHead(TWireFrameKind::Call, 1023, 1024), EWireFrameTooLarge);
    EXPECT_EQ(EncodeWireFrameHead(TWireFrameKind::Call, 1022, 1024).substr(0, 4),
              std::string("\x00\x04\x00\x00", 4));
}
