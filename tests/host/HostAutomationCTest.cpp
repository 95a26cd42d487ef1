// The host automation object through the C dispatch handle, as a module across the contract sees it.
#include <gtest/gtest.h>

#include "host/core/HostAutomation.h"
#include "platform/base/VariantC.h"
#include "tests/host/HostTestSupport.h"

namespace {

// Owns a few C variants for one test.
struct CVars {
    // Each variant starts initialised and is cleared when the owner goes out of scope, so results
    // and arguments set during a test are released at its end.
    explicit CVars(std::size_t n) : v(n) {
        for (VariantC& c : v)
            VariantC_Init(&c);
    }
    ~CVars() {
        for (VariantC& c : v)
            VariantC_Clear(&c);
    }
    std::vector<VariantC> v;
};

class HostAutomationCTest : public ::testing::Test {
  protected:
    // The automation object over the fake services is handed out as a C variant, and TearDown
    // clears it so the dispatch handle is released.
    void SetUp() override { VariantToC(CreateHostAutomation(services), &host); }
    void TearDown() override { VariantC_Clear(&host); }

    std::shared_ptr<host_test::TFakeServices> services = std::make_shared<host_test::TFakeServices>();
    VariantC host;
};

TEST_F(HostAutomationCTest, MembersAnswerThroughTheHandle) {
    ASSERT_EQ(host.vt, varDispatch);
    CVars r(1);
    ASSERT_EQ(VariantC_Invoke(host.u.disp, "DependencyVersion", nullptr, 0, &r.v[0]), VARIANTC_OK);
    EXPECT_EQ(VariantFromC(r.v[0]).AsInteger(), 8000);

    CVars args(2);
    VariantC_SetUtf8(&args.v[0], "E");
    VariantC_SetUtf8(&args.v[1], "000032");
    // Member names are matched without regard to case: "getmessage" reaches the member that the
    // bare object below is asked for as "GetMessage".
    ASSERT_EQ(VariantC_Invoke(host.u.disp, "getmessage", args.v.data(), 2, &r.v[0]), VARIANTC_OK);
    EXPECT_EQ(VariantFromC(r.v[0]).AsString(), "message E000032");
}

TEST_F(HostAutomationCTest, AServiceObjectFetchedThroughTheHandleHandsBackByReferenceValues) {
    CVars validator(1);
    // Com_Validator is read as a property get and comes back as a second dispatch handle, which is
    // then invoked on its own.
    ASSERT_EQ(
        VariantC_InvokeKind(host.u.disp, "Com_Validator", VARIANTC_PROPERTYGET, nullptr, 0, &validator.v[0]),
        VARIANTC_OK);
    ASSERT_EQ(validator.v[0].vt, varDispatch);

    // CheckValue(kind, code, var database, var params, var row): the row comes back through the
    // by-reference argument's target.
    CVars args(5), row(1), r(1);
    VariantC_SetUtf8(&args.v[0], "ADMMB");
    VariantC_SetUtf8(&args.v[1], "06");
    VariantC_SetUtf8(&args.v[2], "FSWmrq43");
    VariantToC(VarArrayOf({"ZTRQ31"}), &args.v[3]);
    // The fifth argument is a by-reference variant that points at row.v[0], so CheckValue writes
    // its row there rather than into args.
    args.v[4].vt = varByRef | varVariant;
    args.v[4].u.ref = &row.v[0];
    ASSERT_EQ(VariantC_Invoke(validator.v[0].u.disp, "CheckValue", args.v.data(), 5, &r.v[0]), VARIANTC_OK);
    EXPECT_TRUE(VariantFromC(r.v[0]).AsBoolean());
    EXPECT_EQ(VariantFromC(row.v[0])[0].AsString(), "Customs declaration");
    // Resetting the type means that clearing args does not follow the pointer into row.v[0], which
    // row's own destructor clears.
    args.v[4].vt = varEmpty;  // the reference owns nothing
}

TEST_F(HostAutomationCTest, FailuresComeBackAsCodesWithTheirMessage) {
    CVars r(1), args(1);
    // An unknown member fails with VARIANTC_E_MEMBER, and the message naming it is written into
    // the result variant.
    EXPECT_EQ(VariantC_Invoke(host.u.disp, "Quit", nullptr, 0, &r.v[0]), VARIANTC_E_MEMBER);
    EXPECT_NE(VariantFromC(r.v[0]).AsString().find("'Quit' not supported"), AnsiString::npos);

    // The previous message is cleared before r is reused as a result.
    VariantC_Clear(&r.v[0]);
    VariantC_SetUtf8(&args.v[0], "ZTR");
    // A rejected argument fails with VARIANTC_E_FAILED, and the message names the member and the
    // argument's position.
    EXPECT_EQ(VariantC_Invoke(host.u.disp, "CallHelp", args.v.data(), 1, &r.v[0]), VARIANTC_E_FAILED);
    EXPECT_NE(VariantFromC(r.v[0]).AsString().find("\"CallHelp\": argument 1"), AnsiString::npos);

    CVars bare(1), r2(1);
    // An automation object created without services still answers the call, but the service member
    // fails with a message saying it is not available.
    VariantToC(CreateHostAutomation(), &bare.v[0]);
    VariantC_SetUtf8(&args.v[0], "x");
    CVars two(2);
    VariantC_SetUtf8(&two.v[0], "E");
    VariantC_SetUtf8(&two.v[1], "000032");
    EXPECT_EQ(VariantC_Invoke(bare.v[0].u.disp, "GetMessage", two.v.data(), 2, &r2.v[0]), VARIANTC_E_FAILED);
    EXPECT_EQ(VariantFromC(r2.v[0]).AsString(), "The host service \"GetMessage\" is not available");
}

}  // namespace
