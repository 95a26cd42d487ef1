// The broker's program starts through the host and the sending of documents.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/base/OleAuto.h"
#include "runtime/EditionTraits.h"
#include "tests/runtime/BrokersFixture.h"

using namespace brokertest;

namespace {

// Converts a UTF-8 literal to code page 936 bytes, so expected texts compare byte for byte with
// what the broker shows.
AnsiString Gb(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// A data array 0..high whose element i is "d<i>".
Variant SignOffData(int high) {
    // SignOffData(13) gives 14 elements, "d0" through "d13". The sign-off tests choose the array
    // size through this high bound.
    Variant data = VarArrayCreate({0, high});
    for (int i = 0; i <= high; ++i)
        data[i] = AnsiString("d") + std::to_string(i);
    return data;
}

}  // namespace

// The first array holds user, company, program and the fixture's number 4242. Next come the
// caller's parameters, the default options [0, 4, ~] and mode 2, and the host's fifth argument is
// copied into result.
TEST_F(BrokersFixture, ExecWorkSendsCallerParametersOptionsAndModeTwo) {
    rec.host->Script("ExecWork", [](TAutoObject::Args& a) {
        a[4] = "started";
        return Variant(0);
    });
    Connect();
    Variant result = "old";
    // Status 0 is success, so even with error display on, no dialog appears.
    EXPECT_EQ(broker->ExecWork("ZTRQ35", VarArrayOf({"TG001='A'"}), true, result), 0);
    EXPECT_EQ(Show(rec.Only("ExecWork").args),
              "[[\"U1\", \"C1\", \"ZTRQ35\", 4242], [\"TG001='A'\"], [0, 4, ~], 2, ~]");
    EXPECT_EQ(result.AsString(), "started");
    EXPECT_TRUE(dialogs.shown.empty());

    // Options given are passed as they are; Null options take the default.
    rec.Clear();
    broker->ExecWork("ZTRQ35", Variant(), false, result, VarArrayOf({1, 2, 3}));
    EXPECT_EQ(Show(rec.Only("ExecWork").args[2]), "[1, 2, 3]");
    rec.Clear();
    broker->ExecWork("ZTRQ35", Variant(), false, result, Variant::Null());
    EXPECT_EQ(Show(rec.Only("ExecWork").args[2]), "[0, 4, ~]");
}

// Each failing status from -1 to -7 has its own text, prefixed with the program's name in
// brackets. The unknown -8 gives only a space.
TEST_F(BrokersFixture, ExecWorkReportsFailedStartsWithTheProgramName) {
    const std::pair<int, const char*> cases[] = {
        {-1, "[Printing]作业程序文档不存在! "},
        {-2, "[Printing]作业程序文档装入失败! "},
        {-3, "[Printing]作业程序启动时无法录入公用元件! "},
        {-4, "[Printing]作业程序启动时取作业权限错误! "},
        {-5, "[Printing]作业程序无运行作业权限! "},
        {-6, "[Printing]作业程序起始化错误! "},
        {-7, "[Printing]作业程序发生不可预知的错误! "},
        {-8, " "},  // an unknown failure: the message with an empty text
    };
    (*rec.catalogue)["E000032"] = "%s";
    // The counter's answer supplies the program name, and the first element of its inner pair,
    // "Printing", is what appears in the brackets.
    rec.counter->Answer("GETCOUNTER", VarArrayOf({VarArrayOf({"Printing", "Print"})}));
    Connect();
    for (const auto& [status, text] : cases) {
        SCOPED_TRACE(status);
        rec.host->Answer("ExecWork", status);
        dialogs.shown.clear();
        Variant result;
        // The status comes back unchanged whether or not a dialog was shown.
        EXPECT_EQ(broker->ExecWork("ZTRR35", Variant(), true, result), status);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].Text, Gb(text));
        EXPECT_EQ(dialogs.shown[0].DlgType, TMsgBoxType::Error);
        // Without show errors: the status alone.
        dialogs.shown.clear();
        EXPECT_EQ(broker->ExecWork("ZTRR35", Variant(), false, result), status);
        EXPECT_TRUE(dialogs.shown.empty());
    }
    // The catalogue key "E000032" is asked for as kind "E" and code "000032".
    EXPECT_EQ(Show(rec.Calls("GetMessage").at(0).args), "[\"E\", \"000032\"]");
}

TEST_F(BrokersFixture, ExecWorkPrintAsksTheHostToPrint) {
    rec.host->Answer("ExecWork", 0);
    Connect();
    broker->ExecWorkPrint(VarArrayOf({"U1", "C1", "ZTRR35"}), "TG001='A'");
    // The caller's key array goes first as given. No parameters are sent, the options are [6, 0,
    // filter] with the filter in the third slot, and the mode is 0.
    EXPECT_EQ(Show(rec.Only("ExecWork").args),
              "[[\"U1\", \"C1\", \"ZTRR35\"], ~, [6, 0, \"TG001='A'\"], 0, ~]");
}

// --- Sign-off jobs ---------------------------------------------------------------------------------

TEST_F(BrokersFixture, SignOffJobsCarryTheJobRecordInTheCounterParameters) {
    // An answer of 0 means the job was queued, which brings up the I200007 message as an
    // information dialog.
    rec.counter->Answer("GETCOUNTER", 0);
    (*rec.catalogue)["I200007"] = "sent";
    Connect();
    // Only the branch for the edition the tests are built for runs, since the two editions lay out
    // the request differently.
    if constexpr (Edition::Is90) {
        // After user, company and program, the job record holds elements 1 and 2, then element 0,
        // then elements 3 to 13 in order.
        const char* const job14 =
            "[\"U1\", \"C1\", \"ZTRQ31\", \"d1\", \"d2\", \"d0\", \"d3\", \"d4\", \"d5\", \"d6\", \"d7\", "
            "\"d8\", "
            "\"d9\", \"d10\", \"d11\", \"d12\", \"d13\"]";
        ASSERT_TRUE(broker->SendDocument(1, SignOffData(13)));
        // The request holds company, program, element 6, user, the job record, "N", "", two nulls,
        // "", the code page "936" and job kind "SP7", followed by company and database.
        EXPECT_EQ(Show(rec.Only("GETCOUNTER").args),
                  std::string("[\"INSERTVLJOB\", [[\"C1\", \"ZTRQ31\", \"d6\", \"U1\", ") + job14 +
                      ", \"N\", \"\", null, null, \"\", \"936\", \"SP7\"]], [\"C1\", \"DB1\"]]");
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].DlgType, TMsgBoxType::Information);

        // Sixteen elements: the last two of the job record come from 14 and 15, and 12 and 13 go into
        // the parameters; a "§" in the program's flag text selects the job kind SP8.
        rec.validator->Script("CheckValue", [](TAutoObject::Args& a) {
            // Element 5 of the row is the program's flag text, and LoadProgramRow rereads it so
            // the next send sees "A§B" in code page 936.
            a[4] = VarArrayOf({"N", "", "", "", "", Gb("A§B"), ""});
            return Variant(true);
        });
        broker->LoadProgramRow();
        rec.Clear();
        ASSERT_TRUE(broker->SendDocument(1, SignOffData(15)));
        const Variant request = rec.Only("GETCOUNTER").args[1][0];
        EXPECT_EQ(Show(request[4][15]) + Show(request[4][16]), "\"d14\"\"d15\"");
        // A high bound of 13 means 14 entries, with d12, d13 and the job kind at indices 11 to 13.
        EXPECT_EQ(VarArrayHighBound(request, 1), 13);
        EXPECT_EQ(Show(request[11]) + Show(request[12]) + Show(request[13]), "\"d12\"\"d13\"\"SP8\"");

        // Any other size sends nothing.
        rec.Clear();
        // Fifteen elements fit neither accepted size, and a string is not an array, so both answer
        // false before any counter call.
        EXPECT_FALSE(broker->SendDocument(1, SignOffData(14)));
        EXPECT_FALSE(broker->SendDocument(1, "not an array"));
        EXPECT_TRUE(rec.Calls("GETCOUNTER").empty());
    } else {
        // In this edition the request is flat rather than nested in an outer array. The job record
        // takes elements 0 to 11 reordered as above, and elements 12 and 13 are appended at the
        // end.
        ASSERT_TRUE(broker->SendDocument(1, SignOffData(13)));
        EXPECT_EQ(Show(rec.Only("GETCOUNTER").args),
                  "[\"INSERTVLJOB\", [\"C1\", \"ZTRQ31\", \"d6\", \"U1\", [\"U1\", \"C1\", \"ZTRQ31\", "
                  "\"d1\", \"d2\", "
                  "\"d0\", \"d3\", \"d4\", \"d5\", \"d6\", \"d7\", \"d8\", \"d9\", \"d10\", \"d11\"], \"N\", "
                  "\"\", null, "
                  "null, \"\", \"936\", \"d12\", \"d13\"], [\"C1\", \"DB1\"]]");
        rec.Clear();
        ASSERT_TRUE(broker->SendDocument(1, SignOffData(12)));
        // With 13 elements the request runs only from index 0 to 10, ending at the code-page
        // entry, so nothing is appended after it.
        EXPECT_EQ(VarArrayHighBound(rec.Only("GETCOUNTER").args[1], 1), 10);
        // Too short for the job record: a clear error, and nothing is sent.
        rec.Clear();
        // Arrays of 11 and 6 elements, and a non-array, each throw an exception naming the minimum
        // of 12 elements.
        for (const Variant& data : {SignOffData(10), SignOffData(5), Variant("not an array")}) {
            try {
                broker->SendDocument(1, data);
                ADD_FAILURE() << "a short job array was taken";
            } catch (const Exception& e) {
                EXPECT_NE(e.Message().find("at least 12 elements"), AnsiString::npos) << e.Message();
            }
        }
        EXPECT_TRUE(rec.Calls("GETCOUNTER").empty());
    }
}

TEST_F(BrokersFixture, SignOffJobAnswersPickTheMessage) {
    struct Case {
        Variant answer;
        bool sent;
        const char* message;  // kind and code fetched, "" for none
    };
    const Case cases[] = {
        {0, true, "I200007"}, {1, false, "E200128"},  {2, false, "E200129"}, {7, false, ""},
        {"x", false, ""},     {Variant(), false, ""},  // nothing came back: the job did not reach the queue
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.answer));
        rec.counter->Answer("GETCOUNTER", c.answer);
        rec.Clear();
        dialogs.shown.clear();
        EXPECT_EQ(broker->SendDocument(1, SignOffData(13)), c.sent);
        const auto fetched = rec.Calls("GetMessage");
        if (*c.message) {
            ASSERT_EQ(fetched.size(), 1u);
            // Kind and code are joined here, so they compare with the full catalogue key.
            EXPECT_EQ(fetched[0].args[0].AsString() + fetched[0].args[1].AsString(), c.message);
            EXPECT_EQ(dialogs.shown.size(), 1u);
        } else {
            EXPECT_TRUE(fetched.empty());
            EXPECT_TRUE(dialogs.shown.empty());
        }
    }
}

// --- Pager and task message ------------------------------------------------------------------------

TEST_F(BrokersFixture, PagerNoticeGoesThroughThePagerObjectAndSaysWhatHappened) {
    (*rec.catalogue)["E000032"] = "%s";
    (*rec.catalogue)["I200010"] = "%s";
    Connect();
    // Returns the last dialog and clears the list. When nothing was shown it returns "(nothing
    // shown)", so a missing dialog fails the find checks with readable text.
    auto lastShown = [this]() -> std::pair<AnsiString, TMsgBoxType> {
        if (dialogs.shown.empty()) return {"(nothing shown)", TMsgBoxType::Information};
        auto shown = dialogs.shown.back();
        dialogs.shown.clear();
        return {shown.Text, shown.DlgType};
    };
    // No pager installed: said so, nothing sent.
    EXPECT_FALSE(broker->SendDocument(2, VarArrayOf({"TG001='A'"})));
    auto [text, type] = lastShown();
    EXPECT_NE(text.find(Gb("消息中心不可用")), AnsiString::npos) << text;
    EXPECT_EQ(type, TMsgBoxType::Error);

    auto log = rec.log;
    bool refuse = false;
    // The factory makes a fresh pager each time it is called, and refuse is captured by reference.
    // The failing send below shows that the broker asks the factory again for each notice.
    RegisterOleObjectFactory("QVRPagerC.Class1", [log, &refuse] {
        TRecordingObject* pager = new TRecordingObject("pager", log);
        if (refuse)
            pager->Script("ShowSendQuorvel", [](TAutoObject::Args&) -> Variant {
                throw Exception("the message centre refused the notice");
            });
        else
            pager->Answer("ShowSendQuorvel", Variant());
        return Variant(static_cast<TAutoObject*>(pager));
    });
    EXPECT_TRUE(broker->SendDocument(2, VarArrayOf({"TG001='A'"})));
    std::tie(text, type) = lastShown();
    EXPECT_NE(text.find(Gb("消息已发送")), AnsiString::npos) << text;
    EXPECT_EQ(type, TMsgBoxType::Information);
    // The pager receives user, the company and program pair, the filter and a trailing ~.
    EXPECT_EQ(Show(rec.Only("ShowSendQuorvel").args), "[\"U1\", [\"C1\", \"ZTRQ31\"], \"TG001='A'\", ~]");

    // A pager that fails: the reason is shown and the call answers false.
    refuse = true;
    EXPECT_FALSE(broker->SendDocument(2, VarArrayOf({"TG001='A'"})));
    // Unregistered here so that no later test finds a pager factory.
    UnregisterOleObjectFactory("QVRPagerC.Class1");
    std::tie(text, type) = lastShown();
    EXPECT_NE(text.find(Gb("消息发送失败")), AnsiString::npos) << text;
    EXPECT_NE(text.find("the message centre refused the notice"), AnsiString::npos) << text;
    EXPECT_EQ(type, TMsgBoxType::Error);
    // Kind 4 is not a known document kind and answers false.
    EXPECT_FALSE(broker->SendDocument(4, Variant()));
}

TEST_F(BrokersFixture, TaskMessageSendsTheLinkAndReportsWhatHappened) {
    rec.counter->Answer("GETCOUNTER", VarArrayOf({VarArrayOf({"Import", "Import EN"})}));
    rec.host->Answer("ExecWork", 0);
    Connect();
    const bool sent = broker->SendDocument(3, "TG001='A' and TG002='1'");
    // This edition does not send task messages: it answers false without starting anything.
    if constexpr (Edition::Is7010) {
        EXPECT_FALSE(sent);
        EXPECT_TRUE(rec.Calls("ExecWork").empty());
        return;
    }
    EXPECT_TRUE(sent);
    // The task is sent by running a program through ExecWork. The counter's name "Import" becomes
    // the text of a link built from company, program and filter.
    EXPECT_EQ(Show(rec.Only("ExecWork").args),
              "[[\"U1\", \"C1\", \"WOSQ45\"], [\"0\", [\"\", \"\", \"<A href=\"vrax://Tamrio/C1/ZTRQ31/query/"
              "TG001='A' and TG002='1'\">Import</A>\"]], [0, 4, ~], 2, ~]");
    // A failed start answers false, and no dialog is shown for it.
    rec.host->Answer("ExecWork", -5);
    EXPECT_FALSE(broker->SendDocument(3, "TG001='A'"));
    EXPECT_TRUE(dialogs.shown.empty());
}
