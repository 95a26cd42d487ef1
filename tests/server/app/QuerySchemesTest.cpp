// Saved query schemes: "LoadTable", "InsertConTable", "DeleteConTable", "ChangeConName".
#include <gtest/gtest.h>

#include <set>

#include "platform/data/AppServer.h"
#include "server/app/AppServerErrors.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

// Fixture for saved query schemes; each call goes through server_ as the signed-in user, and
// answers come back as text, "" on success and the reason otherwise.
class QuerySchemesTest : public AppServerTest {
  protected:
    // The arrays come as wide text, as the query form sends them.
    static Variant W(const char* utf8) { return Variant(Utf8ToWide(utf8)); }
    // Sends one array of name, user, date, program, condition text, active page and replace flag.
    AnsiString Insert(const char* name, bool replace, const char* user = "CHEN", int page = 1) {
        return server_
            .Exec("InsertConTable",
                  {VarArrayOf({W(name), W(user), W("20261205"), W("ZTRQ31"), W("20\x07TG003 >= '20261201'"),
                               Variant(page), Variant(replace)})})
            .AsString();
    }
    static Variant Key(const char* name, const char* user = "CHEN") {
        return VarArrayOf({W(name), W(user), W("ZTRQ31")});
    }
    // Counts only CHEN's schemes; the seed data holds one, named 本月报关单.
    Int64 Schemes() { return Count("SELECT COUNT(*) FROM SYS_CONDITION WHERE CREATOR = 'CHEN'"); }
};

TEST_P(QuerySchemesTest, SaveReplaceRenameDelete) {
    EXPECT_EQ(Schemes(), 1);  // the seeded one
    EXPECT_EQ(Insert("进口方案", false), "");
    EXPECT_EQ(Schemes(), 2);
    EXPECT_EQ(
        VarToStr(Db().QueryScalar("SELECT VCONDITION FROM SYS_CONDITION WHERE CREATE_DATE = '20261205'")),
        "20\x07TG003 >= '20261201'");
    // A second save of an existing name is refused unless the replace flag is set; the replace at
    // 175 overwrites in place, so the count stays 2.
    EXPECT_NE(Insert("进口方案", false), "");  // exists, no replace flag
    EXPECT_EQ(Insert("进口方案", true, "CHEN", 2), "");
    EXPECT_EQ(Schemes(), 2);
    // Count yields the first value of the first row, so this reads the replaced scheme's active
    // page, now 2.
    EXPECT_EQ(Count("SELECT ACTIVEPAGE FROM SYS_CONDITION WHERE CREATE_DATE = '20261205'"), 2);

    // Renaming onto an existing scheme is refused; 20 characters is the longest name accepted.
    EXPECT_EQ(server_.Exec("ChangeConName", {Key("进口方案"), Key("本月报关单")}).AsString(),
              "A scheme of that name already exists");
    EXPECT_EQ(server_.Exec("ChangeConName", {Key("进口方案"), Key("12345678901234567890")}).AsString(), "");
    // The old name no longer exists after the rename, so renaming it again is refused.
    EXPECT_NE(server_.Exec("ChangeConName", {Key("进口方案"), Key("新")}).AsString(), "");  // gone
    EXPECT_EQ(server_.Exec("DeleteConTable", {Key("12345678901234567890")}).AsString(), "");
    EXPECT_EQ(server_.Exec("DeleteConTable", {Key("12345678901234567890")}).AsString(),
              "The scheme does not exist");
    EXPECT_EQ(Schemes(), 1);
}

TEST_P(QuerySchemesTest, BadSchemesAreAnsweredWithTheReason) {
    // The name limit counts characters: 20 Chinese characters pass though they take 40 bytes in
    // Cp936.
    EXPECT_NE(Insert("123456789012345678901", false), "");                     // 21 characters
    EXPECT_EQ(Insert("一二三四五六七八九十一二三四五六七八九十", false), "");  // 20 characters
    EXPECT_NE(Insert("   ", false), "");
    EXPECT_NE(Insert("方案", false, "LIN"), "");      // another user's
    EXPECT_NE(Insert("方案", false, "CHEN", 3), "");  // no such page
    EXPECT_NE(server_.Exec("InsertConTable", {VarArrayOf({W("方案"), W("CHEN")})}).AsString(), "");
    EXPECT_NE(server_.Exec("DeleteConTable", {Key("本月报关单", "LIN")}).AsString(), "");
    // Only the seeded scheme and the 20-character one exist, so none of the refused calls wrote a
    // row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_CONDITION"), 2);
}

TEST_P(QuerySchemesTest, LoadTableSelectsTheUsersSchemesForTheProvider) {
    EXPECT_EQ(Insert("进口方案", false), "");
    server_.Exec("LoadTable", {VarArrayOf({W("CHEN"), W("ZTRQ31")})});
    TDispatchAppServer app(server_);
    int recs = 0;
    Variant owner;
    const TDataPacket packet =
        app.AS_GetRecords("pvdConSave", -1, recs, grMetaData | grReset, "", Variant(), owner);
    // Two rows: the new scheme and the seeded one, both CHEN's for ZTRQ31.
    ASSERT_EQ(recs, 2);
    const int name = FindPacketField(packet.fields, "NCONDITION");
    const int page = FindPacketField(packet.fields, "ActivePage");
    ASSERT_GE(name, 0);
    ASSERT_GE(page, 0);
    std::set<AnsiString> names;
    for (const auto& row : packet.rows)
        names.insert(VarToStr(row.values[static_cast<std::size_t>(name)]));
    EXPECT_EQ(names, (std::set<AnsiString>{Cp936("进口方案"), Cp936("本月报关单")}));
    server_.Exec("LoadTable", {VarArrayOf({W("CHEN"), W("ZTRQ32")})});
    EXPECT_TRUE(app.AS_GetRecords("pvdConSave", -1, recs, grReset, "", Variant(), owner).rows.empty());
    // Unlike the other functions, loading another user's schemes throws instead of answering with
    // a reason.
    EXPECT_THROW(server_.Exec("LoadTable", {VarArrayOf({W("LIN"), W("ZTRQ31")})}), EBadRequest);
}

INSTANTIATE_DB_BACKENDS(QuerySchemesTest);

}  // namespace
