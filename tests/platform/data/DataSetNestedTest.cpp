/*
 * Tests a head dataset whose BODY field of kind ftDataSet holds nested line rows, shown through a
 * second dataset bound to that field with SetDataSetField. The fixture defines the head's columns
 * and the child columns of BODY, creates the head, then binds and opens the body. AddHead and
 * AddLine each append and post one row. Appending or deleting a line puts the head into edit, so
 * the tests post the head again to keep its lines. The tests check that the body follows the
 * head's current record, the order of events across both datasets, cancelling, a line that starts
 * a head, and closing.
 */
#include "tests/platform/data/DataSetTestSupport.h"

namespace {

// A head with nested body lines: Head(ID, NO, BODY(LINE, ITEM)).
struct DataSetNested : ::testing::Test {
    // Both datasets are created with owner as their owner and are never deleted here, so they live
    // as long as the fixture.
    TComponent owner{nullptr};
    TDataSet* head = new TDataSet(&owner);
    TDataSet* body = new TDataSet(&owner);
    TEventTrace trace;

    void SetUp() override {
        head->SetName("Head");
        body->SetName("Body");
        head->FieldDefs()->Add("ID", ftInteger);
        head->FieldDefs()->Add("NO", ftString, 10);
        // The child definitions of BODY become the body's columns, and only these: the first test
        // expects exactly two field definitions on the body.
        TFieldDef* lines = head->FieldDefs()->Add("BODY", ftDataSet);
        lines->ChildDefs()->Add("LINE", ftInteger);
        lines->ChildDefs()->Add("ITEM", ftString, 10);
        head->CreateDataSet();
        // The binding needs the head's BODY field, so it can only come after CreateDataSet has
        // made the head's fields.
        body->SetDataSetField(static_cast<TDataSetField*>(head->FieldByName("BODY")));
        body->Open();
    }
    void AddHead(int id, const char* no) {
        head->Append();
        head->FieldByName("ID")->SetAsInteger(id);
        head->FieldByName("NO")->SetAsString(no);
        head->Post();
    }
    void AddLine(int line, const char* item) {
        body->Append();
        body->FieldByName("LINE")->SetAsInteger(line);
        body->FieldByName("ITEM")->SetAsString(item);
        body->Post();
    }
    // Lists the ITEM values of the head's current record in view order, for example "bolt,nut",
    // and leaves the body on its first line.
    AnsiString Items() { return Codes(*body, "ITEM"); }
};

TEST_F(DataSetNested, ADetailSeesTheRowsOfItsMastersRecord) {
    AddHead(1, "H1");
    AddLine(1, "bolt");
    AddLine(2, "nut");
    // Appending the lines put the head into edit, so it is posted again to keep them with H1.
    head->Post();
    AddHead(2, "H2");
    // H2 has just been posted with no lines, so the body shows none of H1's.
    EXPECT_TRUE(body->IsEmpty());
    AddLine(1, "gear");
    head->Post();
    head->First();
    EXPECT_EQ(Items(), "bolt,nut");
    head->Next();
    EXPECT_EQ(Items(), "gear");
    EXPECT_EQ(body->FieldDefs()->Count(), 2);
}

TEST_F(DataSetNested, EventsOfAHeadWithItsDetailInOrder) {
    AddHead(1, "H1");
    AddLine(1, "bolt");
    head->Post();
    AddHead(2, "H2");
    // The trace is attached only now, so the setup's events are not recorded; the head stands on
    // H2.
    trace.Attach(head);
    trace.Attach(body);
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* expected;
    } cases[] = {
        {"append a line to a browsing head", [&] { body->Append(); },
         "Head.BeforeEdit;Head.AfterEdit;Body.BeforeInsert;Body.BeforeScroll;Body.OnNewRecord;Body."
         "AfterInsert;"
         "Body.AfterScroll;"},
        {"post the line",
         [&] {
             // The body is still inserting the line appended by the previous case.
             body->FieldByName("ITEM")->SetAsString("cam");
             body->Post();
         },
         "Body.BeforePost;Body.AfterPost;"},
        {"post the head", [&] { head->Post(); }, "Head.BeforePost;Head.AfterPost;"},
        {"scroll the head", [&] { head->Prior(); }, "Head.BeforeScroll;Body.AfterScroll;Head.AfterScroll;"},
        {"edit a line", [&] { body->Edit(); },
         "Head.BeforeEdit;Head.AfterEdit;Body.BeforeEdit;Body.AfterEdit;"},
        {"scroll the head with a modified line",
         [&] {
             // Changing ITEM leaves the line modified; moving the head then posts the line, then
             // the head, and only then scrolls, as the expected text shows.
             body->FieldByName("ITEM")->SetAsString("rivet");
             head->Next();
         },
         "Body.BeforePost;Body.AfterPost;Head.BeforePost;Head.AfterPost;Head.BeforeScroll;Body.AfterScroll;"
         "Head.AfterScroll;"},
        {"delete a line", [&] { body->Delete(); },
         "Head.BeforeEdit;Head.AfterEdit;Body.BeforeDelete;Body.BeforeScroll;Body.AfterDelete;Body."
         "AfterScroll;"},
        {"cancel the head", [&] { head->Cancel(); }, "Head.BeforeCancel;Head.AfterCancel;"},
    };
    for (auto& c : cases) {
        // Dropping whatever is already in the log makes each case compare only its own events.
        trace.Take();
        c.run();
        EXPECT_EQ(trace.Take(), c.expected) << c.what;
    }
    // The edited line of H1 was posted as "rivet" by the scroll, while the deletion in H2 was
    // undone when its head was cancelled.
    head->First();
    EXPECT_EQ(Items(), "rivet");
    head->Next();
    EXPECT_EQ(Items(), "cam");  // the cancelled delete is undone
}

TEST_F(DataSetNested, CancellingTheHeadUndoesItsDetailChanges) {
    AddHead(1, "H1");
    AddLine(1, "bolt");
    head->Post();
    // The head is in edit before the line is added, so one Cancel covers both the new line and the
    // pending edit of the first line.
    head->Edit();
    AddLine(2, "nut");
    body->First();
    body->Edit();
    body->FieldByName("ITEM")->SetAsString("screw");
    head->Cancel();
    // Cancelling the head also ends the body's pending edit.
    EXPECT_EQ(body->State(), dsBrowse);
    EXPECT_EQ(Items(), "bolt");
}

TEST_F(DataSetNested, ALineOfAnEmptyHeadStartsANewHead) {
    // With no head record to hang it on, appending a line starts a new head, which stays in insert
    // until posted below.
    body->Append();
    EXPECT_EQ(head->State(), dsInsert);
    body->FieldByName("ITEM")->SetAsString("washer");
    body->Post();
    head->FieldByName("NO")->SetAsString("H9");
    head->Post();
    EXPECT_EQ(head->RecordCount(), 1);
    EXPECT_EQ(Items(), "washer");
}

TEST_F(DataSetNested, ClosingTheHeadClosesTheDetail) {
    // Closing drops the head's automatic fields, BODY among them, so the body loses both its field
    // and its open state.
    head->Close();
    EXPECT_FALSE(body->Active());
    EXPECT_EQ(body->DataSetField(), nullptr);  // the head's dataset field went with its default fields
}

}  // namespace
