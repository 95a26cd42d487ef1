// The in-process server objects found through the ProgID registry, over a fresh SQLite file.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "platform/base/OleAuto.h"
#include "server/app/RegisterServerObjects.h"

namespace {

TEST(RegisterServerObjects, CreateOleObjectFindsSessionsOfTheirOwn) {
    char pattern[] = "/tmp/ztrq-apptest-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    ServerConfig config;
    config.database.target = std::string(pattern) + "/ztrq.db";
    RegisterServerObjects(config);  // creates and migrates the file
    {
        Variant first = CreateOleObject("HUVEK44S.Class1");
        Variant second = CreateOleObject("huvek44s.class1");
        first.Exec("Connect", {VarArrayOf({Variant("ZTRQ31"), Variant("CHEN"), Variant("DEMO"),
                                           Variant("DEMO"), Variant(true), Variant(false)})});
        EXPECT_NE(first.Exec("SvrData").AsString().find("M11_TABLE=IPSTG"), std::string::npos);
        EXPECT_ANY_THROW(second.Exec("SvrData"));  // its own session, not signed in
        Variant lookup = CreateOleObject("KivrelS.Class1");
        EXPECT_EQ(VarType(lookup), varDispatch);
    }
    UnregisterServerObjects();
    EXPECT_FALSE(IsOleObjectRegistered("HUVEK44S.Class1"));
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}

}  // namespace
