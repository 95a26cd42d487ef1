// The broker tests' fixture: a broker owned by a test form, the recording host, scripted dialogs.
#pragma once

#include <gtest/gtest.h>

#include "tests/runtime/RecordingHost.h"

namespace brokertest {

class BrokersFixture : public ::testing::Test {
  protected:
    // The session identity the tests use.
    void Identify() {
        broker->SetUserCode("U1");
        broker->SetCompanyCode("C1");
        broker->SetDatabaseName("DB1");
        broker->SetProgramCode("ztrq31");
    }
    // Host, identity and services in place; the log starts empty.
    void Connect() {
        broker->SetHost(rec.hostVar);
        Identify();
        ASSERT_TRUE(broker->AttachServices());
        rec.Clear();
    }

    RecordingHost rec;
    TTestOwner owner;
    TBrokers* broker = new TBrokers(&owner);  // freed by its owner
    ScriptedDialogs dialogs;
};

}  // namespace brokertest
