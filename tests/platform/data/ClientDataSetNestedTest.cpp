/*
 * Tests a client dataset whose head record carries two nested detail datasets, BODY and FEE,
 * served by a fake provider. The fixture opens the head first, because the dataset fields BODY and
 * FEE come from the provider's packet. It then binds the body and fee datasets to those fields, so
 * each detail cursor shows the nested rows of the current head record. Detail edits go into the
 * head's change log, so ChangeCount, ApplyUpdates, CancelUpdates, Delta and files are all driven
 * from the head. The tests check the delta sent, reconcile actions, values the server writes back
 * by row path, and event order.
 */
#include <filesystem>

#include "platform/data/PacketStream.h"
#include "platform/data/PacketView.h"
#include "tests/platform/data/ClientDataSetTestSupport.h"

namespace {

// Two declarations, each with body lines and fee lines, served by a provider.
TPacketSource DeclarationSource() {
    TPacketSource body;
    body.fields = {PacketField("ID", ftInteger), PacketField("LINE", ftInteger),
                   PacketField("ITEM", ftString, 10)};
    body.rows = {{Variant(1), Variant(1), Variant("bolt")},
                 {Variant(1), Variant(2), Variant("nut")},
                 {Variant(2), Variant(1), Variant("gear")}};
    // Only declaration 1 has fees, so the fee cursor is empty while the head is on declaration 2.
    TPacketSource fee;
    fee.fields = {PacketField("ID", ftInteger), PacketField("FEE", ftString, 10),
                  PacketField("AMT", ftFloat)};
    fee.rows = {{Variant(1), Variant("freight"), Variant(10.0)}, {Variant(1), Variant("duty"), Variant(4.0)}};
    TPacketSource head;
    head.fields = {PacketField("ID", ftInteger), PacketField("NO", ftString, 10)};
    head.rows = {{Variant(1), Variant("H1")}, {Variant(2), Variant("H2")}};
    // Each detail is listed with its dataset field name, a string, a link from the detail's ID to
    // the head's ID, and its rows.
    head.details.push_back({"BODY", "IPSTI", {{"ID", "ID"}}, body});
    head.details.push_back({"FEE", "IPSTH", {{"ID", "ID"}}, fee});
    return head;
}

// Logs each reconcile error as "message|kind|context;" and answers with the preset action. The
// default raSkip leaves the change in the log.
class TReconciler : public TObject {
  public:
    AnsiString log;
    TReconcileAction action = raSkip;
    void Error(TClientDataSet*, EReconcileError* e, TUpdateKind kind, TReconcileAction& a) {
        // The update kind is logged as its integer value, so an insert appears as "1" in the
        // expected log.
        log += e->Message() + "|" + std::to_string(kind) + "|" + e->Context() + ";";
        a = action;
    }
};

// The three datasets are constructed with owner as their owner, and the fixture never deletes
// them.
struct ClientDataSetNested : ::testing::Test {
    TComponent owner{nullptr};
    // The provider is shared so tests can read what it was sent and preset the errors or written
    // rows of the next apply.
    std::shared_ptr<TFakeProvider> provider = std::make_shared<TFakeProvider>(DeclarationSource());
    TClientDataSet* head = new TClientDataSet(&owner);
    TClientDataSet* body = new TClientDataSet(&owner);
    TClientDataSet* fee = new TClientDataSet(&owner);
    TEventTrace trace;

    void SetUp() override {
        head->SetName("Head");
        body->SetName("Body");
        fee->SetName("Fee");
        head->SetAppServer(provider);
        head->SetProviderName("pvdMain");
        head->Open();
        // The cast assumes BODY is a dataset field and does not check it.
        body->SetDataSetField(static_cast<TDataSetField*>(head->FieldByName("BODY")));
        fee->SetDataSetField(static_cast<TDataSetField*>(head->FieldByName("FEE")));
        body->Open();
        fee->Open();
    }

    // The first declaration renamed H1A, with a third line of the item and without its last fee.
    void ChangeFirstDeclaration(const char* item) {
        head->Edit();
        head->FieldByName("NO")->SetAsString("H1A");
        body->Append();
        body->FieldByName("ID")->SetAsInteger(1);
        body->FieldByName("LINE")->SetAsInteger(3);
        body->FieldByName("ITEM")->SetAsString(item);
        body->Post();
        // Last selects "duty", the second of declaration 1's two fees.
        fee->Last();
        fee->Delete();
        head->Post();
    }
};

TEST_F(ClientDataSetNested, DetailsShowTheRowsOfTheCurrentHead) {
    EXPECT_EQ(Codes(*body, "ITEM"), "bolt,nut");
    EXPECT_EQ(Codes(*fee, "FEE"), "freight,duty");
    head->Next();
    EXPECT_EQ(Codes(*body, "ITEM"), "gear");
    EXPECT_TRUE(fee->IsEmpty());
}

// Checks that one ApplyUpdates on the head sends one delta. The detail changes hang under the
// head's original row, not under the modified one.
TEST_F(ClientDataSetNested, OneApplyCarriesHeadBodyAndFeeChanges) {
    ChangeFirstDeclaration("washer");
    EXPECT_EQ(head->ChangeCount(), 3);
    EXPECT_EQ(head->ApplyUpdates(0), 0);
    ASSERT_EQ(provider->applied.size(), 1u);
    const TDataPacket& delta = provider->applied[0];
    ASSERT_EQ(delta.rows.size(), 2u);  // the head's original and modified rows
    EXPECT_EQ(delta.rows[0].status, usUnmodified);
    EXPECT_EQ(delta.rows[1].status, usModified);
    EXPECT_EQ(delta.rows[1].values[1].AsString(), "H1A");
    // A modified row carries only the values that changed: NO is set and ID is Empty.
    EXPECT_TRUE(delta.rows[1].values[0].IsEmpty());  // unchanged fields are empty
    ASSERT_EQ(delta.rows[0].details.size(), 2u);
    ASSERT_EQ(delta.rows[0].details[0].size(), 1u);
    EXPECT_EQ(delta.rows[0].details[0][0].status, usInserted);
    ASSERT_EQ(delta.rows[0].details[1].size(), 1u);
    EXPECT_EQ(delta.rows[0].details[1][0].status, usDeleted);
    EXPECT_EQ(delta.rows[0].details[1][0].values[1].AsString(), "duty");
    EXPECT_EQ(head->ChangeCount(), 0);
    EXPECT_EQ(Codes(*body, "ITEM"), "bolt,nut,washer");
    // Applying through a detail sends the master's delta.
    body->Edit();
    body->FieldByName("ITEM")->SetAsString("rivet");
    EXPECT_EQ(body->ApplyUpdates(0), 0);
    EXPECT_EQ(provider->applied.size(), 2u);
    EXPECT_EQ(head->ChangeCount(), 0);
}

TEST_F(ClientDataSetNested, TheDeltaGoesToTheServerAsTheBytesOfTheDeltaShown) {
    // Saves the delta before applying, then compares it with the variant the provider received
    // before decoding it. The ASSERT returns only from the lambda.
    auto sentMatchesShown = [&] {
        const std::string shown = SavePacket(head->Delta());
        const std::size_t before = provider->sent.size();
        EXPECT_EQ(head->ApplyUpdates(0), 0);
        ASSERT_EQ(provider->sent.size(), before + 1);
        EXPECT_EQ(*provider->sent.back().StoredString(), shown);
    };
    // A modified head with an inserted line (a text longer than a cell holds inline) and a deleted fee;
    // an unchanged head carrying a changed line; a new head with a line of Nulls.
    ChangeFirstDeclaration("stainless washers");
    // Declaration 2 is unchanged itself but carries a changed line. Head 3 is new and gets a line
    // posted with no values set.
    head->Next();
    body->Edit();
    body->FieldByName("ITEM")->SetAsString("cog");
    body->Post();
    head->Append();
    head->FieldByName("ID")->SetAsInteger(3);
    head->FieldByName("NO")->SetAsString("H3");
    head->Post();
    body->Append();
    body->Post();
    sentMatchesShown();
    // A deleted head takes its lines along.
    head->First();
    head->Delete();
    sentMatchesShown();
}

TEST_F(ClientDataSetNested, CancelUpdatesRestoresHeadAndDetails) {
    // A detail Edit also puts the head into edit, which is why head->Post follows without
    // head->Edit.
    body->Edit();
    body->FieldByName("ITEM")->SetAsString("screw");
    body->Post();
    fee->Delete();
    head->Post();
    head->Next();
    head->Delete();
    // The head's post changed none of its own fields. The three changes are the line edit, the
    // deleted fee (freight, the current one) and the deleted second head.
    EXPECT_EQ(head->ChangeCount(), 3);
    head->CancelUpdates();
    EXPECT_EQ(head->ChangeCount(), 0);
    EXPECT_EQ(head->RecordCount(), 2);
    head->First();
    EXPECT_EQ(Codes(*body, "ITEM"), "bolt,nut");
    EXPECT_EQ(Codes(*fee, "FEE"), "freight,duty");
}

TEST_F(ClientDataSetNested, AReconcileErrorReachesTheHandlerAndLeavesTheChange) {
    TReconciler reconciler;
    head->OnReconcileError = TReconcileErrorEvent(&reconciler, &TReconciler::Error);
    body->Append();
    body->FieldByName("ID")->SetAsInteger(1);
    body->FieldByName("ITEM")->SetAsString("pin");
    body->Post();
    head->Post();
    TUpdateErrorInfo error;
    // Path: row 0 of the delta, then row 0 of its BODY detail, which is the inserted "pin" line.
    error.path = {{"", 0}, {"BODY", 0}};
    error.updateKind = usInserted;
    error.message = "Duplicate key";
    error.context = "IPSTI";
    provider->errors = {error};
    EXPECT_EQ(head->ApplyUpdates(0), 1);
    EXPECT_EQ(reconciler.log, "Duplicate key|1|IPSTI;");
    EXPECT_EQ(head->ChangeCount(), 1);
    EXPECT_EQ(Codes(*body, "ITEM"), "bolt,nut,pin");
    // Cancelling the change in the handler takes it out of the log.
    reconciler.action = raCancel;
    // The error is still preset, so the second apply fails the same way, and the handler now
    // answers raCancel.
    EXPECT_EQ(head->ApplyUpdates(0), 1);
    EXPECT_EQ(head->ChangeCount(), 0);
    EXPECT_EQ(Codes(*body, "ITEM"), "bolt,nut");
}

TEST_F(ClientDataSetNested, DataAndFilesKeepTheNestedRows) {
    TDataPacket data = head->Data();
    ASSERT_EQ(data.rows.size(), 2u);
    // Data nests the detail rows inside each head row: declaration 1 carries its two lines.
    EXPECT_EQ(data.rows[0].details[0].size(), 2u);
    // From the packet, and from its bytes straight into the records.
    const std::string bytes = SavePacket(data);
    // Loads once from the packet and once straight from its saved bytes. In both cases the
    // reloaded data must save to the same bytes, and a bound detail must follow the copy's cursor.
    for (const bool fromBytes : {false, true}) {
        SCOPED_TRACE(fromBytes ? "bytes" : "packet");
        TClientDataSet copy(nullptr);
        if (fromBytes)
            copy.SetData(TPacketView(bytes));
        else
            copy.SetData(data);
        EXPECT_EQ(SavePacket(copy.Data()), bytes);
        TClientDataSet lines(nullptr);
        lines.SetDataSetField(static_cast<TDataSetField*>(copy.FieldByName("BODY")));
        lines.Open();
        EXPECT_EQ(Codes(lines, "ITEM"), "bolt,nut");
        copy.Next();
        EXPECT_EQ(Codes(lines, "ITEM"), "gear");
    }
}

TEST_F(ClientDataSetNested, AFileKeepsTheNestedChanges) {
    body->Edit();
    body->FieldByName("ITEM")->SetAsString("screw");
    body->Post();
    fee->Delete();
    head->Post();
    head->Next();
    // The log holds the edited line, the deleted fee, the deleted second head and a new head 3
    // with line "pin".
    head->Delete();  // with its line, which was never changed
    head->Append();
    head->FieldByName("ID")->SetAsInteger(3);
    body->Append();
    body->FieldByName("ID")->SetAsInteger(3);
    body->FieldByName("ITEM")->SetAsString("pin");
    body->Post();
    head->Post();
    const std::string path = (std::filesystem::temp_directory_path() / "cds_nested_log.pkt").string();
    head->SaveToFile(path);
    TClientDataSet copy(nullptr);
    copy.LoadFromFile(path);
    // The file is removed right after loading, so the checks below use only the loaded copy.
    std::filesystem::remove(path);
    EXPECT_EQ(copy.ChangeCount(), head->ChangeCount());
    // Clears the packet params before saving, so only the rows and structure are compared between
    // the loaded copy and the head.
    auto rows = [](TDataPacket delta) {
        delta.params = TPacketParams();
        return SavePacket(delta);
    };
    EXPECT_EQ(rows(copy.Delta()), rows(head->Delta()));
    // The original rows came along: cancelling gives the data as read.
    copy.CancelUpdates();
    head->CancelUpdates();
    // Cancelling drops new head 3 and restores deleted head 2, which leaves the two heads read
    // from the provider.
    EXPECT_EQ(copy.RecordCount(), 2);
    EXPECT_EQ(rows(copy.Data()), rows(head->Data()));
}

TEST_F(ClientDataSetNested, TheValuesTheServerWroteAreTakenBeforeTheMerge) {
    head->Append();
    head->FieldByName("ID")->SetAsInteger(3);
    head->FieldByName("NO")->SetAsString("proposed");
    body->Append();
    body->FieldByName("ID")->SetAsInteger(3);
    body->FieldByName("LINE")->SetAsInteger(1);
    body->FieldByName("ITEM")->SetAsString("pin");
    body->Post();
    head->Post();
    // The server numbered the head and gave its line the head's key; ITEM it left as sent (Empty).
    provider->written = {{{{"", 0}}, usInserted, {Variant(30), Variant("H30"), Variant(), Variant()}},
                         {{{"", 0}, {"BODY", 0}}, usInserted, {Variant(30), Variant(1), Variant()}}};
    EXPECT_EQ(head->ApplyUpdates(0), 0);
    EXPECT_EQ(head->ChangeCount(), 0);
    EXPECT_EQ(head->FieldByName("NO")->AsString(), "H30");
    EXPECT_EQ(head->FieldByName("ID")->AsInteger(), 30);
    EXPECT_EQ(Codes(*body, "ID"), "30");
    EXPECT_EQ(Codes(*body, "ITEM"), "pin");

    // Values the client cannot place do not undo the save: the log is merged and the fault reported.
    head->Edit();
    head->FieldByName("NO")->SetAsString("H31");
    head->Post();
    provider->written = {{{{"", 0}}, usModified, {Variant(30)}}};
    // The throw happens after the merge, so ChangeCount is 0 and the client's own H31 stays.
    EXPECT_THROW(head->ApplyUpdates(0), EDatabaseError);
    EXPECT_EQ(head->ChangeCount(), 0);
    EXPECT_EQ(head->FieldByName("NO")->AsString(), "H31");
}

TEST_F(ClientDataSetNested, TheServersValuesReachTheRowsTheirPathsName) {
    // Rows 0 and 1 of the delta: H1 modified, with a new fee line; row 2: a new head with a fee line.
    head->Edit();
    head->FieldByName("NO")->SetAsString("H1A");
    fee->Append();
    fee->FieldByName("ID")->SetAsInteger(1);
    fee->FieldByName("FEE")->SetAsString("insurance");
    fee->Post();
    head->Post();
    head->Append();
    head->FieldByName("ID")->SetAsInteger(3);
    fee->Append();
    fee->FieldByName("ID")->SetAsInteger(3);
    fee->FieldByName("FEE")->SetAsString("storage");
    fee->Post();
    head->Post();
    // Delta rows 0 and 1 are H1's original and modified pair, and row 2 is new head 3. Values go
    // to head 3's NO, head 3's fee AMT and H1's new fee AMT.
    provider->written = {{{{"", 2}}, usInserted, {Variant(), Variant("H3"), Variant(), Variant()}},
                         {{{"", 2}, {"FEE", 0}}, usInserted, {Variant(), Variant(), Variant(3.5)}},
                         {{{"", 0}, {"FEE", 0}}, usInserted, {Variant(), Variant(), Variant(1.5)}}};
    EXPECT_EQ(head->ApplyUpdates(0), 0);
    // The cursor is still on head 3 after its post, so its NO and fee amount show first.
    EXPECT_EQ(head->FieldByName("NO")->AsString(), "H3");
    EXPECT_EQ(Codes(*fee, "AMT"), "3.5");
    head->First();
    // H1's fees are freight 10, duty 4 and the new insurance fee, which received 1.5.
    EXPECT_EQ(Codes(*fee, "AMT"), "10,4,1.5");

    // A path to no row that was sent is reported after the merge: the changed row of a modified pair,
    // a dataset field the delta does not have, a row past the end.
    const TPacketRowPath unplaced[] = {
        {{"", 1}}, {{"", 0}, {"BODY", 0}}, {{"", 0}, {"NOPE", 0}}, {{"", 0}, {"FEE", 1}}};
    // Each pass makes a new head edit and fee insert, then expects the throw with the log already
    // merged.
    for (const TPacketRowPath& path : unplaced) {
        SCOPED_TRACE(DescribeRowPath(path));
        head->Edit();
        head->FieldByName("NO")->SetAsString("H1B");
        fee->Append();
        fee->FieldByName("ID")->SetAsInteger(1);
        fee->Post();
        head->Post();
        provider->written = {{path, usModified, {Variant(), Variant(), Variant(9.0)}}};
        EXPECT_THROW(head->ApplyUpdates(0), EDatabaseError);
        EXPECT_EQ(head->ChangeCount(), 0);
    }
}

TEST_F(ClientDataSetNested, RefreshTakesTheServersRowAndCorrectLeavesTheHandlersValuesToResend) {
    TReconciler reconciler;
    head->OnReconcileError = TReconcileErrorEvent(&reconciler, &TReconciler::Error);
    body->Edit();
    body->FieldByName("ITEM")->SetAsString("screw");
    body->Post();
    head->Post();
    TUpdateErrorInfo error;
    error.path = {{"", 0}, {"BODY", 0}};
    error.message = "changed by another user";
    provider->errors = {error};
    // Without the server's row there is nothing to refresh from: the change stays.
    reconciler.action = raRefresh;
    // No currentValues are preset, so raRefresh has no server row and the line edit stays in the
    // log.
    EXPECT_EQ(head->ApplyUpdates(0), 1);
    EXPECT_EQ(head->ChangeCount(), 1);
    provider->errors[0].currentValues = {Variant(1), Variant(1), Variant("bolt2")};
    // The same error now carries the server's line (1, 1, bolt2). The refresh replaces the line
    // and drops the change.
    EXPECT_EQ(head->ApplyUpdates(0), 1);
    EXPECT_EQ(head->ChangeCount(), 0);
    EXPECT_EQ(Codes(*body, "ITEM"), "bolt2,nut");

    // raCorrect: the handler puts right the record it is given; the change stays and is sent next time.
    struct TCorrector : TObject {
        void Error(TClientDataSet* ds, EReconcileError*, TUpdateKind, TReconcileAction& a) {
            ds->Edit();
            ds->FieldByName("NO")->SetAsString("H1C");
            ds->Post();
            a = raCorrect;
        }
    } corrector;
    head->OnReconcileError = TReconcileErrorEvent(&corrector, &TCorrector::Error);
    // Last is the second head. Its NO becomes "bad", and the corrector rewrites it to H1C while
    // the change stays pending.
    head->Last();
    head->Edit();
    head->FieldByName("NO")->SetAsString("bad");
    head->Post();
    error.path = {{"", 0}};
    error.currentValues.clear();
    provider->errors = {error};
    EXPECT_EQ(head->ApplyUpdates(0), 1);
    EXPECT_EQ(head->ChangeCount(), 1);
    EXPECT_EQ(head->FieldByName("NO")->AsString(), "H1C");
    provider->errors.clear();
    EXPECT_EQ(head->ApplyUpdates(0), 0);
    // Row 1 of the resent delta is the modified row, and its NO is the handler's corrected value.
    EXPECT_EQ(provider->applied.back().rows.at(1).values.at(1).AsString(), "H1C");
    EXPECT_EQ(Codes(*head, "NO"), "H1,H1C");
}

TEST_F(ClientDataSetNested, EventOrderOfHeadAndDetailsOnSave) {
    trace.Attach(head);
    trace.Attach(body);
    body->Edit();
    body->FieldByName("ITEM")->SetAsString("cam");
    head->Post();
    // The body's Edit first puts the head into edit. head->Post posts the pending body edit before
    // the head's own post.
    EXPECT_EQ(trace.Take(),
              "Head.BeforeEdit;Head.AfterEdit;Body.BeforeEdit;Body.AfterEdit;Body.BeforePost;Body.AfterPost;"
              "Head.BeforePost;Head.AfterPost;");
    head->ApplyUpdates(0);
    // ApplyUpdates fires none of the traced dataset events.
    EXPECT_EQ(trace.Take(), "");
}

}  // namespace
