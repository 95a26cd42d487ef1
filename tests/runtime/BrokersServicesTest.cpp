// The broker's service calls: the counter relay, the validator, the lookup windows and the search window,
// with the argument arrays they send and the empty answers of missing services.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "runtime/EditionTraits.h"
#include "tests/runtime/BrokersFixture.h"

using namespace brokertest;

// --- Counter relay ---------------------------------------------------------------------------------

TEST_F(BrokersFixture, GetCounterRelaysNameParamsAndSession) {
    // GETCOUNTER is scripted before Connect, so the counter service answers 42 as soon as the
    // broker uses it.
    rec.counter->Answer("GETCOUNTER", 42);
    Connect();
    Variant result;
    // The relay sends the counter name, the params array unchanged and a session pair of company
    // and database.
    broker->GetCounter("ExchangeRate", VarArrayOf({"USD", "20260101"}), result);
    EXPECT_EQ(Show(rec.Only("GETCOUNTER").args),
              "[\"ExchangeRate\", [\"USD\", \"20260101\"], [\"C1\", \"DB1\"]]");
    EXPECT_EQ(result.AsInteger(), 42);
}

TEST_F(BrokersFixture, AServerFunctionThatFailsRaisesThroughTheRelay) {
    // An exception thrown by the server function is not swallowed; the EOleError reaches the
    // caller.
    rec.counter->Script("GETCOUNTER",
                        [](TAutoObject::Args&) -> Variant { throw EOleError("no such table"); });
    Connect();
    Variant result;
    EXPECT_THROW(broker->GetCounter("SimpleSql", Variant(), result), EOleError);
}

TEST_F(BrokersFixture, LookupProgramNameDoublesQuotesInTheRelayedSql) {
    // One row of MB002, MB011, MB012 and MB013; the first column serves the default interface code
    // page and the second serves 437.
    rec.counter->Answer("GETCOUNTER", VarArrayOf({VarArrayOf({"Chinese name", "English name", "", ""})}));
    Connect();
    AnsiString name;
    // The quote in the code is doubled before it is spliced into the SQL text.
    broker->LookupProgramName("AB'C", name);
    EXPECT_EQ(Show(rec.Only("GETCOUNTER").args),
              "[\"SimpleSql\", [\"SELECT MB002,MB011,MB012,MB013 FROM ADMMB WHERE MB001='AB''C'\", "
              "\"MB002,MB011,MB012,MB013\", \"DB1\", \"N\"], [\"C1\", \"DB1\"]]");
    EXPECT_EQ(name, "Chinese name");

    owner.uiCodePage = "437";
    broker->LookupProgramName("ZTRQ31", name);
    EXPECT_EQ(name, "English name");

    // No rows: the code itself.
    rec.counter->Answer("GETCOUNTER", VarArrayCreate({0, -1}));
    broker->LookupProgramName("ZTRQ99", name);
    EXPECT_EQ(name, "ZTRQ99");
    // SqlQuote wraps the text in quotes and doubles each inner quote.
    EXPECT_EQ(TBrokers::SqlQuote("it's 'x'"), "'it''s ''x'''");
}

// --- Validator -------------------------------------------------------------------------------------

TEST_F(BrokersFixture, CheckValueAndQueryDataSendTheirArgumentsAndReturnTheRow) {
    // CheckValue and QueryData share one argument layout, so the same checks run for both.
    for (const char* member : {"CheckValue", "QueryData"}) {
        SCOPED_TRACE(member);
        // The script writes a row into the fifth argument, echoing the first key, to show that
        // output arguments come back to the caller.
        rec.validator->Script(member, [](TAutoObject::Args& a) {
            a[4] = VarArrayOf({"row", a[3][0]});
            return Variant(true);
        });
        Connect();
        // The BaseLimited session value is handed to the validator before the call.
        broker->SessionList().SetValue("BaseLimited", "B2");
        Variant row;
        const bool found = std::string(member) == "CheckValue"
                               ? broker->CheckValue("PURMA", "01", row, VarArrayOf({"V001"}))
                               : broker->QueryData("PURMA", "01", row, VarArrayOf({"V001"}));
        EXPECT_TRUE(found);
        EXPECT_EQ(Show(row), "[\"row\", \"V001\"]");
        // The arguments are table, sub-kind, database, the key array and the output slot.
        EXPECT_EQ(Show(rec.Only(member).args), "[\"PURMA\", \"01\", \"DB1\", [\"V001\"], ~]");
        // The puts come first.
        ASSERT_EQ(rec.log->size(), 3u);
        EXPECT_EQ((*rec.log)[0].member, "ProductID");
        EXPECT_EQ(Show((*rec.log)[1].args), "[\"B2\"]");
    }
}

TEST_F(BrokersFixture, ValidatorFailuresGiveFalse) {
    // A validator without the two properties still answers.
    TRecordingObject* old = new TRecordingObject("old", rec.log);
    Variant oldVar(static_cast<TAutoObject*>(old));
    old->Answer("CheckValue", true);
    // The host now hands out this object as its validator instead of the recording one.
    rec.host->DefineProperty("Com_Validator", [oldVar](TAutoObject::Args&) { return oldVar; });
    Connect();
    Variant row;
    // The missing properties do not stop the check from being made.
    EXPECT_TRUE(broker->CheckValue("CMSMV", "01", row));

    // A check that raises is a failed check; a validator without the member too.
    old->Script("CheckValue", [](TAutoObject::Args&) -> Variant { throw EOleError("server down"); });
    // A raised error and a missing QueryData member both give false.
    EXPECT_FALSE(broker->CheckValue("CMSMV", "01", row));
    EXPECT_FALSE(broker->QueryData("CMSMV", "01", row));
}

TEST_F(BrokersFixture, QueryMaxSeqSendsTheKeyValuesOfAllButTheLastField) {
    rec.validator->Script("QueryMaxSeq", [](TAutoObject::Args& a) {
        a[6] = "0007";
        return Variant(true);
    });
    Connect();
    // Each field value is given as v(name), so the request shows which fields were looked up.
    const auto fields = [](const AnsiString& name) { return "v(" + name + ")"; };
    AnsiString text;
    // Of the three key fields only the first two are resolved through the lambda.
    broker->QueryMaxSeq(fields, "DT", text, "20261212", "TG001,TG002,TG003");
    EXPECT_EQ(text, "0007");
    EXPECT_EQ(Show(rec.Only("QueryMaxSeq").args),
              "[\"DT\", \"TG001,TG002,TG003\", [\"v(TG001)\", \"v(TG002)\", ~], \"20261212\", \"ZTRQ31\", "
              "\"DB1\", \"\"]");

    // A false answer and a raised error both set the text to unKnow.
    rec.validator->Answer("QueryMaxSeq", false);
    broker->QueryMaxSeq(fields, "DT", text, "20261212", "TG001");
    EXPECT_EQ(text, "unKnow");
    rec.validator->Script("QueryMaxSeq", [](TAutoObject::Args&) -> Variant { throw EOleError("x"); });
    // Preset to 1 so the check shows unKnow is written, not left over from before.
    text = "1";
    broker->QueryMaxSeq(fields, "DT", text, "20261212", "TG001");
    EXPECT_EQ(text, "unKnow");
}

// --- Lookup windows --------------------------------------------------------------------------------

TEST_F(BrokersFixture, F2GetDataSendsTheNineteenElementRequest) {
    rec.lookup->Answer("F2GetData", "picked");
    Connect();
    broker->SessionList().SetValue("BaseLimited", "B3");
    // BaseLimited B3 and rights 0x02 both feed into the request.
    owner.protectedRights = 0x02;  // list B shown
    Variant result;
    // The filters given as f1, f2 and f3 appear in reverse order in the request.
    broker->F2GetData("CMSMQ", "02", result, "f1", "f2", "f3", 0, 1, 2, "seed", "extra");
    EXPECT_EQ(result.AsString(), "picked");
    // The whole request is one nineteen-element array passed as the only argument.
    EXPECT_EQ(Show(rec.Only("F2GetData").args),
              "[[\"CMSMQ\", \"02\", \"extra\", 2, \"seed\", \"C1\", \"DB1\", 4242, 1, 1, 7, \"f3\", \"f2\", "
              "\"f1\", "
              "\"B3\", True, False, <obj>, \"U1\"]]");
    // The request carries the host object itself.
    EXPECT_EQ(rec.Only("F2GetData").args[0][17].AsDispatch(), rec.host);

    // A window handle given wins; the list-A rights set element 16; a host without ProductID gives 3.
    rec.Clear();
    // Rights 0x04 swap elements 15 and 16, and the handle 77 replaces element 7.
    owner.protectedRights = 0x04;
    rec.host->Script("ProductID", [](TAutoObject::Args&) -> Variant { throw EOleError("no product"); });
    broker->F2GetData("CMSMQ", "02", result, "", "", "", 77);
    const Variant request = rec.Only("F2GetData").args[0];
    EXPECT_EQ(request[7].AsInteger(), 77);
    EXPECT_EQ(request[10].AsInteger(), 3);
    EXPECT_EQ(Show(request[15]) + Show(request[16]), "FalseTrue");
}

// In pick phase 1 the request is stored on the owner instead of being sent to the lookup service.
TEST_F(BrokersFixture, APickWindowCapturesTheRequestOrTakesThePickedValue) {
    rec.lookup->Answer("F2GetData", "from window");
    Connect();
    broker->SessionList().SetValue("BaseLimited", "B4");
    owner.pickPhase = 1;
    Variant result = "old";
    broker->F2GetData("CMSMQ", "02", result, "f1", "f2", "f3", 0, 1, 2, "seed", "extra");
    // The expectations are chosen at compile time by edition.
    if constexpr (Edition::Is90) {
        EXPECT_TRUE(rec.Calls("F2GetData").empty());
        // The captured request is shorter than the lookup one: it has no company, user or host.
        EXPECT_EQ(Show(owner.pickRequest),
                  "[\"CMSMQ\", \"02\", \"extra\", 1, \"seed\", \"DB1\", 7, \"f3\", \"f2\", \"f1\", \"B4\", "
                  "\"\", \"\", "
                  "\"9\"]");
        // Without the third filter text, none of the three is passed.
        broker->F2GetData("CMSMQ", "02", result, "f1", "f2", "", 0, 1, 2, "seed", "extra");
        // Elements 7 to 9 all become empty strings.
        EXPECT_EQ(Show(owner.pickRequest[7]) + Show(owner.pickRequest[8]) + Show(owner.pickRequest[9]),
                  "\"\"\"\"\"\"");

        // Phase 2 returns the owner's picked value unchanged, without a service call.
        owner.pickPhase = 2;
        owner.pickedValue = VarArrayOf({"A01", "Name"});
        broker->F2GetData("CMSMQ", "02", result);
        EXPECT_EQ(Show(result), "[\"A01\", \"Name\"]");
        EXPECT_TRUE(rec.Calls("F2GetData").empty());
    } else {
        // The older edition has no pick path: the lookup window is always asked.
        EXPECT_EQ(result.AsString(), "from window");
        EXPECT_TRUE(VarIsEmpty(owner.pickRequest));
    }
}

TEST_F(BrokersFixture, DatePhraseAndCharacterWindows) {
    rec.lookup->Answer("ShowInputDay", "20261231");
    rec.lookup->Script("GetPhrase2", [](TAutoObject::Args& a) {
        a[3] = a[3].AsString() + " phrase";
        return Variant(1);
    });
    rec.lookup->Script("ShowCharaters", [](TAutoObject::Args& a) {
        a[2] = 9;
        return VarArrayOf({"#"});
    });
    Connect();

    AnsiString date;
    // ShowInputDay packs its three inputs into one array.
    broker->ShowInputDay(true, "20261212", date);
    EXPECT_EQ(date, "20261231");
    EXPECT_EQ(Show(rec.Only("ShowInputDay").args), "[[True, \"20261212\", \"DB1\"]]");

    AnsiString text = "seed";
    broker->GetPhrase2(text);
    EXPECT_EQ(text, "seed phrase");
    EXPECT_EQ(Show(rec.Only("GetPhrase2").args), "[\"U1\", \"C1\", 4242, \"seed\"]");
    rec.lookup->Answer("GetPhrase2", -1);
    // A negative answer clears the text.
    broker->GetPhrase2(text);
    EXPECT_EQ(text, "");

    int value = 3;
    Variant chars;
    // The script writes 9 into the value slot, and it comes back through the reference.
    broker->ShowCharaters(value, false, chars);
    EXPECT_EQ(Show(chars), "[\"#\"]");
    EXPECT_EQ(value, 9);
    EXPECT_EQ(Show(rec.Only("ShowCharaters").args), "[\"U1\", \"C1\", 3, False, \"4242\"]");
    rec.Clear();
    // User, company and the number given here replace the session defaults.
    broker->ShowCharaters(value, true, chars, 15, "U9", "C9");
    EXPECT_EQ(Show(rec.Only("ShowCharaters").args), "[\"U9\", \"C9\", 9, True, \"15\"]");
}

TEST_F(BrokersFixture, TheCalculatorAnswersOrAsksForAnUpdate) {
    // The calculator echoes the expression with "=3" appended, so the text is shown to be sent and
    // replaced.
    rec.lookup->Script("GetCalcValue", [](TAutoObject::Args& a) { return Variant(a[0].AsString() + "=3"); });
    (*rec.catalogue)["E000032"] = "%s";
    Connect();
    AnsiString text = "1+2";
    broker->GetCalcValue(text);
    EXPECT_EQ(text, "1+2=3");
    EXPECT_EQ(Show(rec.Only("GetCalcValue").args), "[\"1+2\", 4242]");
    EXPECT_TRUE(dialogs.shown.empty());

    // A lookup library without the calculator: the user is told to update it.
    rec.lookup->Script("GetCalcValue", [](TAutoObject::Args&) -> Variant {
        // A member-not-supported error shows the update message from catalogue entry E000032 and
        // leaves the text as it was.
        TAutoObject::RaiseMemberNotSupported("GetCalcValue");
    });
    broker->GetCalcValue(text);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].Text, Utf8ToAnsi("请更新KivrelC.dll ", 936));
    EXPECT_EQ(text, "1+2=3");
}

TEST_F(BrokersFixture, TheSearchWindowIsReachedThroughItsRunner) {
    Connect();
    Variant result;
    // With no runner installed the call raises.
    EXPECT_THROW(broker->ShowSearchWindow("IPSTF", "01", VarArrayOf({"A"}), result), Exception);

    broker->SessionList().SetValue("BaseLimited", "B5");
    TSearchWindowRequest seen;
    // A capturing runner replaces the current one, and the previous runner is restored after the
    // call.
    auto previous =
        TBrokers::SetSearchWindowRunner([&](TBrokers& b, const TSearchWindowRequest& request, Variant& r) {
            EXPECT_EQ(&b, broker);
            seen = request;
            r = Variant();
        });
    broker->ShowSearchWindow("IPSTF", "01", VarArrayOf({"A"}), result, "", "", Variant(), "ZTRQ31;");
    TBrokers::SetSearchWindowRunner(previous);
    EXPECT_EQ(seen.Kind, "IPSTF");
    EXPECT_EQ(seen.SubKind, "01");
    EXPECT_EQ(Show(seen.Keys), "[\"A\"]");
    EXPECT_EQ(seen.BaseLimited, u"B5");
    EXPECT_EQ(seen.ProductID, 5);
    EXPECT_EQ(seen.Programs, "ZTRQ31;");
}

// --- Missing services ------------------------------------------------------------------------------

// Every call answers its empty value, without a message, when the host or its services are missing:
// with no host at all, and with a host whose services lack every member.
TEST_F(BrokersFixture, MissingServicesAnswerTheirEmptyValues) {
    // The same calls run twice: first with no host, then with a host whose services lack every
    // member.
    for (bool withHost : {false, true}) {
        SCOPED_TRACE(withHost ? "services without members" : "no host");
        if (withHost) {
            // A host whose three services have no members at all (and which has neither "ProductID" nor
            // "GetMessage" nor "ExecWork").
            TRecordingObject* bare = new TRecordingObject("host", rec.log);
            const Variant bareVar(static_cast<TAutoObject*>(bare));
            for (const char* name : {"Com_Validator", "Com_Kivrel", "Com_Counter"}) {
                const Variant service(static_cast<TAutoObject*>(new TRecordingObject(name, rec.log)));
                bare->DefineProperty(name, [service](TAutoObject::Args&) { return service; });
            }
            broker->SetHost(bareVar);
            Identify();
            ASSERT_TRUE(broker->AttachServices());
        }
        Variant result = "x";
        broker->GetCounter("SimpleSql", Variant(), result);
        EXPECT_TRUE(VarIsEmpty(result));
        Variant row;
        EXPECT_FALSE(broker->CheckValue("A", "01", row));
        EXPECT_FALSE(broker->QueryData("A", "01", row));
        AnsiString text = "x";
        broker->QueryMaxSeq([](const AnsiString&) { return AnsiString(); }, "K", text, "", "F1");
        EXPECT_EQ(text, "unKnow");
        result = "x";
        broker->F2GetData("A", "01", result);
        EXPECT_TRUE(VarIsEmpty(result));
        text = "x";
        broker->ShowInputDay(false, "20260101", text);
        EXPECT_EQ(text, "");
        text = "x";
        broker->GetPhrase2(text);
        EXPECT_EQ(text, "");
        int value = 1;
        result = "x";
        broker->ShowCharaters(value, false, result);
        EXPECT_TRUE(VarIsEmpty(result));
        // Each call below returns its empty value: false, -1 for ExecWork, an empty variant or
        // string, or the code itself for a program name.
        EXPECT_FALSE(broker->LoadSysInfo());
        text = "x";
        broker->GetMessageText("E", "000001", text);
        EXPECT_EQ(text, "");
        EXPECT_EQ(broker->ExecWork("ZTRQ35", Variant(), true, result), -1);
        EXPECT_FALSE(broker->SendDocument(1, VarArrayCreate({0, 13})));
        EXPECT_FALSE(broker->SendDocument(3, "key"));
        AnsiString name;
        broker->LookupProgramName("ZTRQ35", name);
        EXPECT_EQ(name, "ZTRQ35");
        broker->ExecWorkPrint(Variant(), Variant());
        // The calculator is checked only in the pass without a host, where the text stays as it
        // was.
        if (!withHost) {
            text = "1+1";
            broker->GetCalcValue(text);
            EXPECT_EQ(text, "1+1");
        }
        // No call in either pass shows a dialog.
        EXPECT_TRUE(dialogs.shown.empty());
        // Detaches the host so each pass ends without one.
        broker->SetHost(Variant());
    }
}
