// A failure that is the server's business reaches the client as the catalogue message with an incident
// number, in the user's language; the statement and the database's words stay in the server's log.
#include <gtest/gtest.h>

#include "server/app/AppServerErrors.h"
#include "tests/server/ServerLogCapture.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

class FailureReportTest : public AppServerTest {
  protected:
    TServerLogCapture log_;
};

TEST_P(FailureReportTest, AFailingStatementIsLoggedAndTheClientToldAnIncident) {
    Db().ExecuteScript("DROP TABLE SYS_PARAM");
    for (const char* user : {"CHEN", "QIAN"}) {
        Variant server = SignedIn(user);
        try {
            server.Exec("GetSysInfo", {Variant("DEMO")});
            FAIL() << "no failure";
        } catch (const EAppServerError& e) {
            const std::string message = e.Message();
            EXPECT_EQ(message.find("SYS_PARAM"), std::string::npos) << message;
            EXPECT_EQ(message.find("SELECT"), std::string::npos) << message;
            // The user's language: QIAN reads English.
            EXPECT_NE(message.find(std::string(user) == "QIAN" ? "incident" : Cp936("编号")),
                      std::string::npos)
                << message;
            EXPECT_NE(log_.Incident(IncidentNumber(message)), "") << message << "\n" << log_.Text();
        }
    }
    EXPECT_NE(log_.Text().find("SELECT PARAM_CODE, PARAM_VALUE FROM SYS_PARAM"), std::string::npos)
        << log_.Text();
    // What the client got wrong is still told as it is.
    EXPECT_THROW(server_.Exec("GetSysInfo", {Variant("OTHER")}), EBadRequest);
}

INSTANTIATE_DB_BACKENDS(FailureReportTest);

}  // namespace
