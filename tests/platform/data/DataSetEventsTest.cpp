/*
 * Checks the order in which the dataset fires its events for each operation. It uses the trace
 * recorder of GoodsFixture, which logs each event name followed by a semicolon; Take returns the
 * log and clears it. The tests also check that an exception from a Before event or from
 * OnNewRecord leaves the state and record count unchanged, that OnPostError handlers can retry or
 * abort a failing post, and that OnFilterRecord narrows the filter's result.
 */
#include "tests/platform/data/DataSetTestSupport.h"

namespace {

using DataSetEvents = GoodsFixture;

TEST_F(DataSetEvents, OpenAndCloseInClassicOrder) {
    TDataSet other(nullptr);
    DefineGoods(other);
    // The trace is attached before CreateDataSet, so the open events are recorded too.
    trace.Attach(&other);
    other.CreateDataSet();
    EXPECT_EQ(trace.Take(), "BeforeOpen;AfterOpen;");  // empty: no scroll
    AddGoods(other, "A", "Apple", 1, 1);
    // Take throws away the events of the added record, so the next check sees only the close.
    trace.Take();
    other.Close();
    EXPECT_EQ(trace.Take(), "BeforeClose;AfterClose;");
    EXPECT_EQ(other.State(), dsInactive);
}

// All cases run in order on one dataset, and each starts from the state the one before it left.
// For example, "edit again" finds the record already in edit and fires nothing, and "prior at bof"
// still scrolls because "first" has just run.
TEST_F(DataSetEvents, OperationsTraceTheirEvents) {
    trace.Attach(ds.get());
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* expected;
    } cases[] = {
        {"append", [&] { ds->Append(); }, "BeforeInsert;BeforeScroll;OnNewRecord;AfterInsert;AfterScroll;"},
        {"cancel insert", [&] { ds->Cancel(); }, "BeforeCancel;AfterCancel;"},
        {"insert", [&] { ds->Insert(); }, "BeforeInsert;BeforeScroll;OnNewRecord;AfterInsert;AfterScroll;"},
        {"post insert",
         [&] {
             F("CODE")->SetAsString("X");
             ds->Post();
         },
         "BeforePost;AfterPost;"},
        {"edit", [&] { ds->Edit(); }, "BeforeEdit;AfterEdit;"},
        {"edit again", [&] { ds->Edit(); }, ""},
        {"cancel edit", [&] { ds->Cancel(); }, "BeforeCancel;AfterCancel;"},
        {"delete", [&] { ds->Delete(); }, "BeforeDelete;BeforeScroll;AfterDelete;AfterScroll;"},
        {"next", [&] { ds->Next(); }, "BeforeScroll;AfterScroll;"},
        {"first", [&] { ds->First(); }, "BeforeScroll;AfterScroll;"},
        {"prior at bof", [&] { ds->Prior(); }, "BeforeScroll;AfterScroll;"},
        {"last", [&] { ds->Last(); }, "BeforeScroll;AfterScroll;"},
        {"modified edit then scroll",
         [&] {
             // Scrolling away from a record with a change posts it first. With no change (the next
             // case), the edit is cancelled instead.
             ds->Edit();
             F("QTY")->SetAsInteger(9);
             ds->Prior();
         },
         "BeforeEdit;AfterEdit;BeforePost;AfterPost;BeforeScroll;AfterScroll;"},
        {"unmodified edit then scroll",
         [&] {
             ds->Edit();
             ds->Next();
         },
         "BeforeEdit;AfterEdit;BeforeCancel;AfterCancel;BeforeScroll;AfterScroll;"},
        {"delete while inserting cancels",
         [&] {
             // Deleting a record that is still being inserted only cancels the insert. The Take
             // drops the insert's own events.
             ds->Insert();
             trace.Take();
             ds->Delete();
         },
         "BeforeCancel;AfterCancel;"},
    };
    for (auto& c : cases) {
        // This Take discards anything left over, so the comparison covers only what c.run fires.
        trace.Take();
        c.run();
        EXPECT_EQ(trace.Take(), c.expected) << c.what;
    }
}

// Edit on an empty dataset switches to insert and fires the whole insert sequence.
TEST_F(DataSetEvents, EditOfAnEmptyDataSetInserts) {
    TDataSet empty(nullptr);
    DefineGoods(empty);
    empty.CreateDataSet();
    trace.Attach(&empty);
    empty.Edit();
    EXPECT_EQ(trace.Take(), "BeforeInsert;BeforeScroll;OnNewRecord;AfterInsert;AfterScroll;");
    EXPECT_EQ(empty.State(), dsInsert);
}

// A handler object whose Before events can refuse the operation.
class TRefuser : public TObject {
  public:
    // Abort throws EAbort, which passes out of whichever operation fired the Before event.
    void Refuse(TDataSet*) { Abort(); }
    void NewRecordFails(TDataSet*) { throw EDatabaseError("no default"); }
};

TEST_F(DataSetEvents, AnAbortInABeforeEventLeavesTheStateAsItWas) {
    TRefuser refuser;
    ds->BeforeEdit = TDataSetNotifyEvent(&refuser, &TRefuser::Refuse);
    EXPECT_THROW(ds->Edit(), EAbort);
    EXPECT_EQ(ds->State(), dsBrowse);

    ds->BeforePost = TDataSetNotifyEvent(&refuser, &TRefuser::Refuse);
    ds->Insert();
    F("CODE")->SetAsString("Z");
    // A refused post keeps the insert state and the typed value. Cancel then drops the record,
    // which leaves the three fixture rows.
    EXPECT_THROW(ds->Post(), EAbort);
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_EQ(F("CODE")->AsString(), "Z");
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), 3);

    ds->BeforeDelete = TDataSetNotifyEvent(&refuser, &TRefuser::Refuse);
    EXPECT_THROW(ds->Delete(), EAbort);
    EXPECT_EQ(ds->RecordCount(), 3);
}

TEST_F(DataSetEvents, AFailingOnNewRecordCancelsTheInsert) {
    TRefuser refuser;
    ds->OnNewRecord = TDataSetNotifyEvent(&refuser, &TRefuser::NewRecordFails);
    // The exception leaves Append, and the half-made record is cancelled instead of kept.
    EXPECT_THROW(ds->Append(), EDatabaseError);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 3);
}

class TDefaults : public TObject {
  public:
    void NewRecord(TDataSet* ds) { ds->FieldByName("QTY")->SetAsInteger(1); }
};

TEST_F(DataSetEvents, DefaultsOfOnNewRecordDoNotCountAsAnEdit) {
    TDefaults defaults;
    ds->OnNewRecord = TDataSetNotifyEvent(&defaults, &TDefaults::NewRecord);
    ds->Append();
    EXPECT_EQ(F("QTY")->AsInteger(), 1);
    // Values set inside OnNewRecord do not mark the record modified, so leaving it drops the
    // record instead of posting it.
    EXPECT_FALSE(ds->Modified());
    ds->First();  // an untouched new record is dropped, not posted
    EXPECT_EQ(ds->RecordCount(), 3);
    ds->Append();
    F("CODE")->SetAsString("D");
    EXPECT_TRUE(ds->Modified());
    ds->First();
    EXPECT_EQ(ds->RecordCount(), 4);
}

}  // namespace

namespace {

// Error handlers of a dataset: retry once after fixing the record, or abort silently.
class TErrorHandlers : public TObject {
  public:
    int calls = 0;
    // The handler fills NAME so the required check passes on the retry; daRetry makes the post run
    // again.
    void FixAndRetry(TDataSet* ds, EDatabaseError*, TDataAction& action) {
        ++calls;
        ds->FieldByName("NAME")->SetAsString("fixed");
        action = daRetry;
    }
    void Quietly(TDataSet*, EDatabaseError*, TDataAction& action) {
        ++calls;
        action = daAbort;
    }
    void OnlyBeans(TDataSet* ds, bool& accept) {
        // accept is true only when NAME starts with B, because rfind from position 0 tests just
        // the prefix.
        accept = ds->FieldByName("NAME")->AsString().rfind("B", 0) == 0;
    }
};

// NAME is made required and the appended record leaves it empty, so the first post fails.
// FixAndRetry fills NAME and the retried post succeeds, after exactly one call.
TEST_F(DataSetEvents, PostErrorHandlersRetryOrAbort) {
    TErrorHandlers handlers;
    F("NAME")->SetRequired(true);
    ds->OnPostError = TDataSetErrorEvent(&handlers, &TErrorHandlers::FixAndRetry);
    ds->Append();
    F("CODE")->SetAsString("D");
    ds->Post();
    EXPECT_EQ(handlers.calls, 1);
    EXPECT_EQ(F("NAME")->AsString(), "fixed");
    ds->OnPostError = TDataSetErrorEvent(&handlers, &TErrorHandlers::Quietly);
    ds->Append();
    // daAbort turns the error into EAbort, and the record stays in insert.
    EXPECT_THROW(ds->Post(), EAbort);
    EXPECT_EQ(ds->State(), dsInsert);
}

// A record must pass both the filter and OnFilterRecord. QTY > 2 keeps Corn (3) and Barley (4),
// and OnlyBeans keeps only Barley. With an empty filter, the handler alone decides: Bean and
// Barley.
TEST_F(DataSetEvents, OnFilterRecordDecidesWithTheFilter) {
    TErrorHandlers handlers;
    AddGoods(*ds, "B", "Barley", 4, 4);
    ds->OnFilterRecord = TFilterRecordEvent(&handlers, &TErrorHandlers::OnlyBeans);
    ds->SetFilter("QTY > 2");
    ds->SetFiltered(true);
    EXPECT_EQ(Codes(*ds, "NAME"), "Barley");
    ds->SetFilter("");
    EXPECT_EQ(Codes(*ds, "NAME"), "Bean,Barley");
}

}  // namespace
