// The host's services answered by a signed-in application server object, through the host's own
// automation object as the module calls it.
#include <gtest/gtest.h>

#include "host/core/HostAutomation.h"
#include "server/app/host/ServerHostServices.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

// Fixture whose host_ is the host's automation object, built over services that pass each call on
// to the fixture's signed-in server_.
class HostServicesTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        // On a skipped backend SetUp returns before host_ is made, so host_ stays an empty
        // Variant.
        if (IsSkipped()) return;
        host_ = CreateHostAutomation(std::make_shared<TServerHostServices>(server_));
    }
    Variant host_;
};

TEST_P(HostServicesTest, TheModulesCallsReachTheServer) {
    // Sub-objects are fetched from the host object by name; a found row comes back through the
    // Variant::ByRef argument, while the call's own value only tells whether anything was found.
    Variant validator = host_.Get("Com_Validator");
    Variant row;
    EXPECT_TRUE(
        validator
            .Exec("CheckValue", {Variant("ADMMB"), Variant("06"), Variant("DEMO"),
                                 VarArrayOf({Variant("ZTRQ31"), Variant("DEMO")}), Variant::ByRef(row)})
            .AsBoolean());
    EXPECT_EQ(VarToStr(row[0]), Cp936("进口报关单维护"));
    EXPECT_TRUE(validator
                    .Exec("QueryData", {Variant("NUMFD"), Variant("01"), Variant("DEMO"), Variant("IPSTH"),
                                        Variant::ByRef(row)})
                    .AsBoolean());
    EXPECT_EQ(VarToStr(row[0][0]), "TH005");
    Variant number;
    // The answer to QueryMaxSeq is read from the last, by-reference argument, not from the call's
    // value, which only reports success.
    EXPECT_TRUE(validator
                    .Exec("QueryMaxSeq", {Variant("TG002"), Variant("TG001,TG002"),
                                          VarArrayOf({Variant("3301"), Variant("")}), Variant("20261205"),
                                          Variant("ZTRQ31"), Variant("DEMO"), Variant::ByRef(number)})
                    .AsBoolean());
    EXPECT_EQ(VarToStr(number), "20261200002");

    Variant counter = host_.Get("Com_Counter");
    // GETCOUNTER dispatches on its first argument; with "SimpleSql" the statement travels as text,
    // and the first value of the answer is the code the WHERE clause selects.
    const Variant rows =
        counter.Exec("GETCOUNTER", {Variant("SimpleSql"),
                                    VarArrayOf({Variant("SELECT MF001 FROM $$CMSMF WHERE MF001 = 'EUR'"),
                                                Variant("MF001"), Variant("DEMO"), Variant("N")}),
                                    VarArrayOf({Variant("DEMO"), Variant("DEMO")})});
    EXPECT_EQ(VarToStr(rows[0][0]), "EUR");
    const Variant info = counter.Exec("GetSysInfo", {Variant("DEMO")});
    EXPECT_EQ(VarArrayDimCount(info), 2);

    // GetMessage is answered by the host object itself, and the catalogue text comes back with its
    // %s placeholder left unfilled.
    EXPECT_EQ(host_.Exec("GetMessage", {Variant("E"), Variant("000003")}).AsString(), Cp936("%s 不可空白！"));
}

TEST_P(HostServicesTest, AnUndefinedCheckRaisesAndAMissingCodeIsFalse) {
    Variant validator = host_.Get("Com_Validator");
    Variant row;
    // An undefined check raises on the server (the module's broker turns that into false).
    EXPECT_ANY_THROW(validator.Exec(
        "CheckValue", {Variant("NOPE"), Variant("01"), Variant("DEMO"), Variant("X"), Variant::ByRef(row)}));
    // A defined check that finds no row answers false and leaves the by-reference row empty,
    // unlike the undefined check above, which throws.
    EXPECT_FALSE(validator
                     .Exec("CheckValue", {Variant("PURMA"), Variant("01"), Variant("DEMO"), Variant("NOBODY"),
                                          Variant::ByRef(row)})
                     .AsBoolean());
    EXPECT_TRUE(row.IsEmpty());
}

INSTANTIATE_DB_BACKENDS(HostServicesTest);

}  // namespace
