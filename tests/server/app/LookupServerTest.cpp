// The lookup server over the demo database on each backend: "GetF2Data" prepares a lookup from the
// definitions and answers its layout, "pvdKivrel" serves its rows 20 a packet, and requests of the wrong
// shape are refused with a message that names the fault.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/AppServer.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/data/PacketStream.h"
#include "server/app/AppServerErrors.h"
#include "server/app/LookupServer.h"
#include "tests/server/ServerLogCapture.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

// Each test gets its own lookup server object, made on a connection from Open() with the test's
// database; TearDown drops it before the base fixture's own teardown runs.
class LookupServerTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        if (IsSkipped()) return;
        lookup_ = CreateLookupServer(Open(), LookupConfig());
    }
    void TearDown() override {
        lookup_ = Variant();
        AppServerTest::TearDown();
    }
    // The server objects' configuration: the test's database (and its reading role).
    ServerConfig LookupConfig() const {
        ServerConfig config;
        config.database = Config();
        return config;
    }

    // The request has 11 elements: kind at 0, sub-kind at 1, keys at 2, the retry flag at 3, the
    // search text at 4, the database at 5, the product id at 6 and BaseLimited at 10, the
    // positions the refusal cases below change.
    static Variant Request(const char* kind, const char* subKind, const Variant& keys = Variant(),
                           const Variant& search = Variant(""), const char* baseLimited = "N") {
        return VarArrayOf({Variant(kind), Variant(subKind), keys, Variant(1), search, Variant("DEMO"),
                           Variant(3), Variant(""), Variant(""), Variant(""),
                           Variant(Utf8ToWide(baseLimited))});
    }
    // "GetF2Data" on the lookup object; layout receives the layout text.
    bool Prepare(const Variant& request, AnsiString* layout = nullptr, Variant server = Variant()) {
        // With no server given the call goes to lookup_; the layout is the second, by-reference
        // argument and is read back from args after the call.
        Variant& target = VarIsEmpty(server) ? lookup_ : server;
        std::vector<Variant> args{request, Variant("")};
        const bool ok = target.ExecRef("GetF2Data", args).AsBoolean();
        if (layout) *layout = VarToStr(args[1]);
        return ok;
    }
    TDataPacket Packet(int count, int options = 0, int* recsOut = nullptr) {
        // The returned record count is read back from args[2]; -1 as a count asks for every row,
        // which the tests that compare whole columns rely on.
        std::vector<Variant> args{Variant("pvdKivrel"), Variant(count), Variant(0), Variant(options),
                                  Variant(""),          Variant(),      Variant()};
        const Variant packet = lookup_.ExecRef("AS_GetRecords", args);
        if (recsOut) *recsOut = args[2].AsInteger();
        return PacketFromVariant(packet);
    }
    // The values of one column of a packet's rows, joined with ",".
    static std::string Column(const TDataPacket& p, const char* field) {
        // A missing field gives a negative index (the tests expect >= 0 when found), which at()
        // rejects with std::out_of_range instead of reading a wrong column.
        const int at = FindPacketField(p.fields, field);
        std::string out;
        for (const auto& row : p.rows)
            out += (out.empty() ? "" : ",") + VarToStr(row.values.at(static_cast<std::size_t>(at)));
        return out;
    }
    // The lines of one "--NAME" block of a layout text (the first one after from).
    static std::string Block(const AnsiString& layout, const std::string& name, std::size_t from = 0) {
        // Only the first line after the heading is returned: for "--RETURN\r\nMQ001,MQ002\r\n"
        // start lands after the first CRLF and end on the next, giving "MQ001,MQ002". The same
        // name appears once per language and again after the marker, so from chooses which copy is
        // read.
        const std::size_t at = layout.find("--" + name, from);
        if (at == std::string::npos) return "<missing>";
        const std::size_t start = layout.find("\r\n", at) + 2;
        const std::size_t end = layout.find("\r\n", start);
        return layout.substr(start, end - start);
    }

    Variant lookup_;
};

TEST_P(LookupServerTest, DocumentTypesOfACategoryComeWithTheirLayout) {
    AnsiString layout;
    // The first key, A2, selects the category: every row must carry it in MQ003, and all of them
    // fit one packet of 20.
    ASSERT_TRUE(Prepare(Request("cmsmq", "01", VarArrayOf({Variant("A2"), Variant("CHEN")})), &layout));
    const TDataPacket p = Packet(20);
    for (const auto& row : p.rows)
        EXPECT_EQ(VarToStr(row.values.at(static_cast<std::size_t>(FindPacketField(p.fields, "MQ003")))),
                  "A2");
    EXPECT_FALSE(p.rows.empty());
    EXPECT_TRUE(p.EndOfData());
    for (const auto& f : p.fields)
        EXPECT_TRUE(f.readOnly) << f.name;

    // The general blocks after the marker, the language blocks before it, each with one entry per field.
    const std::size_t marker = layout.find("==============MI005 END=================");
    // Blocks searched from the marker are the general ones; the same names also appear earlier in
    // each language's part, where the search starts at <ENG> or <CHT>.
    ASSERT_NE(marker, std::string::npos);
    EXPECT_EQ(Block(layout, "RETURN", marker), "MQ001,MQ002");
    EXPECT_EQ(Block(layout, "SEARCH", marker), "MQ001");
    EXPECT_EQ(Block(layout, "KIND", marker), "CMSMQ 01");
    // Five fields give five entries, the last two with no text.
    EXPECT_EQ(Block(layout, "DISPLAY", marker), Cp936("单别$;单据名称$;单据全称$;$;$"));
    const std::size_t eng = layout.find("<ENG>");
    ASSERT_LT(eng, marker);
    EXPECT_EQ(Block(layout, "DISPLAY", eng), "Type$;Name$;Full Name$;$;$");
    EXPECT_EQ(Block(layout, "TITLE", layout.find("<CHT>")), Cp936("單別查詢"));
}

TEST_P(LookupServerTest, LinkRightsAndMapBlocksComeFromTheDefinitions) {
    AnsiString layout;
    ASSERT_TRUE(Prepare(Request("PURTD", "06"), &layout));
    const std::size_t marker = layout.find("==============MI005 END=================");
    ASSERT_NE(marker, std::string::npos);
    EXPECT_EQ(Block(layout, "LINK", marker), "KMVQ47,TD001,TD002,TC001,TC002");
    EXPECT_EQ(Block(layout, "PMID", marker), "ZTRQ31");
    EXPECT_EQ(Block(layout, "PRICEFIELDS", marker), "TD011");
    // A block the definition lacks yields the helper's "<missing>", not an empty line.
    EXPECT_EQ(Block(layout, "MONEYFIELDS", marker), "<missing>");

    // A MAP block per language, in that language's part, one "text<TAB>value" line each.
    ASSERT_TRUE(Prepare(Request("PURMA", "02"), &layout));
    const std::size_t eng = layout.find("<ENG>");
    const std::size_t engEnd = layout.find("</ENG>");
    const std::size_t map = layout.find("--MAPMA011", eng);
    ASSERT_LT(map, engEnd);
    // Read from the heading to </ENG>, the whole ENG MAP block shows each line as text, TAB, value
    // and CRLF; the CHS copy is checked by its first line only, and none is written after the
    // marker.
    EXPECT_EQ(layout.substr(map, layout.find("</ENG>") - map),
              "--MAPMA011\r\nSupplier\t1\r\nShipping company\t2\r\nCustoms broker\t3\r\n");
    EXPECT_EQ(Block(layout, "MAPMA011", layout.find("<CHS>")), Cp936("供应商\t1"));
    EXPECT_EQ(layout.find("--MAPMA011", layout.find("==============MI005 END")), std::string::npos);

    // A block that would break the layout, or names what the query does not return, is refused. A broken
    // definition is the server's business: the client is told the catalogue message with an incident
    // number and nothing of the definition, the server's log which block is wrong and why.
    const struct {
        const char* values;
        const char* problem;
    } broken[] = {
        {"('PURTD', '06', 'MAPTD010', '', 'PCS')", "block MAPTD010 that has the line 'PCS' without a TAB"},
        {"('PURTD', '06', 'MONEYFIELDS', '', 'TD099')", "block MONEYFIELDS that names the column 'TD099'"},
        {"('PURTD', '06', 'MAPTD010', '', '--DISPLAY')",
         "block MAPTD010 that has a line that would start another part of the layout: '--DISPLAY'"},
        {"('PURTD', '06', 'COLOR', '', 'x')", "block COLOR that is not one of"},
        {"('PURTD', '06', 'PMID', 'XX', 'ZTRQ31')", "block PMID that is for an unknown language 'XX'"},
        {"('PURTD', '06', 'LINK', 'CHS', 'KMVQ47,TD001,TD002')",
         "block LINK that has the item 'KMVQ47,TD001,TD002' without its five parts"},
        {"('PURTD', '06', 'LINK', 'ENG', 'KMVQ47,TD001,TD999,TC001,TC002')",
         "block LINK that names the column 'TD999'"},
    };
    TServerLogCapture log;
    // Each broken row is inserted alone, checked, and removed by the DELETE below before the next
    // one goes in.
    for (const auto& b : broken) {
        SCOPED_TRACE(b.values);
        Db().Execute(
            std::string("INSERT INTO SYS_LOOKUP_BLOCK (LK_KIND, LK_SUBKIND, LB_NAME, LB_LANG, LB_TEXT) "
                        "VALUES ") +
            b.values);
        try {
            Prepare(Request("PURTD", "06"));
            ADD_FAILURE() << "a broken definition was served";
        } catch (const EBadRequest& e) {
            ADD_FAILURE() << "told as the client's fault: " << e.Message();
        } catch (const EAppServerError& e) {
            const std::string message = e.Message();
            EXPECT_NE(message.find(Cp936("编号")), std::string::npos) << message;
            // None of the definition's names, the table, the statement, the word block or the
            // column prefix TD0 may reach the client.
            for (const char* hidden : {"PURTD", "SYS_LOOKUP_BLOCK", "SELECT", "block", "TD0"})
                EXPECT_EQ(message.find(hidden), std::string::npos) << message;
            // The number quoted in the message finds the logged incident, which must name the
            // definition and the block's fault.
            const std::string incident = log.Incident(IncidentNumber(message));
            EXPECT_NE(incident.find("The lookup definition PURTD 06 has a " + std::string(b.problem)),
                      std::string::npos)
                << message << "\n"
                << log.Text();
        }
        // The DELETE keeps only the rows named LINK, PMID or PRICEFIELDS with an empty LB_LANG, so
        // each case's broken row goes and the last Prepare sees the lookup whole again.
        Db().Execute(
            "DELETE FROM SYS_LOOKUP_BLOCK WHERE LK_KIND = 'PURTD' AND LK_SUBKIND = '06' AND "
            "(LB_NAME NOT IN ('LINK', 'PMID', 'PRICEFIELDS') OR LB_LANG <> '')");
    }
    EXPECT_TRUE(Prepare(Request("PURTD", "06")));
}

TEST_P(LookupServerTest, KeysFilterAndABlankKeyLeavesItsConditionOut) {
    // Open purchase-order lines of one supplier, then of every supplier when the supplier is blank.
    ASSERT_TRUE(Prepare(Request("PURTD", "06", VarArrayOf({Variant("S001"), Variant(""), Variant("")}))));
    const TDataPacket one = Packet(-1);
    ASSERT_FALSE(one.rows.empty());
    for (const auto& row : one.rows)
        EXPECT_EQ(VarToStr(row.values.at(static_cast<std::size_t>(FindPacketField(one.fields, "TC004")))),
                  "S001");
    // Keys are positional; this request shows that an empty Variant counts as blank just as an
    // empty string does.
    ASSERT_TRUE(Prepare(Request("PURTD", "06", VarArrayOf({Variant(""), Variant(), Variant("")}))));
    const TDataPacket all = Packet(-1);
    EXPECT_GT(all.rows.size(), one.rows.size());

    // A key is a value, never SQL.
    ASSERT_TRUE(Prepare(Request("PURTD", "06", VarArrayOf({Variant("' OR 1 = 1 --")}))));
    // The quote-and-comment text is compared as a supplier code, matches none and so returns no
    // rows; run as SQL it would have matched every row.
    EXPECT_TRUE(Packet(-1).rows.empty());
}

TEST_P(LookupServerTest, SearchTextMatchesTheStartOfTheSearchColumnLiterally) {
    // Worked cases: "X%" matches only X%1 because % is taken literally; "X" matches both codes; "
    // XA " is trimmed to XA and matches XA1; "X_1" matches nothing, although _ as a wildcard would
    // have matched both.
    Db().Execute("INSERT INTO PURMA (MA001, MA002, MA013) VALUES ('X%1', 'pct', '1'), ('XA1', 'plain', '1')");
    struct Case {
        const char* search;
        const char* codes;
    } cases[] = {{"X%", "X%1"}, {"X", "X%1,XA1"}, {" XA ", "XA1"}, {"X_1", ""}, {"zz", ""}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Prepare(Request("PURMA", "01", Variant(), Variant(Utf8ToWide(c.search)))));
        EXPECT_EQ(Column(Packet(-1), "MA001"), c.codes) << c.search;
    }
    // A Chinese search text, sent as ANSI text, on a column searched by its text.
    ASSERT_TRUE(Prepare(Request("PHRASE", "01", VarArrayOf({Variant("CHEN")}), Variant(Cp936("待")))));
    // The CP936 text goes in as a narrow string, not through Utf8ToWide, and must still match
    // PH_TEXT.
    EXPECT_EQ(Column(Packet(-1), "PH_TEXT"), Cp936("待采购确认单价"));
}

TEST_P(LookupServerTest, RowsComeTwentyAPacketAndAResetStartsAgain) {
    // The 45 added codes Z100 to Z144 ensure several packets whatever the demo data holds.
    for (int i = 0; i < 45; ++i)
        Db().Execute("INSERT INTO CMSMB (MB001, MB002) VALUES (?, ?)",
                     {Variant(AnsiString("Z") + IntToStr(100 + i)), Variant("factory")});
    ASSERT_TRUE(Prepare(Request("CMSMB", "01")));
    // The one-row packet records the first row; preparing again starts the list over.
    const std::string first = Column(Packet(1), "MB001");
    ASSERT_TRUE(Prepare(Request("CMSMB", "01")));
    const int total = static_cast<int>(Count("SELECT COUNT(*) FROM CMSMB"));
    int sent = 0, recs = 0;
    for (int packet = 0; sent < total; ++packet) {
        const TDataPacket p = Packet(20, 0, &recs);
        sent += recs;
        // Each packet holds the rows left, at most 20: with 52 rows the packets would be 20, 20
        // and 12, and only the last one reports the end. The ASSERT stops a list that never ends.
        EXPECT_EQ(recs, std::min(20, total - (sent - recs))) << packet;
        EXPECT_EQ(p.EndOfData(), sent == total) << packet;
        ASSERT_LT(packet, 10);
    }
    // Past the end a request returns no rows, while grReset starts again from the first row, the
    // same row the first preparation sent.
    EXPECT_EQ(Packet(20, 0, &recs).rows.size(), 0u);
    const TDataPacket again = Packet(20, grReset, &recs);
    EXPECT_EQ(recs, 20);
    EXPECT_EQ(Column(again, "MB001").substr(0, first.size()), first);

    // A client dataset with 20 rows a packet fetches the rest as it scrolls.
    TClientDataSet cds(nullptr);
    // The dataset reaches the lookup object through a dispatch wrapper: Open gets one packet of 20
    // and Last fetches packets until the end.
    cds.SetProviderName("pvdKivrel");
    cds.SetPacketRecords(20);
    cds.SetAppServer(std::make_shared<TDispatchAppServer>(lookup_));
    ASSERT_TRUE(Prepare(Request("CMSMB", "01")));
    cds.Open();
    EXPECT_EQ(cds.RecordCount(), 20);
    cds.Last();
    EXPECT_EQ(cds.RecordCount(), total);
}

TEST_P(LookupServerTest, EachServerObjectKeepsItsOwnLookup) {
    // Two objects are prepared with different kinds and each still serves its own fields, so a
    // preparation is kept per object.
    Variant other = CreateLookupServer(Open(), LookupConfig());
    ASSERT_TRUE(Prepare(Request("CMSMF", "01")));
    ASSERT_TRUE(Prepare(Request("CMSMB", "01"), nullptr, other));
    EXPECT_GE(FindPacketField(Packet(-1).fields, "MF001"), 0);
    std::vector<Variant> args{Variant("pvdKivrel"), Variant(-1), Variant(0), Variant(0),
                              Variant(""),          Variant(),   Variant()};
    EXPECT_GE(FindPacketField(PacketFromVariant(other.Exec("AS_GetRecords", args)).fields, "MB001"), 0);
}

TEST_P(LookupServerTest, EveryDefinedLookupRuns) {
    const DbResult defined =
        Db().Query("SELECT LK_KIND, LK_SUBKIND FROM SYS_LOOKUP ORDER BY LK_KIND, LK_SUBKIND");
    // At least 20 definitions must exist; each is prepared with no keys and with six placeholder
    // keys and search "A", and an exception is reported with its kind and sub-kind instead of
    // ending the loop.
    ASSERT_GE(defined.RowCount(), 20u);
    for (std::size_t i = 0; i < defined.RowCount(); ++i) {
        const AnsiString kind = VarToStr(defined.Value(i, 0));
        const AnsiString subKind = VarToStr(defined.Value(i, 1));
        const Variant keys = VarArrayOf(
            {Variant("k1"), Variant("k2"), Variant("k3"), Variant("k4"), Variant("k5"), Variant("k6")});
        for (const Variant& k : {Variant(), keys}) {
            AnsiString layout;
            try {
                ASSERT_TRUE(Prepare(Request(kind.c_str(), subKind.c_str(), k, Variant("A")), &layout))
                    << kind;
                Packet(20);
            } catch (const Exception& e) {
                ADD_FAILURE() << kind << " " << subKind << ": " << e.Message();
            }
            // Checked even after an exception, so a failed definition is reported twice.
            EXPECT_NE(layout.find("--RETURN"), std::string::npos) << kind << " " << subKind;
        }
    }
}

TEST_P(LookupServerTest, BadRequestsAreRefusedWithTheirFault) {
    // Copies a valid request and changes one element, so each case has exactly one fault.
    auto withElement = [](int index, Variant value) {
        Variant r = Request("CMSMF", "01");
        r[index] = std::move(value);
        return r;
    };
    struct Case {
        const char* name;
        Variant request;
        const char* message;
    } cases[] = {
        {"not an array", Variant("CMSMF"), "11 elements"},
        {"ten elements",
         VarArrayOf({Variant("CMSMF"), Variant("01"), Variant(), Variant(1), Variant(""), Variant("DEMO"),
                     Variant(3), Variant(""), Variant(""), Variant("")}),
         "10 elements"},
        {"blank kind", withElement(0, Variant(" ")), "kind"},
        {"nested key", withElement(2, VarArrayOf({VarArrayOf({Variant("x")})})), "key value"},
        {"retry flag", withElement(3, Variant(2)), "retry flag"},
        {"foreign database", withElement(5, Variant("OTHER")), "'OTHER' is not served"},
        {"product id", withElement(6, Variant("abc")), "product id"},
        {"base limited", withElement(10, Variant("X")), "BaseLimited"},
    };
    // Only EBadRequest is caught; any other exception leaves the test as a failure. The non-array
    // case must name the 11 elements required, the ten-element one the 10 received.
    for (auto& c : cases) {
        try {
            Prepare(c.request);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const EBadRequest& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << c.name << ": " << e.Message();
        }
    }

    // An unknown kind answers false with the reason, and leaves nothing to fetch, not even the lookup
    // prepared before it.
    ASSERT_TRUE(Prepare(Request("CMSMF", "01")));
    AnsiString layout;
    // The unknown kind is told in the layout argument, and the CMSMF lookup prepared just before
    // is dropped, so the fetch afterwards throws.
    EXPECT_FALSE(Prepare(Request("NOSUCH", "01"), &layout));
    EXPECT_NE(layout.find("NOSUCH"), std::string::npos);
    EXPECT_THROW(Packet(20), EAppServerError);

    // The lookup object serves pvdKivrel alone and only for reading: another provider and applying
    // updates are both refused.
    std::vector<Variant> args{Variant("pvdMain"), Variant(20), Variant(0), Variant(0),
                              Variant(""),        Variant(),   Variant()};
    EXPECT_THROW(lookup_.Exec("AS_GetRecords", args), EAppServerError);
    std::vector<Variant> apply{Variant("pvdKivrel"), Variant(), Variant(0), Variant(0), Variant()};
    EXPECT_THROW(lookup_.Exec("AS_ApplyUpdates", apply), EAppServerError);
}

TEST_P(LookupServerTest, BaseLimitedUsersSeeOnlyTheBaseDataTheyMayUse) {
    // ZHAO may use supplier S001, suppliers matching SHP% and item M0001.
    Db().Execute(
        "INSERT INTO SYS_BASE_LIMIT (USER_ID, GROUP_ID, BASE_KIND, CODE_PATTERN) VALUES ('ZHAO', '', "
        "'SUPPLIER', "
        "'S001'), ('ZHAO', '', 'SUPPLIER', 'SHP%'), ('ZHAO', '', 'ITEM', 'M0001')");
    // Nobody signed in: the server cannot tell whose limits apply, so limited base data is refused;
    // other lookups answer as usual.
    EXPECT_THROW(Prepare(Request("PURMA", "02", Variant(), Variant(""), "Y")), EAppServerError);
    EXPECT_TRUE(Prepare(Request("CMSMF", "01", Variant(), Variant(""), "Y")));

    // The swap lets the helpers, which use lookup_, act as ZHAO; the second swap gives the fixture
    // its own object back for TearDown.
    Variant limited = CreateLookupServer(Open(), LookupConfig());
    limited.Exec("Connect", {ConnectRequest("ZTRQ31", "ZHAO", "DEMO", "DEMO")});
    std::swap(lookup_, limited);
    ASSERT_TRUE(Prepare(Request("PURMA", "02", Variant(), Variant(""), "Y")));
    EXPECT_EQ(Column(Packet(-1), "MA001"), "S001,SHP01");
    // The limits are the signed-in user's, whatever the client says: "N" or "" list no more.
    for (const char* baseLimited : {"N", ""}) {
        ASSERT_TRUE(Prepare(Request("PURMA", "02", Variant(), Variant(""), baseLimited)));
        EXPECT_EQ(Column(Packet(-1), "MA001"), "S001,SHP01") << baseLimited;
    }
    // A lookup with two limited columns keeps the rows where both hold codes the user may use.
    ASSERT_TRUE(Prepare(Request("PURTD", "06", Variant(), Variant(""), "Y")));
    // An empty column means no row passed both limits.
    EXPECT_EQ(Column(Packet(-1), "TD004"), "");
    ASSERT_TRUE(Prepare(Request("INVMB", "63", Variant(), Variant(""), "Y")));
    EXPECT_EQ(Column(Packet(-1), "MB001"), "M0001");
    std::swap(lookup_, limited);

    // A user without limits sees every row with "Y" too.
    Variant free = CreateLookupServer(Open(), LookupConfig());
    free.Exec("Connect", {ConnectRequest("ZTRQ31", "CHEN", "DEMO", "DEMO")});
    ASSERT_TRUE(Prepare(Request("PURMA", "02", Variant(), Variant(""), "Y"), nullptr, free));
    std::vector<Variant> args{Variant("pvdKivrel"), Variant(-1), Variant(0), Variant(0),
                              Variant(""),          Variant(),   Variant()};
    EXPECT_EQ(PacketFromVariant(free.ExecRef("AS_GetRecords", args)).rows.size(), 7u);
}

TEST_P(LookupServerTest, PricesAndAmountsOfALookupReachOnlyTheUsersWithTheRight) {
    // ZHAO sees no price or amount of the declaration's program: not in the pick windows either.
    for (const char* user : {"ZHAO", "CHEN"}) {
        SCOPED_TRACE(user);
        Variant server = CreateLookupServer(Open(), LookupConfig());
        server.Exec("Connect", {ConnectRequest("ZTRQ31", user, "DEMO", "DEMO")});
        std::swap(lookup_, server);
        const bool hidden = std::string(user) == "ZHAO";
        ASSERT_TRUE(Prepare(Request("PURTD", "06")));
        EXPECT_EQ(Column(Packet(-1), "TD011").find_first_not_of(","), hidden ? std::string::npos : 0u);
        ASSERT_TRUE(Prepare(Request("IPSTF", "01")));
        const TDataPacket lines = Packet(-1);
        EXPECT_EQ(Column(lines, "TF010").find_first_not_of(","), hidden ? std::string::npos : 0u);
        // Item codes are not hidden: both users see the same three lines.
        EXPECT_EQ(Column(lines, "TF006"), "M0001,M0002,M0003");
        std::swap(lookup_, server);
    }
}

INSTANTIATE_DB_BACKENDS(LookupServerTest);

}  // namespace
