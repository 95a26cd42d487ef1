// Rights that the server enforces on every save and read, whatever the client sends: confirming and
// unconfirming are the transaction manager's, with the confirming rights, and a plain save never does
// either (it voids and unvoids with the void right); a user limited to some base data neither reads nor
// writes documents of other base data; prices and amounts reach only users with the right; and a
// confirmation and a save of one document never both pass (one confirming it while the other adds a line).
#include <gtest/gtest.h>

#include "tests/server/TransactionRequests.h"
#include "tests/server/app/DocumentFixture.h"

namespace {

class RightsTest : public DocumentTestBase {
  protected:
    // The first head that condition selects, as user reads it.
    TDataPacket Read(const Variant& server, const char* condition) {
        TDataPacket read = Fetch(server, condition);
        EXPECT_EQ(read.rows.size(), 1u) << condition;
        return read;
    }
    static TDataPacket ChangeHead(const TDataPacket& read, const TValues& values) {
        return declpackets::ChangeHead(read, values);
    }
    // A delta that changes the first line of read (its head unchanged: a carrier).
    static TDataPacket ChangeLine(const TDataPacket& read, const TValues& values) {
        return declpackets::ChangeLine(read, values);
    }
    // A delta that adds a line to the document of read (its head unchanged).
    static TDataPacket AddLine(const TDataPacket& read, const char* line, const char* item = "M0001") {
        TDataPacket delta = Delta(read);
        TPacketRow head = read.rows.at(0);
        for (auto& set : head.details)
            set.clear();
        const TPacketFieldDefs& body = Nested(read.fields, "qryBody");
        head.details[0].push_back(NewRow(body, {{"TI001", Value(read.fields, read.rows[0], "TG001")},
                                                {"TI002", Value(read.fields, read.rows[0], "TG002")},
                                                {"TI003", Variant(line)},
                                                {"TI010", Variant(item)},
                                                {"FLAG", Variant(1)}}));
        delta.rows.push_back(std::move(head));
        return delta;
    }
    // The refusal of a save ("" when it passed).
    static std::string Refusal(const Variant& server, const TDataPacket& delta) {
        const auto errors = Apply(server, delta);
        return errors.empty() ? std::string() : std::string(errors[0].message);
    }
    // The transaction manager's confirmation ("DO") or unconfirmation ("UNDO") of the document of read,
    // as user read it: the refusal's catalogue code ("" when it passed).
    static std::string Transaction(const Variant& server, const char* user, const char* word,
                                   const TDataPacket& read) {
        txnrequests::TTxn t;
        t.user = user;
        t.word = word;
        const std::string number = VarToStr(Value(read.fields, read.rows.at(0), "TG002"));
        t.number = number.c_str();
        t.flag = Value(read.fields, read.rows.at(0), "FLAG").AsInteger();
        const Variant answer = txnrequests::Run(server, t);
        return answer[0].AsBoolean() ? std::string() : std::string(txnrequests::RefusalCode(answer));
    }
    std::string HeadCode(const char* number) {
        return VarToStr(Db().QueryScalar("SELECT TG037 FROM IPSTG WHERE TG001 = '3301' AND TG002 = ?",
                                         {Variant(number)}));
    }
};

constexpr const char* kOpen = "IPSTG.TG001 = '3301' AND IPSTG.TG002 = '20261200001'";       // S002, N
constexpr const char* kConfirmed = "IPSTG.TG001 = '3301' AND IPSTG.TG002 = '20261100001'";  // S001, Y

TEST_P(RightsTest, ConfirmCodesChangeOnlyWithTheConfirmingRights) {
    // LIN may add and edit, and neither confirm, unconfirm nor void; CHEN may do all of it. A plain save
    // confirms nothing for either: confirming is the transaction manager's.
    Variant lin = SignedIn("LIN");
    Variant chen = SignedIn("CHEN");
    const TDataPacket open = Read(lin, kOpen);
    const TDataPacket confirmed = Read(lin, kConfirmed);
    // The refusal's code and arguments, the same for both when chenToo, CHEN passing otherwise.
    struct {
        const char* what;
        TDataPacket delta;
        const char* code;
        std::vector<AnsiString> args;
        bool chenToo;
    } cases[] = {
        {"confirm", ChangeHead(open, {{"TG037", Variant("Y")}}), "900021", {"TG037", "IPSTG", "Y"}, true},
        {"confirm by date and user",
         ChangeHead(open, {{"TG041", Variant("20261206")}, {"TG042", Variant("LIN")}}),
         "900023",
         {"TG042", "IPSTG"},
         true},
        {"unconfirm",
         ChangeHead(confirmed, {{"TG037", Variant("N")}}),
         "900022",
         {"TG037", "IPSTG", "Y"},
         true},
        {"unconfirm, the date cleared",
         ChangeHead(confirmed, {{"TG037", Variant("N")}, {"TG041", Variant("")}}),
         "900024",
         {"TG041", "IPSTG", "Y"},
         true},
        {"unconfirm a line",
         ChangeLine(confirmed, {{"TI025", Variant("N")}}),
         "900022",
         {"TI025", "IPSTI", "Y"},
         true},
        {"confirm a line",
         ChangeLine(open, {{"TI025", Variant("Y")}}),
         "900021",
         {"TI025", "IPSTI", "Y"},
         true},
        {"void a confirmed one",
         ChangeHead(confirmed, {{"TG037", Variant("V")}}),
         "900022",
         {"TG037", "IPSTG", "Y"},
         true},
        {"void", ChangeHead(open, {{"TG037", Variant("V")}}), "900015", {"LIN", "ZTRQ31"}, false},
        {"not approved",
         ChangeHead(open, {{"TG037", Variant("U")}}),
         "900021",
         {"TG037", "IPSTG", "U"},
         true},
        {"a code of its own",
         ChangeHead(open, {{"TG037", Variant("X")}}),
         "900021",
         {"TG037", "IPSTG", "X"},
         true},
        {"a new document confirmed",
         NewDeclaration(open.fields, "20261200002"),
         "900020",
         {"TG037", "IPSTG", "Y"},
         true},
    };
    // The new document comes confirmed, lines and all.
    cases[10].delta.rows[0].values[static_cast<std::size_t>(FindPacketField(open.fields, "TG037"))] =
        Variant("Y");
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Refusal(lin, c.delta), Told("CHT", c.code, c.args));
        if (c.chenToo) {
            EXPECT_EQ(Refusal(chen, c.delta), Told("CHS", c.code, c.args));
        }
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG037 = 'Y'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI025 = 'Y'"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG042 = 'LIN'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG"), 3);

    // What a clerk without the confirming rights does save: an edit, a new declaration whose confirm date
    // the form proposed from its date, and that proposal moved with the date of an open declaration.
    TDataPacket dated = NewDeclaration(open.fields, "20261200002");
    dated.rows[0].values[static_cast<std::size_t>(FindPacketField(open.fields, "TG041"))] =
        Variant("20261205");
    EXPECT_EQ(Refusal(lin, dated), "");
    EXPECT_EQ(Refusal(lin, ChangeHead(open, {{"TG038", Variant("checked")}, {"TG037", Variant("N")}})), "");
    EXPECT_EQ(Refusal(lin, ChangeHead(Read(lin, kOpen),
                                      {{"TG003", Variant("20261207")}, {"TG041", Variant("20261207")}})),
              "");
    EXPECT_EQ(HeadCode("20261200002"), "");

    // Through the transaction manager the confirming rights decide, checked on the server: LIN is
    // refused both ways, CHEN confirms and unconfirms.
    EXPECT_EQ(Transaction(lin, "LIN", "DO", Read(lin, kOpen)), "200602");
    EXPECT_EQ(Transaction(lin, "LIN", "UNDO", Read(lin, kConfirmed)), "200603");
    EXPECT_EQ(HeadCode("20261200001") + HeadCode("20261100001"), "NY");
    EXPECT_EQ(Transaction(chen, "CHEN", "DO", Read(chen, kOpen)), "");
    EXPECT_EQ(Transaction(chen, "CHEN", "UNDO", Read(chen, kConfirmed)), "");
    EXPECT_EQ(HeadCode("20261200001") + HeadCode("20261100001"), "YN");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG037 = 'Y' AND TG042 = 'CHEN'"), 1);
}

TEST_P(RightsTest, VoidingAndUnvoidingTakeTheVoidRightAndNoEditRight) {
    // The form voids a document by its confirm codes, head and lines, in one packet.
    auto voiding = [this](const Variant& server, const char* code) {
        const TDataPacket read = Read(server, kOpen);
        TDataPacket delta = ChangeHead(read, {{"TG037", Variant(code)}});
        const TPacketFieldDefs& body = Nested(read.fields, "qryBody");
        AddModified(delta.rows[0].details[0], body, read.rows[0].details[0].at(0),
                    {{"TI025", Variant(code)}});
        return delta;
    };
    // LIN edits but may not void; a clerk who may void but not edit voids and unvoids.
    Variant lin = SignedIn("LIN");
    EXPECT_EQ(Refusal(lin, voiding(lin, "V")), Told("CHT", "900015", {"LIN", "ZTRQ31"}));
    Db().Execute("UPDATE ADMMG SET MG006 = 'YNNNNNYYYY' WHERE MG001 = 'LIN' AND MG002 = 'ZTRQ31'");
    lin = SignedIn("LIN");
    EXPECT_EQ(Refusal(lin, voiding(lin, "V")), "");
    EXPECT_EQ(HeadCode("20261200001"), "V");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI002 = '20261200001' AND TI025 = 'V'"), 1);
    EXPECT_EQ(Refusal(lin, ChangeHead(Read(lin, kOpen), {{"TG038", Variant("edited")}})),
              Told("CHT", "900013", {"LIN", "ZTRQ31"}));
    EXPECT_EQ(Refusal(lin, voiding(lin, "N")), "");
    EXPECT_EQ(HeadCode("20261200001"), "N");
    // Without the void right again, no unvoid either.
    EXPECT_EQ(Refusal(lin, voiding(lin, "V")), "");
    Db().Execute("UPDATE ADMMG SET MG006 = 'YYYNNNYYYN' WHERE MG001 = 'LIN' AND MG002 = 'ZTRQ31'");
    lin = SignedIn("LIN");
    EXPECT_EQ(Refusal(lin, voiding(lin, "N")), Told("CHT", "900016", {"LIN", "ZTRQ31"}));
    EXPECT_EQ(HeadCode("20261200001"), "V");
}

TEST_P(RightsTest, ABaseLimitedUserNeitherReadsNorSavesOtherBaseData) {
    // WU may use the suppliers S001 and SHP..., the items M0001 and M0002.
    Variant wu = SignedIn("WU");
    const TDataPacket all = Fetch(wu, "All");
    ASSERT_EQ(all.rows.size(), 1u);
    EXPECT_EQ(VarToStr(Value(all.fields, all.rows[0], "TG006")), "S001");
    EXPECT_EQ(wu.Exec("GetRecCount").AsInteger(), 1);
    EXPECT_EQ(all.rows[0].details[0].size(), 2u);
    EXPECT_TRUE(Fetch(wu, kOpen).rows.empty());

    // Another user's read of the other supplier's document, saved as WU: refused.
    Variant chen = SignedIn("CHEN");
    const TDataPacket other = Read(chen, kOpen);
    const std::string s002 = Told("CHS", "900019", {"WU", "SUPPLIER", "S002", "IPSTG.TG006"});
    EXPECT_EQ(Refusal(wu, ChangeHead(other, {{"TG038", Variant("mine")}})), s002);
    EXPECT_EQ(Refusal(wu, AddLine(other, "0009")), s002);
    TDataPacket foreign = NewDeclaration(all.fields, "20261200002");
    foreign.rows[0].values[static_cast<std::size_t>(FindPacketField(all.fields, "TG006"))] = Variant("S002");
    EXPECT_EQ(Refusal(wu, foreign), s002);
    // Its own document, confirmed: no line at all, of whatever item.
    EXPECT_EQ(Refusal(wu, AddLine(all, "0009", "M0002")),
              Told("CHS", "900026", {"3301-20261100001", "Y", "IPSTI"}));
    // Unconfirmed: not moved to another supplier, no line of another item; a line of its items passes.
    EXPECT_EQ(Transaction(chen, "CHEN", "UNDO", Read(chen, kConfirmed)), "");
    const TDataPacket mine = Read(wu, kConfirmed);
    EXPECT_EQ(Refusal(wu, ChangeHead(mine, {{"TG006", Variant("S005")}})),
              Told("CHS", "900019", {"WU", "SUPPLIER", "S005", "IPSTG.TG006"}));
    EXPECT_EQ(Refusal(wu, AddLine(mine, "0009", "M0004")),
              Told("CHS", "900019", {"WU", "ITEM", "M0004", "IPSTI.TI010"}));
    EXPECT_EQ(Refusal(wu, AddLine(mine, "0009", "M0002")), "");
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM IPSTG WHERE TG038 = 'mine' OR TG006 = 'S005' AND TG002 <> '20261200001'"),
        0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI003 = '0009'"), 1);
}

// What a save checks is read anew for each save: a limit or a program setting changed while the session
// is open takes effect on its next save.
TEST_P(RightsTest, ALimitOrSettingChangedTakesEffectOnTheNextSave) {
    Variant chen = SignedIn("CHEN");
    Variant wu = SignedIn("WU");
    EXPECT_EQ(Transaction(chen, "CHEN", "UNDO", Read(chen, kConfirmed)), "");
    const std::string m0004 = Told("CHS", "900019", {"WU", "ITEM", "M0004", "IPSTI.TI010"});
    EXPECT_EQ(Refusal(wu, AddLine(Read(wu, kConfirmed), "0009", "M0004")), m0004);
    Db().Execute(
        "INSERT INTO SYS_BASE_LIMIT (USER_ID, GROUP_ID, BASE_KIND, CODE_PATTERN) VALUES "
        "('WU', '', 'ITEM', 'M0%')");
    EXPECT_EQ(Refusal(wu, AddLine(Read(wu, kConfirmed), "0009", "M0004")), "");
    // The group's limits bind CHEN, who has none of his own, from his next save.
    EXPECT_EQ(Refusal(chen, AddLine(Read(chen, kConfirmed), "0010", "M0004")), "");
    Db().Execute(
        "INSERT INTO SYS_BASE_LIMIT (USER_ID, GROUP_ID, BASE_KIND, CODE_PATTERN) VALUES "
        "('**********', 'CUS', 'ITEM', 'M0001')");
    EXPECT_NE(Refusal(chen, AddLine(Read(chen, kConfirmed), "0011", "M0004")).find("M0004"),
              std::string::npos);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI003 IN ('0009', '0010', '0011')"), 2);

    // A broken layout setting fails the next save, which writes nothing; mended, the save after passes.
    const Variant keys =
        Db().QueryScalar("SELECT MC003 FROM ADMMC WHERE MC001 = 'ZTRQ31' AND MC002 = 'D11_KEY'");
    Db().Execute("UPDATE ADMMC SET MC003 = '' WHERE MC001 = 'ZTRQ31' AND MC002 = 'D11_KEY'");
    std::string refusal;
    try {
        refusal = Refusal(wu, AddLine(Read(wu, kConfirmed), "0012", "M0001"));
    } catch (const Exception& e) {
        refusal = e.Message();
    }
    EXPECT_NE(refusal.find("D11_KEY"), std::string::npos) << refusal;
    Db().Execute("UPDATE ADMMC SET MC003 = ? WHERE MC001 = 'ZTRQ31' AND MC002 = 'D11_KEY'", {keys});
    EXPECT_EQ(Refusal(wu, AddLine(Read(wu, kConfirmed), "0012", "M0001")), "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI003 = '0012'"), 1);
}

// The session keeps what its saves are judged by, and reads it again once any of it changed: a right
// letter taken away or given back, and a column put under a right or taken from it, count from the next
// save of a session open all along.
TEST_P(RightsTest, ARightOrAColumnUnderRightsChangedTakesEffectOnTheNextSave) {
    Variant lin = SignedIn("LIN");
    const auto edit = [&](const char* value) {
        return Refusal(lin, ChangeHead(Read(lin, kOpen), {{"TG038", Variant(value)}}));
    };
    const auto letters = [&](const char* rights) {
        Db().Execute("UPDATE ADMMG SET MG006 = ? WHERE MG001 = 'LIN' AND MG002 = 'ZTRQ31'",
                     {Variant(rights)});
    };
    EXPECT_EQ(edit("a"), "");
    letters("YYNNNNYYYN");  // no edit
    EXPECT_EQ(edit("b"), Told("CHT", "900013", {"LIN", "ZTRQ31"}));
    letters("YYYNNNNYYN");  // edits, without the price right
    EXPECT_EQ(edit("c"), "");
    Db().Execute(
        "INSERT INTO SYS_RIGHT_COLUMN (TABLE_NAME, COLUMN_NAME, RIGHT_KIND) VALUES ('IPSTG', 'TG038', "
        "'PRICE')");
    EXPECT_EQ(edit("d"), Told("CHT", "900017", {"LIN", "IPSTG.TG038"}));
    Db().Execute("DELETE FROM SYS_RIGHT_COLUMN WHERE TABLE_NAME = 'IPSTG' AND COLUMN_NAME = 'TG038'");
    EXPECT_EQ(edit("e"), "");
    EXPECT_EQ(
        VarToStr(Db().QueryScalar("SELECT TG038 FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261200001'")),
        "e");
}

TEST_P(RightsTest, PricesAndAmountsReachOnlyTheUsersWithTheRight) {
    // ZHAO has neither the price nor the amount right: the columns read as Null; CHEN sees them.
    Variant zhao = SignedIn("ZHAO");
    const TDataPacket hidden = Read(zhao, kConfirmed);
    const TDataPacket shown = Read(server_, kConfirmed);
    const TPacketFieldDefs& body = Nested(hidden.fields, "qryBody");
    const TPacketFieldDefs& fees = Nested(hidden.fields, "qryHand");
    for (const char* amount : {"TG019", "TG020", "TG023", "TG030", "TG040"}) {
        EXPECT_TRUE(Value(hidden.fields, hidden.rows[0], amount).IsNull()) << amount;
        EXPECT_FALSE(Value(shown.fields, shown.rows[0], amount).IsNull()) << amount;
    }
    for (const char* column : {"TI017", "TI022", "TI028", "TI028C", "TI006C1"})
        EXPECT_TRUE(Value(body, hidden.rows[0].details[0][0], column).IsNull()) << column;
    EXPECT_TRUE(Value(fees, hidden.rows[0].details[1][0], "TH005").IsNull());
    EXPECT_EQ(VarToStr(Value(hidden.fields, hidden.rows[0], "TG006")), "S001");
    EXPECT_EQ(Value(body, hidden.rows[0].details[0][0], "TI014").AsInteger(), 100000);
    // The same in the user's own queries, where they name the stored column.
    const Variant rows = zhao.Exec(
        "GETCOUNTER",
        {Variant("SimpleSql"), VarArrayOf({Variant("SELECT TD011, TD004 FROM PURTD WHERE TD001 = '3101'"),
                                           Variant(""), Variant(""), Variant("N")})});
    ASSERT_TRUE(VarIsArray(rows));
    EXPECT_TRUE(rows[0][0].IsNull());
    EXPECT_FALSE(rows[0][1].IsNull());

    // A user who may edit but not see amounts cannot change them.
    Db().Execute("UPDATE ADMMG SET MG006 = 'YYYNNNYNYN' WHERE MG001 = 'LIN' AND MG002 = 'ZTRQ31'");
    Variant lin = SignedIn("LIN");
    const TDataPacket read = Read(lin, kOpen);
    EXPECT_EQ(Refusal(lin, ChangeLine(read, {{"TI017", Variant(1.0)}})),
              Told("CHT", "900018", {"LIN", "IPSTI.TI017"}));
    EXPECT_EQ(Refusal(lin, ChangeLine(read, {{"TI026", Variant("checked")}})), "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI017 = 1"), 0);
}

TEST_P(RightsTest, ConfirmingWhileAnotherAddsALineRefusesTheSecondSave) {
    Variant chen = SignedIn("CHEN");
    Variant lin = SignedIn("LIN");
    const Int64 lines = Count("SELECT COUNT(*) FROM IPSTI");
    // The clerk confirms through the transaction manager, the other adds a line to the document as both
    // read it: the second is refused, and the confirmed document stays as it was confirmed.
    TDataPacket confirming = Read(chen, kOpen);
    TDataPacket adding = Read(lin, kOpen);
    EXPECT_EQ(Transaction(chen, "CHEN", "DO", confirming), "");
    EXPECT_EQ(Refusal(lin, AddLine(adding, "0009")), Told("CHT", "900010", {"3301/20261200001", "IPSTG"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI"), lines);
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM IPSTI WHERE TI001 = '3301' AND TI002 = '20261200001' AND TI025 <> 'Y'"),
        0);

    // The other way round: the line goes in first, and the confirmation of the document as it was is
    // refused as changed by another user. The head's new FLAG comes back with the line's save, so its
    // next save passes.
    EXPECT_EQ(Transaction(chen, "CHEN", "UNDO", Read(chen, kOpen)), "");
    confirming = Read(chen, kOpen);
    adding = Read(lin, kOpen);
    std::vector<TAppliedRow> applied;
    EXPECT_TRUE(Apply(lin, AddLine(adding, "0009"), &applied).empty());
    EXPECT_EQ(Transaction(chen, "CHEN", "DO", confirming), "200605");
    const int flagAt = FindPacketField(adding.fields, "FLAG");
    bool headFlag = false;
    for (const TAppliedRow& row : applied)
        headFlag =
            headFlag || (row.path.size() == 1 && !row.values.at(static_cast<std::size_t>(flagAt)).IsEmpty());
    EXPECT_TRUE(headFlag);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG037 = 'Y'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI"), lines + 1);
    // Read again, the document with its new line is confirmed whole.
    EXPECT_EQ(Transaction(chen, "CHEN", "DO", Read(chen, kOpen)), "");
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM IPSTI WHERE TI001 = '3301' AND TI002 = '20261200001' AND TI025 <> 'Y'"),
        0);
}

INSTANTIATE_DB_BACKENDS(RightsTest);

}  // namespace
