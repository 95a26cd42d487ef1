// Calls through the client connection and the server: values of every type, by-reference arguments,
// properties, errors raised again on the client, and several clients at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/server/wire/WireTestSupport.h"

namespace {

class WireCallTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new TTestWireServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        connection_ = MakeConnection(server_->Port());
        connection_->Open();
        app_ = connection_->AppServer();
    }

    static TTestWireServer* server_;
    std::unique_ptr<TSocketConnection> connection_;
    Variant app_;
};

TTestWireServer* WireCallTest::server_ = nullptr;

Variant TwoDimensional() {
    Variant a = VarArrayCreate({1, 2, 0, 2}, varVariant);
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c <= 2; ++c)
            a.PutElement({r, c}, r * 10 + c);
    return a;
}

Variant TypedDoubles() {
    Variant a = VarArrayCreate({-1, 1}, varDouble);
    a[-1] = 0.5;
    a[0] = -2.25;
    a[1] = 1e300;
    return a;
}

}  // namespace

// Each value comes back equal and with the type it was sent with.
TEST_F(WireCallTest, EveryVariantTypeRoundTrips) {
    const std::vector<std::pair<const char*, Variant>> values{
        {"empty", Variant()},
        {"null", Variant::Null()},
        {"smallint", Variant(static_cast<std::int16_t>(-1234))},
        {"integer", Variant(-2147483647 - 1)},
        {"single", Variant(1.5f)},
        {"double", Variant(-0.1)},
        {"currency", Variant::FromCurrencyScaled(-9223372036854775807LL)},
        {"date", Variant::FromDate(46000.75)},
        {"olestr", Variant(u"報關單 中文")},
        {"error", Variant::FromError(-2147352572)},
        {"true", Variant(true)},
        {"false", Variant(false)},
        {"shortint", Variant(static_cast<std::int8_t>(-7))},
        {"byte", Variant(static_cast<std::uint8_t>(255))},
        {"word", Variant(static_cast<std::uint16_t>(65535))},
        {"longword", Variant(static_cast<std::uint32_t>(4294967295u))},
        {"int64", Variant(static_cast<Int64>(-9223372036854775807LL - 1))},
        {"ansi string", Variant("\xB1\xA8\xB9\xD8\xB5\xA5 with bytes")},
        {"empty string", Variant("")},
        {"variant array", VarArrayOf({1, "two", Variant::Null(), VarArrayOf({3.5, Variant(u"nested")})})},
        {"empty array", VarArrayCreate({0, -1}, varVariant)},
        {"2-D array", TwoDimensional()},
        {"typed array", TypedDoubles()},
    };
    for (const auto& [name, value] : values) {
        const Variant back = app_.Exec("Echo", {value});
        EXPECT_EQ(VarType(back), VarType(value)) << name;
        if (!value.IsNull()) {
            EXPECT_TRUE(back == value) << name;
        }
        EXPECT_EQ(app_.Exec("TypeOf", {value}).AsInteger(), VarType(value)) << name;
    }
    EXPECT_EQ(app_.Exec("Echo", {TwoDimensional()}).GetElement({2, 1}).AsInteger(), 21);
}

TEST_F(WireCallTest, ByReferenceArgumentsReceiveWhatTheMemberWrote) {
    Variant a = "left";
    Variant b = VarArrayOf({1, 2});
    app_.Exec("Swap", {Variant::ByRef(a), Variant::ByRef(b)});
    EXPECT_TRUE(a == VarArrayOf({1, 2}));
    EXPECT_EQ(b.AsString(), "left");
    // Texts of one length: told apart by their bytes.
    Variant c = "east";
    Variant d = "west";
    app_.Exec("Swap", {Variant::ByRef(c), Variant::ByRef(d)});
    EXPECT_EQ(c.AsString(), "west");
    EXPECT_EQ(d.AsString(), "east");

    Variant n = 41;
    EXPECT_EQ(app_.Exec("Increment", {Variant::ByRef(n)}).AsInteger(), 42);
    EXPECT_EQ(n.AsInteger(), 42);

    // A by-value argument keeps its value; ExecRef leaves what the member wrote in the vector.
    Variant kept = 1;
    app_.Exec("Increment", {kept});
    EXPECT_EQ(kept.AsInteger(), 1);
    std::vector<Variant> args{"target", Variant(u"source"), 3};
    EXPECT_TRUE(app_.ExecRef("Assign", args).AsBoolean());
    EXPECT_EQ(VarType(args[0]), varOleStr);
    EXPECT_EQ(args[0].AsWideString(), u"source");
    EXPECT_EQ(args[2].AsInteger(), 3);
}

TEST_F(WireCallTest, PropertiesGetAndPut) {
    app_.Set("Caption", "报关单");
    EXPECT_EQ(app_.Get("caption").AsString(), "报关单");
    // An indexed property: the index travels before the value.
    std::vector<Variant> put{2, "second"};
    app_.AsDispatch()->Invoke("Item", InvokeKind::PropertyPut, put);
    EXPECT_EQ(app_.Get("Item", {2}).AsString(), "second");
    EXPECT_TRUE(app_.Get("Item", {3}).IsEmpty());
}

// Each connection has its own server object.
TEST_F(WireCallTest, EachConnectionHasItsOwnObject) {
    EXPECT_EQ(app_.Exec("Next").AsInteger(), 1);
    EXPECT_EQ(app_.Exec("Next").AsInteger(), 2);
    auto other = MakeConnection(server_->Port());
    other->Open();
    EXPECT_EQ(other->AppServer().Exec("Next").AsInteger(), 1);
    EXPECT_EQ(other->ServerDescription(), "appserver");
}

// The server's exception comes back with its class and message, and the connection stays usable.
TEST_F(WireCallTest, ServerErrorsAreRaisedAgain) {
    auto raised = [&](const char* kind) -> std::pair<std::string, std::string> {
        try {
            app_.Exec("Raise", {kind, "it failed"});
        } catch (const Exception& e) {
            return {e.ClassName(), e.Message()};
        }
        return {"nothing", ""};
    };
    EXPECT_THROW(app_.Exec("Raise", {"EDatabaseError", "no table"}), EDatabaseError);
    EXPECT_THROW(app_.Exec("Raise", {"EConvertError"}), EConvertError);
    EXPECT_THROW(app_.Exec("Raise", {"EAbort"}), EAbort);
    EXPECT_EQ(raised("EDatabaseError"),
              std::make_pair(std::string("EDatabaseError"), std::string("it failed")));
    // A class the client does not know keeps its name.
    EXPECT_EQ(raised("EWireTestError"),
              std::make_pair(std::string("EWireTestError"), std::string("it failed")));
    EXPECT_THROW(app_.Exec("Raise", {"EWireTestError"}), ERemoteError);
    EXPECT_EQ(raised("std").second, "it failed");
    EXPECT_EQ(raised("other").second, "Unknown exception in 'Raise'");
    EXPECT_TRUE(connection_->Connected());
    EXPECT_EQ(app_.Exec("Add", {1, 2}).AsInteger(), 3);
}

TEST_F(WireCallTest, WrongCallsGetErrorsAndTheConnectionStays) {
    try {
        app_.Exec("NoSuchMember", {1});
        FAIL() << "an unknown member was called";
    } catch (const EOleMemberNotFound& e) {
        EXPECT_EQ(e.Message(), "Method 'NoSuchMember' not supported by automation object");
    }
    EXPECT_THROW(app_.Exec("Add", {1}), EOleError);                       // too few arguments
    EXPECT_THROW(app_.Exec("Add", {VarArrayOf({1}), 2}), EVariantError);  // an array for a number
    EXPECT_THROW(app_.Exec("Add", {"one", 2}), EVariantError);            // text that is no number
    EXPECT_THROW(app_.Set("Next", 1), EOleError);                         // put of a method
    // What cannot cross the wire: an object as argument (refused before sending), as result, as a
    // written argument.
    EXPECT_THROW(app_.Exec("Echo", {CreateAutoObject<TAutoObject>()}), EVariantWriteError);
    EXPECT_THROW(app_.Exec("MakeObject"), EOleError);
    Variant slot;
    EXPECT_THROW(app_.Exec("WriteObject", {Variant::ByRef(slot)}), EOleError);
    EXPECT_TRUE(slot.IsEmpty());
    // An answer over the frame size is refused by the server as an error of that call.
    try {
        app_.Exec("Big", {2 * 1024 * 1024});
        FAIL() << "an oversized answer was sent";
    } catch (const EOleError& e) {
        EXPECT_NE(std::string(e.Message()).find("exceeds the maximum frame size"), std::string::npos)
            << e.Message();
    }
    EXPECT_TRUE(connection_->Connected());
    EXPECT_EQ(app_.Exec("Add", {2, 3}).AsInteger(), 5);
}

// A call too large for the client's frame limit is refused before it is sent; the connection stays.
TEST_F(WireCallTest, OversizedCallIsRefusedBeforeSending) {
    connection_->Close();
    connection_->SetMaxFrameSize(1000);
    connection_->Open();
    app_ = connection_->AppServer();
    EXPECT_THROW(app_.Exec("Echo", {AnsiString(2000, 'y')}), EWireFrameTooLarge);
    EXPECT_TRUE(connection_->Connected());
    EXPECT_EQ(app_.Exec("Echo", {"small"}).AsString(), "small");
}

// Several clients at once, each with its own object and its own call sequence.
TEST_F(WireCallTest, ConcurrentClients) {
    constexpr int kClients = 8;
    constexpr int kCalls = 150;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kClients; ++t) {
        threads.emplace_back([&, t] {
            try {
                auto c = MakeConnection(server_->Port());
                Variant app = c->AppServer();  // opens on demand
                for (int i = 1; i <= kCalls; ++i) {
                    const AnsiString text = "client " + std::to_string(t) + " call " + std::to_string(i);
                    if (app.Exec("Next").AsInteger() != i || app.Exec("Echo", {text}).AsString() != text)
                        ++failures;
                    if (i % 50 == 0) app.Exec("Sleep", {5});
                }
            } catch (const std::exception& e) {
                ADD_FAILURE() << "client " << t << ": " << e.what();
                ++failures;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

// Calls from several threads on one connection wait for each other.
TEST_F(WireCallTest, OneConnectionSharedByThreads) {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i)
                if (app_.Exec("Add", {t, i}).AsInteger() != t + i) ++failures;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(app_.Exec("Next").AsInteger(), 1);
}
