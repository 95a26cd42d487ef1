// The transaction manager object by ProgID: its calls relayed to the server function, its result
// properties, and a server that does not answer.
#include "host/core/TransactionManagerObject.h"

#include <gtest/gtest.h>

#include "host/core/HostOleServers.h"
#include "tests/host/HostTestSupport.h"

namespace {

// Answers the server function with a refusal and keeps what it was asked.
class TRefusingServices : public host_test::TFakeServices {
  public:
    // Joins the call name, params[0], params[1][0], params[2][1], company and database with "|",
    // so one string check shows how DoCheck was relayed; here it gives
    // "TransactionManager|DoCheck|TXNZTRQ31|ZTRQ31|DEMO|".
    Variant GetCounter(const AnsiString& name, const Variant& params, const AnsiString& company,
                       const AnsiString& database) override {
        asked = name + "|" + VarToStr(params[0]) + "|" + VarToStr(params[1][0]) + "|" +
                VarToStr(params[2][1]) + "|" + company + "|" + database;
        // The reply the test reads back: element 0 false fails the call, 4 becomes ErrorCode, the
        // nested array becomes ResultDesc (its [1] is "200605") and "changed" becomes
        // ErrorDescript.
        return VarArrayOf({Variant(false), Variant(""), Variant(4),
                           VarArrayOf({Variant("E"), Variant("200605"), VarArrayOf({Variant("3301-1")})}),
                           Variant("changed")});
    }
    AnsiString asked;
};

const Variant kRequest =
    VarArrayOf({"TXNZTRQ31", "DEMO", "S", "CHEN", "", VarArrayOf({""}), "936", "936", true, Variant()});
const Variant kInfo = VarArrayOf({"Tronvask.TxnManager", "ZTRQ31"});

TEST(TransactionManagerObjectTest, CallsGoToTheServerFunctionAndTheResultStaysUntilCloseCom) {
    auto services = std::make_shared<TRefusingServices>();
    RegisterHostOleServers(services);
    Variant manager = CreateOleObject(kTransactionManagerProgId);
    // Unregistering before the calls shows the object keeps the services it was created with.
    UnregisterHostOleServers();
    Variant request = kRequest;
    EXPECT_FALSE(manager.Exec("DoCheck", {Variant::ByRef(request), kInfo}).AsBoolean());
    EXPECT_EQ(services->asked, "TransactionManager|DoCheck|TXNZTRQ31|ZTRQ31|DEMO|");
    EXPECT_EQ(manager.Get("ErrorCode").AsInteger(), 4);
    EXPECT_EQ(VarToStr(manager.Get("ResultDesc")[1]), "200605");
    EXPECT_EQ(VarToStr(manager.Get("ErrorDescript")), "changed");
    EXPECT_EQ(VarToStr(manager.Get("ReturnSeq")), "");
    // CloseCOM clears the stored result, so ResultDesc turns empty and ErrorDescript blank.
    manager.Exec("CloseCOM");
    EXPECT_TRUE(VarIsEmpty(manager.Get("ResultDesc")));
    EXPECT_EQ(VarToStr(manager.Get("ErrorDescript")), "");
}

TEST(TransactionManagerObjectTest, AServerThatDoesNotAnswerIsAFailureWithItsText) {
    // With no services registered, the GETCOUNTER call cannot be answered, so the object reports
    // ErrorCode -1 with an empty ResultDesc and puts the reason in ErrorDescript.
    RegisterHostOleServers(nullptr);
    const Variant manager = CreateOleObject("tronvaskc.class1");
    UnregisterHostOleServers();
    EXPECT_FALSE(manager.Exec("DoIt2", {kRequest, kInfo}).AsBoolean());
    EXPECT_EQ(manager.Get("ErrorCode").AsInteger(), -1);
    EXPECT_TRUE(VarIsEmpty(manager.Get("ResultDesc")));
    EXPECT_EQ(VarToStr(manager.Get("ErrorDescript")), "The host service \"GETCOUNTER\" is not available");
}

}  // namespace
