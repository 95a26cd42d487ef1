// The provider "pvdColor": the colours of the declarations' heads and body lines by the program's colour
// rules, in the rows and order of "pvdMain"; and the rules' XML.
#include <gtest/gtest.h>

#include "platform/data/AppServer.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ColorProvider.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

class ColorProviderTest : public AppServerTest {
  protected:
    // Requests the first packet with metadata and grReset, so the provider starts over from the
    // {condition, order} request. count is the packet size, and recs, when given, receives the
    // provider's record count.
    TDataPacket Open(const char* condition, const char* order = "", int count = 20, int* recs = nullptr) {
        TDispatchAppServer app(server_);
        int recsOut = 0;
        Variant request = VarArrayOf({Variant(condition), Variant(order)});
        TDataPacket packet =
            app.AS_GetRecords("pvdColor", count, recsOut, grMetaData | grReset, "", Variant(), request);
        if (recs) *recs = recsOut;
        return packet;
    }
    // Continues from the previous packet without reset and with an empty owner; a count of -1
    // returns every remaining row, as the reset check below shows.
    TDataPacket Next(int count) {
        TDispatchAppServer app(server_);
        int recsOut = 0;
        Variant owner;
        return app.AS_GetRecords("pvdColor", count, recsOut, 0, "", Variant(), owner);
    }
    void SetRules(const std::string& xml) {
        // Stores the rules XML in ADMNH.NH003 for program ZTRQ31, where the next Open reads it.
        Db().Execute("UPDATE ADMNH SET NH003 = ? WHERE NH001 = 'ZTRQ31'", {Variant(Utf8ToWide(xml))});
    }
    // The field names of a packet level, joined by ",".
    static std::string Names(const TPacketFieldDefs& fields) {
        std::string names;
        for (const auto& f : fields)
            names += (names.empty() ? "" : ",") + f.name;
        return names;
    }
    // One row as "v1|v2|...", the nested dataset left out.
    static std::string Row(const TPacketRow& row) {
        std::string text;
        for (std::size_t i = 0; i < row.values.size(); ++i) {
            // Empty values, such as the nested body column, are skipped. Rule columns that read as
            // empty text still leave their separator, so "3301|20261100001||" is two keys followed
            // by two empty rule columns.
            if (VarIsEmpty(row.values[i])) continue;
            text += (i ? "|" : "") + VarToStr(row.values[i]);
        }
        return text;
    }
};

TEST_P(ColorProviderTest, DemoRulesColourTheHeadsAndTheirBodyLines) {
    int recs = 0;
    const TDataPacket packet = Open("", "", 20, &recs);
    // A packet size of 20 over the three demo heads returns them all and ends the data.
    EXPECT_EQ(recs, 3);
    EXPECT_TRUE(packet.EndOfData());
    // Key columns, one column per enabled head rule (the disabled edTG038 has none), the body colours.
    EXPECT_EQ(Names(packet.fields), "TG001,TG002,edTG037,gdHead,qryBodyColor");
    // The body's field definitions are nested in the last head field, qryBodyColor.
    const TPacketFieldDefs& body = packet.fields.back().fields;
    EXPECT_EQ(Names(body), "TI001,TI002,TI003,TI015,gdBody1");
    EXPECT_EQ(packet.fields[2].dataType, ftString);
    EXPECT_TRUE(packet.fields[0].providerFlags.Contains(pfInKey));

    ASSERT_EQ(packet.rows.size(), 3u);
    EXPECT_EQ(Row(packet.rows[0]), "3301|20261100001||");
    EXPECT_EQ(Row(packet.rows[1]), "3301|20261200001||bkcolor=16777215;colorx=16711680");
    EXPECT_EQ(Row(packet.rows[2]),
              "3302|20261200001|bkcolor=12632256;colorx=255|bkcolor=15790320;colorx=8421504");
    // Each head carries its own body lines.
    const auto& lines = packet.rows[1].details.at(0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Row(lines[0]), "3301|20261200001|0001||bkcolor=13434879;colorx=0;bold=Y");
    EXPECT_EQ(packet.rows[0].details.at(0).size(), 2u);
    EXPECT_EQ(Row(packet.rows[0].details.at(0)[1]), "3301|20261100001|0002||");
}

TEST_P(ColorProviderTest, PacketsFollowTheClientsConditionAndOrder) {
    int recs = 0;
    // A packet size of 1 with TG002 descending gives 20261200001 first; Next(5) then returns the
    // remaining 20261100001, with its two lines, and ends the data.
    TDataPacket packet = Open("IPSTG.TG001='3301'", "IPSTG.TG002 DESC", 1, &recs);
    ASSERT_EQ(recs, 1);
    EXPECT_FALSE(packet.EndOfData());
    EXPECT_EQ(Row(packet.rows[0]), "3301|20261200001||bkcolor=16777215;colorx=16711680");
    packet = Next(5);
    ASSERT_EQ(packet.rows.size(), 1u);
    EXPECT_EQ(Row(packet.rows[0]), "3301|20261100001||");
    EXPECT_EQ(packet.rows[0].details.at(0).size(), 2u);
    EXPECT_TRUE(packet.EndOfData());
    // A reset opens again; "All" is no condition.
    EXPECT_EQ(Open("All", "", 0).rows.size(), 0u);
    EXPECT_EQ(Next(-1).rows.size(), 3u);
}

// Row 0 and row 2 meet the first condition and get "colorx=1;italic=Y". Row 1 meets only the third
// condition, on the looked-up S.MA001, and its empty colorx is left out.
TEST_P(ColorProviderTest, RulesInOrderOnEveryRowWithoutRulesKeysOnly) {
    // The first condition a row meets wins; a condition may use the looked-up columns of the select.
    SetRules(R"x(<colormanager><head><component name="gdHead" enable="Y">
        <condition value="TG037 IN ('Y','V')" colorx="1" bkcolor="" italic="Y"/>
        <condition value="TG037='V'" colorx="2" bkcolor="3"/>
        <condition value="S.MA001 = 'S002'" colorx="" bkcolor="-16777211"/></component></head></colormanager>)x");
    TDataPacket packet = Open("");
    // Without body rules, the body level carries its key columns only.
    EXPECT_EQ(Names(packet.fields), "TG001,TG002,gdHead,qryBodyColor");
    EXPECT_EQ(Names(packet.fields.back().fields), "TI001,TI002,TI003");
    EXPECT_EQ(Row(packet.rows[0]), "3301|20261100001|colorx=1;italic=Y");
    EXPECT_EQ(Row(packet.rows[1]), "3301|20261200001|bkcolor=-16777211");
    EXPECT_EQ(Row(packet.rows[2]), "3302|20261200001|colorx=1;italic=Y");

    // With no rules stored at all, the heads carry only their keys and the nested body column.
    Db().Execute("DELETE FROM ADMNH");
    packet = Open("");
    EXPECT_EQ(Names(packet.fields), "TG001,TG002,qryBodyColor");
    EXPECT_EQ(packet.rows.size(), 3u);
}

TEST_P(ColorProviderTest, BadRulesAndBadRequestsAreRefused) {
    // A second statement, a reference to SYS_USER_PASSWORD and an unknown column are all refused;
    // the IPSTG count afterwards shows that nothing ran.
    EXPECT_THROW(Open("1=1; DELETE FROM IPSTG"), ESqlRefused);
    EXPECT_THROW(Open("EXISTS (SELECT 1 FROM SYS_USER_PASSWORD)"), ESqlRefused);
    EXPECT_THROW(Open("IPSTG.TG999 = 1"), Exception);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG"), 3);
    // Colours are computed, never saved.
    TDispatchAppServer app(server_);
    int errors = 0;
    Variant owner;
    // pvdColor accepts no delta: applying even an unchanged packet raises EAppServerError.
    EXPECT_THROW(app.AS_ApplyUpdates("pvdColor", Open(""), 0, errors, owner), EAppServerError);
    // A rule named after a key column could not be told from the key.
    SetRules(R"x(<colormanager><body><component name="TI003" enable="Y">
        <condition value="1=1" colorx="1" bkcolor="2"/></component></body></colormanager>)x");
    EXPECT_THROW(Open(""), EAppServerError);
    // A rule whose condition writes.
    SetRules(R"x(<colormanager><head><component name="gdHead" enable="Y">
        <condition value="1=1) THEN '' END AS X FROM IPSTG; DELETE FROM IPSTG --" colorx="1" bkcolor="2"/>
        </component></head></colormanager>)x");
    EXPECT_THROW(Open(""), ESqlRefused);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG"), 3);
}

INSTANTIATE_DB_BACKENDS(ColorProviderTest);

// The two edA components merge into one rule with A=1 then A=2. edB (enable="N") and edB2 (no
// enable) are dropped. msg is not carried into the attribute text, the colorx blanks " 7 " are
// trimmed, and the empty bkcolor is left out.
TEST(ColorRules, ParsingTheXml) {
    // Enabled components by section, same-name components merged, conditions in document order, the
    // attribute text of each.
    const TColorRules rules = ParseColorRules(R"x(<colormanager>
        <head>
          <component name="edA" enable="Y"><condition value="A=1" colorx="255" bkcolor="0" msg="m"/></component>
          <component name="edB" enable="N"><condition value="B=1" colorx="1" bkcolor="1"/></component>
          <component name="edB2"><condition value="B=1" colorx="1" bkcolor="1"/></component>
          <component name="edA" enable="Y"><condition value="A=2" colorx=" 7 " bkcolor="" bold="Y"/></component>
        </head>
        <body><component name="TI015" enable="Y"/></body>
      </colormanager>)x");
    ASSERT_EQ(rules.head.size(), 1u);
    EXPECT_EQ(rules.head[0].name, "edA");
    ASSERT_EQ(rules.head[0].conditions.size(), 2u);
    EXPECT_EQ(rules.head[0].conditions[0].value, "A=1");
    EXPECT_EQ(rules.head[0].conditions[0].attributes, "bkcolor=0;colorx=255");
    EXPECT_EQ(rules.head[0].conditions[1].attributes, "colorx=7;bold=Y");
    ASSERT_EQ(rules.body.size(), 1u);
    EXPECT_TRUE(rules.body[0].conditions.empty());
    // Blank XML gives no rules rather than an error.
    EXPECT_TRUE(ParseColorRules("  ").head.empty());

    // Malformed XML, a wrong root, a component name with a blank, a colour that is not a number or
    // is out of range, and a blank condition must each raise EAppServerError.
    const char* bad[] = {
        "<colormanager><head>",  // not well-formed
        "<rules/>",              // another root
        R"x(<colormanager><head><component name="a b" enable="Y"/></head></colormanager>)x",
        R"x(<colormanager><head><component name="x" enable="Y"><condition value="1=1" colorx="red"/>)x"
        R"x(</component></head></colormanager>)x",
        R"x(<colormanager><head><component name="x" enable="Y"><condition value="1=1" colorx="99999999999"/>)x"
        R"x(</component></head></colormanager>)x",
        R"x(<colormanager><head><component name="x" enable="Y"><condition value=" " colorx="1"/>)x"
        R"x(</component></head></colormanager>)x",
    };
    for (const char* xml : bad)
        EXPECT_THROW(ParseColorRules(xml), EAppServerError) << xml;
}

}  // namespace
