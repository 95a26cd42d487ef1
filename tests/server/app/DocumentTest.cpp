// The provider "pvdMain" and the resolver: declarations fetched with their lines, saved in one
// transaction, numbered on save, and a concurrent change refused instead of overwritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "platform/data/AppServer.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ClientReadGrants.h"
#include "server/db/DocumentCounters.h"
#include "tests/server/app/DocumentFixture.h"

namespace {

// Empty parameterised fixture: every TEST_P below runs once for each database backend listed in
// the instantiation at the end.
class DocumentTest : public DocumentTestBase {};

// An open declaration of the supplier S002 with one line and one fee.
constexpr const char* kOpen = "IPSTG.TG001 = '3301' AND IPSTG.TG002 = '20261200001'";

// With a count of 1, each packet carries one head together with all its body and fee lines, and
// later heads are left for Next.
TEST_P(DocumentTest, FetchesHeadsWithTheirLinesAPacketAtATime) {
    int recs = 0;
    TDataPacket packet = Fetch(server_, "IPSTG.TG001 = '3301'", 1, &recs);
    EXPECT_EQ(recs, 1);
    EXPECT_FALSE(packet.EndOfData());
    // GetRecCount reports every head that matches the condition (2 here), not only the one that
    // was sent; together with EndOfData being false, this tells the client that more rows remain.
    EXPECT_EQ(server_.Exec("GetRecCount").AsInteger(), 2);
    ASSERT_EQ(packet.rows.size(), 1u);
    EXPECT_EQ(VarToStr(Value(packet.fields, packet.rows[0], "TG002")), "20261100001");
    EXPECT_EQ(VarToStr(Value(packet.fields, packet.rows[0], "TG005C1")), Cp936("上海工厂"));
    // The looked-up supplier name comes back as a field that the client may show but not write.
    const int lookedUp = FindPacketField(packet.fields, "TG005C1");
    EXPECT_TRUE(packet.fields[static_cast<std::size_t>(lookedUp)].readOnly);
    EXPECT_EQ(packet.rows[0].details[0].size(), 2u);  // body lines
    EXPECT_EQ(packet.rows[0].details[1].size(), 2u);  // fee lines
    // Rows in details[0] are read through the nested qryBody field definitions, not the head's.
    // Here the second body line's looked-up name is checked.
    EXPECT_EQ(VarToStr(Value(Nested(packet.fields, "qryBody"), packet.rows[0].details[0][1], "TI010C1")),
              Cp936("集成电路"));

    // Next leaves out grReset and grMetaData, so it carries on with the query Fetch opened and
    // returns the second and last head.
    packet = Next(server_, 1, recs);
    EXPECT_EQ(recs, 1);
    EXPECT_TRUE(packet.EndOfData());
    EXPECT_EQ(VarToStr(Value(packet.fields, packet.rows[0], "TG002")), "20261200001");
    EXPECT_EQ(packet.rows[0].details[0].size(), 1u);

    // The condition "All" matches all three demo heads.
    packet = Fetch(server_, "All");
    EXPECT_EQ(packet.rows.size(), 3u);
    // An always-false condition returns no rows but still sends the full nested field structure.
    packet = Fetch(server_, "1=2");  // the structure of an empty document, as "Add" opens it
    EXPECT_TRUE(packet.rows.empty());
    EXPECT_GE(FindPacketField(Nested(packet.fields, "qryBody"), "TI028C"), 0);
    // SetTopRow limits the next head query only.
    server_.Exec("SetTopRow", {Variant(1)});
    // The first query after SetTopRow(1) returns one head. The following query is back to all
    // three.
    EXPECT_EQ(Fetch(server_, "").rows.size(), 1u);
    EXPECT_EQ(Fetch(server_, "").rows.size(), 3u);
    // A condition that carries a second statement is refused before it runs. The next line
    // confirms that IPSTH still holds its 3 rows.
    EXPECT_THROW(Fetch(server_, "1=1; DELETE FROM IPSTH"), ESqlRefused);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTH"), 3);
}

TEST_P(DocumentTest, ANewDeclarationIsSavedWholeWithItsFinalNumber) {
    const TDataPacket read = Fetch(server_, "1=2");
    // Another save took the proposed number in the meantime.
    NextCounterValue(Db(), "DEMO", "IPSTG", "3301", "202612");
    // SetIsSeq(true) makes the server assign the number on save instead of keeping the client's
    // proposal.
    server_.Exec("SetIsSeq", {Variant(true)});
    EXPECT_TRUE(Apply(server_, NewDeclaration(read.fields, "20261200002")).empty());
    const AnsiString number = server_.Exec("WhatIs", {Variant("SEQNO")}).AsString();
    // The counter is past 00002, so the head and all its lines are saved under 00003.
    // WhatIs("SEQNO") reports the number the last save used.
    EXPECT_EQ(number, "20261200003");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG002 = '20261200003'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI002 = '20261200003'"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTH WHERE TH002 = '20261200003'"), 1);
    // Nothing is left under the proposed number: the head and its lines were renumbered together.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG002 = '20261200002'"), 0);

    // A document numbered by hand holds the next serial: the save passes it by.
    Db().Execute("INSERT INTO IPSTG (TG001, TG002) VALUES ('3301', '20261200004')");
    // The counter would give 00004, but a head already holds it, so the save moves on to 00005.
    EXPECT_TRUE(Apply(server_, NewDeclaration(read.fields, "20261200004")).empty());
    EXPECT_EQ(server_.Exec("WhatIs", {Variant("SEQNO")}).AsString(), "20261200005");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI002 = '20261200005'"), 2);
    // The lines follow their head to 00005; none were written under the occupied number.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI002 = '20261200004'"), 0);

    // Without automatic numbering the client's number stays.
    server_.Exec("SetIsSeq", {Variant(false)});
    // With SetIsSeq(false) the client's number is saved unchanged, even though it lies far past
    // the counter.
    EXPECT_TRUE(Apply(server_, NewDeclaration(read.fields, "20261299999")).empty());
    EXPECT_EQ(server_.Exec("WhatIs", {Variant("SEQNO")}).AsString(), "20261299999");
}

// The applied rows that Apply returns should carry only the values the server set: the final
// number in each row and FLAG's default in the head.
TEST_P(DocumentTest, TheRowsWrittenComeBackWithWhatTheServerGaveThemOnly) {
    const TDataPacket read = Fetch(server_, "1=2");
    NextCounterValue(Db(), "DEMO", "IPSTG", "3301", "202612");  // the proposal is taken meanwhile
    server_.Exec("SetIsSeq", {Variant(true)});
    // As a client sends it: Null for what nobody assigned; the head's FLAG left out (its default).
    TDataPacket delta = NewDeclaration(read.fields, "20261200002");
    // A recursive walk that turns every empty value into Null. f indexes values and field
    // definitions, while d moves to the next details entry only at each ftDataSet field, because
    // nested sets sit in details in field order.
    std::function<void(const TPacketFieldDefs&, TPacketRow&)> nulls = [&](const auto& fields, auto& row) {
        for (std::size_t f = 0, d = 0; f < fields.size(); ++f) {
            if (fields[f].dataType == ftDataSet) {
                for (TPacketRow& nested : row.details[d++])
                    nulls(fields[f].fields, nested);
            } else if (row.values[f].IsEmpty()) {
                row.values[f] = Variant::Null();
            }
        }
    };
    nulls(read.fields, delta.rows[0]);
    // After the Null pass, FLAG alone is set back to an unassigned Variant, so the packet leaves
    // it out and the server supplies its default.
    delta.rows[0].values[static_cast<std::size_t>(FindPacketField(read.fields, "FLAG"))] = Variant();

    std::vector<TAppliedRow> applied;
    ASSERT_TRUE(Apply(server_, delta, &applied).empty());
    // Each row written: the names of its values that came back.
    std::map<std::string, std::string> given;
    // A path of length 1 is the head. A longer path names the nested dataset of its last step,
    // whose field definitions index that row's values.
    for (const TAppliedRow& row : applied) {
        const TPacketFieldDefs& fields =
            row.path.size() == 1 ? read.fields : Nested(read.fields, row.path.back().dataset.c_str());
        // EncodeRowPath gives keys such as "0" for the head and "0/qryBody:1" for its second body
        // line.
        std::string& text = given[EncodeRowPath(row.path)];
        for (std::size_t f = 0; f < row.values.size(); ++f)
            if (!row.values[f].IsEmpty()) text += fields[f].name + "=" + VarToStr(row.values[f]) + ";";
    }
    // The head returns its final number and FLAG=0, and each line returns only its renumbered key.
    // The Nulls the client sent are not echoed back.
    EXPECT_EQ(given, (std::map<std::string, std::string>{{"0", "TG002=20261200003;FLAG=0;"},
                                                         {"0/qryBody:0", "TI002=20261200003;"},
                                                         {"0/qryBody:1", "TI002=20261200003;"},
                                                         {"0/qryHand:0", "TH002=20261200003;"}}));
    // The Nulls sent for TI004 were stored as NULL in both body lines.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI002 = '20261200003' AND TI004 IS NULL"), 2);
}

// A change is saved before the column is added, so the session has already read and written the
// table.
TEST_P(DocumentTest, AColumnAddedWhileSignedInIsReadAndWritten) {
    ASSERT_TRUE(
        Apply(server_, declpackets::ChangeHead(Fetch(server_, kOpen), {{"TG038", Variant("a")}})).empty());
    // The column is added to the table while the session stays signed in.
    Db().ExecuteScript("ALTER TABLE IPSTG ADD COLUMN TG099 VARCHAR(10)");
    // The views of clients' queries on PostgreSQL take a new column when the daemon makes them again.
    const TDataPacket before = Fetch(server_, kOpen);
    // On SQLite the new column shows up at once. On PostgreSQL it stays hidden until the client
    // views are made again.
    EXPECT_EQ(FindPacketField(before.fields, "TG099") >= 0, Backend() == DbBackend::SQLite);
    // On PostgreSQL the client read grants are regranted, which makes the views take the new
    // column.
    if (Backend() == DbBackend::PostgreSQL) GrantClientReading(Db(), Config().readerTarget);
    const TDataPacket read = Fetch(server_, kOpen);
    const int added = FindPacketField(read.fields, "TG099");
    ASSERT_GE(added, 0);
    // The added column is writable, unlike looked-up fields.
    EXPECT_FALSE(read.fields[static_cast<std::size_t>(added)].readOnly);
    EXPECT_TRUE(Apply(server_, declpackets::ChangeHead(read, {{"TG099", Variant("new")}})).empty());
    EXPECT_EQ(
        VarToStr(Db().QueryScalar("SELECT TG099 FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261200001'")),
        "new");
}

// A save is attempted in which one line fails, to show the whole document is rolled back.
TEST_P(DocumentTest, AFailingLineLeavesNothingOfTheDocumentNorAGapInTheNumbers) {
    const TDataPacket read = Fetch(server_, "1=2");
    server_.Exec("SetIsSeq", {Variant(true)});
    TDataPacket delta = NewDeclaration(read.fields, "20261200002");
    // Setting the second body line's TI003 to the first line's value makes two lines with the same
    // key, so that line's insert fails.
    delta.rows[0].details[0][1].values[static_cast<std::size_t>(
        FindPacketField(Nested(read.fields, "qryBody"), "TI003"))] = Variant("0001");  // the same line twice
    const auto errors = Apply(server_, delta);
    ASSERT_EQ(errors.size(), 1u);
    // The single error is reported against an inserted row.
    EXPECT_EQ(errors[0].updateKind, usInserted);
    // The client is told which row, not the server's statement.
    EXPECT_EQ(errors[0].message, Told("CHS", "900011", {"3301/20261200002/0001", "IPSTI"}));
    // The server's SQL text is not passed on to the client.
    EXPECT_EQ(errors[0].message.find("INSERT"), std::string::npos) << errors[0].message;
    // Neither the head nor the line that would have succeeded was kept.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG002 = '20261200002'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI002 = '20261200002'"), 0);
    // The number the failed save took is given to the next one.
    EXPECT_TRUE(Apply(server_, NewDeclaration(read.fields, "20261200002")).empty());
    // The failed save did not advance the counter, so the next save gets 00002 and the numbers
    // have no gap.
    EXPECT_EQ(server_.Exec("WhatIs", {Variant("SEQNO")}).AsString(), "20261200002");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI002 = '20261200002'"), 2);
}

TEST_P(DocumentTest, TheSecondOfTwoConcurrentEditsIsRefusedAndNothingIsLost) {
    // A second session, signed in as LIN, reads the same document as server_.
    Variant other = SignedIn("LIN");
    const TDataPacket readA = Fetch(server_, "IPSTG.TG001 = '3301' AND IPSTG.TG002 = '20261200001'");
    const TDataPacket readB = Fetch(other, "IPSTG.TG001 = '3301' AND IPSTG.TG002 = '20261200001'");
    ASSERT_EQ(readA.rows.size(), 1u);

    TDataPacket deltaA = Delta(readA);
    // A's edit also moves FLAG to 2. FLAG is the version that stale saves are checked against.
    AddModified(deltaA.rows, readA.fields, readA.rows[0], {{"TG038", Variant("A")}, {"FLAG", Variant(2)}});
    EXPECT_TRUE(Apply(server_, deltaA).empty());

    // B read the same version: its head change and its body change are both refused.
    TDataPacket deltaB = Delta(readB);
    // B's head change and its change to the first body line are both built from the version B read
    // before A saved.
    AddModified(deltaB.rows, readB.fields, readB.rows[0], {{"TG038", Variant("B")}});
    const TPacketFieldDefs& body = Nested(readB.fields, "qryBody");
    AddModified(deltaB.rows[0].details[0], body, readB.rows[0].details[0][0], {{"TI026", Variant("B")}});
    const auto errors = Apply(other, deltaB);
    // Only one error is reported: the head row is refused, and its line change is not written with
    // it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].updateKind, usModified);
    EXPECT_EQ(errors[0].message, Told("CHT", "900010", {"3301/20261200001", "IPSTG"}));
    EXPECT_EQ(errors[0].errorClass, "EUpdateConflict");
    // A path of length 1 places the error on the head row.
    EXPECT_EQ(errors[0].path.size(), 1u);
    EXPECT_EQ(
        VarToStr(Db().QueryScalar("SELECT TG038 FROM IPSTG WHERE TG002 = '20261200001' AND TG001 = '3301'")),
        "A");
    // An empty TI026 shows that B's body change was not written either.
    EXPECT_EQ(
        VarToStr(Db().QueryScalar("SELECT TI026 FROM IPSTI WHERE TI002 = '20261200001' AND TI001 = '3301'")),
        "");

    // Read again, B's change goes through; an edit that did not set FLAG still counts it on.
    const TDataPacket again = Fetch(other, "IPSTG.TG001 = '3301' AND IPSTG.TG002 = '20261200001'");
    TDataPacket deltaC = Delta(again);
    // This edit leaves FLAG unchanged, yet the server still moves FLAG on, from 2 to 3.
    AddModified(deltaC.rows, again.fields, again.rows[0], {{"TG038", Variant("B")}});
    EXPECT_TRUE(Apply(other, deltaC).empty());
    EXPECT_EQ(
        Db().QueryScalar("SELECT FLAG FROM IPSTG WHERE TG002 = '20261200001' AND TG001 = '3301'").AsInteger(),
        3);
    // deltaA still carries FLAG as it was before A's save, so sending it again now conflicts.
    EXPECT_FALSE(Apply(server_, deltaA).empty());  // A's old edit again: refused
}

// A void that leaves FLAG as it was (as edition 7.0.10 voids) keeps that FLAG, and still refuses the head
// and line changes of whoever read the document before it; read again, their changes go through.
TEST_P(DocumentTest, AVoidThatKeepsItsFlagStillRefusesTheSavesOfThoseWhoReadBefore) {
    const char* condition = "IPSTG.TG001 = '3301' AND IPSTG.TG002 = '20261200001'";
    const char* flagSql = "SELECT FLAG FROM IPSTG WHERE TG002 = '20261200001' AND TG001 = '3301'";
    Variant other = SignedIn("LIN");
    const TDataPacket readA = Fetch(server_, condition);
    const TDataPacket readB = Fetch(other, condition);
    ASSERT_EQ(readA.rows.size(), 1u);
    const char* stateSql =
        "SELECT COALESCE(TG037, 'N') || '/' || COALESCE(TG038, '') FROM IPSTG WHERE TG002 = '20261200001' "
        "AND TG001 = '3301'";
    // The FLAG and TG038 values before the void are kept, to show later that neither one changes.
    const int flag = Db().QueryScalar(flagSql).AsInteger();
    // substr(2) removes the one-character TG037 value and its slash, which leaves only the TG038
    // text.
    const std::string note = VarToStr(Db().QueryScalar(stateSql)).substr(2);

    // Voiding is a head change that sets TG037 to "V" without touching FLAG.
    ASSERT_TRUE(Apply(server_, declpackets::ChangeHead(readA, {{"TG037", Variant("V")}})).empty());
    EXPECT_EQ(Db().QueryScalar(flagSql).AsInteger(), flag);

    // B raises FLAG itself in the head change, which still does not make the stale read
    // acceptable.
    const TDataPacket headChange =
        declpackets::ChangeHead(readB, {{"TG038", Variant("B")}, {"FLAG", Variant(flag + 1)}});
    const TDataPacket lineChange = declpackets::ChangeLine(readB, {{"TI026", Variant("B")}});
    // Each stale packet is sent alone and must be refused with exactly one error.
    for (const TDataPacket* stale : {&headChange, &lineChange}) {
        const auto errors = Apply(other, *stale);
        ASSERT_EQ(errors.size(), 1u);
        // Refused as another user's change, or because a voided document keeps its head and lines:
        // either way the void stands.
        EXPECT_TRUE(errors[0].errorClass == "EUpdateConflict" || errors[0].errorClass == "EDocumentFrozen")
            << errors[0].errorClass;
    }
    // The document is still voided and its TG038 is unchanged.
    EXPECT_EQ(VarToStr(Db().QueryScalar(stateSql)), "V/" + note);

    // Unvoided the same way, FLAG stays again; read afresh, a change goes through and is counted.
    const TDataPacket voided = Fetch(server_, condition);
    // Unvoiding is done from a fresh read and leaves FLAG untouched.
    ASSERT_TRUE(Apply(server_, declpackets::ChangeHead(voided, {{"TG037", Variant("N")}})).empty());
    EXPECT_EQ(Db().QueryScalar(flagSql).AsInteger(), flag);
    const TDataPacket again = Fetch(other, condition);
    EXPECT_TRUE(Apply(other, declpackets::ChangeHead(again, {{"TG038", Variant("B")}})).empty());
    // A change that does not set FLAG moves it on by one.
    EXPECT_EQ(Db().QueryScalar(flagSql).AsInteger(), flag + 1);
}

// FLAG counts from 1 to 999 and then 1 again, on the server as on the client: a change the client did not
// count (the head's own, or a line's that touches its head) counts 999 on to 1, never to 0.
TEST_P(DocumentTest, TheServerCountsFlagOnFrom999To1) {
    const char* flagSql = "SELECT FLAG FROM IPSTG WHERE TG002 = '20261200001' AND TG001 = '3301'";
    // The wrap is checked once for a head change and once for a line change.
    for (const bool line : {false, true}) {
        SCOPED_TRACE(line ? "a line's change" : "the head's change");
        // FLAG is set straight to the top of its range, and the read below sees 999.
        Db().Execute("UPDATE IPSTG SET FLAG = 999 WHERE TG001 = '3301' AND TG002 = '20261200001'");
        const TDataPacket read = Fetch(server_, kOpen);
        ASSERT_EQ(read.rows.size(), 1u);
        const TDataPacket change = line ? declpackets::ChangeLine(read, {{"TI026", Variant("L")}})
                                        : declpackets::ChangeHead(read, {{"TG038", Variant("H")}});
        ASSERT_TRUE(Apply(server_, change).empty());
        // 999 moves on to 1, never to 0 or 1000.
        EXPECT_EQ(Db().QueryScalar(flagSql).AsInteger(), 1);
    }
}

TEST_P(DocumentTest, DeletingRemovesLinesBeforeTheHeadAndAStaleDeleteIsRefused) {
    const TDataPacket read = Fetch(server_, kOpen);
    ASSERT_EQ(read.rows.size(), 1u);
    // A delete packet marks the head and every detail row as deleted, built from the same read
    // each time.
    auto deleteAll = [&]() {
        TDataPacket delta = Delta(read);
        TPacketRow head = read.rows[0];
        head.status = usDeleted;
        for (auto& set : head.details)
            for (auto& row : set)
                row.status = usDeleted;
        delta.rows.push_back(head);
        return delta;
    };
    // Raising FLAG makes the read stale, as if another save had come in between.
    Db().Execute(
        "UPDATE IPSTG SET FLAG = 5 WHERE TG001 = '3301' AND TG002 = '20261200001'");  // someone saved it
                                                                                      // since
    EXPECT_EQ(Apply(server_, deleteAll()).size(), 1u);
    // The refused delete removed nothing, not even the head's one body line.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI001 = '3301' AND TI002 = '20261200001'"), 1);
    // With FLAG set back to 1, the same delete passes.
    Db().Execute("UPDATE IPSTG SET FLAG = 1 WHERE TG001 = '3301' AND TG002 = '20261200001'");
    EXPECT_TRUE(Apply(server_, deleteAll()).empty());
    // The head and its lines are both gone.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261200001'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI001 = '3301' AND TI002 = '20261200001'"), 0);
}

TEST_P(DocumentTest, TheServerChecksTheUsersRights) {
    const TDataPacket read = Fetch(server_, kOpen);
    Variant buyer = SignedIn("ZHAO");  // may query and print only
    // ZHAO's insert is refused with error 900012, which names the user and the program.
    auto errors = Apply(buyer, NewDeclaration(read.fields, "20261200002"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, Told("CHS", "900012", {"ZHAO", "ZTRQ31"}));
    TDataPacket edit = Delta(read);
    AddModified(edit.rows, read.fields, read.rows[0], {{"TG038", Variant("x")}});
    // ZHAO's edit is refused as well.
    EXPECT_EQ(Apply(buyer, edit).size(), 1u);

    Variant lin = SignedIn("LIN");  // may add and edit, not delete
    TDataPacket remove = Delta(read);
    remove.rows.push_back(read.rows[0]);
    remove.rows[0].status = usDeleted;
    for (auto& set : remove.rows[0].details)
        for (auto& row : set)
            row.status = usDeleted;
    // LIN's delete is refused with error 900014, in LIN's language.
    errors = Apply(lin, remove);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, Told("CHT", "900014", {"LIN", "ZTRQ31"}));
    // LIN may still save the edit that ZHAO could not.
    EXPECT_TRUE(Apply(lin, edit).empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261200001'"), 1);
    // All three heads remain, because no delete went through.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG"), 3);
}

// The same refused edit is sent once for each language, and the error text must follow the user's
// language.
TEST_P(DocumentTest, ARefusalIsToldInTheUsersLanguage) {
    const TDataPacket read = Fetch(server_, kOpen);
    TDataPacket edit = Delta(read);
    AddModified(edit.rows, read.fields, read.rows[0], {{"TG038", Variant("x")}});
    const struct {
        const char* language;
        const char* text;
    } cases[] = {
        {"CHS", "用户 ZHAO 没有更改 ZTRQ31 单据的权限！"},
        {"CHT", "使用者 ZHAO 沒有更改 ZTRQ31 單據的權限！"},
        {"ENG", "The user ZHAO has no right to change documents of program ZTRQ31."},
    };
    for (const auto& c : cases) {
        // The user's language is changed in ADMMF, then a new session is signed in for that case.
        Db().Execute("UPDATE ADMMF SET MF006 = ? WHERE MF001 = 'ZHAO'", {Variant(c.language)});
        const auto errors = Apply(SignedIn("ZHAO"), edit);
        ASSERT_EQ(errors.size(), 1u) << c.language;
        // The expected text is converted with Cp936 before it is compared with the server's
        // message.
        EXPECT_EQ(errors[0].message, Cp936(c.text)) << c.language;
        EXPECT_EQ(errors[0].errorClass, "ERightsRefused");
    }
}

TEST_P(DocumentTest, ConcurrentNewDeclarationsGetDistinctConsecutiveNumbers) {
    // Field definitions are taken from an empty fetch; each new declaration is built from them.
    const TPacketFieldDefs fields = Fetch(server_, "1=2").fields;
    const int linesBefore = Count("SELECT COUNT(*) FROM IPSTI WHERE TI002 LIKE '202612%'");
    constexpr int kClients = 4;
    constexpr int kEach = 10;
    std::vector<Variant> servers;
    // Each client is a separate session with numbering on save.
    for (int c = 0; c < kClients; ++c) {
        servers.push_back(SignedIn());
        servers.back().Exec("SetIsSeq", {Variant(true)});
    }
    std::vector<std::vector<AnsiString>> numbers(kClients);
    std::vector<std::string> failures(kClients);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        // Each thread takes c by value and writes only numbers[c] and failures[c], so the threads
        // share no written state.
        threads.emplace_back([&, c] {
            try {
                for (int i = 0; i < kEach; ++i) {
                    // Each thread builds its own dispatch wrapper over its own session for every
                    // save.
                    TDispatchAppServer app(servers[c]);
                    int errorCount = 0;
                    Variant owner;
                    const TDataPacket errors = app.AS_ApplyUpdates(
                        "pvdMain", NewDeclaration(fields, "20261200002"), 0, errorCount, owner);
                    // The first error ends that client's saves. Its message is kept in failures
                    // and checked after join.
                    if (errorCount != 0) throw Exception(ReadErrorPacket(errors).at(0).message);
                    numbers[c].push_back(servers[c].Exec("WhatIs", {Variant("SEQNO")}).AsString());
                }
            } catch (const Exception& e) {
                failures[c] = e.Message();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    std::set<AnsiString> all;
    for (int c = 0; c < kClients; ++c) {
        EXPECT_EQ(failures[c], "");
        all.insert(numbers[c].begin(), numbers[c].end());
    }
    // December's first number was the demo's: the saves took the next ones, none twice, none left out.
    std::set<AnsiString> expected;
    // The expected set runs from 2 to kClients * kEach + 1, which is 00002 through 00041.
    for (int n = 2; n <= kClients * kEach + 1; ++n) {
        char number[16];
        // %05d pads the serial to five digits. For example, n = 2 gives "20261200002".
        std::snprintf(number, sizeof number, "202612%05d", n);
        expected.insert(number);
    }
    EXPECT_EQ(all, expected);
    // The 40 new heads plus one existing head give 41 heads with this TG003.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG003 = '20261205'"), kClients * kEach + 1);
    // Each new declaration adds exactly two body lines.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI002 LIKE '202612%'"),
              linesBefore + 2 * kClients * kEach);
}

// Each TEST_P above is registered once for every supported database backend.
INSTANTIATE_DB_BACKENDS(DocumentTest);

}  // namespace
