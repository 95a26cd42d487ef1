// The answer of a call run on the server's object, without sockets.
#include <gtest/gtest.h>

#include "platform/base/OleAuto.h"
#include "server/wire/WireDispatcher.h"

namespace {

class TWriter : public TAutoObject {
  public:
    TWriter() {
        // Writes the second argument's value into the first.
        DefineMethod(
            "Assign",
            [](Args& a) {
                a[0] = a[1];
                return Variant();
            },
            2);
    }
};

// The arguments an Assign of the two values gives back.
std::vector<std::pair<std::uint32_t, Variant>> Written(const Variant& target, const Variant& source) {
    TWriter writer;
    const TWireReply reply =
        DispatchWireCall(writer, EncodeCall(1, "Assign", InvokeKind::Method, {target, source}), 1 << 20);
    EXPECT_EQ(reply.kind, TWireFrameKind::Result);
    return DecodeResult(reply.payload).changedArgs;
}

TEST(WireDispatcher, OnlyTheArgumentsWhoseEncodingChangedGoBack) {
    const std::string packet(200 * 1024, 'p');
    // The same text again, and its source, which the member leaves: nothing goes back.
    EXPECT_TRUE(Written(Variant(packet), Variant(packet)).empty());
    EXPECT_TRUE(Written(Variant(""), Variant("")).empty());
    EXPECT_TRUE(Written(Variant(3), Variant(3)).empty());
    // A text of the same length with other bytes, a longer one, a number where a text was.
    struct {
        Variant target, source;
    } changed[] = {{Variant("east"), Variant("west")},
                   {Variant(packet), Variant(packet + "!")},
                   {Variant("3"), Variant(3)},
                   {Variant(3), Variant("3")}};
    for (const auto& c : changed) {
        const auto written = Written(c.target, c.source);
        ASSERT_EQ(written.size(), 1u) << VarToStr(c.source);
        EXPECT_EQ(written[0].first, 0u);
        EXPECT_EQ(VarType(written[0].second), VarType(c.source));
        EXPECT_TRUE(written[0].second == c.source) << VarToStr(c.source);
    }
}

}  // namespace
