// A failure that is the server's business reaches the client as the catalogue message with an incident
// number, in the user's language; the statement and the database's words stay in the server's log.
#include <gtest/gtest.h>

#include <mutex>

#include "server/app/AppServerErrors.h"
#include "server/app/ServerLog.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

class FailureReportTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        SetServerLogSink([this](const std::string& line) {
            std::lock_guard guard(lock_);
            log_ += line + "\n";
        });
    }
    void TearDown() override {
        SetServerLogSink(nullptr);
        AppServerTest::TearDown();
    }
    std::string Log() {
        std::lock_guard guard(lock_);
        return log_;
    }

  private:
    std::mutex lock_;
    std::string log_;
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
            const std::string incident = message.substr(message.find_first_of("0123456789"));
            EXPECT_NE(Log().find("incident " + incident.substr(0, incident.find_first_not_of("0123456789-"))),
                      std::string::npos)
                << Log();
        }
    }
    EXPECT_NE(Log().find("SELECT PARAM_CODE, PARAM_VALUE FROM SYS_PARAM"), std::string::npos) << Log();
    // What the client got wrong is still told as it is.
    EXPECT_THROW(server_.Exec("GetSysInfo", {Variant("OTHER")}), EBadRequest);
}

INSTANTIATE_DB_BACKENDS(FailureReportTest);

}  // namespace
