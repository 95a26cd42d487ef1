// The work-center and counter objects created by ProgID, as a form started without the host creates them.
#include "host/core/HostOleServers.h"

#include <gtest/gtest.h>

#include "tests/host/HostTestSupport.h"

namespace {

// A form started without the host creates these objects itself. Registration ties both ProgIDs to
// the given provider.
TEST(HostOleServersTest, AFormWithoutTheHostGetsAWorkCenterAndACounterByProgId) {
    auto services = std::make_shared<host_test::TFakeServices>();
    RegisterHostOleServers(services);
    const Variant manager = CreateOleObject("QuorvelWorkCenter.Manager");
    // Connect answers 0 and is logged as "Connect()".
    EXPECT_EQ(manager.Exec("Connect").AsInteger(), 0);
    // The work center serves as the form's host object.
    EXPECT_EQ(manager.Get("DependencyVersion").AsInteger(), 8000);
    Variant result;
    EXPECT_EQ(manager
                  .Exec("ExecWork", {VarArrayOf({"QV", "FSWmrq43", "ZTRR35", 0}), "TG001='3301'",
                                     VarArrayOf({0, 256, Variant()}), 2, Variant::ByRef(result)})
                  .AsInteger(),
              0);
    // The lower-case ProgID still creates the counter; the fake's 2x2 array has high bound 1 in
    // dimension 2.
    EXPECT_EQ(VarArrayHighBound(CreateOleObject("counterc.class1").Exec("GetSysInfo", {"FSWmrq43"}), 2), 1);
    EXPECT_EQ(services->calls, (std::vector<AnsiString>{"Connect()", "ExecWork(ZTRR35|TG001='3301'|256|2)",
                                                        "GetSysInfo(FSWmrq43)"}));

    // After unregistering, both ProgIDs raise EOleError.
    UnregisterHostOleServers();
    EXPECT_THROW(CreateOleObject("QuorvelWorkCenter.Manager"), EOleError);
    EXPECT_THROW(CreateOleObject("CounterC.Class1"), EOleError);
}

TEST(HostOleServersTest, ConnectWithoutAProviderIsNotAvailable) {
    RegisterHostOleServers(nullptr);
    const Variant manager = CreateOleObject("QuorvelWorkCenter.Manager");
    // The object created before unregistering can still be called, and without a provider Connect
    // raises the exact message below.
    UnregisterHostOleServers();
    try {
        manager.Exec("Connect");
        FAIL() << "Connect succeeded without a provider";
    } catch (const EOleError& e) {
        EXPECT_EQ(e.Message(), "The host service \"Connect\" is not available");
    }
}

}  // namespace
