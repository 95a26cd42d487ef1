// The root data module's test fixture: a data module created as forms create it (OnCreate runs), owned by
// a form stand-in whose broker talks to the recording host, scripted message dialogs, a temporary client
// installation (the registry stand-in points at it) and the clock fixed at 2026-12-05.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/RadicalCD.h"
#include "platform/base/DateUtils.h"
#include "platform/base/FileUtils.h"
#include "platform/data/ClientDataSet.h"
#include "tests/platform/base/FileUtilsTestSupport.h"
#include "tests/runtime/RecordingHost.h"

namespace radicaltest {

class RadicalFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("ZTRQ_REGISTRY");
        hadRegistry_ = old != nullptr;
        if (old) oldRegistry_ = old;
        ::setenv("ZTRQ_REGISTRY", (folder / "registry.ini").c_str(), 1);
        ForceDirectories(folder / "client/");
        folder.Write("registry.ini",
                     "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\nClientPath=" + folder / "client/" + "\n");
        WriteInProcessServer();
        SetClock([] { return EncodeDate(2026, 12, 5) + EncodeTime(10, 30, 0, 0); });
        broker->SetUserCode("CHEN");
        broker->SetCompanyCode("DEMO");
        broker->SetDatabaseName("DEMO");
        broker->SetProgramCode("ZTRQ31");
        broker->SetUserGroup("G1");
        dm = static_cast<TdmRadical*>(TdmRadical::StaticClass()->CreateComponent(&owner));
        dm->SetBroker(broker);
    }
    void TearDown() override {
        ResetClock();
        if (hadRegistry_) {
            ::setenv("ZTRQ_REGISTRY", oldRegistry_.c_str(), 1);
        } else {
            ::unsetenv("ZTRQ_REGISTRY");
        }
    }

    // A client configuration that names no server: the server objects live in this process.
    void WriteInProcessServer() {
        folder.Write("client/TrivaneC.ini", "[Server Information]\nServerPort=211\n");
    }
    // The client configuration's application server (any address goes over TCP).
    void WriteServerAddress(const std::string& host, int port) {
        folder.Write("client/TrivaneC.ini", "[Server Information]\nComputerName=" + host +
                                                "\nServerPort=" + std::to_string(port) + "\n");
    }
    // The host and its services in the broker.
    void AttachHost() {
        broker->SetHost(rec.hostVar);
        ASSERT_TRUE(broker->AttachServices());
        rec.Clear();
    }

    TestFolder folder;
    brokertest::RecordingHost rec;
    brokertest::TTestOwner owner;
    TBrokers* broker = new TBrokers(&owner);
    brokertest::ScriptedDialogs dialogs;
    TdmRadical* dm = nullptr;

  private:
    bool hadRegistry_ = false;
    std::string oldRegistry_;
};

// A client dataset of the data module with the seven audit columns, a code and a name.
inline TClientDataSet* AuditDataSet(TComponent* owner, const char* name = "cdsAudit",
                                    const char* provider = "") {
    auto* cds = new TClientDataSet(owner);
    cds->SetName(name);
    cds->SetProviderName(provider);
    cds->FieldDefs()->Add("CODE", ftString, 10);
    cds->FieldDefs()->Add("NAME", ftString, 20);
    cds->FieldDefs()->Add("CITY", ftString, 20);
    for (const char* f : {"COMPANY", "CREATOR", "USR_GROUP", "CREATE_DATE", "MODIFIER", "MODI_DATE"})
        cds->FieldDefs()->Add(f, ftString, 10);
    cds->FieldDefs()->Add("FLAG", ftInteger);
    cds->CreateDataSet();
    return cds;
}

}  // namespace radicaltest
