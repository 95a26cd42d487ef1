// The client datasets of the platform over an in-process application server: the head with its nested
// body lines opened from "pvdMain", edited and applied, and a concurrent edit reconciled instead of lost.
#include <gtest/gtest.h>

#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "server/db/DocumentCounters.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

// Fixture for parameterized tests, instantiated by INSTANTIATE_DB_BACKENDS at the end of the file;
// server_, SignedIn and Db come from AppServerTest.
class ClientDataSetTest : public AppServerTest {
  protected:
    // A head dataset of the declaration 3301-20261200001 and its body dataset, on server.
    struct TDocument {
        // Declared before body, so it is destroyed after it, because members are destroyed in
        // reverse order; the body dataset, bound to a field of this head, goes first.
        std::unique_ptr<TClientDataSet> head = std::make_unique<TClientDataSet>(nullptr);
        std::unique_ptr<TClientDataSet> body = std::make_unique<TClientDataSet>(nullptr);
    };
    // The steps run in order: provider, packet size, app server and request must be set before the
    // head's Open. The body can only open afterwards, because its dataset field is taken from the
    // opened head. The default condition selects the single declaration 3301-20261200001; "1=2"
    // selects none and leaves an empty document with its fields.
    static void OpenDocument(TDocument& doc, const Variant& server,
                             const char* condition = "IPSTG.TG001 = '3301' AND IPSTG.TG002 = '20261200001'") {
        doc.head->SetProviderName("pvdMain");
        doc.head->SetPacketRecords(20);
        // The server may be the fixture's server_ or another signed-in session, so two documents
        // can read the same record through different sessions.
        doc.head->SetAppServer(std::make_shared<TDispatchAppServer>(server));
        // The request is a two-element variant array: the condition as a wide string, then an
        // empty second element.
        doc.head->SetRequest(VarArrayOf({Variant(Utf8ToWide(condition)), Variant(WideString())}));
        doc.head->Open();
        // The body reads the lines nested in the head's "qryBody" field, so its edits travel
        // inside the head's delta. That is why the tests only call ApplyUpdates on the head.
        doc.body->SetDataSetField(static_cast<TDataSetField*>(doc.head->FieldByName("qryBody")));
        doc.body->Open();
    }
};

// Document b reads the record before a saves it, so b's later edit is made against values the
// database no longer holds.
TEST_P(ClientDataSetTest, EditsAreAppliedAndAConcurrentEditIsReconciled) {
    TDocument a, b;
    OpenDocument(a, server_);
    // The second document is opened through another signed-in session, before any change, so it
    // keeps the original TG038.
    OpenDocument(b, SignedIn("LIN"));
    ASSERT_EQ(a.head->RecordCount(), 1);
    ASSERT_EQ(a.body->RecordCount(), 1);
    EXPECT_EQ(a.body->FieldByName("TI010")->AsString(), "M0004");

    a.head->Edit();
    a.head->FieldByName("TG038")->SetAsString("A");
    a.head->FieldByName("FLAG")->SetAsString("2");
    a.head->Post();
    a.body->Edit();
    a.body->FieldByName("TI026")->SetAsString("line A");
    a.body->Post();
    // ApplyUpdates returns the number of refused records; 0 means both the head and its body line
    // were written, which the two queries below check directly.
    EXPECT_EQ(a.head->ApplyUpdates(0), 0);
    EXPECT_EQ(
        VarToStr(Db().QueryScalar("SELECT TG038 FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261200001'")),
        "A");
    EXPECT_EQ(
        VarToStr(Db().QueryScalar("SELECT TI026 FROM IPSTI WHERE TI001 = '3301' AND TI002 = '20261200001'")),
        "line A");

    // b still holds the values read before a's save, so the server refuses the change: 1 refused
    // record, and the database keeps "A".
    b.head->Edit();
    b.head->FieldByName("TG038")->SetAsString("B");
    b.head->Post();
    EXPECT_EQ(b.head->ApplyUpdates(0), 1);
    EXPECT_EQ(b.head->ChangeCount(), 1);  // B's change stays in its log
    EXPECT_EQ(
        VarToStr(Db().QueryScalar("SELECT TG038 FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261200001'")),
        "A");
}

// A head appended on an empty document, with two lines, proposes 20261200002; the server takes the
// next free number instead and writes it back into the head and both lines.
TEST_P(ClientDataSetTest, ANewDeclarationTakesTheServersNumberAndFlagAndSavesAgainWithoutConflict) {
    TDocument doc;
    // "1=2" matches no row, so the document opens empty with its fields and Append adds the only
    // head.
    OpenDocument(doc, server_, "1=2");
    TClientDataSet& head = *doc.head;
    TClientDataSet& body = *doc.body;
    head.Append();
    const std::pair<const char*, Variant> headValues[] = {
        {"TG001", Variant("3301")},   {"TG002", Variant("20261200002")}, {"TG003", Variant("20261205")},
        {"TG006", Variant("S001")},   {"TG017", Variant("USD")},         {"TG018", Variant(7.08)},
        {"COMPANY", Variant("DEMO")}, {"CREATOR", Variant("CHEN")},      {"FLAG", Variant(1)}};
    for (const auto& [name, value] : headValues)
        head.FieldByName(name)->SetValue(value);
    // Both lines carry the head's proposed key (3301, 20261200002) and the serials 0001 and 0002.
    for (const char* line : {"0001", "0002"}) {
        body.Append();
        body.FieldByName("TI001")->SetAsString("3301");
        body.FieldByName("TI002")->SetAsString("20261200002");
        body.FieldByName("TI003")->SetAsString(line);
        body.FieldByName("TI010")->SetAsString("M0003");
        body.FieldByName("TI014")->SetAsFloat(10);
        body.FieldByName("FLAG")->SetAsFloat(1);
        body.Post();
    }
    head.Post();
    // Another save took the proposed number in the meantime: the server gives the next one.
    NextCounterValue(Db(), "DEMO", "IPSTG", "3301", "202612");
    server_.Exec("SetIsSeq", {Variant(true)});
    ASSERT_EQ(head.ApplyUpdates(0), 0);
    // WhatIs("SEQNO") reads back the number the server used for this save.
    const AnsiString number = server_.Exec("WhatIs", {Variant("SEQNO")}).AsString();
    EXPECT_EQ(number, "20261200003");
    // An empty change log shows that the server's number and FLAG were merged back into the client
    // rows, not left as pending changes.
    EXPECT_EQ(head.ChangeCount(), 0);
    EXPECT_EQ(head.FieldByName("TG002")->AsString(), number);
    EXPECT_EQ(head.FieldByName("FLAG")->AsInteger(), 1);
    ASSERT_EQ(body.RecordCount(), 2);
    // Every line must follow the head's new number; on failure the message shows the line's TI003
    // serial.
    for (body.First(); !body.Eof(); body.Next())
        EXPECT_EQ(body.FieldByName("TI002")->AsString(), number) << body.FieldByName("TI003")->AsString();

    // Edits without touching FLAG: the server counts it on each time, and the client follows.
    for (int save = 1; save <= 2; ++save) {
        head.Edit();
        head.FieldByName("TG038")->SetAsString(save == 1 ? "x" : "y");
        head.Post();
        body.First();
        body.Edit();
        body.FieldByName("TI026")->SetAsString(save == 1 ? "line x" : "line y");
        body.Post();
        ASSERT_EQ(head.ApplyUpdates(0), 0) << "save " << save;
        // For example, on save 2 the expected value is 1 + 2 = 3; the same value is checked on the
        // first body line.
        EXPECT_EQ(head.FieldByName("FLAG")->AsInteger(), 1 + save);
        body.First();
        EXPECT_EQ(body.FieldByName("FLAG")->AsInteger(), 1 + save);
    }
    EXPECT_EQ(Db().QueryScalar("SELECT FLAG FROM IPSTG WHERE TG001 = '3301' AND TG002 = '" + number + "'")
                  .AsInteger(),
              3);
    EXPECT_EQ(VarToStr(Db().QueryScalar("SELECT TI026 FROM IPSTI WHERE TI001 = '3301' AND TI002 = '" +
                                        number + "' AND TI003 = '0001'")),
              "line y");
}

// Refreshes a refused change from the server and records what the handler saw.
class TRefresher : public TObject {
  public:
    // The action the dataset is told to take for each refused record; it defaults to a refresh
    // from the server.
    TReconcileAction action = raRefresh;
    AnsiString seen;
    // Reconcile handler with the OnReconcileError signature. It keeps the TG038 of the record the
    // dataset holds while reconciling, then hands back the chosen action.
    void Error(TClientDataSet* ds, EReconcileError*, TUpdateKind, TReconcileAction& a) {
        seen = ds->FieldByName("TG038")->AsString();
        a = action;
    }
};

TEST_P(ClientDataSetTest, ARefusedEditIsRefreshedFromTheServerOrCorrectedAndResent) {
    TDocument a, b;
    OpenDocument(a, server_);
    OpenDocument(b, SignedIn("LIN"));
    a.head->Edit();
    a.head->FieldByName("TG038")->SetAsString("A");
    a.head->Post();
    ASSERT_EQ(a.head->ApplyUpdates(0), 0);

    TRefresher refresher;
    // The handler is bound to this refresher object, so refresher must be alive whenever b's
    // ApplyUpdates can refuse a record.
    b.head->OnReconcileError = TReconcileErrorEvent(&refresher, &TRefresher::Error);
    b.head->Edit();
    b.head->FieldByName("TG038")->SetAsString("B");
    b.head->Post();
    // As in the first test, b's edit is made on the values read before a's save, so it is refused,
    // once, and the handler refreshes it.
    EXPECT_EQ(b.head->ApplyUpdates(0), 1);
    EXPECT_EQ(refresher.seen, "B");  // the handler sees the refused record
    // Refreshed: A's save as it stands, the change dropped, and the next edit goes through.
    EXPECT_EQ(b.head->ChangeCount(), 0);
    EXPECT_EQ(b.head->FieldByName("TG038")->AsString(), "A");
    // After the refresh, b matches a's saved FLAG as well as its TG038; that is why the repeated
    // edit below is accepted.
    EXPECT_EQ(b.head->FieldByName("FLAG")->AsInteger(), a.head->FieldByName("FLAG")->AsInteger());
    b.head->Edit();
    b.head->FieldByName("TG038")->SetAsString("B");
    b.head->Post();
    EXPECT_EQ(b.head->ApplyUpdates(0), 0);
    EXPECT_EQ(
        VarToStr(Db().QueryScalar("SELECT TG038 FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261200001'")),
        "B");

    // A is now behind: a refused delete refreshed brings the record back with B's values.
    a.head->Delete();
    refresher.action = raRefresh;
    // The handler is moved from b to a, so only a's refused delete reaches it.
    b.head->OnReconcileError = nullptr;
    a.head->OnReconcileError = TReconcileErrorEvent(&refresher, &TRefresher::Error);
    // a still holds the values from before b's save, so its delete is refused; the refresh undoes
    // the delete, leaving one record with b's TG038.
    EXPECT_EQ(a.head->ApplyUpdates(0), 1);
    EXPECT_EQ(a.head->ChangeCount(), 0);
    ASSERT_EQ(a.head->RecordCount(), 1);
    EXPECT_EQ(a.head->FieldByName("TG038")->AsString(), "B");
}

INSTANTIATE_DB_BACKENDS(ClientDataSetTest);

}  // namespace
