// The root data module without a server: its resource, audit stamps and the FLAG counter, settling the
// FLAGs before an apply, the key condition, the audit labels, the code checks and their messages, and
// the field classes.
#include "framework/RadicalCD.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/base/CodePage.h"
#include "platform/base/OleAuto.h"
#include "platform/classes/ClassInfo.h"
#include "platform/data/DispatchConnection.h"
#include "runtime/AlertLog.h"
#include "runtime/Brokers.h"
#include "tests/framework/RadicalCDTestSupport.h"

using radicaltest::AuditDataSet;
using radicaltest::RadicalFixture;

namespace {

// Converts a UTF-8 literal to an AnsiString in code page 936, so the expected labels compare byte
// for byte with the text the data module sets.
AnsiString Chs(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// Adds nothing to the base fixture. Each test gets a freshly created data module with the clock
// fixed and the broker filled with user CHEN, company DEMO and program ZTRQ31.
class RadicalCD : public RadicalFixture {};

TEST_F(RadicalCD, ResourceGivesTheConnectionsAndTheSchemeDataSet) {
    ASSERT_NE(dm->MIDAS, nullptr);
    EXPECT_EQ(dm->MIDAS->ServerName(), "HUVEK44S.Class1");
    EXPECT_FALSE(dm->MIDAS->SupportCallbacks());
    ASSERT_NE(dm->scLookUpData, nullptr);
    EXPECT_EQ(dm->scLookUpData->ServerName(), "KivrelS.Class1");
    EXPECT_EQ(dm->scLookUpData->Address(), "127.0.0.1");
    EXPECT_FALSE(dm->scLookUpData->SupportCallbacks());
    ASSERT_NE(dm->cdsSaveCondition, nullptr);
    EXPECT_EQ(dm->cdsSaveCondition->ProviderName(), "pvdConSave");
    // The scheme dataset fetches through the MIDAS connection object itself, not through a copy of
    // its settings.
    EXPECT_EQ(dm->cdsSaveCondition->RemoteServer(), dm->MIDAS);
    EXPECT_EQ(dm->cdsSaveCondition->IndexName(), "Index1");
    EXPECT_EQ(dm->cdsSaveCondition->IndexDefs()->Find("Index1")->Fields(), "NCONDITION;CREATOR;PROGRAMME");
    EXPECT_NE(dm->SOB, nullptr);
    // OnCreate (DataModuleCreate) sets the session flag that "Connect" sends.
    EXPECT_TRUE(dm->SessionFlag());
    // The session flag is set at creation, but a session exists only after a successful
    // ConnectAppServer.
    EXPECT_FALSE(dm->HasSession());
}

TEST_F(RadicalCD, FieldClassesAreRegisteredForResources) {
    for (const char* name :
         {"TADTField",       "TAggregateField", "TArrayField",    "TAutoIncField", "TBCDField",
          "TBinaryField",    "TBlobField",      "TBooleanField",  "TBytesField",   "TCurrencyField",
          "TDateField",      "TDataSetField",   "TDateTimeField", "TFloatField",   "TGraphicField",
          "TIntegerField",   "TLargeintField",  "TMemoField",     "TNumericField", "TObjectField",
          "TReferenceField", "TSmallintField",  "TStringField",   "TTimeField",    "TVarBytesField",
          "TWordField"})
        EXPECT_NE(GetClass(name), nullptr) << name;
    // Registering again (a second module instance) changes nothing; unregistering removes only what the
    // module itself added, so the classes the data library registered stay.
    RegisterRadicalFieldClasses();
    UnregisterRadicalFieldClasses();
    EXPECT_NE(GetClass("TStringField"), nullptr);
    // Registers again so the process-wide class list is as it was for any test that runs after
    // this one.
    RegisterRadicalFieldClasses();
}

// --- Audit stamps and FLAG ---------------------------------------------------------------------------------

struct StampCase {
    // Label shown by SCOPED_TRACE when a case fails.
    const char* what;
    // True: the record is appended and left in insert state. False: it is saved first and then put
    // into edit state.
    bool insert;
    const char* flagBefore;  // "" for null
    const char* flagAfter;
    // Whether user and date are written. When false, the stamp leaves the record untouched.
    bool stamped;
};

// The cases trace the FLAG counter. A saved FLAG of 5 is incremented to 6 and negated to -6 to
// mark it pending. 999 wraps round to 1, so it becomes -1. A negative FLAG is already pending, so
// it is neither changed nor stamped again.
TEST_F(RadicalCD, AuditStampsByStateAndFlag) {
    const StampCase cases[] = {
        {"new record", true, "", "-1", true},
        {"new record with a copied FLAG", true, "7", "-1", true},
        {"edit of a saved record", false, "5", "-6", true},
        {"edit of a never-stamped record", false, "", "-1", true},
        {"edit at the top of the counter starts again at 1, still pending", false, "999", "-1", true},
        {"edit of a record stamped but not applied", false, "-6", "-6", false},
        {"edit of a new record not applied", false, "-1", "-1", false},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.what);
        TClientDataSet* cds = AuditDataSet(dm);
        if (c.insert) {
            cds->Append();
            // An empty flagBefore leaves FLAG null, which the stamp treats like a new counter: it
            // gives -1.
            if (*c.flagBefore) cds->FieldByName("FLAG")->SetAsString(c.flagBefore);
        } else {
            cds->Append();
            cds->FieldByName("CODE")->SetAsString("A1");
            if (*c.flagBefore) cds->FieldByName("FLAG")->SetAsString(c.flagBefore);
            cds->Post();
            // Merging the change log makes the posted record count as saved, not as a pending
            // insert, before it is edited.
            cds->MergeChangeLog();
            cds->Edit();
        }
        dm->StampAuditFields(cds);
        EXPECT_EQ(cds->FieldByName("FLAG")->AsString(), c.flagAfter);
        // With no server connected, the stamp date is the fixture's fixed local date.
        const AnsiString expectedDate = c.stamped ? "20261205" : "";
        // An insert stamps company, creator, group and creation date and leaves MODIFIER blank. An
        // edit stamps only the modifier and its date.
        if (c.insert) {
            EXPECT_EQ(cds->FieldByName("COMPANY")->AsString(), "DEMO");
            EXPECT_EQ(cds->FieldByName("CREATOR")->AsString(), "CHEN");
            EXPECT_EQ(cds->FieldByName("USR_GROUP")->AsString(), "G1");
            EXPECT_EQ(cds->FieldByName("CREATE_DATE")->AsString(), expectedDate);
            EXPECT_EQ(cds->FieldByName("MODIFIER")->AsString(), "");
        } else {
            EXPECT_EQ(cds->FieldByName("MODIFIER")->AsString(), c.stamped ? "CHEN" : "");
            EXPECT_EQ(cds->FieldByName("MODI_DATE")->AsString(), expectedDate);
            EXPECT_EQ(cds->FieldByName("CREATOR")->AsString(), "");
        }
        // Cancel discards the stamped changes. The delete frees the dataset now, rather than
        // leaving it on the data module until the fixture ends.
        cds->Cancel();
        delete cds;
    }
}

// The second stamp finds FLAG already -1 (pending), so it skips the edit. The record keeps its
// creator and gets no modifier.
TEST_F(RadicalCD, RecordInsertedAndEditedBeforeApplyIsStampedOnce) {
    TClientDataSet* cds = AuditDataSet(dm);
    cds->Append();
    dm->StampAuditFields(cds);
    cds->Post();
    cds->Edit();
    dm->StampAuditFields(cds);
    cds->Post();
    EXPECT_EQ(cds->FieldByName("FLAG")->AsString(), "-1");
    EXPECT_EQ(cds->FieldByName("MODIFIER")->AsString(), "");
    EXPECT_EQ(cds->FieldByName("CREATOR")->AsString(), "CHEN");
}

// Without a server, both dates come from the fixture's clock.
TEST_F(RadicalCD, ServerDateIsTheLocalDateWithoutAServer) {
    EXPECT_EQ(dm->ServerDate(), "20261205");
    EXPECT_EQ(dm->ServerToday(), "20261205");
}

// Stand-ins for the two server objects, registered under their ProgIDs for one test.
class FakeServers {
  public:
    explicit FakeServers(int connectAnswer) {
        auto* app = new TAutoObject;
        app->DefineMethod("Connect", [this, connectAnswer](TAutoObject::Args& a) {
            // Keeps the first Connect argument as text, so the test can check the whole request
            // the data module sent.
            request = brokertest::Show(a.at(0));
            return Variant(connectAnswer);
        });
        app->DefineMethod("SvrData",
                          [](TAutoObject::Args&) { return Variant("USER_GROUP=G7\r\nPOWER_DATA=ZTRQ31,Y"); });
        // Answers only the TODAY query. Any other name gets an empty string.
        app->DefineMethod("Whatis", [](TAutoObject::Args& a) {
            return Variant(a.at(0).AsString() == "TODAY" ? "20270101" : "");
        });
        // Every creation under this ProgID returns the same object, so the request captured
        // through this comes from the object the data module actually talks to. The FakeServers
        // instance must outlive the connection's calls.
        Variant appVar(app);
        RegisterOleObjectFactory("HUVEK44S.Class1", [appVar] { return appVar; });
        RegisterOleObjectFactory("KivrelS.Class1", [] { return Variant(new TAutoObject); });
    }
    ~FakeServers() {
        UnregisterOleObjectFactory("HUVEK44S.Class1");
        UnregisterOleObjectFactory("KivrelS.Class1");
    }
    std::string request;
};

TEST_F(RadicalCD, ConnectSendsTheSessionRequestAndTakesTheServersDate) {
    FakeServers servers(0);
    dm->cdsSaveCondition->SetProviderName("");  // the stand-in serves no schemes
    ASSERT_TRUE(dm->ConnectAppServer());
    // [program, user, company, database, session flag (set by OnCreate), callback flag (configuration)]
    EXPECT_EQ(servers.request, "[\"ZTRQ31\", \"CHEN\", \"DEMO\", \"DEMO\", True, False]");
    EXPECT_EQ(broker->SessionList().Values("USER_GROUP"), "G7");
    // Once connected, the server date is the Whatis TODAY answer, 20270101, rather than the fixed
    // clock's 20261205.
    EXPECT_EQ(dm->ServerDate(), "20270101");
    TClientDataSet* cds = AuditDataSet(dm);
    cds->Append();
    dm->StampAuditFields(cds);
    EXPECT_EQ(cds->FieldByName("CREATE_DATE")->AsString(), "20270101");
    cds->Cancel();
}

// A Connect answer of 3 fails the connection. The error text names the answer, the old session
// list is emptied, one dialog shows the reason, and the lookup server is never connected.
TEST_F(RadicalCD, ConnectAnsweringOtherThanZeroLeavesNoSession) {
    FakeServers servers(3);
    broker->SessionList().SetText("POWER_DATA=ZTRQ31,Y");
    EXPECT_FALSE(dm->ConnectAppServer());
    EXPECT_FALSE(dm->HasSession());
    EXPECT_EQ(dm->SessionError(), "\"Connect\" answered 3");
    EXPECT_EQ(broker->SessionList().Count(), 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].Text.find("\"Connect\" answered 3"), std::string::npos);
    EXPECT_FALSE(dm->scLookUpData->Connected());
}

// A head with nested body lines, both with FLAG: Head(CODE, FLAG, BODY(LINE, FLAG)).
struct NestedFlags {
    TClientDataSet* head;
    TClientDataSet* body;
    // Both datasets are owned by the given component, so they are freed with it and not by
    // NestedFlags.
    NestedFlags(TComponent* owner) : head(new TClientDataSet(owner)), body(new TClientDataSet(owner)) {
        head->SetName("cdsHead");
        body->SetName("cdsBody");
        head->FieldDefs()->Add("CODE", ftString, 10);
        head->FieldDefs()->Add("FLAG", ftInteger);
        TFieldDef* lines = head->FieldDefs()->Add("BODY", ftDataSet);
        lines->ChildDefs()->Add("LINE", ftInteger);
        lines->ChildDefs()->Add("FLAG", ftInteger);
        head->CreateDataSet();
        // Binding the body to the head's BODY field means body shows only the lines of the head's
        // current record.
        body->SetDataSetField(static_cast<TDataSetField*>(head->FieldByName("BODY")));
        body->Open();
    }
    void AddHead(const char* code, int flag) {
        head->Append();
        head->FieldByName("CODE")->SetAsString(code);
        head->FieldByName("FLAG")->SetAsInteger(flag);
        head->Post();
    }
    // Appends to the lines of whichever head record is current.
    void AddLine(int line, int flag) {
        body->Append();
        body->FieldByName("LINE")->SetAsInteger(line);
        body->FieldByName("FLAG")->SetAsInteger(flag);
        body->Post();
    }
    // Walks from First to Eof joining FLAG texts with commas. It moves the cursor and leaves the
    // dataset at Eof.
    AnsiString Flags(TDataSet* ds) {
        AnsiString text;
        ds->First();
        while (!ds->Eof()) {
            text += (text.empty() ? "" : ",") + ds->FieldByName("FLAG")->AsString();
            ds->Next();
        }
        return text;
    }
};

// A pending FLAG -n settles to n. Values that are zero or positive stay as they are.
TEST_F(RadicalCD, SettlingTurnsPendingFlagsIntoTheirValues) {
    NestedFlags d(dm);
    d.AddHead("H1", -2);
    d.AddLine(1, -6);
    d.AddLine(2, 3);
    d.AddLine(3, -1);
    d.AddLine(4, 0);
    d.head->Post();
    d.AddHead("H2", -6);
    d.AddLine(1, -1);
    d.head->Post();
    // Counts BeforePost calls on the nested dataset, to show that settling posts its changes
    // without firing the dataset's events.
    struct Counter : TObject {
        int posts = 0;
        void Count(TDataSet*) { ++posts; }
    } counter;
    d.body->BeforePost = TDataSetNotifyEvent(&counter, &Counter::Count);

    // The top-level dataset settles its current record (H2) and that record's lines.
    dm->SettlePendingFlags(d.head, false);
    // H2 was -6 and is the current record after it was appended, so it settles to 6. Its single
    // line goes from -1 to 1.
    EXPECT_EQ(d.head->FieldByName("FLAG")->AsString(), "6");
    EXPECT_EQ(d.Flags(d.body), "1");
    // The nested walk runs with the dataset's events off, and gives them back.
    EXPECT_EQ(counter.posts, 0);
    EXPECT_TRUE(static_cast<bool>(d.body->BeforePost));

    // Moving to H1 makes the nested dataset show H1's four lines, which the first call left
    // untouched.
    d.head->First();
    EXPECT_EQ(d.head->FieldByName("FLAG")->AsString(),
              "-2");  // not the current record: left for its own save
    EXPECT_EQ(d.Flags(d.body), "-6,3,-1,0");
    // Called on the nested dataset itself, every line of H1 is settled: -6 becomes 6, -1 becomes
    // 1, and 3 and 0 stay.
    dm->SettlePendingFlags(d.body, true);
    EXPECT_EQ(d.Flags(d.body), "6,3,1,0");
}

// A server that records what it is asked to apply, or fails.
class TRecordingAppServer : public IAppServer {
  public:
    // Returns an empty packet that reports no records.
    TDataPacket AS_GetRecords(const AnsiString&, int, int& recsOut, int, const AnsiString&, const Variant&,
                              Variant&) override {
        recsOut = 0;
        return TDataPacket{};
    }
    // Counts each apply before any failure is thrown, so a failing apply is still counted. On
    // failure, errorCount is never set.
    TDataPacket AS_ApplyUpdates(const AnsiString&, const TDataPacket&, int, int& errorCount,
                                Variant&) override {
        ++applies;
        if (!failure.empty()) throw EDatabaseError(failure);
        errorCount = 0;
        return TDataPacket{};
    }
    int applies = 0;
    AnsiString failure;
};

TEST_F(RadicalCD, ApplySettlesPostsAndAppliesOrLogsTheFailure) {
    auto server = std::make_shared<TRecordingAppServer>();
    // A provider name is given here, unlike the default audit dataset, so that the apply has a
    // provider to address.
    TClientDataSet* cds = AuditDataSet(dm, "cdsAudit", "pvdMain");
    // Applies go to the recording server instead of through a connection.
    cds->SetAppServer(server);
    cds->Append();
    cds->FieldByName("CODE")->SetAsString("A1");
    dm->StampAuditFields(cds);
    // Left in insert state: the apply posts it.
    EXPECT_TRUE(dm->ApplyDataSetChanges(broker, cds));
    EXPECT_EQ(server->applies, 1);
    EXPECT_EQ(cds->State(), dsBrowse);
    // The stamp left FLAG at -1. Before sending, the apply settles it to 1, and an empty change
    // log afterwards shows the update was merged.
    EXPECT_EQ(cds->FieldByName("FLAG")->AsString(), "1");
    EXPECT_EQ(cds->ChangeCount(), 0);

    cds->Edit();
    dm->StampAuditFields(cds);
    server->failure = "disk full";
    try {
        // The edit is stamped again (1 becomes -2) and the server now throws. The data module must
        // pass the same exception back to the caller.
        dm->ApplyDataSetChanges(broker, cds);
        FAIL() << "the failure must be raised again";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "disk full");
    }
    // The alert log file is named from the program code and a kind letter. The failure's message
    // is written into it before it is raised again.
    std::ifstream log(AlertLogFileName("ZTRQ31", "D"));
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("Class knlRadical-311:disk full"), std::string::npos) << text.str();
}

// With no session, SaveDataSet throws and does not reach any server. The message names the missing
// session.
TEST_F(RadicalCD, SaveWithoutASessionGrantsNothingAndSaysWhy) {
    TClientDataSet* cds = AuditDataSet(dm);
    try {
        dm->SaveDataSet(cds);
        FAIL() << "no session";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("No application server session"), std::string::npos) << e.Message();
    }
}

// --- Key condition
// ------------------------------------------------------------------------------------------

TEST_F(RadicalCD, KeyConditionQuotesTextsAndKeepsNumbers) {
    auto* cds = new TClientDataSet(dm);
    cds->FieldDefs()->Add("TG001", ftString, 4);
    cds->FieldDefs()->Add("TG002", ftString, 11);
    cds->FieldDefs()->Add("SEQ", ftInteger);
    cds->FieldDefs()->Add("RATE", ftFloat);
    cds->FieldDefs()->Add("OK", ftBoolean);
    cds->CreateDataSet();
    cds->Append();
    cds->FieldByName("TG001")->SetAsString("IM01");
    // The apostrophe checks that text values are quoted with embedded quotes doubled.
    cds->FieldByName("TG002")->SetAsString("O'Brien");
    cds->FieldByName("SEQ")->SetAsInteger(12);
    cds->FieldByName("RATE")->SetAsFloat(1.5);
    cds->FieldByName("OK")->SetAsBoolean(true);
    cds->Post();
    // keys lists field names, optionally prefixed with a table. start is an existing condition the
    // new terms are joined to with "and". table prefixes unqualified keys. targets, when given,
    // replaces column names by position.
    struct Case {
        const char* keys;
        const char* start;
        const char* table;
        const char* targets;
        const char* expected;
    } cases[] = {
        {"TG001,TG002", "", "IPSTG", "", "IPSTG.TG001='IM01' and IPSTG.TG002='O''Brien'"},
        {"IPSTG.TG001,SEQ", "", "X", "", "IPSTG.TG001='IM01' and X.SEQ=12"},
        {"SEQ,RATE", "A=1", "", "", "A=1 and SEQ=12 and RATE=1.5"},
        {"TG001,MISSING,SEQ", "", "T", "H.TI001,H.NOPE,H.TI003", "H.TI001='IM01' and H.TI003=12"},
        {"TG001,SEQ", "", "T", "B.TI001", "B.TI001='IM01' and T.SEQ=12"},
        {"OK", "", "T", "", "T.OK='True'"},
        {"NOPE", "", "T", "", ""},
    };
    // In the fourth case MISSING is not a field, so both it and its target H.NOPE are dropped,
    // while positions still pair TG001 with H.TI001 and SEQ with H.TI003. In the fifth case
    // targets runs out, so SEQ falls back to T.SEQ. A condition made only of unknown fields stays
    // empty.
    for (const Case& c : cases) {
        AnsiString condition = c.start;
        TdmRadical::BuildKeyCondition(cds, c.keys, condition, c.table, c.targets);
        EXPECT_EQ(condition, c.expected) << c.keys;
    }
}

// --- Audit labels
// -----------------------------------------------------------------------------------------------

TEST_F(RadicalCD, AuditLabelsInTheUsersLanguageAndShownOrHidden) {
    TClientDataSet* cds = AuditDataSet(dm);
    // Only the seven audit columns get translated labels. Other fields, like CODE, keep their
    // field name as label.
    dm->SetAuditFieldLabels(cds);
    EXPECT_EQ(cds->FieldByName("COMPANY")->DisplayLabel(), Chs("公司编号"));
    EXPECT_EQ(cds->FieldByName("CREATOR")->DisplayLabel(), Chs("录入者"));
    EXPECT_EQ(cds->FieldByName("USR_GROUP")->DisplayLabel(), Chs("组编号"));
    EXPECT_EQ(cds->FieldByName("CREATE_DATE")->DisplayLabel(), Chs("录入日期"));
    EXPECT_EQ(cds->FieldByName("MODIFIER")->DisplayLabel(), Chs("更改者"));
    EXPECT_EQ(cds->FieldByName("MODI_DATE")->DisplayLabel(), Chs("更改日期"));
    EXPECT_EQ(cds->FieldByName("FLAG")->DisplayLabel(), Chs("标识"));
    EXPECT_EQ(cds->FieldByName("CODE")->DisplayLabel(), "CODE");
    // The two date columns get a display handler; the other audit columns, like CREATOR, do not.
    EXPECT_TRUE(static_cast<bool>(cds->FieldByName("CREATE_DATE")->OnGetText));
    EXPECT_TRUE(static_cast<bool>(cds->FieldByName("MODI_DATE")->OnGetText));
    EXPECT_FALSE(static_cast<bool>(cds->FieldByName("CREATOR")->OnGetText));

    // Hiding does not make FLAG read-only. Showing makes the audit columns read-only but leaves
    // ordinary fields like CODE editable.
    dm->ShowAuditFields(cds, false);
    EXPECT_FALSE(cds->FieldByName("FLAG")->Visible());
    EXPECT_FALSE(cds->FieldByName("FLAG")->ReadOnly());
    dm->ShowAuditFields(cds, true);
    EXPECT_TRUE(cds->FieldByName("MODI_DATE")->Visible());
    EXPECT_TRUE(cds->FieldByName("MODI_DATE")->ReadOnly());
    EXPECT_TRUE(cds->FieldByName("CODE")->Visible());
    EXPECT_FALSE(cds->FieldByName("CODE")->ReadOnly());
}

// --- Code checks
// ------------------------------------------------------------------------------------------------

class RadicalCodeChecks : public RadicalFixture {
  protected:
    void SetUp() override {
        RadicalFixture::SetUp();
        // Attaching the recording host gives the broker the message catalogue and the validator
        // the checks call.
        AttachHost();
        (*rec.catalogue)["E000001"] = "%s does not exist";
        (*rec.catalogue)["W000004"] = "%s does not exist, keep it?";
        (*rec.catalogue)["E000002"] = "%s already exists";
        (*rec.catalogue)["W000005"] = "%s already exists, keep it?";
        // The validator knows the customer code C01 (and the key C01/IM01 for uniqueness).
        rec.validator->Script("CheckValue", [](TAutoObject::Args& a) {
            // Argument 3 is the key array. Argument 4 is an out value that receives the found
            // row's other columns.
            const Variant& keys = a.at(3);
            const bool found = VarIsArray(keys) && VarToStr(keys[0]) == "C01";
            a.at(4) = found ? VarArrayOf({Variant("Acme"), Variant("Shanghai")}) : Variant();
            return Variant(found);
        });
        cds = AuditDataSet(dm);
        // The checks name the field by its display label in their messages, as in "Customer does
        // not exist".
        cds->FieldByName("CODE")->SetDisplayLabel("Customer");
        // The dataset is left in insert state, because the checks only run in edit or insert
        // state.
        cds->Append();
    }
    TField* Code(const char* text) {
        cds->FieldByName("CODE")->SetAsString(text);
        return cds->FieldByName("CODE");
    }
    // What the check did: "true"/"false" or "abort", with the dialogs shown ("E:Customer does not exist").
    std::string Run(const std::function<bool()>& check) {
        std::string outcome;
        try {
            // A check that refuses the value raises EAbort. It is reported as "abort" instead of a
            // result.
            outcome = check() ? "true" : "false";
        } catch (const EAbort&) {
            outcome = "abort";
        }
        for (const TMsgBoxDialog& d : dialogs.shown)
            outcome += "|" + TrimRight(d.Text);
        // Clearing both lists makes each Run report only its own dialogs, and keeps an unused
        // scripted answer from reaching the next case.
        dialogs.shown.clear();
        dialogs.answers.clear();
        return outcome;
    }
    TClientDataSet* cds = nullptr;
};

TEST_F(RadicalCodeChecks, ExistenceByKindWithItsMessages) {
    struct Case {
        const char* code;
        const char* kind;
        int answer;  // scripted answer of the dialog (0: none)
        const char* expected;
    } cases[] = {
        {"C01", "E", 0, "true"},
        {"", "E", 0, "true"},
        {"X9", "E", 0, "abort|Customer does not exist"},
        // Kind W shows OK and Cancel: OK keeps the value, Cancel refuses it.
        {"X9", "W", MsgBoxResult::OK, "false|Customer does not exist, keep it?"},
        {"X9", "W", MsgBoxResult::Cancel, "abort|Customer does not exist, keep it?"},
        {"X9", "N", 0, "false"},
    };
    // Six cases, and only the one with an empty code skips the validator, which gives the five
    // calls counted below.
    for (const Case& c : cases) {
        // Only kind W asks a question, so only those cases script an answer.
        if (c.answer) dialogs.answers = {c.answer};
        TField* field = Code(c.code);
        EXPECT_EQ(Run([&] { return dm->CheckCodeExists(field, "COPMA", c.kind); }), c.expected)
            << c.code << " " << c.kind;
    }
    // The check asked for the table code and sub-kind with the field's text as a one-element key.
    const brokertest::RecordedCall call = rec.Calls("CheckValue").back();
    EXPECT_EQ(call.args.at(0).AsString(), "COPMA");
    // With no sub-kind given, the check sends "01". The company code comes from the broker.
    EXPECT_EQ(call.args.at(1).AsString(), "01");
    EXPECT_EQ(call.args.at(2).AsString(), "DEMO");
    EXPECT_EQ(brokertest::Show(call.args.at(3)), "[\"X9\"]");
    // An empty field is not sent to the validator.
    EXPECT_EQ(rec.Calls("CheckValue").size(), 5u);
}

TEST_F(RadicalCodeChecks, KeyValuesGivenAsOneValueOrAnArray) {
    Code("ZZ");
    // The explicit key C01 replaces the field's own text ZZ, so the validator finds it even under
    // kind N.
    EXPECT_EQ(Run([&] {
                  return dm->CheckCodeExists(cds->FieldByName("CODE"), "COPMA", "N", "02", Variant("C01"));
              }),
              "true");
    EXPECT_EQ(Run([&] {
                  return dm->CheckCodeExists(cds->FieldByName("CODE"), "COPMA", "N", "02",
                                             VarArrayOf({Variant("C01"), Variant("IM01")}));
              }),
              "true");
    EXPECT_EQ(brokertest::Show(rec.Calls("CheckValue").back().args.at(3)), "[\"C01\", \"IM01\"]");
    // The sub-kind given, 02, is passed through instead of the default 01.
    EXPECT_EQ(rec.Calls("CheckValue").back().args.at(1).AsString(), "02");
}

TEST_F(RadicalCodeChecks, FillCopiesTheFoundRowOrClears) {
    TField* field = Code("C01");
    // The found row's values are copied into the listed fields in order: the name first, then the
    // city.
    EXPECT_TRUE(dm->CheckCodeAndFill(field, "COPMA", "E", "NAME,CITY"));
    EXPECT_EQ(cds->FieldByName("NAME")->AsString(), "Acme");
    EXPECT_EQ(cds->FieldByName("CITY")->AsString(), "Shanghai");
    Code("");
    // An empty code passes and clears every listed fill field instead of leaving stale values.
    EXPECT_TRUE(dm->CheckCodeExistsAndFill(field, "COPMA", "E", Variant(), "NAME,CITY"));
    EXPECT_EQ(cds->FieldByName("NAME")->AsString(), "");
    EXPECT_EQ(cds->FieldByName("CITY")->AsString(), "");
    // A refused code fills nothing.
    cds->FieldByName("NAME")->SetAsString("kept");
    // The failed check aborts before any field is written, so NAME keeps "kept".
    Code("X9");
    EXPECT_EQ(Run([&] { return dm->CheckCodeAndFill(field, "COPMA", "E", "NAME"); }),
              "abort|Customer does not exist");
    EXPECT_EQ(cds->FieldByName("NAME")->AsString(), "kept");
}

TEST_F(RadicalCodeChecks, LookupRowGivesTheCountThenTheValues) {
    Variant row;
    EXPECT_TRUE(dm->LookupCodeRow(Code("C01"), "COPMA", row));
    // The row starts with the count of matches, followed by the found values. A miss gives just
    // [0], and no dialog is shown either way.
    EXPECT_EQ(brokertest::Show(row), "[1, \"Acme\", \"Shanghai\"]");
    EXPECT_FALSE(dm->LookupCodeRow(Code("X9"), "COPMA", row));
    EXPECT_EQ(brokertest::Show(row), "[0]");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RadicalCodeChecks, UniquenessByKindWithItsMessages) {
    // NAME holds the second key part, so the key sent for fields CODE,NAME is the code followed by
    // IM01.
    cds->FieldByName("NAME")->SetAsString("IM01");
    struct Case {
        const char* code;
        const char* kind;
        int answer;
        const char* expected;
    } cases[] = {
        {"X9", "E", 0, "true"},
        {"", "E", 0, "true"},
        {"C01", "E", 0, "abort|Customer already exists"},
        {"C01", "W", MsgBoxResult::OK, "false|Customer already exists, keep it?"},
        {"C01", "W", MsgBoxResult::Cancel, "abort|Customer already exists, keep it?"},
        {"C01", "N", 0, "false"},
    };
    for (const Case& c : cases) {
        if (c.answer) dialogs.answers = {c.answer};
        TField* field = Code(c.code);
        EXPECT_EQ(Run([&] { return dm->CheckCodeUnique(field, "COPMA", c.kind, "CODE,NAME"); }), c.expected)
            << c.code << " " << c.kind;
    }
    EXPECT_EQ(brokertest::Show(rec.Calls("CheckValue").back().args.at(3)), "[\"C01\", \"IM01\"]");
    // Outside edit and insert state nothing is checked.
    Code("C01");
    // After Post the dataset is in browse state. The check returns true without calling the
    // validator, so the call count does not change.
    cds->Post();
    const std::size_t calls = rec.Calls("CheckValue").size();
    EXPECT_TRUE(dm->CheckCodeUnique(cds->FieldByName("CODE"), "COPMA", "E"));
    EXPECT_EQ(rec.Calls("CheckValue").size(), calls);
}

}  // namespace
