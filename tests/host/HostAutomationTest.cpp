// The host automation object and its service objects, called late-bound as the module calls them.
#include "host/core/HostAutomation.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/core/HostErrors.h"
#include "tests/host/HostTestSupport.h"

using host_test::TFakeServices;

namespace {

// Each test gets a new recording fake and a host object built on it, and Calls() returns the
// fake's log by reference, so an assertion sees every call recorded up to that point, in the order
// made.
class HostAutomationTest : public ::testing::Test {
  protected:
    // Declared before host so it is constructed first, because members are initialised in
    // declaration order and host's initialiser reads it.
    std::shared_ptr<TFakeServices> services = std::make_shared<TFakeServices>();
    Variant host = CreateHostAutomation(services);

    std::vector<AnsiString>& Calls() { return services->calls; }
};

// Runs the call and returns the EOleError text; if nothing is thrown it records a non-fatal
// failure and returns an empty string, so a later find() of the expected text fails as well; other
// exception types pass through.
std::string OleErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const EOleError& e) {
        return e.Message();
    }
    ADD_FAILURE() << "no EOleError";
    return {};
}

// Builds a zero-based array with high bound size-1. Element 0 is always "CMSMA", and element 18 is
// set only when size exceeds 18: F2Request(19) has indices 0..18 and is logged as
// "F2GetData(CMSMA|DS)", while F2Request(18) stops at index 17 and is the wrong-shape case.
Variant F2Request(int size) {
    Variant request = VarArrayCreate({0, size - 1});
    request[0] = "CMSMA";
    if (size > 18) request[18] = "DS";
    return request;
}

// Without a configuration, the version is 8000 and the product id is the default; an explicit
// configuration overrides both.
TEST_F(HostAutomationTest, VersionAndProductIdAreConfigurable) {
    EXPECT_EQ(host.Get("DependencyVersion").AsInteger(), 8000);
    // Member names match regardless of case, and a property can also be read through a method
    // call.
    EXPECT_EQ(host.Exec("dependencyversion").AsInteger(), 8000);  // a method call reads it as well
    EXPECT_EQ(host.Get("ProductID").AsInteger(), kHostDefaultProductId);

    const Variant old = CreateHostAutomation(nullptr, {HostVersionForEdition(7010), 5});
    // Only the hundreds are pinned: integer division by 100 must give 70, so any version from 7000
    // to 7099 passes.
    EXPECT_EQ(old.Get("DependencyVersion").AsInteger() / 100, 70);
    EXPECT_EQ(old.Get("ProductID").AsInteger(), 5);
    // Edition 80 is refused when the version is built, before any host exists.
    EXPECT_THROW(HostVersionForEdition(80), EHostModuleError);
    EXPECT_THROW(host.Set("DependencyVersion", 7000), EOleError);  // the module cannot change it
}

TEST_F(HostAutomationTest, HostMembersRelayTheirArgumentsToTheServices) {
    EXPECT_EQ(host.Exec("GetMessage", {"E", "000032"}).AsString(), "message E000032");
    // The fake answers code "000000" with an empty text, and the host passes that empty result
    // through unchanged.
    EXPECT_EQ(host.Exec("GetMessage", {"I", "000000"}).AsString(), "");  // not in the catalogue

    Variant result;
    // The fake reads only element 2 of the caller (the program) and element 1 of options, so those
    // are the values that show up in the log.
    Variant caller = VarArrayOf({"DS", "FSWmrq43", "ZTRR35", 0x77});
    Variant parameters = "TG001='3301'";
    Variant options = VarArrayOf({6, 0, Variant()});
    // result is passed by reference so that the fake's assignment of "printed" reaches the local
    // variable.
    EXPECT_EQ(host.Exec("ExecWork", {Variant::ByRef(caller), Variant::ByRef(parameters),
                                     Variant::ByRef(options), 2, Variant::ByRef(result)})
                  .AsInteger(),
              0);
    EXPECT_EQ(result.AsString(), "printed");
    // A program that is not installed gets the not-found status; the three-element caller of a task
    // message is accepted.
    EXPECT_EQ(host.Exec("ExecWork", {VarArrayOf({"DS", "FSWmrq43", "WOSQ45"}), "0",
                                     VarArrayOf({0, 4, Variant()}), 2, Variant::ByRef(result)})
                  .AsInteger(),
              kExecWorkNotFound);

    // CallHelp takes one two-element array, which the host splits into system and help id:
    // "CallHelp(ZTR|14310000)".
    host.Exec("CallHelp", {VarArrayOf({"ZTR", "14310000"})});
    // Each ExecWork entry records the program, the parameters, options[1] and the mode, so the
    // second call logs "WOSQ45|0|4|2".
    EXPECT_EQ(Calls(), (std::vector<AnsiString>{"GetMessage(E|000032)", "GetMessage(I|000000)",
                                                "ExecWork(ZTRR35|TG001='3301'|0|2)", "ExecWork(WOSQ45|0|4|2)",
                                                "CallHelp(ZTR|14310000)"}));
}

TEST_F(HostAutomationTest, ServiceObjectsRelayTheirCallsAndHandBackByReferenceValues) {
    const Variant validator = host.Get("Com_Validator");
    const Variant kivrel = host.Get("Com_Kivrel");
    const Variant counter = host.Get("Com_Counter");
    ASSERT_EQ(VarType(validator), varDispatch);
    // The same dispatch pointer comes back for a differently cased name, so state set on the
    // validator persists between fetches.
    EXPECT_EQ(host.Get("com_validator").AsDispatch(), validator.AsDispatch());  // one object, fetched again

    // These properties are carried as context into later calls and are logged first:
    // "CheckValue(3|N|...)".
    validator.Set("ProductID", 3);
    validator.Set("BaseLimited", "N");
    Variant database = "FSWmrq43";
    Variant params = VarArrayOf({"ZTRQ31", "FSWmrq43"});
    Variant row;
    // Only params[0] ("ZTRQ31") is logged. The fake's two-element row comes back through the
    // reference, so element 1 is "ZTRR35".
    EXPECT_TRUE(validator
                    .Exec("CheckValue", {"ADMMB", "06", Variant::ByRef(database), Variant::ByRef(params),
                                         Variant::ByRef(row)})
                    .AsBoolean());
    EXPECT_EQ(row[1].AsString(), "ZTRR35");
    // params is an empty Variant here. The fake sets row to Null and answers false, so the row
    // left from the previous call must be replaced, not kept.
    EXPECT_FALSE(
        validator.Exec("QueryData", {"CMSMA", "01", "FSWmrq43", Variant(), Variant::ByRef(row)}).AsBoolean());
    EXPECT_TRUE(row.IsNull());

    Variant seq;
    // Of the key values, only element 0 ("3301") reaches the log. The sequence text comes back
    // through seq.
    EXPECT_TRUE(validator
                    .Exec("QueryMaxSeq", {"3301", "TG001,TG002", VarArrayOf({"3301", ""}), "20261212",
                                          "ZTRQ31", "FSWmrq43", Variant::ByRef(seq)})
                    .AsBoolean());
    EXPECT_EQ(seq.AsString(), "20261212001");

    // The third argument is split into company and database. The result is an array of rows:
    // element 0 is {"USD","1"}, whose element 0 is "USD".
    EXPECT_EQ(
        counter.Exec("GETCOUNTER", {"SimpleSql", VarArrayOf({"SELECT 1"}), VarArrayOf({"FSWmrq43", "DB1"})})
            .GetElement({0})[0]
            .AsString(),
        "USD");
    // The fake's 2x2 array holds "SYS002" at index {0,1}.
    EXPECT_EQ(counter.Exec("GetSysInfo", {"FSWmrq43"}).GetElement({0, 1}).AsString(), "SYS002");

    EXPECT_EQ(VarType(kivrel.Exec("F2GetData", {F2Request(19)})), varArray | varVariant);
    // The three-element array is unpacked into flag, date and database; true is logged as "roc".
    EXPECT_EQ(kivrel.Exec("ShowInputDay", {VarArrayOf({true, "20261212", "FSWmrq43"})}).AsString(),
              "20261224");
    Variant text = "seed";
    // The owner 0x77 is logged in decimal as 119. The seed text goes in and is replaced by
    // "phrase".
    EXPECT_EQ(kivrel.Exec("GetPhrase2", {"DS", "FSWmrq43", 0x77, Variant::ByRef(text)}).AsInteger(), 0);
    EXPECT_EQ(text.AsString(), "phrase");
    Variant value = 2;
    // value enters as 2 and is logged that way; the fake writes 7 back through the reference, and
    // false is logged as "0".
    EXPECT_EQ(
        kivrel.Exec("ShowCharaters", {"DS", "FSWmrq43", Variant::ByRef(value), false, "119"}).AsString(),
        "m3");
    EXPECT_EQ(value.AsInteger(), 7);
    EXPECT_EQ(kivrel.Exec("GetCalcValue", {"6*7", 0x77}).AsString(), "42");

    EXPECT_EQ(Calls(), (std::vector<AnsiString>{
                           "CheckValue(3|N|ADMMB|06|FSWmrq43|ZTRQ31)", "QueryData(CMSMA|01|FSWmrq43)",
                           "QueryMaxSeq(3301|TG001,TG002|3301|20261212|ZTRQ31|FSWmrq43)",
                           "GETCOUNTER(SimpleSql|SELECT 1|FSWmrq43|DB1)", "GetSysInfo(FSWmrq43)",
                           "F2GetData(CMSMA|DS)", "ShowInputDay(roc|20261212|FSWmrq43)",
                           "GetPhrase2(DS|FSWmrq43|119|seed)", "ShowCharaters(DS|FSWmrq43|2|0|119)",
                           "GetCalcValue(6*7|119)"}));
}

// Every case must be rejected before it reaches the services, which is why the log is checked
// empty at the end.
TEST_F(HostAutomationTest, CallsOfTheWrongShapeNameTheCallAndTheArgument) {
    const Variant validator = host.Get("Com_Validator");
    const Variant kivrel = host.Get("Com_Kivrel");
    const Variant counter = host.Get("Com_Counter");
    struct Case {
        std::function<void()> call;
        const char* expected;
    };
    // Each expected text is matched as a substring, so some cases pin only the call name and
    // argument number.
    const Case cases[] = {
        {[&] { kivrel.Exec("F2GetData", {F2Request(18)}); },
         "\"F2GetData\": argument 1 (request) must be an array of 19 elements, not 18"},
        {[&] { kivrel.Exec("F2GetData", {"CMSMA"}); },
         "\"F2GetData\": argument 1 (request) must be an array"},
        {[&] { kivrel.Exec("ShowInputDay", {"20261212"}); }, "\"ShowInputDay\": argument 1"},
        {[&] {
             // Here the second argument may be empty; what fails is a string given where the
             // company and database array is expected.
             counter.Exec("GETCOUNTER", {"SimpleSql", Variant(), "FSWmrq43"});
         },
         "\"GETCOUNTER\": argument 3 ([company, database]) must be an array"},
        {[&] {
             // A one-element array where a text is expected is refused rather than converted.
             host.Exec("GetMessage", {VarArrayOf({"E"}), "000032"});
         },
         "\"GetMessage\": argument 1 (kind) must be a text"},
        {[&] { host.Exec("GetMessage", {"E"}); }, "Invalid number of parameters for 'GetMessage'"},
        {[&] {
             // The caller needs at least 3 elements; this one has 1.
             host.Exec("ExecWork", {VarArrayOf({"DS"}), "", VarArrayOf({0, 4, 0}), 2, Variant()});
         },
         "\"ExecWork\": argument 1 (caller) must be an array of at least 3 elements, not 1"},
        {[&] {
             // A text given as the mode is not converted to an integer.
             host.Exec("ExecWork",
                       {VarArrayOf({"DS", "C", "P"}), "", VarArrayOf({0, 4, 0}), "two", Variant()});
         },
         "\"ExecWork\": argument 4 (mode) must be an integer"},
        {[&] {
             // Two separate strings instead of one array are refused.
             host.Exec("CallHelp", {"ZTR", "14310000"});
         },
         "\"CallHelp\": argument 1 ([system, help id])"},
        {[&] {
             // Four arguments where five are required produce the generic parameter-count message.
             validator.Exec("CheckValue", {"ADMMB", "06", "DB", Variant()});
         },
         "Invalid number of parameters for 'CheckValue'"},
        {[&] { host.Exec("Quit"); }, "Method 'Quit' not supported by automation object"},
    };
    for (const Case& c : cases) {
        const std::string message = OleErrorOf(c.call);
        // The message is streamed so a failed match shows the full text.
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
    // No rejected call reached the fake, so nothing was recorded.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HostAutomationTest, CallsNotServedAnswerEmptyWhereTheModuleTreatsThemSoAndRaiseOtherwise) {
    // Built without a provider, so every call below finds no service.
    const Variant bare = CreateHostAutomation();  // no provider yet: nothing is served
    const Variant validator = bare.Get("Com_Validator");
    const Variant kivrel = bare.Get("Com_Kivrel");
    const Variant counter = bare.Get("Com_Counter");
    // The row is seeded so the test can tell that it is overwritten to Empty, not left as it was.
    Variant row = "untouched";
    EXPECT_FALSE(
        validator.Exec("CheckValue", {"ADMMB", "06", "DB", Variant(), Variant::ByRef(row)}).AsBoolean());
    EXPECT_TRUE(row.IsEmpty());
    // Likewise, seq must come back as an empty text, not "x".
    Variant seq = "x";
    EXPECT_FALSE(
        validator.Exec("QueryMaxSeq", {"K", "F", VarArrayOf({""}), "D", "P", "DB", Variant::ByRef(seq)})
            .AsBoolean());
    EXPECT_EQ(seq.AsString(), "");
    EXPECT_TRUE(counter.Exec("GETCOUNTER", {"SimpleSql", Variant(), VarArrayOf({"C", "DB"})}).IsEmpty());
    EXPECT_TRUE(counter.Exec("GetSysInfo", {"C"}).IsEmpty());
    EXPECT_TRUE(kivrel.Exec("F2GetData", {F2Request(19)}).IsEmpty());
    EXPECT_EQ(kivrel.Exec("ShowInputDay", {VarArrayOf({false, "20261212", "DB"})}).AsString(), "");
    Variant text = "seed";
    // Without a provider, GetPhrase2 answers -1 rather than 0.
    EXPECT_EQ(kivrel.Exec("GetPhrase2", {"DS", "C", 0, Variant::ByRef(text)}).AsInteger(), -1);
    EXPECT_TRUE(kivrel.Exec("ShowCharaters", {"DS", "C", 1, true, "0"}).IsEmpty());
    // Help that nothing serves is a missing service, never an error box for F1.
    EXPECT_TRUE(bare.Exec("CallHelp", {VarArrayOf({"ZTR", "14310000"})}).IsEmpty());

    // These three have no empty answer that the module accepts, so each one raises an error
    // containing "is not available".
    const std::function<void()> raising[] = {
        [&] {
            bare.Exec("GetMessage", {"E", "000032"});
        },
        [&] {
            bare.Exec("ExecWork", {VarArrayOf({"DS", "C", "P"}), "", VarArrayOf({0, 4, 0}), 2, Variant()});
        },
        [&] {
            kivrel.Exec("GetCalcValue", {"1+1", 0});
        },
    };
    for (const auto& call : raising)
        EXPECT_NE(OleErrorOf(call).find("is not available"), std::string::npos);

    // A provider set later serves the objects the module already holds.
    static_cast<THostAutomation*>(bare.AsDispatch())->SetServices(services);
    // The fake answers "42" whatever the expression is.
    EXPECT_EQ(kivrel.Exec("GetCalcValue", {"1+1", 0}).AsString(), "42");
}

}  // namespace
